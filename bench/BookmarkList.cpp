// The bookmark list follows every line break: one Enter in a 100,000-line document with the list
// shown (rows refilled, sorted and painted) costs per bookmark at most 2x with 10,000 bookmarks what
// it costs with 100. Both documents are the same text, both runs the same steps.

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Marks.h"

#include <QCoreApplication>
#include <QFile>

#include <fstream>

namespace {

constexpr int DocumentLines = 100'000;

std::unique_ptr<TMyPageControl> ColumnPages()
{
    auto pages = std::make_unique<TMyPageControl>();
    auto *plus = new TMyTabSheet(pages.get());
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pages.get());
    return pages;
}

QString DocumentPath()
{
    return benchsupport::DocumentPath("QUILLMATE_BENCH_BOOKMARK_DOCUMENT", [](const char *APath) {
        benchsupport::TLineGenerator lines{"the",  "quick", "brown", "fox", "jumps",
                                           "over", "{",     "}",     "();", "value"};
        std::ofstream out(APath, std::ios::binary);
        for (int i = 0; i < DocumentLines; ++i)
            out << lines.Next() << '\n';
    });
}

// A column with the document open, ABookmarks bookmarks spread evenly over it in the five kinds,
// and the bookmark list shown.
struct TFixture
{
    std::unique_ptr<TMyPageControl> Pages = ColumnPages();
    std::unique_ptr<TEditor> Editor;
    TsTabSheet *Tab = nullptr;

    explicit TFixture(int ABookmarks)
    {
        // The declared defaults, no settings file read or written.
        static const bool defaults = [] {
            AppParams.UseIni = false;
            OptionsContainer()->NoIni();
            return true;
        }();
        (void)defaults;
        Pages->resize(1000, 700);
        Pages->show();
        Editor = std::make_unique<TEditor>(Pages.get());
        Editor->Open(DocumentPath());
        Tab = Editor->GetActivePage();
        if (!Tab || !Tab->FEditor)
            return;
        TWrenpad *editor = Tab->FEditor;
        const int count = editor->Lines()->Count();
        for (int i = 0; i < ABookmarks; ++i)
            editor->SetBookmark(10 + i, {1, int(qint64(i) * count / ABookmarks)}, 9 + i % 5);
        Editor->ToggleBookmarkList();
        QCoreApplication::processEvents();
    }
    int Rows() const { return Tab && Tab->FBookmarkListItems ? int(Tab->FBookmarkListItems->size()) : -1; }
};

void BM_EnterWithList(benchmark::State &AState)
{
    const int bookmarks = int(AState.range(0));
    TFixture fixture(bookmarks);
    if (!fixture.Tab || !fixture.Tab->FEditor || fixture.Rows() != bookmarks) {
        AState.SkipWithError("the document or its bookmark list did not open");
        return;
    }
    TWrenpad *editor = fixture.Tab->FEditor;
    const int middle = editor->Lines()->Count() / 2;
    for (auto _ : AState) {
        AState.PauseTiming();
        editor->SetTextPosition({1, middle});
        AState.ResumeTiming();
        editor->CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
        QCoreApplication::processEvents();
        AState.PauseTiming();
        // Every round starts from the same text: the line break is taken back.
        editor->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
        QCoreApplication::processEvents();
        AState.ResumeTiming();
    }
    // The list followed the line break: every bookmark is still a row.
    editor->SetTextPosition({1, middle});
    editor->CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
    if (fixture.Rows() != bookmarks)
        benchsupport::Fail("the bookmark list lost rows after a line break");
    AState.counters["bookmarks"] = bookmarks;
}
BENCHMARK(BM_EnterWithList)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void Goals(const benchsupport::TResults &AResults)
{
    const std::string what = "one Enter with the bookmark list shown, per bookmark: 10,000 vs 100 bookmarks";
    const std::string target = benchsupport::TResults::RatioTarget(2.0);
    const double many = AResults.Value("BM_EnterWithList/10000"),
                 few = AResults.Value("BM_EnterWithList/100");
    if (many < 0 || few < 0) {
        benchsupport::PrintMissed(
            what, target, AResults.Reason(many < 0 ? "BM_EnterWithList/10000" : "BM_EnterWithList/100"));
        return;
    }
    const double ratio = (many / 10'000) / (few / 100);
    benchsupport::PrintGoal(what, target,
                            benchsupport::Format("%.2fx", ratio) + " (" +
                                benchsupport::Format("%.3g", many * 1e3) + " ms vs " +
                                benchsupport::Format("%.3g", few * 1e3) + " ms)",
                            ratio <= 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, {}, Goals);
}
