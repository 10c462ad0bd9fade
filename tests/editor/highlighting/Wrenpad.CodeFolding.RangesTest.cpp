/*
 * Checks fold ranges at three levels: the lookups from a line to a range, the upkeep when lines
 * are inserted or deleted, and the lists that form the tree. Ranges are added to the store first,
 * and the lookups reflect them only after an update. The fixed cases give expected lines by hand.
 * The two random tests compare the real structures with simple models, a table with one entry per
 * line and a set of plain vectors, after each round of edits.
 */
#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

// The fold-range tree the fold state holds unless it is given another store.
TWrenpadAllCodeFoldingRanges &Tree(TWrenpadCodeFoldings &AFolds)
{
    // The cast is unchecked, so these helpers hold only while the fold state keeps its default
    // store.
    return static_cast<TWrenpadAllCodeFoldingRanges &>(*AFolds.AllRanges);
}

// A document of LineCount lines with folding shown, and the control's fold state.
class CodeFoldingRanges : public ::testing::Test
{
protected:
    TWrenpadCodeFoldings Folds;
    // Thirty lines, with both flags set so that lookups are made. Changing either flag alone
    // yields none, as the end of the first test shows.
    TWrenpadCodeFoldingContext Context{30, false, true, {}};

    // Adds to the parent's child list, or to the root list without a parent. The level is the
    // parent's plus one, so a root range has 0 and its grandchild 2. Collapsing relies on these
    // levels to record which ancestor hid a range.
    TWrenpadCodeFoldingRange *Add(int AFrom, int ATo, TWrenpadCodeFoldingRange *AParent = nullptr,
                                  TWrenpadCodeFoldingRegionItem *AItem = nullptr)
    {
        TWrenpadCodeFoldingRanges &list = AParent ? AParent->SubCodeFoldingRanges() : Tree(Folds).Root();
        return list.Add(&Tree(Folds), AFrom, 0, AParent ? AParent->FoldRangeLevel + 1 : 0, AItem, ATo);
    }
    void Update() { Folds.UpdateFoldRangeLookup(Context); }
    // The collapse of the fold commands, as far as the upkeep needs it.
    static void Collapse(TWrenpadCodeFoldingRange *ARange)
    {
        ARange->SetCollapsed(true);
        ARange->SetParentCollapsedOfSubCodeFoldingRanges(true, ARange->FoldRangeLevel);
    }
    static std::pair<int, int> Lines(const TWrenpadCodeFoldingRange *ARange)
    {
        return {ARange->FromLine(), ARange->ToLine()};
    }
};

TEST_F(CodeFoldingRanges, LookupsShowTheFirstRangeOfALineAndOnlyCollapsableOnes)
{
    TWrenpadCodeFoldingRegionItem previousLine;
    previousLine.TokenEndIsPreviousLine = true;
    TWrenpadCodeFoldingRange *first = Add(2, 5);
    TWrenpadCodeFoldingRange *second = Add(2, 9);
    TWrenpadCodeFoldingRange *oneLine = Add(12, 12);
    TWrenpadCodeFoldingRange *oneLineEndingBefore = Add(14, 14, nullptr, &previousLine);
    Add(40, 45); // past the document
    Update();

    EXPECT_TRUE(Folds.Exists);
    ASSERT_EQ(Folds.RangeFromLine.size(), 31u);
    EXPECT_EQ(Folds.RangeFromLine[2], first);
    EXPECT_EQ(Folds.RangeToLine[5], first);
    EXPECT_EQ(Folds.RangeToLine[9], second);
    EXPECT_EQ(Folds.RangeFromLine[12], nullptr);
    EXPECT_FALSE(oneLine->Collapsable());
    EXPECT_EQ(Folds.RangeFromLine[14], oneLineEndingBefore);
    EXPECT_EQ(Folds.RangeToLine[14], oneLineEndingBefore);
    EXPECT_EQ(Folds.GetCollapsableFoldRange(2), first);
    EXPECT_EQ(Folds.GetCollapsableFoldRange(0), nullptr);
    EXPECT_EQ(Folds.GetCollapsableFoldRange(31), nullptr);
    EXPECT_TRUE(Folds.TreeLine.empty());

    // Hidden or switched off: no lookups.
    Collapse(first);
    // This range is created after its parent collapsed, so the earlier pass over the descendants
    // could not reach it and the hidden flag is set by hand.
    Add(3, 4, first)->SetParentCollapsed(true);
    Update();
    EXPECT_EQ(Folds.RangeFromLine[3], nullptr);
    TWrenpadCodeFoldings simple;
    Tree(simple).Root().Add(&Tree(simple), 1, 0, 0, nullptr, 3);
    simple.UpdateFoldRangeLookup({30, true, true, {}});
    simple.UpdateFoldRangeLookup({30, false, false, {}});
    EXPECT_TRUE(simple.RangeFromLine.empty());
}

TEST_F(CodeFoldingRanges, TreeLineMarksTheLinesInsideOutermostRanges)
{
    Context = {12, false, true, {TWrenpadCodeFoldingOption::cfoShowTreeLine}};
    // The range 2..6 marks 3, 4 and 5, leaving out its own first and last lines. The nested 3..5
    // adds nothing, since the walk passes over it to the outer end, and 8..10 marks only 9.
    TWrenpadCodeFoldingRange *outer = Add(2, 6);
    Add(3, 5, outer);
    Add(8, 10);
    Update();
    std::vector<int> marked;
    for (size_t i = 0; i < Folds.TreeLine.size(); ++i)
        if (Folds.TreeLine[i])
            marked.push_back(int(i));
    EXPECT_EQ(marked, (std::vector<int>{3, 4, 5, 9}));
}

// The lookups as one entry per line would hold them: every visible range in the flat list, the
// first created of a line winning, and the tree line walked line by line.
struct TDenseLookups
{
    std::vector<IWrenpadFoldRange *> From;
    std::vector<IWrenpadFoldRange *> To;
    std::vector<bool> Tree;
};

// Builds the expected tables directly from the flat list, without the sparse structure under test.
// A rule changed in the real lookups has to be changed here too.
TDenseLookups DenseLookups(const IWrenpadFoldStore &AStore, int ALineCount)
{
    const size_t length = size_t(ALineCount) + 1;
    TDenseLookups dense{std::vector<IWrenpadFoldRange *>(length), std::vector<IWrenpadFoldRange *>(length),
                        std::vector<bool>(length)};
    for (int i = AStore.AllCount() - 1; i >= 0; --i) {
        IWrenpadFoldRange *range = AStore.Items(i);
        if (!range || range->ParentCollapsed() ||
            (range->FromLine() == range->ToLine() && !range->Collapsable()) || range->FromLine() < 1 ||
            range->FromLine() > ALineCount)
            continue;
        dense.From[size_t(range->FromLine())] = range;
        // A range may start inside the document and end past it. It then has a start entry but no
        // end entry, and the check keeps the write within the table.
        if (range->Collapsable() && range->ToLine() >= 1 && size_t(range->ToLine()) < length)
            dense.To[size_t(range->ToLine())] = range;
    }
    for (size_t line = 1; line < length;) {
        IWrenpadFoldRange *range = dense.From[line++];
        if (range)
            while (line < length && dense.To[line] != range)
                dense.Tree[line++] = true;
    }
    return dense;
}

// Random ranges in random order: nested, overlapping, on one line, several on a line, past the end,
// collapsed with hidden ranges inside; then lines inserted and deleted before the lookups are made
// again. The lookups read line by line, and the nearest-entry reads, equal the dense tables.
TEST_F(CodeFoldingRanges, SparseLookupsReadAsTablesOfEveryLine)
{
    // A fixed seed makes each run draw the same sequence, so a failing round and line can be
    // reproduced.
    std::mt19937 random(20261217);
    // Gives a number from 0 to ACount - 1. The count must be at least 1, which is why the pick
    // among earlier ranges is guarded by a check for an empty list.
    const auto pick = [&](int ACount) { return int(random() % unsigned(ACount)); };
    TWrenpadCodeFoldingRegionItem previousLine;
    previousLine.TokenEndIsPreviousLine = true;
    for (int round = 0; round < 300; ++round) {
        Folds.Clear();
        const int lineCount = 1 + pick(60);
        Context = {lineCount, false, true,
                   pick(2) ? TWrenpadCodeFoldingOptions{TWrenpadCodeFoldingOption::cfoShowTreeLine}
                           : TWrenpadCodeFoldingOptions{}};
        std::vector<TWrenpadCodeFoldingRange *> made;
        const bool ordered = pick(2) == 0;
        int line = 1;
        for (int count = pick(25); count > 0; --count) {
            // Mostly in line order, as a scan makes them, nested in an earlier range now and then.
            const int from = ordered ? (line += pick(3)) : 1 + pick(lineCount + 5);
            const int to = from + (pick(4) == 0 ? 0 : pick(15));
            TWrenpadCodeFoldingRange *parent = nullptr;
            // The parent is drawn without comparing lines, so a child need not lie inside it. The
            // lookups must cope with that as well as with proper nesting.
            if (!made.empty() && pick(3) == 0)
                parent = made[size_t(pick(int(made.size())))];
            made.push_back(Add(from, to, parent, pick(3) == 0 ? &previousLine : nullptr));
        }
        // Collapsing waits until all ranges exist, so the pass over the descendants reaches every
        // one of them. Ranges already hidden are left out.
        for (TWrenpadCodeFoldingRange *range : made)
            if (pick(6) == 0 && !range->ParentCollapsed())
                Collapse(range);
        // The line count in the context stays as it was while lines go in and out, so insertions
        // push ranges past the end and the next update has to leave them out.
        for (int step = 0; step < 4; ++step) {
            Update();
            const TDenseLookups dense = DenseLookups(*Folds.AllRanges, lineCount);
            ASSERT_EQ(Folds.RangeFromLine.size(), dense.From.size());
            ASSERT_EQ(Folds.RangeToLine.size(), dense.To.size());
            // Reads two positions beyond the tables as well: there the sparse lookups must answer
            // with null or false instead of failing.
            for (size_t at = 0; at < dense.From.size() + 2; ++at) {
                const auto denseAt = [&](const std::vector<IWrenpadFoldRange *> &ATable) {
                    return at < ATable.size() ? ATable[at] : nullptr;
                };
                ASSERT_EQ(Folds.RangeFromLine[at], denseAt(dense.From)) << round << " line " << at;
                ASSERT_EQ(Folds.RangeToLine[at], denseAt(dense.To)) << round << " line " << at;
                if (Context.Options.Contains(TWrenpadCodeFoldingOption::cfoShowTreeLine)) {
                    ASSERT_EQ(Folds.TreeLine[at], at < dense.Tree.size() && dense.Tree[at])
                        << round << " " << at;
                }
                // The nearest starts and the nearest start or end at or before the line.
                IWrenpadFoldRange *after = nullptr;
                // The plain scan looks from the line itself onwards, so a range starting exactly
                // there counts as the nearest one.
                for (size_t l = at; l < dense.From.size() && !after; ++l)
                    after = dense.From[l];
                IWrenpadFoldRange *before = nullptr;
                int previous = 0;
                // A position past the end is pulled back to the last entry before scanning down.
                // Index 0 is not a line, so the scans stop above it, and a previous line of 0
                // means that none was found.
                for (size_t l = std::min(at, dense.From.size() - 1); l > 0 && !before; --l)
                    before = dense.From[l];
                for (size_t l = std::min(at, dense.From.size() - 1); l > 0 && !previous; --l)
                    if (dense.From[l] || dense.To[l])
                        previous = int(l);
                EXPECT_EQ(Folds.RangeFromLine.AtOrAfter(int(at)), after) << round << " " << at;
                EXPECT_EQ(Folds.RangeFromLine.AtOrBefore(int(at)), before) << round << " " << at;
                EXPECT_EQ(Folds.PreviousLookupLine(int(at)), previous) << round << " " << at;
            }
            EXPECT_EQ(Folds.Exists, std::any_of(dense.From.begin(), dense.From.end(),
                                                [](const IWrenpadFoldRange *R) { return R != nullptr; }));
            // Lines go in or out somewhere; deleted first lines take their ranges with them, and no
            // lookup keeps one of those.
            const int at = 1 + pick(lineCount);
            if (pick(2)) {
                Folds.MoveCodeFoldingRanges(at, 1 + pick(4));
            } else {
                Folds.CodeFoldingLinesDeleted(at, 1 + pick(4));
                // Compares addresses only. An entry left behind would point at a freed range, so
                // reading its lines to identify it would be undefined behaviour.
                const auto stored = [this](const IWrenpadFoldRange *ARange) {
                    for (int i = 0; i < Folds.AllRanges->AllCount(); ++i)
                        if (Folds.AllRanges->Items(i) == ARange)
                            return true;
                    return false;
                };
                for (const TWrenpadFoldLineTable *table : {&Folds.RangeFromLine, &Folds.RangeToLine})
                    for (const IWrenpadFoldRange *left : *table)
                        EXPECT_TRUE(stored(left)) << round << " a deleted range is still entered";
            }
            // A mismatch in the checks that do not abort would repeat through the remaining
            // rounds, so the test ends with the first step that failed.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(CodeFoldingRanges, InsertedAndDeletedLinesMoveWidenOrDeleteRanges)
{
    // Each case: lines inserted (positive) or deleted (negative) at a line of a range 5..10.
    const struct
    {
        int Line;
        int Count;
        std::pair<int, int> Expected;
    } cases[] = {
        {5, 2, {7, 12}},  // on its first line: moves
        {3, 2, {7, 12}},  // above: moves
        {7, 2, {5, 12}},  // inside: widens
        {10, 1, {5, 11}}, // on its last line: widens
        {11, 3, {5, 10}}, // below: stays
        {2, -2, {3, 8}},  // deleted above: moves up
        {7, -2, {5, 8}},  // deleted inside: narrows
    };
    for (const auto &c : cases) {
        Folds.Clear();
        TWrenpadCodeFoldingRange *range = Add(5, 10);
        Update();
        if (c.Count > 0)
            Folds.MoveCodeFoldingRanges(c.Line, c.Count);
        else
            Folds.CodeFoldingLinesDeleted(c.Line, -c.Count);
        EXPECT_EQ(Lines(range), c.Expected) << c.Line << " " << c.Count;
    }
}

TEST_F(CodeFoldingRanges, DeletingTheFirstLineDeletesTheRangeAndTheOnesBelowMoveUp)
{
    int marginChanges = 0;
    Folds.OnLeftMarginChanged = [&] { ++marginChanges; };
    TWrenpadCodeFoldingRange *above = Add(1, 3);
    // The pointer is not kept, because this range is freed by the deletion below and only the
    // other two may be read afterwards.
    Add(5, 10);
    TWrenpadCodeFoldingRange *below = Add(12, 15);
    Update();
    Folds.CodeFoldingLinesDeleted(5, 1);
    EXPECT_EQ(Folds.AllRanges->AllCount(), 2);
    EXPECT_EQ(Tree(Folds).Root().Count(), 2);
    EXPECT_EQ(Folds.RangeFromLine[5], nullptr); // nothing points at the freed range
    EXPECT_EQ(Folds.RangeToLine[10], nullptr);
    EXPECT_EQ(Lines(above), (std::pair{1, 3}));
    EXPECT_EQ(Lines(below), (std::pair{11, 14}));
    // The whole deletion raises one notification, although it removes one range and moves another.
    EXPECT_EQ(marginChanges, 1);
    Update();
    EXPECT_EQ(Folds.RangeFromLine[11], below);
    Folds.CodeFoldingLinesDeleted(1, 0);
    EXPECT_EQ(marginChanges, 1);
}

TEST_F(CodeFoldingRanges, ChildrenOfADeletedCollapsedRangeStayInTheTreeAndVisible)
{
    TWrenpadCodeFoldingRange *outer = Add(1, 20);
    TWrenpadCodeFoldingRange *parent = Add(5, 12, outer);
    TWrenpadCodeFoldingRange *child = Add(6, 8, parent);
    Add(9, 10, parent);
    Collapse(parent);
    Update();
    EXPECT_TRUE(child->ParentCollapsed());
    Folds.CodeFoldingLinesDeleted(5, 1);
    // The two children take their parent's place under the outer range, so the count is 2 although
    // the outer range had a single child before.
    ASSERT_EQ(outer->SubCodeFoldingRanges().Count(), 2);
    EXPECT_EQ(outer->SubCodeFoldingRanges().Items(0), child);
    EXPECT_FALSE(child->ParentCollapsed());
    // -1 stands for hidden by no ancestor. Without this reset the child would stay invisible with
    // no collapsed parent left to expand. Its lines also move up by the one deleted: 6..8 becomes
    // 5..7.
    EXPECT_EQ(child->CollapsedBy, -1);
    EXPECT_EQ(Lines(child), (std::pair{5, 7}));
    Update();
    EXPECT_EQ(Folds.RangeFromLine[5], child);
}

TEST_F(CodeFoldingRanges, CollapsedStateFollowsInsertedLines)
{
    // Outside an update bracket: a collapsed range moves with its hidden descendants.
    TWrenpadCodeFoldingRange *block = Add(4, 10);
    TWrenpadCodeFoldingRange *inner = Add(5, 7, block);
    Collapse(block);
    Update();
    // Inserting at the block's own first line moves it whole instead of widening it: 4..10 becomes
    // 6..12, and the hidden 5..7 becomes 7..9 along with it.
    Folds.MoveCodeFoldingRanges(4, 2);
    EXPECT_EQ(Lines(block), (std::pair{6, 12}));
    EXPECT_EQ(Lines(inner), (std::pair{7, 9}));
    Folds.MoveCodeFoldingRanges(1, 1);
    EXPECT_EQ(Lines(inner), (std::pair{8, 10}));

    // Inside an update bracket: the first lines are saved, the scan builds the ranges anew, and the
    // block is collapsed again at its new place.
    Folds.Clear();
    Collapse(Add(4, 10));
    // The helper collapses the range only, so the flag is set by hand before the backup is taken.
    Folds.AnyCollapsed = true;
    Update();
    Folds.SaveCollapsedBackup(Context);
    EXPECT_EQ(Folds.AllRanges->AllCount(), 0);
    Folds.MoveCollapsedBackup(Context, 0, 3);  // three lines typed above it
    Folds.MoveCollapsedBackup(Context, 20, 5); // below it
    // A range that was not collapsed before: the restore has to match by line and leave this one
    // open.
    Tree(Folds).Root().Add(&Tree(Folds), 2, 0, 0, nullptr, 3);
    TWrenpadCodeFoldingRange *rescanned = Tree(Folds).Root().Add(&Tree(Folds), 7, 0, 0, nullptr, 13);
    Update();
    // The restore finds the ranges but leaves the collapsing to this callback. Without it the
    // final state could not be reached.
    Folds.OnCollapse = [](IWrenpadFoldRange *ARange) {
        Collapse(static_cast<TWrenpadCodeFoldingRange *>(ARange));
    };
    Folds.RestoreCollapsedFolds(Context);
    EXPECT_TRUE(rescanned->Collapsed());
    EXPECT_FALSE(Folds.AllRanges->Items(0)->Collapsed());
    EXPECT_EQ(Folds.CollapsedBackup, nullptr);
}

TEST_F(CodeFoldingRanges, SetParentCollapsedKeepsRangesHiddenByAnotherAncestor)
{
    TWrenpadCodeFoldingRange *outer = Add(1, 20);
    TWrenpadCodeFoldingRange *middle = Add(2, 10, outer);
    TWrenpadCodeFoldingRange *inner = Add(3, 5, middle);
    TWrenpadCodeFoldingRange *other = Add(12, 14, outer);
    Collapse(middle); // hides inner by level 1
    // The inner range keeps level 1, that of its nearer collapsed ancestor, instead of being
    // overwritten with 0.
    Collapse(outer);  // hides middle and other by level 0; inner stays hidden by middle
    EXPECT_EQ(inner->CollapsedBy, 1);
    EXPECT_EQ(other->CollapsedBy, 0);
    outer->SetCollapsed(false);
    // Releasing with level 0 frees only the ranges hidden by that level. The inner one recorded 1,
    // so it stays hidden while the middle range is still collapsed.
    outer->SetParentCollapsedOfSubCodeFoldingRanges(false, 0);
    EXPECT_FALSE(middle->ParentCollapsed());
    EXPECT_FALSE(other->ParentCollapsed());
    EXPECT_TRUE(inner->ParentCollapsed());
}

// The tree as plain lists: each range by its first line, which the test makes unique.
struct TFoldTreeModel
{
    std::vector<int> Flat;
    std::map<int, std::vector<int>> Children; // -1: the root list
    std::map<int, int> Parent;

    void Add(int AId, int AParent)
    {
        Children[AParent].push_back(AId);
        Parent[AId] = AParent;
        Flat.push_back(AId);
    }
    // The children move up into the gap, in order: with a root list of 1, 2, 3 and children 4, 5
    // under 2, deleting 2 leaves 1, 4, 5, 3.
    void Delete(int AId)
    {
        std::vector<int> &list = Children[Parent[AId]];
        // erase returns the position after the removed id, which is where the children go. Looking
        // up Children below may add a map entry, but std::map keeps references to its other values
        // valid, so the list and the position still hold.
        auto place = list.erase(std::find(list.begin(), list.end(), AId));
        const std::vector<int> moved = Children[AId];
        list.insert(place, moved.begin(), moved.end());
        for (int child : moved)
            Parent[child] = Parent[AId];
        Children.erase(AId);
        Parent.erase(AId);
        std::erase(Flat, AId);
    }
    // Rebuilds the child lists from the old ones in one walk. A dropped id contributes its
    // surviving descendants to the list it would have been in, through several dropped levels if
    // need be.
    void DeleteWhere(const std::function<bool(int)> &ADrop)
    {
        std::map<int, std::vector<int>> old;
        old.swap(Children);
        const std::function<void(int, int)> walk = [&](int ANode, int ATarget) {
            for (int child : old[ANode]) {
                if (ADrop(child)) {
                    walk(child, ATarget);
                    continue;
                }
                Children[ATarget].push_back(child);
                Parent[child] = ATarget;
                walk(child, child);
            }
        };
        walk(-1, -1);
        // The ids to forget are taken from Flat, so this has to run before Flat itself is
        // filtered.
        for (int id : Flat)
            if (ADrop(id))
                Parent.erase(id);
        std::erase_if(Flat, ADrop);
    }
    // Climbs the parent links up to the root. An id counts as part of its own subtree.
    bool InSubtree(int AId, int ARoot) const
    {
        for (int node = AId; node != -1; node = Parent.at(node))
            if (node == ARoot)
                return true;
        return false;
    }
};

// The list can be read by index or by iterator, and the callers check both ways because each could
// go wrong on its own.
std::vector<int> ListIds(const TWrenpadCodeFoldingRanges &AList, bool AByIndex)
{
    std::vector<int> result;
    if (AByIndex)
        for (int i = 0; i < AList.Count(); ++i)
            result.push_back(AList.Items(i)->FromLine());
    else
        for (const TWrenpadCodeFoldingRange *range : AList)
            result.push_back(range->FromLine());
    return result;
}

TEST(CodeFoldingRangeTree, RandomAddsDeletesAndRelinksKeepEveryListAsPlainListsWould)
{
    std::mt19937 random(44);
    const auto pick = [&](size_t ACount) { return size_t(random() % ACount); };
    for (int round = 0; round < 20; ++round) {
        TWrenpadAllCodeFoldingRanges store;
        TFoldTreeModel model;
        std::map<int, TWrenpadCodeFoldingRange *> byId;
        int next = 1;
        for (int step = 0; step < 300; ++step) {
            const size_t what = pick(10);
            // Out of ten draws, five add a range, two delete one, one deletes by condition and two
            // relink. An empty tree forces an add, so the later branches always have something to
            // pick from.
            if (what < 5 || model.Flat.empty()) {
                const int parent =
                    model.Flat.empty() || pick(4) == 0 ? -1 : model.Flat[pick(model.Flat.size())];
                TWrenpadCodeFoldingRanges &list =
                    parent < 0 ? store.Root() : byId[parent]->SubCodeFoldingRanges();
                // The first line doubles as the id and is not reused within a round. The level is
                // passed as 0 throughout, since only the lists are compared.
                byId[next] = list.Add(&store, next, 0, 0, nullptr, next + 1);
                model.Add(next++, parent);
            } else if (what < 7) {
                const int id = model.Flat[pick(model.Flat.size())];
                store.Delete(byId[id]);
                byId.erase(id);
                model.Delete(id);
            } else if (what < 8) {
                // Drops one remainder class at a time: modulus 3 with rest 1 removes 1, 4, 7 and
                // so on, wherever they stand in the tree.
                const int modulus = 2 + int(pick(5));
                const int rest = int(pick(size_t(modulus)));
                const auto drop = [&](int AId) { return AId % modulus == rest; };
                store.DeleteWhere(
                    [&](const TWrenpadCodeFoldingRange &ARange) { return drop(ARange.FromLine()); });
                model.DeleteWhere(drop);
                std::erase_if(byId, [&](const auto &AEntry) { return drop(AEntry.first); });
            } else {
                // A top-level range moves under a range outside its own subtree.
                const std::vector<int> &top = model.Children[-1];
                if (top.empty())
                    continue;
                const int id = top[pick(top.size())];
                const int parent = model.Flat[pick(model.Flat.size())];
                // Moving a range under itself or a descendant would close a loop cut off from the
                // root. Nothing has changed at this point, so the comparison is skipped as well.
                if (model.InSubtree(parent, id))
                    continue;
                store.Relink(byId[id], byId[parent], 0);
                // The moved range goes to the end of its new parent's list, while the flat list
                // keeps its order.
                std::erase(model.Children[-1], id);
                model.Children[parent].push_back(id);
                model.Parent[id] = parent;
            }
            // The flat list, the root and every child list, read by index and walked.
            std::vector<int> flat;
            for (int i = 0; i < store.AllCount(); ++i)
                flat.push_back(store.Items(i)->FromLine());
            ASSERT_EQ(flat, model.Flat) << round << " " << step;
            ASSERT_EQ(ListIds(store.Root(), true), model.Children[-1]) << round << " " << step;
            ASSERT_EQ(ListIds(store.Root(), false), model.Children[-1]) << round << " " << step;
            for (const auto &[id, range] : byId) {
                ASSERT_EQ(ListIds(range->SubCodeFoldingRanges(), true), model.Children[id]) << id;
                ASSERT_EQ(ListIds(range->SubCodeFoldingRanges(), false), model.Children[id]) << id;
            }
        }
    }
}

TEST(CodeFoldingRangeTree, RangesRemovedFromAListAreInNoList)
{
    TWrenpadAllCodeFoldingRanges store;
    TWrenpadCodeFoldingRange *outer = store.Root().Add(&store, 1, 0, 0, nullptr, 9);
    TWrenpadCodeFoldingRange *inner = outer->SubCodeFoldingRanges().Add(&store, 2, 0, 1, nullptr, 3);
    // Removing from the wrong list reports false and must leave the range where it is, as the next
    // call still finds it there.
    EXPECT_FALSE(store.Root().Remove(inner)); // not in the root list
    EXPECT_TRUE(outer->SubCodeFoldingRanges().Remove(inner));
    EXPECT_FALSE(outer->SubCodeFoldingRanges().Remove(inner));
    EXPECT_EQ(outer->SubCodeFoldingRanges().Count(), 0);
    EXPECT_EQ(outer->SubCodeFoldingRanges().First(), nullptr);
    EXPECT_THROW(outer->SubCodeFoldingRanges().Items(0), EListError);
    // Clearing frees the ranges, so the earlier pointers are not read again after this.
    store.ClearAll();
    EXPECT_EQ(store.AllCount(), 0);
    EXPECT_EQ(store.Root().Count(), 0);
    // The store fills again after a clear.
    TWrenpadCodeFoldingRange *again = store.Root().Add(&store, 4, 0, 0, nullptr, 6);
    EXPECT_EQ(store.Items(0), again);
    EXPECT_EQ(store.Root().Items(0)->FromLine(), 4);
}

} // namespace
