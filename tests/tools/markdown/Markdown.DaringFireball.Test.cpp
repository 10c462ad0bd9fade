/*
 * Pins the exact HTML that the classic Markdown engine writes, mostly as tables of short inputs
 * and expected outputs. The table tests send their rows through one helper that builds a new
 * processor for each row, so rows share no state. Further tests call the character-level readers
 * and appenders directly, where the returned index matters as much as the text added. The last
 * part feeds large, deeply nested and seeded random documents to the engine, and then checks which
 * engine the dialect factory creates.
 */
#include "tools/markdown/Markdown.DaringFireball.h"

#include "tests/tools/markdown/MarkdownFuzzBody.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>
#include <random>

namespace {

struct ClassicCase
{
    const char *name;
    // Read as a null-terminated UTF-8 string, so a row cannot carry U+0000; ProfileSwitch passes
    // an explicit length for that case.
    const char *markdown;
    // Compared in full, so line feeds after closing tags and the spelling of empty tags count.
    const char *html;
};

// Runs each row in its own processor, because link definitions and profile switches are part of
// the input text and must not reach the next row. EXPECT_EQ lets the remaining rows run after a
// mismatch, and the row's name identifies the one that failed. AForceExtended turns on the
// extended profile through the configuration, without a switch in the text.
void CheckClassic(const std::vector<ClassicCase> &ACases, bool AForceExtended = false)
{
    for (const ClassicCase &c : ACases) {
        TMarkdownDaringFireball processor;
        processor.Config().FForceExtendedProfile = AForceExtended;
        EXPECT_EQ(processor.Process(QString::fromUtf8(c.markdown)).toStdString(), std::string(c.html))
            << c.name;
    }
}

TEST(ClassicReaderTest, LinesAndDefinitions)
{
    // Tabs fill up to the next multiple of 4: "abcde" ends at column 5, so the tab becomes three
    // blanks and x lands at column 8. A mixed CR and LF pair in either order is one line end,
    // while two CRs are two and so split the paragraph. A line that only resembles a definition,
    // such as "[x]: /u word", has to survive as text, and a reference without a definition keeps
    // its brackets.
    CheckClassic({
        {"empty", "", ""},
        {"tabs expand to stops of 4", "abcde\tx\n\tc", "<p>abcde   x\nc</p>\n"},
        {"CR LF and LF CR end one line", "a\r\nb\n\rc", "<p>a\nb\nc</p>\n"},
        {"two CRs give an empty line", "a\r\rb", "<p>a</p>\n<p>b</p>\n"},
        {"definition with title", "[id]: http://x.com \"T\"\n\nSee [id] and [link][id].",
         "<p>See <a href=\"http://x.com\" title=\"T\">id</a> and <a href=\"http://x.com\" "
         "title=\"T\">link</a>.</p>\n"},
        {"definition with a word after it", "[x]: /u word", "<p>[x]: /u word</p>\n"},
        {"title on a later line", "[a]: /u\n\n\"Title here\"\n\n[a]",
         "<p><a href=\"/u\" title=\"Title here\">a</a></p>\n"},
        {"pointed definition", "[a]: <http://b c>\n[a]", "<p><a href=\"http://b c\">a</a></p>\n"},
        {"undefined reference", "[u] [v][w]", "<p>[u] [v][w]</p>\n"},
        {"case-insensitive ids", "[Ab]: /u\n[aB]", "<p><a href=\"/u\">aB</a></p>\n"},
    });
}

TEST(ClassicReaderTest, ProfileSwitch)
{
    {
        // The length 6 is needed because the input holds U+0000 after the first letter; without it
        // the string would already be cut at the conversion and the engine's own handling would go
        // untested. Neither b nor the second paragraph may appear.
        TMarkdownDaringFireball processor;
        EXPECT_EQ(processor.Process(QString::fromUtf8("a\0b\n\nc", 6)), QStringLiteral("<p>a</p>\n"))
            << "NUL ends the input";
    }
    // The profile is chosen by a definition whose id is $profile$ in any letter case. It also
    // applies to text above it, so definitions have to be collected before spans are written. With
    // several switches the last one counts: extended followed by plain leaves "--" unchanged.
    // Several extended features have a plain twin here, so a change that leaks one into the
    // default profile shows up.
    CheckClassic({
        {"plain profile", "a -- b --- c... (C)", "<p>a -- b --- c... (C)</p>\n"},
        {"extended anywhere", "a -- b --- c... (C) (R) (TM)\n\n[$profile$]: extended",
         "<p>a &ndash; b &mdash; c&hellip; &copy; &reg; &trade;</p>\n"},
        {"last switch wins", "[$profile$]: extended\n[$PROFILE$]: plain\n\na -- b", "<p>a -- b</p>\n"},
        {"quotes and super", "[$profile$]: extended\n\n\"q\" x^2^ <<a>>",
         "<p>&ldquo;q&rdquo; x<sup>2</sup> &laquo;a&raquo;</p>\n"},
        {"abbreviation", "[*]: * \"Abbreviation\"\n[$profile$]: extended\n\nSee [*]",
         "<p>See <abbr title=\"Abbreviation\">*</abbr></p>\n"},
        {"abbreviation needs the extended profile", "[*]: * \"Abbreviation\"\n\nSee [*]", "<p>See [*]</p>\n"},
        {"underscore inside a word", "[$profile$]: extended\n\nx_y_z", "<p>x_y_z</p>\n"},
        {"underscore inside a word, plain", "a_b_c", "<p>a<em>b</em>c</p>\n"},
        {"bullet breaks a paragraph only extended", "para\n- item", "<p>para\n- item</p>\n"},
        {"bullet after a paragraph, extended", "[$profile$]: extended\n\npara\n- item",
         "<p>para</p>\n<ul>\n<li>item</li>\n</ul>\n"},
        {"heading id", "[$profile$]: extended\n\n# Title {#top}", "<h1 id=\"top\">Title</h1>\n"},
        {"no heading id in plain", "# Title {#top}", "<h1>Title {#top}</h1>\n"},
    });
}

TEST(ClassicBlocksTest, Blocks)
{
    // Heading levels stop at 6, so seven hashes give h6. Indented code loses four blanks only: six
    // blanks before the text leave two. Without fences, three backquotes are read as a
    // two-backquote code span whose content starts with the third, which leaves one backquote over
    // at the end. A div without its closing tag falls back to a paragraph. Two blanks at a line
    // end make a break, while a single one is dropped.
    CheckClassic({
        {"setext 1", "Text\n===", "<h1>Text</h1>\n"},
        {"setext 2", "Text\n---", "<h2>Text</h2>\n"},
        {"indented underline does not count", "Text\n  ===", "<p>Text\n===</p>\n"},
        {"seven hashes", "####### x", "<h6>x</h6>\n"},
        {"closing hashes", "## foo ##  ", "<h2>foo</h2>\n"},
        {"rule", "- - -", "<hr/>\n"},
        {"rule and text", "a\n\n***\n\nb", "<p>a</p>\n<hr/>\n<p>b</p>\n"},
        {"parenthesis list", "1) x\n2) y", "<ol>\n<li>x</li>\n<li>y</li>\n</ol>\n"},
        {"bullet list", "- a\n- b", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        {"loose list", "- a\n\n- b", "<ul>\n<li><p>a</p>\n</li>\n<li><p>b</p>\n</li>\n</ul>\n"},
        {"quote", "> quote\n> more", "<blockquote><p>quote\nmore</p>\n</blockquote>\n"},
        {"code keeps extra indent", "      six", "<pre><code>  six\n</code></pre>\n"},
        {"code is escaped", "    a<b&c>", "<pre><code>a&lt;b&amp;c&gt;\n</code></pre>\n"},
        {"fence is text in the default profile", "```\ncode\n```", "<p><code>`\ncode\n</code>`</p>\n"},
        {"div block", "<div>\nx\n<p>y</p>\n</div>\n\nafter", "<div>\nx\n<p>y</p>\n</div>\n<p>after</p>\n"},
        {"span is a paragraph", "<span>x</span>", "<p><span>x</span></p>\n"},
        {"unclosed div is a paragraph", "<div>\nnever closed", "<p><div>\nnever closed</p>\n"},
        {"comment block", "<!-- c\nd -->\n\np", "<!-- c\nd -->\n<p>p</p>\n"},
        {"hard break", "a  \nb \nc", "<p>a<br />\nb\nc</p>\n"},
    });
    // Fences need the extended profile, which is forced here so that the inputs contain nothing
    // but the fence. The info word "ruby" does not reach the HTML, and a fence that is never
    // closed takes the rest of the document.
    CheckClassic(
        {
            {"fence with the extended profile forced", "``` ruby\ncode <\n```",
             "<pre><code>code &lt;\n</code></pre>\n"},
            {"unclosed fence", "~~~\na", "<pre><code>a\n</code></pre>\n"},
        },
        true);
}

TEST(ClassicSpansTest, Spans)
{
    // In "*x**" the first closing asterisk ends the emphasis and the second stays as text. A
    // backslash is removed only before a character it can escape, so "\\q" keeps it. Known
    // entities are copied as written, while the ampersand of an unknown one is escaped. A link
    // whose title is in apostrophes fails as a whole and is printed unchanged. Quotes are escaped
    // inside attribute values but not in the link text.
    CheckClassic({
        {"emphasis", "a *b* c", "<p>a <em>b</em> c</p>\n"},
        {"lone asterisk", "a * b", "<p>a * b</p>\n"},
        {"strong, and em closed by two", "**b** *x**", "<p><strong>b</strong> <em>x</em>*</p>\n"},
        {"code span trims and escapes", "` a < b `", "<p><code>a &lt; b</code></p>\n"},
        {"escapes", "\\* \\q", "<p>* \\q</p>\n"},
        {"entities", "&amp; &foo; &#123; &#x4A; &copy;", "<p>&amp; &amp;foo; &#123; &#x4A; &copy;</p>\n"},
        {"names missing from the old list", "&Aacute; &aacute; &THORN; &apos;",
         "<p>&Aacute; &aacute; &THORN; &apos;</p>\n"},
        {"lone less-than", "a < b", "<p>a &lt; b</p>\n"},
        {"inline tag copied", "a <span class=\"x\">b</span>", "<p>a <span class=\"x\">b</span></p>\n"},
        {"prefix link", "<http://a.b/c>", "<p><a href=\"http://a.b/c\">http://a.b/c</a></p>\n"},
        {"mail link", "<a@b.c>", "<p><a href=\"mailto:a@b.c\">a@b.c</a></p>\n"},
        {"inline link with title", "[in](http://y \"t\")",
         "<p><a href=\"http://y\" title=\"t\">in</a></p>\n"},
        {"apostrophe title fails", "[t](http://x 'ap')", "<p>[t](http://x 'ap')</p>\n"},
        {"image", "![im](i.png \"T\")", "<p><img src=\"i.png\" alt=\"im\" title=\"T\" /></p>\n"},
        {"attribute values escaped", "[a\"](u?a=1&b='2')",
         "<p><a href=\"u?a=1&amp;b=&apos;2&apos;\">a\"</a></p>\n"},
    });
}

TEST(ClassicSpansTest, SafeModeNeutralisesScript)
{
    // These rows run with the default setting. A script tag loses only its opening less-than to
    // escaping; its greater-than stays. Other tags are kept without their event handlers, and a
    // link or image with a script address keeps its text or alt but has no href or src. The
    // element name must also be recognised when a line feed, not a blank, ends it.
    CheckClassic({
        {"script tag", "<script>x</script>", "<p>&lt;script>x&lt;/script></p>\n"},
        {"capital script", "</SCRIPT>", "<p>&lt;/SCRIPT></p>\n"},
        {"event handlers", "<span onclick=\"x()\" title=\"t\">a</span>",
         "<p><span title=\"t\">a</span></p>\n"},
        {"script link in a tag", "<a href=\"javascript:alert(1)\">b</a>", "<p><a>b</a></p>\n"},
        {"handler in an html block", "<div onmouseover=\"evil()\">\nx\n</div>", "<div>\nx\n</div>\n"},
        {"markdown link and image", "[a](javascript:alert(1)) ![b](javascript:x)",
         "<p><a>a</a> <img alt=\"b\" /></p>\n"},
        {"script name followed by a line feed", "<div>\n<script\n</div>", "<div>\n&lt;script\n< /div>\n"},
        {"data image kept", "<img src=\"data:image/png;base64,x\" onerror=y>",
         "<p><img src=\"data:image/png;base64,x\"></p>\n"},
    });
    // The counterpart of the first row above: with unsafe output allowed, the same script tag is
    // copied unchanged.
    TMarkdownDaringFireball unsafe;
    unsafe.SetAllowUnsafe(true);
    EXPECT_TRUE(unsafe.AllowUnsafe());
    EXPECT_EQ(unsafe.Process(QStringLiteral("<script>x</script>")),
              QStringLiteral("<p><script>x</script></p>\n"));
}

TEST(ClassicUtilsTest, Vocabulary)
{
    // The lookup takes the whole reference with ampersand and semicolon, and letter case matters:
    // "&THORN;" is known but "&AMP;" is not.
    EXPECT_TRUE(THTML::IsEntity(QStringLiteral("&amp;")));
    EXPECT_TRUE(THTML::IsEntity(QStringLiteral("&apos;")));
    EXPECT_TRUE(THTML::IsEntity(QStringLiteral("&Aacute;")));
    EXPECT_TRUE(THTML::IsEntity(QStringLiteral("&THORN;")));
    EXPECT_FALSE(THTML::IsEntity(QStringLiteral("&AMP;")));
    EXPECT_FALSE(THTML::IsEntity(QStringLiteral("&nosuch;")));
    EXPECT_FALSE(THTML::IsEntity(QStringLiteral("amp")));
    EXPECT_TRUE(THTML::IsLinkPrefix(QStringLiteral("ftps")));
    EXPECT_FALSE(THTML::IsLinkPrefix(QStringLiteral("mailto")));
    EXPECT_FALSE(THTML::IsLinkPrefix(QStringLiteral("Http")));
    EXPECT_TRUE(THTML::IsUnsafeHtmlElement(QStringLiteral("script")));
    EXPECT_TRUE(THTML::IsUnsafeHtmlElement(QStringLiteral("iframe")));
    EXPECT_FALSE(THTML::IsUnsafeHtmlElement(QStringLiteral("style")));
    EXPECT_FALSE(THTML::IsUnsafeHtmlElement(QStringLiteral("div")));
    // The lookup does not fold case, so a caller must lower a name taken from the text first. The
    // Readers test expects "</SCRIPT>" to be escaped, which would fail without that step.
    EXPECT_FALSE(THTML::IsUnsafeHtmlElement(QStringLiteral("SCRIPT")));
    EXPECT_TRUE(THTML::IsHtmlBlockElement(QStringLiteral("div")));
    EXPECT_TRUE(THTML::IsHtmlBlockElement(QStringLiteral("hr")));
    EXPECT_FALSE(THTML::IsHtmlBlockElement(QStringLiteral("span")));
}

TEST(ClassicUtilsTest, Readers)
{
    struct Case
    {
        const char *name;
        // Lambdas without captures convert to this plain function pointer, which lets readers with
        // different parameter lists share one table. The start index and the stop characters are
        // therefore fixed inside each lambda.
        int (*read)(QString &, const QString &);
        const char *input;
        // The index of the character that stopped the read, not the one after it, or -1 if none
        // was found. A caller has to step over the stop character itself.
        int result;
        // Failure does not always mean empty output: ReadUntil has already added "a*b" when it
        // returns -1, whereas ReadXML adds nothing for an unfinished tag.
        const char *appended;
    };
    // Nested brackets are counted: in "a[b]c]d" the bracket at 3 closes the inner pair, so the
    // read stops at 5. ReadRawUntil gives the backslash no meaning and stops at index 2 of
    // "a\\]b". In the quoted row the backslash keeps the quote at 5 from ending the value, so the
    // greater-than at 6 is skipped and the one at 8 stops the read.
    const Case cases[] = {
        {"escaped star does not stop",
         [](QString &o, const QString &v) { return TUtils::ReadUntil(o, v, 0, QStringLiteral("*")); },
         "a\\*b", -1, "a*b"},
        {"backslash before a letter stays",
         [](QString &o, const QString &v) { return TUtils::ReadUntil(o, v, 0, QStringLiteral("*")); },
         "a\\qb", -1, "a\\qb"},
        {"md link stops at the closing parenthesis",
         [](QString &o, const QString &v) { return TUtils::ReadMdLink(o, v, 0); }, "x(y)z) t", 5, "x(y)z"},
        {"md link id keeps nested brackets",
         [](QString &o, const QString &v) { return TUtils::ReadMdLinkId(o, v, 0); }, "a[b]c]d", 5, "a[b]c"},
        {"md link id turns line feeds to blanks",
         [](QString &o, const QString &v) { return TUtils::ReadMdLinkId(o, v, 0); }, "a\nb]", 3, "a b"},
        {"quoted backslash quote",
         [](QString &o, const QString &v) { return TUtils::ReadXMLUntil(o, v, 0, QStringLiteral(">")); },
         "a=\"x\\\">\">", 8, "a=\"x\\\">\""},
        {"raw read", [](QString &o, const QString &v) { return TUtils::ReadRawUntil(o, v, 0, u']'); },
         "a\\]b", 2, "a\\"},
        {"safe script tag", [](QString &o, const QString &v) { return TUtils::ReadXML(o, v, 0, true); },
         "<script src=\"x\">", 15, "&lt;script src=\"x\">"},
        {"capital closing script",
         [](QString &o, const QString &v) { return TUtils::ReadXML(o, v, 0, true); }, "</SCRIPT>", 8,
         "&lt;/SCRIPT>"},
        {"br with slash", [](QString &o, const QString &v) { return TUtils::ReadXML(o, v, 0, false); },
         "<br/>", 4, "<br />"},
        {"slash inside a quoted value",
         [](QString &o, const QString &v) { return TUtils::ReadXML(o, v, 0, false); }, "<a href=\"/x\">", 12,
         "<a href=\"/x\">"},
        {"unfinished tag writes nothing",
         [](QString &o, const QString &v) { return TUtils::ReadXML(o, v, 0, false); }, "<a href", -1, ""},
    };
    for (const Case &c : cases) {
        QString out;
        EXPECT_EQ(c.read(out, QString::fromUtf8(c.input)), c.result) << c.name;
        EXPECT_EQ(out.toStdString(), std::string(c.appended)) << c.name;
    }
}

TEST(ClassicUtilsTest, Appenders)
{
    QString out;
    // The ampersand of a mail address is written as a hexadecimal character reference, not as a
    // named entity.
    TUtils::AppendMailto(out, QStringLiteral("a&b"), 0, 3);
    EXPECT_EQ(out, QStringLiteral("a&#x26;b"));
    // The appenders add to the end of the buffer, so it must be emptied before the next
    // comparison.
    out.clear();
    TUtils::AppendValue(out, QStringLiteral("<\"'&>"), 0, 5);
    EXPECT_EQ(out, QStringLiteral("&lt;&quot;&apos;&amp;&gt;"));
    out.clear();
    // The last argument is an end position, not a count: a count of 1 from index 2 would have
    // added "b". A range that ends before it starts adds nothing.
    TUtils::AppendCode(out, QStringLiteral("a<b"), 2, 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(TUtils::GetMetaFromFence(QStringLiteral("```  ruby  ")), QStringLiteral("ruby"));
    EXPECT_EQ(TUtils::GetMetaFromFence(QStringLiteral("~~~")), QString());
    // A line feed counts as a space here, so the search passes it and finds x at index 3. Text
    // with nothing but spaces gives -1, which must not be used as an index.
    EXPECT_EQ(TUtils::SkipSpaces(QStringLiteral(" \n x"), 0), 3);
    EXPECT_EQ(TUtils::SkipSpaces(QStringLiteral("  "), 0), -1);
}

TEST(ClassicRobustnessTest, CraftedLinesKeepTheirText)
{
    // Forced to extended because fences and ids in braces need that profile. A line opens a fence
    // only if no backquote follows in its info string; otherwise a code span at the start of a
    // line would swallow the rest of the document. Blanks between the three backquotes are
    // allowed. A quote inside an id becomes an entity, so it cannot end the attribute and start
    // another one.
    CheckClassic(
        {
            {"code span at the start of a line is no fence", "`` `a` `` is code\n\nafter",
             "<p><code>`a`</code> is code</p>\n<p>after</p>\n"},
            {"backquote in the info string is no fence", "``` a`b\nc", "<p>``<code>a</code>b\nc</p>\n"},
            {"blanks between the backquotes of a fence", "` ``\ncode\n```",
             "<pre><code>code\n</code></pre>\n"},
            {"break after a less-than", "a <  \nb", "<p>a <<br />\nb</p>\n"},
            {"two less-thans are still a quotation mark", "<<a", "<p>&laquo;a</p>\n"},
            {"quotes in a heading's id stay in the attribute", "# A {#x\" onclick=\"y}",
             "<h1 id=\"x&quot; onclick=&quot;y\">A</h1>\n"},
            {"quotes in an item's id stay in the attribute", "- a {#x\"onclick=\"y}",
             "<ul>\n<li id=\"x&quot;onclick=&quot;y\">a</li>\n</ul>\n"},
        },
        true);
    // An opener that finds no partner must be written as text without consuming what follows, so
    // the code spans after it still pair from the left: in "*`=`A`" the first two backquotes match
    // and the third is left over. A less-than followed by a blank or a digit starts no tag, even
    // with a greater-than later in the line.
    CheckClassic({
        {"code span after an unclosed emphasis", "*`=`A`", "<p>*<code>=</code>A`</p>\n"},
        {"code spans after an unclosed strong", "__`a` `b` `c",
         "<p>__<code>a</code> <code>b</code> `c</p>\n"},
        {"less-than and a blank is text", "text < one more > x", "<p>text < one more > x</p>\n"},
        {"closing less-than and a blank", "a </ onto b> c", "<p>a </ onto b> c</p>\n"},
        {"less-than and a digit is text", "a <1 only> b", "<p>a <1 only> b</p>\n"},
        {"a tag still loses its handlers", "a <b onclick=x>b</b>", "<p>a <b>b</b></p>\n"},
    });
}

TEST(ClassicRobustnessTest, LongAndPathologicalDocuments)
{
    // One processor serves all the large documents in turn, so Process must also work when called
    // again.
    TMarkdownDaringFireball processor;
    QString doc;
    for (int i = 0; i < 50000; ++i)
        doc += QStringLiteral("line %1 with *some* text\n").arg(i);
    // Each line holds one emphasis, so the count shows that no line of the single huge paragraph
    // was lost or left unparsed.
    EXPECT_EQ(processor.Process(doc).count(QStringLiteral("<em>")), 50000);

    QString items;
    for (int i = 0; i < 20000; ++i)
        items += QStringLiteral("- item\n");
    EXPECT_EQ(processor.Process(items).count(QStringLiteral("<li>")), 20000);

    // Markers that open spans and never close: each failed search is made once, not once per opener.
    EXPECT_TRUE(processor.Process(QStringLiteral("**a __b ^c *d _e ") + QStringLiteral("x ").repeated(20000))
                    .startsWith(QStringLiteral("<p>**a _<em>b ^c *d </em>e x")));
    // The odd number of backquotes leaves the last one without a partner.
    EXPECT_FALSE(processor.Process(QStringLiteral("`a").repeated(20001)).isEmpty());
    // Links inside emphasis that never closes: each link is read once, not once per opener around it.
    EXPECT_EQ(processor.Process(QStringLiteral("*_[").repeated(20) + QStringLiteral("x](u)").repeated(20))
                  .count(QStringLiteral("<a href=\"u\">")),
              20);
    EXPECT_FALSE(processor.Process(QStringLiteral("&&").repeated(20000)).isEmpty());
    // Links nested 20000 deep must neither exhaust the stack nor leave tags open; an empty report
    // from UnbalancedHtml means the output is balanced.
    const QString nestedLinks = processor.Process(QStringLiteral("[").repeated(20000) + u'a' +
                                                  QStringLiteral("](u)").repeated(20000));
    EXPECT_TRUE(nestedLinks.startsWith(QStringLiteral("<p><a href=\"u\">")));
    EXPECT_EQ(mdtest::UnbalancedHtml(nestedLinks).toStdString(), "");

    // Two alphabets: one with "<" (balance is checked where the input writes no tag of its own) and
    // one without (balance checked on every input).
    for (const char *alphabet :
         {"*_[]()!<>`~#-+=|\\&;:.\"'^ \t\n\r1aZ@/{}QXJK", "*_[]()!>`~#-+=|\\&;:.\"'^ \t\n\r1aZ@/{}QXJK"}) {
        // The length excludes the terminator, so the modulo below never picks a null character.
        const std::size_t letters = std::strlen(alphabet);
        // A fixed seed with a plain modulo repeats the same inputs on each run, whereas the
        // standard distributions may differ between libraries.
        std::mt19937 rng(777);
        for (int round = 0; round < 1000; ++round) {
            // At least one byte long, so the write to s[0] below is always valid.
            std::string s(1 + rng() % 200, ' ');
            for (char &c : s)
                c = alphabet[rng() % letters];
            // Has to come after the random fill, which would overwrite it. Alternating 0 and 1
            // covers both profiles; an input of length 1 is then an empty document.
            s[0] = char(round % 2);
            QString broken;
            // The assignment sits inside the macro so that the result outlives it. If the call
            // throws, broken stays empty and the next check passes, but the failure is already
            // recorded.
            EXPECT_NO_THROW(broken = mdtest::ClassicInvariants(
                                reinterpret_cast<const std::uint8_t *>(s.data()), s.size()))
                << s;
            // The streamed operands are evaluated only when the check fails, so the second run of
            // the input costs nothing otherwise.
            EXPECT_TRUE(broken.isEmpty())
                << broken.toStdString() << "\ninput: " << s << "\noutput: "
                << mdtest::RunClassicFuzzInput(reinterpret_cast<const std::uint8_t *>(s.data()), s.size())
                       .toStdString();
            // EXPECT macros do not stop the loop, so this ends the test at the first bad input.
            // HasFailure covers the whole test, so a failed check further up also ends it after
            // the first round.
            if (HasFailure())
                return;
        }
    }
    // Pieces of Markdown with non-ASCII text and U+0000; the first byte chooses the profile.
    std::mt19937 pieces(2024);
    for (int round = 0; round < 2000; ++round) {
        // The profile byte may be zero; std::string keeps it, and the size is passed along so that
        // nothing is cut there.
        const std::string s = char(round % 2) + mdtest::RandomMarkdownPieces(pieces);
        const QString broken =
            mdtest::ClassicInvariants(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
        ASSERT_TRUE(broken.isEmpty()) << broken.toStdString() << "\ninput: " << s;
    }
}

TEST(MarkdownDialectTest, FactoryChoosesTheEngine)
{
    auto commonMark = TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdCommonMark);
    // The cast gives null for any other class, and ASSERT stops before the pointer is used
    // further.
    ASSERT_NE(dynamic_cast<TCommonMarkProcessor *>(commonMark.get()), nullptr);
    EXPECT_FALSE(commonMark->AllowUnsafe());
    auto classic = TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdDaringFireball);
    ASSERT_NE(dynamic_cast<TMarkdownDaringFireball *>(classic.get()), nullptr);
    EXPECT_FALSE(classic->AllowUnsafe());
    // A rule is spelled differently by the two engines, with and without a blank before the slash,
    // so the output also proves which one is running.
    EXPECT_EQ(classic->Process(QStringLiteral("---")), QStringLiteral("<hr/>\n"));
    EXPECT_EQ(commonMark->Process(QStringLiteral("---")), QStringLiteral("<hr />\n"));
    try {
        // The value 2 matches neither dialect and must raise an exception instead of returning
        // some default engine. FAIL is reached only if nothing was thrown; it returns from the
        // test and is not caught below.
        TMarkdownProcessor::CreateDialect(static_cast<TMarkdownProcessorDialect>(2));
        FAIL() << "no exception";
    } catch (const EMarkdownProcessor &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown Markdown dialect"));
    }
}

} // namespace
