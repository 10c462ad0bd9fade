// One full paint of the editor control on a 1920 x 1080 back buffer with highlighted text: a 100-line
// file, the middle of a 100 MB file, and a 10 MB single line without and with word wrap (at its start
// and at its middle row); beside them the frame of an empty document, what every frame of that size
// costs before it draws any text (the background, the margins).
// Goals: each frame under 8 ms, and the time per drawn run of the frames within 2 times of each other
// (a frame costs the visible text, not the document). A frame's time per run is the median time of
// its text rows (from the start of the paint to the end of its last text row) over its runs: a frame
// that shows one row of text is nearly all background (the empty document's frame shows how much),
// and dividing the background by its few runs would time the window's size, not its text.
//
//   bench_ControlPaint [benchmark flags]   (runs on the offscreen platform)
// Unless the flags say otherwise, each frame runs in 5 rounds interleaved with the others' in random
// order, and its fastest round counts.

// goals: 7 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"

#include <QApplication>
#include <QBuffer>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Reserved words, strings, numbers and block comments, each in a colour of its own.
const QByteArray Definition = benchsupport::SampleDefinition({"return", "int", "const", "while", "for"});

// Words and indentation as source text and prose mix them; ALineBreaks false gives one line.
QByteArray Generate(std::int64_t ABytes, bool ALineBreaks)
{
    benchsupport::TLineGenerator lines{
        "the",   "quick",  "brown",  "fox",   "jumps", "over",  "lazy",  "dog", "editor", "line",
        "store", "buffer", "return", "value", "int",   "const", "while", "for", "café",   "naïve",
        "{x}",   "\"s\"",  "();",    "=",     "+=",    "//",    "0x1F",  "42",  "\tx",    "señor",
    };
    return benchsupport::GenerateText(lines, ABytes, ALineBreaks);
}

enum class TDocumentKind { Lines100, File100MB, SingleLine10MB, Empty };

std::unique_ptr<TWrenpad> Editors[4];

TWrenpad &Editor(TDocumentKind AKind)
{
    std::unique_ptr<TWrenpad> &editor = Editors[int(AKind)];
    if (!editor) {
        QByteArray bytes;
        switch (AKind) {
        case TDocumentKind::Lines100: {
            bytes = Generate(1'000'000, true);
            int lines = 0;
            qsizetype end = 0;
            while (lines < 100 && (end = bytes.indexOf('\n', end) + 1) > 0)
                ++lines;
            bytes.truncate(end);
            break;
        }
        case TDocumentKind::File100MB:
            bytes = Generate(100'000'000, true);
            break;
        case TDocumentKind::SingleLine10MB:
            bytes = Generate(10'000'000, false);
            break;
        case TDocumentKind::Empty:
            break;
        }
        editor = std::make_unique<TWrenpad>();
        editor->resize(1920, 1080);
        editor->show();
        QByteArray definition(Definition);
        QBuffer definitionBuffer(&definition);
        definitionBuffer.open(QIODevice::ReadOnly);
        editor->HighlighterDefinition().LoadFromStream(&definitionBuffer, QStringLiteral("Bench"));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        editor->LoadFromStream(&buffer, TEncoding::UTF8());
        editor->CreateLineNumbersCache(true);
        if (AKind == TDocumentKind::File100MB)
            editor->SetTopLine(editor->LineNumbersCount() / 2);
    }
    return *editor;
}

// AMiddle scrolls a wrapped single line to its middle row.
void BM_Paint(benchmark::State &AState, TDocumentKind AKind, bool AWrap, bool AMiddle = false)
{
    TWrenpad &editor = Editor(AKind);
    editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwPage);
    if (editor.WordWrap().Active() != AWrap)
        editor.WordWrap().SetActive(AWrap);
    editor.CreateLineNumbersCache(true);
    if (AKind == TDocumentKind::SingleLine10MB)
        editor.SetTopLine(AMiddle ? editor.LineNumbersCount() / 2 : 1);
    editor.Paint();
    if (editor.BackBuffer().size() != QSize(1920, 1080) - (editor.size() - editor.viewport()->size()))
        AState.SkipWithError("the back buffer does not have the viewport's size");
    // The text rows' part of each frame: from the start of the paint to the end of its last text
    // row (the hook every row raises after it is drawn), before the fill past the text, the margins
    // and the overlays, which cost the window's size whatever it shows.
    std::chrono::steady_clock::time_point frameStart, rowsEnd;
    editor.OnAfterLinePaint = [&](TCustomWrenpad *, QPainter *, const QRect &, int, bool AMinimapLine) {
        if (!AMinimapLine)
            rowsEnd = std::chrono::steady_clock::now();
    };
    std::vector<double> rowTimes;
    for (auto _ : AState) {
        frameStart = rowsEnd = std::chrono::steady_clock::now();
        editor.Paint();
        benchmark::DoNotOptimize(editor.BackBuffer().constBits());
        rowTimes.push_back(std::chrono::duration<double>(rowsEnd - frameStart).count());
    }
    editor.OnAfterLinePaint = nullptr;
    AState.counters["runs"] = editor.RunTextOutCount();
    if (!rowTimes.empty()) {
        // The median: a frame the machine's load slowed does not move it.
        std::nth_element(rowTimes.begin(), rowTimes.begin() + std::ptrdiff_t(rowTimes.size() / 2),
                         rowTimes.end());
        AState.counters["text_rows_s"] = rowTimes[rowTimes.size() / 2];
    }
    AState.counters["rows"] = editor.LineNumbersCount();
}

BENCHMARK_CAPTURE(BM_Paint, Lines100, TDocumentKind::Lines100, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, MiddleOf100MB, TDocumentKind::File100MB, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, SingleLine10MB, TDocumentKind::SingleLine10MB, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, SingleLine10MBWrapped, TDocumentKind::SingleLine10MB, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, SingleLine10MBWrappedMiddle, TDocumentKind::SingleLine10MB, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, Empty, TDocumentKind::Empty, false)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    const auto given = [&](const char *AFlag) {
        return std::any_of(arguments.begin(), arguments.end(), [&](const char *AArgument) {
            return std::strncmp(AArgument, AFlag, std::strlen(AFlag)) == 0;
        });
    };
    static char rounds[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char roundTime[] = "--benchmark_min_time=0.2";
    if (!given("--benchmark_repetitions")) {
        arguments.insert(arguments.begin() + 1, rounds);
        if (!given("--benchmark_enable_random_interleaving"))
            arguments.insert(arguments.begin() + 1, interleaved);
        if (!given("--benchmark_min_time"))
            arguments.insert(arguments.begin() + 1, roundTime);
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    return benchsupport::RunOffscreenBenchmarks(
        count, arguments.data(),
        [] {
            for (std::unique_ptr<TWrenpad> &editor : Editors)
                editor.reset();
        },
        [](const benchsupport::TResults &AResults) {
            static const char *const frames[] = {"Lines100", "MiddleOf100MB", "SingleLine10MB",
                                                 "SingleLine10MBWrapped", "SingleLine10MBWrappedMiddle"};
            for (const char *frame : frames)
                AResults.AtMost(std::string("frame of ") + frame, std::string("BM_Paint/") + frame, 0.008,
                                "ms", 1e3);
            AResults.AtMost("frame of an empty document", "BM_Paint/Empty", 0.008, "ms", 1e3);

            // The time per drawn run: the text rows' part of a frame over its runs.
            // Rows that take less than this cannot be told from the clock's own cost.
            constexpr double resolution = 5e-6;
            std::string fastest, slowest;
            double fastestPerRun = 0, slowestPerRun = 0;
            bool measurable = true;
            std::string missing;
            for (const char *frame : frames) {
                const std::string name = std::string("BM_Paint/") + frame;
                const double text = AResults.Value(name, "text_rows_s");
                const double runs = AResults.Value(name, "runs");
                if (text < 0 || runs < 0) {
                    if (missing.empty())
                        missing = AResults.Reason(name, text < 0 ? "text_rows_s" : "runs");
                    continue;
                }
                if (runs <= 0) {
                    if (missing.empty())
                        missing = name + " drew no runs";
                    continue;
                }
                std::printf("%-40s %8.1f us in the text rows, %6.0f runs, %7.3f us per run\n", name.c_str(),
                            text * 1e6, runs, text / runs * 1e6);
                if (text < resolution)
                    measurable = false;
                const double perRun = text / runs;
                if (fastest.empty() || perRun < fastestPerRun) {
                    fastest = name;
                    fastestPerRun = perRun;
                }
                if (slowest.empty() || perRun > slowestPerRun) {
                    slowest = name;
                    slowestPerRun = perRun;
                }
            }
            const std::string what = "time per drawn run: slowest frame over the fastest";
            if (!missing.empty())
                benchsupport::PrintMissed(what, "<= 2.00x", missing);
            else if (!measurable)
                benchsupport::PrintGoal(what, "<= 2.00x", "too small to measure", false);
            else
                benchsupport::PrintGoal(what, "<= 2.00x",
                                        benchsupport::Format("%.2fx", slowestPerRun / fastestPerRun),
                                        slowestPerRun <= 2.0 * fastestPerRun);
        });
}
