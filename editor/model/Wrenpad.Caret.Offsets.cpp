/*
 * Copies both offsets before the one DoChange, so a handler run from it finds left and top already
 * matching.
 */
#include "editor/model/Wrenpad.Caret.Offsets.h"

bool TWrenpadCaretOffsets::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCaretOffsets *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FLeft = source->FLeft;
    FTop = source->FTop;
    DoChange();
    return true;
}
