#pragma once
// Sync edit: its settings and the state of the sync edit in progress.

#include "editor/model/Wrenpad.Glyph.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Keys.h"

#include <vector>

class TWrenpadSyncEdit : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSyncEdit)

    TWrenpadSyncEdit();

    // The state of the sync edit in progress, kept by the sync-edit commands. Begin positions are
    // inclusive, end positions exclusive.
    TWrenpadTextPosition BlockBeginPosition;
    TWrenpadTextPosition BlockEndPosition;
    bool BlockSelected = false;
    TWrenpadTextPosition EditBeginPosition;
    TWrenpadTextPosition EditEndPosition;
    int EditWidth = 0;
    bool InEditor = false;
    // The other occurrences of the edited word.
    std::vector<TWrenpadTextPosition> SyncItems;

    // Sync edit is in progress; setting it notifies on every assignment.
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue)
    {
        FVisible = AValue;
        DoChange();
    }

    // Clicking it starts sync edit on the selection.
    TWrenpadGlyph &Activator() { return FActivator; }
    const TWrenpadGlyph &Activator() const { return FActivator; }
    void SetActivator(const TWrenpadGlyph &AValue) { FActivator.Assign(AValue); }
    // Sync edit is available.
    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    TWrenpadSyncEditOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadSyncEditOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadSyncEditOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    // The key that switches sync edit on and off.
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut AValue) { FShortCut = AValue; }

    void ClearSyncItems() { SyncItems.clear(); }
    bool IsTextPositionInEdit(const TWrenpadTextPosition &ATextPosition) const
    {
        return EditBeginPosition <= ATextPosition && ATextPosition < EditEndPosition;
    }
    bool IsTextPositionInBlock(const TWrenpadTextPosition &ATextPosition) const
    {
        return BlockBeginPosition <= ATextPosition && ATextPosition < BlockEndPosition;
    }
    // Typing in the edited word moves its ends.
    void MoveBeginPositionChar(int ACount) { EditBeginPosition.Char += ACount; }
    void MoveEndPositionChar(int ACount) { EditEndPosition.Char += ACount; }
    // Ends the sync edit without notification.
    void Abort() { FVisible = false; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FVisible = false;
    TWrenpadGlyph FActivator;
    bool FActive = true;
    TWrenpadSyncEditOptions FOptions{TWrenpadSyncEditOption::seCaseSensitive};
    TShortCut FShortCut = TShortCut(scCtrl | scShift | 'J');
};
