/*
 * Checks TRegEx through the spans it reports, each an index counted from one and a length in
 * UTF-16 units. AllMatches collects these spans, and the simpler tests compare them with a
 * written-out list. Two randomized tests use the search of the whole text as their reference
 * instead: a search in pieces through ForEachMatchInSegment and a search line by line must both
 * arrive at the same spans. A table ties CanMatchLineByLine and RequiredPrefix to the shape of a
 * pattern. The random generators have fixed seeds, so a failing round can be run again.
 */
#include "platform/RegEx.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

using TSpans = std::vector<std::pair<int, int>>;

// The callback always answers true, so the search runs to the end of the input; spans come back in
// the order found, and an input without a match gives an empty list.
TSpans AllMatches(const TRegEx &ARegEx, const QString &AInput)
{
    TSpans spans;
    ARegEx.ForEachMatch(AInput, [&](int AIndex, int ALength) {
        spans.emplace_back(AIndex, ALength);
        return true;
    });
    return spans;
}

} // namespace

TEST(TRegExTest, MatchGivesOneBasedIndexLengthAndGroups)
{
    // In "ab 12-345" the first digit is the fourth character, and "12-345" is six long. The
    // optional (x)? takes no part in the match, so group 2 exists but reports no success.
    const TRegEx regex(QStringLiteral("(\\d+)-(x)?(\\d+)"));
    const TMatch match = regex.Match(QStringLiteral("ab 12-345"));
    ASSERT_TRUE(match.Success());
    EXPECT_EQ(match.Index(), 4);
    EXPECT_EQ(match.Length(), 6);
    EXPECT_EQ(match.Value(), QStringLiteral("12-345"));
    // The whole match counts as group 0, so three pairs of parentheses give 4. The last valid
    // number is therefore 3, and Group(4) throws.
    ASSERT_EQ(match.GroupCount(), 4);
    EXPECT_EQ(match.Group(1).Value, QStringLiteral("12"));
    EXPECT_FALSE(match.Group(2).Success);
    EXPECT_EQ(match.Group(3).Index, 7);
    EXPECT_THROW(match.Group(4), EListError);

    // The second argument is a one-based start. From 2 on, "1-2" can no longer match as a whole,
    // so "30-40" at 5 is the first hit. A start beyond the end, as 9 in a text of three, is a
    // failed match and no error.
    EXPECT_EQ(regex.Match(QStringLiteral("1-2 30-40"), 2).Index(), 5);
    EXPECT_FALSE(regex.Match(QStringLiteral("1-2"), 9).Success());
}

// In "baab" the pattern a* matches empty before the first b, takes "aa" at 2, then matches empty
// before the last b at 4 and once more at the end, 5.
TEST(TRegExTest, SuccessiveMatchesAndEmptyOnes)
{
    // Without roNotEmpty an empty match moves the search one character on; CR LF counts as one.
    EXPECT_EQ(AllMatches(TRegEx(QStringLiteral("a*")), QStringLiteral("baab")),
              (TSpans{{1, 0}, {2, 2}, {4, 0}, {5, 0}}));
    // After the empty match at 1 the next try is at 3, the end of the text; index 2 would lie
    // between CR and LF.
    EXPECT_EQ(AllMatches(TRegEx(QStringLiteral("x*")), QStringLiteral("\r\n")), (TSpans{{1, 0}, {3, 0}}));
    EXPECT_EQ(AllMatches(TRegEx(QStringLiteral("a*"), {TRegExOption::roNotEmpty}), QStringLiteral("baab")),
              (TSpans{{2, 2}}));
    EXPECT_TRUE(
        AllMatches(TRegEx(QStringLiteral("a*"), {TRegExOption::roNotEmpty}), QStringLiteral("bbb")).empty());
    // The search goes on behind the previous match, so no match overlaps another: 1 and 3 are
    // found, 2 is not, and the fifth a has no partner.
    EXPECT_EQ(AllMatches(TRegEx(QStringLiteral("aa")), QStringLiteral("aaaaa")), (TSpans{{1, 2}, {3, 2}}));

    // The callback stops the loop.
    const TRegEx regex(QStringLiteral("a"));
    int seen = 0;
    // The result counts the match at which the callback said stop: seen is 1 and the search goes
    // on, then 2 and it ends, which gives 2.
    EXPECT_EQ(regex.ForEachMatch(QStringLiteral("aaaa"), [&](int, int) { return ++seen < 2; }), 2);
}

TEST(TRegExTest, EveryLineBreakKindEndsALine)
{
    const TRegExOptions multiLine{TRegExOption::roMultiLine};
    // In "a\r\nb" the b is the fourth unit, so ^ holds behind the pair. In "a\r\na\ra" the $ holds
    // before CR LF, before the lone CR and at the end, hence 1, 4 and 6. Without roMultiLine a
    // break does not open a line for ^, and a dot passes CR only with roSingleLine.
    struct TCase
    {
        const char16_t *Pattern;
        const char16_t *Input;
        TRegExOptions Options;
        TSpans Expected;
    } cases[] = {
        {u"^b", u"a\r\nb", multiLine, {{4, 1}}},
        {u"^b", u"a\rb", multiLine, {{3, 1}}},
        {u"^b", u"a\nb", multiLine, {{3, 1}}},
        {u"a$", u"a\r\na\ra", multiLine, {{1, 1}, {4, 1}, {6, 1}}},
        {u"^b", u"a\nb", {}, {}},
        {u"a.b", u"a\rb", {}, {}},
        {u"a.b", u"a\rb", {TRegExOption::roSingleLine}, {{1, 3}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Pattern).toStdString());
        EXPECT_EQ(AllMatches(TRegEx(QString::fromUtf16(c.Pattern), c.Options), QString::fromUtf16(c.Input)),
                  c.Expected);
    }
}

TEST(TRegExTest, UnicodeCaseAndWordCharacters)
{
    const TRegEx caseless(QStringLiteral("ŁÓDŹ"), {TRegExOption::roIgnoreCase});
    EXPECT_EQ(caseless.Match(QStringLiteral("w łódź")).Index(), 3);
    EXPECT_FALSE(TRegEx(QStringLiteral("ŁÓDŹ")).IsMatch(QStringLiteral("łódź")));
    // Both ö and ß must count as word characters, or the match would break off after "Gr".
    EXPECT_EQ(TRegEx(QStringLiteral("\\w+")).Match(QStringLiteral("  Größe!")).Value(),
              QStringLiteral("Größe"));
    // A surrogate pair is one character for '.'.
    EXPECT_EQ(TRegEx(QStringLiteral("^.$")).Match(QStringLiteral("😀")).Length(), 2);
}

TEST(TRegExTest, InvalidUtf16InTheSubjectIsSearchedAllTheSame)
{
    // The question mark only holds the place for the lone surrogate, which still counts as one
    // unit: b keeps index 3, and the letters on both sides are found.
    QString input = QStringLiteral("a?b");
    input[1] = QChar(0xD800); // a lone high surrogate
    EXPECT_EQ(TRegEx(QStringLiteral("b")).Match(input).Index(), 3);
    EXPECT_EQ(AllMatches(TRegEx(QStringLiteral("[ab]")), input), (TSpans{{1, 1}, {3, 1}}));
}

TEST(TRegExTest, InvalidPatternRaisesWithItsPosition)
{
    // The pattern is compiled in the constructor, so building the object is enough to raise. "ab("
    // has three characters, and the missing parenthesis is noticed behind the last one, hence
    // position 4.
    try {
        TRegEx regex(QStringLiteral("ab("));
        FAIL() << "no error";
    } catch (const ERegularExpressionError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("parenthesis"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("position 4"))) << e.what();
    }
    EXPECT_THROW(TRegEx(QStringLiteral("[a")), ERegularExpressionError);
    EXPECT_THROW(TRegEx(QStringLiteral("a{2,1}")), ERegularExpressionError);
}

TEST(TRegExTest, RunawayBacktrackingEndsAtTheMatchLimit)
{
    // The b keeps $ from holding after the run, and (a+)+ can divide a run of n letters in 2^(n-1)
    // ways. Without a limit the search would not end in practice; giving up must show as an
    // exception and not as "no match".
    const QString line = QString(5000, u'a') + u'b';
    const TRegEx regex(QStringLiteral("(a+)+$"), {TRegExOption::roMultiLine});
    try {
        regex.IsMatch(line);
        FAIL() << "no error";
    } catch (const ERegularExpressionError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("limit"))) << e.what();
    }
}

TEST(TRegExTest, LongTextWithManyStartsStaysWithinTheLimit)
{
    // The limit bounds the work per start position, not per call: a plain scan of a long text that
    // tries millions of starts must not run into it.
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("lorem ipsum ");
    // The text has no q, and no word is followed by itself, so both branches fail at start after
    // start over 2.4 million characters. The expected answer is a plain false without an
    // exception.
    const TRegEx regex(QStringLiteral("[a-z]+q|\\b(\\w+)\\s+\\1\\b"));
    EXPECT_FALSE(regex.IsMatch(text));
}

TEST(TRegExTest, EscapedTextMatchesItself)
{
    // The blank and the # matter only because of roIgnorePatternSpace: unescaped, the blank would
    // be dropped and the # would begin a comment. The two characters "> " in front put the match
    // at 3.
    const QString text = QStringLiteral("a\\b^c$d.e|f?g*h+i(j)k[l]m{n}o#p-q r");
    const TRegEx regex(TRegEx::Escape(text), {TRegExOption::roIgnorePatternSpace});
    const TMatch match = regex.Match(QStringLiteral("> ") + text + QStringLiteral(" <"));
    EXPECT_EQ(match.Index(), 3);
    EXPECT_EQ(match.Length(), text.size());
}

TEST(TRegExTest, MatchingInPiecesGivesTheMatchesOfTheWholeText)
{
    // The text is handed over in pieces that end after a line break, each piece beginning with what
    // the one before kept; every match must be the one of the whole text.
    const char16_t *patterns[] = {u"a+",       u"b\\r?\\na", u"^a",       u"a$",   u"(?<=b)a",
                                  u"\\bab\\b", u"a.*b",      u"[^x]+",    u"x|ab", u"(a|b)*x",
                                  u"a\\z",     u"\\Rb",      u"(?m)^$\\R"};
    // Seven characters, picked with indices 0 to 6; index 7 is the closing null of the literal and
    // must stay out of the range.
    const char16_t alphabet[] = u"aab\r\n x";
    std::mt19937 random(11);
    auto pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    for (int round = 0; round < 1500; ++round) {
        QString text;
        for (int i = pick(0, 120); i > 0; --i)
            text += QChar(alphabet[pick(0, 6)]);
        const TRegEx regex(QString::fromUtf16(patterns[round % std::size(patterns)]),
                           {TRegExOption::roMultiLine, TRegExOption::roNotEmpty});
        SCOPED_TRACE(testing::Message() << "round " << round);

        // Piece ends: after random line breaks (a CR LF is never split).
        std::vector<qsizetype> ends;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A CR ends a line by itself only when no LF follows; in "\r\n" the end falls behind
            // the LF.
            const bool breakEnds =
                text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'));
            if (breakEnds && pick(0, 2) == 0)
                ends.push_back(i + 1);
        }
        // The end of the text is added even when the last break was already chosen. The final call
        // then gets no new text and works on what was kept. An empty text gives one final call
        // with an empty piece.
        ends.push_back(text.size());

        TSpans pieces;
        QString piece;
        // pieceStart is where piece begins in the whole text, resume is where the search goes on
        // within piece, and taken is how much text has been handed over. All three count from
        // zero.
        qsizetype pieceStart = 0, resume = 0, taken = 0;
        for (std::size_t e = 0; e < ends.size(); ++e) {
            piece += text.mid(taken, ends[e] - taken);
            taken = ends[e];
            const bool final = e + 1 == ends.size();
            const TRegEx::TSegmentEnd end =
                regex.ForEachMatchInSegment(piece, resume, final, [&](int AIndex, int ALength) {
                    // A one-based index in the piece plus a zero-based start gives a one-based
                    // index in the text: 10 and 3 make 13.
                    pieces.emplace_back(int(pieceStart) + AIndex, ALength);
                    return true;
                });
            if (final)
                break;
            // The text between KeepFrom and ResumeAt stays in front of the search position, where
            // look-behind, ^ and \b can see it. With 7 and 9 the next search resumes at 2; a
            // KeepFrom behind ResumeAt would make that negative.
            ASSERT_LE(end.KeepFrom, end.ResumeAt);
            piece.remove(0, end.KeepFrom);
            pieceStart += end.KeepFrom;
            resume = end.ResumeAt - end.KeepFrom;
        }
        ASSERT_EQ(pieces, AllMatches(regex, text)) << text.toStdString();
    }
    EXPECT_TRUE(TRegEx(QStringLiteral("a+")).CanMatchInPieces());
    // \G holds where the search began, and a search in pieces begins in several places.
    EXPECT_FALSE(TRegEx(QStringLiteral("\\Ga")).CanMatchInPieces());
}

TEST(TRegExTest, LineByLineOnlyForPatternsThatStayInALine)
{
    // Both options are needed for a line-by-line search; the checks below the table take one away
    // at a time and expect a refusal.
    const TRegExOptions lineOptions{TRegExOption::roMultiLine, TRegExOption::roNotEmpty};
    struct TCase
    {
        const char16_t *Pattern;
        bool LineByLine;
        // The literal text that begins each match, or empty. A quantified character is left out:
        // "ab+c" gives just "a", and "a\\.b{2}" gives "a." with the escape undone. Patterns
        // refused for line-by-line search have an empty prefix here, even where they begin with a
        // letter.
        const char16_t *Prefix;
    } cases[] = {
        {u"needle[0-9]+", true, u"needle"},
        {u"ab+c", true, u"a"},
        {u"ab?", true, u"a"},
        {u"a\\.b{2}", true, u"a."},
        {u"a|b", true, u""},
        {u"^abc$", true, u""},
        {u"ab\\b\\d\\w\\S\\V", true, u"ab"},
        {u"(?:ab)(?=c)(?!d)(?<=b)(?<!x)", true, u""},
        {u"[a-z\\]\\-[:alpha:][:word:]]+", true, u""},
        {u"[]a]", true, u""},
        {u".*x", true, u""},
        {u"a\\s", false, u""},
        {u"a\\W", false, u""},
        {u"a\\D", false, u""},
        {u"a\\H", false, u""},
        {u"a\\R", false, u""},
        {u"a\\v", false, u""},
        {u"a\\X", false, u""},
        {u"a\\C", false, u""},
        {u"a\\N", false, u""},
        {u"a\\x0a", false, u""},
        {u"a\\12", false, u""},
        {u"a\\cJ", false, u""},
        {u"\\Qa\\E", false, u""},
        {u"\\Aa", false, u""},
        {u"a\\z", false, u""},
        {u"a\\Z", false, u""},
        {u"\\Ga", false, u""},
        {u"a\\Kb", false, u""},
        {u"a\\P{L}", false, u""},
        {u"a\\p{Cc}", false, u""},
        {u"a[^b]", false, u""},
        {u"a[\\s]", false, u""},
        {u"a[\\t-~]", false, u""},
        {u"a[[:space:]]", false, u""},
        {u"a[[:^alpha:]]", false, u""},
        {u"a[[:cntrl:]]", false, u""},
        {u"(?s)a.", false, u""},
        {u"(?x)a # b", false, u""},
        {u"(?i)a", false, u""},
        {u"(*CR)a", false, u""},
        {u"(?<n>a)", false, u""},
        {u"(?>a)", false, u""},
        {u"a\\n", false, u""},
        {u"a\n", false, u""},
        {u"a\r", false, u""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Pattern).toStdString());
        const TRegEx regex(QString::fromUtf16(c.Pattern), lineOptions);
        EXPECT_EQ(regex.CanMatchLineByLine(), c.LineByLine);
        EXPECT_EQ(regex.RequiredPrefix(), QString::fromUtf16(c.Prefix));
    }
    // Options under which a line alone is not the joined text.
    EXPECT_FALSE(TRegEx(QStringLiteral("a$"), {TRegExOption::roNotEmpty}).CanMatchLineByLine());
    // The option decides here and not the pattern: "a" cannot match empty, yet it is refused
    // without roNotEmpty.
    EXPECT_FALSE(TRegEx(QStringLiteral("a"), {TRegExOption::roMultiLine}).CanMatchLineByLine());
    EXPECT_FALSE(TRegEx(QStringLiteral("a."), lineOptions + TRegExOptions{TRegExOption::roSingleLine})
                     .CanMatchLineByLine());
    EXPECT_FALSE(
        TRegEx(QStringLiteral("a #"), lineOptions + TRegExOptions{TRegExOption::roIgnorePatternSpace})
            .CanMatchLineByLine());
    // Other cases of the letters would begin matches too: no prefix without case.
    const TRegEx caseless(QStringLiteral("needle"), lineOptions + TRegExOptions{TRegExOption::roIgnoreCase});
    EXPECT_TRUE(caseless.CanMatchLineByLine());
    EXPECT_TRUE(caseless.RequiredPrefix().isEmpty());
}

TEST(TRegExTest, LineByLinePatternsMatchEachLineAsTheWholeText)
{
    // What the line-by-line decision promises: the matches of a text with line breaks are those of
    // its lines searched one by one.
    const char16_t *patterns[] = {u"a+",      u"^a",      u"a$",      u"^$x|b",     u"\\bab\\b",
                                  u"\\Bb",    u"(?<!a)b", u"(?<=b)a", u"a(?!b)",    u"a(?=.)",
                                  u"a(?=$)",  u".+",      u"[a-z ]+", u"\\S+",      u"\\V{2}",
                                  u"(a|b)*x", u"ab?$",    u"b.*?a",   u"(?!a)\\w+", u"[[:alpha:]]+$"};
    // Eight characters, indices 0 to 7. The é brings a letter beyond ASCII to \w, \b and
    // [[:alpha:]].
    const char16_t alphabet[] = u"aab\r\n x\u00e9";
    std::mt19937 random(17);
    auto pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    for (int round = 0; round < 2000; ++round) {
        for (const TRegExOptions extra : {TRegExOptions{}, TRegExOptions{TRegExOption::roIgnoreCase}}) {
            const char16_t *pattern = patterns[round % std::size(patterns)];
            const TRegEx regex(QString::fromUtf16(pattern),
                               TRegExOptions{TRegExOption::roMultiLine, TRegExOption::roNotEmpty} + extra);
            SCOPED_TRACE(QString::fromUtf16(pattern).toStdString());
            // A pattern that the class refuses would make the comparison below pointless, so the
            // test ends here.
            ASSERT_TRUE(regex.CanMatchLineByLine());
            QString text;
            for (int i = pick(0, 80); i > 0; --i)
                text += QChar(alphabet[pick(0, 7)]);
            TSpans byLine;
            qsizetype lineStart = 0;
            // The loop runs one step past the last character so that a last line without a break
            // is searched too.
            for (qsizetype i = 0; i <= text.size(); ++i) {
                // CR and LF each end a line, so a CR LF yields an extra empty line between them.
                // It adds no span because roNotEmpty rules out an empty match.
                if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
                    continue;
                const QString line = text.mid(lineStart, i - lineStart);
                for (const auto &[index, length] : AllMatches(regex, line))
                    byLine.emplace_back(int(lineStart) + index, length);
                lineStart = i + 1;
            }
            ASSERT_EQ(byLine, AllMatches(regex, text)) << text.toStdString();
        }
    }
}
