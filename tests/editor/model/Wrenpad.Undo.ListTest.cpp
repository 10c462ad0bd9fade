/*
 * Checks how an undo list numbers blocks, counts text changes and takes items back, and how undo
 * options are copied. Items added between BeginBlock and EndBlock share a block number, which a
 * test reads back from the item or from the end of the list. Locking stops recording, and the
 * change count follows text changes but not caret or selection moves. The two calls of a block
 * must balance, since an EndBlock too many raises.
 */
#include "editor/model/Wrenpad.Undo.List.h"
#include "editor/model/Wrenpad.Undo.h"

#include <gtest/gtest.h>

namespace {

using R = TWrenpadChangeReason;

class UndoListTest : public ::testing::Test
{
protected:
    // The positions are the same for each item: caret {3, 1}, begin {1, 1}, end {5, 2}, with the
    // character first. A block number of 0 stands for none given.
    void Add(R AReason, const QString &AText = QString(), int ABlock = 0)
    {
        FList.AddChange(AReason, {3, 1}, {1, 1}, {5, 2}, AText, TWrenpadSelectionMode::smNormal, ABlock);
    }

    TWrenpadUndoList FList;
};

} // namespace

TEST_F(UndoListTest, OutermostBlocksTakeNumbersFromElevenNestedOnesShareThem)
{
    FList.BeginBlock();
    Add(R::crInsert);
    FList.BeginBlock();
    Add(R::crDelete);
    FList.EndBlock();
    // The inner EndBlock only leaves the nested level; the outer block is still open and keeps its
    // number 11.
    EXPECT_TRUE(FList.InsideUndoBlock());
    FList.EndBlock();
    EXPECT_FALSE(FList.InsideUndoBlock());
    EXPECT_EQ(FList.Items(0)->ChangeBlockNumber(), 11);
    EXPECT_EQ(FList.Items(1)->ChangeBlockNumber(), 11);

    FList.BeginBlock();
    Add(R::crInsert);
    FList.EndBlock();
    EXPECT_EQ(FList.LastChangeBlockNumber(), 12);

    // A given number is used as it is and leaves the counter.
    FList.BeginBlock(5);
    Add(R::crInsert);
    FList.EndBlock();
    EXPECT_EQ(FList.LastChangeBlockNumber(), 5);
    // The counter stood at 12 before the block with the given number 5, so the next block without
    // one takes 13.
    FList.BeginBlock();
    Add(R::crInsert);
    FList.EndBlock();
    EXPECT_EQ(FList.LastChangeBlockNumber(), 13);

    // Clearing does not give numbers out again; outside a block an item has none unless given one.
    FList.Clear();
    FList.BeginBlock();
    Add(R::crInsert);
    FList.EndBlock();
    EXPECT_EQ(FList.LastChangeBlockNumber(), 14);
    Add(R::crInsert);
    EXPECT_EQ(FList.LastChangeBlockNumber(), 0);
    Add(R::crInsert, QString(), 3);
    EXPECT_EQ(FList.LastChangeBlockNumber(), 3);
}

TEST_F(UndoListTest, UnbalancedEndBlockIsAProgrammingError)
{
    EXPECT_THROW(FList.EndBlock(), EAssertionFailed);
    FList.BeginBlock();
    FList.EndBlock();
    EXPECT_THROW(FList.EndBlock(), EAssertionFailed);
    // The failed call must not push the count below zero, or the next BeginBlock would no longer
    // count as an outermost one.
    EXPECT_EQ(FList.BlockCount(), 0);
}

TEST_F(UndoListTest, OnlyTextChangesCount)
{
    int added = 0;
    FList.OnAddedUndo = [&](TWrenpadUndoList *) { ++added; };
    // These reasons are stored and announced like others, so the handler runs four times while the
    // change count stays at 0.
    const R notCounted[] = {R::crCaret, R::crMultiCaret, R::crSelection, R::crNothing};
    for (R reason : notCounted)
        Add(reason);
    EXPECT_EQ(FList.ChangeCount(), 0);
    EXPECT_FALSE(FList.Changed());
    EXPECT_EQ(added, 4);

    const R counted[] = {R::crInsert,    R::crPaste,  R::crDragDropInsert, R::crDelete,
                         R::crLineBreak, R::crIndent, R::crUnindent};
    for (R reason : counted)
        Add(reason, QStringLiteral("x"));
    EXPECT_EQ(FList.ChangeCount(), 7);
    EXPECT_TRUE(FList.Changed());
    // The four uncounted items and the seven counted ones were all announced: 4 + 7 = 11.
    EXPECT_EQ(added, 11);

    // The item keeps what it was given.
    const TWrenpadUndoItem *item = FList.PeekItem();
    EXPECT_EQ(item->ChangeReason(), R::crUnindent);
    EXPECT_EQ(item->ChangeCaretPosition(), (TWrenpadTextPosition{3, 1}));
    EXPECT_EQ(item->ChangeBeginPosition(), (TWrenpadTextPosition{1, 1}));
    EXPECT_EQ(item->ChangeEndPosition(), (TWrenpadTextPosition{5, 2}));
    EXPECT_EQ(item->ChangeSelectionMode(), TWrenpadSelectionMode::smNormal);
    EXPECT_EQ(FList.LastChangeString(), QStringLiteral("x"));
}

TEST_F(UndoListTest, PoppingUndoesTheCount)
{
    Add(R::crDelete, QStringLiteral("a"));
    Add(R::crCaret);
    std::unique_ptr<TWrenpadUndoItem> caret = FList.PopItem();
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->ChangeReason(), R::crCaret);
    // Changed speaks for the item just popped and not for what is left: it is false after the
    // caret move, although the deletion is still counted, and true after the deletion, although
    // the count is back at 0.
    EXPECT_FALSE(FList.Changed());
    EXPECT_EQ(FList.ChangeCount(), 1);

    std::unique_ptr<TWrenpadUndoItem> deletion = FList.PopItem();
    EXPECT_EQ(deletion->ChangeString(), QStringLiteral("a"));
    EXPECT_TRUE(FList.Changed());
    EXPECT_EQ(FList.ChangeCount(), 0);

    // An empty list answers with null and neutral values, so callers can ask for the last change
    // without checking the count first.
    EXPECT_EQ(FList.PopItem(), nullptr);
    EXPECT_FALSE(FList.CanUndo());
    EXPECT_EQ(FList.LastChangeReason(), R::crNothing);
    EXPECT_EQ(FList.LastChangeBlockNumber(), 0);
    EXPECT_EQ(FList.LastChangeString(), QString());
}

TEST_F(UndoListTest, GroupBreaks)
{
    int added = 0;
    FList.OnAddedUndo = [&](TWrenpadUndoList *) { ++added; };
    // An empty list gets a break; a second one in a row adds nothing.
    FList.AddGroupBreak();
    FList.AddGroupBreak();
    EXPECT_EQ(FList.ItemCount(), 1);
    EXPECT_EQ(FList.LastChangeReason(), R::crGroupBreak);
    EXPECT_EQ(FList.ChangeCount(), 0);
    // A break is stored as an item, yet it neither counts as a change nor calls the handler.
    EXPECT_EQ(added, 0);

    Add(R::crInsert);
    FList.AddGroupBreak();
    // Break, insertion, break: the second break is accepted because a text change now lies between
    // them.
    EXPECT_EQ(FList.ItemCount(), 3);

    // None after an item of a block.
    FList.BeginBlock();
    Add(R::crInsert);
    FList.EndBlock();
    FList.AddGroupBreak();
    // Only the insertion was added. The block has already ended, but its item carries a block
    // number, and that is what keeps the break out.
    EXPECT_EQ(FList.ItemCount(), 4);
    EXPECT_EQ(FList.LastChangeReason(), R::crInsert);
}

TEST_F(UndoListTest, NothingIsRecordedWhileLocked)
{
    // Locks nest, so after two of them a single Unlock still leaves the list closed, and the
    // second insertion is dropped like the first.
    FList.Lock();
    FList.Lock();
    Add(R::crInsert);
    FList.Unlock();
    Add(R::crInsert);
    FList.AddGroupBreak();
    EXPECT_EQ(FList.ItemCount(), 0);
    EXPECT_EQ(FList.ChangeCount(), 0);
    EXPECT_FALSE(FList.Changed());
    FList.Unlock();
    FList.Unlock(); // never below zero
    Add(R::crInsert);
    EXPECT_EQ(FList.ItemCount(), 1);
}

TEST_F(UndoListTest, AssignCopiesItemsAndStateButNotTheCounters)
{
    // The block is left open on purpose, so that there is an open block to copy. The insertion has
    // to come before Lock, which would keep it out.
    FList.BeginBlock();
    Add(R::crInsert, QStringLiteral("abc"));
    FList.Lock();
    FList.SetInsideRedo(true);

    TWrenpadUndoList copy;
    // Gives the target a past of its own, so the checks below can tell what Assign replaces and
    // what it leaves.
    copy.AddChange(R::crDelete, {}, {}, {}, QString(), TWrenpadSelectionMode::smColumn);
    copy.Assign(FList);
    ASSERT_EQ(copy.ItemCount(), 1);
    // Different addresses show that the item was copied. Each list owns its items, so they could
    // not share one.
    EXPECT_NE(copy.Items(0), FList.Items(0));
    EXPECT_EQ(copy.Items(0)->ChangeString(), QStringLiteral("abc"));
    EXPECT_EQ(copy.Items(0)->ChangeBlockNumber(), 11);
    EXPECT_TRUE(copy.InsideUndoBlock());
    EXPECT_EQ(copy.BlockCount(), 1);
    EXPECT_TRUE(copy.InsideRedo());
    EXPECT_TRUE(copy.Locked());
    // Its own counters: the earlier deletion was counted, Clear reset the count.
    EXPECT_EQ(copy.ChangeCount(), 0);
    EXPECT_TRUE(copy.Changed());

    // The copied open block carries the source's number.
    copy.Unlock();
    // The lock was copied as well, so without the Unlock before it this item would be dropped.
    copy.AddChange(R::crInsert, {}, {}, {}, QString(), TWrenpadSelectionMode::smNormal);
    EXPECT_EQ(copy.LastChangeBlockNumber(), 11);
}

TEST(UndoOptionsTest, DefaultsSetOptionAndAssign)
{
    TWrenpadUndo undo;
    EXPECT_EQ(undo.Options(), TWrenpadUndoOptions{TWrenpadUndoOption::uoGroupUndo});
    undo.SetOption(TWrenpadUndoOption::uoUndoAfterSave, true);
    undo.SetOption(TWrenpadUndoOption::uoGroupUndo, false);
    TWrenpadUndo copy;
    // The copy starts with the default grouping option. Assign has to replace the set and not
    // merge into it, or that option would survive.
    copy.Assign(undo);
    EXPECT_EQ(copy.Options(), TWrenpadUndoOptions{TWrenpadUndoOption::uoUndoAfterSave});
}
