// The search-for-files window over a tree of 100,000 empty files five levels deep, beside
// `find DIR -type f | wc -l` on the same tree. Ours is the window's Open up to its "FilesFound"
// text (counting, listing, sorting), less the same on an empty folder; the peer is the whole pipeline
// as a process, less the same pipeline on an empty folder. Both must count the same files.
// Goals: the same count as the peer; ours within 3x the peer; a filter keystroke's cost for each node
// more from 10,000 to 100,000 nodes at most 1.5x what each costs from 1,000 to 10,000 (the marginal
// costs), the rows it lets through checked.
// goals: 3 (bench/run reports the ones a run does not print as missed)

#include "app/files/Quillmate.Form.SearchForFiles.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.Edit.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using SearchClock = std::chrono::steady_clock;

QTemporaryDir &SearchForFilesFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// AFiles files, ten per folder, in folders five levels deep (ten subfolders each); "" for none.
const QString &SearchForFilesTree(int AFiles)
{
    static std::map<int, QString> trees;
    if (auto it = trees.find(AFiles); it != trees.end())
        return it->second;
    const QString root = SearchForFilesFolder().filePath(QStringLiteral("tree-%1").arg(AFiles));
    QDir().mkpath(root);
    for (int i = 0; i < AFiles; ++i) {
        const int folder = i / 10;
        const QString path = root + QStringLiteral("/d%1/d%2/d%3/d%4/d%5")
                                        .arg(folder / 1000 % 10)
                                        .arg(folder / 100 % 10)
                                        .arg(folder / 10 % 10)
                                        .arg(folder % 10)
                                        .arg(i % 3);
        if (i % 10 == 0 || i % 10 == 1 || i % 10 == 2)
            QDir().mkpath(path);
        QFile file(path + QStringLiteral("/file_%1.txt").arg(i));
        file.open(QIODevice::WriteOnly);
    }
    return trees.emplace(AFiles, root).first->second;
}

int SearchForFilesPeerCount(const QString &ARoot)
{
    const std::string command = "find '" + ARoot.toStdString() + "' -type f | wc -l";
    int count = -1;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d", &count) != 1)
            count = -1;
        pclose(pipe);
    }
    return count;
}

double OpenSeconds(TSearchForFilesForm *AForm, const QString &ARoot)
{
    const auto start = SearchClock::now();
    AForm->Open(ARoot);
    return benchsupport::Seconds(start);
}

void OurSearchForFiles(benchmark::State &AState)
{
    const QString &root = SearchForFilesTree(100000);
    const QString &empty = SearchForFilesTree(0);
    TSearchForFilesForm *form = SearchForFilesForm(nullptr);
    for (auto _ : AState) {
        const double listing = OpenSeconds(form, root);
        const double baseline = OpenSeconds(form, empty);
        AState.SetIterationTime(std::max(1e-9, listing - baseline));
        OpenSeconds(form, root);
    }
    AState.counters["files"] = form->Model()->NodeCount();
    if (!form->StatusBar->findChild<QLabel *>()->text().startsWith(QStringLiteral("100000 file(s)")))
        AState.SkipWithError("the status text does not count the files");
    delete form;
}

void PeerFind(benchmark::State &AState)
{
    const QString &root = SearchForFilesTree(100000);
    const QString &empty = SearchForFilesTree(0);
    int count = 0;
    for (auto _ : AState) {
        auto start = SearchClock::now();
        count = SearchForFilesPeerCount(root);
        const double listing = benchsupport::Seconds(start);
        start = SearchClock::now();
        SearchForFilesPeerCount(empty);
        AState.SetIterationTime(std::max(1e-9, listing - benchsupport::Seconds(start)));
    }
    AState.counters["files"] = count;
    if (count < 0)
        AState.SkipWithError("find did not run");
}

// The rows a filter lets through: the files whose number, written out, holds ADigits.
int ExpectedRows(int AFiles, const QString &ADigits)
{
    int rows = 0;
    for (int i = 0; i < AFiles; ++i)
        rows += QStringLiteral("file_%1.txt").arg(i).contains(QStringLiteral("file_") + ADigits) ? 1 : 0;
    return rows;
}

// One keystroke of the filter over AFiles nodes, the rows it lets through checked.
void FilterKeystroke(benchmark::State &AState)
{
    const int files = int(AState.range(0));
    TSearchForFilesForm *form = SearchForFilesForm(nullptr);
    form->Open(SearchForFilesTree(files));
    const int rows[2] = {ExpectedRows(files, QStringLiteral("12")), ExpectedRows(files, QStringLiteral("1"))};
    bool odd = false;
    for (auto _ : AState) {
        const auto start = SearchClock::now();
        form->EditSearchFor->setText(odd ? QStringLiteral("file_1") : QStringLiteral("file_12"));
        AState.SetIterationTime(benchsupport::Seconds(start));
        if (form->Model()->rowCount() != rows[odd ? 1 : 0])
            AState.SkipWithError("the filter let other rows through than the file names hold");
        odd = !odd;
    }
    delete form;
}

// The filter keystroke's goal compares marginal costs per node, so that the fixed cost of a
// keystroke hides no growth.
void FilterGoal(const benchsupport::TResults &AResults)
{
    const std::string what =
        "filter keystroke, marginal cost per node, 10,000 to 100,000 over 1,000 to 10,000";
    const std::string target = benchsupport::TResults::RatioTarget(1.5);
    const char *names[3] = {"FilterKeystroke/1000", "FilterKeystroke/10000", "FilterKeystroke/100000"};
    double times[3];
    for (int i = 0; i < 3; ++i) {
        times[i] = AResults.Value(names[i]);
        if (times[i] < 0) {
            benchsupport::PrintMissed(what, target, AResults.Reason(names[i]));
            return;
        }
    }
    const double upper = (times[2] - times[1]) / 90'000, lower = (times[1] - times[0]) / 9'000;
    if (lower <= 0) {
        benchsupport::PrintMissed(what, target, "too small to measure");
        return;
    }
    benchsupport::PrintGoal(what, target,
                            benchsupport::Format("%.2fx", upper / lower) + " (" +
                                benchsupport::Format("%.3g", times[0] * 1e6) + ", " +
                                benchsupport::Format("%.3g", times[1] * 1e6) + ", " +
                                benchsupport::Format("%.3g", times[2] * 1e6) + " us)",
                            upper / lower <= 1.5);
}

} // namespace

BENCHMARK(OurSearchForFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PeerFind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FilterKeystroke)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20);

int main(int argc, char **argv)
{
    AppParams.UseIni = false;
    OptionsContainer()->NoIni();
    return benchsupport::RunOffscreenBenchmarks(argc, argv, {}, [](const benchsupport::TResults &AResults) {
        AResults.CountersEqual("files listed against find", "OurSearchForFiles", "files", "PeerFind",
                               "files");
        AResults.RatioAtMost("listing 100,000 files up to the count, over find piped to wc -l",
                             "OurSearchForFiles", "PeerFind", 3.0, 1e-4);
        FilterGoal(AResults);
    });
}
