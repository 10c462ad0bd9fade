// Undo and redo with their grouping, the Modified state they leave, and the text primitives, down to
// random sequences of edits undone and redone whole.

#include "tests/editor/commands/EditingCase.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <random>

// The primitives are private to the control.
struct TWrenpadPrimitiveAccess
{
    // The call compiles only if the control names this struct as a friend, so its name and its
    // place in the global namespace matter: moved into the unnamed namespace below, it would be a
    // different type and lose its access. The fourth and sixth arguments are the same for every
    // test.
    static void SetSelectedTextPrimitive(TCustomWrenpad &AEditor, TWrenpadSelectionMode AMode,
                                         const QString &AText, TWrenpadTextPosition APosition)
    {
        AEditor.SetSelectedTextPrimitive(AMode, AText, true, APosition, 0);
    }
};

namespace {

using namespace editing;
using Reason = TWrenpadChangeReason;

// GoogleTest builds a new fixture for each test, so every test starts with its own editor and an
// empty history. Tests that loop over cases share that editor within the loop and have to set the
// state they rely on again.
class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
    }
    // The null data pointer means that a command which takes a position from its data gets none
    // here.
    void Run(TWrenpadCommand ACommand, QChar AChar = QChar(0))
    {
        Editor.CommandProcessor(ACommand, AChar, nullptr);
    }
    void Type(const QString &AText) { RunSteps(Editor, Typed(AText)); }
    void UndoAll()
    {
        // The guard bounds the loop: if an undo failed to use up its item, CanUndo would stay
        // true, and the test then fails in its comparison instead of hanging.
        for (int guard = 0; Editor.CanUndo() && guard < 10000; ++guard)
            Editor.DoUndo();
    }
    void RedoAll()
    {
        for (int guard = 0; Editor.CanRedo() && guard < 10000; ++guard)
            Editor.DoRedo();
    }

    TWrenpad Editor;
};

TEST_F(UndoTest, NormalInsertSplitsTheLineAndSelectsWhatWentIn)
{
    // In marked text the bar is the caret, « and » enclose the selection, and a line feed stands
    // for a line break, which Text() gives back as CR LF.
    SetMarkedText(Editor, "abcd");
    // Char counts from 1 and Line from 0, so {3, 0} lies between "b" and "c". The first piece
    // joins what is before it and the last piece what follows, giving "abx" and "ycd".
    TWrenpadPrimitiveAccess::SetSelectedTextPrimitive(Editor, TWrenpadSelectionMode::smNormal,
                                                      QStringLiteral("x\r\ny"), {3, 0});
    EXPECT_TRUE(HasMarkedText(Editor, "ab«x\ny»|cd"));
}

TEST_F(UndoTest, ColumnInsertPadsExistingLinesButNotEmptyOnes)
{
    SetMarkedText(Editor, "ab\n");
    Editor.Selection().SetActiveMode(TWrenpadSelectionMode::smColumn);
    // Char 5 lies beyond the two characters of the first line, so two blanks fill columns 3 and 4
    // before the "1". The second line is empty and takes its "2" at column 1, without padding.
    TWrenpadPrimitiveAccess::SetSelectedTextPrimitive(Editor, TWrenpadSelectionMode::smColumn,
                                                      QStringLiteral("1\r\n2"), {5, 0});
    ASSERT_EQ(Editor.Lines()->Count(), 2);
    EXPECT_EQ(Editor.Lines()->GetTextLines(0), QStringLiteral("ab  1"));
    EXPECT_EQ(Editor.Lines()->GetTextLines(1), QStringLiteral("2"));
    // The padding goes with the undo, and so do lines added past the end.
    UndoAll();
    EXPECT_EQ(Editor.Text(), QStringLiteral("ab\r\n"));
    SetMarkedText(Editor, "ab");
    Editor.Selection().SetActiveMode(TWrenpadSelectionMode::smColumn);
    // Four pieces go into a one-line text at column 2, so three lines have to be added. The "2"
    // lands unpadded, the empty piece leaves an empty line, and the "3" gets one blank in front of
    // it to reach column 2.
    TWrenpadPrimitiveAccess::SetSelectedTextPrimitive(Editor, TWrenpadSelectionMode::smColumn,
                                                      QStringLiteral("1\r\n2\r\n\r\n3"), {2, 0});
    EXPECT_EQ(Editor.Text(), QStringLiteral("a1b\r\n2\r\n\r\n 3"));
    UndoAll();
    EXPECT_EQ(Editor.Text(), QStringLiteral("ab"));
}

TEST_F(UndoTest, TypingIsGroupedByItsBlockOnlyUnderGroupUndo)
{
    struct TCase
    {
        bool Group;
        int Undos;
        const char *After;
    };
    // Each typed character records an insert and the selection before it.
    const TCase cases[] = {
        {true, 1, "x|"}, {false, 1, "xab|c"}, {false, 2, "xab|"}, {false, 6, "x|"}, {true, 2, "x|"},
    };
    // Without grouping each undo takes one item. The first puts back only the caret, giving
    // "xab|c", and the second removes the "c". Three characters of two items each need six undos
    // to return to "x|". With grouping one undo takes all six, and a second finds nothing left.
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Group << " " << c.Undos);
        Editor.Undo().SetOption(TWrenpadUndoOption::uoGroupUndo, c.Group);
        // Loading the text leaves nothing to undo. The case of two undos under grouping depends on
        // it, as its second undo must not reach back into the case before.
        SetMarkedText(Editor, "x|");
        Type(QStringLiteral("abc"));
        for (int i = 0; i < c.Undos; ++i)
            Editor.DoUndo();
        EXPECT_TRUE(HasMarkedText(Editor, QString::fromUtf8(c.After)));
    }
}

TEST_F(UndoTest, AMixedBlockIsOneUndo)
{
    SetMarkedText(Editor, "a«bc»|d");
    // Everything recorded until the matching EndUndoBlock belongs to one block, although a
    // replacement and a line break are different kinds of change. The steps give "aX|d" and then
    // "aX\n|d".
    Editor.BeginUndoBlock();
    Editor.SetSelectedTextEmpty(QStringLiteral("X"));
    Run(K::LineBreak);
    Editor.EndUndoBlock();
    EXPECT_TRUE(HasMarkedText(Editor, "aX\n|d"));
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "a«bc»|d"));
    // Nothing may be left here: a remaining item would mean that the block was split or that
    // loading the text had been recorded.
    EXPECT_FALSE(Editor.CanUndo());
    Editor.DoRedo();
    EXPECT_TRUE(HasMarkedText(Editor, "aX\n|d"));
}

TEST_F(UndoTest, TheTrailingGroupBreakMovesToRedoAndBack)
{
    SetMarkedText(Editor, "|");
    Editor.SetSelectedText(QStringLiteral("a"));
    // The break becomes the last item of the undo list, above the insert it closes.
    Editor.UndoList()->AddGroupBreak();
    ASSERT_EQ(Editor.UndoList()->LastChangeReason(), Reason::crGroupBreak);
    Editor.DoUndo();
    ASSERT_TRUE(Editor.RedoList()->CanUndo());
    // Undo takes items from the top, so the break is the first to arrive in the redo list and sits
    // at index 0. Redo then takes it last, which puts it back on top of the insert.
    EXPECT_EQ(Editor.RedoList()->Items(0)->ChangeReason(), Reason::crGroupBreak);
    Editor.DoRedo();
    EXPECT_EQ(Editor.UndoList()->LastChangeReason(), Reason::crGroupBreak);
    // Both lists are of the same kind, so CanUndo on the redo list asks whether anything is left
    // to redo.
    EXPECT_FALSE(Editor.RedoList()->CanUndo());
    EXPECT_EQ(Editor.Text(), QStringLiteral("a"));
}

TEST_F(UndoTest, ACaretMoveKeepsRedoAndAnEditClearsIt)
{
    SetMarkedText(Editor, "ab|");
    Type(QStringLiteral("cd"));
    Run(K::Undo);
    EXPECT_TRUE(HasMarkedText(Editor, "ab|"));
    ASSERT_TRUE(Editor.CanRedo());
    // This moves the caret to the start of the line, away from where the redo will insert. The
    // redo must use its recorded position, or "cd" would end up in front of "ab".
    RunSteps(Editor, {GoTo({1, 0})});
    EXPECT_TRUE(Editor.CanRedo());
    Run(K::Redo);
    EXPECT_TRUE(HasMarkedText(Editor, "abcd|"));
    Run(K::Undo);
    // The undo before this has put "cd" into the redo list again. New text makes those items
    // unusable, since their positions belong to a text that no longer follows from this one.
    Type(QStringLiteral("x"));
    EXPECT_FALSE(Editor.CanRedo());
    EXPECT_TRUE(HasMarkedText(Editor, "abx|"));
}

TEST_F(UndoTest, ModifiedAfterUndoingToTheUnchangedText)
{
    struct TCase
    {
        const char *Name;
        bool MarkedModified; // as a recovered copy is
        bool Saved;
        bool ModifiedAfter;
    };
    // Only the first case returns to unmodified. A flag set from outside survives the undo, and
    // after a save the control stays modified even though the text undone to equals the saved one.
    const TCase cases[] = {
        {"never saved", false, false, false},
        {"marked modified from outside", true, false, true},
        {"saved", false, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has its own editor, so a save or a Modified flag from one case can't carry
        // over to the next.
        TWrenpad editor;
        editor.show();
        editor.Undo().SetOption(TWrenpadUndoOption::uoUndoAfterSave, true);
        SetMarkedText(editor, "ab|");
        if (c.Saved) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            editor.SaveToStream(&buffer);
        }
        // The flag is set before any typing, so it belongs to the state the undo returns to and
        // not to the edits.
        if (c.MarkedModified)
            editor.SetModified(true);
        RunSteps(editor, Typed(QStringLiteral("cd")));
        // Without this check the first case could pass on an editor that never became modified.
        ASSERT_TRUE(editor.Modified());
        // UndoAll works on the fixture's editor, not on this local one.
        while (editor.CanUndo())
            editor.DoUndo();
        EXPECT_EQ(editor.Text(), QStringLiteral("ab"));
        EXPECT_EQ(editor.Modified(), c.ModifiedAfter);
    }
}

TEST_F(UndoTest, BlanksTrimmedByAnEditComeBackWithItsUndo)
{
    // Each case hands this to RunEditingCase as its preparation of the editor.
    auto trim = [](TCustomWrenpad &AEditor) {
        AEditor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, true);
    };
    // A break at the end of "ab  " trims the two blanks it leaves at the line end, while blanks
    // further along the split line, as after "cd", are left alone. Undo has to bring back the
    // trimmed blanks as well as join the lines, and redo has to trim them again.
    const TEditingCase cases[] = {
        // Split inside the text, the blanks before the caret stay.
        {"ab  |cd  ", {Step(K::LineBreak)}, "ab  \n|cd  ", trim},
        {"|ab \t", {Step(K::LineBreak), Step(K::Undo)}, "|ab \t", trim},
        {"ab  |", {Step(K::LineBreak)}, "ab\n|", trim},
        {"ab  |", {Step(K::LineBreak), Step(K::Undo)}, "ab  |", trim},
        {"ab  |", {Step(K::LineBreak), Step(K::Undo), Step(K::Redo)}, "ab\n|", trim},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
    // The cases above set the option on the editor passed to their preparation, so the fixture's
    // editor needs it set here.
    Editor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, true);
    SetMarkedText(Editor, "ab  |cd  ");
    // Untrimmed, the lines would be "ab  x  " and "ycd  ". Both lose their trailing blanks, while
    // the blanks between "ab" and "x" stay, as they are no longer at a line end.
    Editor.SetSelectedTextEmpty(QStringLiteral("x  \r\ny"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("ab  x\r\nycd"));
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "ab  |cd  "));
    Editor.DoRedo();
    EXPECT_EQ(Editor.Text(), QStringLiteral("ab  x\r\nycd"));
}

TEST_F(UndoTest, UndoPutsTrailingBlanksBackUntrimmed)
{
    Editor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, true);
    SetMarkedText(Editor, "«a  \nb  \nc»|");
    Editor.SetSelectedTextEmpty();
    EXPECT_EQ(Editor.Text(), QString());
    // The undo inserts three lines while the option is on. If that insert were trimmed like an
    // edit, the blanks after "a" and "b" would be lost.
    Editor.DoUndo();
    EXPECT_EQ(Editor.Text(), QStringLiteral("a  \r\nb  \r\nc"));
    // Undo must leave the option as the user set it, whatever it does to keep the blanks.
    EXPECT_TRUE(Editor.Options().Contains(TWrenpadOption::eoTrimTrailingSpaces));
}

TEST_F(UndoTest, AFailingItemLeavesEverythingBalanced)
{
    // Both options get a known value, so the checks after the exception can tell whether the undo
    // left either of them changed.
    Editor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, true);
    Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, false);
    SetMarkedText(Editor, "ab|");
    Type(QStringLiteral("cd"));
    const int items = Editor.UndoList()->ItemCount();
    bool fail = true;
    // Undoing typed text deletes it, which raises this event in the middle of the undo. The
    // handler is set after the typing, so only the undo meets it.
    Editor.OnAfterDeleteSelection = [&fail](TCustomWrenpad *) {
        if (fail)
            throw Exception(QStringLiteral("handler failed"));
    };
    EXPECT_THROW(Editor.DoUndo(), Exception);
    // The exception leaves DoUndo halfway, so each lock and block it opened must be closed on the
    // way out. A paint lock left above zero would keep the control from painting, and an open undo
    // block would swallow later edits.
    EXPECT_EQ(Editor.PaintLock(), 0);
    EXPECT_FALSE(Editor.Lines()->Updating());
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
    EXPECT_TRUE(Editor.Options().Contains(TWrenpadOption::eoTrimTrailingSpaces));
    EXPECT_FALSE(Editor.Scroll().Options().Contains(TWrenpadScrollOption::soPastEndOfLine));
    // The failed item is gone; the rest of its group stays for the next undo.
    EXPECT_LT(Editor.UndoList()->ItemCount(), items);
    EXPECT_GT(Editor.UndoList()->ItemCount(), 0);
    // The handler holds the flag by reference, so it stays installed but no longer throws.
    fail = false;
    UndoAll();
    // The item that threw is not run a second time, so the text can only get back to "ab" if its
    // deletion had already taken effect.
    EXPECT_EQ(Editor.Text(), QStringLiteral("ab"));
}

TEST_F(UndoTest, ReplacingTheSelectionUndoesAndRedoesAsOneStep)
{
    // One undo returns both the replaced text and its selection. A typed character, a line break
    // and another character don't merge, so that case needs three undos. In the last case four
    // blanks of indentation become two tabs, 4 / 2, and the redo must give the same two.
    const TEditingCase cases[] = {
        {"a«bc»|d", {Char('X')}, "aX|d"},
        {"a«bc»|d", {Char('X'), Step(K::Undo)}, "a«bc»|d"},
        {"a«bc»|d", {Char('X'), Step(K::Undo), Step(K::Redo)}, "aX|d"},
        {"ab|",
         {Char('c'), Step(K::LineBreak), Char('d'), Step(K::Undo), Step(K::Undo), Step(K::Undo)},
         "ab|"},
        {"ab|", {Char('c'), Step(K::LineBreak), Step(K::Undo), Step(K::Redo)}, "abc\n|"},
        {"a|b", {Step(K::LineBreak), Step(K::Undo), Step(K::Redo)}, "a\n|b"},
        {"    ab|cd", {Step(K::LineBreak), Step(K::Undo)}, "    ab|cd"},
        // Automatic indentation (tabs of width 2 where blanks are not asked for) is redone too.
        {"    ab|cd", {Step(K::LineBreak), Step(K::Undo), Step(K::Redo)}, "    ab\n\t\t|cd"},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

TEST_F(UndoTest, TypingInOverwriteModeUndoesAndRedoesExactly)
{
    auto overwrite = [](TCustomWrenpad &AEditor) {
        AEditor.SetOvertypeMode(TWrenpadOvertypeMode::omOverwrite);
    };
    // Undo brings the overwritten "b" back selected, with the caret in front of it, and not the
    // plain "a|bc" of the start. At the end of the line there is nothing to overwrite, so the
    // character is added.
    const TEditingCase cases[] = {
        {"a|bc", {Char('X')}, "aX|c", overwrite},
        {"a|bc", {Char('X'), Step(K::Undo)}, "a|«b»c", overwrite},
        {"a|bc", {Char('X'), Step(K::Undo), Step(K::Redo)}, "aX|c", overwrite},
        {"ab|", {Char('X'), Step(K::Undo), Step(K::Redo)}, "abX|", overwrite},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

// Random edits through the primitives: undoing them all gives back the text, caret and selection
// they started from; redoing them all gives the text, caret and selection they ended with.
TEST_F(UndoTest, RandomEditsUndoAndRedoWhole)
{
    const QString alphabet = QStringLiteral("ab \t");
    // A lone CR before an empty line that ends in LF would read back as one CR LF, so lone CRs stay out.
    const QStringList breaks{QStringLiteral("\r\n"), QStringLiteral("\n")};
    // The fixed seed and the standard's exact definition of this generator give the same numbers
    // on every platform. The remainder in the next line keeps it so, which a standard distribution
    // class would not promise.
    std::mt19937 random(20261215);
    // Gives 0 to ANumber - 1. The lower bound of 1 avoids a division by zero, so an argument of 0
    // gives 0.
    auto below = [&random](int ANumber) { return int(random() % unsigned(qMax(1, ANumber))); };
    // Builds 1 to AMaxLength pieces. With ABreaks about one piece in five is a line break, so the
    // result can have more characters than AMaxLength.
    auto text = [&](int AMaxLength, bool ABreaks) {
        QString result;
        const int length = below(AMaxLength) + 1;
        for (int i = 0; i < length; ++i)
            result +=
                ABreaks && below(5) == 0 ? breaks[below(2)] : QString(alphabet[below(int(alphabet.size()))]);
        return result;
    };
    // Gives a Char from 1 to length + 1, the place after the last character. A virtual position
    // reaches three further, to length + 4: in a line of 2 characters up to 6 instead of 3.
    auto position = [&](bool AVirtual) {
        const int line = below(Editor.Lines()->Count());
        const int length = Editor.Lines()->StringLength(line);
        return TWrenpadTextPosition{below(length + (AVirtual ? 4 : 1)) + 1, line};
    };
    Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    Editor.RightMargin().SetPosition(3);
    Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
    using M = TWrenpadSelectionMode;
    // Also with lines wrapped at three columns, where rows and lines differ (column blocks are
    // rows there, so they stay out).
    // And with trailing blanks trimmed from the lines an edit breaks.
    for (int run = 0; run < 6000; ++run) {
        // The 6000 runs fall into three blocks of 2000: plain, wrapped and trimming.
        const bool wrap = run >= 2000 && run < 4000;
        const bool trim = run >= 4000;
        // This number only serves the messages. The generator is not restarted between blocks, so
        // the same sequence number means different edits in each, and repeating one run requires
        // all the runs before it.
        const int sequence = run % 2000;
        if (Editor.WordWrap().Active() != wrap)
            Editor.WordWrap().SetActive(wrap);
        Editor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, trim);
        SetMarkedText(Editor, QStringLiteral("ab\n\tcd\n\nab b"));
        const int steps = below(6) + 1;
        // Taken again before each step for as long as there is nothing to undo, so steps that
        // record nothing don't count as the start.
        QString start;
        QStringList done;
        for (int step = 0; step < steps; ++step) {
            static const int lineKinds[] = {0, 1, 2, 4, 5};
            // The short list leaves out 3, 6 and 7, the column kinds, for both wrapped and
            // trimming runs.
            const int kind = wrap || trim ? lineKinds[below(5)] : below(8);
            // Insert, column insert and typing may start beyond the end of a line.
            const TWrenpadTextPosition at = position(kind == 0 || kind == 3 || kind == 5);
            const bool select = kind == 1 || kind == 4 || kind == 6 || kind == 7;
            const M mode = kind == 3 || kind == 6 || kind == 7 ? M::smColumn : M::smNormal;
            Editor.Selection().SetMode(mode);
            // Kinds that don't work on a selection get the same position twice, which makes an
            // empty selection.
            const TWrenpadTextPosition from = select ? position(false) : at;
            Editor.SetTextPositionAndSelection(at, from, at);
            // Undo all leads back to where the first recorded step began.
            if (!Editor.CanUndo())
                start = MarkedText(Editor);
            // Stays empty for kinds 1, 2 and 6. For 1 and 6 the empty text is what turns the
            // replacement below into a deletion.
            QString inserted;
            switch (kind) {
            case 0:
            case 4:
                inserted = text(4, true);
                break;
            case 3:
                inserted = text(3, true);
                break;
            case 5:
                // A typed tab is no typed character.
                inserted = text(3, false).replace(u'\t', u'b');
                break;
            case 7:
                inserted = text(2, false);
                break;
            default:
                break;
            }
            // Indexed by kind, so the order has to match the numbers used in the switch and in the
            // conditions above.
            static const char *const names[] = {
                "insert", "delete selection",    "line break",          "column insert", "replace selection",
                "type",   "delete column block", "replace column block"};
            // The log is written before the edit runs and the state after it is appended below. A
            // CR shows as "~", so the two kinds of line break can be told apart in a failure
            // message.
            done << QStringLiteral("%1 \"%2\" from %3,%4 to %5,%6 -> ")
                        .arg(QString::fromUtf8(names[kind]), QString(inserted).replace(u'\r', u'~'))
                        .arg(from.Char)
                        .arg(from.Line)
                        .arg(at.Char)
                        .arg(at.Line);
            if (kind == 2)
                Run(K::LineBreak);
            else if (kind == 5)
                RunSteps(Editor, Typed(inserted));
            else
                Editor.SetSelectedTextEmpty(inserted);
            // Column mode must not last beyond its step, or the next step, the marked text and the
            // undo would start from it.
            Editor.Selection().SetMode(M::smNormal);
            Editor.Selection().SetActiveMode(M::smNormal);
            done.last() += MarkedText(Editor).replace(u'\n', QStringLiteral("⏎"));
        }
        const QString end = MarkedText(Editor);
        UndoAll();
        // Stops at the first run that fails, since all later runs share this editor. The message
        // lists every step with its resulting state.
        ASSERT_TRUE(HasMarkedText(Editor, start)) << "sequence " << sequence
                                                  << (wrap   ? " wrapped"
                                                      : trim ? " trimmed"
                                                             : "")
                                                  << ":\n"
                                                  << done.join(u'\n').toStdString();
        RedoAll();
        ASSERT_TRUE(HasMarkedText(Editor, end)) << "sequence " << sequence
                                                << (wrap   ? " wrapped"
                                                    : trim ? " trimmed"
                                                           : "")
                                                << " redone:\n"
                                                << done.join(u'\n').toStdString();
    }
}

} // namespace
