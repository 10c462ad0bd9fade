/*
 * Checks the two token tables kept for a language: folding regions, which stay sorted and ignore
 * case, and skip regions, which keep the order of adding and compare exactly. Items are added in a
 * deliberately mixed order and then read back by index or searched by token. An index equal to the
 * count throws in both tables.
 */
#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"
#include "editor/highlighting/Wrenpad.SkipRegions.h"

#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {

TEST(CodeFoldingRegion, ItemsStaySortedAndAnEqualOpenTokenGoesAfterTheOthers)
{
    TWrenpadCodeFoldingRegion region;
    // The flag is set through the reference that Add returns, before further items go in. Later
    // ones sort ahead of this one and move it to index 4, and the flag has to move with it.
    region.Add(QStringLiteral("REPEAT"), QStringLiteral("UNTIL")).NoSubs = true;
    region.Add(QStringLiteral("BEGIN"), QStringLiteral("END"));
    region.Add(QStringLiteral("{"), QStringLiteral("}"));
    region.Add(QStringLiteral("begin"), QStringLiteral("end;")); // equal without regard to case
    region.Add(QStringLiteral("CASE"), QStringLiteral("END"));
    region.Add(QStringLiteral("BEGIN"), QStringLiteral("END."));
    region.Add(QStringLiteral("_X"), QStringLiteral(""));

    // "_" (95) sorts after the capitals and before "{" (123), as a-z count as A-Z.
    const char *expected[][2] = {{"BEGIN", "END"},    {"begin", "end;"}, {"BEGIN", "END."}, {"CASE", "END"},
                                 {"REPEAT", "UNTIL"}, {"_X", ""},        {"{", "}"}};
    ASSERT_EQ(region.Count(), 7);
    for (int i = 0; i < region.Count(); ++i) {
        EXPECT_EQ(region.Items(i).OpenToken, QLatin1String(expected[i][0])) << i;
        EXPECT_EQ(region.Items(i).CloseToken, QLatin1String(expected[i][1])) << i;
        EXPECT_EQ(region.Items(i).OpenTokenLength, int(qstrlen(expected[i][0])));
        EXPECT_EQ(region.Items(i).CloseTokenLength, int(qstrlen(expected[i][1])));
    }
    EXPECT_TRUE(region.Items(4).NoSubs);

    EXPECT_TRUE(region.Contains(QStringLiteral("Repeat")));
    EXPECT_TRUE(region.Contains(QStringLiteral("{")));
    // Only a whole token matches; the beginning of a stored one does not count.
    EXPECT_FALSE(region.Contains(QStringLiteral("BEGI")));
    EXPECT_FALSE(TWrenpadCodeFoldingRegion().Contains(QString()));
    EXPECT_THROW(region.Items(7), EListError);
}

TEST(CodeFoldingRegion, ItemDefaults)
{
    TWrenpadCodeFoldingRegionItem item;
    EXPECT_TRUE(item.BreakCharFollows);
    EXPECT_FALSE(item.TokenEndIsPreviousLine);
    EXPECT_EQ(item.ParentRegionItem, nullptr);
    item.SetSkipIfFoundAfterOpenTokenArrayCount(2);
    item.SkipIfFoundAfterOpenTokenArray[1] = QStringLiteral("x");
    // Growing from 2 to 3 keeps the value at index 1 and fills the new place with an empty string.
    item.SetSkipIfFoundAfterOpenTokenArrayCount(3);
    EXPECT_EQ(item.SkipIfFoundAfterOpenTokenArray, (QStringList{{}, QStringLiteral("x"), {}}));
    item.SetSkipIfFoundAfterOpenTokenArrayCount(0);
    EXPECT_EQ(item.SkipIfFoundAfterOpenTokenArrayCount(), 0);
}

TEST(SkipRegions, ContainsComparesBothTokensExactly)
{
    TWrenpadSkipRegions regions;
    TWrenpadSkipRegionItem &item = regions.Add(QStringLiteral("/*"), QStringLiteral("*/"));
    EXPECT_EQ(item.RegionType, TWrenpadSkipRegionItemType::ritUnspecified);
    EXPECT_EQ(item.SkipIfNextCharIsNot, QChar(0));
    regions.Add(QStringLiteral("'"), QStringLiteral("'"));
    EXPECT_TRUE(regions.Contains(QStringLiteral("/*"), QStringLiteral("*/")));
    // Both halves of the pair must match: a known open token with another close token is not
    // found.
    EXPECT_FALSE(regions.Contains(QStringLiteral("/*"), QStringLiteral("*)")));
    EXPECT_FALSE(TWrenpadSkipRegions().Contains(QString(), QString()));
    regions.Add(QStringLiteral("rem"), QString());
    EXPECT_TRUE(regions.Contains(QStringLiteral("rem"), QString()));
    // Unlike the folding regions, case counts here, so a lookup must use the spelling that was
    // added.
    EXPECT_FALSE(regions.Contains(QStringLiteral("REM"), QString()));
    // The quote was added second and is still at index 1, although it would sort before the slash.
    EXPECT_EQ(regions.SkipRegionItems(1).OpenToken, QStringLiteral("'"));
    EXPECT_THROW(regions.SkipRegionItems(3), EListError);
}

} // namespace
