#include "app/documents/Quillmate.XML.Converter.h"
#include "app/framework/Quillmate.XML.Validator.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <functional>

namespace {

using testsupport::RunPeer;

QString XmlToJson(const QString &AXml)
{
    return TXMLToJSONConverter().Convert(AXml);
}

QString JsonToXml(const QString &AJson, const TJSONToXMLOptions &AOptions = TJSONToXMLOptions::Default())
{
    return TJSONToXMLConverter(AOptions).Convert(AJson, QStringLiteral("root"));
}

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

TEST(XMLToJSON, ElementsAttributesAndText)
{
    struct Case
    {
        const char *Xml;
        const char *Json;
    };
    const Case cases[] = {
        {"<r><a>1</a><b>x</b><b>y</b></r>", R"({"a":"1","b":["x","y"]})"},
        {R"(<e id="7">t</e>)", R"({"@id":"7","#text":"t"})"},
        {R"(<e id="7"/>)", R"({"@id":"7","#text":""})"},
        {R"(<e id=" 7 " x="y">  t  </e>)", R"({"@id":"7","@x":"y","#text":"t"})"},
        {"<r>\n   only text \t</r>", R"("only text")"},
        {"<r/>", R"("")"},
        // A repeated name becomes an array at the end of the object; later ones join it there.
        {"<r><b>1</b><a>2</a><b>3</b><c>4</c><b>5</b></r>", R"({"a":"2","b":["1","3","5"],"c":"4"})"},
        // Text beside elements, comments and processing instructions are dropped.
        {"<r>text<!-- c --><?pi x?><a> 1 </a>more</r>", R"({"a":"1"})"},
        {"<r><a k='v'><b>x</b></a></r>", R"({"a":{"@k":"v","b":"x"}})"},
        {"<r><a><![CDATA[<x> & y]]></a></r>", R"({"a":"<x> & y"})"},
        {"<r>&lt;&amp;&quot;\\/</r>", R"("<&\"\\/")"},
        {"<r>\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80</r>", R"("\u00e9\u4e2d\ud83d\ude00")"},
        {"<p:r xmlns:p='urn:x' p:k='1'><p:a>1</p:a></p:r>", R"({"@xmlns:p":"urn:x","@p:k":"1","p:a":"1"})"},
        // Blank text between elements and in an element of its own makes no value but the empty one.
        {"<r>\n  <a> </a>\n  <b>\n    <c>1</c>\n  </b>\n</r>\n", R"({"a":"","b":{"c":"1"}})"},
        {"<r> \t\n </r>", R"("")"},
        {"<r xml:space='preserve'> <a> 1 </a> </r>", R"({"@xml:space":"preserve","a":"1"})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XmlToJson(QString::fromUtf8(c.Xml)), QString::fromUtf8(c.Json)) << c.Xml;
    EXPECT_EQ(TXMLToJSONConverter().Convert(static_cast<_xmlDoc *>(nullptr)), QStringLiteral("{}"));
}

TEST(XMLToJSON, JqReadsEveryOutputAndGivesBackTheText)
{
    // Tab, CR (kept only as a reference), LF, non-ASCII and a character beyond 16 bits.
    const QString xml =
        QStringLiteral("<r><t>a&#9;b&#13;c\nd \u00e9 \u4e2d \U0001F600 \"q\" \\</t><n>x</n></r>");
    const QString json = XmlToJson(xml);
    for (QChar c : json)
        ASSERT_TRUE(c.unicode() >= 32 && c.unicode() < 128) << json.toStdString();
    QByteArray output;
    ASSERT_TRUE(RunPeer(QStringLiteral("jq"), {QStringLiteral("-j"), QStringLiteral(".t")}, json.toUtf8(),
                        "jq", output));
    EXPECT_EQ(QString::fromUtf8(output), QStringLiteral("a\tb\rc\nd \u00e9 \u4e2d \U0001F600 \"q\" \\"));
}

TEST(XMLToJSON, MalformedXmlRaisesWithItsPlace)
{
    try {
        XmlToJson(QStringLiteral("<r>\n  <a>\n</r>"));
        FAIL() << "no error";
    } catch (const EXMLParseError &E) {
        EXPECT_EQ(E.Line(), 3);
        EXPECT_GT(E.Column(), 0);
        EXPECT_FALSE(E.Reason().isEmpty());
    }
}

TEST(XMLToJSON, NothingOutsideTheTextIsRead)
{
    const QString path = testsupport::TempDir() + QStringLiteral("/secret.txt");
    QFile secret(path);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("the secret");
    secret.close();
    const QString xml =
        QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file://%1\">]><r><a>&x;</a></r>").arg(path);
    QString json;
    try {
        json = XmlToJson(xml);
    } catch (const EXMLParseError &) {
    }
    EXPECT_FALSE(json.contains(QLatin1String("secret"))) << json.toStdString();
}

// Random XML documents with what changes the value of an element or the blank text the parser keeps:
// attributes and namespaces, repeated names in every order, text beside elements and beside
// comments, processing instructions and CDATA, references to characters and to entities (one with
// elements in it), xml:space, element declarations, IDs met twice, and runs of blanks of every
// length, some longer than the parser reads at a time.
class TXmlGenerator
{
public:
    explicit TXmlGenerator(quint32 ASeed) : FRandom(ASeed) {}

    QString Document(int AChildren)
    {
        QString xml;
        if (Pick(2))
            xml += QStringLiteral("<?xml version=\"1.0\"?>") + Blanks();
        // Without the declarations, entities are not known: such a document does not parse.
        FEntities = Pick(5) > 0;
        // Now and then a small document uses an ID twice, which is an error.
        FTwice = AChildren < 10 && Pick(4) == 0;
        if (FEntities)
            xml += QStringLiteral("<!DOCTYPE r [<!ENTITY e \"e &#38;amp; t\"><!ENTITY el \"<b>in</b> x\">"
                                  "<!ELEMENT k (a|b)*><!ELEMENT m (#PCDATA|a|b)*>"
                                  "<!ATTLIST c n ID #IMPLIED>]>") +
                   Blanks();
        if (Pick(3) == 0)
            xml += QStringLiteral("<!-- before -->");
        xml += QStringLiteral("<r xmlns:p=\"urn:p\"");
        if (Pick(2))
            xml += QStringLiteral(" xml:space=\"preserve\"");
        xml += QLatin1Char('>');
        for (int i = 0; i < AChildren; ++i)
            Content(xml, 1);
        xml += QStringLiteral("</r>");
        if (Pick(3) == 0)
            xml += QStringLiteral("<?after?>") + Blanks();
        return xml;
    }

private:
    int Pick(int AChoices) { return int(FRandom.bounded(AChoices)); }

    QString Blanks()
    {
        static const char *const blanks[] = {"", " ", "\n  ", "\t", " \r\n "};
        if (Pick(40) == 0)
            return QString(QLatin1Char(' ')).repeated(3000 + Pick(6000));
        return QString::fromLatin1(blanks[Pick(int(std::size(blanks)))]);
    }

    void Content(QString &AXml, int ADepth)
    {
        static const char *const texts[] = {"x",     " two  words ", "&lt;&amp;&gt;", "&#233;&#x1F600;",
                                            "&e;",   "&el;",         "caf\u00e9",     "\"q\" 'a' \\",
                                            "&#9;t", "]]&gt;"};
        switch (Pick(ADepth > 4 ? 6 : 9)) {
        case 0: {
            const QString text = QString::fromUtf8(texts[Pick(int(std::size(texts)))]);
            if (FEntities || !text.startsWith(QLatin1String("&e")))
                AXml += text;
            break;
        }
        case 1:
            AXml += QStringLiteral("<![CDATA[") + (Pick(2) ? QStringLiteral(" <c> & ") : Blanks()) +
                    QStringLiteral("]]>");
            break;
        case 2:
            AXml += QStringLiteral("<!--c-->");
            break;
        case 3:
            AXml += QStringLiteral("<?pi d?>");
            break;
        case 4:
        case 5:
            AXml += Blanks();
            break;
        default:
            Element(AXml, ADepth);
        }
    }

    void Element(QString &AXml, int ADepth)
    {
        static const char *const names[] = {"a", "b", "c", "k", "m", "p:a", "p:b", "q:a"};
        const QString name = QString::fromLatin1(names[Pick(int(std::size(names)))]);
        AXml += QLatin1Char('<') + name;
        if (name.startsWith(QLatin1String("q:")))
            AXml += QStringLiteral(" xmlns:q=\"urn:q%1\"").arg(Pick(2));
        static const char *const attributes[] = {
            " id=\"7\"",        " p:k=\" v \"", " xml:space=\"preserve\"", " xml:space=\"default\"",
            " xmlns=\"urn:d\"", " n=\"i%1\"",   " xml:id=\"x%1\"",         " t=\"&#10;\"",
            " t=\"&e;\""};
        QStringList used;
        for (int n = Pick(3) ? 0 : 1 + Pick(2); n > 0; --n) {
            const QString attribute = QString::fromLatin1(attributes[Pick(int(std::size(attributes)))]);
            const QString key = attribute.section(QLatin1Char('='), 0, 0);
            if (used.contains(key))
                continue;
            used << key;
            if (!FEntities && attribute.contains(QLatin1String("&e;")))
                continue;
            AXml +=
                attribute.contains(QLatin1String("%1")) ? attribute.arg(FTwice ? Pick(3) : ++FId) : attribute;
        }
        if (Pick(5) == 0) {
            AXml += QStringLiteral("/>");
            return;
        }
        AXml += QLatin1Char('>');
        for (int n = Pick(5); n > 0; --n)
            Content(AXml, ADepth + 1);
        AXml += QStringLiteral("</") + name + QLatin1Char('>');
    }

    QRandomGenerator FRandom;
    bool FEntities = false;
    bool FTwice = false;
    int FId = 0;
};

// The value of the parsed document's tree, or the parser's error.
QString XmlToJsonOfTree(const QString &AXml)
{
    QString json;
    QString reason;
    int line = 0;
    int column = 0;
    if (!ParseXMLSafely(
            AXml, XML_PARSE_NOBLANKS | XML_PARSE_COMPACT, false,
            [&](_xmlDoc *ADoc) { json = TXMLToJSONConverter().Convert(ADoc); }, reason, line, column))
        return QStringLiteral("error %1 (%2, %3)").arg(reason).arg(line).arg(column);
    return json;
}

QString XmlToJsonOrError(const QString &AXml)
{
    try {
        const QString json = XmlToJson(AXml);
        // The JSON as bytes, which the command reads a byte a character: the same, all of it ASCII.
        const QByteArray bytes = TXMLToJSONConverter().ConvertUtf8(AXml);
        if (bytes != json.toLatin1() ||
            std::any_of(bytes.begin(), bytes.end(), [](char AByte) { return AByte & 0x80; }))
            return QStringLiteral("bytes differ: ") + QString::fromUtf8(bytes);
        return json;
    } catch (const EXMLParseError &E) {
        return QStringLiteral("error %1 (%2, %3)").arg(E.Reason()).arg(E.Line()).arg(E.Column());
    }
}

TEST(XMLToJSON, TheTextConvertsAsItsParsedTreeDoes)
{
    // Blank text between a comment and a comment in an element without child elements is dropped
    // when the element's first child is not text: a run of blanks of any length, wherever it stands
    // in the text; so are what the parser reads over more than a character (CR LF, "]]>", which
    // text may not hold, a reference), wherever they stand.
    for (int before = 0; before<8200; before += before> 3800 && before < 4200 ? 3 : 401)
        for (const QString &content :
             {QStringLiteral("<!--c-->x<!--c-->%1<!--d-->y").arg(QString(QLatin1Char(' ')).repeated(2990)),
              QStringLiteral("<!--c-->x<!--c-->%1<!--d-->y").arg(QString(QLatin1Char(' ')).repeated(9000)),
              QStringLiteral("<?p?>x<?p?>\r\n  \r\n<?p?>y"), QStringLiteral("x]]>y"),
              QStringLiteral("x\r\ny&#233;&amp;z")}) {
            const QString xml = QStringLiteral("<r><p>%1</p><a>%2</a></r>")
                                    .arg(QString(QLatin1Char('x')).repeated(before), content);
            ASSERT_EQ(XmlToJsonOrError(xml), XmlToJsonOfTree(xml))
                << before << " " << content.left(30).toStdString();
        }
    for (const char *xml : {
             // An ID met again after the element that had it first is done with.
             "<r><a xml:id='x'/><b/><c><d xml:id='x'/></c></r>",
             "<!DOCTYPE r [<!ATTLIST c n ID #IMPLIED>]><r><c n='i'/><b>1</b><b>2</b><c n='i'/></r>",
             // An entity with elements in it, read once and referred to again.
             "<!DOCTYPE r [<!ENTITY el '<b>in</b> x'>]><r><a>&el;</a><c><b/></c><a>&el; &el;</a></r>",
         })
        ASSERT_EQ(XmlToJsonOrError(QString::fromUtf8(xml)), XmlToJsonOfTree(QString::fromUtf8(xml))) << xml;

    TXmlGenerator generator(20261217);
    int converted = 0;
    const int documents = 400;
    for (int i = 0; i < documents; ++i) {
        // Now and then a document of many thousand bytes, which the parser reads in several pieces.
        const QString xml = generator.Document(i % 10 == 0 ? 2000 : 1 + i % 7);
        const QString expected = XmlToJsonOfTree(xml);
        ASSERT_EQ(XmlToJsonOrError(xml), expected) << xml.left(4000).toStdString();
        if (!expected.startsWith(QLatin1String("error ")))
            ++converted;
    }
    // Most of them parse: the comparison is of values, not only of errors.
    EXPECT_GT(converted, documents / 2);
}

TEST(JSONToXML, ValuesObjectsAndArrays)
{
    struct Case
    {
        const char *Json;
        const char *Xml; // after the declaration; "\n" stands for CR LF
    };
    const Case cases[] = {
        {R"({"@id":7,"#text":"hi"})", "<root id=\"7\">hi</root>\n"},
        {R"({"1abc":1,"a b":2,"":3,"x:y":4,"\u00e9t\u00e9":5,"a\u00e9-1.2_":6})",
         "<root>\n  <_abc>1</_abc>\n  <a_b>2</a_b>\n  <element>3</element>\n  <x_y>4</x_y>\n"
         "  <_t\xC3\xA9>5</_t\xC3\xA9>\n  <a\xC3\xA9-1.2_>6</a\xC3\xA9-1.2_>\n</root>\n"},
        {"[1,2]", "<root>\n  <item>1</item>\n  <item>2</item>\n</root>\n"},
        {"null", "<root/>\n"},
        {R"({"n":null,"s":"","t":true,"f":false})",
         "<root>\n  <n/>\n  <s/>\n  <t>true</t>\n  <f>false</f>\n</root>\n"},
        {R"({"a":1.50,"b":1E5,"c":-0.0,"d":123456789012345678901234567890,"e":-12})",
         "<root>\n  <a>1.50</a>\n  <b>1E5</b>\n  <c>-0.0</c>\n  <d>123456789012345678901234567890</d>\n"
         "  <e>-12</e>\n</root>\n"},
        {R"({"s":"a&<>\"'b","@q":"&\""})",
         "<root q=\"&amp;&quot;\">\n  <s>a&amp;&lt;&gt;&quot;&apos;b</s>\n</root>\n"},
        {R"({"a":[[1,2],{"b":3},[]]})",
         "<root>\n  <a>1</a>\n  <a>2</a>\n  <a>\n    <b>3</b>\n  </a>\n</root>\n"},
        {R"({"@k":"v","#text":"t","c":1})", "<root k=\"v\">\n  t\n  <c>1</c>\n</root>\n"},
        {R"({"@k":"v","#text":""})", "<root k=\"v\"/>\n"},
        {R"({"#text":"first","#text":"last"})", "<root>last</root>\n"},
        {"{}", "<root>\n</root>\n"},
        {R"({"#text":{"a":[1,"x\"y"]}})", "<root>{&quot;a&quot;:[1,&quot;x\\&quot;y&quot;]}</root>\n"},
        {R"({"a":{"@b":[1,2]}})", "<root>\n  <a b=\"[1,2]\">\n  </a>\n</root>\n"},
        {R"("text")", "<root>text</root>\n"},
    };
    for (const Case &c : cases) {
        QString expected = QString::fromUtf8(c.Xml);
        expected.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        EXPECT_EQ(JsonToXml(QString::fromUtf8(c.Json)), Declaration + expected) << c.Json;
    }
}

TEST(JSONToXML, OptionsShapeTheOutput)
{
    TJSONToXMLOptions options = TJSONToXMLOptions::Default();
    options.EmptyElementStyle = TEmptyElementStyle::esLongTag;
    options.PrettyPrint = false;
    options.XMLEncoding.clear();
    EXPECT_EQ(
        JsonToXml(R"({"a":{"b":null},"@k":""})", options),
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<root k=\"\">\r\n<a>\r\n<b></b>\r\n</a>\r\n</root>\r\n"));
    options.IncludeXMLDeclaration = false;
    EXPECT_EQ(JsonToXml("null", options), QStringLiteral("<root></root>\r\n"));
    // A top-level array under an empty root name: its items in one element of the cleaned name.
    EXPECT_EQ(TJSONToXMLConverter(options).Convert("[1]", QString()),
              QStringLiteral("<element>\r\n<item>1</item>\r\n</element>\r\n"));
}

TEST(JSONToXML, ALargeTextComesOutWholeAsTextAndAsBytes)
{
    // Several megabytes of values with characters of two, three and four bytes in UTF-8, so that the
    // output's pieces end inside characters.
    QString json = QStringLiteral("[");
    for (int i = 0; i < 60000; ++i)
        json += QStringLiteral("%1{\"k\u00e9%2\":\"\u4e2d\U0001F600 %2 &<>\",\"n\":%3}")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .arg(i * 1.5);
    json += QLatin1Char(']');
    const QString xml = JsonToXml(json);
    ASSERT_GT(xml.size(), 3 << 20);
    EXPECT_EQ(xml, QString::fromUtf8(TJSONToXMLConverter(TJSONToXMLOptions::Default())
                                         .ConvertUtf8(json.toUtf8(), QStringLiteral("root"))));
    EXPECT_TRUE(xml.startsWith(Declaration + QStringLiteral("<root>\r\n  <item>\r\n")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<k\u00e959999>\u4e2d\U0001F600 59999 &amp;&lt;&gt;</k\u00e959999>")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</root>\r\n")));
    EXPECT_FALSE(xml.contains(QChar::ReplacementCharacter));
}

TEST(JSONToXML, PairsAfterMegabytesOfChildrenStillShapeTheirElement)
{
    // The attributes and the text that the last pairs of an object give stand in its start tag and
    // right after it, ahead of megabytes of children written before those pairs were read; so do
    // an inner object's, and a repeated attribute keeps its first place.
    QString json = QStringLiteral("{\"@k\":1,\"a\":[");
    QString children;
    for (int i = 0; i < 40000; ++i) {
        json += QStringLiteral("%1{\"b\":\"\u00e9 %2\",\"@i\":%2}")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i);
        children += QStringLiteral("  <a i=\"%1\">\r\n    <b>\u00e9 %1</b>\r\n  </a>\r\n").arg(i);
    }
    json +=
        QStringLiteral("],\"c\":{\"d\":[%1],\"#text\":\"inner\"},\"#text\":\"last\",\"@k\":2,\"@m\":\"&\"}")
            .arg(QStringLiteral("1,").repeated(20000) + QStringLiteral("1"));
    const QString inner = QStringLiteral("  <c>\r\n    inner\r\n") +
                          QStringLiteral("    <d>1</d>\r\n").repeated(20001) + QStringLiteral("  </c>\r\n");
    const QString xml = JsonToXml(json);
    ASSERT_GT(xml.size(), 3 << 19);
    EXPECT_EQ(xml, Declaration + QStringLiteral("<root k=\"2\" m=\"&amp;\">\r\n  last\r\n") + children +
                       inner + QStringLiteral("</root>\r\n"));
}

TEST(JSONToXML, InvalidJsonGivesTheErrorDocument)
{
    TJSONToXMLOptions options = TJSONToXMLOptions::Default();
    options.IncludeXMLDeclaration = false;
    options.XMLVersion = QStringLiteral("1.1");
    for (const char *json : {"", "{", R"({"a":})", "[1,]", "{} {}", "nul", "{'a':1}"})
        for (const TJSONToXMLOptions &o : {TJSONToXMLOptions::Default(), options})
            EXPECT_EQ(JsonToXml(QString::fromUtf8(json), o),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><error>Invalid JSON</error>"))
                << json;
}

TEST(JSONToXML, XmllintAcceptsEverySingleRootOutput)
{
    for (const char *json :
         {R"({"@id":7,"#text":"hi"})", R"({"1abc":{"@x y":"&<>\"'","#text":"t"},"k":[1,{"b":null}]})",
          R"({"\u00e9":"\u4e2d\ud83d\ude00","-a":"","a:b":{}})", "null", R"("<&>")"}) {
        QByteArray output;
        EXPECT_TRUE(RunPeer(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("-")},
                            JsonToXml(QString::fromUtf8(json)).toUtf8(), "libxml2-utils", output))
            << json;
    }
}

TEST(JSONToXML, TheProgramsXmlReaderTakesEveryOutput)
{
    struct Case
    {
        const char *Json;
        const char *Xml; // after the declaration; "\n" stands for CR LF
    };
    const Case cases[] = {
        // One root element, whatever the top-level value.
        {"[1,2,3]", "<root>\n  <item>1</item>\n  <item>2</item>\n  <item>3</item>\n</root>\n"},
        {"[]", "<root>\n</root>\n"},
        {R"([[1],{"a":[2]}])", "<root>\n  <item>1</item>\n  <item>\n    <a>2</a>\n  </item>\n</root>\n"},
        // An attribute once: a repeated key keeps its last value, a taken cleaned name gets a number.
        {R"({"@a":1,"@a":2})", "<root a=\"2\">\n</root>\n"},
        {R"({"@a b":1,"@a_b":2,"@a:b":3,"@a_b_2":4})",
         "<root a_b=\"1\" a_b_2=\"2\" a_b_3=\"3\" a_b_2_2=\"4\">\n</root>\n"},
        // Letters and numbers that XML takes in no name become "_" as other characters do.
        {R"({"a\u2488\u00b5\u00e9\u0663b":1})", "<root>\n  <a__\xC3\xA9\xD9\xA3"
                                                "b>1</a__\xC3\xA9\xD9\xA3"
                                                "b>\n</root>\n"},
        // Characters XML cannot hold become the replacement character; tab, LF and CR stay.
        {R"({"s":"a\u0001b\u0000c\u001f\t\r\nd"})", "<root>\n  <s>a\xEF\xBF\xBD"
                                                    "b\xEF\xBF\xBD"
                                                    "c\xEF\xBF\xBD\t\r\nd</s>\n</root>\n"},
        {R"({"@k":"\u0008","#text":"\uffff\ufffe\ufffd"})",
         "<root k=\"\xEF\xBF\xBD\">\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</root>\n"},
    };
    for (const Case &c : cases) {
        QString expected = QString::fromUtf8(c.Xml);
        expected.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        expected.replace(QLatin1String("\r\r\n"), QLatin1String("\r\n"));
        const QString xml = JsonToXml(QString::fromUtf8(c.Json));
        EXPECT_EQ(xml, Declaration + expected) << c.Json;
        EXPECT_NO_THROW(XmlToJson(xml)) << c.Json;
    }
    // Elements as deep as the reader takes convert; deeper nesting is refused with a clear error.
    const auto nested = [](int ADepth) {
        return QString(QStringLiteral("{\"a\":")).repeated(ADepth) + QStringLiteral("1") +
               QString(QLatin1Char('}')).repeated(ADepth);
    };
    EXPECT_NO_THROW(XmlToJson(JsonToXml(nested(255))));
    try {
        JsonToXml(nested(300));
        ADD_FAILURE() << "no error for 300 levels";
    } catch (const Exception &E) {
        EXPECT_TRUE(E.Message().contains(QLatin1String("nested too deeply"))) << E.Message().toStdString();
    }
}

// Random JSON objects of the kind the conversion keeps: clean names, arrays of two or more items
// that are not arrays, no empty containers, strings without blanks at their ends. Each comes with
// the value expected back, where every scalar is its text.
class TJsonGenerator
{
public:
    explicit TJsonGenerator(quint32 ASeed) : FRandom(ASeed) {}

    void Object(int ADepth, QString &AJson, QString &AExpected)
    {
        const int count = 1 + Pick(4);
        QStringList names;
        AJson += QLatin1Char('{');
        AExpected += QLatin1Char('{');
        for (int i = 0; i < count; ++i) {
            QString name;
            do
                name = Name();
            while (names.contains(name));
            names << name;
            if (i > 0) {
                AJson += QLatin1Char(',');
                AExpected += QLatin1Char(',');
            }
            AJson += Quote(name) + QLatin1Char(':');
            AExpected += Quote(name) + QLatin1Char(':');
            const int kind = ADepth > 2 ? 0 : Pick(4);
            if (kind == 1 || kind == 2) {
                AJson += QLatin1Char('[');
                AExpected += QLatin1Char('[');
                const int items = 2 + Pick(3);
                for (int k = 0; k < items; ++k) {
                    if (k > 0) {
                        AJson += QLatin1Char(',');
                        AExpected += QLatin1Char(',');
                    }
                    if (kind == 2)
                        Object(ADepth + 1, AJson, AExpected);
                    else
                        Scalar(AJson, AExpected);
                }
                AJson += QLatin1Char(']');
                AExpected += QLatin1Char(']');
            } else if (kind == 3) {
                Object(ADepth + 1, AJson, AExpected);
            } else {
                Scalar(AJson, AExpected);
            }
        }
        AJson += QLatin1Char('}');
        AExpected += QLatin1Char('}');
    }

private:
    int Pick(int AChoices) { return int(FRandom.bounded(AChoices)); }

    static QString Quote(const QString &AText)
    {
        QString quoted = AText;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }

    QString Name()
    {
        static const QStringList firsts = {"a", "B", "_", "z"};
        static const QStringList rests = {"a", "7", "-", ".", "_", "\u00e9", "Q"};
        QString name = firsts.at(Pick(int(firsts.size())));
        for (int n = Pick(5); n > 0; --n)
            name += rests.at(Pick(int(rests.size())));
        return name;
    }

    void Scalar(QString &AJson, QString &AExpected)
    {
        static const QStringList numbers = {"0",   "-12",   "1.50",
                                            "3e8", "-0.25", "123456789012345678901234567890"};
        static const QStringList texts = {
            "x", "a & b", "<tag>", "\"quoted\"", "it's", "\u00e9\u4e2d\U0001F600", "two  words", "<&>\"'"};
        switch (Pick(4)) {
        case 0: {
            const QString number = numbers.at(Pick(int(numbers.size())));
            AJson += number;
            AExpected += Quote(number);
            break;
        }
        case 1: {
            const QString value = Pick(2) ? QStringLiteral("true") : QStringLiteral("false");
            AJson += value;
            AExpected += Quote(value);
            break;
        }
        default: {
            const QString text = texts.at(Pick(int(texts.size())));
            AJson += Quote(text);
            AExpected += Quote(text);
        }
        }
    }

    QRandomGenerator FRandom;
};

TEST(XMLJSONRoundTrip, XmlOfJsonConvertsBackToTheSameValue)
{
    TJsonGenerator generator(20261216);
    QString actual = QStringLiteral("[");
    QString expected = QStringLiteral("[");
    for (int i = 0; i < 300; ++i) {
        QString json, value;
        generator.Object(0, json, value);
        const QString xml = JsonToXml(json);
        if (i > 0) {
            actual += QLatin1Char(',');
            expected += QLatin1Char(',');
        }
        actual += XmlToJson(xml);
        expected += value;
    }
    actual += QLatin1Char(']');
    expected += QLatin1Char(']');
    QByteArray sortedActual, sortedExpected;
    ASSERT_TRUE(RunPeer(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral(".")}, actual.toUtf8(),
                        "jq", sortedActual));
    ASSERT_TRUE(RunPeer(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral(".")}, expected.toUtf8(),
                        "jq", sortedExpected));
    EXPECT_EQ(sortedActual, sortedExpected);
}

} // namespace
