/*
 * Serves HTTPS on the loopback address from an openssl child process, with a key and certificate
 * made in a temporary folder. Start makes the pair, finds a free port, starts the server and then
 * tries to connect until it answers, so success means that a TCP connection was made. The first
 * step that fails ends Start with its reason. Stop ends the child and does nothing when none is
 * running.
 */
#include "tests/support/TlsServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

::testing::AssertionResult TSelfSignedTlsServer::Start()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return ::testing::AssertionFailure()
               << "openssl is not installed: install the Debian package \"openssl\" (scripts/install-deps)";
    if (!FDir.isValid())
        return ::testing::AssertionFailure() << "no temporary folder for the certificate";
    const QString key = FDir.filePath(QStringLiteral("key.pem"));
    QProcess req;
    req.setStandardOutputFile(QProcess::nullDevice());
    req.setStandardErrorFile(QProcess::nullDevice());
    // Clients check an IP address against subjectAltName, not against the common name. With -nodes
    // the key has no passphrase, so s_server can start without asking for one.
    req.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                        QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                        QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                        QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                        QStringLiteral("-keyout"), key, QStringLiteral("-out"), Certificate()});
    if (!req.waitForFinished(30000) || req.exitCode() != 0)
        return ::testing::AssertionFailure() << "openssl req made no certificate";
    // Listening without a port number lets the system pick a free one. The probe must be closed
    // before s_server can bind the same port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return ::testing::AssertionFailure() << "no free loopback port";
    FPort = probe.serverPort();
    probe.close();
    FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FServer.start(openssl, {QStringLiteral("s_server"), QStringLiteral("-quiet"), QStringLiteral("-accept"),
                            QStringLiteral("127.0.0.1:%1").arg(FPort), QStringLiteral("-cert"), Certificate(),
                            QStringLiteral("-key"), key, QStringLiteral("-www")});
    if (!FServer.waitForStarted())
        return ::testing::AssertionFailure() << "openssl s_server did not start";
    // The server reads its key before it listens: on a busy machine that may take some seconds.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && FServer.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, FPort);
        if (socket.waitForConnected(100))
            return ::testing::AssertionSuccess();
        // A refused connection comes back at once, so the pause keeps the loop from spinning.
        QThread::msleep(50);
    }
    return ::testing::AssertionFailure() << "openssl s_server does not listen on port " << FPort;
}

void TSelfSignedTlsServer::Stop()
{
    if (FServer.state() != QProcess::NotRunning) {
        FServer.kill();
        // Waiting takes in the end of the child, which leaves FServer ready for another start or
        // for destruction.
        FServer.waitForFinished();
    }
}

} // namespace testsupport
