#pragma once
// The colour-theme picker: the theme names in list order.

#include "app/framework/Vimbrel.Popup.List.h"

class TPopupHighlighterColorDialog : public TPopupListDialog
{
    Q_OBJECT

public:
    using TGetSelectedThemeColorEvent = std::function<void(QString &TPopupHighlighterColorDialog0)>;
    using TSelectHighlighterColorEvent = std::function<void(const QString &AHighlighterColorName)>;

    explicit TPopupHighlighterColorDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    // The names to offer, from the settings unless the owner replaces it.
    std::function<QStringList()> OnGetNames;
    TGetSelectedThemeColorEvent OnGetSelectedThemeColor;
    TSelectHighlighterColorEvent OnSelectHighlighterColor;

protected:
    void GetRows(QList<TPopupListRow> &ARows, int &ASelected) override;
    void RowChosen(const QVariant &AValue) override;
};
