/*
 * Keeps the search map's look and raises scSearch when it changes. The setters for alignment,
 * options and visibility skip equal values, whereas SetWidth, ChangeScale and AssignFrom notify
 * regardless.
 */
#include "editor/model/Wrenpad.Search.Map.h"

void TWrenpadSearchMap::DoChange()
{
    if (OnChange)
        OnChange(TWrenpadSearchChanges::scSearch);
}

void TWrenpadSearchMap::SetAlign(TWrenpadSearchMapAlign AValue)
{
    if (FAlign == AValue)
        return;
    FAlign = AValue;
    DoChange();
}

void TWrenpadSearchMap::SetOptions(TWrenpadSearchMapOptions AValue)
{
    if (FOptions == AValue)
        return;
    FOptions = AValue;
    DoChange();
}

void TWrenpadSearchMap::SetVisible(bool AValue)
{
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    DoChange();
}

void TWrenpadSearchMap::SetWidth(int AValue)
{
    // Clamped here so that GetWidth has no negative value to return from this setter; -3 is stored
    // as 0.
    FWidth = qMax(0, AValue);
    DoChange();
}

void TWrenpadSearchMap::ChangeScale(int AMultiplier, int ADivider)
{
    // Works on the stored width even while the map is hidden, so it has the right size when shown
    // later.
    FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
    DoChange();
}

bool TWrenpadSearchMap::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSearchMap *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FAlign = source->FAlign;
    FCursor = source->FCursor;
    FOptions = source->FOptions;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
