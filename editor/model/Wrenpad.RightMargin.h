/*
 * Holds where the right-margin line stands, whether it shows, and how the mouse may act on it.
 * Position and visibility are set through SetProperty, while cursor and options are written
 * straight to their fields. AssignFrom copies these four settings together.
 */
#pragma once
// The right-margin line.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"
#include "editor/model/Wrenpad.Utils.h"

// Moving and MouseOver are left out of AssignFrom, so copying settings does not disturb a drag in
// progress.
class TWrenpadRightMargin : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadRightMargin)

    // Run-time state: the line is being dragged; the mouse is over it.
    bool Moving = false;
    bool MouseOver = false;

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    TWrenpadRightMarginOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadRightMarginOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadRightMarginOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    // The column of the line.
    int Position() const { return FPosition; }
    // No range is enforced here; the column is passed on as given.
    void SetPosition(int AValue) { SetProperty(FPosition, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TCursor FCursor = crHSplit;
    TWrenpadRightMarginOptions FOptions{TWrenpadRightMarginOption::rmoMouseMove,
                                        TWrenpadRightMarginOption::rmoShowMovingHint};
    int FPosition = 80;
    bool FVisible = true;
};
