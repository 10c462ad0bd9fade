// libFuzzer entry: the XML to JSON and JSON to XML converters. The first byte picks the direction
// and the options. XML to JSON raises only EXMLParseError, where parsing the whole text fails, and
// gives JSON text that parses and is the parsed tree's conversion; JSON to XML raises only for
// nesting deeper than XML readers take and gives the error document or XML that the program's own
// reader takes, and converts back.

#include "app/documents/Quillmate.XML.Converter.h"
#include "app/framework/Quillmate.XML.Validator.h"

#include <libxml/parser.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void XmlJsonFuzzFinding(const char *AWhat, const QString &AText)
{
    std::fprintf(stderr, "%s\n%s\n", AWhat, AText.toUtf8().constData());
    std::abort();
}

// XML to JSON of text the parser takes; false where it does not parse. The text converts as the
// document's tree does, and fails where parsing it whole fails.
bool XmlJsonFuzzToJson(const QString &AXml)
{
    QString tree;
    QString reason;
    int line = 0;
    int column = 0;
    const bool parsed = ParseXMLSafely(
        AXml, XML_PARSE_NOBLANKS | XML_PARSE_COMPACT, false,
        [&](_xmlDoc *ADoc) { tree = TXMLToJSONConverter().Convert(ADoc); }, reason, line, column);
    QString json;
    try {
        json = TXMLToJSONConverter().Convert(AXml);
    } catch (const EXMLParseError &E) {
        if (parsed || E.Reason() != reason || E.Line() != line || E.Column() != column)
            XmlJsonFuzzFinding("XML to JSON fails otherwise than parsing the whole text:", AXml);
        return false;
    }
    if (!parsed || json != tree)
        XmlJsonFuzzFinding("XML to JSON differs from the conversion of the parsed tree:", AXml);
    const QByteArray bytes = json.toUtf8();
    if (!nlohmann::json::accept(bytes.constData(), bytes.constData() + bytes.size()))
        XmlJsonFuzzFinding("XML to JSON gives JSON text that does not parse:", json);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return 0;
    const std::uint8_t mode = AData[0];
    const QByteArray text(reinterpret_cast<const char *>(AData + 1), qsizetype(ASize - 1));
    if ((mode & 1) == 0) {
        XmlJsonFuzzToJson(QString::fromUtf8(text));
        return 0;
    }
    TJSONToXMLOptions options = TJSONToXMLOptions::Default();
    options.PrettyPrint = (mode & 2) == 0;
    options.EmptyElementStyle = (mode & 4) ? TEmptyElementStyle::esLongTag : TEmptyElementStyle::esShortTag;
    options.IncludeXMLDeclaration = (mode & 8) == 0;
    QByteArray xml;
    try {
        xml =
            TJSONToXMLConverter(options).ConvertUtf8(text, (mode & 16) ? QString() : QStringLiteral("root"));
    } catch (const Exception &E) {
        if (!E.Message().contains(QLatin1String("nested too deeply")))
            XmlJsonFuzzFinding("JSON to XML raised:", E.Message());
        return 0;
    }
    if (xml.endsWith("<error>Invalid JSON</error>"))
        return 0;
    if (!XmlJsonFuzzToJson(QString::fromUtf8(xml)))
        XmlJsonFuzzFinding("JSON to XML gives XML that does not parse:", QString::fromUtf8(xml));
    return 0;
}
