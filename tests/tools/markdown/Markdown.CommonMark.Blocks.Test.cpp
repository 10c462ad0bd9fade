/*
 * Pairs short Markdown texts with the exact HTML expected for their block structure: headings,
 * breaks, lists, quotes and code. A row holds a name, the source and the HTML, and each test hands
 * its rows to CheckCases as one list. Some expectations differ from plain CommonMark: quotes come
 * out as Blockquote with a capital B, headings written with # carry an id while underlined ones do
 * not, HTML is escaped as text, and reference definitions stay paragraphs.
 */
#include "tests/tools/markdown/MarkdownTestCases.h"

namespace {

using mdtest::CheckCases;

// The three kinds of line end all come out as a line feed, and blank lines alone give nothing. A
// run of one to six # opens a heading only when a blank, a tab or the line end follows, so #foo
// and seven hashes stay paragraphs.
TEST(CommonMarkBlocksTest, LinesAndHeadings)
{
    // Hyphens right under Foo make it a level 2 heading, but spaced hyphens cannot underline and
    // become a break. The closing run of ## foo ## is dropped, while a tab before the run keeps it
    // in both text and id. Under > foo the hyphens have no > of their own, so the quote ends and
    // they are a break; the equals signs under - foo do make a heading inside the item.
    CheckCases({
        {"line ends", "a\r\nb\rc\nd\n", "<p>a\nb\nc\nd</p>\n"},
        {"empty text", "", ""},
        {"only line feeds", "\n\n", ""},
        {"setext level 2", "Foo\n---", "<h2>Foo</h2>\n"},
        {"setext level 1", "Foo\n===", "<h1>Foo</h1>\n"},
        {"spaced hyphens are a break", "Foo\n- - -", "<p>Foo</p>\n<hr />\n"},
        {"break kinds", "***\n___\n - - -", "<hr />\n<hr />\n<hr />\n"},
        {"hash then letter", "#foo", "<p>#foo</p>\n"},
        {"seven hashes", "####### foo", "<p>####### foo</p>\n"},
        {"closing sequence", "## foo ##", "<h2 id=\"foo\">foo</h2>\n"},
        {"attached closing run stays", "# foo#", "<h1 id=\"foo#\">foo#</h1>\n"},
        {"tab before closing run stays", "# foo\t#", "<h1 id=\"foo\t#\">foo\t#</h1>\n"},
        {"single hash", "#", "<h1 id=\"\"></h1>\n"},
        {"heading after tab", "#\tfoo", "<h1 id=\"foo\">foo</h1>\n"},
        {"four spaces before hash", "    # foo", "<pre><code># foo\n</code></pre>\n"},
        {"underline cannot be lazy in a quote", "> foo\n---",
         "<Blockquote>\n<p>foo</p>\n</Blockquote>\n<hr />\n"},
        {"equals under a list item", "- foo\n===", "<ul>\n<li>\n<h1>foo</h1>\n</li>\n</ul>\n"},
    });
}

// A line without the markers or indentation of its containers may still continue a paragraph that
// is open inside them. With b in a list nested under a, a plain c joins b in the innermost item.
// After a heading or an empty quote no paragraph is open, so the text lands outside in one of its
// own.
TEST(CommonMarkBlocksTest, LinesOutsideNestedContainers)
{
    // Several rows turn on which list a blank line belongs to. Between the nested items a and b it
    // makes only their list loose, so the outer x gets no paragraph tag. Inside indented code it
    // leaves the list tight, but between that code and the next item it loosens the list, which is
    // why the lone backtick is wrapped in a paragraph.
    CheckCases({
        {"lazy line after a list on the first line", "- - a\nb",
         "<ul>\n<li>\n<ul>\n<li>a\nb</li>\n</ul>\n</li>\n</ul>\n"},
        {"lazy line after a nested list", "- a\n  - b\nc",
         "<ul>\n<li>a\n<ul>\n<li>b\nc</li>\n</ul>\n</li>\n</ul>\n"},
        {"lazy indented line after a nested list", "2)   - [\n    ;",
         "<ol start=\"2\">\n<li>\n<ul>\n<li>[\n;</li>\n</ul>\n</li>\n</ol>\n"},
        {"no lazy line after a heading", "- \"\n  -\nb",
         "<ul>\n<li>\n<h2>&quot;</h2>\n</li>\n</ul>\n<p>b</p>\n"},
        {"no lazy line into an empty quote", "- >\nb",
         "<ul>\n<li>\n<Blockquote>\n</Blockquote>\n</li>\n</ul>\n<p>b</p>\n"},
        {"lazy line through two quotes", "> > a\nb",
         "<Blockquote>\n<Blockquote>\n<p>a\nb</p>\n</Blockquote>\n</Blockquote>\n"},
        {"blank line without marker ends a quote around a list", "> - a\n\n  b",
         "<Blockquote>\n<ul>\n<li>a</li>\n</ul>\n</Blockquote>\n<p>b</p>\n"},
        {"item start without marker ends a quote around a list", "> - a\n  - b",
         "<Blockquote>\n<ul>\n<li>a</li>\n</ul>\n</Blockquote>\n<ul>\n<li>b</li>\n</ul>\n"},
        {"line without marker ends a quote around an empty item", ">*\n  -",
         "<Blockquote>\n<ul>\n<li></li>\n</ul>\n</Blockquote>\n<ul>\n<li></li>\n</ul>\n"},
        {"short blank line inside fenced code of an item", "- ```\n \n  x\n  ```",
         "<ul>\n<li>\n<pre><code>\nx\n</code></pre>\n</li>\n</ul>\n"},
        {"loose nested list keeps the outer tight", "+ x\n  - a\n\n  - b\n+ b",
         "<ul>\n<li>x\n<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n</li>\n<li>b</li>\n</"
         "ul>\n"},
        {"blank after indented code before a paragraph", "*     b\n\n  b",
         "<ul>\n<li>\n<pre><code>b\n</code></pre>\n<p>b</p>\n</li>\n</ul>\n"},
        {"blank after indented code before an item", "-     *\n\n- `",
         "<ul>\n<li>\n<pre><code>*\n</code></pre>\n</li>\n<li>\n<p>`</p>\n</li>\n</ul>\n"},
        {"blank inside indented code keeps the list tight", "-     a\n\n      b\n- c",
         "<ul>\n<li>\n<pre><code>a\n\nb\n</code></pre>\n</li>\n<li>c</li>\n</ul>\n"},
        {"blank after a nested list before a paragraph", "- a\n  - b\n\n  c",
         "<ul>\n<li>\n<p>a</p>\n<ul>\n<li>b</li>\n</ul>\n<p>c</p>\n</li>\n</ul>\n"},
    });
}

// A blank line between two items, or between two blocks of one item, makes the whole list loose;
// one after the last item does not. Empty items count too, though they have no text to wrap. Only
// a list that starts at 1 and has text in its first item can interrupt a paragraph, so 2. x under
// para stays part of it.
TEST(CommonMarkBlocksTest, Lists)
{
    // The first number gives the start, so 007 becomes 7, and 1 is left out; ten digits are one
    // too many for a marker. Tabs run to stops four columns apart. After a bullet one tab reaches
    // column 4 and foo is plain text. Two reach column 8, six past the content's column 2: four of
    // these make it code and two stay as blanks before foo.
    CheckCases({
        {"blank between items makes loose", "- a\n- b\n\n- c",
         "<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n<li>\n<p>c</p>\n</li>\n</ul>\n"},
        {"trailing blank stays tight", "- a\n- b\n\n", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        {"blank before an empty last item makes loose", "- .\n\n-",
         "<ul>\n<li>\n<p>.</p>\n</li>\n<li></li>\n</ul>\n"},
        {"blank after an empty item makes loose", "-\n\n- a",
         "<ul>\n<li></li>\n<li>\n<p>a</p>\n</li>\n</ul>\n"},
        {"blank between later items makes loose", "- a\n-\n\n- b",
         "<ul>\n<li>\n<p>a</p>\n</li>\n<li></li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
        {"blank before an empty ordered item makes loose", "1. a\n\n2.",
         "<ol>\n<li>\n<p>a</p>\n</li>\n<li></li>\n</ol>\n"},
        {"far content starts a new list", "- a\n-    b",
         "<ul>\n<li>a</li>\n</ul>\n<ul>\n<li>b</li>\n</ul>\n"},
        {"other bullet starts a new list", "* a\n+ b", "<ul>\n<li>a</li>\n</ul>\n<ul>\n<li>b</li>\n</ul>\n"},
        {"later numbers ignored", "1. a\n3. b", "<ol>\n<li>a</li>\n<li>b</li>\n</ol>\n"},
        {"leading zeros", "007. a", "<ol start=\"7\">\n<li>a</li>\n</ol>\n"},
        {"zero start", "0. a", "<ol start=\"0\">\n<li>a</li>\n</ol>\n"},
        {"ten digits", "1234567890. a", "<p>1234567890. a</p>\n"},
        {"parenthesis delimiter", "2) a", "<ol start=\"2\">\n<li>a</li>\n</ol>\n"},
        {"2 cannot interrupt a paragraph", "para\n2. x", "<p>para\n2. x</p>\n"},
        {"1 interrupts a paragraph", "para\n1. x", "<p>para</p>\n<ol>\n<li>x</li>\n</ol>\n"},
        {"empty item cannot interrupt", "para\n*", "<p>para\n*</p>\n"},
        {"empty item then blank then text", "-\n\n  foo", "<ul>\n<li></li>\n</ul>\n<p>foo</p>\n"},
        {"item starting with one blank", "-\n  foo", "<ul>\n<li>foo</li>\n</ul>\n"},
        {"nested tight list", "- a\n  - b\n- c",
         "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>c</li>\n</ul>\n"},
        {"two paragraphs in an item", "- a\n\n  b", "<ul>\n<li>\n<p>a</p>\n<p>b</p>\n</li>\n</ul>\n"},
        {"lazy line in an item", "- a\nb", "<ul>\n<li>a\nb</li>\n</ul>\n"},
        {"tab after the bullet keeps the content", "-\tfoo", "<ul>\n<li>foo</li>\n</ul>\n"},
        {"tab after the number keeps the content", "1.\tfoo", "<ol>\n<li>foo</li>\n</ol>\n"},
        {"two tabs after the bullet are code", "-\t\tfoo",
         "<ul>\n<li>\n<pre><code>  foo\n</code></pre>\n</li>\n</ul>\n"},
        {"tab before the bullet", "\t- a", "<pre><code>- a\n</code></pre>\n"},
        {"code in an item", "-     code", "<ul>\n<li>\n<pre><code>code\n</code></pre>\n</li>\n</ul>\n"},
        {"blank after nested list loosens outer", "- a\n  - b\n\n- c",
         "<ul>\n<li>\n<p>a</p>\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>\n<p>c</p>\n</li>\n</ul>\n"},
    });
}

// A quoted paragraph goes on over a plain line without its >, but a line beginning with * or #
// ends the quote here, even when it turns out to be emphasis or the plain text #tag. Four columns
// of indentation make code only where no paragraph is open: right under para the line joins it,
// after a blank line it is code.
TEST(CommonMarkBlocksTest, QuotesAndCode)
{
    // A fence closes on a run at least as long as its own, so three backticks inside a fence of
    // four are content and five close it. Content loses up to the fence's own indentation: with
    // the fence at 2, four blanks before x leave two. Only the first info word names the language.
    // Its known entities are decoded and then escaped again for the attribute, an unknown one
    // vanishes, and a backslash before the ampersand keeps the entity as literal text.
    CheckCases({
        {"lazy continuation", "> a\nb", "<Blockquote>\n<p>a\nb</p>\n</Blockquote>\n"},
        {"star ends the lazy quote", "> a\n*b*",
         "<Blockquote>\n<p>a</p>\n</Blockquote>\n<p><em>b</em></p>\n"},
        {"hash ends the lazy quote", "> a\n#tag", "<Blockquote>\n<p>a</p>\n</Blockquote>\n<p>#tag</p>\n"},
        {"nested quotes", "> > a\n> b",
         "<Blockquote>\n<Blockquote>\n<p>a\nb</p>\n</Blockquote>\n</Blockquote>\n"},
        {"blank ends the quote", "> a\n\nb", "<Blockquote>\n<p>a</p>\n</Blockquote>\n<p>b</p>\n"},
        {"form feed before >", "\f>x", "<p>\f&gt;x</p>\n"},
        {"indented line continues a paragraph", "para\n    cont", "<p>para\ncont</p>\n"},
        {"indented code after a blank", "para\n\n    code\n\n\n",
         "<p>para</p>\n<pre><code>code\n</code></pre>\n"},
        {"inner blank lines of indented code stay", "    a\n\n    b", "<pre><code>a\n\nb\n</code></pre>\n"},
        {"space and tab indent", " \tx", "<pre><code>x\n</code></pre>\n"},
        {"tab continues a paragraph", "para\n\tcont", "<p>para\ncont</p>\n"},
        {"escaped indented code", "    a<b&c\n    d", "<pre><code>a&lt;b&amp;c\nd\n</code></pre>\n"},
        {"first info word", "``` js  x\ncode\n```", "<pre><code class=\"language-js\">code\n</code></pre>\n"},
        {"backtick in a tilde info", "~~~ a`b\nx", "<p>~~~ a`b\nx</p>\n"},
        {"entity in the language", "```a&amp;b\nx\n```",
         "<pre><code class=\"language-a&amp;b\">x\n</code></pre>\n"},
        {"unknown entity removed", "```a&zzz;b\nx\n```",
         "<pre><code class=\"language-ab\">x\n</code></pre>\n"},
        {"escape in the info", "```a\\&amp;\nx\n```",
         "<pre><code class=\"language-a&amp;amp;\">x\n</code></pre>\n"},
        {"longer fence needs longer close", "````\nx\n```\ny\n`````",
         "<pre><code>x\n```\ny\n</code></pre>\n"},
        {"fence indentation removed", "  ```\n    x\n ```", "<pre><code>  x\n</code></pre>\n"},
        {"unclosed fence runs to the end", "```\nx\n\ny", "<pre><code>x\n\ny\n</code></pre>\n"},
        {"fence ends with its item", "- ```\n  x\nnext",
         "<ul>\n<li>\n<pre><code>x\n</code></pre>\n</li>\n</ul>\n<p>next</p>\n"},
        {"html is text", "<div>\n*x*\n</div>", "<p>&lt;div&gt;\n<em>x</em>\n&lt;/div&gt;</p>\n"},
        {"reference definitions are text", "[a]: /url\n\n[a]", "<p>[a]: /url</p>\n<p>[a]</p>\n"},
    });
}

} // namespace
