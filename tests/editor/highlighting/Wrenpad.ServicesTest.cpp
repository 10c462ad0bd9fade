// Search-all through the engine: each hit's offset in the joined text as begin and end text
// positions, against positions counted in the text itself.

#include "editor/highlighting/Wrenpad.Services.h"

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The position of the 0-based AIndex of AText, lines parted by CR, LF or CR LF.
TWrenpadTextPosition CountedPosition(const QString &AText, qsizetype AIndex)
{
    int line = 0;
    qsizetype lineStart = 0;
    for (qsizetype k = 0; k < AIndex; ++k) {
        const bool crlf = AText[k] == u'\r' && k + 1 < AText.size() && AText[k + 1] == u'\n';
        if (crlf && k + 1 == AIndex)
            break; // between CR and LF: still on the line
        if (crlf)
            ++k;
        if (crlf || AText[k] == u'\r' || AText[k] == u'\n') {
            ++line;
            lineStart = k + 1;
        }
    }
    return {int(AIndex - lineStart) + 1, line};
}

TEST(WrenpadEngineSearchAll, HitPositionsFollowEveryKindOfLineBreak)
{
    struct TCase
    {
        const char *Text;
        const char *Pattern;
        bool Regex;
    } cases[] = {
        // Hits at the start and end of lines, with LF, CR LF and CR mixed, with and without a break
        // after the last line.
        {"ab\nxab\r\nab\rab", "ab", false},
        {"ab\nxab\r\nab\rab\n", "ab", false},
        {"\n\n\nab\r\n\r\nab", "ab", false},
        {"xx", "ab", false},
        {"ab", "ab", false},
        // Hits that span lines end on a later line.
        {"a\nb\r\na\r\nb\ra\rb", "a\\R+b", true},
        {"a\n\n\nb", "a\\s+b", true},
    };
    for (const TCase &c : cases) {
        const QString text = QString::fromLatin1(c.Text);
        TWrenpadLines lines;
        lines.SetText(text);
        // The store keeps each line's own break (a break after the last line may go).
        const QString joined = lines.GetText();
        ASSERT_TRUE(text.startsWith(joined)) << c.Text;
        TWrenpadNormalSearch normal;
        TWrenpadRegexSearch regex;
        TWrenpadSearchAllRequest request;
        request.Lines = &lines;
        request.Engine = c.Regex ? static_cast<TWrenpadSearchBase *>(&regex) : &normal;
        request.Pattern = QString::fromLatin1(c.Pattern);
        request.CaseSensitive = true;
        std::vector<TWrenpadSearchItem> items;
        TWrenpadEngineSearchAll().SearchAll(request, items);
        TWrenpadSearchBase &engine = *request.Engine;
        ASSERT_EQ(int(items.size()), engine.GetResultCount()) << c.Text;
        if (text.contains(u'b')) {
            EXPECT_GT(items.size(), 0u) << c.Text;
        }
        for (int i = 0; i < int(items.size()); ++i) {
            const qsizetype offset = engine.GetResult(i) - 1;
            EXPECT_EQ(items[std::size_t(i)].BeginTextPosition, CountedPosition(joined, offset))
                << c.Text << " hit " << i;
            EXPECT_EQ(items[std::size_t(i)].EndTextPosition,
                      CountedPosition(joined, offset + engine.GetLength(i)))
                << c.Text << " hit " << i;
        }
    }
}

// Engines that find their hits line by line hand over each hit's line with it; the positions must be
// those the hit's offset names, the engine must keep the offsets a plain whole search keeps, and one
// search-all object must serve searches of any size one after another.
TEST(WrenpadEngineSearchAll, HitsTakenByLineMatchTheirOffsets)
{
    const QString text = QString::fromUtf16(u"Ab ab\r\n\r\nxab\nab\rAB-ab\n\nend ab\u00e9 AB\tab\r\nab");
    struct TCase
    {
        const char *Name;
        std::function<std::unique_ptr<TWrenpadSearchBase>()> Make;
        const char *Pattern;
        bool CaseSensitive;
        bool WholeWords;
        bool ByLines;
    } cases[] = {
        {"normal", [] { return std::make_unique<TWrenpadNormalSearch>(); }, "ab", true, false, true},
        {"normal, any case", [] { return std::make_unique<TWrenpadNormalSearch>(); }, "ab", false, false,
         true},
        {"normal, whole words", [] { return std::make_unique<TWrenpadNormalSearch>(); }, "ab", false, true,
         true},
        {"normal, line break", [] { return std::make_unique<TWrenpadNormalSearch>(); }, "ab\r\n", true, false,
         false},
        {"extended, tab", [] { return std::make_unique<TWrenpadNormalSearch>(true); }, "b\\t", false, false,
         true},
        {"regex, line end", [] { return std::make_unique<TWrenpadRegexSearch>(); }, "ab$", false, false,
         true},
        {"regex, line start", [] { return std::make_unique<TWrenpadRegexSearch>(); }, "^\\w*", true, false,
         true},
        {"regex, across lines", [] { return std::make_unique<TWrenpadRegexSearch>(); }, "b\\s+a", true, false,
         false},
        {"wildcard", [] { return std::make_unique<TWrenpadWildcardSearch>(); }, "a?", false, false, true},
    };
    TWrenpadEngineSearchAll searchAll;
    for (const bool withBreakAtEnd : {false, true})
        for (const TCase &c : cases) {
            TWrenpadLines lines;
            lines.SetText(withBreakAtEnd ? text + QStringLiteral("\n") : text);
            const QString joined = lines.GetText();
            const std::unique_ptr<TWrenpadSearchBase> engine = c.Make();
            const std::unique_ptr<TWrenpadSearchBase> plain = c.Make();
            TWrenpadSearchAllRequest request;
            request.Lines = &lines;
            request.Engine = engine.get();
            request.Pattern = QString::fromLatin1(c.Pattern);
            request.CaseSensitive = c.CaseSensitive;
            request.WholeWordsOnly = c.WholeWords;
            std::vector<TWrenpadSearchItem> items;
            searchAll.SearchAll(request, items);

            plain->SetPattern(request.Pattern);
            plain->SetCaseSensitive(c.CaseSensitive);
            plain->SetWholeWordsOnly(c.WholeWords);
            std::vector<TWrenpadLineMatch> byLine{{7, 7, 7}};
            EXPECT_EQ(plain->SearchAllInLines(lines, byLine), c.ByLines) << c.Name;
            if (!c.ByLines) {
                EXPECT_TRUE(byLine.empty()) << c.Name;
            }
            const std::unique_ptr<TWrenpadSearchBase> whole = c.Make();
            whole->SetPattern(request.Pattern);
            whole->SetCaseSensitive(c.CaseSensitive);
            whole->SetWholeWordsOnly(c.WholeWords);
            const int count = whole->SearchAll(lines);
            ASSERT_GT(count, 0) << c.Name;
            ASSERT_EQ(engine->GetResultCount(), count) << c.Name;
            ASSERT_EQ(int(items.size()), count) << c.Name;
            if (c.ByLines) {
                ASSERT_EQ(int(byLine.size()), count) << c.Name;
            }
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(engine->GetResult(i), whole->GetResult(i)) << c.Name << " hit " << i;
                EXPECT_EQ(engine->GetLength(i), whole->GetLength(i)) << c.Name << " hit " << i;
                const qsizetype offset = whole->GetResult(i) - 1;
                const TWrenpadTextPosition begin = CountedPosition(joined, offset);
                const TWrenpadTextPosition end = CountedPosition(joined, offset + whole->GetLength(i));
                EXPECT_EQ(items[std::size_t(i)].BeginTextPosition, begin) << c.Name << " hit " << i;
                EXPECT_EQ(items[std::size_t(i)].EndTextPosition, end) << c.Name << " hit " << i;
                if (c.ByLines) {
                    EXPECT_EQ(byLine[std::size_t(i)],
                              (TWrenpadLineMatch{begin.Line, begin.Char, whole->GetLength(i)}))
                        << c.Name << " hit " << i;
                }
            }

            // The comment test drops hits by their begin, on either path.
            request.IsInComment = [](const TWrenpadTextPosition &APosition) {
                return APosition.Line % 2 == 1;
            };
            std::vector<TWrenpadSearchItem> kept;
            searchAll.SearchAll(request, kept);
            std::vector<TWrenpadSearchItem> expected;
            for (const TWrenpadSearchItem &item : items)
                if (item.BeginTextPosition.Line % 2 == 0)
                    expected.push_back(item);
            EXPECT_EQ(kept, expected) << c.Name;
        }
}

} // namespace
