#pragma once
// The AI provider picker: the providers whose API key is set (through OnGetNames).

#include "app/framework/Vimbrel.Popup.List.h"

class TPopupAIChatAPIDialog : public TPopupListDialog
{
    Q_OBJECT

public:
    using TGetSelectedAIChatAPIEvent = std::function<void(QString &TPopupAIChatAPIDialog0)>;
    using TSelectAIChatAPIEvent = std::function<void(const QString &AAIChatAPIName)>;

    explicit TPopupAIChatAPIDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    // The names to offer, from the settings unless the owner replaces it.
    std::function<QStringList()> OnGetNames;
    TGetSelectedAIChatAPIEvent OnGetSelectedAIChatAPI;
    TSelectAIChatAPIEvent OnSelectAIChatAPI;

protected:
    void GetRows(QList<TPopupListRow> &ARows, int &ASelected) override;
    void RowChosen(const QVariant &AValue) override;
};
