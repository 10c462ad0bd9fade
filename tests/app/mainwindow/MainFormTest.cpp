// The main window's lifecycle and its columns: the first document, new-document names, the close
// query over the columns, forwarded files and the command dispatcher's endings.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/Format.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSizeGrip>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest/QTest>

#include "platform/Skins.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>

namespace {

// A save dialog that is cancelled without showing itself.
class TCancelledDialog : public QFileDialog
{
public:
    // Returns at once without calling the base class, so no dialog loop starts and no file name is
    // chosen. The count lets a test tell a save that asked for a name from one that went ahead
    // without asking.
    int exec() override
    {
        ++Shown;
        return Rejected;
    }
    int Shown = 0;
};

// Each test gets a temporary directory for its settings and files, and message dialogs answered
// from Answers and recorded in Asked. SetUp makes no window, so that a test can first set
// AppParams, options or files; most then call MakeForm.
class MainFormTest : public ::testing::Test
{
protected:
    // The directory is checked first because the private settings are placed in it. A failed
    // ASSERT here makes the test framework skip the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
    }

    // The order matters. The window goes first, while the queued answers are still installed and
    // AppParams still holds the test's values: its destructor reads UseIni to decide whether
    // settings are written. Resetting AppParams last keeps flags such as Combine or SkinActive
    // from reaching the next test.
    void TearDown() override
    {
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    // Builds and shows the window. The first showing opens the parameters, so the save question is
    // hooked up before show(). Assigning to Form creates the new window before the old one is
    // destroyed, which is why tests that make several call Form.reset() in between.
    void MakeForm(const QStringList &AParams = {})
    {
        Form = std::make_unique<TMainForm>(AParams);
        // The save-changes dialog over the columns, answered from the queue.
        Form->ConfirmSaveChanges = [this] {
            Asked << QStringLiteral("SaveChanges");
            // An empty queue counts as Cancel. A question that a test did not expect therefore
            // stops the close instead of discarding text, and it still shows up in Asked.
            const int answer = Answers.empty() ? mrCancel : Answers.front();
            if (!Answers.empty())
                Answers.pop_front();
            return answer;
        };
        Form->show();
        // Only the column active after the first showing gets the cancelled dialog. Other columns,
        // made later by SetLayout, fall back to the window's own save dialog.
        Form->ActiveEditor()->SetSaveDialog(&SaveDialog);
    }

    // Puts a file into the test's directory and returns its full path. The local QFile is closed
    // when the function returns, so the bytes are on the disk before the caller opens the path. A
    // failed open is recorded as a test failure, but the path is returned all the same.
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    // Captions of the active column alone, in tab order. The "+" sheet at the end of the tab bar
    // is not among them, since DocumentTabCount() leaves it out.
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < Form->ActiveEditor()->DocumentTabCount(); ++i)
            captions << Form->ActiveEditor()->DocumentTab(i)->Caption();
        return captions;
    }

    // Makes the active document count as touched, so that it stays when another one opens and the
    // close query asks about it. The mark is set after the text, so it holds whatever SetText
    // leaves behind. A failed ASSERT ends this helper only; the calling test goes on.
    void ModifyActive(const QString &AText = QStringLiteral("changed"))
    {
        TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
        ASSERT_NE(editor, nullptr);
        editor->SetText(AText);
        editor->SetModified(true);
    }

    // Declared first and so destroyed last: the directory is removed after the other members are
    // gone.
    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
    std::deque<int> Answers;
    // The window's first column holds a pointer to this dialog, and members are destroyed in
    // reverse order, so TearDown must drop the window before this member goes.
    TCancelledDialog SaveDialog;
};

// Three windows in turn: without parameters, with a readable file and with a missing one. In all
// three cases exactly one tab is left; for the missing file it has no file name, so the failed
// path is not kept as the document's name.
TEST_F(MainFormTest, FirstShowingOpensTheParametersOrOneEmptyDocument)
{
    MakeForm();
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Untitled1")});
    EXPECT_TRUE(Form->ProgramStarted());
    Form.reset();

    const QString file = Write(QStringLiteral("notes.txt"), QByteArrayLiteral("abc"));
    MakeForm({file});
    ASSERT_EQ(Form->ActiveEditor()->DocumentTabCount(), 1);
    EXPECT_EQ(Form->ActiveEditor()->ActiveFullFilename(), file);
    Form.reset();

    // A file that cannot be opened still leaves the user a document to type into.
    MakeForm({Dir.filePath(QStringLiteral("missing.txt"))});
    EXPECT_EQ(Form->ActiveEditor()->DocumentTabCount(), 1);
    EXPECT_TRUE(Form->ActiveEditor()->ActiveFullFilename().isEmpty());
}

// Follows the number through closing and renaming. Untitled1 is closed, yet the next name is
// Untitled3 and not Untitled1 again. The later steps compare a candidate name with the captions as
// they are displayed, so the extension setting decides whether a name is taken.
TEST_F(MainFormTest, NewDocumentNamesAreNeverReusedAndSkipCaptionsInUse)
{
    MakeForm();
    TEditor *editor = Form->ActiveEditor();
    // A touched document stays when the next one opens.
    ModifyActive();
    editor->New();
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled1"), QStringLiteral("Untitled2")}));
    // With the mark cleared, closing the tab raises no question about saving, so the close cannot
    // be held up by an answer.
    editor->DocumentTab(0)->FEditor->SetModified(false);
    editor->Close(0);
    // Untitled2 is now the active document and untouched. Without this change the next New() would
    // replace it, and the list below would hold one name instead of two.
    ModifyActive();
    editor->New();
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled2"), QStringLiteral("Untitled3")}));

    // With extensions hidden a caption "Untitled4.txt" reads as Untitled4 and blocks the name.
    editor->DocumentTab(0)->SetCaption(QStringLiteral("Untitled4.txt"));
    OptionsContainer()->SetDocShowFileExtension(false);
    editor->New();
    EXPECT_EQ(Captions().last(), QStringLiteral("Untitled5"));
    // The counterpart of the step before: with extensions shown, "Untitled6.txt" and "Untitled6"
    // are different captions, so the name is free and is given out.
    editor->DocumentTab(0)->SetCaption(QStringLiteral("Untitled6.txt"));
    OptionsContainer()->SetDocShowFileExtension(true);
    editor->New();
    EXPECT_EQ(Captions().last(), QStringLiteral("Untitled6"));
}

// Runs CanCloseAll() once per row and checks both its result and whether the user was asked.
// Copying without a question needs hot exit and a settings file together; with hot exit alone, the
// third row, the question comes and Cancel keeps the window.
TEST_F(MainFormTest, CloseQueryOverTheColumns)
{
    struct TCase
    {
        const char *Name;
        bool Modify;
        bool HotExit;
        bool UseIni;
        std::deque<int> Answers;
        bool Expected;
        bool AskedExpected;
    };
    // Rows with an empty answer list expect no question. If one came after all, the hook would
    // answer Cancel and record it, so both the result and the asked check would fail.
    const TCase cases[] = {
        {"nothing modified", false, false, false, {}, true, false},
        {"hot exit with a settings file copies unasked", true, true, true, {}, true, false},
        {"hot exit without a settings file asks", true, true, false, {mrCancel}, false, true},
        {"No closes unsaved", true, false, false, {mrNo}, true, true},
        {"Cancel keeps the window", true, false, false, {mrCancel}, false, true},
        // An unnamed document whose save dialog is cancelled is not saved: the window stays.
        {"Yes with a cancelled save keeps the window", true, false, false, {mrYes}, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // UseIni is a program parameter and is set before the window exists; hot exit is an option
        // and is set once the window has been made.
        AppParams.UseIni = c.UseIni;
        MakeForm();
        OptionsContainer()->SetHotExit(c.HotExit);
        if (c.Modify)
            ModifyActive();
        // Forgets whatever was asked while the window was made, so that only questions of the
        // close query count.
        Asked.clear();
        Answers = c.Answers;
        EXPECT_EQ(Form->CanCloseAll(), c.Expected);
        EXPECT_EQ(!Asked.isEmpty(), c.AskedExpected) << Asked.join(QLatin1Char('|')).toStdString();
        Form.reset();
    }
}

// With a file name already known, Yes writes straight to that file and the cancelled save dialog
// plays no part; for an unnamed document the same answer keeps the window open. Hot exit is off,
// so that the question is asked at all.
TEST_F(MainFormTest, CloseQueryYesWritesTheNamedDocument)
{
    const QString file = Write(QStringLiteral("a.txt"), QByteArrayLiteral("old"));
    MakeForm({file});
    OptionsContainer()->SetHotExit(false);
    ModifyActive(QStringLiteral("new"));
    Answers = {mrYes};
    EXPECT_TRUE(Form->CanCloseAll());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only the beginning is compared: "old" must have been replaced by "new", while a line ending
    // added by the save would be accepted.
    EXPECT_TRUE(written.readAll().startsWith("new"));
}

// Once the window has been shown, a forwarded file opens within the call itself; no turn of the
// event loop is needed before it is the active document.
TEST_F(MainFormTest, ForwardedFileOpensInTheActiveColumn)
{
    MakeForm();
    const QString file = Write(QStringLiteral("b.txt"), QByteArrayLiteral("b"));
    Form->HandleInstanceParameter(file);
    EXPECT_EQ(Form->ActiveEditor()->ActiveFullFilename(), file);
}

// The setting turns the first close into minimising, and close() reports false because the window
// stays. A second close of the already minimised window is taken at its word. The notification
// area is switched off because it would hide the window instead.
TEST_F(MainFormTest, CloseMinimizesFirstThenCloses)
{
    MakeForm();
    OptionsContainer()->SetCloseMinimizes(true);
    OptionsContainer()->SetMinimizeToSystemTray(false);
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(Form->close());
}

// Sends commands through ProcessCommand and looks at how each one ends: a handled command calls
// OnRefreshed once, one without a case just clears the hint. The document is modified first so
// that ecFileNew adds a second tab instead of replacing the untouched one, hence the two tabs
// counted afterwards.
TEST_F(MainFormTest, DispatcherEndings)
{
    MakeForm();
    ModifyActive();
    int refreshed = 0;
    Form->OnRefreshed = [&refreshed] { ++refreshed; };

    struct TCase
    {
        TEditorCommand Command;
        bool Refreshes;
    };
    // Commands without a case, and a value outside the enumeration, only empty the hint.
    const TCase cases[] = {
        {TEditorCommand::ecFavourite, false},     {TEditorCommand::ecPDFPrint, false},
        {TEditorCommand::ecPDFSaveAs, false},     {static_cast<TEditorCommand>(EditorCommandCount), false},
        {static_cast<TEditorCommand>(-1), false}, {TEditorCommand::ecFileNew, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Command));
        refreshed = 0;
        // Set anew for each row, so that an empty label afterwards proves that this very command
        // cleared it.
        Form->LabelStatusBarHint->setText(QStringLiteral("hint"));
        Form->ProcessCommand(c.Command);
        EXPECT_EQ(refreshed, c.Refreshes ? 1 : 0);
        if (!c.Refreshes) {
            EXPECT_TRUE(Form->LabelStatusBarHint->text().isEmpty());
        }
    }
    EXPECT_EQ(Form->ActiveEditor()->DocumentTabCount(), 2);

    // A datum of the wrong kind counts as none.
    Form->ProcessCommand(TEditorCommand::ecFileSaveAs, TCommandData::OfInteger(5));
    // Had the number 5 been taken as a file name, no dialog would have been needed. One showing
    // means the command fell back to asking. No earlier command in this test opens the dialog, so
    // the count starts at 0.
    EXPECT_EQ(SaveDialog.Shown, 1);
}

// The browser gets the document's own file, whatever its tab caption shows.
TEST_F(MainFormTest, OpenInBrowserPassesTheRawFileName)
{
    // A small shell script plays the browser and writes its first argument into this file.
    // Comparing that text with the path shows what the program really passed on, even though
    // hidden extensions make the tab's caption differ from the file name.
    const QString record = Dir.filePath(QStringLiteral("browser-arguments"));
    const QString browser =
        Write(QStringLiteral("browser.sh"), "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.toUtf8() + "'\n");
    // Write() creates an ordinary file; the owner's execute right is needed before the script can
    // be started as a program.
    QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char *name : {"notes.txt~", "a.txt"}) {
        SCOPED_TRACE(name);
        // The wait below ends as soon as the record exists, so the one left by the previous name
        // must go first or its old content would be read.
        QFile::remove(record);
        const QString file = Write(QString::fromLatin1(name), QByteArrayLiteral("x"));
        MakeForm({file});
        OptionsContainer()->SetDocShowFileExtension(false);
        OptionsContainer()->SetDefaultBrowser(browser);
        Form->ProcessCommand(TEditorCommand::ecFileOpenInBrowser);
        // The script runs as a process of its own, so its result is polled for every 20 ms, up to
        // 10 seconds. The shell creates the record before printf fills it; the further 50 ms give
        // the text time to arrive after the file has appeared.
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(record) && timer.elapsed() < 10000)
            QThread::msleep(20);
        QThread::msleep(50);
        QFile written(record);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(written.readAll()), file);
        Form.reset();
    }
}

} // namespace

namespace {

// The width the column shares are taken of when a splitter is released.
TEST(MainFormColumns, SplitterReleaseBaseWidth)
{
    struct TCase
    {
        int Middle, DirectoryPane, Layout, Splitter1, Splitter2, Expected;
    };
    // The width left for the columns is the middle panel less the directory pane and the splitters
    // in use: none in layout 0, the first in layout 1, both in layout 2. So 1000 - 305 - 5 = 690
    // in the first row and 1000 - 5 - 5 = 990 in the third, while the last gives 1000 - 305 = 695
    // although splitter widths are passed.
    const TCase cases[] = {
        {1000, 305, 1, 5, 5, 690}, // a visible directory pane of 300 and its splitter of 5
        {1000, 0, 1, 5, 5, 995},   // the pane hidden
        {1000, 0, 2, 5, 5, 990},
        {1000, 305, 0, 5, 5, 695},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TMainForm::ColumnBaseWidth(c.Middle, c.DirectoryPane, c.Layout, c.Splitter1, c.Splitter2),
                  c.Expected)
            << c.Middle << ' ' << c.DirectoryPane << ' ' << c.Layout;
}

// Layout 2 brings three columns. Each one's manager must have its callbacks, dialogs and shared
// progress bar, since a callback left empty in the second or third column would go unnoticed while
// working in the first.
TEST_F(MainFormTest, EveryColumnsManagerIsWired)
{
    MakeForm();
    Form->SetLayout(2, true);
    const QList<TEditor *> editors = Form->Editors();
    ASSERT_EQ(editors.size(), 3);
    // The first column has no postfix; the other two are told apart by their number.
    const QStringList postfixes{QString(), QStringLiteral("2"), QStringLiteral("3")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TEditor *editor = editors[i];
        EXPECT_EQ(editor->INIPostFix(), postfixes[i]);
        EXPECT_EQ(editor->ProgressBar(), static_cast<QWidget *>(Form->FProgressBar));
        EXPECT_TRUE(editor->SetBookmarks);
        EXPECT_TRUE(editor->SetTitleBarMenuCaptions);
        EXPECT_TRUE(editor->CreateFileReopenList);
        EXPECT_TRUE(editor->CreateMacroReopenList);
        EXPECT_TRUE(editor->BookmarkListUpdateForAllBookmarkLists);
        EXPECT_TRUE(editor->GetActionList);
        EXPECT_TRUE(editor->GetNewFilename);
        EXPECT_TRUE(editor->OnAllTabsClosed);
        EXPECT_TRUE(editor->ClearStatusPanelHint);
        // The window's dialogs are made at their first use, once for every column.
        if (i == 0) {
            EXPECT_FALSE(Form->findChild<QFileDialog *>(QStringLiteral("OpenDialog")));
        }
        EXPECT_EQ(editor->OpenDialog(), Form->OpenDialog);
        EXPECT_EQ(Form->findChildren<QFileDialog *>(QStringLiteral("OpenDialog")).size(), 1);
        // The first column is left out because MakeForm gave it the test's cancelled dialog. For
        // the same reason the window's own save dialog does not exist until the second column asks
        // for it, which the check for i == 1 relies on; it has to come before the call of
        // SaveDialog().
        if (i > 0) {
            if (i == 1) {
                EXPECT_FALSE(Form->findChild<QFileDialog *>(QStringLiteral("SaveDialog")));
            }
            EXPECT_EQ(editor->SaveDialog(), Form->SaveDialog);
            EXPECT_EQ(Form->findChildren<QFileDialog *>(QStringLiteral("SaveDialog")).size(), 1);
        }
        EXPECT_NE(editor->ColorDialog(), nullptr);
        EXPECT_EQ(editor->PDFiumDLLFound(), Form->FPDFiumDLLFound);
        EXPECT_EQ(editor->TidyDLLFound(), Form->FTidyDLLFound);
    }
    // New names count the tabs of every column.
    EXPECT_EQ(editors[0]->DocumentTab(0)->Caption(), QStringLiteral("Untitled1"));
    // The document made in the third column moves the number on, so the second column's next one
    // is Untitled3. Numbers counted for each column separately would let two columns show the same
    // name.
    editors[2]->New();
    editors[1]->New();
    EXPECT_EQ(editors[1]->DocumentTab(editors[1]->DocumentTabCount() - 1)->Caption(),
              QStringLiteral("Untitled3"));
}

// Goes from the first column to the second and back by focus alone, then repeats the move from
// inside a save question. There the first column must stay active, since CloseAll() is still at
// work on its documents.
TEST_F(MainFormTest, FocusMovingIntoAColumnMakesItActiveUnlessTheManagerIsBusy)
{
    MakeForm();
    Form->SetLayout(1, false);
    // Qt gives the keyboard focus only to widgets of the active window. Without this line
    // setFocus() would just be remembered and no focus change would reach the window.
    QApplication::setActiveWindow(Form.get());
    TEditor *first = Form->FEditor1.get();
    TEditor *second = Form->FEditor2.get();
    ASSERT_NE(second, nullptr);
    // A column without documents has no editor that could take the focus.
    if (second->DocumentTabCount() == 0)
        second->New();
    ASSERT_NE(second->GetActiveEditor(), nullptr);
    second->GetActiveEditor()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->ActiveEditor(), second);

    first->GetActiveEditor()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(Form->ActiveEditor(), first);
    // While the active manager asks about its documents, the focus moving elsewhere changes nothing.
    ModifyActive();
    first->UpdateModifiedEditors();
    // Starts as null, so the last check also fails if CloseAll() never asks and the callback does
    // not run.
    TEditor *activeDuringQuestion = nullptr;
    first->ConfirmSaveChanges = [&](TEditor *) {
        second->GetActiveEditor()->setFocus();
        QCoreApplication::processEvents();
        activeDuringQuestion = Form->ActiveEditor();
        // Cancel ends CloseAll() with the documents kept.
        return int(mrCancel);
    };
    first->CloseAll();
    EXPECT_EQ(activeDuringQuestion, first);
}

// GetActionList() hands out copies made for display: the mnemonic "&" is gone from the text and
// the shortcut in brackets from the tool tip. The copies keep the object name, which is how they
// are matched with the window's own actions here.
TEST_F(MainFormTest, ActionListForTheItemEditors)
{
    MakeForm();
    QAction *open = Form->Action(QStringLiteral("ActionFileOpen"));
    QAction *configure = Form->Action(QStringLiteral("ActionToolsExecuteConfigure"));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(configure, nullptr);
    open->setText(QStringLiteral("&Open"));
    // The shortcut is written in the platform's own notation, whatever it is. Removing it with its
    // brackets leaves the blank before them, so the expected tool tip is "Open " with a trailing
    // space.
    open->setToolTip(QStringLiteral("Open (%1)").arg(open->shortcut().toString(QKeySequence::NativeText)));
    open->setProperty("ImageIndex", 7);
    // This action is an exception to copying the image: it holds 40 here, and its copy must
    // nevertheless carry 86. The open action shows the usual case, 7 staying 7.
    configure->setProperty("ImageIndex", 40);

    const QList<QAction *> list = Form->GetActionList();
    QHash<QString, QAction *> byName;
    for (QAction *copy : list) {
        // Only actions with an image are listed.
        EXPECT_TRUE(Form->Action(copy->objectName())->property("ImageIndex").isValid())
            << copy->objectName().toStdString();
        byName.insert(copy->objectName(), copy);
    }
    ASSERT_TRUE(byName.contains(QStringLiteral("ActionFileOpen")));
    EXPECT_EQ(byName[QStringLiteral("ActionFileOpen")]->text(), QStringLiteral("Open"));
    EXPECT_EQ(byName[QStringLiteral("ActionFileOpen")]->toolTip(), QStringLiteral("Open "));
    EXPECT_EQ(byName[QStringLiteral("ActionFileOpen")]->property("ImageIndex").toInt(), 7);
    ASSERT_TRUE(byName.contains(QStringLiteral("ActionToolsExecuteConfigure")));
    EXPECT_EQ(byName[QStringLiteral("ActionToolsExecuteConfigure")]->property("ImageIndex").toInt(), 86);
    // The caller owns the copies and has to delete them; the window's own actions are untouched by
    // this.
    qDeleteAll(list);
}

// Covers the command with and without an active manager. The redraw count is compared with its
// value before the command, because making the window may already have redrawn the title bar.
TEST_F(MainFormTest, ToggleTitleBarFilenameInvertsTheSettingAndRedrawsOnce)
{
    MakeForm();
    const bool before = OptionsContainer()->TitlebarFilenameVisible();
    const int redrawn = Form->TitleBarRedrawCount();
    Form->ProcessCommand(TEditorCommand::ecToggleTitleBarFilename);
    EXPECT_EQ(OptionsContainer()->TitlebarFilenameVisible(), !before);
    EXPECT_EQ(Form->TitleBarRedrawCount(), redrawn + 1);
    // With no document manager nothing happens and the hint stays.
    TEditor *active = std::exchange(Form->FEditor, nullptr);
    Form->LabelStatusBarHint->setText(QStringLiteral("hint"));
    Form->ProcessCommand(TEditorCommand::ecToggleTitleBarFilename);
    Form->ProcessCommand(TEditorCommand::ecAbout);
    EXPECT_EQ(OptionsContainer()->TitlebarFilenameVisible(), !before);
    EXPECT_EQ(Form->LabelStatusBarHint->text(), QStringLiteral("hint"));
    // Given back before the window is destroyed. The checks above are EXPECTs, which do not leave
    // the test, so this line is reached even when one of them fails.
    Form->FEditor = active;
}

} // namespace

namespace {

// Parameters a second instance forwards while the window is still being built wait for the first
// showing and then run in the order they came.
TEST_F(MainFormTest, ForwardedParametersRunInOrderAfterTheFirstShowing)
{
    // Built directly and not by MakeForm, which would show the window at once; the time before the
    // first showing is what is tested.
    Form = std::make_unique<TMainForm>(QStringList{});
    QStringList ran;
    // The three hooks record what would have been done instead of doing it, so the paths need not
    // exist. A start-up opening would add " at start"; the expected list has none, so forwarded
    // files are passed on as ordinary ones.
    Form->OnOpenFile = [&ran](const QString &AName, bool AStartUp) {
        ran << QStringLiteral("open ") + AName + (AStartUp ? QStringLiteral(" at start") : QString());
        return true;
    };
    Form->OnRunCommand = [&ran](const QString &ACommand) { ran << QStringLiteral("command ") + ACommand; };
    Form->OnRunCommandFile = [&ran](const QString &AFile) { ran << QStringLiteral("command file ") + AFile; };
    // One parameter of each kind. The empty one is dropped, ":FileSave" is a command and the one
    // beginning with "~" a command file, both handed on with their first character. In "/w/~b" the
    // "~" stands further in, so it is opened as a file.
    for (const char *parameter : {"/w/a.txt", "", ":FileSave", "~/w/c.cf", "/w/~b"})
        Form->HandleInstanceParameter(QString::fromUtf8(parameter));
    EXPECT_TRUE(ran.isEmpty());
    Form->show();
    // The first showing may leave the waiting parameters to queued work; one turn of the event
    // loop lets that run before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran,
              (QStringList{"open /w/a.txt", "command :FileSave", "command file ~/w/c.cf", "open /w/~b"}));
}

// The running window, not the second instance, reports a forwarded file that does not exist.
// Exactly one message is expected, with the translated text and the full path filled in.
TEST_F(MainFormTest, ForwardedMissingFileIsReportedByTheReceiver)
{
    MakeForm();
    const QString missing = Dir.filePath(QStringLiteral("gone.txt"));
    QStringList boxes;
    // Takes the place of the message box, records its text and answers OK. It is installed after
    // MakeForm, so only messages caused by the frame are collected.
    const TMessageBoxHook previous =
        SetMessageBoxHook([&boxes](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            boxes << AText;
            return TModalResult(mrOk);
        });
    Form->HandleInstanceFrame({singleinstance::TFrameKind::Parameter, missing});
    // Put back before the checks: a failed ASSERT would leave the test at once, and the hook would
    // remain installed with a reference to the local list.
    SetMessageBoxHook(previous);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(missing)) << boxes.first().toStdString();
    EXPECT_EQ(boxes.first(),
              Format(LanguageDataModule->GetErrorMessage(QStringLiteral("FileNotFound")), {missing}));
}

// The number of parameters decides, with the Combine flag set both times. Three are opened as
// ordinary documents, the option itself being passed over. Of four, the one after the option names
// the output and the rest are joined into it.
TEST_F(MainFormTest, CombineModeNeedsMoreThanThreeParameters)
{
    const QString a = Write(QStringLiteral("a.txt"), QByteArrayLiteral("alpha\n"));
    const QString b = Write(QStringLiteral("b.txt"), QByteArrayLiteral("beta\n"));
    const QString out = Dir.filePath(QStringLiteral("out.txt"));

    // Three parameters: each one not beginning with "-" is opened.
    AppParams.Combine = true;
    MakeForm({QStringLiteral("-combine"), a, b});
    QStringList names;
    for (int i = 0; i < Form->ActiveEditor()->DocumentTabCount(); ++i)
        names << Form->ActiveEditor()->DocumentTab(i)->FEditor->FullFilename();
    EXPECT_EQ(names, (QStringList{a, b}));
    Form.reset();

    // More: the combined file, and one empty document beside it.
    AppParams.Combine = true;
    MakeForm({QStringLiteral("-c"), out, a, b});
    names.clear();
    for (int i = 0; i < Form->ActiveEditor()->DocumentTabCount(); ++i)
        names << Form->ActiveEditor()->DocumentTab(i)->FEditor->FullFilename();
    // The order of the two tabs is left open; the empty name belongs to the unnamed document.
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(names.contains(out));
    EXPECT_TRUE(names.contains(QString()));
    QFile combined(out);
    ASSERT_TRUE(combined.open(QIODevice::ReadOnly));
    const QByteArray bytes = combined.readAll();
    // Both inputs must have arrived; their order and whatever stands between them are not laid
    // down here.
    EXPECT_TRUE(bytes.contains("alpha") && bytes.contains("beta")) << bytes.toStdString();
}

// The file name is what stands between the single quotes, blanks included, for the long and the
// short option alike. The last case has no quotes: "-addfont=abc" is not refused but loses its
// first and last characters, which gives "addfont=ab".
TEST(MainFormFonts, FileNameOfTheParameter)
{
    EXPECT_EQ(AddFontParameterFileName(QStringLiteral("-addfont='/f/Test.ttf'")),
              QStringLiteral("/f/Test.ttf"));
    EXPECT_EQ(AddFontParameterFileName(QStringLiteral("-af='/f/a b.ttf'")), QStringLiteral("/f/a b.ttf"));
    EXPECT_EQ(AddFontParameterFileName(QStringLiteral("-addfont=abc")), QStringLiteral("addfont=ab"));
}

// The option is written in capitals, so its name is matched without regard to case. Fonts are
// registered for the whole process; the window must therefore unregister its own when it goes, or
// the family would still be listed after the reset.
TEST_F(MainFormTest, FontsOfTheParametersLiveAsLongAsTheWindow)
{
    const QString font = Dir.filePath(QStringLiteral("Test.ttf"));
    ASSERT_TRUE(QFile::copy(
        testsupport::SourceDir() + QStringLiteral("/" QUILLMATE_TEST_DATA "/AddedFont.ttf"), font));
    const QString family = QStringLiteral("Quillmate Added Font Test");
    // The family must be unknown beforehand. Otherwise finding it later would not prove that the
    // parameter added it.
    ASSERT_FALSE(QFontDatabase::families().contains(family));
    MakeForm({QStringLiteral("-ADDFONT='") + font + QLatin1Char('\'')});
    EXPECT_EQ(Form->AddedFonts(), QStringList{font});
    EXPECT_TRUE(QFontDatabase::families().contains(family));
    Form.reset();
    EXPECT_FALSE(QFontDatabase::families().contains(family));
}

// close() returns false whether the window goes into the notification area or is minimised, so the
// program keeps running either way. The difference is in isVisible(): a window in the notification
// area is hidden, while a minimised one still counts as visible for Qt.
TEST_F(MainFormTest, CloseIntoTheNotificationArea)
{
    MakeForm();
    // The answer is supplied by the test, so that the result does not depend on the desktop the
    // test runs on.
    Form->SystemTrayAvailable = [] { return true; };
    OptionsContainer()->SetCloseMinimizes(true);
    OptionsContainer()->SetMinimizeToSystemTray(true);
    EXPECT_FALSE(Form->close());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->TrayIcon()->isVisible());
    // The entry has an image to be found by and a menu that brings the window back.
    EXPECT_FALSE(Form->TrayIcon()->icon().isNull());
    ASSERT_NE(Form->TrayIcon()->contextMenu(), nullptr);
    ASSERT_FALSE(Form->TrayIcon()->contextMenu()->actions().isEmpty());
    // A second start restores it.
    Form->HandleInstanceFrame({singleinstance::TFrameKind::Restore, QString()});
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(Form->TrayIcon()->isVisible());

    // Without a notification area the window only minimises.
    Form->SystemTrayAvailable = [] { return false; };
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->TrayIcon()->isVisible());
}

// SessionEndQuery() calls the function it is given only if the session is to be kept, here after
// Cancel. Nothing modified and the answer No both let the session end without that call.
TEST_F(MainFormTest, SessionEndAsksTheCloseQueryAlone)
{
    struct TCase
    {
        const char *Name;
        bool Modify;
        std::deque<int> Answers;
        bool Cancelled;
    };
    const TCase cases[] = {
        {"nothing modified", false, {}, false},
        {"Cancel keeps the session", true, {mrCancel}, true},
        {"No ends it", true, {mrNo}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        MakeForm();
        // Minimising on close plays no part at the session's end.
        OptionsContainer()->SetCloseMinimizes(true);
        // With hot exit on, changed documents might be copied without a question, and the queued
        // answers would not be used.
        OptionsContainer()->SetHotExit(false);
        if (c.Modify)
            ModifyActive();
        Answers = c.Answers;
        bool cancelled = false;
        Form->SessionEndQuery([&cancelled] { cancelled = true; });
        EXPECT_EQ(cancelled, c.Cancelled);
        EXPECT_FALSE(Form->windowState() & Qt::WindowMinimized);
        Form.reset();
        // The options outlive the window, so the setting is taken back after each row.
        OptionsContainer()->SetCloseMinimizes(false);
    }
}

} // namespace

namespace {

// The entry does not exist until the gauge is first shown, and from then on it mirrors the gauge's
// value and visibility on a scale of 100.
TEST_F(MainFormTest, TaskbarEntryFollowsTheGauge)
{
    MakeForm();
    EXPECT_EQ(Form->FTaskbar, nullptr);
    QList<QVariantMap> updates;
    Form->FProgressBar->Show(4);
    ASSERT_NE(Form->FTaskbar, nullptr);
    // Can be attached only now that Show() has created the entry, so the list starts with the
    // first step and does not hold the update of the showing itself.
    Form->FTaskbar->OnUpdate = [&updates](const QVariantMap &AProperties) { updates << AProperties; };
    EXPECT_EQ(Form->FTaskbar->State(), TTaskbarProgress::TState::Normal);
    EXPECT_EQ(Form->FTaskbar->Maximum(), 100);
    Form->FProgressBar->StepIt();
    Form->FProgressBar->StepIt();
    Form->FProgressBar->StepIt();
    // Each of the four announced steps is worth 25 of 100, yet after three calls the entry stands
    // at 50 and not at 75.
    EXPECT_EQ(Form->FTaskbar->Value(), 50);
    Form->FProgressBar->Hide();
    EXPECT_EQ(Form->FTaskbar->State(), TTaskbarProgress::TState::None);
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates.last().value(QStringLiteral("progress-visible")).toBool(), false);
    // The last update is the one from Hide(); the one before it comes from the third step and
    // carries 50 / 100 = 0.5.
    EXPECT_DOUBLE_EQ(updates[updates.size() - 2].value(QStringLiteral("progress")).toDouble(), 0.5);
}

TEST(TaskbarProgress, PropertiesOfAnUpdate)
{
    using S = TTaskbarProgress::TState;
    struct TCase
    {
        int Maximum, Value;
        S State;
        double Progress;
        bool Visible;
    };
    // Progress is value divided by maximum and held to at most 1: 25 / 100 gives 0.25, and 20 / 10
    // gives 1.0 instead of 2. A maximum of 0 yields 0 and no division. Visibility depends on the
    // state alone, so the last row keeps its 0.5 while hidden.
    const TCase cases[] = {{100, 25, S::Normal, 0.25, true},
                           {0, 5, S::Normal, 0.0, true},
                           {10, 20, S::Normal, 1.0, true},
                           {100, 50, S::None, 0.5, false}};
    for (const TCase &c : cases) {
        const QVariantMap p = TTaskbarProgress::Properties(c.Maximum, c.Value, c.State);
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("progress")).toDouble(), c.Progress);
        EXPECT_EQ(p.value(QStringLiteral("progress-visible")).toBool(), c.Visible);
    }
}

} // namespace

namespace {

// The designed panels, which later parts of the window find by their names.
TEST_F(MainFormTest, DesignedPanelsByName)
{
    MakeForm();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Quillmate"));
    struct TCase
    {
        const char *Name;
        int Width, Height; // 0: not fixed
        bool Visible;
    };
    const TCase cases[] = {
        // The menu bar and the splitters take the sizes of the settings (85, SplitterSize) once applied.
        {"PanelMenuBar", 0, 85, true},       {"PanelToolbar", 0, 28, false},
        {"PanelRollOutMenu", 150, 0, false}, {"PanelSideBarMenu", 38, 0, false},
        {"PanelContent", 0, 0, true},        {"PanelContentInner", 0, 0, true},
        {"PanelMiddle", 0, 0, true},         {"SplitterHorizontal", 0, 5, false},
        {"PanelOutput", 0, 121, false},      {"PanelStatusBar", 0, 24, true},
        {"PanelStatusBarHint", 0, 0, true},  {"PageControlEditor1", 0, 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The search goes through all levels below the window, so a panel may move to another
        // parent without breaking this, but not change its object name.
        auto *widget = Form->findChild<QWidget *>(QString::fromLatin1(c.Name));
        ASSERT_NE(widget, nullptr);
        // Fixed sizes are read from the maximum; a 0 in the table leaves that direction unchecked.
        if (c.Width) {
            EXPECT_EQ(widget->maximumWidth(), c.Width);
        }
        if (c.Height) {
            EXPECT_EQ(widget->maximumHeight(), c.Height);
        }
        // isVisible() is true only if all parents are visible as well, so this also depends on
        // MakeForm having shown the window.
        EXPECT_EQ(widget->isVisible(), c.Visible);
    }
    // The gauge lies hidden in the hint panel; the polling timer waits for PollFileChanges.
    ASSERT_NE(Form->FProgressBar, nullptr);
    EXPECT_EQ(Form->FProgressBar->parentWidget(), Form->PanelStatusBarHint);
    EXPECT_FALSE(Form->FProgressBar->isVisible());
    EXPECT_EQ(Form->TrayIcon()->toolTip(), QStringLiteral("Quillmate"));
}

} // namespace

namespace {

// The polling tick looks at the files only while the main window is the active window.
TEST_F(MainFormTest, PollingTickOnlyWhileTheWindowIsActive)
{
    const QString file = Write(QStringLiteral("polled.txt"), QByteArrayLiteral("x"));
    MakeForm({file});
    TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->Modified());
    // A file gone from the disk makes its document modified, once the tick looks.
    ASSERT_TRUE(QFile::remove(file));
    // A second window takes the activation away. The tick is called directly, so the test does not
    // wait for the timer, and the file is already gone at the first call: only the change of
    // active window can account for the different outcome of the second.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    Form->TimerTimer();
    EXPECT_FALSE(editor->Modified());
    QApplication::setActiveWindow(Form.get());
    Form->TimerTimer();
    EXPECT_TRUE(editor->Modified());
}

} // namespace

namespace {

// Without a settings file nothing is written at the end; with one the settings and the session are.
TEST_F(MainFormTest, DestructionWritesTheSettingsOnlyWithASettingsFile)
{
    for (bool useIni : {false, true}) {
        SCOPED_TRACE(useIni);
        // Starts each round with an empty settings directory, so that any file found afterwards
        // was written by this round's window.
        QDir(AppParams.IniPath).removeRecursively();
        QDir().mkpath(AppParams.IniPath);
        AppParams.UseIni = useIni;
        MakeForm();
        // Destroying the window is the step under test; the files are counted only after it.
        Form.reset();
        EXPECT_EQ(QDir(AppParams.IniPath).entryList(QDir::Files).isEmpty(), !useIni)
            << QDir(AppParams.IniPath).entryList(QDir::Files).join(' ').toStdString();
    }
}

} // namespace

namespace {

// Hovering a document tab shows its full file name as the column's hint when the setting asks.
TEST_F(MainFormTest, TabHoverHintIsTheFullFileName)
{
    const QString file = Write(QStringLiteral("hover.txt"), QByteArrayLiteral("x"));
    MakeForm({file});
    TMyPageControl *pages = Form->ActivePageControl();
    struct TCase
    {
        bool Setting;
        int Index;
        QString Hint;
    };
    // Only the setting together with a tab that holds a document gives a hint. An index of -1, no
    // tab under the mouse, and the "+" sheet at 1 must both be passed over without looking for an
    // editor.
    const TCase cases[] = {{true, 0, file},
                           {false, 0, QString()},
                           {true, -1, QString()},
                           {true, 1, QString()}}; // the "+" sheet has no editor
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Index);
        OptionsContainer()->SetDocShowFileNameAsHint(c.Setting);
        Form->PageControlEditorMouseEnter(pages, c.Index);
        EXPECT_EQ(pages->toolTip(), c.Hint);
        // Leaving clears the hint, since it belongs to the whole page control and would otherwise
        // remain for the next tab.
        Form->PageControlEditorMouseLeave(pages);
        EXPECT_TRUE(pages->toolTip().isEmpty());
    }
}

} // namespace

namespace {

// The close mark after a tab's name and a middle click on it (with its setting on) close that tab;
// the new-tab sheet never closes.
TEST_F(MainFormTest, TabsCloseByTheirCloseButtonAndTheMiddleClick)
{
    const QString a = Write(QStringLiteral("a.txt"), QByteArrayLiteral("a"));
    const QString b = Write(QStringLiteral("b.txt"), QByteArrayLiteral("b"));
    const QString c = Write(QStringLiteral("c.txt"), QByteArrayLiteral("c"));
    MakeForm({a, b, c});
    TEditor *column = Form->ActiveEditor();
    ASSERT_EQ(Captions(),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    QTabBar *bar = column->PageControl()->tabBar();

    // Every tab shows its close button by default; a click on the first one closes a.txt.
    auto closeButton = [bar](int AIndex) { return bar->tabButton(AIndex, QTabBar::RightSide); };
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(closeButton(i), nullptr) << i;
        EXPECT_TRUE(closeButton(i)->isVisibleTo(bar)) << i;
    }
    // The new-tab sheet may have no button at all or a hidden one; both are accepted.
    if (QWidget *plus = closeButton(bar->count() - 1)) {
        EXPECT_FALSE(plus->isVisibleTo(bar));
    }
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));

    // The middle click closes only with its setting on, and never the new-tab sheet.
    OptionsContainer()->SetDocCloseTabByMiddleClick(false);
    // Index 1 is c.txt now that a.txt is gone. The same spot is clicked again once the setting is
    // on, so the setting alone makes the difference.
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(column->DocumentTabCount(), 2);
    OptionsContainer()->SetDocCloseTabByMiddleClick(true);
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(bar->count() - 1).center());
    EXPECT_EQ(column->DocumentTabCount(), 2);
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(Captions().size(), 1);
    EXPECT_FALSE(Captions().contains(QStringLiteral("c.txt")));
    // The options are shared beyond this window, so the setting is switched off again.
    OptionsContainer()->SetDocCloseTabByMiddleClick(false);
}

} // namespace

namespace {

// The search bar moves the selection of an editor that does not have the focus: the status bar's
// caret field follows every move.
TEST_F(MainFormTest, StatusBarFollowsTheSearchBar)
{
    // "find" stands in rows 2 and 5, far enough apart for a caret field that is not updated to be
    // noticed.
    const QString file = Write(QStringLiteral("s.txt"), QByteArrayLiteral("one\nfind\nthree\nfour\nfind\n"));
    MakeForm({file});
    TEditor *column = Form->ActiveEditor();
    TsTabSheet *tab = column->GetActivePage();
    ASSERT_NE(tab, nullptr);
    auto *box = qobject_cast<QComboBox *>(tab->FComboBoxSearchText);
    ASSERT_NE(box, nullptr);
    box->setEditText(QStringLiteral("find"));
    TWrenpad *editor = column->GetActiveEditor();
    QStringList rows;
    // The field is compared straight after each search, with no turn of the event loop, so it has
    // to be updated within FindNext().
    for (int press = 0; press < 3; ++press) {
        column->FindNext();
        const TWrenpadViewPosition position = editor->ViewPosition();
        EXPECT_EQ(Form->CaretPositionText(), QStringLiteral("%1: %2").arg(position.Row).arg(position.Column))
            << "press " << press;
        rows << QString::number(position.Row);
    }
    // Guards against an empty success: if the search did not move at all, the field and the
    // position would still agree. Reaching row 5 shows that the second hit was selected.
    EXPECT_TRUE(rows.contains(QStringLiteral("5"))) << rows.join(' ').toStdString();
}

// Switches one condition at a time and back again, so that each change of the grip has a single
// cause. Both skin settings are made before the window, which is built with them.
TEST_F(MainFormTest, SizeGripOnlyOnTheWindowsOwnStatusBarWithTheSkinAndNotMaximized)
{
    TOptionsContainer *options = OptionsContainer();
    options->SetEnableSkinEngine(true);
    AppParams.SkinActive = true;
    MakeForm();
    ASSERT_NE(Form->FStatusBarSizeGrip, nullptr);
    // Asks whether the grip and the panels around it are shown within the window, leaving the
    // window's own visibility out of it.
    const auto shown = [this] { return Form->FStatusBarSizeGrip->isVisibleTo(Form.get()); };
    // Off by default; the status bar popup's item turns it on.
    EXPECT_FALSE(shown());
    Form->Action(QStringLiteral("ActionStatusBarShowSizeGrip"))->trigger();
    ASSERT_TRUE(options->StatusBarShowSizeGrip());
    EXPECT_TRUE(shown());
    // The last item of the bar, at its right end.
    auto *layout = qobject_cast<QBoxLayout *>(Form->PanelStatusBar->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), Form->FStatusBarSizeGrip);

    // The grip has to reach the window's corner. When it is absent, a right margin of 16, scaled,
    // takes over its room so that the fields do not shift.
    EXPECT_EQ(layout->contentsMargins().right(), 0);
    // Under the editor the bar is no longer the window's own: no grip, its room kept.
    Form->Action(QStringLiteral("ActionStatusBarShowUnderEditor"))->trigger();
    EXPECT_FALSE(shown());
    EXPECT_EQ(layout->contentsMargins().right(), TOptionsContainer::ScaleInt(16, Form.get()));
    Form->Action(QStringLiteral("ActionStatusBarShowUnderEditor"))->trigger();
    EXPECT_TRUE(shown());
    // Without the skin, none either.
    ASSERT_NE(SkinManager(), nullptr);
    // Suppressing the skin is followed by an explicit update, unlike the change of window state
    // below. The suppression is lifted again within the test, because the manager is shared and
    // not part of this window.
    SkinManager()->SetSuppressed(true);
    Form->UpdateStatusBarSizeGrip();
    EXPECT_FALSE(shown());
    SkinManager()->SetSuppressed(false);
    Form->UpdateStatusBarSizeGrip();
    EXPECT_TRUE(shown());
    // Maximized and back: the window's state change alone hides and shows it.
    Form->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_FALSE(shown());
    Form->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(shown());
}

TEST_F(MainFormTest, OutputPaneDocksRightOfTheColumnsAndBackUnderThem)
{
    MakeForm();
    // A known size, so that there is room for the pane at the side and its share of the width can
    // be checked.
    Form->resize(900, 600);
    Form->ToggleOutputPane();
    QApplication::processEvents();
    ASSERT_TRUE(Form->PanelOutput->isVisible());
    // Brings the panels into the coordinates of one common parent, so that their edges can be
    // compared even if they are nested differently.
    const auto geometry = [this](QWidget *AWidget) {
        return QRect(AWidget->mapTo(Form->PanelContentInner, QPoint(0, 0)), AWidget->size());
    };
    // Under the columns by default.
    EXPECT_GE(geometry(Form->PanelOutput).top(), geometry(Form->PanelMiddle).bottom());

    OptionsContainer()->SetOutputAlign(1);
    OptionsContainer()->SetSplitterSize(5);
    // The pane is placed first and the splitter sized afterwards: beside the columns its 5 pixels
    // are its width, under them its height.
    Form->SetOutputOptions();
    Form->SetSplitterSizes();
    QApplication::processEvents();
    const QRect middle = geometry(Form->PanelMiddle);
    const QRect splitter = geometry(Form->SplitterHorizontal);
    const QRect output = geometry(Form->PanelOutput);
    // QRect::right() is the last pixel inside the rectangle, so a neighbour without a gap begins
    // one further on.
    EXPECT_EQ(splitter.left(), middle.right() + 1);
    EXPECT_EQ(output.left(), splitter.right() + 1);
    EXPECT_EQ(splitter.width(), 5);
    EXPECT_EQ(output.top(), middle.top());
    EXPECT_EQ(output.height(), middle.height());
    EXPECT_EQ(Form->PanelOutput->contentsMargins().top(), TOptionsContainer::ScaleInt(4, Form.get()));
    // A third of the inner width, with 2 pixels allowed for rounding: for an inner width of 900,
    // anything from 298 to 302 passes.
    EXPECT_NEAR(output.width(), Form->PanelContentInner->width() / 3, 2);

    // Back to the foot: full width, its designed height, no gap.
    OptionsContainer()->SetOutputAlign(0);
    Form->SetOutputOptions();
    Form->SetSplitterSizes();
    QApplication::processEvents();
    EXPECT_GE(geometry(Form->PanelOutput).top(), geometry(Form->PanelMiddle).bottom());
    EXPECT_EQ(Form->PanelOutput->width(), Form->PanelContentInner->width());
    EXPECT_EQ(Form->PanelOutput->height(), TOptionsContainer::ScaleInt(121, Form.get()));
    EXPECT_EQ(Form->SplitterHorizontal->height(), 5);
    EXPECT_EQ(Form->PanelOutput->contentsMargins().top(), 0);
}

TEST_F(MainFormTest, StatusBarDividersFollowTheSettingAndTakeTheirRoom)
{
    MakeForm();
    // Selected by the end of their names, because a search for QFrame also finds labels, which are
    // derived from it.
    const auto dividers = [this] {
        QList<QFrame *> found;
        for (QFrame *frame : Form->PanelStatusBar->findChildren<QFrame *>())
            if (frame->objectName().endsWith(QLatin1String("Divider")))
                found << frame;
        return found;
    };
    ASSERT_EQ(dividers().size(), 10);
    for (QFrame *divider : dividers())
        EXPECT_FALSE(divider->isVisibleTo(Form.get())) << divider->objectName().toStdString();
    // Taken while the dividers are off, as the base for both later comparisons. The panel must
    // grow by exactly 2 for its divider and give the 2 back afterwards.
    const int caretWidth = Form->PanelStatusBarCaretPosition->width();

    OptionsContainer()->SetStatusBarShowDividers(true);
    Form->ApplyWindowSettings();
    for (QFrame *divider : dividers()) {
        // Each stands in a field's panel; hidden fields keep theirs out of sight with them.
        EXPECT_TRUE(divider->parentWidget()->isHidden() || divider->isVisibleTo(Form.get()))
            << divider->objectName().toStdString();
        // isHidden() looks at the divider's own state, not its parent's. A divider in a hidden
        // field must be switched on too, so that it appears when the field does.
        EXPECT_FALSE(divider->isHidden()) << divider->objectName().toStdString();
    }
    EXPECT_EQ(Form->PanelStatusBarCaretPosition->width(), caretWidth + 2);

    OptionsContainer()->SetStatusBarShowDividers(false);
    Form->ApplyWindowSettings();
    for (QFrame *divider : dividers())
        EXPECT_TRUE(divider->isHidden()) << divider->objectName().toStdString();
    EXPECT_EQ(Form->PanelStatusBarCaretPosition->width(), caretWidth);
}

} // namespace

namespace {

// The side bar stands left or right of the content with its margin away from the content's side, and
// shows its buttons' captions or only their images.
TEST_F(MainFormTest, SidebarFollowsItsAlignMarginAndCaptions)
{
    MakeForm();
    Form->resize(900, 600);
    TOptionsContainer &options = *OptionsContainer();
    options.SetSidebarMenuVisible(true);
    // Fetched once and used for all rows, so applying the settings has to restyle these buttons
    // and must not replace them.
    const QList<QToolButton *> buttons = Form->PanelSideBarMenu->findChildren<QToolButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    struct TCase
    {
        int Align;
        int Margin;
        bool Captions;
    };
    // The first and last rows return to the left side after the right one has been used, so a
    // change of side is tested in both directions.
    for (const TCase c : {TCase{0, 0, true}, TCase{1, 5, false}, TCase{0, 7, false}}) {
        SCOPED_TRACE(c.Align);
        options.SetSidebarMenuAlign(c.Align);
        options.SetSidebarMenuMargin(c.Margin);
        options.SetSidebarMenuShowCaptions(c.Captions);
        Form->ApplySidebarMenuSettings();
        QApplication::processEvents();
        const int side = Form->PanelSideBarMenu->mapTo(Form.get(), QPoint(0, 0)).x();
        const int content = Form->PanelContent->mapTo(Form.get(), QPoint(0, 0)).x();
        EXPECT_EQ(side < content, c.Align == 0);
        const QMargins margins = Form->PanelSideBarMenu->layout()->contentsMargins();
        // Margins are set in unscaled units, while the layout holds them scaled for the window.
        // With a margin of 5 on the right side, the left margin is the scaled 5, and the right one
        // is 0 with the skin or the same value without it.
        const int margin = TOptionsContainer::ScaleInt(c.Margin, Form.get());
        // The side towards the window's edge has none with the skin.
        const int edge = AppParams.SkinActive ? 0 : margin;
        EXPECT_EQ(margins.left(), c.Align == 0 ? edge : margin);
        EXPECT_EQ(margins.right(), c.Align == 0 ? margin : edge);
        for (QToolButton *button : buttons)
            EXPECT_EQ(button->toolButtonStyle(),
                      c.Captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    }
}

// The toolbar's background is raised, lowered or transparent, its buttons the margin below its top.
TEST_F(MainFormTest, ToolbarFollowsItsBackgroundAndTopMargin)
{
    MakeForm();
    TOptionsContainer &options = *OptionsContainer();
    options.SetToolbarVisible(true);
    struct TCase
    {
        int Background;
        QFrame::Shape Shape;
        QFrame::Shadow Shadow;
        int MarginTop;
    };
    // Background 0 is raised, 1 lowered and 2 without a frame. Each row also has a different top
    // margin, so one left over from the row before would be noticed.
    for (const TCase c :
         {TCase{0, QFrame::Panel, QFrame::Raised, 0}, TCase{1, QFrame::Panel, QFrame::Sunken, 3},
          TCase{2, QFrame::NoFrame, QFrame::Raised, 6}}) {
        SCOPED_TRACE(c.Background);
        options.SetToolbarBackground(c.Background);
        options.SetToolbarMarginTop(c.MarginTop);
        Form->SetToolbarOptions();
        EXPECT_EQ(Form->PanelToolbar->frameShape(), c.Shape);
        // Without a frame the shadow has no visible effect, so the value in the last row merely
        // fills the field and is not compared.
        if (c.Shape != QFrame::NoFrame) {
            EXPECT_EQ(Form->PanelToolbar->frameShadow(), c.Shadow);
        }
        EXPECT_EQ(Form->PanelToolbar->layout()->contentsMargins().top(),
                  TOptionsContainer::ScaleInt(c.MarginTop, Form.get()));
    }
}

} // namespace
