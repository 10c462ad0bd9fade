/*
 * Exercises the output pane: how hits become tree nodes, what is copied, how tabs open and close,
 * and what is saved and read back. Most tests build a TOutput on a bare page control, open a
 * running search with NewSearch, feed it hits as a search would and then inspect the tree model,
 * the tabs, the clipboard or the settings files. A running search belongs to one tab, so a test
 * ends it with SetProcessingTabSheet(false) before it starts the next. Two plain tests call the
 * text-cutting and file-parsing functions directly. Options are shared by the whole process, so
 * the fixture calls NoIni around each test.
 */
#include "app/documents/Quillmate.Dialog.Select.h"
#include "app/files/Quillmate.FindInFiles.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, page control and TOutput, so tabs and files left by one
// test can't be seen by another.
class OutputTest : public ::testing::Test
{
protected:
    // Points the settings at the temporary folder before anything else, because the tests that
    // read and write settings files ask GetSettingsFileName for their paths. The page control must
    // exist before TOutput, which is handed a plain pointer to it.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        OptionsContainer()->NoIni();
        FPageControl = std::make_unique<TMyPageControl>();
        FOutput = std::make_unique<TOutput>(FPageControl.get(), nullptr);
    }
    // TOutput goes first, while the page control it was built on is still alive. NoIni comes last
    // because several tests change options and leave them changed, and later tests count on the
    // defaults, such as reusing one result tab.
    void TearDown() override
    {
        FOutput.reset();
        FPageControl.reset();
        OptionsContainer()->NoIni();
    }

    // Opens a result tab and marks its search as running. The second call matters: hits are
    // accepted only for the tree that the current run fills. The caller must end the run with
    // SetProcessingTabSheet(false) before calling this again.
    TVirtualDrawTree *NewSearch(const QString &AFindWhat)
    {
        TVirtualDrawTree *tree =
            FOutput->AddTreeView(AFindWhat, QStringLiteral("*.txt"), QStringLiteral("/t"), false, true, false,
                                 true, false, QStringLiteral("RegularExpression"), nullptr, false);
        FOutput->SetProcessingTabSheet(true);
        return tree;
    }
    // Gives each top-level node as "level:filename", in tree order. File nodes have level 0; a
    // message line has level 2 and keeps its text in Filename, so "done" reads as "2:done".
    static QStringList TopLevel(TVirtualDrawTree *ATree)
    {
        QStringList names;
        for (const auto &node : ATree->Model()->Root()->Children)
            names.append(QStringLiteral("%1:%2").arg(node->Data.Level).arg(node->Data.Filename));
        return names;
    }
    // With AHit left at -1 this gives the file node's own record, otherwise that of the hit below
    // it. Indexes aren't checked, so the nodes must exist. The reference points into the tree and
    // ends with the node; copy the record if the tab is going to close.
    static const TOutputRec &Hit(TVirtualDrawTree *ATree, int AFile, int AHit = -1)
    {
        const auto &node = ATree->Model()->Root()->Children[std::size_t(AFile)];
        return AHit < 0 ? node->Data : node->Children[std::size_t(AHit)]->Data;
    }
    // ClearAndSelect drops the previous selection, so exactly the given node is selected when
    // SelectedLine is asked.
    void Select(TVirtualDrawTree *ATree, const TOutputTreeModel::TNode *ANode)
    {
        ATree->selectionModel()->select(ATree->Model()->IndexOf(ANode), QItemSelectionModel::ClearAndSelect);
    }

    // Members are destroyed in reverse order, so even without TearDown the output would go before
    // the page control, and the folder last.
    QTemporaryDir FDir;
    std::unique_ptr<TMyPageControl> FPageControl;
    std::unique_ptr<TOutput> FOutput;
};

// Repeats a to z, so a piece cut at the wrong place differs from the expected one. For example,
// position 289 holds 'd' (289 = 11 * 26 + 3), while an unshifted text begins with 'a'.
QString Line(int ALength)
{
    QString text;
    for (int i = 0; i < ALength; ++i)
        text.append(QChar(u'a' + i % 26));
    return text;
}

TEST(OutputHitTextTest, ShiftsFarHitsAndCutsLongTexts)
{
    const QString long2000 = Line(2000);
    // Character is the hit's position in the full line, counted from 1. TextCharacter is its
    // position in the text that is shown, which differs once the front of the line has been cut
    // off.
    struct Case
    {
        QString Text;
        int Character;
        QString Search;
        QString Expected;
        quint32 TextCharacter;
    };
    // The first row shifts: character 300 is index 299, the text starts ten characters earlier at
    // 289, and so the hit becomes character 11. At 255 nothing is shifted. A text of 255
    // characters stays whole, while one of 256 is cut to 251 plus three dots. Without a search
    // text, nothing is cut even at 2000 characters, and the position is 0.
    const Case cases[] = {
        {long2000, 300, QStringLiteral("x"), long2000.mid(289, 251) + QStringLiteral("..."), 11},
        {Line(300), 255, QStringLiteral("x"), Line(251) + QStringLiteral("..."), 255},
        {Line(255), 3, QStringLiteral("x"), Line(255), 3},
        {Line(256), 3, QStringLiteral("x"), Line(251) + QStringLiteral("..."), 3},
        {long2000, 300, QString(), long2000, 0},
    };
    for (const Case &c : cases) {
        // Starts at a value no row expects, so a call that doesn't set the position fails, also in
        // the row that expects 0.
        quint32 textCharacter = 99;
        const QString text = OutputHitText(c.Text, c.Character, c.Search, textCharacter);
        EXPECT_EQ(text, c.Expected) << c.Character << " " << c.Text.size();
        EXPECT_EQ(textCharacter, c.TextCharacter) << c.Character;
    }
    quint32 textCharacter = 0;
    // 251 characters and the three dots make 254, even when the text was shifted as well.
    EXPECT_EQ(OutputHitText(long2000, 300, QStringLiteral("x"), textCharacter).size(), 254);
}

// A hit joins the file node before it only if that node is for the same file. The order a, b, a
// therefore gives three file nodes and not two, which keeps the tree in the order of arrival.
TEST_F(OutputTest, GroupedHitsArrivingApartMakeSeparateFileNodes)
{
    TVirtualDrawTree *tree = NewSearch(QStringLiteral("foo"));
    tree->BeginUpdate();
    FOutput->AddTreeViewLine(tree, QStringLiteral("/t/a.txt"), 4, 2, QStringLiteral("xfoo"),
                             QStringLiteral("foo"), 3);
    FOutput->AddTreeViewLine(tree, QStringLiteral("/t/b.txt"), 0, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    FOutput->AddTreeViewLine(tree, QStringLiteral("/t/a.txt"), 7, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    // An empty filename with line -1 makes a message line at the top level instead of a hit.
    FOutput->AddTreeViewLine(tree, QString(), -1, 0, QStringLiteral("done"), QString(), 0);
    tree->EndUpdate();
    EXPECT_EQ(TopLevel(tree), (QStringList{QStringLiteral("0:/t/a.txt"), QStringLiteral("0:/t/b.txt"),
                                           QStringLiteral("0:/t/a.txt"), QStringLiteral("2:done")}));
    // The message line can be neither selected nor clicked.
    const auto &root = tree->Model()->Root()->Children;
    EXPECT_EQ(tree->Model()->flags(tree->Model()->IndexOf(root[3].get())), Qt::NoItemFlags);

    QString filename;
    // The values start at -1, which no hit here has, so the later checks can pass only if
    // SelectedLine filled them in.
    int line = -1;
    int character = -1;
    QString text;
    // A file node names no line, so SelectedLine returns false for it.
    Select(tree, root[0].get());
    EXPECT_FALSE(FOutput->SelectedLine(filename, line, character, text));
    Select(tree, root[2]->Children[0].get());
    ASSERT_TRUE(FOutput->SelectedLine(filename, line, character, text));
    EXPECT_EQ(filename, QStringLiteral("/t/a.txt"));
    EXPECT_EQ(line, 7);
    EXPECT_EQ(character, 1);
}

// The line store holds a NUL as character 26 and a character 26 as a stand-in of its own: a hit's row
// shows the file's characters all the same.
TEST_F(OutputTest, FindInFilesHitTextsHoldTheFilesNulAndCharacter26)
{
    const QString folder = FDir.path() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("781A666F6F20790A7A00666F6F0A")); // "x<26>foo y", "z<NUL>foo"
    file.close();
    const QString sub = QString(QChar(26));
    const QString nul = QString(QChar(0));
    // The normal search finds "foo" on both lines and expects the two special characters to be
    // told apart in the texts. The regular expression looks for a real character 26 and must find
    // just the first line, although the NUL of the second is stored as character 26 too.
    struct TCase
    {
        QString Pattern;
        TWrenpadSearchEngine Engine;
        // When true, the row's text is the match alone: character 26 and "foo", without the "x"
        // before it or the " y" after it.
        bool ShowOnlyResult;
        QStringList Texts;
    } cases[] = {
        {QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         false,
         {QStringLiteral("x") + sub + QStringLiteral("foo y"),
          QStringLiteral("z") + nul + QStringLiteral("foo")}},
        {QStringLiteral("\\x1Afoo"),
         TWrenpadSearchEngine::seRegularExpression,
         true,
         {sub + QStringLiteral("foo")}},
    };
    for (const TCase &c : cases) {
        // The tree is made before the worker, since the callback below captures it and adds each
        // hit to it while the run is marked as active.
        TVirtualDrawTree *tree = NewSearch(c.Pattern);
        const auto worker = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), folder, false,
                                                                 c.ShowOnlyResult, nullptr, false);
        worker->SetSearch(c.Pattern, c.Engine, false, false);
        // AddTreeViewHit takes a text that is already prepared, together with the hit's position
        // in it. AddTreeViewLine, used by the other tests, takes the full line and leaves that
        // work to the output.
        worker->OnAddTreeViewLine = [&](QObject *, const QString &AFilename, int ALine, int ACharacter,
                                        const QString &AText, quint32 ATextCharacter, const QString &ASearch,
                                        int ALength) {
            FOutput->AddTreeViewHit(tree, AFilename, ALine, ACharacter, AText, ATextCharacter, ASearch,
                                    ALength);
        };
        worker->Start();
        // A guard against a run that never ends, not a measure of speed.
        const QDeadlineTimer deadline(60000);
        // The event loop has to keep turning while the worker runs, so that work it posts to this
        // thread gets done. The loop stops at the deadline too, which is why the assertion after
        // it asks again whether the worker finished.
        while (!worker->Finished() && !deadline.hasExpired())
            testsupport::TurnEventLoop(50);
        ASSERT_TRUE(worker->Finished()) << c.Pattern.toStdString();
        QStringList texts;
        for (const auto &node : tree->Model()->Root()->Children)
            for (const auto &hit : node->Children)
                texts.append(hit->Data.Text);
        EXPECT_EQ(texts, c.Texts) << c.Pattern.toStdString();
        // The substitute is internal to the line store and must have been turned back into the
        // file's character before a text reaches the tree.
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(QChar(WrenpadMemorySubstitute))) << c.Pattern.toStdString();
        // Ends this run so that the next case can start its own.
        FOutput->SetProcessingTabSheet(false);
    }
}

// With the separate-tab option off, a new search takes over the existing result tab wherever it
// stands, not just when it is the active one. The tool output and bookmarks tabs opened first make
// sure that the tab has to be looked for.
TEST_F(OutputTest, SecondSearchReusesTheFirstResultTabBehindOtherTabs)
{
    TWrenpad *editor = nullptr;
    FOutput->AddOutput(QStringLiteral("Tool"), editor);
    ASSERT_NE(editor, nullptr);
    FOutput->ShowBookmarks();
    TVirtualDrawTree *first = NewSearch(QStringLiteral("foo"));
    FOutput->AddTreeViewLine(first, QStringLiteral("/t/a.txt"), 0, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    FOutput->SetProcessingTabSheet(false);
    TVirtualDrawTree *second = NewSearch(QStringLiteral("bar"));
    EXPECT_EQ(first, second);
    // The tree object is the same, but the hit of the first search must be gone before new ones
    // arrive.
    EXPECT_EQ(second->TopLevelCount(), 0);
    // The four pages are the tool output, the bookmarks, the one result tab and the find-in-files
    // tab.
    EXPECT_EQ(FPageControl->PageCount(), 4);
    EXPECT_EQ(FOutput->ActiveTab()->Caption(), QStringLiteral("Search for 'bar'"));
    // The find-in-files tab stays last.
    EXPECT_EQ(FPageControl->Pages(FPageControl->PageCount() - 1), FOutput->TabSheetFindInFiles());

    // From here on each search gets a tab of its own, so the third tree must be a new object.
    OptionsContainer()->SetOutputDisplayResultsInSeparateTab(true);
    FOutput->SetProcessingTabSheet(false);
    TVirtualDrawTree *third = NewSearch(QStringLiteral("baz"));
    EXPECT_NE(third, second);
    EXPECT_EQ(FPageControl->Pages(FPageControl->PageCount() - 1), FOutput->TabSheetFindInFiles());
}

TEST_F(OutputTest, CopiesGroupedHitsWithLineNumbersAndTextOutputWhole)
{
    TVirtualDrawTree *tree = NewSearch(QStringLiteral("hello"));
    FOutput->AddTreeViewLine(tree, QStringLiteral("/t/a.txt"), 4, 1, QStringLiteral("hello world"),
                             QStringLiteral("hello"), 5);
    FOutput->CopyToClipboard(false);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/t/a.txt\r\na.txt 5: hello world\r\n"));
    // Only checked top-level nodes with AOnlySelected.
    FOutput->SetCheckedState(Qt::Unchecked);
    FOutput->CopyToClipboard(true);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    TWrenpad *editor = nullptr;
    FOutput->AddOutput(QStringLiteral("Log"), editor);
    editor->Lines()->SetText(QStringLiteral("one\r\ntwo"));
    // Selects a part of the first line. Copying must still take the whole text and then leave this
    // selection as it was, which the last checks compare.
    TWrenpadTextPosition start;
    start.Char = 2;
    start.Line = 0;
    TWrenpadTextPosition end;
    end.Char = 3;
    end.Line = 0;
    editor->SetSelectionStartPosition(start);
    editor->SetSelectionEndPosition(end);
    FOutput->CopyToClipboard(false);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("one")));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("two")));
    EXPECT_EQ(editor->SelectionStartPosition(), start);
    EXPECT_EQ(editor->SelectionEndPosition(), end);
}

// The window's Ctrl+A and Ctrl+C work on the document; in a tool's output tab the tab's own editor
// takes them, so they select and copy its text and the window's actions stay untouched.
TEST_F(OutputTest, OutputEditorKeepsSelectAllAndCopyKeys)
{
    TWrenpad *editor = nullptr;
    FOutput->AddOutput(QStringLiteral("Tool"), editor);
    editor->Lines()->SetText(QStringLiteral("first line\r\nsecond line"));
    int windowActions = 0;
    // These actions stand for the window's own shortcuts. Qt offers a key to matching shortcuts
    // before the focused widget gets it as a key press, unless the widget claims it first, so any
    // action that fires here means that the editor didn't claim its keys.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_C)}) {
        auto *action = new QAction(FPageControl.get());
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, [&windowActions] { ++windowActions; });
        FPageControl->addAction(action);
    }
    FPageControl->resize(400, 300);
    FPageControl->show();
    FPageControl->activateWindow();
    // Shortcuts and keyboard focus work only in the active window, so the keys must not be sent
    // before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FPageControl.get()));
    editor->setFocus();
    // Emptied so that text copied by an earlier test can't satisfy the check below.
    QApplication::clipboard()->clear();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(windowActions, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first line\r\nsecond line"));
    // Other window shortcuts still reach the window.
    auto *other = new QAction(FPageControl.get());
    other->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QObject::connect(other, &QAction::triggered, [&windowActions] { ++windowActions; });
    FPageControl->addAction(other);
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(windowActions, 1);
}

TEST_F(OutputTest, ResultsFileRoundTrip)
{
    // Two searches must leave two tabs to save; with the option off, the second would replace the
    // first.
    OptionsContainer()->SetOutputDisplayResultsInSeparateTab(true);
    const QString long2000 = Line(2000);
    TVirtualDrawTree *first = NewSearch(QStringLiteral("foo"));
    FOutput->AddTreeViewLine(first, QStringLiteral("/t/a.txt"), 3, 300, long2000, QStringLiteral("foo"), 3);
    FOutput->AddTreeViewLine(first, QStringLiteral("/t/a.txt"), 5, 2, QStringLiteral("xfoo"),
                             QStringLiteral("foo"), 3);
    FOutput->SetProcessingTabSheet(false);
    TVirtualDrawTree *second = NewSearch(QStringLiteral("bar"));
    FOutput->AddTreeViewLine(second, QStringLiteral("/t/b.txt"), 0, 1, QStringLiteral("bar"),
                             QStringLiteral("bar"), 3);
    FOutput->SetProcessingTabSheet(false);
    // A copy and not a reference, because CloseAll destroys the node before the two records are
    // compared.
    const TOutputRec before = Hit(first, 0, 0);
    FOutput->WriteOutputFile();

    const QString filename = GetSettingsFileName(3);
    QFile file(filename);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), testsupport::Hex("FF FE"));
    QByteArray decoded;
    // An outside converter decodes the file, so the encoding is checked against something other
    // than the program's own reader. The two bytes of the byte order mark are taken off first.
    ASSERT_TRUE(testsupport::RunPeer(
        QStringLiteral("iconv"),
        {QStringLiteral("-f"), QStringLiteral("UTF-16LE"), QStringLiteral("-t"), QStringLiteral("UTF-8")},
        bytes.mid(2), "libc-bin", decoded));
    const QStringList lines = QString::fromUtf8(decoded).split(QStringLiteral("\r\n"));
    const QString sep = QStringLiteral("@#/%&");
    // Two headers and three hits make at least five lines: header, two hits, header, one hit.
    ASSERT_GE(lines.size(), 5);
    // A header starts with a prefix and the search text. Booleans are written as -1 for true and 0
    // for false.
    EXPECT_EQ(lines[0], QStringLiteral("x:foo") + sep + QStringLiteral("*.txt") + sep + QStringLiteral("/t") +
                            sep + QStringLiteral("-1") + sep + QStringLiteral("0") + sep +
                            QStringLiteral("-1") + sep + QStringLiteral("RegularExpression") + sep +
                            QStringLiteral("0") + sep + QStringLiteral("0"));
    EXPECT_EQ(lines[1].split(sep).size(), 6);
    // A hit's fields are filename, line, character, text, search text and length. The character is
    // the position in the full line, 300, not the 11 that applies to the shortened text.
    EXPECT_EQ(lines[1].split(sep)[2], QStringLiteral("300"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("x:bar")));

    FOutput->CloseAll();
    FOutput->ReadOutputFile();
    // Two result tabs come back, and the find-in-files tab stayed through CloseAll.
    ASSERT_EQ(FPageControl->PageCount(), 3);
    EXPECT_EQ(FOutput->Tab(0)->Caption(), QStringLiteral("Search for 'foo'"));
    EXPECT_EQ(FOutput->Tab(1)->Caption(), QStringLiteral("Search for 'bar'"));
    EXPECT_TRUE(FOutput->Tab(0)->FSearchCaseSensitive);
    EXPECT_EQ(FOutput->Tab(0)->FSearchEngine, TWrenpadSearchEngine::seRegularExpression);
    const TOutputRec &after = Hit(FOutput->Tab(0)->FVirtualDrawTree, 0, 0);
    EXPECT_EQ(after.Text, before.Text);
    // The file has no field for this position, so 11 shows that it is worked out again when the
    // hit is loaded.
    EXPECT_EQ(after.TextCharacter, 11u);
    EXPECT_EQ(after.Character, 300);
    EXPECT_EQ(after.Line, 3);

    // With saving switched off, writing must also delete the file left from before, or the old
    // tabs would return at the next start.
    OptionsContainer()->SetOutputSaveTabs(false);
    FOutput->WriteOutputFile();
    EXPECT_FALSE(QFile::exists(filename));
}

TEST(OutputFileParseTest, ReadsOldLinesMissingLengthsAndSurvivesDamage)
{
    // Builds UTF-16 with the low byte first, with or without the byte order mark. It handles each
    // code unit by itself, so surrogate pairs need no special care.
    const auto utf16 = [](const QString &AText, bool ABom = true) {
        QByteArray bytes = ABom ? testsupport::Hex("FF FE") : QByteArray();
        for (QChar c : AText) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    };
    const QString sep = QStringLiteral("@#/%&");
    // One header and two hits, with a lone line feed after the header and a lone carriage return
    // between the hits, so both must count as line ends. The first hit has no length field and
    // gets 3, the size of "foo". The second has "x" as its line and is skipped.
    std::vector<TOutputFileTab> tabs = ParseOutputFile(
        utf16(QStringLiteral("s:foo\n/t/a.txt") + sep + QStringLiteral("2") + sep + QStringLiteral("4") +
              sep + QStringLiteral("a foo") + sep + QStringLiteral("foo\r") + QStringLiteral("/t/a.txt") +
              sep + QStringLiteral("x") + sep + QStringLiteral("4") + sep + QStringLiteral("t") + sep +
              QStringLiteral("foo") + sep + QStringLiteral("3")));
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].FindWhat, QStringLiteral("foo"));
    EXPECT_TRUE(tabs[0].IncludeSubdirectories);
    ASSERT_EQ(tabs[0].Hits.size(), 1u); // the line "x" is no number
    EXPECT_EQ(tabs[0].Hits[0].Length, 3);
    EXPECT_EQ(tabs[0].Hits[0].Line, 2);

    // Damaged files load what they can and never crash.
    TOutputFileTab tab;
    tab.FindWhat = QStringLiteral("a");
    tab.Hits.push_back({QStringLiteral("/f"), 1, 2, QStringLiteral("t"), QStringLiteral("a"), 1});
    const QByteArray good = FormatOutputFile({tab});
    // The samples are a file cut within a character, one cut just after the byte order mark, one
    // with the opposite byte order, one without a mark, a mark with half a character, and a hit
    // line that no header precedes. What they return isn't checked, only that the call returns.
    const QByteArray damaged[] = {
        good.left(good.size() - 7),      good.left(3),
        testsupport::Hex("FE FF 00 78"), utf16(QStringLiteral("x:") + sep, false),
        QByteArray("\xFF\xFE\x00", 3),   utf16(QStringLiteral("/t") + sep + QStringLiteral("1") + sep)};
    for (const QByteArray &bytes : damaged)
        (void)ParseOutputFile(bytes);
    EXPECT_EQ(ParseOutputFile(good).at(0).Hits.size(), 1u);
}

TEST_F(OutputTest, BookmarksTabFromTheStore)
{
    const QString existing = FDir.path() + QStringLiteral("/b.txt");
    const QString other = FDir.path() + QStringLiteral("/c.txt");
    // Opening for writing creates an empty file. Both must exist, because bookmarks of files that
    // can't be found are dropped.
    for (const QString &name : {existing, other}) {
        QFile touch(name);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    const QString store = GetSettingsFileName(9);
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[zeta]\r\nFilename=%1\r\n0=1;3;2;0;x;y;z\r\n1=2;q;1;0;bad\r\n"
                              "[alpha]\r\nFilename=%2\r\n0=0;1;1;0;first\r\n"
                              "[gone]\r\nFilename=/no/such/file.txt\r\n0=0;1;1;0;lost\r\n")
                   .arg(existing, other)
                   .toUtf8());
    file.close();
    FOutput->ShowBookmarks();
    TVirtualDrawTree *tree = FOutput->ActiveTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->TopLevelCount(), 2); // alpha, then zeta, each under its file node
    EXPECT_EQ(Hit(tree, 0).Filename, other);
    EXPECT_EQ(Hit(tree, 0, 0).Text, QStringLiteral("first"));
    ASSERT_EQ(tree->Model()->Root()->Children[1]->Children.size(), 1u); // the damaged entry is skipped
    EXPECT_EQ(Hit(tree, 1, 0).Text, QStringLiteral("x;y;z"));
    EXPECT_EQ(Hit(tree, 1, 0).Line, 3);
    EXPECT_EQ(Hit(tree, 1, 0).TextCharacter, 0u);
    QFile written(store);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Showing the bookmarks also writes the store back without the section whose file is missing.
    EXPECT_FALSE(written.readAll().contains("[gone]"));
}

// Filling the bookmarks tab and loading saved results also put nodes into trees, and they must not
// end or redirect the search that is running. The second hit would be lost if they did.
TEST_F(OutputTest, OwnFillsLeaveARunningSearchAlone)
{
    TVirtualDrawTree *search = NewSearch(QStringLiteral("foo"));
    FOutput->AddTreeViewLine(search, QStringLiteral("/t/a.txt"), 0, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    FOutput->ShowBookmarks();
    FOutput->ReadOutputFile();
    EXPECT_TRUE(FOutput->ProcessingTabSheet());
    FOutput->AddTreeViewLine(search, QStringLiteral("/t/b.txt"), 0, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    // The two hits name different files, so each made a file node of its own.
    EXPECT_EQ(search->TopLevelCount(), 2);
    // Hits for a tree the run does not fill are dropped.
    FOutput->AddTreeViewLine(FOutput->ActiveTree(), QStringLiteral("/t/c.txt"), 0, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    EXPECT_EQ(FOutput->ActiveTree()->TopLevelCount(), 0);
}

TEST_F(OutputTest, ClosingTheTabOfARunningSearchAsks)
{
    OptionsContainer()->SetOutputDisplayResultsInSeparateTab(true);
    TWrenpad *editor = nullptr;
    FOutput->AddOutput(QStringLiteral("Log"), editor);
    TVirtualDrawTree *tree = NewSearch(QStringLiteral("foo"));
    // Taken while the search tab is the active one; the log tab before it makes the index differ
    // from 0.
    const int index = FOutput->ActiveTab()->PageIndex();
    int asked = 0;
    bool answer = false;
    // The answer is captured by reference, so changing the variable later changes what the next
    // question gets.
    FOutput->OnConfirm = [&](const QString &AText) {
        ++asked;
        EXPECT_EQ(AText, QStringLiteral("Cancel search, are you sure?"));
        return answer;
    };
    // Refusing leaves everything as it was: the tab stays, no cancel is requested, and the tree
    // still accepts hits.
    EXPECT_FALSE(FOutput->Close(index));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(FOutput->CancelSearch());
    FOutput->AddTreeViewLine(tree, QStringLiteral("/t/a.txt"), 0, 1, QStringLiteral("foo"),
                             QStringLiteral("foo"), 3);
    EXPECT_EQ(tree->TopLevelCount(), 1);

    // CloseAll keeps the find-in-files tab and the running tab the user keeps.
    FOutput->CloseAll();
    EXPECT_EQ(FPageControl->PageCount(), 2);
    // The log tab is gone, so the running search has moved to page 0, the index closed below.
    EXPECT_EQ(FPageControl->Pages(0), FOutput->ProcessingPage());

    answer = true;
    // Once agreed, the tab goes and CancelSearch turns true, which tells the running search to
    // stop.
    EXPECT_TRUE(FOutput->Close(0));
    EXPECT_TRUE(FOutput->CancelSearch());
    EXPECT_EQ(FPageControl->PageCount(), 1);
    EXPECT_EQ(FPageControl->Pages(0), FOutput->TabSheetFindInFiles());
}

// Close selected lists the tabs, by their search text, in the select-tabs dialog with its Select all
// and Unselect all; the ticked tabs close, the others stay.
TEST_F(OutputTest, CloseSelectedClosesTheTabsTickedInTheSelectTabsDialog)
{
    OptionsContainer()->SetOutputDisplayResultsInSeparateTab(true);
    for (const char *what : {"foo", "bar", "baz"}) {
        NewSearch(QString::fromLatin1(what));
        FOutput->SetProcessingTabSheet(false);
    }
    TWrenpad *editor = nullptr;
    FOutput->AddOutput(QStringLiteral("Tool"), editor);
    QString name;
    QStringList offered;
    bool allTicked = false;
    // Runs while the dialog is up and plays the user: it notes the rows, tries both actions, ticks
    // rows 0 and 2 and accepts. With foo and baz ticked, bar and the tool output must remain.
    TCheckListSelectDialog::OnShown = [&](TCheckListSelectDialog &ADialog) {
        name = ADialog.objectName();
        QTreeWidget *tree = ADialog.VirtualDrawTree;
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            offered << tree->topLevelItem(row)->text(0);
        ADialog.ActionSelectAll->trigger();
        allTicked = true;
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            allTicked = allTicked && tree->topLevelItem(row)->checkState(0) == Qt::Checked;
        ADialog.ActionUnselectAll->trigger();
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
        ADialog.done(mrOk);
    };
    FOutput->CloseSelected();
    // The hook is static and captures this test's locals by reference, so it must be cleared
    // before they go out of scope.
    TCheckListSelectDialog::OnShown = nullptr;
    EXPECT_EQ(name, QStringLiteral("TabsSelectDialog"));
    // A text output tab has no search text.
    EXPECT_EQ(offered, (QStringList{"foo", "bar", "baz", QString()}));
    EXPECT_TRUE(allTicked);
    QStringList left;
    // Leaves out the last page, which is the find-in-files tab.
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i)
        left << FPageControl->Pages(i)->Caption();
    EXPECT_EQ(left, (QStringList{"Search for 'bar'", "Tool"}));
}

// With the setting on, the result tree draws lines in the branch area beside a hit; off, the area
// holds only what the style draws there.
TEST_F(OutputTest, TreeLinesAreDrawnBesideTheHitsExactlyWithTheSetting)
{
    TVirtualDrawTree *tree = NewSearch(QStringLiteral("foo"));
    for (int line : {1, 2, 3})
        FOutput->AddTreeViewLine(tree, QStringLiteral("/t/a.txt"), line, 1, QStringLiteral("foo"),
                                 QStringLiteral("foo"), 3);
    FOutput->SetProcessingTabSheet(false);
    FPageControl->resize(500, 300);
    FPageControl->show();
    // A fixed indent gives the area left of a hit a width in which lines can be drawn.
    OptionsContainer()->SetOutputIndent(20);
    // Applies the setting to the tree that is already open and returns a picture of the strip from
    // the left edge to where the first hit's item begins. The nodes must be expanded first, since
    // a hit under a closed node has no visible rectangle.
    const auto branchArea = [&](bool AOn) {
        OptionsContainer()->SetOutputShowTreeLines(AOn);
        FOutput->SetOptions();
        tree->expandAll();
        QApplication::processEvents();
        EXPECT_EQ(tree->ShowTreeLines(), AOn);
        const QModelIndex hit = tree->model()->index(0, 0, tree->model()->index(0, 0));
        const QRect item = tree->visualRect(hit);
        const QImage image = tree->viewport()->grab().toImage();
        return image.copy(QRect(0, item.top(), item.left(), item.height()).intersected(image.rect()));
    };
    const QImage off = branchArea(false);
    const QImage on = branchArea(true);
    ASSERT_FALSE(off.isNull());
    ASSERT_EQ(off.size(), on.size());
    // Counts the pixels that differ between the two pictures, so the test needs no knowledge of
    // the lines' colour or pattern. More than four must change for lines to count as drawn.
    int changed = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            changed += on.pixel(x, y) != off.pixel(x, y);
    EXPECT_GT(changed, 4);
    // Switching the setting off again must give the first picture back exactly, so no line is left
    // behind.
    EXPECT_EQ(branchArea(false), off);
}

} // namespace
