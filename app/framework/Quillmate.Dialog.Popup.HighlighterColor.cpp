/*
 * Offers theme names through the base list popup, with sorting switched off so that rows keep the
 * order of the names delivered. The name serves as both the row's text and its value, so RowChosen
 * can report it without a lookup.
 */
#include "app/framework/Quillmate.Dialog.Popup.HighlighterColor.h"

#include "app/framework/Quillmate.Options.Container.h"

TPopupHighlighterColorDialog::TPopupHighlighterColorDialog(QWidget *AOwner, QWidget *APopupParent) : TPopupListDialog(AOwner, APopupParent, false)
{
    setObjectName(QStringLiteral("PopupHighlighterColorDialog"));
    FSort = false;
    FCapNumerator = 27;
    OnGetNames = [] { return OptionsContainer()->HighlighterColorStrings(); };
    FFocus = TFocusTarget::ftList;
}

void TPopupHighlighterColorDialog::GetRows(QList<TPopupListRow> &ARows, int &ASelected)
{
    QString selected;
    if (OnGetSelectedThemeColor)
        OnGetSelectedThemeColor(selected);
    // An owner may clear OnGetNames; the popup then simply gets no rows.
    const QStringList names = OnGetNames ? OnGetNames() : QStringList();
    for (const QString &name : names) {
        if (ASelected < 0 && name == selected)
            ASelected = int(ARows.size());
        ARows.append({name, QString(), name, QIcon()});
    }
}

void TPopupHighlighterColorDialog::RowChosen(const QVariant &AValue)
{
    if (OnSelectHighlighterColor)
        OnSelectHighlighterColor(AValue.toString());
}
