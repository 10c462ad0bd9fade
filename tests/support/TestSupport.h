#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// Runs the peer program AProgram with AArguments, writing AInput to its standard input, and puts
// what it writes to its standard output into AOutput. Succeeds only when the program is installed,
// started, ended with AExitCode within ATimeoutMs and wrote something: a comparison with a peer
// that did not run must not pass with both sides empty. The failure names APackage, the Debian
// package that provides the program (scripts/install-deps installs it).
::testing::AssertionResult RunPeer(const QString &AProgram, const QStringList &AArguments,
                                   const QByteArray &AInput, const char *APackage, QByteArray &AOutput,
                                   int AExitCode = 0, int ATimeoutMs = 60000);

} // namespace testsupport
