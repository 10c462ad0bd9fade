/*
 * Drives the find-in-files dialog and the item list dialog through their real widgets and
 * callbacks, then checks what they return, show and store. The fixture points the global
 * application parameters at a temporary folder, and the tests that look at stored settings reopen
 * the file that GetSettingsFileName(4) names. Choices flow from the widgets through done(Accepted)
 * into that file, and a second dialog reads them back. No test waits for a user: keys are sent as
 * events, prompts are answered by callbacks, and a modal list is worked from a timer.
 */
#include "app/files/Quillmate.Dialog.FindInFiles.h"
#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FindInFilesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppParams.UseIni = true;
        // QTemporaryDir::path() has no slash at its end, so one is added here.
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        OptionsContainer()->NoIni();
    }
    QTemporaryDir FDir;
};

TEST_F(FindInFilesDialogTest, OkStoresChoicesAndHistoriesInTheUnicodeSettings)
{
    TFindInFilesDialog dialog;
    // No choices have been stored in this test's new folder yet, so whatever the test does not set
    // below keeps its starting value.
    dialog.ReadIniFile();
    dialog.RadioButtonSearchInDirectories->setChecked(true);
    // "foo" is put second on purpose: accepting it as the search text must move it to the front
    // without a duplicate, giving 0=foo, 1=old and no entry 2.
    dialog.ComboBoxTextToFind->addItems({QStringLiteral("old"), QStringLiteral("foo")});
    dialog.SetFindWhat(QStringLiteral("foo"));
    dialog.SetDirectories(FDir.path());
    // A mask of blanks alone counts as no mask, and FileType() answers with the one for all files.
    dialog.ComboBoxFileMask->setEditText(QStringLiteral("  "));
    EXPECT_EQ(dialog.FileType(), QStringLiteral("*.*"));
    dialog.ComboBoxFileMask->setEditText(QStringLiteral("*.txt"));
    dialog.CheckBoxMatchCase->setChecked(true);
    dialog.SetSearchEngine(TWrenpadSearchEngine::seRegularExpression);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    QFile raw(GetSettingsFileName(4));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The raw bytes are read first because FF FE, the UTF-16 little-endian mark, shows the
    // encoding on disk, which reading through TIniFile would not.
    EXPECT_EQ(raw.read(2), testsupport::Hex("FF FE"));
    raw.close();
    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    EXPECT_EQ(ini.ReadString(QStringLiteral("FindInFiles"), QStringLiteral("Engine"), QString()),
              QStringLiteral("2"));
    // Only SearchInDirectories and CaseSensitive were switched on above; IncludeSubDirectories is
    // True without being touched, so this table also pins the starting values.
    const std::pair<const char *, const char *> booleans[] = {
        {"SearchInDirectories", "True"}, {"SearchInCurrentFile", "False"}, {"IgnoreComments", "False"},
        {"CaseSensitive", "True"},       {"WholeWords", "False"},          {"IncludeSubDirectories", "True"},
        {"ShowOnlyResult", "False"}};
    for (const auto &[key, value] : booleans)
        EXPECT_EQ(ini.ReadString(QStringLiteral("FindInFilesOptions"), QString::fromLatin1(key), QString()),
                  QString::fromLatin1(value))
            << key;
    EXPECT_EQ(ini.ReadString(QStringLiteral("FindInFilesOptions"), QStringLiteral("Directory"), QString()),
              FDir.path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("TextToFindItems"), QStringLiteral("0"), QString()),
              QStringLiteral("foo"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TextToFindItems"), QStringLiteral("1"), QString()),
              QStringLiteral("old"));
    EXPECT_FALSE(ini.ValueExist(QStringLiteral("TextToFindItems"), QStringLiteral("2")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FindInFilesFileMasks"), QStringLiteral("0"), QString()),
              QStringLiteral("*.txt"));

    // The next showing reads them back.
    TFindInFilesDialog again;
    again.ReadIniFile();
    EXPECT_EQ(again.SearchEngine(), TWrenpadSearchEngine::seRegularExpression);
    EXPECT_TRUE(again.SearchMatchCase());
    EXPECT_TRUE(again.SearchInDirectories());
    EXPECT_EQ(again.FindWhat(), QStringLiteral("foo"));
}

TEST_F(FindInFilesDialogTest, EnterInTheTextBoxStartsTheSearch)
{
    TFindInFilesDialog dialog;
    dialog.RadioButtonSearchInDirectories->setChecked(true);
    dialog.SetDirectories(FDir.path());
    dialog.SetFindWhat(QStringLiteral("foo"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.ComboBoxTextToFind->setFocus();
    QApplication::processEvents();
    // Some platforms do not activate the window, which leaves no focus widget; the key then goes
    // straight to the combo box.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.ComboBoxTextToFind;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // The dialog lives on the stack, so its widgets still exist for the release even if the press
    // has already closed it.
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FindInFilesDialogTest, AnEmptyFolderPieceKeepsTheDialogOpen)
{
    // Splitting at the semicolons leaves an empty piece in the middle of the first text and at the
    // end of the second; neither may be skipped silently.
    for (const QString &folders :
         {FDir.path() + QStringLiteral(";;") + FDir.path(), FDir.path() + QLatin1Char(';')}) {
        TFindInFilesDialog dialog;
        dialog.SetFindWhat(QStringLiteral("foo"));
        dialog.SetDirectories(folders);
        QStringList errors;
        dialog.OnError = [&](const QString &AText) { errors.append(AText); };
        // -1 is neither Accepted nor Rejected, so finding it unchanged shows that done() gave up
        // before setting a result.
        dialog.setResult(-1);
        dialog.done(QDialog::Accepted);
        EXPECT_EQ(dialog.result(), -1) << folders.toStdString();
        // Exactly one message: the pieces that name the existing folder add none.
        EXPECT_EQ(errors, QStringList{QStringLiteral("Directory \"\" does not exist")});
    }
}

TEST_F(FindInFilesDialogTest, ItemListInsertsEditsAndFlagsAdmin)
{
    TItemListDialog dialog;
    dialog.SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QString seen;
    bool seenAdmin = false;
    QString answer = QStringLiteral("new");
    bool answerAdmin = false;
    // Stands in for the prompt: AText and AAdmin bring in the current values, which are recorded,
    // and carry the answer out. Returning true makes the dialog take it.
    dialog.OnQuery = [&](const QString &, QString &AText, bool, bool &AAdmin) {
        seen = AText;
        seenAdmin = AAdmin;
        AText = answer;
        AAdmin = answerAdmin;
        return true;
    };
    // Insertion goes before the current row: with row 2 of a, b, c the new item lands between b
    // and c.
    dialog.ListBox->setCurrentRow(2);
    dialog.Insert();
    EXPECT_EQ(dialog.Items(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new"),
                                           QStringLiteral("c")}));
    // With no current row there is nothing to insert before, so the item goes to the end.
    dialog.ListBox->setCurrentRow(-1);
    dialog.Insert();
    EXPECT_EQ(dialog.Items().last(), QStringLiteral("new"));

    dialog.SetShowAdmin(true);
    // With the admin flag shown, the " (admin)" ending is taken off the text and passed as the
    // flag, then put back when the answer sets it: "x (admin)" is queried as "x" with true.
    dialog.SetItems({QStringLiteral("x (admin)")});
    dialog.ListBox->setCurrentRow(0);
    answer = QStringLiteral("x");
    dialog.Edit();
    EXPECT_EQ(seen, QStringLiteral("x"));
    EXPECT_TRUE(seenAdmin);
    EXPECT_EQ(dialog.Items(), QStringList{QStringLiteral("x")});
    answerAdmin = true;
    // Relies on row 0 still being current after the first edit.
    dialog.Edit();
    EXPECT_EQ(dialog.Items(), QStringList{QStringLiteral("x (admin)")});

    // Moves keep the ends in place; sorting ignores case.
    dialog.SetItems({QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")});
    dialog.ListBox->setCurrentRow(0);
    dialog.MoveUp();
    dialog.ListBox->setCurrentRow(2);
    dialog.MoveDown();
    EXPECT_EQ(dialog.Items(), (QStringList{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
    // An ordering by character code would give C, a, b, since capitals come before small letters.
    dialog.Sort();
    EXPECT_EQ(dialog.Items(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
}

TEST_F(FindInFilesDialogTest, HistoryEditorsReplaceTheItemsOnlyOnOk)
{
    TFindInFilesDialog dialog;
    dialog.ComboBoxTextToFind->addItems({QStringLiteral("a"), QStringLiteral("b")});
    const auto edit = [&](const std::function<void(TItemListDialog &)> &AUser) {
        // EditItems blocks in the modal dialog's own event loop, so the step is queued first and
        // runs inside that loop. The references it captures stay valid because this call has not
        // returned yet.
        QTimer::singleShot(0, [&] {
            auto *list = qobject_cast<TItemListDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            // Holds for both calls below, so the second also proves that the cancelled edit
            // changed nothing.
            EXPECT_EQ(list->Items(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            AUser(*list);
        });
        dialog.EditItems(dialog.ComboBoxTextToFind, QStringLiteral("TextToFindItems"),
                         QStringLiteral("TextToFindItems"));
    };
    const auto items = [&] {
        QStringList texts;
        for (int i = 0; i < dialog.ComboBoxTextToFind->count(); ++i)
            texts.append(dialog.ComboBoxTextToFind->itemText(i));
        return texts;
    };
    const auto stored = [] {
        // Opened anew on each call, so the values come from the file and not from the dialog's
        // memory.
        TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
        QStringList values;
        ini.ReadSectionValues(QStringLiteral("TextToFindItems"), values);
        return values;
    };
    // Cancel after clearing everything leaves the list as it was.
    edit([](TItemListDialog &AList) {
        AList.ClearAll();
        EXPECT_TRUE(AList.Items().isEmpty());
        // reject() is virtual, so calling it through QDialog still runs an override in the list
        // dialog.
        static_cast<QDialog &>(AList).reject();
    });
    EXPECT_EQ(items(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(stored().isEmpty());
    // OK takes the edited list and writes it at once.
    edit([](TItemListDialog &AList) {
        AList.ListBox->setCurrentRow(0);
        AList.Delete();
        static_cast<QDialog &>(AList).accept();
    });
    EXPECT_EQ(items(), QStringList{QStringLiteral("b")});
    // The keys are numbered afresh: b was item 1 and is stored as 0 once a is gone.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("0=b")});
}

} // namespace
