/*
 * Checks two basic types directly: TSet, whose members are bits and whose operators work on them,
 * and the exceptions, whose text must come back both as a QString and as a C string.
 */
#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {
enum class TColorKind { ckRed, ckGreen, ckBlue };
}

TEST(TSetTest, MembersAreBitsByOrdinal)
{
    // Red has ordinal 0 and blue 2, hence 101. Exchanging red for green gives 110, and taking blue
    // away leaves 010.
    TSet<TColorKind> s{TColorKind::ckRed, TColorKind::ckBlue};
    EXPECT_EQ(s.ToBits(), 0b101u);
    EXPECT_TRUE(s.Contains(TColorKind::ckBlue));
    EXPECT_FALSE(s.Contains(TColorKind::ckGreen));
    s.Exclude(TColorKind::ckRed).Include(TColorKind::ckGreen);
    EXPECT_EQ(s, (TSet<TColorKind>{TColorKind::ckGreen, TColorKind::ckBlue}));
    EXPECT_TRUE(TSet<TColorKind>{TColorKind::ckGreen} <= s);
    EXPECT_EQ((s - TSet<TColorKind>{TColorKind::ckBlue}).ToBits(), 0b010u);
}

TEST(ExceptionTest, CarriesItsMessage)
{
    try {
        throw EListError(QStringLiteral("List capacity cannot be smaller than count"));
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List capacity cannot be smaller than count"));
        EXPECT_STREQ(e.what(), "List capacity cannot be smaller than count");
    }
    EXPECT_EQ(CannotAssignMessage("TA", "TB"), QStringLiteral("Cannot assign a TA to a TB"));
}
