// Copy, cut and paste through the application's clipboard: what is copied (whole texts with their
// own line breaks, folded lines, multi-caret pieces, line numbers, the HTML form), NULs and
// character 26, and random selections copied and pasted back.

#include "editor/model/Wrenpad.Utils.h"
#include "tests/editor/commands/EditingCase.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <random>

namespace {

using namespace editing;

// Copies, cuts and pastes through the application's clipboard and reads back plain text or the raw
// bytes of the HTML form. The fixture gives each test a shown editor and a cleared clipboard,
// since the clipboard outlives a single test. The fixed cases check the editor's selection and
// text along with what was copied, and the last test mixes random commands with undo, redo and a
// paste into a second editor. An empty result here may mean no data or no text, so tests that
// expect an untouched clipboard first leave a known text in it.
QString ClipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->text() : QString();
}

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        QGuiApplication::clipboard()->clear();
    }
    // Puts the caret at AEnd, as if the selection had been drawn forwards.
    void Select(TWrenpadTextPosition AStart, TWrenpadTextPosition AEnd)
    {
        Editor.SetTextPositionAndSelection(AEnd, AStart, AEnd);
    }
    TWrenpad Editor;
};

TEST_F(ClipboardTest, CopyTakesTheSelectionAndLeavesItAsItWas)
{
    // The whole text keeps each line's own break.
    const QString mixed = QStringLiteral("ab\rcd\ne\r\nf");
    Editor.SetText(mixed);
    Select({1, 0}, {2, 3});
    Editor.CopyToClipboard();
    EXPECT_EQ(ClipboardText(), mixed);
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{1, 0}));
    EXPECT_EQ(Editor.SelectionEndPosition(), (TWrenpadTextPosition{2, 3}));
    // Part of the text keeps its break too: the selection runs from "b" over the lone carriage
    // return to "c".
    Select({2, 0}, {2, 1});
    Editor.CommandProcessor(K::Copy, QChar(0), nullptr);
    EXPECT_EQ(ClipboardText(), QStringLiteral("b\rc"));
    // Nothing selected, nothing copied; an empty text leaves the clipboard as it is.
    Editor.ClearSelection();
    // Both calls would show up as a changed clipboard, which still holds the text of the copy
    // before.
    Editor.CopyToClipboard();
    Editor.SetClipboardText(QString());
    EXPECT_EQ(ClipboardText(), QStringLiteral("b\rc"));
}

TEST_F(ClipboardTest, AnEndOnACollapsedFoldCopiesTheFoldedLines)
{
    class TFold final : public TWrenpadFoldRangeList
    {
    public:
        void ScanRanges(TWrenpadLines &, IWrenpadHighlighter &, bool) override { Add(2, 4); }
    };
    Editor.CodeFolding().SetVisible(true);
    Editor.SetFoldStore(std::make_unique<TFold>());
    Editor.SetText(QStringLiteral("a\nb(\nc\n)d\ne"));
    Editor.InitCodeFolding();
    IWrenpadFoldRange *range = Editor.GetCollapsableFoldRange(2);
    ASSERT_NE(range, nullptr);
    Editor.CollapseCodeFoldingRange(range);
    // The end lies behind "b" on the collapsed line, yet the copy runs on to the end of ")d", the
    // last line of the fold. The selection itself must not grow with it, as the last check shows.
    Select({1, 0}, {2, 1});
    Editor.CopyToClipboard();
    EXPECT_EQ(ClipboardText(), QStringLiteral("a\nb(\nc\n)d"));
    EXPECT_EQ(Editor.SelectionEndPosition(), (TWrenpadTextPosition{2, 1}));
}

TEST_F(ClipboardTest, MultiCaretPiecesJoinOnTheirLine)
{
    SetMarkedText(Editor, "|l1\nl2\nabcdef\nl4\nghij");
    // The row counts from 1 here, unlike the Line of a text position: row 3 is "abcdef" and row 5
    // "ghij". The carets select "b", "e" and "h"; pieces of one row are joined without a
    // separator, rows with one line break, and row 4 between them adds nothing.
    Editor.AddCaret({2, 3});
    Editor.AddCaret({5, 3});
    Editor.AddCaret({2, 5});
    Editor.CommandProcessor(K::SelectionRight, QChar(0), nullptr);
    Editor.CommandProcessor(K::Copy, QChar(0), nullptr);
    EXPECT_EQ(ClipboardText(), QStringLiteral("be\r\nh"));
}

TEST_F(ClipboardTest, LineNumbersArePaddedToTheDigitsOfTheLastIndex)
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("L%1").arg(i);
    Editor.SetText(lines.join(QStringLiteral("\r\n")));
    const struct
    {
        // Numbers are printed from 1, but their width comes from the last index, counted from 0.
        // Ending at index 10 gives two digits, so 9 is padded to " 9"; ending at index 9 gives one
        // digit, so 1 to 9 stay unpadded although the last number printed is 10.
        TWrenpadTextPosition Start, End;
        const char *Expected;
    } cases[] = {
        {{1, 8}, {4, 10}, " 9: L8\r\n10: L9\r\n11: L10"},
        {{1, 0},
         {2, 9},
         "1: L0\r\n2: L1\r\n3: L2\r\n4: L3\r\n5: L4\r\n6: L5\r\n7: L6\r\n8: L7\r\n9: L8\r\n10: L"},
        // An end at Char 1 ends with a line break.
        {{1, 2}, {1, 4}, "3: L2\r\n4: L3\r\n5: \r\n"},
    };
    for (const auto &c : cases) {
        Select(c.Start, c.End);
        Editor.CopyToClipboard(true);
        EXPECT_EQ(ClipboardText(), QString::fromUtf8(c.Expected));
    }
}

// A selection within one line puts only plain text on the clipboard, even with the option on.
// Across lines the HTML is added and the plain text stays beside it.
TEST_F(ClipboardTest, TheHTMLFormOnlyForSeveralLines)
{
    Editor.SetOption(TWrenpadOption::eoAddHTMLCodeToClipboard, true);
    Editor.SetText(QStringLiteral("one\ntwo"));
    Select({2, 0}, {3, 0});
    Editor.CopyToClipboard();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(data->hasHtml());
    EXPECT_FALSE(data->hasFormat(HTMLClipboardFormat()));

    Select({1, 0}, {2, 1});
    Editor.CopyToClipboard();
    // Fetched again because the new copy replaces the clipboard's data object, and the earlier
    // pointer must not be used after that.
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(HTMLClipboardFormat()));
    EXPECT_TRUE(data->hasHtml());
    const QByteArray document = data->data(HTMLClipboardFormat());
    ASSERT_TRUE(document.endsWith('\0'));
    // Reads the eight characters behind a header name as a number; toInt gives 0 if they aren't
    // one.
    auto field = [&document](const char *AName) {
        const qsizetype at = document.indexOf(AName) + qsizetype(qstrlen(AName));
        return document.mid(at, 8).toInt();
    };
    const int start = field("StartFragment:");
    const int end = field("EndFragment:");
    // The offsets count bytes, not characters, so the fragment is cut from the raw array and
    // decoded afterwards. The end offset is exclusive.
    EXPECT_EQ(QString::fromUtf8(document.mid(start, end - start)), Editor.TextToHTML(true));
    EXPECT_EQ(ClipboardText(), QStringLiteral("one\nt"));
}

TEST_F(ClipboardTest, NulAndCharacter26RoundTrip)
{
    const struct
    {
        // Bytes are written as hex because a NUL would end a plain C string early.
        const char *Hex;
        // The first literal is split before its "b", which would otherwise be read as one more
        // digit of the hex escape. Character 26 is copied as it is, while a NUL is left out: three
        // characters become "ab".
        QString Copied;
    } cases[] = {
        {"61 1A 62", QStringLiteral("a\x1A"
                                    "b")},
        {"61 00 62", QStringLiteral("ab")},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = QByteArray::fromHex(QByteArray(c.Hex).replace(' ', ""));
        const QString text = QString::fromLatin1(bytes);
        Editor.SetText(text);
        Select({1, 0}, {4, 0});
        Editor.CopyToClipboard();
        EXPECT_EQ(ClipboardText(), c.Copied) << c.Hex;
        Select({1, 0}, {3, 0});
        Editor.CopyToClipboard();
        // Selects only the first two characters. With character 26 both arrive, so two are
        // expected; with the NUL just "a" is left. The length of Copied tells the rows apart.
        EXPECT_EQ(ClipboardText(), c.Copied.left(c.Copied.size() == 3 ? 2 : 1)) << c.Hex;

        TWrenpad target;
        Editor.SetText(text);
        Select({1, 0}, {4, 0});
        Editor.CopyToClipboard();
        target.PasteFromClipboard();
        EXPECT_EQ(target.Text(), c.Copied) << c.Hex;
    }
}

TEST_F(ClipboardTest, CutAndPasteAreOneUndoStepEach)
{
    SetMarkedText(Editor, "a«bc»|d");
    Editor.CutToClipboard();
    EXPECT_TRUE(HasMarkedText(Editor, "a|d"));
    EXPECT_EQ(ClipboardText(), QStringLiteral("bc"));
    Editor.SetClipboardText(QStringLiteral("x\r\ny"));
    Editor.PasteFromClipboard();
    EXPECT_TRUE(HasMarkedText(Editor, "ax\ny|d"));
    // Takes back the paste with its line break and both parts at once; the second undo takes back
    // the cut.
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "a|d"));
    Editor.DoUndo();
    EXPECT_EQ(Editor.Text(), QStringLiteral("abcd"));
    Editor.DoRedo();
    Editor.DoRedo();
    EXPECT_EQ(Editor.Text(), QStringLiteral("ax\r\nyd"));

    // Read-only: neither cut nor paste; without a selection cut does nothing.
    SetMarkedText(Editor, "a«b»|c");
    Editor.SetReadOnly(true);
    Editor.CutToClipboard();
    Editor.PasteFromClipboard();
    EXPECT_TRUE(HasMarkedText(Editor, "a«b»|c"));
    // The text from the earlier SetClipboardText is still there, so the refused cut hasn't written
    // to the clipboard either.
    EXPECT_EQ(ClipboardText(), QStringLiteral("x\r\ny"));
    Editor.SetReadOnly(false);
    Editor.ClearSelection();
    Editor.CutToClipboard();
    EXPECT_EQ(ClipboardText(), QStringLiteral("x\r\ny"));
    // A clipboard without text pastes nothing.
    QGuiApplication::clipboard()->clear();
    Editor.PasteFromClipboard();
    EXPECT_EQ(Editor.Text(), QStringLiteral("abc"));
    // The refused and empty commands must leave no undo step behind.
    EXPECT_FALSE(Editor.CanUndo());
}

// Random commands on random texts (tabs, CR/LF mixes, surrogate pairs): undoing them all gives back
// the text, caret and selection they started from, redoing them all the end; a random selection
// copied and pasted into an empty control gives the selected text.
TEST_F(ClipboardTest, RandomCommandsUndoRedoAndCopyBack)
{
    std::mt19937 random(20261216);
    auto below = [&random](int ANumber) { return int(random() % unsigned(qMax(1, ANumber))); };
    static const QString pieces[] = {
        QStringLiteral("a"),    QStringLiteral("b"),  QStringLiteral(" "),          QStringLiteral("\t"),
        QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\U0001D11E"), QStringLiteral("(")};
    // Joins 1 to AMax random pieces, so the result is never empty.
    auto text = [&](int AMax) {
        QString result;
        for (int i = below(AMax) + 1; i > 0; --i)
            result += pieces[below(8)];
        return result;
    };
    auto position = [&]() {
        const int line = below(Editor.Lines()->Count());
        // Char goes up to two columns past the end of the line, so virtual space is covered as
        // well: a line of length 2 ends at Char 3 and allows up to 5.
        TWrenpadTextPosition p{below(Editor.Lines()->StringLength(line) + 3) + 1, line};
        // Never between the halves of a surrogate pair.
        const QString &s = Editor.Lines()->GetTextLines(line);
        // Char n stands before s[n - 1]. With a pair at the start of the line, Char 2 would stand
        // before its second half and is moved back to 1.
        if (p.Char >= 2 && p.Char <= s.size() && s[p.Char - 1].isLowSurrogate())
            --p.Char;
        return p;
    };
    static const TWrenpadCommand commands[] = {K::Char,       K::LineBreak,      K::Backspace,  K::DeleteChar,
                                               K::DeleteLine, K::DeleteWord,     K::InsertLine, K::Paste,
                                               K::Cut,        K::DeleteEndOfLine};
    Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    // Typing "(" can now bring in its partner as well, so undo and redo also meet changes larger
    // than the typed character.
    Editor.MatchingPairs().SetAutoComplete(true);
    Editor.HighlighterDefinition().MatchingPairs() = {{QStringLiteral("("), QStringLiteral(")")}};
    TWrenpad target;
    for (int run = 0; run < 3000; ++run) {
        Editor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, run % 3 == 0);
        // A lone CR before an empty line ending in LF would read back as one CR LF.
        Editor.SetText(text(12).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        SetMarkedText(Editor, MarkedText(Editor));
        QString start, end;
        QStringList done;
        for (int step = below(8) + 1; step > 0; --step) {
            // Placed without a caret item of its own, so that undo all ends where the first
            // command began.
            const TWrenpadTextPosition at = position();
            const TWrenpadCommand command = commands[below(10)];
            // Cut does nothing without a selection, so it gets a random range each time; the other
            // commands get one in about a quarter of the steps, and otherwise from equals the
            // caret.
            const TWrenpadTextPosition from = command == K::Cut || below(4) == 0 ? position() : at;
            Editor.SetTextPositionAndSelection(at, from, at);
            // Taken anew before each command until one is recorded, so start ends up as the state
            // just before the first undoable command.
            if (!Editor.CanUndo())
                start = MarkedText(Editor);
            const QChar typed = u"ab (\t"[below(5)];
            if (command == K::Paste)
                Editor.SetClipboardText(text(4));
            done << QStringLiteral("%1 '%2' at ")
                            .arg(command)
                            .arg(command == K::Char ? QString(typed) : QString()) +
                        MarkedText(Editor).replace(u'\n', u'~');
            const int items = Editor.UndoList()->ItemCount();
            Editor.CommandProcessor(command, command == K::Char ? typed : QChar(0), nullptr);
            // Redo all ends where the last recorded command left the control.
            if (Editor.UndoList()->ItemCount() != items)
                end = MarkedText(Editor);
        }
        // No command was recorded in this run, so there is nothing to undo or compare.
        if (start.isEmpty() || end.isEmpty())
            continue;
        for (int guard = 0; Editor.CanUndo() && guard < 1000; ++guard)
            Editor.DoUndo();
        ASSERT_TRUE(HasMarkedText(Editor, start)) << "run " << run << ":\n" << done.join(u'\n').toStdString();
        for (int guard = 0; Editor.CanRedo() && guard < 1000; ++guard)
            Editor.DoRedo();
        ASSERT_TRUE(HasMarkedText(Editor, end)) << "run " << run << " redone:\n"
                                                << done.join(u'\n').toStdString();

        Editor.SetOption(TWrenpadOption::eoTrimTrailingSpaces, false);
        const TWrenpadTextPosition a = position();
        const TWrenpadTextPosition b = position();
        // The caret goes to b, which may lie before a, so backward selections are tried too.
        Editor.SetTextPositionAndSelection(b, a, b);
        const QString selected = Editor.SelectedText();
        if (selected.isEmpty())
            continue;
        Editor.CopyToClipboard();
        // The target is shared by all runs and has to be emptied, or the paste would add to the
        // text of the last one.
        target.SetText(QString());
        target.PasteFromClipboard();
        // Selects the whole target, up to the place behind the last character of its last line, so
        // that both sides of the comparison are read with SelectedText.
        target.SetTextPositionAndSelection(
            {1, 0}, {1, 0},
            {target.Lines()->StringLength(target.Lines()->Count() - 1) + 1, target.Lines()->Count() - 1});
        ASSERT_EQ(target.SelectedText(), selected) << "run " << run;
        ASSERT_FALSE(target.SelectedText().contains(QChar(0)));
    }
}

} // namespace
