/*
 * Starts the active-line highlight with its picture hidden, passes the change handler down to that
 * picture and copies settings from another object, leaving sources of a different type to the base
 * class.
 */
#include "editor/model/Wrenpad.ActiveLine.h"

TWrenpadActiveLine::TWrenpadActiveLine() : FIndicator(QStringLiteral("WRENPADACTIVELINE"), clFuchsia)
{
    FIndicator.SetVisible(false);
}

void TWrenpadActiveLine::SetOnChange(TWrenpadNotifyEvent AValue)
{
    FIndicator.SetOnChange(AValue);
    // Moved last: the indicator call above still needs the handler, and a move may leave AValue
    // empty.
    OnChange = std::move(AValue);
}

bool TWrenpadActiveLine::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadActiveLine *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FVisible = source->FVisible;
    FIndicator.Assign(source->FIndicator);
    DoChange();
    return true;
}
