/*
 * Copies the active flag from another object of the same type and then calls DoChange; other
 * sources, null included, go to the base class.
 */
#include "editor/model/Wrenpad.Caret.NonBlinking.h"

bool TWrenpadCaretNonBlinking::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCaretNonBlinking *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FActive = source->FActive;
    DoChange();
    return true;
}
