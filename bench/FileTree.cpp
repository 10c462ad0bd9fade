// Opening a folder in the local file tree: a whole offscreen process that reads a folder of 100,000
// files (listing, sorting, nodes and the first painting, with the access checks of the rows it
// shows) takes at most 4x what `ls -f DIR | wc -l` takes, each less its run on an empty folder; and
// the cost per entry at 100,000 entries is at most 1.5x that at 10,000, each timed within our
// process from the opening to the painted tree and less that of a folder of two files (the first
// painted rows and their icons). At 1,000 entries, as before, the difference was the noise of a busy
// machine's processes, some 30 ms. Each time is the best of several rounds, ours and the peer's
// interleaved; both sides must count the same entries.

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

// The process that is timed: opens the folder in a tree, paints it once and prints the node count and
// the seconds from the opening to the painted tree.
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
    const auto start = Clock::now();
    tree.OpenPath(folder, folder, true, true, true);
    tree.show();
    const QImage painted = tree.grab().toImage();
    const double seconds = benchsupport::Seconds(start);
    std::printf("%d %.6f\n", painted.isNull() ? -1 : tree.model()->rowCount(), seconds);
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

struct TRun
{
    double Seconds = -1; // the whole process; negative when it failed
    long Count = -1;     // the count it printed
    double Inner = 0;    // the seconds it printed after the count, if any
};

TRun RunOnce(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    const double seconds = benchsupport::Seconds(start);
    const QStringList printed =
        QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {seconds, printed.isEmpty() ? -1 : printed[0].trimmed().toLong(),
            printed.size() > 1 ? printed[1].trimmed().toDouble() : 0};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return OpenFolderInTree(argc, argv);

    QCoreApplication app(argc, argv);
    const std::string goalRatio =
        "open a folder of 100,000 files against ls -f | wc -l, less the empty folder";
    const std::string goalScale =
        "cost per entry at 100,000 entries against that at 10,000, within the process";
    QTemporaryDir dir;
    // Two files (one of each extension) give the costs of the first painted rows and their icons.
    const int sizes[] = {0, 2, 10000, 100000};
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
    double ours[4], peer[4], inner[4];
    std::fill(std::begin(ours), std::end(ours), std::numeric_limits<double>::max());
    std::fill(std::begin(peer), std::end(peer), std::numeric_limits<double>::max());
    std::fill(std::begin(inner), std::end(inner), std::numeric_limits<double>::max());
    bool failed = false;
    for (int round = 0; round < 5 && !failed; ++round)
        for (int i = 0; i < 4; ++i) {
            const TRun mine = RunOnce(self, {QStringLiteral("--open"), folders[i]});
            const TRun theirs =
                RunOnce(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("ls -f \"$0\" | wc -l"), folders[i]});
            const long count = mine.Count, listed = theirs.Count;
            // ls -f also lists "." and "..".
            if (mine.Seconds < 0 || theirs.Seconds < 0 || count != sizes[i] || listed != sizes[i] + 2) {
                benchsupport::Fail("a run failed or counted otherwise: ours " + std::to_string(count) +
                                   ", ls " + std::to_string(listed) + " for " + std::to_string(sizes[i]) +
                                   " files");
                failed = true;
                break;
            }
            ours[i] = std::min(ours[i], mine.Seconds);
            peer[i] = std::min(peer[i], theirs.Seconds);
            inner[i] = std::min(inner[i], mine.Inner);
        }
    if (failed) {
        benchsupport::PrintMissed(goalRatio, "<= 4.00x", "a run failed");
        benchsupport::PrintMissed(goalScale, "<= 1.50x", "a run failed");
        return 1;
    }
    const double ourLarge = std::max(ours[3] - ours[0], 1e-6);
    const double peerLarge = std::max(peer[3] - peer[0], 1e-6);
    const double ratio = ourLarge / peerLarge;
    benchsupport::PrintGoal(goalRatio, "<= 4.00x",
                            benchsupport::Format("%.2fx", ratio) +
                                benchsupport::Format(" (%.3f s", ourLarge) +
                                benchsupport::Format(" against %.3f s)", peerLarge),
                            ratio <= 4.0);
    // Each less the opening and painting of the folder of two files.
    const double perEntryLarge = std::max(inner[3] - inner[1], 1e-9) / (100000 - 2);
    const double perEntrySmall = std::max(inner[2] - inner[1], 1e-9) / (10000 - 2);
    const double scale = perEntryLarge / perEntrySmall;
    benchsupport::PrintGoal(goalScale, "<= 1.50x",
                            benchsupport::Format("%.2fx", scale) +
                                benchsupport::Format(" (%.2f us", perEntryLarge * 1e6) +
                                benchsupport::Format(" against %.2f us)", perEntrySmall * 1e6),
                            scale <= 1.5);
    return benchsupport::FailureCount() ? 1 : 0;
}
