/*
 * Turns the lines of an editor control into HTML paragraphs with inline styles, either as a string
 * or written to a stream. The finished lines gather in one list: the string form joins them at the
 * end, while saving writes the list out and empties it whenever it has grown to the block size.
 * Line building walks the control's highlighter token by token, so the highlighter's range must be
 * set for a line before its text is. Opening tags are kept per highlighter attribute and reused
 * for the whole life of the exporter.
 */
#include "editor/control/Wrenpad.Export.HTML.h"

#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"

#include <QIODevice>

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString Blank = QStringLiteral("&nbsp;");
// What a line's first attributed token is compared with, so that the walk can hold a pointer that
// is never null.
const QString NoElement;

bool HasOwnColor(TColor AColor)
{
    return AColor != clNone && AColor != clDefault;
}

int DigitCount(int AValue)
{
    int digits = 1;
    // The first division stands before the test, so 0 counts as one digit; 120 goes to 12, then 1,
    // then 0 and gives 3.
    for (AValue /= 10; AValue != 0; AValue /= 10)
        ++digits;
    return digits;
}

// AText HTML-encoded at the end of ATarget: plain runs in one piece each.
void AppendHTMLEncoded(QString &ATarget, QStringView AText)
{
    const QChar *const text = AText.data();
    const qsizetype n = AText.size();
    // Start of the run not copied yet. For a<b the run "a" is copied at index 1, the reference
    // follows, plain becomes 2 and the copy after the loop adds "b".
    qsizetype plain = 0;
    for (qsizetype i = 0; i < n; ++i) {
        QLatin1StringView reference;
        switch (text[i].unicode()) {
        case u'"':
            reference = QLatin1StringView("&quot;");
            break;
        case u'&':
            reference = QLatin1StringView("&amp;");
            break;
        case u'<':
            reference = QLatin1StringView("&lt;");
            break;
        case u'>':
            reference = QLatin1StringView("&gt;");
            break;
        default:
            // Goes on with the for loop, past the copying below, so an ordinary character only
            // lengthens the run.
            continue;
        }
        ATarget.append(text + plain, i - plain);
        ATarget += reference;
        plain = i + 1;
    }
    ATarget.append(text + plain, n - plain);
}

} // namespace

QString WrenpadColorToHTML(TColor AColor, TColor AFallback)
{
    // The fallback is taken only when it has a value itself; otherwise AColor goes to ColorToRGB
    // as it came.
    if (!HasOwnColor(AColor) && HasOwnColor(AFallback))
        AColor = AFallback;
    const TColor rgb = ColorToRGB(AColor);
    // Each part is padded to two digits, so 10 becomes "0a" and the result keeps its seven
    // characters.
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetGValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetBValue(rgb), 2, 16, QChar(u'0'));
}

QString WrenpadHTMLEncode(QStringView AText)
{
    QString result;
    result.reserve(AText.size());
    AppendHTMLEncoded(result, AText);
    return result;
}

TWrenpadExportHTML::TWrenpadExportHTML(TCustomWrenpad &AWrenpad, const TFont &AFont, const QString &ACharSet)
    : FWrenpad(AWrenpad), FFont(AFont), FCharSet(ACharSet.isEmpty() ? QStringLiteral("utf-8") : ACharSet)
{}

// Defined here because the header only declares TEncodingEncoder, and the unique_ptr needs the
// whole type to delete it.
TWrenpadExportHTML::~TWrenpadExportHTML() = default;

void TWrenpadExportHTML::SaveToStream(QIODevice *AStream, TEncoding *AEncoding)
{
    TEncoding *encoding = AEncoding ? AEncoding : TEncoding::UTF8();
    // Tested before any member is set, so a refused stream leaves the exporter as it was.
    if (!AStream || !AStream->isWritable())
        throw Exception(QStringLiteral("Stream write error"));
    // From here on a set FStream makes Add write full blocks; in AsText it is null and the lines
    // just gather.
    FStream = AStream;
    FEncoder = encoding->CreateEncoder();
    auto write = [&](const QByteArray &ABytes) {
        if (AStream->write(ABytes) != ABytes.size())
            throw Exception(QStringLiteral("Stream write error"));
    };
    try {
        write(encoding->GetPreamble());
        // What was built before goes first, then the page as it is built.
        WriteBlock();
        CreateHeader();
        CreateLines();
        CreateFooter();
        WriteBlock();
        // Every block passes false to the encoder, this last call true. It must follow the last
        // block, and whatever bytes it returns end the output.
        write(FEncoder->Encode(QString(), true));
    } catch (...) {
        // The stream belongs to the caller, so the pointer is dropped on failure too; a later Add
        // must not write to it.
        FStream = nullptr;
        FEncoder.reset();
        throw;
    }
    FStream = nullptr;
    FEncoder.reset();
}

void TWrenpadExportHTML::Add(QString ALine)
{
    // Counted with its line break, as WriteBlock and AsText will join it: "<html>" adds 8. The
    // size has to be read before the line is moved away.
    FPendingChars += ALine.size() + LineBreak.size();
    FStringList.append(std::move(ALine));
    if (FStream && FPendingChars >= FBlockChars)
        WriteBlock();
}

void TWrenpadExportHTML::WriteBlock()
{
    if (!FStream || FStringList.isEmpty())
        return;
    QString text;
    text.reserve(FPendingChars);
    for (const QString &line : std::as_const(FStringList)) {
        text += line;
        text += LineBreak;
    }
    // The list is emptied before the write, so lines whose write fails are not kept for another
    // try.
    FStringList.clear();
    FPendingChars = 0;
    // One encoder serves all blocks of a save, and false tells it that more text follows.
    const QByteArray bytes = FEncoder->Encode(text, false);
    if (FStream->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
}

QString TWrenpadExportHTML::AsText(bool AClipboardFormat)
{
    FStringList.clear();
    FPendingChars = 0;
    if (AClipboardFormat)
        CreateLines();
    else {
        CreateHeader();
        CreateLines();
        CreateFooter();
    }
    QString result;
    result.reserve(FPendingChars);
    for (const QString &line : std::as_const(FStringList)) {
        result += line;
        result += LineBreak;
    }
    return result;
}

void TWrenpadExportHTML::CreateHeader()
{
    Add(QStringLiteral("<!DOCTYPE HTML>"));
    Add(QStringLiteral("<html>"));
    Add(QStringLiteral("<head>"));
    // The name comes from the constructor, not from the encoding given to SaveToStream; the caller
    // has to make the two agree.
    Add(QStringLiteral("  <meta charset=\"") + FCharSet + QStringLiteral("\">"));
    Add(QStringLiteral("</head>"));
    Add(QStringLiteral("<body>"));
}

void TWrenpadExportHTML::CreateFooter()
{
    Add(QStringLiteral("</body>"));
    Add(QStringLiteral("</html>"));
}

void TWrenpadExportHTML::CreateLineNumberTemplate(int ALastIndex, QString &ABefore, QString &AAfter)
{
    const TFont &font = FWrenpad.Fonts().LineNumbers();
    const TWrenpadColors &colors = FWrenpad.Colors();
    // Room for the widest number, one letter to spare.
    const QString letters(DigitCount(ALastIndex) + 1, QChar(u'X'));
    // ALastIndex counts from zero while the numbers written count from one. Index 120 measures
    // four letters for 121; index 99 measures three, just enough for 100.
    const int width = FWrenpad.PaintHelper().TextWidth(letters);
    ABefore = QStringLiteral(
                  "<span style=\"display:inline-block;text-align:right;text-valign:center;;font-family:") +
              WrenpadHTMLEncode(font.Name()) + QStringLiteral(";font-size:") + QString::number(font.Size()) +
              QStringLiteral("pt;color:") + WrenpadColorToHTML(colors.LeftMarginLineNumbers(), clWindowText) +
              QStringLiteral(";background-color:") +
              WrenpadColorToHTML(colors.LeftMarginBackground(), clWindow) + QStringLiteral(";width:") +
              QString::number(width) + QStringLiteral("px\">");
    AAfter = QStringLiteral("&nbsp;</span>");
}

QString TWrenpadExportHTML::TokenStyle(TColor AForeground, TColor ABackground, TFontStyles AStyles,
                                       TColor ADefaultForeground, TColor ADefaultBackground) const
{
    QString result = QStringLiteral("box-sizing:border-box;font-family:") + WrenpadHTMLEncode(FFont.Name()) +
                     QStringLiteral(";font-size:") + QString::number(FFont.Size()) +
                     QStringLiteral("pt;color:") + WrenpadColorToHTML(AForeground, ADefaultForeground) +
                     QStringLiteral(";background-color:") +
                     WrenpadColorToHTML(ABackground, ADefaultBackground) + QStringLiteral(";font-weight:") +
                     (AStyles.Contains(TFontStyle::fsBold) ? QStringLiteral("700") : QStringLiteral("400"));
    if (AStyles.Contains(TFontStyle::fsItalic))
        result += QStringLiteral(";font-style:italic");
    if (AStyles.Contains(TFontStyle::fsUnderline))
        result += QStringLiteral(";text-decoration:underline");
    if (AStyles.Contains(TFontStyle::fsStrikeOut))
        result += QStringLiteral(";text-decoration:line-through");
    return result;
}

void TWrenpadExportHTML::CreateLines()
{
    TWrenpadLines &lines = *FWrenpad.Lines();
    if (lines.Count() == 0)
        return;
    int firstLine = 0;
    int lastLine = lines.Count() - 1;
    if (FWrenpad.SelectionAvailable()) {
        // Only the lines of the selection count, not its columns: a line selected in part is
        // exported whole. The end is bounded by the start, so the range cannot turn round.
        firstLine = qBound(0, FWrenpad.SelectionStartPosition().Line, lastLine);
        lastLine = qBound(firstLine, FWrenpad.SelectionEndPosition().Line, lastLine);
    }

    QString numberBefore, numberAfter;
    const bool lineNumbers = FWrenpad.Options().Contains(TWrenpadOption::eoShowLineNumbersInHTMLExport);
    if (lineNumbers)
        CreateLineNumberTemplate(lastLine, numberBefore, numberAfter);

    const TWrenpadColors &colors = FWrenpad.Colors();
    // Settled before the walk, so that the fallback handed to each token style is a real colour.
    const TColor foreground =
        HasOwnColor(colors.EditorForeground()) ? colors.EditorForeground() : clWindowText;
    const TColor background = HasOwnColor(colors.EditorBackground()) ? colors.EditorBackground() : clWindow;
    const QString paragraph = QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:") +
                              QString::number(FWrenpad.Fonts().Text().Size() + 1) +
                              QStringLiteral("pt;color:") + WrenpadColorToHTML(foreground) +
                              QStringLiteral(";background-color:") + WrenpadColorToHTML(background) +
                              QStringLiteral("\">");
    const QString paragraphEnd = QStringLiteral("<br style=\"box-sizing:border-box\"></p>");

    // The states of changed lines still being scanned are made final first.
    FWrenpad.RescanPendingHighlighterRangesTo(lastLine);
    IWrenpadHighlighter &highlighter = FWrenpad.Highlighter();
    highlighter.ResetRange();
    for (int i = firstLine; i <= lastLine; ++i) {
        // A line not scanned yet holds no state: the state the line above ended in serves, since the
        // lines are walked in order (and the first one starts from the document's start).
        if (i > 0)
            if (TWrenpadRange *range = lines.GetRanges(i - 1))
                highlighter.SetRange(range);
        const QString text = lines.GetExpandedString(i);
        highlighter.SetLine(text);
        QString html = paragraph;
        html.reserve(paragraph.size() + paragraphEnd.size() + text.size() * 4 + 64);
        if (lineNumbers) {
            html += numberBefore;
            html += QString::number(i + 1);
            html += numberAfter;
        }
        // Starts anew for each line, since a span may not reach across paragraphs. Runs are told
        // apart by name: neighbouring tokens of two attributes with the same name share the span
        // of the first.
        const QString *element = &NoElement; // the current element's name
        bool spanOpen = false;
        int blanks = 0; // blanks held back
        while (!highlighter.EndOfLine()) {
            const QStringView token = highlighter.TokenView();
            // A blank is not asked for its attribute, so it never ends a span. With the tokens
            // "if", " ", " ", "x" of two elements, both blanks are written inside the span of "x".
            if (token == u" ")
                ++blanks;
            else {
                // A token without an attribute changes nothing here and goes into whatever span is
                // open.
                if (const TWrenpadHighlighterAttribute *attribute = highlighter.TokenAttribute()) {
                    const QString &name = attribute->Element();
                    if (*element != name) {
                        // Closed by whether a span is open, so that a run of an element without a
                        // name is closed like any other.
                        if (spanOpen)
                            html += QStringLiteral("</span>");
                        html += SpanStart(*attribute, foreground, background);
                        spanOpen = true;
                    }
                    element = &name;
                }
                for (; blanks > 0; --blanks)
                    html += Blank;
                AppendHTMLEncoded(html, token);
            }
            highlighter.Next();
        }
        // Blanks still held back at this point are dropped, so a line's trailing blanks do not
        // reach the HTML.
        if (spanOpen)
            html += QStringLiteral("</span>");
        html += paragraphEnd;
        Add(std::move(html));
    }
}

const QString &TWrenpadExportHTML::SpanStart(const TWrenpadHighlighterAttribute &AAttribute,
                                             TColor ADefaultForeground, TColor ADefaultBackground)
{
    // Found by the attribute's address; the default colours are not part of the key, as one export
    // passes the same pair throughout. The reference returned holds only until the next new
    // attribute grows the vector, so the caller copies the text at once.
    for (const auto &[attribute, start] : FSpanStarts)
        if (attribute == &AAttribute)
            return start;
    FSpanStarts.emplace_back(&AAttribute,
                             QStringLiteral("<span style=\"") +
                                 TokenStyle(AAttribute.Foreground(), AAttribute.Background(),
                                            AAttribute.FontStyles(), ADefaultForeground, ADefaultBackground) +
                                 QStringLiteral("\">"));
    return FSpanStarts.back().second;
}
