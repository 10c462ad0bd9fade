// Caret commands: character, word, line and page moves, bookmarks and links.

#include "tests/editor/commands/EditingCase.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace editing;

// Sends caret commands to a live TWrenpad and compares where caret, selection and view end up.
// Short moves are table rows of marked text, with | for the caret and « » around a selection,
// which RunEditingCase plays; tests that need more setup build their own editor and call
// CommandProcessor. Results are read back as marked text or as a text position, whose Char counts
// from 1 and Line from 0. A row may end with a setup function such as this one, which lets the
// caret stand behind a line's last character.
void PastEndOfLine(TCustomWrenpad &AEditor)
{
    AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
}

TEST(CaretMoves, CharacterLineAndWordMoves)
{
    // A row holds the start text, the steps, the expected text and an optional setup. Word moves
    // wrap around the whole text: WordLeft at its very start lands at its end and WordRight does
    // the reverse, while Up on the first line stays put.
    const TEditingCase cases[] = {
        // Left at column 1 goes to the end of the line above; in virtual space it stays.
        {"ab\n|cd", {Step(K::Left)}, "ab|\ncd"},
        {"ab\n|cd", {Step(K::Left)}, "ab\n|cd", PastEndOfLine},
        {"a|b", {Step(K::Right), Step(K::Right)}, "ab|"},
        {"a|b\ncd", {Step(K::Right), Step(K::Right)}, "ab\n|cd"},
        {"ab|", {Step(K::Right)}, "ab·|", PastEndOfLine},
        // A combining accent is no caret stop, nor is the inside of a surrogate pair.
        {QString::fromUtf16(u"|e\u0301x"), {Step(K::Right)}, QString::fromUtf16(u"e\u0301|x")},
        {QString::fromUtf16(u"e\u0301|x"), {Step(K::Left)}, QString::fromUtf16(u"|e\u0301x")},
        {QString::fromUtf16(u"|\U0001D11Ex"), {Step(K::Right)}, QString::fromUtf16(u"\U0001D11E|x")},
        {"ab|", {Step(K::SelectionLeft), Step(K::SelectionLeft)}, "|«ab»"},
        // LineBegin toggles between the first non-blank character and column 1.
        {"  ab|c", {Step(K::LineBegin)}, "  |abc"},
        {"  |abc", {Step(K::LineBegin)}, "|  abc"},
        {"|  abc", {Step(K::LineBegin)}, "  |abc"},
        // LineEnd stops after the last non-blank first.
        {"|ab  ", {Step(K::LineEnd)}, "ab|  "},
        {"ab|  ", {Step(K::LineEnd)}, "ab  |"},
        // Word moves.
        {"a|bc def", {Step(K::WordLeft)}, "|abc def"},
        {"ab\n|cd", {Step(K::WordLeft)}, "ab|\ncd"},
        {"|ab\ncd", {Step(K::WordLeft)}, "ab\ncd|"},
        {"ab c|", {Step(K::WordLeft)}, "ab |c"},
        {"    ab|", {Step(K::WordLeft)}, "    |ab"},
        {"ab\ncd|", {Step(K::WordRight)}, "|ab\ncd"},
        {"a|b cd", {Step(K::WordRight)}, "ab |cd"},
        {"a|b cd", {Step(K::SelectionWordRight)}, "a«b»| cd"},
        {"a|b cd", {Step(K::SelectionWordRight), Step(K::SelectionWordRight)}, "a«b »|cd"},
        {"ab|\n\n cd", {Step(K::WordRight)}, "ab\n\n |cd"},
        // Document moves.
        {"a|bc", {Step(K::EditorBottom)}, "abc|"},
        {"ab\nc|d\nef", {Step(K::SelectionEditorTop)}, "|«ab\nc»d\nef"},
        // Up and down keep the column across a shorter line.
        {"abc|d\nx\nabcd", {Step(K::Down), Step(K::Down)}, "abcd\nx\nabc|d"},
        {"ab|c", {Step(K::Up)}, "ab|c"},
    };
    // EXPECT, not ASSERT, so that one failing row doesn't hide the rows after it.
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

TEST(CaretMoves, AMoveIsOneUndoStep)
{
    TWrenpad editor;
    editor.show();
    SetMarkedText(editor, "abc|\ndef");
    editor.CommandProcessor(K::WordLeft, QChar(0), nullptr);
    editor.CommandProcessor(K::Down, QChar(0), nullptr);
    editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(editor, "|abc\ndef"));
    editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(editor, "abc|\ndef"));
}

TEST(CaretMoves, HalfPageDownMovesAndScrollsHalfTheRows)
{
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    QStringList lines;
    // Far more lines than 300 pixels can show, so the end of the text doesn't cut the page move
    // short.
    for (int i = 0; i < 200; ++i)
        lines << QString::number(i);
    editor.SetText(lines.join(QStringLiteral("\r\n")));
    editor.Scroll().SetOption(TWrenpadScrollOption::soHalfPage, true);
    const int half = editor.VisibleLineCount() / 2;
    // With half at 0 the checks below would pass without any move, and with 1 a half page would
    // look like a plain Down.
    ASSERT_GT(half, 1);
    editor.CommandProcessor(K::PageDown, QChar(0), nullptr);
    EXPECT_EQ(editor.TextPosition().Line, half);
    // TopLine counts from 1 but Line from 0, hence the extra 1 for the same distance.
    EXPECT_EQ(editor.TopLine(), 1 + half);
}

TEST(CaretMoves, Bookmarks)
{
    TWrenpad editor;
    editor.show();
    SetMarkedText(editor, "a\nb\nc|\nd");
    // The command's number is one above the stored index: SetBookmark3 works on bookmark 2. Given
    // again on the same line, it removes the bookmark.
    editor.CommandProcessor(K::SetBookmark3, QChar(0), nullptr);
    ASSERT_EQ(editor.Bookmarks().Count(), 1);
    editor.CommandProcessor(K::SetBookmark3, QChar(0), nullptr);
    EXPECT_EQ(editor.Bookmarks().Count(), 0);
    // On a line that holds another shortcut bookmark it takes its place.
    editor.SetBookmark(5, {1, 2});
    editor.CommandProcessor(K::SetBookmark3, QChar(0), nullptr);
    // A count of 1 together with index 2 being found shows that bookmark 5 was replaced, not
    // joined.
    ASSERT_EQ(editor.Bookmarks().Count(), 1);
    EXPECT_NE(editor.Bookmarks().Find(2), nullptr);
    editor.CommandProcessor(K::SetBookmark3, QChar(0), nullptr);
    ASSERT_EQ(editor.Bookmarks().Count(), 0);

    // A toggled bookmark takes the number above every other, at least 10.
    editor.SetBookmark(1, {1, 0});
    editor.SetBookmark(12, {1, 3});
    editor.CommandProcessor(K::ToggleBookmark, QChar(0), nullptr);
    ASSERT_NE(editor.Bookmarks().Find(13), nullptr);
    EXPECT_EQ(editor.Bookmarks().Find(13)->Line(), 2);

    // Next walks down and wraps to the first; previous walks up and wraps to the last.
    editor.CommandProcessor(K::GoToNextBookmark, QChar(0), nullptr);
    EXPECT_EQ(editor.TextPosition().Line, 3);
    editor.CommandProcessor(K::GoToNextBookmark, QChar(0), nullptr);
    EXPECT_EQ(editor.TextPosition().Line, 0);
    editor.CommandProcessor(K::GoToPreviousBookmark, QChar(0), nullptr);
    EXPECT_EQ(editor.TextPosition().Line, 3);
    // The shortcut jump goes to bookmark 2 (index 1); a missing number does nothing.
    editor.CommandProcessor(K::GoToBookmark2, QChar(0), nullptr);
    EXPECT_EQ(editor.TextPosition().Line, 0);
    editor.CommandProcessor(K::GoToBookmark9, QChar(0), nullptr);
    EXPECT_EQ(editor.TextPosition().Line, 0);
}

TEST(CaretMoves, GoToMatchingPairJumpsBetweenTheTokens)
{
    const char *const pairs = R"json({
      "Highlighter": {"MainRules": {"SubRules": {
        "KeyList": [{"Type": "Symbol", "Words": ["(", ")"], "Attributes": {"Element": "Symbol"}}]}}},
      "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}]}
    })json";
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    QByteArray bytes(pairs);
    // QBuffer reads straight from the array it is given, so the array has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Pairs"));
    editor.MatchingPairs().SetActive(true);
    editor.SetText(QStringLiteral("a (b\r\n c) d"));
    // Scans before each jump so that the command works from the pair at the present caret, not
    // from one found earlier.
    const auto jump = [&editor] {
        editor.ScanMatchingPair();
        editor.CommandProcessor(K::GoToMatchingPair, QChar(0), nullptr);
        return editor.TextPosition();
    };
    editor.SetTextPosition({3, 0});
    const TWrenpadTextPosition close = jump();
    EXPECT_EQ(close.Line, 1);
    EXPECT_EQ(close.Char, 3);
    EXPECT_EQ(jump(), (TWrenpadTextPosition{3, 0}));
    // Nowhere to go without a pair at the caret, or with pairs switched off.
    editor.SetTextPosition({1, 0});
    EXPECT_EQ(jump(), (TWrenpadTextPosition{1, 0}));
    editor.MatchingPairs().SetActive(false);
    editor.SetTextPosition({3, 0});
    EXPECT_EQ(jump(), (TWrenpadTextPosition{3, 0}));
}

// Collects what the desktop is asked to open.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    // QDesktopServices calls this through the meta-object system by the name given to
    // setUrlHandler, so it must stay a slot called Open that takes a QUrl.
    void Open(const QUrl &AUrl) { Opened << AUrl; }
};

TEST(CaretMoves, OnlyWebAndMailLinksReachTheDesktop)
{
    LinkRecorder recorder;
    // The schemes that must be refused get a handler too: a link let through by mistake is then
    // recorded instead of starting a program.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "data"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");
    TWrenpad editor;
    struct
    {
        // An address without a scheme opens if it starts with www, but a path or a command line
        // doesn't. A web scheme alone is not enough either: the last row has no host and is
        // refused.
        QString Link;
        bool Opens;
    } const cases[] = {
        {QStringLiteral("https://example.org/a?b=1"), true},
        {QStringLiteral("http://example.org"), true},
        {QStringLiteral("www.example.org"), true},
        {QStringLiteral("mailto:someone@example.org"), true},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("/usr/bin/xterm"), false},
        {QStringLiteral("xterm -e rm -rf ~"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://example.org/x"), false},
        {QStringLiteral("http:///nohost"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Link.toStdString());
        recorder.Opened.clear();
        EXPECT_EQ(editor.OpenLink(c.Link), c.Opens);
        EXPECT_EQ(recorder.Opened.size(), c.Opens ? 1 : 0);
    }
    // Handlers are registered for the whole process, so they are taken off before the recorder
    // goes out of scope.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "data"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace

#include "Wrenpad.Commands.CaretTest.moc"
