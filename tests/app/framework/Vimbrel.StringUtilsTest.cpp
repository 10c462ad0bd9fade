/*
 * Tests the substring, JSON, XML and list helpers mostly through tables of inputs and expected
 * texts, and the XML validator through its verdict and error position. Where an outside tool can
 * judge the result, the tests compare with it: Python's json.tool for the JSON layout and xmllint
 * for the line of an XML error. The last two tests feed documents that refer to outside files and
 * addresses or that expand enormously, and check that neither formatting nor validation follows
 * them. Tests that expect an error box answer it through the message box hook and restore the
 * previous hook afterwards.
 */
#include "app/framework/Vimbrel.StringUtils.h"

#include "app/framework/Quillmate.XML.Validator.h"
#include "app/framework/Vimbrel.Messages.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(StringUtils, Substrings)
{
    struct Case
    {
        const char *Routine;
        QString Result;
        const char *Expected;
    };
    // The helpers differ when the delimiter is absent: GetTextBefore gives the whole text,
    // GetTextAfter gives nothing, and GetTextAfterChar gives the whole text again. GetTextBetween
    // starts at the beginning when the opening character is missing, so "a)b" gives "a", but gives
    // nothing without a closing one.
    const Case cases[] = {
        {"between", GetTextBetween("C files (*.c;*.h)", '(', ')'), "*.c;*.h"},
        {"between, no end", GetTextBetween("C files (*.c;*.h", '(', ')'), ""},
        {"between, no start", GetTextBetween("a)b", '(', ')'), "a"},
        {"between, end before start", GetTextBetween("x) (y", '(', ')'), ""},
        {"before", GetTextBefore(";", "a;b"), "a"},
        {"before, absent", GetTextBefore(";", "ab"), "ab"},
        {"before, long delimiter", GetTextBefore("::", "a:b::c"), "a:b"},
        {"before, empty text", GetTextBefore(";", ""), ""},
        {"after", GetTextAfter(";", "a;b"), "b"},
        {"after, absent", GetTextAfter(";", "ab"), ""},
        {"after, long delimiter", GetTextAfter("::", "a:b::c::d"), "c::d"},
        {"after, at end", GetTextAfter(";", "a;"), ""},
        {"after char", GetTextAfterChar('=', "k=v=w"), "v=w"},
        {"after char, absent", GetTextAfterChar('=', "kv"), "kv"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Result, QString::fromUtf8(c.Expected)) << c.Routine;

    // Walking delimiter-joined values, as the bookmark and file-type readers do.
    QString rest = QStringLiteral("1;20;3;");
    QStringList parts;
    // Ends because GetTextAfter gives an empty text once no delimiter is left. The rest goes from
    // "1;20;3;" to "20;3;", "3;" and then empty, so the trailing delimiter adds no empty part.
    while (!rest.isEmpty()) {
        parts << GetTextBefore(";", rest);
        rest = GetTextAfter(";", rest);
    }
    EXPECT_EQ(parts, QStringList({"1", "20", "3"}));
}

TEST(StringUtils, FormatJsonLayout)
{
    struct Case
    {
        const char *Input;
        int Width;
        const char *LineBreak;
        const char *Expected;
    };
    // Width 0 asks for the compact form: no line breaks, no blank after the colon, and white space
    // outside strings dropped. With a width, an opening bracket is followed by a break and a
    // closing one is preceded by one, so even "{}" spans three lines, and "]{" starts with an
    // empty line.
    const Case cases[] = {
        {R"({"a":[1,2]})", 2, "\r\n", "{\r\n  \"a\": [\r\n    1,\r\n    2\r\n  ]\r\n}"},
        {"{}", 2, "\r\n", "{\r\n  \r\n}"},
        {" { \"a b\" :\t[ 1 , 2 ] }\r\n", 0, "\r\n", "{\"a b\":[1,2]}"},
        {R"({"k":"x\"y, {z}"})", 0, "\n", R"({"k":"x\"y, {z}"})"},  // one backslash: the string goes on
        {R"({"k":"x\\", "n":1})", 0, "\n", R"({"k":"x\\","n":1})"}, // two: the quote ends the string
        {R"(["a\\\"b c"])", 0, "\n", R"(["a\\\"b c"])"},            // three: goes on
        {"}}}", 2, "\n", "\n}\n}\n}"},                              // never a negative depth
        {"]{", 3, "\n", "\n]{\n   "},
        {"[1,[2]]", 1, "\n", "[\n 1,\n [\n  2\n ]\n]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatJSON(QString::fromUtf8(c.Input), c.Width, QString::fromUtf8(c.LineBreak)),
                  QString::fromUtf8(c.Expected))
            << c.Input;
}

// For non-empty containers of strings and integers the layout is the one of Python's json.tool.
TEST(StringUtils, FormatJsonMatchesJsonTool)
{
    const QString python = testsupport::PeerPath(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_FAIL()
            << "python3 is not installed: install the Debian package \"python3\" (scripts/install-deps)";
    // Colons, commas and braces inside strings, an escaped quote and a string ending in an escaped
    // backslash check that the formatter knows where strings end.
    const QString input = QStringLiteral(R"({"name": "a, b: {c}", "list": [1, -2, [3, "x\"y"], {"k": "\\"}],)"
                                         R"( "nested": {"deep": {"deeper": [10]}}, "u": "é"})");
    QProcess tool;
    tool.start(python, {QStringLiteral("-m"), QStringLiteral("json.tool"), QStringLiteral("--indent"),
                        QStringLiteral("2"), QStringLiteral("--no-ensure-ascii")});
    tool.write(input.toUtf8());
    // The tool reads to the end of its input, so it would not finish with the channel open.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    // The tool ends its output with a line break, which FormatJSON does not add.
    const QString expected = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    EXPECT_EQ(FormatJSON(input, 2, QStringLiteral("\n")), expected);
}

TEST(StringUtils, MinifyXml)
{
    struct Case
    {
        const char *Input;
        const char *Expected;
    };
    // Text after the last tag is dropped, while text before the first one stays. Blanks around an
    // element's text go, but those inside a tag are not reduced to one: the four white-space
    // characters before x come out as two.
    const Case cases[] = {
        {"<a>\r\n  <b>x</b>\r\n  <c/>\r\n</a>\r\n", "<a><b>x</b><c/></a>"},
        {"<a>one\r\ntwo\nthree</a>", "<a>one  two three</a>"}, // each CR and LF a blank
        {"<a\r\n  x=\"1\">  t  </a>", "<a  x=\"1\">t</a>"},
        {"<a></a>trailing text", "<a></a>"},
        {"lead\n<a/>", "lead<a/>"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MinifyXML(QString::fromUtf8(c.Input)), QString::fromUtf8(c.Expected)) << c.Input;
}

TEST(StringUtils, FormatXmlIndentsByTwoBlanks)
{
    // Elements that hold only text stay on one line, and the result ends with a line break.
    EXPECT_EQ(FormatXML(QStringLiteral("<a><b><c>t</c></b><d/></a>")),
              QStringLiteral("<a>\n  <b>\n    <c>t</c>\n  </b>\n  <d/>\n</a>\n"));
    // The declaration stays as written, its encoding name included; the text is not re-encoded.
    EXPECT_EQ(FormatXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b>é</b></a>")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\n  <b>é</b>\n</a>\n"));
}

TEST(StringUtils, FormatXmlKeepsMalformedText)
{
    // The parser's complaint is shown in an error box; the text comes back as it was.
    QStringList shown;
    // Records only boxes of the error type, so the count below also proves the type.
    const TMessageBoxHook previous = SetMessageBoxHook(
        [&shown](const QString &, const QString &AText, TMsgDlgType ADialogType, TMsgDlgButtons) {
            if (ADialogType == TMsgDlgType::mtError)
                shown.append(AText);
            return mrOk;
        });
    const QString broken = QStringLiteral("<a><b></a>");
    EXPECT_EQ(FormatXML(broken), broken);
    // Restored before the assertion, which may leave the test early while the hook still refers to
    // the local list.
    SetMessageBoxHook(previous);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.first().isEmpty());
}

TEST(StringUtils, StringInArray)
{
    const QStringList values = {"Alpha", "straße", "Ärger"};
    EXPECT_TRUE(StringInArray("Alpha", values, true));
    EXPECT_FALSE(StringInArray("alpha", values, true));
    EXPECT_TRUE(StringInArray("alpha", values, false));
    // Ignoring case has to work beyond ASCII too: "ä" matches "Ä".
    EXPECT_TRUE(StringInArray("ärger", values, false));
    EXPECT_FALSE(StringInArray("ärger", values, true));
    // The whole entry has to match; a prefix is not enough.
    EXPECT_FALSE(StringInArray("Alph", values, false));
    EXPECT_FALSE(StringInArray("x", {}, false));
}

// The first error line xmllint reports for a text that is not well-formed (it exits with 1 and names
// the line); a missing or failing xmllint fails.
::testing::AssertionResult XmllintLine(const QByteArray &AText, int &ALine)
{
    // Set first, so that the early returns leave 0 and not an old value.
    ALine = 0;
    QTemporaryFile file;
    if (!file.open())
        return ::testing::AssertionFailure() << "no temporary file";
    file.write(AText);
    // Another process reads the file by name, so the text has to leave this process's buffer
    // first.
    file.flush();
    QByteArray output, errors;
    if (auto ran =
            testsupport::RunPeer(QStringLiteral("xmllint"),
                                 {QStringLiteral("--noout"), QStringLiteral("--nonet"), file.fileName()}, {},
                                 "libxml2-utils", output, 1, 30000, &errors);
        !ran)
        return ran;
    // "<file>:<line>: parser error : ..."
    const QString text = QString::fromUtf8(errors);
    // The first occurrence belongs to the first error reported.
    const qsizetype at = text.indexOf(file.fileName() + QLatin1Char(':'));
    if (at < 0)
        return ::testing::AssertionFailure() << "xmllint named no line: " << errors.toStdString();
    // Skips the file name and its colon and takes the text up to the next colon: "name:3: parser
    // error" gives 3.
    ALine = text.mid(at + file.fileName().size() + 1).section(QLatin1Char(':'), 0, 0).toInt();
    return ::testing::AssertionSuccess();
}

TEST(XmlValidator, ErrorsAndTheirPlace)
{
    // Peer: xmllint reports the text as not well-formed (the others are valid, or invalid only
    // against their document type, which xmllint does not check without --valid).
    struct Case
    {
        const char *Text;
        bool Valid;
        int Line;
        bool Peer;
    };
    const Case cases[] = {
        {"<a>\n  <b/>\n</a>", true, 0, false},
        {"<a>\n  <b>\n  <c></b>\n</a>", false, 3, true},
        {"<a>\n\n\n<b x='1' x='2'/></a>", false, 4, true},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]>\n<a><c/></a>", false, 3,
         false},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]>\n<a><b/></a>", true, 0,
         false},
        // An external DTD is not fetched and is no error.
        {"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/none.dtd\">\n<a><undeclared/></a>", true, 0, false},
        {"", false, 1, true},
    };
    int compared = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        TXMLValidator validator;
        const QStringList lines = QString::fromUtf8(c.Text).split(QLatin1Char('\n'));
        EXPECT_EQ(validator.ValidateXml(lines), c.Valid);
        // Valid texts have no reason or position to check.
        if (c.Valid)
            continue;
        EXPECT_FALSE(validator.Reason().isEmpty());
        EXPECT_EQ(validator.Line(), c.Line);
        if (c.Peer) {
            int peer = 0;
            ASSERT_TRUE(XmllintLine(QByteArray(c.Text), peer));
            EXPECT_EQ(validator.Line(), peer);
            ++compared;
        }
    }
    // Guards against a table edit that silently drops the comparison: three rows are marked for
    // xmllint.
    EXPECT_EQ(compared, 3);
    TXMLValidator validator;
    EXPECT_FALSE(validator.ValidateXml(QStringLiteral("<a>\n  <b>\n  <c></b>\n</a>").split('\n')));
    // Only a lower bound is checked, so the exact column is left open.
    EXPECT_GT(validator.Char(), 0);
}

// A loopback port that counts the connections made to it without answering them.
class TListener
{
public:
    TListener()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port stays 0 from the initialisation above, which lets the system choose a free one;
        // the actual number is read back below.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(FSocket, 8);
        socklen_t size = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &size);
        FPort = ntohs(address.sin_port);
        ::fcntl(FSocket, F_SETFL, O_NONBLOCK);
    }
    ~TListener() { ::close(FSocket); }
    int Port() const { return FPort; }
    bool Connected() const
    {
        // The socket does not block, so without a waiting connection this fails at once. A
        // connection that is found is taken off the queue, so the next call reports only a further
        // one.
        const int client = ::accept(FSocket, nullptr, nullptr);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

private:
    int FSocket = -1;
    int FPort = 0;
};

TEST(XmlSafety, NothingOutsideTheTextIsRead)
{
    const QString secretName = testsupport::TempDir() + QStringLiteral("/secret.txt");
    {
        // The block closes the file, so its content is on disk before any document refers to it.
        QFile secret(secretName);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("TOPSECRET");
    }
    TListener server;
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(server.Port());
    // The rows name the file or the listener in different ways: as a general entity, a parameter
    // entity, an external document type and an XInclude. The arg calls fill only "%1"; "% p" and
    // "%p;" have no digit after the percent sign and stay as they are.
    const QStringList documents = {
        QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"file://%1\">]><r>&e;</r>").arg(secretName),
        QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"%1\">]><r>&e;</r>").arg(secretName),
        QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"%1\">]><r>&e;</r>").arg(url),
        QStringLiteral("<!DOCTYPE r [<!ENTITY % p SYSTEM \"%1\"> %p;]><r/>").arg(url),
        QStringLiteral("<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://%1\"> %p;]><r/>").arg(secretName),
        QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r/>").arg(url),
        QStringLiteral(
            "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"%1\" parse=\"text\"/></r>")
            .arg(secretName),
    };
    for (const QString &document : documents) {
        SCOPED_TRACE(document.toStdString());
        const QString formatted = FormatXML(document);
        EXPECT_FALSE(formatted.contains(QStringLiteral("TOPSECRET")));
        TXMLValidator validator;
        validator.ValidateXml({document});
        // The parser's message could quote what it read, so it is searched as well.
        EXPECT_FALSE(validator.Reason().contains(QStringLiteral("TOPSECRET")));
        // Asked after both formatting and validating, so a connection made by either one would
        // show.
        EXPECT_FALSE(server.Connected());
    }
}

TEST(XmlSafety, EntityExpansionStaysBounded)
{
    // A refused document is reported in an error box; answer it in place of a user.
    const TMessageBoxHook previous =
        SetMessageBoxHook([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons) { return mrOk; });
    // Each entity holds ten references to the one before. lol1 is ten times "lol", and lol9 would
    // be 10^9 times, about three billion characters, used once in an attribute and once as text.
    QString laughs = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n");
    laughs += QStringLiteral("<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n");
    for (int i = 2; i <= 9; ++i) {
        QString refs;
        for (int k = 0; k < 10; ++k)
            refs += QStringLiteral("&lol%1;").arg(i - 1);
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">\n").arg(i).arg(refs);
    }
    laughs += QStringLiteral("]>\n<lolz a=\"&lol9;\">&lol9;</lolz>");
    const QString formatted = FormatXML(laughs);
    // The source is far shorter than this limit, so it holds when the text comes back as it was,
    // but not when the entities are expanded.
    EXPECT_LT(formatted.size(), 100000);
    TXMLValidator validator;
    // The verdict is left open; what matters here is that the call comes back.
    validator.ValidateXml(laughs.split(QLatin1Char('\n')));
    SetMessageBoxHook(previous);
}

} // namespace
