// Fold ranges found in real controls with loaded definitions, the fold commands on them, and the
// delayed rescan that keeps collapsed blocks.

#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

// Braces and BEGIN/END blocks, IF blocks that a one-line IF ... THEN does not open, line and block
// comments and strings with a backslash escape.
const char *const Braces = R"json({
  "Highlighter": {"MainRules": {"SubRules": {"KeyList": [{"Type": "ReservedWord", "Words": ["begin"]}]}}},
  "CodeFolding": {"Ranges": [{
    "Options": {"StringEscapeChar": "\\"},
    "SkipRegion": [
      {"OpenToken": "//", "CloseToken": "", "RegionType": "SingleLine"},
      {"OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine"},
      {"OpenToken": "\"", "CloseToken": "\"", "RegionType": "SingleLineString"}],
    "FoldRegion": [
      {"OpenToken": "{", "CloseToken": "}"},
      {"OpenToken": "BEGIN", "CloseToken": "END"},
      {"OpenToken": "IF", "CloseToken": "ENDIF", "Properties": {"CheckIfThenOneLiner": true}},
      {"OpenToken": "REGION", "CloseToken": "ENDREGION", "Properties": {"OpenIsClose": true}}]
  }]}
})json";

// An IF range that only stands when "):" follows before the next range opens.
const char *const Colon = R"json({
  "Highlighter": {"MainRules": {"SubRules": {"KeyList": [{"Type": "ReservedWord", "Words": ["if"]}]}}},
  "CodeFolding": {"Ranges": [{
    "FoldRegion": [
      {"OpenToken": "IF", "CloseToken": "END", "Properties": {"BreakIfNotFoundBeforeNextRegion": "):"}},
      {"OpenToken": "DO", "CloseToken": "DONE"}]
  }]}
})json";

// Markup: ranges come from the tags of the text.
const char *const Tags = R"json({
  "Highlighter": {"MainRules": {"SubRules": {"KeyList": [{"Type": "ReservedWord", "Words": ["div"]}]}}},
  "CodeFolding": {"Ranges": [{
    "Options": {"FoldTags": true},
    "VoidElements": ["BR"],
    "SkipRegion": [{"OpenToken": "<!--", "CloseToken": "-->", "RegionType": "MultiLine"}]
  }]}
})json";

class WrenpadFoldingTest : public ::testing::Test
{
protected:
    void Load(TWrenpad &AEditor, const char *ADefinition)
    {
        QByteArray bytes(ADefinition);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        AEditor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Test"));
        AEditor.CodeFolding().SetVisible(true);
    }

    void Open(const char *ADefinition, const QString &AText)
    {
        Load(Editor, ADefinition);
        Editor.Lines()->SetText(AText);
    }

    // "from-to" of every collapsable range, in line order.
    static QString Folds(TWrenpad &AEditor)
    {
        QStringList result;
        std::vector<std::pair<int, int>> ranges;
        IWrenpadFoldStore &store = AEditor.AllCodeFoldingRanges();
        for (int i = 0; i < store.AllCount(); ++i)
            if (const IWrenpadFoldRange *range = store.Items(i); range && range->Collapsable())
                ranges.emplace_back(range->FromLine(), range->ToLine());
        std::sort(ranges.begin(), ranges.end());
        for (const auto &[from, to] : ranges)
            result << QStringLiteral("%1-%2").arg(from).arg(to);
        return result.join(u' ');
    }

    // The scans a large change leaves to the event loop, run to their end.
    static void FinishScans(TWrenpad &AEditor)
    {
        while (AEditor.BackgroundScanRunning())
            QCoreApplication::processEvents();
    }

    // A fresh editor of the comment definition given AText, its scans run to their end.
    void ScanWhole(TWrenpad &AFresh, const QString &AText);
    // Editor's scans run to their end: its stored states and folds equal those of its text scanned
    // whole.
    void ExpectAsScannedWhole(const char *AStep);

    TWrenpadCodeFoldingRange *RangeAt(int ALine)
    {
        return dynamic_cast<TWrenpadCodeFoldingRange *>(Editor.GetCollapsableFoldRange(ALine));
    }

    TWrenpad Editor;
};

struct TFoldCase
{
    const char *Definition;
    const char *Text;
    const char *Folds;
};

TEST_F(WrenpadFoldingTest, TokenFoldingFindsTheBlocksOfTheText)
{
    const TFoldCase cases[] = {
        {Braces, "a {\n  b {\n  }\n}", "1-4 2-3"},
        {Braces, "x = \"{\";\n}\n", ""},
        {Braces, "// {\n{\n}", "2-3"},
        {Braces, "{ // }\n}", "1-2"},
        {Braces, "/* {\n}\n{\n}", ""},
        {Braces, "/* {\n*/\n{\n}", "3-4"},
        {Braces, "x = \"a\\\"{\";\n{\n}", "2-3"},
        {Braces, "x = \"a\\\\\" {\n}", "1-2"},
        {Braces, "IF a THEN b;\nx\nENDIF", ""},
        {Braces, "IF a THEN\nx\nENDIF", "1-3"},
        {Braces, "if a then;\nx\nendif", "1-3"},
        {Braces, "BEGINNING\nx\nEND", ""},
        {Braces, "BEGIN\nx @END\ny \\END\nEND", "1-4"},
        {Braces, "{\n{\n}\n", "2-3"},
        {Braces, "REGION\na\nb\n\n", "1-3"},
        {Colon, "IF (a):\nx\nEND", "1-3"},
        {Colon, "IF (a)\nDO\nDONE\nEND", "2-3"},
        {Tags, "<div>\n<br>\n<br/>\n<p class=\"a>b\">\nx\n</p>\n</div>", "1-7 4-6"},
        {Tags, "<div/>\n<span>\n</span>", "2-3"},
    };
    for (const TFoldCase &c : cases) {
        TWrenpad editor;
        Load(editor, c.Definition);
        editor.Lines()->SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Folds(editor), QString::fromUtf8(c.Folds)) << c.Text;
    }
}

// The properties of fold items, each beside the same text without it.
TEST_F(WrenpadFoldingTest, ItemPropertiesShapeTheRanges)
{
    const struct
    {
        const char *Items, *Text, *Folds;
    } cases[] = {
        // Ranges sharing one close token all end there.
        {R"({"OpenToken": "PROC", "CloseToken": "END", "Properties": {"SharedClose": true}},
            {"OpenToken": "BEGIN", "CloseToken": "END"})",
         "PROC x\nBEGIN\ny\nEND", "1-4 2-4"},
        {R"({"OpenToken": "PROC", "CloseToken": "END"}, {"OpenToken": "BEGIN", "CloseToken": "END"})",
         "PROC x\nBEGIN\ny\nEND", "2-4"},
        // A close token that may open the next range, unless it may not.
        {R"({"OpenToken": "IF", "CloseToken": "ELSE"}, {"OpenToken": "ELSE", "CloseToken": "END"})",
         "IF a\nx\nELSE\ny\nEND", "1-3 3-5"},
        {R"({"OpenToken": "IF", "CloseToken": "ELSE", "Properties": {"NoDuplicateClose": true}},
            {"OpenToken": "ELSE", "CloseToken": "END"})",
         "IF a\nx\nELSE\ny\nEND", "1-3"},
        // The range ends on the last line with text above its close token.
        {R"({"OpenToken": "IF", "CloseToken": "ELSE", "Properties": {"TokenEndIsPreviousLine": true}})",
         "IF a\nx\n\nELSE", "1-2"},
        // The rest of the open token's line is not scanned; a removed range leaves nothing open.
        {R"({"OpenToken": "{", "CloseToken": "}", "Properties": {"OpenTokenBreaksLine": true}})", "{ }\nx\n}",
         "1-3"},
        {R"({"OpenToken": "{", "CloseToken": "}"})", "{ }\nx\n}", ""},
        {R"({"OpenToken": "X", "CloseToken": "Y", "Properties": {"OpenTokenBreaksLine": true}})", "X\nz\nY",
         "1-3"},
        {R"({"OpenToken": "X", "CloseToken": "Y", "Properties": {"OpenTokenBreaksLine": true, "RemoveRange": true}})",
         "X\nz\nY", ""},
        // No range opens inside one that takes none.
        {R"({"OpenToken": "{", "CloseToken": "}", "Properties": {"NoSubs": true}})", "{\n{\n}\n}", "1-3"},
        {R"({"OpenToken": "{", "CloseToken": "}"})", "{\n{\n}\n}", "1-4 2-3"},
        // Tokens that count only first on their line.
        {R"({"OpenToken": "{", "CloseToken": "}", "Properties": {"OpenTokenBeginningOfLine": true}})",
         "x {\n}\n  {\n}", "3-4"},
        {R"({"OpenToken": "{", "CloseToken": "}", "Properties": {"CloseTokenBeginningOfLine": true}})",
         "{\nx }\n}", "1-3"},
        {R"({"OpenToken": "{", "CloseToken": "}"})", "{\nx }\n}", "1-2"},
        // A text that may run on from the open token belongs to it.
        {R"({"OpenToken": "BEGIN", "CloseToken": "END", "Properties": {"OpenTokenCanBeFollowedBy": "TRAN"}})",
         "BEGINTRAN\nx\nEND", "1-3"},
        {R"({"OpenToken": "BEGIN", "CloseToken": "END"})", "BEGINTRAN\nx\nEND", ""},
        // A text later on the open token's line rejects the item.
        {R"({"OpenToken": "IF", "CloseToken": "END", "Properties": {"SkipIfFoundAfterOpenToken": ["THEN"]}})",
         "IF a THEN b\nx\nEND\nIF c\nx\nEND", "4-6"},
    };
    for (const auto &c : cases) {
        const QByteArray definition = QByteArray(R"({"Highlighter": {"MainRules": {"SubRules": {}}},
            "CodeFolding": {"Ranges": [{"FoldRegion": [)") +
                                      c.Items + "]}]}}";
        TWrenpad editor;
        Load(editor, definition.constData());
        ASSERT_TRUE(editor.Highlighter().Loaded()) << c.Items;
        editor.Lines()->SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Folds(editor), QString::fromUtf8(c.Folds)) << c.Items << "\n" << c.Text;
    }
}

TEST_F(WrenpadFoldingTest, TextFoldingFollowsIndentationAndOutlineCharacters)
{
    struct TTextCase
    {
        bool Spaces;
        const char *Text;
        const char *Folds;
    };
    const TTextCase cases[] = {
        {true, "a\n  b\n  c\nd", "1-4 2-3"},
        {true, "a\n  b\n\n  c\n  d", "1-2 4-5"},
        {false, "a\n.b\n..c\n.d\ne", "1-5 2-4"},
    };
    for (const TTextCase &c : cases) {
        TWrenpad editor;
        Load(editor, Braces);
        editor.CodeFolding().TextFolding().SetActive(true);
        editor.CodeFolding().TextFolding().SetOutlinedBySpacesAndTabs(c.Spaces);
        editor.CodeFolding().TextFolding().SetOutlineCharacter(u'.');
        editor.Lines()->SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Folds(editor), QString::fromUtf8(c.Folds)) << c.Text;
    }
}

// With outlining the lines of comments take no part in the indentation outline.
TEST_F(WrenpadFoldingTest, OutliningPassesOverCommentLines)
{
    const char *const comments = R"json({
      "Highlighter": {"MainRules": {"SubRules": {"Range": [
        {"Type": "LineComment", "TokenRange": {"Open": "#"}},
        {"Type": "BlockComment", "TokenRange": {"Open": "/*", "Close": "*/"}}]}}}
    })json";
    const struct
    {
        bool Outlining, FoldComments;
        const char *Text, *Folds;
    } cases[] = {
        // A line comment at no indentation ends the indented block it stands in, unless outlining
        // passes over it.
        {false, false, "a\n  b\n# note\n  c\nd", "1-5"},
        {true, false, "a\n  b\n# note\n  c\nd", "1-5 2-4"},
        // A block comment's lines up to the one that closes it are passed over; folding comments,
        // they are outline lines like the others.
        {true, false, "a\n  b\n/* x\ny\n*/ z\n  c", "1-6 2-4"},
        {true, true, "a\n  b\n/* x\ny\n*/ z\n  c", "1-6"},
    };
    for (const auto &c : cases) {
        TWrenpad editor;
        Load(editor, comments);
        editor.CodeFolding().SetOutlining(c.Outlining);
        TWrenpadCodeFoldingOptions options = editor.CodeFolding().Options();
        if (c.FoldComments)
            options.Include(TWrenpadCodeFoldingOption::cfoFoldMultilineComments);
        editor.CodeFolding().SetOptions(options);
        editor.CodeFolding().TextFolding().SetActive(true);
        editor.CodeFolding().TextFolding().SetOutlinedBySpacesAndTabs(true);
        editor.Lines()->SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Folds(editor), QString::fromUtf8(c.Folds)) << c.Outlining << " " << c.Text;
    }
}

// a { b { } d { } } e { }
const char *const Nested = "a {\n  b {\n    c\n  }\n  d {\n  }\n}\ne {\n}";

TEST_F(WrenpadFoldingTest, ExpandingTheOuterRangeLeavesTheInnerOnesCollapsed)
{
    Open(Braces, QString::fromUtf8(Nested));
    Editor.CollapseAll();
    TWrenpadCodeFoldingRange *outer = RangeAt(1);
    ASSERT_NE(outer, nullptr);
    TWrenpadCodeFoldingRange *inner = outer->SubCodeFoldingRanges().Items(0);
    Editor.ExpandCodeFoldingRange(outer);
    EXPECT_TRUE(inner->Collapsed());
    EXPECT_FALSE(inner->ParentCollapsed());
    EXPECT_TRUE(Editor.CodeFoldings().AnyCollapsed);
    // Line 3 lies inside the collapsed inner block: the row after line 2 shows line 5.
    EXPECT_EQ(Editor.RowToLineNumber(3), 5);
}

TEST_F(WrenpadFoldingTest, ExpandingFromTheCaretDownKeepsTheFoldAbove)
{
    Open(Braces, QString::fromUtf8(Nested));
    Editor.CollapseAll();
    Editor.ExpandAll(8, -1);
    EXPECT_TRUE(Editor.CodeFoldings().AnyCollapsed);
    EXPECT_TRUE(RangeAt(1)->Collapsed());
    EXPECT_FALSE(RangeAt(8)->Collapsed());
    // An update bracket that changes the text above keeps the block collapsed at its new place.
    Editor.BeginUpdate();
    Editor.Lines()->Insert(0, QStringLiteral("top"));
    Editor.EndUpdate();
    ASSERT_NE(RangeAt(2), nullptr);
    EXPECT_TRUE(RangeAt(2)->Collapsed());
}

TEST_F(WrenpadFoldingTest, CollapseByLevelTakesTheLevelBelowTheFirstRange)
{
    Open(Braces, QString::fromUtf8(Nested));
    Editor.CollapseAllByLevel(1, 1);
    EXPECT_FALSE(RangeAt(1)->Collapsed());
    EXPECT_TRUE(RangeAt(2)->Collapsed());
    EXPECT_TRUE(RangeAt(5)->Collapsed());
    EXPECT_FALSE(RangeAt(8)->Collapsed());
    Editor.ExpandAllByLevel(0, 5);
    EXPECT_FALSE(Editor.CodeFoldings().AnyCollapsed);
}

TEST_F(WrenpadFoldingTest, CaretCommandsWalkAndFoldTheCaretLine)
{
    Open(Braces, QStringLiteral("x\na {\n}\ny\nb {\n}\nz"));
    Editor.SetTextPosition({1, 1});
    Editor.CommandProcessor(TKeyCommands::FoldingGoToPrevious, QChar(), nullptr);
    EXPECT_EQ(Editor.TextPosition().Line, 0);
    Editor.CommandProcessor(TKeyCommands::FoldingGoToNext, QChar(), nullptr);
    EXPECT_EQ(Editor.TextPosition().Line, 1);
    Editor.CommandProcessor(TKeyCommands::FoldingGoToNext, QChar(), nullptr);
    EXPECT_EQ(Editor.TextPosition().Line, 4);
    Editor.CommandProcessor(TKeyCommands::FoldingGoToNext, QChar(), nullptr);
    EXPECT_EQ(Editor.TextPosition().Line, 6);
    Editor.SetTextPosition({1, 4});
    Editor.CommandProcessor(TKeyCommands::FoldingCollapseLine, QChar(), nullptr);
    EXPECT_TRUE(RangeAt(5)->Collapsed());
    Editor.CommandProcessor(TKeyCommands::FoldingExpandLine, QChar(), nullptr);
    EXPECT_FALSE(RangeAt(5)->Collapsed());
}

TEST_F(WrenpadFoldingTest, CollapseMarkClickExpandsOnlyAVisibleMark)
{
    Open(Braces, QStringLiteral("a {\n}\nb"));
    TWrenpadCodeFoldingRange *range = RangeAt(1);
    Editor.CollapseCodeFoldingRange(range);
    const int margin = Editor.LeftMarginWidth();
    // Scrolled under the left margin: the mark's right edge stays inside it.
    range->CollapseMarkRect = QRect(margin, 0, margin / 2, 5);
    EXPECT_FALSE(Editor.CollapseMarkClick(QPoint(margin / 2, 2)));
    EXPECT_TRUE(range->Collapsed());
    range->CollapseMarkRect = QRect(2 * margin + 10, 0, 10, 5);
    EXPECT_TRUE(Editor.CollapseMarkClick(QPoint(margin + 15, 2)));
    EXPECT_FALSE(range->Collapsed());
}

TEST_F(WrenpadFoldingTest, HighlightedRangeFollowsTheKeywordAtTheCaret)
{
    Open(Braces, QStringLiteral("BEGIN\nx\nEND\n"));
    Editor.SetTextPosition({6, 0});
    Editor.UpdateHighlightedFoldRange();
    EXPECT_EQ(Editor.HighlightedFoldRange(), RangeAt(1));
    Editor.SetTextPosition({4, 2});
    Editor.UpdateHighlightedFoldRange();
    EXPECT_EQ(Editor.HighlightedFoldRange(), RangeAt(1));
    Editor.SetTextPosition({2, 1});
    Editor.UpdateHighlightedFoldRange();
    EXPECT_EQ(Editor.HighlightedFoldRange(), nullptr);
}

TEST_F(WrenpadFoldingTest, DeepNestingScansCollapsesAndExpands)
{
    QStringList lines;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        lines << QStringLiteral("{");
    for (int i = 0; i < depth; ++i)
        lines << QStringLiteral("}");
    // One long line in one pass: a string that never closes hides its braces.
    lines << QString(1000000, u'a') + QStringLiteral(" \"{") + QString(1000000, u'{');
    Open(Braces, lines.join(u'\n'));
    FinishScans(Editor);
    TWrenpadCodeFoldingRange *outer = RangeAt(1);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->ToLine(), 2 * depth);
    Editor.CollapseCodeFoldingRange(outer);
    EXPECT_TRUE(RangeAt(depth) == nullptr);
    Editor.ExpandCodeFoldingRange(outer);
    EXPECT_NE(RangeAt(depth), nullptr);
}

// One range as the comparison sees it.
using TRangeFacts = std::tuple<int, int, int, bool, bool>;

std::vector<TRangeFacts> Facts(TWrenpad &AEditor)
{
    std::vector<TRangeFacts> result;
    IWrenpadFoldStore &store = AEditor.AllCodeFoldingRanges();
    for (int i = 0; i < store.AllCount(); ++i)
        if (const auto *range = dynamic_cast<const TWrenpadCodeFoldingRange *>(store.Items(i)))
            result.emplace_back(range->FromLine(), range->ToLine(), range->FoldRangeLevel, range->Collapsed(),
                                range->ParentCollapsed());
    std::sort(result.begin(), result.end());
    return result;
}

// Every range sits in the child list of the nearest range that encloses it, at the level below it.
void ExpectTreeShape(TWrenpad &AEditor)
{
    auto &all = dynamic_cast<TWrenpadAllCodeFoldingRanges &>(AEditor.AllCodeFoldingRanges());
    int listed = 0;
    std::vector<std::pair<const TWrenpadCodeFoldingRange *, const TWrenpadCodeFoldingRanges *>> stack;
    stack.emplace_back(nullptr, &all.Root());
    while (!stack.empty()) {
        const auto [parent, list] = stack.back();
        stack.pop_back();
        for (const TWrenpadCodeFoldingRange *child : list->List()) {
            ++listed;
            if (parent) {
                EXPECT_EQ(child->FoldRangeLevel, parent->FoldRangeLevel + 1);
            }
            stack.emplace_back(child, &child->SubCodeFoldingRanges());
        }
    }
    EXPECT_EQ(listed, all.AllCount());
}

TEST_F(WrenpadFoldingTest, DelayedRescanEqualsAFreshScanWithTheSameBlocksCollapsed)
{
    std::mt19937 random(20261215);
    const QStringList pieces{QStringLiteral("x {"), QStringLiteral("}"), QStringLiteral("BEGIN"),
                             QStringLiteral("END"), QStringLiteral("y"), QString()};
    const auto pick = [&](int ACount) { return int(random() % unsigned(ACount)); };
    Load(Editor, Braces);
    for (int round = 0; round < 40; ++round) {
        QStringList lines;
        const int count = 5 + pick(40);
        for (int i = 0; i < count; ++i)
            lines << pieces[pick(int(pieces.size()))];
        Editor.Lines()->SetText(lines.join(u'\n'));
        for (int step = 0; step < 25; ++step) {
            // Collapse a few visible ranges.
            for (int k = pick(3); k > 0; --k)
                if (IWrenpadFoldRange *range =
                        Editor.GetCollapsableFoldRange(1 + pick(Editor.Lines()->Count())))
                    Editor.CollapseCodeFoldingRange(range);
            // Edit a line that no collapsed block covers.
            std::vector<bool> covered(std::size_t(Editor.Lines()->Count()) + 2, false);
            IWrenpadFoldStore &store = Editor.AllCodeFoldingRanges();
            for (int i = 0; i < store.AllCount(); ++i)
                if (const IWrenpadFoldRange *range = store.Items(i); range && range->Collapsed())
                    for (int line = range->FromLine(); line <= range->ToLine() && line < int(covered.size());
                         ++line)
                        covered[std::size_t(line)] = true;
            const int line = pick(Editor.Lines()->Count());
            if (!covered[std::size_t(line + 1)] && !covered[std::size_t(line + 2)]) {
                const QString piece = pieces[pick(int(pieces.size()))];
                switch (pick(3)) {
                case 0:
                    Editor.Lines()->Insert(line, piece);
                    break;
                case 1:
                    if (Editor.Lines()->Count() > 2)
                        Editor.Lines()->Delete(line);
                    break;
                default:
                    Editor.Lines()->SetStrings(line, piece);
                    break;
                }
            }
            Editor.CodeFoldings().Rescan = true;
            Editor.RescanCodeFoldingRanges();

            TWrenpad fresh;
            Load(fresh, Braces);
            fresh.Lines()->SetText(Editor.Lines()->Text());
            std::vector<int> collapsed;
            for (const TRangeFacts &facts : Facts(Editor))
                if (std::get<3>(facts))
                    collapsed.push_back(std::get<0>(facts));
            for (const int from : collapsed) {
                IWrenpadFoldStore &ranges = fresh.AllCodeFoldingRanges();
                for (int i = 0; i < ranges.AllCount(); ++i)
                    if (IWrenpadFoldRange *range = ranges.Items(i);
                        range && range->FromLine() == from && range->Collapsable())
                        fresh.CollapseCodeFoldingRange(range);
            }
            ASSERT_EQ(Facts(Editor), Facts(fresh)) << Editor.Lines()->Text().toStdString();
            ExpectTreeShape(Editor);
            if (HasFailure())
                return;
        }
    }
}

// Block comments both as highlighter ranges and as skip regions of the fold scan.
const char *const Comments = R"json({
  "Highlighter": {"MainRules": {"SubRules": {"Range": [
    {"Type": "BlockComment", "TokenRange": {"Open": "/*", "Close": "*/"}, "Attributes": {"Element": "Comment"}}]}}},
  "CodeFolding": {"Ranges": [{
    "SkipRegion": [{"OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine"}],
    "FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]}]},
  "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}]}
})json";

// The type of the highlighter range stored at the end of every line.
std::vector<int> StoredRangeTypes(TWrenpad &AEditor)
{
    std::vector<int> result;
    for (int i = 0; i < AEditor.Lines()->Count(); ++i) {
        const TWrenpadRange *range = AEditor.Lines()->GetRanges(i);
        result.push_back(range ? int(range->TokenType()) : -1);
    }
    return result;
}

void WrenpadFoldingTest::ScanWhole(TWrenpad &AFresh, const QString &AText)
{
    Load(AFresh, Comments);
    AFresh.SetText(AText);
    FinishScans(AFresh);
}

void WrenpadFoldingTest::ExpectAsScannedWhole(const char *AStep)
{
    FinishScans(Editor);
    TWrenpad fresh;
    ScanWhole(fresh, Editor.Text());
    EXPECT_EQ(StoredRangeTypes(Editor), StoredRangeTypes(fresh)) << AStep;
    EXPECT_EQ(Folds(Editor), Folds(fresh)) << AStep;
}

// ACount C functions of four lines, each with a block comment over two of them.
QStringList CFunctions(int ACount)
{
    QStringList lines;
    for (int i = 0; i < ACount; ++i)
        lines << QStringLiteral("int f%1() {").arg(i) << QStringLiteral("  /* a")
              << QStringLiteral("  b */ x;") << QStringLiteral("}");
    return lines;
}

// ACount JSON-like objects of three lines.
QStringList JsonObjects(int ACount)
{
    QStringList lines;
    for (int i = 0; i < ACount; ++i)
        lines << QStringLiteral("{") << QStringLiteral("  \"k%1\": [1, {\"v\": 2}],").arg(i)
              << QStringLiteral("}");
    return lines;
}

// Random line edits with comments opening and closing, with collapsed blocks: after each delayed fold
// rescan the stored line states equal those of a full tokenizing and the fold tree keeps its shape.
// (A collapsed block stays as it is even when a comment now opens above it, so the folds themselves
// are compared with a fresh scan only by the test above, on texts without comments.)
TEST_F(WrenpadFoldingTest, EditsAcrossCommentsKeepStoredStatesAsAFullTokenizing)
{
    std::mt19937 random(1215);
    const QStringList pieces{QStringLiteral("x {"),  QStringLiteral("}"), QStringLiteral("/* a"),
                             QStringLiteral("b */"), QStringLiteral("y"), QStringLiteral(" ")};
    const auto pick = [&](int ACount) { return int(random() % unsigned(ACount)); };
    Load(Editor, Comments);
    for (int round = 0; round < 30; ++round) {
        QStringList lines;
        for (int i = 5 + pick(30); i > 0; --i)
            lines << pieces[pick(int(pieces.size()))];
        Editor.Lines()->SetText(lines.join(u'\n'));
        for (int step = 0; step < 25; ++step) {
            if (pick(4) == 0)
                if (IWrenpadFoldRange *range =
                        Editor.GetCollapsableFoldRange(1 + pick(Editor.Lines()->Count())))
                    Editor.CollapseCodeFoldingRange(range);
            // Only a line that is shown can be edited.
            const int line = pick(Editor.Lines()->Count());
            bool hidden = false;
            IWrenpadFoldStore &store = Editor.AllCodeFoldingRanges();
            for (int i = 0; i < store.AllCount(); ++i)
                if (const IWrenpadFoldRange *range = store.Items(i); range && range->Collapsed())
                    hidden = hidden || (line + 1 >= range->FromLine() && line + 1 <= range->ToLine() + 1);
            if (!hidden) {
                const QString piece = pieces[pick(int(pieces.size()))];
                switch (pick(3)) {
                case 0:
                    Editor.Lines()->Insert(line, piece);
                    break;
                case 1:
                    if (Editor.Lines()->Count() > 2)
                        Editor.Lines()->Delete(line);
                    break;
                default:
                    Editor.Lines()->SetStrings(line, piece);
                    break;
                }
            }
            Editor.CodeFoldings().Rescan = true;
            Editor.RescanCodeFoldingRanges();

            TWrenpad fresh;
            Load(fresh, Comments);
            fresh.Lines()->SetText(Editor.Lines()->Text());
            ASSERT_EQ(StoredRangeTypes(Editor), StoredRangeTypes(fresh))
                << Editor.Lines()->Text().toStdString();
            ExpectTreeShape(Editor);
            if (HasFailure())
                return;
        }
    }
}

// A large replacement made into lines beforehand (as on a worker thread) and taken over: the
// highlighter states stored at the lines' ends and the folds equal those of the same text scanned
// whole, after the change, after undo and after redo. The text mixes C blocks and comments with a
// JSON-like part; the replaced part opens a comment the text after it closes. It is long enough for
// the scans to go on from the event loop once the change is made.
TEST_F(WrenpadFoldingTest, PreparedLinesHighlightAndFoldAsTheWholeTextScanned)
{
    QStringList replacement = JsonObjects(7000);
    replacement << QStringLiteral("/* open");
    Load(Editor, Comments);
    Editor.SetText(CFunctions(300).join(QStringLiteral("\r\n")));
    ExpectAsScannedWhole("before");
    const QString original = Editor.Text();
    // From inside line 5 to inside line 1001.
    Editor.SetTextPositionAndSelection({3, 1001}, {5, 5}, {3, 1001});
    Editor.SetSelectedText(TWrenpadTextPieces::Prepare(replacement.join(QStringLiteral("\r\n")),
                                                       Editor.Lines()->TabWidth(), false, false));
    EXPECT_GT(Editor.Lines()->Count(), 20000);
    EXPECT_TRUE(Editor.BackgroundScanRunning());
    ExpectAsScannedWhole("replaced");
    const QString replaced = Editor.Text();
    // The removal and the insertion are two steps.
    for (int step = 0; step < 4 && Editor.CanUndo(); ++step) {
        Editor.DoUndo();
        ExpectAsScannedWhole("undoing");
    }
    EXPECT_EQ(Editor.Text(), original);
    for (int step = 0; step < 4 && Editor.CanRedo(); ++step) {
        Editor.DoRedo();
        ExpectAsScannedWhole("redoing");
    }
    EXPECT_EQ(Editor.Text(), replaced);
    ExpectAsScannedWhole("redone");
}

// Edits while the scans of a large change go on from the event loop: below the scans' place and
// above it, some inside an update, and a paint far down the text before the scans end. The painted
// lines hold their final states when painted, and when the scans end the stored states and the folds
// equal those of the same text scanned whole.
TEST_F(WrenpadFoldingTest, EditsDuringTheBackgroundScanEndAsTheWholeTextScanned)
{
    const QStringList replacement = JsonObjects(8000);
    Load(Editor, Comments);
    Editor.SetText(CFunctions(6000).join(QStringLiteral("\r\n")));
    FinishScans(Editor);

    // The lines 1000 to about 25000 hold no comment: one opened there reaches down to their end.
    // Right after the replacement the fold scan has not begun: every edit is below its place.
    Editor.SetTextPositionAndSelection({1, 2001}, {1, 1001}, {1, 2001});
    Editor.SetSelectedText(TWrenpadTextPieces::Prepare(replacement.join(QStringLiteral("\r\n")),
                                                       Editor.Lines()->TabWidth(), false, false));
    Editor.Lines()->Insert(1200, QStringLiteral("/* opened"));
    Editor.Lines()->SetStrings(40000, QStringLiteral("} }"));
    QCoreApplication::processEvents();
    Editor.Lines()->Insert(1300, QStringLiteral("x { */"));
    Editor.Lines()->SetStrings(20000, QStringLiteral("/* b */ {"));
    QCoreApplication::processEvents();
    // The comment opened at 1200 is open down to 20000 again: those lines are not all scanned yet.
    Editor.Lines()->Delete(1300);
    ASSERT_TRUE(Editor.BackgroundScanRunning());
    // A paint at line 18000 scans the lines down to the painted ones for itself.
    Editor.resize(400, 300);
    Editor.show();
    Editor.SetTopLine(18000);
    Editor.Paint();
    EXPECT_TRUE(Editor.BackgroundScanRunning());
    const std::vector<int> painted = StoredRangeTypes(Editor);
    {
        TWrenpad fresh;
        ScanWhole(fresh, Editor.Text());
        const std::vector<int> whole = StoredRangeTypes(fresh);
        ASSERT_EQ(painted.size(), whole.size());
        EXPECT_TRUE(std::equal(painted.begin(), painted.begin() + 18005, whole.begin()));
    }
    ExpectAsScannedWhole("edited below the place");

    // An update starts the fold scan again; after a stretch of it an edit of a line it has read
    // starts it once more, one below goes into it.
    Editor.BeginUpdate();
    Editor.Lines()->Insert(700, QStringLiteral("{"));
    Editor.EndUpdate();
    QCoreApplication::processEvents();
    if (Editor.BackgroundScanRunning()) {
        Editor.Lines()->Delete(4);
        Editor.Lines()->SetStrings(30000, QStringLiteral("{ {"));
        ExpectAsScannedWhole("edited above and below the place");
    }
}

// The control's fold lookups against its store: on every line the first made visible range that
// starts there, and the caret walks from range start to range start.
void ExpectLookupsFollowTheStore(TWrenpad &AEditor, const char *AStep)
{
    const int count = AEditor.Lines()->Count();
    std::vector<IWrenpadFoldRange *> starts(std::size_t(count) + 1, nullptr);
    IWrenpadFoldStore &store = AEditor.AllCodeFoldingRanges();
    for (int i = store.AllCount() - 1; i >= 0; --i)
        if (IWrenpadFoldRange *range = store.Items(i); range && !range->ParentCollapsed() &&
                                                       range->Collapsable() && range->FromLine() >= 1 &&
                                                       range->FromLine() <= count)
            starts[std::size_t(range->FromLine())] = range;
    int mismatches = 0;
    for (int line = 0; line <= count + 1; ++line)
        if (AEditor.GetCollapsableFoldRange(line) !=
            (line <= count ? starts[std::size_t(std::max(line, 0))] : nullptr))
            ++mismatches;
    EXPECT_EQ(mismatches, 0) << AStep;
    // From the top down to the last line and back up to the first.
    std::vector<int> down;
    std::vector<int> expectedDown;
    for (int line = 2; line < count; ++line)
        if (starts[std::size_t(line)])
            expectedDown.push_back(line - 1);
    expectedDown.push_back(count - 1);
    AEditor.SetTextPosition({1, 0});
    for (int steps = 0; steps <= count && (down.empty() || down.back() < count - 1); ++steps) {
        AEditor.FoldingGoToNext();
        down.push_back(AEditor.TextPosition().Line);
    }
    EXPECT_EQ(down, expectedDown) << AStep;
    AEditor.FoldingGoToPrevious();
    EXPECT_EQ(AEditor.TextPosition().Line,
              expectedDown.size() > 1 ? expectedDown[expectedDown.size() - 2] : 0)
        << AStep;
}

// A large insertion, then blocks collapsed below it, lines inserted and deleted above them (some of
// them first lines of ranges), expanding and collapsing a span, and a second large insertion whose
// folds are scanned from the event loop: after each step the lookups hold exactly the ranges of the
// store at their lines now, and collapsed blocks stay collapsed where their lines went.
TEST_F(WrenpadFoldingTest, FoldLookupsFollowLargeInsertionsEditsAndCollapses)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("f%1 {").arg(i) << QStringLiteral("  x {") << QStringLiteral("  }")
              << QStringLiteral("}") << QString();
    Open(Braces, lines.join(u'\n'));
    ExpectLookupsFollowTheStore(Editor, "loaded");

    // Twenty thousand lines of blocks in place of lines 11..20.
    QStringList inserted;
    for (int i = 0; i < 5000; ++i)
        inserted << QStringLiteral("g {") << QStringLiteral(" {") << QStringLiteral(" }")
                 << QStringLiteral("}");
    const QString blocks = inserted.join(u'\n') + u'\n';
    Editor.SetTextPositionAndSelection({1, 20}, {1, 10}, {1, 20});
    Editor.SetSelectedText(TWrenpadTextPieces::Prepare(blocks, Editor.Lines()->TabWidth(), false, false));
    FinishScans(Editor);
    ExpectLookupsFollowTheStore(Editor, "inserted");
    int shift = 20000 - 10;
    Editor.CollapseCodeFoldingRange(RangeAt(51 + shift));
    Editor.CollapseCodeFoldingRange(RangeAt(152 + shift));
    ExpectLookupsFollowTheStore(Editor, "collapsed");

    // Above the collapsed blocks: a block of two lines goes in, then first lines of ranges go out
    // ("g {" and " {" of one block of the insertion, and the block at line 101 before).
    Editor.Lines()->Insert(100, QStringLiteral("h {"));
    Editor.Lines()->Insert(101, QStringLiteral("}"));
    shift += 2;
    ExpectLookupsFollowTheStore(Editor, "lines inserted");
    Editor.Lines()->Delete(4004);
    Editor.Lines()->Delete(4004);
    shift -= 2;
    Editor.Lines()->Delete(100 + shift);
    ExpectLookupsFollowTheStore(Editor, "lines deleted");
    ASSERT_NE(RangeAt(51 + shift), nullptr);
    EXPECT_TRUE(RangeAt(51 + shift)->Collapsed());
    ASSERT_NE(RangeAt(152 + shift - 1), nullptr);
    EXPECT_TRUE(RangeAt(152 + shift - 1)->Collapsed());

    Editor.ExpandAll();
    EXPECT_FALSE(Editor.CodeFoldings().AnyCollapsed);
    ExpectLookupsFollowTheStore(Editor, "expanded");
    // Every range that starts in the span, and none outside it: from the first line of the block at
    // line 41 before to the inner block of the one whose first line went (line 102 before).
    const int from = 41 + shift;
    const int to = 101 + shift;
    Editor.CollapseAll(from, to);
    ExpectLookupsFollowTheStore(Editor, "collapsed in a span");
    IWrenpadFoldStore &store = Editor.AllCodeFoldingRanges();
    int inSpan = 0;
    for (int i = 0; i < store.AllCount(); ++i)
        if (const IWrenpadFoldRange *range = store.Items(i)) {
            const bool inside = range->FromLine() >= from && range->FromLine() <= to;
            inSpan += inside;
            EXPECT_EQ(range->Collapsed(), inside) << range->FromLine();
        }
    EXPECT_EQ(inSpan, 2 * 12 + 1);
    Editor.ExpandAll();

    // Nothing collapsed: the second insertion's folds come from the event loop.
    Editor.SetTextPositionAndSelection({1, 1}, {1, 1}, {1, 1});
    Editor.SetSelectedText(TWrenpadTextPieces::Prepare(blocks, Editor.Lines()->TabWidth(), false, false));
    EXPECT_TRUE(Editor.BackgroundScanRunning());
    FinishScans(Editor);
    ExpectLookupsFollowTheStore(Editor, "inserted at the top");
}

} // namespace
