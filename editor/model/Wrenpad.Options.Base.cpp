/*
 * Settles an assignment in two steps: the target tries to copy, then the source; both defaults
 * refuse, which ends in the exception.
 */
#include "editor/model/Wrenpad.Options.Base.h"

void TWrenpadPersistent::Assign(const TWrenpadPersistent *ASource)
{
    if (AssignFrom(ASource))
        return;
    if (ASource && ASource->AssignTo(this))
        return;
    throw EConvertError(
        CannotAssignMessage(ASource ? ASource->ClassName() : QStringLiteral("nil"), ClassName()));
}

bool TWrenpadPersistent::AssignFrom(const TWrenpadPersistent *)
{
    return false;
}

bool TWrenpadPersistent::AssignTo(TWrenpadPersistent *) const
{
    return false;
}
