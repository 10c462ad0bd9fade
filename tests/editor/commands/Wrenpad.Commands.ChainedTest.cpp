// Two views of one document: edits through either keep the other's caret and selection inside the
// text, and undo and redo keep the shared history whole. Also redo after caret moves.

#include "tests/editor/commands/EditingCase.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace editing;

// Edits one document through two chained views and checks text, positions and undo history from
// both sides. The fixture chains B to A before a test and releases it afterwards; steps go into
// one view, and the effect is read from either with this function and InsideText. The random test
// keeps its own list of texts and follows the editor's undo and redo along it, so that a wrong or
// lost step shows up as a text not in the list. Lines are joined here with a plain line feed, so
// expected texts don't depend on the breaks the document stores.
QString TextOf(TCustomWrenpad &AEditor)
{
    QStringList lines;
    for (int i = 0; i < AEditor.Lines()->Count(); ++i)
        lines << AEditor.Lines()->GetStrings(i);
    return lines.join(u'\n');
}

::testing::AssertionResult InsideText(TCustomWrenpad &AEditor, const char *AName)
{
    TWrenpadLines &lines = *AEditor.Lines();
    const TWrenpadTextPosition positions[] = {AEditor.TextPosition(), AEditor.SelectionStartPosition(),
                                              AEditor.SelectionEndPosition()};
    for (const TWrenpadTextPosition &position : positions) {
        const bool inside = position.Line >= 0 && position.Line < qMax(1, lines.Count()) &&
                            position.Char >= 1 && position.Char <= lines.StringLength(position.Line) + 1;
        if (!inside)
            return ::testing::AssertionFailure()
                   << AName << " has a position (" << position.Char << ", " << position.Line
                   << ") outside its text:\n"
                   << MarkedText(AEditor).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Runs once with a selection, where typing gives "fa", and once with a bare caret, where it gives
// "fga". Neither a plain caret move nor one that extends a selection may throw away what can be
// redone.
TEST(RedoAfterCaretMove, KeepsWhatWasUndone)
{
    for (const char *before : {"f«g»|", "fg|"}) {
        SCOPED_TRACE(before);
        TWrenpad editor;
        editor.resize(300, 200);
        editor.show();
        SetMarkedText(editor, QString::fromUtf8(before));
        RunSteps(editor, {Char(u'a')});
        const QString typed = TextOf(editor);
        editor.CommandProcessor(K::Undo, QChar(0), nullptr);
        EXPECT_EQ(TextOf(editor), u"fg"_qs);
        ASSERT_TRUE(editor.CanRedo());
        RunSteps(editor, {GoTo({1, 0})});
        EXPECT_TRUE(editor.CanRedo());
        RunSteps(editor, {GoTo({2, 0}, true)});
        EXPECT_TRUE(editor.CanRedo());
        // The moves have left "f" selected, yet redo must type at the place of the original edit
        // and not over this selection.
        editor.CommandProcessor(K::Redo, QChar(0), nullptr);
        EXPECT_EQ(TextOf(editor), typed);
    }
}

// A and B show the same lines and share one undo history, so a test can set the text through A and
// undo through B. A is declared first and therefore destroyed last, after the view chained to it.
class ChainedViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (TWrenpad *editor : {&A, &B}) {
            editor->resize(300, 200);
            editor->show();
            // Without virtual space a caret behind the end of a line is an error, which is what
            // InsideText relies on.
            editor->Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, false);
            // With grouping on, one undo may take back several typed characters; the random test
            // allows for that when it looks up the text.
            editor->Undo().SetOption(TWrenpadUndoOption::uoGroupUndo, true);
        }
        B.ChainEditor(&A);
    }
    // Unchains while both views still exist; the members are destroyed only after this.
    void TearDown() override { B.RemoveChainedEditor(); }
    // The first step places the caret, the second extends the selection from there, so the caret
    // ends at ATo even if that lies before AFrom.
    static void Select(TCustomWrenpad &AEditor, TWrenpadTextPosition AFrom, TWrenpadTextPosition ATo)
    {
        RunSteps(AEditor, {GoTo(AFrom), GoTo(ATo, true)});
    }

    TWrenpad A;
    TWrenpad B;
};

TEST_F(ChainedViews, TypingOverASelectionTheOtherViewRemoved)
{
    SetMarkedText(A, u"a\n|"_qs);
    Select(B, {2, 0}, {1, 1});
    Select(A, {2, 0}, {1, 1});
    RunSteps(A, {Char(u'x')});
    EXPECT_EQ(TextOf(A), u"ax"_qs);
    EXPECT_TRUE(InsideText(B, "B"));
    RunSteps(B, {Char(u'y')});
    EXPECT_EQ(TextOf(B), u"ayx"_qs);
    // The counter ends the loop if CanUndo never turns false, so a broken history fails the checks
    // below instead of hanging the run.
    for (int guard = 0; B.CanUndo() && guard < 100; ++guard)
        B.CommandProcessor(K::Undo, QChar(0), nullptr);
    EXPECT_EQ(TextOf(A), u"a\n"_qs);
    EXPECT_FALSE(A.CanUndo());
}

TEST_F(ChainedViews, TheOtherViewStaysInsideTheText)
{
    // B's caret ends the last line; A changes the lines above, on and below it.
    const struct
    {
        const char *Name;
        std::vector<TEditingStep> Steps;
        const char *Text;
    } cases[] = {
        {"delete what B stood on", {GoTo({1, 1}), GoTo({4, 2}, true), Step(K::DeleteChar)}, "abc\n"},
        {"delete the lines above", {GoTo({1, 0}), GoTo({1, 2}, true), Step(K::DeleteChar)}, "ghi"},
        {"join the line above", {GoTo({4, 1}), Step(K::DeleteChar)}, "abc\ndefghi"},
        {"shorten B's line", {GoTo({2, 2}), GoTo({4, 2}, true), Step(K::DeleteChar)}, "abc\ndef\ng"},
        {"break the line above", {GoTo({2, 0}), Step(K::LineBreak)}, "a\nbc\ndef\nghi"},
        {"break B's line", {GoTo({2, 2}), Step(K::LineBreak)}, "abc\ndef\ng\nhi"},
        {"type below nothing", {GoTo({1, 0}), Char(u'z')}, "zabc\ndef\nghi"},
        {"replace all", {GoTo({1, 0}), GoTo({4, 2}, true), Char(u'q')}, "q"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        SetMarkedText(A, u"abc\ndef\nghi"_qs);
        // B is placed only after the text is set, because setting it replaces the lines its caret
        // stood on.
        RunSteps(B, {GoTo({4, 2})});
        RunSteps(A, c.Steps);
        EXPECT_EQ(TextOf(A), QString::fromUtf8(c.Text)) << MarkedText(A).toStdString();
        EXPECT_TRUE(InsideText(B, "B"));
        // Typing where B stands adds just the character: no blanks fill up to a stale position.
        const QString before = TextOf(B);
        RunSteps(B, {Char(u'!')});
        EXPECT_EQ(TextOf(B).size(), before.size() + 1);
        // None of the rows' texts has a blank, so one found here can only be padding up to a
        // position past the end.
        EXPECT_FALSE(TextOf(B).contains(u' '));
    }
}

// Random edits and selections through either view against a plain model of the text.
TEST_F(ChainedViews, RandomEditsThroughEitherView)
{
    // The fixed seed makes each run of the test play the same edits, so a failure can be repeated.
    std::mt19937 random(20261215);
    // Gives 0 to AN - 1, and 0 when AN is 0 or less, which avoids a division by zero.
    auto below = [&](int AN) { return int(random() % unsigned(qMax(1, AN))); };
    auto position = [&](TCustomWrenpad &AEditor) {
        const int line = below(AEditor.Lines()->Count());
        return TWrenpadTextPosition{below(AEditor.Lines()->StringLength(line) + 1) + 1, line};
    };
    for (int run = 0; run < 150; ++run) {
        SetMarkedText(A, u"ab\ncd|"_qs);
        RunSteps(B, {GoTo({1, 0})});
        // Texts after each change; undo and redo move along them.
        QStringList history{TextOf(A)};
        int current = 0;
        QStringList done;
        auto check = [&] {
            SCOPED_TRACE(done.join(u"; ").toStdString());
            ASSERT_EQ(TextOf(A), history[current]);
            ASSERT_TRUE(InsideText(A, "A"));
            ASSERT_TRUE(InsideText(B, "B"));
        };
        // A change made after an undo drops the texts ahead of it, as the editor drops its redo
        // steps. With three texts and current at 1, the third goes and the new one takes its place
        // at index 2.
        auto changed = [&] {
            history = history.mid(0, current + 1);
            history << TextOf(A);
            ++current;
        };
        const int steps = below(12) + 1;
        for (int step = 0; step < steps; ++step) {
            TCustomWrenpad &view = below(2) ? static_cast<TCustomWrenpad &>(A) : B;
            const char *name = &view == &A ? "A" : "B";
            // Typing has two chances in seven, undo also two, and line break, selecting and redo
            // one each.
            const int kind = below(7);
            // The model: the view's selection (or caret) replaced by what it types.
            QStringList model = TextOf(view).split(u'\n');
            const TWrenpadTextPosition from = view.SelectionStartPosition();
            const TWrenpadTextPosition to = view.SelectionEndPosition();
            const TWrenpadTextPosition caret = view.TextPosition();
            const bool selection = from != to;
            // Cuts out the range between s and e and puts AText there, counting Char from 1. In
            // "ab" with the caret at Char 2, typing "a" joins "a", "a" and "b". A line feed in
            // AText splits the joined line in two.
            auto replace = [&](const QString &AText) {
                const TWrenpadTextPosition s = selection ? from : caret;
                const TWrenpadTextPosition e = selection ? to : caret;
                const QString joined = model[s.Line].left(s.Char - 1) + AText + model[e.Line].mid(e.Char - 1);
                QStringList result = model.mid(0, s.Line);
                result << joined.split(u'\n');
                result << model.mid(e.Line + 1);
                return result.join(u'\n');
            };
            switch (kind) {
            case 0:
            case 1: {
                const QChar c(char16_t(u'a' + below(3)));
                done << QStringLiteral("%1 types %2").arg(QString::fromLatin1(name), c);
                const QString expected = replace(QString(c));
                RunSteps(view, {Char(c)});
                changed();
                EXPECT_EQ(TextOf(A), expected) << done.join(u"; ").toStdString();
                break;
            }
            case 2:
                // A line break over a selection is not modelled, so the step is skipped; continue
                // passes over check() as well.
                if (selection)
                    continue;
                done << QStringLiteral("%1 breaks the line").arg(QString::fromLatin1(name));
                {
                    const QString expected = replace(u"\n"_qs);
                    RunSteps(view, {Step(K::LineBreak)});
                    changed();
                    EXPECT_EQ(TextOf(A), expected) << done.join(u"; ").toStdString();
                }
                break;
            case 3: {
                // The two positions may be equal or in reverse order. Selecting leaves the text
                // alone, so history doesn't move.
                const TWrenpadTextPosition a = position(view), b = position(view);
                done << QStringLiteral("%1 selects %2,%3-%4,%5")
                            .arg(QString::fromLatin1(name))
                            .arg(a.Char)
                            .arg(a.Line)
                            .arg(b.Char)
                            .arg(b.Line);
                RunSteps(view, {GoTo(a), GoTo(b, true)});
                break;
            }
            case 4:
            case 5: {
                if (!view.CanUndo())
                    continue;
                done << QStringLiteral("%1 undoes").arg(QString::fromLatin1(name));
                view.CommandProcessor(K::Undo, QChar(0), nullptr);
                // A step may give back only a selection: the text stays.
                const qsizetype at = history.lastIndexOf(TextOf(A), current);
                // The search runs backwards from current and includes it, so the nearest earlier
                // text wins when the same text occurs more than once.
                ASSERT_GE(at, 0) << done.join(u"; ").toStdString() << "\n" << TextOf(A).toStdString();
                current = int(at);
                if (kind == 5 && view.CanRedo()) {
                    // A caret move after the undo keeps what it undid.
                    const TWrenpadTextPosition p = position(view);
                    done << QStringLiteral("moves to %1,%2 and redoes").arg(p.Char).arg(p.Line);
                    RunSteps(view, {GoTo(p)});
                    ASSERT_TRUE(view.CanRedo()) << done.join(u"; ").toStdString();
                    view.CommandProcessor(K::Redo, QChar(0), nullptr);
                    const qsizetype again = history.indexOf(TextOf(A), current);
                    ASSERT_GE(again, current) << done.join(u"; ").toStdString();
                    current = int(again);
                }
                break;
            }
            default: {
                if (!view.CanRedo())
                    continue;
                done << QStringLiteral("%1 redoes").arg(QString::fromLatin1(name));
                view.CommandProcessor(K::Redo, QChar(0), nullptr);
                // Searches forward from current, which also accepts a redo that restores only a
                // selection.
                const qsizetype again = history.indexOf(TextOf(A), current);
                ASSERT_GE(again, current) << done.join(u"; ").toStdString();
                current = int(again);
                break;
            }
            }
            check();
            // An ASSERT inside the lambda leaves only the lambda, so the loop has to ask for the
            // failure itself.
            if (HasFatalFailure())
                return;
        }
        // The whole history both ways, through the second view.
        SCOPED_TRACE(done.join(u"; ").toStdString());
        for (int guard = 0; B.CanUndo() && guard < 1000; ++guard)
            B.DoUndo();
        EXPECT_EQ(TextOf(A), history.first());
        for (int guard = 0; B.CanRedo() && guard < 1000; ++guard)
            B.DoRedo();
        // Redoing everything reaches the newest text even if the steps above ended on an undo,
        // because texts ahead of current stay in history until a new change.
        EXPECT_EQ(TextOf(A), history.last());
        if (HasFailure())
            return;
    }
}

} // namespace
