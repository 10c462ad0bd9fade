/*
 * Tests named string lists kept in a collection and found by name through their holder. Items are
 * added to the holder's collection, given a name and lines, and read back through lookups that
 * ignore ASCII case. Setting a name trims it and raises when the name is taken, while Assign
 * copies a name without that check, so two items may answer to one name and their order decides.
 * Other tests cover lines made on demand by a callback, positions out of range, copying a whole
 * collection and the trim routine.
 */
#include "app/framework/Vimbrant.MultiStringHolder.h"

#include <gtest/gtest.h>

namespace {

// The item joins the collection before it is named, so when SetName raises, the exception leaves
// from here with the unnamed item already added. Tests use the returned pointer but never delete
// it.
TMyMultiStringHolderCollectionItem *AddNamed(TMyMultiStringHolder &AHolder, const QString &AName,
                                             const QStringList &ALines = {})
{
    auto *item = AHolder.MultipleStrings().Add();
    item->SetName(AName);
    item->Strings() = ALines;
    return item;
}

TEST(MultiStringHolder, NameRulesOnSetting)
{
    struct Case
    {
        const char *Existing;
        const char *Given;
        bool Raises;
        const char *Stored; // the second item's name afterwards
    };
    const Case cases[] = {
        {"Search", "sEaRcH", true, ""},       // another item's name in other ASCII case
        {"Search", "  Search\t", true, ""},   // trimmed before the check
        {"Search", "Searches", false, "Searches"},
        {"Search", " \t\r\n ", false, ""},    // blanks only clear the name
        {"Straße", "STRASSE", false, "STRASSE"}, // only ASCII letters fold
        {"Ärger", "ärger", false, "ärger"},
    };
    // Each case starts from a fresh holder with one named item and a second, unnamed one that is
    // given the name. "  Search\t" is trimmed to "Search", meets the first item and raises;
    // "Searches" merely begins alike and is stored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Given);
        TMyMultiStringHolder holder;
        // The names in the table are UTF-8 bytes, and ß and Ä would be lost in a Latin-1 reading.
        AddNamed(holder, QString::fromUtf8(c.Existing));
        auto *item = holder.MultipleStrings().Add();
        if (c.Raises) {
            try {
                item->SetName(QString::fromUtf8(c.Given));
                ADD_FAILURE() << "no exception";
            } catch (const EKRMultiStringHolderException &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
            }
        } else {
            item->SetName(QString::fromUtf8(c.Given));
        }
        // After a raise this must still be the empty name the item began with.
        EXPECT_EQ(item->Name(), QString::fromUtf8(c.Stored));
        // A refused name does not remove the item, so the count is two on both paths.
        EXPECT_EQ(holder.MultipleStrings().Count(), 2);
    }
}

TEST(MultiStringHolder, OwnNameIsADuplicateAndKeepsTheName)
{
    TMyMultiStringHolder holder;
    auto *item = AddNamed(holder, QStringLiteral("Yes"));
    // The check does not leave out the item being renamed: "YES" folds to its own "Yes" and
    // raises, so a change of case alone is refused.
    EXPECT_THROW(item->SetName(QStringLiteral("YES")), EKRMultiStringHolderException);
    EXPECT_EQ(item->Name(), QStringLiteral("Yes"));
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("yes")), item);
}

TEST(MultiStringHolder, TwoUnnamedItemsAndTheDisplayName)
{
    TMyMultiStringHolder holder;
    // Blanks are trimmed to an empty name, and empty names are exempt from the duplicate check, so
    // both items can stay unnamed.
    auto *a = AddNamed(holder, QStringLiteral("   "));
    auto *b = AddNamed(holder, QString());
    EXPECT_EQ(a->DisplayName(), QStringLiteral("(unnamed)"));
    EXPECT_EQ(b->DisplayName(), QStringLiteral("(unnamed)"));
    b->SetName(QStringLiteral("B"));
    EXPECT_EQ(b->DisplayName(), QStringLiteral("B"));
    // The unnamed lookup finds the first unnamed item, and none once every item has a name.
    EXPECT_EQ(holder.GetItemByName(QString()), a);
    a->SetName(QStringLiteral("A"));
    EXPECT_EQ(holder.GetItemByName(QString()), nullptr);
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("a")), a);
    auto *c = AddNamed(holder, QString());
    // The same lookup gave null a moment ago, so this passes only if an item added after a miss is
    // noticed.
    EXPECT_EQ(holder.GetItemByName(QString()), c);
}

TEST(MultiStringHolder, TextsByName)
{
    TMyMultiStringHolder holder;
    AddNamed(holder, QStringLiteral("Two"), {QStringLiteral("A"), QStringLiteral("B")});
    AddNamed(holder, QStringLiteral("None"));
    AddNamed(holder, QStringLiteral("Blank"), {QString()});
    // The lines are joined with CR LF between them and none after the last: "A" and "B" give
    // "A\r\nB".
    EXPECT_EQ(holder.GetStringByName(QStringLiteral("two")), QStringLiteral("A\r\nB"));
    // A null and an empty QString compare equal, so the text alone cannot tell an item without
    // lines, one with a blank line and a missing item apart. The pointer lookups below can, by
    // returning null.
    EXPECT_EQ(holder.GetStringByName(QStringLiteral("None")), QString());
    EXPECT_EQ(holder.GetStringByName(QStringLiteral("Blank")), QString());
    EXPECT_EQ(holder.GetStringByName(QStringLiteral("Missing")), QString());
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(holder.GetStringsByName(QStringLiteral("Missing")), nullptr);
    // An assertion, because the next line dereferences the result.
    ASSERT_NE(holder.GetStringsByName(QStringLiteral("TWO")), nullptr);
    EXPECT_EQ(holder.GetStringsByName(QStringLiteral("TWO"))->size(), 2);
}

TEST(MultiStringHolder, AssignMayMakeCaseTwinsAndTheFirstWins)
{
    TMyMultiStringHolder holder;
    auto *first = AddNamed(holder, QStringLiteral("Name"), {QStringLiteral("first")});
    auto *second = AddNamed(holder, QStringLiteral("Other"), {QStringLiteral("second")});
    TMyMultiStringHolder source;
    AddNamed(source, QStringLiteral("NAME"), {QStringLiteral("second")});
    // Assign takes over the name unchecked, so "NAME" now stands beside "Name", which SetName
    // would have refused.
    second->Assign(*source.MultipleStrings().GetItem(0));
    EXPECT_EQ(second->Name(), QStringLiteral("NAME"));
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("name")), first);
    // Even the exact spelling of the second item's name finds the first: position in the
    // collection decides, not the closer match.
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("NAME")), first);
    // Renaming the first item away lets the lookup find the twin.
    first->SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("name")), second);
}

TEST(MultiStringHolder, InsertKeepsOrderAndLookupsFollowChanges)
{
    TMyMultiStringHolder holder;
    AddNamed(holder, QStringLiteral("A"));
    AddNamed(holder, QStringLiteral("C"));
    // The new item goes between A and C and moves C to position 2.
    auto *b = holder.MultipleStrings().Insert(1);
    b->SetName(QStringLiteral("B"));
    QStringList order;
    for (int i = 0; i < holder.MultipleStrings().Count(); ++i)
        order << holder.MultipleStrings().GetItem(i)->Name();
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("b")), b);
    b->SetName(QStringLiteral("D"));
    // Renaming has to drop the old name from the lookup as well as add the new one.
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("B")), nullptr);
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("d")), b);
    // The name given up is free again, the new one taken.
    auto *a = holder.MultipleStrings().GetItem(0);
    EXPECT_NO_THROW(a->SetName(QStringLiteral("b")));
    EXPECT_EQ(holder.GetItemByName(QStringLiteral("B")), a);
    // Position 2 is C, and "D" is held by the item at position 1.
    EXPECT_THROW(holder.MultipleStrings().GetItem(2)->SetName(QStringLiteral("D")),
                 EKRMultiStringHolderException);
}

// Lines made on first use: once, only when asked for, through every way of reading them; lines set
// first replace them, and a copy takes the made lines.
TEST(MultiStringHolder, LinesFillOnFirstUseOnce)
{
    TMyMultiStringHolder holder;
    int fills = 0;
    // The counter is shared by all items given this callback, so each check below sees the fills
    // of the whole test: one for "Read", none for "Set" or the copy, and a second for "Edited".
    const auto fill = [&fills] {
        ++fills;
        return QStringList{QStringLiteral("a"), QStringLiteral("b")};
    };
    auto *read = AddNamed(holder, QStringLiteral("Read"));
    read->SetStringsFill(fill);
    auto *set = AddNamed(holder, QStringLiteral("Set"));
    set->SetStringsFill(fill);
    EXPECT_EQ(fills, 0);
    // Asking for the text runs the callback; the Strings call after it reuses the lines, so the
    // count stays at one.
    EXPECT_EQ(holder.GetStringByName(QStringLiteral("Read")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(read->Strings().size(), 2);
    EXPECT_EQ(fills, 1);
    // Lines set outright discard the pending callback, and the later read does not run it.
    set->SetStrings({QStringLiteral("c")});
    EXPECT_EQ(set->Text(), QStringLiteral("c"));
    EXPECT_EQ(fills, 1);
    auto *copy = holder.MultipleStrings().Add();
    copy->SetStringsFill(fill);
    // The target's own pending callback is dropped too. The source's lines were already made, so
    // nothing is filled here.
    copy->Assign(*read);
    EXPECT_EQ(copy->Strings(), read->Strings());
    EXPECT_EQ(fills, 1);
    // An edit through the lines goes to the made ones.
    auto *edited = AddNamed(holder, QStringLiteral("Edited"));
    edited->SetStringsFill(fill);
    // Strings runs the callback before handing out the list, so "z" lands behind "a" and "b"
    // instead of in an empty list.
    edited->Strings().append(QStringLiteral("z"));
    EXPECT_EQ(edited->Text(), QStringLiteral("a\r\nb\r\nz"));
    EXPECT_EQ(fills, 2);
}

TEST(MultiStringHolder, PositionsOutsideRaiseListError)
{
    TMyMultiStringHolder holder;
    AddNamed(holder, QStringLiteral("A"));
    auto &items = holder.MultipleStrings();
    // With one item, 0 is the only position that can be read.
    EXPECT_THROW(items.GetItem(1), EListError);
    EXPECT_THROW(items.GetItem(-1), EListError);
    EXPECT_THROW(items.Insert(3), EListError);
    // The source item is valid here, so the error comes from the target position.
    EXPECT_THROW(items.SetItem(1, *items.GetItem(0)), EListError);
}

TEST(MultiStringHolder, CopyingAHolder)
{
    TMyMultiStringHolder source;
    AddNamed(source, QStringLiteral("A"), {QStringLiteral("1")});
    AddNamed(source, QStringLiteral("B"), {QStringLiteral("2"), QStringLiteral("3")});
    TMyMultiStringHolder copy;
    AddNamed(copy, QStringLiteral("Old"));
    // The target's former contents are replaced, not added to: "Old" goes and two items remain.
    copy.SetMultipleStrings(source.MultipleStrings());
    // A copy that emptied its target first would lose everything here, since target and source are
    // the same collection.
    copy.SetMultipleStrings(copy.MultipleStrings()); // its own collection: nothing happens
    EXPECT_EQ(copy.MultipleStrings().Count(), 2);
    EXPECT_EQ(copy.GetStringByName(QStringLiteral("b")), QStringLiteral("2\r\n3"));
    EXPECT_EQ(copy.GetItemByName(QStringLiteral("Old")), nullptr);
    // The copy is its own: changing it leaves the source.
    copy.GetItemByName(QStringLiteral("A"))->Strings() = QStringList{QStringLiteral("x")};
    EXPECT_EQ(source.GetStringByName(QStringLiteral("A")), QStringLiteral("1"));
}

TEST(MultiStringHolder, TrimRemovesBlanksAndControlsOnly)
{
    // Both ends lose blanks and control characters such as U+0001 and U+001F, while the space
    // inside "Page: %d" stays.
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral(" \t\r\n\x01 Page: %d \x1f")), QStringLiteral("Page: %d"));
    // The no-break space U+00A0 is kept, unlike with QString::trimmed, which would remove it.
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral("   ")), QString());
}

} // namespace
