/*
 * Passes the change handler on to the shadow and copies scroll settings part by part.
 */
#include "editor/model/Wrenpad.Scroll.h"

TWrenpadScroll::TWrenpadScroll() : FIndicator(QStringLiteral("WRENPADMOUSEMOVESCROLL"), clFuchsia) {}

void TWrenpadScroll::SetOnChange(TWrenpadNotifyEvent AValue)
{
    // The shadow gets its copy first, because the move below may leave AValue empty.
    FShadow.SetOnChange(AValue);
    OnChange = std::move(AValue);
}

bool TWrenpadScroll::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadScroll *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FBars = source->FBars;
    FHint.Assign(source->FHint);
    FIndicator.Assign(source->FIndicator);
    FShadow.Assign(source->FShadow);
    FOptions = source->FOptions;
    DoChange();
    return true;
}
