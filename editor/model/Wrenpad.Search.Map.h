#pragma once
// The search map: a thin bar beside the vertical scroll bar that marks where the hits are.

#include "editor/model/Wrenpad.Search.InSelection.h"
#include "editor/model/Wrenpad.Utils.h"

class TWrenpadSearchMap : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSearchMap)

    // Raised with scSearch.
    TWrenpadSearchChangeEvent OnChange;

    TWrenpadSearchMapAlign Align() const { return FAlign; }
    void SetAlign(TWrenpadSearchMapAlign AValue);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    TWrenpadSearchMapOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadSearchMapOptions AValue);
    void SetOption(TWrenpadSearchMapOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    int Width() const { return FWidth; }
    // A negative width is 0; notifies even when the width stays.
    void SetWidth(int AValue);

    // Width while visible, else 0.
    int GetWidth() const { return FVisible ? FWidth : 0; }
    void ChangeScale(int AMultiplier, int ADivider);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    void DoChange();

    TWrenpadSearchMapAlign FAlign = TWrenpadSearchMapAlign::saRight;
    TCursor FCursor = crArrow;
    TWrenpadSearchMapOptions FOptions{TWrenpadSearchMapOption::moShowActiveLine};
    bool FVisible = false;
    int FWidth = 5;
};
