/*
 * Keeps the popup's cursor, row count and visibility next to the nested indicator settings. Its
 * Visible flag is separate from Indicator().Visible(), so the popup and the indicator box are
 * switched independently.
 */
#pragma once
// The popup that shows a collapsed block; plain settings, changes notify nobody.

#include "editor/model/Wrenpad.CodeFolding.Hint.Indicator.h"
#include "editor/model/Wrenpad.Utils.h"

class TWrenpadCodeFoldingHint : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCodeFoldingHint)

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    // Gives write access down to the glyph, as in Hint().Indicator().Glyph().
    TWrenpadCodeFoldingHintIndicator &Indicator() { return FIndicator; }
    const TWrenpadCodeFoldingHintIndicator &Indicator() const { return FIndicator; }
    void SetIndicator(const TWrenpadCodeFoldingHintIndicator &AValue) { FIndicator.Assign(AValue); }
    int RowCount() const { return FRowCount; }
    // Stored unchecked, zero and negative values included.
    void SetRowCount(int AValue) { FRowCount = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TCursor FCursor = crHandPoint;
    TWrenpadCodeFoldingHintIndicator FIndicator;
    int FRowCount = 40;
    bool FVisible = true;
};
