/*
 * Keeps the replace settings and reports a new engine kind through OnChange; the action and
 * options change silently.
 */
#include "editor/model/Wrenpad.Replace.h"

void TWrenpadReplace::SetEngine(TWrenpadSearchEngine AValue)
{
    if (AValue == FEngine)
        return;
    // Stored before the event, so a handler that reads Engine() gets the new kind.
    FEngine = AValue;
    if (OnChange)
        OnChange(TWrenpadReplaceChanges::rcEngineUpdate);
}

bool TWrenpadReplace::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadReplace *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FEngine = source->FEngine;
    FOptions = source->FOptions;
    FAction = source->FAction;
    return true;
}
