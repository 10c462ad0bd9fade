/*
 * Runs child programs, turns the Qt event loop and changes file permissions on behalf of the
 * tests. RunPeer and RunCurrentTestUnprivileged block until their child ends, while RunX11Tool
 * keeps the event loop turning so that the window under test can react to the tool. The loop
 * functions build on a single timed wait, which is repeated until a condition holds or the time is
 * over. The child runners return an assertion result whose text says what went wrong, so the
 * caller decides how the test reports it.
 */
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

QByteArray Hex(const char *AHex)
{
    QByteArray digits(AHex);
    digits.replace(' ', "");
    return QByteArray::fromHex(digits);
}

// On Linux the nice value belongs to the calling thread and passes to threads it starts later, so
// a call made before the application object exists reaches those threads too. 19 is the weakest
// nice value.
void LowerPriorityWhenAsked()
{
    // ctest names the pool of the test's first resource group in CTEST_RESOURCE_GROUP_0.
    if (qgetenv("CTEST_RESOURCE_GROUP_0") == "cpus")
        setpriority(PRIO_PROCESS, 0, 19);
}

int RunAllTests()
{
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    // The count must be above zero, or a run whose filter matched nothing, 0 skipped of 0 run,
    // would be announced as all skipped.
    if (result == 0 && tests.test_to_run_count() > 0 &&
        tests.skipped_test_count() == tests.test_to_run_count())
        std::printf("[  ALL SKIPPED ] %d tests\n", tests.skipped_test_count());
    return result;
}

void TurnEventLoop(int AMs)
{
    // The timer wakes the wait when nothing else does.
    QTimer wake;
    wake.setSingleShot(true);
    // A negative wait becomes 0, so the timer is due at once and the wait below ends on the next
    // turn.
    wake.start(std::max(AMs, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool TurnEventLoopUntil(const std::function<bool()> &ADone, int AMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with AMs
    // at 0. With AMs at 50 and no events it is tested at about 0, 20, 40 and 60 ms, and the last
    // test gives up.
    while (!ADone()) {
        if (timer.elapsed() > AMs)
            return false;
        TurnEventLoop(20);
    }
    return true;
}

void TurnEventLoopFor(int AMs)
{
    QElapsedTimer timer;
    timer.start();
    // One turn ends as soon as an event has been handled, so the rest is worked out anew: of 300
    // ms, an event at 120 leaves 180 for the next turn.
    for (qint64 left = AMs; left > 0; left = AMs - timer.elapsed())
        TurnEventLoop(int(left));
}

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TempDir()
{
    // Made on the first call and deleted with the other statics at exit. The callers share this
    // one folder, so their file names must not clash.
    static QTemporaryDir dir;
    return dir.path();
}

QString PeerPath(const QString &AProgram)
{
    static const QStringList SystemFolders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                              QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString system = QStandardPaths::findExecutable(AProgram, SystemFolders);
    return system.isEmpty() ? QStandardPaths::findExecutable(AProgram) : system;
}

::testing::AssertionResult RunPeer(const QString &AProgram, const QStringList &AArguments,
                                   const QByteArray &AInput, const char *APackage, QByteArray &AOutput,
                                   int AExitCode, int ATimeoutMs, QByteArray *AErrorOutput)
{
    // Cleared before the first check, so that a failure leaves no output of an earlier run for the
    // caller to compare.
    AOutput.clear();
    if (AErrorOutput)
        AErrorOutput->clear();
    const QString path = PeerPath(AProgram);
    if (path.isEmpty())
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << " is not installed: install the "
               << "Debian package \"" << APackage << "\" (scripts/install-deps)";
    QProcess process;
    process.start(path, AArguments);
    if (!process.waitForStarted())
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << " did not start: " << process.errorString().toStdString();
    if (!AInput.isEmpty())
        process.write(AInput);
    // Gives the program its end of file once the queued input is written; one that reads to the
    // end of its input would otherwise wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(ATimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << " did not end within " << ATimeoutMs << " ms";
    }
    AOutput = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (AErrorOutput)
        *AErrorOutput = errors;
    // The exit code means nothing after a crash, so the exit status is checked before it.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != AExitCode)
        return ::testing::AssertionFailure() << AProgram.toStdString() << " ended with exit code "
                                             << process.exitCode() << ": " << errors.toStdString();
    if (AOutput.isEmpty() && (!AErrorOutput || errors.isEmpty()))
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << " printed nothing: " << errors.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunCurrentTestUnprivileged()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return ::testing::AssertionFailure() << "no test is running";
    if (::geteuid() != 0)
        return ::testing::AssertionFailure() << "not root: the test runs as it is";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return ::testing::AssertionFailure()
               << "setpriv is not installed: install the Debian package \"util-linux\"";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home and no runtime folder of root's: nobody may write neither.
    env.insert(QStringLiteral("HOME"), QDir::tempPath());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2")
            .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    // The supplementary groups are cleared as well, since the child would otherwise keep root's
    // and could still get at files through them.
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), filter});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << "the test did not end as nobody within 120 s";
    }
    // A child that skipped the test, or whose filter matched nothing, also exits with 0. The
    // filter names one test, so the line that counts 1 passed test is what proves that it ran and
    // passed.
    const QString output = QString::fromUtf8(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !output.contains(QLatin1String("[  PASSED  ] 1 test")))
        return ::testing::AssertionFailure() << "as nobody: " << output.toStdString();
    return ::testing::AssertionSuccess();
}

bool MakeUnwritable(const QString &AName)
{
    QFile::setPermissions(AName, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // For an ordinary user the changed permissions are enough and the work ends here. Root still
    // gets write access, so it goes on to the immutable attribute.
    if (::access(QFile::encodeName(AName).constData(), W_OK) != 0)
        return true;
    const int fd = ::open(QFile::encodeName(AName).constData(), O_RDONLY);
    int flags = 0;
    // The flags are read first and only one bit is added, so the file's other attributes stay.
    // Where the file system does not know these calls, the result is false.
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

void MakeWritable(const QString &AName)
{
    // The attribute has to go first, because the permissions of an immutable file cannot be
    // changed.
    const int fd = ::open(QFile::encodeName(AName).constData(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
    // The owner gets read and write access whatever the permissions were before MakeUnwritable.
    QFile::setPermissions(AName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

::testing::AssertionResult RunX11Tool(const QString &AProgram, const QStringList &AArguments, int ASettleMs)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(5000))
        return ::testing::AssertionFailure() << AProgram.toStdString() << " does not start";
    // QProcess learns of the child's end through events, so turning the loop is also what brings
    // state() up to date.
    if (!TurnEventLoopUntil([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        process.kill();
        process.waitForFinished();
        return ::testing::AssertionFailure() << AProgram.toStdString() << " did not finish";
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << ": " << process.readAllStandardError().toStdString();
    TurnEventLoopFor(ASettleMs);
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
