/*
 * Turns highlighter definition text into a tree of values and such a tree back into indented text.
 * Reading runs from raw bytes through decoding to one reader object, whose single position only
 * moves forward while the value, object and array parsers call each other. A syntax error throws
 * with its line and column, so a caller never receives a partial tree. Lookups by name treat a
 * missing or null member as empty; those for objects, arrays and texts throw on a wrong kind,
 * while the boolean one falls back to false. Writing recurses over the same kinds and quotes each
 * name and text, so the reader can take the output back.
 */
#include "editor/highlighting/Wrenpad.JSON.h"

#include <QIODevice>
#include <QStringDecoder>

namespace {

// Nesting beyond this is refused rather than risking the stack on a hostile file.
constexpr int MaxNestingDepth = 512;

const TJSONValue &EmptyObject()
{
    static const TJSONValue value = TJSONValue::Object();
    return value;
}

const TJSONValue &EmptyArray()
{
    static const TJSONValue value = TJSONValue::Array();
    return value;
}

// A dollar sign may open a bare word but is not accepted inside one: $a is a word, while in a$b
// the word ends after a and the dollar sign is then an unexpected character.
bool IsWordStart(QChar AChar)
{
    return AChar == u'_' || AChar == u'$' || AChar.isLetter();
}

// Digits are limited to 0 to 9, while letters are Unicode letters. A hyphen or dot ends the word,
// so names containing them need quotes.
bool IsWordChar(QChar AChar)
{
    return AChar == u'_' || AChar.isLetter() || (AChar >= u'0' && AChar <= u'9');
}

} // namespace

// Only builds the exception; the caller has to throw it.
EJSONImportException JSONImportError(const QString &AReason)
{
    return EJSONImportException(QStringLiteral("Error in highlighter import: %1").arg(AReason));
}

TJSONValue TJSONValue::Boolean(bool AValue)
{
    TJSONValue v;
    v.FKind = TJSONValueKind::jvBoolean;
    v.FBool = AValue;
    return v;
}

TJSONValue TJSONValue::String(const QString &AValue)
{
    TJSONValue v;
    v.FKind = TJSONValueKind::jvString;
    v.FText = AValue;
    return v;
}

TJSONValue TJSONValue::Array()
{
    TJSONValue v;
    v.FKind = TJSONValueKind::jvArray;
    return v;
}

TJSONValue TJSONValue::Object()
{
    TJSONValue v;
    v.FKind = TJSONValueKind::jvObject;
    return v;
}

// A linear search in insertion order, so with a repeated name the first one wins. The comparison
// is case-sensitive, and nullptr means absent, which differs from a member that is present and
// null.
const TJSONValue *TJSONValue::Find(const QString &AName) const
{
    for (const TMember &member : FMembers)
        if (member.first == AName)
            return &member.second;
    return nullptr;
}

// Appends without looking for the name: adding an existing one keeps both, and Find goes on
// returning the earlier. The result refers to the stored value, not to the argument, so a nested
// value can be filled in place.
TJSONValue &TJSONValue::AddMember(const QString &AName, TJSONValue AValue)
{
    FMembers.emplace_back(AName, std::move(AValue));
    return FMembers.back().second;
}

TJSONValue &TJSONValue::Add(TJSONValue AValue)
{
    FElements.push_back(std::move(AValue));
    return FElements.back();
}

// Missing and null members both give the shared empty object, so lookups can be chained without
// checks in between. A member of another kind throws instead of passing for empty.
const TJSONValue &TJSONValue::ObjectOf(const QString &AName) const
{
    const TJSONValue *value = Find(AName);
    if (!value || value->IsNull())
        return EmptyObject();
    if (!value->IsObject())
        throw EJSONValueError(QStringLiteral("\"%1\" is not an object").arg(AName));
    return *value;
}

const TJSONValue &TJSONValue::ArrayOf(const QString &AName) const
{
    const TJSONValue *value = Find(AName);
    if (!value || value->IsNull())
        return EmptyArray();
    if (!value->IsArray())
        throw EJSONValueError(QStringLiteral("\"%1\" is not an array").arg(AName));
    return *value;
}

// Booleans are accepted and come back as the words true or false; null gives an empty string. Only
// arrays and objects are refused.
QString TJSONValue::StringOf(const QString &AName) const
{
    const TJSONValue *value = Find(AName);
    if (!value)
        return QString();
    if (value->IsArray() || value->IsObject())
        throw EJSONValueError(QStringLiteral("\"%1\" is not a text").arg(AName));
    return value->AsString();
}

// Does not throw: the text "true" counts as true, and anything else that is not a boolean, such as
// "True", null or an array, is false.
bool TJSONValue::BooleanOf(const QString &AName) const
{
    const TJSONValue *value = Find(AName);
    if (!value)
        return false;
    if (value->IsBoolean())
        return value->FBool;
    return value->IsString() && value->FText == QLatin1String("true");
}

QString TJSONValue::AsString() const
{
    switch (FKind) {
    case TJSONValueKind::jvString:
        return FText;
    case TJSONValueKind::jvBoolean:
        return FBool ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// Recursive descent over the text; FPos is the index of the next character.
class TJSONReader
{
public:
    // Keeps only a view, so the text has to stay alive while the reader is in use.
    explicit TJSONReader(QStringView AText) : FText(AText) {}

    TJSONValue ParseDocument()
    {
        // Blanks are skipped on both sides of the single root value, which may be of any kind.
        // Empty or blank text fails in ParseValue as an unexpected end.
        SkipBlanks();
        TJSONValue result = ParseValue(0);
        SkipBlanks();
        if (FPos < FText.size())
            Fail(QStringLiteral("Unexpected text after the end of the document"));
        return result;
    }

private:
    [[noreturn]] void Fail(const QString &AReason) const { FailAt(FPos, AReason); }

    [[noreturn]] void FailAt(qsizetype APos, const QString &AReason) const
    {
        int line = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < APos && i < FText.size(); ++i) {
            const QChar c = FText[i];
            if (c == u'\n' || (c == u'\r' && (i + 1 >= FText.size() || FText[i + 1] != u'\n'))) {
                ++line;
                lineStart = i + 1;
            }
        }
        const int column = int(APos - lineStart) + 1;
        throw EJSONImportException(
            QStringLiteral("JSON parse error on line %1 column %2: %3").arg(line).arg(column).arg(AReason));
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // Has no bounds check; callers test AtEnd first.
    QChar Peek() const { return FText[FPos]; }

    void SkipBlanks()
    {
        while (!AtEnd()) {
            const QChar c = Peek();
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
                break;
            ++FPos;
        }
    }

    void Expect(QChar AChar, const QString &AReason)
    {
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("Unexpected end of text"));
        if (Peek() != AChar)
            Fail(AReason);
        ++FPos;
    }

    // ADepth is the number of containers already open around this value. Each bracket adds one,
    // and the container passes its own depth on to its children, so siblings share a depth.
    TJSONValue ParseValue(int ADepth)
    {
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("Unexpected end of text"));
        const QChar c = Peek();
        if (c == u'{')
            return ParseObject(ADepth + 1);
        if (c == u'[')
            return ParseArray(ADepth + 1);
        if (c == u'"')
            return TJSONValue::String(ParseString());
        // These characters cannot start a word, so without this test a number would get only the
        // general message about an unexpected character.
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            Fail(QStringLiteral("Numbers are not supported; write them as strings"));
        if (IsWordStart(c)) {
            // Only the exact lower-case, unquoted words become booleans or null. True without
            // quotes, or "true" in quotes, stays a text.
            const QString word = ParseWord();
            if (word == QLatin1String("true"))
                return TJSONValue::Boolean(true);
            if (word == QLatin1String("false"))
                return TJSONValue::Boolean(false);
            if (word == QLatin1String("null"))
                return TJSONValue();
            return TJSONValue::String(word);
        }
        Fail(QStringLiteral("Unexpected character '%1'").arg(c));
    }

    // The outermost container has depth 1, so 512 nested levels pass and the 513th fails. It runs
    // before the bracket is consumed, so the error points at that bracket.
    void CheckDepth(int ADepth) const
    {
        if (ADepth > MaxNestingDepth)
            Fail(QStringLiteral("Nesting deeper than %1 levels").arg(MaxNestingDepth));
    }

    TJSONValue ParseObject(int ADepth)
    {
        CheckDepth(ADepth);
        ++FPos; // {
        TJSONValue result = TJSONValue::Object();
        SkipBlanks();
        // The empty object is handled ahead of the loop, since the loop demands a name first. For
        // the same reason a comma before the closing brace is an error.
        if (!AtEnd() && Peek() == u'}') {
            ++FPos;
            return result;
        }
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("Unexpected end of text"));
            QString name;
            if (Peek() == u'"')
                name = ParseString();
            else if (IsWordStart(Peek()))
                name = ParseWord();
            else
                Fail(QStringLiteral("Expected a member name"));
            Expect(u':', QStringLiteral("Expected ':' after a member name"));
            // Repeated names are all kept in their source order.
            result.FMembers.emplace_back(std::move(name), ParseValue(ADepth));
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("Unexpected end of text"));
            if (Peek() == u'}') {
                ++FPos;
                return result;
            }
            if (Peek() != u',')
                Fail(QStringLiteral("Expected ',' or '}'"));
            ++FPos;
        }
    }

    TJSONValue ParseArray(int ADepth)
    {
        CheckDepth(ADepth);
        ++FPos; // [
        TJSONValue result = TJSONValue::Array();
        SkipBlanks();
        if (!AtEnd() && Peek() == u']') {
            ++FPos;
            return result;
        }
        for (;;) {
            // A closing bracket straight after a comma reaches ParseValue and fails there as an
            // unexpected character, so trailing commas are refused in arrays too.
            result.FElements.push_back(ParseValue(ADepth));
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("Unexpected end of text"));
            if (Peek() == u']') {
                ++FPos;
                return result;
            }
            if (Peek() != u',')
                Fail(QStringLiteral("Expected ',' or ']'"));
            ++FPos;
        }
    }

    QString ParseWord()
    {
        // The first character is taken unchecked because both callers have tested it with
        // IsWordStart. Testing it with IsWordChar would reject a leading dollar sign.
        const qsizetype start = FPos++;
        while (!AtEnd() && IsWordChar(Peek()))
            ++FPos;
        return FText.mid(start, FPos - start).toString();
    }

    QString ParseString()
    {
        ++FPos; // "
        QString result;
        for (;;) {
            if (AtEnd())
                Fail(QStringLiteral("Unterminated string"));
            const QChar c = Peek();
            if (c == u'"') {
                ++FPos;
                return result;
            }
            // Stopping at the line end reports a forgotten closing quote on its own line instead
            // of swallowing the following ones. A raw tab is let through by the next test.
            if (c == u'\r' || c == u'\n')
                Fail(QStringLiteral("Line break in string"));
            if (c.unicode() < 32 && c != u'\t')
                Fail(QStringLiteral("Control character in string"));
            if (c != u'\\') {
                result.append(c);
                ++FPos;
                continue;
            }
            ++FPos;
            if (AtEnd())
                Fail(QStringLiteral("Unterminated string"));
            const QChar e = Peek();
            switch (e.unicode()) {
            case u'b':
                result.append(QChar(8));
                break;
            case u'f':
                result.append(QChar(12));
                break;
            case u'n':
                result.append(QChar(10));
                break;
            case u'r':
                result.append(QChar(13));
                break;
            case u't':
                result.append(QChar(9));
                break;
            case u'u': {
                // FPos is on the u, so the digits are at FPos + 1 to FPos + 4. For 0041 the code
                // goes 0, 0, 4, 65, which is A. Each escape yields one UTF-16 unit, so a character
                // beyond the basic plane takes two escapes in a row.
                int code = 0;
                for (int i = 1; i <= 4; ++i) {
                    const int d = FPos + i < FText.size() ? HexDigitValue(FText[FPos + i].unicode()) : -1;
                    if (d < 0)
                        FailAt(FPos - 1, QStringLiteral("Invalid \\u escape"));
                    code = code * 16 + d;
                }
                result.append(QChar(char16_t(code)));
                // Leaves FPos on the last digit; the shared increment after the switch steps past
                // it.
                FPos += 4;
                break;
            }
            case u'\r':
            case u'\n':
                Fail(QStringLiteral("Line break in string"));
            default:
                // ", \, / and every character without an escape of its own stand for themselves.
                result.append(e);
                break;
            }
            ++FPos;
        }
    }

    QStringView FText;
    qsizetype FPos = 0;
};

// The tree holds its own copies of names and texts, so AText may go away after the call.
TJSONValue JSONParse(QStringView AText)
{
    return TJSONReader(AText).ParseDocument();
}

// A null stream reads as empty and so ends in a parse error, not in an empty value.
TJSONValue JSONParseStream(QIODevice *AStream)
{
    QByteArray bytes = AStream ? AStream->readAll() : QByteArray();
    QString text;
    // The byte order mark decides the encoding: FF FE is little-endian UTF-16, FE FF big-endian,
    // and anything else is taken as UTF-8. The mark is cut off before decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(QByteArrayView(bytes).sliced(2));
    } else {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        text = QString::fromUtf8(bytes);
    }
    return JSONParse(text);
}

namespace {

// Escapes what ParseString would refuse or misread raw: quotes, backslashes and control
// characters. Other characters, non-ASCII included, are written as they are.
void WriteString(QString &AOut, const QString &AText)
{
    AOut.append(u'"');
    for (QChar c : AText) {
        switch (c.unicode()) {
        case u'"':
            AOut.append(QLatin1String("\\\""));
            break;
        case u'\\':
            AOut.append(QLatin1String("\\\\"));
            break;
        case 8:
            AOut.append(QLatin1String("\\b"));
            break;
        case 9:
            AOut.append(QLatin1String("\\t"));
            break;
        case 10:
            AOut.append(QLatin1String("\\n"));
            break;
        case 12:
            AOut.append(QLatin1String("\\f"));
            break;
        case 13:
            AOut.append(QLatin1String("\\r"));
            break;
        default:
            if (c.unicode() < 32)
                AOut.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0')));
            else
                AOut.append(c);
        }
    }
    AOut.append(u'"');
}

// AIndent is the depth of the line on which the value starts. The caller has already written that
// line's tabs, so a nested value opens right after its name, its children get one tab more, and
// its closing bracket returns to AIndent tabs.
void WriteValue(QString &AOut, const TJSONValue &AValue, int AIndent)
{
    const QLatin1String lineBreak("\r\n");
    switch (AValue.Kind()) {
    case TJSONValueKind::jvNull:
        AOut.append(QLatin1String("null"));
        break;
    case TJSONValueKind::jvBoolean:
        AOut.append(AValue.BoolValue() ? QLatin1String("true") : QLatin1String("false"));
        break;
    case TJSONValueKind::jvString:
        WriteString(AOut, AValue.Text());
        break;
    case TJSONValueKind::jvArray: {
        if (AValue.Elements().empty()) {
            AOut.append(QLatin1String("[]"));
            break;
        }
        AOut.append(u'[').append(lineBreak);
        const auto &elements = AValue.Elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            AOut.append(QString(AIndent + 1, u'\t'));
            WriteValue(AOut, elements[i], AIndent + 1);
            // No comma after the last element, since the reader refuses one there.
            if (i + 1 < elements.size())
                AOut.append(u',');
            AOut.append(lineBreak);
        }
        AOut.append(QString(AIndent, u'\t')).append(u']');
        break;
    }
    case TJSONValueKind::jvObject: {
        if (AValue.Members().empty()) {
            AOut.append(QLatin1String("{}"));
            break;
        }
        AOut.append(u'{').append(lineBreak);
        const auto &members = AValue.Members();
        for (size_t i = 0; i < members.size(); ++i) {
            AOut.append(QString(AIndent + 1, u'\t'));
            WriteString(AOut, members[i].first);
            AOut.append(QLatin1String(": "));
            WriteValue(AOut, members[i].second, AIndent + 1);
            if (i + 1 < members.size())
                AOut.append(u',');
            AOut.append(lineBreak);
        }
        AOut.append(QString(AIndent, u'\t')).append(u'}');
        break;
    }
    }
}

} // namespace

// Lines end in CR LF on every platform, including one after the root value.
QString JSONWrite(const TJSONValue &AValue)
{
    QString out;
    WriteValue(out, AValue, 0);
    out.append(QLatin1String("\r\n"));
    return out;
}
