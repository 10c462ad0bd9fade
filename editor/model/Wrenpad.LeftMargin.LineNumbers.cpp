/*
 * Keeps the line number settings in range and copies them between objects, notifying after a
 * change.
 */
#include "editor/model/Wrenpad.LeftMargin.LineNumbers.h"

#include <algorithm>

void TWrenpadLeftMarginLineNumbers::SetDigitCount(int AValue)
{
    // 1 becomes 2 and 20 becomes 12, so the comparison below sees the value that would be stored.
    AValue = std::clamp(AValue, 2, 12);
    if (AValue == FDigitCount)
        return;
    FDigitCount = AValue;
    FAutosizeDigitCount = AValue;
    DoChange();
}

// The given value is compared before it is clamped, as settings files rely on.
void TWrenpadLeftMarginLineNumbers::SetStartFrom(int AValue)
{
    if (AValue == FStartFrom)
        return;
    FStartFrom = std::max(0, AValue);
    DoChange();
}

bool TWrenpadLeftMarginLineNumbers::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMarginLineNumbers *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    // Copied by field, since SetDigitCount would replace the source's digit count in force with
    // its smallest one.
    FAutosizeDigitCount = source->FAutosizeDigitCount;
    FDigitCount = source->FDigitCount;
    FOptions = source->FOptions;
    FStartFrom = source->FStartFrom;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
