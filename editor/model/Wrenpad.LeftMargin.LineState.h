/*
 * Holds the settings of the line-state bar. Visibility and width go through the notifying
 * SetProperty, while alignment, offset and the modified-only choice are stored silently.
 */
#pragma once
// The bar that marks modified and saved lines.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadLeftMarginLineState : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMarginLineState)

    TWrenpadLeftMarginLineStateAlign Align() const { return FAlign; }
    void SetAlign(TWrenpadLeftMarginLineStateAlign AValue) { FAlign = AValue; }
    int Offset() const { return FOffset; }
    // A caller that needs a redraw must notify by itself, as the margin's ChangeScale does with
    // its closing DoChange.
    void SetOffset(int AValue) { FOffset = AValue; }
    bool ShowOnlyModified() const { return FShowOnlyModified; }
    void SetShowOnlyModified(bool AValue) { FShowOnlyModified = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { SetProperty(FWidth, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadLeftMarginLineStateAlign FAlign = TWrenpadLeftMarginLineStateAlign::lsLeft;
    int FOffset = 0;
    bool FShowOnlyModified = true;
    bool FVisible = true;
    // The margin adds this to the width it needs for line numbers.
    int FWidth = 2;
};
