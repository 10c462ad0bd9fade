/*
 * Changes the bookmark image list or copies a whole set of bookmark options, then notifies once.
 */
#include "editor/model/Wrenpad.LeftMargin.Bookmarks.h"

void TWrenpadLeftMarginBookmarks::SetImages(TCustomImageList *AValue)
{
    if (FImages.data() == AValue)
        return;
    FImages = AValue;
    DoChange();
}

bool TWrenpadLeftMarginBookmarks::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMarginBookmarks *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    // Written straight to the fields, because going through the setters could notify several times
    // for one assignment.
    FImages = source->FImages;
    FLeftMargin = source->FLeftMargin;
    FScaled = source->FScaled;
    FShortCuts = source->FShortCuts;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
