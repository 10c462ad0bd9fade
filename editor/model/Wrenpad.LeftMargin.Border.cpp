/*
 * Copies the border style from another border object and leaves other source types to the base
 * class.
 */
#include "editor/model/Wrenpad.LeftMargin.Border.h"

bool TWrenpadLeftMarginBorder::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadLeftMarginBorder *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FStyle = source->FStyle;
    DoChange();
    return true;
}
