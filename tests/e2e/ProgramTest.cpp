// The real program on the test's own X display: its window maps, a second start hands its file to the
// running one and ends, and what the user types is written byte for byte.

#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int WaitMs = 15000;

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLMATE_REQUIRE_XVFB();
        ASSERT_TRUE(FHome.isValid());
        ASSERT_TRUE(QDir(FHome.path()).mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(QDir(FHome.path()).mkpath(QStringLiteral("config")));
        ASSERT_TRUE(QDir(FHome.path()).mkpath(QStringLiteral("files")));
        QFile::setPermissions(RuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A layout with "é" on a key of its own: a character xdotool must map to a spare key first
        // can reach the program after the mapping is gone again.
        QProcess layout;
        layout.setProcessEnvironment(Environment());
        layout.start(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("fr")});
        layout.waitForFinished(WaitMs);
    }

    void TearDown() override
    {
        for (auto &process : FProcesses)
        {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000))
            {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    QString RuntimeDir() const { return FHome.filePath(QStringLiteral("runtime")); }
    QString FilesDir() const { return FHome.filePath(QStringLiteral("files")); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), testsupport::XvfbDisplay());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        return env;
    }

    QProcess *Start(const QStringList &AArguments, const QString &AFolder = QString())
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->setWorkingDirectory(AFolder.isEmpty() ? FilesDir() : AFolder);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(QUILLMATE_BINARY), AArguments);
        EXPECT_TRUE(process->waitForStarted(WaitMs));
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    // xdotool on the test's display; its standard output, trimmed.
    QString XDoTool(const QStringList &AArguments, int ATimeoutMs = WaitMs)
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QStringLiteral("xdotool"), AArguments);
        if (!tool.waitForFinished(ATimeoutMs))
        {
            tool.kill();
            tool.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The program's window once it has mapped, empty when it did not within the wait.
    QString WaitForWindow()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs)
        {
            const QString ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^Quillmate( - .*)?$")},
                                        3000);
            if (!ids.isEmpty())
                return ids.split(QLatin1Char('\n')).first();
            QThread::msleep(100);
        }
        return QString();
    }

    // The visible windows named "Quillmate".
    int WindowCount()
    {
        const QString ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Quillmate( - .*)?$")},
                                    3000);
        return ids.isEmpty() ? 0 : int(ids.split(QLatin1Char('\n')).size());
    }

    // Waits until the file holds the bytes; false with the last content when it did not.
    static bool WaitForContent(const QString &AFilename, const QByteArray &ABytes, QByteArray &ALast)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs)
        {
            QFile file(AFilename);
            if (file.open(QIODevice::ReadOnly))
            {
                ALast = file.readAll();
                if (ALast == ABytes)
                    return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    void TypeAndSave(const QString &AWindow, const QString &AText)
    {
        XDoTool({QStringLiteral("windowfocus"), AWindow});
        QThread::msleep(300);
        XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), AText});
        XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    }

    static void WriteFile(const QString &AFilename, const QByteArray &ABytes)
    {
        QFile file(AFilename);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

    QTemporaryDir FHome;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

TEST_F(ProgramTest, WindowMapsWithTheDesignedSizeAndAPrivateRuntimeFolder)
{
    Start({QStringLiteral("-noini")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << "no window named Quillmate mapped";
    const QString geometry = XDoTool({QStringLiteral("getwindowgeometry"), window});
    EXPECT_TRUE(geometry.contains(QStringLiteral("1199x748"))) << geometry.toStdString();
    const QFileInfo folder(RuntimeDir() + QStringLiteral("/quillmate"));
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST_F(ProgramTest, TypedTextIsSavedByteForByte)
{
    // A UTF-8 file (its byte-order mark says so) keeps its encoding and its mark.
    const QString name = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(name, testsupport::Hex("EF BB BF"));
    Start({QStringLiteral("-noini"), name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    TypeAndSave(window, QStringLiteral("héllo"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(name, testsupport::Hex("EF BB BF 68 C3 A9 6C 6C 6F"), last))
        << last.toHex(' ').toStdString();
}

TEST_F(ProgramTest, SecondStartForwardsItsFileRelativeToItsOwnFolderAndEnds)
{
    const QString first = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(first, QByteArrayLiteral("first"));
    QProcess *running = Start({QStringLiteral("-noini"), first});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());

    const QString other = FHome.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    WriteFile(other + QStringLiteral("/b.txt"), QByteArray());
    QProcess *second = Start({QStringLiteral("b.txt")}, other);
    ASSERT_TRUE(second->waitForFinished(WaitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(running->state(), QProcess::Running);

    // The forwarded file is the active tab: what is typed now goes into it, not into a.txt.
    TypeAndSave(window, QStringLiteral("b"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(other + QStringLiteral("/b.txt"), QByteArrayLiteral("b"), last))
        << last.toHex(' ').toStdString();
    EXPECT_TRUE(WaitForContent(first, QByteArrayLiteral("first"), last));
}

} // namespace
