/*
 * Drives the tokenizer directly with rule trees built in code, then checks its life cycle: stored
 * line states, tree replacement, repeated preparation and loading. A line is read by setting the
 * starting range, calling SetLine, and stepping with Next until EndOfLine; the range left at the
 * end is the starting state of the following line. Those states are bare pointers into the rule
 * tree, so the lifetime tests replace or clear the tree and walk the stored lines again. Small
 * helpers build words and ranges and return pointers to objects the tree owns.
 */
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/model/Wrenpad.Lines.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// One token as reported, blank ones included, unlike a list meant for display. Attribute points
// into the rule tree and must not be read after that tree is replaced or cleared.
struct Tok
{
    QString Text;
    TWrenpadRangeType Type;
    TWrenpadHighlighterAttribute *Attribute;
    bool RightToLeft;
};

// Tokenizes one line starting in ARange (MainRules when nil) and returns its tokens.
std::vector<Tok> Tokens(TWrenpadHighlighter &AHighlighter, const QString &ALine,
                        TWrenpadRange *ARange = nullptr)
{
    // The starting range has to be chosen before SetLine, which begins tokenizing from it.
    if (ARange)
        AHighlighter.SetRange(ARange);
    else
        AHighlighter.ResetRange();
    AHighlighter.SetLine(ALine);
    std::vector<Tok> result;
    while (!AHighlighter.EndOfLine()) {
        result.push_back({AHighlighter.GetToken(), AHighlighter.TokenType(), AHighlighter.TokenAttribute(),
                          AHighlighter.RightToLeftToken()});
        AHighlighter.Next();
        // A Next that stops advancing would otherwise hang the test run. With the cap, the result
        // is far too long and the caller's checks fail.
        if (result.size() > 10000)
            break;
    }
    return result;
}

// Drops everything but the text, for tests that care where a line is cut and not how its parts are
// coloured.
QStringList Texts(const std::vector<Tok> &ATokens)
{
    QStringList result;
    for (const Tok &t : ATokens)
        result << t.Text;
    return result;
}

TWrenpadKeyList *AddWords(TWrenpadRange *ARange, const QStringList &AWords,
                          TWrenpadRangeType AType = TWrenpadRangeType::ttReservedWord)
{
    // The list is filled while it is still owned here, then moved into the range. The returned
    // pointer is borrowed and is valid for as long as the range keeps the list.
    auto list = std::make_unique<TWrenpadKeyList>();
    list->SetTokenType(AType);
    list->AddStrings(AWords);
    return ARange->AddKeyList(std::move(list));
}

TWrenpadRange *AddRange(TWrenpadRange *AParent, const QString &AOpen, const QString &AClose,
                        TWrenpadRangeType AType,
                        TWrenpadBreakType AOpenBreak = TWrenpadBreakType::btUnspecified)
{
    // Emptied before the pair is added, so the range opens and closes with just the tokens passed
    // in. An empty AClose gives a range without a close token, which needs another way to end,
    // such as CloseOnEndOfLine.
    auto range = std::make_unique<TWrenpadRange>();
    range->OpenToken().Clear();
    range->CloseToken().Clear();
    range->AddTokenRange(AOpen, AOpenBreak, AClose, TWrenpadBreakType::btUnspecified);
    range->SetTokenType(AType);
    return AParent->AddRange(std::move(range));
}

// A small C-like language: block and line comments, strings with a backslash escape, keywords.
struct CLike
{
    // Owns the tree that the pointers below refer to. They are borrowed, and go stale once the
    // tree is replaced or cleared.
    TWrenpadHighlighter H;
    TWrenpadRange *Block, *Line, *String;
    TWrenpadKeyList *Keywords;

    CLike()
    {
        TWrenpadRange *main = H.MainRules();
        Block = AddRange(main, "/*", "*/", TWrenpadRangeType::ttBlockComment);
        Line = AddRange(main, "//", "", TWrenpadRangeType::ttLineComment);
        // The close token is empty, so without this a line comment would run on into the following
        // lines.
        Line->SetCloseOnEndOfLine(true);
        String = AddRange(main, "\"", "\"", TWrenpadRangeType::ttString);
        // With this, a quote after a backslash does not end the string.
        String->Attribute()->SetEscapeChar(u'\\');
        Keywords = AddWords(main, {"int", "return", "while"});
    }
};

} // namespace

TEST(WrenpadHighlighter, CaseInsensitiveRangesFoldKeywordsBothWays)
{
    TWrenpadHighlighter h;
    // The accented words probe the folding of characters beyond ASCII, while "begin" covers the
    // ordinary case.
    TWrenpadKeyList *words = AddWords(h.MainRules(), {"begin", "xé", "xç"});
    for (const char *text : {"begin", "BEGIN", "Begin", "bEgIn"}) {
        const auto tokens = Tokens(h, QString::fromUtf8(text));
        ASSERT_EQ(tokens.size(), 1u) << text;
        EXPECT_EQ(tokens[0].Attribute, words->Attribute()) << text;
        EXPECT_EQ(tokens[0].Type, TWrenpadRangeType::ttReservedWord) << text;
    }
    // After the first character the word is stored in full upper case but the text is folded simply:
    // é must be written É, and ç (stored as Ç, text folded to C) never matches.
    const struct
    {
        const char *Text;
        bool Keyword;
    } cases[] = {{"xÉ", true}, {"XÉ", true}, {"xé", false}, {"xç", false}, {"XÇ", false}, {"xc", false}};
    for (const auto &c : cases) {
        const auto tokens = Tokens(h, QString::fromUtf8(c.Text));
        ASSERT_FALSE(tokens.empty());
        // Both conditions matter: the text could be split after its first character, so the
        // attribute alone would not prove that the two-character word was matched.
        EXPECT_EQ(tokens[0].Attribute == words->Attribute() && tokens[0].Text.size() == 2, c.Keyword)
            << c.Text;
    }

    h.MainRules()->SetCaseSensitive(true);
    // The prepared lookup was built for case-insensitive text. Reset drops it, and the next line
    // prepares the rules again under the new setting.
    h.MainRules()->Reset();
    EXPECT_EQ(Tokens(h, "begin")[0].Attribute, words->Attribute());
    EXPECT_NE(Tokens(h, "BEGIN")[0].Attribute, words->Attribute());
    EXPECT_NE(Tokens(h, "Begin")[0].Attribute, words->Attribute());
}

TEST(WrenpadHighlighter, LongestMatchHasNoShorterFallback)
{
    TWrenpadHighlighter h;
    TWrenpadRange *main = h.MainRules();
    // "0" is also the beginning of "0x" below and a member of the digit set, so three kinds of
    // rule compete for one character.
    TWrenpadKeyList *zero = AddWords(main, {"0", "=>", "<!--"});
    TWrenpadRange *hex = AddRange(main, "0x", "", TWrenpadRangeType::ttHexNumber, TWrenpadBreakType::btAny);
    hex->SetCloseOnAnyTerm(true);
    TWrenpadSet *number = main->AddSet(std::make_unique<TWrenpadSet>(CharSetOf("0123456789.")));

    // Both "0" and "0x" fit here and the longer wins, so the range opens and the keyword list does
    // not get the zero.
    auto tokens = Tokens(h, "0x1F");
    // At least two: how the rest of the text is cut does not matter here.
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].Text, "0x");
    EXPECT_EQ(tokens[0].Attribute, hex->Attribute());

    tokens = Tokens(h, "0 ");
    // A space is a delimiter, so the single zero is accepted as a word, in contrast to the case
    // below.
    EXPECT_EQ(tokens[0].Text, "0");
    EXPECT_EQ(tokens[0].Attribute, zero->Attribute());

    // The longest match "0" is refused ("a" is no delimiter) and "0a" is no number either.
    tokens = Tokens(h, "0a");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Text, "0a");
    EXPECT_EQ(tokens[0].Attribute, main->Attribute());

    // The full stop is no delimiter while a set containing it is tested.
    EXPECT_EQ(Texts(Tokens(h, "12.5;")), QStringList({"12.5", ";"}));
    EXPECT_EQ(Tokens(h, "12.5;")[0].Attribute, number->Attribute());
    // The digits are followed by a letter, which is no delimiter, so the set does not claim them.
    EXPECT_NE(Tokens(h, "12ab")[0].Attribute, number->Attribute());

    // A delimiter at the start or the end of a token: recognised whatever follows.
    EXPECT_EQ(Texts(Tokens(h, "=>x")), QStringList({"=>", "x"}));
    EXPECT_EQ(Texts(Tokens(h, "<!--a")), QStringList({"<!--", "a"}));
    EXPECT_EQ(Tokens(h, "<!--a")[0].Attribute, zero->Attribute());
}

TEST(WrenpadHighlighter, AllowedCharactersJoinTheOpenToken)
{
    TWrenpadHighlighter h;
    TWrenpadRange *hex =
        AddRange(h.MainRules(), "0x", "", TWrenpadRangeType::ttHexNumber, TWrenpadBreakType::btAny);
    // With these characters the open token grows to take in the digits after it: "0x1Fz" gives
    // "0x1F", and "z" stops it because it is not in the set.
    hex->SetAllowedCharacters(CharSetOf("0123456789abcdefABCDEF"));
    const auto tokens = Tokens(h, "0x1Fz");
    EXPECT_EQ(Texts(tokens), QStringList({"0x1F", "z"}));
    EXPECT_EQ(tokens[0].Attribute, hex->Attribute());
    // The range has an empty close token, yet it does not stay open past the number.
    EXPECT_EQ(h.Range(), h.MainRules());
}

TEST(WrenpadHighlighter, EscapedQuoteDoesNotCloseAString)
{
    CLike c;
    // The raw literal is the text "a\"b" with its quotes, then a space and int. If the escaped
    // quote closed the string, the last quote would open a new one and swallow the keyword.
    const auto tokens = Tokens(c.H, R"("a\"b" int)");
    EXPECT_EQ(c.H.Range(), c.H.MainRules());
    // Everything up to the last quote is string; the keyword after it is not.
    ASSERT_GE(tokens.size(), 3u);
    EXPECT_EQ(tokens.back().Text, "int");
    EXPECT_EQ(tokens.back().Attribute, c.Keywords->Attribute());
    // Joined by attribute, because the number of pieces the string is cut into is left open.
    QString string;
    for (const Tok &t : tokens)
        if (t.Attribute == c.String->Attribute())
            string += t.Text;
    EXPECT_EQ(string, R"("a\"b")");
}

TEST(WrenpadHighlighter, LineProtocolCarriesTheOpenRange)
{
    CLike c;
    // An empty line: one token of length 0, then the end of the line.
    c.H.ResetRange();
    c.H.SetLine(QString());
    // An empty line still offers one token before its end, so a loop of this shape runs its body
    // once for it.
    EXPECT_FALSE(c.H.EndOfLine());
    EXPECT_EQ(c.H.TokenLength(), 0);
    c.H.Next();
    EXPECT_TRUE(c.H.EndOfLine());

    Tokens(c.H, "int x; // note");
    // The line comment closed with its line, so the next line would start in the main rules.
    EXPECT_EQ(c.H.Range(), c.H.MainRules());

    Tokens(c.H, "x /* open");
    EXPECT_EQ(c.H.Range(), c.Block);
    // Passing the range that the previous line ended in is how an open comment continues; from the
    // main rules, "still" would be plain text.
    const auto next = Tokens(c.H, "still */ int", c.Block);
    EXPECT_EQ(next[0].Attribute, c.Block->Attribute());
    EXPECT_EQ(next.back().Attribute, c.Keywords->Attribute());
    EXPECT_EQ(c.H.Range(), c.H.MainRules());
}

TEST(WrenpadHighlighter, OpenAndCloseTokensReportTheirRangesType)
{
    CLike c;
    const auto tokens = Tokens(c.H, "/*x*/");
    ASSERT_EQ(Texts(tokens), QStringList({"/*", "x", "*/"}));
    EXPECT_EQ(tokens[0].Type, TWrenpadRangeType::ttBlockComment);
    EXPECT_EQ(tokens[1].Type, TWrenpadRangeType::ttBlockComment);
    // The open token has the type of the range it opens, but the close token does not have the
    // type of the range it closes.
    EXPECT_EQ(tokens[2].Type, TWrenpadRangeType::ttUnspecified);
    EXPECT_EQ(Tokens(c.H, "return")[0].Type, TWrenpadRangeType::ttReservedWord);
}

TEST(WrenpadHighlighter, AlternativeCloseEndsTheRangeWithoutBeingPartOfIt)
{
    TWrenpadHighlighter h;
    TWrenpadRange *s = AddRange(h.MainRules(), "'", "'", TWrenpadRangeType::ttString);
    s->SetCloseOnEndOfLine(true);
    // An alternative close is added beside the ordinary quote. It ends the string without being
    // consumed, so "?" and ">" come out afterwards as tokens of the main rules.
    s->AlternativeCloseArray() << "?>";
    const auto tokens = Tokens(h, "'abc?>x");
    EXPECT_EQ(Texts(tokens), QStringList({"'", "abc", "?", ">", "x"}));
    EXPECT_EQ(tokens[1].Attribute, s->Attribute());
    EXPECT_EQ(tokens[2].Attribute, h.MainRules()->Attribute());
    // Unclosed, the string still ends with its line.
    Tokens(h, "'abc");
    EXPECT_EQ(h.Range(), h.MainRules());
}

TEST(WrenpadHighlighter, LongRunsAreCut)
{
    TWrenpadHighlighter h;
    // Reduces a line to its token lengths, which keeps the check on a 600-character run readable.
    auto lengths = [&](const QString &ALine) {
        std::vector<qsizetype> result;
        for (const Tok &t : Tokens(h, ALine))
            result.push_back(t.Text.size());
        return result;
    };
    // A run is cut once it holds 501 characters, and the remaining 600 - 501 = 99 form the next
    // token.
    EXPECT_EQ(lengths(QString(600, u'a')), (std::vector<qsizetype>{501, 99}));

    const QString mixed = QString::fromUtf8("abcЖжз");
    // The change from Latin to Cyrillic letters ends a token even without a delimiter between
    // them; with the option off, the six letters stay together.
    EXPECT_EQ(Texts(Tokens(h, mixed)), QStringList({"abc", QString::fromUtf8("Жжз")}));
    h.SetBreakTokenOnCharsetChange(false);
    EXPECT_EQ(Texts(Tokens(h, mixed)), QStringList({mixed}));

    const auto hebrew = Tokens(h, QString::fromUtf8("שלום עולם  "));
    // The space between the two words stays inside the right-to-left token, while the two spaces
    // at the end are separate tokens.
    ASSERT_EQ(hebrew.size(), 3u);
    EXPECT_EQ(hebrew[0].Text, QString::fromUtf8("שלום עולם"));
    EXPECT_TRUE(hebrew[0].RightToLeft);
    EXPECT_FALSE(hebrew[1].RightToLeft);
}

TEST(WrenpadHighlighter, SameOpenSymbolOpensTheLaterRangeWithTheEarlierAttribute)
{
    TWrenpadHighlighter h;
    TWrenpadRange *first = AddRange(h.MainRules(), "<<", ">>", TWrenpadRangeType::ttString);
    TWrenpadRange *second = AddRange(h.MainRules(), "<<", ">>", TWrenpadRangeType::ttDirective);
    const auto tokens = Tokens(h, "<<a");
    // The two properties come from different ranges: the one added last becomes the current range,
    // while the open token keeps the attribute of the one added first.
    EXPECT_EQ(h.Range(), second);
    EXPECT_EQ(tokens[0].Attribute, first->Attribute());
}

TEST(WrenpadHighlighter, EndOfLineNeverLeavesTheRoot)
{
    // The root is its own parent; closing it at the end of a line must not loop.
    TWrenpadHighlighter h;
    // Asks the root to close at the end of the line. Its parent is itself, so there is nowhere
    // further up to go and it must remain the current range.
    h.MainRules()->SetCloseOnEndOfLine(true);
    Tokens(h, "abc");
    EXPECT_EQ(h.Range(), h.MainRules());
}

TEST(WrenpadHighlighter, ParentColoursAndElements)
{
    CLike c;
    // The values are background, font styles, foreground and element name, in that order.
    c.H.Colors().SetElement({clYellow, {TFontStyle::fsItalic}, clGreen, "Comment"});
    c.Block->Attribute()->SetElement("Comment");
    c.Keywords->Attribute()->SetElement("Missing");
    // Takes the background from the enclosing range in place of its own. The main rules are given
    // the "Comment" element below, which is where the yellow comes from.
    c.Keywords->Attribute()->SetParentBackground(true);
    c.H.MainRules()->Attribute()->SetElement("Comment");
    // Setting an element name does not colour the attribute by itself; this call looks the names
    // up and fills in the colours.
    c.H.UpdateAttributes();
    EXPECT_EQ(c.Block->Attribute()->Foreground(), clGreen);
    EXPECT_EQ(c.Block->Attribute()->FontStyles(), TFontStyles{TFontStyle::fsItalic});
    // Not found: black on black, background from the enclosing range.
    EXPECT_EQ(c.Keywords->Attribute()->Foreground(), 0);
    EXPECT_EQ(c.Keywords->Attribute()->Background(), clYellow);
}

// The tree outlives every line state pointing into it; a rebuilt tree resets the states.
class WrenpadHighlighterLifetime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Connects the highlighter with the lines whose stored states it has to reset when its
        // tree goes away.
        C.H.SetLines(&Lines);
        // The comment opened on the first line closes on the third, so the states stored after the
        // four lines are Block, Block, the main rules and the main rules.
        Lines.LoadFromStrings({"int a; /* open", "still open", "*/ return 0;", "\"text\""});
        ASSERT_EQ(Lines.Count(), 4);
        Scan();
    }
    // The rescan of the control: each line starts in the state stored for the line before.
    void Scan()
    {
        for (int i = 0; i < Lines.Count(); ++i) {
            if (i == 0)
                C.H.ResetRange();
            else
                C.H.SetRange(Lines.GetRanges(i - 1));
            C.H.SetLine(Lines.Strings(i));
            while (!C.H.EndOfLine()) {
                if (TWrenpadHighlighterAttribute *a = C.H.TokenAttribute())
                    (void)a->Foreground(); // touches the attribute, so a freed one is reported
                C.H.Next();
            }
            // The state after this line, which the next pass of the loop takes as its start. Going
            // through the lines in order is therefore required.
            Lines.SetRanges(i, C.H.Range());
        }
    }
    // The painter: one line from the state stored for the line before, without storing anything.
    // Run over every line from the last, before a rescan, it reads each stored state as it is.
    void PaintAll()
    {
        // From the last line up, so a stale state is read before anything could have renewed it.
        // The first line has no predecessor and starts in the main rules.
        for (int i = Lines.Count() - 1; i >= 0; --i) {
            C.H.SetRange(i == 0 ? C.H.MainRules() : Lines.GetRanges(i - 1));
            C.H.SetLine(Lines.Strings(i));
            while (!C.H.EndOfLine()) {
                if (TWrenpadHighlighterAttribute *a = C.H.TokenAttribute())
                    (void)a->Foreground();
                (void)C.H.TokenType();
                C.H.Next();
            }
        }
    }
    // Nil is the reset value of a state: it says that no range is known for the line until the
    // next scan.
    bool AllStatesNil() const
    {
        for (int i = 0; i < Lines.Count(); ++i)
            if (Lines.GetRanges(i))
                return false;
        return true;
    }
    CLike C;
    TWrenpadLines Lines;
};

TEST_F(WrenpadHighlighterLifetime, ReplacingTheTreeResetsEveryState)
{
    // Makes sure there is a stored pointer into the old tree; without one the test could pass for
    // the wrong reason.
    ASSERT_EQ(Lines.GetRanges(0), C.Block);
    // Puts the highlighter's own current range inside the old tree too, so it has to be moved as
    // well as the stored states.
    C.H.SetRange(C.Block);
    auto rules = std::make_unique<TWrenpadRange>();
    TWrenpadRange *comment = AddRange(rules.get(), "/*", "*/", TWrenpadRangeType::ttBlockComment);
    // Taken before the move, since rules is empty afterwards.
    TWrenpadRange *root = rules.get();
    C.H.ReplaceMainRules(std::move(rules)); // frees the old tree
    EXPECT_TRUE(AllStatesNil());
    EXPECT_EQ(C.H.MainRules(), root);
    EXPECT_EQ(C.H.Range(), root);
    // Being its own parent is what marks the root, and the replacement has to set it up for a tree
    // built outside.
    EXPECT_EQ(root->Parent(), root);
    // These would be pointers into the freed tree if they were left in the list.
    EXPECT_TRUE(C.H.Attributes().empty());
    // Runs with the states still nil, so a paint between the replacement and the next scan has to
    // work.
    PaintAll();
    Scan();
    EXPECT_EQ(Lines.GetRanges(0), comment);
    EXPECT_EQ(Lines.GetRanges(2), root);
}

TEST_F(WrenpadHighlighterLifetime, ClearResetsEveryState)
{
    C.H.SetRange(Lines.GetRanges(0));
    C.H.Clear();
    EXPECT_TRUE(AllStatesNil());
    // As after a replacement, the lines are painted from nil states before a scan fills them
    // again.
    PaintAll();
    EXPECT_EQ(C.H.Range(), C.H.MainRules());
    EXPECT_EQ(C.H.MainRules()->RangeCount(), 0);
    Scan();
    EXPECT_EQ(Lines.GetRanges(0), C.H.MainRules());
}

TEST_F(WrenpadHighlighterLifetime, AStoredOpenRangeStillClosesAfterANewPreparation)
{
    // A before-prepare hook prepares the tree again at the next line: the comment opened on a
    // stored line must still end at its close token.
    int runs = 0;
    C.H.BeforePrepare = [&] { ++runs; };
    // Assigning the hook is not enough; this option is what makes it run.
    C.H.SetOption(TWrenpadHighlighterOption::hoExecuteBeforePrepare, true);
    // The state after the second line is the open block comment, held as a pointer from the
    // earlier scan. Preparing again must keep that range usable.
    C.H.SetRange(Lines.GetRanges(1));
    C.H.SetLine("*/ int");
    C.H.NextToEndOfLine();
    // Tokenizing the whole line runs the hook a single time, not once per token.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(C.H.Range(), C.H.MainRules());
}

TEST_F(WrenpadHighlighterLifetime, YAMLKeysBecomeReservedWords)
{
    Lines.LoadFromStrings({"name: value", "key: \"quoted: no\"", ":first", "list: {inner: 1}"});
    C.H.MainRules()->ClearReservedWords();
    // The hook collects the keys from the stored lines, so it depends on the text loaded above and
    // on the SetLines call in SetUp.
    C.H.BeforePrepare = [this] { C.H.PrepareYAMLHighlighter(); };
    C.H.SetOption(TWrenpadHighlighterOption::hoExecuteBeforePrepare, true);
    Scan();
    // Preparing the YAML rules turns the option off again, so one scan does not collect the keys
    // anew at each line.
    EXPECT_FALSE(C.H.Options().Contains(TWrenpadHighlighterOption::hoExecuteBeforePrepare));
    QStringList words;
    C.H.GetKeywords(&words);
    words.sort();
    // A key keeps its colon. ":first" has nothing before the colon and "quoted:" stands inside
    // quotes, so neither counts, while "inner:" inside the braces does.
    EXPECT_EQ(words, QStringList({"inner:", "key:", "list:", "name:"}));
    const auto tokens = Tokens(C.H, "name: other");
    EXPECT_EQ(tokens[0].Text, "name:");
    EXPECT_EQ(tokens[0].Type, TWrenpadRangeType::ttReservedWord);
}

namespace {

// Stands in for the control and for the definition reader.
class THighlighterFakeEditor : public IWrenpadHighlighterEditor
{
public:
    bool IsEmpty() const override { return !HasText; }
    void ClearCodeFolding() override { ++FoldingCleared; }
    void ClearMatchingPair() override {}
    void ClearHighlightLine() override {}
    void RescanHighlighterRanges() override { ++Rescans; }
    void InitCodeFolding() override {}
    // False stands for an editor with no handler assigned, and then AKeywords is left untouched.
    // True hands over the list even if it is empty.
    bool AdditionalKeywords(const QString &, QStringList &AKeywords) override
    {
        if (!Assigned)
            return false;
        AKeywords = Keywords;
        return true;
    }
    bool HasText = true, Assigned = true;
    QStringList Keywords;
    int FoldingCleared = 0, Rescans = 0;
};

// Replaces the reading of the definition by a fixed one, so the tests can follow the load around
// it without any JSON.
class TCodeHighlighter : public TWrenpadHighlighter
{
public:
    using TWrenpadHighlighter::TWrenpadHighlighter;
    bool Fail = false;

protected:
    // Ignores the stream. A failure is raised before Clear, while success leaves one list holding
    // "if", which the keyword counts below build on.
    void ImportDefinition(QIODevice *) override
    {
        if (Fail)
            throw Exception("Error in highlighter import: broken");
        Clear();
        AddWords(MainRules(), {"if"});
    }
};

} // namespace

TEST(WrenpadHighlighterLoad, AdditionalKeywordsAreReservedWords)
{
    THighlighterFakeEditor editor;
    // The spaces around "alpha" must be trimmed, or the word could not match the text.
    editor.Keywords = QStringList({"  alpha ", "beta"});
    TCodeHighlighter h(&editor);
    // Left empty, since the import above does not read it.
    QBuffer stream;
    stream.open(QIODevice::ReadOnly);
    h.LoadFromStream(&stream, "Code");
    EXPECT_TRUE(h.Loaded());
    EXPECT_FALSE(h.Loading());
    EXPECT_EQ(editor.Rescans, 1);
    const auto tokens = Tokens(h, "alpha beta");
    EXPECT_EQ(tokens[0].Text, "alpha");
    EXPECT_EQ(tokens[0].Type, TWrenpadRangeType::ttReservedWord);
    EXPECT_EQ(tokens[0].Attribute->Element(), "ReservedWord");
    // The imported list with "if" and one more for the two additional words.
    EXPECT_EQ(h.MainRules()->KeyListCount(), 2);

    // Nothing is left of these after trimming, so no second list is added. A count of 1 also shows
    // that the list from the previous load is gone.
    editor.Keywords = QStringList({" ", ""});
    h.LoadFromStream(&stream, "Code");
    EXPECT_EQ(h.MainRules()->KeyListCount(), 1);
}

TEST(WrenpadHighlighterLoad, AFailedImportLeavesLoadingCleared)
{
    THighlighterFakeEditor editor;
    TCodeHighlighter h(&editor);
    h.Fail = true;
    QBuffer stream;
    stream.open(QIODevice::ReadOnly);
    EXPECT_THROW(h.LoadFromStream(&stream, "Broken"), Exception);
    EXPECT_FALSE(h.Loading());
    // There was no earlier definition to fall back on, so a failed first load leaves the
    // highlighter unloaded.
    EXPECT_FALSE(h.Loaded());
    // The name is taken over even though the import failed.
    EXPECT_EQ(h.Name(), "Broken");
    // The lines are not scanned again when no new rules have arrived.
    EXPECT_EQ(editor.Rescans, 0);
}

TEST(WrenpadRange, KeyListsIgnoreCaseDuplicatesAndPreparationRepeats)
{
    TWrenpadHighlighter h;
    TWrenpadRange *main = h.MainRules();
    main->SetCaseSensitive(true);
    TWrenpadKeyList *words = AddWords(main, {"String", "string", "begin"});
    // The list is sorted, and of two words differing only in case the first one added stays.
    // "string" is therefore lost even though the range is case-sensitive, as the two lookups below
    // show.
    EXPECT_EQ(words->KeyList(), QStringList({"begin", "String"}));
    EXPECT_EQ(Tokens(h, "String")[0].Attribute, words->Attribute());
    EXPECT_NE(Tokens(h, "string")[0].Attribute, words->Attribute());

    // Which kind of parser serves each character: the default one, the delimiter one or a trie.
    const auto kinds = [main] {
        std::vector<int> result;
        for (TWrenpadAbstractParser *parser : main->SymbolList())
            result.push_back(parser == main->DefaultSymbols()      ? 0
                             : parser == main->DefaultTermSymbol() ? 1
                                                                   : 2);
        return result;
    };
    const std::vector<int> first = kinds();
    const int tokens = main->TokenCount();
    // Called on rules that the lookups above have already prepared; it must not add tokens or
    // change which parser serves a character.
    main->Prepare();
    EXPECT_EQ(main->TokenCount(), tokens);
    EXPECT_EQ(kinds(), first);
    // "begin" starts with b, so that entry is a trie. The semicolon is a delimiter, and no word
    // starts with x, which leaves it to the default parser.
    EXPECT_EQ(first[u'b'], 2);
    EXPECT_EQ(first[u';'], 1);
    EXPECT_EQ(first[u'x'], 0);
    // Undoes the preparation, so the rules can be changed and prepared afresh.
    main->Reset();
    EXPECT_FALSE(main->Prepared());
    main->Reset(); // not prepared: nothing happens
    EXPECT_EQ(main->TokenCount(), 0);
}
