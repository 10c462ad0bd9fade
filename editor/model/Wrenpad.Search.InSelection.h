#pragma once
// Searching inside the selection: while active, search-all keeps only hits inside the range the
// control stored when the mode was switched on.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

#include <functional>

// The search object's change notification, with the kind of change.
using TWrenpadSearchChangeEvent = std::function<void(TWrenpadSearchChanges AEvent)>;

class TWrenpadSearchInSelection : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSearchInSelection)

    // Raised with scInSelectionActive.
    TWrenpadSearchChangeEvent OnChange;

    bool Active() const { return FActive; }
    void SetActive(bool AValue);
    TWrenpadTextPosition SelectionStartPosition() const { return FSelectionStartPosition; }
    void SetSelectionStartPosition(TWrenpadTextPosition AValue) { FSelectionStartPosition = AValue; }
    TWrenpadTextPosition SelectionEndPosition() const { return FSelectionEndPosition; }
    void SetSelectionEndPosition(TWrenpadTextPosition AValue) { FSelectionEndPosition = AValue; }

protected:
    // Copies every field, the range included, then notifies.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    void DoChange();

    bool FActive = false;
    TWrenpadTextPosition FSelectionStartPosition;
    TWrenpadTextPosition FSelectionEndPosition;
};
