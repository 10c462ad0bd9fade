// Editing, undo and redo on a large document against a small one: single typed characters spread
// over the text, each moved to by GoToXY and closed by the outermost EndUpdate as a user's edit is,
// then everything undone and redone. Goal: an edit costs the same whatever the document's size (the
// edits of the 100 MB document no more than twice those of the 100-line one), plain, with a highlighter
// loaded and wrapped. The line-break, deleting and paste commands are timed the same way, wrapped
// and with a search text set.
//
//   bench_UndoEdits [benchmark flags]   (runs on the offscreen platform)
//   QUILLMATE_BENCH_EDITS=N sets the number of edits (2000 by default: the 100-line document stays near its size).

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

// Time per edit, per undo and per redo over the whole run.
void BM_EditUndoRedo(benchmark::State &AState, bool ALarge, TKind AKind)
{
    TWrenpad &editor = Document(ALarge, AKind);
    const int count = EditCount();
    const std::vector<TWrenpadTextPosition> targets = Targets(editor, count);
    double editSeconds = 0, undoSeconds = 0, redoSeconds = 0;
    int undos = 0, redos = 0;
    int editedRows = 0;
    double firstEditSeconds = -1;
    for (auto _ : AState) {
        editor.ClearUndo();
        auto start = std::chrono::steady_clock::now();
        for (const TWrenpadTextPosition &target : targets) {
            Edit(editor, target);
            // The first edit after the load: whatever the control computes lazily falls on it.
            if (firstEditSeconds < 0)
                firstEditSeconds = benchsupport::Seconds(start);
        }
        editSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        editedRows = editor.LineNumbersCount();
        start = std::chrono::steady_clock::now();
        while (editor.CanUndo()) {
            editor.CommandProcessor(K::Undo, QChar(0), nullptr);
            ++undos;
        }
        undoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        while (editor.CanRedo()) {
            editor.CommandProcessor(K::Redo, QChar(0), nullptr);
            ++redos;
        }
        redoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Back to the loaded text for the next round.
        while (editor.CanUndo())
            editor.DoUndo();
    }
    const double rounds = double(AState.iterations());
    AState.counters["lines"] = editor.Lines()->Count();
    AState.counters["rows_edited"] = editedRows;
    AState.counters["first_edit_s"] = firstEditSeconds;
    AState.counters["us_per_edit"] = 1e6 * editSeconds / (rounds * count);
    AState.counters["us_per_undo"] = undos ? 1e6 * undoSeconds / undos : 0;
    AState.counters["us_per_redo"] = redos ? 1e6 * redoSeconds / redos : 0;
}

// Time per line break, backspace, delete, line deletion and paste, each at its own place, with a
// search text set (each edit looks for it in its line) and the lines wrapped.
void BM_CommandEdits(benchmark::State &AState, bool ALarge)
{
    TWrenpad &editor = Document(ALarge, TKind::Wrapped);
    editor.Search().SetSearchText(QStringLiteral("lazy dog"));
    editor.SetClipboardText(QStringLiteral("pasted\r\ntext"));
    static const TWrenpadCommand commands[] = {K::LineBreak, K::Backspace, K::DeleteChar, K::DeleteLine,
                                               K::Paste};
    const int count = EditCount() / 10;
    const std::vector<TWrenpadTextPosition> targets = Targets(editor, count);
    double seconds[5] = {};
    int done[5] = {};
    for (auto _ : AState) {
        editor.ClearUndo();
        for (int i = 0; i < count; ++i) {
            TWrenpadTextPosition target = targets[std::size_t(i)];
            target.Line = qMin(target.Line, editor.Lines()->Count() - 1);
            target.Char = qMin(target.Char, editor.Lines()->StringLength(target.Line) + 1);
            const int kind = i % 5;
            const auto start = std::chrono::steady_clock::now();
            editor.BeginUpdate();
            editor.CommandProcessor(K::GoToXY, QChar(0), &target);
            editor.CommandProcessor(commands[kind], QChar(0), nullptr);
            editor.EndUpdate();
            seconds[kind] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++done[kind];
        }
        while (editor.CanUndo())
            editor.DoUndo();
    }
    static const char *const names[] = {"us_per_line_break", "us_per_backspace", "us_per_delete_char",
                                        "us_per_delete_line", "us_per_paste"};
    for (int kind = 0; kind < 5; ++kind)
        AState.counters[names[kind]] = done[kind] ? 1e6 * seconds[kind] / done[kind] : 0;
    editor.Search().SetSearchText(QString());
}

BENCHMARK_CAPTURE(BM_CommandEdits, Wrapped100Lines, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_CommandEdits, Wrapped100MB, true)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_CAPTURE(BM_EditUndoRedo, Document100Lines, false, TKind::Plain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Document100MB, true, TKind::Plain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Highlighted100Lines, false, TKind::Highlighted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Highlighted100MB, true, TKind::Highlighted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Wrapped100Lines, false, TKind::Wrapped)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditUndoRedo, Wrapped100MB, true, TKind::Wrapped)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, [] {
        for (auto &size : Documents)
            for (std::unique_ptr<TWrenpad> &document : size)
                document.reset();
    }, [](const benchsupport::TResults &AResults) {
        for (const char *kind : {"Document", "Highlighted", "Wrapped"})
            for (const char *counter : {"us_per_edit", "us_per_undo", "us_per_redo"})
                AResults.RatioAtMost(std::string(counter) + " (" + kind + "): 100 MB over 100 lines",
                                     std::string("BM_EditUndoRedo/") + kind + "100MB",
                                     std::string("BM_EditUndoRedo/") + kind + "100Lines", 2.0, 1e-3, counter);
        for (const char *kind : {"Document", "Highlighted", "Wrapped"})
            AResults.AtMost(std::string("first edit of the 100 MB document (") + kind + ")",
                            std::string("BM_EditUndoRedo/") + kind + "100MB", 2e-3, "ms", 1e3, "first_edit_s");
        for (const char *counter :
             {"us_per_line_break", "us_per_backspace", "us_per_delete_char", "us_per_delete_line", "us_per_paste"})
            AResults.RatioAtMost(std::string(counter) + " (wrapped, search text): 100 MB over 100 lines",
                                 "BM_CommandEdits/Wrapped100MB", "BM_CommandEdits/Wrapped100Lines", 2.0, 1e-3,
                                 counter);
    });
}
