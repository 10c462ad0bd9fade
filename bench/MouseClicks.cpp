// Clicks and drag steps near the end of a 1 MiB line against the same on an 80-character line, with
// and without word wrap.
// Goal: each click or drag step on the long line costs at most twice the same on the short one.
// Every click and drag step alternates between two characters near the end of the line, and must put
// the caret on the character clicked or dragged to; a run where one lands elsewhere fails. Each case runs
// five times, its fastest run counted.
//
//   bench_MouseClicks [benchmark flags]   (runs on the offscreen platform)

// goals: 4 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

// Two characters a little before the end of the first line, with their client points, the line
// scrolled to show them.
struct TTargets
{
    TWrenpadTextPosition Position[2];
    QPoint Point[2];
};

TTargets NearTheEnd(TWrenpad &AEditor)
{
    const int length = AEditor.Lines()->StringLength(0);
    TTargets targets;
    // The second first, so that the scroll to the first leaves both in view.
    for (int i : {1, 0}) {
        targets.Position[i] = {length - 3 - 2 * i, 0};
        AEditor.SetTextPosition(targets.Position[i]);
        AEditor.EnsureCursorPositionVisible();
    }
    for (int i : {0, 1}) {
        AEditor.SetTextPosition(targets.Position[i]);
        // Within the character's cell, below its top edge.
        targets.Point[i] = AEditor.ViewPositionToPixels(AEditor.ViewPosition()) + QPoint(1, 1);
    }
    return targets;
}

void BM_Click(benchmark::State &AState, bool ALong, bool AWrap)
{
    TWrenpad &editor = Editor(ALong, AWrap);
    const TTargets targets = NearTheEnd(editor);
    const TShiftState left{TShiftStateItem::ssLeft};
    int step = 0;
    std::int64_t wrong = 0;
    for (auto _ : AState) {
        // In turns on the two characters, so that every click moves the caret.
        step ^= 1;
        const QPoint point = targets.Point[step];
        editor.MouseDown(TMouseButton::mbLeft, left, point.x(), point.y());
        editor.MouseUp(TMouseButton::mbLeft, ssNone, point.x(), point.y());
        wrong += editor.TextPosition() != targets.Position[step];
    }
    if (wrong > 0)
        AState.SkipWithError(
            (std::to_string(wrong) + " clicks left the caret off the character clicked").c_str());
}

void BM_DragStep(benchmark::State &AState, bool ALong, bool AWrap)
{
    TWrenpad &editor = Editor(ALong, AWrap);
    const TTargets targets = NearTheEnd(editor);
    const TShiftState left{TShiftStateItem::ssLeft};
    editor.MouseDown(TMouseButton::mbLeft, left, targets.Point[0].x(), targets.Point[0].y());
    int step = 0;
    std::int64_t wrong = 0;
    for (auto _ : AState) {
        // Back and forth over two characters, so that every step moves the selection end.
        step ^= 1;
        const QPoint point = targets.Point[step];
        editor.MouseMove(left, point.x(), point.y());
        // The caret follows the mouse.
        wrong += editor.TextPosition() != targets.Position[step];
    }
    editor.MouseUp(TMouseButton::mbLeft, ssNone, targets.Point[0].x(), targets.Point[0].y());
    if (wrong > 0)
        AState.SkipWithError(
            (std::to_string(wrong) + " drag steps left the caret off the character").c_str());
}

#define MOUSE_CASE(FUNCTION)                                                                                 \
    BENCHMARK_CAPTURE(FUNCTION, Short, false, false)                                                         \
        ->Unit(benchmark::kMicrosecond)                                                                      \
        ->Iterations(1000)                                                                                   \
        ->Repetitions(5);                                                                                    \
    BENCHMARK_CAPTURE(FUNCTION, Long, true, false)                                                           \
        ->Unit(benchmark::kMicrosecond)                                                                      \
        ->Iterations(1000)                                                                                   \
        ->Repetitions(5);                                                                                    \
    BENCHMARK_CAPTURE(FUNCTION, ShortWrapped, false, true)                                                   \
        ->Unit(benchmark::kMicrosecond)                                                                      \
        ->Iterations(1000)                                                                                   \
        ->Repetitions(5);                                                                                    \
    BENCHMARK_CAPTURE(FUNCTION, LongWrapped, true, true)                                                     \
        ->Unit(benchmark::kMicrosecond)                                                                      \
        ->Iterations(1000)                                                                                   \
        ->Repetitions(5)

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
