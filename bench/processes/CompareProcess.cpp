// The whole process of ours that bench_Compare times beside plain diff: the compare window and what
// it uses (the editors, the language and option modules, Qt's widgets), not the whole program.
//   compare_process FILE1 FILE2
// opens the compare window, opens FILE2 on the right while the left box names FILE1, so that the
// open reloads the left side from its file and compares, as the window's open does; then paints
// both editors once. Prints the rows that take a line of each side, whether the diff gave up the
// shortest script somewhere, the longest stretch without a turn of the event loop (in which the
// window could paint), noted by a timer due at every turn, and where the time went: the process's
// start up to main (when the environment variable QUILLMATE_BENCH_SPAWNED_MS holds the monotonic
// time of the spawn), the application and the window, the open, the first paint, freeing the window.

#include "app/files/Quillmate.Form.Compare.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/processes/ChildClock.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Rows that take a line of the left side (changed, or only on the left), and of the right.
void OwnRows(TCompareForm &AForm, double &ALeft, double &ARight)
{
    TWrenpadLines *left = AForm.EditorLeft->Lines();
    TWrenpadLines *right = AForm.EditorRight->Lines();
    ALeft = ARight = 0;
    for (int i = 0; i < left->Count() && i < right->Count(); ++i) {
        const TWrenpadStringFlags l = left->GetFlags(i), r = right->GetFlags(i);
        const bool leftFiller = l.Contains(TWrenpadStringFlag::sfEmptyLine);
        const bool rightFiller = r.Contains(TWrenpadStringFlag::sfEmptyLine);
        ALeft += !leftFiller && (l.Contains(TWrenpadStringFlag::sfModify) || rightFiller);
        ARight += !rightFiller && (r.Contains(TWrenpadStringFlag::sfModify) || leftFiller);
    }
}

int CompareFiles(const QString &AFirst, const QString &ASecond, double AMainMs, double ASpawnedMs)
{
    AppParams.UseIni = false;
    OptionsContainer()->NoIni();
    OptionsContainer()->SetCompareIgnoreCase(false);
    OptionsContainer()->SetCompareIgnoreBlanks(false);
    TCompareForm *form = TCompareForm::Execute(nullptr, QString());
    form->resize(1200, 800);
    {
        const QSignalBlocker blocker(form->ComboBoxLeftFilename);
        form->ComboBoxLeftFilename->setEditText(AFirst);
    }
    // The window is up before the open begins.
    QCoreApplication::processEvents();
    const double windowUp = benchchild::MonotonicMs();
    QElapsedTimer sinceTurn;
    double longestGap = 0;
    auto turn = [&] {
        longestGap = std::max(longestGap, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
    };
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, turn);
    sinceTurn.start();
    turns.start();
    form->OpenRight(ASecond);
    const double opened = benchchild::MonotonicMs();
    form->EditorLeft->viewport()->repaint();
    form->EditorRight->viewport()->repaint();
    turn();
    const double painted = benchchild::MonotonicMs();
    turns.stop();
    double left = 0, right = 0;
    OwnRows(*form, left, right);
    const bool loaded =
        form->EditorLeft->FullFilename() == AFirst && form->EditorRight->FullFilename() == ASecond;
    const int limit = form->DiffCostLimitReached() ? 1 : 0;
    FreeCompareForm();
    // Where the whole process's time went: its start up to main, the application and the window,
    // the open (reading both sides and comparing), the first paint, and freeing the window.
    std::printf("removed=%.0f added=%.0f limit=%d gap_ms=%.3f start_ms=%.1f window_ms=%.1f open_ms=%.1f "
                "paint_ms=%.1f free_ms=%.1f\n",
                left, right, limit, longestGap, ASpawnedMs > 0 ? AMainMs - ASpawnedMs : -1,
                windowUp - AMainMs, opened - windowUp, painted - opened, benchchild::MonotonicMs() - painted);
    return loaded ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    const double mainMs = benchchild::MonotonicMs();
    if (argc != 3)
        return 2;
    const double spawned = benchchild::SpawnedMs();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return CompareFiles(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), mainMs, spawned);
}
