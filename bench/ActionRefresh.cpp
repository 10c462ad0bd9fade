// The action-state refresh of the main window: one refresh with 100 tabs open costs at most 1.2x one
// with a single tab (it reads the active document and cached state, never every tab), and 20,000 key
// events sent in one turn of the event loop cause at most one refresh, 20,000 spread over 100 turns at
// most 100. Each time is the best of fifteen rounds of 200 refreshes, the rounds with 1 and with 100 tabs
// taking turns. The status bar's selection summary
// of a 100 MB document with everything selected is counted once per change of the selection: a refill
// with the same selection costs at most 1/100 of the first count.

// goals: 3 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "bench/BenchSupport.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds for one refresh: one round of 200 refreshes.
double RefreshSeconds(TMainForm &AForm)
{
    const auto start = Clock::now();
    for (int i = 0; i < 200; ++i)
        AForm.UpdateActionStates();
    return benchsupport::Seconds(start) / 200;
}

// Opens tabs up to ACount (each new one after a modified one) or closes all but the active one.
void SetTabCount(TMainForm &AForm, int ACount)
{
    TEditor &documents = *AForm.ActiveEditor();
    if (ACount == 1) {
        for (int i = 0; i < documents.DocumentTabCount(); ++i)
            if (TsTabSheet *tab = documents.DocumentTab(i); tab && tab->FEditor)
                tab->FEditor->SetModified(false);
        documents.CloseAllOtherPages();
        return;
    }
    for (int i = documents.DocumentTabCount(); i < ACount; ++i) {
        // A modified document keeps its tab when the next one is made.
        documents.GetActiveEditor()->SetModified(true);
        documents.New();
        documents.GetActiveEditor()->SetText(QStringLiteral("tab %1\nof two lines").arg(i));
    }
}

// Refreshes caused by AEvents key presses sent in ATurns turns of the event loop.
int RefreshesFor(TMainForm &AForm, int AEvents, int ATurns)
{
    QWidget *target = AForm.ActiveEditor()->GetActiveEditor();
    const int before = AForm.RefreshCount();
    for (int turn = 0; turn < ATurns; ++turn) {
        for (int i = 0; i < AEvents / ATurns; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
            QApplication::sendEvent(target, &key);
        }
        QApplication::processEvents();
    }
    return AForm.RefreshCount() - before;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppParams.UseIni = false;
    AppParams.IniPath = dir.path() + QLatin1Char('/');
    OptionsContainer()->NoIni();

    TMainForm form{QStringList{}};
    form.show();
    QApplication::processEvents();
    form.ActiveEditor()->GetActiveEditor()->SetText(QStringLiteral("some text\nof two lines"));
    // Rounds with 1 and with 100 tabs take turns, so that a busy spell of the machine falls on both;
    // each figure is the best of its rounds.
    double one = 1e9;
    double hundred = 1e9;
    int tabs = 0;
    for (int round = 0; round < 15; ++round) {
        SetTabCount(form, 1);
        QApplication::processEvents();
        if (form.ActiveEditor()->DocumentTabCount() != 1) {
            std::fprintf(stderr, "closing the other tabs left %d\n", form.ActiveEditor()->DocumentTabCount());
            return 1;
        }
        one = std::min(one, RefreshSeconds(form));
        SetTabCount(form, 100);
        QApplication::processEvents();
        tabs = form.ActiveEditor()->DocumentTabCount();
        hundred = std::min(hundred, RefreshSeconds(form));
    }
    const double ratio = hundred / one;

    form.activateWindow();
    const int oneTurn = RefreshesFor(form, 20000, 1);
    const int hundredTurns = RefreshesFor(form, 20000, 100);

    // A 100 MB document, all of it selected.
    OptionsContainer()->SetShowSelectionInfo(true);
    form.ActiveEditor()->New();
    TWrenpad *big = form.ActiveEditor()->GetActiveEditor();
    {
        const QString line =
            QStringLiteral("the quick brown fox jumps over the lazy dog, 0123456789 abcde\n");
        QString text;
        text.reserve(100 * 1024 * 1024 + line.size());
        while (text.size() < 100 * 1024 * 1024)
            text += line;
        big->SetText(text);
    }
    // Selecting moves the caret, and the caret's move fills the status bar: the first count.
    auto start = Clock::now();
    big->SelectAll();
    form.UpdateStatusBar(big);
    const double firstCount = benchsupport::Seconds(start);
    start = Clock::now();
    for (int i = 0; i < 100; ++i)
        form.UpdateStatusBar(big);
    const double refill = benchsupport::Seconds(start) / 100;
    const bool summaryMet = refill <= firstCount / 100 && !form.LabelStatusBarHint->text().isEmpty();

    std::printf("refresh, 1 tab                 %10.1f us\n", one * 1e6);
    std::printf("refresh, %d tabs              %10.1f us\n", tabs, hundred * 1e6);
    std::printf("20,000 keys in 1 turn          %6d refreshes\n", oneTurn);
    std::printf("20,000 keys in 100 turns       %6d refreshes\n", hundredTurns);
    const bool ratioMet = ratio <= 1.2 && tabs == 100;
    const bool turnsMet = oneTurn <= 1 && hundredTurns <= 100 && hundredTurns > 0;
    char figure[48];
    std::snprintf(figure, sizeof figure, "%.2fx", ratio);
    benchsupport::PrintGoal("action refresh: 100 tabs against 1 tab", "<= 1.20x", figure, ratioMet);
    std::snprintf(figure, sizeof figure, "%d and %d", oneTurn, hundredTurns);
    benchsupport::PrintGoal("action refresh: refreshes for 20,000 keys in 1 and in 100 turns",
                            "<= 1 and <= 100", figure, turnsMet);
    std::printf("selection: %d chars, %d lines, shown \"%s\"\n", big->SelectionLength(),
                big->Lines()->Count(), qPrintable(form.LabelStatusBarHint->text()));
    std::printf("selection summary, 100 MB      %10.3f s first, %.1f us again\n", firstCount, refill * 1e6);
    std::snprintf(figure, sizeof figure, "%.4fx", refill / firstCount);
    benchsupport::PrintGoal("status bar: selection summary of 100 MB again against the first count",
                            "<= 0.01x", figure, summaryMet);
    return ratioMet && turnsMet && summaryMet ? 0 : 1;
}
