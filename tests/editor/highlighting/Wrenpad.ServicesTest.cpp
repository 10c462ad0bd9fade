// Search-all through the engine: each hit's offset in the joined text as begin and end text
// positions, against positions counted in the text itself.

#include "editor/highlighting/Wrenpad.Services.h"

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"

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

} // namespace
