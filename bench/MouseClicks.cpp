// Clicks and drag steps near the end of a 1 MiB line against the same on an 80-character line, with
// and without word wrap.
// Goal: each click or drag step on the long line costs at most twice the same on the short one.
//
//   bench_MouseClicks [benchmark flags]   (runs on the offscreen platform)

// goals: 4 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TWrenpad> Editors[4];

TWrenpad &Editor(bool ALong, bool AWrap)
{
    std::unique_ptr<TWrenpad> &editor = Editors[(ALong ? 2 : 0) + (AWrap ? 1 : 0)];
    if (!editor) {
        const int length = ALong ? 1 << 20 : 80;
        QString line;
        line.reserve(length);
        while (line.size() < length)
            line += QStringLiteral("word ");
        line.truncate(length);
        editor = std::make_unique<TWrenpad>();
        editor->resize(1200, 800);
        editor->show();
        editor->SetText(line + QStringLiteral("\r\nend"));
        editor->WordWrap().SetActive(AWrap);
    }
    return *editor;
}

// The client point of a character a little before the end of the first line, scrolled into view.
QPoint NearTheEnd(TWrenpad &AEditor)
{
    const int length = AEditor.Lines()->StringLength(0);
    AEditor.SetTextPosition({length - 3, 0});
    AEditor.EnsureCursorPositionVisible();
    return AEditor.ViewPositionToPixels(AEditor.ViewPosition());
}

void BM_Click(benchmark::State &AState, bool ALong, bool AWrap)
{
    TWrenpad &editor = Editor(ALong, AWrap);
    const QPoint point = NearTheEnd(editor);
    const TShiftState left{TShiftStateItem::ssLeft};
    for (auto _ : AState) {
        editor.MouseDown(TMouseButton::mbLeft, left, point.x(), point.y() + 1);
        editor.MouseUp(TMouseButton::mbLeft, ssNone, point.x(), point.y() + 1);
        benchmark::DoNotOptimize(editor.TextPosition());
    }
}

void BM_DragStep(benchmark::State &AState, bool ALong, bool AWrap)
{
    TWrenpad &editor = Editor(ALong, AWrap);
    const QPoint point = NearTheEnd(editor);
    const TShiftState left{TShiftStateItem::ssLeft};
    editor.MouseDown(TMouseButton::mbLeft, left, point.x(), point.y() + 1);
    int step = 0;
    for (auto _ : AState) {
        // Back and forth over two characters, so that every step moves the selection end.
        step ^= 1;
        editor.MouseMove(left, point.x() - step * 2 * editor.CharWidth(), point.y() + 1);
        benchmark::DoNotOptimize(editor.SelectionEndPosition());
    }
    editor.MouseUp(TMouseButton::mbLeft, ssNone, point.x(), point.y() + 1);
}

#define MOUSE_CASE(FUNCTION)                                                                                \
    BENCHMARK_CAPTURE(FUNCTION, Short, false, false)->Unit(benchmark::kMicrosecond)->Iterations(1000);      \
    BENCHMARK_CAPTURE(FUNCTION, Long, true, false)->Unit(benchmark::kMicrosecond)->Iterations(1000);        \
    BENCHMARK_CAPTURE(FUNCTION, ShortWrapped, false, true)->Unit(benchmark::kMicrosecond)->Iterations(1000); \
    BENCHMARK_CAPTURE(FUNCTION, LongWrapped, true, true)->Unit(benchmark::kMicrosecond)->Iterations(1000)

MOUSE_CASE(BM_Click);
MOUSE_CASE(BM_DragStep);

} // namespace

int main(int argc, char **argv)
{
    const benchsupport::TGoals goals = [](const benchsupport::TResults &AResults) {
        for (const char *action : {"Click", "DragStep"})
            for (const char *wrapped : {"", "Wrapped"})
                AResults.RatioAtMost(std::string(action) + (*wrapped ? " wrapped" : "") +
                                         ": 1 MiB line over 80 characters",
                                     std::string("BM_") + action + "/Long" + wrapped,
                                     std::string("BM_") + action + "/Short" + wrapped, 2.0);
    };
    return benchsupport::RunOffscreenBenchmarks(argc, argv, [] {
        for (auto &editor : Editors)
            editor.reset();
    }, goals);
}
