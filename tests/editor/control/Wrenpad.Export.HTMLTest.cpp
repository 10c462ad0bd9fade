/*
 * Exports small texts from an editor as HTML and compares the outcome with markup spelled out by
 * hand. The fixture loads a text together with a highlighter built in code, so the colours and
 * styles in the expected spans are known exactly. Most checks on single lines strip the paragraph
 * tags first and compare what is left. The saving tests take the exported page as their reference,
 * encode it themselves and expect the same bytes in the stream, however the page is cut into
 * blocks. The last test hands a saved page to an outside HTML parser.
 */
#include "editor/control/Wrenpad.Export.HTML.h"

#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "platform/Encoding.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A small C-like language built in code: keywords (two lists of one element), block comments,
// strings, and the editor element for everything else.
class TTreeHighlighter final : public IWrenpadHighlighter
{
public:
    // The colours and styles set here appear again as text in the span constants further down, so
    // a change in one place needs the same change in the other.
    TTreeHighlighter()
    {
        TWrenpadRange *main = H.MainRules();
        // No background is given on purpose: the export has to fill in the editor's own, which is
        // white in EditorSpan.
        SetAttribute(main->Attribute(), "Editor", RGB(0x10, 0x20, 0x30), clNone, {});
        Keywords = AddWords(main, {"int", "return"});
        SetAttribute(Keywords->Attribute(), "ReservedWord", RGB(0, 0, 0x80), RGB(0xff, 0xff, 0xe0),
                     TFontStyles{TFontStyle::fsBold});
        // A second list with the same element name and look as the first. It lets a test show that
        // the export joins neighbouring tokens by element, even if they come from different lists.
        MoreKeywords = AddWords(main, {"if"});
        SetAttribute(MoreKeywords->Attribute(), "ReservedWord", RGB(0, 0, 0x80), RGB(0xff, 0xff, 0xe0),
                     TFontStyles{TFontStyle::fsBold});
        Comment = AddRange(main, "/*", "*/", TWrenpadRangeType::ttBlockComment);
        SetAttribute(Comment->Attribute(), "Comment", RGB(0, 0x80, 0), RGB(0xf0, 0xf0, 0xf0),
                     TFontStyles{TFontStyle::fsItalic, TFontStyle::fsUnderline});
        String = AddRange(main, "\"", "\"", TWrenpadRangeType::ttString);
        SetAttribute(String->Attribute(), "String", RGB(0xff, 0x80, 0), RGB(0xff, 0xff, 0xff),
                     TFontStyles{TFontStyle::fsStrikeOut});
    }

    // The scanning calls from here on are handed to H unchanged; this class adds just the rules
    // and a few fixed answers.
    void ResetRange() override { H.ResetRange(); }
    void SetRange(TWrenpadRange *ARange) override { H.SetRange(ARange); }
    TWrenpadRange *Range() const override { return H.Range(); }
    void SetLine(const QString &AText) override { H.SetLine(AText); }
    void Next() override { H.Next(); }
    bool EndOfLine() const override { return H.EndOfLine(); }
    QStringView TokenView() const override { return H.GetTokenView(); }
    int TokenPosition() const override { return H.TokenPosition(); }
    int TokenLength() const override { return H.TokenLength(); }
    TWrenpadHighlighterAttribute *TokenAttribute() const override { return H.TokenAttribute(); }
    // A token may have no attribute, and then it has no styles either.
    TFontStyles TokenFontStyles() const override
    {
        return H.TokenAttribute() ? H.TokenAttribute()->FontStyles() : TFontStyles{};
    }
    TWrenpadRangeType TokenType() const override { return H.TokenType(); }
    bool RightToLeftToken() const override { return H.RightToLeftToken(); }
    // The rules are complete once the constructor has run, so there is no loading phase to report
    // and LoadFromJSON has nothing to do.
    bool Loaded() const override { return true; }
    bool Loading() const override { return false; }
    bool Changed() const override { return false; }
    bool BreakTokenOnCharsetChange() const override { return H.BreakTokenOnCharsetChange(); }
    void SetBreakTokenOnCharsetChange(bool AValue) override { H.SetBreakTokenOnCharsetChange(AValue); }
    void SetOption(TWrenpadHighlighterOption AOption, bool AEnabled) override
    {
        H.SetOption(AOption, AEnabled);
    }
    void LoadFromJSON() override {}
    TWrenpadCharSet ExcludedWordBreakCharacters() const override { return {}; }
    TWrenpadCharSet CommentCharacters() const override { return {}; }
    bool HasComments() const override { return true; }
    void GetKeywords(QStringList &AList) const override { H.GetKeywords(&AList); }

    // H holds the rule tree. The pointers below are borrowed from that tree and are valid as long
    // as H is.
    TWrenpadHighlighter H;
    TWrenpadKeyList *Keywords, *MoreKeywords;
    TWrenpadRange *Comment, *String;

private:
    static void SetAttribute(TWrenpadHighlighterAttribute *AAttribute, const QString &AElement,
                             TColor AForeground, TColor ABackground, TFontStyles AStyles)
    {
        AAttribute->SetElement(AElement);
        AAttribute->SetForeground(AForeground);
        AAttribute->SetBackground(ABackground);
        AAttribute->SetFontStyles(AStyles);
    }
    // Ownership of the list moves to ARange. The returned pointer is for setting the attribute
    // afterwards and must not be deleted.
    static TWrenpadKeyList *AddWords(TWrenpadRange *ARange, const QStringList &AWords)
    {
        auto list = std::make_unique<TWrenpadKeyList>();
        list->SetTokenType(TWrenpadRangeType::ttReservedWord);
        list->AddStrings(AWords);
        return ARange->AddKeyList(std::move(list));
    }
    // The token lists are cleared before the pair is added, so AOpen and AClose are the one pair
    // that opens and closes the range. As with the key lists, the parent takes ownership and the
    // caller gets a borrowed pointer.
    static TWrenpadRange *AddRange(TWrenpadRange *AParent, const QString &AOpen, const QString &AClose,
                                   TWrenpadRangeType AType)
    {
        auto range = std::make_unique<TWrenpadRange>();
        range->OpenToken().Clear();
        range->CloseToken().Clear();
        range->AddTokenRange(AOpen, TWrenpadBreakType::btUnspecified, AClose,
                             TWrenpadBreakType::btUnspecified);
        range->SetTokenType(AType);
        return AParent->AddRange(std::move(range));
    }
};

// Must stay above the span constants: they are built from it at start-up, and constants of one
// source file are initialised in the order they are written.
const QString Font = QStringLiteral("font-family:Courier New;font-size:9pt");
// The opening tags of the runs of the language above, in the control's default text font.
const QString EditorSpan = "<span style=\"box-sizing:border-box;" + Font +
                           ";color:#102030;background-color:#ffffff;font-weight:400\">";
// RGB(0, 0, 0x80) becomes #000080, RGB(0xff, 0xff, 0xe0) becomes #ffffe0, and bold becomes weight
// 700. The other runs keep weight 400.
const QString KeywordSpan = "<span style=\"box-sizing:border-box;" + Font +
                            ";color:#000080;background-color:#ffffe0;font-weight:700\">";
// Italic and underline follow the weight as separate properties. The comparison is by text, so
// their order counts.
const QString CommentSpan =
    "<span style=\"box-sizing:border-box;" + Font +
    ";color:#008000;background-color:#f0f0f0;font-weight:400;font-style:italic;text-decoration:underline\">";
const QString StringSpan =
    "<span style=\"box-sizing:border-box;" + Font +
    ";color:#ff8000;background-color:#ffffff;font-weight:400;text-decoration:line-through\">";
const QString End = QStringLiteral("</span>");

// Readable in a failure message.
std::string Str(const QStringList &ALines)
{
    return ALines.join(QStringLiteral("\n")).toStdString();
}

// Each test gets a new fixture and so a new editor; options and colours set in one test do not
// reach the next.
class WrenpadExportHTMLTest : public ::testing::Test
{
protected:
    // Can be called several times in one test. It replaces the text and the highlighter and leaves
    // options, colours and fonts as they were set.
    void Load(const QString &AText)
    {
        Editor.Lines()->SetText(AText);
        Editor.SetHighlighter(std::make_unique<TTreeHighlighter>());
    }
    // Builds a new exporter for each call, so the result reflects the editor's settings at that
    // moment. By default it gives the clipboard form, without a page around it.
    QString Export(bool AClipboardFormat = true, const QString &ACharSet = QString())
    {
        TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text(), ACharSet);
        return exporter.AsText(AClipboardFormat);
    }
    // The HTML of each exported line between its paragraph and line-break tags.
    QStringList Bodies()
    {
        // The checks inside are EXPECT and not ASSERT, because ASSERT needs a function that
        // returns void. SkipEmptyParts drops the empty piece after the last line break, while an
        // empty text line still has its paragraph tags and stays in the list.
        QStringList result;
        const QString paragraphEnd = QStringLiteral("<br style=\"box-sizing:border-box\"></p>");
        for (const QString &line : Export().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(line.startsWith(Paragraph)) << line.toStdString();
            EXPECT_TRUE(line.endsWith(paragraphEnd)) << line.toStdString();
            result << line.mid(Paragraph.size(), line.size() - Paragraph.size() - paragraphEnd.size());
        }
        return result;
    }

    TWrenpad Editor;
    // Holds the editor's default colours, black on white. A test that changes those colours has to
    // compare with Export() directly, since Bodies() expects this exact opening.
    const QString Paragraph = QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:10pt;"
                                             "color:#000000;background-color:#ffffff\">");
};

// Blanks wait until the next token is known. In "x  return" the two blanks follow "x", but the
// next token has another element, so the editor span closes right after "x" and the blanks go into
// the keyword span. If no token follows, they are not written.
TEST_F(WrenpadExportHTMLTest, OneSpanPerElementRunWithBlanksHeldBack)
{
    const struct
    {
        const char *Text;
        QString Html;
    } cases[] = {
        // Two key lists of one element share a span, blank included.
        {"int if", KeywordSpan + "int&nbsp;if" + End},
        // Another element: the blank opens the next span.
        {"int x", KeywordSpan + "int" + End + EditorSpan + "&nbsp;x" + End},
        {"x  return", EditorSpan + "x" + End + KeywordSpan + "&nbsp;&nbsp;return" + End},
        // Blanks at the end of a line are dropped.
        {"int  ", KeywordSpan + "int" + End},
        {"  ", QString()},
        {"\"s\" /*c*/", StringSpan + "&quot;s&quot;" + End + CommentSpan + "&nbsp;/*c*/" + End},
        // Markup characters are written as references, in every kind of run.
        {"a<b & \"<>\"",
         EditorSpan + "a&lt;b&nbsp;&amp;" + End + StringSpan + "&nbsp;&quot;&lt;&gt;&quot;" + End},
    };
    for (const auto &c : cases) {
        // Every case loads its text anew and is a single line, so the expected HTML is that line's
        // whole body.
        Load(QString::fromUtf8(c.Text));
        EXPECT_EQ(Str(Bodies()), Str({c.Html})) << c.Text;
    }
}

TEST_F(WrenpadExportHTMLTest, RangesCarryOverLinesAndSelectionsExportWholeLines)
{
    Load("int a; /* open\nst\tshut */ if\n\"x\"");
    // The export of the whole text. The selections below are compared with its lines, so they must
    // come out the same as in a full export.
    const QStringList all = Bodies();
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].endsWith(CommentSpan + "&nbsp;/*&nbsp;open" + End)) << all[0].toStdString();
    // A tab is written as the blanks of the expanded line (tab width 2); the comment goes on from the
    // line above.
    EXPECT_EQ(Str({all[1]}),
              Str({CommentSpan + "st&nbsp;&nbsp;shut&nbsp;*/" + End + KeywordSpan + "&nbsp;if" + End}));
    EXPECT_EQ(Str({all[2]}), Str({StringSpan + "&quot;x&quot;" + End}));

    // A selection inside one line exports that whole line, with the state of the line above.
    Editor.SetTextPositionAndSelection({3, 1}, {2, 1}, {4, 1});
    // Positions are {Char, Line}, with Char counted from 1 and Line from 0. The selection covers
    // part of the second line, yet the full line is expected.
    ASSERT_TRUE(Editor.SelectionAvailable());
    EXPECT_EQ(Str(Bodies()), Str({all[1]}));
    // A selection over two lines, reversed.
    Editor.SetTextPositionAndSelection({1, 1}, {2, 2}, {1, 1});
    EXPECT_EQ(Str(Bodies()), Str({all[1], all[2]}));

    // Lines not scanned yet (no stored state) are walked on from the state the line above ended in.
    for (int i = 0; i < Editor.Lines()->Count(); ++i)
        Editor.Lines()->SetRanges(i, nullptr);
    // Start and end are the same place, which clears the selection from the step before. Otherwise
    // the export would still be limited to two lines.
    Editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
    ASSERT_FALSE(Editor.SelectionAvailable());
    // The same result as with stored states, including the comment that runs on into the second
    // line.
    EXPECT_EQ(Str(Bodies()), Str(all));
}

TEST_F(WrenpadExportHTMLTest, ControlCharactersAreWrittenAsTheyAreHeld)
{
    // The zero character is joined in as a QChar, since a plain C string would end at it. The
    // editor holds it as character 26, and that is what the export has to contain.
    Load(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"));
    const QStringList bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies[0].contains(QChar(26))) << bodies[0].toStdString();
    EXPECT_FALSE(bodies[0].contains(QChar(u'\0')));
}

TEST_F(WrenpadExportHTMLTest, LineNumbersTakeTheWidthOfTheLastIndexAndALetter)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("int");
    // 120 lines have the indexes 0 to 119, while the numbers printed run from 1 to 120.
    Load(lines.join(u'\n'));
    Editor.Colors().SetLeftMarginLineNumbers(RGB(0xff, 0x80, 0));
    Editor.Colors().SetLeftMarginBackground(RGB(0x12, 0xab, 0xef));
    // A font and colours that differ from those of the text, so the expected span shows that the
    // numbers use their own settings.
    Editor.Fonts().LineNumbers().SetName(QStringLiteral("DejaVu Sans Mono"));
    // Setting colours and a font alone brings no numbers; the option below does.
    EXPECT_EQ(Export().indexOf(u"display:inline-block"), -1);

    Editor.SetOption(TWrenpadOption::eoShowLineNumbersInHTMLExport, true);
    const QStringList output = Export().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(output.size(), 120);
    // The last index, 119, has three digits.
    const int width = Editor.PaintHelper().TextWidth(u"XXXX");
    // Guards the check itself: if three and four letters were equally wide, a wrong letter count
    // would go unnoticed.
    ASSERT_NE(width, Editor.PaintHelper().TextWidth(u"XXX"));
    const QString number =
        "<span style=\"display:inline-block;text-align:right;text-valign:center;;"
        "font-family:DejaVu Sans Mono;font-size:8pt;color:#ff8000;background-color:#12abef;"
        "width:" +
        QString::number(width) + "px\">";
    // The blank after the number belongs to the number's span, and the code's first span starts
    // after it.
    EXPECT_EQ(output[0], Paragraph + number + "1&nbsp;</span>" + KeywordSpan + "int" + End +
                             "<br style=\"box-sizing:border-box\"></p>");
    EXPECT_TRUE(output[119].startsWith(Paragraph + number + "120&nbsp;</span>"));

    // Nine lines: one digit and a letter.
    Load(lines.mid(0, 9).join(u'\n'));
    // The last index is 8, so the width is that of two letters. The line number option is still
    // on, as Load leaves options alone.
    EXPECT_TRUE(Export().contains("width:" + QString::number(Editor.PaintHelper().TextWidth(u"XX")) +
                                  "px\">9&nbsp;</span>"));
}

TEST_F(WrenpadExportHTMLTest, ColoursWithoutAValueFallBackToTheEditorColours)
{
    Load("x");
    // A background other than the default white, so that the fallback can be told from a fixed
    // value.
    Editor.Colors().SetEditorBackground(RGB(0x20, 0x20, 0x20));
    Editor.Colors().SetEditorForeground(clWindowText);
    const QString text = Export();
    // The editor run has no background of its own: it takes the paragraph's.
    EXPECT_TRUE(text.contains("color:#102030;background-color:#202020;")) << text.toStdString();
    // clWindowText is a system colour whose value depends on the platform. The test resolves it
    // the same way and writes each part as two hex digits, so 0 becomes "00".
    const TColor windowText = ColorToRGB(clWindowText);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:10pt;"
                                               "color:#%1%2%3;background-color:#202020\">")
                                    .arg(GetRValue(windowText), 2, 16, QChar(u'0'))
                                    .arg(GetGValue(windowText), 2, 16, QChar(u'0'))
                                    .arg(GetBValue(windowText), 2, 16, QChar(u'0'))))
        << text.toStdString();
}

TEST_F(WrenpadExportHTMLTest, ClipboardTextHasNoPageAroundIt)
{
    Load("int\nx");
    // The bare body, with one paragraph for each of the two lines. The full page below must end
    // with exactly this text plus the closing tags.
    const QString body = Export(true);
    for (const char *tag : {"<!DOCTYPE", "<html", "<head", "<meta", "<body", "</body>", "</html>"})
        EXPECT_FALSE(body.contains(QString::fromLatin1(tag))) << tag;
    EXPECT_EQ(body.count(QStringLiteral("<p ")), 2);

    const QString page = Export(false);
    EXPECT_TRUE(page.startsWith("<!DOCTYPE HTML>\r\n<html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
                                "</head>\r\n<body>\r\n"));
    EXPECT_TRUE(page.endsWith(body + "</body>\r\n</html>\r\n"));
    // The character set passed in is named in the meta tag in place of utf-8.
    EXPECT_TRUE(Export(false, "windows-1252").contains("  <meta charset=\"windows-1252\">\r\n"));

    // Each call builds its text afresh.
    TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text());
    EXPECT_EQ(exporter.AsText(false).toStdString(), page.toStdString());
    // Had the second call added to the text of the first, the page would come out twice.
    EXPECT_EQ(exporter.AsText(false).toStdString(), page.toStdString());
}

TEST_F(WrenpadExportHTMLTest, SavedPageCarriesTheEncodingsMarkAndCrLf)
{
    // Both "é" and "€" lie outside ASCII, so each encoding below gives different bytes for them.
    Load("int é\n\"€\"");
    const QString page = Export(false);
    // Looks for a line feed without a carriage return before it. The lines were loaded with bare
    // line feeds, so the export has to write its own line ends.
    ASSERT_FALSE(page.contains(QRegularExpression("[^\r]\n")));
    // No encoding means UTF-8 with its mark EF BB BF. Unicode starts with FF FE, and ANSI has no
    // mark, so its file is just the encoded page.
    const struct
    {
        TEncoding *Encoding;
        QByteArray Bytes;
    } cases[] = {
        {nullptr, "\xEF\xBB\xBF" + page.toUtf8()},
        {TEncoding::UTF8(), "\xEF\xBB\xBF" + page.toUtf8()},
        {TEncoding::Unicode(), QByteArray("\xFF\xFE") + TEncoding::Unicode()->GetBytes(page)},
        {TEncoding::ANSI(), TEncoding::ANSI()->GetBytes(page)},
    };
    for (const auto &c : cases) {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text());
        exporter.SaveToStream(&stream, c.Encoding);
        EXPECT_EQ(stream.data(), c.Bytes) << (c.Encoding ? c.Encoding->EncodingName().toStdString() : "none");
    }
    // 0x80 is the euro sign in Windows-1252. Finding it shows that the sign was encoded and not
    // replaced by a question mark.
    EXPECT_TRUE(TEncoding::ANSI()->GetBytes(page).contains("\x80"));

    // A stream that takes nothing is an error, not a saved page.
    QBuffer closed;
    // The buffer was never opened, so writing to it fails, and the exporter has to turn that into
    // an exception.
    TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text());
    EXPECT_THROW(exporter.SaveToStream(&closed), Exception);
}

// A buffer that counts its writes and takes at most Limit bytes in all.
class TCountingBuffer : public QBuffer
{
public:
    int Writes = 0;
    // The default is so large that nothing is refused, and a test that wants a failure lowers it.
    qint64 Limit = std::numeric_limits<qint64>::max();

protected:
    qint64 writeData(const char *AData, qint64 ALength) override
    {
        ++Writes;
        // A write that does not fit is refused whole. With 9,500 bytes held and a limit of 10,000,
        // 500 more are taken but 501 are not. The result -1 is how a QIODevice reports an error.
        if (size() + ALength > Limit)
            return -1;
        return QBuffer::writeData(AData, ALength);
    }
};

TEST_F(WrenpadExportHTMLTest, PageWrittenInBlocksEqualsThePageInOneBlock)
{
    // Ranges that run over the ends of blocks, markup, tabs and characters beyond ASCII and the BMP.
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << (i % 7 == 0   ? QStringLiteral("int a%1 = 1; /* open é").arg(i)
                  : i % 7 == 3 ? QStringLiteral("\tstill 😀 */ return \"<%1>\";").arg(i)
                               : QStringLiteral("if (x < %1) { y & z; }").arg(i));
    Load(lines.join(u'\n'));
    Editor.SetOption(TWrenpadOption::eoShowLineNumbersInHTMLExport, true);
    const QString page = Export(false);
    // Makes sure that the page is long enough for the 8,000 character blocks to need several
    // writes.
    ASSERT_GT(page.size(), 40 * 1024);
    for (TEncoding *encoding : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::UTF7()}) {
        // The expected bytes: one mark at the start, then the page encoded in a single call. A
        // mark repeated for each block would show up as a difference. UTF-7 is a strict case, as
        // it switches in and out of Base64 and a cut inside such a run changes the bytes.
        const QByteArray whole = encoding->GetPreamble() + encoding->GetBytes(page);
        for (const qsizetype blockChars :
             {qsizetype(1), qsizetype(300), qsizetype(8000), TWrenpadExportHTML::DefaultBlockChars}) {
            TCountingBuffer stream;
            stream.open(QIODevice::WriteOnly);
            TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text());
            exporter.SetBlockChars(blockChars);
            exporter.SaveToStream(&stream, encoding);
            EXPECT_EQ(stream.data(), whole) << encoding->EncodingName().toStdString() << " " << blockChars;
            // Written as it goes: a block of lines at a time, not the page at once.
            if (blockChars <= 8000) {
                // The page has more than 40,960 characters, so the quotient is at least 5 and at
                // least six writes are needed. A larger default block size is exempt, since it may
                // take the page in fewer writes.
                EXPECT_GT(stream.Writes, int(page.size() / 8000)) << blockChars;
            }
        }
    }

    // A stream that stops taking bytes after a few blocks is an error.
    TCountingBuffer full;
    // Less than the page needs but more than one block of 1,000 characters, so the failure comes
    // after some output was taken.
    full.Limit = 10000;
    full.open(QIODevice::WriteOnly);
    TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text());
    exporter.SetBlockChars(1000);
    EXPECT_THROW(exporter.SaveToStream(&full), Exception);
}

TEST_F(WrenpadExportHTMLTest, PageParsesAsHTML)
{
    // Markup inside a comment and a string, a tab, an empty line, blanks at a line's end and a
    // comment over two lines, all in one page.
    Load("int main() /* a < b && c > \"d\" */\n\treturn \"<p>&amp;\";\n\n  if   \n/* open\nstill */");
    Editor.SetOption(TWrenpadOption::eoShowLineNumbersInHTMLExport, true);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = folder.filePath("page.html");
    {
        // The inner block closes the file before the parser reads it, so no bytes are left in a
        // buffer.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TWrenpadExportHTML exporter(Editor, Editor.Fonts().Text());
        exporter.SaveToStream(&file);
    }
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), fileName});
    // Fails if the tool cannot be started or takes longer than 30 s.
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(xmllint.exitCode(), 0);
    // A parser can complain and still exit with 0, so its error output has to be empty as well.
    EXPECT_EQ(xmllint.readAllStandardError().toStdString(), "");
    EXPECT_EQ(xmllint.readAllStandardOutput().toStdString(), "");
}

} // namespace
