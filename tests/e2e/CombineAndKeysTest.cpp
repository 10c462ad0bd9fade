// The real program on its start-up roads: "-combine" joins files in the encoding of the first one,
// and an API key of an older settings file moves into the secret store when the window closes.

#include "tests/e2e/ProgramFixture.h"

#include "platform/SecretStore.h"

#include <QDirIterator>

namespace {

using e2e::WaitMs;

class CombineAndKeysTest : public e2e::ProgramFixture
{
protected:
};

TEST_F(CombineAndKeysTest, CombineWritesTheFilesInTheFirstFilesEncoding)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    const QString c = FilesDir() + QStringLiteral("/c.txt");
    const QString out = FilesDir() + QStringLiteral("/out.txt");
    // Windows-1252, UTF-8 without mark, UTF-16 LE with mark.
    WriteFile(a, QByteArray("caf\xE9\n"));
    WriteFile(b, QByteArray("na\xC3\xAFve\r\nline\n"));
    WriteFile(c, testsupport::Hex("FF FE DF 00 AC 20"));

    QProcess *program = Start({QStringLiteral("-noini"), QStringLiteral("-combine"), out, a, b, c});
    const QByteArray expected("// a.txt\r\n\r\ncaf\xE9\r\n\r\n"
                              "// b.txt\r\n\r\nna\xEFve\r\nline\r\n\r\n"
                              "// c.txt\r\n\r\n\xDF\x80\r\n\r\n");
    QByteArray last;
    EXPECT_TRUE(WaitForContent(out, expected, last)) << last.toHex(' ').toStdString();
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(program->waitForFinished(WaitMs));
    EXPECT_EQ(ReadAll(out), expected);
}

TEST_F(CombineAndKeysTest, AnOlderPlainKeyMovesIntoTheStoreWhenTheWindowCloses)
{
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString ini = settings + QStringLiteral("/quillmate.ini");
    // The key as the AI-chat page keeps it, Base64, in the settings file as an older version left it.
    const QByteArray key = QByteArrayLiteral("sk-e2e-secret-0123456789").toBase64();
    WriteFile(ini, "[Options]\r\nAIChatAPIKeyOpenAI=" + key + "\r\n");

    // No session bus: the store is the encrypted file beside the settings.
    QProcess *program =
        Start({QStringLiteral("-noskin")}, QString(), {QStringLiteral("DBUS_SESSION_BUS_ADDRESS")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(program->waitForFinished(WaitMs));

    const QString text = QString::fromUtf8(ReadAll(ini));
    const qsizetype at = text.indexOf(QStringLiteral("AIChatAPIKeyOpenAI="));
    ASSERT_GE(at, 0) << text.toStdString();
    const qsizetype from = at + qsizetype(qstrlen("AIChatAPIKeyOpenAI="));
    const QString reference = text.mid(from, text.indexOf(QLatin1Char('\r'), from) - from);
    ASSERT_TRUE(reference.startsWith(QStringLiteral("secret:file:"))) << reference.toStdString();

    // Neither the key nor its Base64 stands in any file of the settings folder.
    QDirIterator it(settings, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        const QByteArray bytes = ReadAll(name);
        EXPECT_FALSE(bytes.contains(key)) << name.toStdString();
        EXPECT_FALSE(bytes.contains("sk-e2e-secret")) << name.toStdString();
    }
    TSecretStore store(settings);
    store.SetBackend(TSecretStore::TBackend::File);
    QString value, error;
    ASSERT_TRUE(store.Lookup(reference, value, error)) << error.toStdString();
    EXPECT_EQ(value.toLatin1(), key);
    EXPECT_EQ(QFileInfo(store.KeyFileName()).permissions() & 0x0077, QFileDevice::Permissions());
}

} // namespace
