/*
 * Takes over another panel's click options, visibility and width with one notification, leaving
 * other source types to the base.
 */
#include "editor/model/Wrenpad.LeftMargin.MarksPanel.h"

bool TWrenpadLeftMarginMarksPanel::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMarginMarksPanel *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FOptions = source->FOptions;
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
