// The control's search-all, replace-all and tag matching against their baselines.
// Goals:
//   - SearchAll with the mapping to text positions costs at most 1.3 times the bare engine's run
//     (ControlSearchAll against EngineSearchAll, same document, same hits);
//   - a replace-all costs per replacement with 100,000 hits in 10 MB at most twice what it costs with
//     1,000 hits in 100 KB (the "per_replacement" counters of ReplaceAllLarge and ReplaceAllSmall);
//   - a caret move in a tag of 20 MB of HTML costs at most twice one in 20 KB (TagLarge, TagSmall).
//
//   bench_Find [benchmark flags]   (runs on the offscreen platform)

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Search.Normal.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <memory>

namespace {

// ABytes of lines with a hit about every AHitEvery bytes.
QString Document(std::int64_t ABytes, int AHitEvery)
{
    QString text;
    text.reserve(ABytes + 64);
    std::int64_t next = AHitEvery;
    while (text.size() < ABytes) {
        text += QStringLiteral("the quick brown fox jumps over the lazy dog\n");
        if (text.size() >= next) {
            text += QStringLiteral("needle here\n");
            next += AHitEvery;
        }
    }
    return text;
}

std::unique_ptr<TWrenpad> NewEditor(const QString &AText)
{
    auto editor = std::make_unique<TWrenpad>();
    editor->resize(1200, 800);
    editor->show();
    editor->Search().SetOnChange(nullptr);
    editor->SetText(AText);
    return editor;
}

std::unique_ptr<TWrenpad> SearchEditor;

TWrenpad &SearchDocument()
{
    // 100 MB with about 1,000,000 hits.
    if (!SearchEditor)
        SearchEditor = NewEditor(Document(100'000'000, 100));
    return *SearchEditor;
}

void BM_EngineSearchAll(benchmark::State &AState)
{
    TWrenpad &editor = SearchDocument();
    TWrenpadNormalSearch engine;
    engine.SetPattern(QStringLiteral("needle"));
    int hits = 0;
    for (auto _ : AState)
        benchmark::DoNotOptimize(hits = engine.SearchAll(*editor.Lines()));
    AState.counters["hits"] = hits;
}
BENCHMARK(BM_EngineSearchAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ControlSearchAll(benchmark::State &AState)
{
    TWrenpad &editor = SearchDocument();
    editor.Search().SetSearchText(QStringLiteral("needle"));
    for (auto _ : AState)
        benchmark::DoNotOptimize(editor.SearchAll());
    AState.counters["hits"] = double(editor.Search().Items().size());
}
BENCHMARK(BM_ControlSearchAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAll(benchmark::State &AState, std::int64_t ABytes, int AHitEvery)
{
    const QString text = Document(ABytes, AHitEvery);
    auto editor = NewEditor(text);
    editor->Replace().SetOptions({TWrenpadReplaceOption::roEntireScope, TWrenpadReplaceOption::roReplaceAll});
    int replaced = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        editor->SetText(text);
        AState.ResumeTiming();
        replaced = editor->ReplaceText(QStringLiteral("needle"), QStringLiteral("thread"), true, 0);
    }
    AState.counters["replacements"] = replaced;
}
BENCHMARK_CAPTURE(BM_ReplaceAll, Small, 100'000, 100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ReplaceAll, Large, 10'000'000, 100)->Unit(benchmark::kMillisecond)->Iterations(2);

std::unique_ptr<TWrenpad> TagEditors[2];

void BM_Tag(benchmark::State &AState, bool ALarge)
{
    std::unique_ptr<TWrenpad> &editor = TagEditors[ALarge ? 1 : 0];
    if (!editor) {
        QString html = QStringLiteral("<html>\n<body>\n");
        const qsizetype size = ALarge ? 20'000'000 : 20'000;
        while (html.size() < size)
            html += QStringLiteral("<div class=\"row\"><span>text</span><br/></div>\n");
        html += QStringLiteral("</body>\n</html>\n");
        editor = NewEditor(html);
        QByteArray json = R"json({"Highlighter": {"MainRules": {"SubRules": {}}},
            "CodeFolding": {"Ranges": [{"Options": {"FoldTags": true}}]}})json";
        QBuffer buffer(&json);
        buffer.open(QIODevice::ReadOnly);
        editor->HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Tags"));
    }
    for (auto _ : AState) {
        editor->SetTextPosition({3, 1});
        editor->ScanMatchingPair();
        benchmark::DoNotOptimize(editor->MatchingPair().Current);
    }
}
BENCHMARK_CAPTURE(BM_Tag, Small, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tag, Large, true)->Unit(benchmark::kMicrosecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv,
        [] {
            SearchEditor.reset();
            for (auto &editor : TagEditors)
                editor.reset();
        },
        [](const benchsupport::TResults &AResults) {
            AResults.RatioAtMost("search-all with positions over the bare engine, 100 MB, 1,000,000 hits",
                                 "BM_ControlSearchAll", "BM_EngineSearchAll", 1.3);
            const double large = AResults.Value("BM_ReplaceAll/Large");
            const double largeCount = AResults.Value("BM_ReplaceAll/Large", "replacements");
            const double small = AResults.Value("BM_ReplaceAll/Small");
            const double smallCount = AResults.Value("BM_ReplaceAll/Small", "replacements");
            if (large > 0 && small > 0 && largeCount > 0 && smallCount > 0) {
                const double ratio = (large / largeCount) / (small / smallCount);
                benchsupport::PrintGoal("replace-all per replacement, 10 MB over 100 KB", "<= 2.00x",
                                        benchsupport::Format("%.2fx", ratio), ratio <= 2.0);
            }
            AResults.RatioAtMost("tag pair at the caret, 20 MB over 20 KB of HTML", "BM_Tag/Large", "BM_Tag/Small",
                                 2.0);
        });
}
