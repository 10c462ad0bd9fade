/*
 * Copies the five guide-line settings and raises no event, as the class has none; a null or
 * foreign source goes to the base class.
 */
#include "editor/model/Wrenpad.CodeFolding.GuideLines.h"

bool TWrenpadCodeFoldingGuideLines::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCodeFoldingGuideLines *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FHighlightStyle = source->FHighlightStyle;
    FOptions = source->FOptions;
    FPadding = source->FPadding;
    FStyle = source->FStyle;
    FVisible = source->FVisible;
    return true;
}
