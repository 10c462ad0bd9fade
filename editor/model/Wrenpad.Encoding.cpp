/*
 * Turns text into digit, rotation and base-N notations and back. The digit encoders walk the
 * UTF-16 units or UTF-8 bytes and write the digits of each; their decoders first normalise blanks
 * and line breaks, then read tokens or fixed-width groups and make one character from each. The
 * rotations replace characters in a copy of the text, and the base-N classes hand the whole text
 * to a coder object. Callers get one shared instance of each class from the accessor functions at
 * the end, and the 18 rotation uses two of those itself.
 */
#include "editor/model/Wrenpad.Encoding.h"

#include "editor/model/Wrenpad.Utils.h"
#include "platform/BaseN.h"
#include "platform/Rtl.h"

#include <QStringList>

#include <cstdint>
#include <optional>

namespace {

// Separates the codes in encoder output and is the one separator Tokens splits on, so both
// directions depend on it.
const QChar Blank = QLatin1Char(' ');

// Decoder input: line breaks count as blanks, and blanks around the text go.
QString NormalizeInput(const QString &AText)
{
    // The pair "\r\n" has to go first: "41\r\n42" becomes "41 42". If only "\n" were replaced, the
    // "\r" would stay stuck to "41" and the token would no longer read as hex.
    QString s = AText;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s = TextTrim(s);
    s.replace(QLatin1Char('\n'), Blank);
    return TextTrim(s);
}

QStringList Tokens(const QString &AText)
{
    // Skipping empty parts lets a run of blanks count as one separator. Otherwise each extra blank
    // would give an empty token, which the hex and decimal decoders turn into a null character.
    return NormalizeInput(AText).split(Blank, Qt::SkipEmptyParts);
}

// Hex digits only, at most 32 bits; nothing when the text is not one.
std::optional<std::uint32_t> ParseHex(QStringView AText)
{
    if (AText.isEmpty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QChar c : AText) {
        const int d = HexDigitValue(c.unicode());
        // The size test comes before the shift, while the top four bits can still be checked.
        // "FFFFFFFF" passes, because the value is 0x0FFFFFFF before its last digit, but a ninth
        // digit after it is refused. Leading zeros do not count towards the limit.
        if (d < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value << 4 | std::uint32_t(d);
    }
    return value;
}

// A 32-bit integer as the run-time library reads one: an optional sign, then decimal digits or "$"
// or "0x" and hex digits.
std::optional<std::int32_t> ParseInteger(QStringView AText)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < AText.size() && (AText[i] == QLatin1Char('+') || AText[i] == QLatin1Char('-'))) {
        negative = AText[i] == QLatin1Char('-');
        ++i;
    }
    QStringView rest = AText.sliced(i);
    if (rest.startsWith(QLatin1Char('$')))
        rest = rest.sliced(1);
    else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        rest = rest.sliced(2);
    else {
        if (rest.isEmpty())
            return std::nullopt;
        std::int64_t value = 0;
        for (const QChar c : rest) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
            // The loop lets the magnitude reach 2147483648 so that "-2147483648" can be read; the
            // test after the sign is applied refuses the same number without a minus. Checking
            // after each digit also keeps the 64-bit value from overflowing on long input.
            if (value > 2147483648LL)
                return std::nullopt;
        }
        if (negative)
            value = -value;
        if (value > 2147483647LL)
            return std::nullopt;
        return std::int32_t(value);
    }
    const auto hex = ParseHex(rest);
    if (!hex)
        return std::nullopt;
    // Hex digits fill the 32 bits as they stand, so "$FFFFFFFF" gives -1.
    const auto value = std::int32_t(*hex);
    // Negating as unsigned avoids signed overflow for "-$80000000", which comes out as -2147483648
    // again.
    return negative ? std::int32_t(0u - std::uint32_t(value)) : value;
}

QChar CodeChar(std::uint32_t ACode)
{
    // Keeps the low 16 bits, so 65601 (65536 + 65) gives "A" and a negative code wraps round as
    // well.
    return QChar(char16_t(ACode & 0xFFFF));
}

char16_t SwapBytes(char16_t ACode)
{
    // The shifted value is wider than 16 bits, and the cast drops the excess: 0x0041 becomes
    // 0x4100.
    return char16_t((ACode << 8) | (ACode >> 8));
}

QString Hex4(char16_t ACode)
{
    // Padding to four digits keeps the codes the same width, which DecodeHexGroups relies on when
    // there are no blanks between them: 0x41 gives "0041".
    return QStringLiteral("%1").arg(uint(ACode), 4, 16, QLatin1Char('0')).toUpper();
}

QString Hex2(unsigned char AByte)
{
    return QStringLiteral("%1").arg(uint(AByte), 2, 16, QLatin1Char('0')).toUpper();
}

// Each token read as hex (0 when it is not) gives one character.
QString DecodeHexTokens(const QString &AText, bool ASwap)
{
    QString result;
    for (const QString &token : Tokens(AText)) {
        // An unreadable token still yields a character, so later ones keep their places: "41 zz
        // 43" gives "A", a null character and "C". Of a longer token the low 16 bits count, so
        // "10041" also gives "A".
        const char16_t code = char16_t(ParseHex(token).value_or(0) & 0xFFFF);
        result += QChar(ASwap ? SwapBytes(code) : code);
    }
    return result;
}

// Complete groups of AWidth characters from the start, each read as hex (0 when it is not).
QString DecodeHexGroups(const QString &AText, int AWidth, bool ASwap)
{
    const QString s = NormalizeInput(AText);
    QString result;
    // A remainder shorter than AWidth is dropped: with a width of 2, "41424" gives "AB". Blanks
    // inside the text are not removed and take up places in the groups.
    for (qsizetype i = 0; i + AWidth <= s.size(); i += AWidth) {
        const char16_t code = char16_t(ParseHex(QStringView(s).sliced(i, AWidth)).value_or(0) & 0xFFFF);
        result += QChar(ASwap ? SwapBytes(code) : code);
    }
    return result;
}

QString EncodeHex4(const QString &AText, bool ASwap, bool ABlanks)
{
    QString result;
    // Four digits and a blank for each UTF-16 unit. A character outside the basic plane is two
    // units and so gives two codes.
    result.reserve(AText.size() * 5);
    for (const QChar c : AText) {
        result += Hex4(ASwap ? SwapBytes(c.unicode()) : c.unicode());
        if (ABlanks)
            result += Blank;
    }
    // Removes the blank that the loop leaves after the last code.
    return TextTrim(result);
}

QString EncodeUtf8Hex(const QString &AText, bool ABlanks)
{
    // Works on UTF-8 bytes, unlike EncodeHex4, so one character may give several pairs: U+00E9
    // gives "C3" and "A9".
    const QByteArray bytes = AText.toUtf8();
    QString result;
    result.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        result += Hex2(static_cast<unsigned char>(b));
        if (ABlanks)
            result += Blank;
    }
    // With ABlanks set, the blank after the last byte stays in the result. Tokens ignores it when
    // such text is decoded.
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

QString TASCIIDecimalEncoding::Encode(const QString &AText) const
{
    QString result;
    result.reserve(AText.size() * 4);
    for (const QChar c : AText) {
        // Writes the UTF-16 code in decimal without padding, so "AB" gives "65 66" and the blanks
        // are needed to tell the codes apart.
        result += QString::number(c.unicode());
        result += Blank;
    }
    return TextTrim(result);
}

QString TASCIIDecimalEncoding::Decode(const QString &AText) const
{
    QString result;
    // ParseInteger also takes signs and hex prefixes, so "65" and "$41" both give "A". A token it
    // cannot read becomes a null character.
    for (const QString &token : Tokens(AText))
        result += CodeChar(std::uint32_t(ParseInteger(token).value_or(0)));
    return result;
}

QString TBinaryEncoding::Encode(const QString &AText) const
{
    QString result;
    result.reserve(AText.size() * 9);
    for (const QChar c : AText) {
        // The low byte alone is written, which fixes each group at eight digits: "A" (65) gives
        // "01000001".
        const unsigned value = c.unicode() & 0xFF;
        for (int bit = 7; bit >= 0; --bit)
            result += (value >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
        result += Blank;
    }
    return TextTrim(result);
}

QString TBinaryEncoding::Decode(const QString &AText) const
{
    QString digits = NormalizeInput(AText);
    // With the blanks gone, groups are found by counting eight digits, so input with or without
    // separators decodes alike. Fewer than eight digits left at the end are dropped.
    digits.remove(Blank);
    QString result;
    for (qsizetype i = 0; i + 8 <= digits.size(); i += 8) {
        unsigned value = 0;
        // The first digit weighs 128 and the last 1, so "01000001" gives 64 + 1 = 65. A character
        // other than "1" counts as 0.
        for (int k = 0; k < 8; ++k)
            if (digits[i + k] == QLatin1Char('1'))
                value += 128u >> k;
        result += QChar(char16_t(value));
    }
    return result;
}

QString THexEncoding::Encode(const QString &AText) const
{
    return EncodeUtf8Hex(AText, true);
}

QString THexEncoding::Decode(const QString &AText) const
{
    return DecodeHexTokens(AText, false);
}

QString THexBigEndianEncoding::Encode(const QString &AText) const
{
    return EncodeHex4(AText, false, true);
}

QString THexBigEndianEncoding::Decode(const QString &AText) const
{
    return DecodeHexTokens(AText, false);
}

QString THexLittleEndianEncoding::Encode(const QString &AText) const
{
    return EncodeHex4(AText, true, true);
}

QString THexLittleEndianEncoding::Decode(const QString &AText) const
{
    return DecodeHexTokens(AText, true);
}

QString THexWithoutSpacesEncoding::Encode(const QString &AText) const
{
    return EncodeUtf8Hex(AText, false);
}

QString THexWithoutSpacesEncoding::Decode(const QString &AText) const
{
    return DecodeHexGroups(AText, 2, false);
}

QString THexBigEndianWithoutSpacesEncoding::Encode(const QString &AText) const
{
    return EncodeHex4(AText, false, false);
}

QString THexBigEndianWithoutSpacesEncoding::Decode(const QString &AText) const
{
    return DecodeHexGroups(AText, 4, false);
}

QString THexLittleEndianWithoutSpacesEncoding::Encode(const QString &AText) const
{
    return EncodeHex4(AText, true, false);
}

QString THexLittleEndianWithoutSpacesEncoding::Decode(const QString &AText) const
{
    return DecodeHexGroups(AText, 4, true);
}

QString TOctalEncoding::Encode(const QString &AText) const
{
    QString result;
    result.reserve(AText.size() * 4);
    for (const QChar c : AText) {
        // Octal codes vary in length ("A" is "101", a line feed "12"), so decoding depends on the
        // blanks between them.
        result += QString::number(c.unicode(), 8);
        result += Blank;
    }
    return TextTrim(result);
}

QString TOctalEncoding::Decode(const QString &AText) const
{
    QString result;
    for (const QString &token : Tokens(AText)) {
        // Each digit is read as a decimal number, so 8 and 9 pass as they stand.
        std::uint32_t value = 0;
        for (const QChar c : token) {
            // One bad character ends the whole decoding with an exception, where the hex and
            // decimal decoders put in a null character and go on.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
            // "101" runs 1, 8, 65. A long token may wrap at 32 bits, but that leaves the low 16
            // bits, which CodeChar keeps, unchanged.
            value = value * 8 + (c.unicode() - u'0');
        }
        result += CodeChar(value);
    }
    return result;
}

QString TRotate5Encoding::Encode(const QString &AText) const
{
    QString result = AText;
    for (QChar &c : result)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(u'0' + (c.unicode() - u'0' + 5) % 10));
    return result;
}

QString TRotate13Encoding::Encode(const QString &AText) const
{
    QString result = AText;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        // Each case wraps within its own 26 letters: "N" is 13, and (13 + 13) % 26 = 0 gives "A".
        // Letters outside A to Z and a to z stay as they are.
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u'A' + (u - u'A' + 13) % 26));
        else if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u'a' + (u - u'a' + 13) % 26));
    }
    return result;
}

QString TRotate18Encoding::Encode(const QString &AText) const
{
    // One step changes digits and the other letters, so neither touches the other's result and
    // their order does not matter.
    return Rotate13Encoding()->Encode(Rotate5Encoding()->Encode(AText));
}

QString TRotate47Encoding::Encode(const QString &AText) const
{
    QString result = AText;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        // The range holds 94 characters and 47 is half of that, so a second pass undoes the first:
        // "A" (65) gives 33 + 79 = 112, which is "p". The blank, at 32, lies outside and stays.
        if (u >= 33 && u <= 126)
            c = QChar(char16_t(33 + (u - 33 + 47) % 94));
    }
    return result;
}

// Each call works with a coder of its own, as the coders may be used from any thread.
QString TBase32Encoding::Encode(const QString &AText) const
{
    return TBase32().EncodeString(AText);
}

QString TBase32Encoding::Decode(const QString &AText) const
{
    // The text reaches the coder without NormalizeInput, so line breaks and blanks are left for
    // the coder to deal with. The same holds for the other base-N decoders.
    return TBase32().DecodeToString(AText);
}

QString TBase64NoLineBreaksEncoding::Encode(const QString &AText) const
{
    return TBase64().EncodeString(AText);
}

QString TBase64NoLineBreaksEncoding::Decode(const QString &AText) const
{
    return TBase64().DecodeToString(AText);
}

QString TBase85Encoding::Encode(const QString &AText) const
{
    return TBase85().EncodeString(AText);
}

QString TBase85Encoding::Decode(const QString &AText) const
{
    return TBase85().DecodeToString(AText);
}

QString TBase91Encoding::Encode(const QString &AText) const
{
    return TBase91().EncodeString(AText);
}

QString TBase91Encoding::Decode(const QString &AText) const
{
    return TBase91().DecodeToString(AText);
}

QString TBase128Encoding::Encode(const QString &AText) const
{
    return TBase128().EncodeString(AText);
}

QString TBase128Encoding::Decode(const QString &AText) const
{
    return TBase128().DecodeToString(AText);
}

QString TBase256Encoding::Encode(const QString &AText) const
{
    return TBase256().EncodeString(AText);
}

QString TBase256Encoding::Decode(const QString &AText) const
{
    return TBase256().DecodeToString(AText);
}

QString TBase1024Encoding::Encode(const QString &AText) const
{
    return TBase1024().EncodeString(AText);
}

QString TBase1024Encoding::Decode(const QString &AText) const
{
    return TBase1024().DecodeToString(AText);
}

QString TBase4096Encoding::Encode(const QString &AText) const
{
    return TBase4096().EncodeString(AText);
}

QString TBase4096Encoding::Decode(const QString &AText) const
{
    return TBase4096().DecodeToString(AText);
}

// ---------------------------------------------------------------------------------------------------
// Shared objects: a function-local static is made once on first use, safely from any thread, and
// freed at program end.

#define WRENPAD_SHARED(AClass, AAccessor)                                                                    \
    AClass *AAccessor()                                                                                      \
    {                                                                                                        \
        static AClass instance;                                                                              \
        return &instance;                                                                                    \
    }

// Each accessor returns the same pointer on every call. The object has static storage, so callers
// must not delete it.
WRENPAD_SHARED(TUTF8WithoutBOM, UTF8WithoutBOMEncoding)
WRENPAD_SHARED(TASCIIDecimalEncoding, ASCIIDecimalEncoding)
WRENPAD_SHARED(TBinaryEncoding, BinaryEncoding)
WRENPAD_SHARED(THexEncoding, HexEncoding)
WRENPAD_SHARED(THexBigEndianEncoding, HexBigEndianEncoding)
WRENPAD_SHARED(THexLittleEndianEncoding, HexLittleEndianEncoding)
WRENPAD_SHARED(THexWithoutSpacesEncoding, HexWithoutSpacesEncoding)
WRENPAD_SHARED(THexBigEndianWithoutSpacesEncoding, HexBigEndianWithoutSpacesEncoding)
WRENPAD_SHARED(THexLittleEndianWithoutSpacesEncoding, HexLittleEndianWithoutSpacesEncoding)
WRENPAD_SHARED(TOctalEncoding, OctalEncoding)
WRENPAD_SHARED(TRotate5Encoding, Rotate5Encoding)
WRENPAD_SHARED(TRotate13Encoding, Rotate13Encoding)
WRENPAD_SHARED(TRotate18Encoding, Rotate18Encoding)
WRENPAD_SHARED(TRotate47Encoding, Rotate47Encoding)
WRENPAD_SHARED(TBase32Encoding, Base32Encoding)
WRENPAD_SHARED(TBase64NoLineBreaksEncoding, Base64NoLineBreaksEncoding)
WRENPAD_SHARED(TBase85Encoding, Base85Encoding)
WRENPAD_SHARED(TBase91Encoding, Base91Encoding)
WRENPAD_SHARED(TBase128Encoding, Base128Encoding)
WRENPAD_SHARED(TBase256Encoding, Base256Encoding)
WRENPAD_SHARED(TBase1024Encoding, Base1024Encoding)
WRENPAD_SHARED(TBase4096Encoding, Base4096Encoding)

#undef WRENPAD_SHARED
