#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"

#include <gtest/gtest.h>

namespace {

// The fold-range tree the fold state holds unless it is given another store.
TWrenpadAllCodeFoldingRanges &Tree(TWrenpadCodeFoldings &AFolds)
{
    return static_cast<TWrenpadAllCodeFoldingRanges &>(*AFolds.AllRanges);
}

// A document of LineCount lines with folding shown, and the control's fold state.
class CodeFoldingRanges : public ::testing::Test
{
protected:
    TWrenpadCodeFoldings Folds;
    TWrenpadCodeFoldingContext Context{30, false, true, {}};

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
    ASSERT_EQ(outer->SubCodeFoldingRanges().Count(), 2);
    EXPECT_EQ(outer->SubCodeFoldingRanges().Items(0), child);
    EXPECT_FALSE(child->ParentCollapsed());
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
    Folds.MoveCodeFoldingRanges(4, 2);
    EXPECT_EQ(Lines(block), (std::pair{6, 12}));
    EXPECT_EQ(Lines(inner), (std::pair{7, 9}));
    Folds.MoveCodeFoldingRanges(1, 1);
    EXPECT_EQ(Lines(inner), (std::pair{8, 10}));

    // Inside an update bracket: the first lines are saved, the scan builds the ranges anew, and the
    // block is collapsed again at its new place.
    Folds.Clear();
    Collapse(Add(4, 10));
    Folds.AnyCollapsed = true;
    Update();
    Folds.SaveCollapsedBackup(Context);
    EXPECT_EQ(Folds.AllRanges->AllCount(), 0);
    Folds.MoveCollapsedBackup(Context, 0, 3);  // three lines typed above it
    Folds.MoveCollapsedBackup(Context, 20, 5); // below it
    Tree(Folds).Root().Add(&Tree(Folds), 2, 0, 0, nullptr, 3);
    TWrenpadCodeFoldingRange *rescanned = Tree(Folds).Root().Add(&Tree(Folds), 7, 0, 0, nullptr, 13);
    Update();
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
    Collapse(outer);  // hides middle and other by level 0; inner stays hidden by middle
    EXPECT_EQ(inner->CollapsedBy, 1);
    EXPECT_EQ(other->CollapsedBy, 0);
    outer->SetCollapsed(false);
    outer->SetParentCollapsedOfSubCodeFoldingRanges(false, 0);
    EXPECT_FALSE(middle->ParentCollapsed());
    EXPECT_FALSE(other->ParentCollapsed());
    EXPECT_TRUE(inner->ParentCollapsed());
}

} // namespace
