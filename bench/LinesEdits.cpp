// Inserting and deleting lines at random places of the line store: a 100 MB document (about 1.9
// million lines) beside a 10 MB and a 100-line one. Goal: inserting and deleting a single line, and
// a run of three, at a random place of the 100 MB store takes at most 5 us (the records are kept in
// blocks, so an edit moves one block's records and the first line of each later block; a store that
// moved every later record would take milliseconds). The per-command goals of bench_UndoEdits leave
// the store about that much beside the rest of a command.
//
// A ratio over the 100-line store would time cache misses, not the store: that store lies wholly in
// the processor's caches, and even a read of a random line of the 100 MB store (us_per_read) costs
// tens of times one of the 100-line store's. The smaller stores are timed to show that.
//
//   bench_LinesEdits [benchmark flags]

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"

#include <QBuffer>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int EditRounds = 20'000;

QByteArray Generate(std::int64_t ABytes)
{
    benchsupport::TLineGenerator lines{"the",   "quick", "brown", "fox",   "jumps", "over", "lazy", "dog",
                                       "store", "value", "int",   "const", "while", "{",    "}",    "();"};
    return benchsupport::GenerateText(lines, ABytes, true);
}

std::unique_ptr<TWrenpadLines> Stores[3];

TWrenpadLines &Store(int ASize)
{
    std::unique_ptr<TWrenpadLines> &lines = Stores[ASize];
    if (!lines) {
        static const std::int64_t bytesOfSize[] = {5'500, 10'000'000, 100'000'000};
        QByteArray bytes = Generate(bytesOfSize[ASize]);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        lines = std::make_unique<TWrenpadLines>();
        lines->LoadFromStream(&buffer, TEncoding::UTF8());
    }
    return *lines;
}

// Each round inserts at one random place and deletes at another, so that the count stays; the
// places are drawn before the timing.
void BM_LineEdits(benchmark::State &AState, int ASize)
{
    TWrenpadLines &lines = Store(ASize);
    const int count = lines.Count();
    std::mt19937 random(25);
    std::vector<int> places(std::size_t(EditRounds) * 2);
    for (int &place : places)
        place = int(random() % unsigned(count - 8));
    const QString text = QStringLiteral("inserted line");
    const QStringList texts{text, text, text};
    double singleSeconds = 0, runSeconds = 0, readSeconds = 0;
    std::size_t read = 0;
    for (auto _ : AState) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < EditRounds; ++i) {
            lines.Insert(places[std::size_t(2 * i)], text);
            lines.Delete(places[std::size_t(2 * i + 1)]);
        }
        singleSeconds += benchsupport::Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < EditRounds; ++i) {
            lines.InsertLines(places[std::size_t(2 * i)], 3, true, &texts);
            lines.DeleteLines(places[std::size_t(2 * i + 1)], 3);
        }
        runSeconds += benchsupport::Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < EditRounds; ++i)
            read += std::size_t(lines.GetTextLines(places[std::size_t(2 * i)]).size());
        readSeconds += benchsupport::Seconds(start);
    }
    benchmark::DoNotOptimize(read);
    const double rounds = double(AState.iterations()) * EditRounds;
    AState.counters["lines"] = lines.Count();
    AState.counters["us_per_insert_delete"] = 1e6 * singleSeconds / rounds;
    AState.counters["us_per_insert_delete_3"] = 1e6 * runSeconds / rounds;
    AState.counters["us_per_read"] = 1e6 * readSeconds / rounds;
}

BENCHMARK_CAPTURE(BM_LineEdits, Lines100, 0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LineEdits, Document10MB, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LineEdits, Document100MB, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [](const benchsupport::TResults &AResults) {
        for (const char *counter : {"us_per_insert_delete", "us_per_insert_delete_3"})
            AResults.AtMost(std::string(counter) + " in the 100 MB store", "BM_LineEdits/Document100MB", 5.0,
                            "us", 1.0, counter);
    });
}
