/*
 * Keeps a gauge running from 0 to 100 while the real step count, which may exceed an int, stays in
 * 64-bit fields.
 */
#include "app/framework/Vimbrix.ProgressBar.h"

TMyProgressBar::TMyProgressBar(QWidget *AParent) : QProgressBar(AParent)
{
    setMinimum(0);
    setMaximum(100);
    setValue(0);
    setTextVisible(true);
}

void TMyProgressBar::Show(std::int64_t ACount)
{
    if (!isHidden())
    {
        ++FNestingCount;
        return;
    }
    FCount = ACount < 1 ? 1 : ACount;
    setVisible(true);
    FPosition = 0;
    setValue(0);
    setMaximum(100);
    if (OnShow)
        OnShow(nullptr);
}

void TMyProgressBar::StepIt()
{
    const std::int64_t count = FCount < 1 ? 1 : FCount;
    // In 128 bits, so that position × 100 cannot overflow for any 64-bit count.
    const std::int64_t shown = std::int64_t(static_cast<__int128>(FPosition) * 100 / count);
    // With a count of 4, successive steps show 0, 25, 50 and 75. The repaint is immediate, as a
    // long operation may not return to the event loop, and is skipped when the percentage is
    // unchanged.
    const int old = value();
    ++FPosition;
    setValue(int(shown));
    if (OnStepChange)
        OnStepChange(nullptr);
    if (old != value())
        repaint();
}

void TMyProgressBar::Hide()
{
    if (FNestingCount > 0)
    {
        --FNestingCount;
        return;
    }
    setVisible(false);
    if (OnHide)
        OnHide(nullptr);
}
