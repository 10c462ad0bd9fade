/*
 * Encrypts or decrypts an editor's text with AES, using settings taken from a modal dialog.
 * Execute fills the controls from the INI file, shows the dialog and, once it is confirmed, sends
 * the selected text or all of it through the functions in namespace aes and puts the result in its
 * place. Encrypted text is held as Base64. The cipher functions keep no state and report failure
 * by throwing, which Execute turns into a message. The bare label captions are kept in FSecretKey
 * and FIV, so that the character counts can be rebuilt from them.
 */
#include "app/documents/Quillmate.Dialog.AES.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Undo.List.h"
#include "platform/Encoding.h"
#include "platform/Format.h"
#include "platform/SecretStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <openssl/evp.h>

#include <memory>

// When set, Execute calls this in place of ShowModal and reads its return value as the dialog's
// result.
std::function<int(TAESDialog &ADialog)> TAESDialog::OnExecute;

namespace aes {
namespace {

// ACFB8 outranks ACBC, so the tail in Transform, which passes both as true, gets the CFB cipher.
// The default case serves 32 bytes.
const EVP_CIPHER *CipherOf(int AKeyLength, bool ACBC, bool ACFB8)
{
    switch (AKeyLength) {
    case 16:
        return ACFB8 ? EVP_aes_128_cfb8() : ACBC ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
        return ACFB8 ? EVP_aes_192_cfb8() : ACBC ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    default:
        return ACFB8 ? EVP_aes_256_cfb8() : ACBC ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    }
}

// Throws on other sizes before a key is built, so CipherOf is handed only 16, 24 or 32.
int KeyLengthOfBits(int AKeySizeInBits)
{
    switch (AKeySizeInBits) {
    case 128:
        return 16;
    case 192:
        return 24;
    case 256:
        return 32;
    default:
        throw Exception(QStringLiteral("Unsupported key size: %1").arg(AKeySizeInBits));
    }
}

// One pass of the cipher without padding of its own.
QByteArray RunCipher(const EVP_CIPHER *ACipher, const QByteArray &AKey, const QByteArray &AIV, const QByteArray &AData,
                     bool AEncrypt)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    // OpenSSL reads through raw pointers, so the key must have the length ACipher expects and the
    // IV needs 16 bytes, although ECB makes no use of it.
    if (!context ||
        EVP_CipherInit_ex(context.get(), ACipher, nullptr, reinterpret_cast<const unsigned char *>(AKey.constData()),
                          reinterpret_cast<const unsigned char *>(AIV.constData()), AEncrypt ? 1 : 0) != 1)
        throw Exception(QStringLiteral("The cipher could not be set up"));
    // OpenSSL pads by default, which would add bytes on encryption and strip them on decryption.
    // With that off, the final call fails on an incomplete block, so callers pass whole blocks or
    // use 8-bit CFB, which works byte by byte.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // The spare bytes cover what OpenSSL may write beyond the input size; the surplus is cut off
    // below.
    QByteArray result(AData.size() + 32, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char *>(result.data()), &written,
                         reinterpret_cast<const unsigned char *>(AData.constData()), int(AData.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char *>(result.data()) + written, &last) != 1)
        throw Exception(QStringLiteral("The cipher failed"));
    result.truncate(written + last);
    return result;
}

// Whole blocks in the mode; a final partial block (CBC only) in 8-bit CFB from the last ciphertext block.
QByteArray Transform(const QByteArray &AData, const QByteArray &AKey, const QByteArray &AIV, bool ACBC, bool AEncrypt)
{
    // The division rounds down to whole blocks: 20 bytes give 16 and a tail of 4, while 10 bytes
    // give 0 and are all tail.
    const qsizetype whole = AData.size() / 16 * 16;
    if (whole != AData.size() && !ACBC)
        throw Exception(QStringLiteral("The data is not a whole number of blocks"));
    const int keyLength = int(AKey.size());
    QByteArray result = whole > 0 ? RunCipher(CipherOf(keyLength, ACBC, false), AKey, AIV, AData.left(whole), AEncrypt)
                                  : QByteArray();
    if (whole != AData.size()) {
        // Both directions must start the tail from the same ciphertext: encryption finds it in its
        // output, decryption in its input. For 20 bytes that is bytes 0 to 15. With fewer than 16
        // bytes there is no earlier block, and the IV takes its place.
        const QByteArray register_ = whole > 0 ? (AEncrypt ? result : AData).mid(whole - 16, 16) : AIV;
        result += RunCipher(CipherOf(keyLength, true, true), AKey, register_, AData.mid(whole), AEncrypt);
    }
    return result;
}

// Gives 16 bytes in either mode, because RunCipher passes on a raw pointer. The typed IV is
// ignored in ECB.
QByteArray IVBytes(const QString &AIV, bool ACBC)
{
    return ACBC ? TextToFixedBytes(AIV, 16) : QByteArray(16, '\0');
}

} // namespace

// Cuts the ANSI bytes at ALength or fills them up with zero bytes, so the result is exactly
// ALength bytes long. For a length of 16, five single-byte characters give 5 bytes and 11 zeros.
QByteArray TextToFixedBytes(const QString &AText, int ALength)
{
    QByteArray bytes = TEncoding::ANSI()->GetBytes(AText).left(ALength);
    bytes.append(QByteArray(ALength - bytes.size(), '\0'));
    return bytes;
}

// The number of bytes added is also the value of each: with blocks of 16, 20 bytes get 12 bytes of
// value 12. Data that already fills its blocks gets a whole extra one, 16 bytes growing to 32, so
// that there is a count at the end to read back.
QByteArray PKCS7Pad(const QByteArray &AData, int ABlockSize)
{
    const int pad = ABlockSize - int(AData.size() % ABlockSize);
    return AData + QByteArray(pad, char(pad));
}

// Takes the number of bytes to drop from the last byte, so 32 bytes ending in 12 come back as 20.
// A count of 0, above 16 or beyond the size of the data throws, as can happen after decrypting
// with a wrong key. Empty data is returned unchanged.
QByteArray PKCS7Unpad(const QByteArray &AData)
{
    if (AData.isEmpty())
        return AData;
    const int pad = static_cast<unsigned char>(AData.back());
    if (pad < 1 || pad > 16 || pad > AData.size())
        throw Exception(QStringLiteral("Invalid PKCS7 padding"));
    return AData.left(AData.size() - pad);
}

// The text is turned into UTF-8 before it is padded, since padding counts bytes and not
// characters. Without padding, CBC takes any length, but ECB throws unless the bytes fill whole
// blocks.
QString Encrypt(const QString &AText, const QString &AKey, int AKeySizeInBits, const QString &AIV, bool ACBC,
                bool APadding)
{
    const QByteArray key = TextToFixedBytes(AKey, KeyLengthOfBits(AKeySizeInBits));
    QByteArray plain = AText.toUtf8();
    if (APadding)
        plain = PKCS7Pad(plain);
    return QString::fromLatin1(Transform(plain, key, IVBytes(AIV, ACBC), ACBC, true).toBase64());
}

// Undoes the steps of Encrypt in reverse order, so the key, its size, the IV, the mode and the
// padding must match those used there.
QString Decrypt(const QString &AText, const QString &AKey, int AKeySizeInBits, const QString &AIV, bool ACBC,
                bool APadding)
{
    const QByteArray key = TextToFixedBytes(AKey, KeyLengthOfBits(AKeySizeInBits));
    QByteArray base64;
    // Line breaks and other characters outside the Base64 alphabet are skipped, so wrapped text
    // can be read. The first equals sign ends the input: SGk= is collected as SGk, which decodes
    // to the two bytes of Hi.
    for (QChar c : AText) {
        if (c == u'=')
            break;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/')
            base64 += char(c.unicode());
    }
    QByteArray plain = Transform(QByteArray::fromBase64(base64), key, IVBytes(AIV, ACBC), ACBC, false);
    if (APadding)
        plain = PKCS7Unpad(plain);
    // Malformed UTF-8 does not throw but becomes replacement characters, so without padding a
    // wrong key can give garbled text and no error.
    return QString::fromUtf8(plain);
}

} // namespace aes

TAESDialog *AESDialog()
{
    auto *dialog = new TAESDialog(MainForm());
    // Closing must not delete the dialog, because Execute still reads its controls after ShowModal
    // has returned.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

namespace {

const QString AESSection = QStringLiteral("AESOptions");

// A row of the dialog: the control's label above it (the space for it kept free), the control and,
// when given, its Save box beside it.
void AddAESRow(QVBoxLayout *ALayout, QWidget *AControl, QLabel *ALabel, const QString &ACaption,
               QWidget *ABeside = nullptr)
{
    ALabel->setText(ACaption);
    // The label is not put into this layout, so room for its height has to be reserved by hand.
    // The caption is set first because the size hint depends on it.
    ALayout->addSpacing(ALabel->sizeHint().height() + 2);
    auto *row = new QHBoxLayout;
    row->addWidget(AControl, 1);
    if (ABeside)
        row->addWidget(ABeside);
    ALayout->addLayout(row);
}

} // namespace

TAESDialog::TAESDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("AESDialog"));
    setWindowTitle(QStringLiteral("AES"));
    resize(360, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 12);
    EditSecretKey = new TMyEdit(this);
    EditSecretKey->setObjectName(QStringLiteral("EditSecretKey"));
    EditSecretKey->setEchoMode(QLineEdit::Password);
    EditSecretKey->setToolTip(QStringLiteral("Enter secret key"));
    CheckBoxSecretKeySave = new QCheckBox(QStringLiteral(" Save"), this);
    CheckBoxSecretKeySave->setObjectName(QStringLiteral("CheckBoxSecretKeySave"));
    AddAESRow(layout, EditSecretKey, EditSecretKey->BoundLabel(), QStringLiteral("Secret Key"),
              CheckBoxSecretKeySave);
    EditIV = new TMyEdit(this);
    EditIV->setObjectName(QStringLiteral("EditIV"));
    EditIV->setMaxLength(16);
    EditIV->setToolTip(QStringLiteral("Enter initialization vector"));
    CheckBoxIVSave = new QCheckBox(QStringLiteral(" Save"), this);
    CheckBoxIVSave->setObjectName(QStringLiteral("CheckBoxIVSave"));
    AddAESRow(layout, EditIV, EditIV->BoundLabel(), QStringLiteral("IV (optional)"), CheckBoxIVSave);
    ComboBoxCipherMode = new TMyComboBox(this);
    ComboBoxCipherMode->setObjectName(QStringLiteral("ComboBoxCipherMode"));
    ComboBoxCipherMode->addItems({QStringLiteral("ECB (Electronic Codebook)"), QStringLiteral("CBC (Cipher Blocker Chaining)")});
    ComboBoxCipherMode->setCurrentIndex(1);
    AddAESRow(layout, ComboBoxCipherMode, ComboBoxCipherMode->BoundLabel(), QStringLiteral("Cipher mode"));
    ComboBoxKeySize = new TMyComboBox(this);
    ComboBoxKeySize->setObjectName(QStringLiteral("ComboBoxKeySize"));
    ComboBoxKeySize->addItems({QStringLiteral("128"), QStringLiteral("192"), QStringLiteral("256")});
    // Filling the empty box selects its first entry, so that choice is withdrawn here.
    // ValidateInput refuses to go on until a size is set.
    ComboBoxKeySize->setCurrentIndex(-1);
    AddAESRow(layout, ComboBoxKeySize, ComboBoxKeySize->BoundLabel(), QStringLiteral("Key size in bits"));
    CheckBoxPKCS7Padding = new QCheckBox(QStringLiteral(" PKCS7 padding"), this);
    CheckBoxPKCS7Padding->setObjectName(QStringLiteral("CheckBoxPKCS7Padding"));
    layout->addSpacing(6);
    layout->addWidget(CheckBoxPKCS7Padding);
    layout->addStretch(1);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    // The settings are written only once the input is valid, and refused input leaves the dialog
    // open.
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        if (ValidateInput()) {
            WriteIniFile();
            accept();
        }
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditSecretKey, &QLineEdit::textChanged, this, [this] { UpdateSecretKeyLabel(); });
    connect(EditIV, &QLineEdit::textChanged, this, [this] { UpdateIVLabel(); });
    // A key typed for one size does not fit another, so the field takes the new limit and is
    // emptied. Code that sets both has to set the size first.
    connect(ComboBoxKeySize, &QComboBox::currentIndexChanged, this, [this] {
        SetKeyMaxLength();
        EditSecretKey->clear();
        UpdateSecretKeyLabel();
    });
    connect(ComboBoxCipherMode, &QComboBox::currentIndexChanged, this, [this] { UpdateIVControls(); });
    Loaded();
    FSecretKey = EditSecretKey->BoundLabel()->text();
    FIV = EditIV->BoundLabel()->text();
}

// The cases follow the order in which the constructor adds the entries. With nothing chosen the
// result is 256, so ValidateInput looks for a missing choice before it uses this value.
int TAESDialog::GetKeySizeInBits() const
{
    switch (ComboBoxKeySize->currentIndex()) {
    case 0:
        return 128;
    case 1:
        return 192;
    default:
        return 256;
    }
}

int TAESDialog::GetKeyLength() const
{
    return GetKeySizeInBits() / 8;
}

// The limit also cuts text already in the field.
void TAESDialog::SetKeyMaxLength()
{
    EditSecretKey->setMaxLength(GetKeyLength());
}

// Starts from the bare caption each time, so counts do not pile up: five characters typed for 128
// bits add [5/16]. The numbers are filled into the suffix alone, which leaves a percent sign in a
// translated caption untouched.
void TAESDialog::UpdateSecretKeyLabel()
{
    const QString key = EditSecretKey->text();
    EditSecretKey->BoundLabel()->setText(
        key.isEmpty() ? FSecretKey
                      : FSecretKey + QStringLiteral(" [%1/%2]").arg(key.size()).arg(GetKeyLength()));
    EditSecretKey->BoundLabel()->adjustSize();
}

void TAESDialog::UpdateIVLabel()
{
    const QString iv = EditIV->text();
    EditIV->BoundLabel()->setText(iv.isEmpty() ? FIV : FIV + QStringLiteral(" [%1/16]").arg(iv.size()));
    EditIV->BoundLabel()->adjustSize();
}

void TAESDialog::UpdateIVControls()
{
    // Index 1 is CBC, by the order of the entries in the constructor. The IV text stays in the
    // disabled field and is there again when the user returns to CBC.
    const bool cbc = ComboBoxCipherMode->currentIndex() == 1;
    EditIV->setEnabled(cbc);
    CheckBoxIVSave->setEnabled(cbc);
}

// Stops at the first problem, so one message appears and the focus goes to the field concerned.
// The key size is checked before the key, whose required length depends on it. An empty IV passes;
// any other must have 16 characters.
bool TAESDialog::ValidateInput()
{
    QString message;
    QWidget *focus = nullptr;
    if (ComboBoxCipherMode->currentIndex() < 0) {
        message = LanguageDataModule->GetErrorMessage(QStringLiteral("SelectCipherMode"));
        focus = ComboBoxCipherMode;
    } else if (ComboBoxKeySize->currentIndex() < 0) {
        message = LanguageDataModule->GetErrorMessage(QStringLiteral("SelectKeySize"));
        focus = ComboBoxKeySize;
    } else if (!EditIV->text().isEmpty() && EditIV->text().size() != 16) {
        message = LanguageDataModule->GetErrorMessage(QStringLiteral("LengthOfIV"));
        focus = EditIV;
    } else if (EditSecretKey->text().size() != GetKeyLength()) {
        message = Format(LanguageDataModule->GetErrorMessage(QStringLiteral("LengthOfSecretKey")),
                         {GetKeyLength(), GetKeySizeInBits()});
        focus = EditSecretKey;
    }
    if (message.isEmpty())
        return true;
    ShowError(message);
    focus->setFocus();
    return false;
}

// Without INI use the controls keep what they hold. Missing entries fall back to CBC, 256 bits and
// padding on, with neither the IV nor the key saved.
void TAESDialog::ReadIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ComboBoxCipherMode->setCurrentIndex(ini.ReadInteger(AESSection, QStringLiteral("CipherMode"), 1));
    // This has to come before the key is loaded, since a changed size clears the key field and
    // sets its length limit.
    ComboBoxKeySize->setCurrentIndex(ini.ReadInteger(AESSection, QStringLiteral("KeySize"), 2));
    CheckBoxIVSave->setChecked(ini.ReadBool(AESSection, QStringLiteral("IVSave"), false));
    CheckBoxSecretKeySave->setChecked(ini.ReadBool(AESSection, QStringLiteral("SecretKeySave"), false));
    CheckBoxPKCS7Padding->setChecked(ini.ReadBool(AESSection, QStringLiteral("PKCS7Padding"), true));
    if (CheckBoxIVSave->isChecked())
        EditIV->setText(ini.ReadString(AESSection, QStringLiteral("IV"), QString()));
    if (CheckBoxSecretKeySave->isChecked()) {
        const QString stored = ini.ReadString(AESSection, QStringLiteral("SecretKey"), QString());
        // A reference is resolved in the secret store; a plain key, as older files hold it, is the key.
        QString key = stored;
        if (TSecretStore::IsReference(stored)) {
            QString error;
            // Emptied first, so that a failed lookup does not leave the reference itself to be
            // shown as the key.
            key.clear();
            if (!SecretStore().Lookup(stored, key, error))
                ShowError(QStringLiteral("The saved secret key could not be read from the secret store. %1")
                              .arg(error));
        }
        EditSecretKey->setText(key);
    }
}

// Runs from the OK button after validation. With INI use off it returns before the secret store is
// touched, so the key is not kept there either.
void TAESDialog::WriteIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(AESSection, QStringLiteral("CipherMode"), ComboBoxCipherMode->currentIndex());
    ini.WriteInteger(AESSection, QStringLiteral("KeySize"), ComboBoxKeySize->currentIndex());
    ini.WriteBool(AESSection, QStringLiteral("IVSave"), CheckBoxIVSave->isChecked());
    ini.WriteBool(AESSection, QStringLiteral("SecretKeySave"), CheckBoxSecretKeySave->isChecked());
    ini.WriteBool(AESSection, QStringLiteral("PKCS7Padding"), CheckBoxPKCS7Padding->isChecked());
    // The IV is no secret: it is stored as typed.
    if (CheckBoxIVSave->isChecked())
        ini.WriteString(AESSection, QStringLiteral("IV"), EditIV->text());
    // The key goes into the secret store (its earlier entry replaced); the file holds the reference.
    // When the store refuses, the file keeps what it held: never the key in the clear.
    if (CheckBoxSecretKeySave->isChecked()) {
        // Only a reference names an earlier entry. A plain key found here is not passed on, and a
        // successful store overwrites it in the file with the new reference.
        const QString previous = ini.ReadString(AESSection, QStringLiteral("SecretKey"), QString());
        QString error;
        const QString reference = SecretStore().Store(
            EditSecretKey->text(), TSecretStore::IsReference(previous) ? previous : QString(), error);
        // An empty reference means the store failed. The user is told, but the other settings are
        // still written and the dialog still closes.
        if (reference.isEmpty())
            ShowError(QStringLiteral("The secret key could not be kept in the secret store. %1").arg(error));
        else
            ini.WriteString(AESSection, QStringLiteral("SecretKey"), reference);
    }
    ini.UpdateFile();
}

// Returns whether the dialog was confirmed, not whether the cipher succeeded: bad input brings a
// message and still gives true. With a null AEditor nothing is transformed and the caller gets
// just the answer.
bool TAESDialog::Execute(TAESExecuteType AType, TCustomWrenpad *AEditor)
{
    const bool encrypt = AType == TAESExecuteType::etEncrypt;
    const QString what = LanguageDataModule->GetConstant(encrypt ? QStringLiteral("Encryption") : QStringLiteral("Decryption"));
    setWindowTitle(QStringLiteral("AES ") + what);
    const QString button =
        LanguageDataModule->GetConstant(encrypt ? QStringLiteral("Encrypt") : QStringLiteral("Decrypt"));
    ButtonOK->setText(button.isEmpty() ? (encrypt ? QStringLiteral("Encrypt") : QStringLiteral("Decrypt"))
                                       : button);
    // The labels as translated; the counts are added to them from here on.
    FSecretKey = EditSecretKey->BoundLabel()->text();
    FIV = EditIV->BoundLabel()->text();
    ReadIniFile();
    // The change handlers fire only when a value changes, so the limit, the IV controls and both
    // labels are brought up to date here even if the INI file altered nothing or was not read.
    SetKeyMaxLength();
    UpdateIVControls();
    UpdateSecretKeyLabel();
    UpdateIVLabel();
    const int result = OnExecute ? OnExecute(*this) : ShowModal();
    const bool confirmed = result == QDialog::Accepted || result == mrOk;
    if (!confirmed || !AEditor)
        return confirmed;
    // One undo step that also brings the caret back to where it stood.
    AEditor->BeginUpdate();
    AEditor->BeginUndoBlock();
    const TWrenpadTextPosition caret = AEditor->TextPosition();
    AEditor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                   AEditor->Selection().ActiveMode());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool failed = false;
    try {
        // Selecting everything also makes the later SetSelectedText replace the whole text.
        if (!AEditor->SelectionAvailable())
            AEditor->SelectAll();
        const QString input = AEditor->SelectedText();
        const bool cbc = ComboBoxCipherMode->currentIndex() == 1;
        // The output is complete before the editor's text is replaced, so a cipher that throws
        // never reaches SetSelectedText.
        const QString output = encrypt ? aes::Encrypt(input, EditSecretKey->text(), GetKeySizeInBits(),
                                                      EditIV->text(), cbc, CheckBoxPKCS7Padding->isChecked())
                                       : aes::Decrypt(input, EditSecretKey->text(), GetKeySizeInBits(),
                                                      EditIV->text(), cbc, CheckBoxPKCS7Padding->isChecked());
        AEditor->SetSelectedText(output);
    } catch (const std::exception &) {
        // A partial block, wrong padding or any other failure of the cipher: the text stays.
        failed = true;
    }
    // These calls stand after the handler so that they run on success and on failure; they balance
    // the begin calls and the wait cursor set above.
    AEditor->TrimTrailingSpaces();
    AEditor->MoveCaretToBeginning();
    AEditor->EndUndoBlock();
    AEditor->EndUpdate();
    QApplication::restoreOverrideCursor();
    // Reported only now, so that the message does not appear under the wait cursor or inside the
    // open undo block.
    if (failed)
        ShowError(LanguageDataModule->GetErrorMessage(QStringLiteral("InvalidInput")));
    return true;
}
