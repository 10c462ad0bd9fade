/*
 * Copies the hint format between scroll hints and leaves a source of another type to the base.
 */
#include "editor/model/Wrenpad.Scroll.Hint.h"

bool TWrenpadScrollHint::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadScrollHint *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FFormat = source->FFormat;
    return true;
}
