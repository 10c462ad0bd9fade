#pragma once
// An OpenSSH server for the SFTP tests: sshd on a free loopback port, with a host key and an
// authorized client key made for it in a temporary folder, and SFTP served in-process. It runs as the
// test's user; logins with a password need a user of their own (TSshTestUser, root only).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class TSshServer
{
public:
    TSshServer();
    ~TSshServer();
    TSshServer(const TSshServer &) = delete;
    TSshServer &operator=(const TSshServer &) = delete;

    // Makes the keys (once) and starts sshd; fails when sshd or ssh-keygen is missing or does not
    // answer.
    ::testing::AssertionResult Start();
    // Ends sshd and every session it serves (SIGTERM, then SIGKILL).
    void Stop();
    // Kills sshd and its sessions at once (SIGKILL), as a crash of the server would.
    void Kill();
    // A new host key, used from the next Start.
    ::testing::AssertionResult NewHostKey();

    bool Running() const;
    int Port() const { return FPort; }
    // The temporary folder of the server; Root() is a folder in it for the tests' files.
    QString Folder() const { return FDir.path(); }
    QString Root() const { return FDir.path() + QStringLiteral("/root"); }
    // The private key the server accepts for the test's user, and a key it does not accept.
    QString ClientKey() const { return FDir.path() + QStringLiteral("/client_key"); }
    QString OtherKey() const { return FDir.path() + QStringLiteral("/other_key"); }
    QString HostKeyPublic() const { return FDir.path() + QStringLiteral("/host_key.pub"); }
    // The host key's fingerprint as ssh-keygen -lf -E sha256 writes it ("SHA256:...").
    QString HostKeyFingerprint() const;
    // The name of the user the test runs as.
    static QString CurrentUser();

private:
    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
    bool FKeysMade = false;
};

// A throw-away local user with a password, for the password logins; removed again when destroyed.
// Only root can make one.
class TSshTestUser
{
public:
    TSshTestUser() = default;
    ~TSshTestUser();
    TSshTestUser(const TSshTestUser &) = delete;
    TSshTestUser &operator=(const TSshTestUser &) = delete;

    ::testing::AssertionResult Create(const QString &APassword);
    QString Name() const { return FName; }
    QString Home() const { return FHome; }

private:
    QString FName;
    QString FHome;
};

// Runs a program to its end; its exit code, -1 when it could not be started. Output goes to AOutput.
int RunSshTool(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr,
               const QByteArray &AInput = QByteArray(), int ATimeoutMs = 60000);

} // namespace testsupport
