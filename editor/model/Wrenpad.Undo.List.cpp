/*
 * Keeps undo items as a stack that owns them: changes are added at the end and popped from there.
 * AddChange builds an item and hands it to PushItem, which stores it and raises OnAddedUndo unless
 * it is a group break. Between BeginBlock and EndBlock, items without a block number of their own
 * take that of the open block, which marks them as belonging together. Each BeginBlock needs a
 * matching EndBlock.
 */
#include "editor/model/Wrenpad.Undo.List.h"

void TWrenpadUndoList::Assign(const TWrenpadUndoList &ASource)
{
    // Without this check, Clear would empty the source before it is copied.
    if (&ASource == this)
        return;
    Clear();
    FItems.reserve(ASource.FItems.size());
    for (const auto &item : ASource.FItems) {
        auto copy = std::make_unique<TWrenpadUndoItem>();
        copy->Assign(*item);
        FItems.push_back(std::move(copy));
    }
    FInsideUndoBlock = ASource.FInsideUndoBlock;
    FBlockCount = ASource.FBlockCount;
    FChangeBlockNumber = ASource.FChangeBlockNumber;
    FLockCount = ASource.FLockCount;
    FInsideRedo = ASource.FInsideRedo;
}

void TWrenpadUndoList::AddChange(TWrenpadChangeReason AReason, const TWrenpadTextPosition &ACaretPosition,
                                 const TWrenpadTextPosition &ASelectionStartPosition,
                                 const TWrenpadTextPosition &ASelectionEndPosition,
                                 const QString &AChangeText, TWrenpadSelectionMode ASelectionMode,
                                 int AChangeBlockNumber)
{
    // While the list is locked, a change is neither stored nor counted.
    if (FLockCount > 0)
        return;
    if (IsTextChange(AReason)) {
        FChanged = true;
        ++FChangeCount;
    }
    auto item = std::make_unique<TWrenpadUndoItem>();
    item->SetChangeReason(AReason);
    item->SetChangeSelectionMode(ASelectionMode);
    item->SetChangeCaretPosition(ACaretPosition);
    item->SetChangeBeginPosition(ASelectionStartPosition);
    item->SetChangeEndPosition(ASelectionEndPosition);
    item->SetChangeString(AChangeText);
    // An explicit number wins over the open block's number; outside a block the item gets 0 and
    // stands alone.
    if (AChangeBlockNumber != 0)
        item->SetChangeBlockNumber(AChangeBlockNumber);
    else if (FInsideUndoBlock)
        item->SetChangeBlockNumber(FChangeBlockNumber);
    else
        item->SetChangeBlockNumber(0);
    PushItem(std::move(item));
}

void TWrenpadUndoList::BeginBlock(int AChangeBlockNumber)
{
    ++FBlockCount;
    // Nested blocks only raise the depth and keep the outer number, even if they pass their own.
    if (FInsideUndoBlock)
        return;
    if (AChangeBlockNumber != 0) {
        FChangeBlockNumber = AChangeBlockNumber;
    } else {
        ++FBlockNumber;
        FChangeBlockNumber = FBlockNumber;
    }
    FInsideUndoBlockCount = FBlockCount;
    FInsideUndoBlock = true;
}

void TWrenpadUndoList::EndBlock()
{
    Assert(FBlockCount > 0, "TWrenpadUndoList::EndBlock without BeginBlock");
    // Only the end of the outermost block closes it: with two nested blocks the depth is 2 and the
    // stored one 1, so the first call just lowers the depth and the second clears the flag.
    if (FBlockCount == FInsideUndoBlockCount)
        FInsideUndoBlock = false;
    --FBlockCount;
}

void TWrenpadUndoList::AddGroupBreak()
{
    if (const TWrenpadUndoItem *last = PeekItem()) {
        // A break is pointless after an item that is already set apart by its block number, or
        // after another break.
        if (last->ChangeBlockNumber() != 0 || last->ChangeReason() == TWrenpadChangeReason::crGroupBreak)
            return;
    }
    // The positions of a break mean nothing; it records where nothing is.
    const TWrenpadTextPosition none;
    AddChange(TWrenpadChangeReason::crGroupBreak, none, none, none, QString(),
              TWrenpadSelectionMode::smNormal);
}

void TWrenpadUndoList::PushItem(std::unique_ptr<TWrenpadUndoItem> AItem)
{
    if (!AItem)
        return;
    // Read before the move, which leaves AItem null.
    const bool groupBreak = AItem->ChangeReason() == TWrenpadChangeReason::crGroupBreak;
    FItems.push_back(std::move(AItem));
    if (!groupBreak && OnAddedUndo)
        OnAddedUndo(this);
}

std::unique_ptr<TWrenpadUndoItem> TWrenpadUndoList::PopItem()
{
    if (FItems.empty())
        return nullptr;
    // Ownership passes to the caller; an empty list gives null instead.
    std::unique_ptr<TWrenpadUndoItem> item = std::move(FItems.back());
    FItems.pop_back();
    FChanged = IsTextChange(item->ChangeReason());
    if (FChanged)
        --FChangeCount;
    return item;
}

TWrenpadUndoItem *TWrenpadUndoList::PeekItem() const
{
    // The list keeps ownership, so the pointer is valid only until the item is popped, replaced or
    // cleared.
    return FItems.empty() ? nullptr : FItems.back().get();
}

TWrenpadChangeReason TWrenpadUndoList::LastChangeReason() const
{
    const TWrenpadUndoItem *last = PeekItem();
    return last ? last->ChangeReason() : TWrenpadChangeReason::crNothing;
}

int TWrenpadUndoList::LastChangeBlockNumber() const
{
    const TWrenpadUndoItem *last = PeekItem();
    return last ? last->ChangeBlockNumber() : 0;
}

QString TWrenpadUndoList::LastChangeString() const
{
    const TWrenpadUndoItem *last = PeekItem();
    return last ? last->ChangeString() : QString();
}

void TWrenpadUndoList::Clear()
{
    FItems.clear();
    FBlockCount = 0;
    FChangeCount = 0;
}

TWrenpadUndoItem *TWrenpadUndoList::Items(int AIndex) const
{
    // Checked while still signed, as a negative index would turn into a huge one in the cast
    // below.
    if (AIndex < 0 || AIndex >= ItemCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FItems[static_cast<std::size_t>(AIndex)].get();
}

void TWrenpadUndoList::SetItems(int AIndex, std::unique_ptr<TWrenpadUndoItem> AItem)
{
    // Called only for its range check, which throws before anything is replaced.
    Items(AIndex);
    if (!AItem)
        return; // the list holds no empty slots
    FItems[static_cast<std::size_t>(AIndex)] = std::move(AItem);
}
