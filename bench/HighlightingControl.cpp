// The highlighting work of the editor control on large texts against the same work on small ones:
// the line-state rescan after a keystroke, the fold scans, completion from the text and the spelling
// scan. Each goal compares a figure with its baseline in the same run.
// Goals:
//   - a keystroke that keeps its line's end state costs at most twice as much in a 1,000,000-line C
//     file as in a 100-line one (Keystroke/Large over Keystroke/Small);
//   - opening a comment on line 1 of that file costs at most 1.5 times tokenizing the text once;
//   - the full fold scan of nested ranges: each line more from 200,000 to 400,000 lines costs at most
//     1.5 times what each costs from 10,000 to 200,000 (the marginal costs; the three texts scanned
//     in interleaved rounds of one run, the fastest round of each, each scan's ranges counted);
//   - the delayed fold rescan with 1,000 collapsed ranges costs at most 1.2 times the full scan
//     (interleaved rounds of one run, the fastest of each);
//   - completion items from source with 15,000 distinct identifiers a megabyte: each megabyte more
//     from 5 MB to 10 MB costs at most 1.2 times what each costs from 1 MB to 5 MB (the marginal
//     costs, so that the fixed cost of a run hides no growth);
//   - one keystroke's spelling upkeep costs at most twice as much in 5 MB of English as in 5 KB.
//   bench_HighlightingControl [benchmark flags]   (runs on the offscreen platform)
//   bench_HighlightingControl --prose FILE        writes 5 MB of English with a few misspellings
//   bench_HighlightingControl --spell FILE        checks FILE with the en_GB dictionary in a control
//                                                 (DoSpellCheck) and prints the number of errors
// bench/highlighting_control.sh runs the spelling scan beside hunspell, then the benchmarks.
//
// The C definition is the built-in one, read from the resource folder beside the build folder.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.SpellCheck.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace {

QString DefinitionFile(const QString &AName)
{
    // The build folder lies in the source tree: <tree>/<build>/bench/<program>.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../../resources/Highlighters/") + AName +
                           QStringLiteral(".json"));
}

std::unique_ptr<TWrenpad> NewEditor(const QString &ADefinition)
{
    auto editor = std::make_unique<TWrenpad>();
    editor->resize(1200, 800);
    editor->show();
    if (!ADefinition.isEmpty()) {
        editor->HighlighterDefinition().LoadFromFile(DefinitionFile(ADefinition));
        if (!editor->Highlighter().Loaded()) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(DefinitionFile(ADefinition)));
            std::exit(1);
        }
    }
    return editor;
}

// C source lines: statements, line comments, strings, blocks; no block comment, so that one opened on
// line 1 runs to the end.
QString CSource(int ALines)
{
    static const char *const lines[] = {
        "int count = 0; // the number of items",
        "static const char *name = \"value with \\\"quotes\\\"\";",
        "if (count > 42 && name != 0) {",
        "    result = compute(count, 3.14159, 0x1F2E);",
        "}",
        "while (next) next = next->link; // no block comment closes here",
        "    char c = 'a', d = '\\n';",
    };
    QString text;
    text.reserve(qsizetype(ALines) * 40);
    for (int i = 0; i < ALines; ++i) {
        text += QString::fromUtf8(lines[i % int(std::size(lines))]);
        text += u'\n';
    }
    return text;
}

std::unique_ptr<TWrenpad> KeystrokeEditors[2];

// Typing inside an identifier: the line's end state stays, so the rescan stops at the line.
void BM_Keystroke(benchmark::State &AState, bool ALarge)
{
    std::unique_ptr<TWrenpad> &editor = KeystrokeEditors[ALarge ? 1 : 0];
    const int lines = ALarge ? 1'000'000 : 100;
    if (!editor) {
        editor = NewEditor(QStringLiteral("C"));
        editor->SetText(CSource(lines));
    }
    const int line = lines / 2;
    const QString original = editor->Lines()->GetStrings(line);
    const QString typed = QStringLiteral("x") + original;
    bool flip = false;
    for (auto _ : AState) {
        editor->Lines()->SetStrings(line, flip ? original : typed);
        flip = !flip;
    }
    editor->Lines()->SetStrings(line, original);
}
BENCHMARK_CAPTURE(BM_Keystroke, Small, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, Large, true)->Unit(benchmark::kMicrosecond);

// "/*" typed on line 1 runs the comment state down to the end of the text.
void BM_OpenComment(benchmark::State &AState)
{
    std::unique_ptr<TWrenpad> &editor = KeystrokeEditors[1];
    if (!editor) {
        editor = NewEditor(QStringLiteral("C"));
        editor->SetText(CSource(1'000'000));
    }
    const QString original = editor->Lines()->GetStrings(0);
    for (auto _ : AState) {
        editor->Lines()->SetStrings(0, QStringLiteral("/*") + original);
        AState.PauseTiming();
        editor->Lines()->SetStrings(0, original);
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_OpenComment)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: the same text tokenized once, each line from the state the line before ended in.
void BM_TokenizeOnce(benchmark::State &AState)
{
    std::unique_ptr<TWrenpad> &editor = KeystrokeEditors[1];
    if (!editor) {
        editor = NewEditor(QStringLiteral("C"));
        editor->SetText(CSource(1'000'000));
    }
    TWrenpadHighlighter &highlighter = editor->HighlighterDefinition();
    TWrenpadLines &lines = *editor->Lines();
    for (auto _ : AState) {
        highlighter.ResetRange();
        for (int i = 0; i < lines.Count(); ++i) {
            highlighter.SetLine(lines.GetTextLines(i));
            highlighter.NextToEndOfLine();
            benchmark::DoNotOptimize(highlighter.Range());
        }
    }
}
BENCHMARK(BM_TokenizeOnce)->Unit(benchmark::kMillisecond)->Iterations(2);

// ADepth nested blocks: ADepth lines opening, ADepth lines closing.
QString Nested(int ADepth)
{
    QString text;
    text.reserve(qsizetype(ADepth) * 16);
    for (int i = 0; i < ADepth; ++i)
        text += QStringLiteral("if (x) {\n");
    for (int i = 0; i < ADepth; ++i)
        text += QStringLiteral("}\n");
    return text;
}

std::unique_ptr<TWrenpad> NestedEditors[3];

// 5,000 nested ranges (10,000 lines), 100,000 (200,000 lines) or 200,000 (400,000 lines).
TWrenpad &NestedEditor(int ASize)
{
    static constexpr int Depths[3] = {5'000, 100'000, 200'000};
    std::unique_ptr<TWrenpad> &editor = NestedEditors[ASize];
    if (!editor) {
        editor = NewEditor(QStringLiteral("C"));
        editor->CodeFolding().SetVisible(true);
        editor->SetText(Nested(Depths[ASize]));
    }
    return *editor;
}

void BM_InitCodeFolding(benchmark::State &AState, bool ALarge)
{
    TWrenpad &editor = NestedEditor(ALarge ? 2 : 0);
    for (auto _ : AState)
        editor.InitCodeFolding();
    AState.counters["lines"] = double(editor.Lines()->Count());
}
BENCHMARK_CAPTURE(BM_InitCodeFolding, Small, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InitCodeFolding, Large, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// The per-line goal compares marginal costs, so that the fixed cost of a scan hides no growth: each
// line more from 200,000 to 400,000 lines against each line more from 10,000 to 200,000. The three
// texts are scanned in the same run in interleaved rounds, each text's fastest round; every scan
// must find one range per nesting level.
void BM_InitCodeFoldingPerLine(benchmark::State &AState)
{
    using TClock = std::chrono::steady_clock;
    TWrenpad *editors[3] = {&NestedEditor(0), &NestedEditor(1), &NestedEditor(2)};
    double best[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double lines[3];
    for (int size = 0; size < 3; ++size)
        lines[size] = editors[size]->Lines()->Count();
    for (auto _ : AState)
        for (int size = 0; size < 3; ++size) {
            const TClock::time_point start = TClock::now();
            editors[size]->InitCodeFolding();
            best[size] = std::min(best[size], std::chrono::duration<double>(TClock::now() - start).count());
        }
    for (int size = 0; size < 3; ++size)
        if (editors[size]->AllCodeFoldingRanges().AllCount() != int(lines[size]) / 2)
            AState.SkipWithError("a scan did not find one range per nesting level");
    AState.counters["small_ms"] = best[0] * 1e3;
    AState.counters["medium_ms"] = best[1] * 1e3;
    AState.counters["large_ms"] = best[2] * 1e3;
    AState.counters["upper_ns_per_line"] = (best[2] - best[1]) * 1e9 / (lines[2] - lines[1]);
    AState.counters["lower_ns_per_line"] = (best[1] - best[0]) * 1e9 / (lines[1] - lines[0]);
}
BENCHMARK(BM_InitCodeFoldingPerLine)->Unit(benchmark::kMillisecond)->Iterations(5);

// 20,000 blocks of five lines, every twentieth collapsed.
QString Blocks()
{
    QString text;
    for (int i = 0; i < 20'000; ++i)
        text += QStringLiteral("void f() {\n    int a = 1;\n    if (a) {\n    }\n}\n");
    return text;
}

std::unique_ptr<TWrenpad> BlockEditors[2];

TWrenpad &BlockEditor(bool ACollapsed)
{
    std::unique_ptr<TWrenpad> &editor = BlockEditors[ACollapsed ? 1 : 0];
    if (!editor) {
        editor = NewEditor(QStringLiteral("C"));
        editor->CodeFolding().SetVisible(true);
        editor->SetText(Blocks());
        if (ACollapsed)
            for (int block = 0; block < 20'000; block += 20)
                if (IWrenpadFoldRange *range = editor->GetCollapsableFoldRange(1 + 5 * block))
                    editor->CollapseCodeFoldingRange(range);
    }
    return *editor;
}

void BM_FoldScanFull(benchmark::State &AState)
{
    TWrenpad &editor = BlockEditor(false);
    for (auto _ : AState)
        editor.InitCodeFolding();
}
BENCHMARK(BM_FoldScanFull)->Unit(benchmark::kMillisecond);

void BM_FoldRescanDelayed(benchmark::State &AState)
{
    TWrenpad &editor = BlockEditor(true);
    for (auto _ : AState) {
        editor.CodeFoldings().Rescan = true;
        editor.RescanCodeFoldingRanges();
    }
}
BENCHMARK(BM_FoldRescanDelayed)->Unit(benchmark::kMillisecond);

// The goal of the two above, both measured in the same run in interleaved rounds (a full scan of
// the text without collapsed blocks, then a delayed rescan of the one with them), the fastest
// round of each.
void BM_FoldRescanOverFullScan(benchmark::State &AState)
{
    using TClock = std::chrono::steady_clock;
    TWrenpad &full = BlockEditor(false);
    TWrenpad &collapsed = BlockEditor(true);
    double bestFull = HUGE_VAL, bestRescan = HUGE_VAL;
    for (auto _ : AState) {
        const TClock::time_point start = TClock::now();
        full.InitCodeFolding();
        const TClock::time_point middle = TClock::now();
        collapsed.CodeFoldings().Rescan = true;
        collapsed.RescanCodeFoldingRanges();
        const TClock::time_point end = TClock::now();
        bestFull = std::min(bestFull, std::chrono::duration<double>(middle - start).count());
        bestRescan = std::min(bestRescan, std::chrono::duration<double>(end - middle).count());
    }
    AState.counters["full_ms"] = bestFull * 1e3;
    AState.counters["rescan_ms"] = bestRescan * 1e3;
}
BENCHMARK(BM_FoldRescanOverFullScan)->Unit(benchmark::kMillisecond)->Iterations(40);

// Source of ABytes whose identifiers are drawn from ADistinct names.
QString Identifiers(qsizetype ABytes, int ADistinct)
{
    std::mt19937 random(150);
    QString text;
    text.reserve(ABytes + 64);
    while (text.size() < ABytes) {
        text += QStringLiteral("    id%1 = id%2 + \"text\"; // id%3\n")
                    .arg(random() % unsigned(ADistinct))
                    .arg(random() % unsigned(ADistinct))
                    .arg(random() % unsigned(ADistinct));
    }
    return text;
}

std::unique_ptr<TWrenpad> CompletionEditors[3];

// AMegabytes (1, 5 or 10) of source with 15,000 distinct identifiers a megabyte.
TWrenpad &CompletionEditor(int AMegabytes)
{
    std::unique_ptr<TWrenpad> &editor = CompletionEditors[AMegabytes >= 10 ? 2 : AMegabytes >= 5 ? 1 : 0];
    if (!editor) {
        editor = NewEditor(QStringLiteral("C"));
        editor->SetText(Identifiers(AMegabytes * 1'000'000, AMegabytes * 15'000));
    }
    return *editor;
}

// The completion items of the 1 MB, 5 MB and 10 MB texts, in rounds that alternate them (so that a
// change of the machine's load falls on all); the fastest round of each counts.
void BM_CompletionFromText(benchmark::State &AState)
{
    using TClock = std::chrono::steady_clock;
    TWrenpad *editors[3] = {&CompletionEditor(1), &CompletionEditor(5), &CompletionEditor(10)};
    double best[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    std::size_t count[3] = {};
    for (auto _ : AState)
        for (int size = 0; size < 3; ++size) {
            std::vector<TWrenpadCompletionProposalItem> items;
            const TClock::time_point start = TClock::now();
            editors[size]->AddCompletionItemsFromText(items, true);
            best[size] = std::min(best[size], std::chrono::duration<double>(TClock::now() - start).count());
            count[size] = items.size();
            benchmark::DoNotOptimize(items.data());
        }
    AState.counters["small_items"] = double(count[0]);
    AState.counters["medium_items"] = double(count[1]);
    AState.counters["large_items"] = double(count[2]);
    AState.counters["small_ms"] = best[0] * 1e3;
    AState.counters["medium_ms"] = best[1] * 1e3;
    AState.counters["large_ms"] = best[2] * 1e3;
    // The cost of each megabyte more, from 5 to 10 MB over that from 1 to 5 MB.
    AState.counters["upper_ms_per_mb"] = (best[2] - best[1]) * 1e3 / 5;
    AState.counters["lower_ms_per_mb"] = (best[1] - best[0]) * 1e3 / 4;
    // Every distinct identifier is offered: more text, more items.
    if (!(count[0] < count[1] && count[1] < count[2]))
        AState.SkipWithError("the completion items do not grow with the text's identifiers");
}
BENCHMARK(BM_CompletionFromText)->Unit(benchmark::kMillisecond)->Iterations(10);

// Rejects a fixed set of words: the cost measured is the control's own upkeep, not a dictionary's.
class TBenchChecker : public TWrenpadSpellCheck
{
public:
    bool IsCorrectlyWritten(const QString &AWord) override { return AWord != QLatin1String("wrongly"); }
};

TBenchChecker Checker;
std::unique_ptr<TWrenpad> SpellEditors[2];

QString Prose(qsizetype ABytes)
{
    QString text;
    text.reserve(ABytes + 80);
    while (text.size() < ABytes)
        text += QStringLiteral("The quick brown fox was wrongly said to jump over the lazy dog again.\n");
    return text;
}

void BM_SpellKeystroke(benchmark::State &AState, bool ALarge)
{
    std::unique_ptr<TWrenpad> &editor = SpellEditors[ALarge ? 1 : 0];
    if (!editor) {
        editor = NewEditor(QString());
        editor->SetOption(TWrenpadOption::eoSpellCheck, true);
        editor->SetSpellCheck(&Checker);
        editor->SetText(Prose(ALarge ? 5'000'000 : 5'000));
        editor->DoSpellCheck();
    }
    const int line = editor->Lines()->Count() / 2;
    const QString original = editor->Lines()->GetStrings(line);
    const QString typed = QStringLiteral("a") + original;
    bool flip = false;
    for (auto _ : AState) {
        editor->Lines()->SetStrings(line, flip ? original : typed);
        editor->UpdateSpellCheckItems(line, 0);
        flip = !flip;
    }
    editor->Lines()->SetStrings(line, original);
}
BENCHMARK_CAPTURE(BM_SpellKeystroke, Small, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpellKeystroke, Large, true)->Unit(benchmark::kMicrosecond);

} // namespace

// Sentences of common words, every fortieth word misspelt.
int WriteProse(const char *APath)
{
    static const char *const words[] = {"the",       "quick",   "brown",     "fox",      "jumps",  "over",
                                        "lazy",      "dog",     "while",     "children", "read",   "books",
                                        "about",     "distant", "mountains", "and",      "rivers", "colour",
                                        "behaviour", "garden",  "morning",   "evening"};
    static const char *const wrong[] = {"teh", "quikc", "mountian", "recieve", "gardn"};
    std::mt19937 random(5);
    QByteArray text;
    for (int n = 0; text.size() < 5'000'000; ++n) {
        text += n % 40 == 39 ? wrong[random() % std::size(wrong)] : words[random() % std::size(words)];
        text += n % 12 == 11 ? ".\n" : " ";
    }
    QFile file(QString::fromLocal8Bit(APath));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", APath);
        return 1;
    }
    return 0;
}

int SpellFile(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    TWrenpadSpellCheck dictionary;
    dictionary.SetFilename(QStringLiteral("/usr/share/hunspell/en_GB"));
    int errors = 0;
    {
        TWrenpad editor;
        editor.SetText(QString::fromUtf8(file.readAll()));
        editor.SetOption(TWrenpadOption::eoSpellCheck, true);
        editor.SetSpellCheck(&dictionary);
        editor.DoSpellCheck();
        errors = int(dictionary.Items().size());
        editor.SetSpellCheck(nullptr);
    }
    std::printf("%d\n", errors);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--prose") == 0)
        return WriteProse(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--spell") == 0)
        return SpellFile(argc, argv);
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv,
        [] {
            const auto reset = [](auto &AEditors) {
                for (auto &editor : AEditors)
                    editor.reset();
            };
            reset(KeystrokeEditors);
            reset(NestedEditors);
            reset(BlockEditors);
            reset(CompletionEditors);
            reset(SpellEditors);
        },
        [](const benchsupport::TResults &AResults) {
            AResults.RatioAtMost("keystroke keeping its line's state, 1,000,000 lines over 100",
                                 "BM_Keystroke/Large", "BM_Keystroke/Small", 2.0);
            AResults.RatioAtMost("\"/*\" on line 1 over tokenizing the text once", "BM_OpenComment",
                                 "BM_TokenizeOnce", 1.5);
            AResults.CounterRatioAtMost(
                "full fold scan, marginal cost per line, 200 k to 400 k lines over 10 k to 200 k",
                "BM_InitCodeFoldingPerLine", "upper_ns_per_line", "lower_ns_per_line", 1.5);
            AResults.CounterRatioAtMost("delayed fold rescan with 1,000 collapsed ranges over the full scan",
                                        "BM_FoldRescanOverFullScan", "rescan_ms", "full_ms", 1.2);
            AResults.CounterRatioAtMost(
                "completion from the text, marginal cost per MB, 5 to 10 MB over 1 to 5 MB",
                "BM_CompletionFromText", "upper_ms_per_mb", "lower_ms_per_mb", 1.2, 1e-3);
            AResults.RatioAtMost("spelling upkeep of a keystroke, 5 MB over 5 KB", "BM_SpellKeystroke/Large",
                                 "BM_SpellKeystroke/Small", 2.0);
        });
}
