/*
 * Fills the base list popup with highlighter names taken from the options container or from a
 * provider the owner sets. A row's value is the name itself, which RowChosen returns to the owner
 * as a string.
 */
#include "app/framework/Quillmate.Dialog.Popup.Highlighter.h"

#include "app/framework/Quillmate.Options.Container.h"

TPopupHighlighterDialog::TPopupHighlighterDialog(QWidget *AOwner, QWidget *APopupParent) : TPopupListDialog(AOwner, APopupParent, true)
{
    setObjectName(QStringLiteral("PopupHighlighterDialog"));
    FSort = true;
    FCapNumerator = 9;
    OnGetNames = [] { return OptionsContainer()->HighlighterStrings(); };
    FFocus = TFocusTarget::ftNone;
}

void TPopupHighlighterDialog::GetRows(QList<TPopupListRow> &ARows, int &ASelected)
{
    QString selected;
    if (OnGetSelectedHighlighter)
        OnGetSelectedHighlighter(selected);
    const QStringList names = OnGetNames ? OnGetNames() : QStringList();
    for (const QString &name : names) {
        // ASelected indexes the rows in the order they are appended here, and the first equal name
        // keeps it.
        if (ASelected < 0 && name == selected)
            ASelected = int(ARows.size());
        ARows.append({name, QString(), name, QIcon()});
    }
}

void TPopupHighlighterDialog::RowChosen(const QVariant &AValue)
{
    if (OnSelectHighlighter)
        OnSelectHighlighter(AValue.toString());
}
