#include "editor/control/Wrenpad.Export.HTML.h"

#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"

#include <QIODevice>

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString Blank = QStringLiteral("&nbsp;");

bool HasOwnColor(TColor AColor)
{
    return AColor != clNone && AColor != clDefault;
}

int DigitCount(int AValue)
{
    int digits = 1;
    for (AValue /= 10; AValue != 0; AValue /= 10)
        ++digits;
    return digits;
}

} // namespace

QString WrenpadColorToHTML(TColor AColor, TColor AFallback)
{
    if (!HasOwnColor(AColor) && HasOwnColor(AFallback))
        AColor = AFallback;
    const TColor rgb = ColorToRGB(AColor);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetGValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetBValue(rgb), 2, 16, QChar(u'0'));
}

QString WrenpadHTMLEncode(QStringView AText)
{
    QString result;
    result.reserve(AText.size());
    for (QChar c : AText)
        switch (c.unicode()) {
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        default:
            result += c;
        }
    return result;
}

TWrenpadExportHTML::TWrenpadExportHTML(TCustomWrenpad &AWrenpad, const TFont &AFont, const QString &ACharSet)
    : FWrenpad(AWrenpad), FFont(AFont), FCharSet(ACharSet.isEmpty() ? QStringLiteral("utf-8") : ACharSet)
{}

void TWrenpadExportHTML::SaveToStream(QIODevice *AStream, TEncoding *AEncoding)
{
    CreateHeader();
    CreateLines();
    CreateFooter();
    TEncoding *encoding = AEncoding ? AEncoding : TEncoding::UTF8();
    QString text;
    for (const QString &line : std::as_const(FStringList))
        text += line + LineBreak;
    const QByteArray bytes = encoding->GetPreamble() + encoding->GetBytes(text);
    if (!AStream || !AStream->isWritable() || AStream->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
}

QString TWrenpadExportHTML::AsText(bool AClipboardFormat)
{
    FStringList.clear();
    if (AClipboardFormat)
        CreateLines();
    else {
        CreateHeader();
        CreateLines();
        CreateFooter();
    }
    QString result;
    for (const QString &line : std::as_const(FStringList))
        result += line + LineBreak;
    return result;
}

void TWrenpadExportHTML::CreateHeader()
{
    FStringList << QStringLiteral("<!DOCTYPE HTML>") << QStringLiteral("<html>") << QStringLiteral("<head>")
                << QStringLiteral("  <meta charset=\"") + FCharSet + QStringLiteral("\">")
                << QStringLiteral("</head>") << QStringLiteral("<body>");
}

void TWrenpadExportHTML::CreateFooter()
{
    FStringList << QStringLiteral("</body>") << QStringLiteral("</html>");
}

void TWrenpadExportHTML::CreateLineNumberTemplate(int ALastIndex, QString &ABefore, QString &AAfter)
{
    const TFont &font = FWrenpad.Fonts().LineNumbers();
    const TWrenpadColors &colors = FWrenpad.Colors();
    // Room for the widest number, one letter to spare.
    const QString letters(DigitCount(ALastIndex) + 1, QChar(u'X'));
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
        firstLine = qBound(0, FWrenpad.SelectionStartPosition().Line, lastLine);
        lastLine = qBound(firstLine, FWrenpad.SelectionEndPosition().Line, lastLine);
    }

    QString numberBefore, numberAfter;
    const bool lineNumbers = FWrenpad.Options().Contains(TWrenpadOption::eoShowLineNumbersInHTMLExport);
    if (lineNumbers)
        CreateLineNumberTemplate(lastLine, numberBefore, numberAfter);

    const TWrenpadColors &colors = FWrenpad.Colors();
    const TColor foreground =
        HasOwnColor(colors.EditorForeground()) ? colors.EditorForeground() : clWindowText;
    const TColor background = HasOwnColor(colors.EditorBackground()) ? colors.EditorBackground() : clWindow;
    const QString paragraph = QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:") +
                              QString::number(FWrenpad.Fonts().Text().Size() + 1) +
                              QStringLiteral("pt;color:") + WrenpadColorToHTML(foreground) +
                              QStringLiteral(";background-color:") + WrenpadColorToHTML(background) +
                              QStringLiteral("\">");
    const QString paragraphEnd = QStringLiteral("<br style=\"box-sizing:border-box\"></p>");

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
        QString element, html, blanks;
        bool spanOpen = false;
        while (!highlighter.EndOfLine()) {
            const QStringView token = highlighter.TokenView();
            if (token == u" ")
                blanks += Blank;
            else {
                const QString encoded = WrenpadHTMLEncode(token);
                if (const TWrenpadHighlighterAttribute *attribute = highlighter.TokenAttribute()) {
                    const QString &name = attribute->Element();
                    // Closed by whether a span is open, so that a run of an element without a name
                    // is closed like any other.
                    if (spanOpen && element != name) {
                        html += QStringLiteral("</span>");
                        spanOpen = false;
                    }
                    if (name != element) {
                        html += QStringLiteral("<span style=\"") +
                                TokenStyle(attribute->Foreground(), attribute->Background(),
                                           attribute->FontStyles(), foreground, background) +
                                QStringLiteral("\">");
                        spanOpen = true;
                    }
                    html += blanks;
                    html += encoded;
                    element = name;
                } else {
                    html += blanks;
                    html += encoded;
                }
                blanks.clear();
            }
            highlighter.Next();
        }
        if (spanOpen)
            html += QStringLiteral("</span>");
        FStringList << paragraph +
                           (lineNumbers ? numberBefore + QString::number(i + 1) + numberAfter : QString()) +
                           html + paragraphEnd;
    }
}
