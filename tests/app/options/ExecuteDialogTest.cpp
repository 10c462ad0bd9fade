// The external tools' dialogs: the list dialog works on a copy (OK replaces the settings' list,
// Cancel leaves every tool as it was), its actions' states, and the item dialog's shortcut list,
// placeholder menu and refusal of the stored form's separator.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Dialog.Execute.Edit.h"
#include "app/options/Quillmate.Dialog.Execute.h"
#include "platform/Keys.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Works the list dialog and the item dialog of the external tools without a user. Modal runs go
// through the fixture's Show, which queues the change and the closing before the dialog blocks,
// while other tests drive a dialog object directly. The item dialog is replaced by the static
// OnEditDialog hook, which fills its fields and returns true for OK. Results are read from the
// dialog's own item list or, after a modal run, from the shared settings list.
TExecuteFileLine Tool(const char *AName, const char *AShortcut = "")
{
    return {QString::fromLatin1(AName),
            {QStringLiteral("/bin/") + QString::fromLatin1(AName), QStringLiteral("/w"), QStringLiteral("{Text}"),
             QString::fromLatin1(AShortcut), true, false}};
}

// Compares name and item field by field and in order, so the same tools in another order count as
// different. A field added to TExecuteItem has to be added here too, or a change to it goes
// unnoticed.
bool SameTools(const QList<TExecuteFileLine> &A, const QList<TExecuteFileLine> &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        const TExecuteItem &a = A[i].Item;
        const TExecuteItem &b = B[i].Item;
        if (A[i].Name != B[i].Name || a.Filename != b.Filename || a.WorkingDirectory != b.WorkingDirectory ||
            a.Parameters != b.Parameters || a.Shortcut != b.Shortcut || a.SaveActiveFile != b.SaveActiveFile ||
            a.ShowOutput != b.ShowOutput)
            return false;
    }
    return true;
}

class ExecuteDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
        // A refusal in the dialogs would otherwise wait for a click; its text lands in Asked for
        // the test to read.
        OldHook = SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            Asked << AText;
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The hook is static and would answer for the item dialogs of later tests as well.
        TExecuteDialog::OnEditDialog = nullptr;
        SetMessageDialogFactory(OldFactory);
        SetMessageBoxHook(OldHook);
        // The settings container is shared by the whole process, so the tools this test put there
        // are removed.
        OptionsContainer()->ExecuteFileStrings().clear();
    }

    // Shows the list dialog over the settings' list; AChange works in it, then OK or Cancel.
    static bool Show(const std::function<void(TExecuteDialog &)> &AChange, bool AOK)
    {
        // ClassShowModal blocks in an event loop of its own, so the work is queued first and runs
        // inside that loop, when the dialog is the active modal widget. The captures are copies
        // because the lambda runs later than this line.
        QTimer::singleShot(0, [AChange, AOK] {
            auto *dialog = qobject_cast<TExecuteDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            AChange(*dialog);
            dialog->done(AOK ? mrOk : mrCancel);
        });
        return TExecuteDialog::ClassShowModal(nullptr);
    }

    QTemporaryDir Dir;
    QStringList Asked;
    std::deque<int> Answers;
    TMessageDialogFactory OldFactory;
    TMessageBoxHook OldHook;
};

TEST_F(ExecuteDialogTest, AnEmptyListOffersOnlyInsert)
{
    TExecuteDialog dialog;
    dialog.SetItems({});
    EXPECT_TRUE(dialog.ActionInsert->isEnabled());
    for (QAction *action : {dialog.ActionDelete, dialog.ActionEdit, dialog.ActionMoveUp, dialog.ActionMoveDown,
                            dialog.ActionSort})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // With one tool the dialog has a current row to edit at once, but nothing to swap or to sort.
    dialog.SetItems({Tool("a")});
    EXPECT_TRUE(dialog.ActionEdit->isEnabled());
    EXPECT_FALSE(dialog.ActionMoveUp->isEnabled());
    EXPECT_FALSE(dialog.ActionSort->isEnabled());
}

TEST_F(ExecuteDialogTest, CancelAfterAnyChangeLeavesEveryToolAsItWas)
{
    // Neither sorted nor in reverse, with the first tool out of place, so that both Sort and Move
    // down change the list.
    const QList<TExecuteFileLine> before = {Tool("b", "Ctrl+B"), Tool("a"), Tool("c")};
    using TChange = std::function<void(TExecuteDialog &)>;
    // Takes the place of showing the item dialog: it changes a title, a text and a check box and
    // reports OK, so that Insert and Edit both alter the list.
    TExecuteDialog::OnEditDialog = [](TExecuteEditDialog &ADialog) {
        ADialog.EditTitle->setText(QStringLiteral("changed"));
        ADialog.EditParameters->setText(QStringLiteral("-v"));
        ADialog.CheckBoxShowOutput->setChecked(true);
        return true;
    };
    for (const TChange &change :
         {TChange([](TExecuteDialog &D) { D.ActionInsert->trigger(); }),
          TChange([](TExecuteDialog &D) { D.ActionDelete->trigger(); }),
          TChange([](TExecuteDialog &D) { D.ActionMoveDown->trigger(); }),
          TChange([](TExecuteDialog &D) { D.ActionSort->trigger(); }),
          TChange([](TExecuteDialog &D) { D.ActionEdit->trigger(); })}) {
        // Each round starts from the same list, so a change that leaked through Cancel shows in
        // the round that made it.
        OptionsContainer()->ExecuteFileStrings() = before;
        EXPECT_FALSE(Show(change, false));
        EXPECT_TRUE(SameTools(OptionsContainer()->ExecuteFileStrings(), before));
    }
    // With OK the dialog's list replaces the settings' one.
    EXPECT_TRUE(Show([](TExecuteDialog &D) { D.ActionEdit->trigger(); }, true));
    ASSERT_EQ(OptionsContainer()->ExecuteFileStrings().size(), 3);
    // The first row is current when the dialog opens, so Edit without a click changes the tool
    // "b". Its shortcut, which the hook leaves alone, must survive.
    EXPECT_EQ(OptionsContainer()->ExecuteFileStrings()[0].Name, QStringLiteral("changed"));
    EXPECT_EQ(OptionsContainer()->ExecuteFileStrings()[0].Item.Parameters, QStringLiteral("-v"));
    EXPECT_EQ(OptionsContainer()->ExecuteFileStrings()[0].Item.Shortcut, QStringLiteral("Ctrl+B"));
}

TEST_F(ExecuteDialogTest, InsertTrimsEditKeepsAndMovesKeepTheSelection)
{
    TExecuteDialog dialog;
    dialog.SetItems({Tool("b"), Tool("a")});
    TExecuteDialog::OnEditDialog = [](TExecuteEditDialog &ADialog) {
        // The hook serves both Insert and Edit: a new tool comes with "show output" checked, and
        // an edited one with a title. One of the two must hold in either call.
        EXPECT_TRUE(ADialog.CheckBoxShowOutput->isChecked() || !ADialog.EditTitle->text().isEmpty());
        ADialog.EditTitle->setText(QStringLiteral("  t  "));
        ADialog.EditFilename->setText(QStringLiteral(" /bin/x "));
        return true;
    };
    dialog.ActionInsert->trigger();
    ASSERT_EQ(dialog.FItems.size(), 3);
    // Insert cuts the blanks at both ends, so "  t  " is stored as "t". Edit further down gets the
    // same text and stores it with its blanks.
    EXPECT_EQ(dialog.FItems[2].Name, QStringLiteral("t"));
    EXPECT_EQ(dialog.FItems[2].Item.Filename, QStringLiteral("/bin/x"));
    EXPECT_TRUE(dialog.FItems[2].Item.ShowOutput);
    EXPECT_FALSE(dialog.FItems[2].Item.SaveActiveFile);
    // The new tool becomes the current row, which the Edit that follows relies on.
    EXPECT_EQ(dialog.ListBox->currentRow(), 2);
    dialog.ActionEdit->trigger();
    EXPECT_EQ(dialog.FItems[2].Name, QStringLiteral("  t  "));
    EXPECT_EQ(dialog.FItems[2].Item.Filename, QStringLiteral(" /bin/x "));

    // Row 2 is already the last, so nothing moves. The next step up swaps it with "a" and the
    // selection goes along to row 1.
    dialog.ActionMoveDown->trigger();
    EXPECT_EQ(dialog.ListBox->currentRow(), 2);
    dialog.ActionMoveUp->trigger();
    EXPECT_EQ(dialog.ListBox->currentRow(), 1);
    EXPECT_EQ(dialog.FItems[1].Name, QStringLiteral("  t  "));
    dialog.ListBox->setCurrentRow(0);
    // The same at the other end: the first row cannot go up and keeps its tool.
    dialog.ActionMoveUp->trigger();
    EXPECT_EQ(dialog.ListBox->currentRow(), 0);
    EXPECT_EQ(dialog.FItems[0].Name, QStringLiteral("b"));
    // The blanks in front of "  t  " place it before the letters, which gives "  t  ", "a", "b".
    dialog.ActionSort->trigger();
    EXPECT_EQ(dialog.FItems[0].Name, QStringLiteral("  t  "));
    EXPECT_EQ(dialog.FItems[1].Name, QStringLiteral("a"));
    EXPECT_EQ(dialog.FItems[2].Name, QStringLiteral("b"));
    // The visible list must follow the order of FItems, as both are addressed by the same row.
    EXPECT_EQ(dialog.ListBox->item(1)->text(), QStringLiteral("a"));
}

TEST_F(ExecuteDialogTest, TheShortcutListHasItsTexts)
{
    const QStringList &texts = TExecuteEditDialog::ShortcutTexts();
    // The combo box offers these texts and no blank entry, so "no shortcut" is the index -1 and
    // not a row of its own.
    ASSERT_EQ(texts.size(), 111);
    EXPECT_FALSE(texts.contains(QString()));
    EXPECT_EQ(texts.first(), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(texts.last(), QStringLiteral("Shift+Ins"));
    // Each is what the shortcut-to-text conversion writes for its key.
    for (const QString &text : texts)
        EXPECT_EQ(ShortCutToText(TextToShortCut(text)), text) << text.toStdString();

    // A stored shortcut outside the list opens as none, and OK then stores none.
    TExecuteDialog dialog;
    // A valid key combination, but not one of the 111, so the combo box has nothing to select.
    dialog.SetItems({Tool("a", "Ctrl+Alt+F5")});
    TExecuteDialog::OnEditDialog = [](TExecuteEditDialog &ADialog) {
        EXPECT_EQ(ADialog.ComboBoxShortcut->count(), 111);
        EXPECT_EQ(ADialog.ComboBoxShortcut->currentIndex(), -1);
        return true;
    };
    dialog.ActionEdit->trigger();
    EXPECT_EQ(dialog.FItems[0].Item.Shortcut, QString());
    // A listed one is selected.
    dialog.FItems[0].Item.Shortcut = QStringLiteral("Shift+Ctrl+F3");
    TExecuteDialog::OnEditDialog = [](TExecuteEditDialog &ADialog) {
        EXPECT_EQ(ADialog.ComboBoxShortcut->currentText(), QStringLiteral("Shift+Ctrl+F3"));
        return true;
    };
    dialog.ActionEdit->trigger();
    EXPECT_EQ(dialog.FItems[0].Item.Shortcut, QStringLiteral("Shift+Ctrl+F3"));
}

TEST_F(ExecuteDialogTest, PlaceholdersReplaceTheSelectionAndTheSeparatorIsRefused)
{
    TExecuteEditDialog dialog;
    QStringList captions;
    // Separators are written as "-", so their place in the menu is checked along with the texts.
    for (QAction *action : dialog.PopupMenuParameters->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{"{ActiveFileDrive}", "{ActiveFileExtension}", "{ActiveFilename}",
                                     "{ActiveFilenameOnly}", "{ActiveFilePath}", "-", "{CurrentWord}",
                                     "{SelectedText}", "{Text}"}));
    dialog.EditParameters->setText(QStringLiteral("-a XX -b"));
    // Positions count from 0: in "-a XX -b" the two characters from 3 on are "XX", and the
    // placeholder takes their place.
    dialog.EditParameters->setSelection(3, 2);
    // The separator counts as an action: five file placeholders are 0 to 4, the separator is 5,
    // and {CurrentWord} is 6.
    dialog.PopupMenuParameters->actions().at(6)->trigger();
    EXPECT_EQ(dialog.EditParameters->text(), QStringLiteral("-a {CurrentWord} -b"));

    // The characters between "/w" and "x" are the separator of the stored form. Kept inside a
    // field, they would split it in two when the tool is read back.
    dialog.EditWorkingDirectory->setText(QStringLiteral("/w@#/%&x"));
    bool closed = false;
    // finished is emitted for acceptance and rejection alike, so the flag would catch the dialog
    // closing in either way.
    QObject::connect(&dialog, &QDialog::finished, [&closed] { closed = true; });
    dialog.ButtonOKClick();
    EXPECT_FALSE(closed);
    ASSERT_EQ(Asked.size(), 1);
    // The message names the field that holds the separator, so the user knows which of them to
    // correct.
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("Working directory")));
}

} // namespace
