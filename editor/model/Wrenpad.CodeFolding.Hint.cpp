/*
 * Copies the popup settings, with the nested indicator copied through Assign; no event is raised,
 * and a source of another type goes to the base class.
 */
#include "editor/model/Wrenpad.CodeFolding.Hint.h"

bool TWrenpadCodeFoldingHint::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCodeFoldingHint *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FCursor = source->FCursor;
    FIndicator.Assign(source->FIndicator);
    FRowCount = source->FRowCount;
    FVisible = source->FVisible;
    return true;
}
