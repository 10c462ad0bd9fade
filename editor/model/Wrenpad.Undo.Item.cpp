/*
 * Copies an undo item field by field; as the copy constructor and assignment operator are deleted,
 * a new field must be added here too.
 */
#include "editor/model/Wrenpad.Undo.Item.h"

void TWrenpadUndoItem::Assign(const TWrenpadUndoItem &ASource)
{
    FChangeBeginPosition = ASource.FChangeBeginPosition;
    FChangeBlockNumber = ASource.FChangeBlockNumber;
    FChangeCaretPosition = ASource.FChangeCaretPosition;
    FChangeEndPosition = ASource.FChangeEndPosition;
    FChangeReason = ASource.FChangeReason;
    FChangeSelectionMode = ASource.FChangeSelectionMode;
    FChangeString = ASource.FChangeString;
}
