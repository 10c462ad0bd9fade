/*
 * Holds colour, style and visibility of the line-break marks; the setters go through SetProperty
 * one at a time, while AssignFrom copies all three and notifies once.
 */
#pragma once
// The marks drawn for line breaks.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadSpecialCharsLineBreak : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSpecialCharsLineBreak)

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { SetProperty(FColor, AValue); }
    TWrenpadSpecialCharsLineBreakStyle Style() const { return FStyle; }
    void SetStyle(TWrenpadSpecialCharsLineBreakStyle AValue) { SetProperty(FStyle, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    // Copies only from this class or one derived from it; another source is passed to the base
    // class.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TColor FColor = clBlack;
    TWrenpadSpecialCharsLineBreakStyle FStyle = TWrenpadSpecialCharsLineBreakStyle::eolArrow;
    bool FVisible = false;
};
