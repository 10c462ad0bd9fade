/*
 * Copies the indicator's blending and options directly into the fields, so that one notification
 * follows when both are in place.
 */
#include "editor/model/Wrenpad.Minimap.Indicator.h"

bool TWrenpadMinimapIndicator::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadMinimapIndicator *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FAlphaBlending = source->FAlphaBlending;
    FOptions = source->FOptions;
    DoChange();
    return true;
}
