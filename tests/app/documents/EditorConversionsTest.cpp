/*
 * Runs the JSON to XML, XML validation and JSON to BSON commands on the active document and checks
 * the editor, the file on disk and the log. XML replaces the text, or just the selection if there
 * is one, and can be undone; BSON goes to a file picked in a save dialog, whose answers are queued
 * before the command. Failures differ in the same way: bad JSON becomes an error document in the
 * editor for XML, but for BSON it is logged and no target file changes.
 */
#include "tests/app/documents/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace documents;

namespace {

class EditorConversions : public TDocumentFixture
{
protected:
    // The empty file gives the tab a real path, while AText is the text in the editor. The tab is
    // made active because the commands take no document.
    TWrenpad *Document(const QString &AText, const QString &AName = QStringLiteral("doc.json"))
    {
        TsTabSheet *tab = Modified(Write(AName, QByteArray()), AText);
        Editor->SetActivePage(tab);
        return tab->FEditor;
    }

    // A break at the end of the text shows up here as a last, empty line, which the expectations
    // below count on.
    static QStringList Lines(TWrenpad *AEditor)
    {
        QStringList result;
        for (int i = 0; i < AEditor->Lines()->Count(); ++i)
            result << AEditor->Lines()->Strings(i);
        return result;
    }
};

TEST_F(EditorConversions, JsonToXmlReplacesTheTextAsOneUndoStep)
{
    TWrenpad *editor = Document(QStringLiteral("{\"a\": 1,\n \"empty\": \"\",\n \"list\": [true, null]}"));
    // Cleared first, so that the ~ in the caption below must come from the conversion.
    Editor->SetEditorModified(editor, false);
    editor->SetTextPosition({3, 1});
    Editor->JSONToXML();
    // An array gets no element of its own: list is repeated for each item, and null gives an empty
    // element, just as the empty string does.
    EXPECT_EQ(Lines(editor),
              (QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<root>", "  <a>1</a>",
                           "  <empty></empty>", "  <list>true</list>", "  <list></list>", "</root>", ""}));
    EXPECT_EQ(editor->Tag(), 2) << "the XML highlighter";
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{1, 0}));
    EXPECT_TRUE(Editor->GetActivePage()->Caption().endsWith(QLatin1Char('~')));
    editor->DoUndo();
    EXPECT_EQ(Lines(editor), (QStringList{"{\"a\": 1,", " \"empty\": \"\",", " \"list\": [true, null]}"}));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{3, 1}));
}

TEST_F(EditorConversions, JsonToXmlOfALoadedFileSavesTheXmlBytes)
{
    const QString name = Write(QStringLiteral("loaded.json"), QByteArrayLiteral("{\"a\":[1,2]}\r\n"));
    TsTabSheet *tab = OpenText(name);
    Editor->SetActivePage(tab);
    Editor->JSONToXML();
    Editor->Save();
    EXPECT_EQ(Read(name), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <a>1</a>\r\n"
                                     "  <a>2</a>\r\n</root>\r\n"))
        << Lines(tab->FEditor).join(QLatin1Char('|')).toStdString();
}

// The converter ends every line with a break, the last one too, whether the JSON file ended with one
// or not; the save keeps the lines as the editor shows them.
TEST_F(EditorConversions, JsonToXmlOfAFileWithoutFinalBreakSavesTheXmlBytes)
{
    // The file has no break whose kind could be taken over, and the save still writes \r\n.
    const QString name = Write(QStringLiteral("bare.json"), QByteArrayLiteral("{\"a\":[1,2]}"));
    TsTabSheet *tab = OpenText(name);
    Editor->SetActivePage(tab);
    Editor->JSONToXML();
    Editor->Save();
    EXPECT_EQ(Read(name), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <a>1</a>\r\n"
                                     "  <a>2</a>\r\n</root>\r\n"))
        << Lines(tab->FEditor).join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorConversions, JsonToXmlConvertsOnlyTheSelection)
{
    TWrenpad *editor = Document(QStringLiteral("before\n[1,2]\nafter"));
    editor->SetSelectionStartPosition({1, 1});
    // {6, 1} is behind the fifth and last character of [1,2]. Items without a key are named item,
    // and the converter's final break leaves the empty line before "after".
    editor->SetSelectionEndPosition({6, 1});
    Editor->JSONToXML();
    EXPECT_EQ(Lines(editor), (QStringList{"before", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                          "<root>", "  <item>1</item>", "  <item>2</item>", "</root>", "",
                                          "after"}));
}

TEST_F(EditorConversions, BookmarksAndMarksKeepTheirLinesWithinTheNewText)
{
    TWrenpad *editor = Document(QStringLiteral("{\n\n\n\n\n\n\n\n\n\n\"a\":1}"));
    editor->SetBookmark(1, {1, 2});
    editor->SetBookmark(2, {1, 10});
    editor->SetMark(0, {1, 9}, 0);
    Editor->JSONToXML();
    ASSERT_EQ(editor->Lines()->Count(), 5);
    EXPECT_EQ(editor->Bookmarks().Find(1)->Line(), 2);
    EXPECT_EQ(editor->Bookmarks().Find(2)->Line(), 4);
    EXPECT_EQ(editor->Marks().Items(0)->Line(), 4);
}

TEST_F(EditorConversions, InvalidJsonBecomesTheErrorDocumentAndUndoesBack)
{
    TWrenpad *editor = Document(QStringLiteral("{\"a\":"));
    Editor->JSONToXML();
    EXPECT_EQ(Lines(editor),
              QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?><error>Invalid JSON</error>"});
    editor->DoUndo();
    EXPECT_EQ(Lines(editor), QStringList{"{\"a\":"});
}

// The first error line xmllint reports for a text, or 0.
int XmllintLine(const QByteArray &AText)
{
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(AText);
    // The write is buffered; without the flush xmllint could read an empty or short file.
    file.flush();
    QProcess tool;
    tool.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--nonet"), file.fileName()});
    tool.waitForFinished(30000);
    const QString output = QString::fromUtf8(tool.readAllStandardError());
    // A message begins with file:line:, so the number stands between the two colons after the
    // name: "f.xml:4: parser error" gives 4. Without such a message, as when the tool cannot be
    // started, the result is 0, which the caller treats as a failure.
    const qsizetype at = output.indexOf(file.fileName() + QLatin1Char(':'));
    return at < 0 ? 0 : output.mid(at + file.fileName().size() + 1).section(QLatin1Char(':'), 0, 0).toInt();
}

TEST_F(EditorConversions, ValidateXmlReportsOrPutsTheCaretAtTheError)
{
    TWrenpad *editor = Document(QStringLiteral("<a>\n  <b/>\n</a>"), QStringLiteral("doc.xml"));
    Editor->ValidateXML();
    EXPECT_EQ(Log.Messages, QStringList{"Document is valid."});

    const QString broken = QStringLiteral("<a>\n  <b>\n\n  <c></b>\n</a>");
    editor->SetText(broken);
    editor->SetTextPosition({1, 0});
    Log.Messages.clear();
    Editor->ValidateXML();
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_NE(Log.Messages.first(), QStringLiteral("Document is valid."));
    const int line = XmllintLine(broken.toUtf8());
    ASSERT_GT(line, 0) << "xmllint (libxml2-utils) did not report the error";
    // The caret counts lines from 0, xmllint from 1.
    EXPECT_EQ(editor->TextPosition().Line + 1, line);
    EXPECT_EQ(Lines(editor), broken.split(QLatin1Char('\n'))) << "the text is left as it was";
}

TEST_F(EditorConversions, JsonToBsonWritesTheChosenFile)
{
    TWrenpad *editor = Document(QStringLiteral("{\"hello\":\"world\"}"), QStringLiteral("data.v1.json"));
    const QString target = Path(QStringLiteral("out.bson"));
    SaveDialog.Answers.push_back({target});
    Editor->JSONToBSON();
    // Only the last extension is exchanged, so data.v1.json keeps its .v1.
    EXPECT_EQ(QFileInfo(SaveDialog.Proposed).fileName(), QStringLiteral("data.v1.bson"));
    EXPECT_EQ(SaveDialog.StartFolder, QDir::currentPath());
    EXPECT_EQ(SaveDialog.defaultSuffix(), QStringLiteral("bson"));
    EXPECT_EQ(Read(target),
              testsupport::Hex("16 00 00 00 02 68 65 6C 6C 6F 00 06 00 00 00 77 6F 72 6C 64 00 00"));
    EXPECT_TRUE(Log.Messages.isEmpty());

    // A selection is written alone.
    editor->SetText(QStringLiteral("x {\"a\":true} y"));
    // Character 3 is the opening brace and 13 lies behind the closing one, so "x " and " y" stay
    // out. The file from the first run is overwritten.
    editor->SetSelectionStartPosition({3, 0});
    editor->SetSelectionEndPosition({13, 0});
    SaveDialog.Answers.push_back({target});
    Editor->JSONToBSON();
    EXPECT_EQ(Read(target), testsupport::Hex("09 00 00 00 08 61 00 01 00"));

    // Cancel writes nothing.
    QFile::remove(target);
    SaveDialog.Answers.push_back({});
    Editor->JSONToBSON();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(EditorConversions, JsonToBsonOfAnUnnamedDocumentProposesOnlyTheExtension)
{
    TsTabSheet *tab = Modified(QString(), QStringLiteral("{}"));
    Editor->SetActivePage(tab);
    SaveDialog.Answers.push_back({});
    Editor->JSONToBSON();
    EXPECT_EQ(SaveDialog.Shown, 1);
    EXPECT_EQ(QFileInfo(SaveDialog.Proposed).fileName(), QStringLiteral(".bson"));
}

TEST_F(EditorConversions, BadJsonLeavesNoFileAndKeepsAnOlderOne)
{
    const QString existing = Write(QStringLiteral("old.bson"), QByteArrayLiteral("older content"));
    const QString fresh = Path(QStringLiteral("new.bson"));
    // An unfinished array, an array at the top, where BSON needs a document, and an integer far
    // beyond 64 bits. Each is tried on a target that exists and on one that does not.
    for (const char *json : {"{\"a\": [1, 2", "[1, 2]", "{\"a\": 123456789012345678901234567890}"}) {
        Document(QString::fromUtf8(json));
        for (const QString &target : {existing, fresh}) {
            Log.Messages.clear();
            SaveDialog.Answers.push_back({target});
            Editor->JSONToBSON();
            EXPECT_EQ(Log.Messages.size(), 1) << json << ": the failure is reported";
        }
        EXPECT_EQ(Read(existing), QByteArray("older content")) << json;
        EXPECT_FALSE(QFile::exists(fresh)) << json;
    }
    // The star at the end of the pattern also finds names with something added behind .bson.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*.bson*")}, QDir::Files), QStringList{"old.bson"})
        << "no temporary file is left behind";
}

} // namespace
