/*
 * Copies all five settings of another line-state bar straight into the fields, so that listeners
 * hear of the whole copy once, at its end.
 */
#include "editor/model/Wrenpad.LeftMargin.LineState.h"

bool TWrenpadLeftMarginLineState::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMarginLineState *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FAlign = source->FAlign;
    FOffset = source->FOffset;
    FShowOnlyModified = source->FShowOnlyModified;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
