/*
 * Converts JSON text to BSON and BSON to JSON text, both in a single walk without a document tree
 * in between. For writing, the JSON library's event parser calls a handler that appends elements
 * to a byte array and fills in the length of each document when it closes; only a text with
 * repeated keys is parsed a second time, into a tree. For reading, Document and Element call each
 * other down the nested values and pass along the limit that none of them may cross. Errors in
 * either direction reach the caller as an Exception with a readable message. Types that JSON lacks
 * come out as objects with "$" keys, which the writer treats as ordinary objects, so the way back
 * does not restore them.
 */
#include "platform/Bson.h"

#include "platform/Rtl.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The JSON library's messages start with a bracketed identifier that says nothing to a user.
QString BsonReadableMessage(const char *AWhat)
{
    QString message = QString::fromUtf8(AWhat);
    if (message.startsWith(QLatin1Char('['))) {
        const qsizetype end = message.indexOf(QLatin1String("] "));
        if (end > 0)
            message = message.mid(end + 2);
    }
    return message;
}

// Writes the document while the JSON is read, element by element; the length of each document is
// filled in when it closes. Every object's keys are remembered until it closes, to tell a repeated one.
class TBsonStreamWriter
{
public:
    using string_t = nlohmann::ordered_json::string_t;
    using binary_t = nlohmann::ordered_json::binary_t;

    // The names and signatures of the public methods are those the library's event parser calls.
    // Each returns true to go on and false to stop the parse.
    QByteArray Out;
    QString Error;
    // A repeated key does not stop the parse, so that a later syntax error is still found;
    // JSONToBSON then drops Out and takes another way.
    bool DuplicateKeys = false;

    bool null() { return Element(0x0A); }
    bool boolean(bool AValue)
    {
        if (!Element(0x08))
            return false;
        Out.push_back(AValue ? '\1' : '\0');
        return true;
    }
    // The library sends negative whole numbers here and the others to number_unsigned. The
    // smallest type that fits is chosen: -5 is written as int32, -3000000000 as int64.
    bool number_integer(std::int64_t AValue)
    {
        if (AValue >= std::numeric_limits<std::int32_t>::min() &&
            AValue <= std::numeric_limits<std::int32_t>::max())
            return Int32(std::int32_t(AValue));
        return Int64(AValue);
    }
    // BSON's whole numbers are signed: 2147483648 no longer fits int32 and becomes int64, and
    // 9223372036854775808 is refused.
    bool number_unsigned(std::uint64_t AValue)
    {
        if (AValue <= std::uint64_t(std::numeric_limits<std::int32_t>::max()))
            return Int32(std::int32_t(AValue));
        if (AValue <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return Int64(std::int64_t(AValue));
        return Fail(QStringLiteral("The whole number %1 does not fit into 64 bits.").arg(AValue));
    }
    bool number_float(double AValue, const string_t &AText)
    {
        // The reader takes a whole number that overflows 64 bits as a double; it would lose digits.
        if (AText.find_first_of(".eE") == string_t::npos)
            return Fail(QStringLiteral("The whole number %1 does not fit into 64 bits.")
                            .arg(QString::fromStdString(AText)));
        // BSON stores a double as its 8 bytes, so no digits are lost on the way through text.
        if (!Element(0x01))
            return false;
        Append(&AValue, 8);
        return true;
    }
    bool string(string_t &AValue)
    {
        // The length field is a signed 32-bit number that also counts the closing NUL, so the text
        // itself must be at least one byte shorter than the largest value.
        if (AValue.size() >= std::size_t(std::numeric_limits<std::int32_t>::max()))
            return Fail(QStringLiteral("A string is too long for BSON."));
        if (!Element(0x02))
            return false;
        // "ab" is stored as length 3, the two bytes and a NUL. A NUL inside the text does no harm,
        // as readers go by the length.
        AppendInt32(std::int32_t(AValue.size() + 1));
        Out.append(AValue.data(), qsizetype(AValue.size()));
        Out.push_back('\0');
        return true;
    }
    bool binary(binary_t &) { return Fail(QStringLiteral("Binary values are not JSON.")); }
    bool start_object(std::size_t)
    {
        // The outermost object has neither type byte nor name; a nested one is an element of the
        // document around it and needs both before its own length.
        if (FFrames.empty()) {
            if (!Out.isEmpty())
                return Fail(QStringLiteral("The JSON text holds more than one value."));
        } else if (!Element(0x03)) {
            return false;
        }
        Open(false);
        return true;
    }
    bool start_array(std::size_t)
    {
        // The outermost value must be a document with named elements, so an array is accepted only
        // inside one.
        if (FFrames.empty())
            return TopLevelFailure("an array");
        if (!Element(0x04))
            return false;
        Open(true);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t &AKey)
    {
        // Names are stored without a length and end at their first NUL, so one inside the key
        // would cut it short.
        if (AKey.find('\0') != string_t::npos)
            return Fail(QStringLiteral("The key \"%1\" holds a NUL character, which BSON keys cannot.")
                            .arg(QString::fromStdString(AKey).replace(QChar(0), QStringLiteral("\\u0000"))));
        TFrame &frame = FFrames.back();
        if (!frame.Keys.insert(AKey).second)
            DuplicateKeys = true;
        // Kept until the value arrives. Element writes it before any nested key can replace it, so
        // one string serves every level.
        FKey = AKey;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &AError)
    {
        if (Error.isEmpty())
            Error = BsonReadableMessage(AError.what());
        return false;
    }

private:
    // One document or array that is still open.
    struct TFrame
    {
        // Where the length field stands, as an offset into Out, because a pointer would be lost
        // when Out grows.
        std::size_t Start = 0;
        bool Array = false;
        // The name of the next array element; it stays unused in an object.
        std::uint32_t Index = 0;
        std::unordered_set<std::string> Keys;
    };

    bool Fail(const QString &AMessage)
    {
        // The first message is kept, as it names the cause.
        if (Error.isEmpty())
            Error = AMessage;
        return false;
    }
    bool TopLevelFailure(const char *AWhat)
    {
        return Fail(QStringLiteral("A BSON document is made from a JSON object; the text holds %1.")
                        .arg(QLatin1String(AWhat)));
    }
    void Append(const void *AData, std::size_t ASize)
    {
        // BSON numbers are little-endian, as this machine's are.
        Out.append(static_cast<const char *>(AData), qsizetype(ASize));
    }
    void AppendInt32(std::int32_t AValue) { Append(&AValue, 4); }
    bool Int32(std::int32_t AValue)
    {
        if (!Element(0x10))
            return false;
        AppendInt32(AValue);
        return true;
    }
    bool Int64(std::int64_t AValue)
    {
        if (!Element(0x12))
            return false;
        Append(&AValue, 8);
        return true;
    }
    // The type byte and the name of the next element: the key in an object, the index in an array.
    bool Element(char AType)
    {
        // A plain value with no open document stands alone at the top level; the type byte serves
        // to name it in the message.
        if (FFrames.empty())
            return TopLevelFailure(AType == 0x02   ? "a string"
                                   : AType == 0x0A ? "null"
                                   : AType == 0x08 ? "a boolean"
                                                   : "a number");
        TFrame &frame = FFrames.back();
        Out.push_back(AType);
        // BSON arrays are documents whose names are the decimal indexes "0", "1", "2" and so on.
        if (frame.Array)
            Out.append(QByteArray::number(frame.Index++));
        else
            Out.append(FKey.data(), qsizetype(FKey.size()));
        Out.push_back('\0');
        return true;
    }
    void Open(bool AArray)
    {
        TFrame frame;
        // The start is noted before the four placeholder bytes of the length are appended; Close
        // writes the length over them.
        frame.Start = std::size_t(Out.size());
        frame.Array = AArray;
        FFrames.push_back(std::move(frame));
        AppendInt32(0);
    }
    bool Close()
    {
        // The length counts its own four bytes and the closing NUL, so the NUL goes in first. {}
        // gives 5; {"a":1} gives 4 + 1 + 2 + 4 + 1 = 12.
        Out.push_back('\0');
        const std::size_t size = std::size_t(Out.size()) - FFrames.back().Start;
        if (size > std::size_t(std::numeric_limits<std::int32_t>::max()))
            return Fail(QStringLiteral("The document is too large for BSON."));
        const std::int32_t length = std::int32_t(size);
        // A copy by bytes, since the length field may stand at any offset, aligned or not.
        std::memcpy(Out.data() + FFrames.back().Start, &length, 4);
        FFrames.pop_back();
        return true;
    }

    std::vector<TFrame> FFrames;
    std::string FKey;
};

} // namespace

// Throws an Exception for text that is not valid JSON, whose outermost value is not an object, or
// that BSON cannot hold. The last argument of sax_parse makes anything but white space after the
// value an error.
QByteArray JSONToBSON(const QByteArray &AJSON)
{
    TBsonStreamWriter writer;
    const bool parsed =
        nlohmann::ordered_json::sax_parse(AJSON.constData(), AJSON.constData() + AJSON.size(), &writer,
                                          nlohmann::json::input_format_t::json, true);
    // The handler has its own message when it stopped the parse itself or was told of a syntax
    // error.
    if (!parsed)
        throw Exception(writer.Error.isEmpty() ? QStringLiteral("The text is not valid JSON.")
                                               : writer.Error);
    if (writer.DuplicateKeys) {
        // Rare: the library's document keeps a repeated key once, where it first stood.
        try {
            // The last value wins: {"a":1,"b":2,"a":3} becomes a = 3, b = 2. The text is parsed
            // from the start again, since the streamed output holds both elements.
            std::vector<std::uint8_t> bytes = nlohmann::ordered_json::to_bson(
                nlohmann::ordered_json::parse(AJSON.constData(), AJSON.constData() + AJSON.size()));
            return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        } catch (const nlohmann::json::exception &AError) {
            throw Exception(BsonReadableMessage(AError.what()));
        }
    }
    // Out is a member and not a local variable, so without the move the whole array would be
    // copied or shared.
    return std::move(writer.Out);
}

// Reading: the document is walked once and written as JSON text as it is read.
namespace {

// Works on the caller's bytes without a copy, so they must outlive the reader. The methods that
// read a value get its position and a limit, append the JSON to FOut and mostly return the
// position after the value.
class TBsonJsonReader
{
public:
    explicit TBsonJsonReader(const QByteArray &AData)
        : FData(reinterpret_cast<const unsigned char *>(AData.constData())), FSize(std::size_t(AData.size()))
    {
    }

    std::string Read()
    {
        if (FSize == 0)
            Fail(QStringLiteral("The file is empty"));
        // A first guess to save regrowing; the text may become longer.
        FOut.reserve(FSize + FSize / 4);
        const std::size_t end = Document(0, FSize, false, 0);
        // The outer document must fill the buffer exactly; bytes after it are an error, not a
        // second document.
        if (end != FSize)
            Fail(QStringLiteral("Data follows the end of the document at offset %1").arg(end));
        // Hands over the buffer, so Read works once per reader.
        return std::move(FOut);
    }

private:
    [[noreturn]] static void Fail(const QString &AReason)
    {
        throw Exception(QStringLiteral("Invalid BSON: %1.").arg(AReason));
    }

    // ACount bytes from APos lie before ALimit, the end of the document that holds them.
    void Need(std::size_t APos, std::size_t ACount, std::size_t ALimit) const
    {
        // Compared by subtraction, because APos + ACount could wrap around; the first test keeps
        // the subtraction from doing so.
        if (APos > ALimit || ACount > ALimit - APos)
            Fail(QStringLiteral("the document ends early at offset %1").arg(ALimit));
    }

    std::int32_t Int32At(std::size_t APos, std::size_t ALimit) const
    {
        Need(APos, 4, ALimit);
        // Put together from the highest byte down, which works at any alignment: 0C 00 00 00 gives
        // 12. FF FF FF FF gives -1, so callers have to test lengths for negative values.
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | FData[APos + std::size_t(i)];
        return std::int32_t(value);
    }

    std::uint64_t UInt64At(std::size_t APos, std::size_t ALimit) const
    {
        Need(APos, 8, ALimit);
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | FData[APos + std::size_t(i)];
        return value;
    }

    // The end of the zero-terminated name or text that starts at APos (the position of its NUL).
    std::size_t CStringEnd(std::size_t APos, std::size_t ALimit) const
    {
        // The search ends at the limit, so a name cannot borrow a NUL from the surrounding
        // document.
        const void *nul = APos < ALimit ? std::memchr(FData + APos, 0, ALimit - APos) : nullptr;
        if (!nul)
            Fail(QStringLiteral("a name is not terminated at offset %1").arg(APos));
        return std::size_t(static_cast<const unsigned char *>(nul) - FData);
    }

    void String(const unsigned char *AText, std::size_t ALength)
    {
        static const char hex[] = "0123456789abcdef";
        FOut.push_back('"');
        // The start of the bytes not yet copied. Stretches without special characters are appended
        // in one piece, and only the characters JSON forbids in a string are replaced. Bytes from
        // 0x80 on pass unchanged, which leaves UTF-8 sequences whole.
        std::size_t run = 0;
        for (std::size_t i = 0; i < ALength; ++i) {
            const unsigned char c = AText[i];
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            FOut.append(reinterpret_cast<const char *>(AText + run), i - run);
            run = i + 1;
            switch (c) {
            case '"': FOut.append("\\\""); break;
            case '\\': FOut.append("\\\\"); break;
            case '\b': FOut.append("\\b"); break;
            case '\f': FOut.append("\\f"); break;
            case '\n': FOut.append("\\n"); break;
            case '\r': FOut.append("\\r"); break;
            case '\t': FOut.append("\\t"); break;
            default:
                FOut.append("\\u00");
                FOut.push_back(hex[c >> 4]);
                FOut.push_back(hex[c & 15]);
            }
        }
        FOut.append(reinterpret_cast<const char *>(AText + run), ALength - run);
        FOut.push_back('"');
    }
    void String(const char *AText) { String(reinterpret_cast<const unsigned char *>(AText), std::strlen(AText)); }
    void String(const std::string &AText)
    {
        String(reinterpret_cast<const unsigned char *>(AText.data()), AText.size());
    }

    // A string element's value: int32 length (terminator included), the bytes, NUL.
    std::size_t StringValue(std::size_t APos, std::size_t ALimit, std::string *AInto = nullptr)
    {
        const std::int32_t length = Int32At(APos, ALimit);
        // An empty string has length 1, for its NUL. Int32At has already proved that four bytes
        // are there, so the subtraction cannot wrap; the test for values below 1 comes before the
        // cast, which would turn a negative length into a huge one.
        if (length < 1 || std::size_t(length) > ALimit - APos - 4)
            Fail(QStringLiteral("wrong string length %1 at offset %2").arg(length).arg(APos));
        const std::size_t start = APos + 4;
        if (FData[start + std::size_t(length) - 1] != 0)
            Fail(QStringLiteral("a string is not terminated at offset %1").arg(APos));
        // With AInto the text is handed to the caller and nothing is written yet.
        if (AInto)
            AInto->assign(reinterpret_cast<const char *>(FData + start), std::size_t(length) - 1);
        else
            String(FData + start, std::size_t(length) - 1);
        return start + std::size_t(length);
    }

    void Integer(std::int64_t AValue)
    {
        // The longest value, -9223372036854775808, takes 20 characters.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
        FOut.append(buffer, result.ptr);
    }

    void Double(double AValue)
    {
        // JSON has no number for these, so they are written as an object with a text.
        if (std::isnan(AValue) || std::isinf(AValue)) {
            FOut.append("{\"$numberDouble\":");
            String(std::isnan(AValue) ? "NaN" : AValue > 0 ? "Infinity" : "-Infinity");
            FOut.push_back('}');
            return;
        }
        char buffer[32];
        // Gives the shortest text that reads back as the same double: 0.1 stays 0.1. The value 5
        // comes out as "5" and gets ".0" below, so that JSONToBSON makes a double of it again and
        // not an int32.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
        const std::string_view text(buffer, std::size_t(result.ptr - buffer));
        FOut.append(text);
        // A whole double stays a double to a reader.
        if (text.find_first_of(".eEn") == std::string_view::npos)
            FOut.append(".0");
    }

    void Hex(const unsigned char *AData, std::size_t ACount)
    {
        static const char hex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < ACount; ++i) {
            // High half first, so each byte gives two digits, zero included: 0x0A becomes "0a".
            FOut.push_back(hex[AData[i] >> 4]);
            FOut.push_back(hex[AData[i] & 15]);
        }
    }

    void Base64(const unsigned char *AData, std::size_t ACount)
    {
        // The raw data is only wrapped here; toBase64 makes the new bytes.
        const QByteArray encoded =
            QByteArray::fromRawData(reinterpret_cast<const char *>(AData), qsizetype(ACount)).toBase64();
        FOut.push_back('"');
        FOut.append(encoded.constData(), std::size_t(encoded.size()));
        FOut.push_back('"');
    }

    // Writes an IEEE 754 decimal128 from its two halves: sign in the top bit, then exponent and
    // coefficient, whose value is coefficient * 10^exponent.
    void Decimal128(std::uint64_t ALow, std::uint64_t AHigh)
    {
        const bool negative = (AHigh >> 63) != 0;
        std::string text;
        // Must come before the exponent is taken out, as these patterns also have both bits set
        // that mark the other coefficient form below. NaN is written without a sign.
        if (((AHigh >> 58) & 0x1F) == 0x1F)
            text = "NaN";
        else if (((AHigh >> 58) & 0x1F) == 0x1E)
            text = negative ? "-Infinity" : "Infinity";
        else {
            int exponent;
            unsigned __int128 coefficient = 0;
            if (((AHigh >> 61) & 3) == 3)
                exponent = int((AHigh >> 47) & 0x3FFF) - 6176; // beyond 34 digits: zero
            else {
                exponent = int((AHigh >> 49) & 0x3FFF) - 6176;
                // The low 49 bits of the high half stand above the 64 bits of the low half, 113
                // bits in all.
                coefficient = (static_cast<unsigned __int128>(AHigh & 0x1FFFFFFFFFFFFull) << 64) | ALow;
                // 113 bits can hold slightly more than 34 decimal digits; a coefficient of 10^34
                // or above counts as zero.
                unsigned __int128 limit = 1;
                for (int i = 0; i < 34; ++i)
                    limit *= 10;
                if (coefficient >= limit)
                    coefficient = 0;
            }
            std::string digits;
            // Runs at least once, so that zero gives the digit "0".
            do {
                digits.insert(digits.begin(), char('0' + int(coefficient % 10)));
                coefficient /= 10;
            } while (coefficient != 0);
            // The exponent the number has with one digit before the point. Digits 12 with exponent
            // 3 give 4 and are written as 1.2E+4; digit 5 with exponent -7 gives 5E-7. Small
            // negative exponents are written out instead.
            const int adjusted = exponent + int(digits.size()) - 1;
            if (exponent > 0 || adjusted < -6) {
                text = digits.substr(0, 1);
                if (digits.size() > 1)
                    text += '.' + digits.substr(1);
                text += 'E';
                if (adjusted >= 0)
                    text += '+';
                text += std::to_string(adjusted);
            } else if (exponent == 0)
                text = digits;
            else {
                // How many digits stand before the point. 12345 with exponent -2 gives 3, so
                // 123.45; 5 with exponent -3 gives -2, so two zeros follow "0." and the result is
                // 0.005.
                const int point = int(digits.size()) + exponent;
                if (point > 0)
                    text = digits.substr(0, std::size_t(point)) + '.' + digits.substr(std::size_t(point));
                else
                    text = "0." + std::string(std::size_t(-point), '0') + digits;
            }
            if (negative)
                text.insert(text.begin(), '-');
        }
        FOut.append("{\"$numberDecimal\":");
        String(text);
        FOut.push_back('}');
    }

    // The document or array at APos: its length, elements and terminating NUL; the position after it.
    // The document ends at ALimit at the latest: the end of the buffer or of the value that holds it.
    std::size_t Document(std::size_t APos, std::size_t ALimit, bool AArray, int ADepth)
    {
        // Document and Element call each other for each level, so the depth is limited before
        // hostile or damaged input can use up the stack.
        if (ADepth > 1000)
            Fail(QStringLiteral("documents are nested too deeply"));
        const std::int32_t length = Int32At(APos, ALimit);
        // Five bytes are the least: the length itself and the closing NUL of an empty document.
        if (length < 5 || std::size_t(length) > ALimit - APos)
            Fail(QStringLiteral("wrong document length %1 at offset %2").arg(length).arg(APos));
        const std::size_t end = APos + std::size_t(length);
        if (FData[end - 1] != 0)
            Fail(QStringLiteral("the document at offset %1 is not terminated").arg(APos));
        std::size_t pos = APos + 4;
        FOut.push_back(AArray ? '[' : '{');
        bool first = true;
        // The last byte is the closing NUL, so names and values get end - 1 as their limit and
        // cannot use it up. A zero byte before that is taken as a type and refused by Element.
        while (pos < end - 1) {
            const unsigned char type = FData[pos++];
            const std::size_t nameEnd = CStringEnd(pos, end - 1);
            if (!first)
                FOut.push_back(',');
            first = false;
            // Array names are skipped without a look at their value; the order of the elements
            // decides. In a document a repeated name is written again, as no names are remembered.
            if (!AArray) {
                String(FData + pos, nameEnd - pos);
                FOut.push_back(':');
            }
            pos = Element(type, nameEnd + 1, end - 1, ADepth);
        }
        // The elements must end exactly at the closing NUL.
        if (pos != end - 1)
            Fail(QStringLiteral("an element runs past the end of its document at offset %1").arg(APos));
        FOut.push_back(AArray ? ']' : '}');
        return end;
    }

    // Writes the value of one element, whose type and name Document has read, and returns the
    // position after it. That position tells where the next element begins, so each case must
    // return exactly the size its type takes up.
    std::size_t Element(unsigned char AType, std::size_t APos, std::size_t ALimit, int ADepth)
    {
        // Checks the fixed part of a value before it is read or written. The min keeps the
        // subtraction from wrapping if the position is already past the limit.
        const auto need = [&](std::size_t ACount) {
            if (ACount > ALimit - std::min(APos, ALimit))
                Fail(QStringLiteral("the element at offset %1 ends early").arg(APos));
        };
        switch (AType) {
        case 0x01: {
            need(8);
            const std::uint64_t bits = UInt64At(APos, ALimit);
            double value;
            // The bits are copied, not converted: the 64-bit number and the double only share
            // their bytes.
            std::memcpy(&value, &bits, sizeof value);
            Double(value);
            return APos + 8;
        }
        case 0x02:
            return StringValue(APos, ALimit);
        case 0x03:
        case 0x04: {
            // The limit of the enclosing document is passed on, so an inner length cannot reach
            // beyond it.
            return Document(APos, ALimit, AType == 0x04, ADepth + 1);
        }
        case 0x05: {
            // Four bytes of length and one of subtype come before the data, and the length counts
            // the data alone. They are checked first, then the whole value once the length is
            // known not to be negative. Length 3 takes 8 bytes.
            need(5);
            const std::int32_t length = Int32At(APos, ALimit);
            if (length < 0)
                Fail(QStringLiteral("wrong binary length %1 at offset %2").arg(length).arg(APos));
            need(5 + std::size_t(length));
            const unsigned char subType = FData[APos + 4];
            FOut.append("{\"$binary\":{\"base64\":");
            Base64(FData + APos + 5, std::size_t(length));
            FOut.append(",\"subType\":\"");
            Hex(&subType, 1);
            FOut.append("\"}}");
            return APos + 5 + std::size_t(length);
        }
        // No value bytes follow the name, so the position stays where it is.
        case 0x06:
            FOut.append("{\"$undefined\":true}");
            return APos;
        case 0x07:
            need(12);
            FOut.append("{\"$oid\":\"");
            Hex(FData + APos, 12);
            FOut.append("\"}");
            return APos + 12;
        case 0x08:
            need(1);
            // Only 0 and 1 are Boolean values; another byte points to damaged data.
            if (FData[APos] > 1)
                Fail(QStringLiteral("wrong Boolean value at offset %1").arg(APos));
            FOut.append(FData[APos] ? "true" : "false");
            return APos + 1;
        case 0x09:
            need(8);
            // The milliseconds are signed, for dates before 1970, and are written as a string, so
            // that readers that keep numbers as doubles lose no digits.
            FOut.append("{\"$date\":{\"$numberLong\":\"");
            Integer(std::int64_t(UInt64At(APos, ALimit)));
            FOut.append("\"}}");
            return APos + 8;
        case 0x0A:
            FOut.append("null");
            return APos;
        case 0x0B: {
            // Two NUL-terminated texts in a row, without lengths: the options start right after
            // the NUL of the pattern.
            const std::size_t patternEnd = CStringEnd(APos, ALimit);
            const std::size_t optionsEnd = CStringEnd(patternEnd + 1, ALimit);
            FOut.append("{\"$regularExpression\":{\"pattern\":");
            String(FData + APos, patternEnd - APos);
            FOut.append(",\"options\":");
            String(FData + patternEnd + 1, optionsEnd - patternEnd - 1);
            FOut.append("}}");
            return optionsEnd + 1;
        }
        case 0x0C: {
            std::string ref;
            // The name is read aside so that the 12 bytes of the identifier after it are checked
            // before any of the object is written.
            const std::size_t after = StringValue(APos, ALimit, &ref);
            if (after > ALimit || ALimit - after < 12)
                Fail(QStringLiteral("the element at offset %1 ends early").arg(APos));
            FOut.append("{\"$dbPointer\":{\"$ref\":");
            String(ref);
            FOut.append(",\"$id\":{\"$oid\":\"");
            Hex(FData + after, 12);
            FOut.append("\"}}}");
            return after + 12;
        }
        case 0x0D:
        case 0x0E: {
            FOut.append(AType == 0x0D ? "{\"$code\":" : "{\"$symbol\":");
            const std::size_t after = StringValue(APos, ALimit);
            FOut.push_back('}');
            return after;
        }
        case 0x0F: {
            need(4);
            const std::int32_t length = Int32At(APos, ALimit);
            // The length covers the whole value: its own 4 bytes, a string of at least 5 and a
            // document of at least 5, so 14 is the least.
            if (length < 14 || std::size_t(length) > ALimit - APos)
                Fail(QStringLiteral("wrong code length %1 at offset %2").arg(length).arg(APos));
            FOut.append("{\"$code\":");
            // The stated length becomes the limit for both parts, and the scope document must end
            // exactly on it.
            const std::size_t scope = StringValue(APos + 4, APos + std::size_t(length));
            FOut.append(",\"$scope\":");
            const std::size_t end = Document(scope, APos + std::size_t(length), false, ADepth + 1);
            if (end != APos + std::size_t(length))
                Fail(QStringLiteral("wrong code length %1 at offset %2").arg(length).arg(APos));
            FOut.push_back('}');
            return end;
        }
        case 0x10:
            need(4);
            Integer(Int32At(APos, ALimit));
            return APos + 4;
        case 0x11: {
            need(8);
            const std::uint64_t value = UInt64At(APos, ALimit);
            FOut.append("{\"$timestamp\":{\"t\":");
            // The seconds are in the upper half and the counter in the lower one. Both are
            // unsigned, and as int64 neither can turn negative.
            Integer(std::int64_t(value >> 32));
            FOut.append(",\"i\":");
            Integer(std::int64_t(value & 0xFFFFFFFFu));
            FOut.append("}}");
            return APos + 8;
        }
        case 0x12:
            need(8);
            // Written as a plain number, so the type is not kept: an int64 of 5 becomes 5, which
            // JSONToBSON stores as int32.
            Integer(std::int64_t(UInt64At(APos, ALimit)));
            return APos + 8;
        case 0x13:
            need(16);
            // The low half comes first, as in other little-endian values.
            Decimal128(UInt64At(APos, ALimit), UInt64At(APos + 8, ALimit));
            return APos + 16;
        case 0xFF:
            FOut.append("{\"$minKey\":1}");
            return APos;
        case 0x7F:
            FOut.append("{\"$maxKey\":1}");
            return APos;
        // The size of a value follows only from its type, so an unknown one cannot be skipped and
        // ends the reading.
        default:
            Fail(QStringLiteral("unknown element type 0x%1 at offset %2")
                     .arg(int(AType), 2, 16, QLatin1Char('0'))
                     .arg(APos - 1));
        }
    }

    const unsigned char *FData;
    std::size_t FSize;
    std::string FOut;
};

} // namespace

// Throws an Exception for damaged input, and the JSON written up to that point is lost with the
// reader. An empty input is an error as well, not an empty document.
QByteArray BSONToJSONText(const QByteArray &ABSON)
{
    std::string json = TBsonJsonReader(ABSON).Read();
    return QByteArray(json.data(), qsizetype(json.size()));
}
