// Commands on lines and blocks: tabs, indentation, comments, case, line moves and codings.

#include "tests/editor/commands/EditingCase.h"

#include "platform/Encoding.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using namespace editing;

// Two line-comment tokens, two block-comment pairs and a keyword.
const char *const BlockCommentLanguage = R"json({
  "Highlighter": {
    "MainRules": {
      "SubRules": {
        "Range": [
          {"Type": "LineComment", "TokenRange": {"Open": "//"}, "Properties": {"CloseOnEndOfLine": true},
           "Attributes": {"Element": "Comment"}},
          {"Type": "LineComment", "TokenRange": {"Open": "#"}, "Properties": {"CloseOnEndOfLine": true},
           "Attributes": {"Element": "Comment"}},
          {"Type": "BlockComment", "TokenRange": {"Open": "/*", "Close": "*/"}, "Attributes": {"Element": "Comment"}},
          {"Type": "BlockComment", "TokenRange": {"Open": "(*", "Close": "*)"}, "Attributes": {"Element": "Comment"}}
        ],
        "KeyList": [{"Type": "ReservedWord", "Words": ["begin"], "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  }
})json";

// Gives the control the tokens and the keyword that the comment and keyword commands look up. The
// buffer reads straight from the local byte array, so both must last until the load returns.
void WithBlockCommentLanguage(TCustomWrenpad &AEditor)
{
    QByteArray bytes(BlockCommentLanguage);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    AEditor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Test"));
}

void BlockSpacesForTabs(TCustomWrenpad &AEditor)
{
    AEditor.Tabs().SetWidth(4);
    AEditor.Tabs().SetOptions({TWrenpadTabOption::toTabsToSpaces});
}

TEST(BlockCommands, CommentsCycleThroughTheHighlighterTokens)
{
    const TEditingCase cases[] = {
        // The selection stays where it was.
        {"«a\nb\nc»|", {Step(K::LineComment)}, "«//a\n//b\n/»|/c", WithBlockCommentLanguage},
        {"«//a\n//b\n//»|c", {Step(K::LineComment)}, "«#a\n#b\n#c»|", WithBlockCommentLanguage},
        {"«#a\n#b\n#»|c", {Step(K::LineComment)}, "«a\nb\nc»|", WithBlockCommentLanguage},
        // Without a selection the caret walks down, so that repeating comments the next lines.
        {"|a\nb\nc", {Step(K::LineComment), Step(K::LineComment)}, "//a\n//b\n|c", WithBlockCommentLanguage},
        {"|  x", {Step(K::LineComment)}, "|//  x", WithBlockCommentLanguage},
        {"a|bc", {Step(K::BlockComment)}, "/*a|bc*/", WithBlockCommentLanguage},
        {"a|bc", {Step(K::BlockComment), Step(K::BlockComment)}, "(*a|bc*)", WithBlockCommentLanguage},
        {"a|bc",
         {Step(K::BlockComment), Step(K::BlockComment), Step(K::BlockComment)},
         "a|bc",
         WithBlockCommentLanguage},
        {"a|\nb", {GoTo({2, 1}, true), Step(K::BlockComment)}, "/*a«\nb»|*/", WithBlockCommentLanguage},
        // A plain-text control has no tokens and changes nothing.
        {"a|bc", {Step(K::LineComment), Step(K::BlockComment)}, "a|bc"},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

TEST(BlockCommands, TabsAndIndentation)
{
    // Hands over both options together, since the call takes the whole set. With six blanks on the
    // line above, Tab then inserts six instead of the tab width of four.
    const auto previousIndent = [](TCustomWrenpad &AEditor) {
        BlockSpacesForTabs(AEditor);
        AEditor.Tabs().SetOptions(
            {TWrenpadTabOption::toTabsToSpaces, TWrenpadTabOption::toPreviousLineIndent});
    };
    const auto tabs = [](TCustomWrenpad &AEditor) { AEditor.Tabs().SetOptions({}); };
    // Tab inserts the full width of four blanks even after "a", not just the three up to the next
    // stop. Shift+Tab needs the caret on a stop with four blanks before it: "ab  " ends on a stop
    // but has only two, and two blanks alone end off a stop. Block indent leaves out a last line
    // on which the selection ends at Char 1, and unindent takes what is there, so two blanks or a
    // single tab also go.
    const TEditingCase cases[] = {
        {"a|b", {Step(K::Tab)}, "a    |b", BlockSpacesForTabs},
        {"a|b", {Step(K::Tab)}, "a\t|b", tabs},
        {"a«b»|c", {Step(K::Tab)}, "a    |c", BlockSpacesForTabs},
        {"      x\n|", {Step(K::Tab)}, "      x\n      |", previousIndent},
        {"        |x", {Step(K::ShiftTab)}, "    |x", BlockSpacesForTabs},
        // Shift+Tab without the blanks it takes, or off a tab stop, does nothing.
        {"ab  |x", {Step(K::ShiftTab)}, "ab  |x", BlockSpacesForTabs},
        {"  |x", {Step(K::ShiftTab)}, "  |x", BlockSpacesForTabs},
        {"a|x", {Step(K::ShiftTab)}, "a|x", tabs},
        {"\t|x", {Step(K::ShiftTab)}, "|x", tabs},
        {"«a\nb»|", {Step(K::BlockIndent)}, "    «a\n    b»|", BlockSpacesForTabs},
        {"«a\nb\n»|c", {Step(K::BlockIndent)}, "    «a\n    b\n»|c", BlockSpacesForTabs},
        {"    «a\n  b\n\tc»|", {Step(K::BlockUnindent)}, "«a\nb\nc»|", BlockSpacesForTabs},
        {"«a\nb»|", {Step(K::BlockUnindent)}, "«a\nb»|", BlockSpacesForTabs},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

TEST(BlockCommands, CaseAndLineMoves)
{
    // The case commands shown without a selection or at the edge of the text change nothing: upper
    // case needs a selection, the last line can't move down and the first can't move up. Sentence
    // case also lowers the remaining letters, and alternating case begins with a capital. The
    // keyword case needs the test language, finds "Begin" despite its capital and leaves
    // "beginning" alone.
    const TEditingCase cases[] = {
        {"«abc dEf»|", {Step(K::UpperCase)}, "«ABC DEF»|"},
        {"«abc dEf»|", {Step(K::UpperCaseBlock)}, "«ABC DEF»|"},
        {"«ABC dEf»|", {Step(K::LowerCase)}, "«abc def»|"},
        {"«aBc»|", {Step(K::AlternatingCase)}, "«AbC»|"},
        {"«hello WORLD»|", {Step(K::SentenceCase)}, "«Hello world»|"},
        {"«hello world»|", {Step(K::TitleCase)}, "«Hello World»|"},
        {"ab|c", {Step(K::UpperCase)}, "ab|c"},
        // Keywords by whole words, the whole text.
        {"«begin beginning Begin\nx begin»|",
         {Step(628)},
         "«BEGIN beginning BEGIN\nx BEGIN»|",
         WithBlockCommentLanguage},
        {"a|\nb\nc", {Step(K::MoveLinesDown)}, "b\na|\nc"},
        {"a\nb\nc|", {Step(K::MoveLinesDown)}, "a\nb\nc|"},
        {"a\n«b\nc»|\nd", {Step(K::MoveLinesUp)}, "«b\nc»|\na\nd"},
        {"|a\nb", {Step(K::MoveLinesUp)}, "|a\nb"},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

TEST(BlockCommands, ALineMoveIsUndoneInOneStep)
{
    TWrenpad editor;
    editor.show();
    SetMarkedText(editor, "a|\nb\nc");
    editor.CommandProcessor(K::MoveLinesDown, QChar(0), nullptr);
    editor.CommandProcessor(K::MoveLinesDown, QChar(0), nullptr);
    ASSERT_TRUE(HasMarkedText(editor, "b\nc\na|"));
    // Two moves are answered by exactly two undos: the first gives b, a, c and the second a, b, c.
    // If a move were recorded as separate steps, such as a delete and an insert, the text would
    // still be partly moved here.
    editor.DoUndo();
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), QStringLiteral("a\r\nb\r\nc"));
}

TEST(BlockCommands, ReadOnlyIgnoresTheCommands)
{
    TWrenpad editor;
    editor.show();
    // Without the language the comment commands would have no tokens and change nothing anyway, so
    // the check would prove nothing about read-only.
    WithBlockCommentLanguage(editor);
    SetMarkedText(editor, "«a\nb»|");
    // Set after the text is loaded, because loading it is itself a change to the control.
    editor.SetReadOnly(true);
    for (const TWrenpadCommand command :
         {K::Tab, K::ShiftTab, K::BlockIndent, K::BlockUnindent, K::UpperCase, TWrenpadCommand(628),
          K::MoveLinesUp, K::MoveLinesDown, K::LineComment, K::BlockComment}) {
        editor.CommandProcessor(command, QChar(0), nullptr);
        EXPECT_TRUE(HasMarkedText(editor, "«a\nb»|")) << command;
    }
}

// Codings

QString RandomCodingText(QRandomGenerator &AGenerator, bool AASCII)
{
    QString text;
    // The upper bound is excluded, so a text has 1 to 39 characters and is never empty.
    const int length = int(AGenerator.bounded(1, 40));
    for (int i = 0; i < length; ++i) {
        if (AASCII) {
            text += QChar(char16_t(AGenerator.bounded(32, 127)));
        } else {
            // Covers characters of one, two, three and four UTF-8 bytes, among them one that takes
            // a surrogate pair in UTF-16, and the signs that HTML and URL coding must escape.
            static const char32_t pool[] = {U'a', U'Z', U' ',          U'&', U'<', U'%',
                                            U'é', U'€', U'\U0001D11E', U'ß', U'日'};
            const char32_t code = pool[AGenerator.bounded(int(std::size(pool)))];
            // Converts from the full code point so that a surrogate pair is added whole; half a
            // pair could not survive a trip through bytes.
            text += QString::fromUcs4(&code, 1);
        }
    }
    return text;
}

class CodingTest : public ::testing::Test
{
protected:
    void SetUp() override { Editor.show(); }
    // Returns the decoded text and leaves the encoded form in Encoded, so a test must call this
    // before it looks there. Without an encoding the document is set to UTF-8 each time, which
    // keeps the encoding of an earlier call in the same test from carrying over.
    QString RoundTrip(const QString &AText, TWrenpadCoding ACoding, TEncoding *AEncoding = nullptr)
    {
        Editor.SetText(AText);
        Editor.Lines()->SetEncoding(AEncoding ? AEncoding : TEncoding::UTF8());
        Editor.Encode(ACoding);
        Encoded = Editor.Text();
        Editor.Decode(ACoding);
        return Editor.Text();
    }
    TWrenpad Editor;
    QString Encoded;
};

TEST_F(CodingTest, DecodeUndoesEncode)
{
    using C = TWrenpadCoding;
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator generator(27);
    // Codings of any text, and those that keep only ASCII (character codes, or one byte each).
    const C anyText[] = {C::eBase32,   C::eBase64,   C::eBase85,   C::eBase91,  C::eBase128,
                         C::eBase256,  C::eBase1024, C::eBase4096, C::eRotate5, C::eRotate13,
                         C::eRotate18, C::eRotate47, C::eHTML,     C::eURL,     C::eBase64WithLineBreaks};
    // In a UTF-8 document these can't return other characters: "é" is written as two bytes and
    // would come back as two characters.
    const C asciiText[] = {C::eASCIIDecimal, C::eOctal, C::eHex, C::eHexWithoutSpaces, C::eBinary};
    for (int round = 0; round < 20; ++round) {
        const QString text = RandomCodingText(generator, false);
        const QString ascii = RandomCodingText(generator, true);
        for (const C coding : anyText) {
            SCOPED_TRACE(int(coding));
            EXPECT_EQ(RoundTrip(text, coding), text) << text.toStdString();
        }
        for (const C coding : asciiText) {
            SCOPED_TRACE(int(coding));
            EXPECT_EQ(RoundTrip(ascii, coding), ascii) << ascii.toStdString();
        }
        // The 16-bit hex forms in UTF-16 documents keep every character.
        for (TEncoding *encoding : {TEncoding::Unicode(), TEncoding::BigEndianUnicode()})
            for (const C coding : {C::eHex, C::eHexWithoutSpaces})
                EXPECT_EQ(RoundTrip(text, coding, encoding), text);
    }
}

TEST_F(CodingTest, ByteCodingsGiveASCIIInEveryDocumentEncoding)
{
    using C = TWrenpadCoding;
    const QString text = QString::fromUtf8("é€𝄞 & <x>");
    for (TEncoding *encoding : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
        for (const C coding : {C::eBase64WithLineBreaks, C::eHTML, C::eURL}) {
            SCOPED_TRACE(encoding->EncodingName().toStdString() + " " + std::to_string(int(coding)));
            EXPECT_EQ(RoundTrip(text, coding, encoding), text);
            // Plain ASCII output matters most in the UTF-16 documents, where raw bytes paired into
            // characters would give other code points.
            for (QChar c : Encoded)
                ASSERT_LT(c.unicode(), 128) << Encoded.toStdString();
        }
    }
}

TEST_F(CodingTest, Base64WithLineBreaksMatchesTheSystemTool)
{
    QStringList lines;
    // Long enough to wrap many times: the UTF-8 text with its CRLF breaks has 738 bytes, which
    // make 984 Base64 characters, or twelve lines of 76 and a last one of 72.
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1 with é and €").arg(i);
    Editor.SetText(lines.join(QStringLiteral("\r\n")));
    Editor.Lines()->SetEncoding(TEncoding::UTF8());
    // Taken before Encode replaces the text, so that the tool gets the same bytes as the editor's
    // coding.
    const QByteArray bytes = TEncoding::UTF8()->GetBytes(Editor.Text());
    QProcess base64;
    base64.start(QStringLiteral("base64"), {QStringLiteral("-w"), QStringLiteral("76")});
    ASSERT_TRUE(base64.waitForStarted());
    base64.write(bytes);
    // The tool reads until its input ends; with the channel left open it would keep waiting and
    // the wait below would time out.
    base64.closeWriteChannel();
    ASSERT_TRUE(base64.waitForFinished());
    Editor.Encode(TWrenpadCoding::eBase64WithLineBreaks);
    QString ours = Editor.Text();
    ours.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The tool ends its last line with a break and the editor does not, so one is added before
    // comparing.
    EXPECT_EQ(ours + u'\n', QString::fromLatin1(base64.readAllStandardOutput()));
}

TEST_F(CodingTest, HexInAByteDocumentReadsOneCharacterPerByte)
{
    using C = TWrenpadCoding;
    // Encoding writes the UTF-8 bytes; decoding turns each byte back into one character of its own.
    const struct
    {
        C Coding;
        QString Text, Encoded, Decoded;
    } cases[] = {
        {C::eHex, QString::fromUtf8("é"), QStringLiteral("C3 A9 "), QString::fromUtf16(u"\u00C3\u00A9")},
        {C::eHexWithoutSpaces, QString::fromUtf8("é"), QStringLiteral("C3A9"),
         QString::fromUtf16(u"\u00C3\u00A9")},
        {C::eHex, QStringLiteral("A B"), QStringLiteral("41 20 42 "), QStringLiteral("A B")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Encoded.toStdString());
        // Runs first because it fills Encoded for the next check. For "é" the bytes C3 and A9 come
        // back as U+00C3 and U+00A9, two characters for the one put in; "A B" is unchanged since
        // each of its characters is one byte. The spaced form also ends with a space after the
        // last pair.
        EXPECT_EQ(RoundTrip(c.Text, c.Coding), c.Decoded);
        EXPECT_EQ(Encoded, c.Encoded);
    }
}

TEST_F(CodingTest, AFailingDecodeChangesNothing)
{
    using C = TWrenpadCoding;
    // Each text breaks its own coding: signs outside the Base64 alphabet, a 9 and an x among octal
    // digits, a character reference without hex digits, and a percent sign with no digits after
    // it.
    const struct
    {
        C Coding;
        QString Text;
    } cases[] = {
        {C::eBase64, QStringLiteral("not base64 ***")},
        {C::eBase64WithLineBreaks, QStringLiteral("@@@@")},
        {C::eOctal, QStringLiteral("12 9x")},
        {C::eHTML, QStringLiteral("&#xZZ;")},
        {C::eURL, QStringLiteral("100%")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Coding));
        SetMarkedText(Editor, QStringLiteral("«") + c.Text + QStringLiteral("»|"));
        EXPECT_ANY_THROW(Editor.Decode(c.Coding));
        EXPECT_TRUE(HasMarkedText(Editor, QStringLiteral("«") + c.Text + QStringLiteral("»|")));
        // Loading the marked text emptied the undo list, so an entry here could only come from the
        // failed decode.
        EXPECT_FALSE(Editor.CanUndo());
    }
    // The empty coding is different from a failure: it returns without throwing and leaves text
    // and caret alone.
    SetMarkedText(Editor, "ab|c");
    Editor.Decode(C::eNone);
    EXPECT_TRUE(HasMarkedText(Editor, "ab|c"));
}

} // namespace
