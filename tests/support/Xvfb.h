#pragma once
// A virtual X display of the test program's own, for the tests that need the real X clipboard, input
// methods or drag and drop. A test program that uses it links the Xvfb test main, which starts the
// server before the application is made and runs the application on it (xcb).

#include <QString>

#include <sys/types.h>

namespace testsupport {

class TXvfb
{
public:
    TXvfb() = default;
    ~TXvfb() { Stop(); }
    TXvfb(const TXvfb &) = delete;
    TXvfb &operator=(const TXvfb &) = delete;

    // Starts Xvfb on a display it picks itself (-displayfd), reachable only through its local
    // socket (-nolisten tcp). False, with the reason in AError, when it cannot start.
    bool Start(QString *AError = nullptr);
    void Stop();
    // ":N" while the server runs, else empty.
    const QString &Display() const { return FDisplay; }

private:
    pid_t FPid = -1;
    QString FDisplay;
};

// The display the test main started, empty when none could start.
const QString &XvfbDisplay();
// Why no display could start.
const QString &XvfbUnavailableReason();

} // namespace testsupport

// Fails the test, with the reason, when the program runs without its Xvfb display (scripts/install-deps
// installs it).
#define QUILLMATE_REQUIRE_XVFB()                                                                             \
    do {                                                                                                     \
        if (::testsupport::XvfbDisplay().isEmpty())                                                          \
            GTEST_FAIL() << "no Xvfb display (Debian package \"xvfb\"): "                                    \
                         << ::testsupport::XvfbUnavailableReason().toStdString();                            \
    } while (false)
