// Opening a folder in the local file tree: a whole offscreen process that reads a folder of 100,000
// files (listing, access checks, sorting, nodes and the first painting) takes at most 4x what
// `ls -f DIR | wc -l` takes, each less its run on an empty folder; and the cost per entry at 100,000
// entries is at most 1.5x that at 1,000. Each time is the best of several rounds, ours and the
// peer's interleaved; both sides must count the same entries.

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "app/files/Vimbrix.FileControl.h"
#include "bench/BenchSupport.h"
#include "platform/Graphics.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

// The process that is timed: opens the folder in a tree, paints it once and prints the node count.
int OpenFolderInTree(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    TCustomImageList images(16, 16);
    TMyFileTreeView tree;
    tree.SetImages(&images);
    TMyDriveComboBox drives;
    drives.SetFileTreeView(&tree);
    tree.resize(400, 800);
    tree.OpenPath(folder, folder, true, true, true);
    tree.show();
    const QImage painted = tree.grab().toImage();
    std::printf("%d\n", painted.isNull() ? -1 : tree.model()->rowCount());
    return 0;
}

bool MakeFiles(const QString &AFolder, int ACount)
{
    if (!QDir().mkpath(AFolder))
        return false;
    const QByteArray folder = QFile::encodeName(AFolder);
    for (int i = 0; i < ACount; ++i) {
        const QByteArray name = folder + "/file" + QByteArray::number(i) + (i % 3 ? ".txt" : ".cpp");
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

// Seconds of one run and the count it printed; negative seconds when it failed.
std::pair<double, long> RunOnce(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {-1, -1};
    const double seconds = benchsupport::Seconds(start);
    return {seconds, QString::fromLatin1(process.readAllStandardOutput()).trimmed().toLong()};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return OpenFolderInTree(argc, argv);

    QCoreApplication app(argc, argv);
    const std::string goalRatio = "open a folder of 100,000 files against ls -f | wc -l, less the empty folder";
    const std::string goalScale = "cost per entry at 100,000 entries against that at 1,000";
    QTemporaryDir dir;
    const int sizes[] = {0, 1000, 100000};
    QStringList folders;
    for (int size : sizes) {
        folders << dir.filePath(QStringLiteral("n%1").arg(size));
        if (!MakeFiles(folders.back(), size)) {
            benchsupport::PrintMissed(goalRatio, "<= 4.00x", "the test folders could not be written");
            benchsupport::PrintMissed(goalScale, "<= 1.50x", "the test folders could not be written");
            return 1;
        }
    }
    const QString self = QCoreApplication::applicationFilePath();
    double ours[3], peer[3];
    std::fill(std::begin(ours), std::end(ours), std::numeric_limits<double>::max());
    std::fill(std::begin(peer), std::end(peer), std::numeric_limits<double>::max());
    bool failed = false;
    for (int round = 0; round < 5 && !failed; ++round)
        for (int i = 0; i < 3; ++i) {
            const auto [mine, count] = RunOnce(self, {QStringLiteral("--open"), folders[i]});
            const auto [theirs, listed] =
                RunOnce(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ls -f \"$0\" | wc -l"), folders[i]});
            // ls -f also lists "." and "..".
            if (mine < 0 || theirs < 0 || count != sizes[i] || listed != sizes[i] + 2) {
                benchsupport::Fail("a run failed or counted otherwise: ours " + std::to_string(count) + ", ls " +
                                   std::to_string(listed) + " for " + std::to_string(sizes[i]) + " files");
                failed = true;
                break;
            }
            ours[i] = std::min(ours[i], mine);
            peer[i] = std::min(peer[i], theirs);
        }
    if (failed) {
        benchsupport::PrintMissed(goalRatio, "<= 4.00x", "a run failed");
        benchsupport::PrintMissed(goalScale, "<= 1.50x", "a run failed");
        return 1;
    }
    const double ourLarge = std::max(ours[2] - ours[0], 1e-6);
    const double peerLarge = std::max(peer[2] - peer[0], 1e-6);
    const double ratio = ourLarge / peerLarge;
    benchsupport::PrintGoal(goalRatio, "<= 4.00x",
                            benchsupport::Format("%.2fx", ratio) + benchsupport::Format(" (%.3f s", ourLarge) +
                                benchsupport::Format(" against %.3f s)", peerLarge),
                            ratio <= 4.0);
    const double perEntryLarge = ourLarge / 100000;
    const double perEntrySmall = std::max(ours[1] - ours[0], 1e-6) / 1000;
    const double scale = perEntryLarge / perEntrySmall;
    benchsupport::PrintGoal(goalScale, "<= 1.50x",
                            benchsupport::Format("%.2fx", scale) +
                                benchsupport::Format(" (%.2f us", perEntryLarge * 1e6) +
                                benchsupport::Format(" against %.2f us)", perEntrySmall * 1e6),
                            scale <= 1.5);
    return benchsupport::FailureCount() ? 1 : 0;
}
