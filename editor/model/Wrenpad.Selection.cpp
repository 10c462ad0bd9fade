/*
 * Applies a new selection mode to both mode fields and copies the settings from another object.
 */
#include "editor/model/Wrenpad.Selection.h"

void TWrenpadSelection::SetMode(TWrenpadSelectionMode AValue)
{
    // Compares with Mode alone: setting normal mode again while column mode is in force leaves
    // column mode in force.
    if (AValue == FMode)
        return;
    FMode = AValue;
    SetActiveMode(AValue);
    DoChange();
}

bool TWrenpadSelection::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSelection *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FActiveMode = source->FActiveMode;
    FMode = source->FMode;
    FOptions = source->FOptions;
    FPrefixCharacters = source->FPrefixCharacters;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
