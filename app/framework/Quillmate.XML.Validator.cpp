#include "app/framework/Quillmate.XML.Validator.h"

#include <libxml/parser.h>
#include <libxml/globals.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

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

bool ParseXMLSafely(const QString &AText, int AOptions, bool AValidate, const std::function<void(_xmlDoc *)> &AUse,
                    QString &AReason, int &ALine, int &AColumn)
{
    // The text is handed over as UTF-8 whatever its declaration names.
    const QByteArray bytes = AText.toUtf8();
    TFirstError errors;
    {
        TParseScope scope(&errors);
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        if (!context) {
            AReason = QStringLiteral("Out of memory");
            ALine = AColumn = 0;
            return false;
        }
        const int options = AOptions | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOWARNING;
        xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                          "UTF-8", options);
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
