/*
 * Passes the change handler, the scaling and the copying on to the minimap's own fields and its
 * two sub-objects.
 */
#include "editor/model/Wrenpad.Minimap.h"

void TWrenpadMinimap::SetOnChange(TWrenpadNotifyEvent AValue)
{
    FIndicator.SetOnChange(AValue);
    FShadow.SetOnChange(AValue);
    OnChange = std::move(AValue);
}

void TWrenpadMinimap::ChangeScale(int AMultiplier, int ADivider)
{
    FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
    DoChange();
}

bool TWrenpadMinimap::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadMinimap *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FAlign = source->FAlign;
    // The sub-objects notify from their own Assign, so a handler shared with them runs here while
    // later fields still hold old values.
    FShadow.Assign(source->FShadow);
    FOptions = source->FOptions;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    FCursor = source->FCursor;
    FIndicator.Assign(source->FIndicator);
    DoChange();
    return true;
}
