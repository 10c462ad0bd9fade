/*
 * Turns the menu bar page into the toolbar page by giving its base other section names and
 * defaults and by overriding the picker dialog.
 */
#include "app/options/Quillmate.Frame.Options.Toolbar.h"

#include "app/framework/Quillmate.BarItems.Defaults.h"
#include "app/options/Quillmate.Dialog.ToolbarItems.Options.h"

namespace {

TBarItemsNames ToolbarItemsNames()
{
    TBarItemsNames names;
    names.Section = QStringLiteral("ToolbarItems");
    names.ChangedSection = QStringLiteral("ToolbarItemsChanged");
    names.ResetSection = QStringLiteral("ToolbarItemsReset");
    names.Defaults = &ToolbarDefaultItems();
    names.Flat = true;
    return names;
}

} // namespace

TOptionsToolbarFrame::TOptionsToolbarFrame(QWidget *AOwner)
    : TOptionsMenuBarFrame(AOwner, ToolbarItemsNames())
{}

TOptionsMenuBarItemsDialog *TOptionsToolbarFrame::MakePicker()
{
    return OptionsToolbarItemsDialog(this, FActionList);
}

TOptionsToolbarFrame *OptionsToolbarFrame(QWidget *AOwner, const QList<QAction *> &AActionList,
                                          QObject *AImageList16)
{
    // The QPointer becomes null when the page is destroyed, so the static never keeps a dangling
    // pointer.
    static QPointer<TOptionsToolbarFrame> instance;
    TOptionsToolbarFrame *frame = MakeOptionsFrame(instance, AOwner);
    // Done on every call, so that a page made earlier also gets the current actions and images.
    frame->SetActionList(AActionList, AImageList16);
    return frame;
}
