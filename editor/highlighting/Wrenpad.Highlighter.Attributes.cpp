/*
 * Copies the look of one rule attribute to another, leaving the target's own element binding and
 * escape character in place.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Attributes.h"

void TWrenpadHighlighterAttribute::Assign(const TWrenpadHighlighterAttribute &ASource)
{
    FName = ASource.FName;
    FBackground = ASource.FBackground;
    FForeground = ASource.FForeground;
    FFontStyles = ASource.FFontStyles;
    FParentForeground = ASource.FParentForeground;
    FParentBackground = ASource.FParentBackground;
}
