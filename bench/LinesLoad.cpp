// Loading and saving a large UTF-8 document with the line store.
//
//   bench_LinesLoad --generate FILE   writes the 100 MB test document (mixed ASCII and accented text)
//   bench_LinesLoad --measure FILE    one load and one save in a fresh process: times, peak memory
//   bench_LinesLoad --load FILE       only the load, for timing the whole process beside a peer's; prints
//                                     the lines and the size of the text as UTF-16 to check it
//   bench_LinesLoad [benchmark flags] Google Benchmark runs; the document is WRENPAD_LINES_FILE or a
//                                     generated one in a temporary folder
// bench/lines_load.sh runs them beside iconv.

#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"

#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace benchsupport;

constexpr std::int64_t DocumentBytes = 100'000'000;

void Generate(const char *APath)
{
    TLineGenerator lines{
        "the",   "quick",  "brown",  "fox",    "jumps",    "over",   "lazy",        "dog",        "editor",
        "line",  "store",  "buffer", "return", "value",    "int",    "const",       "while",      "for",
        "café",  "naïve",  "façade", "señor",  "déjà",     "vu",     "über",        "Ærøskøbing", "Łódź",
        "crème", "brûlée", "Größe",  "élève",  "Ångström", "piñata", "smörgåsbord", "{",          "}",
        "();",   "=",      "+=",     "//",     "0x1F",     "42",
    };
    std::ofstream out(APath, std::ios::binary);
    std::string line;
    std::int64_t written = 0;
    while (written < DocumentBytes) {
        line = lines.Next();
        line += '\n';
        if (written + std::int64_t(line.size()) > DocumentBytes)
            line.resize(std::size_t(DocumentBytes - written));
        out.write(line.data(), std::streamsize(line.size()));
        written += std::int64_t(line.size());
    }
}

void SaveToNull(TWrenpadLines &ALines)
{
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly))
        throw EWrenpadLinesException(QStringLiteral("cannot open /dev/null"));
    ALines.SaveToStream(&sink);
}

std::int64_t Utf16Bytes(const TWrenpadLines &ALines)
{
    std::int64_t bytes = 0;
    for (int i = 0; i < ALines.Count(); ++i)
        bytes += 2 * (ALines.StringLength(i) + ALines.LineBreakLength(i));
    return bytes;
}

int Measure(const char *APath)
{
    const QString path = QString::fromLocal8Bit(APath);
    const long baseline = StatusKiB("VmRSS");
    ResetPeak();
    TWrenpadLines lines;
    auto start = std::chrono::steady_clock::now();
    lines.LoadFromFile(path);
    const double load = Seconds(start);
    const long loadPeak = StatusKiB("VmHWM");

    const std::int64_t utf16Bytes = Utf16Bytes(lines);

    ResetPeak();
    start = std::chrono::steady_clock::now();
    SaveToNull(lines);
    const double save = Seconds(start);
    const long savePeak = StatusKiB("VmHWM");

    std::printf("lines=%d encoding=%s utf16_bytes=%lld load_s=%.3f save_s=%.3f baseline_kib=%ld "
                "load_peak_kib=%ld save_peak_kib=%ld result=%d\n",
                lines.Count(), qPrintable(lines.Encoding()->EncodingName()),
                static_cast<long long>(utf16Bytes), load, save, baseline, loadPeak, savePeak,
                int(lines.LoadResult()));
    return lines.LoadResult() == TWrenpadLoadResult::lrCompleted ? 0 : 1;
}

int LoadOnly(const char *APath)
{
    TWrenpadLines lines;
    lines.LoadFromFile(QString::fromLocal8Bit(APath));
    std::printf("lines=%d utf16_bytes=%lld result=%d\n", lines.Count(),
                static_cast<long long>(Utf16Bytes(lines)), int(lines.LoadResult()));
    return lines.LoadResult() == TWrenpadLoadResult::lrCompleted ? 0 : 1;
}

QString DocumentPath()
{
    return benchsupport::DocumentPath("WRENPAD_LINES_FILE", Generate);
}

void BM_Load(benchmark::State &AState)
{
    const QString path = DocumentPath();
    for (auto _ : AState) {
        TWrenpadLines lines;
        lines.LoadFromFile(path);
        benchmark::DoNotOptimize(lines.Count());
    }
    AState.SetBytesProcessed(AState.iterations() * QFile(path).size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Save(benchmark::State &AState)
{
    const QString path = DocumentPath();
    TWrenpadLines lines;
    lines.LoadFromFile(path);
    for (auto _ : AState)
        SaveToNull(lines);
    AState.SetBytesProcessed(AState.iterations() * QFile(path).size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        Generate(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return LoadOnly(argv[2]);
    return RunBenchmarks(argc, argv);
}
