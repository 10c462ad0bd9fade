#pragma once
// The control's record of changes for undo (and, in a second list, for redo). The list only stores
// items, numbers blocks, counts text changes and inserts group breaks; it never touches the text.

#include "editor/model/Wrenpad.Types.h"
#include "editor/model/Wrenpad.Undo.Item.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TWrenpadUndoList
{
public:
    TWrenpadUndoList() = default;
    TWrenpadUndoList(const TWrenpadUndoList &) = delete;
    TWrenpadUndoList &operator=(const TWrenpadUndoList &) = delete;
    ~TWrenpadUndoList() { Clear(); }

    // Copies of ASource's items and its block, lock and redo state; the block counter, the change count
    // and Changed stay this list's own.
    void Assign(const TWrenpadUndoList &ASource);

    // Records a change unless the list is locked. AChangeBlockNumber 0 takes the open block's number.
    void AddChange(TWrenpadChangeReason AReason, const TWrenpadTextPosition &ACaretPosition,
                   const TWrenpadTextPosition &ASelectionStartPosition,
                   const TWrenpadTextPosition &ASelectionEndPosition, const QString &AChangeText,
                   TWrenpadSelectionMode ASelectionMode, int AChangeBlockNumber = 0);
    // Opens a block (nested blocks share the outermost one's number). AChangeBlockNumber 0 takes the
    // next free number; others are used as given.
    void BeginBlock(int AChangeBlockNumber = 0);
    // Closes a block; EAssertionFailed when none is open.
    void EndBlock();
    // Separates runs of like changes, unless the last item belongs to a block or is a break already.
    void AddGroupBreak();

    // Appends AItem (nothing for none).
    void PushItem(std::unique_ptr<TWrenpadUndoItem> AItem);
    // Removes the last item and hands it to the caller; nullptr when empty.
    std::unique_ptr<TWrenpadUndoItem> PopItem();
    // The last item, nullptr when empty.
    TWrenpadUndoItem *PeekItem() const;

    TWrenpadChangeReason LastChangeReason() const;
    int LastChangeBlockNumber() const;
    QString LastChangeString() const;

    // Frees every item; the block numbers, Changed and the open block stay.
    void Clear();
    void Lock() { ++FLockCount; }
    void Unlock()
    {
        if (FLockCount > 0)
            --FLockCount;
    }

    int ItemCount() const { return static_cast<int>(FItems.size()); }
    // EListError outside 0 to ItemCount - 1. SetItems replaces (and frees) the item at AIndex;
    // nullptr leaves it.
    TWrenpadUndoItem *Items(int AIndex) const;
    void SetItems(int AIndex, std::unique_ptr<TWrenpadUndoItem> AItem);

    bool CanUndo() const { return !FItems.empty(); }
    int BlockCount() const { return FBlockCount; }
    bool InsideUndoBlock() const { return FInsideUndoBlock; }
    int ChangeCount() const { return FChangeCount; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool AValue) { FChanged = AValue; }
    bool InsideRedo() const { return FInsideRedo; }
    void SetInsideRedo(bool AValue) { FInsideRedo = AValue; }
    bool Locked() const { return FLockCount > 0; }

    // Raised after an item other than a group break was added.
    std::function<void(TWrenpadUndoList *ASender)> OnAddedUndo;

private:
    static bool IsTextChange(TWrenpadChangeReason AReason)
    {
        return AReason >= TWrenpadChangeReason::crInsert && AReason <= TWrenpadChangeReason::crUnindent;
    }

    std::vector<std::unique_ptr<TWrenpadUndoItem>> FItems;
    int FBlockCount = 0;
    int FBlockNumber = 10; // the last number handed out; the first block is 11
    int FChangeBlockNumber = 0;
    int FInsideUndoBlockCount = 0;
    bool FInsideUndoBlock = false;
    int FChangeCount = 0;
    bool FChanged = false;
    bool FInsideRedo = false;
    int FLockCount = 0;
};
