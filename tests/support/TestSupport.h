#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>

namespace testsupport {

// Bytes from a string of hex pairs ("61 62 0D 0A"); blanks are ignored.
QByteArray Hex(const char *AHex);

// Makes a file this process cannot open for writing: no write permission and, for a user who may
// write anyway (root), the immutable attribute. False when neither can be done here.
bool MakeUnwritable(const QString &AName);
// Undoes MakeUnwritable.
void MakeWritable(const QString &AName);

// A temporary folder that lives as long as the test program.
QString TempDir();

} // namespace testsupport
