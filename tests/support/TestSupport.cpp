#include "tests/support/TestSupport.h"

#include <QFile>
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

} // namespace testsupport
