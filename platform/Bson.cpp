#include "platform/Bson.h"

#include "platform/Rtl.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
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

    QByteArray Out;
    QString Error;
    bool DuplicateKeys = false;

    bool null() { return Element(0x0A); }
    bool boolean(bool AValue)
    {
        if (!Element(0x08))
            return false;
        Out.push_back(AValue ? '\1' : '\0');
        return true;
    }
    bool number_integer(std::int64_t AValue)
    {
        if (AValue >= std::numeric_limits<std::int32_t>::min() &&
            AValue <= std::numeric_limits<std::int32_t>::max())
            return Int32(std::int32_t(AValue));
        return Int64(AValue);
    }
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
        if (!Element(0x01))
            return false;
        Append(&AValue, 8);
        return true;
    }
    bool string(string_t &AValue)
    {
        if (AValue.size() >= std::size_t(std::numeric_limits<std::int32_t>::max()))
            return Fail(QStringLiteral("A string is too long for BSON."));
        if (!Element(0x02))
            return false;
        AppendInt32(std::int32_t(AValue.size() + 1));
        Out.append(AValue.data(), qsizetype(AValue.size()));
        Out.push_back('\0');
        return true;
    }
    bool binary(binary_t &) { return Fail(QStringLiteral("Binary values are not JSON.")); }
    bool start_object(std::size_t)
    {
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
        if (AKey.find('\0') != string_t::npos)
            return Fail(QStringLiteral("The key \"%1\" holds a NUL character, which BSON keys cannot.")
                            .arg(QString::fromStdString(AKey).replace(QChar(0), QStringLiteral("\\u0000"))));
        TFrame &frame = FFrames.back();
        if (!frame.Keys.insert(AKey).second)
            DuplicateKeys = true;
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
    struct TFrame
    {
        std::size_t Start = 0;
        bool Array = false;
        std::uint32_t Index = 0;
        std::unordered_set<std::string> Keys;
    };

    bool Fail(const QString &AMessage)
    {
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
        if (FFrames.empty())
            return TopLevelFailure(AType == 0x02   ? "a string"
                                   : AType == 0x0A ? "null"
                                   : AType == 0x08 ? "a boolean"
                                                   : "a number");
        TFrame &frame = FFrames.back();
        Out.push_back(AType);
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
        frame.Start = std::size_t(Out.size());
        frame.Array = AArray;
        FFrames.push_back(std::move(frame));
        AppendInt32(0);
    }
    bool Close()
    {
        Out.push_back('\0');
        const std::size_t size = std::size_t(Out.size()) - FFrames.back().Start;
        if (size > std::size_t(std::numeric_limits<std::int32_t>::max()))
            return Fail(QStringLiteral("The document is too large for BSON."));
        const std::int32_t length = std::int32_t(size);
        std::memcpy(Out.data() + FFrames.back().Start, &length, 4);
        FFrames.pop_back();
        return true;
    }

    std::vector<TFrame> FFrames;
    std::string FKey;
};

} // namespace

QByteArray JSONToBSON(const QByteArray &AJSON)
{
    TBsonStreamWriter writer;
    const bool parsed =
        nlohmann::ordered_json::sax_parse(AJSON.constData(), AJSON.constData() + AJSON.size(), &writer,
                                          nlohmann::json::input_format_t::json, true);
    if (!parsed)
        throw Exception(writer.Error.isEmpty() ? QStringLiteral("The text is not valid JSON.")
                                               : writer.Error);
    if (writer.DuplicateKeys) {
        // Rare: the library's document keeps a repeated key once, where it first stood.
        try {
            std::vector<std::uint8_t> bytes = nlohmann::ordered_json::to_bson(
                nlohmann::ordered_json::parse(AJSON.constData(), AJSON.constData() + AJSON.size()));
            return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        } catch (const nlohmann::json::exception &AError) {
            throw Exception(BsonReadableMessage(AError.what()));
        }
    }
    return std::move(writer.Out);
}
