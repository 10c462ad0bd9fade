// Search-all over a large document held in a line store, for the normal and the regular-expression
// engines.
//
//   bench_Search --generate FILE   writes the 100 MB test document (UTF-8, mixed ASCII and accented)
//   bench_Search --serve FILE      loads it, then runs one search per case named on a line of input
//                                  and prints its hits, seconds and peak extra memory
//   bench_Search [benchmark flags] Google Benchmark runs on WRENPAD_SEARCH_FILE or a generated file
// bench/search.sh runs them beside ripgrep and GNU grep.

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Scan.h"

#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace benchsupport;

constexpr std::int64_t DocumentBytes = 100'000'000;

void Generate(const char *APath)
{
    TLineGenerator lines{
        "the",    "quick",  "brown",  "fox",   "jumps", "over",  "lazy",  "dog",      "editor", "line",
        "store",  "buffer", "return", "value", "int",   "const", "while", "for",      "café",   "naïve",
        "façade", "señor",  "déjà",   "über",  "Łódź",  "Größe", "élève", "Ångström", "{",      "}",
        "();",    "=",      "+=",     "//",    "0x1F",  "42",    "Item7", "Size",     "Count2", "Range",
    };
    std::mt19937 &random = lines.Random();
    std::uniform_int_distribution<int> pickLength(0, 20);
    // About one line in 200 holds a needle, in one of three spellings.
    std::uniform_int_distribution<int> pickNeedle(0, 599);
    std::ofstream out(APath, std::ios::binary);
    std::string line;
    std::int64_t written = 0;
    while (written < DocumentBytes) {
        line = lines.Next();
        switch (pickNeedle(random)) {
        case 0:
            line += " needle";
            break;
        case 1:
            line += " Needle";
            break;
        case 2:
            line += " needle" + std::to_string(pickLength(random));
            break;
        default:
            break;
        }
        line += '\n';
        if (written + std::int64_t(line.size()) > DocumentBytes)
            line.resize(std::size_t(DocumentBytes - written));
        out.write(line.data(), std::streamsize(line.size()));
        written += std::int64_t(line.size());
    }
}

struct TCase
{
    const char *Name;
    bool Regex;
    bool CaseSensitive;
    const char *Pattern;
};

// The same cases in bench/search.sh, with the peers' options beside them.
const TCase Cases[] = {
    {"literal", false, true, "needle"},
    {"literal-ignore-case", false, false, "needle"},
    {"regex-literal-prefix", true, true, "needle[0-9]+"},
    {"regex-no-literal", true, true, "[A-Z][a-z]*[0-9]"},
};

std::unique_ptr<TWrenpadSearchBase> MakeEngine(const TCase &ACase)
{
    std::unique_ptr<TWrenpadSearchBase> engine;
    if (ACase.Regex)
        engine = std::make_unique<TWrenpadRegexSearch>();
    else
        engine = std::make_unique<TWrenpadNormalSearch>();
    engine->SetCaseSensitive(ACase.CaseSensitive);
    engine->SetPattern(QString::fromUtf8(ACase.Pattern));
    return engine;
}

const TCase *FindCase(const std::string &AName)
{
    for (const TCase &c : Cases)
        if (AName == c.Name)
            return &c;
    return nullptr;
}

// One search of ACase on ALines: hits, seconds and the memory the search added at its peak.
void MeasureOnce(TWrenpadLines &ALines, const TCase &ACase)
{
    auto engine = MakeEngine(ACase);
    const long before = StatusKiB("VmRSS");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    const int hits = engine->SearchAll(ALines);
    const double seconds = Seconds(start);
    const long peak = StatusKiB("VmHWM") - before;
    std::printf("case=%s hits=%d seconds=%.5f peak_extra_kib=%ld hit_kib=%lld status=%s\n", ACase.Name, hits,
                seconds, peak, static_cast<long long>(hits) * (ACase.Regex ? 8 : 4) / 1024,
                engine->Status().isEmpty() ? "-" : qPrintable(QString(engine->Status()).replace(u' ', u'_')));
    std::fflush(stdout);
}

// Loads the document once, then answers one search per line of input that names a case, so that
// a script can time the peers between our searches.
int Serve(const char *APath)
{
    if (const char *level = std::getenv("QUILLMATE_SEARCH_LEVEL"); level && *level)
        WrenpadSetVectorLevel(TWrenpadVectorLevel(std::atoi(level)));
    TWrenpadLines lines;
    lines.LoadFromFile(QString::fromLocal8Bit(APath));
    static const char *const levels[] = {"scalar", "sse2", "avx2", "avx512"};
    std::printf("lines=%d utf16_units=%d vector=%s\n", lines.Count(), lines.GetTextLength(),
                levels[int(WrenpadVectorLevel())]);
    std::fflush(stdout);
    std::string name;
    while (std::getline(std::cin, name)) {
        if (const TCase *c = FindCase(name))
            MeasureOnce(lines, *c);
        else
            std::printf("unknown case %s\n", name.c_str());
        std::fflush(stdout);
    }
    return 0;
}

QString DocumentPath()
{
    return benchsupport::DocumentPath("WRENPAD_SEARCH_FILE", Generate);
}

TWrenpadLines &Document()
{
    static TWrenpadLines lines;
    static const bool loaded = [] {
        lines.LoadFromFile(DocumentPath());
        return true;
    }();
    (void)loaded;
    return lines;
}

void BM_SearchAll(benchmark::State &AState)
{
    const TCase &c = Cases[AState.range(0)];
    AState.SetLabel(c.Name);
    TWrenpadLines &lines = Document();
    auto engine = MakeEngine(c);
    for (auto _ : AState)
        benchmark::DoNotOptimize(engine->SearchAll(lines));
    AState.SetBytesProcessed(AState.iterations() * std::int64_t(lines.GetTextLength()) * 2);
}
BENCHMARK(BM_SearchAll)
    ->DenseRange(0, int(std::size(Cases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        Generate(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0)
        return Serve(argv[2]);
    return RunBenchmarks(argc, argv);
}
