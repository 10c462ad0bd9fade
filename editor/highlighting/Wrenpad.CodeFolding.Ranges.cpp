#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Lookup.h"

#include "platform/Rtl.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

// The store reuses the room of freed ranges. In a process that runs under the address checker (this
// library itself may be built without it) that room is marked unreadable while no range lives in it
// and is never reused, so that a freed range read through a stale pointer is still reported.
extern "C" {
void __asan_poison_memory_region(void const volatile *AAddress, std::size_t ASize) __attribute__((weak));
void __asan_unpoison_memory_region(void const volatile *AAddress, std::size_t ASize) __attribute__((weak));
}

namespace {

bool FoldRangesChecked()
{
    static const bool checked =
        __asan_poison_memory_region != nullptr && __asan_unpoison_memory_region != nullptr;
    return checked;
}

void PoisonFoldRoom(const void *AAddress, std::size_t ASize)
{
    if (FoldRangesChecked())
        __asan_poison_memory_region(AAddress, ASize);
}

void UnpoisonFoldRoom(const void *AAddress, std::size_t ASize)
{
    if (FoldRangesChecked())
        __asan_unpoison_memory_region(AAddress, ASize);
}

} // namespace

// TWrenpadCodeFoldingRanges

TWrenpadCodeFoldingRange *TWrenpadCodeFoldingRanges::Add(TWrenpadAllCodeFoldingRanges *AAllCodeFoldingRanges,
                                                         int AFromLine, int AIndentLevel, int AFoldRangeLevel,
                                                         TWrenpadCodeFoldingRegionItem *ARegionItem,
                                                         int AToLine)
{
    Assert(AAllCodeFoldingRanges != nullptr, "a fold range needs its owner");
    TWrenpadCodeFoldingRange *result =
        AAllCodeFoldingRanges->NewRange(AFromLine, AIndentLevel, AFoldRangeLevel, ARegionItem, AToLine);
    Append(result);
    return result;
}

void TWrenpadCodeFoldingRanges::Clear()
{
    for (TWrenpadCodeFoldingRange *range = FFirst; range;) {
        TWrenpadCodeFoldingRange *next = range->FNext;
        range->FList = nullptr;
        range->FPrevious = range->FNext = nullptr;
        range = next;
    }
    ResetHead();
}

TWrenpadCodeFoldingRange *TWrenpadCodeFoldingRanges::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    // From the nearer end.
    TWrenpadCodeFoldingRange *range;
    if (AIndex <= FCount / 2) {
        range = FFirst;
        for (int i = 0; i < AIndex; ++i)
            range = range->FNext;
    } else {
        range = FLast;
        for (int i = FCount - 1; i > AIndex; --i)
            range = range->FPrevious;
    }
    return range;
}

bool TWrenpadCodeFoldingRanges::Remove(const TWrenpadCodeFoldingRange *ARange)
{
    if (!ARange || ARange->FList != this)
        return false;
    Unlink(const_cast<TWrenpadCodeFoldingRange *>(ARange));
    return true;
}

TWrenpadCodeFoldingRanges::TIterator &TWrenpadCodeFoldingRanges::TIterator::operator++()
{
    FRange = FRange->FNext;
    return *this;
}

void TWrenpadCodeFoldingRanges::Append(TWrenpadCodeFoldingRange *ARange)
{
    ARange->FList = this;
    ARange->FPrevious = FLast;
    ARange->FNext = nullptr;
    if (FLast)
        FLast->FNext = ARange;
    else
        FFirst = ARange;
    FLast = ARange;
    ++FCount;
}

void TWrenpadCodeFoldingRanges::InsertBefore(TWrenpadCodeFoldingRange *APlace,
                                             TWrenpadCodeFoldingRange *ARange)
{
    ARange->FList = this;
    ARange->FNext = APlace;
    ARange->FPrevious = APlace->FPrevious;
    if (APlace->FPrevious)
        APlace->FPrevious->FNext = ARange;
    else
        FFirst = ARange;
    APlace->FPrevious = ARange;
    ++FCount;
}

void TWrenpadCodeFoldingRanges::Unlink(TWrenpadCodeFoldingRange *ARange)
{
    if (ARange->FPrevious)
        ARange->FPrevious->FNext = ARange->FNext;
    else
        FFirst = ARange->FNext;
    if (ARange->FNext)
        ARange->FNext->FPrevious = ARange->FPrevious;
    else
        FLast = ARange->FPrevious;
    ARange->FList = nullptr;
    ARange->FPrevious = ARange->FNext = nullptr;
    --FCount;
}

// TWrenpadCodeFoldingRange

TWrenpadCodeFoldingRange::TWrenpadCodeFoldingRange(TWrenpadAllCodeFoldingRanges *AOwner, int AFromLine,
                                                   int AIndentLevel, int AFoldRangeLevel,
                                                   TWrenpadCodeFoldingRegionItem *ARegionItem, int AToLine)
    : FoldRangeLevel(AFoldRangeLevel), IndentLevel(AIndentLevel), RegionItem(ARegionItem),
      FFromLine(AFromLine), FToLine(AToLine), FAllCodeFoldingRanges(AOwner)
{}

bool TWrenpadCodeFoldingRange::Collapsable() const
{
    return FFromLine < FToLine || (FFromLine == FToLine && RegionItem && RegionItem->TokenEndIsPreviousLine);
}

void TWrenpadCodeFoldingRange::MoveBy(int ALineCount)
{
    FFromLine += ALineCount;
    FToLine += ALineCount;
}

namespace {

// Every descendant of ARange, all levels, through a stack of our own: nesting may be as deep as the
// text is long.
template <typename F> void ForEachDescendant(TWrenpadCodeFoldingRange &ARange, F AFunction)
{
    std::vector<TWrenpadCodeFoldingRange *> stack;
    for (TWrenpadCodeFoldingRange *child = ARange.SubCodeFoldingRanges().Last(); child;
         child = child->PreviousSibling())
        stack.push_back(child);
    while (!stack.empty()) {
        TWrenpadCodeFoldingRange *range = stack.back();
        stack.pop_back();
        AFunction(*range);
        for (TWrenpadCodeFoldingRange *child = range->SubCodeFoldingRanges().Last(); child;
             child = child->PreviousSibling())
            stack.push_back(child);
    }
}

} // namespace

void TWrenpadCodeFoldingRange::SetParentCollapsedOfSubCodeFoldingRanges(bool AParentCollapsed,
                                                                        int ACollapsedBy)
{
    // Whether a descendant takes the state depends on its own CollapsedBy only, so the order of the
    // walk does not change the outcome.
    ForEachDescendant(*this, [AParentCollapsed, ACollapsedBy](TWrenpadCodeFoldingRange &AChild) {
        if (AChild.CollapsedBy == -1 || AChild.CollapsedBy == ACollapsedBy) {
            AChild.FParentCollapsed = AParentCollapsed;
            AChild.CollapsedBy = AParentCollapsed ? ACollapsedBy : -1;
        }
    });
}

void TWrenpadCodeFoldingRange::MoveDescendantsBy(int ALineCount)
{
    ForEachDescendant(*this, [ALineCount](TWrenpadCodeFoldingRange &AChild) { AChild.MoveBy(ALineCount); });
}

// TWrenpadAllCodeFoldingRanges

TWrenpadAllCodeFoldingRanges::~TWrenpadAllCodeFoldingRanges()
{
    ClearAll();
    for (const std::unique_ptr<TSlot[]> &block : FBlocks)
        UnpoisonFoldRoom(block.get(), BlockSize * sizeof(TSlot));
}

TWrenpadCodeFoldingRange *TWrenpadAllCodeFoldingRanges::NewRange(int AFromLine, int AIndentLevel,
                                                                 int AFoldRangeLevel,
                                                                 TWrenpadCodeFoldingRegionItem *ARegionItem,
                                                                 int AToLine)
{
    TSlot *slot;
    if (!FFree.empty()) {
        slot = FFree.back();
        FFree.pop_back();
    } else {
        if (FUsed == FBlocks.size() * BlockSize) {
            FBlocks.push_back(std::make_unique_for_overwrite<TSlot[]>(BlockSize));
            PoisonFoldRoom(FBlocks.back().get(), BlockSize * sizeof(TSlot));
        }
        const std::size_t index = FUsed % BlockSize;
        slot = &FBlocks[FUsed / BlockSize][index];
        ++FUsed;
        // The slots are handed out in order: the one a few ranges ahead is fetched for writing now,
        // so that a scan of many ranges does not wait for memory at each one.
        if (index + SlotLookAhead < BlockSize) {
            const unsigned char *ahead = slot[SlotLookAhead].Bytes;
            for (std::size_t offset = 0; offset < sizeof(TSlot); offset += 64)
                __builtin_prefetch(ahead + offset, 1);
            __builtin_prefetch(ahead + sizeof(TSlot) - 1, 1);
        }
    }
    UnpoisonFoldRoom(slot, sizeof(TSlot));
    auto *range = new (slot->Bytes)
        TWrenpadCodeFoldingRange(this, AFromLine, AIndentLevel, AFoldRangeLevel, ARegionItem, AToLine);
    FAllRanges.push_back(range);
    return range;
}

void TWrenpadAllCodeFoldingRanges::FreeRange(TWrenpadCodeFoldingRange *ARange)
{
    std::destroy_at(ARange);
    PoisonFoldRoom(ARange, sizeof(TSlot));
    if (!FoldRangesChecked())
        FFree.push_back(reinterpret_cast<TSlot *>(ARange));
}

void TWrenpadAllCodeFoldingRanges::ClearAll()
{
    ResetHead();
    for (TWrenpadCodeFoldingRange *range : FAllRanges)
        std::destroy_at(range);
    FAllRanges.clear();
    FFree.clear();
    if (FoldRangesChecked()) {
        // Nothing is reused: the blocks go, and a stale pointer into them is reported.
        for (const std::unique_ptr<TSlot[]> &block : FBlocks)
            UnpoisonFoldRoom(block.get(), BlockSize * sizeof(TSlot));
        FBlocks.clear();
    } else {
        // The blocks the ranges of the last two fills used stay for the next scan (a clear may
        // follow a clear); the others go back.
        const std::size_t kept = std::max(FUsed, FUsedBefore);
        FBlocks.resize(std::min(FBlocks.size(), (kept + BlockSize - 1) / BlockSize));
    }
    FUsedBefore = FUsed;
    FUsed = 0;
}

void TWrenpadAllCodeFoldingRanges::Delete(IWrenpadFoldRange *AFoldRange)
{
    // Looked up from the end: the ranges deleted most are the ones found last.
    auto it = std::find(FAllRanges.rbegin(), FAllRanges.rend(), AFoldRange);
    if (it == FAllRanges.rend())
        return;
    TWrenpadCodeFoldingRange *range = *it;
    // A collapsed range takes away the state it gave its descendants, so that none stays hidden
    // without a collapsed ancestor.
    if (range->Collapsed())
        range->SetParentCollapsedOfSubCodeFoldingRanges(false, range->FoldRangeLevel);
    // Its children move up into the list that held it, at its place, so that no live range drops
    // out of the tree.
    TWrenpadCodeFoldingRanges &children = range->SubCodeFoldingRanges();
    TWrenpadCodeFoldingRanges *parentList = range->FList;
    for (TWrenpadCodeFoldingRange *child = children.FFirst; child;) {
        TWrenpadCodeFoldingRange *next = child->FNext;
        child->FList = nullptr;
        child->FPrevious = child->FNext = nullptr;
        if (parentList)
            parentList->InsertBefore(range, child);
        child = next;
    }
    children.ResetHead();
    if (parentList)
        parentList->Unlink(range);
    FAllRanges.erase(std::next(it).base());
    FreeRange(range);
}

TWrenpadCodeFoldingRange *TWrenpadAllCodeFoldingRanges::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= AllCount())
        return nullptr;
    return FAllRanges[size_t(AIndex)];
}

void TWrenpadAllCodeFoldingRanges::ScanRanges(TWrenpadLines &, IWrenpadHighlighter &, bool) {}

void TWrenpadAllCodeFoldingRanges::DeleteWhere(
    const std::function<bool(const TWrenpadCodeFoldingRange &)> &ADrop)
{
    // Rebuild every child list from the old tree: a kept range goes into the list of its nearest
    // kept ancestor (the new root when none), in the order of a depth-first walk. A range's children
    // go on the stack before its own links change.
    struct TEntry
    {
        TWrenpadCodeFoldingRange *Range;
        TWrenpadCodeFoldingRanges *Target;
    };
    std::vector<TEntry> stack;
    for (TWrenpadCodeFoldingRange *range = FLast; range; range = range->FPrevious)
        stack.push_back({range, this});
    ResetHead();
    while (!stack.empty()) {
        const TEntry entry = stack.back();
        stack.pop_back();
        TWrenpadCodeFoldingRange *range = entry.Range;
        const bool keep = !ADrop(*range);
        TWrenpadCodeFoldingRanges &children = range->SubCodeFoldingRanges();
        TWrenpadCodeFoldingRanges *target = keep ? &children : entry.Target;
        for (TWrenpadCodeFoldingRange *child = children.FLast; child; child = child->FPrevious)
            stack.push_back({child, target});
        children.ResetHead();
        range->FList = nullptr;
        if (keep)
            entry.Target->Append(range);
    }
    // A kept range of the tree is in a list again; the dropped ones, and ranges in no list of the
    // tree (none are made that way) that ADrop takes, are freed.
    std::erase_if(FAllRanges, [this, &ADrop](TWrenpadCodeFoldingRange *ARange) {
        if (ARange->FList || !ADrop(*ARange))
            return false;
        FreeRange(ARange);
        return true;
    });
}

void TWrenpadAllCodeFoldingRanges::Relink(TWrenpadCodeFoldingRange *ARange, TWrenpadCodeFoldingRange *AParent,
                                          int ALevel)
{
    const int delta = ALevel - ARange->FoldRangeLevel;
    if (AParent && Remove(ARange))
        AParent->SubCodeFoldingRanges().Append(ARange);
    if (delta == 0)
        return;
    ARange->FoldRangeLevel = ALevel;
    // The levels a collapsed range gave its hidden descendants move with it.
    ForEachDescendant(*ARange, [delta](TWrenpadCodeFoldingRange &AChild) {
        AChild.FoldRangeLevel += delta;
        if (AChild.CollapsedBy != -1)
            AChild.CollapsedBy += delta;
    });
}

// TWrenpadFoldLineTable

void TWrenpadFoldLineTable::clear()
{
    Reset(0);
}

void TWrenpadFoldLineTable::Reset(std::size_t ASize)
{
    FSize = ASize;
    FLines.clear();
    FRanges.clear();
}

void TWrenpadFoldLineTable::Reserve(std::size_t ACount)
{
    FLines.reserve(ACount);
    FRanges.reserve(ACount);
}

std::size_t TWrenpadFoldLineTable::LowerBound(int ALine) const
{
    return std::size_t(std::lower_bound(FLines.begin(), FLines.end(), ALine) - FLines.begin());
}

IWrenpadFoldRange *TWrenpadFoldLineTable::operator[](std::size_t ALine) const
{
    if (ALine >= FSize)
        return nullptr;
    const std::size_t index = LowerBound(int(ALine));
    return index < FLines.size() && FLines[index] == int(ALine) ? FRanges[index] : nullptr;
}

IWrenpadFoldRange *TWrenpadFoldLineTable::AtOrAfter(int ALine, int *ALineFound) const
{
    for (std::size_t index = LowerBound(ALine); index < FLines.size(); ++index)
        if (FRanges[index]) {
            if (ALineFound)
                *ALineFound = FLines[index];
            return FRanges[index];
        }
    return nullptr;
}

IWrenpadFoldRange *TWrenpadFoldLineTable::AtOrBefore(int ALine, int *ALineFound) const
{
    std::size_t index = std::size_t(std::upper_bound(FLines.begin(), FLines.end(), ALine) - FLines.begin());
    while (index > 0) {
        --index;
        if (FRanges[index]) {
            if (ALineFound)
                *ALineFound = FLines[index];
            return FRanges[index];
        }
    }
    return nullptr;
}

void TWrenpadFoldLineTable::Forget(int ALine, const IWrenpadFoldRange *ARange)
{
    const std::size_t index = LowerBound(ALine);
    if (index < FLines.size() && FLines[index] == ALine && FRanges[index] == ARange)
        FRanges[index] = nullptr;
}

void TWrenpadFoldLineTable::Forget(const IWrenpadFoldRange *ARange, int ALikelyLine)
{
    // A range has one entry at most: when it is on the line it is likely on, the rest need no look.
    const std::size_t index = LowerBound(ALikelyLine);
    if (index < FLines.size() && FLines[index] == ALikelyLine && FRanges[index] == ARange) {
        FRanges[index] = nullptr;
        return;
    }
    std::replace(FRanges.begin(), FRanges.end(), const_cast<IWrenpadFoldRange *>(ARange),
                 static_cast<IWrenpadFoldRange *>(nullptr));
}

// TWrenpadFoldTreeLines

void TWrenpadFoldTreeLines::clear()
{
    Reset(0);
}

void TWrenpadFoldTreeLines::Reset(std::size_t ASize)
{
    FSize = ASize;
    FSpans.clear();
}

void TWrenpadFoldTreeLines::Add(int AFirst, int ALast)
{
    if (AFirst < ALast)
        FSpans.emplace_back(AFirst, ALast);
}

bool TWrenpadFoldTreeLines::operator[](std::size_t ALine) const
{
    if (ALine >= FSize)
        return false;
    const int line = int(ALine);
    // The last span that begins at the line or before it.
    const auto after =
        std::upper_bound(FSpans.begin(), FSpans.end(), line,
                         [](int ALine, const std::pair<int, int> &ASpan) { return ALine < ASpan.first; });
    return after != FSpans.begin() && line < std::prev(after)->second;
}

// TWrenpadCodeFoldings

IWrenpadFoldRange *TWrenpadCodeFoldings::GetCollapsableFoldRange(int ALine) const
{
    if (ALine < 1 || ALine >= int(RangeFromLine.size()))
        return nullptr;
    IWrenpadFoldRange *range = RangeFromLine[size_t(ALine)];
    return range && range->Collapsable() ? range : nullptr;
}

int TWrenpadCodeFoldings::PreviousLookupLine(int ALine) const
{
    int from = 0;
    int to = 0;
    RangeFromLine.AtOrBefore(ALine, &from);
    RangeToLine.AtOrBefore(ALine, &to);
    return std::max(from, to);
}

void TWrenpadCodeFoldings::ClearLookups()
{
    RangeFromLine.clear();
    RangeToLine.clear();
    TreeLine.clear();
}

void TWrenpadCodeFoldings::Clear()
{
    AllRanges->ClearAll();
    ClearLookups();
    Exists = false;
}

// TWrenpadFoldLookupBuilder

TWrenpadFoldLookupBuilder::TWrenpadFoldLookupBuilder(const IWrenpadFoldStore &AStore,
                                                     const TWrenpadCodeFoldingContext &AContext)
    : FStore(AStore), FLength(size_t(std::max(AContext.LineCount, 0)) + 1), FLineCount(AContext.LineCount),
      FTreeLine(AContext.Options.Contains(TWrenpadCodeFoldingOption::cfoShowTreeLine))
{
    FFrom.Reset(FLength);
}

void TWrenpadFoldLookupBuilder::CloseBefore(int ALine)
{
    while (!FOpen.empty() && FOpen.back().Line <= ALine) {
        FToPicks.push_back(FOpen.back());
        FOpen.pop_back();
    }
}

bool TWrenpadFoldLookupBuilder::Step(int ACount)
{
    const int count = FStore.AllCount();
    const int end = count - FNext <= ACount ? count : FNext + ACount;
    for (; FNext < end; ++FNext) {
        const int i = FNext;
        IWrenpadFoldRange *range = FStore.Items(i);
        if (!range || range->ParentCollapsed())
            continue;
        const int fromLine = range->FromLine();
        const int toLine = range->ToLine();
        const bool collapsable = range->Collapsable();
        // One line is a range only when its region ends its token on the previous line, which is
        // when it is collapsable.
        if (fromLine == toLine && !collapsable)
            continue;
        if (fromLine < 1 || fromLine > FLineCount)
            continue;
        FExists = true;
        if (FFromInOrder) {
            const size_t entries = FFrom.EntryCount();
            if (entries == 0 || FFrom.EntryLine(entries - 1) < fromLine)
                FFrom.Append(fromLine, range);
            else if (FFrom.EntryLine(entries - 1) > fromLine) {
                // Out of order: the starts entered so far are gathered again, and all are sorted.
                FFromInOrder = false;
                FFromPicks.reserve(FFrom.EntryCount());
                for (int j = 0; j < i; ++j) {
                    IWrenpadFoldRange *earlier = FStore.Items(j);
                    if (earlier && FFrom[size_t(earlier->FromLine())] == earlier)
                        FFromPicks.push_back({earlier->FromLine(), j, earlier});
                }
                FFrom.Reset(FLength);
            }
        }
        if (!FFromInOrder)
            FFromPicks.push_back({fromLine, i, range});
        // A last line past the document (the text shrank before a rescan) has no entry to take it.
        if (collapsable && toLine >= 1 && size_t(toLine) < FLength) {
            // Ranges that end on the line where this one starts, or before, end before it.
            CloseBefore(fromLine);
            FOpen.push_back({toLine, i, range});
        }
    }
    return FNext >= count;
}

void TWrenpadFoldLookupBuilder::EnterPicks(TWrenpadFoldLineTable &ATable, std::vector<TLinePick> &APicks)
{
    const auto byLine = [](const TLinePick &A, const TLinePick &B) { return A.Line < B.Line; };
    if (!std::is_sorted(APicks.begin(), APicks.end(), byLine))
        std::sort(APicks.begin(), APicks.end(), [](const TLinePick &A, const TLinePick &B) {
            return A.Line != B.Line ? A.Line < B.Line : A.Index < B.Index;
        });
    ATable.Reserve(APicks.size());
    for (std::size_t i = 0; i < APicks.size();) {
        const TLinePick *first = &APicks[i];
        for (++i; i < APicks.size() && APicks[i].Line == first->Line; ++i)
            if (APicks[i].Index < first->Index)
                first = &APicks[i];
        ATable.Append(first->Line, first->Range);
    }
}

void TWrenpadFoldLookupBuilder::Finish(TWrenpadCodeFoldings &AFoldings)
{
    Step(FStore.AllCount());
    CloseBefore(std::numeric_limits<int>::max());
    if (!FFromInOrder)
        EnterPicks(FFrom, FFromPicks);
    TWrenpadFoldLineTable to;
    to.Reset(FLength);
    EnterPicks(to, FToPicks);
    AFoldings.RangeFromLine = std::move(FFrom);
    AFoldings.RangeToLine = std::move(to);
    AFoldings.Exists = FExists;
    if (!FTreeLine) {
        AFoldings.TreeLine.clear();
        return;
    }
    // Each outermost range marks the lines after its first up to the one where it is entered as
    // ending (to the end of the text when it is entered nowhere after its first line); the ranges
    // that start inside it are passed over.
    const TWrenpadFoldLineTable &from = AFoldings.RangeFromLine;
    AFoldings.TreeLine.Reset(FLength);
    int line = 1;
    for (size_t i = 0; i < from.EntryCount() && line < int(FLength); ++i) {
        IWrenpadFoldRange *range = from.EntryRange(i);
        if (!range || from.EntryLine(i) < line)
            continue;
        const int first = from.EntryLine(i) + 1;
        line = range->ToLine() >= first && AFoldings.RangeToLine[size_t(range->ToLine())] == range
                   ? range->ToLine()
                   : int(FLength);
        AFoldings.TreeLine.Add(first, line);
    }
}

// TWrenpadCodeFoldings (the lookups)

void TWrenpadCodeFoldings::UpdateFoldRangeLookup(const TWrenpadCodeFoldingContext &AContext)
{
    if (AContext.SimpleMode || !AContext.Visible)
        return;
    TWrenpadFoldLookupBuilder builder(*AllRanges, AContext);
    builder.Finish(*this);
}

void TWrenpadCodeFoldings::ForgetInLookups(const IWrenpadFoldRange *ARange)
{
    RangeFromLine.Forget(ARange, ARange->FromLine());
    RangeToLine.Forget(ARange, ARange->ToLine());
}

void TWrenpadCodeFoldings::CodeFoldingLinesDeleted(int AFirstLine, int ACount)
{
    if (ACount <= 0)
        return;
    // From the last deleted line up; forgetting a range clears entries and moves none.
    const int first = std::max(AFirstLine, 1);
    const int last = std::min(AFirstLine + ACount - 1, int(RangeFromLine.size()) - 1);
    for (size_t index = RangeFromLine.LowerBound(last + 1); index > 0;) {
        --index;
        if (RangeFromLine.EntryLine(index) < first)
            break;
        if (IWrenpadFoldRange *range = RangeFromLine.EntryRange(index)) {
            // The lookups must not keep the freed range until they are rebuilt.
            RangeFromLine.Forget(range, RangeFromLine.EntryLine(index));
            RangeToLine.Forget(range, range->ToLine());
            AllRanges->Delete(range);
        }
    }
    MoveCodeFoldingRanges(AFirstLine, -ACount);
    if (OnLeftMarginChanged)
        OnLeftMarginChanged();
}

void TWrenpadCodeFoldings::MoveCodeFoldingRanges(int ALine, int ALineCount)
{
    for (int i = 0; i < AllRanges->AllCount(); ++i) {
        IWrenpadFoldRange *range = AllRanges->Items(i);
        if (!range || range->ParentCollapsed())
            continue;
        if (range->FromLine() >= ALine) {
            range->MoveBy(ALineCount);
            // Hidden descendants are not visited by this walk; they follow their collapsed ancestor,
            // also when the lines went in on its first line.
            if (range->Collapsed())
                range->MoveDescendantsBy(ALineCount);
        } else if (!range->Collapsed() && range->ToLine() >= ALine)
            range->Widen(ALineCount);
    }
}

void TWrenpadCodeFoldings::SaveCollapsedBackup(const TWrenpadCodeFoldingContext &AContext)
{
    if (!UpkeepActive(AContext))
        return;
    CollapsedBackup = std::make_unique<std::vector<int>>();
    for (const IWrenpadFoldRange *range : RangeFromLine)
        if (range && range->Collapsed())
            CollapsedBackup->push_back(range->FromLine());
    Clear();
}

void TWrenpadCodeFoldings::MoveCollapsedBackup(const TWrenpadCodeFoldingContext &AContext, int AIndex,
                                               int ACount)
{
    if (!UpkeepActive(AContext) || !CollapsedBackup)
        return;
    for (int &line : *CollapsedBackup)
        if (line > AIndex)
            line += ACount;
}

void TWrenpadCodeFoldings::RestoreCollapsedFolds(const TWrenpadCodeFoldingContext &AContext)
{
    if (!UpkeepActive(AContext) || !CollapsedBackup)
        return;
    const std::unique_ptr<std::vector<int>> backup = std::move(CollapsedBackup);
    for (int line : *backup)
        if (line >= 0 && line < int(RangeFromLine.size()))
            if (IWrenpadFoldRange *range = RangeFromLine[size_t(line)]; range && OnCollapse)
                OnCollapse(range);
}

const TWrenpadCodeFoldingRegionItem *FoldRangeRegionItem(const IWrenpadFoldRange *ARange)
{
    const auto *range = dynamic_cast<const TWrenpadCodeFoldingRange *>(ARange);
    return range ? range->RegionItem : nullptr;
}

void SetFoldRangeCollapseMarkRect(IWrenpadFoldRange *ARange, const QRect &ARect)
{
    if (auto *range = dynamic_cast<TWrenpadCodeFoldingRange *>(ARange))
        range->CollapseMarkRect = ARect;
}

int FoldRangeIndentLevel(const IWrenpadFoldRange *ARange)
{
    const auto *range = dynamic_cast<const TWrenpadCodeFoldingRange *>(ARange);
    return range ? range->IndentLevel : -1;
}
