/*
 * Drives a TQuorrel button bar through its items and through mouse events made by hand, then
 * checks which buttons exist, where they stand and what they show. The items are the model: a test
 * changes an item, or the QAction or QMenu attached to it, and reads the outcome from the control
 * in the item's Button member. Changes that belong together go between BeginUpdate and EndUpdate,
 * and the buttons are inspected after that. Events are sent directly to a widget, so their
 * handlers have run when the call returns.
 */
#include "app/framework/Quorrel.Control.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends a left press to the widget, at its centre unless a point is given; (-1, -1) serves as the
// mark for no point. Without a release, this is enough for buttons that open a menu on the press.
void Press(QWidget *AWidget, QPoint APoint = QPoint(-1, -1))
{
    if (APoint == QPoint(-1, -1))
        APoint = AWidget->rect().center();
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(APoint), QPointF(AWidget->mapToGlobal(APoint)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
}

void Click(QWidget *AWidget)
{
    const QPoint centre = AWidget->rect().center();
    Press(AWidget, centre);
    // On a release the last but one argument, the buttons still held, no longer contains the left
    // button, while the button that caused the event is still named.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(centre), QPointF(AWidget->mapToGlobal(centre)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
}

// Gives each test a new window of 600 by 200 with a bar of 600 by 60 at its top. The tests count
// on these sizes, for instance when they compare button heights with the bar.
class QuorrelTest : public ::testing::Test
{
protected:
    QuorrelTest()
    {
        Window = std::make_unique<QWidget>();
        Window->resize(600, 200);
        // The window is the parent and deletes the bar, so Bar is a plain pointer that must not be
        // deleted here.
        Bar = new TQuorrel(Window.get());
        Bar->setGeometry(0, 0, 600, 60);
        Window->show();
    }

    // An empty caption falls back to the name. The returned item belongs to the bar's collection.
    TQuorrelCollectionItem *AddButton(const QString &AName, const QString &ACaption = QString())
    {
        TQuorrelCollectionItem *item = Bar->Items().Add();
        item->SetName(AName);
        item->SetCaption(ACaption.isEmpty() ? AName : ACaption);
        return item;
    }

    TQuorrelCollectionItem *AddSeparator(TQuorrelItemStyle AStyle)
    {
        TQuorrelCollectionItem *item = Bar->Items().Add();
        item->SetStyle(AStyle);
        return item;
    }

    // The items whose buttons show, by name ("D1" and so on for the separators given names here).
    QStringList Shown(const QStringList &ANames) const
    {
        QStringList shown;
        // ANames is matched by index, so it needs one entry per item in item order, hidden ones
        // included; value() gives an empty string past its end.
        for (int i = 0; i < Bar->Items().Count(); ++i) {
            TQuorrelCollectionItem *item = Bar->Items()[i];
            // isHidden() tells whether the button itself was hidden; isVisible() would also depend
            // on its parents being shown.
            if (item->Button && !item->Button->isHidden())
                shown << ANames.value(i);
        }
        return shown;
    }

    std::unique_ptr<QWidget> Window;
    TQuorrel *Bar;
};

TEST_F(QuorrelTest, DividersAndSpacesShowOnlyBetweenVisibleButtons)
{
    const QStringList names{"A", "D1", "B", "D2", "C", "S"};
    Bar->Items().BeginUpdate();
    AddButton("A");
    AddSeparator(TQuorrelItemStyle::stDivider);
    AddButton("B")->SetVisible(false);
    AddSeparator(TQuorrelItemStyle::stDivider);
    AddButton("C");
    AddSeparator(TQuorrelItemStyle::stSpace);
    Bar->Items().EndUpdate();
    // With B hidden, D1 and D2 would stand next to each other, so only the first is kept. S goes
    // because no button follows it.
    EXPECT_EQ(Shown(names), (QStringList{"A", "D1", "C"}));
    // The shown buttons stand side by side in item order, the divider at its narrow width.
    TQuorrelControl *a = Bar->Items()[0]->Button;
    TQuorrelControl *d1 = Bar->Items()[1]->Button;
    TQuorrelControl *c = Bar->Items()[4]->Button;
    EXPECT_EQ(a->x(), 0);
    // Strictly less: at least one pixel stays free on each side of the divider.
    EXPECT_LT(a->x() + a->width(), d1->x());
    EXPECT_LT(d1->x() + d1->width(), c->x());
    EXPECT_EQ(d1->Style(), TQuorrelControlStyle::csVerticalDivider);
    EXPECT_EQ(d1->width(), 8);
    EXPECT_GE(a->width(), 38);
    EXPECT_EQ(a->height(), Bar->height());

    // Showing B brings D2 back; hiding A drops the divider before the first visible button.
    Bar->Items()[2]->SetVisible(true);
    EXPECT_EQ(Shown(names), (QStringList{"A", "D1", "B", "D2", "C"}));
    Bar->Items()[0]->SetVisible(false);
    EXPECT_EQ(Shown(names), (QStringList{"B", "D2", "C"}));
    // Hidden items take up no room, so B moves to the left edge.
    EXPECT_EQ(Bar->Items()[2]->Button->x(), 0);
}

TEST_F(QuorrelTest, ButtonsTakeTheirActionAndFollowIt)
{
    QAction action(QStringLiteral("&Save as..."), Window.get());
    // The item's name comes from this object name without its leading "Action": ActionFileSaveAs
    // becomes FileSaveAs.
    action.setObjectName(QStringLiteral("ActionFileSaveAs"));
    action.setToolTip(QStringLiteral("Save the file under a new name"));
    // QAction has no image index of its own, so it travels as a dynamic property that the item
    // reads.
    action.setProperty("ImageIndex", 7);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });

    Bar->Items().BeginUpdate();
    Bar->SetOptions(Bar->Options() +
                    TQuorrelOptions{TQuorrelOption::opShowCaptions, TQuorrelOption::opFormatCaptions});
    TQuorrelCollectionItem *item = Bar->Items().Add();
    item->SetAction(&action);
    TQuorrelCollectionItem *same = Bar->Items().Add();
    same->SetAction(&action);
    Bar->Items().EndUpdate();

    // The item is named after its action; a second item of the same action stays unnamed.
    EXPECT_EQ(item->Name(), QStringLiteral("FileSaveAs"));
    EXPECT_EQ(same->Name(), QString());
    EXPECT_EQ(Bar->GetItemByName(QStringLiteral("filesaveas")), item);
    EXPECT_EQ(item->ImageIndex(), 7);
    TQuorrelControl *button = item->Button;
    // With opFormatCaptions the ampersand and the closing dots are removed: "&Save as..." shows as
    // "Save as".
    EXPECT_EQ(button->Caption(), QStringLiteral("Save as"));
    EXPECT_EQ(button->Hint(), QStringLiteral("Save the file under a new name"));
    Click(button);
    EXPECT_EQ(triggered, 1);
    // Pointing at the button hovers its action, whose hint the window shows in its status bar.
    int hovered = 0;
    QObject::connect(&action, &QAction::hovered, [&hovered] { ++hovered; });
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(button->mapToGlobal(QPoint(1, 1))));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(hovered, 1);

    // The action's changes show at once.
    action.setEnabled(false);
    // No update block or rebuild is needed in between: the button listens to the action.
    EXPECT_FALSE(button->isEnabled());
    action.setEnabled(true);
    action.setVisible(false);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(same->Button->x(), 0);
    action.setVisible(true);
    EXPECT_FALSE(button->isHidden());

    // A caption that only repeats the hint gives no hint, unless the action has a shortcut.
    action.setToolTip(action.text());
    EXPECT_EQ(button->Hint(), QString());
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // The hint is the action's text as it stands, with its ampersand and dots, unlike the caption.
    EXPECT_EQ(button->Hint(), action.text());
}

TEST_F(QuorrelTest, NamesAreUniqueAndLookedUpWithoutRegardToCase)
{
    AddButton("Open");
    TQuorrelCollectionItem *other = AddButton("Other");
    // The comparison ignores case, so OPEN collides with Open. The name is checked before it is
    // stored: after the exception the item still has its old one.
    EXPECT_THROW(other->SetName(QStringLiteral("OPEN")), EQuorrelException);
    EXPECT_EQ(other->Name(), QStringLiteral("Other"));
    // Blanks around a name are trimmed before it is stored.
    other->SetName(QStringLiteral("  Close "));
    EXPECT_EQ(other->Name(), QStringLiteral("Close"));
    // Written out instead of EXPECT_THROW because the message is checked as well; FAIL() is
    // reached only if nothing is raised.
    try {
        Bar->GetItemByName(QStringLiteral("Missing"));
        FAIL();
    } catch (const EQuorrelException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No item found with name \"Missing\""));
    }
    EXPECT_EQ(Bar->FindItemByName(QStringLiteral("close")), other);
    EXPECT_EQ(AddSeparator(TQuorrelItemStyle::stDivider)->GetDisplayName(), QString(10, QLatin1Char('-')));
    EXPECT_EQ(Bar->Items().Add()->GetDisplayName(), QStringLiteral("(unnamed)"));
}

TEST_F(QuorrelTest, AMenuButtonWithoutClickOpensBelowItselfAndASecondPressOnlyCloses)
{
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    Bar->Items().BeginUpdate();
    AddButton("Left");
    TQuorrelCollectionItem *item = AddButton("Menu");
    item->SetDropdownMenu(&menu);
    item->Dropdown().SetVisible(true);
    int opened = 0;
    Bar->OnBeforeMenuDropdown = [&opened](QObject *) { ++opened; };
    Bar->Items().EndUpdate();
    TQuorrelControl *button = item->Button;
    // This item has no action to run, so the arrow is part of the button itself and no separate
    // arrow button is made.
    ASSERT_TRUE(button->DropdownButtonVisible);
    EXPECT_EQ(item->DropdownButton, nullptr);

    // While the menu is open, the next press on the button reaches the menu, which closes.
    QPoint shownAt;
    const auto pressOnButtonSoon = [&] {
        // Runs inside the event loop of the open menu, the only place where its position can be
        // read and a press sent to it.
        QTimer::singleShot(50, &menu, [&] {
            shownAt = menu.pos();
            const QPoint global = button->mapToGlobal(button->rect().center());
            // An open popup menu receives presses made outside it too. The point is the button's
            // centre in the menu's coordinates, which lies above the menu: for a button 60 pixels
            // high, y is -30.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(menu.mapFromGlobal(global)), QPointF(global),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &press);
        });
    };
    // The timer must be started first, because Press returns only after the menu has closed.
    pressOnButtonSoon();
    Press(button);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    // The closing press is not handed on to the button.
    EXPECT_TRUE(menu.testAttribute(Qt::WA_NoMouseReplay));
    // Lets events still waiting in the queue run, so that a repeated press would be counted by the
    // next check.
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);

    // The next press opens it again.
    pressOnButtonSoon();
    Press(button);
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(QuorrelTest, AnActionWithAHandlerGetsASplitArrowAndOneWithoutThePlaceholder)
{
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    QAction work(QStringLiteral("Work"), Window.get());
    work.setObjectName(QStringLiteral("ActionWork"));
    int worked = 0;
    QObject::connect(&work, &QAction::triggered, [&worked] { ++worked; });
    QAction group(QStringLiteral("Group"), Window.get());
    group.setObjectName(QStringLiteral("ActionGroup"));
    // This property tells the bar that the action has nothing of its own to run, so a click may as
    // well open the menu.
    group.setProperty("NoExecuteHandler", true);

    Bar->Items().BeginUpdate();
    for (QAction *action : {&work, &group}) {
        TQuorrelCollectionItem *item = Bar->Items().Add();
        item->SetAction(action);
        item->SetDropdownMenu(&menu);
        item->Dropdown().SetVisible(true);
    }
    Bar->Items().EndUpdate();

    TQuorrelCollectionItem *workItem = Bar->GetItemByName(QStringLiteral("Work"));
    ASSERT_NE(workItem->DropdownButton, nullptr);
    ASSERT_NE(workItem->ButtonPanel, nullptr);
    EXPECT_FALSE(workItem->Button->DropdownButtonVisible);
    // The arrow keeps a link to the button it belongs to.
    EXPECT_EQ(workItem->DropdownButton->MainControl, workItem->Button);
    EXPECT_EQ(workItem->DropdownButton->width(), 16);
    // The panel holds the button and its arrow side by side and is exactly as wide as both.
    EXPECT_EQ(workItem->ButtonPanel->width(), workItem->Button->width() + 16);
    Click(workItem->Button);
    EXPECT_EQ(worked, 1);

    // The action without a handler opens its menu from the button itself and stays enabled.
    TQuorrelCollectionItem *groupItem = Bar->GetItemByName(QStringLiteral("Group"));
    // The bar marks the action, not the button, so the mark is still there when the buttons are
    // built anew.
    EXPECT_TRUE(group.property("DummyHandler").toBool());
    EXPECT_TRUE(group.isEnabled());
    EXPECT_TRUE(groupItem->Enabled());
    EXPECT_TRUE(groupItem->Button->isEnabled());
    EXPECT_EQ(groupItem->DropdownButton, nullptr);
    EXPECT_TRUE(groupItem->Button->DropdownButtonVisible);
    // Rebuilt, it still gets no split arrow: its handler is the placeholder.
    Bar->Rebuild();
    EXPECT_EQ(groupItem->DropdownButton, nullptr);
}

TEST_F(QuorrelTest, ADeletedMenuIsClearedFromEveryItem)
{
    // Allocated on the heap because the test deletes the menu while the items still refer to it.
    auto *menu = new QMenu;
    QAction work(QStringLiteral("Work"), Window.get());
    work.setObjectName(QStringLiteral("ActionWork"));
    // Even an empty handler counts as one, and that gives this item a separate arrow.
    QObject::connect(&work, &QAction::triggered, [] {});
    Bar->Items().BeginUpdate();
    TQuorrelCollectionItem *plain = AddButton("Plain");
    plain->SetDropdownMenu(menu);
    plain->Dropdown().SetVisible(true);
    TQuorrelCollectionItem *split = Bar->Items().Add();
    split->SetAction(&work);
    split->SetDropdownMenu(menu);
    split->Dropdown().SetVisible(true);
    Bar->Items().EndUpdate();
    ASSERT_NE(split->DropdownButton, nullptr);
    ASSERT_EQ(plain->Button->DropdownMenu(), menu);

    delete menu;
    for (TQuorrelCollectionItem *item : {plain, split}) {
        // Checked before any rebuild: the deletion alone must clear the pointers, in the item as
        // well as in its button, or they would dangle.
        EXPECT_EQ(item->DropdownMenu(), nullptr);
        EXPECT_EQ(item->Button->DropdownMenu(), nullptr);
    }
    // Without its menu the split arrow goes; pressing the plain button opens nothing.
    EXPECT_EQ(split->DropdownButton, nullptr);
    int opened = 0;
    Bar->OnBeforeMenuDropdown = [&opened](QObject *) { ++opened; };
    Bar->Rebuild();
    // The press comes after a rebuild, which must not bring the menu back either.
    Press(plain->Button);
    EXPECT_EQ(opened, 0);
}

TEST_F(QuorrelTest, VerticalBarsStackTheirButtonsAndScrollWhenTheyDoNotFit)
{
    Bar->SetOrientation(TPageScrollerOrientation::soVertical);
    Bar->setGeometry(0, 0, 150, 100);
    // In a vertical bar this size is the height of a button; the width follows the bar, here 150.
    Bar->Defaults().SetButtonSize(24);
    Bar->Items().BeginUpdate();
    for (int i = 0; i < 6; ++i)
        AddButton(QStringLiteral("B%1").arg(i))->SetLayout(TButtonLayout::blGlyphLeft);
    AddSeparator(TQuorrelItemStyle::stDivider);
    AddButton("Last");
    Bar->Items().EndUpdate();
    TQuorrelControl *second = Bar->Items()[1]->Button;
    EXPECT_EQ(second->height(), 24);
    EXPECT_EQ(second->width(), 150);
    EXPECT_EQ(second->y(), 24);
    EXPECT_EQ(Bar->Items()[6]->Button->Style(), TQuorrelControlStyle::csHorizontalDivider);
    // Seven buttons of 24, the divider of 8 and 6 more pixels make 182, well over the bar's height
    // of 100.
    EXPECT_EQ(Bar->sizeHint().height(), 7 * 24 + 8 + 6);
    // Longer than the bar: the arrows show and move the buttons.
    EXPECT_TRUE(Bar->Scrolling());
    const int before = Bar->InnerPanel()->y();
    Bar->SetPosition(30);
    // Scrolling moves the inner panel against the position: 30 further on puts it 30 higher.
    EXPECT_EQ(Bar->InnerPanel()->y(), before - 30);
    Bar->SetPosition(100000);
    // A position past the end is limited: the panel's lower edge stops where the arrow at the end
    // of the bar begins, ButtonSize() above the bottom.
    EXPECT_EQ(Bar->InnerPanel()->y() + Bar->InnerPanel()->height(), Bar->height() - Bar->ButtonSize());

    // Sized to its buttons when it stands free.
    Bar->SetAlign(TQuorrelAlign::alNone);
    Bar->SetAutoSize(true);
    // The bar grows from 100 to the full 182 pixels, so nothing is left to scroll.
    EXPECT_EQ(Bar->height(), 7 * 24 + 8 + 6);
    EXPECT_FALSE(Bar->Scrolling());
}

TEST_F(QuorrelTest, HiddenNamesInsertedItemsAndClearing)
{
    QAction open(QStringLiteral("Open"), Window.get());
    open.setObjectName(QStringLiteral("ActionOpen"));
    QObject::connect(&open, &QAction::triggered, [] {});
    Bar->Items().BeginUpdate();
    Bar->Items().Add()->SetAction(&open);
    AddButton("Close");
    // Inserting at 0 moves the others up: Open is now item 1 and Close item 2.
    Bar->Items().Insert(0)->SetName(QStringLiteral("First"));
    Bar->Items().EndUpdate();
    EXPECT_EQ(Bar->Items()[0]->Name(), QStringLiteral("First"));
    EXPECT_EQ(Bar->GetControlByName(QStringLiteral("Open")), Bar->Items()[1]->Button);

    // Hidden by name without regard to case: the item lets go of its action.
    Bar->HideButtons({QStringLiteral("open")});
    TQuorrelCollectionItem *item = Bar->GetItemByName(QStringLiteral("Open"));
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_TRUE(item->Button->isHidden());
    // Switching the action off and on would show the button again if the item still followed it.
    open.setVisible(false);
    open.setVisible(true);
    EXPECT_TRUE(item->Button->isHidden());
    // Close stands directly behind First, so the hidden Open between them leaves no gap.
    EXPECT_EQ(Bar->Items()[2]->Button->x(), Bar->Items()[0]->Button->width());

    // Clearing frees every button and the panel they lay on.
    QPointer<TQuorrelControl> button = Bar->Items()[0]->Button.data();
    Bar->Clear();
    EXPECT_EQ(Bar->Items().Count(), 0);
    EXPECT_TRUE(button.isNull());
    EXPECT_EQ(Bar->InnerPanel(), nullptr);
}

TEST_F(QuorrelTest, CountersReachTheirItemsOwner)
{
    TQuorrelCollectionItem *item = AddButton("Mail");
    item->SetImageIndex(3);
    // The handler answers through the reference: a counter of 2 is above 0 and picks image 4,
    // which must reach both the item and its button.
    item->OnCounterChanged = [](TQuorrelCollectionItem *, int ACounter, int &AImageIndex) {
        AImageIndex = ACounter > 0 ? 4 : 3;
    };
    Bar->Rebuild();
    item->Counter().SetValue(2);
    EXPECT_EQ(item->ImageIndex(), 4);
    EXPECT_EQ(item->Button->Counter.Value(), 2);
    EXPECT_EQ(item->Button->ImageIndex(), 4);
}

TEST_F(QuorrelTest, ABarRebuiltWhileItsParentDrawsNothingDrawsAgainAfterwards)
{
    Bar->Items().BeginUpdate();
    Bar->SetOptions(Bar->Options() + TQuorrelOptions{TQuorrelOption::opShowCaptions});
    AddButton("New");
    AddSeparator(TQuorrelItemStyle::stDivider);
    AddButton("Open");
    Bar->Items().EndUpdate();
    // A window switches its own drawing off around a change that rebuilds the bar (a new language,
    // the look of the bars), then on again.
    Window->setUpdatesEnabled(false);
    Bar->Items().BeginUpdate();
    Bar->Items()[0]->SetCaption(QStringLiteral("Neu"));
    Bar->Items().EndUpdate();
    Bar->Items()[2]->SetVisible(false);
    Window->setUpdatesEnabled(true);
    EXPECT_TRUE(Bar->updatesEnabled());
    for (int i = 0; i < Bar->Items().Count(); ++i)
        EXPECT_TRUE(Bar->Items()[i]->Button->updatesEnabled()) << i;
}

TEST_F(QuorrelTest, TheMenuBarLookReachesEveryItem)
{
    TOptionsContainer *options = OptionsContainer();
    // The options object is shared with other code, so the test starts from the state NoIni gives
    // and returns to it at the end.
    options->NoIni();
    options->SetMenuBarButtonsUseSystemFont(false);
    options->SetMenuBarFontName(QStringLiteral("DejaVu Sans"));
    options->SetMenuBarButtonsUseSystemSize(false);
    options->SetMenuBarFontSize(11);
    options->SetMenuBarGrayed(true);
    options->SetMenuBarReflected(true);
    Bar->Items().BeginUpdate();
    Bar->SetOptions(Bar->Options() + TQuorrelOptions{TQuorrelOption::opShowCaptions});
    AddButton("File", "&File...");
    Bar->Items().EndUpdate();
    ApplyMenuBarSettings({Bar});
    TQuorrelCollectionItem *item = Bar->Items()[0];
    // The cleaned caption is in the item itself, not only on its button.
    EXPECT_EQ(item->Caption(), QStringLiteral("File"));
    EXPECT_EQ(item->Button->Caption(), QStringLiteral("File"));
    EXPECT_EQ(item->DisabledGlyphKind(),
              (TDisabledGlyphKind{TDisabledGlyph::dgGrayed, TDisabledGlyph::dgBlended}));
    EXPECT_TRUE(item->Reflected());
    EXPECT_EQ(Bar->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(Bar->font().pointSize(), 11);
    EXPECT_FALSE(Bar->font().bold());

    // The roll-out look leaves reflection alone.
    options->SetRollOutMenuButtonsUseSystemSize(true);
    options->SetRollOutMenuBlended(false);
    ApplyRollOutMenuSettings({Bar});
    EXPECT_EQ(Bar->font().pointSize(), 8);
    EXPECT_EQ(item->DisabledGlyphKind(), TDisabledGlyphKind{});
    EXPECT_TRUE(item->Reflected());
    // Keeps the menu bar settings made here from reaching later tests.
    options->NoIni();
}

} // namespace
