// The AES dialog's saved key through a restart of the real program: a text encrypted with a key whose
// Save box is ticked decrypts in the next run with the key the dialog offers again, and no file of
// the settings folder holds the key, in the clear or as Base64.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

namespace {

using e2e::WaitMs;

class AESKeyTest : public e2e::ProgramFixture
{
protected:
    // Without a session bus the secret store keeps the key in its file in the settings folder.
    QProcess *StartProgram(const QString &AFile)
    {
        QProcess *program =
            Start({QStringLiteral("-inipath=") + SettingsFolder(), QStringLiteral("-noskin"), AFile},
                  QString(), {QStringLiteral("DBUS_SESSION_BUS_ADDRESS")});
        FWindow = WaitForWindow();
        return program;
    }
    // A command of the running program, from a second start; the dialog it opens.
    QString Command(const QString &ACommand, const QString &ADialog)
    {
        Start({QStringLiteral("-rc"), ACommand});
        return WaitForNamedWindow(ADialog);
    }
    // Saves the active file through a second start and waits until it holds something other than
    // ABefore.
    QByteArray SaveAndRead(const QString &AFile, const QByteArray &ABefore)
    {
        QProcess *save = Start({QStringLiteral("-rc"), QStringLiteral("FileSave")});
        save->waitForFinished(WaitMs);
        QElapsedTimer timer;
        timer.start();
        QByteArray now = ReadAll(AFile);
        while (now == ABefore && timer.elapsed() < WaitMs) {
            QThread::msleep(100);
            now = ReadAll(AFile);
        }
        return now;
    }

    QString FWindow;
};

TEST_F(AESKeyTest, TheSavedKeyComesBackAfterARestartAndStaysOutOfTheSettingsFolder)
{
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(), "[Options]\r\nMenuBarVisible=True\r\n");
    const QString file = FilesDir() + QStringLiteral("/note.txt");
    const QByteArray plain = "attack at dawn";
    WriteFile(file, plain);
    const QString key = QStringLiteral("0123456789abcdef0123456789ABCDEF");

    QProcess *program = StartProgram(file);
    ASSERT_FALSE(FWindow.isEmpty());
    ASSERT_TRUE(WaitForTitle(FWindow, QStringLiteral("note.txt")).contains(QStringLiteral("note.txt")));
    QString dialog = Command(QStringLiteral("EncryptAES"), QStringLiteral("^AES Encryption$"));
    ASSERT_FALSE(dialog.isEmpty()) << "EncryptAES showed no dialog";
    // The key box has the focus; beside it the Save box; Enter encrypts.
    Type(dialog, key);
    Keys(dialog, {QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^AES Encryption$")));
    const QByteArray encrypted = SaveAndRead(file, plain);
    EXPECT_NE(encrypted, plain);
    EXPECT_EQ(QByteArray::fromBase64(encrypted).size(), 16);
    Keys(FWindow, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));

    QStringList holding;
    for (QDirIterator it(SettingsFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = it.next();
        const QByteArray bytes = ReadAll(name);
        for (const QByteArray &form :
             {key.toUtf8(), key.toUtf8().toBase64(), key.toUtf8().toBase64().left(40)})
            if (bytes.contains(form))
                holding << name;
    }
    EXPECT_TRUE(holding.isEmpty()) << holding.join(QLatin1Char('\n')).toStdString();

    // The next run offers the key again: Enter alone decrypts.
    program = StartProgram(file);
    ASSERT_FALSE(FWindow.isEmpty());
    ASSERT_TRUE(WaitForTitle(FWindow, QStringLiteral("note.txt")).contains(QStringLiteral("note.txt")));
    dialog = Command(QStringLiteral("DecryptAES"), QStringLiteral("^AES Decryption$"));
    ASSERT_FALSE(dialog.isEmpty()) << "DecryptAES showed no dialog";
    Keys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^AES Decryption$"))) << "the dialog did not take the saved key";
    EXPECT_EQ(SaveAndRead(file, encrypted), plain);
    Keys(FWindow, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
