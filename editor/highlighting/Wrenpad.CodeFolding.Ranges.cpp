#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"

#include "platform/Rtl.h"

#include <algorithm>

// TWrenpadCodeFoldingRanges

TWrenpadCodeFoldingRange *TWrenpadCodeFoldingRanges::Add(TWrenpadAllCodeFoldingRanges *AAllCodeFoldingRanges,
                                                         int AFromLine, int AIndentLevel, int AFoldRangeLevel,
                                                         TWrenpadCodeFoldingRegionItem *ARegionItem,
                                                         int AToLine)
{
    Assert(AAllCodeFoldingRanges != nullptr, "a fold range needs its owner");
    auto range = std::make_unique<TWrenpadCodeFoldingRange>(AAllCodeFoldingRanges, AFromLine, AIndentLevel,
                                                            AFoldRangeLevel, ARegionItem, AToLine);
    TWrenpadCodeFoldingRange *result = range.get();
    AAllCodeFoldingRanges->FAllRanges.push_back(std::move(range));
    FList.push_back(result);
    return result;
}

TWrenpadCodeFoldingRange *TWrenpadCodeFoldingRanges::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FList[size_t(AIndex)];
}

bool TWrenpadCodeFoldingRanges::Remove(const TWrenpadCodeFoldingRange *ARange)
{
    const auto it = std::find(FList.begin(), FList.end(), ARange);
    if (it == FList.end())
        return false;
    FList.erase(it);
    return true;
}

// TWrenpadCodeFoldingRange

TWrenpadCodeFoldingRange::TWrenpadCodeFoldingRange(TWrenpadAllCodeFoldingRanges *AOwner, int AFromLine,
                                                   int AIndentLevel, int AFoldRangeLevel,
                                                   TWrenpadCodeFoldingRegionItem *ARegionItem, int AToLine)
    : FoldRangeLevel(AFoldRangeLevel), IndentLevel(AIndentLevel), RegionItem(ARegionItem),
      FAllCodeFoldingRanges(AOwner), FFromLine(AFromLine), FToLine(AToLine)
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
    const auto &first = ARange.SubCodeFoldingRanges().List();
    std::vector<TWrenpadCodeFoldingRange *> stack(first.rbegin(), first.rend());
    while (!stack.empty()) {
        TWrenpadCodeFoldingRange *range = stack.back();
        stack.pop_back();
        AFunction(*range);
        const auto &children = range->SubCodeFoldingRanges().List();
        stack.insert(stack.end(), children.rbegin(), children.rend());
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
}

void TWrenpadAllCodeFoldingRanges::ClearAll()
{
    Clear();
    FAllRanges.clear();
}

TWrenpadCodeFoldingRanges *
TWrenpadAllCodeFoldingRanges::FindParentList(const TWrenpadCodeFoldingRange *ARange)
{
    const auto holds = [ARange](const TWrenpadCodeFoldingRanges &AList) {
        return std::find(AList.FList.begin(), AList.FList.end(), ARange) != AList.FList.end();
    };
    if (holds(*this))
        return this;
    for (const auto &range : FAllRanges)
        if (holds(range->SubCodeFoldingRanges()))
            return &range->SubCodeFoldingRanges();
    return nullptr;
}

void TWrenpadAllCodeFoldingRanges::Delete(IWrenpadFoldRange *AFoldRange)
{
    // Looked up from the end: the ranges deleted most are the ones found last.
    auto it = std::find_if(FAllRanges.rbegin(), FAllRanges.rend(),
                           [AFoldRange](const auto &ARange) { return ARange.get() == AFoldRange; });
    if (it == FAllRanges.rend())
        return;
    TWrenpadCodeFoldingRange *range = it->get();
    // A collapsed range takes away the state it gave its descendants, so that none stays hidden
    // without a collapsed ancestor.
    if (range->Collapsed())
        range->SetParentCollapsedOfSubCodeFoldingRanges(false, range->FoldRangeLevel);
    // Its children move up into the list that held it, at its place, so that no live range drops
    // out of the tree.
    TWrenpadCodeFoldingRanges *parentList = FindParentList(range);
    const std::vector<TWrenpadCodeFoldingRange *> children = range->SubCodeFoldingRanges().FList;
    if (parentList) {
        auto place = std::find(parentList->FList.begin(), parentList->FList.end(), range);
        place = parentList->FList.erase(place);
        parentList->FList.insert(place, children.begin(), children.end());
    }
    FAllRanges.erase(std::next(it).base());
}

TWrenpadCodeFoldingRange *TWrenpadAllCodeFoldingRanges::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= AllCount())
        return nullptr;
    return FAllRanges[size_t(AIndex)].get();
}

void TWrenpadAllCodeFoldingRanges::ScanRanges(TWrenpadLines &, IWrenpadHighlighter &, bool) {}

void TWrenpadAllCodeFoldingRanges::DeleteWhere(const std::function<bool(const TWrenpadCodeFoldingRange &)> &ADrop)
{
    // Rebuild every child list from the old tree: a kept range goes into the list of its nearest
    // kept ancestor (the new root when none), in the order of a depth-first walk.
    struct TEntry
    {
        TWrenpadCodeFoldingRange *Range;
        TWrenpadCodeFoldingRanges *Target;
    };
    std::vector<TWrenpadCodeFoldingRange *> top = FList;
    FList.clear();
    std::vector<TEntry> stack;
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.push_back({*it, this});
    while (!stack.empty()) {
        const TEntry entry = stack.back();
        stack.pop_back();
        const std::vector<TWrenpadCodeFoldingRange *> children = entry.Range->SubCodeFoldingRanges().FList;
        TWrenpadCodeFoldingRanges *target = entry.Target;
        if (!ADrop(*entry.Range)) {
            entry.Range->SubCodeFoldingRanges().FList.clear();
            target->FList.push_back(entry.Range);
            target = &entry.Range->SubCodeFoldingRanges();
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, target});
    }
    // Ranges in no list of the tree (none are made that way) go with the dropped ones.
    std::erase_if(FAllRanges, [&ADrop](const std::unique_ptr<TWrenpadCodeFoldingRange> &ARange) {
        return ADrop(*ARange);
    });
}

void TWrenpadAllCodeFoldingRanges::Relink(TWrenpadCodeFoldingRange *ARange, TWrenpadCodeFoldingRange *AParent,
                                          int ALevel)
{
    const int delta = ALevel - ARange->FoldRangeLevel;
    if (AParent && Remove(ARange))
        AParent->SubCodeFoldingRanges().FList.push_back(ARange);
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

// TWrenpadCodeFoldings

IWrenpadFoldRange *TWrenpadCodeFoldings::GetCollapsableFoldRange(int ALine) const
{
    if (ALine < 1 || ALine >= int(RangeFromLine.size()))
        return nullptr;
    IWrenpadFoldRange *range = RangeFromLine[size_t(ALine)];
    return range && range->Collapsable() ? range : nullptr;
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

void TWrenpadCodeFoldings::UpdateFoldRangeLookup(const TWrenpadCodeFoldingContext &AContext)
{
    if (AContext.SimpleMode || !AContext.Visible)
        return;
    Exists = false;
    const size_t length = size_t(std::max(AContext.LineCount, 0)) + 1;
    RangeFromLine.assign(length, nullptr);
    RangeToLine.assign(length, nullptr);
    const bool treeLine = AContext.Options.Contains(TWrenpadCodeFoldingOption::cfoShowTreeLine);
    if (treeLine)
        TreeLine.assign(length, false);
    else
        TreeLine.clear();

    // Backwards, so that of two ranges on one line the one created first is entered last and wins.
    for (int i = AllRanges->AllCount() - 1; i >= 0; --i) {
        IWrenpadFoldRange *range = AllRanges->Items(i);
        if (!range || range->ParentCollapsed())
            continue;
        // One line is a range only when its region ends its token on the previous line, which is
        // when it is collapsable.
        if (range->FromLine() == range->ToLine() && !range->Collapsable())
            continue;
        if (range->FromLine() < 1 || range->FromLine() > AContext.LineCount)
            continue;
        RangeFromLine[size_t(range->FromLine())] = range;
        Exists = true;
        // A last line past the document (the text shrank before a rescan) has no entry to take it.
        if (range->Collapsable() && range->ToLine() >= 1 && size_t(range->ToLine()) < length)
            RangeToLine[size_t(range->ToLine())] = range;
    }

    if (treeLine) {
        size_t line = 1;
        while (line < length) {
            IWrenpadFoldRange *range = RangeFromLine[line++];
            if (!range)
                continue;
            while (line < length && RangeToLine[line] != range)
                TreeLine[line++] = true;
        }
    }
}

void TWrenpadCodeFoldings::ForgetInLookups(const IWrenpadFoldRange *ARange)
{
    IWrenpadFoldRange *const range = const_cast<IWrenpadFoldRange *>(ARange);
    std::replace(RangeFromLine.begin(), RangeFromLine.end(), range,
                 static_cast<IWrenpadFoldRange *>(nullptr));
    std::replace(RangeToLine.begin(), RangeToLine.end(), range, static_cast<IWrenpadFoldRange *>(nullptr));
}

void TWrenpadCodeFoldings::CodeFoldingLinesDeleted(int AFirstLine, int ACount)
{
    if (ACount <= 0)
        return;
    for (int line = AFirstLine + ACount - 1; line >= AFirstLine; --line) {
        if (line < 1 || line >= int(RangeFromLine.size()))
            continue;
        if (IWrenpadFoldRange *range = RangeFromLine[size_t(line)]) {
            // The lookups must not keep the freed range until they are rebuilt.
            ForgetInLookups(range);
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
