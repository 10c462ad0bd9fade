#pragma once
// The small window shown while a long operation runs on the user-interface thread: a progress bar
// (running to and fro for a task of unknown length) or a percentage gauge, a message line, an
// optional output memo and an optional Cancel button that turns into OK. While it exists the window
// that was active is disabled and the wait cursor shows; the operation keeps the interface alive by
// letting the dialog process events.

#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrix.Panel.h"

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TProgressDialog : public TMyForm
{
    Q_OBJECT

public:
    TProgressDialog(QWidget *AOwner, int AMin, int AMax, const QString &AProgressMessage, bool AShowOutput,
                    bool AShowButton);
    // A task of no known length: the progress bar runs to and fro, the gauge is hidden.
    TProgressDialog(QWidget *AOwner, const QString &AProgressMessage, bool AShowOutput, bool AShowButton);
    ~TProgressDialog() override;

    bool Cancelled() const { return FCancelled; }
    bool Closed() const { return FClosed; }
    bool ChangeCancelToOK() const { return FChangeCancelToOK; }
    void SetChangeCancelToOK(bool AValue) { FChangeCancelToOK = AValue; }
    QString GaugeTextToPrint() const { return FGaugeTextToPrint; }
    void SetGaugeTextToPrint(const QString &AValue);
    int Max() const { return FMax; }
    void SetMax(int AValue);
    int Min() const { return FMin; }
    void SetMin(int AValue);
    int Value() const { return FValue; }
    void SetValue(int AValue);
    QString ProgressMessage() const { return FProgressMessage; }
    void SetProgressMessage(const QString &AValue);

    // Value = AValue; a non-empty message replaces the message.
    void SetProgress(int AValue, const QString &AProgressMessage);
    void AddMemo(const QString &AText);
    // Advances the gauge; processes pending events when its percentage changed and at least a second
    // passed since the last time.
    void GaugeAddProgress(std::int64_t AAddValue);
    // The button becomes OK.
    void Completed();
    // The progress bar stops running to and fro and shows its maximum.
    void Maximized();
    // Processes events until OK is pressed or the application quits.
    void WaitUntilClosed();

    // Whether the progress bar runs to and fro (Min = Max).
    bool IsMarquee() const;
    int GaugePercentDone() const { return int(FGaugePercentDone); }

    // Milliseconds since some fixed start (wrapping at 32 bits), and the processing of pending events;
    // replaceable so that callers can test the pacing.
    std::function<std::uint32_t()> TickCount;
    std::function<void()> ProcessMessages;

    TMyPanel *PanelProgress;
    QProgressBar *Gauge;
    QProgressBar *ProgressBar;
    QLabel *LabelProgress;
    TMyPanel *PanelOutput;
    QPlainTextEdit *Memo;
    TMyPanel *PanelButton;
    QPushButton *ButtonCancel;
    QAction *ActionCancel;
    QAction *ActionOK;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    // Esc does not close the dialog: the operation it shows decides that.
    void reject() override {}

private:
    void Init(QWidget *AOwner, int AMin, int AMax, const QString &AProgressMessage, bool AShowOutput, bool AShowButton);
    void UpdateStyle();
    void UpdateGaugeText();
    void UseAction(QAction *AAction);
    void PushCursor(Qt::CursorShape AShape);
    void PopCursor();

    bool FCancelled = false;
    bool FChangeCancelToOK = true;
    bool FClosed = false;
    std::int64_t FGaugePercentDone = 0;
    std::int64_t FGaugePosition = 0;
    QString FGaugeTextToPrint;
    int FMax = 0;
    int FMin = 0;
    int FValue = 0;
    QPointer<QWidget> FPreviousWindow;
    QString FProgressMessage;
    int FCursorsPushed = 0;
    bool FArrowOverButton = false;
    std::uint32_t FTickCount = 0;
    QAction *FButtonAction = nullptr;
};

// Work handed to a worker thread by RunWithProgress: what it shares with the waiting side.
struct TBackgroundWork
{
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Done{false};
    std::exception_ptr Error;
    // Runs on the worker thread; owns everything it reads (the waiting side may be gone when it ends).
    std::function<void(TBackgroundWork &AWork)> Run;
};

// Runs AWork->Run on a worker thread while this thread goes on painting; input waits until the work
// ends, so that nothing changes what the work was given. Work longer than ADelayMs shows the
// progress dialog with AMessage and a Cancel button. True when the work ended (its exception, if it
// raised one, is raised again here); false when it was cancelled: the work then sees Cancelled and
// whatever it still produces is dropped.
bool RunWithProgress(const std::shared_ptr<TBackgroundWork> &AWork, const QString &AMessage, int ADelayMs = 500);

// The result of AFunction, computed on a worker thread as RunWithProgress runs it; none when it was
// cancelled. AFunction must own what it reads (capture by value).
template <class T>
std::optional<T> RunWithProgress(std::function<T(const std::atomic<bool> &ACancelled)> AFunction,
                                 const QString &AMessage, int ADelayMs = 500)
{
    auto result = std::make_shared<std::optional<T>>();
    auto work = std::make_shared<TBackgroundWork>();
    work->Run = [result, function = std::move(AFunction)](TBackgroundWork &AWork) {
        *result = function(AWork.Cancelled);
    };
    if (!RunWithProgress(work, AMessage, ADelayMs))
        return std::nullopt;
    return std::move(*result);
}
