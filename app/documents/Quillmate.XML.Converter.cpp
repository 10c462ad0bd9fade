#include "app/documents/Quillmate.XML.Converter.h"

#include "app/framework/Quillmate.XML.Validator.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

EXMLParseError::EXMLParseError(const QString &AReason, int ALine, int AColumn)
    : Exception(QStringLiteral("%1 (line %2, column %3)").arg(AReason).arg(ALine).arg(AColumn)),
      FReason(AReason), FLine(ALine), FColumn(AColumn)
{}

// ---------------------------------------------------------------------------------------------------
// XML to JSON

// A converter's text being written, in pieces of about a megabyte: taken whole once at the end, each
// piece freed as it is copied, so that the output never takes the twice its size (and the copy) of a
// string that outgrows its room.
class TXMLConverterOutput
{
public:
    void push_back(char AChar)
    {
        FPiece.push_back(AChar);
        Check();
    }
    void append(const char *AText, std::size_t ALength)
    {
        FPiece.append(AText, ALength);
        Check();
    }
    void append(std::size_t ACount, char AChar)
    {
        FPiece.append(ACount, AChar);
        Check();
    }
    TXMLConverterOutput &operator+=(std::string_view AText)
    {
        append(AText.data(), AText.size());
        return *this;
    }

    // The bytes written, as UTF-8; the output is empty afterwards.
    QByteArray TakeUtf8()
    {
        Flush();
        std::size_t total = 0;
        for (const std::string &piece : FPieces)
            total += piece.size();
        QByteArray result(qsizetype(total), Qt::Uninitialized);
        char *target = result.data();
        for (std::string &piece : FPieces) {
            std::memcpy(target, piece.data(), piece.size());
            target += piece.size();
            std::string().swap(piece);
        }
        FPieces.clear();
        return result;
    }
    // The text written, decoded from UTF-8 (ASCII and Latin-1 text alike, byte for character, when
    // ALatin1); the output is empty afterwards.
    QString TakeString(bool ALatin1)
    {
        Flush();
        std::size_t total = 0;
        for (const std::string &piece : FPieces)
            total += piece.size();
        // UTF-8 never takes fewer bytes than UTF-16 takes code units; room not written to is never
        // touched.
        QString result;
        result.reserve(qsizetype(total));
        QStringDecoder decoder(QStringDecoder::Utf8);
        for (std::string &piece : FPieces) {
            const QByteArrayView bytes(piece.data(), qsizetype(piece.size()));
            if (ALatin1)
                result.append(QLatin1StringView(bytes));
            else
                result.append(decoder.decode(bytes));
            std::string().swap(piece);
        }
        FPieces.clear();
        return result;
    }

private:
    static constexpr std::size_t PieceSize = std::size_t(1) << 20;
    void Check()
    {
        if (FPiece.size() >= PieceSize)
            Flush();
    }
    void Flush()
    {
        if (FPiece.empty())
            return;
        FPieces.push_back(std::move(FPiece));
        FPiece = std::string();
        FPiece.reserve(PieceSize + 4096);
    }

    std::vector<std::string> FPieces;
    std::string FPiece;
};

namespace {

// Trims bytes up to the blank (every control character counts as white space), as the text of an
// element is compared and written.
std::string_view XmlConverterTrim(std::string_view AText)
{
    std::size_t start = 0, end = AText.size();
    while (start < end && static_cast<unsigned char>(AText[start]) <= 0x20)
        ++start;
    while (end > start && static_cast<unsigned char>(AText[end - 1]) <= 0x20)
        --end;
    return AText.substr(start, end - start);
}

template <class TOut> void XmlConverterAppendHex4(TOut &AOut, unsigned AValue)
{
    static const char hex[] = "0123456789abcdef";
    const char chars[6] = {'\\',
                           'u',
                           hex[(AValue >> 12) & 15],
                           hex[(AValue >> 8) & 15],
                           hex[(AValue >> 4) & 15],
                           hex[AValue & 15]};
    AOut.append(chars, 6);
}

// A JSON string of UTF-8 text: the quote and the backslash escaped, every character below 32 and
// above 127 as \u escapes (two for a character beyond the 16-bit range), so the text is pure ASCII.
template <class TOut> void XmlConverterAppendJsonString(TOut &AOut, std::string_view AText)
{
    AOut.push_back('"');
    const auto *bytes = reinterpret_cast<const unsigned char *>(AText.data());
    const std::size_t size = AText.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                AOut.push_back('\\');
                AOut.push_back(char(c));
            } else if (c < 0x20) {
                XmlConverterAppendHex4(AOut, c);
            } else {
                AOut.push_back(char(c));
            }
            ++i;
            continue;
        }
        // The parser hands out well-formed UTF-8; a stray byte is taken as the character of its value.
        char32_t code = c;
        int follow = 0;
        if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            follow = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            follow = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            follow = 3;
        }
        if (i + std::size_t(follow) >= size)
            follow = 0;
        for (int k = 1; k <= follow; ++k)
            code = (code << 6) | (bytes[i + std::size_t(k)] & 0x3F);
        i += std::size_t(follow) + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            XmlConverterAppendHex4(AOut, 0xD800 + unsigned(code >> 10));
            XmlConverterAppendHex4(AOut, 0xDC00 + unsigned(code & 0x3FF));
        } else {
            XmlConverterAppendHex4(AOut, unsigned(code));
        }
    }
    AOut.push_back('"');
}

// The qualified name of an element or an attribute: "prefix:name" when it has a prefix.
std::string XmlConverterNodeName(const xmlNode *ANode)
{
    std::string name;
    if (ANode->ns && ANode->ns->prefix) {
        name = reinterpret_cast<const char *>(ANode->ns->prefix);
        name.push_back(':');
    }
    name += reinterpret_cast<const char *>(ANode->name);
    return name;
}

std::string XmlConverterContent(const xmlNode *ANode)
{
    xmlChar *content = xmlNodeGetContent(ANode);
    std::string text = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return text;
}

bool XmlConverterHasElementChildren(const xmlNode *AElement)
{
    for (const xmlNode *child = AElement->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

struct TXmlConverterWriter
{
    bool IncludeAttributes;
    std::string AttributePrefix;
    std::string TextNodeName;
    TXMLConverterOutput Out;

    // One pair of an object under construction: its key, where it stands among the pairs and its
    // values (more than one makes it an array). A value is an attribute's text or an element.
    struct TPair
    {
        std::string Key;
        std::size_t Order = 0;
        std::vector<std::string> Texts;
        std::vector<const xmlNode *> Elements;
        bool IsText = false;
        std::size_t Count() const { return IsText ? Texts.size() : Elements.size(); }
    };

    void WriteElement(const xmlNode *AElement)
    {
        const bool hasChildren = XmlConverterHasElementChildren(AElement);
        const bool hasAttributes = IncludeAttributes && (AElement->properties || AElement->nsDef);
        if (!hasChildren && !hasAttributes) {
            XmlConverterAppendJsonString(Out, XmlConverterTrim(XmlConverterContent(AElement)));
            return;
        }
        // A name met a second time turns its pair into an array that moves to the end of the object;
        // further values join that array where it stands.
        std::vector<TPair> pairs;
        std::unordered_map<std::string, std::size_t> index;
        std::size_t order = 0;
        const auto add = [&](std::string AKey, const std::string *AText, const xmlNode *AChild) {
            auto found = index.find(AKey);
            TPair *pair;
            if (found == index.end()) {
                index.emplace(AKey, pairs.size());
                pairs.push_back(TPair{std::move(AKey), order++, {}, {}, AText != nullptr});
                pair = &pairs.back();
            } else {
                pair = &pairs[found->second];
                if (pair->Count() == 1)
                    pair->Order = order++;
            }
            if (AText)
                pair->Texts.push_back(*AText);
            else
                pair->Elements.push_back(AChild);
        };
        if (IncludeAttributes) {
            for (const xmlNs *ns = AElement->nsDef; ns; ns = ns->next) {
                std::string key = AttributePrefix + "xmlns";
                if (ns->prefix)
                    key += std::string(":") + reinterpret_cast<const char *>(ns->prefix);
                const std::string value(
                    XmlConverterTrim(ns->href ? reinterpret_cast<const char *>(ns->href) : ""));
                add(std::move(key), &value, nullptr);
            }
            for (const xmlAttr *attribute = AElement->properties; attribute; attribute = attribute->next) {
                const std::string value(
                    XmlConverterTrim(XmlConverterContent(reinterpret_cast<const xmlNode *>(attribute))));
                add(AttributePrefix + XmlConverterNodeName(reinterpret_cast<const xmlNode *>(attribute)),
                    &value, nullptr);
            }
        }
        if (!hasChildren) {
            const std::string text(XmlConverterTrim(XmlConverterContent(AElement)));
            add(TextNodeName, &text, nullptr);
        } else {
            for (const xmlNode *child = AElement->children; child; child = child->next)
                if (child->type == XML_ELEMENT_NODE)
                    add(XmlConverterNodeName(child), nullptr, child);
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const TPair &A, const TPair &B) { return A.Order < B.Order; });
        Out.push_back('{');
        bool first = true;
        for (const TPair &pair : pairs) {
            if (!first)
                Out.push_back(',');
            first = false;
            XmlConverterAppendJsonString(Out, pair.Key);
            Out.push_back(':');
            const bool array = pair.Count() > 1;
            if (array)
                Out.push_back('[');
            for (std::size_t i = 0; i < pair.Count(); ++i) {
                if (i > 0)
                    Out.push_back(',');
                if (pair.IsText)
                    XmlConverterAppendJsonString(Out, pair.Texts[i]);
                else
                    WriteElement(pair.Elements[i]);
            }
            if (array)
                Out.push_back(']');
        }
        Out.push_back('}');
    }
};

} // namespace

TXMLToJSONConverter::TXMLToJSONConverter()
    : FIncludeAttributes(true), FAttributePrefix(QStringLiteral("@")), FTextNodeName(QStringLiteral("#text"))
{}

QString TXMLToJSONConverter::Convert(const QString &AXMLString)
{
    QString result;
    QString reason;
    int line = 0;
    int column = 0;
    // Blank text between elements makes no value (only an element without child elements has a
    // text, trimmed): the parser leaves it out of the tree, which then takes far less memory.
    if (!ParseXMLSafely(
            AXMLString, XML_PARSE_NOBLANKS | XML_PARSE_COMPACT, false,
            [&](_xmlDoc *ADoc) { result = Convert(ADoc); }, reason, line, column))
        throw EXMLParseError(reason, line, column);
    return result;
}

QString TXMLToJSONConverter::Convert(_xmlDoc *AXMLDoc)
{
    const xmlNode *root = AXMLDoc ? xmlDocGetRootElement(AXMLDoc) : nullptr;
    if (!root)
        return QStringLiteral("{}");
    TXmlConverterWriter writer{
        FIncludeAttributes, FAttributePrefix.toStdString(), FTextNodeName.toStdString(), {}};
    writer.WriteElement(root);
    // The JSON is ASCII: every other character is written as an escape.
    return writer.Out.TakeString(true);
}

// ---------------------------------------------------------------------------------------------------
// JSON to XML

namespace {

enum class TJsonConverterKind : std::uint8_t { Null, False, True, Number, String, Object, Array };

// One value of the parsed JSON, in document order. Keys and texts live in one character store, a
// value's text right after its key, so that one offset finds both; an object's or array's members
// follow it, and End is the index after its last member, so that the tree is walked without
// pointers. Sixteen bytes a value: a large document has millions of them.
struct TJsonConverterToken
{
    std::uint32_t Offset = 0;
    std::uint32_t TextLength = 0;
    std::uint32_t End = 0;
    std::uint32_t KeyLength : 28 = 0;
    std::uint32_t Kind : 3 = 0;
    std::uint32_t HasKey : 1 = 0;

    TJsonConverterKind TokenKind() const { return TJsonConverterKind(Kind); }
    std::size_t Key() const { return Offset; }
    std::size_t Text() const { return std::size_t(Offset) + KeyLength; }
};
static_assert(sizeof(TJsonConverterToken) == 16);

// The values in blocks of a fixed size: the list grows without the copy (and the twice the memory
// for a moment) of a vector that outgrows its room.
class TJsonConverterTokens
{
public:
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    TJsonConverterToken &operator[](std::size_t AIndex) { return FBlocks[AIndex >> Shift][AIndex & Mask]; }
    const TJsonConverterToken &operator[](std::size_t AIndex) const
    {
        return FBlocks[AIndex >> Shift][AIndex & Mask];
    }
    void push_back(const TJsonConverterToken &AToken)
    {
        if ((FSize >> Shift) == FBlocks.size())
            FBlocks.push_back(std::make_unique<TJsonConverterToken[]>(std::size_t(1) << Shift));
        (*this)[FSize++] = AToken;
    }

private:
    static constexpr unsigned Shift = 14;
    static constexpr std::size_t Mask = (std::size_t(1) << Shift) - 1;
    std::vector<std::unique_ptr<TJsonConverterToken[]>> FBlocks;
    std::size_t FSize = 0;
};

// Deeper nesting than this is refused: the writer walks the tree recursively.
constexpr std::size_t JsonConverterMaxDepth = 4000;

class TJsonConverterReader
{
public:
    using string_t = nlohmann::ordered_json::string_t;
    using binary_t = nlohmann::ordered_json::binary_t;

    TJsonConverterTokens Tokens;
    std::string Chars;
    // The text held more than the 32-bit offsets and counts of the values reach.
    bool TooLarge = false;

    // Room for the keys and texts of AInputSize bytes of JSON: they are never longer than written,
    // and the room not written to is never touched, so that it takes no memory.
    explicit TJsonConverterReader(std::size_t AInputSize) { Chars.reserve(AInputSize); }

    bool null() { return Add(TJsonConverterKind::Null, {}); }
    bool boolean(bool AValue)
    {
        return Add(AValue ? TJsonConverterKind::True : TJsonConverterKind::False, {});
    }
    bool number_integer(std::int64_t AValue)
    {
        return Add(TJsonConverterKind::Number, std::to_string(AValue));
    }
    bool number_unsigned(std::uint64_t AValue)
    {
        return Add(TJsonConverterKind::Number, std::to_string(AValue));
    }
    // The text as written: the reader hands it over beside the value.
    bool number_float(double, const string_t &AText) { return Add(TJsonConverterKind::Number, AText); }
    bool string(string_t &AValue) { return Add(TJsonConverterKind::String, AValue); }
    bool binary(binary_t &) { return false; }
    bool start_object(std::size_t) { return Open(TJsonConverterKind::Object); }
    bool start_array(std::size_t) { return Open(TJsonConverterKind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // The key is stored at once; its value, which the reader hands over next, right after it.
    bool key(string_t &AKey)
    {
        if (AKey.size() >= (std::size_t(1) << 28) || !Fits(AKey.size()))
            return Refuse();
        FPendingKey = std::uint32_t(Chars.size());
        Chars.append(AKey);
        FPendingKeyLength = std::uint32_t(AKey.size());
        FHasPendingKey = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    bool Fits(std::size_t ALength) const
    {
        return Chars.size() + ALength <= UINT32_MAX && Tokens.size() < UINT32_MAX;
    }
    bool Refuse()
    {
        TooLarge = true;
        return false;
    }
    bool Add(TJsonConverterKind AKind, std::string_view AText)
    {
        if (!Fits(AText.size()))
            return Refuse();
        TJsonConverterToken token;
        token.Kind = std::uint32_t(AKind);
        if (FHasPendingKey) {
            token.HasKey = 1;
            token.Offset = FPendingKey;
            token.KeyLength = FPendingKeyLength;
            FHasPendingKey = false;
        } else {
            token.Offset = std::uint32_t(Chars.size());
        }
        Chars.append(AText);
        token.TextLength = std::uint32_t(AText.size());
        token.End = std::uint32_t(Tokens.size() + 1);
        Tokens.push_back(token);
        return true;
    }
    bool Open(TJsonConverterKind AKind)
    {
        if (FOpen.size() >= JsonConverterMaxDepth)
            return false;
        FOpen.push_back(Tokens.size());
        return Add(AKind, {});
    }
    bool Close()
    {
        Tokens[FOpen.back()].End = std::uint32_t(Tokens.size());
        FOpen.pop_back();
        return true;
    }

    std::vector<std::size_t> FOpen;
    std::uint32_t FPendingKey = 0;
    std::uint32_t FPendingKeyLength = 0;
    bool FHasPendingKey = false;
};

// Element and attribute text: the five markup characters as entities, every occurrence. The
// characters XML cannot hold in any form (the controls other than tab, line feed and carriage
// return, and U+FFFE and U+FFFF) become the replacement character, so that the result stays XML.
template <class TOut> void JsonConverterAppendEscaped(TOut &AOut, std::string_view AText)
{
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            AOut += "\xEF\xBF\xBD";
            continue;
        }
        // The text is valid UTF-8: EF BF BE and EF BF BF are U+FFFE and U+FFFF.
        if (u == 0xEF && i + 2 < AText.size() && static_cast<unsigned char>(AText[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(AText[i + 2]) & 0xFE) == 0xBE) {
            AOut += "\xEF\xBF\xBD";
            i += 2;
            continue;
        }
        switch (c) {
        case '&':
            AOut += "&amp;";
            break;
        case '<':
            AOut += "&lt;";
            break;
        case '>':
            AOut += "&gt;";
            break;
        case '"':
            AOut += "&quot;";
            break;
        case '\'':
            AOut += "&apos;";
            break;
        default:
            AOut.push_back(c);
        }
    }
}

bool JsonConverterIsAsciiLetter(char32_t ACode)
{
    return (ACode >= 'A' && ACode <= 'Z') || (ACode >= 'a' && ACode <= 'z');
}

// The characters beyond ASCII that XML takes in a name (after its first character). Some letters and
// numbers are not among them (U+00AA, U+00B5, U+2488 ...).
bool JsonConverterIsXmlNameChar(char32_t ACode)
{
    static const std::pair<char32_t, char32_t> ranges[] = {
        {0xB7, 0xB7},     {0xC0, 0xD6},     {0xD8, 0xF6},       {0xF8, 0x37D},    {0x37F, 0x1FFF},
        {0x200C, 0x200D}, {0x203F, 0x2040}, {0x2070, 0x218F},   {0x2C00, 0x2FEF}, {0x3001, 0xD7FF},
        {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
    };
    for (const auto &[first, last] : ranges)
        if (ACode >= first && ACode <= last)
            return true;
    return false;
}

// An element or attribute name: "element" for an empty one; a first character other than an ASCII
// letter or "_", and any later character other than "-", ".", a digit, a letter or "_", becomes "_"
// (one for each character).
std::string JsonConverterCleanName(std::string_view AName)
{
    if (AName.empty())
        return "element";
    const QString name = QString::fromUtf8(AName.data(), qsizetype(AName.size()));
    QString result;
    result.reserve(name.size());
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t code = name.at(i).unicode();
        qsizetype width = 1;
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            width = 2;
        }
        bool keep;
        if (first)
            keep = JsonConverterIsAsciiLetter(code) || code == '_';
        else
            keep = code == '-' || code == '.' || code == '_' || (code >= '0' && code <= '9') ||
                   JsonConverterIsAsciiLetter(code) ||
                   (code > 0x7F && QChar::isLetterOrNumber(code) && JsonConverterIsXmlNameChar(code));
        if (keep)
            result += name.mid(i, width);
        else
            result += QLatin1Char('_');
        i += width - 1;
        first = false;
    }
    return result.toStdString();
}

class TJsonConverterWriter
{
public:
    TJsonConverterWriter(const TJSONToXMLOptions &AOptions, const TJsonConverterReader &AReader,
                         TXMLConverterOutput &AOut)
        : FOptions(AOptions), FTokens(AReader.Tokens), FChars(AReader.Chars), FOut(AOut),
          FArrayItemName(AOptions.ArrayItemName.toStdString()),
          FAttributePrefix(AOptions.AttributePrefix.toStdString()),
          FTextContentKey(AOptions.TextContentKey.toStdString())
    {}

    // A top-level array is the items of one root element, so that the result has a single root.
    void WriteRoot(const std::string &AName)
    {
        const TJsonConverterToken &token = FTokens[0];
        if (token.TokenKind() != TJsonConverterKind::Array) {
            WriteValue(0, AName, 0);
            return;
        }
        Indent(0);
        OpenTag(AName, {});
        EndLine();
        const std::string itemName = JsonConverterCleanName(FArrayItemName);
        for (std::size_t item = 1; item < token.End; item = FTokens[item].End)
            WriteValue(item, itemName, 1);
        CloseTag(AName);
        EndLine();
    }

    void WriteValue(std::size_t AIndex, const std::string &AName, int ALevel)
    {
        const TJsonConverterToken &token = FTokens[AIndex];
        // XML readers refuse documents nested deeper than libxml2's limit; the program's own among them.
        if (unsigned(ALevel) >= xmlParserMaxDepth)
            throw Exception(QStringLiteral("The JSON text is nested too deeply to be written as XML: "
                                           "more than %1 levels of elements.")
                                .arg(xmlParserMaxDepth));
        if (token.TokenKind() == TJsonConverterKind::Object) {
            WriteObject(AIndex, AName, ALevel);
        } else if (token.TokenKind() == TJsonConverterKind::Array) {
            const std::string &name = AName.empty() ? FArrayItemName : AName;
            for (std::size_t item = AIndex + 1; item < token.End; item = FTokens[item].End)
                WriteValue(item, name, ALevel);
        } else {
            const std::string text = ScalarText(AIndex);
            Indent(ALevel);
            if (!text.empty()) {
                OpenTag(AName, {});
                JsonConverterAppendEscaped(FOut, text);
                CloseTag(AName);
            } else {
                EmptyElement(AName, {});
            }
            EndLine();
        }
    }

private:
    std::string_view Key(const TJsonConverterToken &AToken) const
    {
        return std::string_view(FChars).substr(AToken.Key(), AToken.KeyLength);
    }
    std::string_view Text(const TJsonConverterToken &AToken) const
    {
        return std::string_view(FChars).substr(AToken.Text(), AToken.TextLength);
    }
    bool StartsWithPrefix(std::string_view AKey) const
    {
        return AKey.substr(0, FAttributePrefix.size()) == FAttributePrefix;
    }

    void WriteObject(std::size_t AIndex, const std::string &AName, int ALevel)
    {
        const TJsonConverterToken &object = FTokens[AIndex];
        // An element holds an attribute once: a repeated key keeps its first place and its last
        // value, as a repeated text key does; a key whose cleaned name is taken gets a number.
        struct TAttribute
        {
            std::string_view Key;
            std::string Name;
            std::string Value;
        };
        std::vector<TAttribute> attributeList;
        std::unordered_map<std::string_view, std::size_t> attributeKeys;
        std::unordered_set<std::string> attributeNames;
        bool hasText = false;
        bool hasChildren = false;
        std::string text;
        for (std::size_t pair = AIndex + 1; pair < object.End; pair = FTokens[pair].End) {
            const std::string_view key = Key(FTokens[pair]);
            if (StartsWithPrefix(key)) {
                if (const auto same = attributeKeys.find(key); same != attributeKeys.end()) {
                    attributeList[same->second].Value = ScalarText(pair);
                    continue;
                }
                std::string name = JsonConverterCleanName(key.substr(FAttributePrefix.size()));
                if (attributeNames.count(name))
                    for (int n = 2;; ++n)
                        if (std::string numbered = name + '_' + std::to_string(n);
                            !attributeNames.count(numbered)) {
                            name = std::move(numbered);
                            break;
                        }
                attributeNames.insert(name);
                attributeKeys.emplace(key, attributeList.size());
                attributeList.push_back({key, std::move(name), ScalarText(pair)});
            } else if (key == FTextContentKey) {
                hasText = true;
                text = ScalarText(pair);
            } else {
                hasChildren = true;
            }
        }
        std::string attributes;
        for (const TAttribute &attribute : attributeList) {
            attributes.push_back(' ');
            attributes += attribute.Name;
            attributes += "=\"";
            JsonConverterAppendEscaped(attributes, attribute.Value);
            attributes.push_back('"');
        }
        if (hasChildren || !hasText) {
            Indent(ALevel);
            OpenTag(AName, attributes);
            EndLine();
            if (hasText) {
                Indent(ALevel + 1);
                JsonConverterAppendEscaped(FOut, text);
                EndLine();
            }
            for (std::size_t pair = AIndex + 1; pair < object.End; pair = FTokens[pair].End) {
                const std::string_view key = Key(FTokens[pair]);
                if (!StartsWithPrefix(key) && key != FTextContentKey)
                    WriteValue(pair, JsonConverterCleanName(key), ALevel + 1);
            }
            Indent(ALevel);
            CloseTag(AName);
            EndLine();
        } else {
            Indent(ALevel);
            if (!text.empty()) {
                OpenTag(AName, attributes);
                JsonConverterAppendEscaped(FOut, text);
                CloseTag(AName);
            } else {
                EmptyElement(AName, attributes);
            }
            EndLine();
        }
    }

    // Strings: the value; numbers: their text; true, false; null: empty; objects and arrays: their
    // JSON text.
    std::string ScalarText(std::size_t AIndex) const
    {
        const TJsonConverterToken &token = FTokens[AIndex];
        switch (token.TokenKind()) {
        case TJsonConverterKind::Null:
            return {};
        case TJsonConverterKind::False:
            return "false";
        case TJsonConverterKind::True:
            return "true";
        case TJsonConverterKind::Number:
        case TJsonConverterKind::String:
            return std::string(Text(token));
        case TJsonConverterKind::Object:
        case TJsonConverterKind::Array:
            break;
        }
        std::string json;
        AppendJson(json, AIndex);
        return json;
    }

    template <class TOut> void AppendJson(TOut &AOut, std::size_t AIndex) const
    {
        const TJsonConverterToken &token = FTokens[AIndex];
        switch (token.TokenKind()) {
        case TJsonConverterKind::Null:
            AOut += "null";
            return;
        case TJsonConverterKind::False:
            AOut += "false";
            return;
        case TJsonConverterKind::True:
            AOut += "true";
            return;
        case TJsonConverterKind::Number:
            AOut += Text(token);
            return;
        case TJsonConverterKind::String:
            AppendJsonString(AOut, Text(token));
            return;
        case TJsonConverterKind::Object:
        case TJsonConverterKind::Array:
            break;
        }
        const bool object = token.TokenKind() == TJsonConverterKind::Object;
        AOut.push_back(object ? '{' : '[');
        for (std::size_t item = AIndex + 1; item < token.End; item = FTokens[item].End) {
            if (item != AIndex + 1)
                AOut.push_back(',');
            if (object) {
                AppendJsonString(AOut, Key(FTokens[item]));
                AOut.push_back(':');
            }
            AppendJson(AOut, item);
        }
        AOut.push_back(object ? '}' : ']');
    }

    template <class TOut> static void AppendJsonString(TOut &AOut, std::string_view AText)
    {
        AOut.push_back('"');
        for (char c : AText) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                AOut.push_back('\\');
                AOut.push_back(c);
            } else if (u < 0x20) {
                XmlConverterAppendHex4(AOut, u);
            } else {
                AOut.push_back(c);
            }
        }
        AOut.push_back('"');
    }

    void Indent(int ALevel)
    {
        if (FOptions.PrettyPrint)
            FOut.append(std::size_t(2 * ALevel), ' ');
    }
    void OpenTag(const std::string &AName, const std::string &AAttributes)
    {
        FOut.push_back('<');
        FOut += AName;
        FOut += AAttributes;
        FOut.push_back('>');
    }
    void CloseTag(const std::string &AName)
    {
        FOut += "</";
        FOut += AName;
        FOut.push_back('>');
    }
    void EmptyElement(const std::string &AName, const std::string &AAttributes)
    {
        if (FOptions.EmptyElementStyle == TEmptyElementStyle::esLongTag) {
            OpenTag(AName, AAttributes);
            CloseTag(AName);
        } else {
            FOut.push_back('<');
            FOut += AName;
            FOut += AAttributes;
            FOut += "/>";
        }
    }
    void EndLine() { FOut += "\r\n"; }

    const TJSONToXMLOptions &FOptions;
    const TJsonConverterTokens &FTokens;
    const std::string &FChars;
    TXMLConverterOutput &FOut;
    std::string FArrayItemName;
    std::string FAttributePrefix;
    std::string FTextContentKey;
};

} // namespace

TJSONToXMLOptions TJSONToXMLOptions::Default()
{
    TJSONToXMLOptions options;
    options.ArrayItemName = QStringLiteral("item");
    options.AttributePrefix = QStringLiteral("@");
    options.EmptyElementStyle = TEmptyElementStyle::esShortTag;
    options.IncludeXMLDeclaration = true;
    options.PrettyPrint = true;
    options.TextContentKey = QStringLiteral("#text");
    options.XMLEncoding = QStringLiteral("UTF-8");
    options.XMLVersion = QStringLiteral("1.0");
    return options;
}

TJSONToXMLConverter::TJSONToXMLConverter(const TJSONToXMLOptions &AOptions) : FOptions(AOptions) {}

TJSONToXMLConverter::~TJSONToXMLConverter() = default;

QString TJSONToXMLConverter::Convert(const QString &AJSONString, const QString &ARootElementName)
{
    TXMLConverterOutput output;
    if (!Write(AJSONString.toUtf8(), ARootElementName, output))
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><error>Invalid JSON</error>");
    return output.TakeString(false);
}

QByteArray TJSONToXMLConverter::ConvertUtf8(const QByteArray &AJSON, const QString &ARootElementName)
{
    TXMLConverterOutput output;
    if (!Write(AJSON, ARootElementName, output))
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><error>Invalid JSON</error>");
    return output.TakeUtf8();
}

bool TJSONToXMLConverter::Write(const QByteArray &AJSON, const QString &ARootElementName,
                                TXMLConverterOutput &AOutput)
{
    TJsonConverterReader reader{std::size_t(AJSON.size())};
    const bool parsed =
        nlohmann::ordered_json::sax_parse(AJSON.constData(), AJSON.constData() + AJSON.size(), &reader,
                                          nlohmann::json::input_format_t::json, true);
    if (reader.TooLarge)
        throw Exception(QStringLiteral("The JSON text is too large to be written as XML."));
    if (!parsed || reader.Tokens.empty())
        return false;
    if (FOptions.IncludeXMLDeclaration) {
        AOutput += "<?xml version=\"";
        AOutput += FOptions.XMLVersion.toStdString();
        AOutput.push_back('"');
        if (!FOptions.XMLEncoding.isEmpty()) {
            AOutput += " encoding=\"";
            AOutput += FOptions.XMLEncoding.toStdString();
            AOutput.push_back('"');
        }
        AOutput += "?>\r\n";
    }
    TJsonConverterWriter writer(FOptions, reader, AOutput);
    writer.WriteRoot(JsonConverterCleanName(ARootElementName.toStdString()));
    return true;
}
