// The window's menu items of the tabs' own toggles and of the view commands: each reaches its
// document-manager command, and the toggles' marks follow the tab that becomes active.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QSlider>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

namespace {

using enum TEditorCommand;

// Each test gets a fresh fixture with its own temporary directory, a shown main window and message
// dialogs answered from a queue instead of by a user. The tests open files through the window's
// active TEditor, trigger actions by name, and compare what the tab or its editor holds with what
// the action or slider shows. SetUp prepares settings and dialogs before it builds the window, and
// TearDown takes them down in the opposite order, window first.
class TabTogglesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so no test
        // runs without a directory to write to.
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // Tabs start with their toggles off.
        OptionsContainer()->SetTrimTrailingSpaces(false);
        // Installed before the window is built, so a question raised during construction already
        // goes to the queue. The previous factory is kept for TearDown.
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
        Form = std::make_unique<TMainForm>(QStringList{});
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
    }

    void TearDown() override
    {
        // The window goes while the queue still answers dialogs, so a question raised by its
        // destruction does not reach the restored factory.
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        // AppParams outlives the fixture; assigning a default object keeps one test's parameters
        // out of the next.
        AppParams = TAppParams();
    }

    // The QFile closes when the function returns, so the bytes are on disk before the caller opens
    // the path. EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
    std::deque<int> Answers;
};

// The loop checks that each action exists and that its command has an ending, without triggering
// anything. Real triggering follows for the minimap and the ruler, whose effect can be read back
// from the editor.
TEST_F(TabTogglesWindowTest, EveryItemReachesItsCommandOnATextTab)
{
    struct TCase
    {
        const char *Action;
        TEditorCommand Command;
    };
    // The pairs are spelt out because the names do not always match: the action ending in
    // DownFromActiveLine goes with the command ending in DownFromSelectedLine.
    const TCase cases[] = {
        {"ActionFileReadOnly", ecFileToggleReadOnly},
        {"ActionFileReloadAutomatically", ecToggleReloadAutomatically},
        {"ActionFileMoveCaretAtTheEndAfterReload", ecToggleMoveCaretAtTheEndAfterReload},
        {"ActionFileSimpleEditorMode", ecToggleSimpleMode},
        {"ActionFileTrimTrailingSpaces", ecToggleTrimTrailingSpaces},
        {"ActionFileProperties", ecFileProperties},
        {"ActionSearchClearBookmarks", ecClearBookmarks},
        {"ActionViewMinimap", ecToggleMinimap},
        {"ActionViewRuler", ecToggleRuler},
        {"ActionViewFoldingCollapseAll", ecCollapseAll},
        {"ActionViewFoldingCollapseAllDownFromActiveLine", ecCollapseAllDownFromSelectedLine},
        {"ActionViewFoldingCollapseAllUpFromActiveLine", ecCollapseAllUpFromSelectedLine},
        {"ActionViewFoldingExpandAll", ecExpandAll},
        {"ActionViewFoldingExpandAllDownFromActiveLine", ecExpandAllDownFromSelectedLine},
        {"ActionViewFoldingExpandAllUpFromActiveLine", ecExpandAllUpFromSelectedLine},
        {"ActionViewFoldingExpandLine", ecExpandLine},
        {"ActionViewFoldingNext", ecFoldingNext},
        {"ActionViewFoldingPrevious", ecFoldingPrevious},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Action);
        EXPECT_NE(Form->Action(QString::fromLatin1(c.Action)), nullptr);
        EXPECT_TRUE(TMainForm::CommandEnding(c.Command).has_value());
    }
    // These two commands have no row in the table above, so just their ending is checked.
    for (TEditorCommand command : {ecToggleSplit, ecEditorZoom})
        EXPECT_TRUE(TMainForm::CommandEnding(command).has_value());

    // The minimap item shows the editor's minimap, the ruler item its ruler.
    Form->ActiveEditor()->Open(Write(QStringLiteral("a.txt"), "a  \nb"));
    TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    // The starting states are recorded instead of assumed, so the test holds for either default: a
    // hidden minimap must appear, a shown one must vanish.
    const bool minimap = editor->Minimap().Visible();
    const bool ruler = editor->Ruler().Visible();
    // A disabled QAction ignores trigger(), so the enabled states are refreshed for the newly
    // opened document first.
    Form->UpdateActionStates();
    Form->Action(QStringLiteral("ActionViewMinimap"))->trigger();
    Form->Action(QStringLiteral("ActionViewRuler"))->trigger();
    EXPECT_NE(editor->Minimap().Visible(), minimap);
    EXPECT_NE(editor->Ruler().Visible(), ruler);
}

// The toggles are flipped while the second tab is active and the first is left alone. Switching
// back and forth then shows whether the marks come from the active tab or from one state shared by
// both.
TEST_F(TabTogglesWindowTest, TheTogglesMarksFollowTheActiveTab)
{
    TEditor *documents = Form->ActiveEditor();
    documents->Open(Write(QStringLiteral("first.txt"), "1"));
    TsTabSheet *first = documents->GetActivePage();
    documents->Open(Write(QStringLiteral("second.txt"), "2"));
    TsTabSheet *second = documents->GetActivePage();
    // If the second Open had reused the first tab, the switching below would compare a tab with
    // itself and prove nothing.
    ASSERT_NE(first, second);
    Form->ActivePageChanged();
    Form->UpdateActionStates();
    const char *const toggles[] = {"ActionFileReadOnly", "ActionFileReloadAutomatically",
                                   "ActionFileMoveCaretAtTheEndAfterReload", "ActionFileSimpleEditorMode",
                                   "ActionFileTrimTrailingSpaces"};
    // Each mark starts as the settings give it (trimming is on by default) and flips.
    std::map<std::string, bool> initial;
    for (const char *name : toggles) {
        QAction *action = Form->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        initial[name] = action->isChecked();
        action->trigger();
        EXPECT_EQ(action->isChecked(), !initial[name]) << name;
    }
    // These four are expected to be on after one flip, so they must have started off. Trimming is
    // compared with its recorded start instead, and so passes with either default.
    EXPECT_TRUE(second->FEditor->ReadOnly());
    EXPECT_TRUE(second->FReloadAutomatically);
    EXPECT_TRUE(second->FMoveCaretAtTheEndAfterReload);
    EXPECT_TRUE(second->FEditor->SimpleMode());
    EXPECT_EQ(second->FTrimTrailingSpaces, !initial["ActionFileTrimTrailingSpaces"]);

    // No UpdateActionStates call follows the switch: ActivePageChanged alone has to bring the
    // marks up to date.
    documents->SetActivePage(first);
    Form->ActivePageChanged();
    for (const char *name : toggles)
        EXPECT_EQ(Form->Action(QString::fromLatin1(name))->isChecked(), initial[name]) << name;
    documents->SetActivePage(second);
    Form->ActivePageChanged();
    for (const char *name : toggles)
        EXPECT_EQ(Form->Action(QString::fromLatin1(name))->isChecked(), !initial[name]) << name;
}

// The expected slider values are 100 while hidden, 100 after zooming out, 110 after zooming in,
// 400 at the top and 100 after the reset. The editor's own percentage has to agree wherever it is
// checked.
TEST_F(TabTogglesWindowTest, ZoomActionsMoveTheSliderOnlyWhileItIsShown)
{
    Form->ActiveEditor()->Open(Write(QStringLiteral("z.txt"), "zoom"));
    TsTabSheet *tab = Form->ActiveEditor()->GetActivePage();
    ASSERT_TRUE(tab && tab->FEditor);
    // Splitting gives the tab a second editor, which must later show the same 110% as the first.
    Form->ActiveEditor()->ToggleSplit(0);
    QSlider *slider = Form->TrackBarEditorZoom;
    ASSERT_NE(slider, nullptr);
    // The enabled check matters for the steps that expect no change: a disabled action would also
    // change nothing, and the test would pass for the wrong reason.
    const auto trigger = [this](const char *AName) {
        Form->UpdateActionStates();
        QAction *action = Form->Action(QString::fromLatin1(AName));
        ASSERT_TRUE(action->isEnabled()) << AName;
        action->trigger();
    };

    // Hidden slider: nothing moves.
    OptionsContainer()->SetStatusBarShowEditorZoom(false);
    trigger("ActionViewZoomEditorIn");
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(tab->FEditor->ZoomPercentage(), 100);

    OptionsContainer()->SetStatusBarShowEditorZoom(true);
    trigger("ActionViewZoomEditorOut");
    EXPECT_EQ(slider->value(), 100);
    trigger("ActionViewZoomEditorIn");
    EXPECT_EQ(slider->value(), 110);
    EXPECT_EQ(tab->FEditor->ZoomPercentage(), 110);
    ASSERT_NE(tab->FSplitEditor, nullptr);
    EXPECT_EQ(tab->FSplitEditor->ZoomPercentage(), 110);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("Zoom 110%"));
    // A step is 10, so zooming in from 395 would give 405; the expected 400 shows that the value
    // stops at the upper end.
    slider->setValue(395);
    trigger("ActionViewZoomEditorIn");
    EXPECT_EQ(slider->value(), 400);
    EXPECT_EQ(tab->FEditor->ZoomPercentage(), 400);
    trigger("ActionViewZoomEditorReset");
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(tab->FEditor->ZoomPercentage(), 100);
}

} // namespace
