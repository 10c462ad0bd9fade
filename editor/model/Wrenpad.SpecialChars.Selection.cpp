/*
 * Copies colour and visibility straight into the fields, so that DoChange runs once, after both
 * are new.
 */
#include "editor/model/Wrenpad.SpecialChars.Selection.h"

bool TWrenpadSpecialCharsSelection::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSpecialCharsSelection *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FColor = source->FColor;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
