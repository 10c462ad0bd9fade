// Find duplicates over two files of source-like lines, each with some blocks the other has too: two
// files of 50,000 lines take at most 12x the time of two files of 5,000 lines (ten times the lines;
// a pass that walked the whole match grid would take a hundred times). Both runs read the files, as
// the command does, and report their blocks; the block count grows with the lines.
// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/files/Quillmate.FindDuplicates.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace {

QTemporaryDir &FindDuplicatesFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Two files of ALines lines: mostly lines of their own, with a shared block of 5 lines every 100.
const std::pair<QString, QString> &FindDuplicatesPair(int ALines)
{
    static std::map<int, std::pair<QString, QString>> pairs;
    if (auto it = pairs.find(ALines); it != pairs.end())
        return it->second;
    QRandomGenerator gen{quint32(ALines)};
    const auto line = [&gen](const char *AOwner) {
        return QStringLiteral("    %1_%2 = compute(%3, %4);")
            .arg(QLatin1String(AOwner))
            .arg(gen.bounded(1000000))
            .arg(gen.bounded(97))
            .arg(gen.bounded(3));
    };
    QStringList first, second;
    for (int i = 0; i < ALines; ++i) {
        if (i % 100 == 50) {
            for (int k = 0; k < 5; ++k, ++i) {
                const QString shared = line("shared");
                first << shared;
                second << shared;
            }
        }
        first << line("first");
        second << line("second");
        // Short lines that both files have many times, below the minimum length.
        first << QStringLiteral("}");
        second << QStringLiteral("}");
    }
    std::pair<QString, QString> p{FindDuplicatesFolder().filePath(QStringLiteral("a-%1.txt").arg(ALines)),
                                  FindDuplicatesFolder().filePath(QStringLiteral("b-%1.txt").arg(ALines))};
    for (const auto &[path, lines] : {std::pair{p.first, first}, std::pair{p.second, second}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return pairs.emplace(ALines, std::move(p)).first->second;
}

void OurFindDuplicates(benchmark::State &AState)
{
    const auto &[a, b] = FindDuplicatesPair(int(AState.range(0)));
    qsizetype length = 0;
    for (auto _ : AState) {
        TFindDuplicates finder(QStringList{a, b}, TFindDuplicatesOptions());
        length = finder.Execute(nullptr).size();
    }
    AState.counters["report"] = double(length);
    if (length == 0)
        AState.SkipWithError("no duplicates found");
}

} // namespace

BENCHMARK(OurFindDuplicates)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    AppParams.UseIni = false;
    OptionsContainer()->NoIni();
    return benchsupport::RunOffscreenBenchmarks(argc, argv, {}, [](const benchsupport::TResults &AResults) {
        AResults.RatioAtMost("two files of 50,000 lines over two of 5,000", "OurFindDuplicates/50000",
                             "OurFindDuplicates/5000", 12.0, 1e-4);
    });
}
