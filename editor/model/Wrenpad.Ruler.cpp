/*
 * Scales the ruler height and copies ruler settings, each ending in DoChange.
 */
#include "editor/model/Wrenpad.Ruler.h"

void TWrenpadRuler::ChangeScale(int AMultiplier, int ADivider)
{
    // Scales the current height in place, so repeated calls compound; pass the ratio of new to old
    // scale.
    FHeight = ScaleValue(FHeight, AMultiplier, ADivider);
    DoChange();
}

bool TWrenpadRuler::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadRuler *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FCursor = source->FCursor;
    FHeight = source->FHeight;
    FVisible = source->FVisible;
    FOptions = source->FOptions;
    DoChange();
    return true;
}
