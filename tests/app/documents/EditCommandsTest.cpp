/*
 * Drives the editor's edit, view and AES commands through real tabs and checks text, caret,
 * selection, clipboard and log. Commands work on the active page and some of them on whatever has
 * the focus, so a test first makes a tab with TextTab and, where it matters, sets the focus. For
 * AES a function in the static TAESDialog::OnExecute fills in the dialog and returns its result,
 * and the command goes on from there. That hook, the clipboard, the options and the secret store
 * are shared by the tests of one process.
 */
#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.Dialog.AES.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.Edit.h"
#include "platform/SecretStore.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace documents;

namespace {

class EditCommands : public TDocumentFixture
{
protected:
    void TearDown() override
    {
        // OnExecute is static and outlives the test, and some tests store lambdas that refer to
        // their own locals; left in place, it could be called from a later test when those locals
        // are gone.
        TAESDialog::OnExecute = nullptr;
        TDocumentFixture::TearDown();
    }

    // The counter gives edit1.txt, edit2.txt and so on, so two tabs of one test never share a
    // path. The new tab becomes the active page, because the commands take no tab and work on that
    // one.
    TsTabSheet *TextTab(const QString &AText)
    {
        TsTabSheet *tab = Modified(Path(QStringLiteral("edit%1.txt").arg(++Documents)), AText);
        Editor->SetActivePage(tab);
        return tab;
    }

    // A lower editor below the main one, as a split view shows it.
    static TWrenpad *Split(TsTabSheet *ATab, const QString &AText)
    {
        auto *split = new TWrenpad(ATab);
        ATab->FPanelContent->layout()->addWidget(split);
        split->SetText(AText);
        split->show();
        ATab->FSplitEditor = split;
        ATab->FSplit = true;
        return split;
    }

    // A widget gets the keyboard focus only in an active window, so the window is activated first.
    // The events are processed before returning, so that the focus has moved when the next command
    // looks for its target.
    static void Focus(QWidget *AWidget)
    {
        AWidget->window()->activateWindow();
        AWidget->setFocus();
        QCoreApplication::processEvents();
    }

    int Documents = 0;
};

TEST_F(EditCommands, CaretCommandsActOnTheFocusedSplitEditor)
{
    TsTabSheet *tab = TextTab(QStringLiteral("main 1\nmain 2"));
    TWrenpad *split = Split(tab, QStringLiteral("split 1\nsplit 2"));
    struct Case
    {
        bool SplitFocused;
    } cases[] = {{true}, {false}};
    for (const Case &c : cases) {
        TWrenpad *target = c.SplitFocused ? split : tab->FEditor;
        TWrenpad *other = c.SplitFocused ? tab->FEditor : split;
        Focus(target);
        ASSERT_EQ(Editor->CommandTargetEditor(), target);
        const QString otherText = other->Text();
        // Positions are {character, line}, the character counted from 1 and the line from 0: {1,
        // 0} is the start of the text.
        target->SetTextPosition({1, 0});
        other->SetTextPosition({1, 0});
        Editor->MoveCaretDown();
        EXPECT_EQ(target->TextPosition().Line, 1) << c.SplitFocused;
        EXPECT_EQ(other->TextPosition().Line, 0) << c.SplitFocused;

        // Both rounds share one tab and the first leaves its cut behind, so the texts are read
        // anew. This one serves the undo and the expected cut.
        const QString before = target->Text();
        Type(target, {1, 0}, QStringLiteral("X"));
        Editor->Undo();
        EXPECT_EQ(target->Text(), before) << c.SplitFocused;

        // The end is exclusive: characters 1 and 2 of the second line are cut, "sp" from "split 2"
        // and "ma" from "main 2".
        target->SetSelectionStartPosition({1, 1});
        target->SetSelectionEndPosition({3, 1});
        Editor->Cut();
        EXPECT_EQ(QApplication::clipboard()->text(), before.section(u'\n', 1).left(2)) << c.SplitFocused;
        EXPECT_EQ(other->Text(), otherText) << c.SplitFocused;
    }
}

TEST_F(EditCommands, PasteAndSelectAllFollowTheSearchBox)
{
    TsTabSheet *tab = TextTab(QStringLiteral("document"));
    ASSERT_TRUE(Editor->ToggleSearch(true));
    auto *box = qobject_cast<QComboBox *>(tab->FComboBoxSearchText);
    box->setEditText(QStringLiteral("old"));
    // With the old text selected the paste replaces it; otherwise the box would hold both words.
    box->lineEdit()->selectAll();
    Focus(box->lineEdit());
    QApplication::clipboard()->setText(QStringLiteral("needle"));
    Editor->Paste();
    EXPECT_EQ(box->currentText(), QStringLiteral("needle"));
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("document"));
    EXPECT_EQ(OptionsContainer()->FileSpecificSearchText(), QStringLiteral("needle"));

    // The document may have a selection already, so SelectAll is checked for leaving it alone, not
    // for leaving it empty.
    const QString selectedBefore = tab->FEditor->SelectedText();
    Editor->SelectAll();
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("needle"));
    EXPECT_EQ(tab->FEditor->SelectedText(), selectedBefore);

    // In the editor the same commands work on the document.
    Focus(tab->FEditor);
    tab->FEditor->ClearSelection();
    // "document" has 8 characters, so character 9 is the place behind the last one and the paste
    // appends.
    tab->FEditor->SetTextPosition({9, 0});
    Editor->Paste();
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("documentneedle"));
    Editor->SelectAll();
    EXPECT_EQ(tab->FEditor->SelectedText(), QStringLiteral("documentneedle"));
}

TEST_F(EditCommands, PositionForwarders)
{
    TsTabSheet *tab = TextTab(QStringLiteral("0123456789\nabcdefghij\n\nline 3\nline 4\nline 5\nline 6\nline 7\n"
                                             "line 8\nline 9\nline 10 is long\nline 11"));
    struct Case
    {
        void (TEditor::*Command)(int);
        int Value;
        TWrenpadTextPosition Caret;
        bool Selects;
    } cases[] = {{&TEditor::MoveCaretX, 5, {5, 1}, false},
                 {&TEditor::MoveCaretY, 3, {3, 3}, false},
                 {&TEditor::SelectionCaretX, 7, {7, 1}, true},
                 {&TEditor::SelectionCaretY, 10, {3, 10}, true}};
    for (const Case &c : cases) {
        // Start of every round, and the fixed end of the selection in the two selecting commands.
        tab->FEditor->SetTextPosition({3, 1});
        (Editor.get()->*c.Command)(c.Value);
        EXPECT_EQ(tab->FEditor->TextPosition(), c.Caret) << c.Value;
        EXPECT_EQ(tab->FEditor->SelectionAvailable(), c.Selects) << c.Value;
        if (c.Selects) {
            EXPECT_EQ(tab->FEditor->SelectionStartPosition(), (TWrenpadTextPosition{3, 1})) << c.Value;
        }
    }
}

TEST_F(EditCommands, ViewTogglesReachEveryTab)
{
    TsTabSheet *first = TextTab(QStringLiteral("a"));
    TsTabSheet *second = TextTab(QStringLiteral("b"));
    const bool before = OptionsContainer()->SpecialCharsVisible();
    EXPECT_EQ(Editor->ToggleSpecialChars(), !before);
    for (TsTabSheet *tab : {first, second}) {
        EXPECT_EQ(tab->FEditor->SpecialChars().Visible(), !before);
        EXPECT_EQ(tab->FEditor->SpecialChars().LineBreak().Visible(), !before);
    }
    EXPECT_EQ(Editor->ToggleSpecialChars(), before);

    Editor->ToggleSelectionMode();
    for (TsTabSheet *tab : {first, second}) {
        EXPECT_EQ(tab->FEditor->Selection().Mode(), TWrenpadSelectionMode::smColumn);
        EXPECT_FALSE(tab->FEditor->Selection().Options().Contains(TWrenpadSelectionOption::soALTSetsColumnMode));
    }
    Editor->ToggleWordWrap();
    Editor->ToggleLineNumbers();
    for (TsTabSheet *tab : {first, second}) {
        // Compared with the option rather than with true or false, so the check holds whatever
        // state the toggle started from.
        EXPECT_EQ(tab->FEditor->WordWrap().Active(), OptionsContainer()->WordWrapActive());
        EXPECT_EQ(tab->FEditor->LeftMargin().LineNumbers().Visible(), OptionsContainer()->LineNumbersEnabled());
    }
    Editor->ToggleCanClose();
    // Unlike the toggles above, this one leaves the other tab alone; the active one is the second,
    // made last.
    EXPECT_FALSE(second->FCanClose);
    EXPECT_TRUE(first->FCanClose);
}

class AESCommands : public EditCommands
{
protected:
    // The dialog answers with these choices.
    void Choose(const QString &AKey, int AKeySize, int AMode, bool APadding, const QString &AIV = QString(),
                int AResult = QDialog::Accepted)
    {
        // Captured by value, since the function runs when a command opens the dialog, after Choose
        // has returned. It stays set, so one Choose serves an encryption and the decryption after
        // it.
        TAESDialog::OnExecute = [=](TAESDialog &ADialog) {
            ADialog.ComboBoxCipherMode->setCurrentIndex(AMode);
            ADialog.ComboBoxKeySize->setCurrentIndex(AKeySize);
            ADialog.EditSecretKey->setText(AKey);
            ADialog.EditIV->setText(AIV);
            ADialog.CheckBoxPKCS7Padding->setChecked(APadding);
            // An accepted answer must also pass ValidateInput; if the input is refused, the dialog
            // counts as cancelled. A rejected answer skips the check.
            return AResult == QDialog::Accepted && !ADialog.ValidateInput() ? int(QDialog::Rejected) : AResult;
        };
    }
};

// An outside tool is the yardstick, as a round trip alone would not notice a mistake made alike in
// both directions. Key size index 0 is 128 bits, hence the 16-character key.
TEST_F(AESCommands, EncryptionMatchesOpenSSLAndDecryptsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_FAIL()
            << "openssl is not installed: install the Debian package \"openssl\" (scripts/install-deps)";
    const QString key = QStringLiteral("0123456789abcdef");
    const QString iv = QStringLiteral("fedcba9876543210");
    // The rows cover a short text, a text of exactly one block, where padding adds a whole second
    // one (16 bytes become 32), and a text with more UTF-8 bytes than characters.
    struct Case
    {
        const char *Text;
        int Mode; // 0 ECB, 1 CBC
        const char *Cipher;
    } cases[] = {{"abc", 1, "-aes-128-cbc"}, {"0123456789abcdef", 0, "-aes-128-ecb"}, {"grüße, 😀", 1, "-aes-128-cbc"}};
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        TsTabSheet *tab = TextTab(text);
        Choose(key, 0, c.Mode, true, c.Mode == 1 ? iv : QString());
        Editor->EncryptAES();
        const QString encrypted = tab->FEditor->Text();
        QProcess openssl;
        // openssl takes the key as hex, so its 16 bytes become 32 digits. -nosalt keeps a salt
        // header out of the output and -A puts the Base64 on one line, ready to compare.
        QStringList arguments{QStringLiteral("enc"), QString::fromLatin1(c.Cipher), QStringLiteral("-K"),
                              QString::fromLatin1(key.toLatin1().toHex()), QStringLiteral("-nosalt"),
                              QStringLiteral("-base64"), QStringLiteral("-A")};
        if (c.Mode == 1)
            arguments << QStringLiteral("-iv") << QString::fromLatin1(iv.toLatin1().toHex());
        openssl.start(QStringLiteral("openssl"), arguments);
        openssl.write(text.toUtf8());
        // openssl reads to the end of its input; with the channel left open it would not finish.
        openssl.closeWriteChannel();
        ASSERT_TRUE(openssl.waitForFinished());
        EXPECT_EQ(encrypted, QString::fromLatin1(openssl.readAllStandardOutput()).trimmed()) << c.Text;
        Editor->DecryptAES();
        EXPECT_EQ(tab->FEditor->Text(), text) << c.Text;
        EXPECT_EQ(tab->FEditor->TextPosition(), (TWrenpadTextPosition{1, 0}));
    }
    // "abc" with padding: one block, 24 characters of Base64.
    TsTabSheet *tab = TextTab(QStringLiteral("abc"));
    Choose(key, 0, 1, true);
    Editor->EncryptAES();
    EXPECT_EQ(tab->FEditor->Text().size(), 24);
    // 16 bytes are five groups of three and one byte over, so the Base64 ends in two padding
    // signs.
    EXPECT_TRUE(tab->FEditor->Text().endsWith(QStringLiteral("==")));
    Editor->Undo();
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("abc"));
}

TEST_F(AESCommands, FailuresLeaveTheText)
{
    // The first row decrypts with a key that does not fit, the second encrypts 14 bytes, no
    // multiple of 16, in ECB mode without padding. Neither text has trailing blanks, which even a
    // failed run removes, so both must stay exactly as they are.
    struct Case
    {
        const char *Text;
        bool Encrypt;
        const char *Key;
        int Mode;
        bool Padding;
    } cases[] = {{"Pp4NC7vaVcmwVUXG3bJnlA==", false, "wrong-key-012345", 1, true},
                 {"not a multiple", true, "0123456789abcdef", 0, false}};
    for (const Case &c : cases) {
        TsTabSheet *tab = TextTab(QString::fromLatin1(c.Text));
        Log.Messages.clear();
        Choose(QString::fromLatin1(c.Key), 0, c.Mode, c.Padding);
        if (c.Encrypt)
            Editor->EncryptAES();
        else
            Editor->DecryptAES();
        EXPECT_EQ(tab->FEditor->Text(), QString::fromLatin1(c.Text)) << c.Text;
        EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("Invalid input.")}) << c.Text;
    }
    // Without padding CBC keeps the length (the last part in 8-bit feedback mode) and comes back.
    TsTabSheet *tab = TextTab(QStringLiteral("not a multiple"));
    Choose(QStringLiteral("0123456789abcdef"), 0, 1, false);
    Editor->EncryptAES();
    EXPECT_EQ(QByteArray::fromBase64(tab->FEditor->Text().toLatin1()).size(), 14);
    Editor->DecryptAES();
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("not a multiple"));
}

TEST_F(AESCommands, InputChecksInOrder)
{
    TAESDialog dialog;
    Log.Messages.clear();
    // ValidateInput stops at the first fault, so each row logs one message. The third row shows
    // that a given IV is measured even in ECB mode: 15 characters are refused. The last has a
    // 16-character key where 192 bits need 24.
    struct Case
    {
        int Mode, KeySize;
        const char *IV, *Key, *Message;
    } cases[] = {{-1, 0, "", "", "Select cipher mode."},
                 {1, -1, "", "", "Select key size in bits."},
                 {0, 0, "123456789012345", "0123456789abcdef", "Length of initialization vector (IV) must be 16."},
                 {1, 1, "", "0123456789abcdef", "Length of secret key must be 24 for 192 bits key size."}};
    for (const Case &c : cases) {
        dialog.ComboBoxCipherMode->setCurrentIndex(c.Mode);
        dialog.ComboBoxKeySize->setCurrentIndex(c.KeySize);
        dialog.EditIV->setText(QString::fromLatin1(c.IV));
        dialog.EditSecretKey->setText(QString::fromLatin1(c.Key));
        Log.Messages.clear();
        EXPECT_FALSE(dialog.ValidateInput()) << c.Message;
        EXPECT_EQ(Log.Messages, QStringList{QString::fromLatin1(c.Message)});
    }
}

TEST_F(AESCommands, OneUndoStepBringsTextAndCaretBackAndTrailingBlanksGo)
{
    // The selection is encrypted; the trailing blanks of every line go with the run.
    TsTabSheet *tab = TextTab(QStringLiteral("keep  \nsecret\nend "));
    TWrenpad *editor = tab->FEditor;
    editor->SetSelectionStartPosition(TWrenpadTextPosition{1, 1});
    editor->SetSelectionEndPosition(TWrenpadTextPosition{7, 1});
    Choose(QStringLiteral("0123456789abcdef"), 0, 1, true);
    Editor->EncryptAES();
    const QStringList lines = editor->Text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("keep"));
    // The 6 bytes of the selected word are padded to one block of 16, which is 24 characters of
    // Base64.
    EXPECT_EQ(lines[1].size(), 24);
    EXPECT_EQ(lines[2], QStringLiteral("end"));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{1, 0}));
    // A failed run trims too, and is one step like a good one.
    Log.Messages.clear();
    editor->SetText(QStringLiteral("not base64 at all  "));
    editor->SetTextPosition(TWrenpadTextPosition{5, 0});
    Choose(QStringLiteral("0123456789abcdef"), 0, 1, true);
    Editor->DecryptAES();
    EXPECT_EQ(editor->Text(), QStringLiteral("not base64 at all"));
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("Invalid input.")});
    // Nothing was decrypted, so this step holds just the trimming, and undoing it brings back both
    // blanks and the caret.
    Editor->Undo();
    EXPECT_EQ(editor->Text(), QStringLiteral("not base64 at all  "));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{5, 0}));
}

TEST_F(AESCommands, TheOKButtonNamesTheDirectionAndTheLabelsCount)
{
    const struct
    {
        bool Encrypt;
        const char *Button, *Caption;
    } cases[] = {{true, "Encrypt", "AES Encryption"}, {false, "Decrypt", "AES Decryption"}};
    for (const auto &c : cases) {
        TsTabSheet *tab = TextTab(QStringLiteral("text"));
        QString button, caption, keyLabel, ivLabel;
        // The texts are copied out here, while the dialog exists; it is deleted at the end of the
        // statement that calls Execute.
        TAESDialog::OnExecute = [&](TAESDialog &ADialog) {
            button = ADialog.ButtonOK->text();
            caption = ADialog.windowTitle();
            // Index 1 is 192 bits, so the key label counts towards 24 and "abc" gives [3/24]. The
            // IV label counts towards 16, the block size of AES.
            ADialog.ComboBoxKeySize->setCurrentIndex(1);
            ADialog.EditSecretKey->setText(QStringLiteral("abc"));
            ADialog.EditIV->setText(QStringLiteral("12345"));
            keyLabel = ADialog.EditSecretKey->BoundLabel()->text();
            ivLabel = ADialog.EditIV->BoundLabel()->text();
            return int(QDialog::Rejected);
        };
        std::unique_ptr<TAESDialog>(AESDialog())
            ->Execute(c.Encrypt ? TAESExecuteType::etEncrypt : TAESExecuteType::etDecrypt, tab->FEditor);
        EXPECT_EQ(button, QString::fromLatin1(c.Button));
        EXPECT_EQ(caption, QString::fromLatin1(c.Caption));
        EXPECT_EQ(keyLabel, QStringLiteral("Secret Key [3/24]"));
        EXPECT_EQ(ivLabel, QStringLiteral("IV (optional) [5/16]"));
    }
}

// With a settings file: the key of a ticked Save box goes into the secret store and comes back in
// the next run; no file of the settings folder holds it, in the clear or as Base64.
TEST_F(AESCommands, TheSavedKeyComesBackFromTheSecretStore)
{
    AppParams.UseIni = true;
    const QString folder = QFileInfo(GetSettingsFileName(2)).absolutePath();
    // Makes a fresh store on the same folder, so the second one has nothing in memory from the
    // first and must find the key on disk. The backend is chosen before the move, which leaves the
    // local pointer empty.
    auto useStore = [&] {
        auto store = std::make_unique<TSecretStore>(folder);
        store->SetBackend(TSecretStore::TBackend::File);
        SetSecretStore(std::move(store));
    };
    useStore();
    const QString key = QStringLiteral("k3y-0f-24-characters!!!!");
    // One use of the dialog from start to end, with a new tab, an empty log and a new dialog.
    // AFill plays the user and has to end with a click on a button, because the hook returns the
    // result which that click leaves in the dialog.
    auto run = [&](const std::function<void(TAESDialog &)> &AFill) {
        TsTabSheet *tab = TextTab(QStringLiteral("text"));
        Log.Messages.clear();
        TAESDialog::OnExecute = [&](TAESDialog &ADialog) {
            AFill(ADialog);
            return ADialog.result();
        };
        std::unique_ptr<TAESDialog>(AESDialog())->Execute(TAESExecuteType::etEncrypt, tab->FEditor);
    };
    run([&](TAESDialog &ADialog) {
        EXPECT_FALSE(ADialog.CheckBoxSecretKeySave->isChecked());
        ADialog.ComboBoxKeySize->setCurrentIndex(1);
        ADialog.EditSecretKey->setText(key);
        ADialog.CheckBoxSecretKeySave->setChecked(true);
        ADialog.ButtonOK->click();
    });
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join(QLatin1Char('\n')).toStdString();
    const QString stored =
        TIniFile(GetSettingsFileName(2))
            .ReadString(QStringLiteral("AESOptions"), QStringLiteral("SecretKey"), QString());
    // The settings hold a reference in place of the key; the key itself has to be fetched from the
    // store.
    EXPECT_TRUE(TSecretStore::IsReference(stored)) << stored.toStdString();
    QStringList holding;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QByteArray bytes = testsupport::ReadAll(file);
        // Searched for are the UTF-8 bytes, their Base64, the same less its last four characters,
        // so that a cut-off copy is found too, and the UTF-16 bytes a QString has in memory.
        for (const QByteArray &form :
             {key.toUtf8(), key.toUtf8().toBase64(), key.toUtf8().toBase64().chopped(4),
              QByteArray(reinterpret_cast<const char *>(key.utf16()), key.size() * 2)})
            if (bytes.contains(form))
                holding << file;
    }
    EXPECT_TRUE(holding.isEmpty()) << holding.join(QLatin1Char('\n')).toStdString();

    // The next run, with a store made afresh: the key and the tick are back.
    useStore();
    QString shown;
    bool ticked = false;
    run([&](TAESDialog &ADialog) {
        shown = ADialog.EditSecretKey->text();
        ticked = ADialog.CheckBoxSecretKeySave->isChecked();
        ADialog.ButtonCancel->click();
    });
    EXPECT_EQ(shown, key);
    EXPECT_TRUE(ticked);

    // A plain key, as older files hold it, is the key itself; saved again it moves into the store.
    {
        // The block ends before the next run, so the file is written and this object gone when the
        // dialog reads the settings.
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteString(QStringLiteral("AESOptions"), QStringLiteral("SecretKey"),
                        QStringLiteral("plain-key-of-24-chars!!!"));
        ini.UpdateFile();
    }
    // Neither the key size nor the tick is set here: both must come back from the first run, or
    // the 24-character key would not fit and would not move into the store.
    run([&](TAESDialog &ADialog) {
        shown = ADialog.EditSecretKey->text();
        ADialog.ButtonOK->click();
    });
    EXPECT_EQ(shown, QStringLiteral("plain-key-of-24-chars!!!"));
    EXPECT_FALSE(testsupport::ReadAll(GetSettingsFileName(2)).contains("plain-key-of-24-chars"));
    // Without the tick the key is neither read nor written.
    run([&](TAESDialog &ADialog) {
        ADialog.CheckBoxSecretKeySave->setChecked(false);
        ADialog.EditSecretKey->setText(QStringLiteral("another-key-of-24-chars!"));
        ADialog.ButtonOK->click();
    });
    run([&](TAESDialog &ADialog) {
        shown = ADialog.EditSecretKey->text();
        ADialog.ButtonCancel->click();
    });
    EXPECT_TRUE(shown.isEmpty());
    // Store and flag are global, so they are put back for the tests that follow in this process.
    SetSecretStore(nullptr);
    AppParams.UseIni = false;
}

} // namespace
