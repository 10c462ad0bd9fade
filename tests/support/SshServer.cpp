/*
 * Runs a real sshd on the loopback interface for tests, with its keys, settings and authorized
 * keys in a temporary folder, and can make a system user for password logins. Start makes the keys
 * once, writes the settings, launches sshd in the foreground and returns when it has greeted a
 * client. Stop and Kill end the sessions as well as the server, which they find through /proc, and
 * leave the object ready for another Start on the same port. The command line tools all go through
 * RunSshTool.
 */
#include "tests/support/SshServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The processes below APid (the sessions of a server), deepest first.
QList<qint64> SshServerDescendants(qint64 APid)
{
    // Each match first adds its own descendants and then itself. For a server 10 with child 11 and
    // grandchild 12 the result is 12, 11.
    QList<qint64> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Entries of /proc that are not numbers, such as self, are no processes.
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this read; it is then skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The parent's pid is the second field after the command's closing parenthesis.
        const qsizetype close = text.lastIndexOf(')');
        // The command may itself hold spaces and parentheses, so the split starts after the last
        // closing one. From "42 (a b) S 7 1" it takes "S 7 1": field 0 is the state, field 1 the
        // parent 7.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == APid) {
            result << SshServerDescendants(pid);
            result << pid;
        }
    }
    return result;
}

// Listening on port 0 lets the system choose a free port. The listener closes on return, so
// another program may take the port before sshd does; Start then tries another one. 0 means that
// listening failed.
int SshServerFreePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

// Gives the tool's exit code, or -1 if it did not start, ran out of time or crashed. The output
// holds standard output and errors together and is set only when the tool has ended in time.
int RunSshTool(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput,
               const QByteArray &AInput, int ATimeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(10000))
        return -1;
    if (!AInput.isEmpty())
        process.write(AInput);
    // Closing the input gives the tool an end of file, so one that reads its standard input to the
    // end can finish and one that asks a question does not wait for an answer.
    process.closeWriteChannel();
    if (!process.waitForFinished(ATimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (AOutput)
        *AOutput = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TSshServer::TSshServer() = default;

TSshServer::~TSshServer()
{
    Stop();
}

QString TSshServer::CurrentUser()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

::testing::AssertionResult TSshServer::NewHostKey()
{
    // ssh-keygen asks before it overwrites a key file, and nobody could answer here, so both
    // halves of the old key go first.
    QFile::remove(FDir.path() + QStringLiteral("/host_key"));
    QFile::remove(HostKeyPublic());
    QByteArray output;
    if (RunSshTool(QStringLiteral("ssh-keygen"),
                   {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                    QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                    FDir.path() + QStringLiteral("/host_key")},
                   &output) != 0)
        return ::testing::AssertionFailure()
               << "ssh-keygen (package openssh-client) failed: " << output.constData();
    return ::testing::AssertionSuccess();
}

QString TSshServer::HostKeyFingerprint() const
{
    QByteArray output;
    RunSshTool(QStringLiteral("ssh-keygen"),
               {QStringLiteral("-lf"), HostKeyPublic(), QStringLiteral("-E"), QStringLiteral("sha256")},
               &output);
    // The tool prints the key's length, the fingerprint and a comment, separated by spaces, so the
    // second field is wanted. Fewer than two fields give an empty text.
    const QList<QByteArray> fields = output.trimmed().split(' ');
    return fields.size() > 1 ? QString::fromUtf8(fields.at(1)) : QString();
}

::testing::AssertionResult TSshServer::Start()
{
    if (!FDir.isValid())
        return ::testing::AssertionFailure() << "no temporary folder";
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/sshd")))
        return ::testing::AssertionFailure() << "/usr/sbin/sshd is missing (package openssh-server)";
    const QString dir = FDir.path();
    // The keys are made once per object, so a restarted server shows the same host key and accepts
    // the same client. The flag is set last: after a failure the next Start makes them again.
    if (!FKeysMade) {
        QDir().mkpath(Root());
        if (auto result = NewHostKey(); !result)
            return result;
        for (const QString &key : {ClientKey(), OtherKey()})
            if (RunSshTool(QStringLiteral("ssh-keygen"),
                           {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                            QStringLiteral("-N"), QString(), QStringLiteral("-f"), key}) != 0)
                return ::testing::AssertionFailure() << "ssh-keygen failed";
        QFile::remove(dir + QStringLiteral("/authorized_keys"));
        // Only the client key is authorized; the other key gets a valid pair that the server
        // refuses. The old file is removed before this because QFile::copy does not overwrite.
        QFile::copy(ClientKey() + QStringLiteral(".pub"), dir + QStringLiteral("/authorized_keys"));
        FKeysMade = true;
    }
    // sshd running as root wants its privilege separation folder.
    if (::geteuid() == 0 && !QFileInfo(QStringLiteral("/run/sshd")).isDir()) {
        ::mkdir("/run/sshd", 0755);
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A restarted server keeps its port, so that the client's known host stays the same host.
        if (attempt > 0 || FPort == 0)
            FPort = SshServerFreePort();
        QFile config(dir + QStringLiteral("/sshd_config"));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write sshd_config";
        config.write(QStringLiteral("ListenAddress 127.0.0.1:%1\n"
                                    "HostKey %2/host_key\n"
                                    "PidFile none\n"
                                    "AuthorizedKeysFile %2/authorized_keys\n"
                                    "StrictModes no\n"
                                    "UsePAM no\n"
                                    "PasswordAuthentication yes\n"
                                    "KbdInteractiveAuthentication no\n"
                                    "PermitRootLogin yes\n"
                                    "UseDNS no\n"
                                    "MaxStartups 100\n"
                                    "MaxSessions 100\n"
                                    "LogLevel ERROR\n"
                                    "Subsystem sftp internal-sftp\n")
                         .arg(FPort)
                         .arg(dir)
                         .toUtf8());
        config.close();
        FProcess = std::make_unique<QProcess>();
        FProcess->setProcessChannelMode(QProcess::MergedChannels);
        // sshd insists on being started by an absolute path. With -D it stays in the foreground,
        // so FProcess is the server itself, and with -e its log arrives in the process output read
        // below.
        FProcess->start(QStringLiteral("/usr/sbin/sshd"), {QStringLiteral("-D"), QStringLiteral("-e"),
                                                           QStringLiteral("-f"), config.fileName()});
        if (!FProcess->waitForStarted(10000))
            return ::testing::AssertionFailure() << "sshd did not start";
        QElapsedTimer timer;
        timer.start();
        // sshd reads its keys and settings first: on a busy machine that may take some seconds.
        while (timer.elapsed() < 30000 && FProcess->state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(FPort));
            // A connection alone proves little, as another program may hold the port. The server
            // counts as ready once it sends the SSH greeting. If sshd exits, the loop ends without
            // waiting out the time.
            if (socket.waitForConnected(200) && socket.waitForReadyRead(2000) &&
                socket.readAll().startsWith("SSH-"))
                return ::testing::AssertionSuccess();
            QThread::msleep(50);
        }
        // The log must be read before Stop, which destroys the process object. Only a port in use
        // leads to another attempt; any other failure is reported at once.
        const QByteArray log = FProcess->readAll();
        Stop();
        if (!log.contains("Address already in use"))
            return ::testing::AssertionFailure() << "sshd did not answer: " << log.constData();
    }
    return ::testing::AssertionFailure() << "no free port for sshd";
}

bool TSshServer::Running() const
{
    return FProcess && FProcess->state() == QProcess::Running;
}

void TSshServer::Stop()
{
    if (!FProcess)
        return;
    const qint64 pid = FProcess->processId();
    if (pid > 0) {
        // The sessions are looked up while the server still runs, since children of an ended
        // process get another parent and could no longer be found through this pid.
        for (qint64 child : SshServerDescendants(pid))
            ::kill(pid_t(child), SIGTERM);
        FProcess->terminate();
        if (!FProcess->waitForFinished(5000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
        for (qint64 child : SshServerDescendants(pid))
            ::kill(pid_t(child), SIGKILL);
    }
    FProcess.reset();
}

// Unlike Stop, this gives neither the sessions nor the server a chance to close their connections,
// so a client sees them break off.
void TSshServer::Kill()
{
    if (!FProcess)
        return;
    const qint64 pid = FProcess->processId();
    if (pid > 0)
        for (qint64 child : SshServerDescendants(pid))
            ::kill(pid_t(child), SIGKILL);
    FProcess->kill();
    FProcess->waitForFinished(5000);
    FProcess.reset();
}

TSshTestUser::~TSshTestUser()
{
    if (!FName.isEmpty())
        RunSshTool(QStringLiteral("userdel"), {QStringLiteral("-f"), QStringLiteral("-r"), FName});
}

::testing::AssertionResult TSshTestUser::Create(const QString &APassword)
{
    if (::geteuid() != 0)
        return ::testing::AssertionFailure() << "only root can make a user";
    // The process id keeps test programs running at the same time apart: process 4711 makes the
    // user qmsftp4711.
    const QString name = QStringLiteral("qmsftp%1").arg(::getpid());
    const QString home = QStringLiteral("/tmp/%1.home").arg(name);
    QByteArray output;
    if (RunSshTool(QStringLiteral("useradd"),
                   {QStringLiteral("-m"), QStringLiteral("-d"), home, QStringLiteral("-s"),
                    QStringLiteral("/bin/sh"), name},
                   &output) != 0)
        return ::testing::AssertionFailure() << "useradd failed: " << output.constData();
    // The name is kept before the password is set, so the destructor also removes the user when
    // chpasswd fails.
    FName = name;
    FHome = home;
    // chpasswd reads name:password lines from its standard input, so the password does not appear
    // among the arguments.
    if (RunSshTool(QStringLiteral("chpasswd"), {}, &output,
                   (name + QLatin1Char(':') + APassword + QLatin1Char('\n')).toUtf8()) != 0)
        return ::testing::AssertionFailure() << "chpasswd failed: " << output.constData();
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
