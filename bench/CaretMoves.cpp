// Caret moves at the end of a 1 MiB line against the same moves on an 80-character line, with and
// without word wrap: Left, Right, LineEnd, WordRight and Down.
// Goal: each move on the long line costs at most twice the move on the short one.
//
//   bench_CaretMoves [benchmark flags]   (runs on the offscreen platform)

// goals: 10 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

namespace K = TKeyCommands;

std::unique_ptr<TWrenpad> Editors[4];

// A line of words of ALength characters, followed by one short line so that Down has somewhere to go.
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
        // No blank at the end: End stops after the last non-blank first.
        if (line.endsWith(u' '))
            line.back() = u'd';
        editor = std::make_unique<TWrenpad>();
        editor->resize(1200, 800);
        editor->show();
        editor->SetText(line + QStringLiteral("\r\nend"));
        editor->WordWrap().SetActive(AWrap);
    }
    return *editor;
}

// Where the move must land (a line of -1: anywhere but where it started).
TWrenpadTextPosition Expected(TWrenpadCommand ACommand, TWrenpadTextPosition AStart, int ALength, bool AWrap)
{
    if (ACommand == K::Left)
        return {AStart.Char - 1, 0};
    if (ACommand == K::LineEnd && !AWrap)
        return {ALength + 1, 0};
    if (ACommand == K::Down && !AWrap)
        return {4, 1};
    return {0, -1};
}

// The move alone is timed (setting the caret back before each is not); each move is checked to land
// where it must.
void BM_Move(benchmark::State &AState, TWrenpadCommand ACommand, bool ALong, bool AWrap)
{
    TWrenpad &editor = Editor(ALong, AWrap);
    const int length = editor.Lines()->StringLength(0);
    // Left from the end, Right to it, the others from a little before it.
    const TWrenpadTextPosition start{ACommand == K::Left ? length + 1 : length - 3, 0};
    const TWrenpadTextPosition expected = Expected(ACommand, start, length, AWrap);
    for (auto _ : AState) {
        editor.SetTextPosition(start);
        const auto begin = std::chrono::steady_clock::now();
        editor.CommandProcessor(ACommand, QChar(0), nullptr);
        const TWrenpadTextPosition landed = editor.TextPosition();
        AState.SetIterationTime(benchsupport::Seconds(begin));
        const bool right = expected.Line < 0 ? !(landed.Char == start.Char && landed.Line == start.Line)
                                             : landed.Char == expected.Char && landed.Line == expected.Line;
        if (!right) {
            AState.SkipWithError(
                ("the caret landed at " + std::to_string(landed.Char) + ":" + std::to_string(landed.Line))
                    .c_str());
            break;
        }
    }
}

#define CARET_MOVE(NAME, COMMAND)                                                                            \
    BENCHMARK_CAPTURE(BM_Move, NAME##Short, COMMAND, false, false)                                           \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_CAPTURE(BM_Move, NAME##Long, COMMAND, true, false)                                             \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_CAPTURE(BM_Move, NAME##ShortWrapped, COMMAND, false, true)                                     \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_CAPTURE(BM_Move, NAME##LongWrapped, COMMAND, true, true)                                       \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond)

CARET_MOVE(Left, K::Left);
CARET_MOVE(Right, K::Right);
CARET_MOVE(LineEnd, K::LineEnd);
CARET_MOVE(WordRight, K::WordRight);
CARET_MOVE(Down, K::Down);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, [] {
        for (auto &editor : Editors)
            editor.reset();
    }, [](const benchsupport::TResults &AResults) {
        for (const char *move : {"Left", "Right", "LineEnd", "WordRight", "Down"})
            for (const char *wrapped : {"", "Wrapped"}) {
                const std::string kind = std::string(move) + (*wrapped ? " wrapped" : "");
                AResults.RatioAtMost(kind + ": 1 MiB line over 80 characters",
                                     std::string("BM_Move/") + move + "Long" + wrapped,
                                     std::string("BM_Move/") + move + "Short" + wrapped, 2.0);
            }
    });
}
