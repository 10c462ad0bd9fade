/*
 * Lists the model names from OnGetNames and passes the picked one to OnSelectAIChatModel; the
 * owner's current name only decides which row is marked as selected.
 */
#include "app/framework/Quillmate.Dialog.Popup.AIChatModel.h"

#include "app/framework/Quillmate.Options.Container.h"

TPopupAIChatModelDialog::TPopupAIChatModelDialog(QWidget *AOwner, QWidget *APopupParent) : TPopupListDialog(AOwner, APopupParent, false)
{
    setObjectName(QStringLiteral("PopupAIChatModelDialog"));
    FSort = false;
    FCapNumerator = 27;
    OnGetNames = [] {
        QStringList models;
        OptionsContainer()->GetAIChatModelStrings(models);
        return models;
    };
    FFocus = TFocusTarget::ftList;
}

void TPopupAIChatModelDialog::GetRows(QList<TPopupListRow> &ARows, int &ASelected)
{
    QString selected;
    if (OnGetSelectedAIChatModel)
        OnGetSelectedAIChatModel(selected);
    // An emptied OnGetNames gives no rows, as calling an empty std::function would throw.
    // ASelected then keeps the value it came with, as it also does when no name equals the
    // selection.
    const QStringList names = OnGetNames ? OnGetNames() : QStringList();
    for (const QString &name : names) {
        if (ASelected < 0 && name == selected)
            ASelected = int(ARows.size());
        ARows.append({name, QString(), name, QIcon()});
    }
}

void TPopupAIChatModelDialog::RowChosen(const QVariant &AValue)
{
    if (OnSelectAIChatModel)
        OnSelectAIChatModel(AValue.toString());
}
