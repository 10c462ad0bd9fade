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

// A sub-state that writes into its parent's lent output gives, merged, what an independent one gives
// merged: on every kind of text before it and in it, with and without the break before it, also
// nested, and the state after the merge behaves the same (a line comment still ends its line).
TEST(SQLFormattingStateBreaks, LentOutputMergesAsAnIndependentSubState)
{
    using TStep = std::function<void(TSQLFormattingState &)>;
    const std::pair<const char *, TStep> parents[] = {
        {"empty", [](TSQLFormattingState &) {}},
        {"one line", [](TSQLFormattingState &s) { s.AddOutputContent(QStringLiteral("SELECT f")); }},
        {"two lines",
         [](TSQLFormattingState &s) {
             s.AddOutputContent(QStringLiteral("SELECT a"));
             s.AddOutputLineBreak();
             s.Indent(1);
             s.AddOutputContent(QStringLiteral("b "));
         }},
        {"line comment",
         [](TSQLFormattingState &s) {
             s.AddOutputContent(QStringLiteral("a --"));
             s.AddLiteralContent(QStringLiteral(" c"));
             s.EndLineComment();
         }},
        {"line comment and a blank",
         [](TSQLFormattingState &s) {
             s.AddOutputContent(QStringLiteral("--"));
             s.AddLiteralContent(QStringLiteral("c"));
             s.EndLineComment();
             s.AddOutputSpace();
         }},
    };
    const std::pair<const char *, TStep> subs[] = {
        {"nothing", [](TSQLFormattingState &) {}},
        {"words", [](TSQLFormattingState &s) { s.AddOutputContent(QStringLiteral("1 + 2")); }},
        {"break outside a literal",
         [](TSQLFormattingState &s) {
             s.AddOutputContent(QStringLiteral("a"));
             s.AddOutputLineBreak();
             s.Indent(1);
             s.AddOutputContent(QStringLiteral("b"));
         }},
        {"break inside a literal",
         [](TSQLFormattingState &s) {
             s.AddLiteralContent(QStringLiteral("'x\r\ny'"));
             s.AddOutputContent(QStringLiteral(" z"));
         }},
        {"blank, then a word",
         [](TSQLFormattingState &s) {
             s.AddOutputSpace();
             s.AddOutputContent(QStringLiteral("k"));
         }},
        {"break first",
         [](TSQLFormattingState &s) {
             s.AddOutputLineBreak();
             s.AddOutputContent(QStringLiteral("k"));
         }},
        {"blank, then a literal's break",
         [](TSQLFormattingState &s) {
             s.AddOutputSpace();
             s.AddLiteralContent(QStringLiteral("\r\nq"));
         }},
        {"blanks only", [](TSQLFormattingState &s) { s.AddOutputSpace(); }},
        {"ends in a line comment",
         [](TSQLFormattingState &s) {
             s.AddOutputContent(QStringLiteral("x --"));
             s.AddLiteralContent(QStringLiteral(" t"));
             s.EndLineComment();
         }},
        {"indentation taken back",
         [](TSQLFormattingState &s) {
             s.Indent(1);
             s.DecreaseOutputIndent();
             s.DecreaseOutputIndent();
             s.AddOutputContent(QStringLiteral("x"));
             s.Indent(1);
             s.DecreaseOutputIndent();
         }},
    };
    // A state writing into lent output counts its literals' places from the start of the whole output:
    // below the top, only their lengths are compared.
    auto observe = [](const TSQLFormattingState &AState, bool ATop = true) {
        QString seen = AState.DumpOutput() + QStringLiteral("|") +
                       QString::number(AState.CurrentLineLength()) + QStringLiteral("|") +
                       QString::number(AState.StartsWithBreak()) + QStringLiteral("|") +
                       QString::number(AState.OutputContainsLineBreak());
        for (const TSQLLiteralRange &r : AState.LiteralRanges())
            seen += ATop ? QStringLiteral("|%1+%2").arg(r.Start).arg(r.Length)
                         : QStringLiteral("|+%1").arg(r.Length);
        return seen.toStdString();
    };
    for (const auto &[parentName, parentStep] : parents)
        for (const auto &[subName, subStep] : subs)
            for (const bool nested : {false, true})
                for (const bool breakExpected : {false, true}) {
                    const std::string label = std::string(parentName) + " / " + subName +
                                              (nested ? " / nested" : "") + (breakExpected ? " / break" : "");
                    TSQLFormattingState plain = NewState(1);
                    TSQLFormattingState lending = NewState(1);
                    parentStep(plain);
                    parentStep(lending);
                    TSQLFormattingState plainSub = NewState();
                    TSQLFormattingState lentSub = NewState();
                    lending.LendOutput(lentSub);
                    if (nested) {
                        // The sub-state lends on, to one of its own, around the steps.
                        for (TSQLFormattingState *s : {&plainSub, &lentSub})
                            s->AddOutputContent(QStringLiteral("("));
                        TSQLFormattingState plainInner = NewState();
                        TSQLFormattingState lentInner = NewState();
                        lentSub.LendOutput(lentInner);
                        subStep(plainInner);
                        subStep(lentInner);
                        EXPECT_EQ(observe(lentInner, false), observe(plainInner, false))
                            << label << ", inner";
                        plainSub.PartialAppend(plainInner, breakExpected);
                        lentSub.PartialAppend(std::move(lentInner), breakExpected);
                    } else {
                        subStep(plainSub);
                        subStep(lentSub);
                    }
                    EXPECT_EQ(observe(lentSub, false), observe(plainSub, false)) << label << ", sub-state";
                    plain.PartialAppend(plainSub, breakExpected);
                    lending.PartialAppend(std::move(lentSub), breakExpected);
                    EXPECT_EQ(observe(lending), observe(plain)) << label;
                    for (TSQLFormattingState *s : {&plain, &lending})
                        s->AddOutputContent(QStringLiteral("next"));
                    EXPECT_EQ(observe(lending), observe(plain)) << label << ", then a word";
                }
}
