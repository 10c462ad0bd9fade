// Find in files over a generated tree of 20,000 files in 2,000 folders (about 450 MB: mostly 10 to 50
// KB, ten of 5 MB; ASCII and UTF-8 text, hits in 2 % of the files), from the start of a run (counting
// the files, as the main window does) to its end report, with every hit going into a grouped result
// tree. Three searches, each beside ripgrep on the same tree with its output thrown away:
//   the normal engine for "foo"                        rg -nF -g '*.txt' foo
//   normal, whole words and match case                 rg -nFw -g '*.txt' foo
//   the regular expression \bfoo\w+                    rg -nP -g '*.txt' '\bfoo\w+'
// Both use every core; the page cache is warm (one unmeasured pass first); ours and the peer's runs
// are interleaved over the rounds and the best of each is kept. Our hit counts must equal ripgrep's
// --count-matches. Goals: within 2x ripgrep; the longest stall of the event loop during a run under
// 50 ms; in one file of 200,000 lines, the time 200,000 hits add over none, per hit, at most 1.2
// times the time 100,000 hits add (the fixed cost of a run left out of both).
//   bench_FindInFiles [--files N] [--rounds N]   (a smaller tree for a quick look)

// goals: 5 (bench/run reports the ones a run does not print as missed)

#include "app/files/Quillmate.FindInFiles.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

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

struct TSearchCase
{
    const char *Name;
    QString Pattern;
    TWrenpadSearchEngine Engine;
    bool CaseSensitive;
    bool WholeWords;
    QStringList PeerOptions;
};

struct TOurRun
{
    double Seconds = 0;
    int Count = 0;
    double LongestStallMs = 0;
};

// One run as the main window makes it: count the files, fill a grouped tree inside one update, end
// the update at the end report.
TOurRun RunOurs(const TSearchCase &ACase, const QString &AFolder, const QStringList *AFiles)
{
    TMyPageControl pages;
    TOutput output(&pages, nullptr);
    TOurRun run;
    const auto start = Clock::now();
    if (!AFiles)
        (void)CountFiles(AFolder, QStringLiteral("*.txt"));
    TVirtualDrawTree *tree =
        output.AddTreeView(ACase.Pattern, QStringLiteral("*.txt"), AFolder, false, ACase.CaseSensitive,
                           ACase.WholeWords, true, false, SearchEngineToString(ACase.Engine), AFiles, false);
    output.SetProcessingTabSheet(true);
    tree->BeginUpdate();
    TFindInFilesThread worker(QStringLiteral("*.txt"), AFolder, true, false, AFiles, false);
    worker.SetSearch(ACase.Pattern, ACase.Engine, ACase.CaseSensitive, ACase.WholeWords);
    worker.OnAddTreeViewLine = [&](QObject *, const QString &AFilename, int ALine, int ACharacter,
                                   const QString &AText, const QString &ASearchString, int ALength) {
        output.AddTreeViewLine(tree, AFilename, ALine, ACharacter, AText, ASearchString, ALength);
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
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.LongestStallMs = std::max(run.LongestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    tick.start();
    worker.Start();
    loop.exec();
    tick.stop();
    tree->EndUpdate();
    output.AutoExpand();
    run.Seconds = benchsupport::Seconds(start);
    run.Count = worker.Count();
    output.SetProcessingTabSheet(false);
    return run;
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
int PeerCount(const QStringList &AOptions, const QString &APattern, const QString &AFolder)
{
    QProcess peer;
    peer.start(QStringLiteral("rg"),
               QStringList{QStringLiteral("--count-matches"), QStringLiteral("--no-filename"),
                           QStringLiteral("-g"), QStringLiteral("*.txt")} +
                   AOptions + QStringList{APattern, AFolder});
    if (!peer.waitForFinished(-1) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() > 1)
        return -1;
    int count = 0;
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n'))
        count += line.trimmed().toInt();
    return count;
}

std::string Ratio(double AValue)
{
    return benchsupport::Format("%.2fx", AValue);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int files = 20000;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--files") == 0)
            files = std::max(10, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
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
    std::printf("generating %d files...\n", files);
    std::fflush(stdout);
    auto generated = Clock::now();
    GenerateTree(root, files);
    std::printf("generated in %.1f s; %d threads\n", benchsupport::Seconds(generated),
                QThread::idealThreadCount());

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
    constexpr int caseCount = int(std::size(cases));
    double ours[caseCount], peers[caseCount], stall = 0;
    int counts[caseCount];
    std::fill(std::begin(ours), std::end(ours), 1e9);
    std::fill(std::begin(peers), std::end(peers), 1e9);
    {
        const auto listing = Clock::now();
        const int listed = CountFiles(root, QStringLiteral("*.txt"));
        std::printf("listing the %d files takes %.3f s\n", listed, benchsupport::Seconds(listing));
    }
    // Warm the page cache.
    (void)CountFiles(root, QStringLiteral("*.txt"));
    if (havePeer)
        (void)RunPeer({QStringLiteral("-c"), QStringLiteral("-g"), QStringLiteral("*.txt"),
                       QStringLiteral("zzzz"), root});
    bool peerFailed[caseCount] = {};
    for (int round = 0; round < rounds; ++round)
        for (int c = 0; c < caseCount; ++c) {
            const TOurRun run = RunOurs(cases[c], root, nullptr);
            ours[c] = std::min(ours[c], run.Seconds);
            counts[c] = run.Count;
            stall = std::max(stall, run.LongestStallMs);
            if (!havePeer)
                continue;
            const double peer =
                RunPeer(QStringList{QStringLiteral("-n")} + cases[c].PeerOptions +
                        QStringList{QStringLiteral("-g"), QStringLiteral("*.txt"), cases[c].Pattern, root});
            if (peer < 0)
                peerFailed[c] = true;
            else
                peers[c] = std::min(peers[c], peer);
        }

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
        run = RunOurs(cases[0], QString(), &halfList);
        halfSeconds = std::min(halfSeconds, run.Seconds);
        halfHits = run.Count;
        run = RunOurs(cases[0], QString(), &noneList);
        noneSeconds = std::min(noneSeconds, run.Seconds);
        noneHits = run.Count;
    }
    const double manyPerHit = (manySeconds - noneSeconds) / 200000;
    const double halfPerHit = (halfSeconds - noneSeconds) / 100000;
    const double perHit = manyPerHit / halfPerHit;

    bool met = true;
    for (int c = 0; c < caseCount; ++c) {
        const std::string what =
            std::string("find in files, ") + cases[c].Name + " against ripgrep, same hits";
        if (!havePeer) {
            benchsupport::PrintMissed(what, "<= 2.00x", "ripgrep is not installed");
            met = false;
            continue;
        }
        const int peerCount = PeerCount(cases[c].PeerOptions, cases[c].Pattern, root);
        std::printf("%-24s ours %8.3f s (%d hits)   rg -n %s %8.3f s (%d hits)\n", cases[c].Name, ours[c],
                    counts[c], qPrintable(cases[c].PeerOptions.join(QLatin1Char(' '))), peers[c], peerCount);
        if (peerFailed[c] || peerCount < 0) {
            benchsupport::PrintMissed(what, "<= 2.00x", "ripgrep failed");
            met = false;
            continue;
        }
        const double ratio = ours[c] / peers[c];
        const bool ok = ratio <= 2.0 && counts[c] == peerCount && peerCount > 0;
        met = met && ok;
        benchsupport::PrintGoal(what, "<= 2.00x",
                                Ratio(ratio) + (counts[c] == peerCount
                                                    ? std::string()
                                                    : " (" + std::to_string(counts[c]) + " hits vs " +
                                                          std::to_string(peerCount) + ")"),
                                ok);
    }
    std::printf("one file of 200,000 lines: 200,000 hits %8.3f s, 100,000 hits %8.3f s, none %8.3f s\n",
                manySeconds, halfSeconds, noneSeconds);
    std::printf("added per hit: %.3f us at 200,000 hits, %.3f us at 100,000\n", manyPerHit * 1e6,
                halfPerHit * 1e6);
    benchsupport::PrintGoal("find in files: longest stall of the event loop during a run", "<= 50 ms",
                            benchsupport::Format("%.1f ms", stall), stall <= 50);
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
    met = met && stall <= 50 && hitsRight && halfPerHit > 0 && perHit <= 1.2;
    return met ? 0 : 1;
}
