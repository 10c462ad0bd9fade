/*
 * Switches searching in the selection on or off and reports it through OnChange. SetActive stays
 * silent when nothing changes, while AssignFrom notifies even for equal values.
 */
#include "editor/model/Wrenpad.Search.InSelection.h"

void TWrenpadSearchInSelection::DoChange()
{
    if (OnChange)
        OnChange(TWrenpadSearchChanges::scInSelectionActive);
}

void TWrenpadSearchInSelection::SetActive(bool AValue)
{
    if (FActive == AValue)
        return;
    // The handler runs within this call and sees the range stored so far, so set the range before
    // activating.
    FActive = AValue;
    DoChange();
}

bool TWrenpadSearchInSelection::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSearchInSelection *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FActive = source->FActive;
    FSelectionStartPosition = source->FSelectionStartPosition;
    FSelectionEndPosition = source->FSelectionEndPosition;
    DoChange();
    return true;
}
