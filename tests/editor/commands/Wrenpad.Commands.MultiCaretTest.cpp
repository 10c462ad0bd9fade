// Extra carets (adding, merging, freeing) and sync edit (occurrences, propagation, one undo step).

#include "tests/editor/commands/EditingCase.h"

#include <gtest/gtest.h>

namespace {

using namespace editing;

// Drives a real editor widget by commands, selections and clicks, then compares its caret list,
// marked text and undo state with expected values. The fixture builds a new editor for each test,
// so nothing carries over between tests, though the steps and loop passes inside one test share
// it. The derived fixture adds switching sync edit on and off. Caret lists hold view positions,
// with columns and rows from 1, while sync edit works in text positions, whose lines count from 0.
class MultiCaretTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
    }
    // Keeps the order of the editor's own list, so comparing the result checks the order of the
    // carets as well as their places.
    std::vector<TWrenpadViewPosition> Carets()
    {
        std::vector<TWrenpadViewPosition> result;
        for (const TWrenpadMultiCaretRecord &caret : Editor.MultiCarets())
            result.push_back(caret.ViewPosition);
        return result;
    }
    void Run(TWrenpadCommand ACommand, QChar AChar = QChar(0)) { Editor.CommandProcessor(ACommand, AChar, nullptr); }

    TWrenpad Editor;
};

TEST_F(MultiCaretTest, ACaretColumnIsClampedToShortLinesUnlessPastTheEndIsAllowed)
{
    const struct
    {
        bool PastEnd;
        std::vector<TWrenpadViewPosition> Expected;
    } cases[] = {
        {false, {{5, 3}, {3, 4}, {5, 5}, {1, 6}, {5, 7}}},
        {true, {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}},
    };
    for (const auto &c : cases) {
        SetMarkedText(Editor, "line0\nline1\nline|2\nab\nline4\n\nline6\nline7");
        Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, c.PastEnd);
        // The caret stands at {5, 3}, so rows 3 to 7 each get one at column 5; the 9 passed here
        // plays no part. Without past-end, "ab" holds its caret at column 3 and the empty row at
        // column 1.
        Editor.AddMultipleCarets({9, 7});
        EXPECT_EQ(Carets(), c.Expected) << "past end " << c.PastEnd;
        // A place that has a caret and a row below the text add nothing.
        Editor.AddCaret({5, 5});
        Editor.AddCaret({1, 99});
        EXPECT_EQ(Carets(), c.Expected);
        Editor.SelectAll();
        EXPECT_TRUE(Carets().empty());
        EXPECT_TRUE(Editor.SelectionAvailable());
    }
}

TEST_F(MultiCaretTest, CaretsThatMeetMergeAndTheLastOneEndsTheMode)
{
    SetMarkedText(Editor, "a\nb");
    Editor.AddCaret({2, 1});
    Editor.AddCaret({1, 2});
    ASSERT_EQ(Carets(), (std::vector<TWrenpadViewPosition>{{2, 1}, {1, 2}}));
    // The first caret deletes "a" and the second joins the two lines, so both end up at the start
    // of "b" and the list empties.
    Run(TKeyCommands::Backspace);
    EXPECT_EQ(Editor.Lines()->GetText(), QStringLiteral("b"));
    EXPECT_TRUE(Carets().empty());
}

class SyncEditTest : public MultiCaretTest
{
protected:
    // Only requests the mode: the selection at that moment decides whether a block is marked, a
    // word is edited or nothing starts.
    void Start() { Editor.SyncEdit().SetVisible(true); }
    void Stop() { Editor.SyncEdit().SetVisible(false); }
};

TEST_F(SyncEditTest, TypingChangesEveryWholeWordOccurrenceInTheBlock)
{
    const QString text = "foo a foo b foo foobar\nfoo\nfoo out";
    // The block: the first two lines.
    SetMarkedText(Editor, "«foo a foo b foo foobar\nfoo\n»|foo out");
    // With a selection over several lines, this first call only records the block and drops the
    // selection; the word to edit is chosen by a second call.
    Start();
    EXPECT_FALSE(Editor.SyncEdit().Visible());
    EXPECT_TRUE(Editor.SyncEdit().BlockSelected);
    EXPECT_FALSE(Editor.SelectionAvailable());
    // The middle word of the first line.
    Editor.SetTextPositionAndSelection({10, 0}, {7, 0}, {10, 0});
    Start();
    ASSERT_TRUE(Editor.SyncEdit().Visible());
    // The edited word at {7, 0} is not listed itself. "foobar" is no whole word, and the last line
    // lies outside the block.
    EXPECT_EQ(Editor.SyncEdit().SyncItems,
              (std::vector<TWrenpadTextPosition>{{1, 0}, {13, 0}, {1, 1}}));
    // Collapses the selection to the end of the word, so that typing extends "foo" instead of
    // replacing it.
    Editor.SetTextPositionAndSelection({10, 0}, {10, 0}, {10, 0});
    RunSteps(Editor, Typed("XY"));
    EXPECT_TRUE(HasMarkedText(Editor, "fooXY a fooXY| b fooXY foobar\nfooXY\nfoo out"));
    Run(TKeyCommands::Backspace);
    EXPECT_TRUE(HasMarkedText(Editor, "fooX a fooX| b fooX foobar\nfooX\nfoo out"));
    Stop();
    EXPECT_FALSE(Editor.SyncEdit().BlockSelected);
    // One undo takes back both typed characters and the backspace at every occurrence, because the
    // session forms a single undo block that must be closed first.
    Editor.DoUndo();
    EXPECT_EQ(Editor.Lines()->GetText(), text.split(u'\n').join(QStringLiteral("\r\n")));
}

TEST_F(SyncEditTest, WithoutASelectionItSwitchesOffAgain)
{
    SetMarkedText(Editor, "foo |foo");
    Start();
    EXPECT_FALSE(Editor.SyncEdit().Visible());
    EXPECT_FALSE(Editor.SyncEdit().InEditor);
    // A new text ends a sync edit in progress and closes its undo block.
    SetMarkedText(Editor, "«foo»| foo");
    Start();
    ASSERT_TRUE(Editor.SyncEdit().InEditor);
    Editor.SetText(QStringLiteral("other"));
    EXPECT_FALSE(Editor.SyncEdit().Visible());
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
}

TEST_F(SyncEditTest, AClickInsideTheEditedWordMovesTheCaretAndOutsideEndsIt)
{
    SetMarkedText(Editor, "«foo»| x foo");
    Start();
    ASSERT_TRUE(Editor.SyncEdit().Visible());
    const auto click = [this](TWrenpadTextPosition APosition) {
        const QPoint at = Editor.ViewPositionToPixels(Editor.TextToViewPosition(APosition));
        // Aims at the middle of the row, away from its border with the next one.
        const int y = at.y() + Editor.LineHeight() / 2;
        Editor.MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, at.x() + 1, y);
        Editor.MouseUp(TMouseButton::mbLeft, {}, at.x() + 1, y);
    };
    click({2, 0});
    EXPECT_TRUE(Editor.SyncEdit().Visible());
    EXPECT_TRUE(HasMarkedText(Editor, "f|oo x foo"));
    // Character 8 lies within the second "foo": even another synced occurrence counts as outside
    // the edited word.
    click({8, 0});
    EXPECT_FALSE(Editor.SyncEdit().Visible());
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
}

TEST_F(SyncEditTest, ACaretMoveAfterUndoKeepsRedoAndTypingClearsIt)
{
    SetMarkedText(Editor, "ab|");
    RunSteps(Editor, Typed("c"));
    Editor.DoUndo();
    ASSERT_TRUE(Editor.CanRedo());
    // Moving the caret must not count as a new edit, or the redo step would be lost here.
    Run(TKeyCommands::Left);
    EXPECT_TRUE(Editor.CanRedo());
    RunSteps(Editor, Typed("x"));
    EXPECT_FALSE(Editor.CanRedo());
}

} // namespace
