/*
 * Keeps the tab width in range, so 0 becomes 1 and 300 becomes 256, and copies the tab settings
 * with a single DoChange at the end.
 */
#include "editor/model/Wrenpad.Tabs.h"

#include <algorithm>

void TWrenpadTabs::SetWidth(int AValue)
{
    SetProperty(FWidth, std::clamp(AValue, 1, 256));
}

bool TWrenpadTabs::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadTabs *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FOptions = source->FOptions;
    FWantTabs = source->FWantTabs;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
