#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

QByteArray Hex(const char *AHex)
{
    QByteArray digits(AHex);
    digits.replace(' ', "");
    return QByteArray::fromHex(digits);
}

QString TempDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

::testing::AssertionResult RunPeer(const QString &AProgram, const QStringList &AArguments,
                                   const QByteArray &AInput, const char *APackage, QByteArray &AOutput,
                                   int AExitCode, int ATimeoutMs)
{
    AOutput.clear();
    const QString path = QStandardPaths::findExecutable(AProgram);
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
    process.closeWriteChannel();
    if (!process.waitForFinished(ATimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << " did not end within " << ATimeoutMs << " ms";
    }
    AOutput = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != AExitCode)
        return ::testing::AssertionFailure() << AProgram.toStdString() << " ended with exit code "
                                             << process.exitCode() << ": " << errors.toStdString();
    if (AOutput.isEmpty())
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << " printed nothing: " << errors.toStdString();
    return ::testing::AssertionSuccess();
}

bool MakeUnwritable(const QString &AName)
{
    QFile::setPermissions(AName, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (::access(QFile::encodeName(AName).constData(), W_OK) != 0)
        return true;
    const int fd = ::open(QFile::encodeName(AName).constData(), O_RDONLY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

void MakeWritable(const QString &AName)
{
    const int fd = ::open(QFile::encodeName(AName).constData(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(AName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

::testing::AssertionResult RunX11Tool(const QString &AProgram, const QStringList &AArguments, int ASettleMs)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(5000))
        return ::testing::AssertionFailure() << AProgram.toStdString() << " does not start";
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(10);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return ::testing::AssertionFailure() << AProgram.toStdString() << " did not finish";
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure()
               << AProgram.toStdString() << ": " << process.readAllStandardError().toStdString();
    timer.restart();
    while (timer.elapsed() < ASettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
