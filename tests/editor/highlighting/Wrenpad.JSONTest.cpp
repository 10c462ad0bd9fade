/*
 * Tests the JSON reader, the typed member access on its values and the writer. Texts go through
 * JSONParse and come back as short strings from Show, so a table row can hold the input and the
 * expected result side by side. Rejected texts are checked by the full message of the exception
 * they raise. Byte streams take the separate path through JSONParseStream, and the writer test
 * builds a tree by hand, compares the exact output and parses it again.
 */
#include "editor/highlighting/Wrenpad.JSON.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// A compact rendering of a parsed value, so that one table can state what each text reads as.
QString Show(const TJSONValue &AValue)
{
    // Strings are put in angle brackets so that they stay distinct from keywords: the text null
    // shows as null, while the word nullable shows as <nullable>. Arrays and objects recurse, and
    // an empty one gives just its brackets. Nothing is escaped, so the result is for comparison
    // only.
    switch (AValue.Kind()) {
    case TJSONValueKind::jvNull:
        return QStringLiteral("null");
    case TJSONValueKind::jvBoolean:
        return AValue.BoolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case TJSONValueKind::jvString:
        return u'<' + AValue.Text() + u'>';
    case TJSONValueKind::jvArray: {
        QStringList parts;
        for (const TJSONValue &e : AValue.Elements())
            parts << Show(e);
        return u'[' + parts.join(u',') + u']';
    }
    case TJSONValueKind::jvObject: {
        QStringList parts;
        // Walks the members in stored order instead of looking them up by name, which keeps
        // duplicates and their order visible.
        for (const auto &m : AValue.Members())
            parts << m.first + u'=' + Show(m.second);
        return u'{' + parts.join(u',') + u'}';
    }
    }
    return {};
}

// Both fields are decoded as UTF-8. Text is the JSON input, Shown the expected result in the
// notation of Show.
struct TValidCase
{
    const char *Text;
    const char *Shown;
};

TEST(JSONReader, ReadsValidTextsWithTheDefinitionsLeniencies)
{
    const TValidCase cases[] = {
        {"{}", "{}"},
        {" [ ] ", "[]"},
        {"\"a\"", "<a>"},
        {"{\"a\": \"1\", \"b\": [true, false, null]}", "{a=<1>,b=[true,false,null]}"},
        // Bare words are strings, also as member names; true, false and null keep their meaning.
        {"{Name: clWindow, \"C\": $00E6FAFF, d: _x9}", "{Name=<clWindow>,C=<$00E6FAFF>,d=<_x9>}"},
        {"[truex, nullable]", "[<truex>,<nullable>]"},
        // A backslash before an ordinary character keeps the character.
        {"\"\\d\\.\\w\\$\"", "<d.w$>"},
        {"\"\\\"\\\\\\/\"", "<\"\\/>"},
        {"\"a\\tb\\u0041\\u00e9\"", "<a\tbAé>"},
        // A raw tab inside a string is accepted.
        {"\"a\tb\"", "<a\tb>"},
        {"\r\n{\r\n\t\"k\": {\"n\": [\"x\"]}\r\n}\r\n", "{k={n=[<x>]}}"},
        // Duplicate names are kept in document order.
        {"{\"a\": \"1\", \"a\": \"2\"}", "{a=<1>,a=<2>}"},
    };
    for (const TValidCase &c : cases) {
        SCOPED_TRACE(c.Text);
        // A mismatch lets the remaining rows run, but an exception from JSONParse is not caught
        // here and ends the test.
        EXPECT_EQ(Show(JSONParse(QString::fromUtf8(c.Text))), QString::fromUtf8(c.Shown));
    }
}

// Message leaves out the prefix common to all parse errors, which is added at the comparison.
struct TInvalidCase
{
    const char *Text;
    const char *Message;
};

TEST(JSONReader, SyntaxErrorsNameLineColumnAndReason)
{
    const TInvalidCase cases[] = {
        {"", "line 1 column 1: Unexpected end of text"},
        {"   ", "line 1 column 4: Unexpected end of text"},
        {"{\"a\": 9}", "line 1 column 7: Numbers are not supported; write them as strings"},
        {"[\"x\",\r\n -1]", "line 2 column 2: Numbers are not supported; write them as strings"},
        {"{\n\t\"a\": \"1\",\n\t\"b\" \"2\"\n}", "line 3 column 6: Expected ':' after a member name"},
        {"{\"a\": \"1\" \"b\": \"2\"}", "line 1 column 11: Expected ',' or '}'"},
        {"[\"a\" \"b\"]", "line 1 column 6: Expected ',' or ']'"},
        {"{\"a\": \"1\",}", "line 1 column 11: Expected a member name"},
        {"[\"a\",]", "line 1 column 6: Unexpected character ']'"},
        {"{\"a\": }", "line 1 column 7: Unexpected character '}'"},
        {"{\"a\": \"b", "line 1 column 9: Unterminated string"},
        {"\"a\nb\"", "line 1 column 3: Line break in string"},
        {"\"a\x01\"", "line 1 column 3: Control character in string"},
        {"\r\r\"\\u12G4\"", "line 3 column 2: Invalid \\u escape"},
        {"{} {}", "line 1 column 4: Unexpected text after the end of the document"},
        {"{\"a\": 'b'}", "line 1 column 7: Unexpected character '''"},
        {"{\"a\": \"1\" // note\n}", "line 1 column 11: Expected ',' or '}'"},
    };
    for (const TInvalidCase &c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            JSONParse(QString::fromUtf8(c.Text));
            ADD_FAILURE() << "no error";
        } catch (const EJSONImportException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("JSON parse error on ") + QString::fromUtf8(c.Message));
        }
    }
}

TEST(JSONReader, DeepNestingIsAnErrorNotACrash)
{
    // The brackets are balanced, so depth is the only reason to reject this text. Together with
    // the 500 levels below, it requires a nesting limit of at least 500 and under 100000.
    const QString deep = QString(100000, u'[') + QString(100000, u']');
    EXPECT_THROW(JSONParse(deep), EJSONImportException);
    const QString fine = QString(500, u'[') + QString(500, u']');
    EXPECT_NO_THROW(JSONParse(fine));
}

TEST(JSONReader, StreamsAreDecodedByTheirByteOrderMark)
{
    const struct
    {
        // The UTF-16 rows pass their length because the bytes contain zeros, at which a plain C
        // string would end: 2 bytes of mark plus 9 characters of 2 bytes make 20. The row without
        // a mark must be read as UTF-8.
        QByteArray Bytes;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF{\"a\": \"\xC3\xA9\"}")},
        {QByteArray("{\"a\": \"\xC3\xA9\"}")},
        {QByteArray("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\xE9\0\"\0}\0", 20)},
        {QByteArray("\xFE\xFF\0{\0\"\0a\0\"\0:\0\"\0\xE9\0\"\0}", 20)},
    };
    for (const auto &c : cases) {
        // QBuffer needs a non-const array and keeps a pointer to it, so this copy is declared
        // first and outlives the buffer.
        QByteArray bytes = c.Bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(JSONParseStream(&buffer).StringOf(QStringLiteral("a")), QStringLiteral("é"));
    }
}

TEST(JSONValue, MissingAndNullMembersReadAsEmptyValuesOtherKindsAreErrors)
{
    // The names t and T differ only in case and hold different texts, so the checks below also
    // require member lookup to be case-sensitive.
    const TJSONValue v =
        JSONParse(u"{\"o\": null, \"s\": \"x\", \"b\": true, \"t\": \"true\", \"T\": \"True\"}");
    EXPECT_TRUE(v.ObjectOf(QStringLiteral("missing")).IsObject());
    EXPECT_TRUE(v.ObjectOf(QStringLiteral("o")).Members().empty());
    EXPECT_TRUE(v.ArrayOf(QStringLiteral("o")).IsArray());
    EXPECT_EQ(v.StringOf(QStringLiteral("missing")), QString());
    EXPECT_EQ(v.StringOf(QStringLiteral("b")), QStringLiteral("true"));
    EXPECT_TRUE(v.BooleanOf(QStringLiteral("b")));
    EXPECT_TRUE(v.BooleanOf(QStringLiteral("t")));
    // Only the exact text "true" counts as true; "True" reads as false and raises no error.
    EXPECT_FALSE(v.BooleanOf(QStringLiteral("T")));
    EXPECT_FALSE(v.BooleanOf(QStringLiteral("o")));
    EXPECT_THROW(v.ObjectOf(QStringLiteral("s")), EJSONValueError);
    EXPECT_THROW(v.ArrayOf(QStringLiteral("s")), EJSONValueError);
    EXPECT_THROW(JSONParse(u"{\"a\": []}").StringOf(QStringLiteral("a")), EJSONValueError);
}

TEST(JSONWriter, ReadableLayoutWithTabsAndCRLF)
{
    TJSONValue root = TJSONValue::Object();
    // AddMember returns a reference to the value inside the tree, so filling theme fills root.
    // Each reference is filled before its parent receives another member.
    TJSONValue &theme = root.AddMember(QStringLiteral("Theme"), TJSONValue::Object());
    theme.AddMember(QStringLiteral("Colors"), TJSONValue::Object())
        .AddMember(QStringLiteral("A"), TJSONValue::String(QStringLiteral("clNone")));
    theme.AddMember(QStringLiteral("Empty"), TJSONValue::Object());
    TJSONValue &styles = theme.AddMember(QStringLiteral("Styles"), TJSONValue::Array());
    styles.Add(TJSONValue::Object()).AddMember(QStringLiteral("Name"), TJSONValue::String(u"q\"\\\t\x01"_qs));
    theme.AddMember(QStringLiteral("None"), TJSONValue::Array());

    const QString expected = QStringLiteral("{\r\n"
                                            "\t\"Theme\": {\r\n"
                                            "\t\t\"Colors\": {\r\n"
                                            "\t\t\t\"A\": \"clNone\"\r\n"
                                            "\t\t},\r\n"
                                            "\t\t\"Empty\": {},\r\n"
                                            "\t\t\"Styles\": [\r\n"
                                            "\t\t\t{\r\n"
                                            "\t\t\t\t\"Name\": \"q\\\"\\\\\\t\\u0001\"\r\n"
                                            "\t\t\t}\r\n"
                                            "\t\t],\r\n"
                                            "\t\t\"None\": []\r\n"
                                            "\t}\r\n"
                                            "}\r\n");
    EXPECT_EQ(JSONWrite(root), expected);
    // What the writer writes, the reader reads back.
    EXPECT_EQ(Show(JSONParse(expected)), Show(root));
}

} // namespace
