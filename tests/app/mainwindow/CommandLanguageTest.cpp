// The textual command language against a recording dispatcher: the words and their data, the
// parameter readers, the error lines, the specials, the console; command files and the command list.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.CommandLanguage.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <stdexcept>

// Inside the language's namespace, so that the batch's other test files see none of these names.
namespace commandlanguage {
namespace {

// The names of the commands, read from their declaration: ordinal to name.
const QStringList &CommandNames()
{
    // The declaration is read and parsed once, on the first call, and later calls share the list.
    // The check inside the lambda is a non-fatal one because the lambda returns a value.
    static const QStringList names = [] {
        QFile file(testsupport::SourceDir() + QStringLiteral("/app/framework/Quillmate.Types.h"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype begin = text.indexOf(QLatin1String("enum class TEditorCommand {"));
        const qsizetype end = text.indexOf(QLatin1String("};"), begin);
        QStringList list;
        // A name's place in the list is taken as the command's value. That holds only while the
        // enumerators are bare names in declaration order, each followed by a comma. An enumerator
        // written with "= value" would not match, and every name after it would move up by one.
        const QRegularExpression name(QStringLiteral("\\b(ec\\w+),"));
        for (auto it = name.globalMatch(text.mid(begin, end - begin)); it.hasNext();)
            list << it.next().captured(1);
        return list;
    }();
    return names;
}

// Names the command through its ordinal. An ordinal outside the list gives an empty string, so a
// mismatch shows up in the comparison instead of ending the run.
QString Name(TEditorCommand ACommand)
{
    return CommandNames().value(int(ACommand));
}

// Turns a datum into "kind:value" text, so that the tests can compare whole calls as strings. The
// kind is part of the text, which keeps the number 3 ("int:3") apart from the text 3 ("text:3")
// and from no datum at all ("nil").
QString Describe(const TCommandData &AData)
{
    switch (AData.Kind) {
    case TCommandData::TKind::Nil:
        return QStringLiteral("nil");
    case TCommandData::TKind::Integer:
        return QStringLiteral("int:%1").arg(AData.Integer);
    case TCommandData::TKind::Text:
        return QStringLiteral("text:") + AData.Text;
    case TCommandData::TKind::Object:
        // The object's name is written, not its address, so an expected call can be spelled out in
        // a table. An object datum that holds a null pointer becomes "object:null" and stays
        // distinct from "nil".
        return QStringLiteral("object:") +
               (AData.Object ? AData.Object->objectName() : QStringLiteral("null"));
    }
    return QString();
}

// A dispatcher and console that write down what reaches them.
struct TRecorder
{
    // One entry for each dispatched command: the command's name, a blank and the described datum,
    // for example "ecToggleBookmark int:3". Entries pile up over several runs until a test clears
    // them.
    QStringList Calls;
    QStringList Lines;
    bool MenuVisible = true;
    // Bare objects are enough as menu pages here, because only their identity and their object
    // names are looked at.
    QObject Pages[6];
    // The command that shall fail. While it is empty it compares unequal to every command, so
    // nothing is thrown.
    std::optional<TEditorCommand> Raises;

    // The order of the names fixes which page each index stands for: 0 is TabSheetFile and 5 is
    // TabSheetHelp. MenuPage below hands out pages by this index.
    TRecorder()
    {
        const char *names[] = {"TabSheetFile", "TabSheetEdit",  "TabSheetSearch",
                               "TabSheetView", "TabSheetTools", "TabSheetHelp"};
        for (int i = 0; i < 6; ++i)
            Pages[i].setObjectName(QString::fromLatin1(names[i]));
    }

    // The three callbacks capture this recorder by its address. The target must therefore not be
    // used after the recorder is gone, nor after the recorder has been copied elsewhere in the
    // hope of recording there.
    TCommandTarget Target()
    {
        TCommandTarget target;
        target.ProcessCommand = [this](TEditorCommand ACommand, const TCommandData &AData) {
            // The call is noted before the exception is thrown, so a failing command still appears
            // in Calls. TheFirstExceptionEndsTheFile counts on that order.
            Calls << Name(ACommand) + QLatin1Char(' ') + Describe(AData);
            if (Raises == ACommand)
                throw std::runtime_error("the command failed");
        };
        target.WriteLine = [this](const QString &ALine) { Lines << ALine; };
        // There are three different answers. No value means that no menu is visible, and the word
        // then runs nothing. A null pointer answers a negative index, for a page name that is not
        // known, and the command still runs with "nil". Otherwise the page itself is returned.
        target.MenuPage = [this](int APage) -> std::optional<QObject *> {
            if (!MenuVisible)
                return std::nullopt;
            return APage < 0 ? nullptr : &Pages[APage];
        };
        return target;
    }

    // Builds a new target for each text, while Calls and Lines carry on from the run before.
    void Run(const QString &ACommand) { RunCommand(Target(), ACommand); }
};

// One text with everything it may cause. Both lists are complete expectations: an empty one
// demands that nothing was dispatched or written.
struct TCase
{
    // UTF-16 text, so that a row can hold letters outside ASCII and surrogate pairs exactly as the
    // parser will see them.
    const char16_t *Text;
    QStringList Calls;
    QStringList Lines;
};

// The rows fix details that are easy to lose. A text without a matching word is not always
// reported: Bogus and 9Lives produce a line, but Foo and About() stay silent. Error lines repeat
// the text as it was given, with its leading blanks and colon, as the rows for "  FileSaveAs(x)"
// and ":FormatFile(json" show.
TEST(CommandLanguageTest, WordsDataAndErrorLines)
{
    // A bad parameter does not mean the same for every word. FileOpen without a file writes its
    // line and still runs with no datum, whereas HTMLExport writes the line and does not run.
    // GoToBookmark(abc) runs with 0, MoveCaretX(abc) does not run. For numbers, $1F and 0x1F both
    // give 31, a leading blank is accepted and a trailing one gives 0. 2147483648 is one more than
    // a 32-bit int holds and gives 0, while -2147483648 just fits. A quoted text ends at the first
    // quote followed by a bracket, so FileOpen("/a")b") opens /a.
    const TCase cases[] = {
        {u"  :about  ", {"ecAbout nil"}, {}},
        {u"ABOUT", {"ecAbout nil"}, {}},
        {u"About", {"ecAbout nil"}, {}},
        {u":", {}, {}},
        {u"", {}, {}},
        {u" \t ", {}, {}},
        {u": About", {}, {"Unknown command:  About"}},
        {u"Bogus", {}, {"Unknown command: Bogus"}},
        {u"9Lives", {}, {"Unknown command: 9Lives"}},
        {u"Foo", {}, {}},
        {u"About()", {}, {}},
        {u"FileCloseAll", {}, {}},
        {u"FileClose\u00c4ll", {"ecFileCloseAll nil"}, {}},
        {u"fileclose\u00c4llother", {"ecFileCloseAllOther nil"}, {}},
        {u"FileClose\u00e4ll", {}, {}},
        {u"ToggleBookmarkList", {"ecToggleBookmarkList nil"}, {}},
        {u"ToggleBookmark(3)", {"ecToggleBookmark int:3"}, {}},
        {u"ToggleBookmark", {}, {}},
        {u"ToggleBookmark(x)", {}, {}},
        {u"FileOpenInBrowser", {"ecFileOpenInBrowser nil"}, {}},
        {u"FormatFile(json)", {"ecFormatFile int:0"}, {}},
        {u"FormatFile(XMLMinify)", {"ecFormatFile int:6"}, {}},
        {u"FormatFile(YAML)", {}, {"Format \"YAML\" does not exists."}},
        {u"FormatFile()", {}, {"Invalid command parameter in FormatFile()", "Format \"\" does not exists."}},
        {u":FormatFile(json",
         {},
         {"Invalid command parameter in :FormatFile(json", "Format \"\" does not exists."}},
        {u"Decode(Base64)", {"ecDecode int:2"}, {}},
        {u"Encode(url)", {"ecEncode int:19"}, {}},
        {u"Encode(Nope)", {}, {"Coding \"Nope\" does not exists."}},
        {u"InsertControlCharacter(NEL)", {"ecInsertControlCharacter text:\xc2\x85"}, {}},
        {u"InsertControlCharacter(nul)", {"ecInsertControlCharacter text:\x1a"}, {}},
        {u"InsertControlCharacter(ZWSP)", {"ecInsertControlCharacter text:\u200b"}, {}},
        {u"InsertControlCharacter(LS)", {}, {"Control character \"LS\" does not exists."}},
        {u"FileOpen(\"/a b/c.txt\")", {"ecFileOpen text:/a b/c.txt"}, {}},
        {u"FileOpen(\"/a\")b\")", {"ecFileOpen text:/a"}, {}},
        {u"FileOpen", {"ecFileOpen nil"}, {"Invalid file parameter in FileOpen"}},
        {u"  FileSaveAs(x)", {"ecFileSaveAs nil"}, {"Invalid file parameter in   FileSaveAs(x)"}},
        {u"HTMLExport", {}, {"Invalid file parameter in HTMLExport"}},
        {u"HTMLExport(\"/o.html\")", {"ecHTMLExport text:/o.html"}, {}},
        {u"MacroSave(\"\")", {}, {"Invalid file parameter in MacroSave(\"\")"}},
        {u"InsertText(\"\u00e4 b\")", {"ecInsertText text:\u00e4 b"}, {}},
        {u"InsertText", {"ecInsertText text:"}, {"Invalid file parameter in InsertText"}},
        {u"JoinText(, )", {"ecJoinText text:, "}, {}},
        {u"SplitText", {"ecSplitText text:"}, {"Invalid command parameter in SplitText"}},
        {u"MoveCaretX(0)", {}, {}},
        {u"MoveCaretX(abc)", {}, {}},
        {u"MoveCaretY(12)", {"ecMoveCaretY int:12"}, {}},
        {u"SelectionCaretX(-4)", {}, {}},
        {u"GoToBookmark(abc)", {"ecGoToBookmark int:0"}, {}},
        {u"ZoomEditor($1F)", {"ecEditorZoom int:31"}, {}},
        {u"ZoomEditor(0x1F)", {"ecEditorZoom int:31"}, {}},
        {u"ZoomEditor( -150)", {"ecEditorZoom int:-150"}, {}},
        {u"ZoomEditor(2147483648)", {"ecEditorZoom int:0"}, {}},
        {u"ZoomEditor(-2147483648)", {"ecEditorZoom int:-2147483648"}, {}},
        {u"ZoomEditor(99999999999999999999)", {"ecEditorZoom int:0"}, {}},
        {u"ZoomEditor(12 )", {"ecEditorZoom int:0"}, {}},
        {u"ZoomEditor(120", {"ecEditorZoom int:0"}, {}},
        {u"LineWrap", {"ecLineWrap int:0"}, {}},
        {u"ToggleCase(upper)", {"ecToggleCase int:0"}, {}},
        {u"ToggleCase(KeywordsTitle)", {"ecToggleCase int:8"}, {}},
        {u"ToggleCase(Weird)", {}, {}},
        {u"ToggleCase()", {}, {"Invalid command parameter in ToggleCase()"}},
        {u"MoveSelection(Left)", {"ecMoveSelection int:3"}, {}},
        {u"MoveSelection(Sideways)", {}, {}},
        {u"OutputSelectAll", {"ecOutputSelection int:2"}, {}},
        {u"OutputUnselectAll", {"ecOutputSelection int:0"}, {}},
        {u"SelectActiveMenuPage(View)", {"ecActivePage object:TabSheetView"}, {}},
        {u"SelectActiveMenuPage(Nowhere)", {"ecActivePage nil"}, {}},
        {u"InsertChar(x)", {"ecInsertControlCharacter text:x"}, {}},
        {u"InsertChar(\"y\")", {"ecInsertControlCharacter text:y"}, {}},
        {u"InsertChar(\")\")", {"ecInsertControlCharacter text:)"}, {}},
        {u"InsertChar(\U0001D11Ez)", {"ecInsertControlCharacter text:\U0001D11E"}, {}},
        {u"InsertChar()", {}, {"Invalid command parameter in InsertChar()"}},
        {u"ClipboardPaste", {"ecPaste nil"}, {}},
        {u"ShowOutputBookmarks", {"ecOutputBookmarks nil"}, {}},
        {u"ToggleMiniMap", {"ecToggleMinimap nil"}, {}},
        {u"Sleep(-1)", {}, {}},
    };
    // A word from a list becomes its position counted from 0, so Decode(Base64) gives 2 and
    // Encode(url) gives 19. InsertChar passes on one character: from U+1D11E followed by z it
    // keeps the whole surrogate pair, which is two UTF-16 units, and drops the z.
    for (const TCase &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        // A new recorder for each row, since the recorded lists are not cleared between runs.
        TRecorder recorder;
        recorder.Run(text);
        // The whole lists are compared, so a second call or an additional line fails the row as
        // much as a missing one.
        EXPECT_EQ(recorder.Calls, c.Calls);
        EXPECT_EQ(recorder.Lines, c.Lines);
    }

    // Neither menu visible: the menu-page word runs nothing.
    TRecorder hidden;
    // Hidden menus make MenuPage answer with no value. This differs from an unknown page name, for
    // which the table above expects "ecActivePage nil".
    hidden.MenuVisible = false;
    hidden.Run(QStringLiteral("SelectActiveMenuPage(File)"));
    EXPECT_TRUE(hidden.Calls.isEmpty());
}

// The words that do not run the command of their own name, as their users know them.
const std::map<QString, QString> &Departures()
{
    // Words that are missing here are expected to run "ec" followed by the word. The keys must be
    // spelled exactly like the words of the table, because the lookup is case-sensitive and uses
    // the table's spelling, not the randomly cased text. OutputSelectAll and OutputUnselectAll
    // share one command and differ only in their datum.
    static const std::map<QString, QString> departures = {
        {"ClipboardCopy", "ecCopy"},
        {"ClipboardCopyWithLineNumbers", "ecCopyWithLineNumbers"},
        {"ClipboardCut", "ecCut"},
        {"ClipboardPaste", "ecPaste"},
        {"DirectoryClose", "ecCloseDirectory"},
        {"DirectoryEdit", "ecEditDirectory"},
        {QString::fromUtf16(u"FileClose\u00c4ll"), "ecFileCloseAll"},
        {QString::fromUtf16(u"FileClose\u00c4llOther"), "ecFileCloseAllOther"},
        {"FoldingCollapseAll", "ecCollapseAll"},
        {"FoldingCollapseAllDownFromSelectedLine", "ecCollapseAllDownFromSelectedLine"},
        {"FoldingCollapseAllUpFromSelectedLine", "ecCollapseAllUpFromSelectedLine"},
        {"FoldingCollapseLine", "ecCollapseLine"},
        {"FoldingExpandAll", "ecExpandAll"},
        {"FoldingExpandAllDownFromSelectedLine", "ecExpandAllDownFromSelectedLine"},
        {"FoldingExpandAllUpFromSelectedLine", "ecExpandAllUpFromSelectedLine"},
        {"FoldingExpandLine", "ecExpandLine"},
        {"InsertChar", "ecInsertControlCharacter"},
        {"OutputSelectAll", "ecOutputSelection"},
        {"OutputUnselectAll", "ecOutputSelection"},
        {"SelectActiveMenuPage", "ecActivePage"},
        {"ShowOutputBookmarks", "ecOutputBookmarks"},
        {"ToggleMiniMap", "ecToggleMinimap"},
        {"ZoomEditor", "ecEditorZoom"},
    };
    return departures;
}

// Every word, in a random ASCII case and with a parameter of its kind, reaches its command with the
// datum its parameter gives; a variant with a non-ASCII look-alike reaches nothing.
TEST(CommandLanguageTest, EveryWordReachesItsCommand)
{
    // A fatal check on the size of the table. Whoever adds or removes a word has to change this
    // number and the other two counts of 264 further down, in the highlighter and command list
    // tests.
    ASSERT_EQ(CommandWords().size(), 264u);
    // The seed changes with each run, and the trace prints it with a failure. Setting the printed
    // number here brings back the same mixture of upper and lower case.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    QSet<QString> seen;
    for (const TCommandWord &row : CommandWords()) {
        const QString word = row.Word.toString();
        SCOPED_TRACE(word.toStdString());
        // The parser ignores ASCII case, so two words that differ only in case could not be told
        // apart. The comparison is made on the lower-case form for that reason.
        EXPECT_FALSE(seen.contains(word.toLower()));
        seen << word.toLower();
        QString text;
        for (QChar c : word)
            text += random.bounded(2) ? c.toLower() : c.toUpper();
        if (word.contains(QChar(0xC4)))
            text.replace(QChar(0xE4), QChar(0xC4)); // the letter Ä is not folded
        QString expectedDatum = QStringLiteral("nil");
        switch (row.Parameter) {
        case TCommandParameter::cpNone:
            // These two words take no parameter but bring a fixed number of their own, 2 for
            // selecting and 0 for unselecting.
            if (row.Word == u"OutputSelectAll")
                expectedDatum = QStringLiteral("int:2");
            else if (row.Word == u"OutputUnselectAll")
                expectedDatum = QStringLiteral("int:0");
            break;
        case TCommandParameter::cpInteger:
            // The number has to be positive, because some words refuse the others: MoveCaretX(0)
            // and SelectionCaretX(-4) run nothing in the table above.
            text += QStringLiteral("(7)");
            expectedDatum = QStringLiteral("int:7");
            break;
        case TCommandParameter::cpQuoted:
            // The blank inside the quotes shows that the text is passed on whole.
            text += QStringLiteral("(\"/t/a b\")");
            expectedDatum = QStringLiteral("text:/t/a b");
            break;
        case TCommandParameter::cpPlain: {
            // The last word of a list is used because its position depends on all the words before
            // it, so a word added or lost in the middle shows up here. Words without a list get a
            // semicolon as free text.
            const QList<QStringView> list = WordListWords(row.Words);
            const QString value = list.isEmpty() ? QStringLiteral(";") : list.last().toString();
            text += QLatin1Char('(') + value + QLatin1Char(')');
            // Three kinds of list do not give a position counted from 0. Control characters give
            // the character itself, which is U+200B for the last one. Menu pages give the page
            // object. Directions count from 1, so the last one equals the size of the list. For
            // the others it is the size less one: the coding list has 20 names, and the last, URL,
            // gives 19.
            if (row.Words == TCommandWordList::wlControlCharacter)
                expectedDatum = QStringLiteral("text:") + QChar(0x200B);
            else if (row.Words == TCommandWordList::wlMenuPage)
                expectedDatum = QStringLiteral("object:TabSheetHelp");
            else if (!list.isEmpty())
                expectedDatum = QStringLiteral("int:%1").arg(
                    list.size() - (row.Words == TCommandWordList::wlDirection ? 0 : 1));
            else
                expectedDatum = QStringLiteral("text:;");
            break;
        }
        }
        TRecorder recorder;
        recorder.Run(text);
        EXPECT_TRUE(recorder.Lines.isEmpty()) << recorder.Lines.join('|').toStdString();
        // These two words are carried out by the language itself. Their rows hold no command and
        // nothing reaches the dispatcher, so the checks below do not apply to them.
        if (row.Word == u"ClickButton" || row.Word == u"Sleep") {
            EXPECT_TRUE(recorder.Calls.isEmpty());
            EXPECT_FALSE(row.Command.has_value());
            continue;
        }
        // Looked up by the table's spelling; the randomly cased text would not be found.
        const auto departure = Departures().find(word);
        const QString command =
            departure != Departures().end() ? departure->second : QStringLiteral("ec") + word;
        const QString expectedCall = command + QLatin1Char(' ') + expectedDatum;
        // Compared with a list of exactly one entry, so a word that ran its command twice would
        // fail too.
        EXPECT_EQ(recorder.Calls, QStringList{expectedCall}) << text.toStdString();

        // A dotless ı, a long s or a sharp s in place of an ASCII letter never reaches the word (a
        // shorter word with a parameter may still match the text's start).
        for (const auto &[ascii, lookalike] : {std::pair{u'i', u'\u0131'}, std::pair{u's', u'\u017f'}}) {
            const qsizetype at = text.left(word.size()).indexOf(QChar(ascii), 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            QString variant = text;
            variant[at] = QChar(lookalike);
            TRecorder other;
            other.Run(variant);
            // Only the expected call must be absent. Asking for no calls at all would be too
            // strict for words whose beginning is itself a word.
            EXPECT_FALSE(other.Calls.contains(expectedCall)) << variant.toStdString();
        }
        if (text.left(word.size()).contains(QLatin1String("ss"), Qt::CaseInsensitive)) {
            QString variant = text.left(word.size());
            variant.replace(QLatin1String("ss"), QStringLiteral("\u00df"), Qt::CaseInsensitive);
            variant += text.mid(word.size());
            TRecorder other;
            other.Run(variant);
            EXPECT_FALSE(other.Calls.contains(expectedCall)) << variant.toStdString();
        }
    }
    // Nineteen first letters have words.
    QSet<QChar> letters;
    // The first letters are folded to lower case, so that a letter counts once however the words
    // are spelled.
    for (const TCommandWord &row : CommandWords())
        letters << row.Word.at(0).toLower();
    EXPECT_EQ(letters.size(), 19);
}

// The parser, the printed list and the command-file highlighter know the same words.
TEST(CommandLanguageTest, ParserListAndHighlighterHoldTheSameWords)
{
    // The three sources are compared as sets in their exact spelling. A word that is added to the
    // parser has to be added to this highlighter file and to the printed list as well, with the
    // same capitals.
    QFile file(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters/Command File.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto json = nlohmann::json::parse(file.readAll().toStdString());
    QSet<QString> highlighted;
    // The highlighter file may hold key lists of other types. Only the reserved words are the
    // commands.
    for (const auto &list : json["Highlighter"]["MainRules"]["SubRules"]["KeyList"])
        if (list["Type"] == "ReservedWord")
            for (const auto &word : list["Words"])
                highlighted << QString::fromStdString(word.get<std::string>());
    QSet<QString> parsed, listed;
    for (const TCommandWord &row : CommandWords())
        parsed << row.Word.toString();
    // The text ends with a line break, which would leave an empty last piece. Skipping empty parts
    // drops it.
    const QStringList lines = CommandListText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        listed << line.left(40).trimmed().section(QLatin1Char('('), 0, 0);
    EXPECT_EQ(parsed.size(), 264);
    EXPECT_EQ(parsed, highlighted);
    EXPECT_EQ(parsed, listed);
}

TEST(CommandLanguageTest, CommandListLines)
{
    const QString text = CommandListText();
    ASSERT_TRUE(text.endsWith(QLatin1String("\r\n")));
    // The final line break is taken off before splitting, so an empty line anywhere in the list
    // would still be counted and noticed.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 264);
    // "About" has 5 characters, and 35 blanks fill it up to column 40, where the description
    // begins.
    EXPECT_EQ(lines.first(), QStringLiteral("About") + QString(35, QLatin1Char(' ')) +
                                 QStringLiteral("Display information about Quillmate"));
    // Finds an entry by its exact text, including the parameter in brackets, and gives -1 if there
    // is none. Both returns must have the same type for the lambda's result to be deduced, hence
    // the written-out qsizetype.
    const auto index = [&lines](const QString &AEntry) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].left(40).trimmed() == AEntry)
                return i;
        return qsizetype(-1);
    };
    for (const QString &line : lines) {
        // After splitting at the pairs, a single carriage return or line feed left inside a line
        // would be a broken line end.
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
        // Together these two checks fix the layout: column 39 is blank and column 40 is not, so an
        // entry may be at most 39 characters long. The longest kind of word checked below has 38,
        // which leaves two blanks before its description.
        EXPECT_NE(line.at(40), QLatin1Char(' ')) << line.toStdString();
        EXPECT_EQ(line.at(39), QLatin1Char(' ')) << line.toStdString();
    }
    EXPECT_TRUE(lines[index("FoldingCollapseAllDownFromSelectedLine")].startsWith(
        QStringLiteral("FoldingCollapseAllDownFromSelectedLine  Collapse")));
    EXPECT_LT(index("SFTPConnect"), index("ScrollDown"));
    EXPECT_LT(index("FileCloseUnmodified"), index(QString::fromUtf16(u"FileClose\u00c4ll")));
    EXPECT_LT(index("FileOpen(\"filename\")"), index("FileOpenInBrowser"));
    EXPECT_LT(index("ToggleBookmark(bookmark)"), index("ToggleBookmarkList"));
    EXPECT_GE(index("LineWrap"), 0);
    EXPECT_TRUE(lines[index("SendFeedback")].endsWith(FeedbackEmailAddress));
    EXPECT_TRUE(lines[index("VisitHomepage")].endsWith(HomepageAddress));
    // The order of these names is also the numbering the parser hands out, from ASCIIDecimal as 0
    // to URL as 19. Changing the order here means changing the data of Encode.
    EXPECT_TRUE(lines[index("Encode(coding)")].endsWith(QStringLiteral(
        "Encode text. coding = ASCIIDecimal|Base32|Base64|Base85|Base91|Base128|Base256|"
        "Base1024|Base4096|Base64WithLineBreaks|Binary|Hex|HexWithoutSpaces|HTML|Octal|Rotate5|"
        "Rotate13|Rotate18|Rotate47|URL")));
    // Counts the entries that show a parameter. LineWrap is not among them: the list shows it
    // bare, although its command receives a number.
    int withParameter = 0;
    for (const QString &line : lines)
        withParameter += line.left(40).contains(QLatin1Char('(')) ? 1 : 0;
    EXPECT_EQ(withParameter, 25);

    QString one;
    // An entry longer than 40 columns is neither cut nor padded; the description follows it
    // directly.
    AddCommandHelpLine(one, QString(45, QLatin1Char('x')), QStringLiteral("d"));
    EXPECT_EQ(one, QString(45, QLatin1Char('x')) + QStringLiteral("d\r\n"));
}

// Random texts never crash the parser and write only the documented lines.
TEST(CommandLanguageTest, FuzzedTextsWriteOnlyDocumentedLines)
{
    // The pieces are parts of real words, brackets, quotes and number prefixes, so that random
    // joins often come close to a valid command, for example Format, ( and JSON. Purely random
    // characters would seldom get past the lookup of the word.
    const QStringList pieces{"File",      "Open",   "(",      ")",          "\"",     "\")",      "(\"",
                             ":",         " ",      "Toggle", "Case",       "Upper",  "Format",   "JSON",
                             "$",         "0x",     "-",      "9",          "Insert", "Char",     "Control",
                             "Character", "\u00c4", "\u0131", "\U0001D11E", "Sleep",  "Click",    "Button",
                             "Zoom",      "Editor", "Encode", "\t",         "~",      "Bookmark", "ll",
                             "NEL",       "Select", "Active", "Menu",       "Page"};
    const QRegularExpression documented(
        QStringLiteral("^(Unknown command: .*|Invalid command parameter in .*|Invalid file parameter in .*|"
                       "(Coding|Format|Control character) \".*\" does not exists\\.)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Between 0 and 8 pieces, so the empty text is tried as well.
        const int count = int(random.bounded(9));
        for (int i = 0; i < count; ++i)
            text += pieces[int(random.bounded(pieces.size()))];
        // Texts with these two words are left out because they act outside the recorder: one could
        // wait for a long random time, the other looks for a dialog. The case-sensitive search is
        // enough, as the pieces contain only this spelling.
        if (text.contains(QLatin1String("Sleep")) || text.contains(QLatin1String("Click")))
            continue;
        TRecorder recorder;
        recorder.Run(text);
        for (const QString &line : recorder.Lines)
            EXPECT_TRUE(documented.match(line).hasMatch()) << line.toStdString();
        // One text runs at most one command, whatever follows the word.
        EXPECT_LE(recorder.Calls.size(), 1);
    }
}

TEST(CommandLanguageTest, SleepWaitsOnlyForAPositiveTime)
{
    TRecorder recorder;
    QElapsedTimer timer;
    timer.start();
    recorder.Run(QStringLiteral("Sleep(250)"));
    // Only a lower limit is checked. A busy machine may take much longer than 250 milliseconds.
    EXPECT_GE(timer.elapsed(), 250);
    timer.restart();
    // Neither waits: -1 is no endless wait (taken as unsigned it would be weeks), and 0 none at all.
    // The bound tells a wait of weeks from none on any machine, however busy.
    recorder.Run(QStringLiteral("Sleep(-1)"));
    recorder.Run(QStringLiteral("Sleep(0)"));
    EXPECT_LT(timer.elapsed(), 60000);
}

TEST(CommandLanguageTest, ClickButtonClicksTheButtonOfTheModalDialog)
{
    TRecorder recorder;
    // Without a dialog there is nothing of that name to click.
    EXPECT_NO_THROW(recorder.Run(QStringLiteral("ClickButton(OK)")));

    // The dialog owns the button and the other child and deletes them when the test ends.
    QDialog dialog;
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // The word's parameter is matched with the object name after "Button": OK finds ButtonOK. The
    // caption plays no part in the rows here, as ButtonCancel has none and must not be clicked.
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *label = new QObject(&dialog);
    label->setObjectName(QStringLiteral("ButtonCancel")); // not a button: nothing happens
    int result = -1;
    // Started through the event loop, because the commands need the dialog to be open and exec
    // does not return before it closes. The two clicks that must do nothing come first; the last
    // one accepts the dialog and ends exec.
    QTimer::singleShot(0, [&] {
        recorder.Run(QStringLiteral("ClickButton(Cancel)"));
        recorder.Run(QStringLiteral("ClickButton(Yes)"));
        EXPECT_TRUE(dialog.isVisible());
        recorder.Run(QStringLiteral("ClickButton(OK)"));
    });
    // Should the click not arrive, the dialog is closed after a while so that the test ends.
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    result = dialog.exec();
    // Should the closing timer have ended the dialog instead, the result is Rejected and the test
    // fails without hanging.
    EXPECT_EQ(result, QDialog::Accepted);
}

// A line goes to the standard output when it leads to a pipe; without one it is shown in the box.
TEST(CommandLanguageTest, ConsoleLineGoesToThePipeOrTheErrorBox)
{
    QStringList boxes;
    // The hook answers instead of a real box, which would wait for a user. It gathers only error
    // boxes, and the previous hook is put back near the end.
    const TMessageBoxHook previous =
        SetMessageBoxHook([&boxes](const QString &, const QString &AText, TMsgDlgType AType, TMsgDlgButtons) {
            if (AType == TMsgDlgType::mtError)
                boxes << AText;
            return TModalResult(mrOk);
        });
    // Text that is still buffered would otherwise be written later, into the pipe, and mix with
    // the line under test.
    fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    // First case: the standard output leads to a pipe that has a reader. The next line runs with
    // the standard output closed.
    WriteConsoleLine(QStringLiteral("Unknown command: Bogus \u00e4"));
    ::close(STDOUT_FILENO);
    WriteConsoleLine(QStringLiteral("Unknown command: Closed"));
    // A pipe whose reader has gone: the box, and the program goes on.
    ::close(pipeEnds[1]);
    char buffer[256] = {};
    // By now both descriptors of the writing end are closed, the copy at the standard output and
    // the original. The read therefore cannot block: without any data it would return 0 at once.
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof(buffer) - 1);
    int second[2];
    // Descriptor 1 is free at this point, so the new pipe may receive it as its reading end. The
    // reading end is closed first and the writing end is put on descriptor 1 afterwards; the other
    // way round, the close could hit the new standard output.
    ASSERT_EQ(::pipe(second), 0);
    ::close(second[0]);
    ::dup2(second[1], STDOUT_FILENO);
    WriteConsoleLine(QStringLiteral("Unknown command: Gone"));
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(second[1]);
    ::close(pipeEnds[0]);
    SetMessageBoxHook(previous);
    // The checks wait until the real standard output is back, so that their messages are not lost
    // in a pipe.
    ASSERT_GT(got, 0);
    // The line arrives as UTF-8 and ends with a single line feed. The two boxes belong to the
    // closed output and the broken pipe; the line that reached the pipe must not show a box as
    // well.
    EXPECT_EQ(QString::fromUtf8(buffer, int(got)), QStringLiteral("Unknown command: Bogus \u00e4\n"));
    EXPECT_EQ(boxes, (QStringList{"Unknown command: Closed", "Unknown command: Gone"}));
}

// Each test gets a new fixture, and with it an empty folder and an empty recorder. The folder is
// removed together with the fixture.
class CommandFileTest : public ::testing::Test
{
protected:
    // Writes the bytes without any conversion of line ends, since the tests depend on exact byte
    // order marks and line breaks. The file is closed on return, so its content is complete before
    // a command file is run from the path.
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }
    QTemporaryDir Dir;
    TRecorder Recorder;
};

TEST_F(CommandFileTest, LinesThatBeginWithALetterRun)
{
    // Of these lines only the first and the last run. Leading blanks are allowed, but a semicolon,
    // a digit or a colon at the start makes a line be passed over. The single carriage return
    // after ":About" counts as a line end too; otherwise the last About would belong to the
    // ignored line.
    const QString file =
        Write(QStringLiteral("Run.cf"), "  FileNew\r\n; About\r\n\r\n1 About\n:About\rAbout\r\n");
    RunCommandFile(Recorder.Target(), file);
    EXPECT_EQ(Recorder.Calls, (QStringList{"ecFileNew nil", "ecAbout nil"}));
    Recorder.Calls.clear();
    // One "~" is dropped; the name keeps its capitals.
    RunCommandFile(Recorder.Target(), QLatin1Char('~') + file);
    EXPECT_EQ(Recorder.Calls, (QStringList{"ecFileNew nil", "ecAbout nil"}));
    EXPECT_TRUE(Recorder.Lines.isEmpty());
}

TEST_F(CommandFileTest, EncodingsOfTheFile)
{
    // The byte order mark for UTF-16 with the low byte first. The loop writes each unit in the
    // same order, so the euro sign U+20AC becomes AC 20.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("InsertText(\"\u00e4\u20ac\")\r\nFileSave\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    RunCommandFile(Recorder.Target(), Write(QStringLiteral("u16.cf"), utf16));
    EXPECT_EQ(Recorder.Calls,
              (QStringList{QStringLiteral("ecInsertText text:\u00e4\u20ac"), "ecFileSave nil"}));
    Recorder.Calls.clear();
    RunCommandFile(Recorder.Target(), Write(QStringLiteral("ansi.cf"), "InsertText(\"\xE4\x80\")\r\n"));
    EXPECT_EQ(Recorder.Calls, (QStringList{QStringLiteral("ecInsertText text:\u00e4\u20ac")}));
    Recorder.Calls.clear();
    // The mark must not become part of the first word, or the line would no longer begin with a
    // letter. The file also has no final line break, and its last line runs all the same.
    RunCommandFile(Recorder.Target(),
                   Write(QStringLiteral("utf8.cf"), "\xEF\xBB\xBFInsertText(\"\xC3\xA4\")"));
    EXPECT_EQ(Recorder.Calls, (QStringList{QStringLiteral("ecInsertText text:\u00e4")}));
}

TEST_F(CommandFileTest, MissingAndBinaryFiles)
{
    RunCommandFile(Recorder.Target(), Dir.filePath(QStringLiteral("Gone.CF")));
    // With the "~" dropped the name is empty, and the message shows an empty pair of quotes. A
    // folder is reported in the same way as a missing file.
    RunCommandFile(Recorder.Target(), QStringLiteral("~"));
    RunCommandFile(Recorder.Target(), Dir.path());
    EXPECT_EQ(Recorder.Lines,
              (QStringList{"File \"" + Dir.filePath("Gone.CF") + "\" does not exists.",
                           "File \"\" does not exists.", "File \"" + Dir.path() + "\" does not exists."}));
    EXPECT_TRUE(Recorder.Calls.isEmpty());

    QByteArray binary;
    // A fixed seed, so the same bytes are tried on each run.
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i)
        binary.append(char(random.bounded(256)));
    // The line feed in front gives the command a line of its own, whatever the random bytes before
    // it were.
    binary.append("\nFileNew\n");
    Recorder.Lines.clear();
    EXPECT_NO_THROW(RunCommandFile(Recorder.Target(), Write(QStringLiteral("bin.cf"), binary)));
    // Only the last call is checked, since the random bytes are free to produce error lines. With
    // no calls at all the index is -1 and value returns an empty string, which fails the
    // comparison.
    EXPECT_EQ(Recorder.Calls.value(Recorder.Calls.size() - 1), QStringLiteral("ecFileNew nil"));
}

TEST_F(CommandFileTest, TheFirstExceptionEndsTheFile)
{
    Recorder.Raises = TEditorCommand::ecFileSave;
    // An unknown word only writes its line and the file goes on. The exception from FileSave
    // leaves RunCommandFile, so About is never reached.
    const QString file = Write(QStringLiteral("fail.cf"), "FileNew\nBogus\nFileSave\nAbout\n");
    EXPECT_THROW(RunCommandFile(Recorder.Target(), file), std::runtime_error);
    EXPECT_EQ(Recorder.Calls, (QStringList{"ecFileNew nil", "ecFileSave nil"}));
    EXPECT_EQ(Recorder.Lines, QStringList{"Unknown command: Bogus"});
}

// The window runs forwarded commands and command files through hooks of its own.
class CommandWindowTest : public CommandFileTest
{
protected:
    // The private settings must be in place before MakeForm creates the window. If the folder
    // could not be made, the fatal check keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
    }
    // The window goes first, while the settings folder still exists. The parameters are global and
    // are reset so that those of one test do not reach the next.
    void TearDown() override
    {
        Form.reset();
        AppParams = TAppParams();
    }
    // Shows the window and handles the waiting events once, so work that was put off until the
    // first showing can run before the test goes on.
    void MakeForm(const QStringList &AParams = {})
    {
        Form = std::make_unique<TMainForm>(AParams);
        Form->show();
        QCoreApplication::processEvents();
    }
    // The captions in tab order. MakeForm must have been called before.
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < Form->ActiveEditor()->DocumentTabCount(); ++i)
            captions << Form->ActiveEditor()->DocumentTab(i)->Caption();
        return captions;
    }
    std::unique_ptr<TMainForm> Form;
};

TEST_F(CommandWindowTest, ForwardedCommandsAndFilesRun)
{
    MakeForm();
    ASSERT_EQ(Form->ActiveEditor()->DocumentTabCount(), 1);
    // An untouched empty document gives way to the new one: the names count the runs.
    Form->HandleInstanceParameter(QStringLiteral(":FileNew"));
    EXPECT_EQ(Captions(), QStringList{"Untitled2"});
    // The comment line does not begin with a letter and is passed over. The two FileNew lines
    // replace Untitled2 by Untitled3 and that by Untitled4, so the name proves that both ran while
    // one tab remains.
    const QString file = Write(QStringLiteral("Two.cf"), "FileNew\n// a comment\nFileNew\n");
    Form->HandleInstanceParameter(QLatin1Char('~') + file);
    EXPECT_EQ(Captions(), QStringList{"Untitled4"});
    // The menu page word reaches the visible menu bar's page.
    if (Form->PanelMenuBar && Form->PanelMenuBar->isVisible() && Form->PageControlMenuBar) {
        Form->HandleInstanceParameter(QStringLiteral(":SelectActiveMenuPage(View)"));
        ASSERT_NE(Form->PageControlMenuBar->currentWidget(), nullptr);
        EXPECT_EQ(Form->PageControlMenuBar->currentWidget()->objectName(), QStringLiteral("TabSheetView"));
    }
}

// "-rc" and "-rcf" of the first instance run once the window is up; their values are no files.
TEST_F(CommandWindowTest, CommandsOfTheFirstInstanceRunAfterTheFirstShowing)
{
    const QString file = Write(QStringLiteral("New.cf"), "FileNew\n");
    MakeForm({QStringLiteral("-rc"), QStringLiteral("FileNew"), QStringLiteral("-rcf"), file});
    // Gives commands that were queued during the first round of events a second round to run in.
    QCoreApplication::processEvents();
    // Both ran (each new document replacing the untouched one before it), and nothing was opened.
    EXPECT_EQ(Captions(), QStringList{"Untitled3"});
}

// File > Run command file saves the active document and runs it by its own full name, whatever
// its tab shows.
TEST_F(CommandWindowTest, RunCommandFileActionRunsTheActiveDocument)
{
    const QString file = Write(QStringLiteral("Run.cf"), "");
    // The file is opened as a document through the start parameter. It is empty at first, so
    // anything found in it later was written by the action.
    MakeForm({file});
    // With the extension hidden, the caption is no longer the file's name, and an action that
    // relied on the caption would not find the file.
    OptionsContainer()->SetDocShowFileExtension(false);
    TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetText(QStringLiteral("FileNew\r\nFileNew"));
    // The text was set by code, so the document is marked as changed explicitly; it then has
    // something to save.
    editor->SetModified(true);
    Form->Action(QStringLiteral("ActionFileRunCommandFile"))->trigger();
    // The options are shared by the whole test program, so the setting is switched back before the
    // checks.
    OptionsContainer()->SetDocShowFileExtension(true);
    // The command file itself and one document for each of the two FileNew lines. Here the new
    // documents add up, unlike in the tests above where a lone untouched document is replaced.
    EXPECT_EQ(Form->ActiveEditor()->DocumentTabCount(), 3);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("FileNew"));
}

} // namespace
} // namespace commandlanguage
