/*
 * Copies the blending, colour, visibility and width of a scroll shadow, then calls DoChange when
 * all four are set.
 */
#include "editor/model/Wrenpad.Scroll.Shadow.h"

bool TWrenpadScrollShadow::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadScrollShadow *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FAlphaBlending = source->FAlphaBlending;
    FColor = source->FColor;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
