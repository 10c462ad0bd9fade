#pragma once
// The minimap beside the text, its visible-rows indicator and its shadow.

#include "editor/model/Wrenpad.Minimap.Indicator.h"
#include "editor/model/Wrenpad.Minimap.Shadow.h"
#include "editor/model/Wrenpad.Utils.h"

class TWrenpadMinimap : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadMinimap)

    // Run-time values the control keeps: the height of one minimap row, whether the mouse went down
    // in the minimap, the first line shown and the lines that fit.
    int CharHeight = 0;
    bool Clicked = false;
    int TopLine = 1;
    int VisibleLineCount = 0;

    // The handler serves the indicator and the shadow as well.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    TWrenpadMinimapAlign Align() const { return FAlign; }
    void SetAlign(TWrenpadMinimapAlign AValue) { SetProperty(FAlign, AValue); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    TWrenpadMinimapIndicator &Indicator() { return FIndicator; }
    const TWrenpadMinimapIndicator &Indicator() const { return FIndicator; }
    void SetIndicator(const TWrenpadMinimapIndicator &AValue) { FIndicator.Assign(AValue); }
    TWrenpadMinimapOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadMinimapOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadMinimapOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    TWrenpadMinimapShadow &Shadow() { return FShadow; }
    const TWrenpadMinimapShadow &Shadow() const { return FShadow; }
    void SetShadow(const TWrenpadMinimapShadow &AValue) { FShadow.Assign(AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }
    int Width() const { return FWidth; }
    // A negative width is 0.
    void SetWidth(int AValue) { SetProperty(FWidth, qMax(0, AValue)); }

    // Width while visible, else 0.
    int GetWidth() const { return FVisible ? FWidth : 0; }
    void ChangeScale(int AMultiplier, int ADivider);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadMinimapAlign FAlign = TWrenpadMinimapAlign::maRight;
    TCursor FCursor = crArrow;
    TWrenpadMinimapIndicator FIndicator;
    TWrenpadMinimapOptions FOptions{TWrenpadMinimapOption::moMinimapDragsScrollBar};
    TWrenpadMinimapShadow FShadow;
    bool FVisible = false;
    int FWidth = 140;
};
