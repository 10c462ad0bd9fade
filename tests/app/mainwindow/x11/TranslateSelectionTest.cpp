// Translating the focused editor's text in place, the translate window as the main window opens it,
// and the clipboard history's insertion into the active document.

#include "tests/app/services/TranslateServiceFixture.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"
#include "editor/control/Wrenpad.h"
#include "app/services/Quillmate.Form.Translate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Translates text in a real main window against a local translate service and also covers the
// translate window and the clipboard history. LanguageIndex turns a language name into its place
// in the shared language list, or -1 if the name is not there, and the fixture uses it to set the
// main window's language pair. A triggered action sends its request beside the window, so the
// tests turn the event loop until the text or a message arrives. Message boxes are caught by a
// hook and their texts kept for the checks.
int LanguageIndex(const char *AName)
{
    const int count = LanguageDataModule->MultiStringHolderGoogleLanguages->MultipleStrings().Count();
    for (int i = 0; i < count; ++i)
        if (LanguageDataModule->GetGoogleLanguageNameByIndex(i) == QLatin1String(AName))
            return i;
    return -1;
}

class TranslateSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        UsePrivateSettings(FDir);
        // A real message box would block the test until someone answers it. The hook notes its
        // text and answers OK at once; the earlier hook is kept for TearDown.
        FPrevious =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FMessages << AText;
                return mrOk;
            });
        FForm = std::make_unique<TMainForm>(QStringList{});
        FForm->show();
        QApplication::processEvents();
        // The left index is the source of the "from to" command and the right one its target; the
        // opposite command swaps them. The indices are set directly, without opening the translate
        // window.
        FForm->FTranslateLeftIndex = LanguageIndex("English");
        FForm->FTranslateRightIndex = LanguageIndex("German");
    }
    void TearDown() override
    {
        // The translate window reports its choices to the main window, so it is deleted while that
        // window still exists. Only one test opens it, hence the check.
        if (TTranslateForm *form = ExistingTranslateForm())
            delete form;
        FForm.reset();
        // Put back after the form is gone, so that a message shown while it closes still ends in
        // FMessages and does not block.
        SetMessageBoxHook(FPrevious);
        AppParams = TAppParams();
    }
    QAction *A(const char *AName) const { return FForm->Action(QLatin1String(AName)); }
    TWrenpad *Text() const { return FForm->ActiveEditor()->GetActiveEditor(); }
    QString Caption() const { return FForm->ActivePageControl()->ActivePage()->Caption(); }
    size_t Requests() const { return FService.Requests().size(); }
    // The request runs beside the window: its answer arrives through the event loop.
    static bool WaitFor(const std::function<bool()> &ADone) { return testsupport::TurnEventLoopUntil(ADone, 20000); }
    bool WaitForText(const QString &AText)
    {
        return WaitFor([&] { return Text()->Text() == AText; });
    }

    // Declared first and so destroyed last: the service outlives the other members of the fixture.
    TTranslateService FService;
    QTemporaryDir FDir;
    std::unique_ptr<TMainForm> FForm;
    TMessageBoxHook FPrevious;
    QStringList FMessages;
};

TEST_F(TranslateSelectionTest, WithoutSelectionTheWholeTextIsReplacedInOneUndoStep)
{
    for (const char *name :
         {"ActionEditTranslateFromTo", "ActionEditTranslateToFrom", "ActionToolsTranslate"})
        EXPECT_TRUE(A(name)->isEnabled()) << name;
    // The service puts the target code and a colon before the text. The line break comes back as a
    // space, so the two lines end as the single line "de:Hello world".
    Text()->SetText(QStringLiteral("Hello\r\nworld"));
    // The character comes first and the line, counted from 0, second: this caret stands at
    // character 3 of "world".
    const TWrenpadTextPosition caret{3, 1};
    Text()->SetTextPosition(caret);
    A("ActionEditTranslateFromTo")->trigger();
    EXPECT_TRUE(WaitForText(QStringLiteral("de:Hello world"))) << Text()->Text().toStdString();
    // The tilde at the end of the tab's caption marks a modified document.
    EXPECT_TRUE(Caption().endsWith(QLatin1Char('~'))) << Caption().toStdString();
    EXPECT_TRUE(FMessages.isEmpty());

    // A single undo must bring back both the text and the caret. If the replacement were recorded
    // as several steps, one call would leave a state in between.
    Text()->DoUndo();
    EXPECT_EQ(Text()->Text(), QStringLiteral("Hello\r\nworld"));
    EXPECT_EQ(Text()->TextPosition(), caret);
}

TEST_F(TranslateSelectionTest, ASelectionIsTranslatedAloneAndTheOtherDirectionSwapsTheCodes)
{
    Text()->SetText(QStringLiteral("one two three"));
    // Characters count from 1 and the end is exclusive: in "one two three" the t of "two" is
    // character 5 and the blank after it is 8, so 5 to 8 selects "two".
    Text()->SetTextPositionAndSelection(TWrenpadTextPosition{8, 0}, TWrenpadTextPosition{5, 0},
                                        TWrenpadTextPosition{8, 0});
    ASSERT_EQ(Text()->SelectedText(), QStringLiteral("two"));
    A("ActionEditTranslateFromTo")->trigger();
    EXPECT_TRUE(WaitForText(QStringLiteral("one de:two three"))) << Text()->Text().toStdString();
    ASSERT_EQ(Requests(), 1u);
    // The request names the source language in "sl" and the target in "tl", as codes and not as
    // the names the indices were looked up by.
    EXPECT_EQ(TTranslateService::Value(FService.Requests()[0], QStringLiteral("sl")), QStringLiteral("en"));

    // The whole text, with the first result in it, now goes the other way, so the new prefix
    // stands before "one" and the inner "de:" stays.
    Text()->SelectAll();
    A("ActionEditTranslateToFrom")->trigger();
    EXPECT_TRUE(WaitForText(QStringLiteral("en:one de:two three"))) << Text()->Text().toStdString();
    ASSERT_EQ(Requests(), 2u);
    EXPECT_EQ(TTranslateService::Value(FService.Requests()[1], QStringLiteral("sl")), QStringLiteral("de"));
    EXPECT_EQ(TTranslateService::Value(FService.Requests()[1], QStringLiteral("tl")), QStringLiteral("en"));
    EXPECT_EQ(Text()->Text(), QStringLiteral("en:one de:two three"));
}

TEST_F(TranslateSelectionTest, NothingIsAskedForAnEmptyEditorOrWithoutALanguagePair)
{
    Text()->SetText(QString());
    // Compared with its own earlier value and not with false, so the check does not depend on
    // whether SetText leaves an undo step.
    const bool couldUndo = Text()->CanUndo();
    A("ActionEditTranslateFromTo")->trigger();
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Text()->CanUndo(), couldUndo);

    Text()->SetText(QStringLiteral("Hello"));
    // An index of -1 is no language, as LanguageIndex gives for an unknown name. Neither direction
    // may then send a request or show a message.
    FForm->FTranslateLeftIndex = -1;
    FForm->FTranslateRightIndex = -1;
    A("ActionEditTranslateFromTo")->trigger();
    A("ActionEditTranslateToFrom")->trigger();
    // Time for a request that should not have been sent to arrive.
    testsupport::TurnEventLoopFor(500);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Text()->Text(), QStringLiteral("Hello"));
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(TranslateSelectionTest, AFailedTranslationChangesNothingAndIsShown)
{
    struct TCase
    {
        const char *Name;
        std::function<void()> Arrange;
        QString Text;
    };
    const QString large(1024 * 1024, QLatin1Char('a'));
    // The service is stopped in the last case because nothing here starts it again; a case after
    // it would fail for that reason alone.
    const TCase cases[] = {
        {"status 500", [this] { FService.SetAnswer(500, R"({"sentences":[{"trans":"x"}]})"); }, "Hello"},
        {"not JSON", [this] { FService.SetAnswer(200, "busy"); }, "Hello"},
        {"a 1 MB text", [this] { FService.SetAnswer({}); }, large},
        {"nobody listening", [this] { FService.Stop(); }, "Hello"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Text()->SetText(c.Text);
        // The history and the modified mark left by SetText are cleared, so that CanUndo() below
        // tells of the translation only.
        Text()->ClearUndo();
        Text()->SetModified(false);
        FMessages.clear();
        c.Arrange();
        A("ActionEditTranslateFromTo")->trigger();
        // The message is the sign that the request has ended. Checked earlier, the unchanged text
        // would prove nothing.
        EXPECT_TRUE(WaitFor([&] { return !FMessages.isEmpty(); }));
        EXPECT_EQ(Text()->Text(), c.Text);
        EXPECT_FALSE(Text()->CanUndo());
        ASSERT_EQ(FMessages.size(), 1);
        EXPECT_TRUE(FMessages[0].startsWith(QStringLiteral("The translation failed: ")))
            << FMessages[0].toStdString();
    }
}

TEST_F(TranslateSelectionTest, TheTranslateWindowReportsItsLanguagesToTheMainWindow)
{
    A("ActionToolsTranslate")->trigger();
    TTranslateForm *form = ExistingTranslateForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ComboBoxLanguageLeft->count(), 134);
    // The combo box uses the same order as the language list, so one index serves both. Setting it
    // from code is enough to reach the main window, before the translate window is closed.
    form->ComboBoxLanguageLeft->setCurrentIndex(LanguageIndex("French"));
    form->ComboBoxLanguageRight->setCurrentIndex(LanguageIndex("Italian"));
    EXPECT_EQ(FForm->FTranslateLeftIndex, LanguageIndex("French"));
    EXPECT_EQ(FForm->FTranslateRightIndex, LanguageIndex("Italian"));
    // The command opens the same window again.
    A("ActionToolsTranslate")->trigger();
    EXPECT_EQ(ExistingTranslateForm(), form);
    // Triggering the command again must not set the choice back to the pair the window was first
    // opened with.
    EXPECT_EQ(form->ComboBoxLanguageRight->currentIndex(), LanguageIndex("Italian"));
}

TEST_F(TranslateSelectionTest, TheClipboardHistoryInsertsIntoTheActiveDocument)
{
    OptionsContainer()->SetClipboardHistoryEnabled(true);
    // The changed option reaches the window and its actions through these two calls; the same pair
    // follows when it is switched off below.
    FForm->ApplyWindowSettings();
    FForm->UpdateActionStates();
    EXPECT_TRUE(A("ActionToolsClipboardHistory")->isEnabled());
    FForm->ClipboardHistory() = {QStringLiteral("second"), QStringLiteral("first")};
    Text()->SetText(QString());
    Text()->SetModified(false);
    A("ActionToolsClipboardHistory")->trigger();
    TClipboardHistoryDialog *dialog = ClipboardHistoryDialog();
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->OnInsertInEditor());
    // Calls the dialog's callback directly, as no entry is picked in its list here. The text must
    // land in the empty active document and mark it modified.
    dialog->OnInsertInEditor()(QStringLiteral("second"));
    EXPECT_EQ(Text()->Text(), QStringLiteral("second"));
    EXPECT_TRUE(Caption().endsWith(QLatin1Char('~'))) << Caption().toStdString();
    delete dialog;

    OptionsContainer()->SetClipboardHistoryEnabled(false);
    FForm->ApplyWindowSettings();
    FForm->UpdateActionStates();
    EXPECT_FALSE(A("ActionToolsClipboardHistory")->isEnabled());
}

} // namespace
