#pragma once
// The marks for blanks, tabs and line breaks.

#include "editor/model/Wrenpad.SpecialChars.LineBreak.h"
#include "editor/model/Wrenpad.SpecialChars.Selection.h"

class TWrenpadSpecialChars : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSpecialChars)

    // The handler serves the line-break and selection marks as well.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { SetProperty(FColor, AValue); }
    TWrenpadSpecialCharsLineBreak &LineBreak() { return FLineBreak; }
    const TWrenpadSpecialCharsLineBreak &LineBreak() const { return FLineBreak; }
    void SetLineBreak(const TWrenpadSpecialCharsLineBreak &AValue) { FLineBreak.Assign(AValue); }
    TWrenpadSpecialCharsOptions Options() const { return FOptions; }
    // The two colour options exclude each other; scoTextColor wins when both are given.
    void SetOptions(TWrenpadSpecialCharsOptions AValue);
    // Changes one option as it is, without the rule above.
    void SetOption(TWrenpadSpecialCharsOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    TWrenpadSpecialCharsSelection &Selection() { return FSelection; }
    const TWrenpadSpecialCharsSelection &Selection() const { return FSelection; }
    void SetSelection(const TWrenpadSpecialCharsSelection &AValue) { FSelection.Assign(AValue); }
    TWrenpadSpecialCharsStyle Style() const { return FStyle; }
    void SetStyle(TWrenpadSpecialCharsStyle AValue) { SetProperty(FStyle, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TColor FColor = clBlack;
    TWrenpadSpecialCharsLineBreak FLineBreak;
    TWrenpadSpecialCharsOptions FOptions{TWrenpadSpecialCharsOption::scoMiddleColor};
    TWrenpadSpecialCharsSelection FSelection;
    TWrenpadSpecialCharsStyle FStyle = TWrenpadSpecialCharsStyle::scsDot;
    bool FVisible = false;
};
