/*
 * Checks the table that maps HTML entity references to their characters: its size and the shape of
 * its entries, exact lookup, and the single shared instance. The table tests read one copy filled
 * once for the suite. A last test covers splitting a string into UTF-16 units.
 */
#include "tools/markdown/Markdown.HTMLEntities.h"
#include "tools/markdown/Markdown.UnicodeUtils.h"

#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {

// The table is filled once per suite, not per test, because a second fill of the same table
// throws.
class EntityTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FillEntityTable(table); }
    static TEntityTable table;
};
TEntityTable EntityTableTest::table;

TEST_F(EntityTableTest, HoldsTheStandardNamesWithSemicolon)
{
    EXPECT_EQ(table.size(), 2125);
    int twoCodePoints = 0, astral = 0, oneUnit = 0, minKey = 1000, maxKey = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString &v = it.value();
        // A surrogate pair also has size 2, so the first unit decides whether the value is one
        // astral character or two code points.
        const bool hasAstral = v.size() == 2 && v[0].isHighSurrogate();
        astral += hasAstral;
        twoCodePoints += v.size() == 2 && !hasAstral;
        oneUnit += v.size() == 1;
        minKey = std::min<int>(minKey, it.key().size());
        maxKey = std::max<int>(maxKey, it.key().size());
        EXPECT_TRUE(it.key().startsWith(u'&') && it.key().endsWith(u';')) << it.key().toStdString();
    }
    // The three counts add up to 2125, the table size, so no value is empty or longer than two
    // units.
    EXPECT_EQ(twoCodePoints, 93);
    EXPECT_EQ(astral, 133);
    EXPECT_EQ(oneUnit, 1899);
    EXPECT_EQ(minKey, 4);
    EXPECT_EQ(maxKey, 33);
    EXPECT_TRUE(table.contains(QStringLiteral("&CounterClockwiseContourIntegral;")));
}

TEST_F(EntityTableTest, LooksUpExactReferencesOnly)
{
    struct Case
    {
        const char *key;
        std::u16string value; // empty: not found
    };
    // Case and semicolon both matter: "&AMP;" has its own entry, while "&Amp;" and "&amp" have
    // none.
    const Case cases[] = {
        {"&amp;", u"&"},
        {"&AMP;", u"&"},
        {"&Amp;", u""},
        {"&amp", u""},
        {"amp;", u""},
        {"&NotEqualTilde;", u"\u2242\u0338"},
        {"&Afr;", u"\xD835\xDD04"},
        {"&NewLine;", u"\n"},
        {"&Tab;", u"\t"},
        {"&nbsp;", u"\u00A0"},
        {"&fjlig;", u"fj"},
        {"&GT;", u">"},
    };
    for (const Case &c : cases) {
        auto it = table.constFind(QString::fromLatin1(c.key));
        if (c.value.empty())
            EXPECT_EQ(it, table.constEnd()) << c.key;
        else {
            ASSERT_NE(it, table.constEnd()) << c.key;
            EXPECT_EQ(it.value(), QString::fromStdU16String(c.value)) << c.key;
        }
    }
}

TEST_F(EntityTableTest, FillingTwiceIsRefused)
{
    // Works on a copy so that the failed fill cannot alter the table the other tests read.
    TEntityTable t = table;
    EXPECT_THROW(FillEntityTable(t), EListError);
}

TEST_F(EntityTableTest, SharedTableIsTheSameAsAFreshOne)
{
    EXPECT_EQ(SharedEntityTable(), table);
    // Equal addresses show that repeated calls return one instance and do not build a new table.
    EXPECT_EQ(&SharedEntityTable(), &SharedEntityTable());
}

TEST(UnicodeUtilsTest, KeepsSurrogatePairsAsTwoElements)
{
    EXPECT_TRUE(UnicodeStringToChars(QString()).empty());
    // U+1D504 lies outside the 16-bit range and takes two QChar units, which must stay separate
    // and in order.
    const QString astral = QString::fromUcs4(U"\U0001D504");
    const auto chars = UnicodeStringToChars(astral);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0], astral[0]);
    EXPECT_EQ(chars[1], astral[1]);
    EXPECT_EQ(UnicodeStringToChars(QStringLiteral("ab")).size(), 2u);
}

} // namespace
