// The diff engine against GNU diff on the same two generated files: 200,000 lines each, with 1 %
// and with 30 % of the lines changed, and with blocks of lines inserted, deleted and moved (argument
// 0). Prints each side's time, memory and edit count in one run. The engine runs with its default
// limits, as text compare runs it.
// Goals, per pair, like with like: our whole process on the two files (diff_process: reading and
// decoding both into line stores, their line identities and the comparison, as text compare does
// them), started and waited for as the whole diff --minimal process is, no slower than it, with at
// most 1 % more changed lines than its script.
// goals: 6 (bench/run reports the ones a run does not print as missed)

#include "app/files/Vimbrel.Diff.h"
#include "bench/processes/ChildClock.h"
#include "bench/processes/EditCount.h"

#include "bench/BenchSupport.h"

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

constexpr int LineCount = 200000;

struct TPair
{
    QStringList First, Second;
    QString Path1, Path2;
};

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Lines drawn from a vocabulary that repeats, as source text does; then APercent % of the lines
// replaced, deleted or joined by new ones.
const TPair &Pair(int APercent)
{
    static std::map<int, TPair> pairs;
    auto it = pairs.find(APercent);
    if (it != pairs.end())
        return it->second;
    QRandomGenerator gen{quint32(APercent)};
    TPair p;
    for (int i = 0; i < LineCount; ++i)
        p.First << QStringLiteral("    value_%1 = compute(%2, %3);")
                       .arg(gen.bounded(5000))
                       .arg(i % 97)
                       .arg(gen.bounded(3));
    p.Second = p.First;
    if (APercent == 0) {
        // 100 each of inserted, deleted and moved blocks of 20 to 200 lines.
        for (int b = 0; b < 300; ++b) {
            const int length = 20 + int(gen.bounded(181));
            const int at = int(gen.bounded(p.Second.size() - length));
            switch (b % 3) {
            case 0: {
                QStringList block;
                for (int i = 0; i < length; ++i)
                    block << QStringLiteral("    inserted_%1();").arg(gen.bounded(100000000));
                for (int i = 0; i < length; ++i)
                    p.Second.insert(at + i, block[i]);
                break;
            }
            case 1:
                p.Second.remove(at, length);
                break;
            default: {
                const QStringList block = p.Second.mid(at, length);
                p.Second.remove(at, length);
                const int to = int(gen.bounded(p.Second.size()));
                for (int i = 0; i < length; ++i)
                    p.Second.insert(to + i, block[i]);
            }
            }
        }
    }
    const int edits = LineCount * APercent / 100;
    for (int e = 0; e < edits; ++e) {
        const int at = int(gen.bounded(p.Second.size()));
        const QString fresh = QStringLiteral("    changed_%1();").arg(gen.bounded(100000000));
        switch (gen.bounded(3)) {
        case 0:
            p.Second.removeAt(at);
            break;
        case 1:
            p.Second.insert(at, fresh);
            break;
        default:
            p.Second[at] = fresh;
        }
    }
    p.Path1 = Folder().filePath(QStringLiteral("first-%1.txt").arg(APercent));
    p.Path2 = Folder().filePath(QStringLiteral("second-%1.txt").arg(APercent));
    for (const auto &[path, lines] : {std::pair{p.Path1, p.First}, std::pair{p.Path2, p.Second}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return pairs.emplace(APercent, std::move(p)).first->second;
}

// Numbers both sides' lines as text compare does (equal numbers exactly for equal lines, as diff
// compares them) and compares them.
void Compare(TDiff &ADiff, const QStringList &AFirst, const QStringList &ASecond)
{
    TCompareLineIdentities identities(std::size_t(AFirst.size() + ASecond.size()));
    std::vector<std::intptr_t> h1, h2;
    h1.reserve(std::size_t(AFirst.size()));
    h2.reserve(std::size_t(ASecond.size()));
    for (const QString &l : AFirst)
        h1.push_back(identities.Intern(l, true));
    for (const QString &l : ASecond)
        h2.push_back(identities.Intern(l, true));
    ADiff.Execute(h1.data(), h2.data(), int(h1.size()), int(h2.size()));
}

// The two documents already in memory, as the compare window has them (no goal: the peer reads
// its files).
void OurDiff(benchmark::State &AState)
{
    const TPair &p = Pair(int(AState.range(0)));
    TDiff diff;
    for (auto _ : AState) {
        Compare(diff, p.First, p.Second);
        benchmark::DoNotOptimize(diff.Count());
    }
    const double n = double(p.First.size() + p.Second.size());
    AState.counters["edits"] = benchchild::EditCount(diff);
    // What the engine holds at its peak, all linear in the line count: the hashes, the kept indexes
    // and values, both diagonal vectors, the matched pairs and the rows.
    AState.counters["MB"] = (n * (2 * sizeof(std::intptr_t) + sizeof(int) + 2 * sizeof(int)) +
                             2 * (n + 3) * 4 + n * sizeof(TCompareRec)) /
                            1e6;
}

// The peak resident memory of a running process in kB (0 once it has ended).
long PeakKB(pid_t APid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(APid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Runs AArgs (the program first, found on PATH) with its output into AOutput; returns its exit code
// and peak memory in kB. The peak is read from the running process: a child's own resource usage
// would report this program's memory, which the child's image started from.
int RunProcess(const std::vector<std::string> &AArgs, long &APeakKB, const char *AOutput = "/dev/null")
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
    APeakKB = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        APeakKB = std::max(APeakKB, PeakKB(pid));
        usleep(500);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int GnuEditCount(const std::vector<std::string> &AArgs)
{
    std::string cmd;
    for (const std::string &a : AArgs)
        cmd += "'" + a + "' ";
    cmd += "| grep -c '^[<>]'";
    FILE *f = popen(cmd.c_str(), "r");
    int n = -1;
    if (f) {
        if (std::fscanf(f, "%d", &n) != 1)
            n = -1;
        pclose(f);
    }
    return n;
}

void GnuDiff(benchmark::State &AState, bool AMinimal)
{
    const TPair &p = Pair(int(AState.range(0)));
    std::vector<std::string> args{"diff"};
    if (AMinimal)
        args.push_back("--minimal");
    args.push_back(p.Path1.toStdString());
    args.push_back(p.Path2.toStdString());
    long peak = 0;
    for (auto _ : AState) {
        // 0: the same, 1: different; anything else is trouble (or no diff at all).
        const int status = RunProcess(args, peak);
        if (status < 0 || status > 1) {
            AState.SkipWithError(status < 0 ? "GNU diff did not run" : "GNU diff failed");
            break;
        }
    }
    AState.counters["edits"] = GnuEditCount(args);
    AState.counters["MB"] = double(peak) / 1000.0;
}

// End to end, as a user opening two files sees it: a process of ours that reads and decodes both,
// then compares them (diff_process, built beside this program: the line store, its decoders and
// the engine, not the whole program's libraries).
void OurDiffFromFiles(benchmark::State &AState)
{
    const TPair &p = Pair(int(AState.range(0)));
    const QString output = Folder().filePath(QStringLiteral("child.out"));
    const std::string self =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "diff_process").string();
    const std::vector<std::string> args{self, p.Path1.toStdString(), p.Path2.toStdString()};
    long peak = 0;
    double edits = -1;
    for (auto _ : AState) {
        if (RunProcess(args, peak, output.toLocal8Bit().constData()) != 0) {
            AState.SkipWithError("the diff process failed");
            return;
        }
        QFile report(output);
        report.open(QIODevice::ReadOnly);
        edits = -1;
        for (const QByteArray &field : report.readAll().trimmed().split(' ')) {
            const qsizetype equals = field.indexOf('=');
            const QByteArray name = field.left(equals), value = field.mid(equals + 1);
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                continue;
            if (name == "edits")
                edits = number;
            else
                AState.counters[name.toStdString()] = number;
        }
    }
    AState.counters["edits"] = edits;
    AState.counters["MB"] = double(peak) / 1000.0;
}

void GnuDiffMinimal(benchmark::State &AState)
{
    GnuDiff(AState, true);
}

void GnuDiffPlain(benchmark::State &AState)
{
    GnuDiff(AState, false);
}

} // namespace

BENCHMARK(OurDiff)->Arg(1)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OurDiffFromFiles)->Arg(1)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GnuDiffMinimal)->Arg(1)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GnuDiffPlain)->Arg(1)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [](const benchsupport::TResults &AResults) {
        for (const char *arg : {"1", "30", "0"}) {
            const std::string input =
                std::string(arg) == "0" ? "moved blocks" : std::string(arg) + " % changed";
            const std::string ours = std::string("OurDiffFromFiles/") + arg;
            const std::string peer = std::string("GnuDiffMinimal/") + arg;
            AResults.RatioAtMost("time from the files over diff --minimal, " + input, ours, peer, 1.0, 1e-4);
            AResults.RatioAtMost("edit count over diff --minimal's, " + input, ours, peer, 1.01, 1, "edits");
        }
    });
}
