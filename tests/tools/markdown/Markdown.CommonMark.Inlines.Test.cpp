/*
 * Turns short Markdown snippets into HTML and compares the result exactly, covering inline
 * constructs: breaks, code, strike-through, references, autolinks, emphasis and links. Each row
 * handed to CheckCases holds a label, the Markdown and the expected HTML, so a new rule is pinned
 * by adding a row. The rows share no state and their order does not matter. Several results differ
 * from plain CommonMark, and the expected strings fix those differences as well.
 */
#include "tests/tools/markdown/MarkdownTestCases.h"

namespace {

using mdtest::CheckCases;

// A hard break needs two blanks or a backslash directly before a line feed; a backslash that ends
// the text is an ordinary character. A line feed standing alone between two elements becomes
// "<br>" with no newline after it, while one between words stays a newline.
TEST(CommonMarkInlinesTest, WhitespaceAndBreaks)
{
    // In the first row the single blank before the line feed is too short for a break and is
    // dropped, as are the blanks that begin both lines; the three between "a" and "b" survive.
    CheckCases({
        {"leading and trailing blanks go, inner stay", "  a   b \n   c", "<p>a   b\nc</p>\n"},
        {"two trailing spaces", "a  \nb", "<p>a<br />\nb</p>\n"},
        {"backslash at line end", "a\\\nb", "<p>a<br />\nb</p>\n"},
        {"backslash at text end stays", "a\\", "<p>a\\</p>\n"},
        {"line feed between links", "[a](x)\n[b](y)", "<p><a href=\"x\">a</a><br><a href=\"y\">b</a></p>\n"},
        {"line feed between emphasis", "*a*\n*b*", "<p><em>a</em><br><em>b</em></p>\n"},
    });
}

// A code span closes at the next backtick run of exactly the opener's length, and runs of other
// lengths are content. Blanks inside shrink to one and vanish at the edges. Strike-through takes
// exactly two tildes on each side, must close on its own line and keeps its content literal.
TEST(CommonMarkInlinesTest, CodeSpansStrikeThroughAndEscapes)
{
    // With "`a ``` b`` c`" the opener has length one, so the runs of three and two are passed over
    // and the last backtick closes. If no run fits, the opener is written as text and nothing is
    // lost.
    CheckCases({
        {"spaces in code collapse", "`a    b`", "<p><code>a b</code></p>\n"},
        {"code edges trimmed", "` a `", "<p><code>a</code></p>\n"},
        {"code across lines", "`a\nb`", "<p><code>a b</code></p>\n"},
        {"double backticks keep a single one", "`` a`b ``", "<p><code>a`b</code></p>\n"},
        {"code is escaped and literal", "`<*a*>&`", "<p><code>&lt;*a*&gt;&amp;</code></p>\n"},
        {"unclosed code", "``a`", "<p>``a`</p>\n"},
        {"longer and shorter runs inside code", "`` a```b`c ``", "<p><code>a```b`c</code></p>\n"},
        {"runs of other lengths between words", "`a ``` b`` c`", "<p><code>a ``` b`` c</code></p>\n"},
        {"code of backticks only", "`` ``` ``", "<p><code>```</code></p>\n"},
        {"a longer run does not close", "`a``````", "<p>`a``````</p>\n"},
        {"inner run just before the closer", "``a```b````````c``", "<p><code>a```b````````c</code></p>\n"},
        {"strike-through", "~~x  y~~", "<p><del>x y</del></p>\n"},
        {"strike-through is literal", "~~*a* `b`~~", "<p><del>*a* `b`</del></p>\n"},
        {"strike-through must close on its line", "~~x\ny~~", "<p>~~x\ny~~</p>\n"},
        {"three tildes are text", "~~~x~~~", "<p>~~~x~~~</p>\n"},
        {"single tilde is text", "~x~", "<p>~x~</p>\n"},
        {"backslash before a letter", "\\a", "<p>\\a</p>\n"},
        {"backslash before punctuation", "\\* \\\\ \\<", "<p>* \\ &lt;</p>\n"},
        {"quotes and greater-than", "\"a\" > b", "<p>&quot;a&quot; &gt; b</p>\n"},
        {"bang alone", "hi!", "<p>hi!</p>\n"},
    });
}

// Decoded characters are escaped again on output, so "&lt;" comes back as "&lt;". Zero, surrogates
// and numbers that are too large give U+FFFD, whereas a number with too many digits is no
// reference and has its ampersand escaped.
TEST(CommonMarkInlinesTest, CharacterReferences)
{
    // The numeric form of 0x10000 is expected as U+FFFD, although the named "&Afr;" yields
    // U+1D504. One name can also give two code points, so a result does not always fit one
    // character.
    CheckCases({
        {"named", "&amp; &copy; &AMP;", "<p>&amp; \u00A9 &amp;</p>\n"},
        {"unknown keeps its ampersand", "&bogus; & x", "<p>&amp;bogus; &amp; x</p>\n"},
        {"numeric", "&#65; &#x41; &#X41;", "<p>A A A</p>\n"},
        {"zero and too large", "&#0; &#99999999; &#x10000;", "<p>\uFFFD \uFFFD \uFFFD</p>\n"},
        {"too long", "&#1234567890;", "<p>&amp;#1234567890;</p>\n"},
        {"escaped result", "&lt;&quot;", "<p>&lt;&quot;</p>\n"},
        {"two code points", "&NotEqualTilde;", "<p>\u2242\u0338</p>\n"},
        {"astral", "&Afr;", "<p>\U0001D504</p>\n"},
        {"surrogate code point is replaced", "&#xD800;", "<p>\uFFFD</p>\n"},
    });
}

TEST(CommonMarkInlinesTest, Autolinks)
{
    CheckCases({
        {"uri in brackets", "<http://a.b/c?d>", "<p><a href=\"http://a.b/c?d\">http://a.b/c?d</a></p>\n"},
        {"mail in brackets", "<foo@bar.com>", "<p><a href=\"mailto:foo@bar.com\">foo@bar.com</a></p>\n"},
        {"space is no autolink", "<not a link>", "<p>&lt;not a link&gt;</p>\n"},
        {"one-letter scheme", "<a:b>", "<p>&lt;a:b&gt;</p>\n"},
        {"uri is encoded", "<http://a/\u00E9[x]>",
         "<p><a href=\"http://a/%C3%A9%5Bx%5D\">http://a/\u00E9[x]</a></p>\n"},
        {"www with full stop", "www.example.com. x",
         "<p><a href=\"http://www.example.com\">www.example.com</a>. x</p>\n"},
        {"unbalanced parenthesis", "www.ex.com/a(b))",
         "<p><a href=\"http://www.ex.com/a(b)\">www.ex.com/a(b)</a>)</p>\n"},
        {"entity-like tail", "www.ex.com/a&amp;",
         "<p><a href=\"http://www.ex.com/a\">www.ex.com/a</a>&amp;amp;</p>\n"},
        {"trim once only", "www.ex.com..", "<p><a href=\"http://www.ex.com.\">www.ex.com.</a>.</p>\n"},
        {"https", "see https://x.org/p", "<p>see <a href=\"https://x.org/p\">https://x.org/p</a></p>\n"},
        {"no dot in domain", "www.example", "<p>www.example</p>\n"},
        {"inside a word", "xwww.a.b", "<p>x<a href=\"http://www.a.b\">www.a.b</a></p>\n"},
        {"bare mail", "mail a.b@ex.com. now",
         "<p>mail <a href=\"mailto:a.b@ex.com\">a.b@ex.com</a>. now</p>\n"},
        {"plus after the at", "a+b@x+y.com", "<p>a+b@x+y.com</p>\n"},
        {"mail ending in hyphen", "a@b.c-", "<p>a@b.c-</p>\n"},
        {"two at signs", "a@b@c.d", "<p>a@<a href=\"mailto:b@c.d\">b@c.d</a></p>\n"},
    });
}

// An underscore between word characters is text, which keeps identifiers whole, while a star in
// the same place does delimit.
TEST(CommonMarkInlinesTest, Underscores)
{
    // In "(_b_)" the parentheses are punctuation, so they bound the underscores just as blanks
    // would.
    CheckCases({
        {"snake case stays", "snake_case_word", "<p>snake_case_word</p>\n"},
        {"word start delimits", "_a_ (_b_)", "<p><em>a</em> (<em>b</em>)</p>\n"},
        {"strong underscores", "__a__", "<p><strong>a</strong></p>\n"},
        {"stars inside a word", "a*b*c", "<p>a<em>b</em>c</p>\n"},
    });
}

// Runs of unequal length pair up for as many characters as they share, and the surplus stays as
// text outside the element: "**foo*" leaves one star in front.
TEST(CommonMarkEmphasisTest, EmphasisRules)
{
    // For "*a**b*" the middle run could both open and close, and 1 + 2 is a multiple of three, so
    // it pairs with neither star and the outer two match. In "foo***bar***baz" the lengths add up
    // to 6 and CommonMark's exception for two multiples of three is not applied, so the stars
    // remain. "***a***" does match, because its runs can each only open or only close.
    CheckCases({
        {"em and strong", "*a* **b**", "<p><em>a</em> <strong>b</strong></p>\n"},
        {"three on both sides", "***a***", "<p><em><strong>a</strong></em></p>\n"},
        {"unequal runs", "**foo*", "<p>*<em>foo</em></p>\n"},
        {"unequal runs closing", "*foo**", "<p><em>foo</em>*</p>\n"},
        {"space after opener", "* a*", "<ul>\n<li>a*</li>\n</ul>\n"},
        {"no flanking", "a * b * c", "<p>a * b * c</p>\n"},
        {"rule of three", "*a**b*", "<p><em>a**b</em></p>\n"},
        {"rule of three without exception", "foo***bar***baz", "<p>foo***bar***baz</p>\n"},
        {"mixed characters do not match", "*a_", "<p>*a_</p>\n"},
        {"nested", "*a **b** c*", "<p><em>a <strong>b</strong> c</em></p>\n"},
        {"unicode punctuation", "*\u00BFa?*", "<p><em>\u00BFa?</em></p>\n"},
    });
}

// Once an inner link is complete, the bracket around it can no longer become a link, but an image
// inside a link is allowed. A blank before the closing parenthesis is refused when no title
// follows, and reference links are left as text.
TEST(CommonMarkEmphasisTest, LinksAndImages)
{
    // The destination "\(x&amp;y" has its escape and reference resolved first, giving "(x&y", and
    // is then escaped for the attribute. In "*[a*](b" the missing ")" turns the bracket back into
    // text, which lets the star inside it close the outer one.
    CheckCases({
        {"link with title", "[t](u \"ti\\\"tle\")", "<p><a href=\"u\" title=\"ti&quot;tle\">t</a></p>\n"},
        {"apostrophe and parenthesis titles", "[a](u 'x') [b](v (y))",
         "<p><a href=\"u\" title=\"x\">a</a> <a href=\"v\" title=\"y\">b</a></p>\n"},
        {"title right after the destination", "[a](<u>\"t\")", "<p><a href=\"u\" title=\"t\">a</a></p>\n"},
        {"space in pointed destination", "[a](<b c>)", "<p><a href=\"b%20c\">a</a></p>\n"},
        {"balanced parentheses", "[d](e(f))", "<p><a href=\"e(f)\">d</a></p>\n"},
        {"space before the parenthesis", "[g](h )", "<p>[g](h )</p>\n"},
        {"empty destination", "[a]()", "<p><a href=\"\">a</a></p>\n"},
        {"escape and entity in destination", "[a](\\(x&amp;y)", "<p><a href=\"(x&amp;y\">a</a></p>\n"},
        {"emphasis in link text", "[*a*](u)", "<p><a href=\"u\"><em>a</em></a></p>\n"},
        {"no reference links", "[a] [b][c]", "<p>[a] [b][c]</p>\n"},
        {"image keeps markers in alt", "![a *b* c](i.png)", "<p><img src=\"i.png\" alt=\"a *b* c\" /></p>\n"},
        {"image with title", "![a](i \"t\")", "<p><img src=\"i\" alt=\"a\" title=\"t\" /></p>\n"},
        {"link in link", "[a [b](c) d](e)", "<p>[a <a href=\"c\">b</a> d](e)</p>\n"},
        {"image in link", "[![a](i)](u)", "<p><a href=\"u\"><img src=\"i\" alt=\"a\" /></a></p>\n"},
        {"unclosed brackets stay", "x[a y[b z", "<p>x[a y[b z</p>\n"},
        {"unclosed bracket does not pair", "a[*b*[c", "<p>a[<em>b</em>[c</p>\n"},
        {"close bracket alone", "a]b", "<p>a]b</p>\n"},
        {"unfinished destination", "[a](b", "<p>[a](b</p>\n"},
        {"emphasis across a failed link", "*[a*](b", "<p><em>[a</em>](b</p>\n"},
    });
}

// The element is still written for a script destination, but without its href or src, so the text
// or alt remains. The "data:" scheme is dropped on a link and kept on the PNG image.
TEST(CommonMarkEmphasisTest, ScriptDestinationsAreNotLive)
{
    // The scheme is compared after references are decoded, so "&#58;" counts as a colon, and
    // letter case is ignored. The row with a tab in the pointed destination never becomes a link,
    // hence its escaped text.
    CheckCases({
        {"javascript link", "[a](javascript:alert(1))", "<p><a>a</a></p>\n"},
        {"scheme case and blanks", "[a](<JavaScript\t:x>)", "<p>[a](&lt;JavaScript\t:x&gt;)</p>\n"},
        {"upper case scheme", "[a](JAVASCRIPT:x)", "<p><a>a</a></p>\n"},
        {"entity-encoded scheme", "[a](javascript&#58;x)", "<p><a>a</a></p>\n"},
        {"vbscript image", "![v](VBScript:x)", "<p><img alt=\"v\" /></p>\n"},
        {"data link", "[d](data:text/html,x)", "<p><a>d</a></p>\n"},
        {"data image is kept", "![x](data:image/png;base64,AA)",
         "<p><img src=\"data:image/png;base64,AA\" alt=\"x\" /></p>\n"},
        {"javascript autolink", "<javascript:alert(1)>", "<p><a>javascript:alert(1)</a></p>\n"},
        {"ordinary links stay", "[a](http://x) <ftp://y>",
         "<p><a href=\"http://x\">a</a> <a href=\"ftp://y\">ftp://y</a></p>\n"},
    });
}

// Plain text is taken in runs: each run must end where an autolink, an address, a delimiter or a line end
// could begin, and links, code and strike-through take their ordinary characters in runs as well.
TEST(CommonMarkInlinesTest, TextRunsEndWhereConstructsBegin)
{
    CheckCases({
        {"www inside a word", "awww.x.com b", "<p>a<a href=\"http://www.x.com\">www.x.com</a> b</p>\n"},
        {"schemes inside words", "ahttp://a.b/c d fhttps://e.f g",
         "<p>a<a href=\"http://a.b/c\">http://a.b/c</a> d f<a href=\"https://e.f\">https://e.f</a> g</p>\n"},
        {"addresses among words", "x.y@ab.com. and one@two three@four.com",
         "<p><a href=\"mailto:x.y@ab.com\">x.y@ab.com</a>. and one@two <a "
         "href=\"mailto:three@four.com\">three@four.com</a></p>\n"},
        {"letters beyond ASCII", "caf\u00e9 na\u00efve-x_y \u00fcber",
         "<p>caf\u00e9 na\u00efve-x_y \u00fcber</p>\n"},
        {"mixed blanks before a line end", "a \t \nb", "<p>a\nb</p>\n"},
        {"link parts with escapes and references",
         "[a](b\\)c(d)e) [f](<g h>) [i](j \"t &amp; \\\"q\\\"\nr\")",
         "<p><a href=\"b)c(d)e\">a</a> <a href=\"g%20h\">f</a> <a href=\"j\" title=\"t &amp; &quot;q&quot; "
         "r\">i</a></p>\n"},
        {"code and strike-through blanks", "`a  b\n c` ~~d  e~~",
         "<p><code>a b c</code> <del>d e</del></p>\n"},
        {"emphasis of every kind in one block", "*a* _b_ **c** ***d*** *e **f** g*",
         "<p><em>a</em> <em>b</em> <strong>c</strong> <em><strong>d</strong></em> <em>e <strong>f</strong> "
         "g</em></p>\n"},
        {"script schemes through blanks and controls",
         "[a](java&#9;script:x) [b](javascrip:x) ![c](\x01vbscript:y)",
         "<p><a>a</a> <a href=\"javascrip:x\">b</a> <img alt=\"c\" /></p>\n"},
    });
}

} // namespace
