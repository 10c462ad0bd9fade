// Find in files over two generated trees, from the start of a run (counting the files, as the main
// window does) to its end report, with every hit going into a grouped result tree; each search
// beside ripgrep on the same tree with its output thrown away.
// The first tree: 20,000 files in 2,000 folders (about 450 MB: mostly 10 to 50 KB, ten of 5 MB;
// ASCII and UTF-8 text, hits in 2 % of the files), three searches, goal within 2x ripgrep:
//   the normal engine for "foo"                        rg -nF -g '*.txt' foo
//   normal, whole words and match case                 rg -nFw -g '*.txt' foo
//   the regular expression \bfoo\w+                    rg -nP -g '*.txt' '\bfoo\w+'
// The second: a system's shared-data folder of 30,000 files (documents in ASCII, UTF-8 and
// Windows-1252, lone CR and CRLF line ends, gzip'd documents, binary files, .mo catalogues), every
// file searched; six searches, goal within 1.5x ripgrep:
//   normal, match case, "foo"                          rg -n --no-heading -uu -F foo
//   normal, ignore case, "foo"                         ... -Fi foo
//   normal, whole words and match case, "foo"          ... -Fw foo
//   normal, match case, "f\xC3\xBCr"                    ... 'f(?:\xC3\xBC|(?-u:\xFC))r'
//   normal, ignore case, "f\xC3\xBCr"                   ... -i 'f(?:\xC3\xBC|(?-u:[\xFC\xDC]))r'
//   the regular expression \bfoo\w+, match case        ... '\bfoo\w+'
// Both use every core; the page cache is warm (one unmeasured pass first); ours and the peer's runs
// are interleaved over the rounds (the peer first in every second round) and the best of each is
// kept. Our hit counts must equal ripgrep's --count-matches (where the two read files differently is
// told beside the mixed tree's cases).
// Goals besides: the longest stall of the event loop during a run under 50 ms (the runs over the
// trees and, unless --case is given, over one file of 200,000 hits and one line of 2 MB with 131,072
// hits); in one file of 200,000 lines, the time 200,000 hits add over none, per hit, at most 1.2
// times the time 100,000 hits add (the fixed cost of a run left out of both).
// Each run over a tree prints the peak resident memory of the process during it, and how much of its
// longest stall the window's thread ran and waited for a processor; each tree besides the longest
// gap of an event loop that does nothing for as long (the machine's part of a stall).
// Besides, each folder named by --tree (a system's tree such as /usr/share or /usr/include) is
// searched whole with the mixed tree's six cases against ripgrep -uu --text, which like us reads
// every file to its end, NULs and all; goal within 1x ripgrep. Where the two read a file's text
// differently (a file we read as ANSI, a line end of a lone CR, words next to bytes that are no
// UTF-8) the counts may differ: they are shown, and a difference misses the goal.
// Each folder named by --links-of is searched so too, as a copy of its tree that the benchmark makes of
// hard links to its regular files (in its temporary folder, which must be on the same file system),
// without the symbolic links that we follow and ripgrep does not: both read the same files.
//   bench_FindInFiles [--files N] [--mixed-files N] [--rounds N] [--case TEXT] [--tree FOLDER]...
//                     [--links-of FOLDER]...
//   (smaller trees for a quick look; 0 files leave a tree out; --case runs only the cases whose
//   names hold TEXT and leaves out the cost per hit)

// goals: 11 (bench/run reports the ones a run does not print as missed; each --tree and each
// --links-of adds six)

#include "app/files/Quillmate.FindInFiles.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void WriteBenchFile(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(AName));
        std::exit(2);
    }
}

// AFiles files spread over AFiles / 10 folders two levels deep.
void GenerateTree(const QString &ARoot, int AFiles)
{
    benchsupport::TLineGenerator lines({"alpha",
                                        "beta",
                                        "gamma",
                                        "delta",
                                        "value",
                                        "result",
                                        "return",
                                        "const",
                                        "int",
                                        "f00",
                                        "fo",
                                        "\xC3\xBC"
                                        "ber",
                                        "caf\xC3\xA9",
                                        "na\xC3\xAFve",
                                        "(x)",
                                        "{",
                                        "}",
                                        ";",
                                        "=",
                                        "+"});
    std::mt19937 &random = lines.Random();
    std::uniform_real_distribution<double> unit(0, 1);
    const int folders = std::max(1, AFiles / 10);
    const QByteArray hitLines[] = {"    call foo(x); fooBar = Foo + foo_value;\n", "foo\n",
                                   "\xC3\xBC"
                                   "ber foo caf\xC3\xA9 foofoo\n"};
    for (int i = 0; i < AFiles; ++i) {
        const int folder = i % folders;
        const QString path = ARoot + QStringLiteral("/d%1/e%2").arg(folder / 100).arg(folder % 100);
        if (i < folders)
            QDir().mkpath(path);
        const double u = unit(random);
        const std::int64_t bytes = i % 2000 == 1999 ? 5 << 20 : std::int64_t((10 + 40 * u * u * u) * 1024);
        QByteArray text = benchsupport::GenerateText(lines, bytes, true);
        if (i % 50 == 0)
            for (int h = 0; h < 3; ++h) {
                const qsizetype at = text.indexOf('\n', qsizetype(unit(random) * double(text.size()))) + 1;
                text.insert(at, hitLines[h]);
            }
        WriteBenchFile(path + QStringLiteral("/n%1.txt").arg(i), text);
    }
}

// The CRC-32 of gzip (reflected polynomial 0xEDB88320).
quint32 Crc32(const QByteArray &ABytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : ABytes)
        crc = table[(crc ^ quint8(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// ABytes as a gzip member: the deflate stream of qCompress between gzip's header and trailer.
QByteArray Gzip(const QByteArray &ABytes)
{
    const QByteArray zlib = qCompress(ABytes, 6);
    // qCompress: 4 bytes of length, the 2-byte zlib header, the deflate stream, 4 bytes of Adler-32.
    QByteArray gzip("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    gzip += zlib.mid(6, zlib.size() - 10);
    const quint32 crc = Crc32(ABytes), size = quint32(ABytes.size());
    for (int i = 0; i < 4; ++i)
        gzip += char((crc >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        gzip += char((size >> (8 * i)) & 0xFF);
    return gzip;
}

// Whether bytes that are no text (compressed or binary) hold something a search of the mixed tree
// could find: "foo" in any case, or "f" before the start of "ü" in UTF-8 or Windows-1252.
bool HoldsMixedHit(const QByteArray &ABytes)
{
    const QByteArray lower = ABytes.toLower();
    return lower.contains("foo") || lower.contains("f\xFC") || lower.contains("f\xDC") ||
           lower.contains("f\xC3");
}

// Whole lines of generated text, about ABytes, each ended by ABreak.
QByteArray GenerateLines(benchsupport::TLineGenerator &ALines, std::int64_t ABytes, const QByteArray &ABreak)
{
    QByteArray text;
    text.reserve(qsizetype(ABytes + 256));
    while (text.size() < ABytes) {
        text += QByteArray::fromStdString(ALines.Next());
        text += ABreak;
    }
    return text;
}

// The hits of the mixed tree's files that hold some; every hit stands between blanks or ASCII
// punctuation so that the word rules of both programs agree, and no hit of "foo" is followed by a
// letter outside ASCII.
const QByteArray MixedHitLines[] = {"    call foo(x); fooBar = Foo + foo_value;", "FOO and foofoo", "foo"};
const QByteArray MixedGermanHitLines[] = {"Hinweis f\xC3\xBCr foo (x) \xC3\xBC"
                                          "ber fooBar",
                                          "F\xC3\xBCR f\xC3\xBCr; foo"};

// Inserts the hit lines at line starts of AText (ABreak ends each), at places from ARandom.
void InsertHitLines(QByteArray &AText, std::span<const QByteArray> AHits, const QByteArray &ABreak,
                    std::mt19937 &ARandom)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const char end = ABreak.back();
    for (const QByteArray &hit : AHits) {
        const qsizetype at = AText.indexOf(end, qsizetype(unit(ARandom) * double(AText.size()))) + 1;
        AText.insert(at, hit + ABreak);
    }
}

// A .mo catalogue: its little-endian header (magic, revision, count, the two tables' offsets, no
// hash table), the tables of lengths and offsets, then the strings, each ended by NUL; English
// originals, German translations in UTF-8.
QByteArray Catalogue(benchsupport::TLineGenerator &AEnglish, benchsupport::TLineGenerator &AGerman,
                     int AStrings)
{
    QByteArray originals, translations;
    std::vector<std::pair<quint32, quint32>> originalAt, translationAt;
    for (int i = 0; i < AStrings; ++i) {
        const QByteArray original = QByteArray::fromStdString(AEnglish.Next()).trimmed();
        // Now and then "f\xC3\xBCr", which neither program finds here: we read the catalogue as
        // ANSI, ripgrep gives it up at its first NUL.
        const QByteArray translation = i % 10 == 5 ? QByteArray("Einstellungen f\xC3\xBCr die Datei")
                                                   : QByteArray::fromStdString(AGerman.Next()).trimmed();
        originalAt.emplace_back(quint32(original.size()), quint32(originals.size()));
        originals += original + '\0';
        translationAt.emplace_back(quint32(translation.size()), quint32(translations.size()));
        translations += translation + '\0';
    }
    QByteArray catalogue;
    const auto word = [&](quint32 AValue) {
        for (int i = 0; i < 4; ++i)
            catalogue += char((AValue >> (8 * i)) & 0xFF);
    };
    const quint32 count = quint32(AStrings);
    const quint32 tables = 28, strings = tables + 16 * count;
    word(0x950412DEu);
    word(0);
    word(count);
    word(tables);
    word(tables + 8 * count);
    word(0);
    word(strings);
    for (const auto &[length, offset] : originalAt) {
        word(length);
        word(strings + offset);
    }
    for (const auto &[length, offset] : translationAt) {
        word(length);
        word(strings + quint32(originals.size()) + offset);
    }
    return catalogue + originals + translations;
}

// AFiles files of a system's shared-data folder, spread over AFiles / 20 folders: of every 20,
// 6 ASCII documents (LF), 3 UTF-8 German documents, 2 Windows-1252 German documents ("f\xFCr" with
// 0xFC), 1 ASCII document with lone CR line ends, 2 UTF-8 sources with CRLF line ends, 2 gzip'd
// documents, 2 binary files (NULs), 2 .mo catalogues. Mostly 2 to 30 KB, one in 1,000 of 2 MB;
// hits of "foo" in one text file in 25, of "f\xC3\xBCr" (and "foo") in one German one in 5.
// Compressed and binary files hold no hit; the catalogues hold "f\xC3\xBCr" in UTF-8 but start with
// bytes that are no UTF-8, so that they are read as ANSI, and with a NUL, after which ripgrep gives a
// file up: a hit for neither.
void GenerateMixedTree(const QString &ARoot, int AFiles)
{
    benchsupport::TLineGenerator english({"the", "manual", "page",   "describes", "options", "of",  "file",
                                          "and", "value",  "result", "return",    "config",  "f00", "fo",
                                          "(x)", "--help", "=",      "usr/share", "version", "2.1"});
    benchsupport::TLineGenerator german({"der", "die", "das", "Datei", "Fu\xC3\x9F",
                                         "\xC3\xBC"
                                         "ber",
                                         "Gr\xC3\xB6\xC3\x9F"
                                         "e",
                                         "caf\xC3\xA9", "na\xC3\xAFve", "und", "mit", "Einstellung",
                                         "\xC3\xA4ndern", "Wert", "(x)", "=", "fo", "f00"});
    std::mt19937 &random = english.Random();
    std::uniform_real_distribution<double> unit(0, 1);
    const int folders = std::max(1, AFiles / 20);
    for (int i = 0; i < AFiles; ++i) {
        const int folder = i % folders;
        const QString path = ARoot + QStringLiteral("/p%1/q%2").arg(folder / 50).arg(folder % 50);
        if (i < folders)
            QDir().mkpath(path);
        const double u = unit(random);
        const std::int64_t bytes = i % 1000 == 999 ? 2 << 20 : std::int64_t((2 + 28 * u * u * u) * 1024);
        const bool hits = (i / 20) % 25 == 3;
        QByteArray content;
        QString name;
        switch (i % 20) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            content = GenerateLines(english, bytes, "\n");
            if (hits)
                InsertHitLines(content, MixedHitLines, "\n", random);
            name = QStringLiteral("doc%1.txt").arg(i);
            break;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: {
            content = GenerateLines(german, bytes, "\n");
            if (hits || (i / 20) % 5 == 1)
                InsertHitLines(content, MixedGermanHitLines, "\n", random);
            if (i % 20 >= 9) {
                content = QString::fromUtf8(content).toLatin1();
                name = QStringLiteral("alt%1.txt").arg(i);
            } else
                name = QStringLiteral("de%1.html").arg(i);
            break;
        }
        case 11:
            content = GenerateLines(english, bytes, "\r");
            if (hits)
                InsertHitLines(content, MixedHitLines, "\r", random);
            name = QStringLiteral("old%1.txt").arg(i);
            break;
        case 12:
        case 13:
            content = GenerateLines(english, bytes, "\r\n");
            if (hits)
                InsertHitLines(content, MixedHitLines, "\r\n", random);
            name = QStringLiteral("src%1.c").arg(i);
            break;
        case 14:
        case 15:
            for (int salt = 0;; ++salt) {
                content =
                    Gzip(GenerateLines(i % 2 ? english : german, bytes * 3, "\n") + QByteArray::number(salt));
                if (!HoldsMixedHit(content))
                    break;
            }
            name = QStringLiteral("doc%1.gz").arg(i);
            break;
        case 16:
        case 17: {
            content.resize(qsizetype(bytes));
            std::uniform_int_distribution<int> byte(0, 255);
            for (char &c : content) {
                const int b = byte(random);
                // Many NULs, as in images and programs; no "f" that could begin a hit.
                c = char(b < 64 || b == 'f' || b == 'F' ? 0 : b);
            }
            name = QStringLiteral("data%1.bin").arg(i);
            break;
        }
        default:
            content = Catalogue(english, german, int(bytes / 80));
            name = QStringLiteral("lang%1.mo").arg(i);
            break;
        }
        WriteBenchFile(path + QLatin1Char('/') + name, content);
    }
}

struct TSearchCase
{
    const char *Name;
    QString Pattern;
    TWrenpadSearchEngine Engine;
    bool CaseSensitive;
    bool WholeWords;
    // ripgrep's options beside the ones of the tree, and its pattern when it is not ours.
    QStringList PeerOptions;
    QString PeerPattern = QString();
    const QString &PeersPattern() const { return PeerPattern.isEmpty() ? Pattern : PeerPattern; }
};

// A tree that is searched: its folder, our file mask and ripgrep's options that match it.
struct TTree
{
    QString Root;
    QString Mask;
    QStringList PeerOptions;
};

struct TOurRun
{
    double Seconds = 0;
    int Count = 0;
    double LongestStallMs = 0;
    // How much of the longest stall the window's thread was running (the rest it waited: for the
    // processor, a lock or the disk).
    double LongestStallRunningMs = 0;
    // How much of it the thread was ready to run but waited for a processor; the rest of what it
    // did not run it slept (on a lock, a page fault, the disk).
    double LongestStallReadyMs = 0;
    // The process's resident memory when the run began and its peak during the run, KiB.
    long StartKiB = 0;
    long PeakKiB = 0;
    // The most anonymous memory (the heap) and file pages seen resident during the run, KiB, looked
    // at every 20 ms.
    long PeakAnonKiB = 0;
    long PeakFileKiB = 0;
};

// One run as the main window makes it: count the files, fill a grouped tree inside one update, end
// the update at the end report.
TOurRun RunOurs(const TSearchCase &ACase, const QString &AFolder, const QStringList *AFiles,
                const QString &AMask = QStringLiteral("*.txt"))
{
    TMyPageControl pages;
    TOutput output(&pages, nullptr);
    TOurRun run;
    benchsupport::ResetPeak();
    run.StartKiB = benchsupport::StatusKiB("VmRSS");
    const auto start = Clock::now();
    if (!AFiles)
        (void)CountFiles(AFolder, AMask);
    TVirtualDrawTree *tree =
        output.AddTreeView(ACase.Pattern, AMask, AFolder, false, ACase.CaseSensitive, ACase.WholeWords, true,
                           false, SearchEngineToString(ACase.Engine), AFiles, false);
    output.SetProcessingTabSheet(true);
    tree->BeginUpdate();
    TFindInFilesThread worker(AMask, AFolder, true, false, AFiles, false);
    worker.SetSearch(ACase.Pattern, ACase.Engine, ACase.CaseSensitive, ACase.WholeWords);
    worker.OnAddTreeViewLine = [&](QObject *, const QString &AFilename, int ALine, int ACharacter,
                                   const QString &AText, quint32 ATextCharacter, const QString &ASearchString,
                                   int ALength) {
        output.AddTreeViewHit(tree, AFilename, ALine, ACharacter, AText, ATextCharacter, ASearchString,
                              ALength);
    };
    worker.OnCancelSearch = [&] { return output.CancelSearch(); };
    QEventLoop loop;
    worker.OnTerminate = [&](QObject *) {
        run.Seconds = benchsupport::Seconds(start);
        loop.quit();
    };
    // A tick every millisecond: the longest gap between two is the longest the window would freeze.
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(1);
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    // The thread's time spent ready to run but waiting for a processor, from the scheduler's own
    // count (the second field of the thread's schedstat); -1 where the system does not keep it.
    const int schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    const auto readyMs = [schedstat] {
        char text[128];
        const ssize_t read = schedstat < 0 ? -1 : ::pread(schedstat, text, sizeof text - 1, 0);
        if (read <= 0)
            return -1.0;
        text[read] = 0;
        unsigned long long running = 0, waiting = 0;
        return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? double(waiting) / 1e6 : -1.0;
    };
    double ranAtTick = threadMs();
    double readyAtTick = readyMs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = double(sinceTick.nsecsElapsed()) / 1e6;
        const double ran = threadMs();
        const double ready = readyMs();
        if (gap > run.LongestStallMs) {
            run.LongestStallMs = gap;
            run.LongestStallRunningMs = ran - ranAtTick;
            run.LongestStallReadyMs = ready < 0 || readyAtTick < 0 ? -1 : ready - readyAtTick;
        }
        ranAtTick = ran;
        readyAtTick = ready;
        sinceTick.restart();
    });
    QTimer sample;
    sample.setInterval(20);
    QObject::connect(&sample, &QTimer::timeout, [&] {
        run.PeakAnonKiB = std::max(run.PeakAnonKiB, benchsupport::StatusKiB("RssAnon"));
        run.PeakFileKiB = std::max(run.PeakFileKiB, benchsupport::StatusKiB("RssFile"));
    });
    sample.start();
    sinceTick.start();
    tick.start();
    worker.Start();
    loop.exec();
    tick.stop();
    sample.stop();
    if (schedstat >= 0)
        ::close(schedstat);
    tree->EndUpdate();
    output.AutoExpand();
    run.Seconds = benchsupport::Seconds(start);
    run.Count = worker.Count();
    run.PeakKiB = benchsupport::StatusKiB("VmHWM");
    output.SetProcessingTabSheet(false);
    return run;
}

// The longest gap between two ticks of the same 1 ms timer over ASeconds of an event loop that does
// nothing else: what the machine itself (the processors' load, the timers' wake-ups) adds to the
// stalls that a run measures.
double IdleLongestGapMs(double ASeconds)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QTimer::singleShot(int(ASeconds * 1000), &loop, &QEventLoop::quit);
    sinceTick.start();
    tick.start();
    loop.exec();
    return longest;
}

// The time of one ripgrep run, or -1 when it did not start, crashed or reported trouble (exit status
// 2; 1 only says that nothing matched).
double RunPeer(const QStringList &AArguments)
{
    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    const auto start = Clock::now();
    peer.start(QStringLiteral("rg"), AArguments);
    if (!peer.waitForFinished(-1) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() > 1)
        return -1;
    return benchsupport::Seconds(start);
}

// The number of matches ripgrep finds (the sum of its --count-matches lines); -1 when it failed.
int PeerCount(const TTree &ATree, const TSearchCase &ACase)
{
    QProcess peer;
    peer.start(QStringLiteral("rg"),
               QStringList{QStringLiteral("--count-matches"), QStringLiteral("--no-filename")} +
                   ATree.PeerOptions + ACase.PeerOptions +
                   QStringList{QStringLiteral("-e"), ACase.PeersPattern(), ATree.Root});
    if (!peer.waitForFinished(-1) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() > 1)
        return -1;
    int count = 0;
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n'))
        count += line.trimmed().toInt();
    return count;
}

double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const std::size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

std::string Ratio(double AValue)
{
    return benchsupport::Format("%.2fx", AValue);
}

// The peer's arguments for a timed run of ACase over ATree.
QStringList PeerArguments(const TTree &ATree, const TSearchCase &ACase)
{
    return QStringList{QStringLiteral("-n")} + ATree.PeerOptions + ACase.PeerOptions +
           QStringList{QStringLiteral("-e"), ACase.PeersPattern(), ATree.Root};
}

// The cases over one tree, ours and the peer's interleaved, the best of ARounds kept; prints a goal
// for each (within AGoal of ripgrep, same hit count) and takes the longest stall into AStall.
// A copy of AFolder's tree in ATarget made of hard links to its regular files, without its symbolic
// links (which we follow and ripgrep does not): both then read exactly the same files, the same bytes.
// The number of files linked, or -1 with AWhy when one cannot be (ATarget on another file system).
int LinkRegularFiles(const QString &AFolder, const QString &ATarget, std::string &AWhy)
{
    int linked = 0;
    const QDir from(AFolder);
    QDirIterator files(AFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        struct stat status;
        if (::lstat(QFile::encodeName(source).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const QString target = ATarget + QLatin1Char('/') + from.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
            AWhy = "cannot link " + source.toStdString() + " into " + ATarget.toStdString() + ": " +
                   std::strerror(errno);
            return -1;
        }
        ++linked;
    }
    return linked;
}

bool RunCases(const TTree &ATree, std::span<const TSearchCase> ACases, int ARounds, bool AHavePeer,
              double AGoal, const std::string &ATreeName, double &AStall, bool ARequireHits = true)
{
    const std::size_t caseCount = ACases.size();
    std::vector<double> ours(caseCount, 1e9), peers(caseCount, 1e9);
    // Every round's time, for the medians.
    std::vector<std::vector<double>> oursAll(caseCount), peersAll(caseCount);
    std::vector<int> counts(caseCount, 0);
    std::vector<double> stalls(caseCount, 0), stallsRunning(caseCount, 0), stallsReady(caseCount, 0);
    std::vector<long> peaks(caseCount, 0), starts(caseCount, 0), anons(caseCount, 0), filePages(caseCount, 0);
    std::vector<bool> peerFailed(caseCount, false);
    {
        const auto listing = Clock::now();
        const int listed = CountFiles(ATree.Root, ATree.Mask);
        std::printf("%s: listing the %d files takes %.3f s\n", ATreeName.empty() ? "tree" : ATreeName.c_str(),
                    listed, benchsupport::Seconds(listing));
    }
    // Warm the page cache.
    (void)CountFiles(ATree.Root, ATree.Mask);
    if (AHavePeer)
        (void)RunPeer(QStringList{QStringLiteral("-c")} + ATree.PeerOptions +
                      QStringList{QStringLiteral("zzzz"), ATree.Root});
    for (int round = 0; round < ARounds; ++round)
        for (std::size_t c = 0; c < caseCount; ++c) {
            // The peer goes first in every second round: over a tree larger than the page cache
            // keeps, the second of two runs reads much of what the first has just brought in.
            const auto runPeer = [&] {
                const double peer = RunPeer(PeerArguments(ATree, ACases[c]));
                if (peer < 0)
                    peerFailed[c] = true;
                else {
                    peers[c] = std::min(peers[c], peer);
                    peersAll[c].push_back(peer);
                }
            };
            const bool peerFirst = AHavePeer && round % 2 == 1;
            if (peerFirst)
                runPeer();
            const TOurRun run = RunOurs(ACases[c], ATree.Root, nullptr, ATree.Mask);
            ours[c] = std::min(ours[c], run.Seconds);
            oursAll[c].push_back(run.Seconds);
            counts[c] = run.Count;
            AStall = std::max(AStall, run.LongestStallMs);
            if (run.LongestStallMs > stalls[c]) {
                stalls[c] = run.LongestStallMs;
                stallsRunning[c] = run.LongestStallRunningMs;
                stallsReady[c] = run.LongestStallReadyMs;
            }
            if (run.PeakKiB - run.StartKiB > peaks[c] - starts[c]) {
                peaks[c] = run.PeakKiB;
                starts[c] = run.StartKiB;
                anons[c] = run.PeakAnonKiB;
                filePages[c] = run.PeakFileKiB;
            }
            if (AHavePeer && !peerFirst)
                runPeer();
        }
    if (caseCount > 0) {
        // As long as the slowest case's fastest round.
        const double seconds = std::min(*std::max_element(ours.begin(), ours.end()), 120.0);
        std::printf("%s: an event loop doing nothing but the ticks, for %.1f s: longest gap %.1f ms "
                    "(the machine's part of a stall)\n",
                    ATreeName.empty() ? "tree" : ATreeName.c_str(), seconds, IdleLongestGapMs(seconds));
    }
    bool met = true;
    const std::string target = benchsupport::Format("<= %.2fx", AGoal);
    for (std::size_t c = 0; c < caseCount; ++c) {
        const std::string what = "find in files, " + (ATreeName.empty() ? std::string() : ATreeName + ", ") +
                                 ACases[c].Name + " against ripgrep, same hits";
        if (!AHavePeer) {
            benchsupport::PrintMissed(what, target, "ripgrep is not installed");
            met = false;
            continue;
        }
        const int peerCount = PeerCount(ATree, ACases[c]);
        std::printf("%-24s ours %8.3f s (median %.3f; %d hits, longest stall %.1f ms)   rg %s %8.3f s "
                    "(median %.3f; %d hits)\n",
                    ACases[c].Name, ours[c], Median(oursAll[c]), counts[c], stalls[c],
                    qPrintable(PeerArguments(ATree, ACases[c]).join(QLatin1Char(' '))), peers[c],
                    Median(peersAll[c]), peerCount);
        std::printf(
            "%-24s the window's thread ran %.1f ms of the longest stall and waited %.1f ms of it for a "
            "processor; peak resident memory of a run %.0f MB, %.0f MB more than at its start (at most "
            "%.0f MB of heap, %.0f MB of file pages)\n",
            "", stallsRunning[c], stallsReady[c], double(peaks[c]) / 1024,
            double(peaks[c] - starts[c]) / 1024, double(anons[c]) / 1024, double(filePages[c]) / 1024);
        if (peerFailed[c] || peerCount < 0) {
            benchsupport::PrintMissed(what, target, "ripgrep failed");
            met = false;
            continue;
        }
        const double ratio = ours[c] / peers[c];
        const bool ok = ratio <= AGoal && counts[c] == peerCount && (peerCount > 0 || !ARequireHits);
        met = met && ok;
        benchsupport::PrintGoal(what, target,
                                Ratio(ratio) + (counts[c] == peerCount
                                                    ? std::string()
                                                    : " (" + std::to_string(counts[c]) + " hits vs " +
                                                          std::to_string(peerCount) + ")"),
                                ok);
    }
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The heaps bounded as the program bounds them at its start.
    FindInFilesBoundHeaps();
    QApplication app(argc, argv);
    int files = 20000;
    int mixedFiles = 30000;
    // Five rounds: the best of each side is steadier on a machine that does other work.
    int rounds = 5;
    std::string only;
    QStringList named;
    QStringList linkedFolders;
    for (int i = 1; i + 1 < argc; i += 2) {
        // 0 files leave a tree out.
        if (std::strcmp(argv[i], "--files") == 0)
            files = std::atoi(argv[i + 1]) <= 0 ? 0 : std::max(10, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--mixed-files") == 0)
            mixedFiles = std::atoi(argv[i + 1]) <= 0 ? 0 : std::max(20, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--case") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--tree") == 0)
            named.append(QString::fromLocal8Bit(argv[i + 1]));
        else if (std::strcmp(argv[i], "--links-of") == 0)
            linkedFolders.append(QString::fromLocal8Bit(argv[i + 1]));
    }
    // Without ripgrep the goals against it are missed; ours are still measured for the others.
    const bool havePeer = !QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty();
    if (!havePeer)
        std::fprintf(stderr, "ripgrep (rg) is not installed (Debian package ripgrep)\n");
    QTemporaryDir dir;
    AppParams.UseIni = true;
    AppParams.IniPath = dir.path() + QLatin1Char('/');
    OptionsContainer()->NoIni();
    OptionsContainer()->SetOutputGroupResultsByFile(true);
    const QString root = dir.filePath(QStringLiteral("tree"));

    const TSearchCase cases[] = {
        {"normal",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         false,
         {QStringLiteral("-F")}},
        {"whole words and case",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         true,
         {QStringLiteral("-Fw")}},
        {"regex \\bfoo\\w+",
         QStringLiteral("\\bfoo\\w+"),
         TWrenpadSearchEngine::seRegularExpression,
         true,
         false,
         {QStringLiteral("-P")}},
    };
    double stall = 0;
    bool met = true;
    if (!only.empty())
        std::printf("only the cases whose names hold \"%s\"\n", only.c_str());
    const auto chosen = [&](std::span<const TSearchCase> ACases) {
        std::vector<TSearchCase> kept;
        for (const TSearchCase &c : ACases)
            if (only.empty() || std::strstr(c.Name, only.c_str()))
                kept.push_back(c);
        return kept;
    };
    if (files > 0) {
        std::printf("generating %d files...\n", files);
        std::fflush(stdout);
        auto generated = Clock::now();
        GenerateTree(root, files);
        std::printf("generated in %.1f s; %d threads\n", benchsupport::Seconds(generated),
                    QThread::idealThreadCount());
        const std::vector<TSearchCase> kept = chosen(cases);
        met = RunCases({root, QStringLiteral("*.txt"), {QStringLiteral("-g"), QStringLiteral("*.txt")}}, kept,
                       rounds, havePeer, 2.0, std::string(), stall) &&
              met;
    }

    // The mixed tree, searched whole (every file, hidden or ignored ones too: -uu). ripgrep reads
    // bytes as UTF-8 and gives a file up at its first NUL, we read a file as UTF-8 when it is that
    // and else as ANSI (Windows-1252), and search every file: the tree keeps the hits where both
    // read the same text (no hit in a file with NULs; "f\xC3\xBCr" in UTF-8 and "f\xFCr" in
    // Windows-1252 text, which ripgrep's pattern names both ways). Lone CR ends a line for us, not
    // for ripgrep: the counts are of matches, not lines.
    const TSearchCase mixedCases[] = {
        {"literal",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         false,
         {QStringLiteral("-F")}},
        {"ignore case",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         false,
         false,
         {QStringLiteral("-Fi")}},
        {"whole word",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         true,
         {QStringLiteral("-Fw")}},
        {"non-ASCII word f\xC3\xBCr",
         QStringLiteral("f\u00FCr"),
         TWrenpadSearchEngine::seNormal,
         true,
         false,
         {},
         QStringLiteral("f(?:\u00FC|(?-u:\\xFC))r")},
        // Ignoring case: "f\xC3\x9C" and the Windows-1252 capital (0xDC) as well.
        {"non-ASCII word f\xC3\xBCr, ignore case",
         QStringLiteral("f\u00FCr"),
         TWrenpadSearchEngine::seNormal,
         false,
         false,
         {QStringLiteral("-i")},
         QStringLiteral("f(?:\u00FC|(?-u:[\\xFC\\xDC]))r")},
        {"regex \\bfoo\\w+",
         QStringLiteral("\\bfoo\\w+"),
         TWrenpadSearchEngine::seRegularExpression,
         true,
         false,
         {}},
    };
    if (mixedFiles > 0) {
        const QString mixed = dir.filePath(QStringLiteral("share"));
        std::printf("generating %d files of a mixed tree...\n", mixedFiles);
        std::fflush(stdout);
        auto generated = Clock::now();
        GenerateMixedTree(mixed, mixedFiles);
        std::printf("generated in %.1f s\n", benchsupport::Seconds(generated));
        const std::vector<TSearchCase> kept = chosen(mixedCases);
        met = RunCases({mixed, QStringLiteral("*"), {QStringLiteral("--no-heading"), QStringLiteral("-uu")}},
                       kept, rounds, havePeer, 1.5, "mixed tree", stall) &&
              met;
    }

    // The named trees, every file searched to its end by both.
    for (const QString &tree : named) {
        const std::vector<TSearchCase> kept = chosen(mixedCases);
        met = RunCases({tree,
                        QStringLiteral("*"),
                        {QStringLiteral("--no-heading"), QStringLiteral("-uu"), QStringLiteral("--text")}},
                       kept, rounds, havePeer, 1.0, tree.toStdString(), stall, false) &&
              met;
    }

    // The named folders' regular files as hard links, every file searched to its end by both.
    for (const QString &folder : linkedFolders) {
        const std::vector<TSearchCase> kept = chosen(mixedCases);
        const std::string name = folder.toStdString() + " as links";
        const QString links = dir.filePath(QStringLiteral("links%1").arg(linkedFolders.indexOf(folder)));
        const auto made = Clock::now();
        std::string why;
        const int linked = LinkRegularFiles(folder, links, why);
        if (linked < 0) {
            for (const TSearchCase &c : kept)
                benchsupport::PrintMissed("find in files, " + name + ", " + c.Name +
                                              " against ripgrep, same hits",
                                          "<= 1.00x", why);
            met = false;
            continue;
        }
        std::printf("%s: %d regular files linked in %.1f s\n", name.c_str(), linked,
                    benchsupport::Seconds(made));
        met = RunCases({links,
                        QStringLiteral("*"),
                        {QStringLiteral("--no-heading"), QStringLiteral("-uu"), QStringLiteral("--text")}},
                       kept, rounds, havePeer, 1.0, name, stall, false) &&
              met;
    }

    if (only.empty()) {
        // The cost per hit as the hits grow, without the fixed cost of a run: three files of the same
        // 200,000 lines, with a hit on every line, on every other line and on none; the time each run adds
        // over the run without hits, per hit, at 200,000 hits against 100,000.
        const QString many = dir.filePath(QStringLiteral("many.txt"));
        const QString half = dir.filePath(QStringLiteral("half.txt"));
        const QString none = dir.filePath(QStringLiteral("none.txt"));
        {
            const QByteArray hit("    call foo(x) and the rest of a line of text\n");
            const QByteArray miss("    call bar(x) and the rest of a line of text\n");
            WriteBenchFile(many, hit.repeated(200000));
            WriteBenchFile(half, (hit + miss).repeated(100000));
            WriteBenchFile(none, miss.repeated(200000));
        }
        double manySeconds = 1e9, halfSeconds = 1e9, noneSeconds = 1e9;
        int manyHits = 0, halfHits = 0, noneHits = 0;
        for (int round = 0; round < rounds; ++round) {
            const QStringList manyList{many}, halfList{half}, noneList{none};
            TOurRun run = RunOurs(cases[0], QString(), &manyList);
            manySeconds = std::min(manySeconds, run.Seconds);
            manyHits = run.Count;
            stall = std::max(stall, run.LongestStallMs);
            run = RunOurs(cases[0], QString(), &halfList);
            halfSeconds = std::min(halfSeconds, run.Seconds);
            halfHits = run.Count;
            stall = std::max(stall, run.LongestStallMs);
            run = RunOurs(cases[0], QString(), &noneList);
            noneSeconds = std::min(noneSeconds, run.Seconds);
            noneHits = run.Count;
            stall = std::max(stall, run.LongestStallMs);
        }
        const double manyPerHit = (manySeconds - noneSeconds) / 200000;
        const double halfPerHit = (halfSeconds - noneSeconds) / 100000;
        const double perHit = manyPerHit / halfPerHit;

        std::printf("one file of 200,000 lines: 200,000 hits %8.3f s, 100,000 hits %8.3f s, none %8.3f s\n",
                    manySeconds, halfSeconds, noneSeconds);
        std::printf("added per hit: %.3f us at 200,000 hits, %.3f us at 100,000\n", manyPerHit * 1e6,
                    halfPerHit * 1e6);
        const std::string perHitWhat =
            "find in files: added cost per hit, 200,000 hits in one file against 100,000";
        const bool hitsRight = manyHits == 200000 && halfHits == 100000 && noneHits == 0;
        if (!hitsRight)
            benchsupport::PrintMissed(perHitWhat, "<= 1.20x",
                                      "hits " + std::to_string(manyHits) + ", " + std::to_string(halfHits) +
                                          ", " + std::to_string(noneHits) + " instead of 200000, 100000, 0");
        else if (halfPerHit <= 0)
            benchsupport::PrintMissed(perHitWhat, "<= 1.20x", "too small to measure");
        else
            benchsupport::PrintGoal(perHitWhat, "<= 1.20x", Ratio(perHit), perHit <= 1.2);
        met = met && hitsRight && halfPerHit > 0 && perHit <= 1.2;

        // One line of 2 MB with a hit every 16 bytes, as in a binary file: the pane shows a little of
        // the line around each hit.
        const QString longLine = dir.filePath(QStringLiteral("longline.txt"));
        WriteBenchFile(longLine, QByteArray("abcdefg foo xyz ").repeated(131072));
        double longSeconds = 1e9, longStall = 0;
        int longHits = 0;
        for (int round = 0; round < rounds; ++round) {
            const QStringList list{longLine};
            const TOurRun run = RunOurs(cases[0], QString(), &list);
            longSeconds = std::min(longSeconds, run.Seconds);
            longStall = std::max(longStall, run.LongestStallMs);
            longHits = run.Count;
        }
        std::printf("one line of 2 MB with %d hits: %8.3f s, longest stall %.1f ms\n", longHits, longSeconds,
                    longStall);
        stall = std::max(stall, longStall);
        if (longHits != 131072) {
            benchsupport::PrintMissed("find in files: longest stall of the event loop during a run",
                                      "<= 50 ms",
                                      std::to_string(longHits) + " hits in the long line instead of 131072");
            met = false;
            stall = -1;
        }
    }
    // The runs over the trees, and with --case none, those of the files with many hits.
    if (stall >= 0)
        benchsupport::PrintGoal("find in files: longest stall of the event loop during a run", "<= 50 ms",
                                benchsupport::Format("%.1f ms", stall), stall <= 50);
    met = met && stall >= 0 && stall <= 50;
    return met ? 0 : 1;
}
