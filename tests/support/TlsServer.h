#pragma once
// An HTTPS server on 127.0.0.1 with a certificate of its own making (openssl s_server -www), for the
// checks that a certificate nobody vouches for is refused, and accepted once the client trusts it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

class TSelfSignedTlsServer
{
public:
    TSelfSignedTlsServer() = default;
    ~TSelfSignedTlsServer() { Stop(); }
    TSelfSignedTlsServer(const TSelfSignedTlsServer &) = delete;
    TSelfSignedTlsServer &operator=(const TSelfSignedTlsServer &) = delete;

    // Makes the key and the certificate (for 127.0.0.1) and starts the server on a free port; fails
    // naming the package when openssl is missing.
    ::testing::AssertionResult Start();
    void Stop();
    quint16 Port() const { return FPort; }
    // The certificate, for a client told to trust it.
    QString Certificate() const { return FDir.filePath(QStringLiteral("cert.pem")); }
    // "https://127.0.0.1:<port>/"
    QString Url() const { return QStringLiteral("https://127.0.0.1:%1/").arg(FPort); }

private:
    QTemporaryDir FDir;
    QProcess FServer;
    quint16 FPort = 0;
};

} // namespace testsupport
