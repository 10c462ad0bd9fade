/*
 * Checks a list of pattern rules from which one is picked for a line of text, and the defaults,
 * indexed access and copying of those rules. The tests fill Items() directly or through AddRule
 * and then ask FindMatch, which gives a pointer to the winning item or null. Matching works only
 * on an active object, so a test that expects a match calls SetActive(true) first or copies from
 * an active source.
 */
#include "editor/model/Wrenpad.HighlightLine.h"

#include <gtest/gtest.h>

namespace {

// The returned reference points at the item inside the collection, so a caller can go on changing
// the rule. It has to survive later additions: caseRule below is still changed after a fourth rule
// was added.
TWrenpadHighlightLineItem &AddRule(TWrenpadHighlightLine &ALine, const QString &APattern, TColor ABackground)
{
    TWrenpadHighlightLineItem &item = ALine.Items().Add();
    item.SetPattern(APattern);
    item.SetBackground(ABackground);
    return item;
}

} // namespace

TEST(WrenpadHighlightLineTest, DefaultsOfTheObjectAndOfANewItem)
{
    TWrenpadHighlightLine line;
    EXPECT_FALSE(line.Active());
    EXPECT_EQ(line.MaxLineLength(), 200);
    EXPECT_EQ(line.Items().Count(), 0);
    EXPECT_FALSE(line.IsItemsStored());
    TWrenpadHighlightLineItem &item = line.Items().Add();
    EXPECT_TRUE(line.IsItemsStored());
    EXPECT_FALSE(item.Imported);
    EXPECT_EQ(item.Background(), clNone);
    EXPECT_EQ(item.Foreground(), clNone);
    // 5 is binary 101, so a new item starts with two option bits set.
    EXPECT_EQ(item.Options().ToBits(), 5u);
    EXPECT_EQ(item.DisplayName(), QStringLiteral("(unnamed)"));
    item.SetPattern(QStringLiteral("^TODO"));
    EXPECT_EQ(item.DisplayName(), QStringLiteral("^TODO"));
}

TEST(WrenpadHighlightLineTest, InsertPutsADefaultItemBeforeTheOthers)
{
    TWrenpadHighlightLineItems items;
    for (const char *p : {"a", "b", "c"})
        items.Add().SetPattern(QString::fromLatin1(p));
    // The three items move up by one: "a" goes from index 0 to 1 and "c" from 2 to 3.
    TWrenpadHighlightLineItem &inserted = items.Insert(0);
    EXPECT_EQ(&inserted, &items.Items(0));
    ASSERT_EQ(items.Count(), 4);
    EXPECT_TRUE(items.Items(0).Pattern().isEmpty());
    EXPECT_EQ(items.Items(1).Pattern(), QStringLiteral("a"));
    EXPECT_EQ(items.Items(3).Pattern(), QStringLiteral("c"));
    EXPECT_THROW(items.Items(4), EListError);
    EXPECT_THROW(items.Insert(6), EListError);
    EXPECT_THROW(items.Items(-1), EListError);
}

TEST(WrenpadHighlightLineTest, LastMatchingRuleWinsWithinTheMatchedLength)
{
    TWrenpadHighlightLine line;
    AddRule(line, QStringLiteral("error"), clRed);
    AddRule(line, QStringLiteral("fatal"), clMaroon);
    TWrenpadHighlightLineItem &caseRule = AddRule(line, QStringLiteral("^Note"), clYellow);
    // Without this option "note: fatal" misses the rule and falls back to the "fatal" rule.
    caseRule.SetOption(TWrenpadHighlightLineItemOption::hlIgnoreCase, false);
    AddRule(line, QStringLiteral("([unclosed"), clBlue); // invalid: matches nothing

    EXPECT_EQ(line.FindMatch(QStringLiteral("an error")), nullptr) << "inactive rules apply to nothing";
    line.SetActive(true);
    const struct
    {
        const char *Text;
        TColor Background; // clNone: no rule
    } cases[] = {
        {"an ERROR here", clRed},  {"fatal error", clMaroon}, {"Note: fatal", clYellow},
        {"note: fatal", clMaroon}, {"nothing", clNone},       {"([unclosed", clNone},
    };
    // "fatal error" fits the first two rules and gets clMaroon from the later one. The text
    // "([unclosed" shows that an invalid pattern is not taken literally either.
    for (const auto &c : cases) {
        const TWrenpadHighlightLineItem *match = line.FindMatch(QString::fromLatin1(c.Text));
        EXPECT_EQ(match ? match->Background() : clNone, c.Background) << c.Text;
    }
    // Only the first 5 characters are searched: "error" just fits at the start, but after "12345"
    // it begins too late. The longer line itself is not refused.
    line.SetMaxLineLength(5);
    EXPECT_EQ(line.FindMatch(QStringLiteral("12345error")), nullptr);
    EXPECT_NE(line.FindMatch(QStringLiteral("error12345")), nullptr);

    // A changed pattern is compiled again.
    line.SetMaxLineLength(200);
    caseRule.SetPattern(QStringLiteral("nothing"));
    const TWrenpadHighlightLineItem *match = line.FindMatch(QStringLiteral("nothing"));
    EXPECT_EQ(match, &caseRule);
}

TEST(WrenpadHighlightLineTest, AssignCopiesRulesButNotTheImportedMark)
{
    TWrenpadHighlightLine source;
    source.SetActive(true);
    source.SetMaxLineLength(80);
    TWrenpadHighlightLineItem &rule = AddRule(source, QStringLiteral("x+"), clAqua);
    rule.SetForeground(clNavy);
    rule.SetOptions({TWrenpadHighlightLineItemOption::hlMultiline});
    rule.Imported = true;

    TWrenpadHighlightLine target;
    // Two old rules against one new rule: a count of 1 afterwards proves that Assign replaces the
    // list.
    AddRule(target, QStringLiteral("old"), clRed);
    AddRule(target, QStringLiteral("older"), clRed);
    target.Assign(source);
    EXPECT_TRUE(target.Active());
    EXPECT_EQ(target.MaxLineLength(), 80);
    ASSERT_EQ(target.Items().Count(), 1);
    const TWrenpadHighlightLineItem &copy = target.GetItem(0);
    EXPECT_EQ(copy.Pattern(), QStringLiteral("x+"));
    EXPECT_EQ(copy.Background(), clAqua);
    EXPECT_EQ(copy.Foreground(), clNavy);
    EXPECT_EQ(copy.Options(), TWrenpadHighlightLineItemOptions{TWrenpadHighlightLineItemOption::hlMultiline});
    EXPECT_FALSE(copy.Imported);
    EXPECT_NE(target.FindMatch(QStringLiteral("xx")), nullptr);

    // Storing an item onto itself must not throw.
    target.Items().SetItems(0, target.GetItem(0));
    EXPECT_THROW(target.Assign(rule), EConvertError);
}
