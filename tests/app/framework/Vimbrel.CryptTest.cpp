// The scrambler of the older stored form, the Base64 text routines (base64 as the peer), and secrets
// through a secret store of the test's own: the routines and the settings object's key rows.

#include "app/framework/Vimbrel.Crypt.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Rtl.h"
#include "platform/SecretStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace crypttest {

using testsupport::ReadAll;

void WriteAll(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ABytes);
}

QString RandomText(QRandomGenerator &ARandom, int AMaxLength, char16_t AMaxChar)
{
    QString text;
    const int length = int(ARandom.bounded(AMaxLength + 1));
    for (int i = 0; i < length; ++i)
        text.append(QChar(char16_t(ARandom.bounded(int(AMaxChar) + 1))));
    return text;
}

// The older stored form of a password: Base64 of the scrambled bytes, broken after every 76
// characters as the older coder wrote it.
QString OlderForm(const QString &APassword)
{
    const QByteArray base64 = ScrambleString(APassword, ScrambleStartKey()).toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += (at ? "\r\n" : "") + base64.mid(at, 76);
    return QString::fromLatin1(lines);
}

TEST(CryptTest, UnscramblingGivesEveryTextBelowU0100Back)
{
    QRandomGenerator random(73);
    for (int round = 0; round < 300; ++round) {
        const QString text = RandomText(random, 40, 0xFF);
        const auto key = std::uint16_t(random.bounded(0x10000));
        const QByteArray scrambled = ScrambleString(text, key);
        ASSERT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(UnscrambleString(scrambled, key), text) << round;
    }
    // Above U+00FF only the low byte comes back.
    EXPECT_EQ(UnscrambleString(ScrambleString(QStringLiteral("\u20ac"), 7), 7), QStringLiteral("\u00ac"));
    EXPECT_TRUE(ScrambleString(QString(), 1).isEmpty());
}

TEST(CryptTest, TheOlderStoredFormStillDecodes)
{
    for (const QString &password :
         {QStringLiteral("Stra\u00dfe"), QStringLiteral("\u00e4\u00f6\u00fc\u00df \u00e9\u00ff"),
          // Longer than 57 characters: the older form stands on two lines.
          QStringLiteral("a very long password that the older coder broke over two lines \u00df")}) {
        bool ok = false;
        EXPECT_EQ(DecodeScrambledString(OlderForm(password), &ok), password);
        EXPECT_TRUE(ok);
    }
}

TEST(CryptTest, MimeEncodingIsBase64OfTheLatin1Bytes)
{
    QRandomGenerator random(1252);
    for (int round = 0; round < 20; ++round) {
        const QString text = RandomText(random, 120, 0xFF) + QLatin1Char('x');
        QByteArray peer;
        ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("base64"), {QStringLiteral("-w0")}, text.toLatin1(),
                                         "coreutils", peer));
        EXPECT_EQ(MIMEEncodeString(text), QString::fromLatin1(peer));
        EXPECT_EQ(MIMEDecodeString(QString::fromLatin1(peer)), text);
    }
    // An API key comes back unchanged, also from the older form broken into lines.
    const QString key =
        QStringLiteral("sk-proj-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString encoded = MIMEEncodeString(key);
    EXPECT_EQ(MIMEDecodeString(encoded.left(76) + QStringLiteral("\r\n") + encoded.mid(76)), key);
    EXPECT_EQ(MIMEEncodeString(QString()), QString());
    EXPECT_EQ(MIMEDecodeString(QString()), QString());

    // Eight-bit text cannot carry a character above U+00FF; no Base64 is no text. Neither error
    // repeats the text.
    for (const QString &bad : {QStringLiteral("secret\u20ac")}) {
        try {
            MIMEEncodeString(bad);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &AError) {
            EXPECT_FALSE(QString::fromUtf8(AError.what()).contains(QStringLiteral("secret")));
        }
    }
    try {
        MIMEDecodeString(QStringLiteral("secret!"));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &AError) {
        EXPECT_FALSE(QString::fromUtf8(AError.what()).contains(QStringLiteral("secret")));
    }
}

// A secret store in a folder of the test's own, as the file store.
class CryptStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        auto store = std::make_unique<TSecretStore>(FDir.path());
        store->SetBackend(TSecretStore::TBackend::File);
        SetSecretStore(std::move(store));
    }
    void TearDown() override { SetSecretStore(nullptr); }

    QTemporaryDir FDir;
};

TEST_F(CryptStoreTest, EncodingGivesOnlyAReferenceThatDecodesToTheText)
{
    const QString password = QStringLiteral("p\u00e4ssw\u00f6rd\u20ac \U0001F511");
    QString error;
    const QString reference = EncodeScrambledString(password, QString(), &error);
    ASSERT_TRUE(TSecretStore::IsReference(reference)) << error.toStdString();
    EXPECT_FALSE(reference.contains(password));
    bool ok = false;
    EXPECT_EQ(DecodeScrambledString(reference, &ok), password);
    EXPECT_TRUE(ok);
    // Encoded again with its reference: the same reference, the new text.
    EXPECT_EQ(EncodeScrambledString(QStringLiteral("new"), reference), reference);
    EXPECT_EQ(DecodeScrambledString(reference), QStringLiteral("new"));
    EXPECT_EQ(EncodeScrambledString(QString()), QString());
}

TEST_F(CryptStoreTest, AValueThatCannotBeResolvedGivesNothingAndSaysSo)
{
    struct TCase
    {
        const char *Name;
        QString Stored;
        bool Ok;
    };
    const TCase cases[] = {
        {"empty", QString(), true},
        {"a reference made elsewhere", QStringLiteral("secret:file:0123456789abcdef0123456789abcdef"), false},
        {"a reference of the service, which does not answer here", QStringLiteral("secret:keyring:0123"),
         false},
        {"no Base64", QStringLiteral("not*base64"), false},
        {"a reference of no known kind", QStringLiteral("secret:other:1"), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        bool ok = !c.Ok;
        QString error;
        EXPECT_EQ(DecodeScrambledString(c.Stored, &ok, &error), QString());
        EXPECT_EQ(ok, c.Ok);
        EXPECT_EQ(error.isEmpty(), c.Ok);
    }
}

// The settings object's key rows through the program's hooks, with the settings file in a folder of
// its own and the store beside it.
class SettingSecretsTest : public CryptStoreTest
{
protected:
    void SetUp() override
    {
        CryptStoreTest::SetUp();
        FSavedParams = AppParams;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        AppParams.ApplicationIniFilename = QStringLiteral("settings");
        AppParams.UseIni = true;
        FSettings = GetSettingsFileName(2);
        ResetSettingSecrets();
        AssignSettingSecretHooks();
        FPreviousHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FTold << AText;
                return mrOk;
            });
    }
    void TearDown() override
    {
        SetMessageBoxHook(FPreviousHook);
        TOptionsContainer::ProtectSecret = nullptr;
        TOptionsContainer::UnprotectSecret = nullptr;
        ResetSettingSecrets();
        AppParams = FSavedParams;
        CryptStoreTest::TearDown();
    }

    QString Row(const QString &AKey) const
    {
        QString text = QString::fromUtf8(ReadAll(FSettings));
        const QString start = AKey + QLatin1Char('=');
        const qsizetype at = text.indexOf(QStringLiteral("\n") + start);
        if (at < 0)
            return QStringLiteral("<missing>");
        const qsizetype from = at + 1 + start.size();
        return text.mid(from, text.indexOf(QLatin1Char('\r'), from) - from);
    }

    QString Resolve(const QString &AReference)
    {
        QString secret, error;
        EXPECT_TRUE(SecretStore().Lookup(AReference, secret, error)) << error.toStdString();
        return secret;
    }

    TAppParams FSavedParams;
    QString FSettings;
    QStringList FTold;
    TMessageBoxHook FPreviousHook;
};

TEST_F(SettingSecretsTest, KeysAreStoredAndComeBackAtTheNextStart)
{
    {
        TOptionsContainer options;
        options.NoIni();
        options.SetAIChatAPIKeyOpenAI(QStringLiteral("c2stb3Blbg=="));
        options.SetAIChatAPIKeyDeepSeek(QStringLiteral("c2stZGVlcA=="));
        options.WriteIniFile();
    }
    EXPECT_TRUE(TSecretStore::IsReference(Row(QStringLiteral("AIChatAPIKeyOpenAI"))));
    EXPECT_TRUE(TSecretStore::IsReference(Row(QStringLiteral("AIChatAPIKeyDeepSeek"))));
    EXPECT_EQ(Row(QStringLiteral("AIChatAPIKeyAIML")), QString());
    EXPECT_FALSE(ReadAll(FSettings).contains("c2st"));

    ResetSettingSecrets();
    TOptionsContainer next;
    next.ReadIniFile();
    EXPECT_EQ(next.AIChatAPIKeyOpenAI(), QStringLiteral("c2stb3Blbg=="));
    EXPECT_EQ(next.AIChatAPIKeyDeepSeek(), QStringLiteral("c2stZGVlcA=="));
    // Saved unchanged: the store is not written again.
    const QByteArray data = ReadAll(SecretStore().DataFileName());
    next.WriteIniFile();
    EXPECT_EQ(ReadAll(SecretStore().DataFileName()), data);

    // A key cleared by the user leaves the file and the store.
    const QString reference = Row(QStringLiteral("AIChatAPIKeyDeepSeek"));
    next.SetAIChatAPIKeyDeepSeek(QString());
    next.WriteIniFile();
    EXPECT_EQ(Row(QStringLiteral("AIChatAPIKeyDeepSeek")), QString());
    QString secret, error;
    EXPECT_FALSE(SecretStore().Lookup(reference, secret, error));
    EXPECT_TRUE(FTold.isEmpty()) << FTold.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingSecretsTest, AnOlderPlainKeyIsReadAsItStandsAndMovesIntoTheStore)
{
    WriteAll(FSettings, "[Options]\r\nAIChatAPIKeyOpenAI=c2stb2xkLWtleQ==\r\n");
    TOptionsContainer options;
    options.ReadIniFile();
    EXPECT_EQ(options.AIChatAPIKeyOpenAI(), QStringLiteral("c2stb2xkLWtleQ=="));
    options.WriteIniFile();
    const QString reference = Row(QStringLiteral("AIChatAPIKeyOpenAI"));
    ASSERT_TRUE(TSecretStore::IsReference(reference)) << reference.toStdString();
    EXPECT_EQ(Resolve(reference), QStringLiteral("c2stb2xkLWtleQ=="));
    EXPECT_FALSE(ReadAll(FSettings).contains("c2stb2xkLWtleQ"));

    // An exported settings file carries the reference, never the key.
    const QString exported = FDir.filePath(QStringLiteral("exported.ini"));
    options.WriteIniFile(exported);
    EXPECT_TRUE(ReadAll(exported).contains(reference.toUtf8()));
    EXPECT_FALSE(ReadAll(exported).contains("c2stb2xkLWtleQ"));
}

TEST_F(SettingSecretsTest, AStoreThatFailsKeepsTheFormerRowAndTellsTheUserOnce)
{
    {
        TOptionsContainer options;
        options.NoIni();
        options.SetAIChatAPIKeyOpenAI(QStringLiteral("Zmlyc3Q="));
        options.WriteIniFile();
    }
    const QString reference = Row(QStringLiteral("AIChatAPIKeyOpenAI"));
    ASSERT_TRUE(TSecretStore::IsReference(reference));
    // The key file opened to other users: the store refuses to read and to write.
    ::chmod(QFile::encodeName(SecretStore().KeyFileName()), 0644);

    ResetSettingSecrets();
    TOptionsContainer options;
    options.ReadIniFile();
    EXPECT_EQ(options.AIChatAPIKeyOpenAI(), QString());
    options.SetAIChatAPIKeyDeepSeek(QStringLiteral("c2Vjb25k"));
    options.SetAIChatAPIKeyAIML(QStringLiteral("dGhpcmQ="));
    options.WriteIniFile();
    options.WriteIniFile();
    // The unresolved reference stays for a later run; the new keys are not written in any form.
    EXPECT_EQ(Row(QStringLiteral("AIChatAPIKeyOpenAI")), reference);
    EXPECT_EQ(Row(QStringLiteral("AIChatAPIKeyDeepSeek")), QString());
    EXPECT_EQ(Row(QStringLiteral("AIChatAPIKeyAIML")), QString());
    EXPECT_FALSE(ReadAll(FSettings).contains("c2Vjb25k"));
    ASSERT_EQ(FTold.size(), 1);
    EXPECT_TRUE(FTold[0].contains(QStringLiteral("AIChatAPIKeyOpenAI"))) << FTold[0].toStdString();
    for (const char *secret : {"Zmlyc3Q", "c2Vjb25k", "dGhpcmQ", "first", "second", "third"})
        EXPECT_FALSE(FTold[0].contains(QLatin1String(secret))) << FTold[0].toStdString();

    // Once the key file is the user's alone again, the reference resolves as before.
    ::chmod(QFile::encodeName(SecretStore().KeyFileName()), 0600);
    ResetSettingSecrets();
    TOptionsContainer later;
    later.ReadIniFile();
    EXPECT_EQ(later.AIChatAPIKeyOpenAI(), QStringLiteral("Zmlyc3Q="));
}

} // namespace crypttest
