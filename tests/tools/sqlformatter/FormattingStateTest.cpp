/*
 * Drives the formatter's state object by itself, with no parser or tree, and compares the whole
 * buffered output after each group of calls. The setters and level changes leave no text behind at
 * once; a later break or append turns them into blanks, so the order of calls decides the result.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <gtest/gtest.h>

namespace {
TSQLFormattingState TwoBlanks(int ALevel = 0)
{
    // The unit is two blanks, so each level is worth two columns. The width of 999 is far beyond
    // the texts used here.
    TSQLFormattingState s(QStringLiteral("  "), 2, 999, ALevel);
    return s;
}

TEST(SQLFormattingState, LineBreaksAreCappedAtTwoInARow)
{
    TSQLFormattingState s = TwoBlanks();
    s.AddOutputLineBreak();
    s.AddOutputLineBreak();
    // The third break in a row is dropped, which leaves two in the buffer.
    s.AddOutputLineBreak();
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("\r\n\r\n"));
    s.AddOutputContent(QStringLiteral("  ")); // blank content does not count as output
    s.AddOutputLineBreak();
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("\r\n\r\n  "));
    // A visible character ends the run of breaks, so the next one is written again.
    s.AddOutputContent(QStringLiteral("x"));
    s.AddOutputLineBreak();
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("\r\n\r\n  x\r\n"));
}

TEST(SQLFormattingState, BreakToNextLineWritesIndentationAndAlignment)
{
    TSQLFormattingState s = TwoBlanks(2);
    s.SetAdditionalSpaces(5);
    s.SetCaseSpaces(4);
    s.SetBreakExpected(true);
    s.SetWordSeparatorExpected(true);
    s.WhiteSpaceBreakToNextLine();
    // 13 blanks are 2 levels of 2, plus 5 additional, plus 4 for the case.
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("\r\n") + QString(13, QLatin1Char(' ')));
    EXPECT_FALSE(s.BreakExpected());
    EXPECT_FALSE(s.WordSeparatorExpected());
}

TEST(SQLFormattingState, OutputIndentAndLineLength)
{
    TSQLFormattingState s = TwoBlanks();
    s.AddOutputContent(QStringLiteral("(\r\n    "));
    s.DecreaseOutputIndent();
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("(\r\n  "));
    TSQLFormattingState t = TwoBlanks();
    // One trailing blank is less than a whole unit of two, so it stays.
    t.AddOutputContent(QStringLiteral("a "));
    t.DecreaseOutputIndent();
    EXPECT_EQ(t.DumpOutput(), QStringLiteral("a "));

    struct TCase
    {
        const char *Output;
        int Length;
    };
    // After a final break the line before it is measured: 2 for ab, 0 when that line is empty. A
    // lone LF or CR also ends a line.
    for (const TCase &c : {TCase{"ab\r\ncde", 3}, TCase{"ab\r\n", 2}, TCase{"", 0}, TCase{"ab\ncd\re", 1},
                           TCase{"ab\r\n\r\n", 0}}) {
        TSQLFormattingState u = TwoBlanks();
        u.AddOutputContent(QString::fromLatin1(c.Output));
        EXPECT_EQ(u.CurrentLineLength(), c.Length) << c.Output;
    }
}

TEST(SQLFormattingState, PartialAppendPadsContinuationLines)
{
    TSQLFormattingState s = TwoBlanks(1);
    s.PartialAppend(QStringLiteral("a,\r\nb"), true);
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("\r\n  a,\r\n  b\r\n  "));
    TSQLFormattingState t = TwoBlanks(1);
    t.AddOutputContent(QStringLiteral("IN ("));
    // The opening text is 4 columns wide, so the continuation line gets 4 blanks.
    t.PartialAppend(QStringLiteral("1,\r\n2"), false);
    EXPECT_EQ(t.DumpOutput(), QStringLiteral("IN (1,\r\n    2"));
}

TEST(SQLFormattingState, KeywordMemoryPerLevel)
{
    TSQLFormattingState s = TwoBlanks();
    s.SetRecentKeyword(QStringLiteral("select"));
    s.SetRecentKeyword(QStringLiteral("from"));
    EXPECT_EQ(s.LastKeyword(), QStringLiteral("FROM"));
    // The first keyword of a level is kept; FROM and BY do not replace SELECT.
    EXPECT_EQ(s.GetRecentKeyword(), QStringLiteral("SELECT"));
    s.SetRecentKeyword(QStringLiteral("by"));
    EXPECT_EQ(s.LastKeyword(), QStringLiteral("FROM"));

    TSQLFormattingState t = TwoBlanks(2);
    t.SetRecentKeyword(QStringLiteral("UPDATE"));
    t.SetIndentLevel(1);
    EXPECT_EQ(t.GetRecentKeyword(), QStringLiteral("UPDATE"));
    t.SetIndentLevel(3);
    t.ResetKeywords();
    // Resetting at level 3 leaves the entry of level 2 alone, while resetting at level 1 removes
    // it.
    t.SetIndentLevel(1);
    EXPECT_EQ(t.GetRecentKeyword(), QStringLiteral("UPDATE"));
    t.ResetKeywords();
    EXPECT_EQ(t.GetRecentKeyword(), QString());
}

TEST(SQLFormattingState, TabIndentationCountsSpacesPerTab)
{
    TSQLFormattingState s(QStringLiteral("\t"), 4, 999, 0);
    EXPECT_EQ(s.IndentLength(), 4);
    s.SetIndentLevel(2);
    // Lengths count 4 per tab, but each level is written as one tab character.
    s.WhiteSpaceBreakToNextLine();
    EXPECT_EQ(s.DumpOutput(), QStringLiteral("\r\n\t\t"));
}
} // namespace
