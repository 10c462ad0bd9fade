// The stored highlighter states after edits, progress and cancel of the rescans, and the tests of
// what stands at the caret.

#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include <iterator>
#include <random>

namespace {

// Block and line comments as highlighter ranges, and fold regions for BEGIN/END and braces.
const char *const Definition = R"json({
  "Highlighter": {"MainRules": {"SubRules": {
    "Range": [{"Type": "BlockComment", "TokenRange": {"Open": "/*", "Close": "*/"}},
              {"Type": "LineComment", "TokenRange": {"Open": "//"}}],
    "KeyList": [{"Type": "ReservedWord", "Words": ["begin", "end"]}]}}},
  "CodeFolding": {"Ranges": [{
    "SkipRegion": [{"OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine"}],
    "FoldRegion": [{"OpenToken": "BEGIN", "CloseToken": "END"}, {"OpenToken": "{", "CloseToken": "}"}]
  }]}
})json";

// The control's own tokenizer, counting the lines it is given.
class TCountingHighlighter final : public IWrenpadHighlighter
{
public:
    // The wrapper forwards each call unchanged, so the scans and results stay those of the inner
    // tokenizer. It refers to that tokenizer without owning it, so the inner one has to outlive
    // the wrapper.
    explicit TCountingHighlighter(IWrenpadHighlighter &AInner) : FInner(AInner) {}
    int Lines = 0;

    void ResetRange() override { FInner.ResetRange(); }
    void SetRange(TWrenpadRange *ARange) override { FInner.SetRange(ARange); }
    TWrenpadRange *Range() const override { return FInner.Range(); }
    void SetLine(const QString &AText) override
    {
        // Counted per call, not per distinct line: a line tokenized twice adds two, so an exact
        // count also shows that no line was read again.
        ++Lines;
        FInner.SetLine(AText);
    }
    void Next() override { FInner.Next(); }
    bool EndOfLine() const override { return FInner.EndOfLine(); }
    QStringView TokenView() const override { return FInner.TokenView(); }
    int TokenPosition() const override { return FInner.TokenPosition(); }
    int TokenLength() const override { return FInner.TokenLength(); }
    TWrenpadHighlighterAttribute *TokenAttribute() const override { return FInner.TokenAttribute(); }
    TFontStyles TokenFontStyles() const override { return FInner.TokenFontStyles(); }
    TWrenpadRangeType TokenType() const override { return FInner.TokenType(); }
    bool RightToLeftToken() const override { return FInner.RightToLeftToken(); }
    bool Loaded() const override { return FInner.Loaded(); }
    bool Loading() const override { return FInner.Loading(); }
    bool Changed() const override { return FInner.Changed(); }
    bool BreakTokenOnCharsetChange() const override { return FInner.BreakTokenOnCharsetChange(); }
    void SetBreakTokenOnCharsetChange(bool AValue) override { FInner.SetBreakTokenOnCharsetChange(AValue); }
    void SetOption(TWrenpadHighlighterOption AOption, bool AEnabled) override
    {
        FInner.SetOption(AOption, AEnabled);
    }
    void LoadFromJSON() override { FInner.LoadFromJSON(); }
    TWrenpadCharSet ExcludedWordBreakCharacters() const override
    {
        return FInner.ExcludedWordBreakCharacters();
    }
    TWrenpadCharSet CommentCharacters() const override { return FInner.CommentCharacters(); }
    bool HasComments() const override { return FInner.HasComments(); }
    void GetKeywords(QStringList &AList) const override { FInner.GetKeywords(AList); }

private:
    IWrenpadHighlighter &FInner;
};

// Googletest builds a new fixture for each test, so the editor starts with the definition loaded
// and no text or wrapper left from another test.
class WrenpadQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QBuffer works on the array it is pointed to without copying it, so the array is declared
        // first and outlives the buffer.
        QByteArray bytes(Definition);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Test"));
        Editor.CodeFolding().SetVisible(true);
    }

    void SetText(const QString &AText) { Editor.Lines()->SetText(AText); }

    TWrenpad Editor;
};

// A built-in definition loaded over a text already there: the line states are the definition's (a
// comment open over the lines it spans) and the blocks fold, as when the text comes after it.
TEST(WrenpadDefinitionOverText, StoresTheLineStatesAndFoldsOfTheDefinition)
{
    // A local editor, because the fixture would already have loaded a definition before the text.
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    editor.CodeFolding().SetVisible(true);
    // The text has to go in before the definition. Its five lines are stored at indices 0 to 4,
    // and the comment opened on 0 closes at the end of 1.
    editor.SetText(QStringLiteral("/* open\nstill comment */\nvoid f()\n{\n}"));
    editor.HighlighterDefinition().LoadFromFile(
        QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters/C.json")));
    ASSERT_TRUE(editor.Highlighter().Loaded());
    // After a reset the tokenizer stands in its starting range. Stored states are pointers to
    // range objects, so comparing with this pointer tells whether a line ends in the main rules.
    editor.Highlighter().ResetRange();
    TWrenpadRange *main = editor.Highlighter().Range();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(editor.Lines()->GetRanges(0), nullptr);
    EXPECT_EQ(editor.Lines()->GetRanges(0)->TokenType(), TWrenpadRangeType::ttBlockComment);
    for (int line = 1; line < 5; ++line)
        EXPECT_EQ(editor.Lines()->GetRanges(line), main) << line;
    const IWrenpadFoldRange *range = editor.GetCollapsableFoldRange(4);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->ToLine(), 5);
}

TEST_F(WrenpadQueriesTest, RescanStopsWhereTheStoredStateStays)
{
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << QStringLiteral("value%1 = other;").arg(i);
    SetText(lines.join(u'\n'));
    auto counting = std::make_unique<TCountingHighlighter>(Editor.Highlighter());
    // Ownership moves to the editor below, so this raw pointer is what still reaches the count. It
    // is valid as long as the editor keeps the wrapper.
    TCountingHighlighter *counter = counting.get();
    Editor.SetHighlighter(std::move(counting));
    Editor.Highlighter().ResetRange();
    TWrenpadRange *main = Editor.Highlighter().Range();
    ASSERT_EQ(Editor.Lines()->GetRanges(9999), main);

    // Drops whatever was counted before, so that the edit alone is measured.
    counter->Lines = 0;
    Editor.Lines()->SetStrings(5000, QStringLiteral("valXue5000 = other;"));
    EXPECT_EQ(counter->Lines, 1);

    counter->Lines = 0;
    // The comment has no close, so the end state of each of the 10000 lines changes from the main
    // range to the comment. No line meets its old state, and the rescan runs to the last one.
    Editor.Lines()->SetStrings(0, QStringLiteral("/* open"));
    EXPECT_EQ(counter->Lines, 10000);
    EXPECT_NE(Editor.Lines()->GetRanges(9999), main);
    EXPECT_EQ(Editor.Lines()->GetRanges(9999), Editor.Lines()->GetRanges(0));
}

// A definition whose every range closes at the end of a line (or is read whole as a link) lets a
// scan skip the tokenizing of the lines once it knows that; a range left open inside such a range
// does not. Either way each line after a load stores what tokenizing it from the line before gives.
TEST(WrenpadRangeRescan, LinesStoreTheRangeTheirTokensEndIn)
{
    const char *const closingAtLineEnds = R"json({"Highlighter": {"MainRules": {"SubRules": {"Range": [
        {"Type": "LineComment", "TokenRange": {"Open": "//"}, "Properties": {"CloseOnEndOfLine": true},
         "SubRules": {"Range": [{"Type": "String", "TokenRange": {"Open": "'", "Close": "'"},
                                 "Properties": {"CloseOnEndOfLine": true}}]}},
        {"Type": "WebLink", "AllowedCharacters": "abcdefghijklmnopqrstuvwxyz./:",
         "TokenRange": {"Open": "http://", "Close": "", "OpenBreakType": "Any"}}]}}}})json";
    // The same, but the comment may open a range that stays open over lines.
    const char *const openInsideAComment = R"json({"Highlighter": {"MainRules": {"SubRules": {"Range": [
        {"Type": "LineComment", "TokenRange": {"Open": "//"}, "Properties": {"CloseOnEndOfLine": true},
         "SubRules": {"Range": [{"Type": "BlockComment", "TokenRange": {"Open": "(*", "Close": "*)"}}]}},
        {"Type": "WebLink", "AllowedCharacters": "abcdefghijklmnopqrstuvwxyz./:",
         "TokenRange": {"Open": "http://", "Close": "", "OpenBreakType": "Any"}}]}}}})json";
    // The main rules give "(*" no meaning; it counts inside a line comment, and just in the second
    // definition. There "// note (* " leaves a block comment open for the next line, while under
    // the first the same line ends back in the main range.
    const char *const pieces[] = {"word ", "// note ", "'quoted ", "(* ", "*) ", "http://example.org/a ",
                                  "\t"};
    // The standard fixes the sequence mt19937 gives for a seed, so the text is the same on each
    // run and platform. The standard distributions do not promise that, and plain remainders are
    // used below.
    std::mt19937 random(44);
    QStringList text;
    for (int i = 0; i < 400; ++i) {
        // The remainder gives 0 to 5 pieces, so a line may also be empty and has to carry the
        // state of the line before it.
        QString line;
        for (int n = int(random() % 6); n > 0; --n)
            line += QString::fromLatin1(pieces[random() % std::size(pieces)]);
        text << line;
    }
    // Built once outside the loop, so both definitions are tested on the same 400 lines.
    QByteArray bytes = text.join(u'\n').toUtf8();
    for (const char *definition : {closingAtLineEnds, openInsideAComment}) {
        TWrenpad editor;
        QByteArray json(definition);
        QBuffer jsonBuffer(&json);
        jsonBuffer.open(QIODevice::ReadOnly);
        editor.HighlighterDefinition().LoadFromStream(&jsonBuffer, QStringLiteral("Test"));
        ASSERT_TRUE(editor.Highlighter().Loaded());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        editor.LoadFromStream(&buffer);
        ASSERT_EQ(editor.Lines()->Count(), 400);
        IWrenpadHighlighter &highlighter = editor.Highlighter();
        highlighter.ResetRange();
        TWrenpadRange *const main = highlighter.Range();
        int inMain = 0;
        for (int line = 0; line < 400; ++line) {
            // There is no reset between lines: the range left by one line is where the next
            // begins. This gives the expected states independently of the stored ones.
            highlighter.SetLine(editor.Lines()->GetTextLines(line));
            // The range is the end state only once the whole line has been read.
            highlighter.NextToEndOfLine();
            EXPECT_EQ(editor.Lines()->GetRanges(line), highlighter.Range()) << line;
            inMain += highlighter.Range() == main;
        }
        // Comparing the pointers is enough to tell the definitions apart, as the loop copies these
        // two pointers and not their text.
        if (definition == closingAtLineEnds)
            EXPECT_EQ(inMain, 400);
        else
            EXPECT_LT(inMain, 400); // some block comments stay open over lines
    }
}

TEST_F(WrenpadQueriesTest, ProgressStaysAPercentageAndACancelStopsTheRescan)
{
    // More than 100 lines, so that a position counting lines instead of percent would pass 100.
    // Each line ends inside the comment opened on the first.
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("/* %1").arg(i);
    SetText(lines.join(u'\n'));
    auto counting = std::make_unique<TCountingHighlighter>(Editor.Highlighter());
    TCountingHighlighter *counter = counting.get();
    Editor.SetHighlighter(std::move(counting));
    Editor.Lines()->SetShowProgress(true);

    int highest = 0;
    int reports = 0;
    // The handler holds references to locals of this test, while the editor is a fixture member
    // that outlives them. The cancelling handler set further down replaces it before they go.
    Editor.OnLoadingProgress = [&](TCustomWrenpad *, bool &) {
        ++reports;
        highest = std::max(highest, int(Editor.Lines()->ProgressPosition()));
    };
    // A null state differs from what tokenizing gives, so the rescan finds no line whose state
    // stays and cannot stop early.
    for (int i = 0; i < 150; ++i)
        Editor.Lines()->SetRanges(i, nullptr);
    Editor.RescanHighlighterRanges();
    // Guards the next check, which would pass without any meaning if progress were reported rarely
    // or not at all.
    EXPECT_GT(reports, 100);
    EXPECT_LE(highest, 100);
    // The fold scan counts the same way.
    Editor.SetHighlighter(nullptr);
    // Cleared after the highlighter is changed, so that reports made by that change do not count
    // for the fold scan.
    reports = 0;
    highest = 0;
    Editor.InitCodeFolding();
    EXPECT_GT(reports, 100);
    EXPECT_LE(highest, 100);
    // The editor's highlighter is asked for after the wrapper was taken out, so the new wrapper
    // does not refer to the one before it. The counter pointer has to be taken anew as well.
    counting = std::make_unique<TCountingHighlighter>(Editor.Highlighter());
    counter = counting.get();
    Editor.SetHighlighter(std::move(counting));

    // A cancel ends the whole rescan; the lines not reached start from the main rules.
    Editor.OnLoadingProgress = [](TCustomWrenpad *, bool &ACancel) { ACancel = true; };
    // Clears the comment states of the earlier scan, so that the last check sees what the
    // cancelled rescan itself stored.
    for (int i = 0; i < 150; ++i)
        Editor.Lines()->SetRanges(i, nullptr);
    counter->Lines = 0;
    Editor.RescanHighlighterRanges();
    // The first line is tokenized, the handler then asks for the cancel, and no further line is
    // read.
    EXPECT_EQ(counter->Lines, 1);
    Editor.Highlighter().ResetRange();
    // A full scan would leave the last line in the comment, so the main range here shows the
    // fallback for lines not reached.
    EXPECT_EQ(Editor.Lines()->GetRanges(149), Editor.Highlighter().Range());
}

TEST_F(WrenpadQueriesTest, KeywordAtTheCaret)
{
    struct TCase
    {
        const char *Line;
        int Char;
        bool Keyword;
        bool Open;
    };
    // Caret columns count from 1 and may stand just behind the word: "x := 1; END" has 11
    // characters and the caret is at 12. In the third case it stands within the word, whose lower
    // case still matches the BEGIN of the definition.
    const TCase cases[] = {
        {"x := 1; END", 12, true, false}, {"BEGIN", 6, true, true},     {"begin", 3, true, true},
        {"if a {", 7, true, true},        {"x := 1;", 8, false, false}, {"   ", 2, false, false},
    };
    for (const TCase &c : cases) {
        SetText(QString::fromUtf8(c.Line));
        Editor.SetTextPosition({c.Char, 0});
        // Starts as false so that the cases without a keyword compare a defined value.
        bool open = false;
        EXPECT_EQ(Editor.IsKeywordAtCaretPosition(&open), c.Keyword) << c.Line;
        EXPECT_EQ(open, c.Open) << c.Line;
    }
}

TEST_F(WrenpadQueriesTest, KeywordLaterOnTheLine)
{
    struct TCase
    {
        const char *Line;
        bool Found;
    };
    // A keyword has to be a whole word on both sides: ENDING fails behind END, and 2BEGIN fails
    // before BEGIN. The first line shows that the search goes on past such a partial match to the
    // real END.
    const TCase cases[] = {
        {"x := ENDING; END", true},
        {"x := ENDING;", false},
        {"x := 2BEGIN;", false},
        {"x := y { z", true},
    };
    for (const TCase &c : cases) {
        SetText(QString::fromUtf8(c.Line));
        EXPECT_EQ(Editor.IsKeywordAtCaretPositionOrAfter({1, 0}), c.Found) << c.Line;
    }
}

TEST_F(WrenpadQueriesTest, CommentDelimiterAtTheCaret)
{
    // The opening delimiter takes columns 3 and 4 and the closing one 8 and 9, so carets at 5 and
    // 10 stand just behind them.
    SetText(QStringLiteral("a /* b */ c"));
    Editor.SetTextPosition({5, 0});
    EXPECT_TRUE(Editor.IsCommentAtCaretPosition());
    Editor.SetTextPosition({10, 0});
    EXPECT_TRUE(Editor.IsCommentAtCaretPosition());
    // Column 7 is inside the comment but touches neither delimiter, so being within the comment
    // text is not enough.
    Editor.SetTextPosition({7, 0});
    EXPECT_FALSE(Editor.IsCommentAtCaretPosition());
}

} // namespace
