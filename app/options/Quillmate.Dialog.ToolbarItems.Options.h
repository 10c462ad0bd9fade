#pragma once
// The toolbar's "Select Items": as the menu bar's, without the drop-down menu commands.

#include "app/options/Quillmate.Dialog.MenuBarItems.Options.h"

class TOptionsToolbarItemsDialog : public TOptionsMenuBarItemsDialog
{
    Q_OBJECT

public:
    explicit TOptionsToolbarItemsDialog(QWidget *AParent = nullptr);

protected:
    bool Offered(const QAction *AAction) const override;
    bool ShowsArrows() const override { return false; }
};

TOptionsToolbarItemsDialog *OptionsToolbarItemsDialog(QWidget *AParent, const QList<QAction *> &AActionList);
