// The output state keeps where its line breaks stand instead of rescanning its text; these tests
// hold the answers that depend on them to a plain count over the text, through every way output grows
// or shrinks, merged sub-states included.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
bool IsBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The length of the last line, or of the one before a break that ends the text.
int CountLineLength(const QString &AText)
{
    qsizetype end = AText.size();
    if (AText.endsWith(QStringLiteral("\r\n")))
        end -= 2;
    else if (end > 0 && IsBreak(AText.at(end - 1)))
        end -= 1;
    qsizetype start = end;
    while (start > 0 && !IsBreak(AText.at(start - 1)))
        --start;
    return static_cast<int>(end - start);
}

void ExpectConsistent(const TSQLFormattingState &AState, const char *AStep)
{
    const QString out = AState.DumpOutput();
    EXPECT_EQ(AState.CurrentLineLength(), CountLineLength(out)) << AStep << ": " << out.toStdString();
    EXPECT_EQ(AState.OutputContainsLineBreak(),
              out.contains(QLatin1Char('\r')) || out.contains(QLatin1Char('\n')))
        << AStep;
}

TSQLFormattingState NewState(int ALevel = 0)
{
    return TSQLFormattingState(QStringLiteral("  "), 2, 999, ALevel);
}

TEST(SQLFormattingStateBreaks, LineLengthFollowsEveryKindOfOutput)
{
    TSQLFormattingState s = NewState(1);
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"content", [&] { s.AddOutputContent(QStringLiteral("SELECT a")); }},
        {"space", [&] { s.AddOutputSpace(); }},
        {"break", [&] { s.AddOutputLineBreak(); }},
        {"indent", [&] { s.Indent(2); }},
        {"unindent", [&] { s.DecreaseOutputIndent(); }},
        {"literal with a break", [&] { s.AddLiteralContent(QStringLiteral("'x\r\ny'")); }},
        {"lone CR and LF", [&] { s.AddLiteralContent(QStringLiteral("a\rb\nc")); }},
        {"break to next line", [&] { s.WhiteSpaceBreakToNextLine(); }},
        {"unindent after break", [&] { s.DecreaseOutputIndent(); }},
        {"unindent to the break",
         [&] {
             s.DecreaseOutputIndent();
             s.DecreaseOutputIndent();
         }},
        {"merged text", [&] { s.PartialAppend(QStringLiteral("1,\r\n2"), false); }},
        {"merged text on a new line", [&] { s.PartialAppend(QStringLiteral("3,\r\n4"), true); }},
    };
    for (const auto &[name, step] : steps) {
        step();
        ExpectConsistent(s, name);
    }
}

TEST(SQLFormattingStateBreaks, NestedMergesPadOnlyOutsideLiterals)
{
    // Three levels, as nested parentheses are formatted: each sub-state is merged into its parent.
    TSQLFormattingState inner = NewState();
    inner.AddOutputContent(QStringLiteral("c,"));
    inner.AddOutputLineBreak();
    inner.AddLiteralContent(QStringLiteral("'d\r\ne'"));
    TSQLFormattingState middle = NewState();
    middle.AddOutputContent(QStringLiteral("b + ("));
    middle.PartialAppend(inner, false);
    middle.AddOutputContent(QStringLiteral(")"));
    ExpectConsistent(middle, "middle");
    TSQLFormattingState outer = NewState();
    outer.AddOutputContent(QStringLiteral("SELECT (a * ("));
    outer.PartialAppend(middle, false);
    outer.AddOutputContent(QStringLiteral("))"));
    ExpectConsistent(outer, "outer");
    // The continuation line lines up under each opening parenthesis; the break inside the string
    // literal is kept as written.
    EXPECT_EQ(outer.DumpOutput(), QStringLiteral("SELECT (a * (b + (c,\r\n") + QString(18, QLatin1Char(' ')) +
                                      QStringLiteral("'d\r\ne')))"));
    ASSERT_EQ(outer.LiteralRanges().size(), 1u);
    EXPECT_EQ(outer.DumpOutput().mid(outer.LiteralRanges()[0].Start, outer.LiteralRanges()[0].Length),
              QStringLiteral("'d\r\ne'"));
    // Merged again, the moved breaks still count.
    TSQLFormattingState top = NewState(1);
    top.AddOutputContent(QStringLiteral("x"));
    top.PartialAppend(outer, true);
    ExpectConsistent(top, "top");
    top.DecreaseOutputIndent();
    ExpectConsistent(top, "top unindented");
}
} // namespace
