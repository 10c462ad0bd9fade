// A find-in-files run from the main window: a result tab's re-run searches the folder on the worker
// pool, the end report reaches the status bar, and a double click opens the file at the hit.
#include "app/files/Quillmate.Dialog.FindInFiles.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FindInFilesGlueTest, RunReportsAndOpensTheHit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OptionsContainer()->NoIni();
    AppParams = TAppParams();
    AppParams.UseIni = false;
    AppParams.IniPath = dir.filePath(QStringLiteral("settings"));
    QDir().mkpath(AppParams.IniPath);
    OptionsContainer()->NoIni();
    const QString folder = dir.filePath(QStringLiteral("tree"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/a.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\n  three foo\n");
    }
    auto form = std::make_unique<TMainForm>(QStringList{});
    form->show();
    TOutput *output = form->Output();
    TVirtualDrawTree *tree =
        output->AddTreeView(QStringLiteral("foo"), QStringLiteral("*.txt"), folder, false, false, false, true,
                            false, QStringLiteral("Normal"), nullptr, false);
    output->Refresh();
    const QDeadlineTimer deadline(60000);
    while (form->FindInFilesRunning() && !deadline.hasExpired())
        testsupport::TurnEventLoop(50);
    ASSERT_FALSE(form->FindInFilesRunning());
    EXPECT_FALSE(output->ProcessingTabSheet());
    EXPECT_TRUE(
        form->LabelStatusBarHint->text().startsWith(QStringLiteral("1 occurence(s) have been found in ")))
        << form->LabelStatusBarHint->text().toStdString();
    ASSERT_EQ(tree->TopLevelCount(), 1);
    const TOutputTreeModel::TNode *hit = tree->Model()->Root()->Children[0]->Children[0].get();
    EXPECT_EQ(hit->Data.Line, 2);
    EXPECT_EQ(hit->Data.Character, 9);
    tree->selectionModel()->select(tree->Model()->IndexOf(hit), QItemSelectionModel::ClearAndSelect);
    form->OutputDblClickActionExecute();
    TWrenpad *editor = form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QFileInfo(editor->FullFilename()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    EXPECT_EQ(editor->TextPosition().Line, 2);
    form.reset();
    AppParams = TAppParams();
}

// A main window over a temporary settings folder and a folder of files to search.
class FindInFilesGlueRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        AppParams = TAppParams();
        AppParams.UseIni = false;
        AppParams.IniPath = FDir.filePath(QStringLiteral("settings"));
        QDir().mkpath(AppParams.IniPath);
        OptionsContainer()->NoIni();
        FFolder = FDir.filePath(QStringLiteral("tree"));
        QDir().mkpath(FFolder);
        FForm = std::make_unique<TMainForm>(QStringList{});
        FForm->show();
        FOutput = FForm->Output();
    }
    void TearDown() override
    {
        FForm.reset();
        OptionsContainer()->NoIni();
        AppParams = TAppParams();
    }

    void Write(const QString &AName, const QByteArray &ABytes)
    {
        QFile file(FFolder + QLatin1Char('/') + AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

    // A result tab for "foo" in the folder (or the active document), searched again as its refresh does.
    TVirtualDrawTree *Run(bool ACurrentFile = false, bool AWait = true)
    {
        TVirtualDrawTree *tree =
            FOutput->AddTreeView(QStringLiteral("foo"), QStringLiteral("*.txt"), FFolder, false, false, false,
                                 true, false, QStringLiteral("Normal"), nullptr, ACurrentFile);
        FOutput->Refresh();
        if (AWait)
            Wait();
        return tree;
    }
    void Wait()
    {
        const QDeadlineTimer deadline(60000);
        while (FForm->FindInFilesRunning() && !deadline.hasExpired())
            testsupport::TurnEventLoop(50);
        ASSERT_FALSE(FForm->FindInFilesRunning());
    }
    static QStringList Messages(TVirtualDrawTree *ATree)
    {
        QStringList texts;
        for (const auto &node : ATree->Model()->Root()->Children)
            if (node->Data.Level == 2)
                texts.append(node->Data.Filename);
        return texts;
    }
    QString Hint() const { return FForm->LabelStatusBarHint->text(); }

    QTemporaryDir FDir;
    QString FFolder;
    std::unique_ptr<TMainForm> FForm;
    TOutput *FOutput = nullptr;
};

// The opened hit's line stands in the middle of the view with the match selected, and its row shows
// the tabs of the line as blanks.
TEST_F(FindInFilesGlueRunTest, TheOpenedHitIsCentredAndSelected)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += i == 200 ? QByteArray("\tint\tfoo = 1;\n") : "line " + QByteArray::number(i) + '\n';
    Write(QStringLiteral("long.txt"), text);
    TVirtualDrawTree *tree = Run();
    ASSERT_EQ(tree->TopLevelCount(), 1);
    const TOutputTreeModel::TNode *hit = tree->Model()->Root()->Children[0]->Children[0].get();
    ASSERT_EQ(hit->Data.Line, 200);
    EXPECT_EQ(tree->Model()->Caption(hit).Whole(), QStringLiteral("long.txt (201):  int foo = 1;"));
    tree->selectionModel()->select(tree->Model()->IndexOf(hit), QItemSelectionModel::ClearAndSelect);
    FForm->OutputDblClickActionExecute();
    TWrenpad *editor = FForm->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->SelectedText(), QStringLiteral("foo"));
    EXPECT_EQ(editor->SelectionStartPosition(), (TWrenpadTextPosition{6, 200}));
    const int rows = editor->VisibleLineCount();
    ASSERT_GT(rows, 4);
    // Row 201 (1-based) in the middle: as many rows above it as below, give or take one.
    const int above = 201 - editor->TopLine();
    EXPECT_LE(std::abs(above - rows / 2), 1) << "top line " << editor->TopLine() << ", rows " << rows;
}

TEST_F(FindInFilesGlueRunTest, TheEndReportNamesTheCountOrWhatWasNotFound)
{
    Write(QStringLiteral("a.txt"), "bar\n");
    TVirtualDrawTree *tree = Run();
    EXPECT_EQ(Messages(tree), QStringList{QStringLiteral("Cannot find the string ''foo''")});
    EXPECT_TRUE(Hint().startsWith(QStringLiteral("0 occurence(s) have been found in ")))
        << Hint().toStdString();
    EXPECT_FALSE(FOutput->ProcessingTabSheet());

    // With the count in the tree: a blank message line, then the count with its time.
    Write(QStringLiteral("b.txt"), "foo foo\n");
    OptionsContainer()->SetOutputShowResultCount(true);
    FForm->LabelStatusBarHint->clear();
    tree = Run();
    const QStringList messages = Messages(tree);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral(" "));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2 occurence\\(s\\) have been found in \\d+\\.\\d{3} s$"))
                    .match(messages[1])
                    .hasMatch())
        << messages[1].toStdString();
    EXPECT_TRUE(Hint().isEmpty());
}

TEST_F(FindInFilesGlueRunTest, TheMenuCommandRunsTheDialogsSearch)
{
    Write(QStringLiteral("a.txt"), "one foo\n");
    QAction *command = FForm->Action(QStringLiteral("ActionSearchFindInFiles"));
    ASSERT_NE(command, nullptr);
    FForm->UpdateActionStates();
    ASSERT_TRUE(command->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFindInFilesDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->SetFindWhat(QStringLiteral("foo"));
        dialog->SetDirectories(FFolder);
        dialog->ComboBoxFileMask->setEditText(QStringLiteral("*.txt"));
        dialog->RadioButtonSearchInDirectories->setChecked(true);
        dialog->done(QDialog::Accepted);
    });
    command->trigger();
    EXPECT_TRUE(shown);
    Wait();
    TVirtualDrawTree *tree = FOutput->ActiveTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->TopLevelCount(), 1);
    EXPECT_EQ(tree->Model()->Root()->Children[0]->Data.Filename, FFolder + QStringLiteral("/a.txt"));
    EXPECT_TRUE(Hint().startsWith(QStringLiteral("1 occurence(s) have been found in ")))
        << Hint().toStdString();
}

TEST_F(FindInFilesGlueRunTest, TheOutputPanesCommandsReachThePane)
{
    Write(QStringLiteral("a.txt"), "one foo\n");
    Run();
    FForm->UpdateActionStates();
    const auto trigger = [&](const char *AName) {
        QAction *action = FForm->Action(QString::fromLatin1(AName));
        ASSERT_NE(action, nullptr) << AName;
        ASSERT_TRUE(action->isEnabled()) << AName;
        action->trigger();
    };
    trigger("ActionOutputCopyAllToClipboard");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              FFolder + QStringLiteral("/a.txt\r\na.txt 1: one foo\r\n"));
    trigger("ActionSearchBookmarks");
    EXPECT_TRUE(FForm->PanelOutput->isVisible());
    EXPECT_EQ(FOutput->PageControl()->PageCount(), 3); // the results, the bookmarks, the button tab
    trigger("ActionOutputCloseAll");
    EXPECT_FALSE(FForm->PanelOutput->isVisible());
    EXPECT_EQ(FOutput->PageControl()->PageCount(), 1);
}

TEST_F(FindInFilesGlueRunTest, TheCurrentFileIsSearchedAsTheEditorHoldsIt)
{
    Write(QStringLiteral("doc.txt"), "nothing\n");
    FForm->ActiveEditor()->Open(FFolder + QStringLiteral("/doc.txt"));
    TWrenpad *editor = FForm->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetText(QStringLiteral("x foo\nfoo"));
    TVirtualDrawTree *tree = Run(true);
    ASSERT_EQ(tree->TopLevelCount(), 1);
    const auto &hits = tree->Model()->Root()->Children[0]->Children;
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(std::make_pair(hits[0]->Data.Line, hits[0]->Data.Character), std::make_pair(0, 3));
    EXPECT_EQ(std::make_pair(hits[1]->Data.Line, hits[1]->Data.Character), std::make_pair(1, 1));
}

TEST_F(FindInFilesGlueRunTest, ACancelledRunReportsNoCountAndClosingTheWindowStopsARun)
{
    OptionsContainer()->SetOutputShowResultCount(true);
    for (int i = 0; i < 400; ++i)
        Write(QStringLiteral("f%1.txt").arg(i), QByteArray("foo\n").repeated(200));
    Run(false, false);
    ASSERT_TRUE(FForm->FindInFilesRunning());
    FOutput->OnConfirm = [](const QString &) { return true; };
    // The user closes the tab being filled and answers yes.
    ASSERT_NE(FOutput->ProcessingPage(), nullptr);
    ASSERT_TRUE(FOutput->Close(FOutput->ProcessingPage()->PageIndex()));
    EXPECT_TRUE(FOutput->CancelSearch());
    Wait();
    EXPECT_FALSE(FOutput->ProcessingTabSheet());
    EXPECT_FALSE(Hint().contains(QStringLiteral("occurence"))) << Hint().toStdString();

    // The command and the refresh stay off while a run goes on, and come back at its end.
    QAction *command = FForm->Action(QStringLiteral("ActionSearchFindInFiles"));
    QAction *refresh = FForm->Action(QStringLiteral("ActionOutputRefresh"));
    ASSERT_NE(command, nullptr);
    ASSERT_NE(refresh, nullptr);
    FForm->UpdateActionStates();
    EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(refresh->isEnabled());
    Run(false, false);
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    Wait();
    EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(refresh->isEnabled());

    // A run still going when the window closes ends with it.
    Run(false, false);
    ASSERT_TRUE(FForm->FindInFilesRunning());
    FForm.reset();
}

// Esc in the window or in the output pane stops a running search, as answering yes to closing its
// tab does; without a run Esc does nothing to the pane.
TEST_F(FindInFilesGlueRunTest, EscapeInTheWindowOrThePaneCancelsARun)
{
    OptionsContainer()->SetOutputShowResultCount(true);
    for (int i = 0; i < 400; ++i)
        Write(QStringLiteral("f%1.txt").arg(i), QByteArray("foo\n").repeated(200));
    const std::pair<const char *, std::function<QWidget *()>> targets[] = {
        {"the document", [this] { return static_cast<QWidget *>(FForm->FEditor->GetActiveEditor()); }},
        {"the output pane", [this] { return static_cast<QWidget *>(FOutput->ProcessingPage()); }},
    };
    for (const auto &[where, target] : targets) {
        Run(false, false);
        ASSERT_TRUE(FForm->FindInFilesRunning()) << where;
        QWidget *widget = target();
        ASSERT_NE(widget, nullptr) << where;
        QTest::keyClick(widget, Qt::Key_Escape);
        EXPECT_TRUE(FOutput->CancelSearch()) << where;
        Wait();
        EXPECT_FALSE(Hint().contains(QStringLiteral("occurence"))) << where << ": " << Hint().toStdString();
    }
}

} // namespace

namespace {

// The output tabs close by a middle click on a tab or a double click on the row only with their
// settings on; the find-in-files button is no tab to close.
TEST_F(FindInFilesGlueRunTest, OutputTabsCloseByTheirClicksOnlyWithTheSettingOn)
{
    Write(QStringLiteral("a.txt"), "one foo\n");
    struct TCase
    {
        const char *Name;
        bool MiddleClick; // else a double click
        bool SettingOn;
        int PagesLeft;
    };
    const TCase cases[] = {
        {"middle click, on", true, true, 2},
        {"middle click, off", true, false, 3},
        {"double click, on", false, true, 2},
        {"double click, off", false, false, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOptionsContainer &options = *OptionsContainer();
        options.SetOutputCloseTabByMiddleClick(c.MiddleClick && c.SettingOn);
        options.SetOutputCloseTabByDblClick(!c.MiddleClick && c.SettingOn);
        FForm->Action(QStringLiteral("ActionOutputCloseAll"))->trigger();
        Run();
        FForm->Action(QStringLiteral("ActionSearchBookmarks"))->trigger();
        TMyPageControl *pages = FOutput->PageControl();
        ASSERT_EQ(pages->PageCount(), 3);
        QTabBar *bar = pages->tabBar();
        const QPoint first = bar->tabRect(0).center();
        if (c.MiddleClick)
            QTest::mouseClick(bar, Qt::MiddleButton, {}, first);
        else
            QTest::mouseDClick(bar, Qt::LeftButton, {}, first);
        testsupport::TurnEventLoop(50);
        EXPECT_EQ(pages->PageCount(), c.PagesLeft);
    }
    // A middle click on the find-in-files button closes nothing.
    OptionsContainer()->SetOutputCloseTabByMiddleClick(true);
    OptionsContainer()->SetOutputShowFindInFilesButton(true);
    FOutput->SetOptions();
    TMyPageControl *pages = FOutput->PageControl();
    const int count = pages->PageCount();
    const int button = pages->indexOf(FOutput->TabSheetFindInFiles());
    QTest::mouseClick(pages->tabBar(), Qt::MiddleButton, {}, pages->tabBar()->tabRect(button).center());
    testsupport::TurnEventLoop(50);
    EXPECT_EQ(pages->PageCount(), count);
}

// The bold active tab is wider; with the enlarged active tab the other tabs stand lower than it.
TEST_F(FindInFilesGlueRunTest, OutputTabsShowTheBoldAndTheEnlargedActiveTab)
{
    Write(QStringLiteral("a.txt"), "one foo\n");
    Run();
    FForm->Action(QStringLiteral("ActionSearchBookmarks"))->trigger();
    TMyPageControl *pages = FOutput->PageControl();
    pages->SetActivePageIndex(0);
    QTabBar *bar = pages->tabBar();
    TOptionsContainer &options = *OptionsContainer();
    // The highlighted active tab leaves the tabs their size.
    options.SetHighlightActiveTabOutput(false);
    const auto apply = [&](bool ABold, bool AEnlarge) {
        options.SetOutputBoldActiveTab(ABold);
        options.SetOutputEnlargeActiveTab(AEnlarge);
        FOutput->SetOptions();
        bar->adjustSize();
        return bar->grab().toImage();
    };
    const QImage plain = apply(false, false);
    const QRect active = bar->tabRect(0);
    const QRect other = bar->tabRect(1);
    apply(true, false);
    EXPECT_GT(bar->tabRect(0).width(), active.width());
    const QImage enlarged = apply(false, true);
    // The row grows by the lift of the other tabs; the active tab is drawn from the top as before,
    // the other one as before but lower.
    const int lift = enlarged.height() - plain.height();
    ASSERT_GT(lift, 0);
    const auto sameRow = [&](const QRect &ATab, int AEnlargedRow, int APlainRow) {
        int same = 0;
        for (int x = ATab.left(); x <= ATab.right(); ++x)
            same += enlarged.pixel(x, AEnlargedRow) == plain.pixel(x, APlainRow);
        return same * 10 >= ATab.width() * 9;
    };
    EXPECT_TRUE(sameRow(active, 0, 0));
    EXPECT_TRUE(sameRow(other, lift, 0));
}

} // namespace
