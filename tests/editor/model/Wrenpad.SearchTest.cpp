/*
 * Checks a search object from the outside: its settings and the change events they raise, its hits
 * and how they are found by position, and how hits move when lines are edited. Hits are put
 * straight into the object, without a search engine, so expected indexes can be worked out by hand
 * or by a plain linear scan. The event tests compare the whole recorded sequence, so an extra,
 * missing or reordered event fails them. The last tests leave the search object and cover the
 * mapping between engine kinds, names and classes, and the text that the engines count their
 * offsets in.
 */
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"
#include "editor/model/Wrenpad.Search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using TChanges = std::vector<TWrenpadSearchChanges>;
using C = TWrenpadSearchChanges;

// The framework builds a new fixture for each test, so every test starts with default settings and
// an empty record of events.
struct TWrenpadSearchTest : testing::Test
{
    TWrenpadSearchTest()
    {
        // Connected in the constructor body, when both members exist; an event raised while Search
        // itself was being built would not be recorded.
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

// Takes the line first, while the position structure holds the character first: P(2, 5) becomes
// {5, 2}.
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
    // The index is 0 even with no hits, so it does not show by itself that a hit exists.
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

// Setting the current value again is silent for the enabled state, engine, visibility and
// selection flag, but not for the search text.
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
    // These four calls change their values without raising anything: the expected list ends with
    // the event of the selection flag.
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
    // All three events are of the same kind, so this compares how many calls notified and not
    // which ones.
    EXPECT_EQ(Raised, (TChanges{C::scSearch, C::scSearch, C::scSearch}));

    // A negative width is stored as 0 and not rejected.
    map.SetWidth(-3);
    EXPECT_EQ(map.Width(), 0);
    // Width() is the stored setting, while GetWidth() is the room the map takes now: 0 as long as
    // the map is hidden, 5 once it is shown.
    map.SetWidth(5);
    EXPECT_EQ(map.GetWidth(), 0);
    map.SetVisible(true);
    EXPECT_EQ(map.GetWidth(), 5);
    // 5 * 150 / 100 is 7.5, which is rounded up to 8 and not cut to 7.
    map.ChangeScale(150, 100);
    EXPECT_EQ(map.Width(), 8);
}

TEST_F(TWrenpadSearchTest, AssignCopiesSettingsAndSubObjects)
{
    // The source has no handler, so its setters leave Raised alone and the events checked below
    // come from Assign only.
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

    // A map is no valid source for a search or for a near operator; each refuses the foreign type
    // with an exception.
    TWrenpadSearchMap other;
    EXPECT_THROW(Search.Assign(other), EConvertError);
    EXPECT_THROW(Search.NearOperator().Assign(other), EConvertError);
}

// The next hit is the first that begins at or after the position, the previous one the last that
// ends at or before it. From (2, 6), inside the first hit, the next is 1 and there is no previous.
// At (2, 8), just after that hit, the previous is 0.
TEST_F(TWrenpadSearchTest, NextAndPreviousHit)
{
    // Hits at (line 2, char 5) and (line 7, char 1), three characters each.
    SetHits({P(2, 5), P(7, 1)}, 3);
    struct TCase
    {
        TWrenpadTextPosition From;
        // -1 means no hit in that direction. Wrapping changes the answer only there: next goes on
        // to the first hit, previous to the last.
        int Next, NextWrapped, Previous, PreviousWrapped;
    } cases[] = {
        {P(1, 1), 0, 0, -1, 1}, {P(2, 5), 0, 0, -1, 1}, {P(2, 6), 1, 1, -1, 1},
        {P(2, 8), 1, 1, 0, 0},  {P(5, 1), 1, 1, 0, 0},  {P(7, 1), 1, 1, 0, 0},
        {P(7, 3), -1, 0, 0, 0}, {P(7, 4), -1, 0, 1, 1}, {P(8, 1), -1, 0, 1, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.From.Line << " char " << c.From.Char);
        // Set both ways for each case, since the same object serves all of them and the case
        // before left wrapping on.
        Search.SetOption(TWrenpadSearchOption::soWrapAround, false);
        EXPECT_EQ(Search.GetNextSearchItemIndex(c.From), c.Next);
        EXPECT_EQ(Search.GetPreviousSearchItemIndex(c.From), c.Previous);
        Search.SetOption(TWrenpadSearchOption::soWrapAround, true);
        EXPECT_EQ(Search.GetNextSearchItemIndex(c.From), c.NextWrapped);
        EXPECT_EQ(Search.GetPreviousSearchItemIndex(c.From), c.PreviousWrapped);
    }
    // Wrapping is still on here, and without hits there is nothing to wrap to, so the answer stays
    // -1.
    Search.ClearItems();
    EXPECT_EQ(Search.GetNextSearchItemIndex(P(1, 1)), -1);
    EXPECT_EQ(Search.GetPreviousSearchItemIndex(P(1, 1)), -1);
}

TEST_F(TWrenpadSearchTest, BinarySearchAgreesWithAScanForEveryPosition)
{
    // The fixed seed gives the same hits in every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Search.ClearItems();
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0, line = 0; i < count; ++i) {
            line += std::uniform_int_distribution<int>(0, 2)(random);
            // On the line of the previous hit, the begin is counted from that hit's end: after an
            // end at char 6, a draw of 2 gives 8. So the hits stay sorted and never overlap, as
            // the lookup needs.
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
                // The scan keeps the first match for next but overwrites previous until the last
                // one. Wrapping is off by default, so -1 remains where nothing fits.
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

// Hits that follow the text against a plain vector moved by hand: thousands of hits, so that runs
// split and empty runs go; inserts, deletes and replaced lines at random places, the front and the
// end; the vector read between the edits and not.
TEST_F(TWrenpadSearchTest, FollowedHitsMoveAsAVectorMovedByHand)
{
    std::mt19937 random(11);
    auto pick = [&random](int ALow, int AHigh) {
        return std::uniform_int_distribution<int>(ALow, AHigh)(random);
    };
    // Up to three hits a line on some of the lines 0..ALines-1.
    auto hitsOf = [&](int AFirst, int ALast) {
        std::vector<TWrenpadSearchItem> hits;
        // An empty range, such as 0 to -1 for a document without lines, gives no hits.
        for (int line = AFirst; line <= ALast; ++line)
            for (int k = 0, at = 1; k < 3 && pick(0, 2) == 0; ++k) {
                // The gap may be 0, so hits two characters long can touch but not overlap.
                at += pick(0, 4);
                hits.push_back({P(line, at), P(line, at + 2)});
                at += 2;
            }
        return hits;
    };
    for (const int lines : {0, 40, 6'000}) {
        std::vector<TWrenpadSearchItem> expected = hitsOf(0, lines - 1);
        Search.Items() = expected;
        // Following starts from the hits already in the vector, so they are assigned first.
        Search.FollowText();
        int count = lines;
        for (int step = 0; step < 600; ++step) {
            const int kind = pick(0, 2);
            // The place may equal the line count, which is the end of the text: an insert then
            // appends, and a delete has no lines left to take.
            const int at = pick(0, count);
            const int n = pick(1, kind == 2 ? 3 : 40);
            auto line = [](const TWrenpadSearchItem &AHit) { return AHit.BeginTextPosition.Line; };
            if (kind == 0) {
                Search.HitLinesInserted(at, n);
                for (TWrenpadSearchItem &hit : expected)
                    if (line(hit) >= at) {
                        hit.BeginTextPosition.Line += n;
                        hit.EndTextPosition.Line += n;
                    }
                count += n;
            } else if (kind == 1) {
                const int deleted = std::min(n, count - at);
                Search.HitLinesDeleted(at, deleted);
                std::erase_if(expected, [&](const TWrenpadSearchItem &AHit) {
                    return line(AHit) >= at && line(AHit) < at + deleted;
                });
                for (TWrenpadSearchItem &hit : expected)
                    if (line(hit) >= at + deleted) {
                        hit.BeginTextPosition.Line -= deleted;
                        hit.EndTextPosition.Line -= deleted;
                    }
                count -= deleted;
            } else {
                // Mostly one line, as a typed character changes it; now and then a run of lines with
                // many hits.
                const int last = at + (pick(0, 9) == 0 ? pick(0, 300) : n - 1);
                const std::vector<TWrenpadSearchItem> hits = hitsOf(at, last);
                Search.ReplaceLineHits(at, last, hits);
                std::erase_if(expected, [&](const TWrenpadSearchItem &AHit) {
                    return line(AHit) >= at && line(AHit) <= last;
                });
                // The new hits go before the first hit beyond the replaced lines, or at the end,
                // which keeps the order by position.
                const auto place =
                    std::find_if(expected.begin(), expected.end(),
                                 [&](const TWrenpadSearchItem &AHit) { return line(AHit) > last; });
                expected.insert(place, hits.begin(), hits.end());
                // The replaced range may reach past the last line; the document then counts as
                // that much longer for later edits.
                count = std::max(count, last + 1);
            }
            ASSERT_TRUE(Search.FollowingText());
            // Step 599 is the last, so edits still unread by then are compared as well.
            if (pick(0, 3) == 0 || step == 599) {
                ASSERT_EQ(Search.Items(), expected) << lines << " lines, step " << step;
            }
        }
        // Found by position as before.
        const TWrenpadTextPosition middle = P(count / 2, 2);
        const auto next = std::find_if(expected.begin(), expected.end(), [&](const TWrenpadSearchItem &AHit) {
            return middle <= AHit.BeginTextPosition;
        });
        EXPECT_EQ(Search.GetNextSearchItemIndex(middle),
                  next == expected.end() ? -1 : int(next - expected.begin()));
        // Clearing also ends the following, so the next document size starts afresh.
        Search.ClearItems();
        EXPECT_FALSE(Search.FollowingText());
        EXPECT_TRUE(Search.Items().empty());
    }
}

// A change made through the vector lasts until an edit moves the followed hits, which then give
// the hits of the text again (a whole search would have replaced the change as well).
TEST_F(TWrenpadSearchTest, AChangeThroughTheVectorLastsUntilTheNextEdit)
{
    SetHits({P(0, 1), P(2, 3)}, 2);
    Search.FollowText();
    Search.Items().push_back({P(5, 1), P(5, 2)});
    EXPECT_EQ(Search.Items().size(), 3u);
    EXPECT_EQ(Search.GetNextSearchItemIndex(P(4, 1)), 2);
    Search.HitLinesInserted(1, 1);
    EXPECT_EQ(Search.Items(), (std::vector<TWrenpadSearchItem>{{P(0, 1), P(0, 3)}, {P(3, 3), P(3, 5)}}));
}

TEST(TWrenpadSearchEngineTest, KindsAndTheirEngines)
{
    // Names are matched with their case, and an unknown one falls back to the normal engine
    // without an error.
    EXPECT_EQ(StringToSearchEngine(QStringLiteral("wildcard")), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(StringToSearchEngine(QStringLiteral("Wildcard")), TWrenpadSearchEngine::seWildcard);

    for (TWrenpadSearchEngine kind :
         {TWrenpadSearchEngine::seNormal, TWrenpadSearchEngine::seExtended,
          TWrenpadSearchEngine::seRegularExpression, TWrenpadSearchEngine::seWildcard}) {
        const auto engine = CreateSearchEngineOfKind(kind);
        EXPECT_EQ(engine->Engine(), kind);
        EXPECT_EQ(StringToSearchEngine(SearchEngineToString(kind)), kind);
    }
    // The extended kind has no class of its own: it is the normal engine with its extended flag
    // set.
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
            // An empty store is compared first, before any text or break has been set.
            EXPECT_EQ(WrenpadSearchText(lines), lines.GetText());
            lines.SetText(QStringLiteral("one\r\ntwo\rthree\n\n") + nulAnd26 + QStringLiteral("\r\nlast"));
            lines.Add(QStringLiteral("added without a break of its own"));
            lines.SetTrailingLineBreak(trailing);
            lines.SetLineBreak(lineBreak);
            SCOPED_TRACE(testing::Message() << trailing << " " << int(lineBreak));
            EXPECT_EQ(WrenpadSearchText(lines), lines.GetText());
        }
}
