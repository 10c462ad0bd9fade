#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Scan.h"

#include "platform/Encoding.h"
#include "platform/RegEx.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace {

using TOffsets = std::vector<int>;

TOffsets Offsets(const TWrenpadSearchBase &AEngine)
{
    TOffsets result;
    for (int i = 0; i < AEngine.ResultCount(); ++i)
        result.push_back(AEngine.GetResult(i));
    return result;
}

TOffsets SearchText(TWrenpadNormalSearch &AEngine, const QString &AText)
{
    TWrenpadLines lines;
    lines.SetText(AText);
    AEngine.SearchAll(lines);
    return Offsets(AEngine);
}

// The rule the engine must follow, written the slow and obvious way: at every offset from the left,
// compare the lower-cased window; a hit that is not a whole word is passed over, a hit taken moves
// the search past itself.
bool NaiveSeparator(const QString &AText, qsizetype AIndex, bool ABefore)
{
    char32_t c = AText[AIndex].unicode();
    if (ABefore && QChar::isLowSurrogate(c) && AIndex > 0 && AText[AIndex - 1].isHighSurrogate())
        c = QChar::surrogateToUcs4(AText[AIndex - 1], AText[AIndex]);
    if (!ABefore && QChar::isHighSurrogate(c) && AIndex + 1 < AText.size() &&
        AText[AIndex + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(AText[AIndex], AText[AIndex + 1]);
    if (c == u'_')
        return false;
    return c < 33 || QChar::isSpace(c) || !(QChar::isLetter(c) || QChar::isDigit(c));
}

TOffsets NaiveFind(QString AText, QString APattern, bool ACaseSensitive, bool AWholeWords)
{
    if (!ACaseSensitive) {
        AText = AText.toLower();
        APattern = APattern.toLower();
    }
    TOffsets result;
    const qsizetype m = APattern.size();
    qsizetype i = 0;
    while (m > 0 && i + m <= AText.size()) {
        if (QStringView(AText).mid(i, m) == APattern &&
            (!AWholeWords || ((i == 0 || NaiveSeparator(AText, i - 1, true)) &&
                              (i + m == AText.size() || NaiveSeparator(AText, i + m, false))))) {
            result.push_back(int(i + 1));
            i += m;
        } else {
            ++i;
        }
    }
    return result;
}

// Every vector width this processor has, from none up; the widest is in use again afterwards.
std::vector<TWrenpadVectorLevel> VectorLevels()
{
    std::vector<TWrenpadVectorLevel> levels;
    for (int level = 0; level <= int(WrenpadBestVectorLevel()); ++level)
        levels.push_back(TWrenpadVectorLevel(level));
    return levels;
}

struct TVectorLevelGuard
{
    ~TVectorLevelGuard() { WrenpadSetVectorLevel(WrenpadBestVectorLevel()); }
};

} // namespace

TEST(TWrenpadNormalSearchTest, FindsTheDocumentedCases)
{
    struct TCase
    {
        const char16_t *Pattern;
        const char16_t *Text;
        bool CaseSensitive;
        bool WholeWords;
        TOffsets Expected;
    } cases[] = {
        {u"aa", u"aaaa", false, false, {1, 3}},
        {u"cat", u"cat concat cat_ cat.", false, true, {1, 17}},
        {u"cat", u"cat concat cat_ cat.", false, false, {1, 8, 12, 17}},
        {u"ABC", u"abc ABC aBc", false, false, {1, 5, 9}},
        {u"ABC", u"abc ABC aBc", true, false, {5}},
        {u"b", u"a\r\nb", true, false, {4}},
        {u"b", u"b\rb\nb\r\nb", true, false, {1, 3, 5, 8}},
        // Letters of every script join words; a surrogate pair is one character.
        {u"d", u"déjà d", false, true, {6}},
        {u"x", u"x\U0001D400 x", false, true, {5}},
        {u"ŁÓDŹ", u"łódź Łódź", false, false, {1, 6}},
        // Units sharing a low byte share a shift entry but never match each other.
        {u"aš", u"ašaša\u0161\u0061", true, false, {1, 3, 5}},
        {u"\U00010400", u"\U00010428\U00010400", false, false, {1, 3}},
    };
    for (const TCase &c : cases) {
        const QString pattern = QString::fromUtf16(c.Pattern);
        SCOPED_TRACE(pattern.toStdString());
        TWrenpadNormalSearch engine;
        engine.SetCaseSensitive(c.CaseSensitive);
        engine.SetWholeWordsOnly(c.WholeWords);
        engine.SetPattern(pattern);
        EXPECT_EQ(SearchText(engine, QString::fromUtf16(c.Text)), c.Expected);
        for (int i = 0; i < engine.ResultCount(); ++i)
            EXPECT_EQ(engine.GetLength(i), pattern.size());
    }
}

TEST(TWrenpadNormalSearchTest, EmptyPatternFindsNothingAndSaysSo)
{
    TWrenpadNormalSearch engine;
    TWrenpadLines lines;
    lines.SetText(QStringLiteral("abc"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(engine.SearchAll(lines), 0);
        EXPECT_EQ(engine.Status(), QStringLiteral("Pattern is empty"));
    }
    engine.SetPattern(QStringLiteral("b"));
    EXPECT_EQ(engine.SearchAll(lines), 1);
    EXPECT_TRUE(engine.Status().isEmpty());
}

TEST(TWrenpadNormalSearchTest, ExtendedEscapesBecomeControlCharacters)
{
    using namespace std::literals;
    struct TCase
    {
        std::u16string_view Pattern;
        std::u16string_view Text;
        TOffsets Expected;
    } cases[] = {
        {u"\\n"sv, u"one\ntwo\nthree"sv, {4, 8}},
        {u"o\\r\\nt"sv, u"two\r\nthree"sv, {3}},
        {u"\\t"sv, u"a\tb\t"sv, {2, 4}},
        {u"\\0"sv, u"a\0b"sv, {2}},
        // Each escape is replaced on its own; a backslash before one stays a backslash.
        {u"\\\\n"sv, u"\\\nx"sv, {1}},
        {u"x\\ry"sv, u"x\\ry"sv, {}},
    };
    for (const TCase &c : cases) {
        const QString pattern = QString::fromUtf16(c.Pattern.data(), c.Pattern.size());
        SCOPED_TRACE(pattern.toStdString());
        TWrenpadNormalSearch engine(true);
        engine.SetCaseSensitive(true);
        engine.SetPattern(pattern);
        EXPECT_EQ(SearchText(engine, QString::fromUtf16(c.Text.data(), c.Text.size())), c.Expected);
    }
    // Without the extended kind the escape is plain text.
    TWrenpadNormalSearch plain;
    plain.SetPattern(QStringLiteral("\\n"));
    EXPECT_EQ(SearchText(plain, QStringLiteral("a\\nb\nc")), (TOffsets{2}));
    EXPECT_EQ(plain.Engine(), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(TWrenpadNormalSearch(true).Engine(), TWrenpadSearchEngine::seExtended);
}

TEST(TWrenpadNormalSearchTest, NulAndCharacter26AreTwoCharacters)
{
    // The lines hold NUL as 26 and 26 as a substitute; offsets are those of the document's text.
    const QString text = QString(u'a') + QChar(0) + u'b' + QChar(26) + u'c';
    TWrenpadNormalSearch engine;
    engine.SetPattern(QString(QChar(0)));
    EXPECT_EQ(SearchText(engine, text), (TOffsets{2}));
    engine.SetPattern(QString(QChar(26)));
    EXPECT_EQ(SearchText(engine, text), (TOffsets{4}));
    engine.SetPattern(QString(QChar(26)) + u'c');
    EXPECT_EQ(SearchText(engine, text), (TOffsets{4}));
}

TEST(TWrenpadNormalSearchTest, CaseChangeAfterALowerCasePatternKeepsThatPattern)
{
    // "abc" after "ABC" while case does not matter is still a new pattern: switching case on
    // afterwards must look for "abc", not for the earlier "ABC".
    TWrenpadNormalSearch engine;
    engine.SetPattern(QStringLiteral("ABC"));
    engine.SetPattern(QStringLiteral("abc"));
    engine.SetCaseSensitive(true);
    EXPECT_EQ(engine.Pattern(), QStringLiteral("abc"));
    EXPECT_EQ(SearchText(engine, QStringLiteral("ABC abc")), (TOffsets{5}));
    engine.SetCaseSensitive(false);
    EXPECT_EQ(engine.Pattern(), QStringLiteral("abc"));
    EXPECT_EQ(SearchText(engine, QStringLiteral("ABC abc")), (TOffsets{1, 5}));
}

TEST(TWrenpadNormalSearchTest, FindFirstAndNextWalkTheMatches)
{
    TWrenpadNormalSearch engine;
    engine.SetPattern(QStringLiteral("ab"));
    EXPECT_EQ(engine.FindFirst(QStringLiteral("xAbxabab")), 2);
    EXPECT_FALSE(engine.Finished());
    EXPECT_EQ(engine.Next(), 5);
    EXPECT_EQ(engine.Next(), 7);
    EXPECT_EQ(engine.Next(), 0);
    EXPECT_TRUE(engine.Finished());
    EXPECT_EQ(engine.Count(), 3);
    EXPECT_EQ(engine.FindFirst(QStringLiteral("a")), 0);
    engine.SetPattern(QStringLiteral("b"));
    EXPECT_EQ(engine.Count(), 0);
}

TEST(TWrenpadNormalSearchTest, AgreesWithTheNaiveFinderOnRandomTexts)
{
    // Pairs that share a low byte (a/š, A/Ł), their case partners, surrogate pairs with and without
    // case, word characters and separators, every line-break kind, NUL and 26, and the Kelvin sign,
    // which lower-cases to a plain k.
    const QStringList alphabet{QStringLiteral("a"),
                               QStringLiteral("š"),
                               QStringLiteral("A"),
                               QStringLiteral("Ł"),
                               QStringLiteral("ł"),
                               QStringLiteral("Š"),
                               QStringLiteral("b"),
                               QStringLiteral(" "),
                               QStringLiteral("_"),
                               QStringLiteral("."),
                               QStringLiteral("\n"),
                               QStringLiteral("\r"),
                               QString(QChar(0)),
                               QString(QChar(26)),
                               QStringLiteral("\U00010400"),
                               QStringLiteral("\U00010428"),
                               QStringLiteral("\U0001F600"),
                               QStringLiteral("\u0141a"),
                               QStringLiteral("k"),
                               QStringLiteral("\u212A")};
    std::mt19937 random(4);
    auto pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    auto randomText = [&](int AMaxChars) {
        QString s;
        const int n = pick(0, AMaxChars);
        for (int i = 0; i < n; ++i)
            s += alphabet[pick(0, int(alphabet.size()) - 1)];
        return s;
    };
    int compared = 0;
    int withHits = 0;
    const TVectorLevelGuard guard;
    for (int round = 0; round < 6000; ++round) {
        QString text = randomText(round % 5 == 0 ? 400 : 40);
        // Long lines as well as short ones: they take another way through the search.
        if (round % 10 == 0)
            text.remove(u'\r').remove(u'\n');
        QString pattern;
        if (!text.isEmpty() && pick(0, 2) > 0) {
            // A piece of the text (cut anywhere, even inside a surrogate pair), so that hits occur.
            const int from = pick(0, int(text.size()) - 1);
            pattern = text.mid(from, pick(1, 6));
        } else {
            pattern = randomText(4);
        }
        if (pattern.isEmpty())
            continue;
        const bool caseSensitive = round % 2 == 0;
        const bool wholeWords = round % 3 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round);

        TWrenpadNormalSearch engine;
        engine.SetCaseSensitive(caseSensitive);
        engine.SetWholeWordsOnly(wholeWords);
        engine.SetPattern(pattern);

        // Through the line store (lines searched one by one, or the joined text when the pattern
        // holds a line break) ...
        TWrenpadLines lines;
        lines.SetText(text);
        const QString joined = lines.GetText();
        const TOffsets expected = NaiveFind(joined, pattern, caseSensitive, wholeWords);
        // ... with every vector width ...
        for (const TWrenpadVectorLevel level : VectorLevels()) {
            WrenpadSetVectorLevel(level);
            engine.SearchAll(lines);
            ASSERT_EQ(Offsets(engine), expected) << "vector level " << int(level);
        }

        // ... and over a plain text.
        TOffsets walked;
        for (int offset = engine.FindFirst(text); offset > 0; offset = engine.Next())
            walked.push_back(offset);
        ASSERT_EQ(walked, NaiveFind(text, pattern, caseSensitive, wholeWords));
        ++compared;
        withHits += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(withHits, compared / 2);
}

TEST(TWrenpadNormalSearchTest, FindsHitsAtEveryPlaceOfLinesOfEveryLength)
{
    // Lines read many windows at a time: hits at every place, across the edges of the blocks and
    // in the last windows of a line, for lines shorter than one block up to several blocks long,
    // with every vector width. Near misses keep the probe busy: the line is made of the pattern's
    // own units without holding it, so that whole comparisons fail and hits stand beside them.
    struct TCase
    {
        const char16_t *Pattern;
        const char16_t *Hit;
        const char16_t *Filler;
        bool CaseSensitive;
    } cases[] = {
        {u"needle", u"needle", u"needl", true},
        {u"needle", u"NeEDlE", u"nEEdL", false},
        {u"aa", u"aa", u"a", true}, // a filler of hits: matches never overlap
        {u"k", u"\u212A", u"x", false},
    };
    const TVectorLevelGuard guard;
    for (const TWrenpadVectorLevel level : VectorLevels()) {
        WrenpadSetVectorLevel(level);
        for (const TCase &c : cases) {
            const QString pattern = QString::fromUtf16(c.Pattern);
            const QString hit = QString::fromUtf16(c.Hit);
            const QString filler = QString::fromUtf16(c.Filler);
            TWrenpadNormalSearch engine;
            engine.SetCaseSensitive(c.CaseSensitive);
            engine.SetPattern(pattern);
            for (int length = 0; length <= 140; ++length) {
                QString line;
                while (line.size() < length)
                    line += filler;
                line.truncate(length);
                // One line per place of the hit, so that offsets count every line before.
                QString text;
                for (int place = 0; place + hit.size() <= qMax(length, int(hit.size())); ++place)
                    text += QString(line).replace(place, hit.size(), hit) + u'\n';
                SCOPED_TRACE(testing::Message() << "vector level " << int(level) << " pattern "
                                                << pattern.toStdString() << " length " << length);
                ASSERT_EQ(SearchText(engine, text), NaiveFind(text, pattern, c.CaseSensitive, false));
            }
        }
    }
}

TEST(TWrenpadNormalSearchTest, PatternsWithLineBreaksFindTheHitsOfTheWholeTextInADocumentOfManyPieces)
{
    // The joined text is searched a piece at a time, each ending with a line. Documents whose first
    // line fills the first piece put a hit, or what decides whether a hit is a whole word, right at
    // its end: a hit across it, a word going on after it, a surrogate-pair letter before a hit
    // that waits for the next piece, non-overlapping hits running through it. A random document of
    // two pieces adds lower-casing (surrogate pairs among it).
    const qsizetype piece = TWrenpadNormalSearch::SearchPieceLength;
    auto firstLine = [&](const QString &AEnd) { return QString(piece - 1 - AEnd.size(), u' ') + AEnd; };
    struct TCase
    {
        QString Text;
        const char16_t *Pattern;
    } cases[] = {
        {firstLine(QStringLiteral("ab")) + QStringLiteral("\ncd"), u"ab\n"},
        {firstLine(QStringLiteral("ab")) + QStringLiteral("\n cd"), u"ab\n"},
        {firstLine(QStringLiteral("xab")) + QStringLiteral("\n cd"), u"ab\n"},
        {firstLine(QStringLiteral("\U00010400")) + QStringLiteral("\nx "), u"\nx"},
        {firstLine(QStringLiteral("a")) + QStringLiteral("\nb"), u"a\nb"},
        {firstLine(QStringLiteral("\U00010400a")) + QStringLiteral("\n "), u"a\n"},
        {firstLine(QStringLiteral(" a")) + QStringLiteral("\n\U00010400"), u"a\n"},
        {firstLine(QStringLiteral(" a")) + QStringLiteral("\n_x"), u"\n_"},
        {QString(piece - 6, u' ') + QString(12, u'\n'), u"\n\n"},
        {QString(piece - 6, u' ') + QString(12, u'\n'), u"\n\n\n"},
        {QString(piece - 6, u' ') + QString(12, u'\n'), u"\n\n\n\n"},
        {QString(piece - 6, u' ') + QStringLiteral("\r\r\r\n\n\n\r\n\n"), u"\r\n\n"},
    };
    const QStringList parts{QStringLiteral("ab"), QStringLiteral("AB"),         QStringLiteral(" "),
                            QStringLiteral("_"),  QStringLiteral("\U00010400"), QStringLiteral("\u0141"),
                            QStringLiteral("\n"), QStringLiteral("\r\n"),       QStringLiteral("\r")};
    std::mt19937 random(11);
    QString text;
    while (text.size() < piece + 1000)
        text += parts[std::uniform_int_distribution<int>(0, int(parts.size()) - 1)(random)];
    std::vector<TCase> all(std::begin(cases), std::end(cases));
    for (const char16_t *pattern : {u"b\na", u"ab\nab", u"\r\n", u"\n\U00010428", u"\n_", u"\u0142\r"})
        all.push_back({text, pattern});
    int withHits = 0;
    const TVectorLevelGuard guard;
    for (const TCase &c : all) {
        TWrenpadLines lines;
        lines.SetText(c.Text);
        const QString joined = lines.GetText();
        const QString pattern = QString::fromUtf16(c.Pattern);
        // Case-sensitive on its own, and case-insensitive whole words; with the widest vector unit
        // and with none.
        for (const bool caseSensitive : {true, false}) {
            const bool wholeWords = !caseSensitive;
            TWrenpadNormalSearch engine;
            engine.SetCaseSensitive(caseSensitive);
            engine.SetWholeWordsOnly(wholeWords);
            engine.SetPattern(pattern);
            // The quick search over the whole joined text at once, which agrees with the naive finder
            // on random texts, is the rule.
            TOffsets expected;
            for (int offset = engine.FindFirst(joined); offset > 0; offset = engine.Next())
                expected.push_back(offset);
            withHits += expected.empty() ? 0 : 1;
            for (const TWrenpadVectorLevel level :
                 {WrenpadBestVectorLevel(), TWrenpadVectorLevel::vlScalar}) {
                WrenpadSetVectorLevel(level);
                engine.SearchAll(lines);
                ASSERT_EQ(Offsets(engine), expected)
                    << pattern.toStdString() << " case " << caseSensitive << " words " << wholeWords
                    << " vector level " << int(level) << " text of " << joined.size();
            }
        }
    }
    EXPECT_GT(withHits, int(all.size()));
}

namespace {

// A document read from a stream, as files are, so that its lines lie one after the other in large
// pieces of memory: lines of every length (one longer than such a piece), empty ones in a row, all
// three line breaks, a NUL, hits and halves of hits at the ends of lines; then a few lines changed,
// inserted and deleted, so that some lie elsewhere.
void LoadMixedDocument(TWrenpadLines &ALines, unsigned ASeed)
{
    const QStringList parts{QStringLiteral("needle"),  QStringLiteral("NEEDLE"), QStringLiteral("nee"),
                            QStringLiteral("dle"),     QStringLiteral(" "),      QStringLiteral("x"),
                            QStringLiteral("needle7"), QStringLiteral("\u00e9"), QStringLiteral("_")};
    const QStringList breaks{QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    std::mt19937 random(ASeed);
    auto pick = [&](int ACount) { return std::uniform_int_distribution<int>(0, ACount - 1)(random); };
    QString text;
    for (int line = 0; line < 3000; ++line) {
        const int length = line == 1500 ? 9000 : pick(4) == 0 ? 0 : pick(90);
        QString l;
        while (l.size() < length)
            l += parts[pick(int(parts.size()))];
        if (line == 700)
            l += QChar(u'\0') + QStringLiteral("needle");
        text += l + breaks[pick(int(breaks.size()))];
    }
    QBuffer stream;
    stream.setData(text.toUtf8());
    stream.open(QIODevice::ReadOnly);
    ALines.LoadFromStream(&stream, TEncoding::UTF8());
    ALines.SetStrings(5, QStringLiteral("a needle changed"));
    ALines.Insert(10, QStringLiteral("needle"));
    ALines.Insert(11, QString());
    ALines.Delete(20);
    ALines.SetStrings(1499, ALines.Strings(1499) + QStringLiteral("needle"));
}

} // namespace

TEST(TWrenpadNormalSearchTest, LinesReadFromAStreamGiveTheHitsOfTheJoinedText)
{
    const TVectorLevelGuard guard;
    for (const unsigned seed : {1u, 2u, 3u}) {
        TWrenpadLines lines;
        LoadMixedDocument(lines, seed);
        const QString joined = lines.GetText();
        for (const char16_t *pattern : {u"needle", u"dle", u"e", u"needle7", u"\u00e9n"}) {
            for (const bool caseSensitive : {true, false}) {
                for (const bool wholeWords : {false, true}) {
                    TWrenpadNormalSearch engine;
                    engine.SetCaseSensitive(caseSensitive);
                    engine.SetWholeWordsOnly(wholeWords);
                    engine.SetPattern(QString::fromUtf16(pattern));
                    const TOffsets expected =
                        NaiveFind(joined, QString::fromUtf16(pattern), caseSensitive, wholeWords);
                    for (const TWrenpadVectorLevel level : VectorLevels()) {
                        WrenpadSetVectorLevel(level);
                        engine.SearchAll(lines);
                        ASSERT_EQ(Offsets(engine), expected)
                            << "seed " << seed << " pattern " << QString::fromUtf16(pattern).toStdString()
                            << " case " << caseSensitive << " words " << wholeWords << " vector level "
                            << int(level);
                        // The same hits placed by line: each line's start and the hit's place in it.
                        std::vector<TWrenpadLineMatch> matches;
                        ASSERT_TRUE(engine.SearchAllInLines(lines, matches));
                        ASSERT_EQ(matches.size(), expected.size());
                        for (std::size_t k = 0; k < matches.size(); ++k) {
                            const TWrenpadLineMatch &match = matches[k];
                            ASSERT_EQ(lines.Strings(match.Line).mid(match.Char - 1, match.Length),
                                      joined.mid(expected[k] - 1, match.Length));
                        }
                    }
                }
            }
        }
    }
}

TEST(TWrenpadNormalSearchTest, RegularExpressionsFindTheHitsOfTheJoinedTextInLinesReadFromAStream)
{
    const TVectorLevelGuard guard;
    for (const unsigned seed : {4u, 5u}) {
        TWrenpadLines lines;
        LoadMixedDocument(lines, seed);
        const QString joined = lines.GetText();
        // Expressions with a literal prefix, then ones that must look at every line.
        for (const char16_t *pattern :
             {u"needle[0-9]*", u"dle\\b", u"ee(dle)?$", u"e\u00e9", u"[nN]e+dle", u"^x|_$", u"\\bd\\w+"}) {
            TWrenpadRegexSearch engine;
            engine.SetPattern(QString::fromUtf16(pattern));
            const TRegEx regex(QString::fromUtf16(pattern), engine.Options());
            ASSERT_TRUE(regex.CanMatchLineByLine());
            std::vector<std::pair<int, int>> expected;
            regex.ForEachMatch(joined, [&](int AIndex, int ALength) {
                expected.emplace_back(AIndex, ALength);
                return true;
            });
            ASSERT_FALSE(expected.empty()) << QString::fromUtf16(pattern).toStdString();
            for (const TWrenpadVectorLevel level : VectorLevels()) {
                WrenpadSetVectorLevel(level);
                engine.SearchAll(lines);
                std::vector<std::pair<int, int>> found;
                for (int i = 0; i < engine.ResultCount(); ++i)
                    found.emplace_back(engine.GetResult(i), engine.GetLength(i));
                ASSERT_EQ(found, expected)
                    << "seed " << seed << " pattern " << QString::fromUtf16(pattern).toStdString()
                    << " vector level " << int(level);
                // The same matches placed by line.
                std::vector<TWrenpadLineMatch> matches;
                ASSERT_TRUE(engine.SearchAllInLines(lines, matches));
                ASSERT_EQ(matches.size(), expected.size());
                for (std::size_t k = 0; k < matches.size(); ++k)
                    ASSERT_EQ(lines.Strings(matches[k].Line).mid(matches[k].Char - 1, matches[k].Length),
                              joined.mid(expected[k].first - 1, expected[k].second))
                        << "match " << k;
            }
        }
    }
}

TEST(TWrenpadNormalSearchTest, ShortLinesOfSeparateStringsAreReadOnlyWithinTheirOwnMemory)
{
    // Lines set one by one each have memory of their own, which the allocator may place only a few
    // units apart: a scan that took them for one piece would read the allocator's memory between
    // them (the address checks of the sanitizer build catch it). Short lines apart by a few empty
    // ones, at every vector width; the hits are those of the joined text.
    struct TCase
    {
        const char16_t *Pattern;
        bool CaseSensitive;
        bool WholeWords;
    } cases[] = {
        {u"\x01", true, true},
        {u"M", true, false},
        {u"mm", false, true},
    };
    const TVectorLevelGuard guard;
    for (const TWrenpadVectorLevel level : VectorLevels()) {
        WrenpadSetVectorLevel(level);
        for (const TCase &c : cases) {
            TWrenpadNormalSearch engine;
            engine.SetCaseSensitive(c.CaseSensitive);
            engine.SetWholeWordsOnly(c.WholeWords);
            engine.SetPattern(QString::fromUtf16(c.Pattern));
            for (int empty = 0; empty <= 20; ++empty) {
                for (int length = 1; length <= 20; ++length) {
                    QStringList strings{QString(length, u'M')};
                    for (int k = 0; k < empty; ++k)
                        strings += QString();
                    strings += QString(length / 2 + 1, u'M');
                    TWrenpadLines lines;
                    lines.LoadFromStrings(strings);
                    const QString joined = lines.GetText();
                    SCOPED_TRACE(testing::Message() << "vector level " << int(level) << " empty lines "
                                                    << empty << " length " << length);
                    engine.SearchAll(lines);
                    ASSERT_EQ(Offsets(engine), NaiveFind(joined, QString::fromUtf16(c.Pattern),
                                                         c.CaseSensitive, c.WholeWords));
                }
            }
        }
    }
}
