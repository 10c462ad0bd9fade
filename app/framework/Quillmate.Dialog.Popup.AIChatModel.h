#pragma once
// The AI model picker: the model names of the current provider, in the order supplied.

#include "app/framework/Vimbrel.Popup.List.h"

class TPopupAIChatModelDialog : public TPopupListDialog
{
    Q_OBJECT

public:
    using TGetSelectedAIChatModelEvent = std::function<void(QString &TPopupAIChatModelDialog0)>;
    using TSelectAIChatModelEvent = std::function<void(const QString &AAIChatModelName)>;

    explicit TPopupAIChatModelDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    // The names to offer, from the settings unless the owner replaces it.
    std::function<QStringList()> OnGetNames;
    TGetSelectedAIChatModelEvent OnGetSelectedAIChatModel;
    TSelectAIChatModelEvent OnSelectAIChatModel;

protected:
    void GetRows(QList<TPopupListRow> &ARows, int &ASelected) override;
    void RowChosen(const QVariant &AValue) override;
};
