#include "app/documents/Quillmate.XML.Converter.h"

#include "app/framework/Quillmate.XML.Validator.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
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

    // A place in what is written, to put text in later.
    struct TSlot
    {
        std::size_t Piece = 0;
        std::size_t Offset = 0;
    };
    TSlot Slot() const { return {FPieces.size(), FPiece.size()}; }
    // Puts AText in at ASlot, before what was written since.
    void Fill(const TSlot &ASlot, std::string_view AText)
    {
        std::string &piece = ASlot.Piece == FPieces.size() ? FPiece : FPieces[ASlot.Piece];
        piece.insert(ASlot.Offset, AText);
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
    // A full piece is put aside and the next one takes its whole room at once; the last piece is
    // put aside without room for another, which would never be written to.
    void Check()
    {
        if (FPiece.size() >= PieceSize) {
            Flush();
            FPiece.reserve(PieceSize + 4096);
        }
    }
    void Flush()
    {
        if (FPiece.empty())
            return;
        FPieces.push_back(std::move(FPiece));
        FPiece = std::string();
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

// Where a value's JSON is written: the output, or the text of a value kept until its object ends.
class TXmlConverterSink
{
public:
    explicit TXmlConverterSink(TXMLConverterOutput *AOut) : FOut(AOut) {}
    explicit TXmlConverterSink(std::string *AText) : FText(AText) {}
    void push_back(char AChar)
    {
        if (FOut)
            FOut->push_back(AChar);
        else
            FText->push_back(AChar);
    }
    void append(const char *AText, std::size_t ALength)
    {
        if (FOut)
            FOut->append(AText, ALength);
        else
            FText->append(AText, ALength);
    }

private:
    TXMLConverterOutput *FOut = nullptr;
    std::string *FText = nullptr;
};

// XML to JSON while the parser reads, with the values of the tree writer. The parser builds its tree
// as always (so that it keeps or drops blank text as with the whole tree), and each element is
// written when it ends and its children freed then; of the nodes of an open element only the first
// and the last stay, the ones whose kind the parser looks at. An open element keeps the JSON of its
// finished children per name until it ends, since a name met again moves its pair to the end; the
// first pair, once it is an array, has its place for good and its values are written as they come,
// straight into where the element itself is written (for the usual document, one long array of
// records goes straight to the output).
class TXmlConverterStream
{
public:
    TXmlConverterStream(bool AIncludeAttributes, std::string AAttributePrefix, std::string ATextNodeName)
        : FIncludeAttributes(AIncludeAttributes), FAttributePrefix(std::move(AAttributePrefix)),
          FTextNodeName(std::move(ATextNodeName))
    {}

    void Attach(xmlParserCtxtPtr AContext)
    {
        FContext = AContext;
        AContext->_private = this;
        AContext->sax->startElementNs = StartElement;
        AContext->sax->endElementNs = EndElement;
    }

    bool HadRoot() const { return FHadRoot; }
    TXMLConverterOutput &Output() { return FOut; }

private:
    struct TPair
    {
        std::string Key;
        std::size_t Order = 0;
        std::size_t Count = 0;
        // The values not written yet.
        std::vector<std::string> Values;
    };

    struct TFrame
    {
        xmlNode *Node = nullptr;
        TXmlConverterSink Sink;
        // The element's JSON when it is not written in place.
        std::string Own;
        // Its pair in the parent (the parent's Pairs index), and whether it is written in place.
        std::size_t ParentPair = 0;
        bool InPlace = false;
        // "{" written; a pair written after it; an element child met.
        bool Object = false;
        bool Wrote = false;
        bool HasChildren = false;
        std::vector<TPair> Pairs;
        std::unordered_map<std::string, std::size_t> Index;
        std::size_t NextOrder = 0;
        // Pairs in the order they were placed; an entry whose pair moved since is stale.
        std::deque<std::pair<std::size_t, std::size_t>> Placed;
        // The pair whose array is being written in place, once there is one.
        std::ptrdiff_t Stream = -1;

        explicit TFrame(TXmlConverterSink ASink) : Sink(ASink) {}
    };

    static TXmlConverterStream *Of(void *AContext)
    {
        auto *context = static_cast<xmlParserCtxtPtr>(AContext);
        auto *self = static_cast<TXmlConverterStream *>(context->_private);
        // The parser reads an entity's replacement text once with a context of its own: that is no
        // part of the document's elements.
        return self && self->FContext == context ? self : nullptr;
    }

    static void StartElement(void *AContext, const xmlChar *ALocalName, const xmlChar *APrefix,
                             const xmlChar *AURI, int ANamespaceCount, const xmlChar **ANamespaces,
                             int AAttributeCount, int ADefaulted, const xmlChar **AAttributes)
    {
        auto *context = static_cast<xmlParserCtxtPtr>(AContext);
        const xmlNodePtr parent = context->node;
        xmlSAX2StartElementNs(AContext, ALocalName, APrefix, AURI, ANamespaceCount, ANamespaces,
                              AAttributeCount, ADefaulted, AAttributes);
        TXmlConverterStream *self = Of(AContext);
        if (self && context->node && context->node != parent && context->node->type == XML_ELEMENT_NODE)
            self->Opened(context->node);
    }

    static void EndElement(void *AContext, const xmlChar *ALocalName, const xmlChar *APrefix,
                           const xmlChar *AURI)
    {
        auto *context = static_cast<xmlParserCtxtPtr>(AContext);
        const xmlNodePtr node = context->node;
        xmlSAX2EndElementNs(AContext, ALocalName, APrefix, AURI);
        TXmlConverterStream *self = Of(AContext);
        if (self && !self->FFrames.empty() && self->FFrames.back().Node == node)
            self->Closed();
    }

    // Adds a value under AKey: a name met a second time turns its pair into an array that moves to
    // the end of the object; further values join that array where it stands.
    static TPair &Add(TFrame &AFrame, std::string AKey, std::size_t &AIndex)
    {
        auto found = AFrame.Index.find(AKey);
        if (found == AFrame.Index.end()) {
            AIndex = AFrame.Pairs.size();
            AFrame.Index.emplace(AKey, AIndex);
            AFrame.Pairs.push_back(TPair{std::move(AKey), AFrame.NextOrder++, 0, {}});
            AFrame.Placed.emplace_back(AFrame.Pairs.back().Order, AIndex);
        } else {
            AIndex = found->second;
            TPair &pair = AFrame.Pairs[AIndex];
            if (pair.Count == 1) {
                pair.Order = AFrame.NextOrder++;
                AFrame.Placed.emplace_back(pair.Order, AIndex);
            }
        }
        TPair &pair = AFrame.Pairs[AIndex];
        ++pair.Count;
        return pair;
    }

    // The pair that comes first in the object.
    static std::size_t First(TFrame &AFrame)
    {
        while (AFrame.Pairs[AFrame.Placed.front().second].Order != AFrame.Placed.front().first)
            AFrame.Placed.pop_front();
        return AFrame.Placed.front().second;
    }

    // Writes a pair and frees its values; AOpen leaves its array open for values written in place.
    static void WritePair(TFrame &AFrame, TPair &APair, bool AOpen = false)
    {
        if (AFrame.Wrote)
            AFrame.Sink.push_back(',');
        AFrame.Wrote = true;
        XmlConverterAppendJsonString(AFrame.Sink, APair.Key);
        AFrame.Sink.push_back(':');
        const bool array = APair.Count > 1;
        if (array || AOpen)
            AFrame.Sink.push_back('[');
        for (std::size_t i = 0; i < APair.Values.size(); ++i) {
            if (i > 0)
                AFrame.Sink.push_back(',');
            AFrame.Sink.append(APair.Values[i].data(), APair.Values[i].size());
            std::string().swap(APair.Values[i]);
        }
        if (array && !AOpen)
            AFrame.Sink.push_back(']');
        std::vector<std::string>().swap(APair.Values);
    }

    void Opened(xmlNode *AElement)
    {
        if (FFrames.empty()) {
            FHadRoot = true;
            FFrames.emplace_back(TXmlConverterSink(&FOut));
        } else {
            TFrame &parent = FFrames.back();
            if (!parent.HasChildren) {
                parent.HasChildren = true;
                if (!parent.Object) {
                    parent.Object = true;
                    parent.Sink.push_back('{');
                }
            }
            std::size_t index = 0;
            TPair &pair = Add(parent, XmlConverterNodeName(AElement), index);
            // The first pair, an array now, has its place for good: its values so far are written
            // and the further ones are written in place.
            if (parent.Stream < 0 && pair.Count > 1 && First(parent) == index) {
                parent.Stream = std::ptrdiff_t(index);
                WritePair(parent, pair, true);
            }
            const bool inPlace = parent.Stream == std::ptrdiff_t(index);
            if (inPlace)
                parent.Sink.push_back(',');
            // The frame's own text only gets its address once the frame is in the list.
            FFrames.emplace_back(parent.Sink);
            TFrame &frame = FFrames.back();
            if (!inPlace)
                frame.Sink = TXmlConverterSink(&frame.Own);
            frame.ParentPair = index;
            frame.InPlace = inPlace;
        }
        TFrame &frame = FFrames.back();
        frame.Node = AElement;
        if (!(FIncludeAttributes && (AElement->properties || AElement->nsDef)))
            return;
        // The attributes are all known now and no element's name matches theirs: they are the first
        // pairs, and they are written at once.
        frame.Object = true;
        frame.Sink.push_back('{');
        for (const xmlNs *ns = AElement->nsDef; ns; ns = ns->next) {
            std::string key = FAttributePrefix + "xmlns";
            if (ns->prefix)
                key += std::string(":") + reinterpret_cast<const char *>(ns->prefix);
            Attribute(frame, std::move(key), ns->href ? reinterpret_cast<const char *>(ns->href) : "");
        }
        for (const xmlAttr *attribute = AElement->properties; attribute; attribute = attribute->next)
            Attribute(frame,
                      FAttributePrefix + XmlConverterNodeName(reinterpret_cast<const xmlNode *>(attribute)),
                      XmlConverterContent(reinterpret_cast<const xmlNode *>(attribute)));
        std::vector<std::size_t> order(frame.Pairs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t A, std::size_t B) { return frame.Pairs[A].Order < frame.Pairs[B].Order; });
        for (std::size_t i : order)
            WritePair(frame, frame.Pairs[i]);
        frame.Pairs.clear();
        frame.Index.clear();
        frame.Placed.clear();
    }

    void Attribute(TFrame &AFrame, std::string AKey, std::string_view AValue)
    {
        std::string text;
        XmlConverterAppendJsonString(text, XmlConverterTrim(AValue));
        std::size_t index = 0;
        Add(AFrame, std::move(AKey), index).Values.push_back(std::move(text));
    }

    void Closed()
    {
        TFrame &frame = FFrames.back();
        xmlNode *element = frame.Node;
        if (!frame.HasChildren) {
            const std::string content = XmlConverterContent(element);
            if (frame.Object) {
                frame.Sink.push_back(',');
                XmlConverterAppendJsonString(frame.Sink, FTextNodeName);
                frame.Sink.push_back(':');
            }
            XmlConverterAppendJsonString(frame.Sink, XmlConverterTrim(content));
            if (frame.Object)
                frame.Sink.push_back('}');
        } else {
            if (frame.Stream >= 0)
                frame.Sink.push_back(']');
            std::vector<std::size_t> order;
            order.reserve(frame.Pairs.size());
            for (std::size_t i = 0; i < frame.Pairs.size(); ++i)
                if (std::ptrdiff_t(i) != frame.Stream)
                    order.push_back(i);
            std::sort(order.begin(), order.end(), [&](std::size_t A, std::size_t B) {
                return frame.Pairs[A].Order < frame.Pairs[B].Order;
            });
            for (std::size_t i : order)
                WritePair(frame, frame.Pairs[i]);
            frame.Sink.push_back('}');
        }
        if (FFrames.size() > 1 && !frame.InPlace)
            FFrames[FFrames.size() - 2].Pairs[frame.ParentPair].Values.push_back(std::move(frame.Own));
        FFrames.pop_back();
        // What is written is not needed again: the element's children go, and so do its parent's
        // nodes between the first and this one, the last.
        FreeList(element->children);
        element->children = element->last = nullptr;
        xmlNode *parent = element->parent;
        if (parent && parent->type == XML_ELEMENT_NODE && parent->children && parent->last == element) {
            xmlNode *node = parent->children->next;
            while (node && node != element) {
                xmlNode *next = node->next;
                xmlUnlinkNode(node);
                KeepIds(node);
                xmlFreeNode(node);
                node = next;
            }
        }
    }

    // Nodes the conversion is done with are freed with their ID attributes still known to the
    // document, so that an ID met again later is found taken, as in the whole tree.
    static void KeepIds(xmlNode *ANode)
    {
        if (ANode->type != XML_ELEMENT_NODE)
            return;
        for (xmlAttr *attribute = ANode->properties; attribute; attribute = attribute->next)
            if (attribute->atype == XML_ATTRIBUTE_ID)
                attribute->atype = XML_ATTRIBUTE_CDATA;
        for (xmlNode *child = ANode->children; child; child = child->next)
            KeepIds(child);
    }
    static void FreeList(xmlNode *AFirst)
    {
        for (xmlNode *node = AFirst; node; node = node->next)
            KeepIds(node);
        xmlFreeNodeList(AFirst);
    }

    bool FIncludeAttributes;
    std::string FAttributePrefix;
    std::string FTextNodeName;
    xmlParserCtxtPtr FContext = nullptr;
    std::deque<TFrame> FFrames;
    TXMLConverterOutput FOut;
    bool FHadRoot = false;
};

} // namespace

TXMLToJSONConverter::TXMLToJSONConverter()
    : FIncludeAttributes(true), FAttributePrefix(QStringLiteral("@")), FTextNodeName(QStringLiteral("#text"))
{}

namespace {

// Parses the text, writes its JSON and takes it from the output with ATake.
template <typename TResult>
TResult XmlConverterWriteJSON(const QString &AXMLString, bool AIncludeAttributes,
                              const QString &AAttributePrefix, const QString &ATextNodeName,
                              TResult (*ATake)(TXMLConverterOutput &))
{
    QString reason;
    int line = 0;
    int column = 0;
    TXmlConverterStream stream(AIncludeAttributes, AAttributePrefix.toStdString(),
                               ATextNodeName.toStdString());
    // Blank text between elements makes no value (only an element without child elements has a
    // text, trimmed): the parser leaves it out, as the tree writer's callers do.
    if (!ParseXMLSafelyInPieces(
            AXMLString, XML_PARSE_NOBLANKS | XML_PARSE_COMPACT,
            [&](xmlParserCtxtPtr AContext) { stream.Attach(AContext); }, reason, line, column))
        throw EXMLParseError(reason, line, column);
    if (stream.HadRoot())
        return ATake(stream.Output());
    TXMLConverterOutput empty;
    empty += "{}";
    return ATake(empty);
}

} // namespace

QString TXMLToJSONConverter::Convert(const QString &AXMLString)
{
    // The JSON is ASCII: every other character is written as an escape.
    return XmlConverterWriteJSON<QString>(AXMLString, FIncludeAttributes, FAttributePrefix, FTextNodeName,
                                          [](TXMLConverterOutput &AOut) { return AOut.TakeString(true); });
}

QByteArray TXMLToJSONConverter::ConvertUtf8(const QString &AXMLString)
{
    return XmlConverterWriteJSON<QByteArray>(AXMLString, FIncludeAttributes, FAttributePrefix, FTextNodeName,
                                             [](TXMLConverterOutput &AOut) { return AOut.TakeUtf8(); });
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

// The JSON text of a string inside a value written as text: the quote, the backslash and the
// controls escaped, other characters as they are.
template <class TOut> void JsonConverterAppendJsonString(TOut &AOut, std::string_view AText)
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

enum class TJsonConverterKind : std::uint8_t { Null, Boolean, Number, String };

// Deeper nesting than this is refused.
constexpr std::size_t JsonConverterMaxDepth = 4000;

// JSON to XML as the reader hands over the values, written into the output in document order. An
// element's start tag holds the attributes that any of its pairs may give, and the text that the
// last text pair gives follows it: both go in at the element's place once the element ends, before
// what was written since. Nothing of the JSON is kept but the open objects' attributes and text.
class TJsonConverterStream
{
public:
    using string_t = nlohmann::ordered_json::string_t;
    using binary_t = nlohmann::ordered_json::binary_t;

    TJsonConverterStream(const TJSONToXMLOptions &AOptions, TXMLConverterOutput &AOut, std::string ARootName)
        : FOptions(AOptions), FOut(AOut), FRootName(std::move(ARootName)),
          FArrayItemName(AOptions.ArrayItemName.toStdString()),
          FAttributePrefix(AOptions.AttributePrefix.toStdString()),
          FTextContentKey(AOptions.TextContentKey.toStdString())
    {}

    // A value was read.
    bool Read() const { return FRead; }
    // An element would stand deeper than XML readers take; nothing was written from there on.
    bool TooDeep() const { return FTooDeep; }

    bool null() { return Scalar(TJsonConverterKind::Null, {}); }
    bool boolean(bool AValue) { return Scalar(TJsonConverterKind::Boolean, AValue ? "true" : "false"); }
    bool number_integer(std::int64_t AValue)
    {
        return Scalar(TJsonConverterKind::Number, std::to_string(AValue));
    }
    bool number_unsigned(std::uint64_t AValue)
    {
        return Scalar(TJsonConverterKind::Number, std::to_string(AValue));
    }
    // The text as written: the reader hands it over beside the value.
    bool number_float(double, const string_t &AText) { return Scalar(TJsonConverterKind::Number, AText); }
    bool string(string_t &AValue) { return Scalar(TJsonConverterKind::String, AValue); }
    bool binary(binary_t &) { return false; }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t &AKey)
    {
        if (FTooDeep)
            return true;
        if (!FCapture.empty()) {
            CaptureComma();
            JsonConverterAppendJsonString(FCaptureText, AKey);
            FCaptureText.push_back(':');
            FCaptureKey = true;
            return true;
        }
        FFrames.back().Key = std::move(AKey);
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    struct TAttribute
    {
        std::string Key;
        std::string Name;
        std::string Value;
    };

    struct TFrame
    {
        bool Object = false;
        // The top-level array, the items of the root element.
        bool Root = false;
        // The element's name and level, or for an array its items'.
        std::string Name;
        int Level = 0;
        // Objects: where the start tag goes, the pair's key being read, the attributes, the text.
        TXMLConverterOutput::TSlot Slot{};
        std::string Key;
        std::vector<TAttribute> Attributes;
        std::unordered_map<std::string, std::size_t> AttributeKeys;
        std::unordered_set<std::string> AttributeNames;
        bool HasText = false;
        bool HasChildren = false;
        std::string Text;
    };

    // Where the next value goes: an element of a name at a level, or (Text) the attribute or the
    // text of the open object, for which a value is its scalar text.
    struct TPlace
    {
        bool Text = false;
        std::string Name;
        int Level = 0;
    };

    TPlace Place()
    {
        if (FFrames.empty())
            return {false, FRootName, 0};
        TFrame &frame = FFrames.back();
        if (!frame.Object)
            return {false, frame.Name, frame.Level};
        if (StartsWithPrefix(frame.Key) || frame.Key == FTextContentKey)
            return {true, {}, 0};
        frame.HasChildren = true;
        return {false, JsonConverterCleanName(frame.Key), frame.Level + 1};
    }

    bool StartsWithPrefix(std::string_view AKey) const
    {
        return AKey.substr(0, FAttributePrefix.size()) == FAttributePrefix;
    }

    // XML readers refuse documents nested deeper than libxml2's limit; the program's own among them.
    bool Fits(int ALevel)
    {
        if (unsigned(ALevel) < xmlParserMaxDepth)
            return true;
        FTooDeep = true;
        return false;
    }

    // The scalar text of a value (null: empty; strings: the value; numbers: their text) given to
    // the open object's attribute or text pair.
    void Give(std::string AText)
    {
        TFrame &frame = FFrames.back();
        const std::string &key = frame.Key;
        if (!StartsWithPrefix(key)) {
            frame.HasText = true;
            frame.Text = std::move(AText);
            return;
        }
        // An element holds an attribute once: a repeated key keeps its first place and its last
        // value, as a repeated text key does; a key whose cleaned name is taken gets a number.
        if (const auto same = frame.AttributeKeys.find(key); same != frame.AttributeKeys.end()) {
            frame.Attributes[same->second].Value = std::move(AText);
            return;
        }
        std::string name = JsonConverterCleanName(std::string_view(key).substr(FAttributePrefix.size()));
        if (frame.AttributeNames.count(name))
            for (int n = 2;; ++n)
                if (std::string numbered = name + '_' + std::to_string(n);
                    !frame.AttributeNames.count(numbered)) {
                    name = std::move(numbered);
                    break;
                }
        frame.AttributeNames.insert(name);
        frame.AttributeKeys.emplace(key, frame.Attributes.size());
        frame.Attributes.push_back({key, std::move(name), std::move(AText)});
    }

    void CaptureComma()
    {
        if (FCaptureKey) {
            FCaptureKey = false;
            return;
        }
        if (!FCapture.back().Empty)
            FCaptureText.push_back(',');
        FCapture.back().Empty = false;
    }

    bool Scalar(TJsonConverterKind AKind, std::string_view AText)
    {
        FRead = true;
        if (FTooDeep)
            return true;
        if (!FCapture.empty()) {
            CaptureComma();
            if (AKind == TJsonConverterKind::String)
                JsonConverterAppendJsonString(FCaptureText, AText);
            else if (AKind == TJsonConverterKind::Null)
                FCaptureText += "null";
            else
                FCaptureText += AText;
            return true;
        }
        const TPlace place = Place();
        if (place.Text) {
            Give(std::string(AText));
            return true;
        }
        if (!Fits(place.Level))
            return true;
        Indent(place.Level);
        if (!AText.empty()) {
            OpenTag(place.Name, {});
            JsonConverterAppendEscaped(FOut, AText);
            CloseTag(place.Name);
        } else {
            EmptyElement(place.Name, {});
        }
        EndLine();
        return true;
    }

    bool Open(bool AObject)
    {
        FRead = true;
        if (++FDepth > JsonConverterMaxDepth)
            return false;
        if (FTooDeep)
            return true;
        if (!FCapture.empty()) {
            CaptureComma();
            FCaptureText.push_back(AObject ? '{' : '[');
            FCapture.push_back({AObject, true});
            return true;
        }
        const bool topLevel = FFrames.empty();
        TPlace place = Place();
        if (place.Text) {
            // An object or array as an attribute or text: its JSON text.
            FCaptureText = AObject ? "{" : "[";
            FCapture.push_back({AObject, true});
            return true;
        }
        TFrame frame;
        frame.Object = AObject;
        if (topLevel && !AObject) {
            // A top-level array is the items of one root element, so that the result has a single root.
            Indent(0);
            OpenTag(place.Name, {});
            EndLine();
            frame.Root = true;
            frame.Name = JsonConverterCleanName(FArrayItemName);
            frame.Level = 1;
        } else {
            if (!Fits(place.Level))
                return true;
            frame.Name = place.Name.empty() && !AObject ? FArrayItemName : std::move(place.Name);
            frame.Level = place.Level;
            if (AObject)
                frame.Slot = FOut.Slot();
        }
        FFrames.push_back(std::move(frame));
        return true;
    }

    bool Close()
    {
        --FDepth;
        if (FTooDeep)
            return true;
        if (!FCapture.empty()) {
            FCaptureText.push_back(FCapture.back().Object ? '}' : ']');
            FCapture.pop_back();
            if (FCapture.empty())
                Give(std::move(FCaptureText));
            return true;
        }
        TFrame &frame = FFrames.back();
        if (frame.Root) {
            CloseTag(FRootName);
            EndLine();
        } else if (frame.Object) {
            CloseObject(frame);
        }
        FFrames.pop_back();
        return true;
    }

    // The start tag (and the text) go in at the object's place; the end tag follows what its
    // pairs wrote.
    void CloseObject(const TFrame &AFrame)
    {
        std::string attributes;
        for (const TAttribute &attribute : AFrame.Attributes) {
            attributes.push_back(' ');
            attributes += attribute.Name;
            attributes += "=\"";
            JsonConverterAppendEscaped(attributes, attribute.Value);
            attributes.push_back('"');
        }
        std::string head;
        Indent(head, AFrame.Level);
        if (AFrame.HasChildren || !AFrame.HasText) {
            OpenTag(head, AFrame.Name, attributes);
            EndLine(head);
            if (AFrame.HasText) {
                Indent(head, AFrame.Level + 1);
                JsonConverterAppendEscaped(head, AFrame.Text);
                EndLine(head);
            }
            FOut.Fill(AFrame.Slot, head);
            Indent(FOut, AFrame.Level);
            CloseTag(FOut, AFrame.Name);
            EndLine(FOut);
            return;
        }
        if (!AFrame.Text.empty()) {
            OpenTag(head, AFrame.Name, attributes);
            JsonConverterAppendEscaped(head, AFrame.Text);
            CloseTag(head, AFrame.Name);
        } else {
            EmptyElement(head, AFrame.Name, attributes);
        }
        EndLine(head);
        FOut.Fill(AFrame.Slot, head);
    }

    void Indent(int ALevel) { Indent(FOut, ALevel); }
    void OpenTag(const std::string &AName, const std::string &AAttributes)
    {
        OpenTag(FOut, AName, AAttributes);
    }
    void CloseTag(const std::string &AName) { CloseTag(FOut, AName); }
    void EmptyElement(const std::string &AName, const std::string &AAttributes)
    {
        EmptyElement(FOut, AName, AAttributes);
    }
    void EndLine() { EndLine(FOut); }

    template <class TOut> void Indent(TOut &AOut, int ALevel)
    {
        if (FOptions.PrettyPrint)
            AOut.append(std::size_t(2 * ALevel), ' ');
    }
    template <class TOut>
    static void OpenTag(TOut &AOut, const std::string &AName, const std::string &AAttributes)
    {
        AOut.push_back('<');
        AOut += AName;
        AOut += AAttributes;
        AOut.push_back('>');
    }
    template <class TOut> static void CloseTag(TOut &AOut, const std::string &AName)
    {
        AOut += "</";
        AOut += AName;
        AOut.push_back('>');
    }
    template <class TOut>
    void EmptyElement(TOut &AOut, const std::string &AName, const std::string &AAttributes)
    {
        if (FOptions.EmptyElementStyle == TEmptyElementStyle::esLongTag) {
            OpenTag(AOut, AName, AAttributes);
            CloseTag(AOut, AName);
        } else {
            AOut.push_back('<');
            AOut += AName;
            AOut += AAttributes;
            AOut += "/>";
        }
    }
    template <class TOut> static void EndLine(TOut &AOut) { AOut += "\r\n"; }

    const TJSONToXMLOptions &FOptions;
    TXMLConverterOutput &FOut;
    std::string FRootName;
    std::string FArrayItemName;
    std::string FAttributePrefix;
    std::string FTextContentKey;
    std::vector<TFrame> FFrames;
    // The JSON text of an attribute's or text's object or array being read, and its open
    // containers.
    struct TCaptured
    {
        bool Object;
        bool Empty;
    };
    std::string FCaptureText;
    std::vector<TCaptured> FCapture;
    bool FCaptureKey = false;
    std::size_t FDepth = 0;
    bool FRead = false;
    bool FTooDeep = false;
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
    TJsonConverterStream stream(FOptions, AOutput, JsonConverterCleanName(ARootElementName.toStdString()));
    const bool parsed =
        nlohmann::ordered_json::sax_parse(AJSON.constData(), AJSON.constData() + AJSON.size(), &stream,
                                          nlohmann::json::input_format_t::json, true);
    if (!parsed || !stream.Read())
        return false;
    if (stream.TooDeep())
        throw Exception(QStringLiteral("The JSON text is nested too deeply to be written as XML: "
                                       "more than %1 levels of elements.")
                            .arg(xmlParserMaxDepth));
    return true;
}
