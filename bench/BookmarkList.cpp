// The bookmark list follows every line break: one Enter in a 100,000-line document with the list
// shown (rows refilled, sorted and painted) costs for each bookmark more from 5,000 to 10,000
// bookmarks at most 2x what each costs from 1,000 to 5,000 (the marginal costs, so that the fixed
// cost of the line break hides no growth). All documents are the same text, all runs the same steps.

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
BENCHMARK(BM_EnterWithList)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

void Goals(const benchsupport::TResults &AResults)
{
    const std::string what = "one Enter with the bookmark list shown, marginal cost per bookmark, 5,000 to "
                             "10,000 over 1,000 to 5,000";
    const std::string target = benchsupport::TResults::RatioTarget(2.0);
    const char *names[3] = {"BM_EnterWithList/1000", "BM_EnterWithList/5000", "BM_EnterWithList/10000"};
    double times[3];
    for (int i = 0; i < 3; ++i) {
        times[i] = AResults.Value(names[i]);
        if (times[i] < 0) {
            benchsupport::PrintMissed(what, target, AResults.Reason(names[i]));
            return;
        }
    }
    const double upper = (times[2] - times[1]) / 5'000, lower = (times[1] - times[0]) / 4'000;
    const std::string figures = " (" + benchsupport::Format("%.3g", times[0] * 1e3) + ", " +
                                benchsupport::Format("%.3g", times[1] * 1e3) + ", " +
                                benchsupport::Format("%.3g", times[2] * 1e3) + " ms)";
    // Where 4,000 bookmarks more cost no measurable time, there is no growth to compare.
    if (lower <= 0) {
        benchsupport::PrintGoal(what, target, "too small to measure" + figures, false);
        return;
    }
    const double ratio = upper / lower;
    benchsupport::PrintGoal(what, target, benchsupport::Format("%.2fx", ratio) + figures, ratio <= 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, {}, Goals);
}
