/*
 * Copies the three folding settings from another instance of this class; any other source, null
 * included, goes to the base class.
 */
#include "editor/model/Wrenpad.TextFolding.h"

bool TWrenpadTextFolding::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadTextFolding *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FActive = source->FActive;
    FOutlinedBySpacesAndTabs = source->FOutlinedBySpacesAndTabs;
    FOutlineCharacter = source->FOutlineCharacter;
    return true;
}
