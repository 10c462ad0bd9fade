// The tool windows as the window's actions open them: the unit converter, the character map inserting
// into the active document, the shortcut list over the window's own actions, the ASCII art window.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "app/services/Quillmate.Form.CharacterMap.h"
#include "app/services/Quillmate.Form.Convert.h"
#include "app/services/Quillmate.Form.Shortcuts.h"

#include "app/framework/Vimbrix.CharacterMap.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture opens a main window with no settings file in use, and the tests reach the tool
// windows through its actions. Those windows are found again through ConvertForm, CharacterMapForm
// and TShortcutsForm::Instance instead of being owned by the fixture. TearDown therefore looks
// them up among the application's top-level widgets and deletes them before the main window goes.
class ToolWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        OptionsContainer()->NoIni();
        AppParams = TAppParams();
        AppParams.UseIni = false;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        FForm = std::make_unique<TMainForm>(QStringList{});
        FForm->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Deleting one window may delete others of the list: hold them by guarded pointers.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<TCharacterMapForm *>(window) || qobject_cast<TConvertForm *>(window) ||
                qobject_cast<TShortcutsForm *>(window))
                windows << window;
        // A QPointer turns null when its widget is destroyed, and deleting null does nothing, so a
        // window already gone with another one is skipped.
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        FForm.reset();
        AppParams = TAppParams();
    }
    QAction *A(const char *AName) const { return FForm->Action(QLatin1String(AName)); }
    TWrenpad *Text() const { return FForm->ActiveEditor()->GetActiveEditor(); }

    QTemporaryDir FDir;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(ToolWindowsTest, TheActionsOpenTheirWindowsAndTheASCIIArtActionStaysOff)
{
    for (const char *name : {"ActionToolsConvert", "ActionToolsCharacterMap", "ActionHelpShortcuts"})
        EXPECT_TRUE(A(name)->isEnabled()) << name;
    EXPECT_FALSE(A("ActionToolsASCIIArt")->isEnabled());
    EXPECT_FALSE(A("ActionToolsASCIIArt")->isVisible());

    A("ActionToolsConvert")->trigger();
    TConvertForm *convert = ConvertForm();
    EXPECT_TRUE(convert->isVisible());
    EXPECT_EQ(convert->ComboBoxType->count(), 8);
}

// Picks one cell of the map, inserts it and undoes it, then repeats the insertion with the
// document read-only, where the text must stay empty.
TEST_F(ToolWindowsTest, TheCharacterMapInsertsIntoTheActiveDocumentAsOneStep)
{
    Text()->SetText(QString());
    A("ActionToolsCharacterMap")->trigger();
    TCharacterMapForm *map = CharacterMapForm();
    ASSERT_TRUE(map->isVisible());
    // At least one column is assumed, so the division and the remainder below never divide by
    // zero.
    const int columns = std::max(map->CharacterMap->ColCount(), 1);
    // 0x41 is 65, the letter A. With 16 columns, for example, that is row 4 and column 1, as 4 *
    // 16 + 1 = 65; the computation holds for other column counts too.
    map->CharacterMap->SetRow(0x41 / columns);
    map->CharacterMap->SetCol(0x41 % columns);
    map->ActionInsertExecute();
    EXPECT_EQ(Text()->Text(), QStringLiteral("A"));
    EXPECT_TRUE(Text()->Modified());
    Text()->DoUndo();
    EXPECT_EQ(Text()->Text(), QString());

    // The insert action is called directly here, so the read-only state of the document itself has
    // to stop the change.
    Text()->SetReadOnly(true);
    map->ActionInsertExecute();
    EXPECT_EQ(Text()->Text(), QString());
}

// The expected names come from the window's own action list, so a newly added action with a
// shortcut is covered without changing this test.
TEST_F(ToolWindowsTest, TheShortcutListHoldsExactlyTheActionsWithAShortcut)
{
    A("ActionHelpShortcuts")->trigger();
    TShortcutsForm *form = TShortcutsForm::Instance();
    ASSERT_NE(form, nullptr);
    QStringList expected;
    // The ampersand marks the mnemonic in an action's text, so "&Shortcuts" has to be compared as
    // "Shortcuts".
    for (QAction *action : FForm->ActionList())
        if (!action->shortcut().isEmpty())
            expected << QString(action->text()).remove(QLatin1Char('&'));
    QStringList shown;
    for (const TShortcutsForm::TTreeDataRec &row : form->Rows())
        shown << row.Value[1];
    // Sorting takes the order of the rows out of the comparison but keeps duplicates, so a row
    // listed twice still fails.
    expected.sort();
    shown.sort();
    EXPECT_EQ(shown, expected);
    ASSERT_FALSE(form->Rows().empty());
    // The comparison above covers names alone; this search also ties one shortcut to its name in
    // the same row.
    bool found = false;
    for (const TShortcutsForm::TTreeDataRec &row : form->Rows())
        found = found ||
                (row.Value[0] == QStringLiteral("Ctrl+F1") && row.Value[1] == QStringLiteral("Shortcuts"));
    EXPECT_TRUE(found);
}

} // namespace
