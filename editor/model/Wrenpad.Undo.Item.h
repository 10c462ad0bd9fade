#pragma once
// One recorded change of the text, the caret or the selection.

#include "editor/model/Wrenpad.Types.h"

#include <QString>

class TWrenpadUndoItem
{
public:
    TWrenpadUndoItem() = default;
    TWrenpadUndoItem(const TWrenpadUndoItem &) = delete;
    TWrenpadUndoItem &operator=(const TWrenpadUndoItem &) = delete;

    // Copies every field.
    void Assign(const TWrenpadUndoItem &ASource);

    // Start and end of the changed range (or of the selection).
    const TWrenpadTextPosition &ChangeBeginPosition() const { return FChangeBeginPosition; }
    void SetChangeBeginPosition(const TWrenpadTextPosition &AValue) { FChangeBeginPosition = AValue; }
    // The block the item belongs to; 0 = none.
    int ChangeBlockNumber() const { return FChangeBlockNumber; }
    void SetChangeBlockNumber(int AValue) { FChangeBlockNumber = AValue; }
    // The caret before the change.
    const TWrenpadTextPosition &ChangeCaretPosition() const { return FChangeCaretPosition; }
    void SetChangeCaretPosition(const TWrenpadTextPosition &AValue) { FChangeCaretPosition = AValue; }
    const TWrenpadTextPosition &ChangeEndPosition() const { return FChangeEndPosition; }
    void SetChangeEndPosition(const TWrenpadTextPosition &AValue) { FChangeEndPosition = AValue; }
    TWrenpadChangeReason ChangeReason() const { return FChangeReason; }
    void SetChangeReason(TWrenpadChangeReason AValue) { FChangeReason = AValue; }
    TWrenpadSelectionMode ChangeSelectionMode() const { return FChangeSelectionMode; }
    void SetChangeSelectionMode(TWrenpadSelectionMode AValue) { FChangeSelectionMode = AValue; }
    // The text removed or inserted.
    const QString &ChangeString() const { return FChangeString; }
    void SetChangeString(const QString &AValue) { FChangeString = AValue; }

private:
    TWrenpadTextPosition FChangeBeginPosition;
    int FChangeBlockNumber = 0;
    TWrenpadTextPosition FChangeCaretPosition;
    TWrenpadTextPosition FChangeEndPosition;
    TWrenpadChangeReason FChangeReason = TWrenpadChangeReason::crInsert;
    TWrenpadSelectionMode FChangeSelectionMode = TWrenpadSelectionMode::smColumn;
    QString FChangeString;
};
