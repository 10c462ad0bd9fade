#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// The source tree's root and the build folder, as absolute paths. One unit of the build folder
// defines them, the only test object that names the folders: every other compiles the same in
// any clone, so that a clone elsewhere finds them in the compiler cache. A test names its own data
// folder, QUILLMATE_TEST_DATA, from the source root; the build's files from the build folder.
QString SourceDir();
QString BuildDir();

// Bytes from a string of hex pairs ("61 62 0D 0A"); blanks are ignored.
QByteArray Hex(const char *AHex);

// Makes a file this process cannot open for writing: no write permission and, for a user who may
// write anyway (root), the immutable attribute. False when neither can be done here.
bool MakeUnwritable(const QString &AName);
// Undoes MakeUnwritable.
void MakeWritable(const QString &AName);

// A temporary folder that lives as long as the test program.
QString TempDir();

// The whole content of a file; empty when it cannot be read.
QByteArray ReadAll(const QString &AFileName);

// The peer program AProgram as the system's packages install it: the system's own folders first, then
// PATH. A version manager's shim of the same name found first on PATH may start slowly and lack the
// modules the system's packages add (python3's bson, pygments), so a peer is never taken from there
// when the system has one. Empty when neither has it.
QString PeerPath(const QString &AProgram);

// Runs the peer program AProgram with AArguments, writing AInput to its standard input, and puts
// what it writes to its standard output into AOutput. Succeeds only when the program is installed,
// started, ended with AExitCode within ATimeoutMs and wrote something: a comparison with a peer
// that did not run must not pass with both sides empty. The failure names APackage, the Debian
// package that provides the program (scripts/install-deps installs it). With AErrorOutput, what
// the program writes to its standard error goes there, and output on either stream counts.
::testing::AssertionResult RunPeer(const QString &AProgram, const QStringList &AArguments,
                                   const QByteArray &AInput, const char *APackage, QByteArray &AOutput,
                                   int AExitCode = 0, int ATimeoutMs = 60000,
                                   QByteArray *AErrorOutput = nullptr);

// For a test that needs a user the file permissions bind: as root, runs the current test again in a
// child process of this program as the user nobody (through setpriv) and succeeds when it passed
// there. Call it only as root (geteuid() == 0), then return; the child, not root, runs the test.
::testing::AssertionResult RunCurrentTestUnprivileged();

// Handles the events that arrive within AMs: returns once one or more have been handled, or after
// AMs when none came. A test waiting for something in a loop of these sleeps between events rather
// than polling, and leaves the processor to the tests beside it.
void TurnEventLoop(int AMs);

// Turns the event loop until ADone() holds, at most for AMs; true when it came to hold.
bool TurnEventLoopUntil(const std::function<bool()> &ADone, int AMs);

// Handles the events that arrive for AMs (timers fire meanwhile), and returns after AMs.
void TurnEventLoopFor(int AMs);

// Runs a tool of the X display (xdotool, setxkbmap) to its end while the event loop turns, so that
// what it makes the window do (a drag, a menu) can run meanwhile; then turns the loop for
// ASettleMs more, so that the events the server sent arrive. Fails when the tool does not start,
// does not end within 15 s or ends with an error.
::testing::AssertionResult RunX11Tool(const QString &AProgram, const QStringList &AArguments,
                                      int ASettleMs = 300);

// A test program that only computes gives way to those that drive a display against the clock:
// run by ctest in a slot of the "cpus" pool (cmake/Quillmate.cmake), beside the display tests, the
// process lowers its priority to the least. Its own checks are unchanged.
void LowerPriorityWhenAsked();

// Runs the selected tests. ctest runs a suite per process; when every test it ran was skipped, the
// program says so on a line of its own ("[  ALL SKIPPED ]"), which ctest reports as a skip.
int RunAllTests();

} // namespace testsupport
