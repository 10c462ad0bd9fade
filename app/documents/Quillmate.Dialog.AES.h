#pragma once
// The AES dialog: a key, an optional initialization vector, the cipher mode, the key size and the
// padding; on OK the selection (the whole text without one) is encrypted to Base64 or decrypted from
// it, in one undo step. A failure leaves the text as it was and says "Invalid input.". The choices are
// remembered in the settings file; the key, when its Save box is ticked, in the secret store, the
// settings file holding only its reference.

#include "app/framework/Vimbrel.Dialog.Base.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QCheckBox;
class QPushButton;
class TCustomWrenpad;

enum class TAESExecuteType { etDecrypt, etEncrypt };

// The cipher itself, without a window. Each raises Exception on a failure.
namespace aes {
// The text's bytes in the ANSI code page, cut or padded with zero bytes to ALength.
QByteArray TextToFixedBytes(const QString &AText, int ALength);
QByteArray PKCS7Pad(const QByteArray &AData, int ABlockSize = 16);
QByteArray PKCS7Unpad(const QByteArray &AData);
// ACBC false: ECB (the IV unused). Returns the Base64 text of the ciphertext.
QString Encrypt(const QString &AText, const QString &AKey, int AKeySizeInBits, const QString &AIV, bool ACBC,
                bool APadding);
// Base64 text (characters outside the alphabet skipped, the first "=" ends it) to the plain text.
QString Decrypt(const QString &AText, const QString &AKey, int AKeySizeInBits, const QString &AIV, bool ACBC,
                bool APadding);
} // namespace aes

class TAESDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TAESDialog(QWidget *AOwner = nullptr);

    // True when the dialog was closed with OK (also when the operation then failed).
    bool Execute(TAESExecuteType AType, TCustomWrenpad *AEditor);
    // Checks the choices in order; the first failure is reported and false returned.
    bool ValidateInput();
    int GetKeySizeInBits() const;
    int GetKeyLength() const;

    // Replaces the modal run when set (tests): fills the dialog and returns its modal result.
    static std::function<int(TAESDialog &ADialog)> OnExecute;

    TMyEdit *EditSecretKey = nullptr;
    TMyEdit *EditIV = nullptr;
    QCheckBox *CheckBoxSecretKeySave = nullptr;
    QCheckBox *CheckBoxIVSave = nullptr;
    TMyComboBox *ComboBoxCipherMode = nullptr;
    TMyComboBox *ComboBoxKeySize = nullptr;
    QCheckBox *CheckBoxPKCS7Padding = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    void ReadIniFile();
    void WriteIniFile();
    void SetKeyMaxLength();
    void UpdateSecretKeyLabel();
    void UpdateIVLabel();
    void UpdateIVControls();
    // The key and IV labels as the dialog was shown (after the language file was applied).
    QString FSecretKey;
    QString FIV;
};

// A fresh dialog for each use.
TAESDialog *AESDialog();
