// The pair at the caret: brackets, quotes, keyword pairs and HTML tags, through a real control.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.KeyCommands.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

namespace {

using R = TWrenpadMatchingTokenResult;

// Brackets and quotes are symbols, begin/case/try/end reserved words closed by one end.
const char *const PairsLanguage = R"json({
  "Highlighter": {"MainRules": {"SubRules": {
    "KeyList": [{"Type": "ReservedWord", "Words": ["begin", "case", "try", "end"],
                 "Attributes": {"Element": "ReservedWord"}},
                {"Type": "Symbol", "Words": ["(", ")", "\""], "Attributes": {"Element": "Symbol"}}]}}},
  "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}, {"OpenToken": "\"", "CloseToken": "\""},
                             {"OpenToken": "begin", "CloseToken": "end"}, {"OpenToken": "case", "CloseToken": "end"},
                             {"OpenToken": "try", "CloseToken": "end"}]}
})json";

// No "MatchingPair" section here: with this definition a pair can only come from the tag handling
// that "FoldTags" in the folding range asks for.
const char *const Markup = R"json({
  "Highlighter": {"MainRules": {"SubRules": {}}},
  "CodeFolding": {"Ranges": [{"Options": {"FoldTags": true}}]}
})json";

// Each test gets its own control, loads one of the two definitions with Load, sets a text and then
// asks At for the pair at chosen carets.
class WrenpadPairsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(600, 400);
        Editor.show();
    }
    void Load(const char *AJson)
    {
        // The buffer reads from this array without owning it, so the array is declared first and
        // outlives it.
        QByteArray bytes(AJson);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Pairs"));
        // A failed ASSERT leaves Load only; the calling test would carry on with whatever
        // definition the control then has.
        ASSERT_TRUE(Editor.Highlighter().Loaded());
    }
    // The result at a caret, with "open@Char,Line close@Char,Line" of the match.
    std::pair<R, QString> At(int AChar, int ALine)
    {
        Editor.SetTextPosition({AChar, ALine});
        // Scanning explicitly makes the result belong to the caret just set, without relying on a
        // repaint or a key command. When nothing matches, the tokens are expected empty and the
        // positions zero, which gives "@0,0 @0,0".
        Editor.ScanMatchingPair();
        const TWrenpadMatchingPair &pair = Editor.MatchingPair();
        const TWrenpadMatchingPairMatch &m = pair.CurrentMatch;
        return {pair.Current, QStringLiteral("%1@%2,%3 %4@%5,%6")
                                  .arg(m.OpenToken)
                                  .arg(m.OpenTokenPos.Char)
                                  .arg(m.OpenTokenPos.Line)
                                  .arg(m.CloseToken)
                                  .arg(m.CloseTokenPos.Char)
                                  .arg(m.CloseTokenPos.Line)};
    }
    TWrenpad Editor;
};

TEST_F(WrenpadPairsTest, BracketsQuotesAndKeywordPairs)
{
    Load(PairsLanguage);
    Editor.SetText(QStringLiteral("f(a(b)c)\nx \"s\" \"t\"\nbegin\n case\n end\n try (\n)end\nend"));
    struct TCase
    {
        // Char counts from 1 and Line from 0: in "f(a(b)c)" the outer "(" is 2,0 and its partner
        // 8,0.
        int Char, Line;
        R Result;
        QString Match;
    } cases[] = {
        // The outer "(" and the last ")", the inner ")" and the inner "(".
        {2, 0, R::trOpenAndCloseTokenFound, "(@2,0 )@8,0"},
        {6, 0, R::trCloseAndOpenTokenFound, "(@4,0 )@6,0"},
        {8, 0, R::trCloseAndOpenTokenFound, "(@2,0 )@8,0"},
        // The first quote of a line opens, the second closes.
        {3, 1, R::trOpenAndCloseTokenFound, "\"@3,1 \"@5,1"},
        {5, 1, R::trCloseAndOpenTokenFound, "\"@3,1 \"@5,1"},
        {9, 1, R::trCloseAndOpenTokenFound, "\"@7,1 \"@9,1"},
        // One end closes begin, case and try alike.
        {1, 2, R::trOpenAndCloseTokenFound, "begin@1,2 end@1,7"},
        {2, 3, R::trOpenAndCloseTokenFound, "case@2,3 end@2,4"},
        {2, 4, R::trCloseAndOpenTokenFound, "case@2,3 end@2,4"},
        {2, 6, R::trCloseAndOpenTokenFound, "try@2,5 end@2,6"},
        {1, 7, R::trCloseAndOpenTokenFound, "begin@1,2 end@1,7"},
        // A bracket pair across lines.
        {6, 5, R::trOpenAndCloseTokenFound, "(@6,5 )@1,6"},
        // Not on a pair token.
        {1, 1, R::trNotFound, "@0,0 @0,0"},
    };
    for (const TCase &c : cases) {
        const auto [result, match] = At(c.Char, c.Line);
        EXPECT_EQ(result, c.Result) << c.Char << "," << c.Line;
        EXPECT_EQ(match, c.Match) << c.Char << "," << c.Line;
    }
}

TEST_F(WrenpadPairsTest, QuotesNeverMatchAcrossLinesAndUnclosedStaysOneSided)
{
    Load(PairsLanguage);
    // Each of the first two lines holds one quote, so a search that ran on over the line break
    // would wrongly pair 3,0 with 1,1.
    Editor.SetText(QStringLiteral("x \"\n\" y\n(("));
    EXPECT_EQ(At(3, 0).first, R::trOpenTokenFound);
    // The first quote of its line opens, even though one stands on the line above.
    EXPECT_EQ(At(1, 1).first, R::trOpenTokenFound);
    // The caret is on the second "(", with no ")" from there to the end of the text, so just the
    // open side is reported.
    EXPECT_EQ(At(2, 2).first, R::trOpenTokenFound);
}

TEST_F(WrenpadPairsTest, HighlightAfterTokenLooksLeftOfTheCaret)
{
    Load(PairsLanguage);
    Editor.SetText(QStringLiteral("(a) "));
    // The caret is on the blank after the ")" at Char 3. This check, made before the option is
    // set, shows that the match below comes from the option alone.
    EXPECT_EQ(At(4, 0).first, R::trNotFound);
    Editor.MatchingPairs().SetOption(TWrenpadMatchingPairOption::mpoHighlightAfterToken, true);
    EXPECT_EQ(At(4, 0), std::make_pair(R::trCloseAndOpenTokenFound, QStringLiteral("(@1,0 )@3,0")));
}

TEST_F(WrenpadPairsTest, TagsMatchAcrossLinesOutsideCommentsAndData)
{
    Load(Markup);
    Editor.SetText(
        QStringLiteral("<div a=\"/>\">\n<!-- <div> --><![CDATA[</div>]]>\n<div/>\n</div>\n<p>x</p>"));
    struct TCase
    {
        int Char, Line;
        R Result;
        QString Match;
    } cases[] = {
        // In the opening tag's name, and in the closing tag.
        {3, 0, R::trOpenAndCloseTokenFound, "<div@2,0 </div@3,3"},
        {5, 3, R::trOpenAndCloseTokenFound, "<div@2,0 </div@3,3"},
        // A self-closing tag never matches; before "<" nothing does.
        {3, 2, R::trNotFound, "@0,0 @0,0"},
        {1, 4, R::trNotFound, "@0,0 @0,0"},
        {2, 4, R::trOpenAndCloseTokenFound, "<p@2,4 </p@7,4"},
    };
    for (const TCase &c : cases) {
        const auto [result, match] = At(c.Char, c.Line);
        EXPECT_EQ(result, c.Result) << c.Char << "," << c.Line;
        EXPECT_EQ(match, c.Match) << c.Char << "," << c.Line;
    }
}

// The pairing read over the whole text from its top, as a stack of the caret tag's name: what the
// scan from the caret's line must find, wherever the caret stands and after edits.
QString TagPairReadFromTheTop(const QString &AText, const QString &ACaretLine, int AChar, int ALine)
{
    // Takes the tag name from the caret's line, then reads the whole text with a stack of that
    // name's open tags until a completed pair covers the caret. An empty result means no pair. The
    // index i is the character right of the caret, and equals the line's size when the caret is at
    // the end.
    qsizetype i = AChar - 1;
    if (i < 0 || i > ACaretLine.size())
        return QString();
    if (i < ACaretLine.size()) {
        if (ACaretLine[i] == u'<')
            return QString();
        // Stepping over the ">" keeps a caret just before it inside the tag. In "<p>" caret 3
        // gives index 2, the ">", which moves to 1, and the search below then reaches the "<".
        if (ACaretLine[i] == u'>')
            --i;
    } else {
        --i;
    }
    // A ">" met before any "<" puts the caret outside a tag. This search knows no quotes and stays
    // on the line, so carets on the later lines of a tag that spans several find nothing.
    for (; i >= 0 && ACaretLine[i] != u'<'; --i)
        if (ACaretLine[i] == u'>')
            return QString();
    if (i < 0)
        return QString();
    // A line break is not among these characters, so in the reading below "<div", a break and "
    // id='x>y'>" give a name that includes the break and does not equal "div".
    auto endsName = [](QChar C) { return C == QChar(0) || C == u' ' || C == u'/' || C == u'>'; };
    qsizetype j = i + 1;
    if (j < ACaretLine.size() && ACaretLine[j] == u'/')
        ++j;
    const qsizetype nameStart = j;
    while (j < ACaretLine.size() && !endsName(ACaretLine[j]))
        ++j;
    const QString name = ACaretLine.mid(nameStart, j - nameStart);
    // A stray "<" followed by a blank, and "</ div>", both end up here with no name.
    if (name.isEmpty())
        return QString();
    const int nameLength = int(name.size());
    const qsizetype n = AText.size();
    qsizetype k = 0;
    int line = 0, column = 1;
    // Every move of k goes through here, which keeps line and column in step with it; changing k
    // directly would shift all later positions.
    auto advance = [&] {
        if (AText[k++] == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    };
    // Moves just past the end mark, or to the end of the text when there is none, so an unclosed
    // comment or CDATA section hides everything after it.
    auto passTo = [&](const QString &AEnd) {
        while (k < n && !QStringView(AText).mid(k).startsWith(AEnd))
            advance();
        for (qsizetype m = 0; m < AEnd.size() && k < n; ++m)
            advance();
    };
    struct TOpen
    {
        // Length receives the column reached after the tag's ">", not a count of characters:
        // "<div>" at column 1 stores 6.
        int Char, Length, Line;
    };
    std::vector<TOpen> stack;
    while (k < n) {
        if (AText[k] != u'<') {
            advance();
            continue;
        }
        // Sections and comments also begin with "<", so they must be passed before the tag reading
        // below; otherwise the tags inside them would push to or pop from the stack.
        if (QStringView(AText).mid(k).startsWith(u"<![C")) {
            passTo(QStringLiteral("]]>"));
            continue;
        }
        if (QStringView(AText).mid(k).startsWith(u"<!--")) {
            passTo(QStringLiteral("-->"));
            continue;
        }
        // Kept before moving on, since the tag may end on a later line. This is the place of the
        // "<"; the result adds 1 for an opening tag and 2 for a closing one.
        const int tagLine = line, tagChar = column;
        advance();
        const bool closing = k < n && AText[k] == u'/';
        if (closing)
            advance();
        const qsizetype start = k;
        while (k < n && !endsName(AText[k]))
            advance();
        const QString tagName = AText.mid(start, k - start);
        bool selfClosing = false, ended = false;
        // Reads to the first ">" outside quotes. A stray "<" therefore swallows the tag after it:
        // " < <div>" is one nameless tag. An open quote runs to the end of the text and leaves
        // ended false.
        while (k < n) {
            const QChar c = AText[k];
            if (c == u'>') {
                advance();
                ended = true;
                break;
            }
            if (c == u'"' || c == u'\'') {
                advance();
                while (k < n && AText[k] != c)
                    advance();
                if (k < n)
                    advance();
                continue;
            }
            // A slash anywhere outside quotes counts, not just one right before the ">".
            if (c == u'/')
                selfClosing = true;
            advance();
        }
        // Tags of other names stay off the stack, so in "<div><p></div>" the unclosed p does not
        // disturb the div pair.
        if (!ended || tagName != name)
            continue;
        if (!closing) {
            if (!selfClosing)
                stack.push_back({tagChar, column, tagLine});
            continue;
        }
        // A closing tag with nothing open is passed over and has no effect on later pairs.
        if (stack.empty())
            continue;
        // Pairs complete from the inside out, so of nested pairs the inner one is tested against
        // the caret first.
        const TOpen open = stack.back();
        stack.pop_back();
        const bool onOpen =
            ALine == open.Line && open.Char <= AChar && AChar <= open.Char + nameLength + open.Length + 1;
        // Uses the line and column after the ">". For "</div>" alone on a line column is 7, so
        // carets 7 - 3 - 1 = 3 to 7 count.
        const bool onClose = ALine == line && column - nameLength - 1 <= AChar && AChar <= column;
        if (onOpen || onClose)
            return QStringLiteral("<%1@%2,%3 </%1@%4,%5")
                .arg(name)
                .arg(open.Char + 1)
                .arg(open.Line)
                .arg(tagChar + 2)
                .arg(tagLine);
    }
    return QString();
}

TEST_F(WrenpadPairsTest, TagsFromTheCaretLinePairAsReadFromTheTop)
{
    Load(Markup);
    // Nested and repeated names, void and self-closing tags, tags and quoted values across lines,
    // comments and CDATA sections across lines, stray closing tags, a stray "<" and an open quote.
    const QStringList pieces = {"<div>",
                                "</div>",
                                "<div class=\"a\">",
                                "<span>",
                                "</span>",
                                "<br/>",
                                "<br>",
                                "<div\n id='x>y'>",
                                "</div\n>",
                                "<!-- <div>",
                                "-->",
                                "<![CDATA[</div>",
                                "]]>",
                                "\n",
                                "\n",
                                "text",
                                " < ",
                                "\"",
                                "<p>",
                                "</p>",
                                "</ div>",
                                "<div/>"};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t AModulo) {
        // Unsigned arithmetic wraps, and the fixed seed repeats the same texts on every run. The
        // upper half is returned because the low bits of such a generator repeat after short
        // cycles. AModulo must not be 0.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % AModulo;
    };
    auto checkEveryCaret = [&](int ARound) {
        QString text = Editor.Lines()->GetText();
        // The reader counts only "\n" as a line break; a "\r" left in would take up a column or
        // become part of a name.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (int line = 0; line < Editor.Lines()->Count(); ++line) {
            const QString caretLine = Editor.Lines()->GetStrings(line);
            // Runs to size + 1 to include the caret after the last character, which also gives an
            // empty line one check.
            for (int c = 1; c <= caretLine.size() + 1; ++c) {
                const auto [result, match] = At(c, line);
                const QString expected = TagPairReadFromTheTop(text, caretLine, c, line);
                if (expected.isEmpty())
                    EXPECT_EQ(result, R::trNotFound)
                        << ARound << ": " << c << "," << line << " " << match.toStdString();
                else
                    EXPECT_EQ(match, expected) << ARound << ": " << c << "," << line;
                // Stops at the first mismatch, as one wrong pairing would usually repeat at many
                // carets.
                if (HasFailure())
                    return;
            }
        }
    };
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        QString text;
        // Between 10 and 49 pieces.
        const int count = 10 + int(next(40));
        for (int i = 0; i < count; ++i)
            text += pieces[int(next(std::uint32_t(pieces.size())))];
        Editor.SetText(text);
        checkEveryCaret(round);
        // Edits above and between the tags: what was read for the lines before must give way.
        for (int edit = 0; edit < 3 && !HasFailure(); ++edit) {
            const int line = int(next(std::uint32_t(Editor.Lines()->Count())));
            // Inserting at the line's start puts the piece before all its tags; a "<!-- <div>"
            // there can hide the lines below up to the next "-->".
            Editor.SetTextPosition({1, line});
            Editor.InsertText(pieces[int(next(std::uint32_t(pieces.size())))]);
            checkEveryCaret(round * 10 + edit);
        }
    }
}

TEST_F(WrenpadPairsTest, TagsPairAsReadFromTheTopAcrossBlocksOfLines)
{
    Load(Markup);
    // Thousands of lines of nested tags, so that a lookup passes over whole blocks of lines, and
    // edits that change what the blocks before and after them hold.
    std::uint32_t seed = 777;
    auto next = [&seed](std::uint32_t AModulo) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % AModulo;
    };
    QString text;
    // A std::function, because the lambda calls itself by name. Each call appends a balanced
    // element, and the depth limit of 4 ends the recursion.
    std::function<void(int)> element = [&](int ADepth) {
        text += next(2) ? QStringLiteral("<div>\n") : QStringLiteral("<div class=\"a>b\"\n id='c'>\n");
        const int children = ADepth < 4 ? 2 + int(next(4)) : 0;
        for (int i = 0; i < children; ++i) {
            if (next(5) == 0)
                text += QStringLiteral("<!-- <div>\n</div> -->\n");
            else if (next(5) == 0)
                text += QStringLiteral("<span>a</span><br/><div/><![CDATA[</div>]]>\n");
            else
                element(ADepth + 1);
        }
        // Up to 24 plain lines before the closing tag push partners further apart.
        for (int i = int(next(25)); i > 0; --i)
            text += QStringLiteral("text\n");
        text += QStringLiteral("</div>\n");
    };
    const QStringList edits = {"<div>", "</div>", "<!--", "-->", "<div/>", "\""};
    // The caller passes the joined text so that it is built once per edit. Every caret still
    // rereads it from the top, which is why lines are sampled here and not all checked.
    auto checkLine = [&](int ALine, const QString &AText) {
        const QString caretLine = Editor.Lines()->GetStrings(ALine);
        for (int c = 1; c <= caretLine.size() + 1; ++c) {
            const auto [result, match] = At(c, ALine);
            const QString expected = TagPairReadFromTheTop(AText, caretLine, c, ALine);
            if (expected.isEmpty())
                EXPECT_EQ(result, R::trNotFound) << c << "," << ALine << " " << match.toStdString();
            else
                EXPECT_EQ(match, expected) << c << "," << ALine;
            if (HasFailure())
                return;
        }
    };
    for (int round = 0; round < 3 && !HasFailure(); ++round) {
        text.clear();
        while (text.count(u'\n') < 3000)
            element(0);
        Editor.SetText(text);
        ASSERT_GT(Editor.Lines()->Count(), 3000);
        // Pass 0 checks the text as generated; passes 1 to 4 each add one more insertion to the
        // earlier ones.
        for (int edit = 0; edit <= 4 && !HasFailure(); ++edit) {
            if (edit > 0) {
                Editor.SetTextPosition({1, int(next(std::uint32_t(Editor.Lines()->Count())))});
                Editor.InsertText(edits[int(next(std::uint32_t(edits.size())))]);
            }
            QString joined = Editor.Lines()->GetText();
            joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Open and closing tags, whose partners may stand blocks away, and some lines.
            int checked = 0;
            // Starting at the top and taking about one tag line in four, the limit of 60 is
            // reached early in the text. The random lines after this loop reach the rest.
            for (int line = 0; line < Editor.Lines()->Count() && checked < 60 && !HasFailure(); ++line)
                if ((Editor.Lines()->GetStrings(line).startsWith(u"<div") ||
                     Editor.Lines()->GetStrings(line).startsWith(u"</div")) &&
                    next(4) == 0) {
                    checkLine(line, joined);
                    ++checked;
                }
            for (int k = 0; k < 20 && !HasFailure(); ++k)
                checkLine(int(next(std::uint32_t(Editor.Lines()->Count()))), joined);
        }
    }
}

TEST_F(WrenpadPairsTest, TagPairsFollowTheLinesAChainedViewShows)
{
    // What a lookup keeps of its lines must not answer for the lines of another store.
    Load(Markup);
    Editor.SetText(QStringLiteral("<!--\n<div>\n-->\n<div>\n</div>"));
    EXPECT_EQ(At(3, 3).second, QStringLiteral("<div@2,3 </div@3,4"));
    TWrenpad lender;
    lender.SetText(QStringLiteral("<p>\n<div>\n<div>\n</div>\n</div>"));
    Editor.ChainEditor(&lender);
    EXPECT_EQ(At(3, 1).second, QStringLiteral("<div@2,1 </div@3,4"));
    // Edits in the lender's view reach the chained one.
    lender.SetTextPosition({1, 0});
    // The comment has no end, so it hides every tag of the lender's text.
    lender.InsertText(QStringLiteral("<!-- "));
    EXPECT_EQ(At(3, 1).first, R::trNotFound);
    // Unchained before the test ends, because lender is a local and is destroyed before the
    // fixture's Editor.
    Editor.RemoveChainedEditor();
    EXPECT_EQ(At(3, 3).second, QStringLiteral("<div@2,3 </div@3,4"));
    EXPECT_EQ(At(3, 1).first, R::trNotFound);
}

TEST_F(WrenpadPairsTest, CaretCommandsRescanThePair)
{
    Load(PairsLanguage);
    Editor.SetText(QStringLiteral("(a)"));
    Editor.SetTextPosition({1, 0});
    // Right and then Left bring the caret back to the "(". Nothing here calls ScanMatchingPair, so
    // the result must come from the commands themselves.
    Editor.CommandProcessor(TKeyCommands::Right, QChar(), nullptr);
    Editor.CommandProcessor(TKeyCommands::Left, QChar(), nullptr);
    EXPECT_EQ(Editor.MatchingPair().Current, R::trOpenAndCloseTokenFound);
    Editor.MatchingPairs().SetActive(false);
    Editor.CommandProcessor(TKeyCommands::Right, QChar(), nullptr);
    // The caret is now on the "a", where a scan would find nothing; the unchanged result shows
    // that an inactive matcher is not rescanned.
    EXPECT_EQ(Editor.MatchingPair().Current, R::trOpenAndCloseTokenFound);
}

} // namespace
