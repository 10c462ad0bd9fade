// The directory pane's text tree of a folder: a whole process that builds the tree of 200,000
// entries six levels deep (files included) and writes it out takes at most 2x what
// `tree -a --noreport DIR > /dev/null` takes on the same folder. Each time is the best of several
// rounds, ours and the peer's interleaved; both sides must list the same number of entries.

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/files/Quillmate.Directory.h"
#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

// The process that is timed: the folder's text tree with files, written to standard output.
int WriteFolderTree(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QByteArray tree = TDirectory::GenerateTree(folder, QString(), false, true).toUtf8();
    std::fwrite(tree.constData(), 1, size_t(tree.size()), stdout);
    return 0;
}

// Folders four to a level, six levels deep, each with 36 files: 202,056 entries.
bool MakeTree(const QByteArray &AFolder, int ADepth, long &ACount)
{
    for (int i = 0; i < 36; ++i) {
        const QByteArray name = AFolder + "/file" + QByteArray::number(i) + (i % 3 ? ".txt" : ".c");
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ++ACount;
    }
    if (ADepth == 6)
        return true;
    for (int i = 0; i < 4; ++i) {
        const QByteArray sub = AFolder + "/dir" + QByteArray::number(i);
        if (::mkdir(sub.constData(), 0755) != 0)
            return false;
        ++ACount;
        if (!MakeTree(sub, ADepth + 1, ACount))
            return false;
    }
    return true;
}

// Seconds of one run; negative when it failed. With AOutput the output is kept, else discarded.
double RunOnce(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr)
{
    QProcess process;
    if (!AOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    const double seconds = benchsupport::Seconds(start);
    if (AOutput)
        *AOutput = process.readAllStandardOutput();
    return seconds;
}

// The entries of a tree's text: its lines that name something (our blank connector lines name
// nothing; the peer's first line is the root itself).
long CountEntries(const QByteArray &AText, bool APeer)
{
    long count = 0;
    for (const QByteArray &line : AText.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed == "\xe2\x94\x82")
            continue;
        // Our lines end with blanks after the last connector when they name nothing.
        if (!APeer && (line.endsWith("   \r") || line.endsWith("\xe2\x94\x82   \r")))
            continue;
        ++count;
    }
    return APeer ? count - 1 : count;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--tree") == 0)
        return WriteFolderTree(argc, argv);

    QCoreApplication app(argc, argv);
    const std::string goal = "text tree of 200,000 entries against tree -a --noreport, whole processes";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    long made = 0;
    if (!QDir().mkpath(root) || !MakeTree(QFile::encodeName(root), 1, made)) {
        benchsupport::PrintMissed(goal, "<= 2.00x", "the test folder could not be written");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList peerArguments{QStringLiteral("-a"), QStringLiteral("--noreport"),
                                    QStringLiteral("--charset=UTF-8"), QStringLiteral("-n"), root};
    QByteArray ourText, peerText;
    if (RunOnce(self, {QStringLiteral("--tree"), root}, &ourText) < 0 ||
        RunOnce(QStringLiteral("tree"), peerArguments, &peerText) < 0) {
        benchsupport::PrintMissed(goal, "<= 2.00x",
                                  "a run failed (is tree, Debian package tree, installed?)");
        return 1;
    }
    const long ours = CountEntries(ourText, false), theirs = CountEntries(peerText, true);
    if (ours != made || theirs != made) {
        benchsupport::PrintMissed(goal, "<= 2.00x",
                                  "the entry counts differ: ours " + std::to_string(ours) + ", tree " +
                                      std::to_string(theirs) + ", made " + std::to_string(made));
        return 1;
    }
    double best = std::numeric_limits<double>::max(), bestPeer = best;
    for (int round = 0; round < 5; ++round) {
        const double mine = RunOnce(self, {QStringLiteral("--tree"), root});
        const double peer = RunOnce(QStringLiteral("tree"), peerArguments);
        if (mine < 0 || peer < 0) {
            benchsupport::PrintMissed(goal, "<= 2.00x", "a run failed");
            return 1;
        }
        best = std::min(best, mine);
        bestPeer = std::min(bestPeer, peer);
    }
    const double ratio = best / std::max(bestPeer, 1e-6);
    benchsupport::PrintGoal(goal, "<= 2.00x",
                            benchsupport::Format("%.2fx", ratio) + benchsupport::Format(" (%.3f s", best) +
                                benchsupport::Format(" against %.3f s)", bestPeer),
                            ratio <= 2.0);
    return benchsupport::FailureCount() ? 1 : 0;
}
