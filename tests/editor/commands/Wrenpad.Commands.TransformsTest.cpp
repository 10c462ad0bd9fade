// Case cycling, sorting, trimming, comment and empty-line removal, block moves, line insertion and
// the jumps to a line; each transform is one undo step that gives back text, caret and selection.

#include "tests/editor/commands/EditingCase.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

namespace {

using namespace editing;
using Op = std::function<void(TCustomWrenpad &)>;

// One case of a text transform in marked notation: « and » bound the selection, | is the caret and
// \n parts the lines. Operation runs on Before, and After fixes the text, the caret and the
// selection it must leave.
struct TTransformCase
{
    const char *Before;
    Op Operation;
    const char *After;
};

// gtest makes a new fixture for each test, so every test starts with its own editor. Within one
// test the editor keeps its selection mode, read-only state and OnLongWork handler from step to
// step.
class TransformsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
    }
    // Runs the cases in order on the one editor; SetMarkedText gives each its own text, caret and
    // selection first. A mismatch is reported with the text it started from, and the cases after
    // it still run.
    void RunCases(std::initializer_list<TTransformCase> ACases)
    {
        for (const TTransformCase &c : ACases) {
            SetMarkedText(Editor, QString::fromUtf8(c.Before));
            c.Operation(Editor);
            EXPECT_TRUE(HasMarkedText(Editor, QString::fromUtf8(c.After))) << "before: " << c.Before;
        }
    }
    TWrenpad Editor;
};

TEST_F(TransformsTest, ToggleCaseCyclesAndRestartsForAnotherText)
{
    SetMarkedText(Editor, "«hello wORLD»| next");
    // Seven calls show a cycle of six steps: on these words the sixth step looks the same as the
    // fifth, and the seventh is upper case again. The mixed case the text started with does not
    // come back.
    const char *const expected[] = {"HELLO WORLD", "hello world", "HELLO WORLD", "Hello world",
                                    "Hello World", "Hello World", "HELLO WORLD"};
    // Alternating swaps the case of each letter of the lower-cased text.
    for (const char *text : expected) {
        Editor.ToggleSelectedCase(-1);
        EXPECT_EQ(Editor.Lines()->GetTextLines(0), QString::fromUtf8(text) + QStringLiteral(" next"));
        // The selection has to survive each step, because the next call works on what is selected
        // and goes on with the cycle only for the same text.
        EXPECT_EQ(Editor.SelectedText(), QString::fromUtf8(text));
    }
    // Another word starts at upper case again, mid-cycle.
    Editor.ToggleSelectedCase(-1);
    // Positions are {character, line}, characters counted from 1 and lines from 0. "hello world"
    // takes characters 1 to 11 and the space 12, so "next" runs from 13 up to 17; mid(12) below
    // counts from 0 and starts at the same letter.
    Editor.SetTextPositionAndSelection({17, 0}, {13, 0}, {17, 0});
    Editor.ToggleSelectedCase(-1);
    EXPECT_EQ(Editor.Lines()->GetTextLines(0).mid(12), QStringLiteral("NEXT"));
}

TEST_F(TransformsTest, ToggleCaseInColumnModeRunsTheBlockCommands)
{
    // Read as a column, the selection from character 3 of the first line to character 5 of the
    // second covers "cd" and "gh" only; "ab" and "ef" must stay as they are.
    SetMarkedText(Editor, "ab«cd\nefgh»|");
    Editor.Selection().SetActiveMode(TWrenpadSelectionMode::smColumn);
    std::vector<TWrenpadCommand> seen;
    Editor.OnCommandProcessed = [&seen](TCustomWrenpad *, TWrenpadCommand &ACommand, QChar, void *) {
        seen.push_back(ACommand);
    };
    for (int i = 0; i < 3; ++i)
        Editor.ToggleSelectedCase(-1);
    // Each call has to go through the command processing with the next command of the cycle, not
    // repeat the first one. The parentheses round the vector keep the macro from splitting its
    // arguments at the commas in the braces.
    EXPECT_EQ(seen, (std::vector<TWrenpadCommand>{625, 626, 627}));
    EXPECT_EQ(Editor.Lines()->GetTextLines(0), QStringLiteral("abCD"));
    EXPECT_EQ(Editor.Lines()->GetTextLines(1), QStringLiteral("efGH"));
}

TEST_F(TransformsTest, SortAndTrimTakeWholeLines)
{
    // A selection that starts or ends in mid-line is widened to whole lines: "x«c\nb»|y" sorts
    // "xc" and "by". Without a selection all lines are taken, and the caret keeps its line number
    // instead of following its text: on the third line it stands before "a" first and before "c"
    // afterwards. Trimming keeps spaces inside a line, so "a  b  " becomes "a  b".
    RunCases({
        // A selection that ends at character 1 leaves that line out; the sorted lines are selected.
        {"«c\nb\n»|a", [](TCustomWrenpad &E) { E.Sort({}); }, "«b\nc»|\na"},
        {"x«c\nb»|y\na", [](TCustomWrenpad &E) { E.Sort({}); }, "«by\nxc»|\na"},
        {"b\nc\n|a", [](TCustomWrenpad &E) { E.Sort({}); }, "a\nb\n|c"},
        {"b\n|c\na", [](TCustomWrenpad &E) { E.Sort({TWrenpadSortOption::soDesc}); }, "c\n|b\na"},
        {"|x10\nx9\nx100", [](TCustomWrenpad &E) { E.Sort({TWrenpadSortOption::soNatural}); },
         "|x9\nx10\nx100"},
        {"a«  b  \n  c»|  \n  d  ", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsBoth); },
         "«a  b\nc»|\n  d  "},
        {"|  a  \n  b  ", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsLeft); }, "|a  \nb  "},
        {"|  a  \n  b  ", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsRight); }, "|  a\n  b"},
        // Empty and one-line texts stay valid.
        {"|", [](TCustomWrenpad &E) { E.Sort({}); }, "|"},
        {"|z", [](TCustomWrenpad &E) { E.Sort({TWrenpadSortOption::soRandom}); }, "|z"},
    });
}

// With long work handed elsewhere (here another thread), a sort orders the lines as it does here;
// a cancelled one changes nothing: text, caret, selection, modified state and undo stay.
TEST_F(TransformsTest, ASortOrderedOnAnotherThreadOrCancelled)
{
    int handed = 0;
    int cancelled = 0; // the work cancelled (counted from 1), none with 0
    // The handler gets the work as a function, runs it and returns whether it was done; false
    // means cancelled. The work is run to its end even when the answer is false, so the editor has
    // to drop a finished result. Counting starts at 1, so a cancelled value of 0 matches no piece.
    Editor.OnLongWork = [&](const std::function<void()> &AWork) {
        ++handed;
        std::thread worker(AWork);
        // The handler may return only when the work is finished, because the sort goes on with its
        // result at once; joining also keeps the two threads from using the editor at the same
        // time.
        worker.join();
        return handed != cancelled;
    };
    // In the last case X9 and x9 are equal when case is ignored, and they come out in the order
    // they stood in, both ahead of x10 and x100 because the digits compare as numbers.
    RunCases({
        {"«c\nb\n»|a", [](TCustomWrenpad &E) { E.Sort({}); }, "«b\nc»|\na"},
        {"x«c\nb»|y\na", [](TCustomWrenpad &E) { E.Sort({}); }, "«by\nxc»|\na"},
        {"b\n|c\na", [](TCustomWrenpad &E) { E.Sort({TWrenpadSortOption::soDesc}); }, "c\n|b\na"},
        {"|x10\nX9\nx100\nx9",
         [](TCustomWrenpad &E) {
             E.Sort({TWrenpadSortOption::soNatural, TWrenpadSortOption::soIgnoreCase});
         },
         "|X9\nx9\nx10\nx100"},
    });
    // Two pieces of work each: the memory the lines are joined in, then the order.
    EXPECT_EQ(handed, 8);

    // Cancelled in either piece.
    for (const int piece : {1, 2}) {
        // With 8 pieces handed out so far, piece 1 cancels the 9th. The next round starts from 9,
        // so piece 2 lets the 10th pass and cancels the 11th.
        cancelled = handed + piece;
        SetMarkedText(Editor, "x«c\nb»|y\na");
        // Cleared after the text is set, so that a true value further down can only come from the
        // sort.
        Editor.SetModified(false);
        const bool couldUndo = Editor.CanUndo();
        Editor.Sort({});
        // The count stops at the cancelled piece: after a cancel in the first piece the second is
        // not handed out at all.
        EXPECT_EQ(handed, cancelled);
        EXPECT_TRUE(HasMarkedText(Editor, "x«c\nb»|y\na")) << piece;
        EXPECT_FALSE(Editor.Modified()) << piece;
        EXPECT_EQ(Editor.CanUndo(), couldUndo) << piece;
    }
    // The handler refers to the counters of this test, which end with its body, while the editor
    // belongs to the fixture and lives longer.
    Editor.OnLongWork = nullptr;
}

// The text of the lines for undo is joined where the order is made: undo and redo give back the
// lines as they were and as sorted, and the character count stays. Another selection made while the
// order was worked out sorts the lines selected now, and undo still gives back the text before.
TEST_F(TransformsTest, ASortOrderedElsewhereUndoesAndFollowsTheSelection)
{
    // Joins the lines with a slash so that empty lines show: a leading slash means that the first
    // line is empty.
    const auto lines = [this] {
        QStringList result;
        for (int i = 0; i < Editor.Lines()->Count(); ++i)
            result << Editor.Lines()->GetTextLines(i);
        return result.join(u'/');
    };
    for (const bool reselect : {false, true}) {
        SCOPED_TRACE(reselect);
        // The selection changes after the worker has finished and before the sort gets control
        // back, which is the moment at which a user could have selected something else.
        Editor.OnLongWork = [&](const std::function<void()> &AWork) {
            std::thread worker(AWork);
            worker.join();
            if (reselect)
                Editor.SelectAll();
            return true;
        };
        // The selection takes in "dd", the empty line and "c c", sorted to "", "c c", "dd" with
        // "b" and "a" left below. With everything selected during the work, all five lines are
        // sorted: "", "a", "b", "c c", "dd".
        SetMarkedText(Editor, "«dd\n\nc c\n»|b\na");
        const int characters = Editor.CharacterCount();
        Editor.Sort({});
        EXPECT_EQ(lines(), reselect ? QStringLiteral("/a/b/c c/dd") : QStringLiteral("/c c/dd/b/a"));
        // A sort only reorders lines, so the count must match the one taken before; a difference
        // would mean that a line was lost, doubled or counted twice.
        EXPECT_EQ(Editor.CharacterCount(), characters);
        const QString sorted = lines();
        Editor.DoUndo();
        EXPECT_EQ(lines(), QStringLiteral("dd//c c/b/a"));
        EXPECT_EQ(Editor.CharacterCount(), characters);
        Editor.DoRedo();
        EXPECT_EQ(lines(), sorted);
    }
    Editor.OnLongWork = nullptr;
}

TEST_F(TransformsTest, ARandomSortIsAPermutationAlsoInColumnMode)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i, 3, 10, QChar(u'0'));
    for (const TWrenpadSelectionMode mode :
         {TWrenpadSelectionMode::smNormal, TWrenpadSelectionMode::smColumn}) {
        Editor.SetText(lines.join(QStringLiteral("\r\n")));
        Editor.Selection().SetActiveMode(mode);
        Editor.Sort({TWrenpadSortOption::soRandom});
        QStringList after;
        for (int i = 0; i < Editor.Lines()->Count(); ++i)
            after << Editor.Lines()->GetTextLines(i);
        // Among 200 different lines the chance that a shuffle gives back the starting order is too
        // small to matter, so equality here means that nothing was shuffled.
        EXPECT_NE(after, lines);
        after.sort();
        EXPECT_EQ(after, lines);
    }
}

TEST_F(TransformsTest, BlankLinesGoAtTheEndsOrEverywhere)
{
    // A line of only spaces or tabs counts as blank. TrimBeginning and TrimEnd leave blank lines
    // between other lines alone, while DeleteEmptyLines takes them too. When lines go, the caret
    // moves to the start of the text after TrimBeginning and to its end after the other two; when
    // nothing goes, it stays where it was.
    RunCases({
        {"|a\n\nb", [](TCustomWrenpad &E) { E.TrimBeginning(); }, "|a\n\nb"},
        {" \n\t\na|\n", [](TCustomWrenpad &E) { E.TrimBeginning(); }, "|a\n"},
        {"a\n \n\t|", [](TCustomWrenpad &E) { E.TrimEnd(); }, "a|"},
        {"a|\nb", [](TCustomWrenpad &E) { E.TrimEnd(); }, "a|\nb"},
        {" \t\n  \n\t|", [](TCustomWrenpad &E) { E.DeleteEmptyLines(); }, "|"},
        {"a\n \nb|\n\t\n\nc\n ", [](TCustomWrenpad &E) { E.DeleteEmptyLines(); }, "a\nb\nc|"},
        {"|", [](TCustomWrenpad &E) { E.TrimEnd(); }, "|"},
        {"|", [](TCustomWrenpad &E) { E.DeleteEmptyLines(); }, "|"},
    });
    SetMarkedText(Editor, "a\n\n|b");
    // In a read-only editor the deletion must do nothing at all: the blank line stays and the
    // caret is not moved either.
    Editor.SetReadOnly(true);
    Editor.DeleteEmptyLines();
    EXPECT_TRUE(HasMarkedText(Editor, "a\n\n|b"));
}

TEST_F(TransformsTest, ManyBlankRunsGoInOnePassWithMarksAndUndoInStep)
{
    // A loaded text: its lines share the blocks they were read in.
    QStringList lines;
    // Each numbered line is followed by a blank one, empty after every third and a space with a
    // tab otherwise. That makes 600 lines, with "line i" at index 2i and 300 separate runs to
    // delete.
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i) << (i % 3 ? QStringLiteral(" \t") : QString());
    QByteArray bytes = lines.join(u'\n').toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Editor.LoadFromStream(&buffer);
    ASSERT_EQ(Editor.Lines()->Count(), 600);
    Editor.SetBookmark(1, {3, 400});
    Editor.SetBookmark(2, {1, 598});
    Editor.DeleteEmptyLines();
    ASSERT_EQ(Editor.Lines()->Count(), 300);
    EXPECT_EQ(Editor.Lines()->GetTextLines(299), QStringLiteral("line 299"));
    TWrenpadTextPosition mark;
    ASSERT_TRUE(Editor.GetBookmark(1, mark));
    EXPECT_EQ(mark.Line, 200);
    ASSERT_TRUE(Editor.GetBookmark(2, mark));
    EXPECT_EQ(mark.Line, 299);
    // Each item holds its run's few characters, not the room of the block its line was read in.
    const TWrenpadUndoItem *item = Editor.UndoList()->PeekItem();
    ASSERT_NE(item, nullptr);
    EXPECT_LT(item->ChangeString().capacity(), 64);
    // A single undo has to bring back all 300 runs. The text was loaded with plain \n breaks and
    // is given back with them, unlike texts set through SetMarkedText, which come out with \r\n.
    Editor.DoUndo();
    EXPECT_EQ(Editor.Lines()->GetText(), lines.join(QStringLiteral("\n")));
}

TEST_F(TransformsTest, ATrimAfterAnEditUndoesInOrder)
{
    // The trims are recorded; without it the older typing would be undone on the wrong lines.
    for (const Op &trim :
         {Op([](TCustomWrenpad &E) { E.TrimBeginning(); }), Op([](TCustomWrenpad &E) { E.TrimEnd(); }),
          Op([](TCustomWrenpad &E) { E.DeleteEmptyLines(); })}) {
        // The typing is recorded on the fourth line, "cd". TrimBeginning then removes two lines
        // above it, which moves that text to the second line, so the trim has to be undone first
        // for the typing to be undone in the right place.
        SetMarkedText(Editor, " \n\nab\ncd|\n\t\n");
        RunSteps(Editor, Typed("xy"));
        trim(Editor);
        // The guard ends the loop after 100 undos, so an undo list that never runs empty fails the
        // comparison below instead of hanging the test.
        for (int guard = 0; Editor.CanUndo() && guard < 100; ++guard)
            Editor.DoUndo();
        EXPECT_EQ(Editor.Lines()->GetText(), QStringLiteral(" \r\n\r\nab\r\ncd\r\n\t\r\n"));
    }
}

TEST_F(TransformsTest, MoveSelectionShiftsTheBlockOverItsNeighbours)
{
    using D = TWrenpadMoveDirection;
    // The block is the rectangle between the two ends of the selection, also in normal mode. It
    // overwrites what it moves onto and leaves spaces behind. In the first case "bcd" and "hij"
    // move right by one: "e" and "k" are gone, and a space stands where "b" and "h" were.
    RunCases({
        {"a«bcdef\nghij»|kl", [](TCustomWrenpad &E) { E.MoveSelection(D::mdRight); }, "a «bcdf\ng hij»|l"},
        {"ab«cdef\nghij»|kl", [](TCustomWrenpad &E) { E.MoveSelection(D::mdLeft); }, "a«cd ef\ngij»| kl"},
        {"abc\nd«ef\nghi»|", [](TCustomWrenpad &E) { E.MoveSelection(D::mdUp); }, "a«ef\ndhi»|\ng  "},
        {"a«bc\ndef»|\nghi", [](TCustomWrenpad &E) { E.MoveSelection(D::mdDown); }, "a  \nd«bc\ngef»|"},
        // At the first line or column, or without width, nothing moves.
        {"«ab»|c", [](TCustomWrenpad &E) { E.MoveSelection(D::mdUp); }, "«ab»|c"},
        {"«ab»|c", [](TCustomWrenpad &E) { E.MoveSelection(D::mdLeft); }, "«ab»|c"},
        {"a|b", [](TCustomWrenpad &E) { E.MoveSelection(D::mdRight); }, "a|b"},
    });
}

TEST_F(TransformsTest, LinesAndJumps)
{
    // Line numbers passed to these methods count from 1. InsertLine(2) puts the new line before
    // the second one, and a number past the end, here 7 for two lines, appends. A bookmark that
    // was never set and a load-time line that does not exist leave the caret alone.
    RunCases({
        {"|a\nb", [](TCustomWrenpad &E) { E.InsertLine(E.Lines()->Count() + 5, "z"); }, "|a\nb\nz"},
        {"|a\nb", [](TCustomWrenpad &E) { E.InsertLine(2, "z"); }, "|a\nz\nb"},
        {"a|b\nc", [](TCustomWrenpad &E) { E.ReplaceLine(2, "new"); }, "a|b\nnew"},
        {"a\nb|c", [](TCustomWrenpad &E) { E.GoToLine(1); }, "|a\nbc"},
        {"|a\nbc\nlonger", [](TCustomWrenpad &E) { E.MoveCaretToEnd(); }, "a\nbc\nlonger|"},
        {"a\nb|c", [](TCustomWrenpad &E) { E.SelectAll(); }, "«a\nbc»|"},
        {"|", [](TCustomWrenpad &E) { E.SelectAll(); }, "|"},
        {"|a", [](TCustomWrenpad &E) { E.GoToBookmark(7); }, "|a"},
        {"|a", [](TCustomWrenpad &E) { E.GoToOriginalLineAndSetPosition(99, 1); }, "|a"},
    });
    // An empty event or one never registered removes no handler.
    struct TIdle
    {
        void Handle(QObject *, bool, bool &, TWrenpadCommand &, QChar &, void *) {}
    } idle, other;
    Editor.RegisterCommandHandler(TWrenpadHookedCommandEvent(&idle, &TIdle::Handle), nullptr);
    Editor.UnregisterCommandHandler(TWrenpadHookedCommandEvent());
    // Handlers are told apart by object as well as by method: this event names the same method on
    // another object, so the one registered for idle must stay.
    Editor.UnregisterCommandHandler(TWrenpadHookedCommandEvent(&other, &TIdle::Handle));
    EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 1);
    Editor.UnregisterCommandHandler(TWrenpadHookedCommandEvent(&idle, &TIdle::Handle));
    EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 0);
    // One undo takes an inserted or replaced line back.
    SetMarkedText(Editor, "a|\nb");
    Editor.InsertLine(99, QStringLiteral("z"));
    Editor.ReplaceLine(1, QStringLiteral("q"));
    // Undo runs backwards: the first call turns "q" into "a" again, the second removes the
    // appended "z". Each edit must be exactly one step for two calls to reach the start.
    Editor.DoUndo();
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "a|\nb"));
}

TEST_F(TransformsTest, TheLoadTimeLineIsFoundAfterLinesWereInsertedAbove)
{
    Editor.SetText(QStringLiteral("zero\r\none\r\ntwo\r\nthree"));
    // Read from the line itself before anything is inserted, so the test does not depend on
    // whether load-time numbers count from 0 or 1.
    const int two = Editor.Lines()->Items()[2].OriginalLineNumber;
    Editor.InsertLine(1, QStringLiteral("new 1"));
    Editor.InsertLine(1, QStringLiteral("new 2"));
    // Two lines now stand above "zero", so "two" is the fifth line and "new 3" goes in before it.
    // That leaves "two" at index 5, three lines lower than when it was loaded.
    Editor.InsertLine(5, QStringLiteral("new 3"));
    // The text given differs from the line in case only, which must not keep the line from being
    // found.
    Editor.GoToOriginalLineAndSetPosition(two, 2, QStringLiteral("TWO"));
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{2, 5}));
}

const char *const CommentLanguage = R"json({
  "Highlighter": {
    "MainRules": {
      "SubRules": {
        "Range": [
          {"Type": "LineComment", "TokenRange": {"Open": "//"}, "Properties": {"CloseOnEndOfLine": true},
           "Attributes": {"Element": "Comment"}},
          {"Type": "BlockComment", "TokenRange": {"Open": "/*", "Close": "*/"}, "Attributes": {"Element": "Comment"}},
          {"Type": "String", "TokenRange": {"Open": "\"", "Close": "\""}, "Attributes": {"Element": "String"}}
        ]
      }
    }
  }
})json";

TEST_F(TransformsTest, DeleteCommentsKeepsStringsThatLookLikeComments)
{
    QByteArray bytes(CommentLanguage);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Test"));
    SetMarkedText(Editor, "{\"url\": \"http://x\"} // note\n/* a\nb */x|");
    // The comments are found through the highlighter's ranges, so these are brought up to date for
    // the new text before the deletion.
    Editor.RescanHighlighterRanges();
    Editor.DeleteComments();
    // Only the comment itself goes: the space before // stays, and so does the line break inside
    // the block comment. Three lines remain, the second of them empty.
    EXPECT_EQ(Editor.Lines()->GetText(), QStringLiteral("{\"url\": \"http://x\"} \r\n\r\nx"));
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "{\"url\": \"http://x\"} // note\n/* a\nb */x|"));
}

TEST_F(TransformsTest, NaturalSortOrdersNamesAsVersionSortDoes)
{
    // With a fixed seed the generator gives the same numbers in each run, so a failing list of
    // names can be made again.
    std::mt19937 random(7);
    QStringList names;
    for (int i = 0; i < 1000; ++i) {
        QString name;
        // A name has one to three parts, each a letter from a to d and a number from 0 to 119,
        // such as "b7c110". With so few letters many names share a start, and the numbers, of one
        // to three digits, decide the order.
        const int parts = 1 + int(random() % 3);
        for (int p = 0; p < parts; ++p) {
            name += QChar(u'a' + int(random() % 4));
            name += QString::number(random() % 120);
        }
        names << name;
    }
    QByteArray peer;
    // The system's sort -V gives the expected order. The test stops here if it cannot be run, as
    // there would be nothing to compare with.
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("sort"), {QStringLiteral("-V")},
                                     names.join(u'\n').toUtf8() + '\n', "coreutils", peer));
    Editor.SetText(names.join(QStringLiteral("\r\n")));
    Editor.Sort({TWrenpadSortOption::soNatural});
    QStringList ours;
    for (int i = 0; i < Editor.Lines()->Count(); ++i)
        ours << Editor.Lines()->GetTextLines(i);
    // sort ends its last line with a newline too, so one is added to the joined lines before the
    // comparison.
    EXPECT_EQ(ours.join(u'\n') + u'\n', QString::fromUtf8(peer));
}

// Every operation on an empty or a one-line text, with and without a selection, in both selection
// modes, leaves the caret on a line of the text, and undo gives the text back.
TEST_F(TransformsTest, EveryOperationOnAnEmptyOrOneLineTextLeavesAValidState)
{
    using D = TWrenpadMoveDirection;
    const Op operations[] = {
        [](TCustomWrenpad &E) { E.ToggleSelectedCase(-1); },
        [](TCustomWrenpad &E) { E.Sort({}); },
        [](TCustomWrenpad &E) { E.Sort({TWrenpadSortOption::soRandom}); },
        [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsBoth); },
        [](TCustomWrenpad &E) { E.TrimBeginning(); },
        [](TCustomWrenpad &E) { E.TrimEnd(); },
        [](TCustomWrenpad &E) { E.DeleteComments(); },
        [](TCustomWrenpad &E) { E.DeleteEmptyLines(); },
        [](TCustomWrenpad &E) { E.MoveSelection(D::mdUp); },
        [](TCustomWrenpad &E) { E.MoveSelection(D::mdDown); },
        [](TCustomWrenpad &E) { E.MoveSelection(D::mdLeft); },
        [](TCustomWrenpad &E) { E.MoveSelection(D::mdRight); },
        [](TCustomWrenpad &E) { E.MoveCaretToEnd(); },
        [](TCustomWrenpad &E) { E.InsertLine(1, "n"); },
        [](TCustomWrenpad &E) { E.ReplaceLine(1, "r"); },
        [](TCustomWrenpad &E) { E.SelectAll(); },
        [](TCustomWrenpad &E) { E.GoToLine(1); },
        [](TCustomWrenpad &E) { E.GoToBookmark(3); },
        [](TCustomWrenpad &E) { E.GoToOriginalLineAndSetPosition(0, 1, "x"); },
        [](TCustomWrenpad &E) { E.UnlockUndo(); },
    };
    // An empty text, a lone space, a fully selected line, a caret before the text, and a tab with
    // an empty selection after it. The 20 operations run on each of the five in both modes, 200
    // combinations in all.
    const char *const texts[] = {"|", " |", "«x y»|", "|x", "\t«»|"};
    for (const TWrenpadSelectionMode mode :
         {TWrenpadSelectionMode::smNormal, TWrenpadSelectionMode::smColumn})
        for (const char *text : texts)
            for (std::size_t i = 0; i < std::size(operations); ++i) {
                SetMarkedText(Editor, QString::fromUtf8(text));
                Editor.Selection().SetActiveMode(mode);
                const QString before = Editor.Lines()->GetText();
                operations[i](Editor);
                const int lines = Editor.Lines()->Count();
                EXPECT_GE(Editor.TextPosition().Line, 0) << text << " op " << i;
                EXPECT_LE(Editor.TextPosition().Line, qMax(0, lines - 1)) << text << " op " << i;
                // Jumps and selections may record nothing, in which case the loop does not run and
                // the text must be unchanged anyway.
                for (int guard = 0; Editor.CanUndo() && guard < 10; ++guard)
                    Editor.DoUndo();
                EXPECT_EQ(Editor.Lines()->GetText(), before) << text << " op " << i;
            }
}

// Every transform on random documents and selections, then one undo, gives back text, caret and
// selection exactly; redo gives the transformed text again.
TEST_F(TransformsTest, OneUndoRestoresEveryTransformExactly)
{
    const std::pair<const char *, Op> operations[] = {
        {"sort", [](TCustomWrenpad &E) { E.Sort({}); }},
        {"sort desc", [](TCustomWrenpad &E) { E.Sort({TWrenpadSortOption::soDesc}); }},
        {"trim", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsBoth); }},
        {"trim right", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsRight); }},
        {"trim beginning", [](TCustomWrenpad &E) { E.TrimBeginning(); }},
        {"trim end", [](TCustomWrenpad &E) { E.TrimEnd(); }},
        {"empty lines", [](TCustomWrenpad &E) { E.DeleteEmptyLines(); }},
        {"upper", [](TCustomWrenpad &E) { E.ToggleSelectedCase(0); }},
        {"right", [](TCustomWrenpad &E) { E.MoveSelection(TWrenpadMoveDirection::mdRight); }},
        {"down", [](TCustomWrenpad &E) { E.MoveSelection(TWrenpadMoveDirection::mdDown); }},
        {"insert line", [](TCustomWrenpad &E) { E.InsertLine(2, "new"); }},
    };
    // Two of these make a line, so lines come up that are empty, blank, equal to others, or have
    // spaces or tabs at either end.
    const char *const pieces[] = {"b", "a", "  ", "\t", "C d", "", "x ", " 1"};
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        QStringList lines;
        const int count = 1 + int(random() % 6);
        for (int i = 0; i < count; ++i)
            lines << QString::fromUtf8(pieces[random() % 8]) + QString::fromUtf8(pieces[random() % 8]);
        // Every third round selects in column mode and every fourth has no selection. The two
        // rhythms overlap, so round 11, for one, is column mode without a selection.
        const bool column = round % 3 == 2;
        Editor.SetText(lines.join(QStringLiteral("\r\n")));
        Editor.Selection().SetActiveMode(column ? TWrenpadSelectionMode::smColumn
                                                : TWrenpadSelectionMode::smNormal);
        const auto position = [&]() -> TWrenpadTextPosition {
            const int line = int(random() % count);
            // Starts in mid-line and ends at character 1 come up often.
            const int length = int(lines[line].size());
            // One position in three is character 1; the others range from 1 to length + 1, which
            // is the place after the last character.
            return {random() % 3 == 0 ? 1 : 1 + int(random() % (length + 1)), line};
        };
        TWrenpadTextPosition a = position();
        TWrenpadTextPosition b = position();
        if (b < a)
            std::swap(a, b);
        // Turns the two ends into the top left and bottom right corners of the same rectangle: {5,
        // 0} and {2, 3} become {2, 0} and {5, 3}.
        if (column && b.Char < a.Char)
            std::swap(a.Char, b.Char);
        // A column selection without width is none.
        if (column && a.Char == b.Char)
            b = a;
        if (round % 4 == 3)
            b = a;
        for (const auto &[name, operation] : operations) {
            // The operation before this one ended with a redo and left its changed text, so each
            // starts again from the same lines and selection.
            Editor.SetText(lines.join(QStringLiteral("\r\n")));
            Editor.SetTextPositionAndSelection(b, a, b);
            const QString before = MarkedText(Editor);
            operation(Editor);
            const QString after = Editor.Lines()->GetText();
            // An operation that found nothing to change, such as a trim of lines without outer
            // spaces, leaves no undo step to check.
            if (!Editor.CanUndo())
                continue;
            Editor.DoUndo();
            EXPECT_TRUE(HasMarkedText(Editor, before)) << name << (column ? " (column)" : "");
            Editor.DoRedo();
            EXPECT_EQ(Editor.Lines()->GetText(), after) << name << " from " << before.toStdString();
        }
    }
}

// Trims and the deletion of empty or duplicate lines, worked out on another thread, leave what they
// leave worked out here: text, caret, selection, modified state, character count, the longest line's
// length; one undo gives back the text, caret and selection before, redo the text after.
TEST_F(TransformsTest, LineTransformsWorkedOnAnotherThreadEqualTheirWorkHere)
{
    const std::pair<const char *, Op> operations[] = {
        {"trim", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsBoth); }},
        {"trim left", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsLeft); }},
        {"trim right", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsRight); }},
        {"empty lines", [](TCustomWrenpad &E) { E.DeleteEmptyLines(); }},
        {"duplicates", [](TCustomWrenpad &E) { E.DeleteDuplicateLines(); }},
    };
    // The tabs make the last piece wider on screen than its eight characters, so trimming it on
    // the left can shorten the longest line, and a length kept from before would show.
    const char *const pieces[] = {"b", "a", "  ", "\t", "C d", "", "x ", "\t\t\t\tlong"};
    std::mt19937 random(23);
    int handed = 0;
    const auto elsewhere = [&handed](const std::function<void()> &AWork) {
        ++handed;
        std::thread worker(AWork);
        worker.join();
        return true;
    };
    // The longest line's length as a store given the text afresh measures it.
    const auto longest = [](TCustomWrenpad &E) {
        TWrenpadLines fresh;
        fresh.SetTabWidth(E.Lines()->TabWidth());
        fresh.SetColumns(E.Lines()->Columns());
        fresh.SetText(E.Lines()->GetText());
        return std::pair(E.Lines()->GetLengthOfLongestLine(), fresh.GetLengthOfLongestLine());
    };
    for (int round = 0; round < 40; ++round) {
        QStringList lines;
        const int count = 1 + int(random() % 7);
        for (int i = 0; i < count; ++i)
            lines << QString::fromUtf8(pieces[random() % 8]) + QString::fromUtf8(pieces[random() % 8]);
        const QString text = lines.join(QStringLiteral("\r\n"));
        const auto position = [&]() -> TWrenpadTextPosition {
            const int line = int(random() % count);
            const int length = int(lines[line].size());
            return {random() % 3 == 0 ? 1 : 1 + int(random() % (length + 1)), line};
        };
        TWrenpadTextPosition a = position();
        TWrenpadTextPosition b = position();
        if (b < a)
            std::swap(a, b);
        if (round % 4 == 3)
            b = a;
        for (const auto &[name, operation] : operations) {
            SCOPED_TRACE(std::string(name) + " on " + text.toStdString());
            struct TState
            {
                QString Marked;
                bool Modified;
                std::int32_t Characters;
            } states[2];
            for (const bool there : {false, true}) {
                // The explicit std::function type gives both branches of the conditional a common
                // type; the lambda and nullptr alone have none.
                Editor.OnLongWork =
                    there ? std::function<bool(const std::function<void()> &)>(elsewhere) : nullptr;
                Editor.SetText(text);
                // Measured and counted before the change, so that a stale length or count shows.
                (void)Editor.Lines()->GetLengthOfLongestLine();
                (void)Editor.CharacterCount();
                Editor.SetTextPositionAndSelection(b, a, b);
                Editor.SetModified(false);
                const QString before = MarkedText(Editor);
                const int handedBefore = handed;
                const bool any = Editor.Lines()->Count() > 0;
                operation(Editor);
                // Work is handed out whenever there are lines, even if nothing turns out to need a
                // change. An empty text hands out none, nor does an editor without a handler.
                EXPECT_EQ(handed > handedBefore, there && any);
                // Taken before the undo and redo below, and before the jump past them, so both
                // entries are filled with what the operation itself left.
                states[there] = {MarkedText(Editor), Editor.Modified(), Editor.CharacterCount()};
                const auto [length, measured] = longest(Editor);
                EXPECT_EQ(length, measured) << there;
                const QString now = Editor.Lines()->GetText();
                // Only characters above code 32 count, so spaces, tabs and line breaks do not.
                // Trims and the removal of blank lines leave the count alone, while removing
                // duplicates lowers it.
                EXPECT_EQ(states[there].Characters,
                          std::count_if(now.begin(), now.end(), [](QChar c) { return c.unicode() > 32; }))
                    << there;
                if (!Editor.CanUndo())
                    continue;
                const QString after = Editor.Lines()->GetText();
                Editor.DoUndo();
                EXPECT_TRUE(HasMarkedText(Editor, before)) << there;
                Editor.DoRedo();
                EXPECT_EQ(Editor.Lines()->GetText(), after) << there;
            }
            EXPECT_EQ(states[1].Marked.toStdString(), states[0].Marked.toStdString());
            EXPECT_EQ(states[1].Modified, states[0].Modified);
            EXPECT_EQ(states[1].Characters, states[0].Characters);
        }
    }
    Editor.OnLongWork = nullptr;
}

// A cancel in either piece of the work (the memory the lines are joined in, then the lines worked
// out) leaves text, caret, selection, modified state and undo as they were; done, the duplicate
// lines go, the first of each kept (case matters), as one undo step.
TEST_F(TransformsTest, LineTransformsCancelledElsewhereChangeNothing)
{
    int handed = 0;
    int cancelled = 0; // the work cancelled (counted from 1), none with 0
    Editor.OnLongWork = [&](const std::function<void()> &AWork) {
        ++handed;
        std::thread worker(AWork);
        worker.join();
        return handed != cancelled;
    };
    const std::pair<const char *, Op> operations[] = {
        {"trim", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsBoth); }},
        {"trim left", [](TCustomWrenpad &E) { E.TrimText(TWrenpadTrimStyle::tsLeft); }},
        {"empty lines", [](TCustomWrenpad &E) { E.DeleteEmptyLines(); }},
        {"duplicates", [](TCustomWrenpad &E) { E.DeleteDuplicateLines(); }},
    };
    // Holds spaces to trim, empty lines and repeated lines, with a selection that starts below the
    // first line, so a change let through by mistake would show in the text or in the selection.
    const char *const text = " a \n\n«b\n a \n»|\nb\nB";
    for (const auto &[name, operation] : operations)
        for (const int piece : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " cancelled in piece " + std::to_string(piece));
            SetMarkedText(Editor, text);
            Editor.SetModified(false);
            const bool couldUndo = Editor.CanUndo();
            cancelled = handed + piece;
            operation(Editor);
            EXPECT_EQ(handed, cancelled);
            EXPECT_TRUE(HasMarkedText(Editor, text));
            EXPECT_FALSE(Editor.Modified());
            EXPECT_EQ(Editor.CanUndo(), couldUndo);
        }
    cancelled = 0;
    // Of the seven lines the first "a", the first "b" and "A" stay. The caret is on the first "b",
    // which is kept, so it does not move.
    SetMarkedText(Editor, "a\n|b\na\nA\nb\nb\na");
    Editor.DeleteDuplicateLines();
    EXPECT_TRUE(HasMarkedText(Editor, "a\n|b\nA"));
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "a\n|b\na\nA\nb\nb\na"));
    // One undo has emptied the list, so the four removed lines were a single step.
    EXPECT_FALSE(Editor.CanUndo());
    Editor.OnLongWork = nullptr;
}

} // namespace
