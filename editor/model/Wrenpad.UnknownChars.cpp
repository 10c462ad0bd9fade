/*
 * Copies both settings straight into the fields, without SetProperty; a source of another type
 * goes to the base class.
 */
#include "editor/model/Wrenpad.UnknownChars.h"

bool TWrenpadUnknownChars::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadUnknownChars *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FReplaceChar = source->FReplaceChar;
    FVisible = source->FVisible;
    return true;
}
