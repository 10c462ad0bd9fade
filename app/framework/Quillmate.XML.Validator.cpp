#include "app/framework/Quillmate.XML.Validator.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>

namespace {

struct TFirstError
{
    bool Seen = false;
    QString Reason;
    int Line = 0;
    int Column = 0;
};

void CollectError(void *AData, xmlErrorPtr AError)
{
    auto *first = static_cast<TFirstError *>(AData);
    if (first->Seen || !AError || AError->level < XML_ERR_ERROR)
        return;
    first->Seen = true;
    first->Reason = QString::fromUtf8(AError->message ? AError->message : "").trimmed();
    first->Line = AError->line;
    first->Column = AError->int2;
}

// Nothing outside the document text is read, whatever it names.
xmlParserInputPtr RefuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

// Parser state that libxml2 keeps per thread, set for one parse and put back afterwards.
class TParseScope
{
public:
    explicit TParseScope(TFirstError *AErrors)
        : FLoader(xmlGetExternalEntityLoader()), FErrorFunction(xmlStructuredError),
          FErrorContext(xmlStructuredErrorContext)
    {
        xmlSetExternalEntityLoader(RefuseExternalEntity);
        xmlSetStructuredErrorFunc(AErrors, CollectError);
    }
    ~TParseScope()
    {
        xmlSetStructuredErrorFunc(FErrorContext, FErrorFunction);
        xmlSetExternalEntityLoader(FLoader);
    }
    TParseScope(const TParseScope &) = delete;
    TParseScope &operator=(const TParseScope &) = delete;

private:
    xmlExternalEntityLoader FLoader;
    xmlStructuredErrorFunc FErrorFunction;
    void *FErrorContext;
};

bool HasWholeInternalSubset(xmlDocPtr ADoc)
{
    const xmlDtdPtr subset = ADoc->intSubset;
    return subset && subset->children && !subset->ExternalID && !subset->SystemID;
}

} // namespace

namespace {

// The text handed to the parser in pieces of UTF-8 as it reads, instead of as one copy of the whole.
// The parser is made to read the same as from the whole text: where a piece ends, what it decides
// must not depend on what the next piece holds. A piece that more text follows therefore ends right
// after a ">" or, in a long stretch without one, after a printable ASCII character other than "]"
// (no "]]>", CR LF or character is cut in two), and a run of blanks is read whole together with
// what follows it, whether the parser drops it depending on that (see ReadsWholeRuns).
class TUtf8Pieces
{
public:
    explicit TUtf8Pieces(const QString &AText) : FText(AText) {}

    static int Read(void *AContext, char *ABuffer, int ALength)
    {
        return static_cast<TUtf8Pieces *>(AContext)->Next(ABuffer, ALength);
    }

private:
    int Next(char *ABuffer, int ALength)
    {
        if (ALength <= 0)
            return 0;
        if (FTaken > 0) {
            FPending.remove(0, FTaken);
            FTaken = 0;
        }
        while (FPending.size() < ALength && FRead < FText.size()) {
            qsizetype count = std::min<qsizetype>(FText.size() - FRead, 1 << 16);
            // A surrogate pair is encoded whole.
            if (FRead + count < FText.size() && FText.at(FRead + count - 1).isHighSurrogate())
                ++count;
            FPending.append(FText.mid(FRead, count).toUtf8());
            FRead += count;
        }
        qsizetype take = std::min<qsizetype>(ALength, FPending.size());
        if (take < FPending.size() || FRead < FText.size()) {
            const QByteArrayView piece(FPending.constData(), take);
            qsizetype cut = piece.lastIndexOf('>') + 1;
            if (cut == 0) {
                cut = take;
                while (cut > 0 &&
                       !(piece.at(cut - 1) > ' ' && piece.at(cut - 1) < 0x7F && piece.at(cut - 1) != ']'))
                    --cut;
            }
            if (cut > 0)
                take = cut;
        }
        std::memcpy(ABuffer, FPending.constData(), std::size_t(take));
        FTaken = take;
        return int(take);
    }

public:
    // Whether every run of blanks of the text fits in one piece with room to spare: a piece
    // takes at least 4,000 bytes, and one cut before a run then holds the run whole.
    static bool ReadsWholeRuns(QStringView AText)
    {
        constexpr qsizetype longest = 3000;
        qsizetype run = 0;
        for (const QChar c : AText) {
            const char16_t u = c.unicode();
            if (u == ' ' || u == '\t' || u == '\n' || u == '\r') {
                if (++run > longest)
                    return false;
            } else {
                run = 0;
            }
        }
        return true;
    }

private:
    QStringView FText;
    qsizetype FRead = 0;
    QByteArray FPending;
    qsizetype FTaken = 0;
};

bool ParseXMLSafelyFrom(const QString &AText, bool AInPieces, int AOptions, bool AValidate,
                        const std::function<void(_xmlParserCtxt *)> &APrepare,
                        const std::function<void(_xmlDoc *)> &AUse, QString &AReason, int &ALine,
                        int &AColumn)
{
    TFirstError errors;
    {
        TParseScope scope(&errors);
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        if (!context) {
            AReason = QStringLiteral("Out of memory");
            ALine = AColumn = 0;
            return false;
        }
        if (APrepare)
            APrepare(context);
        const int options = AOptions | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOWARNING;
        xmlDocPtr doc = nullptr;
        if (AInPieces) {
            TUtf8Pieces pieces(AText);
            doc = xmlCtxtReadIO(context, TUtf8Pieces::Read, nullptr, &pieces, nullptr, "UTF-8", options);
        } else {
            // The text is handed over as UTF-8 whatever its declaration names.
            const QByteArray bytes = AText.toUtf8();
            doc = xmlCtxtReadMemory(context, bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                    "UTF-8", options);
        }
        if (doc && !errors.Seen && context->wellFormed) {
            if (AValidate && HasWholeInternalSubset(doc)) {
                xmlValidCtxtPtr valid = xmlNewValidCtxt();
                if (valid) {
                    xmlValidateDocument(valid, doc);
                    xmlFreeValidCtxt(valid);
                }
            }
            if (!errors.Seen && AUse)
                AUse(doc);
        } else if (!errors.Seen) {
            errors.Seen = true;
            const xmlError *last = xmlCtxtGetLastError(context);
            errors.Reason = last && last->message ? QString::fromUtf8(last->message).trimmed()
                                                  : QStringLiteral("The document could not be parsed");
            errors.Line = last ? last->line : 0;
            errors.Column = last ? last->int2 : 0;
        }
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(context);
    }
    AReason = errors.Reason;
    ALine = errors.Line;
    AColumn = errors.Column;
    return !errors.Seen;
}

} // namespace

bool ParseXMLSafely(const QString &AText, int AOptions, bool AValidate,
                    const std::function<void(_xmlDoc *)> &AUse, QString &AReason, int &ALine, int &AColumn)
{
    return ParseXMLSafelyFrom(AText, false, AOptions, AValidate, {}, AUse, AReason, ALine, AColumn);
}

bool ParseXMLSafelyInPieces(const QString &AText, int AOptions,
                            const std::function<void(_xmlParserCtxt *)> &APrepare, QString &AReason,
                            int &ALine, int &AColumn)
{
    // A text with a longer run of blanks is read whole.
    return ParseXMLSafelyFrom(AText, TUtf8Pieces::ReadsWholeRuns(AText), AOptions, false, APrepare, {},
                              AReason, ALine, AColumn);
}

bool TXMLValidator::ValidateXml(const QStringList &AStrings)
{
    QString reason;
    int line = 0;
    int column = 0;
    if (ParseXMLSafely(AStrings.join(QLatin1Char('\n')), 0, true, {}, reason, line, column))
        return true;
    FReason = reason;
    FLine = line;
    FChar = column;
    return false;
}
