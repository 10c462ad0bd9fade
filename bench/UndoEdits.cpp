// Editing, undo and redo on a large document against a small one: single typed characters spread
// over the text, each moved to by GoToXY and closed by the outermost EndUpdate as a user's edit is,
// then everything undone and redone, in rounds that alternate the two documents. Goal: an edit costs the same
// whatever the document's size (the edits of the 100 MB document no more than twice those of the 100-line
// one), plain, with a highlighter loaded and wrapped. The line-break, deleting and paste commands are timed
// the same way, wrapped and with a search text set.
//
//   bench_UndoEdits [benchmark flags]   (runs on the offscreen platform)
//   QUILLMATE_BENCH_EDITS=N sets the number of edits (2000 by default: the 100-line document stays near its
//   size).

// goals: 17 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"

#include <QApplication>
#include <QBuffer>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

namespace K = TKeyCommands;

int EditCount()
{
    const int edits = qEnvironmentVariableIntValue("QUILLMATE_BENCH_EDITS");
    return edits > 0 ? edits : 2'000;
}

// Reserved words, strings and block comments: with it loaded every edit tokenizes its line again,
// and a line whose end range changes the lines after it.
const QByteArray Definition = benchsupport::SampleDefinition({"int", "const", "while", "store", "value"});

// Lines of words and indentation up to ABytes.
QByteArray Generate(std::int64_t ABytes)
{
    benchsupport::TLineGenerator lines{"the",   "quick", "brown", "fox",   "jumps", "over", "lazy", "dog",
                                       "store", "value", "int",   "const", "while", "{",    "}",    "();"};
    return benchsupport::GenerateText(lines, ABytes, true);
}

enum class TKind { Plain, Highlighted, Wrapped };

std::unique_ptr<TWrenpad> Load(const QByteArray &ABytes, TKind AKind)
{
    auto editor = std::make_unique<TWrenpad>();
    editor->resize(1200, 800);
    editor->show();
    if (AKind == TKind::Highlighted) {
        QByteArray definition(Definition);
        QBuffer definitionBuffer(&definition);
        definitionBuffer.open(QIODevice::ReadOnly);
        editor->HighlighterDefinition().LoadFromStream(&definitionBuffer, QStringLiteral("Bench"));
    }
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    editor->LoadFromStream(&buffer, TEncoding::UTF8());
    return editor;
}

std::unique_ptr<TWrenpad> Documents[2][3];

// One document of each size, plain or with the highlighter loaded; a large one is let go when the
// other kind is made, so that only one is held at a time.
TWrenpad &Document(bool ALarge, TKind AKind)
{
    std::unique_ptr<TWrenpad> &editor = Documents[ALarge ? 1 : 0][int(AKind)];
    if (!editor) {
        if (ALarge)
            for (std::unique_ptr<TWrenpad> &other : Documents[1])
                other.reset();
        editor = Load(ALarge ? Generate(100'000'000) : Generate(5'500), AKind);
        // Wrapped at the page width: a line that grows past it takes another row.
        if (AKind == TKind::Wrapped)
            editor->WordWrap().SetActive(true);
    }
    return *editor;
}

// Where the edits go: spread over the whole document, each inside its line.
std::vector<TWrenpadTextPosition> Targets(TWrenpad &AEditor, int ACount)
{
    std::mt19937 random(7);
    const int lines = AEditor.Lines()->Count();
    std::vector<TWrenpadTextPosition> targets;
    targets.reserve(std::size_t(ACount));
    for (int i = 0; i < ACount; ++i) {
        const int line = int(random() % unsigned(lines));
        targets.push_back({int(random() % unsigned(AEditor.Lines()->StringLength(line) + 1)) + 1, line});
    }
    return targets;
}

void Edit(TWrenpad &AEditor, TWrenpadTextPosition ATarget)
{
    AEditor.BeginUpdate();
    AEditor.CommandProcessor(K::GoToXY, QChar(0), &ATarget);
    AEditor.CommandProcessor(K::Char, u'x', nullptr);
    AEditor.EndUpdate();
}

// One round of edits at ATargets, then everything undone and redone, then undone again to the
// loaded text: the time per edit, per undo and per redo.
struct TEditRound
{
    double Edit = 0, Undo = 0, Redo = 0;
    double FirstEdit = 0;
    int EditedRows = 0;
};

TEditRound EditRound(TWrenpad &AEditor, const std::vector<TWrenpadTextPosition> &ATargets)
{
    TEditRound round;
    AEditor.ClearUndo();
    auto start = std::chrono::steady_clock::now();
    for (const TWrenpadTextPosition &target : ATargets) {
        Edit(AEditor, target);
        // The first edit after the load: whatever the control computes lazily falls on it.
        if (round.FirstEdit == 0)
            round.FirstEdit = benchsupport::Seconds(start);
    }
    round.Edit = benchsupport::Seconds(start) / double(ATargets.size());
    round.EditedRows = AEditor.LineNumbersCount();
    int undos = 0, redos = 0;
    start = std::chrono::steady_clock::now();
    while (AEditor.CanUndo()) {
        AEditor.CommandProcessor(K::Undo, QChar(0), nullptr);
        ++undos;
    }
    round.Undo = undos ? benchsupport::Seconds(start) / undos : 0;
    start = std::chrono::steady_clock::now();
    while (AEditor.CanRedo()) {
        AEditor.CommandProcessor(K::Redo, QChar(0), nullptr);
        ++redos;
    }
    round.Redo = redos ? benchsupport::Seconds(start) / redos : 0;
    // Back to the loaded text for the next round.
    while (AEditor.CanUndo())
        AEditor.DoUndo();
    return round;
}

// Time per edit, per undo and per redo of the 100-line and the 100 MB document, in rounds that
// alternate the two (so that a change of the machine's load falls on both); the cheapest round of
// each counts.
void BM_EditUndoRedo(benchmark::State &AState, TKind AKind)
{
    TWrenpad &small = Document(false, AKind);
    TWrenpad &large = Document(true, AKind);
    const int count = EditCount();
    const std::vector<TWrenpadTextPosition> smallTargets = Targets(small, count);
    const std::vector<TWrenpadTextPosition> largeTargets = Targets(large, count);
    TEditRound best[2];
    for (TEditRound &round : best)
        round.Edit = round.Undo = round.Redo = HUGE_VAL;
    double firstEdit = -1;
    int editedRows = 0;
    for (auto _ : AState) {
        for (int size = 0; size < 2; ++size) {
            const TEditRound round = EditRound(size ? large : small, size ? largeTargets : smallTargets);
            best[size].Edit = std::min(best[size].Edit, round.Edit);
            best[size].Undo = std::min(best[size].Undo, round.Undo);
            best[size].Redo = std::min(best[size].Redo, round.Redo);
            if (size == 1) {
                if (firstEdit < 0)
                    firstEdit = round.FirstEdit;
                editedRows = round.EditedRows;
            }
        }
    }
    AState.counters["lines"] = large.Lines()->Count();
    AState.counters["rows_edited"] = editedRows;
    AState.counters["first_edit_s"] = firstEdit;
    static const char *const sizes[] = {"small_", "large_"};
    for (int size = 0; size < 2; ++size) {
        AState.counters[std::string(sizes[size]) + "us_per_edit"] = 1e6 * best[size].Edit;
        AState.counters[std::string(sizes[size]) + "us_per_undo"] = 1e6 * best[size].Undo;
        AState.counters[std::string(sizes[size]) + "us_per_redo"] = 1e6 * best[size].Redo;
    }
}

const TWrenpadCommand CommandEditKinds[] = {K::LineBreak, K::Backspace, K::DeleteChar, K::DeleteLine,
                                            K::Paste};
const char *const CommandEditNames[] = {"us_per_line_break", "us_per_backspace", "us_per_delete_char",
                                        "us_per_delete_line", "us_per_paste"};

// One round of line breaks, backspaces, deletes, line deletions and pastes, each at its own place
// (the kinds in turn), undone afterwards: the time per command of each kind.
void CommandRound(TWrenpad &AEditor, const std::vector<TWrenpadTextPosition> &ATargets, double (&ASeconds)[5])
{
    double seconds[5] = {};
    int done[5] = {};
    AEditor.ClearUndo();
    for (std::size_t i = 0; i < ATargets.size(); ++i) {
        TWrenpadTextPosition target = ATargets[i];
        target.Line = qMin(target.Line, AEditor.Lines()->Count() - 1);
        target.Char = qMin(target.Char, AEditor.Lines()->StringLength(target.Line) + 1);
        const std::size_t kind = i % 5;
        const auto start = std::chrono::steady_clock::now();
        AEditor.BeginUpdate();
        AEditor.CommandProcessor(K::GoToXY, QChar(0), &target);
        AEditor.CommandProcessor(CommandEditKinds[kind], QChar(0), nullptr);
        AEditor.EndUpdate();
        seconds[kind] += benchsupport::Seconds(start);
        ++done[kind];
    }
    while (AEditor.CanUndo())
        AEditor.DoUndo();
    for (int kind = 0; kind < 5; ++kind)
        ASeconds[kind] = done[kind] ? seconds[kind] / done[kind] : 0;
}

// Time per line break, backspace, delete, line deletion and paste with a search text set (each edit
// looks for it in its line) and the lines wrapped, of the 100-line and the 100 MB document in
// alternating rounds; the cheapest round of each kind counts.
void BM_CommandEdits(benchmark::State &AState)
{
    TWrenpad *editors[2] = {&Document(false, TKind::Wrapped), &Document(true, TKind::Wrapped)};
    const int count = EditCount() / 10;
    std::vector<TWrenpadTextPosition> targets[2];
    for (int size = 0; size < 2; ++size) {
        editors[size]->Search().SetSearchText(QStringLiteral("lazy dog"));
        editors[size]->SetClipboardText(QStringLiteral("pasted\r\ntext"));
        targets[size] = Targets(*editors[size], count);
    }
    double best[2][5];
    for (auto &size : best)
        std::fill(std::begin(size), std::end(size), HUGE_VAL);
    for (auto _ : AState)
        for (int size = 0; size < 2; ++size) {
            double seconds[5];
            CommandRound(*editors[size], targets[size], seconds);
            for (int kind = 0; kind < 5; ++kind)
                best[size][kind] = std::min(best[size][kind], seconds[kind]);
        }
    static const char *const sizes[] = {"small_", "large_"};
    for (int size = 0; size < 2; ++size) {
        for (int kind = 0; kind < 5; ++kind)
            AState.counters[std::string(sizes[size]) + CommandEditNames[kind]] = 1e6 * best[size][kind];
        editors[size]->Search().SetSearchText(QString());
    }
}

BENCHMARK(BM_CommandEdits)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Document, TKind::Plain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Highlighted, TKind::Highlighted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Wrapped, TKind::Wrapped)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv,
        [] {
            for (auto &size : Documents)
                for (std::unique_ptr<TWrenpad> &document : size)
                    document.reset();
        },
        [](const benchsupport::TResults &AResults) {
            for (const char *kind : {"Document", "Highlighted", "Wrapped"})
                for (const char *counter : {"us_per_edit", "us_per_undo", "us_per_redo"})
                    AResults.CounterRatioAtMost(
                        std::string(counter) + " (" + kind + "): 100 MB over 100 lines",
                        std::string("BM_EditUndoRedo/") + kind, std::string("large_") + counter,
                        std::string("small_") + counter, 2.0, 1e-3);
            for (const char *kind : {"Document", "Highlighted", "Wrapped"})
                AResults.AtMost(std::string("first edit of the 100 MB document (") + kind + ")",
                                std::string("BM_EditUndoRedo/") + kind, 2e-3, "ms", 1e3, "first_edit_s");
            for (const char *counter : CommandEditNames)
                AResults.CounterRatioAtMost(std::string(counter) +
                                                " (wrapped, search text): 100 MB over 100 lines",
                                            "BM_CommandEdits", std::string("large_") + counter,
                                            std::string("small_") + counter, 2.0, 1e-3);
        });
}
