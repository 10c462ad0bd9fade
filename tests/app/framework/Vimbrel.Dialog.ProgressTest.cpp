/*
 * Checks the progress dialog by calling its methods and clicking its button, then the helper that
 * runs work on another thread behind such a dialog. Bounds, button text, waiting, window state and
 * the throttled event processing are tested on dialogs built directly. For the helper, timers on
 * the waiting thread watch for the dialog and press its button, which works only while that
 * thread's event loop keeps turning. The throttling test replaces the dialog's clock and its event
 * processing, so it doesn't depend on real time.
 */
#include "app/framework/Vimbrel.Dialog.Progress.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <QThreadPool>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

TEST(ProgressDialog, EqualBoundsRunToAndFroAndIgnoreTheValue)
{
    TProgressDialog dialog(nullptr, QStringLiteral("Loading"), false, true);
    EXPECT_TRUE(dialog.IsMarquee());
    EXPECT_EQ(dialog.windowTitle(), "Please wait");
    dialog.SetValue(5);
    EXPECT_TRUE(dialog.IsMarquee());
    // isVisibleTo leaves aside whether the dialog itself is on screen and asks only whether the
    // gauge was hidden within it.
    EXPECT_FALSE(dialog.Gauge->isVisibleTo(&dialog));

    dialog.SetMax(10);
    EXPECT_FALSE(dialog.IsMarquee());
    dialog.SetProgress(7, QString());
    EXPECT_EQ(dialog.ProgressBar->value(), 7);
    EXPECT_EQ(dialog.LabelProgress->text(), "Loading"); // an empty message keeps the message
    dialog.SetProgress(8, QStringLiteral("File 2"));
    EXPECT_EQ(dialog.LabelProgress->text(), "File 2");
    // Minimum and maximum are now both 10, and equal bounds bring the marquee back. Maximized must
    // end it even so.
    dialog.SetMin(10);
    EXPECT_TRUE(dialog.IsMarquee());
    dialog.Maximized();
    EXPECT_FALSE(dialog.IsMarquee());
    EXPECT_EQ(dialog.ProgressBar->value(), dialog.ProgressBar->maximum());
}

TEST(ProgressDialog, CancelTurnsIntoOKUnlessTold)
{
    TProgressDialog dialog(nullptr, 0, 10, QStringLiteral("x"), true, true);
    EXPECT_EQ(dialog.ButtonCancel->text(), "Cancel");
    // The same button has two stages: the first click cancels and turns it into OK, the second one
    // closes.
    dialog.ButtonCancel->click();
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_FALSE(dialog.Closed());
    EXPECT_EQ(dialog.ButtonCancel->text(), "OK");
    dialog.ButtonCancel->click();
    EXPECT_TRUE(dialog.Closed());

    TProgressDialog keeps(nullptr, 0, 10, QStringLiteral("x"), false, true);
    keeps.SetChangeCancelToOK(false);
    keeps.ButtonCancel->click();
    EXPECT_TRUE(keeps.Cancelled());
    EXPECT_EQ(keeps.ButtonCancel->text(), "Cancel");
    // The setting only stops a cancelling click from changing the text; completion still turns the
    // button into OK.
    keeps.Completed();
    EXPECT_EQ(keeps.ButtonCancel->text(), "OK");
}

TEST(ProgressDialog, WaitUntilClosedEndsWithOKOrWhenTheApplicationQuits)
{
    {
        TProgressDialog dialog(nullptr, 0, 10, QStringLiteral("x"), true, true);
        dialog.Completed();
        // Started before the wait, because the call below blocks. The click arrives through the
        // event loop that runs inside it.
        QTimer::singleShot(20, &dialog, [&] { dialog.ButtonCancel->click(); });
        dialog.WaitUntilClosed();
        EXPECT_TRUE(dialog.Closed());
    }
    {
        TProgressDialog dialog(nullptr, 0, 10, QStringLiteral("x"), true, true);
        bool returned = false;
        // The wait has to begin inside exec, so that it is nested in the application's loop when
        // quit arrives 50 ms later.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.WaitUntilClosed();
            returned = true;
        });
        QTimer::singleShot(50, [] { QCoreApplication::quit(); });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        failsafe.start(5000);
        QApplication::exec();
        EXPECT_TRUE(returned);
        EXPECT_FALSE(dialog.Closed());
    }
}

TEST(ProgressDialog, ThePreviousWindowAndTheCursorComeBack)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    // Only whether an override cursor is set is compared, since another one may be active before
    // the test.
    const int before = QApplication::overrideCursor() ? 1 : 0;
    {
        // The inner block destroys the dialog before the last checks, as its destructor is what
        // enables the window and restores the cursor.
        TProgressDialog dialog(&window, QStringLiteral("x"), false, true);
        EXPECT_FALSE(window.isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Enter and leave are sent by hand, so the result doesn't depend on where the real pointer
        // is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(dialog.ButtonCancel, &enter);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(dialog.ButtonCancel, &leave);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor() ? 1 : 0, before);
}

TEST(ProgressDialog, GaugeProcessesEventsAtMostOnceASecond)
{
    TProgressDialog dialog(nullptr, 0, 10000, QStringLiteral("x"), false, false);
    std::uint32_t now = 0xFFFFFF00u; // the counter wraps during the run
    int pumps = 0;
    dialog.TickCount = [&] { return now; };
    dialog.ProcessMessages = [&] { ++pumps; };
    // Built before the clock was replaced: start the count from the fake clock.
    dialog.GaugeAddProgress(0);
    for (int i = 0; i < 10000; ++i)
    {
        // One millisecond passes for ten steps, 999 in all. The counter goes from 256 below the
        // wrap to 743, and only an unsigned difference still gives 999 there.
        now = 0xFFFFFF00u + std::uint32_t(i / 10);
        dialog.GaugeAddProgress(1);
    }
    // The run stays under 1000 ms, so 10000 steps may not add up to more than one call.
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(dialog.GaugePercentDone(), 100);

    now += 1000;
    dialog.SetGaugeTextToPrint(QStringLiteral("3 of 4"));
    EXPECT_EQ(dialog.Gauge->text(), "3 of 4");
    // An empty text removes the given one and the percentage returns, here 10000 of 10000.
    dialog.SetGaugeTextToPrint(QString());
    EXPECT_EQ(dialog.Gauge->text(), "100%");
}

} // namespace

namespace {

// The progress dialog RunWithProgress shows, once there is one.
TProgressDialog *ShownProgressDialog()
{
    // Other top-level widgets fail the cast, and a dialog that exists but isn't shown yet is
    // passed over, so null means that no dialog is on screen.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// Work on a worker thread: the event loop turns meanwhile, short work shows no dialog, long work
// shows it and Cancel ends the wait at once with no result, and the work's exception comes back.
TEST(ProgressDialog, WorkRunsBesideTheEventLoopAndCancelDropsItsResult)
{
    // Counts turns of the event loop. A 5 ms timer could fire about 40 times during the 200 ms of
    // work; asking for more than 5 leaves room for a slow machine.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    // Short work: its result, no dialog.
    bool dialogSeen = false;
    QTimer watch;
    // Once true it stays true, so even a dialog shown briefly is noticed after the work has ended.
    QObject::connect(&watch, &QTimer::timeout, [&] { dialogSeen = dialogSeen || ShownProgressDialog(); });
    watch.start(1);
    std::optional<int> result = RunWithProgress<int>(
        [](const std::atomic<bool> &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return 42;
        },
        QStringLiteral("short"), 5000);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
    EXPECT_FALSE(dialogSeen);
    EXPECT_GT(ticks, 5) << "the event loop stood still while the work ran";

    // Long work: the dialog comes after the delay; Cancel returns at once, the work sees it.
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (TProgressDialog *dialog = ShownProgressDialog())
            dialog->ButtonCancel->click();
    });
    cancel.start(20);
    // The flag is shared with the work and not captured by reference, because the call returns on
    // Cancel while the work may still be running.
    result = RunWithProgress<int>(
        [sawCancel](const std::atomic<bool> &ACancelled) {
            while (!ACancelled.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sawCancel->store(true);
            return 1;
        },
        QStringLiteral("long"), 100);
    cancel.stop();
    EXPECT_FALSE(result.has_value());
    // The work may be in its 5 ms sleep when the call returns, so the pool has to finish before
    // the flag is read.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(sawCancel->load());
    EXPECT_EQ(ShownProgressDialog(), nullptr);

    // The work's failure is raised on the waiting side.
    EXPECT_THROW(RunWithProgress<int>([](const std::atomic<bool> &) -> int { throw std::runtime_error("bad"); },
                                      QStringLiteral("fails")),
                 std::runtime_error);
}
