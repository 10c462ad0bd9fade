// Text compare against GNU diff on generated pairs of 200,000 lines that share few or many lines: 1 %
// and 30 % of the lines edited, 40 moved blocks, a rewritten block of 60,000 lines, and every line
// drawn anew. Both sides are whole processes on the two files, started and waited for the same way.
// Ours is compare_process (bench/processes), built beside this program: the compare window opening the
// second file while the left box names the first, as the window does it from the files (reading
// both, line identities, the diff, the fillers and flags, and the first paint of both editors), in
// a program that links the window and what it uses rather than the whole program. The peer is plain
// diff (which reads the files too).
// The child also reports where its time went (counters start_ms to free_ms), so that the process's
// start stands apart from the compare.
// Goals, per pair: within 2x plain diff; at most 1 % more lines taken from each side than
// diff --minimal's script; the event loop turns at least every 100 ms of the compare.
// goals: 20 (bench/run reports the ones a run does not print as missed)

#include "bench/BenchSupport.h"
#include "bench/processes/ChildClock.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int CompareLineCount = 200000;

enum TPairKind { pkEdited1, pkEdited30, pkMovedBlocks, pkRewrittenBlock, pkAllNew, pkCount };
const char *const PairNames[pkCount] = {"1 % edited", "30 % edited", "40 moved blocks",
                                        "a rewritten 60,000-line block", "all lines different"};

struct TComparePair
{
    QString Path1, Path2;
};

QTemporaryDir &CompareFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString SourceLine(QRandomGenerator &AGen, int AIndex)
{
    return QStringLiteral("    value_%1 = compute(%2, %3);")
        .arg(AGen.bounded(5000))
        .arg(AIndex % 97)
        .arg(AGen.bounded(3));
}

// APerCent of the lines replaced, deleted or joined by new ones.
void EditLines(QRandomGenerator &AGen, QStringList &ALines, int APerCent)
{
    const int edits = CompareLineCount * APerCent / 100;
    for (int e = 0; e < edits; ++e) {
        const int at = int(AGen.bounded(ALines.size()));
        const QString fresh = QStringLiteral("    changed_%1();").arg(AGen.bounded(100000000));
        switch (AGen.bounded(3)) {
        case 0:
            ALines.removeAt(at);
            break;
        case 1:
            ALines.insert(at, fresh);
            break;
        default:
            ALines[at] = fresh;
        }
    }
}

const TComparePair &ComparePair(int AKind)
{
    static std::map<int, TComparePair> pairs;
    auto it = pairs.find(AKind);
    if (it != pairs.end())
        return it->second;
    QRandomGenerator gen{quint32(AKind + 53)};
    QStringList first;
    for (int i = 0; i < CompareLineCount; ++i)
        first << SourceLine(gen, i);
    QStringList second = first;
    switch (AKind) {
    case pkEdited1:
        EditLines(gen, second, 1);
        break;
    case pkEdited30:
        EditLines(gen, second, 30);
        break;
    case pkMovedBlocks:
        for (int b = 0; b < 40; ++b) {
            const int length = 200 + int(gen.bounded(2000));
            const int from = int(gen.bounded(second.size() - length));
            const QStringList block = second.mid(from, length);
            second.remove(from, length);
            const int to = int(gen.bounded(second.size()));
            for (int i = 0; i < length; ++i)
                second.insert(to + i, block[i]);
        }
        break;
    case pkRewrittenBlock: {
        const int from = int(gen.bounded(CompareLineCount - 60000));
        for (int i = from; i < from + 60000; ++i)
            second[i] = SourceLine(gen, i);
        break;
    }
    default:
        for (int i = 0; i < CompareLineCount; ++i)
            second[i] = SourceLine(gen, i);
    }
    TComparePair p;
    p.Path1 = CompareFolder().filePath(QStringLiteral("first-%1.txt").arg(AKind));
    p.Path2 = CompareFolder().filePath(QStringLiteral("second-%1.txt").arg(AKind));
    for (const auto &[path, lines] : {std::pair{p.Path1, first}, std::pair{p.Path2, second}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return pairs.emplace(AKind, std::move(p)).first->second;
}

// Runs AArgs (the program first, found on PATH) with its output into AOutput, and waits for it; its
// exit code, -1 when it did not run or did not exit.
int RunProcess(const std::vector<std::string> &AArgs, const char *AOutput = "/dev/null")
{
    std::vector<char *> argv;
    for (const std::string &a : AArgs)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, AOutput, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    setenv(benchchild::SpawnedVariable, std::to_string(benchchild::MonotonicMs()).c_str(), 1);
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void OurCompare(benchmark::State &AState)
{
    const TComparePair &p = ComparePair(int(AState.range(0)));
    const std::string output = CompareFolder().filePath(QStringLiteral("child.out")).toStdString();
    const std::string self =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "compare_process").string();
    const std::vector<std::string> args{self, p.Path1.toStdString(), p.Path2.toStdString()};
    double longestGap = 0;
    for (auto _ : AState) {
        if (RunProcess(args, output.c_str()) != 0) {
            AState.SkipWithError("the compare process failed");
            return;
        }
        QFile report(QString::fromStdString(output));
        report.open(QIODevice::ReadOnly);
        for (const QByteArray &field : report.readAll().trimmed().split(' ')) {
            const qsizetype equals = field.indexOf('=');
            const QByteArray name = field.left(equals), value = field.mid(equals + 1);
            if (name == "gap_ms")
                longestGap = std::max(longestGap, value.toDouble());
            else
                AState.counters[name.toStdString()] = value.toDouble();
        }
    }
    // The longest of every round.
    AState.counters["gap_ms"] = longestGap;
}

// The numbers of script lines of diff (with AOptions) that take a line of the first file ("<") and
// of the second (">"); -1 each when diff did not run.
std::pair<double, double> PeerLines(const TComparePair &APair, const std::string &AOptions)
{
    const std::string cmd = "diff " + AOptions + " '" + APair.Path1.toStdString() + "' '" +
                            APair.Path2.toStdString() + "' | cut -c1 | grep '[<>]' | sort | uniq -c";
    double removed = -1, added = -1;
    if (FILE *f = popen(cmd.c_str(), "r")) {
        removed = added = 0;
        double n = 0;
        char prefix = 0;
        while (std::fscanf(f, "%lf %c", &n, &prefix) == 2)
            (prefix == '<' ? removed : added) = n;
        if (pclose(f) != 0)
            removed = added = -1;
    }
    return {removed, added};
}

void PeerDiff(benchmark::State &AState)
{
    const TComparePair &p = ComparePair(int(AState.range(0)));
    const std::vector<std::string> args{"diff", p.Path1.toStdString(), p.Path2.toStdString()};
    for (auto _ : AState) {
        // 0: the same, 1: different; anything else is trouble (or no diff at all).
        const int status = RunProcess(args);
        if (status < 0 || status > 1) {
            AState.SkipWithError(status < 0 ? "GNU diff did not run" : "GNU diff failed");
            break;
        }
    }
    const auto [removed, added] = PeerLines(p, "");
    AState.counters["removed"] = removed;
    AState.counters["added"] = added;
}

} // namespace

BENCHMARK(OurCompare)->DenseRange(0, pkCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeerDiff)->DenseRange(0, pkCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [](const benchsupport::TResults &AResults) {
        for (int kind = 0; kind < pkCount; ++kind) {
            const std::string input = PairNames[kind];
            const std::string ours = "OurCompare/" + std::to_string(kind);
            const std::string peer = "PeerDiff/" + std::to_string(kind);
            AResults.RatioAtMost("whole compare over plain diff, " + input, ours, peer, 2.0, 1e-4);
            // The shortest script, which the comparison must come within 1 % of wherever it
            // gave it up for speed.
            const auto [removed, added] = PeerLines(ComparePair(kind), "--minimal");
            for (const auto &[counter, minimal] :
                 {std::pair{"removed", removed}, std::pair{"added", added}}) {
                const std::string what = std::string("lines ") + counter + " over diff --minimal's, " + input;
                const double mine = AResults.Value(ours, counter);
                if (mine < 0) {
                    benchsupport::PrintMissed(what, "<= 1.01x", AResults.Reason(ours, counter));
                } else if (minimal < 0) {
                    benchsupport::PrintMissed(what, "<= 1.01x", "diff --minimal did not run");
                } else {
                    benchsupport::PrintGoal(what, "<= 1.01x",
                                            benchsupport::Format("%.0f", mine) + " vs " +
                                                benchsupport::Format("%.0f", minimal),
                                            mine <= 1.01 * minimal);
                }
            }
            AResults.AtMost("longest time without a turn of the event loop, " + input, ours, 100, "ms", 1,
                            "gap_ms");
        }
    });
}
