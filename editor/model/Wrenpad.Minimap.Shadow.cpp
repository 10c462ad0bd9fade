/*
 * Copies the shadow's settings field by field and notifies once at the end, so a handler sees the
 * complete new state.
 */
#include "editor/model/Wrenpad.Minimap.Shadow.h"

bool TWrenpadMinimapShadow::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadMinimapShadow *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FAlphaBlending = source->FAlphaBlending;
    FColor = source->FColor;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
