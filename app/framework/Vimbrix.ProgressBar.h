#pragma once
// The status-bar gauge that nested long operations share: each operation shows it for its number of
// steps and steps it; only the outermost show and hide count, so an inner operation neither resets
// the position nor hides the gauge under the outer one.

#include <QProgressBar>

#include <cstdint>
#include <functional>

class TMyProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit TMyProgressBar(QWidget *AParent = nullptr);

    // Raised with a null sender, as the taskbar mirror of the gauge expects.
    std::function<void(QObject *ASender)> OnStepChange;
    std::function<void(QObject *ASender)> OnShow;
    std::function<void(QObject *ASender)> OnHide;

    // Starts an operation of ACount steps (at least one); while the gauge is already shown only the
    // nesting grows.
    void Show(std::int64_t ACount);
    // One step done: the shown value is the share of the steps done before this one.
    void StepIt();
    // Ends an operation; the outermost one hides the gauge.
    void Hide();

    std::int64_t Count() const { return FCount; }
    void SetCount(std::int64_t AValue) { FCount = AValue; }
    std::int64_t Position() const { return FPosition; }

    int MinValue() const { return minimum(); }
    void SetMinValue(int AValue) { setMinimum(AValue); }
    int MaxValue() const { return maximum(); }
    void SetMaxValue(int AValue) { setMaximum(AValue); }
    int Progress() const { return value(); }
    void SetProgress(int AValue) { setValue(AValue); }

private:
    std::int64_t FNestingCount = 0;
    std::int64_t FPosition = 0;
    std::int64_t FCount = 0;
};
