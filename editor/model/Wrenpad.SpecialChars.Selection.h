/*
 * Holds colour and visibility of the marks shown in selected text, changed singly through
 * SetProperty or together through AssignFrom.
 */
#pragma once
// The marks drawn for special characters inside the selection.

#include "editor/model/Wrenpad.Options.Base.h"

class TWrenpadSpecialCharsSelection : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSpecialCharsSelection)

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { SetProperty(FColor, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    // A source of another class is passed to the base class.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TColor FColor = clBlack;
    bool FVisible = false;
};
