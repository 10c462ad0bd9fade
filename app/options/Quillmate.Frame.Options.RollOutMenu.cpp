/*
 * Reuses the menu bar's item editor for the roll-out menu by passing it another set of section
 * names, default items and group image. The page adds no behaviour of its own.
 */
#include "app/options/Quillmate.Frame.Options.RollOutMenu.h"

#include "app/framework/Quillmate.BarItems.Defaults.h"

namespace {

TBarItemsNames RollOutMenuItemsNames()
{
    TBarItemsNames names;
    names.Section = QStringLiteral("RollOutMenuItems");
    names.ChangedSection = QStringLiteral("RollOutMenuItemsChanged");
    names.ResetSection = QStringLiteral("RollOutMenuItemsReset");
    // Only the address is stored, so the default items must live as long as the names that point
    // to them.
    names.Defaults = &RollOutMenuDefaultItems();
    names.GroupImage = 236;
    return names;
}

} // namespace

TOptionsRollOutMenuFrame::TOptionsRollOutMenuFrame(QWidget *AOwner)
    : TOptionsMenuBarFrame(AOwner, RollOutMenuItemsNames())
{}

TOptionsRollOutMenuFrame *OptionsRollOutMenuFrame(QWidget *AOwner, const QList<QAction *> &AActionList,
                                                  QObject *AImageList16)
{
    static QPointer<TOptionsRollOutMenuFrame> instance;
    TOptionsRollOutMenuFrame *frame = MakeOptionsFrame(instance, AOwner);
    // The actions and images are passed on at each call, also when the page already exists.
    frame->SetActionList(AActionList, AImageList16);
    return frame;
}
