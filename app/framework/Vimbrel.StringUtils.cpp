/*
 * Cuts delimited text apart and reshapes or checks XML and JSON. Pretty printing and validating
 * XML go through a real parser and report errors to the user, whereas minifying XML and
 * re-indenting JSON are single passes over the characters that keep a little state and accept
 * malformed input. The routines share no data, so they can be called in any order.
 */
#include "app/framework/Vimbrel.StringUtils.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.XML.Validator.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/control/Wrenpad.h"

#include <QCollator>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <algorithm>

// The search for AEnd begins behind AStart, so the same character can serve as both: with two
// quotes, "x" in quotes yields x. Without an AStart it begins at 0, so "b)c" with parentheses
// yields "b".
QString GetTextBetween(const QString &AText, QChar AStart, QChar AEnd)
{
    const qsizetype start = AText.indexOf(AStart);
    const qsizetype from = start < 0 ? 0 : start + 1;
    const qsizetype end = AText.indexOf(AEnd, from);
    return end < 0 ? QString() : AText.mid(from, end - from);
}

QString GetTextBefore(const QString &ADelimiter, const QString &AText)
{
    // An empty delimiter would be found at position 0 and give an empty result; it counts as
    // absent instead, so the whole text comes back.
    const qsizetype position = ADelimiter.isEmpty() ? -1 : AText.indexOf(ADelimiter);
    return position < 0 ? AText : AText.left(position);
}

QString GetTextAfterChar(QChar ADelimiter, const QString &AText)
{
    const qsizetype position = AText.indexOf(ADelimiter);
    return position < 0 ? AText : AText.mid(position + 1);
}

QString GetTextAfter(const QString &ADelimiter, const QString &AText)
{
    // Here an absent or empty delimiter yields an empty text, unlike GetTextAfterChar, which then
    // returns the whole text. Callers can thus tell a missing delimiter from a present one only by
    // what they expect behind it.
    const qsizetype position = ADelimiter.isEmpty() ? -1 : AText.indexOf(ADelimiter);
    return position < 0 ? QString() : AText.mid(position + ADelimiter.size());
}

namespace {

// The XML declaration the text begins with ("<?xml ... ?>"), or empty.
QString XmlDeclaration(const QString &AText)
{
    // A leading byte order mark is stepped over and is not part of the returned declaration.
    const qsizetype start = AText.startsWith(QChar(0xFEFF)) ? 1 : 0;
    // The character behind "<?xml" has to be a blank or a control character, otherwise a
    // processing instruction such as "<?xml-stylesheet" would pass for a declaration. The size is
    // tested before at() reads that character.
    if (AText.mid(start, 5) != QLatin1String("<?xml") || AText.size() <= start + 5 ||
        AText.at(start + 5).unicode() > u' ')
        return QString();
    const qsizetype end = AText.indexOf(QLatin1String("?>"), start);
    return end < 0 ? QString() : AText.mid(start, end + 2 - start);
}

} // namespace

QString FormatXML(const QString &AText)
{
    // Starts as the input, so each way out of the callback that saves nothing leaves the text
    // unchanged.
    QString result = AText;
    QString reason;
    int line = 0;
    int column = 0;
    // Saved without a declaration: the document's own declaration is put back as written, so that its
    // encoding name still tells how the file is stored. It goes into the buffer ahead of the saved
    // document, so that the formatted text is made once.
    const QByteArray declaration = XmlDeclaration(AText).toUtf8();
    // Blank-only nodes are dropped while parsing because libxml2 does not indent elements that
    // contain text nodes; the old indentation would otherwise block the new one.
    const bool parsed = ParseXMLSafely(
        AText, XML_PARSE_NOBLANKS, false,
        [&result, &declaration](xmlDocPtr ADoc) {
            xmlBufferPtr buffer = xmlBufferCreate();
            if (!buffer)
                return;
            if (!declaration.isEmpty()) {
                xmlBufferAdd(buffer, reinterpret_cast<const xmlChar *>(declaration.constData()),
                             int(declaration.size()));
                xmlBufferAdd(buffer, reinterpret_cast<const xmlChar *>("\n"), 1);
            }
            // The length with the declaration already in the buffer is the baseline: only growth
            // beyond it proves that the document itself was saved.
            const int before = xmlBufferLength(buffer);
            if (xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL)) {
                xmlSaveDoc(save, ADoc);
                // Closing the context flushes the pending output into the buffer, so the length
                // and content are read only after it.
                xmlSaveClose(save);
                // Nothing saved leaves the text as it was.
                if (xmlBufferLength(buffer) > before)
                    result = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)),
                                               xmlBufferLength(buffer));
            }
            xmlBufferFree(buffer);
        },
        reason, line, column);
    if (!parsed) {
        ShowError(reason);
        return AText;
    }
    return result;
}

QString MinifyXML(const QString &AText)
{
    // Each input character adds at most one character to the result, so the reserved size
    // suffices.
    QString result;
    result.reserve(AText.size());
    const QChar *data = AText.constData();
    const qsizetype size = AText.size();
    // False from the start and inside a tag, where characters are copied except line breaks; true
    // from a ">" to the next "<", where nothing is copied until the end of the stretch is known.
    // That is also why text behind the last ">" never reaches the result.
    bool inContent = false;
    qsizetype contentStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (!inContent) {
            if (c == u'\r' || c == u'\n')
                continue;
            result += data[i];
            if (c == u'>') {
                inContent = true;
                contentStart = i + 1;
            }
        } else if (c == u'<') {
            // The text since the last ">": trimmed, its line breaks as blanks.
            qsizetype first = contentStart;
            // Both ends close in over blanks, tabs, line breaks and other control characters. A
            // stretch of nothing else ends with first equal to last and adds nothing; a line
            // break, a blank, "x", a line break and "y" become "x y".
            qsizetype last = i;
            while (first < last && data[first].unicode() <= u' ')
                ++first;
            while (last > first && data[last - 1].unicode() <= u' ')
                --last;
            for (qsizetype k = first; k < last; ++k) {
                const char16_t t = data[k].unicode();
                result += (t == u'\r' || t == u'\n') ? QChar(u' ') : data[k];
            }
            result += data[i];
            inContent = false;
        }
    }
    return result;
}

namespace {

// One body serves both view types, so one-byte text is formatted without first being widened to a
// QString. With width 2, {"a":[1,2]} puts "a": [ at two blanks, 1 and 2 on lines of their own at
// four, and the closers at two and zero.
template <typename TView> QString FormatJSONText(TView AText, int AWidth, const QString &ALineBreak)
{
    QString result;
    result.reserve(AText.size() + AText.size() / 2);
    QString blanks;
    auto newLine = [&](int ADepth) {
        if (AWidth <= 0)
            return;
        result += ALineBreak;
        const qsizetype count = qsizetype(ADepth) * AWidth;
        // The run of blanks is kept between calls and at least doubled when too short, so deep
        // nesting rebuilds it rarely: from 4 blanks, a need of 6 makes 8.
        if (blanks.size() < count)
            blanks = QString(std::max<qsizetype>(count, blanks.size() * 2), QLatin1Char(' '));
        result += QStringView(blanks).left(count);
    };
    bool inString = false;
    int depth = 0;
    int backslashes = 0;
    const qsizetype size = AText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch(AText[i]);
        const char16_t c = ch.unicode();
        // The number of backslashes directly before this character. A quote after an odd number is
        // escaped and does not end the string, while after an even number, as in \\", the
        // backslashes escape each other and the quote counts.
        const int before = backslashes;
        backslashes = c == u'\\' ? backslashes + 1 : 0;
        switch (c) {
        case u'\t':
        case u'\n':
        case u'\r':
        case u' ':
            if (inString)
                result += ch;
            break;
        case u'"':
            if (before % 2 == 0)
                inString = !inString;
            result += ch;
            break;
        case u',':
            result += ch;
            if (!inString)
                newLine(depth);
            break;
        case u':':
            result += ch;
            if (!inString && AWidth > 0)
                result += QLatin1Char(' ');
            break;
        case u'{':
        case u'[':
            result += ch;
            if (!inString) {
                // The line behind an opener belongs to its content and is indented one level
                // deeper, whereas a closer lowers the depth first and so lines up with the line of
                // its opener.
                newLine(depth + 1);
                ++depth;
            }
            break;
        case u'}':
        case u']':
            if (!inString) {
                // Unbalanced closers never indent by a negative depth.
                depth = std::max(0, depth - 1);
                newLine(depth);
            }
            result += ch;
            break;
        default:
            result += ch;
        }
    }
    return result;
}

} // namespace

QString FormatJSON(const QString &AText, int AWidth, const QString &ALineBreak)
{
    return FormatJSONText(QStringView(AText), AWidth, ALineBreak);
}

QString FormatJSON(QLatin1StringView AText, int AWidth, const QString &ALineBreak)
{
    return FormatJSONText(AText, AWidth, ALineBreak);
}

bool ValidateXMLText(TCustomWrenpad *AEditor)
{
    QStringList lines;
    TWrenpadLines *source = AEditor->Lines();
    lines.reserve(source->Count());
    for (int i = 0; i < source->Count(); ++i)
        lines.append(source->GetStrings(i));
    TXMLValidator validator;
    const bool valid = validator.ValidateXml(lines);
    if (valid) {
        ShowInformation(LanguageDataModule->GetConstant(QStringLiteral("DocumentIsValid")));
    } else {
        TWrenpadTextPosition position;
        position.Char = std::max(1, validator.Char());
        position.Line = std::max(0, validator.Line() - 1);
        // The caret is moved before the message appears, so the place is already set when the user
        // reads the reason.
        AEditor->SetTextPosition(position);
        ShowError(validator.Reason());
    }
    return valid;
}

bool StringInArray(const QString &AText, const QStringList &AValues, bool ACaseSensitive)
{
    QCollator collator;
    collator.setCaseSensitivity(ACaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Equality is the collator's, not that of the characters, and an empty list gives false.
    return std::any_of(AValues.cbegin(), AValues.cend(),
                       [&](const QString &AValue) { return collator.compare(AText, AValue) == 0; });
}
