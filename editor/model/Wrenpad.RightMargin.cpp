/*
 * Copies the right-margin settings from another object of the same type, then calls DoChange once
 * all fields are in place.
 */
#include "editor/model/Wrenpad.RightMargin.h"

bool TWrenpadRightMargin::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadRightMargin *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FVisible = source->FVisible;
    FPosition = source->FPosition;
    FOptions = source->FOptions;
    FCursor = source->FCursor;
    DoChange();
    return true;
}
