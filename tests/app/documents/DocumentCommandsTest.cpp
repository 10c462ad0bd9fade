// The inserts, the JSON, SQL and XML formatting, XML and BSON to JSON and the hex view's colours,
// checked against independent tools where one exists (jq, xmllint, sqlite3, python3-bson).

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.XML.Converter.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "platform/Bson.h"
#include "tests/app/documents/DocumentFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <QDateTime>
#include <QLocale>
#include <QPalette>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace documents;

namespace {

// A program run over a text on its standard input; its standard output, or "<failed>".
QByteArray CommandsRunTool(const QString &AProgram, const QStringList &AArguments,
                           const QByteArray &AInput = {})
{
    // Failures come back as text beginning with "<", which JSON never does, so callers expecting
    // JSON need only look at the first character.
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(10000))
        return QByteArrayLiteral("<not started>");
    process.write(AInput);
    // Closing the input signals its end; a tool that reads to the end of its input would otherwise
    // wait until the time limit.
    process.closeWriteChannel();
    // A timeout and a non-zero exit code are treated alike, and the tool's error output is
    // appended so that the failed assertion shows the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArrayLiteral("<failed>") + process.readAllStandardError();
    return process.readAllStandardOutput();
}

QByteArray Jq(const QStringList &AArguments, const QString &AText)
{
    return CommandsRunTool(QStringLiteral("jq"), AArguments, AText.toUtf8());
}

// TEditor asks for text, colours and the time through replaceable static functions. The tests put
// lambdas there to answer without a dialog, and the fixture keeps the previous functions and puts
// them back.
class DocumentCommands : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        OldTextQuery = TEditor::TextQuery;
        OldColorQuery = TEditor::ColorQuery;
        OldNow = TEditor::Now;
    }
    void TearDown() override
    {
        // Some of the lambdas hold references to a test's local variables. Restoring the functions
        // here keeps those from being called once the variables are gone.
        TEditor::TextQuery = OldTextQuery;
        TEditor::ColorQuery = OldColorQuery;
        TEditor::Now = OldNow;
        TDocumentFixture::TearDown();
    }

    // Opens a document whose text differs from its empty file, makes it the active page and clears
    // its modified flag. The commands act on the active page, and a flag set later then comes from
    // the command under test.
    TWrenpad *Document(const QString &AText, const QString &AName = QStringLiteral("doc.txt"))
    {
        TsTabSheet *tab = Modified(Write(AName, QByteArray()), AText);
        Editor->SetActivePage(tab);
        Editor->SetEditorModified(tab->FEditor, false);
        return tab->FEditor;
    }

    // The text with every line break as LF.
    static QString Plain(TWrenpad *AEditor)
    {
        QString text = AEditor->Text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }

    // Each call starts from a new document, so formats can be compared, or applied one after
    // another, without the undo history or caret of an earlier call.
    QString Formatted(const QString &AText, TFormatType AType)
    {
        TWrenpad *editor = Document(AText, QStringLiteral("doc.json"));
        Editor->FormatFile(AType);
        return Plain(editor);
    }

    TEditor::TTextQuery OldTextQuery;
    TEditor::TColorQuery OldColorQuery;
    std::function<QDateTime()> OldNow;
};

TEST_F(DocumentCommands, TagPairWithTheCaretBetween)
{
    QString caption;
    TEditor::TextQuery = [&caption](QWidget *, const QString &ACaption, QString &AValue) {
        caption = ACaption;
        AValue = QStringLiteral("div");
        return true;
    };
    TWrenpad *editor = Document(QStringLiteral("ab"));
    // Characters count from 1 and lines from 0, so {2, 0} is between "a" and "b". "a<div>" has six
    // characters, which puts the caret at 7 between the two tags.
    editor->SetTextPosition({2, 0});
    Editor->InsertTag();
    EXPECT_EQ(caption, QStringLiteral("Insert HTML/XML Tags"));
    EXPECT_EQ(editor->Text(), QStringLiteral("a<div></div>b"));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{7, 0}));
    EXPECT_TRUE(Editor->GetActivePage()->Caption().endsWith(QLatin1Char('~')));

    // A cancelled question inserts nothing.
    TEditor::TextQuery = [](QWidget *, const QString &, QString &) { return false; };
    Editor->InsertTag();
    EXPECT_EQ(editor->Text(), QStringLiteral("a<div></div>b"));
}

TEST_F(DocumentCommands, HexColorPresetsFromTheWordAndReplacesIt)
{
    // Preset is the colour the dialog must be offered, Ok is the dialog's answer and Result is the
    // text afterwards.
    struct TCase
    {
        const char *Text;
        int Char;
        TColor Preset;
        bool Ok;
        const char *Result;
    };
    // In "x #1a2B3c y" the "#" is character 3 and the word ends before character 10, so 3 and 10
    // are its two edges and still count as touching it. A word of another length, such as "#abcd",
    // offers no preset but is replaced all the same.
    const TCase cases[] = {
        {"x #1a2B3c y", 5, RGB(0x1A, 0x2B, 0x3C), true, "x #0ABCDE y"},  // inside the word
        {"x #1a2B3c y", 10, RGB(0x1A, 0x2B, 0x3C), true, "x #0ABCDE y"}, // right after it
        {"x #1a2B3c y", 3, RGB(0x1A, 0x2B, 0x3C), true, "x #0ABCDE y"},  // right before its "#"
        {"#1a2B3c", 1, RGB(0x1A, 0x2B, 0x3C), true, "#0ABCDE"},          // before it at the line start
        {"x #abcd y", 5, clNone, true, "x #0ABCDE y"},                   // not 7 characters
        {"x  y", 3, clNone, true, "x #0ABCDE y"},                        // no word: at the caret
        {"x #1a2B3c y", 5, RGB(0x1A, 0x2B, 0x3C), false, "x #1a2B3c y"}, // cancelled
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text + std::string(" at ") + std::to_string(c.Char));
        // No RGB value is negative, so a query that is never called cannot pass for one that was
        // offered a colour.
        TColor offered = -1;
        TEditor::ColorQuery = [&offered, &c](QWidget *, TColor &AColor) {
            offered = AColor;
            // The colour is changed even when the answer is a cancel, so the text stays only if
            // the command respects the returned false.
            AColor = RGB(0x0A, 0xBC, 0xDE);
            return c.Ok;
        };
        TWrenpad *editor = Document(QString::fromLatin1(c.Text));
        editor->SetTextPosition({c.Char, 0});
        Editor->InsertHexColor();
        EXPECT_EQ(offered, c.Preset);
        EXPECT_EQ(editor->Text(), QString::fromLatin1(c.Result));
        if (c.Ok) {
            EXPECT_FALSE(editor->SelectionAvailable());
            // Replacing the word is a removal and an insertion, yet a single undo must bring the
            // old text back.
            editor->DoUndo();
            EXPECT_EQ(editor->Text(), QString::fromLatin1(c.Text)) << "one undo step";
        } else if (c.Preset != clNone) {
            EXPECT_EQ(editor->SelectedText(), QStringLiteral("#1a2B3c")) << "the word stays selected";
        }
    }
}

TEST_F(DocumentCommands, NullIsSavedAsANulByte)
{
    const QString name = Write(QStringLiteral("null.txt"), QByteArrayLiteral("ab"));
    TsTabSheet *tab = OpenText(name);
    Editor->SetActivePage(tab);
    tab->FEditor->SetTextPosition({2, 0});
    Editor->InsertNull();
    Editor->Save();
    // The length is given because a QByteArray made from the literal alone would stop at the zero
    // byte. Reading the file back checks the saved bytes, not what the editor holds in their
    // place.
    EXPECT_EQ(Read(name), QByteArray("a\0b", 3));
}

TEST_F(DocumentCommands, ControlCharacterGuidAndDateTime)
{
    TWrenpad *editor = Document(QString());
    // U+0085 is the "next line" control character, which some text code takes for a line break;
    // here it must stay a single character in the text.
    Editor->InsertControlCharacter(QString(QChar(0x85)));
    EXPECT_EQ(editor->Text(), QString(QChar(0x85)));

    editor->SetText(QString());
    Editor->InsertGUID();
    // Braces around upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(editor->Text())
                    .hasMatch())
        << editor->Text().toStdString();

    const QLocale german(QLocale::German, QLocale::Germany);
    const QDate day(2026, 12, 16);
    EXPECT_EQ(TEditor::DateTimeText(QDateTime(day, QTime(14, 3, 12)), german),
              QStringLiteral("16.12.26 14:03:12"));
    // At exactly midnight the time is left out.
    EXPECT_EQ(TEditor::DateTimeText(QDateTime(day, QTime(0, 0)), german), QStringLiteral("16.12.26"));
    // One millisecond past midnight already counts as a time: eight characters of date, a space
    // and eight of time make 17, although the time shown is all zeros.
    EXPECT_EQ(TEditor::DateTimeText(QDateTime(day, QTime(0, 0, 0, 1)), german).size(), 17);

    // The command takes the clock and the user's regional settings.
    const QDateTime fixed(day, QTime(9, 8, 7));
    // With the clock fixed, the command and the expectation below format the same moment.
    TEditor::Now = [fixed] { return fixed; };
    editor->SetText(QString());
    Editor->InsertDateTime();
    EXPECT_EQ(editor->Text(), TEditor::DateTimeText(fixed, QLocale::system()));
}

// JSON texts that a formatter working on the characters must not get wrong.
const char *const CommandsJSONSamples[] = {
    R"({"a":1,"b":[1,2,{"c":"x"}],"d":{"e":null,"f":true}})",
    R"({"s":"{,}[:]\"\\ \u00e9 \n","t":"a,b"})",
    R"([  1 ,  -2.5e3 , "\ud83d\ude00 𝄞 text" ,false ])",
    R"({"nested":{"deeper":{"deepest":["x",["y",["z"]]]}}})",
    R"("just a string")",
};

TEST_F(DocumentCommands, JsonFormatsKeepTheValueAndMatchJq)
{
    for (const char *sample : CommandsJSONSamples) {
        const QString input = QString::fromUtf8(sample);
        SCOPED_TRACE(sample);
        // With sorted keys and compact output, jq gives texts of equal value the same form, so the
        // comparisons below ignore layout and key order.
        const QByteArray value = Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, input);
        ASSERT_FALSE(value.startsWith('<')) << value.constData();
        for (TFormatType type :
             {TFormatType::ftJSON, TFormatType::ftJSON2, TFormatType::ftJSON3, TFormatType::ftJSON4})
            EXPECT_EQ(
                Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, Formatted(input, type)),
                value)
                << int(type);
        // Byte for byte on the text as jq writes it (jq rewrites escapes and numbers; the formatter
        // never touches what it does not indent).
        const QString compact =
            QString::fromUtf8(Jq({QStringLiteral("-c"), QStringLiteral(".")}, input)).trimmed();
        // The input is already compact, so this format must return it unchanged.
        EXPECT_EQ(Formatted(compact, TFormatType::ftJSON), compact);
        // jq ends its output with a line break and the formatter does not, so one is added before
        // comparing.
        EXPECT_EQ(Formatted(compact, TFormatType::ftJSON2).toUtf8() + '\n',
                  Jq({QStringLiteral("--indent"), QStringLiteral("2"), QStringLiteral(".")}, input));
        EXPECT_EQ(Formatted(compact, TFormatType::ftJSON4).toUtf8() + '\n',
                  Jq({QStringLiteral("--indent"), QStringLiteral("4"), QStringLiteral(".")}, input));
    }
}

// A random JSON value: nested containers, numbers and strings with the characters that matter.
QString CommandsRandomJSON(QRandomGenerator &ARandom, int ADepth)
{
    // The pieces are JSON source text, with escapes already written out: each is valid inside a
    // string by itself, so they can be joined in any order. Brackets, commas and colons are there
    // to mislead a formatter that does not keep track of strings.
    static const QStringList pieces{QStringLiteral("a"),    QStringLiteral(","),    QStringLiteral("{"),
                                    QStringLiteral("}"),    QStringLiteral("["),    QStringLiteral(":"),
                                    QStringLiteral("\\\""), QStringLiteral("\\\\"), QStringLiteral(" "),
                                    QStringLiteral("\\n"),  QStringLiteral("é"),    QStringLiteral("😀")};
    const auto string = [&] {
        // Zero to five pieces; with none, the result is the empty string "".
        QString s = QStringLiteral("\"");
        for (int i = int(ARandom.bounded(6)); i > 0; --i)
            s += pieces.at(int(ARandom.bounded(pieces.size())));
        return s + QLatin1Char('"');
    };
    // Kinds 4 and 5 are the containers. Below depth 4 only the four plain kinds are drawn, which
    // ends the recursion: a container at depth 4 holds nothing but plain values.
    const int kind = ADepth > 4 ? int(ARandom.bounded(4)) : int(ARandom.bounded(6));
    switch (kind) {
    case 0:
        return string();
    case 1:
        return QString::number(int(ARandom.bounded(2000)) - 1000);
    case 2:
        return QStringLiteral("true");
    case 3:
        return QStringLiteral("null");
    case 4: {
        QStringList items;
        // At least one item, so empty arrays do not occur here. The spaces around the commas give
        // the compact format something to remove.
        for (int i = 1 + int(ARandom.bounded(4)); i > 0; --i)
            items << CommandsRandomJSON(ARandom, ADepth + 1);
        return QLatin1Char('[') + items.join(QStringLiteral(" , ")) + QLatin1Char(']');
    }
    default: {
        QStringList items;
        // Keys are random and may repeat within an object. That does no harm, because the input
        // and the formatted text both go through jq, which settles repeated keys the same way.
        for (int i = 1 + int(ARandom.bounded(4)); i > 0; --i)
            items << string() + QStringLiteral(" :\t") + CommandsRandomJSON(ARandom, ADepth + 1);
        return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
}

TEST_F(DocumentCommands, RandomJsonKeepsItsValueThroughEveryFormat)
{
    QRandomGenerator random(78);
    for (int round = 0; round < 25; ++round) {
        // The outer object makes the root a container even when the random value is a plain one.
        const QString input = QStringLiteral("{\"r\":") + CommandsRandomJSON(random, 0) + QLatin1Char('}');
        SCOPED_TRACE(input.toStdString());
        const QByteArray value = Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, input);
        ASSERT_FALSE(value.startsWith('<')) << value.constData();
        for (TFormatType type :
             {TFormatType::ftJSON, TFormatType::ftJSON2, TFormatType::ftJSON3, TFormatType::ftJSON4})
            EXPECT_EQ(
                Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, Formatted(input, type)),
                value);
        // Indenting first must leave no trace: compacting the indented text gives the same
        // characters as compacting the input directly.
        EXPECT_EQ(Formatted(Formatted(input, TFormatType::ftJSON4), TFormatType::ftJSON),
                  Formatted(input, TFormatType::ftJSON));
    }
}

TEST_F(DocumentCommands, XmlFormatMatchesXmllintAndABadTextStays)
{
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\"?><a x=\"1\"><b>text</b><c><d/><e>more</e></c></a>");
    const QByteArray expected = CommandsRunTool(
        QStringLiteral("xmllint"), {QStringLiteral("--format"), QStringLiteral("-")}, xml.toUtf8());
    // Good XML also begins with "<", so the longer failure mark is checked here instead of the
    // first character.
    ASSERT_FALSE(expected.startsWith('<') && expected.startsWith("<failed")) << expected.constData();
    TWrenpad *editor = Document(xml, QStringLiteral("doc.xml"));
    Editor->FormatFile(TFormatType::ftXML);
    const QStringList ours = Plain(editor).trimmed().split(QLatin1Char('\n'));
    const QStringList theirs = QString::fromUtf8(expected).trimmed().split(QLatin1Char('\n'));
    ASSERT_FALSE(ours.isEmpty());
    // The first line is left out because the two programs may write the XML declaration
    // differently; everything below it must match line by line.
    EXPECT_EQ(ours.mid(1), theirs.mid(1)) << "below the declaration";

    editor = Document(QStringLiteral("<a><b></a>"), QStringLiteral("bad.xml"));
    // Emptied so that the count below covers this one command.
    Log.Messages.clear();
    Editor->FormatFile(TFormatType::ftXML);
    EXPECT_EQ(editor->Text(), QStringLiteral("<a><b></a>"));
    EXPECT_EQ(Log.Messages.size(), 1) << "the parser's reason is shown";
    EXPECT_FALSE(editor->Modified());
}

TEST_F(DocumentCommands, XmlToJsonIsOneUndoStepWithTheJsonHighlighter)
{
    TWrenpad *editor =
        Document(QStringLiteral("<r><a>1</a><a>2</a><b k=\"v\"/></r>"), QStringLiteral("doc.xml"));
    // A caret away from the start makes both moves visible: to {1, 0} after the conversion and
    // back to {4, 0} after the undo.
    editor->SetTextPosition({4, 0});
    Editor->XMLToJSON();
    EXPECT_EQ(editor->HighlighterDefinition().Name(), QStringLiteral("JSON"));
    const QString json = Plain(editor);
    // A line break, two spaces and a quote show that the result was indented, which the comparison
    // by value below would not reveal.
    EXPECT_TRUE(json.contains(QStringLiteral("\n  \""))) << json.toStdString();
    // The expected value comes from calling the converter directly, so this checks how the command
    // carries the result into the editor, not the conversion rules.
    EXPECT_EQ(Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, json),
              Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")},
                 TXMLToJSONConverter().Convert(QStringLiteral("<r><a>1</a><a>2</a><b k=\"v\"/></r>"))));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{1, 0}));
    editor->DoUndo();
    EXPECT_EQ(editor->Text(), QStringLiteral("<r><a>1</a><a>2</a><b k=\"v\"/></r>"));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{4, 0}));

    // XML that does not parse raises once the editor is usable again; the text stays.
    editor = Document(QStringLiteral("<r><a></r>"), QStringLiteral("bad.xml"));
    EXPECT_THROW(Editor->XMLToJSON(), Exception);
    EXPECT_EQ(editor->Text(), QStringLiteral("<r><a></r>"));
    // Typing after the exception shows that the editor still accepts changes.
    editor->InsertText(QStringLiteral("x"));
    EXPECT_EQ(editor->Text(), QStringLiteral("x<r><a></r>")) << "no update bracket left open";
}

TEST_F(DocumentCommands, SqlDialectHighlighterAndTheSameResultsInSqlite)
{
    OptionsContainer()->SetDefaultSQLHighlighter(QStringLiteral("SQL - Standard"));
    // The section's defaults, loaded before a value is changed.
    TIniFile noSettings{QString()};
    SQLFormatterOptionsContainer().ReadIniFile(noSettings);
    SQLFormatterOptionsContainer().SetSelectSQLHighlighter(true);
    const QString script = QStringLiteral(
        "create table t(a int, b text);insert into t values (1,'x,y'),(2,'select');"
        "select t.a, u.b from t join t u on u.a = t.a where t.a > 0 and u.b <> 'z' order by t.a;");
    TWrenpad *editor = Document(script, QStringLiteral("plain.txt"));
    // Starting from the plain text highlighter makes the switch to the SQL one visible.
    SetHighlighter(editor, QStringLiteral("Text"), false);
    Editor->FormatFile(TFormatType::ftSQL);
    EXPECT_EQ(editor->HighlighterDefinition().Name(), QStringLiteral("SQL - Standard"));
    const QString formatted = Plain(editor);
    // Without this, a formatter that did nothing would pass the comparison of results below.
    EXPECT_NE(formatted, script);
    // Both scripts run against a fresh database in memory and must print the same rows, 1|x,y and
    // 2|select. The comma and the keyword inside the string literals would change the rows if they
    // were formatted as SQL.
    EXPECT_EQ(CommandsRunTool(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")}, formatted.toUtf8()),
              CommandsRunTool(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")}, script.toUtf8()));

    // A document with an SQL highlighter keeps it and is formatted in its dialect.
    SQLFormatterOptionsContainer().SetSelectSQLHighlighter(false);
    // Backticks quote names in MySQL, so this text suits the dialect that the highlighter stands
    // for.
    const QString mysql = QStringLiteral("select `a` from `t` limit 1");
    editor = Document(mysql, QStringLiteral("my.sql"));
    SetHighlighter(editor, QStringLiteral("SQL - MySQL"), false);
    Editor->FormatFile(TFormatType::ftSQL);
    EXPECT_EQ(editor->HighlighterDefinition().Name(), QStringLiteral("SQL - MySQL"));
    QString expected = FormatSQL(mysql, TDatabase::dbMySQL, TDBObjectList());
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = expected.split(QLatin1Char('\n'));
    // The formatter may leave blanks at line ends, and the editor's text is expected without them,
    // so they are removed here before comparing.
    for (QString &line : lines)
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
            line.chop(1);
    EXPECT_EQ(Plain(editor), lines.join(QLatin1Char('\n')));
}

TEST_F(DocumentCommands, BookmarksAndMarksKeepTheirLinesAndOneUndoRestores)
{
    // 98 numbers on the first line and empty lines below: indented, 100 lines.
    QStringList items;
    for (int i = 0; i < 98; ++i)
        items << QString::number(i);
    const QString before =
        QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']') + QString(130, QLatin1Char('\n'));
    TWrenpad *editor = Document(before, QStringLiteral("marks.json"));
    // Taken from the editor rather than from the input, so the comparison after the undo uses the
    // text as the editor held it.
    const QString original = Plain(editor);
    editor->SetBookmark(1, {1, 10});
    editor->SetBookmark(2, {1, 120});
    editor->SetMark(0, {1, 120}, 0);
    editor->SetTextPosition({3, 0});
    Editor->FormatFile(TFormatType::ftJSON2);
    // One line for each bracket and one for each of the 98 numbers.
    ASSERT_EQ(editor->Lines()->Count(), 100) << Plain(editor).left(200).toStdString();
    EXPECT_EQ(editor->Bookmarks().Find(1)->Line(), 10);
    EXPECT_EQ(editor->Bookmarks().Find(2)->Line(), 99);
    EXPECT_EQ(editor->Marks().Items(0)->Line(), 99);
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{1, 0}));
    editor->DoUndo();
    EXPECT_EQ(Plain(editor), original);
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{3, 0}));
}

// python3-bson writes the files and gives their extended JSON: its canonical form with the plain
// numbers unwrapped, which is the form our reader writes.
const char CommandsBsonOracle[] = R"(
import sys, json, datetime
import bson
from bson import json_util
from bson.int64 import Int64
from bson.objectid import ObjectId
doc = {"name": "n\u00e9 \"q\" \\ \n", "n32": -7, "n64": Int64(1 << 40), "d": 2.5, "whole": 3.0,
       "nested": {"a": [1, "two", [3.25, None, True], {"deep": {"x": False}}]},
       "oid": ObjectId("0123456789abcdef01234567"),
       "when": datetime.datetime(2026, 12, 16, 14, 3, 12, 345000),
       "before": datetime.datetime(1901, 1, 1), "empty": {}, "list": []}
data = bson.BSON.encode(doc)
open(sys.argv[1], "wb").write(data)
text = json_util.dumps(bson.BSON(data).decode(), json_options=json_util.CANONICAL_JSON_OPTIONS)
def plain(o):
    if len(o) == 1:
        k, v = next(iter(o.items()))
        if k in ("$numberInt", "$numberLong"):
            return int(v)
        if k == "$numberDouble" and v not in ("NaN", "Infinity", "-Infinity"):
            return float(v)
        if k == "$date" and isinstance(v, int):
            return {"$date": {"$numberLong": str(v)}}
    return o
print(json.dumps(json.loads(text, object_hook=plain)))
)";

TEST_F(DocumentCommands, BsonReadsAsTheExtendedJsonOfPythonBson)
{
    const QString file = Path(QStringLiteral("doc.bson"));
    // The script writes the BSON file to the path given as its argument and prints the expected
    // JSON. It must run before the command, which reads that file. The full path keeps another
    // python3 on the search path from being used; the bson module has to be installed for this
    // one.
    const QByteArray oracle =
        CommandsRunTool(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QString::fromLatin1(CommandsBsonOracle), file});
    ASSERT_FALSE(oracle.startsWith('<')) << oracle.constData();

    TWrenpad *editor = Document(QStringLiteral("old text"), QStringLiteral("doc.json"));
    // The answer to the file dialog is queued before the command that opens it.
    OpenDialog.Answers.push_back({file});
    Editor->BSONToJSON();
    EXPECT_EQ(editor->HighlighterDefinition().Name(), QStringLiteral("JSON"));
    const QString json = Plain(editor);
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\n  \""))) << json.toStdString();
    // Only the values are compared, as key order and spacing may differ between the two writers;
    // the layout is checked by the line above.
    EXPECT_EQ(
        Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, json),
        Jq({QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".")}, QString::fromUtf8(oracle)));
    editor->DoUndo();
    // One undo step brings back the whole replaced text.
    EXPECT_EQ(editor->Text(), QStringLiteral("old text"));
}

TEST_F(DocumentCommands, BadBsonChangesNothing)
{
    // {"a": 1} and its damaged forms.
    const QByteArray good = testsupport::Hex("0C 00 00 00 10 61 00 01 00 00 00 00");
    // Each damaged form differs from a readable document in one respect: "truncated" keeps 9 of
    // the 12 bytes, and "wrong length" states 0x40 where the good form states 0x0C, its real size
    // of 12.
    const struct
    {
        const char *What;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(9)},
        {"wrong length", testsupport::Hex("40 00 00 00 10 61 00 01 00 00 00 00")},
        {"unknown type", testsupport::Hex("0C 00 00 00 20 61 00 01 00 00 00 00")},
        {"string without end", testsupport::Hex("0E 00 00 00 02 61 00 02 00 00 00 62 63 00")},
    };
    // The undamaged bytes must convert, or the errors below would prove nothing about the damage.
    ASSERT_EQ(BSONToJSONText(good), QByteArray("{\"a\":1}"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = Write(QStringLiteral("bad.bson"), c.Bytes);
        // The blanks at the line ends would be lost if the command began replacing or trimming the
        // text before it had read the file.
        TWrenpad *editor = Document(QStringLiteral("keep   \nme  "), QStringLiteral("doc.json"));
        OpenDialog.Answers.push_back({file});
        // A try block is used because the message is checked as well as the type. An exception of
        // another type is not caught here and fails the test.
        try {
            Editor->BSONToJSON();
            ADD_FAILURE() << "no error";
        } catch (const Exception &E) {
            EXPECT_TRUE(E.Message().startsWith(QStringLiteral("Invalid BSON"))) << E.Message().toStdString();
        }
        // Text and modified flag are checked after the error, since a failed read must leave the
        // document as it was.
        EXPECT_EQ(editor->Text(), QStringLiteral("keep   \nme  "));
        EXPECT_FALSE(editor->Modified());
    }
}

TEST_F(DocumentCommands, HexViewColoursComeFromTheTextEditor)
{
    TWrenpad *editor = Document(QStringLiteral("x"));
    // A reference to the editor's own colours, so the change of background further down reaches
    // the second call without being set again.
    TWrenpadColors &colors = editor->Colors();
    colors.SetEditorBackground(RGB(0x10, 0x10, 0x10));
    colors.SetEditorForeground(RGB(0xEE, 0xEE, 0xEE));
    colors.SetActiveLineBackground(clNone);
    colors.SetSelectionForeground(RGB(1, 2, 3));
    colors.SetEditorReservedWordForeground(RGB(0x40, 0x50, 0x60));
    THexEditor hex;
    TEditor::SetHexEditorColors(editor, &hex);
    EXPECT_EQ(hex.Colors().Background, RGB(0x10, 0x10, 0x10));
    EXPECT_EQ(hex.Colors().Foreground, RGB(0xEE, 0xEE, 0xEE));
    // The active line colour was set to none, and the hex view takes the editor background in its
    // place.
    EXPECT_EQ(hex.Colors().ActiveRowBackground, RGB(0x10, 0x10, 0x10)) << "none: the background";
    // The colour of changed bytes depends on how bright the background is: a dark one gives the
    // background colour itself, a light one the selection foreground, RGB(1, 2, 3), as the second
    // call shows.
    EXPECT_EQ(hex.Colors().ChangedForeground, RGB(0x10, 0x10, 0x10)) << "a dark background";
    EXPECT_EQ(hex.Colors().OddColumn, RGB(0x40, 0x50, 0x60));
    colors.SetEditorBackground(RGB(0xF0, 0xF0, 0xF0));
    TEditor::SetHexEditorColors(editor, &hex);
    EXPECT_EQ(hex.Colors().ChangedForeground, RGB(1, 2, 3)) << "a light background";
    // A missing hex view is accepted, so callers need not check for one first.
    EXPECT_NO_THROW(TEditor::SetHexEditorColors(editor, nullptr));
}

TEST_F(DocumentCommands, SkinSwitchesTakeThePaletteAndThemesReload)
{
    TWrenpad *editor = Document(QStringLiteral("x"));
    const QPalette palette = editor->palette();
    // The expected colours are read from the editor's own palette, so the test does not depend on
    // the desktop theme it runs under.
    const TColor base = QColorToColor(palette.color(QPalette::Active, QPalette::Base));
    const TColor highlight = QColorToColor(palette.color(QPalette::Active, QPalette::Highlight));
    // Arbitrary colours that show whether SetSkinColors has replaced them.
    editor->Colors().SetEditorBackground(RGB(1, 2, 3));
    editor->Colors().SetSelectionBackground(RGB(4, 5, 6));
    Editor->SetSkinColors(editor);
    EXPECT_EQ(editor->Colors().EditorBackground(), RGB(1, 2, 3)) << "the switches are off by default";
    OptionsContainer()->SetSkinBackground(true);
    OptionsContainer()->SetSkinSelectionBackground(true);
    Editor->SetSkinColors(editor);
    EXPECT_EQ(editor->Colors().EditorBackground(), base);
    EXPECT_EQ(editor->Colors().SelectionBackground(), highlight);
    // Switched off again before the theme part, where the background has to come from the theme
    // and not from the palette.
    OptionsContainer()->SetSkinBackground(false);
    OptionsContainer()->SetSkinSelectionBackground(false);

    // The theme is read again: a colour changed since comes back.
    const QString theme = editor->HighlighterDefinition().Colors().Name();
    ASSERT_FALSE(theme.isEmpty());
    editor->Colors().SetEditorBackground(RGB(1, 2, 3));
    SetHighlighterColors(editor, theme, true);
    // What the theme itself gives for the background, read after loading it over the arbitrary
    // colour. It serves as the expected value once the colour has been overwritten a second time.
    const TColor themed = editor->Colors().EditorBackground();
    editor->Colors().SetEditorBackground(RGB(1, 2, 3));
    Editor->UpdateHighlighterColors();
    EXPECT_EQ(editor->Colors().EditorBackground(), themed);
}

} // namespace
