#pragma once
// Short secrets of the user in a settings file, and Base64 of short texts.
//
// A secret (an SFTP password, an AI service's key) is kept in the secret store (platform/SecretStore:
// the Secret Service, else the encrypted file in the settings folder); the settings file holds only
// its reference. Older settings files held a password XOR-scrambled and wrapped in Base64: such a
// value is still read, so that it can move into the store, but that form is never written.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TSecretStore;

// One byte per character: the low byte of the character XOR the key's high byte; the key steps with
// each output byte. Characters at U+0100 and above keep only their low byte.
QByteArray ScrambleString(const QString &AText, std::uint16_t AKey);
// The inverse: one character 0..255 per byte.
QString UnscrambleString(const QByteArray &ABytes, std::uint16_t AKey);
// The key the older stored form was scrambled with.
std::uint16_t ScrambleStartKey();

// The text into the secret store; the reference comes back. With APrevious a reference of the store
// in use, its entry is replaced and the same reference returned. An empty text gives "". When the
// store refuses, the result is "" and AError (when given) says why; the text itself is never
// returned or written in another form.
QString EncodeScrambledString(const QString &AText, const QString &APrevious = QString(),
                              QString *AError = nullptr);
// The text of a stored value: a reference is resolved in the secret store, any other value is read in
// the older scrambled form. A value that cannot be resolved (unknown or deleted entry, locked or
// silent store, damaged file, text that is no Base64) gives "" with AOk false and the reason in
// AError; an empty value gives "" with AOk true.
QString DecodeScrambledString(const QString &AText, bool *AOk = nullptr, QString *AError = nullptr);

// Base64 (standard alphabet, "=" padding, one line) of the text's characters as bytes 0..255. A
// character above U+00FF raises EConvertError.
QString MIMEEncodeString(const QString &AText);
// The bytes of Base64 text as characters 0..255; line breaks (the older form broke its lines after
// 76 characters) are skipped. Text that is no Base64 raises EConvertError.
QString MIMEDecodeString(const QString &AText);

// The program's secret store, made on first use in the settings folder. Tests put a store of their
// own in its place (nullptr restores the default on the next use).
TSecretStore &SecretStore();
void SetSecretStore(std::unique_ptr<TSecretStore> AStore);

// The settings object's secret rows (the AI services' keys). What a row holds in memory goes to the
// store; the row in the file holds the reference. A row that still holds an older plain value is
// read as it stands and moves into the store at the next save. When the store fails, the row keeps
// what it held (never the text in clear), and the user is told once per run.
QString ProtectSettingSecret(const QString &AKey, const QString &APlain);
QString UnprotectSettingSecret(const QString &AKey, const QString &AStored);
// True when the row of AKey holds a reference that the store could not resolve when it was read:
// the row then shows "" and keeps its reference until it is given a new text.
bool SettingSecretUnreadable(const QString &AKey);
// Assigns the two above as the settings object's secret hooks (done by the program at start).
void AssignSettingSecretHooks();
// Forgets what the rows were read as and whether the user was told (tests).
void ResetSettingSecrets();
