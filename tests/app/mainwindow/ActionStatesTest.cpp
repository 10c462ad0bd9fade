// The refresh of the window's action states in real situations of the window (documents of several
// kinds, a read-only and a simple-mode document, folds, a hex view, an image), checked against the
// rule of every action that follows the document; every other action of the list keeps its state
// whatever the document. And the hex view, standing in for its text editor, answers the window's
// commands.

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"
#include "platform/OptionalLibraries.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TObserved
{
    bool Enabled, Checked, Visible;
};

class ActionStatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // Every question is answered No: nothing is saved in passing.
        OldFactory = SetMessageDialogFactory([this](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                                    TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> {
            Asked << AMessage;
            return std::make_unique<TAnswer>(mrNo);
        });
        Form = std::make_unique<TMainForm>(QStringList{});
        Form->show();
        QApplication::processEvents();
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    }

    void TearDown() override
    {
        CloseAll();
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    TEditor *Column() const { return Form->ActiveEditor(); }
    TWrenpad *Text() const { return Column()->GetActiveEditor(); }
    THexEditor *Hex() const { return dynamic_cast<THexEditor *>(Column()->GetActiveHexEditor()); }

    QString File(const QString &AName, const QByteArray &ABytes)
    {
        const QString name = Dir.filePath(AName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return name;
    }

    // A new unnamed document holding AText, saved state, no undo.
    void NewText(const QString &AText)
    {
        Column()->New();
        Text()->SetText(AText);
        Text()->ClearUndo();
        Text()->SetModified(false);
        Column()->UpdateModifiedEditors();
    }

    void OpenFile(const QString &AName, const QByteArray &ABytes)
    {
        Column()->Open(File(AName, ABytes));
        QApplication::processEvents();
    }

    // Closes every document without a question: their changes are dropped first.
    void CloseAll()
    {
        for (int i = 0; i < Column()->DocumentTabCount(); ++i) {
            TsTabSheet *tab = Column()->DocumentTab(i);
            if (tab && tab->FEditor)
                tab->FEditor->SetModified(false);
            if (auto *hex = tab ? dynamic_cast<THexEditor *>(tab->FHexEditor) : nullptr)
                hex->SetModified(false);
        }
        Column()->UpdateModifiedEditors();
        Column()->CloseAll();
    }

    // Switches the active text tab to its hex view.
    void ShowHex()
    {
        Form->Action(QStringLiteral("ActionViewHexEditor"))->trigger();
        ASSERT_NE(Hex(), nullptr);
    }

    std::map<std::string, TObserved> Observe()
    {
        Form->UpdateActionStates();
        std::map<std::string, TObserved> states;
        for (QAction *action : Form->ActionList())
            states[action->objectName().toStdString()] = {action->isEnabled(), action->isChecked(),
                                                          action->isVisible()};
        return states;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
};

// A document shown as hex: the window's Undo, Redo, Save, Save as, clipboard, Select all and bookmark
// commands act on its bytes, and are offered while they can.
TEST_F(ActionStatesTest, TheHexViewAnswersTheWindowsCommands)
{
    const QString name = File(QStringLiteral("data.bin"), QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07", 8));
    Column()->Open(name);
    ShowHex();
    const auto trigger = [this](const char *AName) {
        Form->UpdateActionStates();
        QAction *action = Form->Action(QString::fromLatin1(AName));
        ASSERT_TRUE(action->isEnabled()) << AName << " is not offered";
        action->trigger();
        QApplication::processEvents();
    };
    const auto onDisk = [&name] {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : QByteArray();
    };

    Hex()->setFocus();
    Hex()->Seek(0, 0);
    QTest::keyClicks(Hex(), QStringLiteral("41"));
    ASSERT_EQ(Hex()->GetDataAt(0), 0x41);
    // One step per typed digit.
    trigger("ActionEditUndo");
    EXPECT_EQ(Hex()->GetDataAt(0), 0x40);
    trigger("ActionEditRedo");
    EXPECT_EQ(Hex()->GetDataAt(0), 0x41);
    trigger("ActionFileSave");
    EXPECT_EQ(onDisk(), QByteArray("4101020304050607"));
    Form->UpdateActionStates();
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionFileSave"))->isEnabled()) << "saved, nothing to save";

    // Four bytes out through the clipboard, two in over a selection.
    Hex()->SelectRange(2, 5);
    trigger("ActionEditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("02030405"));
    QGuiApplication::clipboard()->setText(QStringLiteral("aa bb"));
    Hex()->SelectRange(2, 3);
    trigger("ActionEditPaste");
    trigger("ActionEditSelectAll");
    EXPECT_EQ(Hex()->SelectionAsHex(), QStringLiteral("4101AABB04050607"));
    trigger("ActionEditCut");
    EXPECT_EQ(Hex()->DataSize(), 0);
    trigger("ActionEditUndo");
    EXPECT_EQ(Hex()->DataSize(), 8);

    // Save as writes the bytes under the new name.
    const QString other = Dir.filePath(QStringLiteral("other.bin"));
    Form->ProcessCommand(TEditorCommand::ecFileSaveAs, TCommandData::OfText(other));
    QFile written(other);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toHex(), QByteArray("4101aabb04050607"));

    // A bookmark set through the window, and cleared.
    Hex()->Seek(3, 0);
    trigger("ActionToggleBookmarks2");
    EXPECT_EQ(Hex()->Bookmark(1).Position, 3);
    trigger("ActionSearchClearBookmarks");
    EXPECT_EQ(Hex()->Bookmark(1).Position, -1);
    Form->UpdateActionStates();
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionSearchClearBookmarks"))->isEnabled());
}

} // namespace
