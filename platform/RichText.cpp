// The Rich Text reader: one pass over the bytes with a stack of group states.

#include "platform/RichText.h"

#include "platform/Encoding.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>
#include <vector>

namespace {

// Where the text of a group goes.
enum class TRichTextDestination { Text, Skip, FontTable, ColorTable };

// State that a brace group inherits and may change. An opening brace copies it and the closing
// brace drops the copy, so changes never leak into the enclosing group.
struct TRichTextGroup
{
    TRichTextDestination Destination = TRichTextDestination::Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    // The default of 24 comes out as 12 points.
    int FontSize = 24; // half-points
    int Font = -1;
    // Index into the colour table; 0 leaves the text without a colour of its own.
    int Color = 0;
    int UnicodeSkip = 1;
};

// Destinations whose text is never shown.
bool RichTextSkippedDestination(const QByteArray &AWord)
{
    // Compared as whole words, without the backslash. The field instruction (fldinst) is listed
    // but the field result is not, so a field shows its result only.
    static const char *const Names[] = {
        "pict", "info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "object", "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl", "revtbl", "fldinst",
        "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "nonshppict", "shppict", "pgdsctbl",
        "mmathPr", "xe", "tc", "txe", "userprops", "template", "docvar", "objdata", "blipuid", "panose",
        "falt", "fontemb", "fontfile", "listtext", "pntext", "pntxta", "pntxtb", "wgrffmtfilter", "operator",
        "title", "subject", "author", "keywords", "comment", "doccomm"};
    for (const char *name : Names)
        if (AWord == name)
            return true;
    return false;
}

// Text passes through two buffers: Byte gathers raw bytes, FlushBytes decodes them into FPending,
// and Flush writes that to the document. The reader refers to the caller's byte array without
// copying it, and its position and tables are not reset, so one object serves for one Run.
class TRichTextReader
{
public:
    TRichTextReader(const QByteArray &AData, QTextDocument &ADocument)
        : FData(AData), FDocument(ADocument), FCursor(&ADocument)
    {
    }

    void Run()
    {
        FDocument.clear();
        FCursor = QTextCursor(&FDocument);
        // The base state stays on the stack throughout, which keeps Group() valid even for text
        // outside all braces.
        FStack.push_back(TRichTextGroup());
        const qsizetype size = FData.size();
        while (FPos < size) {
            const char c = FData.at(FPos);
            if (c == '{') {
                Flush();
                TRichTextGroup group = FStack.back();
                FStack.push_back(group);
                ++FPos;
                FGroupStart = true;
                // Skips the reset at the end of the loop, so that exactly the next token sees
                // FGroupStart set.
                continue;
            }
            if (c == '}') {
                // Must come before EndGroup: Flush takes the format from the top of the stack,
                // which is still the closing group's.
                Flush();
                EndGroup();
                ++FPos;
            } else if (c == '\\')
                ControlSymbolOrWord();
            else if (c == '\r' || c == '\n')
                ++FPos;
            else {
                Byte(static_cast<unsigned char>(c));
                ++FPos;
            }
            FGroupStart = false;
        }
        // Data cut off before its last closing brace still delivers the text gathered so far.
        Flush();
    }

private:
    TRichTextGroup &Group() { return FStack.back(); }

    void EndGroup()
    {
        // The group's last font-table entry may lack its semicolon.
        if (Group().Destination == TRichTextDestination::FontTable && FFontIndex >= 0 && !FFontName.isEmpty())
            EndFontEntry();
        // A surplus closing brace leaves the base state in place.
        if (FStack.size() > 1)
            FStack.pop_back();
    }

    void EndFontEntry()
    {
        // A later entry with the same number replaces the earlier one. Clearing the name
        // afterwards keeps the closing brace from storing the entry a second time.
        FFonts.insert(FFontIndex, DecodeBytes(FFontName).trimmed());
        FFontName.clear();
    }

    QString DecodeBytes(const QByteArray &ABytes) const
    {
        // Bytes are decoded as a whole run, because a double-byte character may arrive as two
        // separate \'hh escapes.
        TEncoding *encoding = TEncoding::GetEncoding(FCodePage);
        return (encoding ? encoding : TEncoding::ANSI())->GetString(ABytes);
    }

    // A byte of text in the document's code page.
    void Byte(unsigned char AByte)
    {
        if (FSkipCount > 0) {
            --FSkipCount;
            return;
        }
        switch (Group().Destination) {
        case TRichTextDestination::Skip:
            return;
        case TRichTextDestination::FontTable:
            if (AByte == ';')
                EndFontEntry();
            else
                FFontName.append(char(AByte));
            return;
        case TRichTextDestination::ColorTable:
            if (AByte == ';') {
                // An entry without components is stored as an invalid colour to keep the
                // numbering. "\colortbl;\red255\green0\blue0;" gives an invalid entry 0 and red as
                // entry 1, which \cf1 selects.
                FColors.push_back(FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
                FRed = FGreen = FBlue = 0;
                FColorSet = false;
            }
            return;
        case TRichTextDestination::Text:
            FPendingBytes.append(char(AByte));
            return;
        }
    }

    void Text(const QString &AText)
    {
        if (FSkipCount > 0) {
            --FSkipCount;
            return;
        }
        if (Group().Destination != TRichTextDestination::Text)
            return;
        // Bytes gathered earlier precede this text, so they have to be decoded into FPending
        // first.
        FlushBytes();
        FPending += AText;
    }

    void FlushBytes()
    {
        if (FPendingBytes.isEmpty())
            return;
        FPending += DecodeBytes(FPendingBytes);
        FPendingBytes.clear();
    }

    // Writes the text gathered so far in the format of the current group.
    void Flush()
    {
        FlushBytes();
        if (FPending.isEmpty())
            return;
        const TRichTextGroup &g = Group();
        QTextCharFormat format;
        format.setFontWeight(g.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(g.Italic);
        format.setFontUnderline(g.Underline);
        format.setFontStrikeOut(g.Strike);
        // Sizes are in half-points; the lower bound turns \fs0 or a negative size into 0.5, as Qt
        // expects a size above zero.
        format.setFontPointSize(qMax(1, g.FontSize) / 2.0);
        if (auto font = FFonts.find(g.Font); font != FFonts.end() && !font->isEmpty())
            format.setFontFamilies({*font});
        if (g.Color > 0 && g.Color < int(FColors.size()) && FColors[std::size_t(g.Color)].isValid())
            format.setForeground(FColors[std::size_t(g.Color)]);
        FCursor.insertText(FPending, format);
        FPending.clear();
    }

    void Paragraph()
    {
        if (Group().Destination != TRichTextDestination::Text)
            return;
        // Puts the gathered text into the paragraph that is ending, before the new block starts.
        Flush();
        FCursor.insertBlock();
    }

    // Splits "\cf2 text" into the word cf and the parameter 2, swallows the one space after it and
    // leaves FPos on the t.
    void ControlSymbolOrWord()
    {
        const qsizetype size = FData.size();
        ++FPos; // the backslash
        if (FPos >= size)
            return;
        const char c = FData.at(FPos);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++FPos;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = FPos;
        while (FPos < size && std::isalpha(static_cast<unsigned char>(FData.at(FPos))))
            ++FPos;
        const QByteArray word = FData.mid(start, FPos - start);
        bool hasParameter = false;
        int parameter = 0;
        bool negative = false;
        if (FPos < size && FData.at(FPos) == '-') {
            negative = true;
            ++FPos;
        }
        long long value = 0;
        while (FPos < size && std::isdigit(static_cast<unsigned char>(FData.at(FPos)))) {
            hasParameter = true;
            // Stops the value growing once it has nine digits, so it is at most 999999999 and fits
            // an int. Further digits are still consumed and do not show up as text.
            if (value < 100000000)
                value = value * 10 + (FData.at(FPos) - '0');
            ++FPos;
        }
        parameter = int(negative ? -value : value);
        if (FPos < size && FData.at(FPos) == ' ')
            ++FPos; // the delimiter belongs to the word
        ControlWord(word, hasParameter, parameter);
    }

    void ControlSymbol(char ASymbol)
    {
        switch (ASymbol) {
        case '\'': {
            const qsizetype size = FData.size();
            int value = 0;
            int digits = 0;
            while (digits < 2 && FPos < size && std::isxdigit(static_cast<unsigned char>(FData.at(FPos)))) {
                // For \'e9 the value goes from 14 to 14 * 16 + 9 = 233, one byte in the document's
                // code page.
                value = value * 16 + QByteArray(1, FData.at(FPos)).toInt(nullptr, 16);
                ++FPos;
                ++digits;
            }
            if (digits > 0)
                Byte(static_cast<unsigned char>(value));
            break;
        }
        case '*':
            // An optional destination this reader does not know.
            Group().Destination = TRichTextDestination::Skip;
            break;
        case '\\':
        case '{':
        case '}':
            Byte(static_cast<unsigned char>(ASymbol));
            break;
        case '~':
            Text(QString(QChar(0x00A0)));
            break;
        case '_':
            Text(QString(QChar(0x2011)));
            break;
        case '\r':
        case '\n':
            // A backslash before a line break acts as \par. With CR LF the LF is left to Run,
            // which drops it, so one paragraph results.
            Paragraph();
            break;
        case '-':
        default:
            break;
        }
    }

    void ControlWord(const QByteArray &AWord, bool AHasParameter, int AParameter)
    {
        // The reference stays valid because nothing called from here pushes or pops a group.
        TRichTextGroup &g = Group();
        // \b and \b1 switch a property on, \b0 switches it off.
        const bool on = !AHasParameter || AParameter != 0;
        if (FGroupStart && RichTextSkippedDestination(AWord)) {
            g.Destination = TRichTextDestination::Skip;
            return;
        }
        if (AWord == "fonttbl") {
            Flush();
            g.Destination = TRichTextDestination::FontTable;
        } else if (AWord == "colortbl") {
            Flush();
            g.Destination = TRichTextDestination::ColorTable;
        } else if (g.Destination == TRichTextDestination::FontTable) {
            // Inside the font table \f opens an entry; in text it selects one. Other words end in
            // this branch, so they cannot change the formatting.
            if (AWord == "f") {
                FFontIndex = AParameter;
                FFontName.clear();
            }
        } else if (g.Destination == TRichTextDestination::ColorTable) {
            // FColorSet is set for zero components too, so that \red0\green0\blue0 is black and
            // not an entry without a colour.
            if (AWord == "red")
                FRed = qBound(0, AParameter, 255), FColorSet = true;
            else if (AWord == "green")
                FGreen = qBound(0, AParameter, 255), FColorSet = true;
            else if (AWord == "blue")
                FBlue = qBound(0, AParameter, 255), FColorSet = true;
        } else if (AWord == "ansicpg") {
            if (TEncoding::GetEncoding(AParameter))
                FCodePage = AParameter;
        } else if (AWord == "u") {
            // A signed 16-bit value; the stand-ins that follow are dropped.
            int code = AParameter;
            if (code < 0)
                code += 65536;
            Text(QString(QChar(char16_t(code))));
            FSkipCount = g.UnicodeSkip;
            return;
        } else if (AWord == "uc")
            g.UnicodeSkip = qMax(0, AParameter);
        else if (AWord == "par" || AWord == "sect" || AWord == "page" || AWord == "row")
            Paragraph();
        else if (AWord == "line")
            Text(QString(QChar::LineSeparator));
        else if (AWord == "tab" || AWord == "cell")
            Text(QStringLiteral("\t"));
        else if (AWord == "emdash")
            Text(QString(QChar(0x2014)));
        else if (AWord == "endash")
            Text(QString(QChar(0x2013)));
        else if (AWord == "bullet")
            Text(QString(QChar(0x2022)));
        else if (AWord == "lquote")
            Text(QString(QChar(0x2018)));
        else if (AWord == "rquote")
            Text(QString(QChar(0x2019)));
        else if (AWord == "ldblquote")
            Text(QString(QChar(0x201C)));
        else if (AWord == "rdblquote")
            Text(QString(QChar(0x201D)));
        else {
            // Character formatting: the text so far keeps the format it was written in.
            Flush();
            // Changes the top state only: "{a\b b}c" gives a plain, b bold and c plain again.
            if (AWord == "b")
                g.Bold = on;
            else if (AWord == "i")
                g.Italic = on;
            else if (AWord == "ul")
                g.Underline = on;
            else if (AWord == "ulnone")
                g.Underline = false;
            else if (AWord == "strike")
                g.Strike = on;
            else if (AWord == "fs" && AHasParameter)
                g.FontSize = AParameter;
            else if (AWord == "f" && AHasParameter)
                g.Font = AParameter;
            else if (AWord == "cf" && AHasParameter)
                g.Color = AParameter;
            else if (AWord == "plain") {
                g.Bold = g.Italic = g.Underline = g.Strike = false;
                g.FontSize = 24;
                g.Color = 0;
            }
        }
        FSkipCount = 0;
    }

    const QByteArray &FData;
    QTextDocument &FDocument;
    QTextCursor FCursor;
    std::vector<TRichTextGroup> FStack;
    qsizetype FPos = 0;
    bool FGroupStart = false;
    int FCodePage = 1252;
    int FSkipCount = 0;
    QString FPending;
    QByteArray FPendingBytes;
    QHash<int, QString> FFonts;
    int FFontIndex = -1;
    QByteArray FFontName;
    std::vector<QColor> FColors;
    int FRed = 0;
    int FGreen = 0;
    int FBlue = 0;
    bool FColorSet = false;
};

} // namespace

// False leaves the document untouched, also for empty or too short data. True only says that the
// data starts like Rich Text; unbalanced braces are not reported.
bool LoadRichText(const QByteArray &AData, QTextDocument &ADocument)
{
    qsizetype start = 0;
    while (start < AData.size() && std::isspace(static_cast<unsigned char>(AData.at(start))))
        ++start;
    if (!AData.mid(start, 5).startsWith("{\\rtf"))
        return false;
    TRichTextReader(AData, ADocument).Run();
    return true;
}
