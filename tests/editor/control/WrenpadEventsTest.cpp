// Bookmarks and marks placed, deleted and toggled through the control, with their events; chained
// controls; input handlers, key bindings and the clearing glue.

#include "editor/control/Wrenpad.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Gives each test a shown control with twelve numbered lines and a log of deleted bookmarks. Tests
// of chaining, input and clearing further down use no fixture, since they build their own
// controls.
class WrenpadEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.show();
        QStringList lines;
        // Twelve lines have the 0-based indices 0 to 11, so index 12 is the first one outside the
        // text; several tests rely on that.
        for (int i = 1; i <= 12; ++i)
            lines << QString::number(i);
        Editor.SetText(lines.join(QStringLiteral("\r\n")));
        // Records the number of each bookmark deleted, by whatever route. The handler reads the
        // mark, so the object must still be alive when this event is raised.
        Editor.OnAfterDeleteBookmark = [this](TCustomWrenpad *, TWrenpadMark *ABookmark) {
            Deleted.push_back(ABookmark->Index());
        };
    }
    // Returns the lines in the order the list holds them, without sorting, so that a comparison
    // also checks the order.
    std::vector<int> BookmarkLines()
    {
        std::vector<int> result;
        for (const auto &mark : Editor.Bookmarks())
            result.push_back(mark->Line());
        return result;
    }

    TWrenpad Editor;
    std::vector<int> Deleted;
};

TEST_F(WrenpadEventsTest, BookmarksTakeTheirNumberAsImage)
{
    std::vector<int> placedImages;
    // Collects the image index given to the event. It is -1 when the caller passed none, even
    // though the bookmark itself ends up with a derived image.
    Editor.OnAfterBookmarkPlaced = [&](TCustomWrenpad *, int, int AImageIndex, const TWrenpadTextPosition &) {
        placedImages.push_back(AImageIndex);
    };
    Editor.SetBookmark(3, {5, 1});
    // Without an image index the number serves as image, up to 9: bookmark 3 gets image 3 and
    // bookmark 12 gets image 9.
    Editor.SetBookmark(12, {1, 2});
    Editor.SetBookmark(4, {1, 3}, 7);
    ASSERT_EQ(Editor.Bookmarks().Count(), 3);
    EXPECT_EQ(Editor.Bookmarks().Find(3)->ImageIndex(), 3);
    EXPECT_EQ(Editor.Bookmarks().Find(3)->Char(), 5);
    EXPECT_EQ(Editor.Bookmarks().Find(12)->ImageIndex(), 9);
    EXPECT_EQ(Editor.Bookmarks().Find(4)->ImageIndex(), 7);
    // The event gets the image index that was passed in.
    EXPECT_EQ(placedImages, (std::vector<int>{-1, -1, 7}));
}

TEST_F(WrenpadEventsTest, EachNumberExistsOnceAndTheListIsInLineOrder)
{
    Editor.SetBookmark(1, {1, 9});
    Editor.SetBookmark(2, {1, 2});
    Editor.SetBookmark(3, {1, 5});
    EXPECT_EQ(BookmarkLines(), (std::vector<int>{2, 5, 9}));
    Editor.SetBookmark(3, {1, 7});
    EXPECT_EQ(Deleted, (std::vector<int>{3}));
    EXPECT_EQ(BookmarkLines(), (std::vector<int>{2, 7, 9}));
    // Lines outside the text place nothing.
    Editor.SetBookmark(4, {1, 12});
    Editor.SetBookmark(5, {1, -1});
    EXPECT_EQ(Editor.Bookmarks().Count(), 3);
    Editor.ClearBookmarks();
    EXPECT_EQ(Editor.Bookmarks().Count(), 0);
    // One deletion came from moving number 3 and three from ClearBookmarks, which raises the event
    // for each bookmark. The two refused placements add none.
    EXPECT_EQ(Deleted.size(), 4u);
}

TEST_F(WrenpadEventsTest, ToggleTwiceLeavesNone)
{
    Editor.SetTextPosition({1, 4});
    // -1 asks for an unnumbered bookmark. It must be removable with the same call, although it is
    // stored under a number of its own.
    for (int number : {2, -1}) {
        SCOPED_TRACE(number);
        Editor.ToggleBookmark(number);
        ASSERT_EQ(Editor.Bookmarks().Count(), 1);
        EXPECT_EQ(Editor.Bookmarks().First()->Line(), 4);
        // With no other bookmark in the list the unnumbered one gets 10, above the single-digit
        // numbers.
        EXPECT_EQ(Editor.Bookmarks().First()->Index(), number == -1 ? 10 : number);
        Editor.ToggleBookmark(number);
        EXPECT_EQ(Editor.Bookmarks().Count(), 0);
    }
    // Another number on a line with a bookmark replaces it.
    Editor.ToggleBookmark(1);
    Editor.ToggleBookmark(2);
    ASSERT_EQ(Editor.Bookmarks().Count(), 1);
    EXPECT_EQ(Editor.Bookmarks().First()->Index(), 2);
}

TEST_F(WrenpadEventsTest, UnnumberedBookmarksTakeTheNumberAboveAll)
{
    // 12 is the highest number in use, so the next unnumbered bookmark becomes 13 and not 10; its
    // image stays at 9.
    Editor.SetBookmark(12, {1, 0});
    Editor.SetBookmark(2, {1, 7});
    Editor.SetTextPosition({1, 3});
    Editor.ToggleBookmark();
    ASSERT_NE(Editor.Bookmarks().Find(13), nullptr);
    EXPECT_EQ(Editor.Bookmarks().Find(13)->Line(), 3);
    EXPECT_EQ(Editor.Bookmarks().Find(13)->ImageIndex(), 9);
    // On a line that holds a numbered bookmark, the toggle takes that one away.
    Editor.SetTextPosition({1, 7});
    Editor.ToggleBookmark();
    EXPECT_EQ(Deleted, (std::vector<int>{2}));
    EXPECT_EQ(Editor.Bookmarks().Count(), 2);
}

TEST_F(WrenpadEventsTest, MarkColourWinsOverTheBookmarkColour)
{
    const TColor bookmarkColor = TColor(0x0000FF);
    const TColor markColor = TColor(0x00FF00);
    Editor.Colors().SetBookmarkLineBackground(bookmarkColor);
    Editor.SetBookmark(1, {1, 2});
    Editor.SetBookmark(2, {1, 3});
    // A mark without a colour does not decide the line, so the search goes on to mark 2. Mark 3
    // has a colour as well but comes after mark 2 and loses.
    Editor.SetMark(1, {1, 3}, 0);
    Editor.SetMark(2, {1, 3}, 0, markColor);
    Editor.SetMark(3, {1, 3}, 0, TColor(0xFF0000));
    Editor.SetMark(4, {1, 4}, 0, markColor);
    const struct
    {
        // Line counts from 1 here, while the positions passed to SetBookmark and SetMark count
        // from 0: case 3 is the line of bookmark 1, and case 4 holds bookmark 2 and three marks.
        int Line;
        TColor Color;
    } cases[] = {{3, bookmarkColor}, {4, markColor}, {5, markColor}, {6, clNone}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(Editor.GetMarkBackgroundColor(c.Line), c.Color);
    }
    // With no bookmark colour set, a line that has only a bookmark gives clNone, just like a line
    // with nothing on it.
    Editor.Colors().SetBookmarkLineBackground(clNone);
    EXPECT_EQ(Editor.GetMarkBackgroundColor(3), clNone);
}

TEST_F(WrenpadEventsTest, MarksPassThroughTheirEvents)
{
    int before = 0, after = 0, beforeDelete = 0, afterDelete = 0;
    Editor.OnBeforeMarkPlaced = [&](TCustomWrenpad *, std::unique_ptr<TWrenpadMark> &) { ++before; };
    Editor.OnAfterMarkPlaced = [&](TCustomWrenpad *) { ++after; };
    Editor.OnBeforeDeleteMark = [&](TCustomWrenpad *, TWrenpadMark *&) { ++beforeDelete; };
    Editor.OnAfterDeleteMark = [&](TCustomWrenpad *) { ++afterDelete; };
    Editor.SetMark(1, {1, 8}, 0, TColor(0x00FF00));
    Editor.SetMark(2, {1, 3}, 0);
    // Index 12 lies behind the last line, so the mark is refused before any event is raised; both
    // counters stay at 2.
    Editor.SetMark(3, {1, 12}, 0);
    ASSERT_EQ(Editor.Marks().Count(), 2);
    EXPECT_EQ(Editor.Marks().First()->Line(), 3);
    EXPECT_EQ(Editor.Marks().Last()->Background(), TColor(0x00FF00));
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    Editor.SetMark(1, {1, 1}, 0);
    EXPECT_EQ(beforeDelete, 1);
    Editor.ClearMarks();
    EXPECT_EQ(Editor.Marks().Count(), 0);
    EXPECT_EQ(afterDelete, 3);
}

TEST(WrenpadChainTest, ChainedControlsShareTextAndUndo)
{
    TWrenpad first;
    first.SetText(QStringLiteral("abc\r\ndef"));
    {
        // The inner block ends the life of the chained control while the first one goes on, which
        // is needed to see that its handlers have left the shared store.
        TWrenpad second;
        second.ChainEditor(&first);
        EXPECT_EQ(second.ChainedEditor(), &first);
        EXPECT_EQ(second.Lines(), first.Lines());
        EXPECT_EQ(second.UndoList(), first.UndoList());
        // While chained, a control may neither hook another store nor unhook the present one
        // directly; both calls throw, and the checks after them show that the chain still works.
        EXPECT_THROW(second.HookEditorLines(first.Lines(), first.UndoList(), first.RedoList()),
                     EAssertionFailed);
        EXPECT_THROW(second.UnhookEditorLines(), EAssertionFailed);

        second.SetTextPosition({2, 1});
        second.SetSelectedText(QStringLiteral("X"));
        EXPECT_EQ(first.Text(), QStringLiteral("abc\r\ndXef"));
        // The edit was made in the second control only, but both see the change in the shared
        // store, so both are marked as modified.
        EXPECT_TRUE(first.Modified());
        EXPECT_TRUE(second.Modified());
        // The shared undo list holds the change for either control.
        first.CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
        EXPECT_EQ(second.Text(), QStringLiteral("abc\r\ndef"));
        second.CommandProcessor(TKeyCommands::Redo, QChar(), nullptr);
        EXPECT_EQ(first.Text(), QStringLiteral("abc\r\ndXef"));
        second.CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
        EXPECT_EQ(first.Text(), QStringLiteral("abc\r\ndef"));
        // Puts the "X" back, so that it is still in the text and in the shared undo list when the
        // second control is destroyed.
        second.CommandProcessor(TKeyCommands::Redo, QChar(), nullptr);
        // Each keeps its own bookmarks.
        second.SetBookmark(1, {1, 1});
        EXPECT_EQ(first.Bookmarks().Count(), 0);
    }
    // The second control is gone: the first one's store keeps only its own handlers.
    first.SetTextPosition({1, 0});
    // An edit after the other control has gone: a handler left in the store would now be called on
    // a destroyed object.
    first.SetSelectedText(QStringLiteral("Y"));
    EXPECT_EQ(first.Text(), QStringLiteral("Yabc\r\ndXef"));
    // (Grouped undo takes the earlier insert along: both are plain inserts.)
    first.CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
    EXPECT_EQ(first.Text(), QStringLiteral("abc\r\ndef"));
}

TEST(WrenpadChainTest, FreeingTheLenderUnchainsTheOthers)
{
    // Held by pointer so that the lender can be destroyed in the middle of the test, while the two
    // borrowing controls live on.
    auto first = std::make_unique<TWrenpad>();
    first->SetText(QStringLiteral("shared"));
    TWrenpad second, third;
    second.SetText(QStringLiteral("own"));
    second.ChainEditor(first.get());
    third.ChainEditor(first.get());
    // Unchaining the middle one keeps the later one chained and following the store.
    second.RemoveChainedEditor();
    // The control's own lines were kept aside during the chaining and come back unchanged.
    EXPECT_EQ(second.Text(), QStringLiteral("own"));
    third.SetBookmark(1, {1, 0});
    // A line inserted in front moves the bookmark of the third control from 0 to 1, which shows
    // that it still gets the store's notifications after the second one has left.
    first->Lines()->Insert(0, QStringLiteral("more"));
    EXPECT_EQ(third.Bookmarks().First()->Line(), 1);
    second.ChainEditor(first.get());

    // The lender's lines are destroyed with it, so both borrowers have to be back on their own
    // stores by then.
    first.reset();
    EXPECT_EQ(second.ChainedEditor(), nullptr);
    EXPECT_EQ(third.ChainedEditor(), nullptr);
    EXPECT_EQ(second.Text(), QStringLiteral("own"));
    // Editing after the reset shows that the restored stores are usable. The third control never
    // had text of its own, so it ends up with just "y".
    second.SetSelectedText(QStringLiteral("x"));
    third.SetSelectedText(QStringLiteral("y"));
    EXPECT_EQ(third.Text(), QStringLiteral("y"));
}

TEST(WrenpadChainTest, ChainingToAChainedControlFollowsItsLender)
{
    TWrenpad first;
    first.SetText(QStringLiteral("root"));
    // Declared outside the inner block so that it outlives the second control, through which it
    // was chained.
    TWrenpad third;
    {
        TWrenpad second;
        second.ChainEditor(&first);
        // The chain is resolved to the control that owns the lines. The third one therefore
        // depends on the first and not on the second, and survives the second being destroyed.
        third.ChainEditor(&second);
        EXPECT_EQ(third.ChainedEditor(), &first);
        EXPECT_EQ(third.Lines(), first.Lines());
    }
    // The middle control is gone; the store still reaches the third one, and only it.
    third.SetBookmark(1, {1, 0});
    first.Lines()->Insert(0, QStringLiteral("top"));
    EXPECT_EQ(third.Bookmarks().First()->Line(), 1);
    EXPECT_EQ(third.Text(), QStringLiteral("top\r\nroot"));
}

TEST(WrenpadChainTest, ALoadIntoTheLenderReachesTheChainedControl)
{
    TWrenpad first, second;
    first.show();
    second.show();
    second.ChainEditor(&first);
    // Set on the chained control only and before the load, so the two hits below, one in "a b" and
    // one in "b c", must come from its own search over the new lines.
    second.Search().SetSearchText(QStringLiteral("b"));
    QByteArray bytes("a b\r\nb c\r\nd");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    first.LoadFromStream(&buffer);
    EXPECT_EQ(second.Text(), QStringLiteral("a b\r\nb c\r\nd"));
    // The chained control ran its own follow-ups over the loaded lines.
    EXPECT_EQ(second.Search().Items().size(), 2u);
    // The row count is held by each control for itself, so the chained one has to rebuild it after
    // a load it did not start.
    EXPECT_EQ(second.LineNumbersCount(), 3);
}

TEST(WrenpadInputTest, HandlersGoOntoTheKeyboardHandler)
{
    TWrenpad editor;
    int keyDowns = 0;
    // The event objects are kept in variables because the same ones are passed again to the Remove
    // calls.
    const TWrenpadKeyEvent keyDown(&editor, nullptr,
                                   [&](QObject *, std::uint16_t &, TShiftState) { ++keyDowns; });
    const TWrenpadKeyPressEvent keyPress(&editor, nullptr, [](QObject *, QChar &) {});
    const TWrenpadMouseEvent mouse(&editor, nullptr, [](QObject *, TMouseButton, TShiftState, int, int) {});
    const TWrenpadMouseCursorEvent cursor(&editor, nullptr,
                                          [](QObject *, const TWrenpadTextPosition &, TCursor &) {});
    editor.AddKeyDownHandler(keyDown);
    // The same event goes onto a second chain. The chains are separate, so each counts one entry
    // and each needs its own removal.
    editor.AddKeyUpHandler(keyDown);
    editor.AddKeyPressHandler(keyPress);
    editor.AddMouseDownHandler(mouse);
    editor.AddMouseUpHandler(mouse);
    editor.AddMouseCursorHandler(cursor);
    const TWrenpadKeyboardHandler &handler = editor.KeyboardHandler();
    // Reads the six chains anew on each call through the reference, so the lambda serves both the
    // state after adding and the one after removing.
    const auto counts = [&handler] {
        return std::vector<int>{handler.KeyDownChain().Count(),  handler.KeyUpChain().Count(),
                                handler.KeyPressChain().Count(), handler.MouseDownChain().Count(),
                                handler.MouseUpChain().Count(),  handler.MouseCursorChain().Count()};
    };
    EXPECT_EQ(counts(), std::vector<int>(6, 1));
    // The key is passed by reference so that a handler can change it; it therefore has to be a
    // variable.
    std::uint16_t key = 65;
    editor.KeyboardHandler().ExecuteKeyDown(&editor, key, {});
    // The handler is on the key-up chain too, so a count of 1 shows that ExecuteKeyDown runs only
    // the key-down chain.
    EXPECT_EQ(keyDowns, 1);

    editor.RemoveKeyDownHandler(keyDown);
    editor.RemoveKeyUpHandler(keyDown);
    editor.RemoveKeyPressHandler(keyPress);
    editor.RemoveMouseDownHandler(mouse);
    editor.RemoveMouseUpHandler(mouse);
    editor.RemoveMouseCursorHandler(cursor);
    EXPECT_EQ(counts(), std::vector<int>(6, 0));
}

TEST(WrenpadInputTest, AddedKeyCommandIsFoundByItsKeys)
{
    TWrenpad editor;
    // A new command is appended, so the old count is also its index in the list.
    const int count = editor.KeyCommands().Count();
    const TShiftState ctrl{TShiftStateItem::ssCtrl};
    const TShiftState shift{TShiftStateItem::ssShift};
    editor.AddKeyCommand(1001, ctrl, 'Q', shift, 'W');
    ASSERT_EQ(editor.KeyCommands().Count(), count + 1);
    const TWrenpadKeyCommand *command = editor.KeyCommands()[count];
    EXPECT_EQ(command->Command(), 1001);
    EXPECT_EQ(command->ShiftState(), ctrl);
    EXPECT_EQ(command->SecondaryShiftState(), shift);
    // The order of the arguments differs: AddKeyCommand takes the shift state before the key,
    // FindKeyCodes the key before the shift state.
    EXPECT_EQ(editor.KeyCommands().FindKeyCodes('Q', ctrl, 'W', shift), count);
}

TEST(WrenpadClearingTest, HighlightLineKeepsItemsNotTiedToTheDefinition)
{
    TWrenpad editor;
    TWrenpadHighlightLineItems &items = editor.HighlightLine().Items();
    // Items to keep and to drop alternate, so the check covers removal from the middle and from
    // the end, and that the remaining ones keep their order.
    for (const char *pattern : {"kept", "dropped", "also kept", "also dropped"}) {
        TWrenpadHighlightLineItem &item = items.Add();
        item.SetPattern(QString::fromUtf8(pattern));
        // The option is true only for the two patterns that contain "dropped"; these count as
        // belonging to the loaded definition.
        item.SetOption(TWrenpadHighlightLineItemOption::hlDeleteOnHighlighterLoad,
                       QByteArray(pattern).contains("dropped"));
    }
    editor.ClearHighlightLine();
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0).Pattern(), QStringLiteral("kept"));
    EXPECT_EQ(items.Items(1).Pattern(), QStringLiteral("also kept"));
}

TEST(WrenpadClearingTest, FoldsStayUntilTheUpdateEnds)
{
    TWrenpad editor;
    editor.SetText(QStringLiteral("a\r\nb\r\nc"));
    auto store = std::make_unique<TWrenpadFoldRangeList>();
    // Taken before ownership moves to the control, since the unique_ptr is empty afterwards. It
    // stays valid as long as the control keeps this store.
    TWrenpadFoldRangeList *ranges = store.get();
    editor.SetFoldStore(std::move(store));
    ranges->Add(1, 3);
    // While the line store is updating, ClearCodeFolding leaves the ranges alone. The same call
    // made after EndUpdate removes them.
    editor.Lines()->BeginUpdate();
    editor.ClearCodeFolding();
    EXPECT_EQ(ranges->AllCount(), 1);
    editor.Lines()->EndUpdate();
    editor.ClearCodeFolding();
    EXPECT_EQ(ranges->AllCount(), 0);
}

} // namespace

namespace {

// Collapsed folds are remembered by their first lines while the store updates; lines inserted or
// deleted at or below a fold's first line move it, lines above do not.
TEST(WrenpadClearingTest, SavedCollapsedFoldsFollowTheChangedLines)
{
    const struct
    {
        int Index, Count, Line;
    } cases[] = {
        {4, 2, 4},  // two lines inserted after line 4 (0-based index 4): the fold on line 4 stays
        {3, 2, 6},  // inserted before it
        {2, -1, 3}, // line 3 deleted
        {4, -2, 4}, // the lines after it deleted
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Index);
        TWrenpad editor;
        editor.CodeFolding().SetVisible(true);
        editor.SetText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10"));
        auto store = std::make_unique<TWrenpadFoldRangeList>();
        TWrenpadFoldRangeList *ranges = store.get();
        editor.SetFoldStore(std::move(store));
        editor.CollapseCodeFoldingRange(ranges->Add(4, 6));
        editor.SaveCollapsedFolds();
        // Only the remembered first lines are moved; the text itself stays as it is. With index 3
        // and count 2 the entry goes from 4 to 6, with index 2 and count -1 from 4 to 3.
        editor.MoveCollapsedBackup(c.Index, c.Count);
        // Throws away the collapsed range, so the state checked at the end can only come from the
        // saved lines.
        ranges->ClearAll();
        // The new range starts out expanded on the expected line; if the saved entry had moved to
        // another line, it would stay so.
        IWrenpadFoldRange *moved = ranges->Add(c.Line, c.Line + 2);
        // Has to run before the restore, because the old lookup was built for the ranges just
        // removed.
        editor.UpdateFoldRangeLookup();
        editor.RestoreCollapsedFolds();
        EXPECT_TRUE(moved->Collapsed());
    }
}

} // namespace
