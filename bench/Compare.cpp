// Text compare against GNU diff --minimal on the same two generated files of 200,000 lines: 0.1 %
// and 5 % of the lines changed, each with a block of 10,000 lines moved. Ours is the whole compare as
// the window does it from the files: reading both, line identities, the diff, the fillers and flags,
// and the first paint of both editors. The peer is the whole diff process on the files (which reads
// them too).
// Goal: within 2x diff --minimal, with as many lines taken from each side as the peer's script.
// goals: 6 (bench/run reports the ones a run does not print as missed)

#include "app/files/Quillmate.Form.Compare.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int CompareLineCount = 200000;
constexpr int MovedBlock = 10000;

struct TComparePair
{
    QString Path1, Path2;
};

QTemporaryDir &CompareFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// APerMille of the lines replaced, deleted or joined by new ones, and one block moved.
const TComparePair &ComparePair(int APerMille)
{
    static std::map<int, TComparePair> pairs;
    auto it = pairs.find(APerMille);
    if (it != pairs.end())
        return it->second;
    QRandomGenerator gen{quint32(APerMille + 53)};
    QStringList first;
    for (int i = 0; i < CompareLineCount; ++i)
        first << QStringLiteral("    value_%1 = compute(%2, %3);")
                     .arg(gen.bounded(5000))
                     .arg(i % 97)
                     .arg(gen.bounded(3));
    QStringList second = first;
    const int from = int(gen.bounded(CompareLineCount - MovedBlock));
    const QStringList block = second.mid(from, MovedBlock);
    second.remove(from, MovedBlock);
    const int to = int(gen.bounded(second.size()));
    for (int i = 0; i < MovedBlock; ++i)
        second.insert(to + i, block[i]);
    const int edits = CompareLineCount * APerMille / 1000;
    for (int e = 0; e < edits; ++e) {
        const int at = int(gen.bounded(second.size()));
        const QString fresh = QStringLiteral("    changed_%1();").arg(gen.bounded(100000000));
        switch (gen.bounded(3)) {
        case 0:
            second.removeAt(at);
            break;
        case 1:
            second.insert(at, fresh);
            break;
        default:
            second[at] = fresh;
        }
    }
    TComparePair p;
    p.Path1 = CompareFolder().filePath(QStringLiteral("first-%1.txt").arg(APerMille));
    p.Path2 = CompareFolder().filePath(QStringLiteral("second-%1.txt").arg(APerMille));
    for (const auto &[path, lines] : {std::pair{p.Path1, first}, std::pair{p.Path2, second}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return pairs.emplace(APerMille, std::move(p)).first->second;
}

// Rows that take a line of the left side (changed, or only on the left), and of the right.
void OwnRows(TCompareForm &AForm, double &ALeft, double &ARight)
{
    TWrenpadLines *left = AForm.EditorLeft->Lines();
    TWrenpadLines *right = AForm.EditorRight->Lines();
    ALeft = ARight = 0;
    for (int i = 0; i < left->Count() && i < right->Count(); ++i) {
        const TWrenpadStringFlags l = left->GetFlags(i), r = right->GetFlags(i);
        const bool leftFiller = l.Contains(TWrenpadStringFlag::sfEmptyLine);
        const bool rightFiller = r.Contains(TWrenpadStringFlag::sfEmptyLine);
        ALeft += !leftFiller && (l.Contains(TWrenpadStringFlag::sfModify) || rightFiller);
        ARight += !rightFiller && (r.Contains(TWrenpadStringFlag::sfModify) || leftFiller);
    }
}

void OurCompare(benchmark::State &AState)
{
    const TComparePair &p = ComparePair(int(AState.range(0)));
    OptionsContainer()->SetCompareIgnoreCase(false);
    OptionsContainer()->SetCompareIgnoreBlanks(false);
    TCompareForm *form = TCompareForm::Execute(nullptr, QString());
    form->resize(1200, 800);
    form->OpenLeft(p.Path1);
    for (auto _ : AState) {
        // Opening the right side reads it, reloads the left from its file and compares, as the
        // window's open does.
        form->OpenRight(p.Path2);
        // The first paint of both editors.
        form->EditorLeft->viewport()->repaint();
        form->EditorRight->viewport()->repaint();
    }
    double left = 0, right = 0;
    OwnRows(*form, left, right);
    AState.counters["removed"] = left;
    AState.counters["added"] = right;
    FreeCompareForm();
}

int RunPeerDiff(const std::vector<std::string> &AArgs)
{
    std::vector<char *> argv;
    for (const std::string &a : AArgs)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "diff", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The number of script lines of the peer that start with APrefix ("<" or ">").
double PeerLines(const TComparePair &APair, char APrefix)
{
    const std::string cmd = "diff --minimal '" + APair.Path1.toStdString() + "' '" +
                            APair.Path2.toStdString() + "' | grep -c '^" + APrefix + "'";
    double n = -1;
    if (FILE *f = popen(cmd.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &n) != 1)
            n = -1;
        pclose(f);
    }
    return n;
}

void PeerDiffMinimal(benchmark::State &AState)
{
    const TComparePair &p = ComparePair(int(AState.range(0)));
    const std::vector<std::string> args{"diff", "--minimal", p.Path1.toStdString(), p.Path2.toStdString()};
    for (auto _ : AState) {
        // 0: the same, 1: different; anything else is trouble (or no diff at all).
        const int status = RunPeerDiff(args);
        if (status < 0 || status > 1) {
            AState.SkipWithError(status < 0 ? "GNU diff did not run" : "GNU diff failed");
            break;
        }
    }
    AState.counters["removed"] = PeerLines(p, '<');
    AState.counters["added"] = PeerLines(p, '>');
}

} // namespace

BENCHMARK(OurCompare)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeerDiffMinimal)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    AppParams.UseIni = false;
    OptionsContainer()->NoIni();
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv, [] { FreeCompareForm(); },
        [](const benchsupport::TResults &AResults) {
            for (const char *arg : {"1", "50"}) {
                const std::string input = std::string(arg) == "1" ? "0.1 % changed" : "5 % changed";
                const std::string ours = std::string("OurCompare/") + arg;
                const std::string peer = std::string("PeerDiffMinimal/") + arg;
                AResults.RatioAtMost("whole compare over diff --minimal, " + input + ", moved block", ours,
                                     peer, 2.0, 1e-4);
                for (const char *counter : {"removed", "added"})
                    AResults.CountersEqual(std::string("lines ") + counter + " against diff --minimal, " +
                                               input,
                                           ours, counter, peer, counter);
            }
        });
}
