/*
 * Ties the mark settings to their two sub-objects: one handler serves all three, and an assignment
 * passes through each of them.
 */
#include "editor/model/Wrenpad.SpecialChars.h"

void TWrenpadSpecialChars::SetOnChange(TWrenpadNotifyEvent AValue)
{
    // The sub-objects get their copies first, since the move below may leave AValue empty.
    FLineBreak.SetOnChange(AValue);
    FSelection.SetOnChange(AValue);
    OnChange = std::move(AValue);
}

void TWrenpadSpecialChars::SetOptions(TWrenpadSpecialCharsOptions AValue)
{
    if (AValue == FOptions)
        return;
    // With both given, this test drops scoMiddleColor, so the next one fails and scoTextColor
    // stays; in the reverse order scoMiddleColor would win.
    if (AValue.Contains(TWrenpadSpecialCharsOption::scoTextColor))
        AValue.Exclude(TWrenpadSpecialCharsOption::scoMiddleColor);
    if (AValue.Contains(TWrenpadSpecialCharsOption::scoMiddleColor))
        AValue.Exclude(TWrenpadSpecialCharsOption::scoTextColor);
    FOptions = AValue;
    DoChange();
}

bool TWrenpadSpecialChars::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSpecialChars *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FColor = source->FColor;
    FLineBreak.Assign(source->FLineBreak);
    FOptions = source->FOptions;
    FSelection.Assign(source->FSelection);
    FStyle = source->FStyle;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
