// The HTML Tidy commands of the main window on real documents: XML stays XML, HTML becomes HTML, one
// undo takes a run back, the diagnostics go to one "Tidy" output tab, and failures leave the text as
// it was with the undo block closed.

#include "app/documents/Quillmate.Editor.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "app/services/Sprucel.Procs.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has the signature of a library step, ignores its document and reports -1. The failure test puts
// it in place of CleanAndRepair, and the message expected there, "Tidy: Error code -1", carries
// this return value.
int TIDY_CALL TidyCommandsFailingStep(TidyDoc)
{
    return -1;
}

// The fixture runs a real main window on files in a temporary directory and collects message box
// texts in FShown instead of showing them. Tests open a document with Open, trigger a Tidy action
// and then read the editor, the output tabs or FShown. Two things the tests alter live outside the
// fixture, the options object and the library's procedure table, so TearDown puts both back.
class TidyCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        OptionsContainer()->NoIni();
        AppParams = TAppParams();
        AppParams.UseIni = false;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        // The hook answers mrOk, so no box waits for a click. It captures this fixture and must
        // therefore be replaced before the fixture is destroyed, which TearDown does.
        FOldHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FShown << AText;
                return mrOk;
            });
        FForm = std::make_unique<TMainForm>(QStringList{});
        FForm->show();
        // Delivers the events the show queued, so the tests begin with a window that has processed
        // them.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FForm.reset();
        SetMessageBoxHook(FOldHook);
        // Restored here as well as in the failure test, because a fatal assertion there could
        // leave the replaced step in the table.
        SprucelLibraryProcs() = SprucelLinkedProcs();
        // The settings the tests changed go with the object.
        FreeOptionsContainer();
        // The container is fetched again after being freed, so NoIni has to be repeated for the
        // object later tests will use.
        OptionsContainer()->NoIni();
        AppParams = TAppParams();
    }
    // The file is closed before the window opens it, so its content is flushed. The action states
    // are refreshed afterwards because the Tidy actions are judged for the document that has just
    // become active.
    TWrenpad *Open(const QString &AName, const QByteArray &AText)
    {
        const QString file = FDir.filePath(AName);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(AText);
        out.close();
        FForm->ActiveEditor()->Open(file);
        FForm->UpdateActionStates();
        return FForm->ActiveEditor()->GetActiveEditor();
    }
    QAction *A(const char *AName) const { return FForm->Action(QLatin1String(AName)); }
    // The output pane's text tabs captioned "Tidy".
    QList<TOutputTabSheet *> TidyTabs() const
    {
        QList<TOutputTabSheet *> tabs;
        TOutput *output = FForm->Output();
        // A window without an output pane gives an empty list, as the pointer is tested before the
        // page count is read.
        for (int i = 0; output && i < output->PageControl()->PageCount(); ++i)
            if (TOutputTabSheet *tab = output->Tab(i);
                tab && tab->FTextOutput && tab->Caption().trimmed() == "Tidy")
                tabs << tab;
        return tabs;
    }

    QTemporaryDir FDir;
    std::unique_ptr<TMainForm> FForm;
    TMessageBoxHook FOldHook;
    QStringList FShown;
};

TEST_F(TidyCommandsTest, RunKeepsXMLAsXMLAndMakesHTMLOfTheRest)
{
    struct TCase
    {
        const char *File;
        QByteArray Text;
        bool Xml;
    };
    // The HTML row has no html element of its own, so finding "<html" afterwards means that the
    // run added it. In the two XML rows the same text must stay absent.
    const TCase cases[] = {
        {"data.xml", "<root><a>t</a><b/></root>", true},
        {"picture.xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", true},
        {"page.html", "<p>one<p>two", false},
    };
    for (const TCase &c : cases) {
        TWrenpad *editor = Open(QString::fromLatin1(c.File), c.Text);
        ASSERT_TRUE(A("ActionEditTidyRun")->isVisible()) << c.File;
        ASSERT_TRUE(A("ActionEditTidyRun")->isEnabled()) << c.File;
        A("ActionEditTidyRun")->trigger();
        const QString text = editor->Text();
        EXPECT_EQ(text.contains(QStringLiteral("<html")), !c.Xml) << c.File << ": " << text.toStdString();
        // The inputs hold "<b/>" and "<rect/>"; a space before the slash shows that the text was
        // really written anew as XML and not merely left alone. Each row contains one of the two,
        // hence the "or".
        if (c.Xml) {
            EXPECT_TRUE(text.contains(QStringLiteral("<rect />")) || text.contains(QStringLiteral("<b />")))
                << text.toStdString();
        }
        EXPECT_TRUE(editor->Modified()) << c.File;
        EXPECT_TRUE(FShown.isEmpty()) << FShown.join(QLatin1Char('|')).toStdString();
    }
}

// The input has trailing spaces on its first line, so the run has something to trim besides the
// markup. The text replacement, the trimming and the caret move must all come back with a single
// DoUndo.
TEST_F(TidyCommandsTest, OneUndoRestoresTextAndCaret)
{
    TWrenpad *editor = Open(QStringLiteral("page.html"), "<p>one   \n<p>two");
    const QString before = editor->Text();
    // The caret is put on the second line, away from the {1, 0} where the run leaves it, so that a
    // restored caret can be told from an unmoved one.
    editor->SetTextPosition(TWrenpadTextPosition{3, 1});
    const TWrenpadTextPosition caret = editor->TextPosition();
    A("ActionEditTidyRun")->trigger();
    EXPECT_NE(editor->Text(), before);
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{1, 0}));
    for (const QString &line : editor->Text().split(QLatin1Char('\n')))
        EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
    editor->DoUndo();
    EXPECT_EQ(editor->Text(), before);
    EXPECT_EQ(editor->TextPosition(), caret);
}

TEST_F(TidyCommandsTest, AnalyzeMakesOneTidyTabOnlyWithDiagnostics)
{
    Open(QStringLiteral("clean.html"),
         "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n");
    A("ActionEditTidyAnalyze")->trigger();
    // A document without diagnostics must not even create an empty tab.
    EXPECT_TRUE(TidyTabs().isEmpty());
    TWrenpad *editor = Open(QStringLiteral("soup.html"), "<p>one<b>two");
    const QString text = editor->Text();
    A("ActionEditTidyAnalyze")->trigger();
    ASSERT_EQ(TidyTabs().size(), 1);
    EXPECT_EQ(editor->Text(), text); // analysing changes nothing
    // Kept as a string because the next analysis is expected to change what the tab shows.
    const QString first = TidyTabs().first()->FWrenpad->Text();
    EXPECT_TRUE(first.contains(QStringLiteral("Warning:"))) << first.toStdString();
    Open(QStringLiteral("other.html"), "<p>x<i>y");
    A("ActionEditTidyAnalyze")->trigger();
    // Still one tab after a second document: the new diagnostics take the place of the old ones.
    ASSERT_EQ(TidyTabs().size(), 1);
    EXPECT_NE(TidyTabs().first()->FWrenpad->Text(), first);
}

// Two failures at different stages are provoked, first a library step that reports an error, then
// an option value that is refused. After both the text must equal the one that was opened.
TEST_F(TidyCommandsTest, FailuresShowTheirMessageAndLeaveTheText)
{
    TWrenpad *editor = Open(QStringLiteral("page.html"), "<p>one");
    const QString before = editor->Text();
    SprucelLibraryProcs().CleanAndRepair = TidyCommandsFailingStep;
    A("ActionEditTidyRun")->trigger();
    // value(0) gives an empty string for an empty list, so a missing message fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(FShown.value(0), QStringLiteral("Tidy: Error code -1"));
    EXPECT_EQ(editor->Text(), before);
    // The linked step returns before the second case, so that its failure can come from the option
    // alone.
    SprucelLibraryProcs() = SprucelLinkedProcs();

    // Emptied so that index 0 is the message of the second failure.
    FShown.clear();
    OptionsContainer()->SetTidyIndent(7); // outside its enumeration
    A("ActionEditTidyRun")->trigger();
    EXPECT_EQ(FShown.value(0), QStringLiteral("Failed to set Tidy options."));
    EXPECT_EQ(editor->Text(), before);
    // The undo block was closed: a typed character is an undo step of its own.
    editor->InsertText(QStringLiteral("z"));
    editor->DoUndo();
    EXPECT_EQ(editor->Text(), before);
}

TEST_F(TidyCommandsTest, WithoutTheLibraryTheActionsAreHidden)
{
    // The variable is set before another window is built, since the one from SetUp was created
    // without it. It is unset before the checks, so it does not reach later tests.
    qputenv("QUILLMATE_WITHOUT", "tidy");
    // The new window is constructed before the assignment destroys the old one, so both exist for
    // a moment.
    FForm = std::make_unique<TMainForm>(QStringList{});
    FForm->show();
    Open(QStringLiteral("page.html"), "<p>one");
    qunsetenv("QUILLMATE_WITHOUT");
    EXPECT_FALSE(A("ActionEditTidy")->isVisible());
    EXPECT_FALSE(A("ActionEditTidyRun")->isVisible());
    EXPECT_FALSE(A("ActionEditTidyAnalyze")->isVisible());
}

} // namespace
