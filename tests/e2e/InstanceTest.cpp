// One running instance per user: a second start hands over its parameters and ends without a
// window; "-mi" or the AllowMultipleInstances setting lets it run beside the first; a first instance
// that died leaves nothing behind. The window comes up 80 % of the screen unless "-noini" keeps its
// designed size.

#include "tests/e2e/ProgramFixture.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <csignal>
#include <sys/stat.h>

namespace {

using e2e::WaitMs;

class InstanceTest : public e2e::ProgramFixture
{
protected:
    // Waits until AExpected windows named Quillmate are mapped; the count seen last.
    int WaitForWindowCount(int AExpected)
    {
        QElapsedTimer timer;
        timer.start();
        int count = WindowCount();
        while (count != AExpected && timer.elapsed() < WaitMs) {
            QThread::msleep(100);
            count = WindowCount();
        }
        return count;
    }

    QString Geometry(const QString &AWindow)
    {
        return XDoTool({QStringLiteral("getwindowgeometry"), AWindow});
    }

    void WriteSettings(const QByteArray &AText)
    {
        const QString name = QFileInfo(e2e::ProgramFile()).completeBaseName();
        const QString folder = FHome.filePath(QStringLiteral("config/") + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteFile(folder + QLatin1Char('/') + name + QStringLiteral(".ini"), AText);
    }
};

TEST_F(InstanceTest, SecondStartWithoutParametersEndsWithoutAWindow)
{
    Start({QStringLiteral("-noini")});
    ASSERT_FALSE(WaitForWindow().isEmpty());
    QProcess *second = Start({});
    ASSERT_TRUE(EndsNormally(second));
    QThread::msleep(500);
    EXPECT_EQ(WindowCount(), 1);

    // A second start needs no display of its own.
    WriteFile(FilesDir() + QStringLiteral("/b.txt"), QByteArrayLiteral("b"));
    QProcess *headless = Start({QStringLiteral("b.txt")}, QString(), {QStringLiteral("DISPLAY")});
    ASSERT_TRUE(EndsNormally(headless));
    // The running window shows the forwarded file.
    const QString window = WaitForWindow();
    const QString title = WaitForTitle(window, QStringLiteral("b.txt"));
    EXPECT_TRUE(title.contains(QStringLiteral("b.txt"))) << title.toStdString();

    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(RuntimeDir() + QStringLiteral("/quillmate")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceTest, MultipleInstancesBySwitchOrSetting)
{
    struct TCase
    {
        const char *Name;
        QByteArray Settings;
        QStringList First, Second;
        int Windows;
    };
    const QByteArray allow = "[Options]\nAllowMultipleInstances=True\n";
    const TCase cases[] = {
        {"-mi", QByteArray(), {"-noini"}, {"-noini", "-mi"}, 2},
        {"the setting", allow, {}, {}, 2},
        // Without a settings file the setting is not read.
        {"the setting under -noini", allow, {"-noini"}, {"-noini"}, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Settings.isEmpty())
            WriteSettings(c.Settings);
        Start(c.First);
        ASSERT_FALSE(WaitForWindow().isEmpty());
        QProcess *second = Start(c.Second);
        EXPECT_EQ(WaitForWindowCount(c.Windows), c.Windows);
        if (c.Windows == 1) {
            EXPECT_TRUE(EndsNormally(second));
        }
        TearDown();
        FProcesses.clear();
        QDir(FHome.filePath(QStringLiteral("config"))).removeRecursively();
        QDir().mkpath(FHome.filePath(QStringLiteral("config")));
        ASSERT_EQ(WaitForWindowCount(0), 0);
    }
}

// A runtime folder that others can reach is never used; the program still runs, on its own.
TEST_F(InstanceTest, RuntimeFolderOpenToOthersIsLeftAlone)
{
    const QString folder = RuntimeDir() + QStringLiteral("/quillmate");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    Start({QStringLiteral("-noini")});
    EXPECT_FALSE(WaitForWindow().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(InstanceTest, FirstInstanceKilledLeavesTheNextOneFirst)
{
    QProcess *first = Start({QStringLiteral("-noini")});
    ASSERT_FALSE(WaitForWindow().isEmpty());
    ExpectEnd(first, -1);
    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(WaitMs));
    ASSERT_EQ(WaitForWindowCount(0), 0);

    QProcess *next = Start({QStringLiteral("-noini")});
    EXPECT_FALSE(WaitForWindow().isEmpty());
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(InstanceTest, WindowTakesFourFifthsOfTheScreenWithASettingsFile)
{
    Start({});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const QString screen = XDoTool({QStringLiteral("getdisplaygeometry")});
    const QStringList size = screen.split(QLatin1Char(' '));
    ASSERT_EQ(size.size(), 2) << screen.toStdString();
    const QString expected =
        QStringLiteral("%1x%2").arg(qRound(size[0].toInt() * 0.8)).arg(qRound(size[1].toInt() * 0.8));
    EXPECT_TRUE(Geometry(window).contains(expected))
        << Geometry(window).toStdString() << " " << expected.toStdString();
}

// Random argument vectors of a real second start reach the running window's parameter handling
// whole and in the order of the command line: blanks, quotes, characters outside the BMP and
// switches among them. This process stands in for the running instance with a window of its own.
TEST_F(InstanceTest, RandomParametersArriveWholeAndInOrder)
{
    const QString folder = RuntimeDir() + QStringLiteral("/quillmate");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
    singleinstance::TInstanceLock lock;
    ASSERT_TRUE(lock.TryAcquire(folder));

    AppParams = TAppParams();
    AppParams.UseIni = false;
    TMainForm form({});
    QStringList ran;
    form.OnOpenFile = [&ran](const QString &AName, bool) {
        ran << QStringLiteral("open ") + AName;
        return true;
    };
    form.OnRunCommand = [&ran](const QString &ACommand) { ran << QStringLiteral("command ") + ACommand; };
    form.OnRunCommandFile = [&ran](const QString &AFile) { ran << QStringLiteral("command file ") + AFile; };
    form.show();
    singleinstance::TInstanceServer server;
    server.OnFrame = [&form](const singleinstance::TFrame &AFrame) { form.HandleInstanceFrame(AFrame); };
    ASSERT_TRUE(server.Listen(folder));
    QCoreApplication::processEvents();

    const QString cwd = QFileInfo(FilesDir()).canonicalFilePath() + QLatin1Char('/');
    const QStringList pieces{"a", "Z", " ", "'", "\"", "é", "𝄞", "\\", "~", ":", "$", "*", "-", "\t", "ä b"};
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    auto text = [&](int AMin) {
        QString value;
        const int length = AMin + int(random.bounded(8));
        for (int i = 0; i < length; ++i)
            value += pieces[int(random.bounded(pieces.size()))];
        return value;
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(QStringLiteral("seed %1 round %2").arg(seed).arg(round).toStdString());
        QStringList arguments, expected;
        const int count = 1 + int(random.bounded(10));
        for (int i = 0; i < count; ++i) {
            switch (random.bounded(6)) {
            case 0: {
                // A command; its value is taken as it stands, even one that looks like a switch.
                const QString value = text(0);
                arguments << QStringLiteral("-rc") << value;
                expected << QStringLiteral("command :") + value;
                break;
            }
            case 1: {
                QString value = text(1);
                while (value.startsWith(QLatin1Char('-')))
                    value.remove(0, 1);
                if (value.isEmpty())
                    value = QStringLiteral("x");
                arguments << QStringLiteral("-runcommandfile") << value;
                expected << QStringLiteral("command file ~") + cwd + value;
                break;
            }
            case 2:
                // Other switches and empty parameters are not forwarded.
                arguments << QStringLiteral("-z") + text(0);
                break;
            case 3:
                arguments << QString();
                break;
            default: {
                QString name = text(1);
                while (name.startsWith(QLatin1Char('-')))
                    name.remove(0, 1);
                if (name.isEmpty())
                    name = QStringLiteral("n");
                arguments << name;
                expected << QStringLiteral("open ") + cwd + name;
                break;
            }
            }
        }
        if (random.bounded(4) == 0) {
            // The command switch as the last parameter sends an empty command.
            arguments << QStringLiteral("-rc");
            expected << QStringLiteral("command :");
        }
        ran.clear();
        QProcess *second = Start(arguments);
        testsupport::TurnEventLoopUntil([second] { return second->state() == QProcess::NotRunning; }, WaitMs);
        ASSERT_EQ(second->state(), QProcess::NotRunning);
        EXPECT_TRUE(EndsNormally(second, 0));
        EXPECT_EQ(ran, expected) << arguments.join(QStringLiteral(" | ")).toStdString();
    }
    AppParams = TAppParams();
}

} // namespace
