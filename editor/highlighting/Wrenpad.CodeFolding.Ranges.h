#pragma once
// Fold ranges found in the text: a tree (each range's children, the top-level ranges at the root) and
// a flat list of every range in creation order that owns them; plus the control's fold state with
// the per-line lookups that painting, the mouse and the fold commands read, and the upkeep that keeps
// ranges in step with inserted and deleted lines.

#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"
#include "editor/highlighting/Wrenpad.Services.h"
#include "editor/model/Wrenpad.Types.h"

#include <QRect>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

class TWrenpadAllCodeFoldingRanges;
class TWrenpadCodeFoldingRange;

// A non-owning list of ranges: the children of one range, or the top-level ranges. The ranges are
// linked in place (each range is in at most one list), so that a list costs no memory of its own.
class TWrenpadCodeFoldingRanges
{
public:
    TWrenpadCodeFoldingRanges() = default;
    // Not virtual: a list is never freed through this type (a range holds one in place, the store
    // is one).
    ~TWrenpadCodeFoldingRanges() = default;
    TWrenpadCodeFoldingRanges(const TWrenpadCodeFoldingRanges &) = delete;
    TWrenpadCodeFoldingRanges &operator=(const TWrenpadCodeFoldingRanges &) = delete;

    // A new range with these values, appended to this list and to the owner's flat list.
    TWrenpadCodeFoldingRange *Add(TWrenpadAllCodeFoldingRanges *AAllCodeFoldingRanges, int AFromLine,
                                  int AIndentLevel, int AFoldRangeLevel,
                                  TWrenpadCodeFoldingRegionItem *ARegionItem, int AToLine);
    // Empties the list; frees nothing.
    void Clear();
    int Count() const { return FCount; }
    // Raises EListError for an index outside the list.
    TWrenpadCodeFoldingRange *Items(int AIndex) const;
    // Takes the range out of this list (and of no other); false when it was not in it.
    bool Remove(const TWrenpadCodeFoldingRange *ARange);
    TWrenpadCodeFoldingRange *First() const { return FFirst; }
    TWrenpadCodeFoldingRange *Last() const { return FLast; }

    // The ranges in list order (for range-based loops).
    class TIterator
    {
    public:
        explicit TIterator(TWrenpadCodeFoldingRange *ARange) : FRange(ARange) {}
        TWrenpadCodeFoldingRange *operator*() const { return FRange; }
        TIterator &operator++();
        bool operator==(const TIterator &AOther) const { return FRange == AOther.FRange; }
        bool operator!=(const TIterator &AOther) const { return FRange != AOther.FRange; }

    private:
        TWrenpadCodeFoldingRange *FRange;
    };
    TIterator begin() const { return TIterator(FFirst); }
    TIterator end() const { return TIterator(nullptr); }
    const TWrenpadCodeFoldingRanges &List() const { return *this; }

protected:
    friend class TWrenpadAllCodeFoldingRanges;
    friend class TWrenpadCodeFoldingRange;
    void Append(TWrenpadCodeFoldingRange *ARange);
    // Puts ARange (in no list) before APlace, a range of this list.
    void InsertBefore(TWrenpadCodeFoldingRange *APlace, TWrenpadCodeFoldingRange *ARange);
    void Unlink(TWrenpadCodeFoldingRange *ARange);
    // Forgets the ranges without touching them (they are being relinked or freed).
    void ResetHead()
    {
        FFirst = FLast = nullptr;
        FCount = 0;
    }

    TWrenpadCodeFoldingRange *FFirst = nullptr;
    TWrenpadCodeFoldingRange *FLast = nullptr;
    int FCount = 0;
};

class TWrenpadCodeFoldingRange final : public IWrenpadFoldRange
{
public:
    TWrenpadCodeFoldingRange(TWrenpadAllCodeFoldingRanges *AOwner, int AFromLine, int AIndentLevel,
                             int AFoldRangeLevel, TWrenpadCodeFoldingRegionItem *ARegionItem, int AToLine);
    ~TWrenpadCodeFoldingRange() = default;
    TWrenpadCodeFoldingRange(const TWrenpadCodeFoldingRange &) = delete;
    TWrenpadCodeFoldingRange &operator=(const TWrenpadCodeFoldingRange &) = delete;

    TWrenpadAllCodeFoldingRanges *AllCodeFoldingRanges() const { return FAllCodeFoldingRanges; }
    // (The members are ordered so that a range takes little room: a scan makes one per fold.)
    // Where the painter last drew the collapse mark after a collapsed line.
    QRect CollapseMarkRect;
    // -1 while no collapsed ancestor hides the range, else that ancestor's FoldRangeLevel.
    int CollapsedBy = -1;
    int FoldRangeLevel = 0;
    int GuideLineOffset = 0;
    // Columns of the leading blanks of the first line (token folding); 0 in text folding.
    int IndentLevel = 0;
    // The definition that opened the range; null for text-folding ranges.
    TWrenpadCodeFoldingRegionItem *RegionItem = nullptr;
    // The region item's BreakIfNotFoundBeforeNextRegion token was seen.
    bool IsExtraTokenFound = false;
    bool UndoListed = false;

    TWrenpadCodeFoldingRanges &SubCodeFoldingRanges() { return FSubCodeFoldingRanges; }
    const TWrenpadCodeFoldingRanges &SubCodeFoldingRanges() const { return FSubCodeFoldingRanges; }
    // The next range of the list that holds this one, or null.
    TWrenpadCodeFoldingRange *NextSibling() const { return FNext; }
    TWrenpadCodeFoldingRange *PreviousSibling() const { return FPrevious; }

    int FromLine() const override { return FFromLine; }
    void SetFromLine(int AValue) { FFromLine = AValue; }
    int ToLine() const override { return FToLine; }
    void SetToLine(int AValue) { FToLine = AValue; }
    bool Collapsed() const override { return FCollapsed; }
    void SetCollapsed(bool AValue) override { FCollapsed = AValue; }
    bool ParentCollapsed() const override { return FParentCollapsed; }
    void SetParentCollapsed(bool AValue) override { FParentCollapsed = AValue; }
    // FromLine < ToLine, or one line whose region item ends its token on the previous line.
    bool Collapsable() const override;
    void MoveBy(int ALineCount) override;
    void Widen(int ALineCount) override { FToLine += ALineCount; }
    // Every descendant, depth first (a child's subtree before the child), whose CollapsedBy is -1 or
    // ACollapsedBy takes the state; one hidden by another collapsed range keeps its own.
    void SetParentCollapsedOfSubCodeFoldingRanges(bool AParentCollapsed, int ACollapsedBy);
    // Moves every descendant, all levels, by the count.
    void MoveDescendantsBy(int ALineCount) override;

private:
    friend class TWrenpadCodeFoldingRanges;
    friend class TWrenpadAllCodeFoldingRanges;
    bool FCollapsed = false;
    bool FParentCollapsed = false;
    int FFromLine;
    int FToLine;
    TWrenpadAllCodeFoldingRanges *FAllCodeFoldingRanges;
    TWrenpadCodeFoldingRanges FSubCodeFoldingRanges;
    // The list that holds the range and its neighbours there.
    TWrenpadCodeFoldingRanges *FList = nullptr;
    TWrenpadCodeFoldingRange *FPrevious = nullptr;
    TWrenpadCodeFoldingRange *FNext = nullptr;
};

// The root list of the tree plus the flat list of every range. The ranges live in blocks of the
// store's own, kept from one scan to the next: a scan of many ranges costs no allocation per range,
// and freeing them all is one step.
class TWrenpadAllCodeFoldingRanges final : public TWrenpadCodeFoldingRanges, public IWrenpadFoldStore
{
public:
    TWrenpadAllCodeFoldingRanges() = default;
    ~TWrenpadAllCodeFoldingRanges() override;

    // The top-level ranges (Count and Items of the root list).
    TWrenpadCodeFoldingRanges &Root() { return *this; }
    const TWrenpadCodeFoldingRanges &Root() const { return *this; }

    // Empties the root list and frees every range.
    void ClearAll() override;
    // Frees the range. It leaves the flat list, its parent's child list (or the root list); its
    // children take its place in that list, and the ones it hid as collapsed are shown again.
    void Delete(IWrenpadFoldRange *AFoldRange) override;
    int AllCount() const override { return int(FAllRanges.size()); }
    // The range at an index of the flat list; null outside it.
    TWrenpadCodeFoldingRange *Items(int AIndex) const override;
    // The scan belongs to the control's fold scan; the store keeps the ranges it is given.
    void ScanRanges(TWrenpadLines &ALines, IWrenpadHighlighter &AHighlighter, bool ATextFolding) override;
    // Frees every range for which ADrop holds, in one pass: a kept range whose ancestors went moves
    // up to the nearest kept ancestor's list (or the root), in its old order, so that no list holds
    // a freed range.
    void DeleteWhere(const std::function<bool(const TWrenpadCodeFoldingRange &)> &ADrop);
    // Moves the range (a top-level one) into AParent's child list, or leaves it at the root when
    // AParent is null, and shifts its level and its subtree's levels to sit below AParent.
    void Relink(TWrenpadCodeFoldingRange *ARange, TWrenpadCodeFoldingRange *AParent, int ALevel);

private:
    friend class TWrenpadCodeFoldingRanges;
    // Room for one range in a block.
    struct alignas(TWrenpadCodeFoldingRange) TSlot
    {
        unsigned char Bytes[sizeof(TWrenpadCodeFoldingRange)];
    };
    static constexpr std::size_t BlockSize = 1024;
    static constexpr std::size_t SlotLookAhead = 4;

    TWrenpadCodeFoldingRange *NewRange(int AFromLine, int AIndentLevel, int AFoldRangeLevel,
                                       TWrenpadCodeFoldingRegionItem *ARegionItem, int AToLine);
    // Ends the range's life; its room goes to the free slots.
    void FreeRange(TWrenpadCodeFoldingRange *ARange);

    // Every live range in creation order.
    std::vector<TWrenpadCodeFoldingRange *> FAllRanges;
    std::vector<std::unique_ptr<TSlot[]>> FBlocks;
    // Slots handed out of the blocks in order since the last ClearAll; freed ones wait in FFree.
    std::size_t FUsed = 0;
    // FUsed when the store was cleared last.
    std::size_t FUsedBefore = 0;
    std::vector<TSlot *> FFree;
};

// A table from line numbers to ranges that takes room only for the lines that hold a range: the
// entries in line order, read by a binary search. It spans the lines 0 .. size() - 1 like a table of
// one entry per line would; lines without an entry read null. Iterating it yields the ranges of its
// entries in line order.
class TWrenpadFoldLineTable
{
public:
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    void clear();
    // The range entered for the line, or null.
    IWrenpadFoldRange *operator[](std::size_t ALine) const;

    // Entries, in line order; a forgotten entry keeps its line and holds null.
    std::size_t EntryCount() const { return FLines.size(); }
    int EntryLine(std::size_t AIndex) const { return FLines[AIndex]; }
    IWrenpadFoldRange *EntryRange(std::size_t AIndex) const { return FRanges[AIndex]; }
    // The index of the first entry whose line is ALine or later (EntryCount() when none).
    std::size_t LowerBound(int ALine) const;
    // The range of the nearest entry at or after ALine, or at or before it, that holds one; null
    // when there is none. ALineFound gets its line.
    IWrenpadFoldRange *AtOrAfter(int ALine, int *ALineFound = nullptr) const;
    IWrenpadFoldRange *AtOrBefore(int ALine, int *ALineFound = nullptr) const;

    // Clears the entry of ALine when it holds ARange.
    void Forget(int ALine, const IWrenpadFoldRange *ARange);
    // Clears every entry that holds ARange (at most one: one look when it is on ALikelyLine).
    void Forget(const IWrenpadFoldRange *ARange, int ALikelyLine);

    // Building: an empty table over ASize lines, then entries appended in line order.
    void Reset(std::size_t ASize);
    void Append(int ALine, IWrenpadFoldRange *ARange)
    {
        FLines.push_back(ALine);
        FRanges.push_back(ARange);
    }
    void Reserve(std::size_t ACount);

    class TIterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IWrenpadFoldRange *;
        using difference_type = std::ptrdiff_t;
        using pointer = IWrenpadFoldRange *const *;
        using reference = IWrenpadFoldRange *;
        TIterator(const TWrenpadFoldLineTable *ATable, std::size_t AIndex) : FTable(ATable), FIndex(AIndex)
        {
            Skip();
        }
        IWrenpadFoldRange *operator*() const { return FTable->FRanges[FIndex]; }
        TIterator &operator++()
        {
            ++FIndex;
            Skip();
            return *this;
        }
        bool operator==(const TIterator &AOther) const { return FIndex == AOther.FIndex; }
        bool operator!=(const TIterator &AOther) const { return FIndex != AOther.FIndex; }

    private:
        void Skip()
        {
            while (FIndex < FTable->FRanges.size() && !FTable->FRanges[FIndex])
                ++FIndex;
        }
        const TWrenpadFoldLineTable *FTable;
        std::size_t FIndex;
    };
    TIterator begin() const { return TIterator(this, 0); }
    TIterator end() const { return TIterator(this, FRanges.size()); }

private:
    std::size_t FSize = 0;
    std::vector<int> FLines;
    std::vector<IWrenpadFoldRange *> FRanges;
};

// The lines that lie inside an outermost range, kept as spans of lines; spans the lines
// 0 .. size() - 1.
class TWrenpadFoldTreeLines
{
public:
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    void clear();
    bool operator[](std::size_t ALine) const;

    void Reset(std::size_t ASize);
    // The lines AFirst .. ALast - 1, after every span added before.
    void Add(int AFirst, int ALast);

private:
    std::size_t FSize = 0;
    // Each span's first line and the line after its last, in line order.
    std::vector<std::pair<int, int>> FSpans;
};

// What the fold upkeep reads of the control.
struct TWrenpadCodeFoldingContext
{
    int LineCount = 0;
    bool SimpleMode = false;
    // CodeFolding.Visible.
    bool Visible = false;
    TWrenpadCodeFoldingOptions Options;
};

// The control's fold state (its FCodeFoldings record) and the operations on it. The store is the
// fold-range tree unless the control is given another.
class TWrenpadCodeFoldings
{
public:
    std::unique_ptr<IWrenpadFoldStore> AllRanges = std::make_unique<TWrenpadAllCodeFoldingRanges>();
    // Some range is collapsed (kept by the fold commands).
    bool AnyCollapsed = false;
    // The FromLine of every collapsed range, saved while the line store is updating.
    std::unique_ptr<std::vector<int>> CollapsedBackup;
    // The delay before a rescan of the fold ranges (owned by the control).
    TWrenpadTimer *DelayTimer = nullptr;
    // At least one visible range was entered in the lookups.
    bool Exists = false;
    // Indexed by line number from 1 (line 0 stays empty; they span line count + 1 lines): the
    // visible range that starts on the line, the visible collapsable range that ends on it, and
    // whether the line lies inside an outermost visible range (only with cfoShowTreeLine). Only
    // lines that hold a range take room.
    TWrenpadFoldLineTable RangeFromLine;
    TWrenpadFoldLineTable RangeToLine;
    TWrenpadFoldTreeLines TreeLine;
    // A rescan is due when the delay timer fires.
    bool Rescan = false;

    // Raised after lines were deleted, so that the control lays its left margin out again.
    std::function<void()> OnLeftMarginChanged;
    // Collapses a range again after an update of the line store (the fold command's collapse).
    std::function<void(IWrenpadFoldRange *ARange)> OnCollapse;

    // The last line at or before ALine on which a range starts or ends in the lookups; 0 when none.
    int PreviousLookupLine(int ALine) const;
    // RangeFromLine[ALine] when it exists and is collapsable, else null.
    IWrenpadFoldRange *GetCollapsableFoldRange(int ALine) const;
    // Frees every range and empties the lookups.
    void Clear();
    // Empties the lookups only.
    void ClearLookups();
    // Rebuilds the lookups from the flat list; nothing in simple mode or with folding hidden.
    void UpdateFoldRangeLookup(const TWrenpadCodeFoldingContext &AContext);
    // Lines AFirstLine .. AFirstLine + ACount - 1 (from 1) were deleted: the ranges that start on them
    // are deleted, the others follow.
    void CodeFoldingLinesDeleted(int AFirstLine, int ACount);
    // ALineCount lines were inserted at ALine (from 1), or removed when negative.
    void MoveCodeFoldingRanges(int ALine, int ALineCount);
    // Takes the range out of the lookups (before it is freed).
    void ForgetInLookups(const IWrenpadFoldRange *ARange);

    // When an update bracket of the line store opens: saves the first lines of the collapsed ranges
    // and clears folding.
    void SaveCollapsedBackup(const TWrenpadCodeFoldingContext &AContext);
    // While the store updates: AIndex is the 0-based first changed line, ACount the lines inserted
    // (negative: deleted).
    void MoveCollapsedBackup(const TWrenpadCodeFoldingContext &AContext, int AIndex, int ACount);
    // When the bracket closes, after the rescan: collapses the ranges at the saved lines again.
    void RestoreCollapsedFolds(const TWrenpadCodeFoldingContext &AContext);

private:
    bool UpkeepActive(const TWrenpadCodeFoldingContext &AContext) const
    {
        return !AContext.SimpleMode && AContext.Visible && AnyCollapsed;
    }
};
