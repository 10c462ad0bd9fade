/*
 * Holds the ruler's height, visibility, cursor and options. Height and visibility are set through
 * SetProperty, while cursor and options are written directly. ChangeScale replaces the height by
 * its scaled value, and AssignFrom copies the four settings but not the drag state.
 */
#pragma once
// The ruler above the text.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"
#include "editor/model/Wrenpad.Utils.h"

class TWrenpadRuler : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadRuler)

    // Run-time state: the right-margin mark on the ruler is being dragged.
    bool Moving = false;

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    int Height() const { return FHeight; }
    void SetHeight(int AValue) { SetProperty(FHeight, AValue); }
    TWrenpadRulerOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadRulerOptions AValue) { FOptions = AValue; }
    // Changes one flag in place and leaves the others; like SetOptions, it makes no DoChange call.
    void SetOption(TWrenpadRulerOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

    void ChangeScale(int AMultiplier, int ADivider);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TCursor FCursor = crDefault;
    int FHeight = 18;
    TWrenpadRulerOptions FOptions{TWrenpadRulerOption::roShowGuideLine, TWrenpadRulerOption::roShowSelection};
    bool FVisible = false;
};
