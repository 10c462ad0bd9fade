// The XML outline's scanner against its rules, against xmllint's counts on well-formed documents, and
// the tree beside an XML tab: every node's recorded range is its own text, and a click selects it.

#include "DocumentFixture.h"

#include "app/documents/Quillmate.XMLTree.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace documents {
namespace {

// The nodes below ANode as "name{children}", siblings joined by commas; line breaks written \n, \r.
QString XMLTreeShape(const TXMLTreeNodes &ANodes, std::span<const int> AChildren)
{
    // AChildren holds node indices in the order of the store, so siblings print in document order.
    // An empty span gives an empty string, which is what the empty document expects.
    QStringList parts;
    for (int child : AChildren) {
        const TXMLTreeNodes::TNode &node = ANodes.Node(child);
        QString name = node.Data.NodeName;
        name.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
        // The second condition gives an attribute its braces from HasChildNodes even when
        // ChildCount is zero. That keeps x="" (printed x{}) apart from an attribute that got no
        // value (printed as a bare x).
        if (node.ChildCount > 0 || (node.Data.NodeType == TNodeType::ntAttribute && node.Data.HasChildNodes))
            name += QLatin1Char('{') + XMLTreeShape(ANodes, ANodes.Children(child)) + QLatin1Char('}');
        parts << name;
    }
    return parts.join(QLatin1Char(','));
}

QString XMLTreeShapeOf(const QString &AXML)
{
    // A new store for each call, so no case can see nodes left by the one before it.
    TXMLTreeNodes nodes;
    ScanXMLTree(AXML, nodes);
    return XMLTreeShape(nodes, nodes.TopLevel());
}

TEST(XMLTreeScannerTest, ConstructsGiveTheTreeTheRulesDescribe)
{
    struct Case
    {
        const char *XML;
        const char *Shape;
    };
    // The shapes pin down the scanner's own rules, which differ from a conforming parser's. In <a
    // x='1' y="2"/> the search for a double quote passes over '1' y= and takes 2 as the value of
    // x, so y never becomes a node and the shape is a{x{2}}.
    const Case cases[] = {
        {R"(<a x="1"><b/></a>)", "a{x{1},b}"},
        {R"(<a x="1"/><c/>)", "a{x{1}},c"},                      // the slash closes a
        {R"(<a>/t<b/></a>)", "a{b}"},                             // text starting with a slash
        {R"(<a x="" y="2"/>)", "a{x{},y{2}}"},                    // an empty value is a nameless text child
        {R"(<a x='1' y="2"/><c/>)", "a{x{2}},c"},                 // single quotes run to the next double quote
        {R"(<a x='1'/><c/>)", "a{x,c}"},                          // ... and without one, a stays open
        {"<a\nb/>", "a\\nb"},                                     // a line break joins the name
        {"<a x=\"1\"\ny=\"2\"><c/></a>", "a{x{1},c}"},           // one between attributes ends them
        {"<!DOCTYPE html><html/>", "DOCTYPE{ html},html"},
        {"<!--c--><a/>", "comment,a"},
        {"<a><![CDATA[x<y/>]]></a>", "a{CDATA}"},
        {R"(<?xml version="1.0" encoding="UTF-8"?><r/>)", "xml{version{1.0},encoding{UTF-8}},r"},
        {R"(<r><?pi a="1"?></r>)", "r,pi{a{1}}"},                 // instructions stand at the top level
        {"<!DOCTYPE r [<!ELEMENT r ANY><!--c-->]><r/>", "DOCTYPE{ r,ELEMENT{r},comment},r"},
        {"</x><a/>", "a"},                                        // an end tag with nothing open
        {"<a><!-- open", "a{comment}"},                           // an unterminated comment ends the text
        {"<a x=\"open", "a{x{open}}"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XMLTreeShapeOf(QString::fromUtf8(c.XML)), QString::fromUtf8(c.Shape)) << c.XML;
}

TEST(XMLTreeScannerTest, EachLineBreakKindCountsOneLine)
{
    // CR LF must count as one break, not two. With two, the callback would run twice and b would
    // be recorded one line further down.
    for (const char *breakText : {"\r\n", "\n", "\r"}) {
        const QString xml = QStringLiteral("<a>") + QString::fromLatin1(breakText) + QStringLiteral("<b x=\"1\"/>");
        TXMLTreeNodes nodes;
        int lines = 0;
        ScanXMLTree(xml, nodes, [&] { ++lines; });
        // The shape is asserted before the nodes are fetched, because front() on an empty span is
        // undefined.
        ASSERT_EQ(XMLTreeShape(nodes, nodes.TopLevel()), QStringLiteral("a{b{x{1}}}")) << breakText;
        const TXMLTreeDataRec &b = nodes.Node(nodes.Children(nodes.TopLevel().front()).front()).Data;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(b.BlockBegin, (TWrenpadTextPosition{2, 1})) << breakText;
        EXPECT_EQ(b.BlockEnd, (TWrenpadTextPosition{3, 1}));
    }
}

// Random documents of the scanner's constructs and line breaks.
struct TRandomXML
{
    // The same seed gives the same document, so the seed printed by a failing test is enough to
    // build its text again.
    explicit TRandomXML(quint32 ASeed) : Random(ASeed) {}

    QString Name()
    {
        QString name;
        // One to six letters from a to z, so a name never holds a character that means something
        // to the scanner.
        const int length = 1 + int(Random.bounded(6));
        for (int i = 0; i < length; ++i)
            name += QChar(u'a' + char16_t(Random.bounded(26)));
        return name;
    }
    QString Break()
    {
        // The empty entry lets two constructs touch with nothing between them. The bound below
        // must stay equal to the number of entries.
        static const char *const Breaks[] = {"\r\n", "\n", "\r", " ", "\t", ""};
        return QString::fromLatin1(Breaks[Random.bounded(6)]);
    }
    QString Text()
    {
        QString text;
        const int length = int(Random.bounded(8));
        for (int i = 0; i < length; ++i) {
            // Picks 3 to 9 give the letters d to j. No pick gives a quote, <, &, - or ], so the
            // text can stand unescaped in an attribute, a comment or a CDATA section without
            // ending it early.
            const quint32 pick = Random.bounded(10);
            text += pick == 0 ? QStringLiteral("\r\n") : pick == 1 ? QStringLiteral("\n") : pick == 2 ? QStringLiteral("é")
                                                                                             : QString(QChar(u'a' + char16_t(pick)));
        }
        return text;
    }
    // AWellFormed: only what a conforming parser accepts (double-quoted values, no line breaks in tags).
    void Element(QString &AOut, int ADepth, bool AWellFormed)
    {
        const QString name = Name();
        AOut += QLatin1Char('<') + name;
        const int attributes = int(Random.bounded(4));
        QStringList used;
        for (int i = 0; i < attributes; ++i) {
            QString attribute = Name();
            // A repeated attribute makes a document malformed, and names beginning with xml are
            // reserved: xmlns would declare a namespace, which XPath does not count as an
            // attribute. A skipped name is not replaced, so an element can have fewer attributes
            // than were drawn.
            if (used.contains(attribute) || attribute.startsWith(QLatin1String("xml")))
                continue;
            used << attribute;
            QString value = Text();
            // Done for both kinds of document. A text made of breaks alone becomes an empty value,
            // so that case is met here too.
            value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            AOut += QLatin1Char(' ') + attribute + QStringLiteral("=\"") + value + QLatin1Char('"');
        }
        // Coming last in the tag, the single quotes send the scanner into the markup that follows,
        // looking for a double quote. For a well-formed document the condition stops before
        // drawing a number, so one seed gives different documents in the two modes.
        if (!AWellFormed && Random.bounded(4) == 0)
            AOut += QStringLiteral(" q='v'");
        // Elements at depth 4 are always empty, which ends the recursion. With at most three
        // children each, a document has no more than 1 + 3 + 9 + 27 + 81 = 121 elements.
        if (ADepth > 3 || Random.bounded(3) == 0) {
            AOut += QStringLiteral("/>");
            return;
        }
        AOut += QLatin1Char('>');
        const int children = int(Random.bounded(4));
        for (int i = 0; i < children; ++i) {
            // Two of the five outcomes, 3 and 4, nest another element; the others add a leaf.
            switch (Random.bounded(5)) {
            case 0:
                AOut += Text();
                break;
            case 1:
                AOut += QStringLiteral("<!--") + Text() + QStringLiteral("-->");
                break;
            case 2:
                AOut += QStringLiteral("<![CDATA[") + Text() + QStringLiteral("]]>");
                break;
            default:
                Element(AOut, ADepth + 1, AWellFormed);
            }
            AOut += Break();
        }
        AOut += QStringLiteral("</") + name + QLatin1Char('>');
    }
    QString Document(bool AWellFormed)
    {
        QString out;
        // The scanner makes nodes of the declaration's parts, as in xml{version{1.0}}, which XPath
        // does not see. Documents meant for counting therefore have no prolog.
        if (!AWellFormed && Random.bounded(2) == 0)
            out += QStringLiteral("<?xml version=\"1.0\"?>") + Break() + QStringLiteral("<!DOCTYPE r>") + Break();
        Element(out, 0, AWellFormed);
        return out;
    }

    // One stream feeds all the methods, so adding, removing or reordering a draw changes the rest
    // of the document for every seed.
    QRandomGenerator Random;
};

// The offset in AText of a position (Char from 1, Line from 0), lines ended by CR LF, LF or CR.
qsizetype XMLTreeOffset(const QString &AText, const TWrenpadTextPosition &APosition)
{
    qsizetype offset = 0;
    for (int line = 0; line < APosition.Line && offset < AText.size(); ++line) {
        while (offset < AText.size() && AText.at(offset) != u'\r' && AText.at(offset) != u'\n')
            ++offset;
        // Steps over the CR of a CR LF pair, so that the increment below passes the LF and the
        // pair ends one line.
        if (offset < AText.size() && AText.at(offset) == u'\r' && offset + 1 < AText.size() &&
            AText.at(offset + 1) == u'\n')
            ++offset;
        ++offset;
    }
    return offset + APosition.Char - 1;
}

TEST(XMLTreeScannerTest, EveryNodeRangeHoldsItsOwnText)
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        TRandomXML generator(seed);
        const QString xml = generator.Document(false);
        TXMLTreeNodes nodes;
        ScanXMLTree(xml, nodes);
        // The document's nodes are numbered from 1; the comparison with xmllint's counts relies on
        // this as well.
        for (int i = 1; i < nodes.Count(); ++i) {
            const TXMLTreeDataRec &data = nodes.Node(i).Data;
            const qsizetype begin = XMLTreeOffset(xml, data.BlockBegin);
            const qsizetype end = XMLTreeOffset(xml, data.BlockEnd);
            // BlockEnd is exclusive, so the difference of the two offsets is the length.
            const QString range = xml.mid(begin, end - begin);
            QString expected = data.NodeName;
            // Comments and CDATA sections share this type. Their names are fixed words that the
            // text need not contain, so the check is on the delimiters, which the range includes.
            if (data.NodeType == TNodeType::ntComment)
                ASSERT_TRUE(range.startsWith(QLatin1String("<!")) &&
                            (range.endsWith(QLatin1String("-->")) || range.endsWith(QLatin1String("]]>"))))
                    << "seed " << seed << ": " << range.toStdString();
            else if (data.NodeName == QLatin1String("DOCTYPE"))
                ASSERT_EQ(range, QStringLiteral("DOCTYPE")) << "seed " << seed;
            else
                ASSERT_EQ(range, expected) << "seed " << seed << " node " << i << " in " << xml.toStdString();
        }
    }
}

// A document of many nodes: many thousands of names and values each met once, others met again and
// again, children beyond several blocks of nodes and the rooms that hold the blocks; every name, child
// and row as the text gives them.
TEST(XMLTreeScannerTest, LargeDocumentsKeepEveryNameAndChild)
{
    QString xml = QStringLiteral("<root>\n");
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<e%1 id=\"v%1\" kind=\"same\"><x/></e%1>\n").arg(i);
    xml += QStringLiteral("</root>\n");
    TXMLTreeNodes nodes;
    ScanXMLTree(xml, nodes);
    ASSERT_EQ(nodes.TopLevel().size(), 1u);
    const int root = nodes.TopLevel().front();
    const std::span<const int> elements = nodes.Children(root);
    // The line breaks between the elements make no nodes, so the children are exactly the elements
    // written.
    ASSERT_EQ(int(elements.size()), count);
    for (int i = 0; i < count; ++i) {
        const TXMLTreeNodes::TNode &element = nodes.Node(elements[std::size_t(i)]);
        ASSERT_EQ(element.Data.NodeName, QStringLiteral("e%1").arg(i));
        // Row is the node's place among its siblings, not its index in the store.
        ASSERT_EQ(element.Row, i);
        ASSERT_EQ(element.Parent, root);
        ASSERT_EQ(element.Data.BlockBegin, (TWrenpadTextPosition{2, i + 1}));
        // id, kind and the empty element, in the order written; each attribute holds its value
        const std::span<const int> parts = nodes.Children(elements[std::size_t(i)]);
        // Must hold before parts is indexed below, as a span does not check its bounds.
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(nodes.Node(nodes.Children(parts[0]).front()).Data.NodeName, QStringLiteral("v%1").arg(i));
        EXPECT_EQ(nodes.Node(nodes.Children(parts[1]).front()).Data.NodeName, QStringLiteral("same"));
        EXPECT_EQ(nodes.Node(parts[2]).Data.NodeName, QStringLiteral("x"));
    }
    // A scan again into the same nodes starts afresh.
    ScanXMLTree(QStringLiteral("<a><b/></a>"), nodes);
    // Anything left from the 20000 elements would show in this shape. The spans and indices taken
    // above belong to the first scan and are not read again.
    EXPECT_EQ(XMLTreeShape(nodes, nodes.TopLevel()), QStringLiteral("a{b}"));
}

TEST(XMLTreeScannerTest, CountsEqualXmllintOnWellFormedDocuments)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint is installed by scripts/install-deps";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Output that is not a number, or none, reads as 0. Every generated document has a root
    // element, so a run that fails shows up as a wrong element count.
    const auto count = [&](const QString &AFile, const char *AXPath) {
        QProcess process;
        process.start(xmllint, {QStringLiteral("--xpath"), QString::fromLatin1(AXPath), AFile});
        process.waitForFinished(20000);
        return process.readAllStandardOutput().trimmed().toInt();
    };
    for (quint32 seed = 1; seed <= 25; ++seed) {
        TRandomXML generator(seed * 7919);
        const QString xml = generator.Document(true);
        const QString file = dir.filePath(QStringLiteral("doc%1.xml").arg(seed));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Without a declaration an XML parser takes the bytes as UTF-8, which the é in the texts
        // needs.
        out.write(xml.toUtf8());
        // Closing flushes the buffered bytes; xmllint opens the file by name and must find all of
        // it.
        out.close();
        TXMLTreeNodes nodes;
        ScanXMLTree(xml, nodes);
        int elements = 0, attributes = 0;
        for (int i = 1; i < nodes.Count(); ++i) {
            // The comparison adds 1 for a match and 0 otherwise.
            elements += nodes.Node(i).Data.NodeType == TNodeType::ntElement;
            attributes += nodes.Node(i).Data.NodeType == TNodeType::ntAttribute;
        }
        EXPECT_EQ(elements, count(file, "count(//*)")) << xml.toStdString();
        EXPECT_EQ(attributes, count(file, "count(//@*)")) << xml.toStdString();
    }
}

// The tree beside a document tab.
class XMLTreeViewTest : public TDocumentFixture
{
};

TEST_F(XMLTreeViewTest, ClickingANodeSelectsExactlyItsText)
{
    for (quint32 seed = 1; seed <= 12; ++seed) {
        TRandomXML generator(seed * 104729);
        const QString xml = generator.Document(false);
        const QString file = Write(QStringLiteral("tree%1.xml").arg(seed), xml.toUtf8());
        TsTabSheet *tab = OpenText(file);
        ASSERT_TRUE(tab && tab->FEditor);
        // The toggle returns whether the tree is shown afterwards: true here, false at the end of
        // the loop.
        ASSERT_TRUE(Editor->ToggleXMLTree());
        auto *tree = dynamic_cast<TXMLTree *>(tab->FXMLTree);
        ASSERT_NE(tree, nullptr);
        const TXMLTreeNodes &nodes = tree->Model().Nodes();
        for (int i = 1; i < nodes.Count(); ++i) {
            const TXMLTreeDataRec &data = nodes.Node(i).Data;
            // A comment or CDATA node selects its whole markup, which is not its name, so the
            // comparison below would not hold.
            if (data.NodeType == TNodeType::ntComment || data.NodeName == QLatin1String("DOCTYPE"))
                continue;
            // XMLTreeClick() takes no node, so the current index has to be set before it is
            // called.
            tree->setCurrentIndex(tree->Model().IndexOf(i));
            Editor->XMLTreeClick();
            ASSERT_EQ(tab->FEditor->SelectedText(), data.NodeName) << "seed " << seed << " node " << i;
        }
        EXPECT_FALSE(Editor->ToggleXMLTree());
        // The tab no longer has a tree, so tree and nodes must not be used from here on.
        EXPECT_EQ(tab->FXMLTree, nullptr);
        Editor->Close();
    }
}

TEST_F(XMLTreeViewTest, TheSettingShowsTheTreeAndRefreshReadsTheTextAgain)
{
    // Set before the file is opened, because the test expects the tree to come with the document,
    // without a toggle.
    OptionsContainer()->SetXMLTreeVisible(true);
    TsTabSheet *tab = OpenText(Write(QStringLiteral("a.xml"), "<a><b/></a>"));
    ASSERT_TRUE(tab);
    auto *tree = dynamic_cast<TXMLTree *>(tab->FXMLTree);
    ASSERT_NE(tree, nullptr) << "an XML document opens with its tree";
    EXPECT_TRUE(Editor->XMLTreeVisible());
    EXPECT_EQ(tree->Model().NodeText(tree->Model().Nodes().TopLevel().front()), QStringLiteral("a [1]"));
    EXPECT_EQ(OpenText(Write(QStringLiteral("a.txt"), "<a/>"))->FXMLTree, nullptr) << "only XML and SVG";

    // The text file was opened last and RefreshXMLTree() takes no tab, so the XML tab is made the
    // active one first.
    Editor->SetActivePage(tab);
    tab->FEditor->SetText(QStringLiteral("<a><b/><c/></a>"));
    Editor->RefreshXMLTree();
    // Read through the same tree pointer: a refresh fills the existing tree again and does not
    // replace it. The number in brackets goes from one child to two.
    EXPECT_EQ(tree->Model().NodeText(tree->Model().Nodes().TopLevel().front()), QStringLiteral("a [2]"));
    // The label changes without another refresh, so the setting has to reach a tree that is
    // already shown.
    OptionsContainer()->SetXMLTreeShowNodeChildCount(false);
    EXPECT_EQ(tree->Model().NodeText(tree->Model().Nodes().TopLevel().front()), QStringLiteral("a"));
    // The editor is still in the tab, beside the tree, and a bookmark list can join them.
    EXPECT_TRUE(tab->FEditor->isVisibleTo(tab));
    EXPECT_TRUE(Editor->ToggleBookmarkList());
    EXPECT_FALSE(Editor->ToggleBookmarkList());
    EXPECT_FALSE(Editor->ToggleXMLTree());
    EXPECT_TRUE(tab->FEditor->isVisibleTo(tab));
    // With the tree and the list both gone, the editor must be back directly in the tab's content
    // panel, not left inside a container made for sharing the space.
    EXPECT_EQ(tab->FEditor->parentWidget(), tab->FPanelContent);
}

} // namespace
} // namespace documents
