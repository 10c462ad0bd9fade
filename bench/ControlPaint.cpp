// One full paint of the editor control on a 1920 x 1080 back buffer with highlighted text: a 100-line
// file, the middle of a 100 MB file, and a 10 MB single line without and with word wrap (at its start
// and at its middle row).
// Goals: each frame under 8 ms, and the frames within 2 times of each other (a frame costs the
// visible text, not the document).
//
//   bench_ControlPaint [benchmark flags]   (runs on the offscreen platform)

#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"

#include <QApplication>
#include <QBuffer>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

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

enum class TDocumentKind { Lines100, File100MB, SingleLine10MB };

std::unique_ptr<TWrenpad> Editors[3];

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
    for (auto _ : AState) {
        editor.Paint();
        benchmark::DoNotOptimize(editor.BackBuffer().constBits());
    }
    AState.counters["runs"] = editor.RunTextOutCount();
    // Seconds per drawn run: the frames differ by how much text they show, this should not.
    AState.counters["s_per_run"] =
        benchmark::Counter(double(editor.RunTextOutCount()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, [] {
        for (std::unique_ptr<TWrenpad> &editor : Editors)
            editor.reset();
    }, [](const benchsupport::TResults &AResults) {
        static const char *const frames[] = {"Lines100", "MiddleOf100MB", "SingleLine10MB", "SingleLine10MBWrapped",
                                             "SingleLine10MBWrappedMiddle"};
        // Frames differ by how much text they show; the time per drawn run should not.
        std::string fastest, slowest;
        for (const char *frame : frames) {
            const std::string name = std::string("BM_Paint/") + frame;
            AResults.AtMost(std::string("frame of ") + frame, name, 0.008, "ms", 1e3);
            const double perRun = AResults.Value(name, "s_per_run");
            if (perRun < 0)
                continue;
            if (fastest.empty() || perRun < AResults.Value(fastest, "s_per_run"))
                fastest = name;
            if (slowest.empty() || perRun > AResults.Value(slowest, "s_per_run"))
                slowest = name;
        }
        if (!fastest.empty() && fastest != slowest)
            AResults.RatioAtMost("time per drawn run: slowest frame over the fastest", slowest, fastest, 2.0, 1e-9,
                                 "s_per_run");
    });
}
