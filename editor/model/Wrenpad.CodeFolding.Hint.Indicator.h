/*
 * Holds the width, mark style, options, padding and optional glyph of the indicator box. There are
 * two separate visibility flags: Visible belongs to the box, while the glyph carries its own,
 * which the constructor turns off. Glyph and padding can be edited through the mutable accessors
 * or overwritten as a whole through Assign.
 */
#pragma once
// The box drawn after a collapsed line; plain settings, changes notify nobody.

#include "editor/model/Wrenpad.Glyph.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadCodeFoldingHintIndicator : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCodeFoldingHintIndicator)

    TWrenpadCodeFoldingHintIndicator();

    // TWrenpadCodeFolding::ChangeScale reaches the glyph through this non-const accessor.
    TWrenpadGlyph &Glyph() { return FGlyph; }
    const TWrenpadGlyph &Glyph() const { return FGlyph; }
    void SetGlyph(const TWrenpadGlyph &AValue) { FGlyph.Assign(AValue); }
    TWrenpadCodeFoldingHintIndicatorMarkStyle MarkStyle() const { return FMarkStyle; }
    void SetMarkStyle(TWrenpadCodeFoldingHintIndicatorMarkStyle AValue) { FMarkStyle = AValue; }
    TWrenpadCodeFoldingHintIndicatorOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadCodeFoldingHintIndicatorOptions AValue) { FOptions = AValue; }
    // Four non-negative sides around the mark.
    TWrenpadCodeFoldingHintIndicatorPadding &Padding() { return FPadding; }
    const TWrenpadCodeFoldingHintIndicatorPadding &Padding() const { return FPadding; }
    // Copies the sides into the existing object, so a reference taken from Padding() stays valid.
    void SetPadding(const TWrenpadCodeFoldingHintIndicatorPadding &AValue) { FPadding.Assign(AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    int Width() const { return FWidth; }
    // Stored as given, without the lower bound of 0 that TWrenpadCodeFolding::SetWidth applies.
    void SetWidth(int AValue) { FWidth = AValue; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadGlyph FGlyph;
    TWrenpadCodeFoldingHintIndicatorMarkStyle FMarkStyle =
        TWrenpadCodeFoldingHintIndicatorMarkStyle::imsThreeDots;
    TWrenpadCodeFoldingHintIndicatorOptions FOptions{TWrenpadCodeFoldingHintIndicatorOption::hioShowBorder,
                                                     TWrenpadCodeFoldingHintIndicatorOption::hioShowMark};
    TWrenpadCodeFoldingHintIndicatorPadding FPadding;
    bool FVisible = true;
    int FWidth = 26;
};
