/*
 * Narrows the menu bar's item picker to commands that are not drop-downs.
 */
#include "app/options/Quillmate.Dialog.ToolbarItems.Options.h"

#include <QAction>

TOptionsToolbarItemsDialog::TOptionsToolbarItemsDialog(QWidget *AParent) : TOptionsMenuBarItemsDialog(AParent)
{
    setObjectName(QStringLiteral("OptionsToolbarItemsDialog"));
}

bool TOptionsToolbarItemsDialog::Offered(const QAction *AAction) const
{
    return !BarItemsIsDropdown(AAction);
}

TOptionsToolbarItemsDialog *OptionsToolbarItemsDialog(QWidget *AParent, const QList<QAction *> &AActionList)
{
    auto *dialog = new TOptionsToolbarItemsDialog(AParent);
    // Called after construction, because a virtual call made inside the base constructor would not
    // reach this class's Offered.
    dialog->GetMenuBarItems(AActionList);
    return dialog;
}
