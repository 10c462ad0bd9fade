#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"
#include "editor/model/Wrenpad.Search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using TChanges = std::vector<TWrenpadSearchChanges>;
using C = TWrenpadSearchChanges;

struct TWrenpadSearchTest : testing::Test
{
    TWrenpadSearchTest()
    {
        Search.SetOnChange([this](TWrenpadSearchChanges AEvent) { Raised.push_back(AEvent); });
    }

    // Hits of ALength characters at the given beginnings.
    void SetHits(std::initializer_list<TWrenpadTextPosition> ABegins, int ALength)
    {
        Search.ClearItems();
        for (const TWrenpadTextPosition &begin : ABegins)
            Search.Items().push_back({begin, {begin.Char + ALength, begin.Line}});
    }

    TWrenpadSearch Search;
    TChanges Raised;
};

TWrenpadTextPosition P(int ALine, int AChar)
{
    return {AChar, ALine};
}

} // namespace

TEST_F(TWrenpadSearchTest, Defaults)
{
    EXPECT_TRUE(Search.Enabled());
    EXPECT_EQ(Search.Engine(), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(Search.Options(), (TWrenpadSearchOptions{TWrenpadSearchOption::soBeepIfStringNotFound,
                                                       TWrenpadSearchOption::soHighlightResults,
                                                       TWrenpadSearchOption::soSearchOnTyping,
                                                       TWrenpadSearchOption::soShowSearchMatchNotFound}));
    EXPECT_EQ(Search.ResultPosition(), TWrenpadResultPosition::rpMiddle);
    EXPECT_TRUE(Search.SearchText().isEmpty());
    EXPECT_FALSE(Search.Visible());
    EXPECT_EQ(Search.ItemIndex, 0);
    EXPECT_TRUE(Search.Items().empty());
    EXPECT_FALSE(Search.InSelection().Active());
    EXPECT_EQ(Search.Map().Align(), TWrenpadSearchMapAlign::saRight);
    EXPECT_EQ(Search.Map().Options(), TWrenpadSearchMapOptions{TWrenpadSearchMapOption::moShowActiveLine});
    EXPECT_FALSE(Search.Map().Visible());
    EXPECT_EQ(Search.Map().Width(), 5);
    EXPECT_FALSE(Search.NearOperator().Enabled());
    EXPECT_EQ(Search.NearOperator().MinDistance(), 1);
    EXPECT_EQ(Search.NearOperator().MaxDistance(), 3);
}

TEST_F(TWrenpadSearchTest, SettersRaiseTheirChangeKinds)
{
    Search.SetSearchText(QStringLiteral("x"));
    Search.SetSearchText(QStringLiteral("x")); // the same text searches again
    Search.SetEnabled(true);                   // the same value: nothing
    Search.SetEnabled(false);
    Search.SetEngine(TWrenpadSearchEngine::seNormal);
    Search.SetEngine(TWrenpadSearchEngine::seWildcard);
    Search.SetVisible(false);
    Search.SetVisible(true);
    Search.InSelection().SetActive(true);
    Search.InSelection().SetActive(true);
    Search.SetOption(TWrenpadSearchOption::soWrapAround, true);
    Search.SetOptions({});
    Search.SetResultPosition(TWrenpadResultPosition::rpTop);
    Search.NearOperator().SetEnabled(true);
    EXPECT_EQ(Raised, (TChanges{C::scSearch, C::scSearch, C::scSearch, C::scEngineUpdate, C::scVisible,
                                C::scInSelectionActive}));
}

TEST_F(TWrenpadSearchTest, MapNotifiesAndKeepsItsWidthSane)
{
    TWrenpadSearchMap &map = Search.Map();
    map.SetWidth(5); // the same width still notifies
    map.SetVisible(false);
    map.SetAlign(TWrenpadSearchMapAlign::saRight);
    map.SetAlign(TWrenpadSearchMapAlign::saLeft);
    map.SetOptions({});
    map.SetCursor(crIBeam);
    EXPECT_EQ(Raised, (TChanges{C::scSearch, C::scSearch, C::scSearch}));

    map.SetWidth(-3);
    EXPECT_EQ(map.Width(), 0);
    map.SetWidth(5);
    EXPECT_EQ(map.GetWidth(), 0);
    map.SetVisible(true);
    EXPECT_EQ(map.GetWidth(), 5);
    map.ChangeScale(150, 100);
    EXPECT_EQ(map.Width(), 8);
}

TEST_F(TWrenpadSearchTest, AssignCopiesSettingsAndSubObjects)
{
    TWrenpadSearch source;
    source.SetEnabled(false);
    source.SetSearchText(QStringLiteral("needle"));
    source.SetEngine(TWrenpadSearchEngine::seRegularExpression);
    source.SetOptions({TWrenpadSearchOption::soWrapAround});
    source.Map().SetWidth(9);
    source.InSelection().SetActive(true);
    source.InSelection().SetSelectionStartPosition(P(1, 2));
    source.InSelection().SetSelectionEndPosition(P(3, 4));
    source.NearOperator().SetMaxDistance(7);

    Search.Assign(source);
    EXPECT_FALSE(Search.Enabled());
    EXPECT_EQ(Search.SearchText(), QStringLiteral("needle"));
    EXPECT_EQ(Search.Engine(), TWrenpadSearchEngine::seRegularExpression);
    EXPECT_EQ(Search.Options(), TWrenpadSearchOptions{TWrenpadSearchOption::soWrapAround});
    EXPECT_EQ(Search.Map().Width(), 9);
    EXPECT_TRUE(Search.InSelection().Active());
    EXPECT_EQ(Search.InSelection().SelectionEndPosition(), P(3, 4));
    EXPECT_EQ(Search.NearOperator().MaxDistance(), 7);
    EXPECT_EQ(Raised, (TChanges{C::scSearch, C::scInSelectionActive, C::scRefresh}));

    TWrenpadSearchMap other;
    EXPECT_THROW(Search.Assign(other), EConvertError);
    EXPECT_THROW(Search.NearOperator().Assign(other), EConvertError);
}

TEST_F(TWrenpadSearchTest, NextAndPreviousHit)
{
    // Hits at (line 2, char 5) and (line 7, char 1), three characters each.
    SetHits({P(2, 5), P(7, 1)}, 3);
    struct TCase
    {
        TWrenpadTextPosition From;
        int Next, NextWrapped, Previous, PreviousWrapped;
    } cases[] = {
        {P(1, 1), 0, 0, -1, 1}, {P(2, 5), 0, 0, -1, 1}, {P(2, 6), 1, 1, -1, 1},
        {P(2, 8), 1, 1, 0, 0},  {P(5, 1), 1, 1, 0, 0},  {P(7, 1), 1, 1, 0, 0},
        {P(7, 3), -1, 0, 0, 0}, {P(7, 4), -1, 0, 1, 1}, {P(8, 1), -1, 0, 1, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.From.Line << " char " << c.From.Char);
        Search.SetOption(TWrenpadSearchOption::soWrapAround, false);
        EXPECT_EQ(Search.GetNextSearchItemIndex(c.From), c.Next);
        EXPECT_EQ(Search.GetPreviousSearchItemIndex(c.From), c.Previous);
        Search.SetOption(TWrenpadSearchOption::soWrapAround, true);
        EXPECT_EQ(Search.GetNextSearchItemIndex(c.From), c.NextWrapped);
        EXPECT_EQ(Search.GetPreviousSearchItemIndex(c.From), c.PreviousWrapped);
    }
    Search.ClearItems();
    EXPECT_EQ(Search.GetNextSearchItemIndex(P(1, 1)), -1);
    EXPECT_EQ(Search.GetPreviousSearchItemIndex(P(1, 1)), -1);
}

TEST_F(TWrenpadSearchTest, BinarySearchAgreesWithAScanForEveryPosition)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Search.ClearItems();
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0, line = 0; i < count; ++i) {
            line += std::uniform_int_distribution<int>(0, 2)(random);
            const int begin = std::uniform_int_distribution<int>(1, 3)(random) +
                              (i > 0 && line == Search.Items().back().EndTextPosition.Line
                                   ? Search.Items().back().EndTextPosition.Char
                                   : 0);
            Search.Items().push_back(
                {P(line, begin), P(line, begin + std::uniform_int_distribution<int>(1, 3)(random))});
        }
        const auto &items = Search.Items();
        for (int line = 0; line <= items.back().EndTextPosition.Line + 1; ++line)
            for (int ch = 1; ch <= 20; ++ch) {
                const TWrenpadTextPosition p = P(line, ch);
                int next = -1, previous = -1;
                for (int i = 0; i < int(items.size()); ++i) {
                    if (next < 0 && p <= items[std::size_t(i)].BeginTextPosition)
                        next = i;
                    if (items[std::size_t(i)].EndTextPosition <= p)
                        previous = i;
                }
                ASSERT_EQ(Search.GetNextSearchItemIndex(p), next) << round << " " << line << " " << ch;
                ASSERT_EQ(Search.GetPreviousSearchItemIndex(p), previous)
                    << round << " " << line << " " << ch;
            }
    }
}

TEST(TWrenpadSearchEngineTest, KindsAndTheirEngines)
{
    EXPECT_EQ(StringToSearchEngine(QStringLiteral("wildcard")), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(StringToSearchEngine(QStringLiteral("Wildcard")), TWrenpadSearchEngine::seWildcard);

    for (TWrenpadSearchEngine kind :
         {TWrenpadSearchEngine::seNormal, TWrenpadSearchEngine::seExtended,
          TWrenpadSearchEngine::seRegularExpression, TWrenpadSearchEngine::seWildcard}) {
        const auto engine = CreateSearchEngineOfKind(kind);
        EXPECT_EQ(engine->Engine(), kind);
        EXPECT_EQ(StringToSearchEngine(SearchEngineToString(kind)), kind);
    }
    EXPECT_TRUE(
        dynamic_cast<TWrenpadNormalSearch *>(CreateSearchEngineOfKind(TWrenpadSearchEngine::seExtended).get())
            ->Extended());
    EXPECT_TRUE(dynamic_cast<TWrenpadWildcardSearch *>(
        CreateSearchEngineOfKind(TWrenpadSearchEngine::seWildcard).get()));
    EXPECT_TRUE(dynamic_cast<TWrenpadRegexSearch *>(
        CreateSearchEngineOfKind(TWrenpadSearchEngine::seRegularExpression).get()));
}

TEST(TWrenpadSearchEngineTest, SearchedTextIsTheStoresText)
{
    // Offsets of every engine count in this text, so it must be the store's own, whatever the breaks.
    const QString nulAnd26 = QString(u'a') + QChar(0) + u'b' + QChar(26);
    for (bool trailing : {false, true})
        for (TWrenpadLineBreak lineBreak :
             {TWrenpadLineBreak::lbCRLF, TWrenpadLineBreak::lbLF, TWrenpadLineBreak::lbCR}) {
            TWrenpadLines lines;
            EXPECT_EQ(WrenpadSearchText(lines), lines.GetText());
            lines.SetText(QStringLiteral("one\r\ntwo\rthree\n\n") + nulAnd26 + QStringLiteral("\r\nlast"));
            lines.Add(QStringLiteral("added without a break of its own"));
            lines.SetTrailingLineBreak(trailing);
            lines.SetLineBreak(lineBreak);
            SCOPED_TRACE(testing::Message() << trailing << " " << int(lineBreak));
            EXPECT_EQ(WrenpadSearchText(lines), lines.GetText());
        }
}
