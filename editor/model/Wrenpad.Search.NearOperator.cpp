/*
 * Copies the near operator's switch and its distance limits from an object of the same type; no
 * notification follows.
 */
#include "editor/model/Wrenpad.Search.NearOperator.h"

bool TWrenpadSearchNearOperator::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSearchNearOperator *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FEnabled = source->FEnabled;
    FMaxDistance = source->FMaxDistance;
    FMinDistance = source->FMinDistance;
    return true;
}
