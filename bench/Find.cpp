// The control's search-all, replace-all and tag matching against their baselines.
// Goals:
//   - SearchAll with the mapping to text positions costs at most 1.3 times the bare engine's run
//     (SearchAllRounds: both in turns on the same document, the best of five rounds each, the same
//     hit count; ControlSearchAll and EngineSearchAll show the plain means);
//   - each replacement more of a replace-all, from 10,000 hits in 1 MB to 100,000 in 10 MB, costs at
//     most twice what it costs from 1,000 hits in 100 KB to the 1 MB (ReplaceAll Small, Medium and
//     Large, each checked to replace every hit);
//   - a caret move in a tag of 20 MB of HTML costs at most twice one in 20 KB (TagLarge, TagSmall: the
//     caret in "<body>", whose partner ends the text; TagNear* beside it, a "<div>" closed on its line;
//     the first lookup after the load, which reads to the partner once, is timed apart and printed;
//     every run checks that the pair found is the tag's);
//   - the comment filter (soIgnoreComments) adds to a search-all at most 1.5 times the cost of
//     tokenizing the lines that hold hits (ControlSearchAllIgnoreComments less ControlSearchAllC,
//     over TokenizeHitLines, on 20 MB of C with a hit in code and one in a comment every few lines;
//     the filtered search must find the hits in code and no other, the plain one every hit).
//
//   bench_Find [benchmark flags]   (runs on the offscreen platform)

// goals: 4 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Search.Normal.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    for (auto _ : AState) {
        // Without this the hits kept from the run before follow the unchanged text, and the search
        // returns at once.
        editor.Search().ClearItems();
        benchmark::DoNotOptimize(editor.SearchAll());
    }
    AState.counters["hits"] = double(editor.Search().Items().size());
}
BENCHMARK(BM_ControlSearchAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in turns, five rounds, each the best of its rounds: a busy spell of the shared machine falls
// on both alike.
void BM_SearchAllRounds(benchmark::State &AState)
{
    TWrenpad &editor = SearchDocument();
    editor.Search().SetSearchText(QStringLiteral("needle"));
    TWrenpadNormalSearch engine;
    engine.SetPattern(QStringLiteral("needle"));
    double bestEngine = 1e9;
    double bestControl = 1e9;
    int hits = 0;
    for (auto _ : AState)
        for (int round = 0; round < 5; ++round) {
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(hits = engine.SearchAll(*editor.Lines()));
            bestEngine = std::min(
                bestEngine, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            start = std::chrono::steady_clock::now();
            // A whole search each round, as the first: the hits of the round before would follow
            // the unchanged text.
            editor.Search().ClearItems();
            benchmark::DoNotOptimize(editor.SearchAll());
            bestControl = std::min(
                bestControl, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    AState.counters["engine_ms"] = bestEngine * 1e3;
    AState.counters["control_ms"] = bestControl * 1e3;
    AState.counters["same_hits"] = hits == int(editor.Search().Items().size()) ? 1 : 0;
}
BENCHMARK(BM_SearchAllRounds)->Unit(benchmark::kMillisecond)->Iterations(1);

std::unique_ptr<TWrenpad> CommentEditor;

// 20 MB of C: hits in code, in line comments and in block comments, with the built-in C definition.
TWrenpad &CommentDocument()
{
    if (!CommentEditor) {
        QString text;
        while (text.size() < 20'000'000)
            text += QStringLiteral("int needle = count + 1; // the needle of the loop\n"
                                   "while (next) next = next->link;\n"
                                   "/* a block comment about a needle */ value = 0x1F;\n");
        CommentEditor = NewEditor(text);
        CommentEditor->HighlighterDefinition().LoadFromFile(QDir::cleanPath(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../../resources/Highlighters/C.json")));
        if (!CommentEditor->Highlighter().Loaded()) {
            std::fprintf(stderr, "cannot load the C definition\n");
            std::exit(1);
        }
        CommentEditor->Search().SetSearchText(QStringLiteral("needle"));
    }
    return *CommentEditor;
}

void BM_ControlSearchAllC(benchmark::State &AState)
{
    TWrenpad &editor = CommentDocument();
    editor.Search().SetOption(TWrenpadSearchOption::soIgnoreComments, false);
    for (auto _ : AState) {
        // Without this the hits kept from the run before follow the unchanged text, and the search
        // returns at once.
        editor.Search().ClearItems();
        benchmark::DoNotOptimize(editor.SearchAll());
    }
    // Every occurrence of the word, in code and comments alike.
    const TWrenpadLines &lines = *editor.Lines();
    std::size_t expected = 0;
    for (int line = 0; line < lines.Count(); ++line)
        expected += std::size_t(lines.GetStrings(line).count(QStringLiteral("needle")));
    AState.counters["hits"] = double(editor.Search().Items().size());
    if (editor.Search().Items().size() != expected || expected == 0)
        AState.SkipWithError(("the search found " + std::to_string(editor.Search().Items().size()) +
                              " hits, not " + std::to_string(expected))
                                 .c_str());
}
BENCHMARK(BM_ControlSearchAllC)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ControlSearchAllIgnoreComments(benchmark::State &AState)
{
    TWrenpad &editor = CommentDocument();
    editor.Search().SetOption(TWrenpadSearchOption::soIgnoreComments, true);
    for (auto _ : AState) {
        // Without this the hits kept from the run before follow the unchanged text, and the search
        // returns at once.
        editor.Search().ClearItems();
        benchmark::DoNotOptimize(editor.SearchAll());
    }
    // The hits must be the code's alone: one on each line that starts with code holding the word,
    // at the word's place, and none in the comments.
    const TWrenpadLines &lines = *editor.Lines();
    std::vector<TWrenpadTextPosition> expected;
    for (int line = 0; line < lines.Count(); ++line)
        if (const QString text = lines.GetStrings(line); text.startsWith(QStringLiteral("int needle")))
            expected.push_back({int(text.indexOf(QStringLiteral("needle"))) + 1, line});
    const auto &items = editor.Search().Items();
    bool right = items.size() == expected.size() && !expected.empty();
    for (std::size_t i = 0; right && i < items.size(); ++i)
        right = items[i].BeginTextPosition == expected[i];
    AState.counters["hits"] = double(items.size());
    editor.Search().SetOption(TWrenpadSearchOption::soIgnoreComments, false);
    if (!right)
        AState.SkipWithError(("the search found " + std::to_string(items.size()) + " hits, not the " +
                              std::to_string(expected.size()) + " in code")
                                 .c_str());
}
BENCHMARK(BM_ControlSearchAllIgnoreComments)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: every line that holds a hit tokenized once from the state stored for the line before.
void BM_TokenizeHitLines(benchmark::State &AState)
{
    TWrenpad &editor = CommentDocument();
    editor.Search().SetOption(TWrenpadSearchOption::soIgnoreComments, false);
    editor.SearchAll();
    std::vector<int> lines;
    for (const TWrenpadSearchItem &item : editor.Search().Items())
        if (lines.empty() || lines.back() != item.BeginTextPosition.Line)
            lines.push_back(item.BeginTextPosition.Line);
    TWrenpadHighlighter &highlighter = editor.HighlighterDefinition();
    TWrenpadLines &store = *editor.Lines();
    for (auto _ : AState)
        for (const int line : lines) {
            if (line == 0)
                highlighter.ResetRange();
            else
                highlighter.SetRange(store.GetRanges(line - 1));
            highlighter.SetLine(store.GetTextLines(line));
            highlighter.NextToEndOfLine();
            benchmark::DoNotOptimize(highlighter.Range());
        }
    AState.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_TokenizeHitLines)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    const int expected = int(text.count(QStringLiteral("needle")));
    // The text as the editor gives it back: its line breaks as LF (the editor's own break is CRLF),
    // the one that ends the text left out as it is there.
    const QString result = editor->Text().remove(QLatin1Char('\r'));
    QString wanted = QString(text).replace(QStringLiteral("needle"), QStringLiteral("thread"));
    if (wanted.endsWith(QLatin1Char('\n')) && !result.endsWith(QLatin1Char('\n')))
        wanted.chop(1);
    if (replaced != expected || result != wanted)
        AState.SkipWithError((std::to_string(replaced) + " replacements of " + std::to_string(expected) +
                              " hits, or a text other than every hit replaced")
                                 .c_str());
}
BENCHMARK_CAPTURE(BM_ReplaceAll, Small, 100'000, 100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ReplaceAll, Medium, 1'000'000, 100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReplaceAll, Large, 10'000'000, 100)->Unit(benchmark::kMillisecond)->Iterations(2);

std::unique_ptr<TWrenpad> TagEditors[2];
double TagFirstLookup[2] = {};

// The caret at AChar of line ALine (from 0): on line 1 in "<body>", whose closing tag ends the text;
// on line 3 in a "<div>" closed on its own line.
void BM_Tag(benchmark::State &AState, bool ALarge, int AChar, int ALine)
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
    int line = ALine;
    // -1: the line of "</body>", near the end.
    for (int l = editor->Lines()->Count() - 1; line < 0 && l >= 0; --l)
        if (editor->Lines()->GetStrings(l) == QStringLiteral("</body>"))
            line = l;
    if (TagFirstLookup[ALarge ? 1 : 0] == 0 && ALine == 1) {
        // The first lookup after the load reads the lines up to the partner once and keeps what it
        // read; it is timed on its own, and the caret moves after it are the ones compared.
        const auto start = std::chrono::steady_clock::now();
        editor->SetTextPosition({AChar, line});
        editor->ScanMatchingPair();
        TagFirstLookup[ALarge ? 1 : 0] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (auto _ : AState) {
        editor->SetTextPosition({AChar, line});
        editor->ScanMatchingPair();
        benchmark::DoNotOptimize(editor->MatchingPair().Current);
    }
    // The pair found must be the tag's: "<body>" with "</body>", the "<div>" with its "</div>" on its line.
    const TWrenpadMatchingPair &pair = editor->MatchingPair();
    int bodyClose = -1;
    for (int l = editor->Lines()->Count() - 1; bodyClose < 0 && l >= 0; --l)
        if (editor->Lines()->GetStrings(l) == QStringLiteral("</body>"))
            bodyClose = l;
    const int openLine = ALine == 3 ? 3 : 1, closeLine = ALine == 3 ? 3 : bodyClose;
    const bool right = pair.Current == TWrenpadMatchingTokenResult::trOpenAndCloseTokenFound &&
                       pair.CurrentMatch.OpenTokenPos.Line == openLine &&
                       pair.CurrentMatch.CloseTokenPos.Line == closeLine;
    AState.counters["pair_found"] = right ? 1 : 0;
    if (!right)
        AState.SkipWithError(("the pair found is not the tag's: lines " +
                              std::to_string(pair.CurrentMatch.OpenTokenPos.Line) + " and " +
                              std::to_string(pair.CurrentMatch.CloseTokenPos.Line) + ", not " +
                              std::to_string(openLine) + " and " + std::to_string(closeLine))
                                 .c_str());
}
BENCHMARK_CAPTURE(BM_Tag, Small, false, 3, 1)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK_CAPTURE(BM_Tag, Large, true, 3, 1)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);
BENCHMARK_CAPTURE(BM_Tag, NearSmall, false, 3, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tag, NearLarge, true, 3, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tag, CloseSmall, false, 4, -1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tag, CloseLarge, true, 4, -1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv,
        [] {
            SearchEditor.reset();
            CommentEditor.reset();
            for (auto &editor : TagEditors)
                editor.reset();
        },
        [](const benchsupport::TResults &AResults) {
            const double engineBest = AResults.Value("BM_SearchAllRounds", "engine_ms");
            const double controlBest = AResults.Value("BM_SearchAllRounds", "control_ms");
            const std::string searchWhat =
                "search-all with positions over the bare engine, 100 MB, 1,000,000 hits";
            if (engineBest > 0 && controlBest > 0) {
                const double ratio = controlBest / engineBest;
                const bool sameHits = AResults.Value("BM_SearchAllRounds", "same_hits") == 1;
                benchsupport::PrintGoal(searchWhat, "<= 1.30x",
                                        benchsupport::Format("%.2fx", ratio) +
                                            (sameHits ? "" : " (other hits)"),
                                        ratio <= 1.3 && sameHits);
            } else {
                benchsupport::PrintMissed(searchWhat, "<= 1.30x",
                                          AResults.Reason("BM_SearchAllRounds", "engine_ms"));
            }
            // The cost of each replacement more, from 1 MB to 10 MB over that from 100 KB to 1 MB:
            // the fixed cost of a run, which would hide a growth, falls out of both.
            const std::string replaceWhat =
                "replace-all, marginal cost per replacement, 1 MB to 10 MB over 100 KB to 1 MB";
            const char *const sizes[] = {"BM_ReplaceAll/Small", "BM_ReplaceAll/Medium",
                                         "BM_ReplaceAll/Large"};
            double time[3], count[3];
            std::string missing;
            for (int i = 0; i < 3; ++i) {
                time[i] = AResults.Value(sizes[i]);
                count[i] = AResults.Value(sizes[i], "replacements");
                if (missing.empty() && (time[i] < 0 || count[i] <= 0))
                    missing = AResults.Reason(sizes[i], "replacements");
            }
            if (missing.empty()) {
                const double upper = (time[2] - time[1]) / (count[2] - count[1]);
                const double lower = (time[1] - time[0]) / (count[1] - count[0]);
                if (lower <= 0)
                    benchsupport::PrintGoal(replaceWhat, "<= 2.00x", "too small to measure", false);
                else
                    benchsupport::PrintGoal(replaceWhat, "<= 2.00x",
                                            benchsupport::Format("%.2fx", upper / lower) +
                                                benchsupport::Format(" (%.3g us", upper * 1e6) +
                                                benchsupport::Format(" against %.3g us)", lower * 1e6),
                                            upper / lower <= 2.0);
            } else {
                benchsupport::PrintMissed(replaceWhat, "<= 2.00x", missing);
            }
            AResults.RatioAtMost("tag pair at the caret, 20 MB over 20 KB of HTML", "BM_Tag/Large",
                                 "BM_Tag/Small", 2.0);
            if (TagFirstLookup[1] > 0)
                std::printf("tag pair, first lookup after the load: 20 MB %.1f ms, 20 KB %.1f us\n",
                            TagFirstLookup[1] * 1e3, TagFirstLookup[0] * 1e6);
            // Beside it, for the record: a tag whose partner stands on its own line.
            const double nearLarge = AResults.Value("BM_Tag/NearLarge");
            const double nearSmall = AResults.Value("BM_Tag/NearSmall");
            const double closeLarge = AResults.Value("BM_Tag/CloseLarge");
            const double closeSmall = AResults.Value("BM_Tag/CloseSmall");
            if (closeLarge > 0 && closeSmall > 0)
                std::printf("tag pair from \"</body>\", 20 MB over 20 KB: %.2fx\n", closeLarge / closeSmall);
            if (nearLarge > 0 && nearSmall > 0)
                std::printf("tag pair closed on its own line, 20 MB over 20 KB: %.2fx\n",
                            nearLarge / nearSmall);
            const double filtered = AResults.Value("BM_ControlSearchAllIgnoreComments");
            const double plain = AResults.Value("BM_ControlSearchAllC");
            const double tokenize = AResults.Value("BM_TokenizeHitLines");
            if (filtered > 0 && plain > 0 && tokenize > 0) {
                const double ratio = (filtered - plain) / tokenize;
                benchsupport::PrintGoal("comment filter of a search-all over tokenizing the hit lines",
                                        "<= 1.50x", benchsupport::Format("%.2fx", ratio), ratio <= 1.5);
            } else {
                benchsupport::PrintMissed("comment filter of a search-all over tokenizing the hit lines",
                                          "<= 1.50x",
                                          filtered <= 0 ? AResults.Reason("BM_ControlSearchAllIgnoreComments")
                                          : plain <= 0  ? AResults.Reason("BM_ControlSearchAllC")
                                                        : AResults.Reason("BM_TokenizeHitLines"));
            }
        });
}
