// Inputs that would take the call stack or quadratic time of a naive engine: each must simply finish.

#include "tests/tools/markdown/MarkdownFuzzBody.h"
#include "tests/tools/markdown/MarkdownTestCases.h"

#include <QRegularExpression>

#include <cmark.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

QString Repeat(const char *AText, int ACount)
{
    return QString::fromUtf8(AText).repeated(ACount);
}

TEST(CommonMarkRobustnessTest, DeepNestingAndLongLists)
{
    TCommonMarkProcessor processor;
    const QString quotes = processor.Process(Repeat(">", 10000) + QStringLiteral(" deep"));
    EXPECT_EQ(quotes.count(QStringLiteral("<Blockquote>")), 10000);
    EXPECT_EQ(mdtest::UnbalancedHtml(quotes).toStdString(), "");
    EXPECT_TRUE(quotes.contains(QStringLiteral("<p>deep</p>")));

    // Lines ended by carriage returns alone, and one line feed at the end.
    EXPECT_EQ(processor.Process(Repeat("a\r", 200000) + u'\n').count(u'\n'), 200000);

    const QString list = processor.Process(Repeat("- item\n", 200000));
    EXPECT_EQ(list.count(QStringLiteral("<li>item</li>")), 200000);

    QString nested;
    for (int i = 0; i < 2000; ++i)
        nested += QString(2 * i, u' ') + QStringLiteral("- a\n");
    const QString nestedHtml = processor.Process(nested);
    EXPECT_EQ(nestedHtml.count(QStringLiteral("<ul>")), 2000);
    EXPECT_EQ(mdtest::UnbalancedHtml(nestedHtml).toStdString(), "");

    EXPECT_EQ(processor.Process(Repeat("* ", 5000) + QStringLiteral("x")).count(QStringLiteral("<li>")),
              5000);
    EXPECT_EQ(processor.Process(Repeat("> - ", 3000) + QStringLiteral("x")).count(QStringLiteral("<li>")),
              3000);
}

TEST(CommonMarkRobustnessTest, ManyDelimiters)
{
    TCommonMarkProcessor processor;
    struct Case
    {
        const char *unit;
        int count;
        const char *mustContain;
    };
    const Case cases[] = {
        {"*a", 50000, "<em>a</em>"},
        {"**a", 30000, "<strong>"},
        {"_a ", 30000, "_a"},
        {"[", 50000, "[[["},
        {"[a](b)", 30000, "<a href=\"b\">a</a>"},
        {"[](", 30000, "[]("},
        {"[](<", 30000, "[](&lt;"},
        {"`a``", 30000, "<code>"},
        {"&", 100000, "&amp;&amp;"},
        {"<", 100000, "&lt;&lt;"},
        {"a@b", 100000, "a@b"},
        {"~~a ", 50000, "<del>a</del>a"},
        {"![a", 30000, "![a"},
        {"*a _b", 30000, "<em>a _b</em>"},
    };
    for (const Case &c : cases) {
        const QString html = processor.Process(Repeat(c.unit, c.count));
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.mustContain))) << c.unit;
    }
    QString backticks;
    for (int i = 1; i <= 400; ++i)
        backticks += QString(i, u'`') + u'a';
    EXPECT_FALSE(processor.Process(backticks).contains(QStringLiteral("<code>")));
    EXPECT_EQ(processor.Process(Repeat("a", 1000000)).size(), 1000000 + 8);
}

TEST(CommonMarkRobustnessTest, CraftedLinesKeepTheirText)
{
    mdtest::CheckCases({
        {"tab continuation of an empty item after a far one", "*    x\n*\n\tfoo",
         "<ul>\n<li>x</li>\n<li>foo</li>\n</ul>\n"},
        {"tab before a character and a marker in a quote", "> \tZ-",
         "<Blockquote>\n<p>Z-</p>\n</Blockquote>\n"},
    });
}

TEST(CommonMarkRobustnessTest, RandomInputConverts)
{
    // A bounded run of the fuzz body over Markdown-heavy noise.
    static const char alphabet[] = "*_[]()!<>`~#-+=|\\&;:. \t\n\r>1aZ@wQXJK";
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string s(rng() % 200, ' ');
        for (char &c : s)
            c = alphabet[rng() % (sizeof(alphabet) - 1)];
        QString html;
        EXPECT_NO_THROW(
            html = mdtest::RunMarkdownFuzzInput(reinterpret_cast<const std::uint8_t *>(s.data()), s.size()))
            << s;
        const QString unbalanced = mdtest::UnbalancedHtml(html);
        EXPECT_TRUE(unbalanced.isEmpty()) << unbalanced.toStdString() << "\ninput: " << s;
        const QString lost = mdtest::LostText(QString::fromUtf8(s.data(), qsizetype(s.size())), html);
        EXPECT_TRUE(lost.isEmpty()) << lost.toStdString() << "\ninput: " << s
                                    << "\noutput: " << html.toStdString();
        if (HasFailure())
            return;
    }
    // Pieces of Markdown with extensions and non-ASCII text: the whole text content is checked.
    std::mt19937 pieces(2024);
    for (int round = 0; round < 2000; ++round) {
        const std::string s = mdtest::RandomMarkdownPieces(pieces);
        const QString broken =
            mdtest::CommonMarkInvariants(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
        ASSERT_TRUE(broken.isEmpty()) << broken.toStdString() << "\ninput: " << s;
    }
}

TEST(MarkdownFuzzTest, FoundInputsHoldTheInvariants)
{
    // Inputs the fuzz targets stopped at, as bytes; for the classic engine the first byte chooses the
    // profile (odd: extended).
    struct Case
    {
        bool classic;
        std::string bytes;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {false, ":\n\xf7*\n-|\n@\0|\0*\n\xf7\0*\n-|\0\n-|\n-|\0\xff\xff\xff\xff\n"s},
        {false, "\xd9\n|\n|\n|\r+\0|\x0f\0\0]]]]]]]]]\0\0aaa\0\n\n"s},
        {false, "[a](x%zy) [b](%) [c](%4)"s},
        {false, "[a](%77x) [b](%C3%A9%EF%BF%BD%DD)"s},
        {false, "![a[b)c](XYZ)d](e)"s},
        {false, "![[](]w)]()"s},
        {false, "![[](()0[)]()"s},
        {false, "``![[`]`](\xff)]()"s},
        {false, "![[]([\n[[)]](a)]]()"s},
        {false, "&#+0; &# 1; &#$41;"s},
        {false, "|\n   |\n |\xef"s},
        {false, "\x02|-\xff\xff\xff\n|-\n|-'\x99"s},
        {false, " |a|b\n|-|-\n |c|d"s},
        {false, "|x\n|||\n|y|\n||\n||b|c"s},
        // A line that could head a table but is code; a narrower table starts after it.
        {false, "\t\x9c-|-\n-|-\n|\n|\n\x08|H\xf5\xf5"s},
        {false, "    a|b\n-|-\n|\n|\nx|H"s},
        {true, "\xff`\t\t``\t\t\xf9"s},
        {true, "\xff\xb1\xb1<!\xff\xff\xfe\xff\xff&\t<\t"s},
        {true, "\x01(C) (R) (TM)"s},
        {true, "\x01<!x>> yes> no"s},
        {true, "x[a](D%DDD)"s},
        {true, "\n|\r|\n |<B\n\xff>"s},
        {true, "\t><P\n>v>"s},
        {true, " <E\r\t>"s},
        // An id marker on a heading or an item: the rest of the line after it is dropped.
        {true, "}#{#(}N}"s},
        // A quote's line loses its first ">" however far it is indented: that ">" ends no tag.
        {true, "\xff><I\n\t>6>"s},
        {true, "\x02> <i\n    > 6>"s},
        {true, "\xff><I\n>3>>"s},
        {true, "\t>><G\n\t>3>"s},
        // A quote may begin first in a list item's text, after its markers.
        {true, "\n0.\t><G\n\t>3>"s},
        {true, "\n- - ><G\n\t\t>3>"s},
        {true, "\n*  ><G\n    >3>"s},
        {true, "[0.\t>><G\n\t>3>"s},
        // An item's lines lose four columns of their indent: a quote may begin on such a line.
        {true, "[\n*\t\x01\n\t>><G\xf0\n\t>1&y\t>>"s},
        // The classic engine reads a character reference with its escapes: "&\#1;" is "&#1;".
        {true, "\x04&\\#1;"s},
        {true, "\x05a &\\#x41; &\\#65; b"s},
        // A tag whose quote never ends is none: ">>" after it is a quotation mark.
        {true, "_<\t<!\">>Z>"s},
        {true, "+<:<!'>>Z>"s},
        // The engine's tag ends at the first ">" outside its quotes.
        {true, "[<'><!'p>>"s},
        // A "<" in a code span is code, no tag.
        {true, "\x01`<`<!>>p>"s},
        {true, "+`<!>>\xff>\r>`"s},
        // A line that begins with a block element's tag is HTML, written as it stands: no quotation marks.
        {true, "\xe3<p/><!p>>"s},
        {true, "\x01# Title {#top} more}\n- item {#a} b}\n\n> # q {#c} d}\n\nline {#e} f}\n="s},
    };
    for (const Case &c : cases) {
        const auto *data = reinterpret_cast<const std::uint8_t *>(c.bytes.data());
        const QString broken = c.classic ? mdtest::ClassicInvariants(data, c.bytes.size())
                                         : mdtest::CommonMarkInvariants(data, c.bytes.size());
        EXPECT_EQ(broken.toStdString(), "") << "input: " << c.bytes;
    }
}

// AText with every match of AExpression replaced by what AReplace makes of it.
QString EachMatchReplaced(const QString &AText, const QRegularExpression &AExpression,
                          const std::function<QString(const QRegularExpressionMatch &)> &AReplace)
{
    QString out;
    qsizetype last = 0;
    for (auto it = AExpression.globalMatch(AText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(AText).mid(last, m.capturedStart() - last);
        out += AReplace(m);
        last = m.capturedEnd();
    }
    out += QStringView(AText).mid(last);
    return out;
}

// The engine against cmark's library over random inputs. The alphabets leave out what the engine's
// extensions take beyond CommonMark (tables "|", strike-through "~", autolinks "www.", "http", "@") and
// the tab, which several of its measures count as four columns wherever it stands; cmark runs with raw
// HTML passed through, and inputs that meet one of the engine's deliberate departures (or one of
// cmark's own slips) are drawn again, so that both must write the same HTML.
// What the engine writes on purpose in its own way: "<Blockquote>" with a capital B, an id on every
// heading, "<br>" for a line feed that stands alone between two elements, and code span content with
// every run of blanks as one space and none at either end.
QString NormalisedHtml(QString AHtml, bool AOurs)
{
    AHtml.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (AOurs) {
        AHtml.replace(QStringLiteral("<Blockquote>"), QStringLiteral("<blockquote>"));
        AHtml.replace(QStringLiteral("</Blockquote>"), QStringLiteral("</blockquote>"));
        static const QRegularExpression headingId(QStringLiteral("<h([1-6]) id=\"[^\"]*\">"));
        AHtml.replace(headingId, QStringLiteral("<h\\1>"));
        AHtml.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    }
    if (!AOurs) {
        // The engine writes "<", ">" and "'" of a destination as they stand (cmark: "%3C", "%3E",
        // "&#x27;"); cmark keeps the blanks that start a lazy line after a hard break, which the
        // engine drops like those of every paragraph line.
        static const QRegularExpression address(QStringLiteral("(href|src)=\"[^\"]*\""));
        AHtml = EachMatchReplaced(AHtml, address, [](const QRegularExpressionMatch &AMatch) {
            return AMatch.captured(0)
                .replace(QStringLiteral("%3C"), QStringLiteral("<"))
                .replace(QStringLiteral("%3E"), QStringLiteral(">"))
                .replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
        });
        static const QRegularExpression breakBlanks(QStringLiteral("<br />\n +"));
        AHtml.replace(breakBlanks, QStringLiteral("<br />\n"));
    }
    // The alternative text of an image keeps the markers of its emphasis.
    static const QRegularExpression alt(QStringLiteral(" alt=\"[^\"]*\""));
    AHtml.replace(alt, QStringLiteral(" alt=\"\""));
    static const QRegularExpression code(QStringLiteral("<code>([^<]*)</code>"));
    static const QRegularExpression blanks(QStringLiteral("[ \n]+"));
    const QString out = EachMatchReplaced(AHtml, code, [](const QRegularExpressionMatch &AMatch) {
        return QStringLiteral("<code>") + AMatch.captured(1).replace(blanks, QStringLiteral(" ")).trimmed() +
               QStringLiteral("</code>");
    });
    return out.trimmed();
}

// Whether cmark's reading of AInput meets one of the engine's deliberate departures from CommonMark,
// so that the two need not agree on it.
bool MeetsDeliberateDeparture(const std::string &AInput)
{
    // No link reference definitions.
    if (AInput.find("]:") != std::string::npos)
        return true;
    // No blanks between a destination and the ")" of a link without a title.
    for (std::size_t at = AInput.find("]("); at != std::string::npos; at = AInput.find("](", at + 1)) {
        std::size_t i = at + 2;
        while (i < AInput.size() && std::strchr(" \t\n", AInput[i]))
            ++i;
        while (i < AInput.size() && !std::strchr(" \t\n()", AInput[i]))
            ++i;
        const std::size_t blanks = i;
        while (i < AInput.size() && std::strchr(" \t\n", AInput[i]))
            ++i;
        if (i > blanks && i < AInput.size() && AInput[i] == ')')
            return true;
    }
    // cmark's own slip: it reads a reference after an escaped "&" in a destination.
    if (AInput.find("\\&") != std::string::npos)
        return true;
    // Numeric references may hold blanks, a sign and the prefixes "$" and "0x".
    for (std::size_t at = AInput.find("&#"); at != std::string::npos; at = AInput.find("&#", at + 1)) {
        std::size_t i = at + 2;
        const bool hex = i < AInput.size() && (AInput[i] == 'x' || AInput[i] == 'X');
        i += hex ? 1 : 0;
        const std::size_t digits = i;
        while (i < AInput.size() && (hex ? std::isxdigit(static_cast<unsigned char>(AInput[i]))
                                         : std::isdigit(static_cast<unsigned char>(AInput[i]))))
            ++i;
        if (i == digits && AInput.find(';', i) != std::string::npos)
            return true;
    }
    // cmark's own slip: after a backtick run that no run of its length closes, it misses some of the
    // later code spans.
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < AInput.size();) {
        std::size_t j = i;
        while (j < AInput.size() && AInput[j] == '`')
            ++j;
        if (j > i)
            runs.push_back(j - i);
        i = j > i ? j : i + 1;
    }
    for (std::size_t r = 0; r + 1 < runs.size(); ++r)
        if (std::find(runs.begin() + std::ptrdiff_t(r) + 1, runs.end(), runs[r]) == runs.end())
            return true;
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        const std::size_t lf = AInput.find('\n', from);
        lines.push_back(AInput.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
        if (lf == std::string::npos)
            break;
        from = lf + 1;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string &line = lines[l];
        // Backslashes and references in the info string of a fence are read in their own way.
        for (const char *fence : {"```", "~~~"})
            if (const std::size_t at = line.find(fence);
                at != std::string::npos && line.find_first_of("\\&", at) != std::string::npos)
                return true;
        // A number and a delimiter after a line of text starts a list only in the engine's cases, and
        // a marker indented four columns may still add an item to a list.
        const std::size_t i = line.find_first_not_of(" >");
        if (line.compare(0, 4, "    ") == 0 && i != std::string::npos &&
            std::strchr("*-+0123456789", line[i]))
            return true;
        if (l > 0 && i != std::string::npos && std::isdigit(static_cast<unsigned char>(line[i])) &&
            lines[l - 1].find_first_not_of(" >") != std::string::npos) {
            const std::size_t d = line.find_first_not_of("0123456789", i);
            if (d != std::string::npos && (line[d] == '.' || line[d] == ')'))
                return true;
        }
    }
    // Emphasis: the rule of three counts the runs' unmatched lengths, and an underscore run that
    // flanks on both sides delimits like "*".
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == 0; };
    const auto isPunct = [](char c) { return c != 0 && std::ispunct(static_cast<unsigned char>(c)); };
    for (const char mark : {'*', '_'}) {
        bool longRun = false, bothFlanking = false;
        unsigned lengths = 0; // the run lengths seen, modulo 3
        for (const std::string &line : lines)
            for (std::size_t i = 0; i < line.size();) {
                if (line[i] != mark) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < line.size() && line[j] == mark)
                    ++j;
                const char before = i > 0 ? line[i - 1] : 0, after = j < line.size() ? line[j] : 0;
                const bool left = !isSpace(after) && (!isPunct(after) || isSpace(before) || isPunct(before));
                const bool right = !isSpace(before) && (!isPunct(before) || isSpace(after) || isPunct(after));
                longRun = longRun || j - i >= 2;
                lengths |= 1u << ((j - i) % 3);
                bothFlanking =
                    bothFlanking || (left && right && (mark == '*' || (isPunct(before) && isPunct(after))));
                i = j;
            }
        if (bothFlanking && (mark == '*' ? longRun : (lengths & (lengths - 1)) != 0))
            return true;
    }
    cmark_node *document = cmark_parse_document(AInput.data(), AInput.size(), CMARK_OPT_DEFAULT);
    bool departs = false;
    cmark_iter *iter = cmark_iter_new(document);
    for (cmark_event_type ev; !departs && (ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (ev != CMARK_EVENT_ENTER)
            continue;
        cmark_node *node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        // No raw HTML, in blocks or inline.
        if (type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_HTML_INLINE) {
            departs = true;
        } else if (type == CMARK_NODE_ITEM && cmark_node_next(node)) {
            // An item joins the list before it only when its content is at most one column (two after
            // a number) to the right of the previous item's; and cmark's own slip: an item that ends
            // with a break is not parted from the next by a blank line.
            const auto contentColumn = [&lines](cmark_node *AItem) {
                const std::string &line = lines[std::size_t(cmark_node_get_start_line(AItem) - 1)];
                std::size_t i = std::size_t(cmark_node_get_start_column(AItem) - 1);
                while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
                    ++i;
                const std::size_t marker = i + 1;
                std::size_t j = marker;
                while (j < line.size() && line[j] == ' ')
                    ++j;
                return j == line.size() || j - marker >= 5 ? marker + 1 : j;
            };
            cmark_node *next = cmark_node_next(node);
            const std::size_t slack =
                cmark_node_get_list_type(cmark_node_parent(node)) == CMARK_ORDERED_LIST ? 2 : 1;
            cmark_node *last = cmark_node_last_child(node);
            const cmark_node_type lastType = last ? cmark_node_get_type(last) : CMARK_NODE_NONE;
            departs =
                contentColumn(next) > contentColumn(node) + slack ||
                (lastType == CMARK_NODE_THEMATIC_BREAK && [&] {
                    for (int l = cmark_node_get_start_line(last); l < cmark_node_get_start_line(next); ++l)
                        if (lines[std::size_t(l - 1)].find_first_not_of(' ') == std::string::npos)
                            return true;
                    return false;
                }());
        } else if (type == CMARK_NODE_CODE_BLOCK && cmark_node_get_fence_info(node)[0] &&
                   cmark_node_get_type(cmark_node_parent(node)) == CMARK_NODE_ITEM) {
            // In a fence inside an item, a line with one blank more than the item's content column
            // loses that blank too.
            const char *literal = cmark_node_get_literal(node);
            const std::string code = literal ? literal : "";
            departs = code.starts_with(' ') || code.find("\n ") != std::string::npos;
        } else if (type == CMARK_NODE_PARAGRAPH) {
            // A continuation line of a paragraph in a quote or a list item that begins with a block
            // marker, a number and a delimiter or a line of "=" ends the quote or the item.
            bool contained = false;
            for (cmark_node *p = cmark_node_parent(node); p; p = cmark_node_parent(p))
                contained = contained || cmark_node_get_type(p) == CMARK_NODE_ITEM ||
                            cmark_node_get_type(p) == CMARK_NODE_BLOCK_QUOTE;
            if (!contained)
                continue;
            for (int l = cmark_node_get_start_line(node) + 1; l <= cmark_node_get_end_line(node); ++l) {
                const std::string &line = lines[std::size_t(l - 1)];
                std::size_t i = line.find_first_not_of(" >");
                if (i == std::string::npos)
                    continue;
                if (std::strchr("*-+#`~>=_", line[i]) || (line[i] >= '0' && line[i] <= '9'))
                    departs = true;
            }
        }
    }
    cmark_iter_free(iter);
    cmark_node_free(document);
    return departs;
}

// 3000 inputs of AMake (given the random source) that meet none of the departures, each converted by
// the engine and by cmark; the first difference fails.
template <typename TMake> void CompareWithCmark(unsigned ASeed, TMake AMake)
{
    std::mt19937 rng(ASeed);
    TCommonMarkProcessor processor;
    int compared = 0;
    for (int drawn = 0; compared < 3000 && drawn < 10000; ++drawn) {
        const std::string s = AMake(rng);
        if (MeetsDeliberateDeparture(s))
            continue;
        char *html = cmark_markdown_to_html(s.data(), s.size(), CMARK_OPT_UNSAFE);
        ASSERT_NE(html, nullptr);
        const QString theirs = QString::fromUtf8(html);
        std::free(html);
        const QString ours = processor.Process(QString::fromUtf8(s.data(), qsizetype(s.size())));
        ASSERT_EQ(NormalisedHtml(ours, true).toStdString(), NormalisedHtml(theirs, false).toStdString())
            << "input: " << s;
        ++compared;
    }
    EXPECT_EQ(compared, 3000);
}

TEST(CommonMarkRobustnessTest, RandomInputAgreesWithCmark)
{
    // Characters: mostly inline markup.
    CompareWithCmark(4242, [](std::mt19937 &ARng) {
        static const char alphabet[] = "*_[]()!<>`#-+=\\&;:.  \n\n1aZQ\"'/";
        std::string s(ARng() % 80, ' ');
        for (char &c : s)
            c = alphabet[ARng() % (sizeof(alphabet) - 1)];
        return s;
    });
    // Pieces: mostly block structure (list items and quotes inside each other, fences, lazy lines).
    CompareWithCmark(4243, [](std::mt19937 &ARng) {
        static const char *const pieces[] = {"- ", "* ",   "> ",    "1. ",   "2) ", "  ",  "    ", "\n",
                                             "\n", "\n\n", "a",     "Q b",   "```", "#",   "*",    "_",
                                             "`",  "[",    "](",    ")",     "=",   "---", "  - ", ">",
                                             "+ ", "\\",   "&amp;", "<a:b>", "![",  "\"",  "'",    " "};
        std::string s;
        for (int n = int(ARng() % 30); n > 0; --n)
            s += pieces[ARng() % std::size(pieces)];
        return s;
    });
}

} // namespace
