/*
 * Ties the margin's six setting objects to one change handler and computes from them what the
 * margin shows and how wide it is. AutosizeDigitCount settles the digit count that
 * RealLeftMarginWidth and FormatLineNumber then read, so it has to run first when the line count
 * changes.
 */
#include "editor/model/Wrenpad.LeftMargin.h"

#include <utility>

TWrenpadLeftMargin::TWrenpadLeftMargin(QObject *AOwner) : FBookmarks(AOwner), FMarks(AOwner) {}

void TWrenpadLeftMargin::SetOnChange(TWrenpadNotifyEvent AValue)
{
    FBookmarks.SetOnChange(AValue);
    FBorder.SetOnChange(AValue);
    FLineNumbers.SetOnChange(AValue);
    FLineState.SetOnChange(AValue);
    FMarks.SetOnChange(AValue);
    FMarksPanel.SetOnChange(AValue);
    // Moved last, because the six copies above still need the value.
    OnChange = std::move(AValue);
}

int TWrenpadLeftMargin::RealLeftMarginWidth(int ACharWidth) const
{
    const int panel =
        FMarksPanel.Visible() || FBookmarks.Visible() || FMarks.Visible() ? FMarksPanel.Width() : 0;
    if (!FVisible)
        return 0;
    // The line-state bar's width counts even while the bar is hidden.
    if (FLineNumbers.Visible())
        return panel + FLineState.Width() + ACharWidth * FLineNumbers.AutosizeDigitCount() + 5;
    // With line numbers hidden the stored width stands alone, without the panel.
    return FWidth;
}

int TWrenpadLeftMargin::ShownNumber(int ALine) const
{
    const int startFrom = FLineNumbers.StartFrom();
    if (startFrom == 0)
        return ALine - 1;
    if (startFrom > 1)
        return ALine + startFrom - 1;
    return ALine;
}

void TWrenpadLeftMargin::AutosizeDigitCount(int ALinesCount)
{
    if (FLineNumbers.Visible() && FAutosize) {
        const int length = int(QString::number(ShownNumber(ALinesCount)).length());
        // The configured count is the minimum: with 2 digits set, 1000 lines give 4, while 5 lines
        // still give 2.
        const int digits = qMax(FLineNumbers.DigitCount(), length);
        if (digits != FLineNumbers.AutosizeDigitCount()) {
            FLineNumbers.SetAutosizeDigitCount(digits);
            DoChange();
        }
    } else
        FLineNumbers.SetAutosizeDigitCount(FLineNumbers.DigitCount());
}

QString TWrenpadLeftMargin::FormatLineNumber(int ALine) const
{
    const int digits = FLineNumbers.AutosizeDigitCount();
    QString result = QString::number(ShownNumber(ALine)).rightJustified(digits, QLatin1Char(' '));
    if (FLineNumbers.Options().Contains(TWrenpadLeftMarginLineNumberOption::lnoLeadingZeros))
        for (int i = 0; i < digits - 1 && i < result.length() && result.at(i) == QLatin1Char(' '); ++i)
            result[i] = QLatin1Char('0');
    return result;
}

void TWrenpadLeftMargin::ChangeScale(int AMultiplier, int ADivider)
{
    FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
    // These follow the images, which scale by whole factors.
    FBookmarks.SetLeftMargin(ScaleByWholeFactor(FBookmarks.LeftMargin(), AMultiplier, ADivider));
    FMarks.SetLeftMargin(ScaleByWholeFactor(FMarks.LeftMargin(), AMultiplier, ADivider));
    FMarks.SetOverlappingOffset(ScaleByWholeFactor(FMarks.OverlappingOffset(), AMultiplier, ADivider));
    FLineState.SetOffset(ScaleValue(FLineState.Offset(), AMultiplier, ADivider));
    // Stored without the setters, which would notify once each.
    const TWrenpadNotifyEvent lineStateHandler = std::exchange(FLineState.OnChange, nullptr);
    const TWrenpadNotifyEvent panelHandler = std::exchange(FMarksPanel.OnChange, nullptr);
    FLineState.SetWidth(ScaleValue(FLineState.Width(), AMultiplier, ADivider));
    FMarksPanel.SetWidth(ScaleValue(FMarksPanel.Width(), AMultiplier, ADivider));
    // Without the handlers back in place, later changes to the bar or panel would go unheard.
    FLineState.OnChange = lineStateHandler;
    FMarksPanel.OnChange = panelHandler;
    DoChange();
}

bool TWrenpadLeftMargin::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMargin *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FAutosize = source->FAutosize;
    // The sub-objects notify on their own, so a listener can run while the width and visibility
    // below are still the old ones.
    FBookmarks.Assign(source->FBookmarks);
    FMarks.Assign(source->FMarks);
    FBorder.Assign(source->FBorder);
    FCursor = source->FCursor;
    FLineNumbers.Assign(source->FLineNumbers);
    FLineState.Assign(source->FLineState);
    FMarksPanel.Assign(source->FMarksPanel);
    FWidth = source->FWidth;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
