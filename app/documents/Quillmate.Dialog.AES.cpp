#include "app/documents/Quillmate.Dialog.AES.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Undo.List.h"
#include "platform/Encoding.h"
#include "platform/Format.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <openssl/evp.h>

#include <memory>

std::function<int(TAESDialog &ADialog)> TAESDialog::OnExecute;

namespace aes {
namespace {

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
    if (!context ||
        EVP_CipherInit_ex(context.get(), ACipher, nullptr, reinterpret_cast<const unsigned char *>(AKey.constData()),
                          reinterpret_cast<const unsigned char *>(AIV.constData()), AEncrypt ? 1 : 0) != 1)
        throw Exception(QStringLiteral("The cipher could not be set up"));
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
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
    const qsizetype whole = AData.size() / 16 * 16;
    if (whole != AData.size() && !ACBC)
        throw Exception(QStringLiteral("The data is not a whole number of blocks"));
    const int keyLength = int(AKey.size());
    QByteArray result = whole > 0 ? RunCipher(CipherOf(keyLength, ACBC, false), AKey, AIV, AData.left(whole), AEncrypt)
                                  : QByteArray();
    if (whole != AData.size()) {
        const QByteArray register_ = whole > 0 ? (AEncrypt ? result : AData).mid(whole - 16, 16) : AIV;
        result += RunCipher(CipherOf(keyLength, true, true), AKey, register_, AData.mid(whole), AEncrypt);
    }
    return result;
}

QByteArray IVBytes(const QString &AIV, bool ACBC)
{
    return ACBC ? TextToFixedBytes(AIV, 16) : QByteArray(16, '\0');
}

} // namespace

QByteArray TextToFixedBytes(const QString &AText, int ALength)
{
    QByteArray bytes = TEncoding::ANSI()->GetBytes(AText).left(ALength);
    bytes.append(QByteArray(ALength - bytes.size(), '\0'));
    return bytes;
}

QByteArray PKCS7Pad(const QByteArray &AData, int ABlockSize)
{
    const int pad = ABlockSize - int(AData.size() % ABlockSize);
    return AData + QByteArray(pad, char(pad));
}

QByteArray PKCS7Unpad(const QByteArray &AData)
{
    if (AData.isEmpty())
        return AData;
    const int pad = static_cast<unsigned char>(AData.back());
    if (pad < 1 || pad > 16 || pad > AData.size())
        throw Exception(QStringLiteral("Invalid PKCS7 padding"));
    return AData.left(AData.size() - pad);
}

QString Encrypt(const QString &AText, const QString &AKey, int AKeySizeInBits, const QString &AIV, bool ACBC,
                bool APadding)
{
    const QByteArray key = TextToFixedBytes(AKey, KeyLengthOfBits(AKeySizeInBits));
    QByteArray plain = AText.toUtf8();
    if (APadding)
        plain = PKCS7Pad(plain);
    return QString::fromLatin1(Transform(plain, key, IVBytes(AIV, ACBC), ACBC, true).toBase64());
}

QString Decrypt(const QString &AText, const QString &AKey, int AKeySizeInBits, const QString &AIV, bool ACBC,
                bool APadding)
{
    const QByteArray key = TextToFixedBytes(AKey, KeyLengthOfBits(AKeySizeInBits));
    QByteArray base64;
    for (QChar c : AText) {
        if (c == u'=')
            break;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/')
            base64 += char(c.unicode());
    }
    QByteArray plain = Transform(QByteArray::fromBase64(base64), key, IVBytes(AIV, ACBC), ACBC, false);
    if (APadding)
        plain = PKCS7Unpad(plain);
    return QString::fromUtf8(plain);
}

} // namespace aes

TAESDialog *AESDialog()
{
    auto *dialog = new TAESDialog(MainForm());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

TAESDialog::TAESDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("AESDialog"));
    setWindowTitle(QStringLiteral("AES"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    FLabelSecretKey = new QLabel(QStringLiteral("Secret Key"), this);
    EditSecretKey = new QLineEdit(this);
    EditSecretKey->setEchoMode(QLineEdit::Password);
    EditSecretKey->setToolTip(QStringLiteral("Enter secret key"));
    CheckBoxSecretKeySave = new QCheckBox(QStringLiteral("Save"), this);
    FLabelIV = new QLabel(QStringLiteral("IV (optional)"), this);
    EditIV = new QLineEdit(this);
    EditIV->setMaxLength(16);
    EditIV->setToolTip(QStringLiteral("Enter initialization vector"));
    CheckBoxIVSave = new QCheckBox(QStringLiteral("Save"), this);
    ComboBoxCipherMode = new QComboBox(this);
    ComboBoxCipherMode->addItems({QStringLiteral("ECB (Electronic Codebook)"), QStringLiteral("CBC (Cipher Blocker Chaining)")});
    ComboBoxCipherMode->setCurrentIndex(1);
    ComboBoxKeySize = new QComboBox(this);
    ComboBoxKeySize->addItems({QStringLiteral("128"), QStringLiteral("192"), QStringLiteral("256")});
    ComboBoxKeySize->setCurrentIndex(-1);
    CheckBoxPKCS7Padding = new QCheckBox(QStringLiteral(" PKCS7 padding"), this);
    grid->addWidget(FLabelSecretKey, 0, 0);
    grid->addWidget(EditSecretKey, 0, 1);
    grid->addWidget(CheckBoxSecretKeySave, 0, 2);
    grid->addWidget(FLabelIV, 1, 0);
    grid->addWidget(EditIV, 1, 1);
    grid->addWidget(CheckBoxIVSave, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Cipher mode"), this), 2, 0);
    grid->addWidget(ComboBoxCipherMode, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Key size in bits"), this), 3, 0);
    grid->addWidget(ComboBoxKeySize, 3, 1);
    grid->addWidget(CheckBoxPKCS7Padding, 4, 1);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ValidateInput()) {
            WriteIniFile();
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(EditSecretKey, &QLineEdit::textChanged, this, [this] { UpdateLabels(); });
    connect(EditIV, &QLineEdit::textChanged, this, [this] { UpdateLabels(); });
    connect(ComboBoxKeySize, &QComboBox::currentIndexChanged, this, [this] {
        EditSecretKey->setMaxLength(GetKeyLength());
        EditSecretKey->clear();
        UpdateLabels();
    });
    connect(ComboBoxCipherMode, &QComboBox::currentIndexChanged, this, [this] {
        const bool cbc = ComboBoxCipherMode->currentIndex() == 1;
        EditIV->setEnabled(cbc);
        CheckBoxIVSave->setEnabled(cbc);
    });
    Loaded();
}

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

void TAESDialog::UpdateLabels()
{
    const QString key = EditSecretKey->text();
    FLabelSecretKey->setText(key.isEmpty() ? QStringLiteral("Secret Key")
                                           : QStringLiteral("Secret Key [%1/%2]").arg(key.size()).arg(GetKeyLength()));
    const QString iv = EditIV->text();
    FLabelIV->setText(iv.isEmpty() ? QStringLiteral("IV (optional)") : QStringLiteral("IV (optional) [%1/16]").arg(iv.size()));
}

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

void TAESDialog::ReadIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    const QString section = QStringLiteral("AESOptions");
    ComboBoxCipherMode->setCurrentIndex(ini.ReadInteger(section, QStringLiteral("CipherMode"), 1));
    ComboBoxKeySize->setCurrentIndex(ini.ReadInteger(section, QStringLiteral("KeySize"), 2));
    CheckBoxIVSave->setChecked(ini.ReadBool(section, QStringLiteral("IVSave"), false));
    CheckBoxPKCS7Padding->setChecked(ini.ReadBool(section, QStringLiteral("PKCS7Padding"), true));
    if (CheckBoxIVSave->isChecked())
        EditIV->setText(ini.ReadString(section, QStringLiteral("IV"), QString()));
}

void TAESDialog::WriteIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    const QString section = QStringLiteral("AESOptions");
    ini.WriteInteger(section, QStringLiteral("CipherMode"), ComboBoxCipherMode->currentIndex());
    ini.WriteInteger(section, QStringLiteral("KeySize"), ComboBoxKeySize->currentIndex());
    ini.WriteBool(section, QStringLiteral("IVSave"), CheckBoxIVSave->isChecked());
    ini.WriteBool(section, QStringLiteral("PKCS7Padding"), CheckBoxPKCS7Padding->isChecked());
    // The secret key is never written in the clear; the IV is no secret.
    if (CheckBoxIVSave->isChecked())
        ini.WriteString(section, QStringLiteral("IV"), EditIV->text());
    ini.UpdateFile();
}

bool TAESDialog::Execute(TAESExecuteType AType, TCustomWrenpad *AEditor)
{
    const bool encrypt = AType == TAESExecuteType::etEncrypt;
    const QString what = LanguageDataModule->GetConstant(encrypt ? QStringLiteral("Encryption") : QStringLiteral("Decryption"));
    setWindowTitle(QStringLiteral("AES ") + what);
    ReadIniFile();
    UpdateLabels();
    const int result = OnExecute ? OnExecute(*this) : ShowModal();
    const bool confirmed = result == QDialog::Accepted || result == mrOk;
    if (!confirmed || !AEditor)
        return confirmed;
    // The whole run is computed before the text is touched: a failure leaves it as it was.
    const bool hadSelection = AEditor->SelectionAvailable();
    const TWrenpadTextPosition selectionStart = AEditor->SelectionStartPosition();
    const TWrenpadTextPosition selectionEnd = AEditor->SelectionEndPosition();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString input = hadSelection ? AEditor->SelectedText() : AEditor->Text();
        const bool cbc = ComboBoxCipherMode->currentIndex() == 1;
        const QString output =
            encrypt ? aes::Encrypt(input, EditSecretKey->text(), GetKeySizeInBits(), EditIV->text(), cbc,
                                   CheckBoxPKCS7Padding->isChecked())
                    : aes::Decrypt(input, EditSecretKey->text(), GetKeySizeInBits(), EditIV->text(), cbc,
                                   CheckBoxPKCS7Padding->isChecked());
        AEditor->BeginUndoBlock();
        if (!hadSelection)
            AEditor->SelectAll();
        AEditor->SetSelectedText(output);
        AEditor->EndUndoBlock();
        AEditor->SetTextPosition(TWrenpadTextPosition{1, 0});
    } catch (const Exception &) {
        QApplication::restoreOverrideCursor();
        if (hadSelection) {
            AEditor->SetSelectionStartPosition(selectionStart);
            AEditor->SetSelectionEndPosition(selectionEnd);
        }
        ShowError(LanguageDataModule->GetErrorMessage(QStringLiteral("InvalidInput")));
        return true;
    }
    QApplication::restoreOverrideCursor();
    return true;
}
