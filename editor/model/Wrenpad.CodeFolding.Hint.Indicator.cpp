/*
 * Starts the indicator with its glyph hidden and copies settings from another indicator, using
 * Assign for the glyph and the padding because they are objects of their own.
 */
#include "editor/model/Wrenpad.CodeFolding.Hint.Indicator.h"

TWrenpadCodeFoldingHintIndicator::TWrenpadCodeFoldingHintIndicator()
{
    // Hides just the picture; the indicator's own FVisible starts true.
    FGlyph.SetVisible(false);
}

bool TWrenpadCodeFoldingHintIndicator::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCodeFoldingHintIndicator *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FVisible = source->FVisible;
    FMarkStyle = source->FMarkStyle;
    FOptions = source->FOptions;
    FWidth = source->FWidth;
    FGlyph.Assign(source->FGlyph);
    FPadding.Assign(source->FPadding);
    return true;
}
