/*
 * Copies the matching-pair settings from another object of the class without notifying; other
 * sources go to the base, which refuses them.
 */
#include "editor/model/Wrenpad.MatchingPairs.h"

bool TWrenpadMatchingPairs::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadMatchingPairs *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FActive = source->FActive;
    FAutoComplete = source->FAutoComplete;
    FOptions = source->FOptions;
    return true;
}
