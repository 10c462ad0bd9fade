// The hex view over a large file: loading 1 GiB within 3x `cat file > /dev/null`, saving it within
// 3x `cp` followed by a flush of the copy to disk (`sync` on the file: our save flushes its temporary
// file before it replaces the target, so that a crash loses nothing), the peak memory of loading and
// saving at most 1.2x the file, one page painted at the end of it within 1.2x one page of a 1 KiB
// file, and the search of 16 bytes in 500 MB of random data within 2x `grep -a -b -o -F`, the all-"a"
// data with a 1,000-byte pattern ("a" x 999 and "b", found only at the very end) within 3x that. Every
// timed step runs as a whole process on both sides over the file in the page cache (LC_ALL=C), ours a
// fresh run of hexview_process (bench/processes), built beside this program, which links what the hex
// view needs and no more: --load loads the file into a hex view and prints its size and its last 16
// bytes, checked against the file; --save loads and saves it, the copy compared with cmp, and prints
// its peak memory above its memory before the load; --find loads it and prints the offset of the first
// hit, checked equal to the byte offset grep prints. Without it every goal of those steps is missed.
// Each figure is the best of three rounds, ours and the peer's interleaved. A sparse file of the same size (a
// hole only) is loaded and saved within 1.2x its size at the peak, its bytes read back all zero.
//   HEXVIEW_BENCH_BYTES   size of the large file (default 1 GiB); the search data are half of it

// goals: 7 (bench/run reports the ones a run does not print as missed)

#include "app/documents/HexEditor.Editor.h"
#include "bench/BenchSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time of a whole process; -1 when it failed. AOutput receives its standard output, which goes
// to the null device without it.
double TimeProcess(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr)
{
    QProcess process;
    if (!AOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(600000))
        return -1;
    const double seconds = benchsupport::Seconds(start);
    if (AOutput)
        *AOutput = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() <= 1 ? seconds : -1;
}

bool WriteRandom(const QString &APath, std::int64_t ASize, std::uint64_t ASeed)
{
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937_64 random(ASeed);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::int64_t written = 0; written < ASize;) {
        for (std::uint64_t &v : block)
            v = random();
        const qint64 n = qint64(std::min<std::int64_t>(ASize - written, std::int64_t(block.size() * 8)));
        if (file.write(reinterpret_cast<const char *>(block.data()), n) != n)
            return false;
        written += n;
    }
    return true;
}

void Load(TCustomHexEditor &AEditor, QByteArray &ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    AEditor.LoadFromStream(buffer);
}

// The median time of painting the visible page once, over ARounds paints.
double PagePaint(TCustomHexEditor &AEditor, int ARounds)
{
    QImage image(AEditor.viewport()->size(), QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < ARounds; ++i) {
        const auto start = Clock::now();
        AEditor.viewport()->render(&image);
        times.push_back(benchsupport::Seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <typename... TArgs> std::string Text(const char *AFormat, TArgs... AArgs)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, AFormat, AArgs...);
    return buffer;
}

std::string Ratio(double AOurs, double APeer)
{
    return Text("%.2fx (%.3f s against %.3f s)", APeer > 0 ? AOurs / APeer : 1e9, AOurs, APeer);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QByteArray given = qgetenv("HEXVIEW_BENCH_BYTES");
    const std::int64_t size = given.isEmpty() ? (std::int64_t(1) << 30) : given.toLongLong();
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    const QString copy = dir.filePath(QStringLiteral("copy.bin"));
    const QString saved = dir.filePath(QStringLiteral("saved.bin"));
    bool ok = WriteRandom(big, size, 71);

    // What --load must print: the size and the last 16 bytes of the file.
    QByteArray expectedLoad;
    if (ok) {
        QFile file(big);
        ok = file.open(QIODevice::ReadOnly) && file.seek(std::max<std::int64_t>(0, size - 16));
        expectedLoad = QByteArray::number(qint64(size)) + ' ' + file.readAll().toHex() + '\n';
    }
    const QString self = QCoreApplication::applicationDirPath() + QStringLiteral("/hexview_process");
    if (!QFileInfo(self).isExecutable()) {
        std::fprintf(stderr, "%s is not built\n", qPrintable(self));
        ok = false;
    }

    // Loading, saving and their memory, then a page at the end.
    double load = 1e9, cat = 1e9, save = 1e9, cp = 1e9, paintBig = 1e9, paintSmall = 1e9;
    double memoryRatio = 1e9;
    bool sameBytes = false, loadedRight = false;
    for (int round = 0; round < 3 && ok; ++round) {
        const double c = TimeProcess(QStringLiteral("cat"), {big});
        ok = ok && c > 0;
        cat = std::min(cat, c);
        QByteArray loaded;
        const double l = TimeProcess(self, {QStringLiteral("--load"), big}, &loaded);
        ok = ok && l > 0;
        load = std::min(load, l);
        loadedRight = round == 0 ? loaded == expectedLoad : loadedRight && loaded == expectedLoad;
        if (loaded != expectedLoad)
            std::fprintf(stderr, "load: ours \"%s\", the file's \"%s\"\n", loaded.trimmed().constData(),
                         expectedLoad.trimmed().constData());
        QByteArray peak;
        const double s = TimeProcess(self, {QStringLiteral("--save"), big, saved}, &peak);
        ok = ok && s > 0;
        save = std::min(save, s);
        memoryRatio = std::min(memoryRatio, double(peak.trimmed().toLong()) * 1024.0 / double(size));
        ok = ok && peak.trimmed().toLong() > 0;
        if (round == 0) {
            THexEditor editor;
            editor.LoadFromFile(big);
            editor.resize(800, 600);
            editor.show();
            editor.KeyDown(VK_END, ssCtrlOnly);
            paintBig = PagePaint(editor, 60);
            THexEditor small;
            QByteArray kilobyte = QByteArray(1024, 'x');
            Load(small, kilobyte);
            small.resize(800, 600);
            small.show();
            small.KeyDown(VK_END, ssCtrlOnly);
            paintSmall = PagePaint(small, 60);
            paintBig = std::min(paintBig, PagePaint(editor, 60));
        }
        // The copy flushed to disk as our save flushes its file.
        const double p =
            TimeProcess(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""), big, copy});
        ok = ok && p > 0;
        cp = std::min(cp, p);
        if (round == 0)
            sameBytes = QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), big, saved}) == 0;
        QFile::remove(copy);
        QFile::remove(saved);
    }
    QFile::remove(big);

    // A sparse file: a hole of the whole size, loaded and saved.
    double sparseRatio = 1e9;
    bool sparseZero = false;
    {
        const QString sparse = dir.filePath(QStringLiteral("sparse.bin"));
        QFile file(sparse);
        ok = ok && file.open(QIODevice::WriteOnly) && file.resize(size);
        file.close();
        if (ok) {
            THexEditor editor;
            benchsupport::ResetPeak();
            const long before = benchsupport::StatusKiB("VmRSS");
            editor.LoadFromFile(sparse);
            editor.SaveToFile(saved, true);
            const long peak = benchsupport::StatusKiB("VmHWM");
            sparseRatio = double(peak - before) * 1024.0 / double(size);
            const std::uint8_t *bytes = editor.DataStorage().Memory();
            sparseZero = editor.DataSize() == size && QFileInfo(saved).size() == size &&
                         std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
        }
        QFile::remove(sparse);
        QFile::remove(saved);
    }

    // The search: 16 letters at the end of random data, and "a" x 999 + "b" at the end of all "a".
    const std::int64_t half = size / 2;
    double find = 1e9, grep = 1e9, findA = 1e9, grepA = 1e9;
    bool foundRight = false, foundRightA = false;
    for (int kind = 0; kind < 2 && ok; ++kind) {
        QByteArray data(qsizetype(half), 'a');
        QByteArray pattern;
        if (kind == 0) {
            std::mt19937_64 random(500);
            for (char &c : data)
                c = char(random());
            for (int i = 0; i < 16; ++i)
                pattern.append(char('A' + int(random() % 26)));
        } else
            pattern = QByteArray(999, 'a') + 'b';
        data.replace(data.size() - pattern.size(), pattern.size(), pattern);
        const QString path = dir.filePath(QStringLiteral("search.bin"));
        {
            QFile file(path);
            ok = ok && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        }
        data = QByteArray();
        const QString hex = QString::fromLatin1(pattern.toHex());
        for (int round = 0; round < 3; ++round) {
            // grep prints "offset:match" for the one hit; ours the offset.
            QByteArray peerOut, ourOut;
            const double g =
                TimeProcess(QStringLiteral("grep"),
                            {QStringLiteral("-a"), QStringLiteral("-b"), QStringLiteral("-o"),
                             QStringLiteral("-F"), QStringLiteral("-e"), QString::fromLatin1(pattern), path},
                            &peerOut);
            const double f = TimeProcess(self, {QStringLiteral("--find"), path, hex}, &ourOut);
            const QByteArray expected = QByteArray::number(half - pattern.size());
            const bool right =
                g > 0 && f > 0 && ourOut.trimmed() == expected && peerOut == expected + ':' + pattern + '\n';
            if (!right)
                std::fprintf(stderr, "find: ours \"%s\", grep's offset \"%s\", expected %s\n",
                             ourOut.trimmed().constData(), peerOut.left(peerOut.indexOf(':')).constData(),
                             expected.constData());
            if (kind == 0) {
                find = std::min(find, f > 0 ? f : 1e9);
                grep = std::min(grep, g > 0 ? g : 1e9);
                foundRight = round == 0 ? right : foundRight && right;
            } else {
                findA = std::min(findA, f > 0 ? f : 1e9);
                grepA = std::min(grepA, g > 0 ? g : 1e9);
                foundRightA = round == 0 ? right : foundRightA && right;
            }
        }
        QFile::remove(path);
    }

    const bool loadMet = ok && loadedRight && load <= 3 * cat;
    const bool saveMet = ok && sameBytes && save <= 3 * cp;
    const bool memoryMet = ok && memoryRatio <= 1.2;
    const bool sparseMet = ok && sparseZero && sparseRatio <= 1.2;
    const bool paintMet = ok && paintBig <= 1.2 * paintSmall;
    const bool findMet = ok && foundRight && find <= 2 * grep;
    const bool findAMet = ok && foundRightA && findA <= 3 * grepA;
    const double mib = double(size) / (1 << 20);
    benchsupport::PrintGoal(Text("load %.0f MiB into the hex view, whole processes, against cat", mib),
                            "<= 3.00x", Ratio(load, cat) + (loadedRight ? "" : ", wrong size or bytes"),
                            loadMet);
    benchsupport::PrintGoal(
        Text("save %.0f MiB from the hex view, whole processes, against cp and sync of the copy", mib),
        "<= 3.00x", Ratio(save, cp) + (sameBytes ? "" : ", bytes differ"), saveMet);
    benchsupport::PrintGoal("peak memory of loading and saving against the file size", "<= 1.20x",
                            Text("%.2fx", memoryRatio), memoryMet);
    benchsupport::PrintGoal("peak memory of loading and saving a sparse file against its size", "<= 1.20x",
                            Text("%.2fx", sparseRatio) + (sparseZero ? "" : ", bytes not all zero"),
                            sparseMet);
    benchsupport::PrintGoal("one page painted at the end against one page of a 1 KiB file", "<= 1.20x",
                            Text("%.2fx (%.2f ms against %.2f ms)",
                                 paintSmall > 0 ? paintBig / paintSmall : 1e9, paintBig * 1e3,
                                 paintSmall * 1e3),
                            paintMet);
    benchsupport::PrintGoal(
        "find 16 bytes in half the size of random data, whole processes, against grep -a -b -o -F",
        "<= 2.00x", Ratio(find, grep) + (foundRight ? "" : ", wrong hit"), findMet);
    benchsupport::PrintGoal(
        "find a 1,000-byte pattern in all-\"a\" data, whole processes, against grep -a -b -o -F", "<= 3.00x",
        Ratio(findA, grepA) + (foundRightA ? "" : ", wrong hit"), findAMet);
    return loadMet && saveMet && memoryMet && sparseMet && paintMet && findMet && findAMet ? 0 : 1;
}
