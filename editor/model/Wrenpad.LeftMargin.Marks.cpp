/*
 * Replaces the image list of the mark settings, or copies all settings from another object.
 */
#include "editor/model/Wrenpad.LeftMargin.Marks.h"

void TWrenpadLeftMarginMarks::SetImages(TCustomImageList *AValue)
{
    if (FImages.data() == AValue)
        return;
    FImages = AValue;
    DoChange();
}

bool TWrenpadLeftMarginMarks::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMarginMarks *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FDefaultImageIndex = source->FDefaultImageIndex;
    // Both objects then refer to the same list; the owner is not copied.
    FImages = source->FImages;
    FLeftMargin = source->FLeftMargin;
    FOverlappingOffset = source->FOverlappingOffset;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
