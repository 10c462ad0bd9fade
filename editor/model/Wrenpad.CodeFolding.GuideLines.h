/*
 * Stores a line style, a second style for highlighting, an option set, padding and visibility. The
 * setters are bare assignments, so a new value is simply found at the next read.
 */
#pragma once
// The indent guide lines; plain settings read when painting, so changes notify nobody.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadCodeFoldingGuideLines : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCodeFoldingGuideLines)

    TWrenpadCodeFoldingGuideLineStyle HighlightStyle() const { return FHighlightStyle; }
    void SetHighlightStyle(TWrenpadCodeFoldingGuideLineStyle AValue) { FHighlightStyle = AValue; }
    TWrenpadCodeFoldingGuideLineOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadCodeFoldingGuideLineOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadCodeFoldingGuideLineOption AOption, bool AEnabled)
    {
        FOptions.Set(AOption, AEnabled);
    }
    int Padding() const { return FPadding; }
    // Neither clamps nor notifies. TWrenpadCodeFolding::ChangeScale writes the scaled padding back
    // through here and then raises one fcRefresh itself.
    void SetPadding(int AValue) { FPadding = AValue; }
    TWrenpadCodeFoldingGuideLineStyle Style() const { return FStyle; }
    void SetStyle(TWrenpadCodeFoldingGuideLineStyle AValue) { FStyle = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    // Starts equal to FStyle, but the two are stored apart, so changing one leaves the other
    // alone.
    TWrenpadCodeFoldingGuideLineStyle FHighlightStyle = TWrenpadCodeFoldingGuideLineStyle::lsDash;
    TWrenpadCodeFoldingGuideLineOptions FOptions{TWrenpadCodeFoldingGuideLineOption::cfgHideOverText};
    int FPadding = 3;
    TWrenpadCodeFoldingGuideLineStyle FStyle = TWrenpadCodeFoldingGuideLineStyle::lsDash;
    bool FVisible = true;
};
