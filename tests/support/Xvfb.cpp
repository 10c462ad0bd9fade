/*
 * Starts and ends an Xvfb child process, and holds the display name, or the reason there is none,
 * for the whole program. Start forks, and the server reports the display it chose as a line on a
 * pipe, which the parent reads before returning. SetXvfb stores the outcome that the two accessors
 * hand to the tests. Start calls Stop first, so an object has one server at most.
 */
#include "tests/support/Xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

QString GDisplay;
QString GReason = QStringLiteral("the test main did not start one");

} // namespace

const QString &XvfbDisplay()
{
    return GDisplay;
}

const QString &XvfbUnavailableReason()
{
    return GReason;
}

void SetXvfb(const QString &ADisplay, const QString &AReason)
{
    GDisplay = ADisplay;
    GReason = AReason;
}

bool TXvfb::Start(QString *AError)
{
    auto fail = [AError](const QString &AReason) {
        if (AError)
            *AError = AReason;
        return false;
    };
    Stop();
    int fds[2];
    if (pipe(fds) != 0)
        return fail(QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return fail(QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (pid == 0) {
        // The server writes its display number to the pipe once it accepts clients.
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // The pipe's end stays open across the exec, so Xvfb finds it under this same number.
        const QByteArray fd = QByteArray::number(fds[1]);
        // No key repeat (-r): a key the input tool presses is released a moment later, but on a busy
        // machine that moment can outlast the repeat delay, and the server would press it again.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen", "0",
               "1280x1024x24", "-dpi", "96", "-nolock", "-r", static_cast<char *>(nullptr));
        // Reached only when execlp fails; the parent takes 127 to mean that Xvfb is not installed.
        // _exit leaves the exit handlers and output buffers copied by fork alone.
        _exit(127);
    }
    // While the parent held its own copy of the write end, read would not see the end of file when
    // Xvfb dies.
    close(fds[1]);
    FPid = pid;
    QByteArray number;
    bool done = false;
    while (!done) {
        pollfd wait{fds[0], POLLIN, 0};
        const int ready = poll(&wait, 1, 15000);
        if (ready <= 0)
            break;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0)
            break;
        if (c == '\n')
            done = true;
        else
            number += c;
    }
    close(fds[0]);
    bool ok = false;
    number.toInt(&ok);
    // A number counts only with its line feed: a 9 followed by the end of the pipe may be the
    // start of a longer one.
    if (!done || !ok) {
        int status = 0;
        // Asked before Stop, which waits for the child itself and drops its status.
        const bool exited = waitpid(FPid, &status, WNOHANG) == FPid;
        Stop();
        return fail(exited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                        ? QStringLiteral("Xvfb is not installed")
                        : QStringLiteral("Xvfb did not report a display"));
    }
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

void TXvfb::Stop()
{
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
    FPid = -1;
    FDisplay.clear();
}

} // namespace testsupport
