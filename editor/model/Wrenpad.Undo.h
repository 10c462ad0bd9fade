#pragma once
// How the control's undo behaves: grouping runs of like changes and keeping the list over a save.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadUndo : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadUndo)

    TWrenpadUndoOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadUndoOptions AValue) { FOptions = AValue; }
    // Adds or removes one option; nobody is notified.
    void SetOption(TWrenpadUndoOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadUndoOptions FOptions{TWrenpadUndoOption::uoGroupUndo};
};
