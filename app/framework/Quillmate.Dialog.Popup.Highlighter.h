#pragma once
// The highlighter picker: the highlighter names sorted ignoring case, with a search box.

#include "app/framework/Vimbrel.Popup.List.h"

class TPopupHighlighterDialog : public TPopupListDialog
{
    Q_OBJECT

public:
    using TGetSelectedHighlighterEvent = std::function<void(QString &TPopupHighlighterDialog0)>;
    using TSelectHighlighterEvent = std::function<void(const QString &AHighlighterName)>;

    explicit TPopupHighlighterDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    // The names to offer, from the settings unless the owner replaces it.
    std::function<QStringList()> OnGetNames;
    TGetSelectedHighlighterEvent OnGetSelectedHighlighter;
    TSelectHighlighterEvent OnSelectHighlighter;

protected:
    void GetRows(QList<TPopupListRow> &ARows, int &ASelected) override;
    void RowChosen(const QVariant &AValue) override;
};
