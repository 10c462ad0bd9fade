// The editor control's row table on large documents: a 100 MB document of about 1.5 million lines and
// a 10 MB single line, with and without word wrap; and one position conversion at the end of each.
// Goals: the rows of the 100 MB document build in under 1.5 times the line store's load of it; a
// conversion at the end costs the same whatever the document's length (no scan from the start).
//
//   bench_ControlRows [benchmark flags]   (runs on the offscreen platform)

// goals: 3 (bench/run reports the ones a run does not print as missed)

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

constexpr std::int64_t DocumentBytes = 100'000'000;
constexpr std::int64_t SingleLineBytes = 10'000'000;

// Words and indentation as source text and prose mix them; ALineBreaks false gives one line.
QByteArray Generate(std::int64_t ABytes, bool ALineBreaks)
{
    benchsupport::TLineGenerator lines{
        "the",   "quick",  "brown",  "fox",   "jumps", "over",  "lazy",  "dog", "editor", "line",
        "store", "buffer", "return", "value", "int",   "const", "while", "for", "café",   "naïve",
        "{",     "}",      "();",    "=",     "+=",    "//",    "0x1F",  "42",  "\tx",    "señor",
    };
    return benchsupport::GenerateText(lines, ABytes, ALineBreaks);
}

struct TDocument
{
    QByteArray Bytes;
    std::unique_ptr<TWrenpad> Editor;
};

// Freed before the application object goes.
TDocument Documents[2];

TDocument &Document(bool ASingleLine)
{
    TDocument &document = Documents[ASingleLine ? 1 : 0];
    if (!document.Editor) {
        document.Bytes = Generate(ASingleLine ? SingleLineBytes : DocumentBytes, !ASingleLine);
        document.Editor = std::make_unique<TWrenpad>();
        document.Editor->resize(1200, 800);
        document.Editor->show();
        QBuffer buffer(&document.Bytes);
        buffer.open(QIODevice::ReadOnly);
        document.Editor->Lines()->LoadFromStream(&buffer, TEncoding::UTF8());
    }
    return document;
}

// AColumns 0 wraps at the page width, others at the right margin (most lines then take several rows).
void SetWrap(TWrenpad &AEditor, bool AWrap, int AColumns = 0)
{
    AEditor.RightMargin().SetPosition(AColumns > 0 ? AColumns : 80);
    AEditor.WordWrap().SetWidth(AColumns > 0 ? TWrenpadWordWrapWidth::wwwRightMargin
                                             : TWrenpadWordWrapWidth::wwwPage);
    if (AEditor.WordWrap().Active() != AWrap)
        AEditor.WordWrap().SetActive(AWrap);
}

void BM_LinesLoad100MB(benchmark::State &AState)
{
    const QByteArray &bytes = Document(false).Bytes;
    for (auto _ : AState) {
        TWrenpadLines lines;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        lines.LoadFromStream(&buffer, TEncoding::UTF8());
        benchmark::DoNotOptimize(lines.Count());
    }
    AState.SetBytesProcessed(AState.iterations() * bytes.size());
}

void BM_Rows(benchmark::State &AState, bool ASingleLine, bool AWrap, int AColumns = 0)
{
    TWrenpad &editor = *Document(ASingleLine).Editor;
    SetWrap(editor, AWrap, AColumns);
    for (auto _ : AState) {
        editor.CreateLineNumbersCache(true);
        benchmark::DoNotOptimize(editor.LineNumbersCount());
    }
    AState.counters["lines"] = editor.Lines()->Count();
    AState.counters["rows"] = editor.LineNumbersCount();
}

void BM_ConversionAtTheEnd(benchmark::State &AState, bool ASingleLine, bool AWrap)
{
    TWrenpad &editor = *Document(ASingleLine).Editor;
    SetWrap(editor, AWrap);
    editor.CreateLineNumbersCache(true);
    const int last = editor.Lines()->Count() - 1;
    const TWrenpadTextPosition end{editor.Lines()->StringLength(last) + 1, last};
    for (auto _ : AState) {
        const TWrenpadViewPosition view = editor.TextToViewPosition(end);
        const TWrenpadTextPosition text = editor.ViewToTextPosition(view);
        benchmark::DoNotOptimize(text);
        if (text != end)
            AState.SkipWithError("the conversion does not return to the line end");
    }
}

BENCHMARK(BM_LinesLoad100MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Rows, Document100MB, false, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Rows, Document100MBWrapped, false, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Rows, Document100MBWrappedAt40, false, true, 40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Rows, SingleLine10MBWrapped, true, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ConversionAtTheEnd, Document100MB, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConversionAtTheEnd, Document100MBWrapped, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConversionAtTheEnd, SingleLine10MB, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConversionAtTheEnd, SingleLine10MBWrapped, true, true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, [] {
        for (TDocument &document : Documents)
            document.Editor.reset();
    }, [](const benchsupport::TResults &AResults) {
        AResults.RatioAtMost("rows of the 100 MB document over its load", "BM_Rows/Document100MB",
                             "BM_LinesLoad100MB", 1.5, 1e-3);
        // A conversion at the end of the 10 MB line against one at the end of a short line.
        AResults.RatioAtMost("position conversion: end of a 10 MB line over a short line",
                             "BM_ConversionAtTheEnd/SingleLine10MB", "BM_ConversionAtTheEnd/Document100MB", 10.0);
        AResults.RatioAtMost("position conversion, wrapped: end of a 10 MB line over a short line",
                             "BM_ConversionAtTheEnd/SingleLine10MBWrapped",
                             "BM_ConversionAtTheEnd/Document100MBWrapped", 10.0);
    });
}
