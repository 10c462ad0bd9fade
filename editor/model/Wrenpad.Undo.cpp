/*
 * Copies the option set from another TWrenpadUndo, leaving other source types to the base class.
 */
#include "editor/model/Wrenpad.Undo.h"

bool TWrenpadUndo::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadUndo *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FOptions = source->FOptions;
    return true;
}
