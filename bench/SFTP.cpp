// The SFTP client against OpenSSH's sftp on the tests' loopback sshd (tests/support): listing a
// folder of 10,000 entries beside `sftp -b` running `ls -1`, a 100 MB download beside its `get` and a
// 100 MB upload beside its `put`. Both sides are whole processes that connect, do the one thing and
// end; each time is the best of several interleaved rounds; the counts and the bytes must agree.

// goals: 3 (bench/run reports the ones a run does not print as missed)

#include "bench/BenchSupport.h"
#include "platform/SFTPClient.h"
#include "tests/support/SshServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

// The login name for both our client and the sftp command line, so the two sides connect as the
// same account: the one of the process's real user id. It is empty when the password database has
// no entry for that id.
QString SFTPBenchUser()
{
    const passwd *entry = ::getpwuid(::getuid());
    // The entry lives in storage that the C library owns and a later lookup may overwrite, so the
    // name is copied into a QString at once.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// The measured process: connects with the key and lists, downloads or uploads; prints the count or
// the byte count.
int SFTPBenchClient(char **argv)
{
    // The arguments are positional: mode, port, private key, known-hosts file, remote path, local
    // file. A listing has no local file, so its caller passes "-" to keep the count the same.
    const QString mode = QString::fromLocal8Bit(argv[1]);
    TSFTPClient client;
    client.SetHostName(QStringLiteral("127.0.0.1"));
    client.SetPort(QString::fromLocal8Bit(argv[2]).toInt());
    client.SetUserName(SFTPBenchUser());
    client.SetKeyfile(QString::fromLocal8Bit(argv[3]));
    client.SetKnownHostsFile(QString::fromLocal8Bit(argv[4]));
    const QString remote = QString::fromUtf8(argv[5]);
    try {
        client.Connect();
        if (mode == QLatin1String("--list")) {
            long count = 0;
            // The handler has to be in place before ListDir runs. Adding up the sizes gives the
            // right total whether the entries come in one call or in several.
            client.OnListing = [&](const std::vector<TSFTPListEntry> &AEntries) {
                count += long(AEntries.size());
                return true;
            };
            client.ListDir(remote);
            std::printf("%ld\n", count);
        } else if (mode == QLatin1String("--get")) {
            QFile file(QString::fromLocal8Bit(argv[6]));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 2;
            client.DownloadStream(remote, &file, false);
            std::printf("%lld\n", static_cast<long long>(file.size()));
        } else {
            QFile file(QString::fromLocal8Bit(argv[6]));
            if (!file.open(QIODevice::ReadOnly))
                return 2;
            client.UploadStream(remote, &file, false);
            // This is the size of the local source and says nothing about what arrived; the parent
            // looks at the uploaded file itself.
            std::printf("%lld\n", static_cast<long long>(file.size()));
        }
        // Disconnecting is part of the timed process, and an exception thrown here also makes the
        // run count as failed.
        client.Disconnect();
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// Seconds of one run and the number it printed (or the lines it wrote); negative seconds on failure.
std::pair<double, long long> SFTPBenchRun(const QString &AProgram, const QStringList &AArguments,
                                          bool ACountLines)
{
    QProcess process;
    // The clock starts before the process does, so launching, connecting and authenticating count
    // for both sides alike.
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    // The limit is ten minutes. The wait also returns false when the program could not be started,
    // and a process still running at the limit is killed when the QProcess is destroyed.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {-1, -1};
    const double seconds = benchsupport::Seconds(start);
    const QByteArray output = process.readAllStandardOutput();
    if (ACountLines)
        return {seconds, output.count('\n')};
    // Output that is not a number becomes 0, which matters only to callers that use the second
    // value.
    return {seconds, output.trimmed().toLongLong()};
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmark starts its own executable again for our side of each measurement. Six
    // arguments with a leading "--" select that role, and this test has to come before any of the
    // server and file setup below.
    if (argc == 7 && argv[1][0] == '-' && argv[1][1] == '-')
        return SFTPBenchClient(argv);
    QCoreApplication app(argc, argv);
    const std::string goals[3] = {"list 10,000 entries against sftp -b ls -1",
                                  "download 100 MB against sftp -b get", "upload 100 MB against sftp -b put"};
    // Reports all three goals as missed for one reason and returns the exit code, so that a setup
    // step can end with a single return. It is used only before any goal has been printed.
    auto missAll = [&](const std::string &AWhy) {
        for (const std::string &goal : goals)
            benchsupport::PrintMissed(goal, "<= 1.50x", AWhy);
        return 1;
    };
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The tests' loopback server, with its own keys.
    testsupport::TSshServer server;
    if (!server.Start())
        return missAll("the loopback sshd did not start (packages openssh-server, openssh-client)");
    const int port = server.Port();
    const QString key = server.ClientKey();
    const QString knownHosts = folder + QStringLiteral("/known_hosts");
    {
        QFile hosts(knownHosts);
        QFile hostKey(server.HostKeyPublic());
        if (!hosts.open(QIODevice::WriteOnly) || !hostKey.open(QIODevice::ReadOnly))
            return missAll("the known-hosts file could not be written");
        hosts.write(QStringLiteral("[127.0.0.1]:%1 ").arg(port).toUtf8() + hostKey.readAll());
    }
    const QString listed = folder + QStringLiteral("/listed");
    QDir().mkpath(listed);
    for (int i = 0; i < 10000; ++i) {
        const QByteArray name = QFile::encodeName(listed) + "/entry" + QByteArray::number(i) + ".txt";
        // The entries are empty files, since only their names matter. One that cannot be created
        // is not reported here but shows up as a count other than 10,000 in the first round.
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    const QString big = folder + QStringLiteral("/big.bin");
    {
        QFile file(big);
        if (!file.open(QIODevice::WriteOnly))
            return missAll("the 100 MB file could not be written");
        // The fixed seed gives the same bytes on every run, and random bytes leave compression
        // nothing to gain.
        std::mt19937 random(100);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 100; ++i) {
            for (char &c : block)
                c = char(random());
            file.write(block);
        }
    }
    // 100 blocks of 1 << 20 bytes make 104,857,600, the exact size each transfer is checked
    // against.
    const long long bigSize = 100LL << 20;
    const QString self = QCoreApplication::applicationFilePath();
    const QString portText = QString::number(port);
    // BatchMode makes ssh fail instead of waiting for a password, and strict checking accepts only
    // the host key written above.
    const QStringList sftpOptions{QStringLiteral("-i"), key,
                                  QStringLiteral("-P"), portText,
                                  QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + knownHosts,
                                  QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=yes"),
                                  QStringLiteral("-o"), QStringLiteral("BatchMode=yes")};
    // Each call overwrites the same batch file, so the arguments it returns must be used before
    // the next call. The file is written before SFTPBenchRun starts its clock and so is not timed.
    auto sftpBatch = [&](const QString &ACommands) {
        const QString batch = folder + QStringLiteral("/batch");
        QFile file(batch);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(ACommands.toUtf8());
        file.close();
        return QStringList{QStringLiteral("-q"), QStringLiteral("-b"), batch} + sftpOptions +
               QStringList{SFTPBenchUser() + QStringLiteral("@127.0.0.1")};
    };
    double ours[3], peer[3];
    // Index 0 is the listing, 1 the download and 2 the upload. Starting from the largest double
    // lets the first round's time replace it.
    std::fill(std::begin(ours), std::end(ours), std::numeric_limits<double>::max());
    std::fill(std::begin(peer), std::end(peer), std::numeric_limits<double>::max());
    std::string failure;
    for (int round = 0; round < 3 && failure.empty(); ++round) {
        // Listing: our count against the lines of sftp's ls -1.
        auto [mine, count] = SFTPBenchRun(
            self, {QStringLiteral("--list"), portText, key, knownHosts, listed, QStringLiteral("-")}, false);
        auto [theirs, lines] = SFTPBenchRun(QStringLiteral("sftp"),
                                            sftpBatch(QStringLiteral("ls -1 \"%1\"\n").arg(listed)), true);
        // Our count must be exact, but sftp in batch mode also echoes its command, so its lines
        // may exceed 10,000.
        if (mine < 0 || theirs < 0 || count != 10000 || lines < 10000) {
            failure = "a listing failed or counted otherwise: ours " + std::to_string(count) + ", sftp " +
                      std::to_string(lines);
            break;
        }
        ours[0] = std::min(ours[0], mine);
        peer[0] = std::min(peer[0], theirs);
        // Download.
        const QString gotOurs = folder + QStringLiteral("/got_ours"),
                      gotTheirs = folder + QStringLiteral("/got_theirs");
        auto [down, bytes] =
            SFTPBenchRun(self, {QStringLiteral("--get"), portText, key, knownHosts, big, gotOurs}, false);
        // Passing both paths in one arg call fills the two places in a single pass, so a percent
        // sign in the first path is not taken for a placeholder.
        auto [downPeer, unused] =
            SFTPBenchRun(QStringLiteral("sftp"),
                         sftpBatch(QStringLiteral("get \"%1\" \"%2\"\n").arg(big, gotTheirs)), false);
        Q_UNUSED(unused);
        // sftp prints no byte count to compare, so the size of the file it wrote is checked
        // instead.
        if (down < 0 || downPeer < 0 || bytes != bigSize || QFileInfo(gotTheirs).size() != bigSize) {
            failure = "a download failed";
            break;
        }
        ours[1] = std::min(ours[1], down);
        peer[1] = std::min(peer[1], downPeer);
        // Upload.
        const QString putOurs = folder + QStringLiteral("/put_ours"),
                      putTheirs = folder + QStringLiteral("/put_theirs");
        auto [up, sent] =
            SFTPBenchRun(self, {QStringLiteral("--put"), portText, key, knownHosts, putOurs, big}, false);
        auto [upPeer, unused2] =
            SFTPBenchRun(QStringLiteral("sftp"),
                         sftpBatch(QStringLiteral("put \"%1\" \"%2\"\n").arg(big, putTheirs)), false);
        Q_UNUSED(unused2);
        // The server runs on this machine, so both uploaded files can be measured directly on
        // disk.
        if (up < 0 || upPeer < 0 || sent != bigSize || QFileInfo(putOurs).size() != bigSize ||
            QFileInfo(putTheirs).size() != bigSize) {
            failure = "an upload failed";
            break;
        }
        ours[2] = std::min(ours[2], up);
        peer[2] = std::min(peer[2], upPeer);
    }
    server.Stop();
    if (!failure.empty()) {
        benchsupport::Fail(failure);
        return missAll(failure);
    }
    for (int i = 0; i < 3; ++i) {
        // The lower bound keeps the division defined. For example, 1.2 s against 1.0 s gives 1.20x
        // and meets the goal, while 1.6 s against 1.0 s misses it.
        const double ratio = ours[i] / std::max(peer[i], 1e-6);
        benchsupport::PrintGoal(goals[i], "<= 1.50x",
                                benchsupport::Format("%.2fx", ratio) +
                                    benchsupport::Format(" (%.3f s", ours[i]) +
                                    benchsupport::Format(" against %.3f s)", peer[i]),
                                ratio <= 1.5);
    }
    return benchsupport::FailureCount() ? 1 : 0;
}
