#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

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

} // namespace testsupport
