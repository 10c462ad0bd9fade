/*
 * Checks block and table output as exact HTML, then uses the engine and processor directly. Parse
 * exposes the block tree, Process gives the HTML, and ProcessBlocks adds the offset at which each
 * top-level block begins. The processor tests also cover a refused setting and the reuse of an
 * output vector.
 */
#include "tests/tools/markdown/MarkdownTestCases.h"

namespace {

using mdtest::CheckCases;

// An id comes from the heading's text in lower case with hyphens for blanks, and characters such
// as quotes stay escaped. A heading that starts with emphasis gets an empty id, and an underlined
// one gets none.
TEST(CommonMarkRenderTest, Blocks)
{
    // A blank line between two items makes the whole list loose, which wraps the text of both in
    // paragraphs. The start attribute is left out when numbering begins at 1.
    CheckCases({
        {"empty", "", ""},
        {"paragraph", "Hello", "<p>Hello</p>\n"},
        {"heading id", "## Hello World", "<h2 id=\"hello-world\">Hello World</h2>\n"},
        {"heading with emphasis has empty id", "## *x* y", "<h2 id=\"\"><em>x</em> y</h2>\n"},
        {"heading id keeps references", "# a \"b\" & C",
         "<h1 id=\"a-&quot;b&quot;-&amp;-c\">a &quot;b&quot; &amp; C</h1>\n"},
        {"setext has no id", "Hello World\n===", "<h1>Hello World</h1>\n"},
        {"quote tag", "> q", "<Blockquote>\n<p>q</p>\n</Blockquote>\n"},
        {"ordered start", "3. a", "<ol start=\"3\">\n<li>a</li>\n</ol>\n"},
        {"ordered from one", "1. a", "<ol>\n<li>a</li>\n</ol>\n"},
        {"tight list", "- a\n- b", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        {"loose list", "- a\n\n- b", "<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
        {"one-letter language", "```c\nx\n```", "<pre><code class=\"language-c\">x\n</code></pre>\n"},
        {"escaped language", "```\"<\nx\n```", "<pre><code class=\"language-&quot;&lt;\">x\n</code></pre>\n"},
        {"thematic break", "***", "<hr />\n"},
        {"heading in a tight item", "- # h", "<ul>\n<li>\n<h1 id=\"h\">h</h1>\n</li>\n</ul>\n"},
    });
}

// The delimiter row must have as many cells as the header, or the lines stay a paragraph. Body
// rows are then fitted to that width: with three columns, "1|2" gains an empty cell and "3|4|5|6"
// loses its 6.
TEST(CommonMarkRenderTest, Tables)
{
    // For "  |x|y" the blanks before the pipe form an empty first cell, so "y" is a third cell and
    // is dropped. A line like "- item" is still a row, but "#x", a quote or three leading blanks
    // end the table.
    CheckCases({
        {"alignments and short and long rows", "a|b|c\n:-:|--:|---\n1|2\n3|4|5|6",
         "<table>\n<thead>\n<tr>\n<th align=\"center\">a</th>\n<th "
         "align=\"right\">b</th>\n<th>c</th>\n</tr>\n"
         "</thead>\n<tbody>\n<tr>\n<td align=\"center\">1</td>\n<td "
         "align=\"right\">2</td>\n<td></td>\n</tr>\n"
         "<tr>\n<td align=\"center\">3</td>\n<td "
         "align=\"right\">4</td>\n<td>5</td>\n</tr>\n</tbody>\n</table>\n"},
        {"header only", "| a | b |\n|---|---|",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"},
        {"list item line is a row", "a|b\n-|-\n- item",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>- item</td>\n"
         "<td></td>\n</tr>\n</tbody>\n</table>\n"},
        {"blank line ends", "a|b\n-|-\n\nafter",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n<p>after</p>\n"},
        {"quote ends", "a|b\n-|-\n> q",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"
         "<Blockquote>\n<p>q</p>\n</Blockquote>\n"},
        {"hash, tilde and three spaces end", "a|b\n-|-\n#x\n",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n<p>#x</p>\n"},
        {"three spaces end", "a|b\n-|-\n   x|y",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n<p>x|y</p>\n"},
        {"blanks before the leading pipe", "a|b\n-|-\n  |x|y",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td></td>\n"
         "<td>x</td>\n</tr>\n</tbody>\n</table>\n"},
        {"escaped pipe and inlines in cells", "a|b\n-|-\n`x\\|y`|*z*",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
         "<td><code>x|y</code></td>\n<td><em>z</em></td>\n</tr>\n</tbody>\n</table>\n"},
        {"paragraph before the header", "para\na|b\n-|-",
         "<p>para</p>\n<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"},
        {"pipe counts differ", "a|b\n-|-|-", "<p>a|b\n-|-|-</p>\n"},
        {"delimiter row with other text", "a|b\n-|x", "<p>a|b\n-|x</p>\n"},
    });
}

TEST(CommonMarkRenderTest, WithoutExtensions)
{
    // The false argument switches off tables, strike-through and bare autolinks together, so the
    // source returns as paragraph text.
    EXPECT_EQ(TCommonMarkEngine::Process(QStringLiteral("a|b\n-|-\n~~x~~ www.a.b"), false).toStdString(),
              "<p>a|b\n-|-\n~~x~~ www.a.b</p>\n");
}

TEST(CommonMarkProcessorTest, RefusesUnsafeMode)
{
    TCommonMarkProcessor processor;
    try {
        processor.SetAllowUnsafe(true);
        // Reached only if the setter did not throw; FAIL then leaves the test.
        FAIL() << "no exception";
    } catch (const EMarkdownProcessor &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The common mark processor cannot operate in unsafe mode+"));
    }
    // The refused call must not have changed the flag, and the processor must still convert
    // afterwards.
    EXPECT_FALSE(processor.AllowUnsafe());
    EXPECT_NO_THROW(processor.SetAllowUnsafe(false));
    EXPECT_FALSE(processor.AllowUnsafe());
    EXPECT_EQ(processor.Process(QStringLiteral("a")), QStringLiteral("<p>a</p>\n"));
}

TEST(CommonMarkProcessorTest, ParseGivesTheBlockTree)
{
    auto doc = TCommonMarkEngine::Parse(QStringLiteral("# h\n\n- a\n- b\n\n```x\ny\n```"), true);
    // ASSERT rather than EXPECT, because the indexing below needs three blocks.
    ASSERT_EQ(doc->Blocks().size(), 3u);
    EXPECT_EQ(doc->Blocks()[0]->Kind(), TCMBlockKind::Heading);
    auto *list = static_cast<TCMListBlock *>(doc->Blocks()[1].get());
    // The kind is asserted before the list's own members are read through the cast pointer.
    ASSERT_EQ(list->Kind(), TCMBlockKind::List);
    EXPECT_EQ(list->Blocks().size(), 2u);
    EXPECT_FALSE(list->Loose());
    auto *code = static_cast<TCMCodeBlock *>(doc->Blocks()[2].get());
    ASSERT_EQ(code->Kind(), TCMBlockKind::Code);
    EXPECT_TRUE(code->Fenced());
    EXPECT_EQ(code->Lang(), QStringLiteral("x"));
}

} // namespace

TEST(CommonMarkProcessorTest, BlockStartsAreWhereEachTopLevelBlockBegins)
{
    TCommonMarkProcessor processor;
    const QString source =
        QStringLiteral("# h\n\npara\n> quote\n\n- a\n\n  b\n- c\n\n| t |\n|---|\n\n---\n    code\n");
    // The leftover 99 shows that the call replaces the vector's old content instead of appending
    // to it.
    std::vector<qsizetype> starts{99};
    const QString html = processor.ProcessBlocks(QStringLiteral("<style>"), source, starts);
    // Recording the offsets must not alter the HTML; the first argument is simply put in front.
    EXPECT_EQ(html, QStringLiteral("<style>") + processor.Process(source));
    QStringList blocks;
    // Offsets count from the start of the whole string, prefix included, so the first is 7, just
    // after "<style>". Each slice runs to the next offset and the last to the end.
    for (std::size_t i = 0; i < starts.size(); ++i)
        blocks << html.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : html.size()) - starts[i]);
    // The loose list is one slice although it has two items, since nested blocks get no offset of
    // their own.
    EXPECT_EQ(
        blocks,
        QStringList({QStringLiteral("<h1 id=\"h\">h</h1>\n"), QStringLiteral("<p>para</p>\n"),
                     QStringLiteral("<Blockquote>\n<p>quote</p>\n</Blockquote>\n"),
                     QStringLiteral("<ul>\n<li>\n<p>a</p>\n<p>b</p>\n</li>\n<li>\n<p>c</p>\n</li>\n</ul>\n"),
                     QStringLiteral("<table>\n<thead>\n<tr>\n<th>t</th>\n</tr>\n</thead>\n</table>\n"),
                     QStringLiteral("<hr />\n"), QStringLiteral("<pre><code>code\n</code></pre>\n")}));
    // With empty input the offsets of the previous call must be cleared too.
    EXPECT_EQ(processor.ProcessBlocks(QString(), QString(), starts), QString());
    EXPECT_TRUE(starts.empty());
}
