/*
 * Groups the scroll-bar settings with three objects it owns by value: hint, indicator and shadow.
 * Callers change a part through its reference or replace its settings through a setter, which uses
 * Assign on the existing part. SetOnChange links the shadow to the same handler as this object.
 */
#pragma once
// The scroll bars, their hint and shadow, and the indicator of middle-button scrolling.

#include "editor/model/Wrenpad.Glyph.h"
#include "editor/model/Wrenpad.Scroll.Hint.h"
#include "editor/model/Wrenpad.Scroll.Shadow.h"
#include "editor/model/Wrenpad.Types.h"

// Which scroll bars a window shows.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// References from Hint(), Indicator() and Shadow() point into this object, so they must not
// outlive it.
class TWrenpadScroll : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadScroll)

    TWrenpadScroll();

    // Run-time state: a scroll-bar thumb is being dragged.
    bool Dragging = false;

    // The handler serves the shadow as well; the indicator's stays unset.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    TScrollStyle Bars() const { return FBars; }
    void SetBars(TScrollStyle AValue) { SetProperty(FBars, AValue); }
    TWrenpadScrollHint &Hint() { return FHint; }
    const TWrenpadScrollHint &Hint() const { return FHint; }
    // Assigns into the existing hint, so references taken earlier stay valid.
    void SetHint(const TWrenpadScrollHint &AValue) { FHint.Assign(AValue); }
    TWrenpadGlyph &Indicator() { return FIndicator; }
    const TWrenpadGlyph &Indicator() const { return FIndicator; }
    void SetIndicator(const TWrenpadGlyph &AValue) { FIndicator.Assign(AValue); }
    TWrenpadScrollOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadScrollOptions AValue) { SetProperty(FOptions, AValue); }
    // Writes the flag directly, without the SetProperty call that SetOptions makes; a caller that
    // needs the change path should build the full set and use SetOptions.
    void SetOption(TWrenpadScrollOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    TWrenpadScrollShadow &Shadow() { return FShadow; }
    const TWrenpadScrollShadow &Shadow() const { return FShadow; }
    void SetShadow(const TWrenpadScrollShadow &AValue) { FShadow.Assign(AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TScrollStyle FBars = TScrollStyle::ssBoth;
    TWrenpadScrollHint FHint;
    TWrenpadGlyph FIndicator;
    TWrenpadScrollOptions FOptions{TWrenpadScrollOption::soAutoDisableScrollButtons,
                                   TWrenpadScrollOption::soShowVerticalScrollHint,
                                   TWrenpadScrollOption::soWheelClickMove};
    TWrenpadScrollShadow FShadow;
};
