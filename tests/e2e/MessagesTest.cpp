// What the program tells the user, read as a user reads it: the text of its message window (copied
// with Ctrl+C) or of the About page (selected and copied). A save onto a full disk names the file and
// the system's cause; speaking without a sound device says so; the About page names the system as
// "System".

#include "tests/e2e/ProgramFixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

using e2e::WaitMs;

class MessagesTest : public e2e::ProgramFixture
{
protected:
    void TearDown() override
    {
        ProgramFixture::TearDown();
        if (!FMounted.isEmpty())
            Run(QStringLiteral("/usr/bin/umount"), {FMounted});
    }

    static bool Run(const QString &AProgram, const QStringList &AArguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(AProgram, AArguments);
        return process.waitForFinished(WaitMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // The program with its settings in a folder of the test's own, with more variables of the
    // environment (NAME=value); its window once it has mapped.
    QString StartProgram(const QStringList &AArguments, const QStringList &AEnvironment = {})
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  "[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n");
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("QUILLMATE_SPEECH_WAV"));
        for (const QString &entry : AEnvironment)
            environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(FilesDir());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(e2e::ProgramFile(), QStringList{QStringLiteral("-inipath=") + settings} + AArguments);
        EXPECT_TRUE(process->waitForStarted(WaitMs));
        FProcesses.push_back(std::move(process));
        return WaitForWindow();
    }

    // The text of the message window named ATitle, copied as its Ctrl+C copies it; the window is
    // closed afterwards.
    QString MessageText(const QString &ATitle)
    {
        const QString box = WaitForNamedWindow(QLatin1Char('^') + ATitle + QLatin1Char('$'));
        if (box.isEmpty())
            return QStringLiteral("<no window named %1>").arg(ATitle);
        Click(box, 5, 5);
        Keys(box, {QStringLiteral("ctrl+c")});
        const QString text = Clipboard();
        Keys(box, {QStringLiteral("Return")});
        WaitUntilGone(QLatin1Char('^') + ATitle + QLatin1Char('$'));
        return text;
    }

    QString FMounted;
};

TEST_F(MessagesTest, SavingOntoAFullDiskNamesTheFileAndTheCause)
{
    // A disk of its own that the test can fill: a small memory file system, which only root mounts.
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system takes root";
    const QString disk = FHome.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    if (!Run(QStringLiteral("/usr/bin/mount"),
             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=96k"),
              QStringLiteral("tmpfs"), disk}))
        GTEST_SKIP() << "no small file system could be mounted here";
    FMounted = disk;
    const QString file = disk + QStringLiteral("/notes.txt");
    QByteArray text;
    while (text.size() < 24 * 1024)
        text += "a line of notes that fills the disk\r\n";
    WriteFile(file, text);
    // The rest of the disk filled, then two pages freed: the save writes part of the text, then no more.
    QList<QString> fillers;
    for (int i = 0;; ++i) {
        const QString filler = disk + QStringLiteral("/filler%1").arg(i);
        QFile out(filler);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const bool full = out.write(QByteArray(4096, 'x')) != 4096 || !out.flush();
        out.close();
        fillers << filler;
        if (full)
            break;
        ASSERT_LT(i, 100);
    }
    for (int i = 0; i < 3 && !fillers.isEmpty(); ++i)
        QFile::remove(fillers.takeLast());

    const QString window = StartProgram({file});
    ASSERT_FALSE(window.isEmpty());
    Click(window, 400, 300);
    Type(window, QStringLiteral("X"));
    Keys(window, {QStringLiteral("ctrl+s")});
    const QString message = MessageText(QStringLiteral("Error"));
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << message.toStdString();
    // The file keeps what it held.
    EXPECT_EQ(ReadAll(file), text);
}

TEST_F(MessagesTest, SpeakingWithoutASoundDeviceSaysSo)
{
    // No sound server to reach and a sound library configuration that knows no device.
    const QString none = FHome.filePath(QStringLiteral("no-sound.conf"));
    WriteFile(none, QByteArray());
    const QString doc = FilesDir() + QStringLiteral("/speak.txt");
    WriteFile(doc, "Hello from the editor.");
    const QString window = StartProgram(
        {doc}, {QStringLiteral("ALSA_CONFIG_PATH=") + none,
                QStringLiteral("PULSE_SERVER=unix:") + FHome.filePath(QStringLiteral("no-server")),
                QStringLiteral("PULSE_RUNTIME_PATH=") + FHome.filePath(QStringLiteral("no-pulse"))});
    ASSERT_FALSE(window.isEmpty());
    Click(window, 400, 300);
    // Tools > Speech > Start speaking, as the speech test of the Markdown toolbar reaches it.
    Keys(window,
         {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
          QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    const QString message = MessageText(QStringLiteral("Error"));
    EXPECT_TRUE(message.contains(QStringLiteral("No sound output is available"))) << message.toStdString();
}

TEST_F(MessagesTest, AboutNamesTheSystemAsSystem)
{
    const QString job = FilesDir() + QStringLiteral("/about.cf");
    WriteFile(job, "About\r\n");
    const QString window = StartProgram({});
    ASSERT_FALSE(window.isEmpty());
    Start({QStringLiteral("-rcf"), job});
    const QString about = WaitForNamedWindow(QStringLiteral("^About Quillmate$"));
    ASSERT_FALSE(about.isEmpty());
    // The page is selected whole and copied, as a user copies it.
    Click(about, 100, 100);
    Keys(about, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    const QString page = Clipboard();
    Keys(about, {QStringLiteral("Escape")});
    EXPECT_TRUE(page.contains(QStringLiteral("System"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Windows"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QSysInfo::kernelVersion())) << page.toStdString();
}

} // namespace
