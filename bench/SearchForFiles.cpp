// The search-for-files window over a tree of 100,000 empty files five levels deep, beside
// `find DIR -type f | wc -l` on the same tree. Ours is the window's Open up to its "FilesFound"
// text (counting, listing, sorting), less the same on an empty folder; the peer is the whole pipeline
// as a process, less the same pipeline on an empty folder. Both must count the same files.
// Goals: the same count as the peer; ours within 3x the peer; a filter keystroke costs per node at 100,000 nodes no more than
// 1.5x what it costs at 1,000.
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

// One keystroke of the filter over AFiles nodes, per node.
void FilterKeystroke(benchmark::State &AState)
{
    const int files = int(AState.range(0));
    TSearchForFilesForm *form = SearchForFilesForm(nullptr);
    form->Open(SearchForFilesTree(files));
    bool odd = false;
    for (auto _ : AState) {
        const auto start = SearchClock::now();
        form->EditSearchFor->setText(odd ? QStringLiteral("file_1") : QStringLiteral("file_12"));
        AState.SetIterationTime(benchsupport::Seconds(start) / files);
        odd = !odd;
    }
    delete form;
}

} // namespace

BENCHMARK(OurSearchForFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PeerFind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FilterKeystroke)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond)->UseManualTime()->Iterations(20);

int main(int argc, char **argv)
{
    AppParams.UseIni = false;
    OptionsContainer()->NoIni();
    return benchsupport::RunOffscreenBenchmarks(argc, argv, {}, [](const benchsupport::TResults &AResults) {
        AResults.CountersEqual("files listed against find", "OurSearchForFiles", "files", "PeerFind", "files");
        AResults.RatioAtMost("listing 100,000 files up to the count, over find piped to wc -l", "OurSearchForFiles",
                             "PeerFind", 3.0, 1e-4);
        AResults.RatioAtMost("filter keystroke per node, 100,000 nodes over 1,000", "FilterKeystroke/100000",
                             "FilterKeystroke/1000", 1.5, 1e-12);
    });
}
