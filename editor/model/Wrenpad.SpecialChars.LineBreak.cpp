/*
 * Copies the line-break mark settings straight into the fields, past the setters, so one DoChange
 * covers all three.
 */
#include "editor/model/Wrenpad.SpecialChars.LineBreak.h"

bool TWrenpadSpecialCharsLineBreak::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSpecialCharsLineBreak *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FColor = source->FColor;
    FStyle = source->FStyle;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
