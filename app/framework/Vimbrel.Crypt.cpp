#include "app/framework/Vimbrel.Crypt.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Rtl.h"
#include "platform/SecretStore.h"

#include <QFileInfo>

#include <map>

namespace {

// The scrambler's key schedule. It hides nothing from anyone who has the program; it stays only to
// read values stored in the older form.
constexpr std::uint16_t StartKey = 981;
constexpr std::uint16_t Multiplier = 52845;
constexpr std::uint16_t Addend = 22719;

std::uint16_t NextKey(std::uint8_t AByte, std::uint16_t AKey)
{
    return std::uint16_t((std::uint16_t(AByte + AKey) * std::uint32_t(Multiplier) + Addend) & 0xFFFF);
}

// Base64 bytes of a text, line breaks and other blanks skipped; false when it is no Base64.
bool DecodeBase64(const QString &AText, QByteArray &ABytes)
{
    QByteArray compact;
    compact.reserve(AText.size());
    for (const QChar c : AText) {
        if (c.unicode() > 0x7F)
            return false;
        if (!c.isSpace())
            compact.append(char(c.unicode()));
    }
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    ABytes = std::move(*decoded);
    return true;
}

std::unique_ptr<TSecretStore> &StoreHolder()
{
    static std::unique_ptr<TSecretStore> store;
    return store;
}

// What a secret row of the settings file held when it was last read or written, and the text that
// stood for in memory.
struct TRow
{
    QString Stored;
    QString Plain;
};

std::map<QString, TRow> &Rows()
{
    static std::map<QString, TRow> rows;
    return rows;
}

bool &Told()
{
    static bool told = false;
    return told;
}

// Once per run: the store failing on every row and at every save would otherwise ask the user again
// and again.
void TellOnce(const QString &AText)
{
    if (Told())
        return;
    Told() = true;
    ShowError(AText);
}

} // namespace

std::uint16_t ScrambleStartKey()
{
    return StartKey;
}

QByteArray ScrambleString(const QString &AText, std::uint16_t AKey)
{
    QByteArray result(AText.size(), '\0');
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const auto b = std::uint8_t((AText[i].unicode() & 0xFF) ^ (AKey >> 8));
        result[i] = char(b);
        AKey = NextKey(b, AKey);
    }
    return result;
}

QString UnscrambleString(const QByteArray &ABytes, std::uint16_t AKey)
{
    QString result(ABytes.size(), QChar());
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const auto b = std::uint8_t(ABytes[i]);
        result[i] = QChar(char16_t(b ^ (AKey >> 8)));
        AKey = NextKey(b, AKey);
    }
    return result;
}

QString EncodeScrambledString(const QString &AText, const QString &APrevious, QString *AError)
{
    if (AText.isEmpty())
        return QString();
    QString error;
    const QString reference = SecretStore().Store(AText, APrevious, error);
    if (AError)
        *AError = error;
    return reference;
}

QString DecodeScrambledString(const QString &AText, bool *AOk, QString *AError)
{
    bool ok = true;
    QString error;
    QString result;
    if (TSecretStore::IsReference(AText)) {
        ok = SecretStore().Lookup(AText, result, error);
    } else if (!AText.isEmpty()) {
        QByteArray bytes;
        ok = DecodeBase64(AText, bytes);
        if (ok)
            result = UnscrambleString(bytes, StartKey);
        else
            error = QStringLiteral("The stored value is neither a reference of the secret store nor Base64.");
    }
    if (!ok)
        result.clear();
    if (AOk)
        *AOk = ok;
    if (AError)
        *AError = error;
    return result;
}

QString MIMEEncodeString(const QString &AText)
{
    for (const QChar c : AText)
        if (c.unicode() > 0xFF)
            throw EConvertError(QStringLiteral("Base64 of 8-bit text cannot hold a character above U+00FF."));
    return QString::fromLatin1(AText.toLatin1().toBase64());
}

QString MIMEDecodeString(const QString &AText)
{
    QByteArray bytes;
    if (!DecodeBase64(AText, bytes))
        throw EConvertError(QStringLiteral("The text is no Base64."));
    return QString::fromLatin1(bytes);
}

TSecretStore &SecretStore()
{
    auto &store = StoreHolder();
    if (!store)
        store = std::make_unique<TSecretStore>(QFileInfo(GetSettingsFileName(2)).absolutePath());
    return *store;
}

void SetSecretStore(std::unique_ptr<TSecretStore> AStore)
{
    StoreHolder() = std::move(AStore);
}

QString UnprotectSettingSecret(const QString &AKey, const QString &AStored)
{
    TRow &row = Rows()[AKey];
    row = TRow{AStored, QString()};
    if (AStored.isEmpty())
        return QString();
    // An older value, plain Base64 of the key: taken as it stands, into the store at the next save.
    if (!TSecretStore::IsReference(AStored)) {
        row.Plain = AStored;
        return AStored;
    }
    QString error;
    if (!SecretStore().Lookup(AStored, row.Plain, error)) {
        row.Plain.clear();
        TellOnce(QStringLiteral("The setting \"%1\" could not be read from the secret store. %2")
                     .arg(AKey, error));
    }
    return row.Plain;
}

QString ProtectSettingSecret(const QString &AKey, const QString &APlain)
{
    TRow &row = Rows()[AKey];
    const bool hadReference = TSecretStore::IsReference(row.Stored);
    // Unchanged since it was read or stored: the same reference, and no call to the store. This keeps
    // a reference that could not be resolved at start as long as the row is not given a new text.
    if (hadReference && APlain == row.Plain)
        return row.Stored;
    if (APlain.isEmpty()) {
        QString error;
        if (hadReference)
            SecretStore().Remove(row.Stored, error);
        row = TRow{};
        return QString();
    }
    QString error;
    const QString reference = SecretStore().Store(APlain, row.Stored, error);
    if (reference.isEmpty()) {
        TellOnce(
            QStringLiteral("The setting \"%1\" could not be kept in the secret store; the file keeps its "
                           "former value. %2")
                .arg(AKey, error));
        return row.Stored;
    }
    row = TRow{reference, APlain};
    return reference;
}

bool SettingSecretUnreadable(const QString &AKey)
{
    const auto it = Rows().find(AKey);
    return it != Rows().end() && TSecretStore::IsReference(it->second.Stored) && it->second.Plain.isEmpty();
}

void AssignSettingSecretHooks()
{
    TOptionsContainer::ProtectSecret = ProtectSettingSecret;
    TOptionsContainer::UnprotectSecret = UnprotectSettingSecret;
}

void ResetSettingSecrets()
{
    Rows().clear();
    Told() = false;
}
