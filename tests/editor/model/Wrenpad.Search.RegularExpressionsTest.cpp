#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Scan.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"
#include "platform/Encoding.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

using TSpans = std::vector<std::pair<int, int>>;

TSpans Results(const TWrenpadRegexSearch &AEngine)
{
    TSpans spans;
    for (int i = 0; i < AEngine.ResultCount(); ++i)
        spans.emplace_back(AEngine.GetResult(i), AEngine.GetLength(i));
    return spans;
}

TSpans Search(TWrenpadRegexSearch &AEngine, const QString &APattern, const QString &AText)
{
    TWrenpadLines lines;
    lines.SetText(AText);
    AEngine.SetPattern(APattern);
    AEngine.SearchAll(lines);
    return Results(AEngine);
}

// The matches of the engine's expression over the whole joined text, one match after another.
TSpans MatchesOfJoinedText(const TWrenpadRegexSearch &AEngine, const QString &APattern,
                           const QString &AJoined)
{
    const TRegEx regex(APattern, AEngine.Options());
    EXPECT_TRUE(regex.CanMatchLineByLine());
    TSpans spans;
    regex.ForEachMatch(AJoined, [&](int AIndex, int ALength) {
        spans.emplace_back(AIndex, ALength);
        return true;
    });
    return spans;
}

} // namespace

TEST(TWrenpadRegexSearchTest, MatchesOverTheJoinedText)
{
    struct TCase
    {
        const char16_t *Pattern;
        QString Text;
        TSpans Expected;
    } cases[] = {
        {u"^b", QStringLiteral("a\r\nb"), {{4, 1}}},
        {u"a*", QStringLiteral("bbb"), {}},
        {u"a+", QStringLiteral("baab\naaa"), {{2, 2}, {6, 3}}},
        {u"b$", QStringLiteral("ab\rb\nab"), {{2, 1}, {4, 1}, {7, 1}}},
        {u"b\\r\\na", QStringLiteral("b\r\na"), {{1, 4}}},
        // The searched text holds NUL as NUL.
        {u"\\x00", QString(u'a') + QChar(0) + u'b', {{2, 1}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Pattern).toStdString());
        TWrenpadRegexSearch engine;
        EXPECT_EQ(Search(engine, QString::fromUtf16(c.Pattern), c.Text), c.Expected);
        EXPECT_TRUE(engine.Status().isEmpty());
    }
}

TEST(TWrenpadRegexSearchTest, CaseFollowsTheSettingFromTheStart)
{
    TWrenpadRegexSearch engine;
    EXPECT_FALSE(engine.CaseSensitive());
    EXPECT_EQ(Search(engine, QStringLiteral("ABC"), QStringLiteral("abc ABC")), (TSpans{{1, 3}, {5, 3}}));
    engine.SetCaseSensitive(true);
    EXPECT_EQ(Search(engine, QStringLiteral("ABC"), QStringLiteral("abc ABC")), (TSpans{{5, 3}}));
    EXPECT_EQ(engine.Options(), (TRegExOptions{TRegExOption::roMultiLine, TRegExOption::roNotEmpty}));
}

TEST(TWrenpadRegexSearchTest, ErrorsEndInTheStatusNotInAnException)
{
    TWrenpadRegexSearch engine;
    EXPECT_EQ(Search(engine, QStringLiteral("("), QStringLiteral("a(b")), TSpans{});
    EXPECT_FALSE(engine.Status().isEmpty());

    // A runaway pattern stops at the match limit; the hits before it stay.
    const QString text = QStringLiteral("x\n") + QString(20000, u'a') + u'b';
    EXPECT_EQ(Search(engine, QStringLiteral("x|(a+)+$"), text), (TSpans{{1, 1}}));
    EXPECT_TRUE(engine.Status().contains(QStringLiteral("limit"))) << engine.Status().toStdString();

    // The next good search clears the status.
    EXPECT_EQ(Search(engine, QStringLiteral("b"), text), (TSpans{{20003, 1}}));
    EXPECT_TRUE(engine.Status().isEmpty());

    EXPECT_EQ(engine.GetResult(1), 0);
    EXPECT_EQ(engine.GetResult(-1), 0);
    EXPECT_THROW(engine.GetLength(1), EListError);
    engine.Clear();
    EXPECT_EQ(engine.ResultCount(), 0);
    EXPECT_THROW(engine.GetLength(0), EListError);
}

TEST(TWrenpadWildcardSearchTest, RewritesIntoARegularExpression)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"f*.txt", u"f.*[.]txt"},  {u"a?c", u"a.?c"},  {u"1#3", u"1[0-9]3"},       {u"a\\b", u"a\\\\b"},
        {u"(x|y)", u"\\(x\\|y\\)"}, {u"^$", u"\\^\\$"}, {u"[ab]+{2}", u"[ab]+{2}"}, {u"*?.", u".*.?[.]"},
    };
    for (const auto &[wildcard, expected] : cases) {
        EXPECT_EQ(WildcardToRegularExpression(QString::fromUtf16(wildcard)), QString::fromUtf16(expected));
        TWrenpadWildcardSearch engine;
        engine.SetPattern(QString::fromUtf16(wildcard));
        EXPECT_EQ(engine.Pattern(), QString::fromUtf16(expected));
    }
}

TEST(TWrenpadWildcardSearchTest, MatchesAsWildcardsDo)
{
    struct TCase
    {
        const char16_t *Pattern;
        const char16_t *Text;
        TSpans Expected;
    } cases[] = {
        {u"a?c", u"ac abc", {{1, 2}, {4, 3}}},
        {u"1#3", u"123 1x3", {{1, 3}}},
        {u"f*.txt", u"f.txt fa.txt\nf\n.txt", {{1, 12}}},
        {u"a*b", u"a\nb", {}},
        // Escaped metacharacters stand for themselves.
        {u"a(b)|c", u"xa(b)|cx abc", {{2, 6}}},
        {u"^x$", u"x ^x$", {{3, 3}}},
        {u"c:\\d", u"c:\\d c:1", {{1, 4}}},
        {u"v1.2", u"v1x2 v1.2", {{6, 4}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Pattern).toStdString());
        TWrenpadWildcardSearch engine;
        EXPECT_EQ(Search(engine, QString::fromUtf16(c.Pattern), QString::fromUtf16(c.Text)), c.Expected);
    }
    TWrenpadWildcardSearch engine;
    EXPECT_EQ(engine.Engine(), TWrenpadSearchEngine::seWildcard);
    EXPECT_EQ(Search(engine, QStringLiteral("[a"), QStringLiteral("[a")), TSpans{});
    EXPECT_FALSE(engine.Status().isEmpty());
}

TEST(TWrenpadRegexSearchTest, LargeDocumentsAreSearchedInPiecesWithTheSameHits)
{
    // More than one piece of joined text, with lines of every break kind and matches that span
    // lines, look behind or run into the end of a piece.
    TWrenpadLines lines;
    QString text;
    const char16_t *breaks[] = {u"\r\n", u"\n", u"\r"};
    for (int i = 0; text.size() < 3 * TWrenpadRegexSearch::SearchPieceLength; ++i)
        text += QStringLiteral("abc def %1 needle").arg(i % 97) + QString::fromUtf16(breaks[i % 3]);
    lines.SetText(text);
    const QString joined = lines.GetText();
    for (const char16_t *pattern :
         {u"e\\R+a", u"needle$", u"(?<=\\n)abc", u"[^x]{40}", u"^abc def 5\\b", u"\\Gabc", u"d[^n]*n"}) {
        SCOPED_TRACE(QString::fromUtf16(pattern).toStdString());
        TWrenpadRegexSearch engine;
        engine.SetCaseSensitive(true);
        TSpans expected;
        TRegEx(QString::fromUtf16(pattern), engine.Options())
            .ForEachMatch(joined, [&](int AIndex, int ALength) {
                expected.emplace_back(AIndex, ALength);
                return true;
            });
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Search(engine, QString::fromUtf16(pattern), text), expected);
    }
}

TEST(TWrenpadRegexSearchTest, LineByLineSearchGivesTheHitsOfTheJoinedText)
{
    // Random documents with every break kind, NUL and character 26 (kept in another form in the
    // lines), accented letters and surrogate pairs; the hits are those of the whole text.
    const QString nul(QChar(0));
    const QString sub(QChar(26));
    const QString patterns[] = {
        QStringLiteral("ne+dle[0-9]*"),
        QStringLiteral("needle$"),
        QStringLiteral("^e"),
        QStringLiteral("d\\b"),
        QStringLiteral("[A-Z][a-z]*[0-9]"),
        QStringLiteral("e") + nul + QStringLiteral("d"),
        sub + QStringLiteral("."),
        QStringLiteral("\u00e9+"),
        QStringLiteral("(?<=e)d"),
        QStringLiteral("x|N"),
    };
    const QString pieces[] = {QStringLiteral("needle"),
                              QStringLiteral("Needle7"),
                              QStringLiteral("e"),
                              QStringLiteral("d"),
                              QStringLiteral(" "),
                              QStringLiteral("\u00e9"),
                              QStringLiteral("\r\n"),
                              QStringLiteral("\n"),
                              QStringLiteral("\r"),
                              nul,
                              sub,
                              QStringLiteral("\U0001F600"),
                              QStringLiteral("x")};
    std::mt19937 random(23);
    auto pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    for (int round = 0; round < 600; ++round) {
        QString text;
        for (int i = pick(0, 60); i > 0; --i)
            text += pieces[pick(0, int(std::size(pieces)) - 1)];
        // Long lines as well, which the prefix scan reads in several blocks.
        if (round % 4 == 0)
            text.remove(u'\r').remove(u'\n');
        TWrenpadLines lines;
        lines.SetText(text);
        const QString joined = lines.GetText();
        for (const bool caseSensitive : {true, false}) {
            const QString &pattern = patterns[round % std::size(patterns)];
            SCOPED_TRACE(testing::Message() << "round " << round << " case " << caseSensitive);
            TWrenpadRegexSearch engine;
            engine.SetCaseSensitive(caseSensitive);
            engine.SetPattern(pattern);
            const TSpans expected = MatchesOfJoinedText(engine, pattern, joined);
            // With every vector width this processor has.
            for (int level = 0; level <= int(WrenpadBestVectorLevel()); ++level) {
                WrenpadSetVectorLevel(TWrenpadVectorLevel(level));
                engine.SearchAll(lines);
                const TSpans found = Results(engine);
                WrenpadSetVectorLevel(WrenpadBestVectorLevel());
                ASSERT_EQ(found, expected) << "vector level " << level << ": " << joined.toStdString();
                ASSERT_TRUE(engine.Status().isEmpty());
            }
        }
    }
}

TEST(TWrenpadRegexSearchTest, LoadedLinesGiveTheHitsOfTheJoinedTextWhereverTheyLie)
{
    // Documents read from a stream keep their lines one after the other in memory: long runs of
    // lines with one break kind, a few other breaks, empty lines, NUL and character 26 (kept in
    // other forms), surrogate pairs, and lines changed, inserted and deleted after the load.
    const QString nul(QChar(0));
    const QString sub(QChar(26));
    const QString parts[] = {QStringLiteral("needle"),     QStringLiteral("Ab7"), QStringLiteral("e"),
                             QStringLiteral("d "),         QStringLiteral(" "),   QStringLiteral("\u00e9"),
                             QStringLiteral("\U0001F600"), QStringLiteral("x"),   QStringLiteral("Needle12")};
    const QString patterns[] = {
        QStringLiteral("[A-Z][a-z]*[0-9]"),
        QStringLiteral("needle[0-9]*"),
        QStringLiteral("e$"),
        QStringLiteral("^[nx]"),
        QStringLiteral("(?<=e)d"),
        QStringLiteral("d\\b"),
        QStringLiteral("e\\S"),
        QStringLiteral("x\\V"),
        QStringLiteral("e") + nul,
        QStringLiteral(".") + sub,
        QStringLiteral("[\u00e0-\uffff]+"),
        QStringLiteral("x|N"),
        QStringLiteral("\\bd\\w*"),
        QStringLiteral("7(?!\\w)"),
        // Prefixes in a few lines only, which take the way of the lines that hold them, beside
        // "needle", which stands in most lines and takes the way of all the text.
        QStringLiteral("Inserted\\d"),
        QStringLiteral("Changed9 n\\w+"),
        // A literal in most lines with only some units after it that begin a match: the runs go to
        // the matcher from the first place where both stand.
        QStringLiteral("needle[NA]"),
        QStringLiteral("needle\\b"),
        QStringLiteral("needle$"),
        QStringLiteral("e\u00e9"),
        QStringLiteral("x\\w+"),
    };
    std::mt19937 random(67);
    auto pick = [&](int AHigh) { return std::uniform_int_distribution<int>(0, AHigh - 1)(random); };
    for (const QString &mainBreak : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
        QString text;
        for (int line = 0; line < 4000; ++line) {
            QString l;
            const int length = pick(8) == 0 ? 0 : pick(90);
            while (l.size() < length)
                l += parts[pick(int(std::size(parts)))];
            if (pick(300) == 0)
                l += nul;
            if (pick(300) == 0)
                l += sub;
            text += l + (pick(200) == 0 ? QStringLiteral("\r\n") : mainBreak);
        }
        TWrenpadLines lines;
        QBuffer stream;
        stream.setData(text.toUtf8());
        stream.open(QIODevice::ReadOnly);
        lines.LoadFromStream(&stream, TEncoding::UTF8());
        lines.SetStrings(5, QStringLiteral("Changed9 needle"));
        lines.Insert(1000, QStringLiteral("Inserted1"));
        lines.Delete(2000);
        lines.SetStrings(3000, lines.Strings(3000) + QStringLiteral("Ab7"));
        // A line emptied, with as many empty lines after it as its text and break took: the next
        // line's text stands where the breaks would, the old text still between them.
        for (int line = 2500;; ++line)
            if (lines.Strings(line).size() > 10 && !lines.Strings(line - 1).isEmpty()) {
                const qsizetype emptied = lines.Strings(line).size();
                lines.SetStrings(line, QString());
                for (qsizetype k = 0; k < emptied; ++k)
                    lines.Insert(line + 1, QString());
                break;
            }
        const QString joined = lines.GetText();
        for (const QString &pattern : patterns) {
            for (const bool caseSensitive : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "pattern " << pattern.toStdString() << " case " << caseSensitive << " break "
                             << mainBreak.toUtf8().toHex().toStdString());
                TWrenpadRegexSearch engine;
                engine.SetCaseSensitive(caseSensitive);
                engine.SetPattern(pattern);
                const TSpans expected = MatchesOfJoinedText(engine, pattern, joined);
                ASSERT_FALSE(expected.empty());
                for (int level = 0; level <= int(WrenpadBestVectorLevel()); ++level) {
                    WrenpadSetVectorLevel(TWrenpadVectorLevel(level));
                    engine.SearchAll(lines);
                    const TSpans found = Results(engine);
                    // The same matches placed by line.
                    std::vector<TWrenpadLineMatch> matches;
                    const bool byLines = engine.SearchAllInLines(lines, matches);
                    WrenpadSetVectorLevel(WrenpadBestVectorLevel());
                    ASSERT_EQ(found, expected) << "vector level " << level;
                    ASSERT_TRUE(byLines);
                    ASSERT_EQ(matches.size(), expected.size());
                    for (std::size_t k = 0; k < matches.size(); ++k)
                        ASSERT_EQ(WrenpadLineTextToText(lines.Strings(matches[k].Line))
                                      .mid(matches[k].Char - 1, matches[k].Length),
                                  joined.mid(expected[k].first - 1, expected[k].second))
                            << "vector level " << level << " match " << k;
                }
            }
        }
    }
}

TEST(TWrenpadRegexSearchTest, ShortLinesOfSeparateStringsAreReadOnlyWithinTheirOwnMemory)
{
    // Lines set one by one each have memory of their own, which the allocator may place so that
    // the next text starts where a run of loaded lines would have it: the units between are the
    // allocator's, not the breaks' (the address checks of the sanitizer build catch a read of
    // them). The matches are those of the joined text all the same.
    for (const char16_t *pattern : {u"M+", u"^M$"}) {
        TWrenpadRegexSearch engine;
        engine.SetPattern(QString::fromUtf16(pattern));
        for (int empty = 0; empty <= 40; ++empty) {
            for (int length = 1; length <= 40; ++length) {
                QStringList strings{QString(length, u'M')};
                for (int k = 0; k < empty; ++k)
                    strings += QString();
                strings += QString(length, u'M');
                TWrenpadLines lines;
                lines.SetLineBreak(TWrenpadLineBreak::lbLF);
                lines.LoadFromStrings(strings);
                SCOPED_TRACE(testing::Message() << "pattern " << QString::fromUtf16(pattern).toStdString()
                                                << " empty lines " << empty << " length " << length);
                engine.SearchAll(lines);
                ASSERT_EQ(Results(engine),
                          MatchesOfJoinedText(engine, QString::fromUtf16(pattern), lines.GetText()));
            }
        }
    }
}
