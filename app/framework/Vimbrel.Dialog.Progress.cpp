/*
 * Shows the progress of long work in a window with a bar, a gauge, an optional output memo and one
 * button, and runs work in a pool thread behind such a window. The button triggers whichever
 * action UseAction set last, so it can turn from Cancel into OK; the actions only set flags, which
 * the working code has to look at. While the dialog exists, the window that was active is disabled
 * and a wait cursor is pushed, and the destructor undoes both. RunWithProgress polls its worker,
 * keeps events going and creates the dialog only after a delay.
 */
#include "app/framework/Vimbrel.Dialog.Progress.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Milliseconds since the first call, cut to 32 bits; the count starts over after 2^32 ms, about
// 49.7 days, so only differences between two readings mean anything.
std::uint32_t SteadyTickCount()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return std::uint32_t(timer.elapsed());
}

} // namespace

TProgressDialog::TProgressDialog(QWidget *AOwner, int AMin, int AMax, const QString &AProgressMessage,
                                 bool AShowOutput, bool AShowButton)
    : TMyForm(AOwner ? AOwner : MainForm(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Init(AOwner, AMin, AMax, AProgressMessage, AShowOutput, AShowButton);
}

// Without bounds both ends are 0, which UpdateStyle turns into a bar that runs to and fro.
TProgressDialog::TProgressDialog(QWidget *AOwner, const QString &AProgressMessage, bool AShowOutput, bool AShowButton)
    : TMyForm(AOwner ? AOwner : MainForm(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Init(AOwner, 0, 0, AProgressMessage, AShowOutput, AShowButton);
    ProgressBar->show();
    Gauge->hide();
}

void TProgressDialog::Init(QWidget *, int AMin, int AMax, const QString &AProgressMessage, bool AShowOutput,
                           bool AShowButton)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    // GaugeAddProgress takes the time and the event handling from these two members and does not
    // call Qt for them directly.
    TickCount = SteadyTickCount;
    ProcessMessages = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };

    resize(569, 291);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelProgress = new TMyPanel(this);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    PanelProgress->setFixedHeight(58);
    auto *progressLayout = new QVBoxLayout(PanelProgress);
    progressLayout->setContentsMargins(9, 9, 9, 4);
    Gauge = new QProgressBar(PanelProgress);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setFixedHeight(14);
    Gauge->setTextVisible(true);
    Gauge->setFormat(QStringLiteral("%p%"));
    Gauge->hide();
    ProgressBar = new QProgressBar(PanelProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedHeight(14);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximum(10000);
    LabelProgress = new QLabel(PanelProgress);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    progressLayout->addWidget(Gauge);
    progressLayout->addWidget(ProgressBar);
    progressLayout->addWidget(LabelProgress);
    layout->addWidget(PanelProgress);

    PanelOutput = new TMyPanel(this);
    PanelOutput->setObjectName(QStringLiteral("PanelOutput"));
    auto *outputLayout = new QVBoxLayout(PanelOutput);
    outputLayout->setContentsMargins(9, 0, 9, 0);
    Memo = new QPlainTextEdit(PanelOutput);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    outputLayout->addWidget(Memo);
    layout->addWidget(PanelOutput, 1);

    PanelButton = new TMyPanel(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    PanelButton->setFixedHeight(40);
    auto *buttonLayout = new QHBoxLayout(PanelButton);
    buttonLayout->addStretch(1);
    ButtonCancel = new QPushButton(PanelButton);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setFixedSize(75, 25);
    ButtonCancel->installEventFilter(this);
    buttonLayout->addWidget(ButtonCancel);
    buttonLayout->addStretch(1);
    layout->addWidget(PanelButton);

    ActionCancel = new QAction(QStringLiteral("Cancel"), this);
    ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
    ActionOK = new QAction(QStringLiteral("OK"), this);
    ActionOK->setObjectName(QStringLiteral("ActionOK"));
    // A first press only notes the wish to cancel. With FChangeCancelToOK set the button then
    // becomes OK, and a second press sets FClosed.
    connect(ActionCancel, &QAction::triggered, this, [this] {
        FCancelled = true;
        if (FChangeCancelToOK)
            UseAction(ActionOK);
    });
    connect(ActionOK, &QAction::triggered, this, [this] { FClosed = true; });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] {
        if (FButtonAction)
            FButtonAction->trigger();
    });
    // Sets FButtonAction before the translation below, after which the button's text is taken from
    // it again.
    UseAction(ActionCancel);

    // The window that was active stays disabled while the dialog exists.
    QWidget *active = QApplication::activeWindow();
    if (active && active != this)
    {
        FPreviousWindow = active;
        active->setEnabled(false);
    }
    setWindowModality(Qt::ApplicationModal);
    PushCursor(Qt::WaitCursor);

    SetFormCaption(this, LanguageDataModule->GetConstant(QStringLiteral("PleaseWait")));
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    // The button shows the action it stands for, translated or not.
    UseAction(FButtonAction);

    FMin = AMin;
    FValue = AMin;
    FMax = AMax;
    ProgressBar->setRange(AMin, AMax);
    Gauge->setRange(AMin, AMax);
    FProgressMessage = AProgressMessage;
    LabelProgress->setText(AProgressMessage);
    FGaugeTextToPrint.clear();
    UpdateStyle();

    PanelOutput->setVisible(AShowOutput);
    PanelButton->setVisible(AShowButton);
    // A hidden widget takes no room, but the stretch factor that filled the rest of the window
    // went with the output panel, so a plain stretch replaces it.
    if (!AShowOutput)
    {
        // The button panel moves up under the progress panel.
        layout->removeWidget(PanelOutput);
        layout->addStretch(1);
    }
    // The one-second pause in GaugeAddProgress is counted from here at first.
    FTickCount = TickCount();
}

TProgressDialog::~TProgressDialog()
{
    if (FPreviousWindow)
        FPreviousWindow->setEnabled(true);
    // Override cursors form a stack shared by the whole application, so whatever this dialog
    // pushed has to come off again or the wait cursor would stay.
    while (FCursorsPushed > 0)
        PopCursor();
}

void TProgressDialog::PushCursor(Qt::CursorShape AShape)
{
    QApplication::setOverrideCursor(QCursor(AShape));
    ++FCursorsPushed;
}

void TProgressDialog::PopCursor()
{
    // The count keeps the dialog from removing cursors that other code pushed. It also covers a
    // mouse leaving the button after WaitUntilClosed has taken them all off.
    if (FCursorsPushed <= 0)
        return;
    QApplication::restoreOverrideCursor();
    --FCursorsPushed;
}

void TProgressDialog::UseAction(QAction *AAction)
{
    FButtonAction = AAction;
    ButtonCancel->setText(AAction->text());
}

void TProgressDialog::UpdateStyle()
{
    // Any equal pair counts, 5 and 5 as well as 0 and 0; Qt shows a busy bar for the range 0 to 0.
    if (FMin == FMax)
        ProgressBar->setRange(0, 0); // runs to and fro
    else
    {
        ProgressBar->setRange(FMin, FMax);
        ProgressBar->setValue(FValue);
    }
}

bool TProgressDialog::IsMarquee() const
{
    return ProgressBar->minimum() == 0 && ProgressBar->maximum() == 0;
}

void TProgressDialog::SetMin(int AValue)
{
    if (AValue == FMin)
        return;
    FMin = AValue;
    Gauge->setMinimum(AValue);
    // Can also switch the kind of bar: after SetMax(200) on a dialog made without bounds, the
    // range is 0 to 200 and the bar shows FValue.
    UpdateStyle();
}

void TProgressDialog::SetMax(int AValue)
{
    if (AValue == FMax)
        return;
    FMax = AValue;
    Gauge->setMaximum(AValue);
    UpdateStyle();
}

void TProgressDialog::SetValue(int AValue)
{
    if (AValue == FValue)
        return;
    FValue = AValue;
    // A busy bar has no position to show; the value is kept, and UpdateStyle applies it once there
    // are real bounds.
    if (!IsMarquee())
        ProgressBar->setValue(AValue);
}

void TProgressDialog::SetProgressMessage(const QString &AValue)
{
    if (AValue == FProgressMessage)
        return;
    FProgressMessage = AValue;
    LabelProgress->setText(AValue);
    // Paints at once, so the new text is seen even while the caller keeps the event loop waiting.
    LabelProgress->repaint();
}

void TProgressDialog::SetProgress(int AValue, const QString &AProgressMessage)
{
    SetValue(AValue);
    // An empty message means no change, so the text cannot be cleared this way.
    if (!AProgressMessage.isEmpty())
        SetProgressMessage(AProgressMessage);
}

void TProgressDialog::AddMemo(const QString &AText)
{
    Memo->appendPlainText(AText);
}

void TProgressDialog::SetGaugeTextToPrint(const QString &AValue)
{
    FGaugeTextToPrint = AValue;
    UpdateGaugeText();
}

void TProgressDialog::UpdateGaugeText()
{
    Gauge->setFormat(FGaugeTextToPrint.isEmpty() ? QStringLiteral("%p%") : FGaugeTextToPrint);
}

void TProgressDialog::GaugeAddProgress(std::int64_t AAddValue)
{
    // The running sum is 64 bits wide and is not cut to the bounds; only the copy given to the
    // gauge is.
    FGaugePosition += AAddValue;
    const std::int64_t range = std::int64_t(Gauge->maximum()) - Gauge->minimum();
    std::int64_t position = std::clamp<std::int64_t>(FGaugePosition, Gauge->minimum(), Gauge->maximum());
    Gauge->setValue(int(position));
    // With bounds 0 and 200, position 50 gives 25 percent, and 51 still gives 25, so the call ends
    // below. An empty range counts as 0 percent and avoids a division by zero.
    const std::int64_t percent = range <= 0 ? 0 : (position - Gauge->minimum()) * 100 / range;
    if (percent == FGaugePercentDone)
        return;
    FGaugePercentDone = percent;
    // Events are handled only when the percentage has changed and a second has passed since the
    // last time, which keeps many small steps cheap.
    const std::uint32_t now = TickCount();
    // Unsigned difference: the wrap of the 32-bit counter does no harm.
    if (std::uint32_t(now - FTickCount) >= 1000)
    {
        FTickCount = now;
        if (ProcessMessages)
            ProcessMessages();
    }
}

void TProgressDialog::Completed()
{
    UseAction(ActionOK);
}

void TProgressDialog::Maximized()
{
    // A busy bar has no end to reach, so it gets the range 0 to 1 and is then filled. FMin and
    // FMax stay as they are, and a later UpdateStyle would make the bar busy again.
    if (IsMarquee())
        ProgressBar->setRange(0, 1);
    ProgressBar->setValue(ProgressBar->maximum());
}

void TProgressDialog::WaitUntilClosed()
{
    // The work is over and the user is expected to press the button, so the wait cursor goes
    // first.
    while (FCursorsPushed > 0)
        PopCursor();
    // OK may have been pressed already while events were handled during the work; the loop would
    // then wait for a second press.
    if (FClosed || QCoreApplication::closingDown())
        return;
    QEventLoop loop;
    // Only ActionOK or the end of the application ends the loop, and a press on Cancel alone does
    // not; Completed() puts OK on the button.
    const auto ok = connect(ActionOK, &QAction::triggered, &loop, &QEventLoop::quit);
    const auto quitting = connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // QCoreApplication::quit ends every running event loop, this one included.
    if (!FClosed)
        loop.exec();
    disconnect(ok);
    disconnect(quitting);
}

void TProgressDialog::closeEvent(QCloseEvent *AEvent)
{
    // The title bar has no close button; Alt+F4 counts as the button.
    AEvent->ignore();
    // With the button panel hidden, the attempt to close has no effect at all.
    if (FButtonAction && PanelButton->isVisible())
        FButtonAction->trigger();
}

bool TProgressDialog::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == ButtonCancel)
    {
        // The arrow shows that the button can be pressed in spite of the wait cursor.
        // FArrowOverButton pairs each push with one pop, even if Enter arrives twice.
        if (AEvent->type() == QEvent::Enter && !FArrowOverButton && FCursorsPushed > 0)
        {
            FArrowOverButton = true;
            PushCursor(Qt::ArrowCursor);
        }
        else if (AEvent->type() == QEvent::Leave && FArrowOverButton)
        {
            FArrowOverButton = false;
            PopCursor();
        }
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

namespace {

// The wake-up of the waiting side when a worker ends.
struct TBackgroundSignal
{
    // Held while Done is set and while it is tested before sleeping, so the wake-up cannot fall
    // between the test and the sleep.
    std::mutex Lock;
    std::condition_variable Ended;
};

} // namespace

// Returns true when the work ended, false when the user cancelled, and throws again what the work
// threw. It handles events while it waits, so other code of the calling thread can run before it
// returns.
bool RunWithProgress(const std::shared_ptr<TBackgroundWork> &AWork, const QString &AMessage, int ADelayMs)
{
    // Shared with the worker, which can still be running and signalling after a cancelled call has
    // returned.
    auto signal = std::make_shared<TBackgroundSignal>();
    QThreadPool::globalInstance()->start([AWork, signal] {
        try {
            AWork->Run(*AWork);
        } catch (...) {
            // An exception must not leave the pool thread, so it is kept for the caller. It is
            // stored before Done is set, so whoever sees Done can read Error.
            AWork->Error = std::current_exception();
        }
        {
            std::lock_guard lock(signal->Lock);
            AWork->Done.store(true);
        }
        signal->Ended.notify_all();
    });

    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TProgressDialog> dialog;
    while (!AWork->Done.load()) {
        // With a delay of 500 ms, work that takes 300 ms ends without a window ever appearing.
        if (!dialog && timer.elapsed() >= ADelayMs) {
            dialog = std::make_unique<TProgressDialog>(nullptr, AMessage, false, true);
            dialog->SetChangeCancelToOK(false);
            dialog->show();
        }
        // Painting, timers and queued work go on; input only once the dialog is there, which disables
        // the window behind it.
        QCoreApplication::processEvents(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (dialog && dialog->Cancelled()) {
            // This is a request to the worker, not a stop: the call returns at once while Run may
            // go on, and an error it raises later is not thrown here.
            AWork->Cancelled.store(true);
            return false;
        }
        std::unique_lock lock(signal->Lock);
        // Sleeps for at most 10 ms, so the window keeps responding, and wakes early when the work
        // ends.
        signal->Ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return AWork->Done.load(); });
    }
    if (AWork->Error)
        std::rethrow_exception(AWork->Error);
    return true;
}
