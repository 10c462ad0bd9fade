#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>

namespace testsupport {

// Bytes from a string of hex pairs ("61 62 0D 0A"); blanks are ignored.
QByteArray Hex(const char *AHex);

// A temporary folder that lives as long as the test program.
QString TempDir();

} // namespace testsupport
