// The item editors of the menu bar, the roll-out menu and the toolbar through the real dialog: the
// built-in lists, the picker's order, the stored form and its flags, the used marks the three editors
// share, and random edits that must come back as they were left.
#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Quillmate.BarItems.Defaults.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/options/Quillmate.Dialog.MenuBarItems.Options.h"
#include "app/options/Quillmate.Frame.Options.MenuBar.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSet>
#include <QTreeView>

#include <memory>

namespace {

using namespace optionstest;

// Page tags that ChangeFrame and the frame getters take. The first two editors show pages with
// rows beneath them; the toolbar editor shows one flat list.
constexpr int MenuBarTag = 47;
constexpr int RollOutTag = 55;
constexpr int ToolbarTag = 81;

// Drives the three item editors through the real dialog. The actions belong to the fixture rather
// than to a run, so their "Used" marks outlive a dialog and RunBars has to clear them.
class OptionsBarItemsTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the loop below takes its getters from FSavedGetters.
        OptionsFixture::SetUp();
        for (int tag : {MenuBarTag, RollOutTag, ToolbarTag})
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
        // PickerTicks overwrites this hook, so the value found here is kept for TearDown.
        FSavedExec = OptionsItemsDialogExec();
        // The window's actions as the Options command hands them over: every command of the built-in
        // lists, three more, a drop-down command and one without an image.
        QStringList names;
        for (const QStringList *list :
             {&MenuBarDefaultItems(), &RollOutMenuDefaultItems(), &ToolbarDefaultItems()})
            for (const QString &item : *list) {
                // Cuts the page prefix: "TabSheetFile:ActionFileNew" gives "ActionFileNew". A
                // toolbar item has no colon, so indexOf gives -1 and mid(0) keeps the whole name.
                // Dividers and names already taken from another list are skipped below, so there
                // is one action for each command.
                const QString name = item.mid(item.indexOf(QLatin1Char(':')) + 1);
                if (name != QLatin1String("-") && !names.contains(name))
                    names << name;
            }
        names << QStringLiteral("ActionExtraA") << QStringLiteral("ActionExtraB")
              << QStringLiteral("ActionExtraC") << QStringLiteral("ActionExtraDrop")
              << QStringLiteral("ActionExtraNoImage");
        for (const QString &name : names) {
            // The text is the name without its first six letters, "Action": "ActionFileOpen" shows
            // as "FileOpen". The object name keeps the full form, which is what the stored lists
            // refer to.
            auto *action = new QAction(name.mid(6), &FOwner);
            action->setObjectName(name);
            // Two extras differ on purpose: -1 stands for no image, and the tag 999 marks the
            // drop-down command. The picker test relies on both to see which commands are held
            // back.
            action->setProperty("ImageIndex", name == QLatin1String("ActionExtraNoImage") ? -1 : 1);
            action->setProperty("Tag", name == QLatin1String("ActionExtraDrop") ? 999 : 0);
            action->setProperty("Used", false);
            FActions << action;
        }
    }
    void TearDown() override
    {
        // The hook lives outside the fixture, and the one PickerTicks leaves there may hold a
        // pointer to a list local to the finished test, so it must not stay behind.
        OptionsItemsDialogExec() = FSavedExec;
        OptionsFixture::TearDown();
    }

    // Runs the dialog over the actions, with AScript run once it shows.
    bool RunBars(const std::function<void(TOptionsForm *AForm)> &AScript)
    {
        // Marks left by an earlier run would keep commands out of the picker although no editor of
        // this run holds them.
        for (QAction *action : std::as_const(FActions))
            action->setProperty("Used", false);
        OptionsContainer()->WriteIniFile();
        TOptionsForm *form = OptionsForm();
        // Queued before Execute, so that the script runs inside the dialog's own event loop. A
        // script that closes the form itself leaves it hidden; one that ends early, for example at
        // a failed ASSERT, is closed here with Cancel, so that Execute returns.
        QTimer::singleShot(0, form, [form, AScript] {
            AScript(form);
            if (form->isVisible())
                form->reject();
        });
        // True after OK, false after Cancel; the tests that store something check for true.
        return form->Execute(FActions, nullptr);
    }
    // Switches the dialog to the page before asking for its frame, as a user's click would. Null
    // when the frame is not one of the item editors.
    static TOptionsMenuBarFrame *Page(TOptionsForm *AForm, int ATag)
    {
        AForm->ChangeFrame(ATag, false);
        return dynamic_cast<TOptionsMenuBarFrame *>(OptionsFrameGetter(ATag)(AForm));
    }
    // The picker ticks ANames and answers OK; AOffered gets whether each of AAsk was on offer.
    void PickerTicks(const QStringList &ANames, const QStringList &AAsk = {}, QList<bool> *AOffered = nullptr)
    {
        // Nothing is ticked yet: the function waits in the hook until an editor's add command
        // opens the picker, and it answers later pickers too until it is replaced. AOffered is
        // appended to, not cleared, and must live until then.
        OptionsItemsDialogExec() = [ANames, AAsk, AOffered](QDialog *ADialog) {
            auto *picker = static_cast<TOptionsMenuBarItemsDialog *>(ADialog);
            for (const QString &name : AAsk) {
                // SetChecked doubles as the probe: its result tells whether the picker lists the
                // name at all. Passing false leaves the command unticked, so asking adds nothing
                // to the bar.
                const bool offered = picker->SetChecked(name, false);
                if (AOffered)
                    *AOffered << offered;
            }
            // Ticks come after the probing, which would otherwise clear the tick of a name that
            // stands in both lists.
            for (const QString &name : ANames)
                picker->SetChecked(name, true);
            return int(QDialog::Accepted);
        };
    }
    // Reads the file through a TIniFile of its own, so the result is what was stored and not what
    // a dialog still holds. Lines come back as "key=value", such as "0=-".
    QStringList Section(const QString &AName)
    {
        TIniFile ini(SettingsFile());
        QStringList lines;
        ini.ReadSectionValues(AName, lines);
        return lines;
    }
    // Builds the lines that Section should return for a list: "-" and "ActionFileNew" become "0=-"
    // and "1=ActionFileNew".
    static QStringList Numbered(const QStringList &AItems)
    {
        QStringList lines;
        for (qsizetype i = 0; i < AItems.size(); ++i)
            lines << QString::number(i) + QLatin1Char('=') + AItems[i];
        return lines;
    }
    // Makes the first row that matches AStored current. The name may be bare or carry its page, so
    // "ActionFileOpen" fits the toolbar and "TabSheetFile:ActionFileOpen" a page. With "-" the
    // first divider wins.
    void SelectStored(TOptionsMenuBarFrame *APage, const QString &AStored)
    {
        for (int top = 0; top < APage->Model->rowCount(); ++top) {
            const QModelIndex topIndex = APage->Model->index(top, 0);
            // The pass with child -1 looks at the top row itself. In the flat toolbar list that is
            // the only pass, because its rows have no children.
            for (int child = -1; child < APage->Model->rowCount(topIndex); ++child) {
                const QModelIndex index = child < 0 ? topIndex : APage->Model->index(child, 0, topIndex);
                const TBarItemsRow &row = APage->Model->Row(index);
                // A root row is a page heading and holds no command, so it must not be taken for a
                // divider below.
                if (row.Root)
                    continue;
                const QString name = row.Action ? row.Action->objectName() : QStringLiteral("-");
                if (name == AStored || row.TabSheet + QLatin1Char(':') + name == AStored) {
                    APage->VirtualDrawTree->setCurrentIndex(index);
                    return;
                }
            }
        }
        // Records the failure but lets the script go on, with the selection as it was.
        ADD_FAILURE() << "no row " << AStored.toStdString();
    }

    // Parent of the test actions: it deletes them when the fixture is destroyed, after TearDown.
    QObject FOwner;
    QList<QAction *> FActions;
    std::function<int(QDialog *)> FSavedExec;
};

// Also fixes the sizes of the built-in lists. Other tests here count on them for their offsets, so
// a change to a default list shows up in this test first.
TEST_F(OptionsBarItemsTest, EmptySectionsShowTheBuiltInListsAndOkWithoutEditsWritesNothing)
{
    struct TCase
    {
        int Tag;
        QList<int> PageSizes; // empty: the flat list
        int FlatSize;
        QString Section;
    };
    // The menu bar pages add up to 23 + 24 + 20 + 23 + 15 + 7 = 112 rows, the number behind the
    // 113 lines expected after one added divider in the reset test.
    const QList<TCase> cases = {
        {MenuBarTag, {23, 24, 20, 23, 15, 7}, 0, QStringLiteral("MenuBarItems")},
        {RollOutTag, {22, 20, 20, 23, 15, 7}, 0, QStringLiteral("RollOutMenuItems")},
        {ToolbarTag, {}, 43, QStringLiteral("ToolbarItems")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tag);
        QList<int> sizes;
        int flat = 0;
        QStringList stored;
        EXPECT_TRUE(RunBars([&](TOptionsForm *AForm) {
            TOptionsMenuBarFrame *page = Page(AForm, c.Tag);
            ASSERT_TRUE(page);
            stored = page->StoredItems();
            // Root rows give a page size each, all others count as flat. A toolbar row that came
            // up as a page, or the reverse, therefore fails both comparisons.
            for (int top = 0; top < page->Model->rowCount(); ++top) {
                if (page->Model->Row(page->Model->index(top, 0)).Root)
                    sizes << page->Model->rowCount(page->Model->index(top, 0));
                else
                    ++flat;
            }
            AForm->accept();
        }));
        EXPECT_EQ(sizes, c.PageSizes);
        EXPECT_EQ(flat, c.FlatSize);
        if (c.Tag == MenuBarTag) {
            // value() gives an empty string for a list that is too short, so a missing item fails
            // the comparison instead of stopping the run.
            EXPECT_EQ(stored.value(0), QStringLiteral("TabSheetFile:ActionFileNew"));
            EXPECT_EQ(stored.value(4), QStringLiteral("TabSheetFile:-"));
        }
        // All three sections must stay empty: the list itself and both flags. Opening an editor
        // and pressing OK is not an edit.
        for (const QString &section :
             {c.Section, c.Section + QStringLiteral("Changed"), c.Section + QStringLiteral("Reset")})
            EXPECT_TRUE(Section(section).isEmpty()) << section.toStdString();
    }
}

// Compares the insertion rule of the three editors with the same picks. The offsets passed to
// mid() follow from the sizes of the built-in pages.
TEST_F(OptionsBarItemsTest, PickedCommandsLandBeforeTheSelectedRowInPickerOrderOrReversedOnTheToolbar)
{
    const QStringList picks = {QStringLiteral("ActionExtraA"), QStringLiteral("ActionExtraB"),
                               QStringLiteral("ActionExtraC")};
    PickerTicks(picks);
    QStringList menuBar, pageTop, toolbar;
    // Each editor picks the same three again: they are no longer on a bar.
    const auto freeExtras = [this] {
        // Clears the marks directly and leaves the rows where they are. Without it the next picker
        // would not offer the extras that the previous editor has just taken.
        for (QAction *action : std::as_const(FActions))
            if (action->objectName().startsWith(QLatin1String("ActionExtra")))
                action->setProperty("Used", false);
    };
    RunBars([&](TOptionsForm *AForm) {
        TOptionsMenuBarFrame *page = Page(AForm, MenuBarTag);
        SelectStored(page, QStringLiteral("TabSheetEdit:ActionEditRedo"));
        page->ActionAddButton->trigger();
        // The File page fills entries 0 to 22, so 23 is the first entry of the Edit page,
        // ActionEditUndo. The picks take 24 to 26 and push the selected ActionEditRedo from 24 to
        // 27.
        menuBar = page->StoredItems().mid(23, 5);
        freeExtras();
        TOptionsMenuBarFrame *toolbarPage = Page(AForm, ToolbarTag);
        SelectStored(toolbarPage, QStringLiteral("ActionFileOpen"));
        toolbarPage->ActionAddButton->trigger();
        toolbar = toolbarPage->StoredItems().mid(0, 5);
        // A page row takes them at its top (the picker offers what no bar holds yet).
        TOptionsMenuBarFrame *rollOut = Page(AForm, RollOutTag);
        freeExtras();
        // Selects the heading of the second page, not a command. The first roll-out page holds 22
        // rows, so the slice from 22 below starts at the top of this page.
        rollOut->VirtualDrawTree->setCurrentIndex(rollOut->Model->index(1, 0));
        rollOut->ActionAddButton->trigger();
        pageTop = rollOut->StoredItems().mid(22, 4);
        AForm->reject();
    });
    EXPECT_EQ(menuBar, (QStringList{"TabSheetEdit:ActionEditUndo", "TabSheetEdit:ActionExtraA",
                                    "TabSheetEdit:ActionExtraB", "TabSheetEdit:ActionExtraC",
                                    "TabSheetEdit:ActionEditRedo"}));
    // The same three ticks come out as C, B, A here, still between the row before the selection
    // and the selected one.
    EXPECT_EQ(toolbar, (QStringList{"ActionFileNew", "ActionExtraC", "ActionExtraB", "ActionExtraA",
                                    "ActionFileOpen"}));
    EXPECT_EQ(pageTop, (QStringList{"RollOutPanelEdit:ActionExtraA", "RollOutPanelEdit:ActionExtraB",
                                    "RollOutPanelEdit:ActionExtraC", "RollOutPanelEdit:ActionEditUndo"}));
}

// Asks three times within one run, because the answers depend on which editors have been opened so
// far: an editor marks its commands as used when its page loads.
TEST_F(OptionsBarItemsTest, PickersOfferOnlyUnusedCommandsWithImagesAndTheToolbarNoDropDownCommand)
{
    const QStringList ask = {QStringLiteral("ActionExtraDrop"), QStringLiteral("ActionExtraNoImage"),
                             QStringLiteral("ActionExtraA"), QStringLiteral("ActionFileExit"),
                             QStringLiteral("ActionFileNew")};
    QList<bool> menuBar, toolbarFirst, toolbarAfterMenuBar;
    RunBars([&](TOptionsForm *AForm) {
        // No ticks are passed, so the three pickers only answer questions and add nothing that
        // could change the next answer.
        PickerTicks({}, ask, &toolbarFirst);
        Page(AForm, ToolbarTag)->ActionAddButton->trigger();
        PickerTicks({}, ask, &menuBar);
        // Showing the menu bar page marks its commands. That is why ActionFileExit, which is not
        // on the toolbar, is offered in the first toolbar picker and refused in the second.
        Page(AForm, MenuBarTag)->ActionAddButton->trigger();
        PickerTicks({}, ask, &toolbarAfterMenuBar);
        Page(AForm, ToolbarTag)->ActionAddButton->trigger();
        AForm->reject();
    });
    // Drop-down, no image, extra, on the menu bar only, on both.
    EXPECT_EQ(toolbarFirst, (QList<bool>{false, false, true, true, false}));
    EXPECT_EQ(menuBar, (QList<bool>{true, false, true, false, false}));
    EXPECT_EQ(toolbarAfterMenuBar, (QList<bool>{false, false, true, false, false}));
}

// Follows one file through four steps, each starting from what the last one left: an edit with OK,
// a plain Cancel, Reset with Cancel, and Reset with OK.
TEST_F(OptionsBarItemsTest, EditsResetAndCancelReachTheFileAsTheWindowReadsThem)
{
    // An edit: the list in its stored form and the changed flag.
    EXPECT_TRUE(RunBars([&](TOptionsForm *AForm) {
        TOptionsMenuBarFrame *page = Page(AForm, MenuBarTag);
        SelectStored(page, QStringLiteral("TabSheetFile:ActionFileNew"));
        page->ActionAddDivider->trigger();
        AForm->accept();
    }));
    QStringList stored = Section(QStringLiteral("MenuBarItems"));
    // 112 built-in rows and the new divider. The whole list is stored, not just the change.
    ASSERT_EQ(stored.size(), 113);
    // A new divider goes below the selected row: ActionFileNew keeps 0 and ActionFileOpen moves
    // from 1 to 2. Picked commands go above the selection instead.
    EXPECT_EQ(stored.mid(0, 3), (QStringList{"0=TabSheetFile:ActionFileNew", "1=TabSheetFile:-",
                                             "2=TabSheetFile:ActionFileOpen"}));
    EXPECT_EQ(Section(QStringLiteral("MenuBarItemsChanged")), QStringList{"Changed=True"});

    // Reset and Cancel leave the file as a plain Cancel does.
    const auto cancelRun = [&](bool AReset) {
        RunBars([&](TOptionsForm *AForm) {
            TOptionsMenuBarFrame *page = Page(AForm, MenuBarTag);
            if (AReset)
                page->ActionReset->trigger();
            AForm->reject();
        });
        return ReadBytes(SettingsFile());
    };
    // RunBars writes the options itself before the dialog opens, so even a plain Cancel may change
    // the bytes. Both cancel runs therefore start from the same file and are compared with each
    // other, not with the file before them.
    const QByteArray before = ReadBytes(SettingsFile());
    const QByteArray plain = cancelRun(false);
    WriteBytes(SettingsFile(), before);
    EXPECT_EQ(cancelRun(true), plain);

    // Reset and OK: the reset flag, the list erased.
    EXPECT_TRUE(RunBars([&](TOptionsForm *AForm) {
        Page(AForm, MenuBarTag)->ActionReset->trigger();
        AForm->accept();
    }));
    // The section still held the edited list before this run, so finding it empty shows that Reset
    // with OK removes it.
    EXPECT_TRUE(Section(QStringLiteral("MenuBarItems")).isEmpty());
    EXPECT_EQ(Section(QStringLiteral("MenuBarItemsReset")), QStringList{"Reset=True"});
}

TEST_F(OptionsBarItemsTest, StoredLinesOfAnyShapeLoadAndUnknownNamesComeBackAsDividers)
{
    {
        // The inner block ends the life of this TIniFile before the dialog opens the same file.
        TIniFile ini(SettingsFile());
        ini.WriteString(QStringLiteral("ToolbarItems"), QStringLiteral("0"),
                        QStringLiteral("ActionNoSuchCommand"));
        // The same command twice: both rows load, and deleting the second must leave the first.
        ini.WriteString(QStringLiteral("ToolbarItems"), QStringLiteral("1"), QStringLiteral("ActionFileNew"));
        ini.WriteString(QStringLiteral("ToolbarItems"), QStringLiteral("2"), QStringLiteral("ActionFileNew"));
        // Three odd shapes. Without a colon the page name is empty and the command unknown, which
        // reads back as ":-". An unknown page is kept with its known command. A value with "=" in
        // it still reaches the right page, as "TabSheetFile:-".
        ini.WriteString(QStringLiteral("MenuBarItems"), QStringLiteral("0"), QStringLiteral("NoColon"));
        ini.WriteString(QStringLiteral("MenuBarItems"), QStringLiteral("1"),
                        QStringLiteral("TabSheetUnknown:ActionFileOpen"));
        ini.WriteString(QStringLiteral("MenuBarItems"), QStringLiteral("2"),
                        QStringLiteral("TabSheetFile:Action=Odd"));
        // Fills up to 10000 lines, numbers 0 to 9999, to show that a long list loads whole and in
        // order.
        for (int i = 3; i < 10000; ++i)
            ini.WriteString(QStringLiteral("MenuBarItems"), QString::number(i),
                            QStringLiteral("TabSheetFile:-"));
        ini.UpdateFile();
    }
    QStringList toolbar, menuBar;
    EXPECT_TRUE(RunBars([&](TOptionsForm *AForm) {
        TOptionsMenuBarFrame *page = Page(AForm, ToolbarTag);
        // Row 2 is the second ActionFileNew; row 0 is the unknown name, now a divider. The
        // deletion also counts as the edit that makes OK store the toolbar list.
        page->VirtualDrawTree->setCurrentIndex(page->Model->index(2, 0));
        page->ActionDelete->trigger();
        toolbar = page->StoredItems();
        TOptionsMenuBarFrame *bar = Page(AForm, MenuBarTag);
        menuBar = bar->StoredItems();
        // One top row for each page name that occurs: the empty one, TabSheetUnknown and
        // TabSheetFile.
        EXPECT_EQ(bar->Model->rowCount(), 3);
        AForm->accept();
    }));
    EXPECT_EQ(toolbar, (QStringList{"-", "ActionFileNew"}));
    EXPECT_EQ(Section(QStringLiteral("ToolbarItems")), (QStringList{"0=-", "1=ActionFileNew"}));
    ASSERT_EQ(menuBar.size(), 10000);
    EXPECT_EQ(menuBar.mid(0, 3), (QStringList{":-", "TabSheetUnknown:ActionFileOpen", "TabSheetFile:-"}));
}

// The edit exists only in the editor while the page is left and shown again. Coming back must not
// reload the stored list over it, and OK must still store it.
TEST_F(OptionsBarItemsTest, EditsOfTheRunSurviveLeavingThePage)
{
    QStringList before, after;
    EXPECT_TRUE(RunBars([&](TOptionsForm *AForm) {
        TOptionsMenuBarFrame *page = Page(AForm, ToolbarTag);
        page->ActionAddDivider->trigger();
        before = page->StoredItems();
        Page(AForm, MenuBarTag);
        after = Page(AForm, ToolbarTag)->StoredItems();
        AForm->accept();
    }));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Section(QStringLiteral("ToolbarItems")), Numbered(before));
}

TEST_F(OptionsBarItemsTest, MoveCommandsStayWithinThePageAndFollowTheSelectedRow)
{
    RunBars([&](TOptionsForm *AForm) {
        TOptionsMenuBarFrame *page = Page(AForm, MenuBarTag);
        SelectStored(page, QStringLiteral("TabSheetFile:ActionFileNew"));
        EXPECT_FALSE(page->ActionMoveUp->isEnabled());
        EXPECT_TRUE(page->ActionMoveDown->isEnabled());
        // ActionFileExit is the last row of its page but not of the menu bar. Moving down is off
        // all the same, so a command cannot slip into the next page.
        SelectStored(page, QStringLiteral("TabSheetFile:ActionFileExit"));
        EXPECT_FALSE(page->ActionMoveDown->isEnabled());
        // A page heading can be selected but not deleted.
        page->VirtualDrawTree->setCurrentIndex(page->Model->index(0, 0));
        EXPECT_FALSE(page->ActionDelete->isEnabled());
        SelectStored(page, QStringLiteral("TabSheetFile:ActionFileOpen"));
        page->ActionMoveUp->trigger();
        EXPECT_EQ(page->StoredItems().mid(0, 2),
                  (QStringList{"TabSheetFile:ActionFileOpen", "TabSheetFile:ActionFileNew"}));
        // A drop by the sibling rule: a row dropped on a later one goes after it.
        const QModelIndex file = page->Model->index(0, 0);
        // After the move up, the page starts Open, New, Reopen. Dropping row 0 on row 2 gives New,
        // Reopen, Open: the row lands behind its target, not in front of it.
        page->DropRow(page->Model->index(0, 0, file), page->Model->index(2, 0, file));
        EXPECT_EQ(page->StoredItems().mid(0, 3),
                  (QStringList{"TabSheetFile:ActionFileNew", "TabSheetFile:ActionFileReopen",
                               "TabSheetFile:ActionFileOpen"}));
        AForm->reject();
    });
}

// Checks the drawing by counting pixels in a picture of the list, since the rows' text and lines
// can't be read back from the widget.
TEST_F(OptionsBarItemsTest, RowsShowTheirTextAndDividersALine)
{
    int textPixels = 0, linePixels = 0, textRowLine = 0, width = 0;
    RunBars([&](TOptionsForm *AForm) {
        TOptionsMenuBarFrame *page = Page(AForm, ToolbarTag);
        QTreeView *tree = page->VirtualDrawTree;
        tree->resize(400, 300);
        // The viewport is grabbed, not the whole tree, because visualRect gives its rectangles in
        // viewport coordinates.
        const QImage image = tree->viewport()->grab().toImage();
        const QColor text = tree->palette().color(QPalette::Text);
        const QColor line = ColorToQColor(clActiveBorder, tree->palette());
        // Row 1 holds "FileOpen", row 2 a divider.
        const QRect open = tree->visualRect(page->Model->index(1, 0));
        const QRect divider = tree->visualRect(page->Model->index(2, 0));
        width = divider.width();
        for (int y = open.top(); y <= open.bottom(); ++y)
            for (int x = open.left(); x <= open.right(); ++x)
                // Glyph edges are smoothed: a pixel counts when it is near the text colour.
                textPixels += std::abs(qGray(image.pixel(x, y)) - qGray(text.rgb())) < 64;
        // Scans one line of pixels through the middle of the divider, where the line is expected,
        // and must find its colour over more than half the width.
        const int middle = divider.top() + divider.height() / 2;
        for (int x = divider.left(); x <= divider.right(); ++x) {
            linePixels += image.pixelColor(x, middle) == line;
            // The counter-check: the same scan through a text row must stay below half, or the
            // line colour would merely be that of the background.
            textRowLine += image.pixelColor(x, open.top() + open.height() / 2) == line;
        }
        AForm->reject();
    });
    EXPECT_GT(textPixels, 10);
    EXPECT_GT(linePixels, width / 2);
    EXPECT_LT(textRowLine, width / 2);
}

// Random edits on each editor: what OK stores is what the editor showed, every command marked used
// is on its rows, and a new run shows the same rows again.
TEST_F(OptionsBarItemsTest, RandomEditsAreStoredAsShownAndReadBackAlike)
{
    // A fixed seed: each run of the test makes the same edits, so a failure can be repeated.
    QRandomGenerator random(20261216);
    for (int tag : {MenuBarTag, RollOutTag, ToolbarTag}) {
        // The rounds of one editor build on each other, because the file is not cleared in
        // between: round 1 starts from the list that round 0 stored.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(tag).arg(round).toStdString());
            QStringList shown;
            bool marksMatch = true;
            EXPECT_TRUE(RunBars([&](TOptionsForm *AForm) {
                TOptionsMenuBarFrame *page = Page(AForm, tag);
                for (int step = 0; step < 60; ++step) {
                    // A random row, at the top or under a page.
                    const int tops = page->Model->rowCount();
                    // Deletions can empty the toolbar list. There is then no row to pick, and the
                    // drop case below checks for an invalid selection.
                    if (tops > 0) {
                        const QModelIndex top = page->Model->index(int(random.bounded(tops)), 0);
                        const int children = page->Model->rowCount(top);
                        // Under a page with rows, three picks in four go to a command and one to
                        // the heading. An empty page or a toolbar row gives the top row itself.
                        page->VirtualDrawTree->setCurrentIndex(
                            children > 0 && random.bounded(4) > 0
                                ? page->Model->index(int(random.bounded(children)), 0, top)
                                : top);
                    }
                    const QModelIndex selected = page->VirtualDrawTree->currentIndex();
                    // Values 0 to 5 are the edits and 6 falls to the default case.
                    switch (random.bounded(7)) {
                    case 0: {
                        QStringList picks;
                        for (const char *name :
                             {"ActionExtraA", "ActionExtraB", "ActionExtraC", "ActionExtraDrop"})
                            if (random.bounded(2))
                                picks << QString::fromLatin1(name);
                        // Some picks may already be in use, or be the drop-down command on the
                        // toolbar. The picker does not offer those, so the step adds only what it
                        // lists.
                        PickerTicks(picks);
                        page->ActionAddButton->trigger();
                        break;
                    }
                    case 1:
                        page->ActionAddDivider->trigger();
                        break;
                    case 2:
                        // trigger() does nothing on a disabled action, so a deletion or move that
                        // the editor rules out for the selected row is simply a step without
                        // effect.
                        page->ActionDelete->trigger();
                        break;
                    case 3:
                        page->ActionMoveUp->trigger();
                        break;
                    case 4:
                        page->ActionMoveDown->trigger();
                        break;
                    case 5: {
                        // The target is a sibling of the selected row, and may be the row itself.
                        // For a top row the parent is invalid, so headings are dropped on
                        // headings.
                        const int count = page->Model->rowCount(selected.parent());
                        if (selected.isValid() && count > 0)
                            page->DropRow(selected, page->Model->index(int(random.bounded(count)), 0,
                                                                       selected.parent()));
                        break;
                    }
                    default:
                        // One step in 42 resets the list, 1/7 times 1/6. That is rare enough for
                        // edits to pile up between resets.
                        if (random.bounded(6) == 0)
                            page->ActionResetExecute();
                        break;
                    }
                    // The marks are shared: the page the dialog opened on may hold commands too.
                    // Every command of this page is marked, and every mark stands for a row of a page.
                    const auto namesOf = [](const TOptionsMenuBarFrame *AEditor, QSet<QString> &ANames) {
                        // A divider leaves "-" in the set, which matches no action name and so
                        // does no harm in the comparison.
                        for (const QString &item : AEditor->StoredItems())
                            ANames << item.mid(item.indexOf(QLatin1Char(':')) + 1);
                    };
                    QSet<QString> onPage, onAnyPage;
                    namesOf(page, onPage);
                    for (TMyOptionsBaseFrame *frame : AForm->Frames())
                        if (auto *editor = dynamic_cast<TOptionsMenuBarFrame *>(frame))
                            namesOf(editor, onAnyPage);
                    for (QAction *action : std::as_const(FActions)) {
                        const bool used = action->property("Used").toBool();
                        // Two ways to fail: a command of this page without its mark, or a mark
                        // that no open editor accounts for. A command that only another editor
                        // holds may be unmarked without failing.
                        if ((onPage.contains(action->objectName()) && !used) ||
                            (used && !onAnyPage.contains(action->objectName())))
                            marksMatch = false;
                    }
                }
                // One last edit, so that every round stores its list.
                page->ActionAddDivider->trigger();
                page->ActionDelete->trigger();
                // Taken after the last edit and before OK, so it is the exact list that the file
                // must hold.
                shown = page->StoredItems();
                AForm->accept();
            }));
            EXPECT_TRUE(marksMatch);
            const QString section = tag == MenuBarTag   ? QStringLiteral("MenuBarItems")
                                    : tag == RollOutTag ? QStringLiteral("RollOutMenuItems")
                                                        : QStringLiteral("ToolbarItems");
            EXPECT_EQ(Section(section), Numbered(shown));
            QStringList again;
            // A fresh run clears the marks and loads the rows from the file, so this compares the
            // stored form with what an editor makes of it.
            RunBars([&](TOptionsForm *AForm) {
                again = Page(AForm, tag)->StoredItems();
                AForm->reject();
            });
            // An empty stored list reads as the built-in one.
            EXPECT_EQ(again, shown.isEmpty() ? (tag == MenuBarTag   ? MenuBarDefaultItems()
                                                : tag == RollOutTag ? RollOutMenuDefaultItems()
                                                                    : ToolbarDefaultItems())
                                             : shown);
        }
    }
}

} // namespace
