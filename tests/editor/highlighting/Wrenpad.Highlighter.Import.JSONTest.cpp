/*
 * Feeds small JSON definitions to the importer and checks what it leaves behind in three places:
 * the rules and pairs in the highlighter, the fold and skip regions in the folding object, and the
 * switches and line highlights in the editor. Each test goes through Import(), which runs one text
 * from memory, and some then tokenize a line to see the rules at work. Includes are answered from
 * the editor's Streams map, so a test fills it before importing. Error cases compare the exact
 * message and, for some, that the earlier rules still apply. The last test calls the importer's
 * text conversion helpers directly, without an editor.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"

#include "editor/highlighting/Wrenpad.Highlighter.h"

#include "tests/editor/highlighting/TestEditor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QMap>

namespace {

// An editor without text that loads colours only.
class TFakeEditor : public TTestEditor
{
public:
    TFakeEditor()
    {
        HasText = false;
        URIOpener = true;
        EditorOptions = TWrenpadOptions{TWrenpadOption::eoLoadColors};
    }
};

// googletest builds a new fixture for each test, so state never leaks between tests, but
// successive Import() calls inside one test work on the same editor, highlighter and folding. The
// editor is declared first because the highlighter is constructed with its address.
class HighlighterImport : public ::testing::Test
{
protected:
    TFakeEditor Editor;
    TWrenpadHighlighter Highlighter{&Editor};
    TWrenpadHighlighterFolding Folding;

    void Import(const char *AText)
    {
        // QBuffer works on this array through a pointer, so the array has to outlive the import.
        // The importer itself is a temporary, and an exception it throws passes straight on to the
        // test.
        QByteArray bytes(AText);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TWrenpadHighlighterImportJSON(&Highlighter, &Folding).ImportFromStream(&buffer);
    }
    // The token types of a line, "text:ordinal" each.
    QStringList Tokens(const QString &ALine)
    {
        QStringList result;
        // Without the reset the line would start in whatever range the previous line ended in,
        // such as an open block comment.
        Highlighter.ResetRange();
        Highlighter.SetLine(ALine);
        while (!Highlighter.EndOfLine()) {
            // Empty tokens are left out of the result, but Next() still has to run for them or the
            // loop would not advance.
            if (Highlighter.TokenLength() > 0)
                result << Highlighter.GetToken() + u':' + QString::number(int(Highlighter.TokenType()));
            Highlighter.Next();
        }
        return result;
    }
};

const char *const Pascal = R"json({
  "Highlighter": {
    "Sample": ["begin\r\n", "end"],
    "Editor": {"URIOpener": "TRUE", "TextFolding": "1"},
    "MainRules": {
      "Attributes": {"Element": "Editor"},
      "SubRules": {
        "Range": [
          {"Type": "BlockComment", "TokenRange": {"Open": "{", "Close": "}"}, "Attributes": {"Element": "Comment"}},
          {"Type": "Tag", "TokenRange": {"Open": "<", "Close": ">", "OpenBreakType": "Other"}},
          {"Type": "LineComment", "TokenRange": {"Open": "//"}, "Properties": {"CloseOnEndOfLine": true},
           "Attributes": {"Element": "Comment", "EscapeChar": ""}}
        ],
        "KeyList": [{"Type": "ReservedWord", "Words": ["begin", "end"], "Attributes": {"Element": "ReservedWord"}}],
        "Set": null
      }
    }
  },
  "CodeFolding": {"Ranges": [{"Options": {"EscapeChar": "\\"},
    "SkipRegion": [{"OpenToken": "'", "CloseToken": "'", "RegionType": "SingleLineString", "NextCharIsNot": "x"},
                   {"OpenToken": "(*", "CloseToken": "*)", "RegionType": "MultiLine"}],
    "FoldRegion": [{"OpenToken": "BEGIN", "CloseToken": "END", "Properties": {"SharedClose": true}},
                   {"OpenToken": "CASE", "CloseToken": "END", "Properties": {"BreakCharFollows": false, "ShowGuideLine": "False"}}],
    "VoidElements": ["br", "BR", "area"]}]},
  "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}]},
  "CompletionProposal": {"SkipRegion": [{"OpenToken": "{", "CloseToken": "}", "RegionType": "MultiLine"}]},
  "HighlightLine": {"Items": [{"Pattern": "^TODO", "BackgroundColor": "clYellow", "ForegroundColor": "", "IgnoreCase": true},
                              {"Pattern": "x", "Element": "Method"}]}
})json";

TEST_F(HighlighterImport, ReadsRulesRegionsPairsAndDefaults)
{
    // Switched off first, so that the Visible() check further down shows that the import turned
    // folding on.
    Editor.EditorCodeFolding.SetVisible(false);
    Import(Pascal);
    // The array's pieces are joined without a separator; the line break comes from the first piece
    // itself.
    EXPECT_EQ(Highlighter.Sample(), QStringLiteral("begin\r\nend"));
    EXPECT_TRUE(Editor.URIOpener);
    EXPECT_FALSE(Editor.EditorCodeFolding.Outlining());
    EXPECT_TRUE(Editor.EditorCodeFolding.TextFolding().Active());

    TWrenpadRange *main = Highlighter.MainRules();
    ASSERT_EQ(main->RangeCount(), 3);
    EXPECT_EQ(main->GetRange(0)->TokenType(), TWrenpadRangeType::ttBlockComment);
    EXPECT_EQ(main->GetRange(1)->TokenType(), TWrenpadRangeType::ttUnspecified);      // "Tag" is no type
    EXPECT_EQ(main->GetRange(0)->OpenToken().BreakType(), TWrenpadBreakType::btTerm); // missing = Term
    // An unknown name such as "Other" gives btUnspecified, unlike a missing one, which gives
    // btTerm.
    EXPECT_EQ(main->GetRange(1)->OpenToken().BreakType(), TWrenpadBreakType::btUnspecified);
    EXPECT_EQ(main->GetRange(2)->Attribute()->EscapeChar(), QChar(0));
    EXPECT_TRUE(main->GetRange(2)->CloseOnEndOfLine());
    EXPECT_EQ(main->GetKeyList(0)->KeyList(), (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    // The comment tokens are gathered from the ranges: "{" to "}" counts as a block comment and
    // "//" as a line comment.
    EXPECT_TRUE(Highlighter.Comments().BlockCommentsFound());
    EXPECT_EQ(Highlighter.Comments().LineComments(), QStringList{QStringLiteral("//")});

    ASSERT_EQ(Folding.CodeFoldingRangeCount(), 1);
    TWrenpadCodeFoldingRegion &region = *Folding.CodeFoldingRegions[0];
    EXPECT_EQ(region.EscapeChar, QChar(u'\\'));
    ASSERT_EQ(region.SkipRegions().Count(), 2);
    EXPECT_EQ(region.SkipRegions().SkipRegionItems(0).RegionType,
              TWrenpadSkipRegionItemType::ritSingleLineString);
    EXPECT_EQ(region.SkipRegions().SkipRegionItems(0).SkipIfNextCharIsNot, QChar(u'x'));
    // "MultiLine" stays a skip region of comment type here; with cfoFoldMultilineComments set it
    // becomes a fold region, as a later test shows.
    EXPECT_EQ(region.SkipRegions().SkipRegionItems(1).RegionType,
              TWrenpadSkipRegionItemType::ritMultiLineComment);
    ASSERT_EQ(region.Count(), 2);
    EXPECT_TRUE(region.Items(0).SharedClose);
    // The first region names neither ShowGuideLine nor BreakCharFollows, so these two lines check
    // that both default to true; the second region turns both off.
    EXPECT_TRUE(region.Items(0).ShowGuideLine);
    EXPECT_TRUE(region.Items(0).BreakCharFollows);
    EXPECT_FALSE(region.Items(1).BreakCharFollows);
    EXPECT_FALSE(region.Items(1).ShowGuideLine);
    // The key character sets hold the characters that tokens begin with: 'B' from "BEGIN", 'E'
    // from "END" and '(' from the skip region "(*".
    EXPECT_TRUE(Highlighter.FoldOpenKeyChars().test('B'));
    EXPECT_TRUE(Highlighter.FoldCloseKeyChars().test('E'));
    EXPECT_TRUE(Highlighter.SkipOpenKeyChars().test('('));
    EXPECT_TRUE(Editor.EditorCodeFolding.Visible());
    // The list comes out sorted and without duplicates that differ only in case: "br", "BR",
    // "area" becomes "area", "br".
    EXPECT_EQ(*Highlighter.CodeFoldingVoidElements(),
              (QStringList{QStringLiteral("area"), QStringLiteral("br")}));

    ASSERT_EQ(Highlighter.MatchingPairs().size(), 1u);
    EXPECT_EQ(Folding.CompletionProposalSkipRegions.Count(), 1);

    ASSERT_EQ(Editor.EditorHighlightLine.Items().Count(), 2);
    EXPECT_TRUE(Editor.EditorHighlightLine.Active());
    const TWrenpadHighlightLineItem &todo = Editor.EditorHighlightLine.Items().Items(0);
    EXPECT_TRUE(todo.Imported);
    EXPECT_EQ(todo.Background(), clYellow);
    EXPECT_EQ(todo.Foreground(), clDefault);
    // An item that names an element instead of a colour takes the editor's own colour for it.
    EXPECT_EQ(Editor.EditorHighlightLine.Items().Items(1).Foreground(),
              Editor.EditorColors.EditorMethodForeground());

    EXPECT_EQ(Highlighter.Colors().Elements().size(), 20);
    // 16 is the ordinal of the reserved word type, so reordering the enumeration changes the
    // expected text here and in the failed import test.
    EXPECT_EQ(Tokens(QStringLiteral("begin x")).first(), QStringLiteral("begin:16"));
}

TEST_F(HighlighterImport, NoCodeFoldingOrBythonFalseTurnsFoldingOff)
{
    // Three ways to end without folding: no section at all, a section with no ranges, and a range
    // that has a fold region but sets BythonPreprocessor to false.
    for (const char *text : {"{}", "{\"CodeFolding\": {\"Ranges\": []}}",
                             "{\"CodeFolding\": {\"Ranges\": [{\"Options\": {\"BythonPreprocessor\": false},"
                             " \"FoldRegion\": [{\"OpenToken\": \"A\", \"CloseToken\": \"B\"}]}]}}"}) {
        // Both switches are set again for each text, because the previous import cleared them and
        // the checks would otherwise pass on leftovers.
        Editor.EditorCodeFolding.SetVisible(true);
        Editor.URIOpener = true;
        Import(text);
        EXPECT_FALSE(Editor.EditorCodeFolding.Visible()) << text;
        EXPECT_FALSE(Editor.URIOpener) << text;
    }
}

TEST_F(HighlighterImport, WithFoldMultilineCommentsAMultiLineSkipRegionFolds)
{
    // The option has to be set before the import, which decides while reading whether a multi-line
    // comment goes to the fold or the skip regions.
    Editor.EditorCodeFolding.SetOption(TWrenpadCodeFoldingOption::cfoFoldMultilineComments, true);
    Import(
        R"json({"CodeFolding": {"Ranges": [{"SkipRegion": [{"OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine"},
                                                          {"OpenToken": "\"", "CloseToken": "\""}]}]}})json");
    const TWrenpadCodeFoldingRegion &region = *Folding.CodeFoldingRegions[0];
    ASSERT_EQ(region.Count(), 1);
    EXPECT_EQ(region.Items(0).OpenToken, QStringLiteral("/*"));
    // The comment region moves rather than being copied: it folds without nested regions, and '/'
    // is a fold key character but no longer a skip one. The quote region, which gives no
    // RegionType, stays behind as a multi-line string.
    EXPECT_TRUE(region.Items(0).NoSubs);
    ASSERT_EQ(region.SkipRegions().Count(), 1);
    EXPECT_EQ(region.SkipRegions().SkipRegionItems(0).RegionType,
              TWrenpadSkipRegionItemType::ritMultiLineString);
    EXPECT_TRUE(Highlighter.FoldOpenKeyChars().test('/'));
    EXPECT_FALSE(Highlighter.SkipOpenKeyChars().test('/'));
}

TEST_F(HighlighterImport, IncludesAddTheIncludedRulesAndAMissingStreamAddsNothing)
{
    // The key is the name that the "File" entries below ask for. This definition offers a main
    // rule set, a named range inside it and a matching pair, each of which is included in its own
    // way.
    Editor.Streams[QStringLiteral("CSS")] = R"json({"Highlighter": {"MainRules": {"Name": "CSS main",
        "SubRules": {"KeyList": [{"Words": ["color"], "Attributes": {"Element": "ReservedWord"}}],
                     "Range": [{"Name": "Value", "TokenRange": {"Open": ":", "Close": ";"}}]}}},
        "MatchingPair": {"Pairs": [{"OpenToken": "[", "CloseToken": "]"}]}})json";
    Import(R"json({"Highlighter": {"MultiHighlighter": true, "MainRules": {"SubRules": {"Range": [
        {"TokenRange": {"Open": "<style>", "Close": "</style>"}, "SubRules": {"Range": [
            {"File": "CSS", "IncludeRange": "CSS main", "ElementPrefix": "Css"},
            {"File": "CSS", "IncludeRange": "Value"},
            {"File": "Missing", "IncludeRange": "x"}]}}]}}},
        "MatchingPair": {"Pairs": [{"File": "CSS"}, {"File": "Missing", "OpenToken": "(", "CloseToken": ")"}]}})json");
    TWrenpadRange *style = Highlighter.MainRules()->GetRange(0);
    // The included main rules' key list and range join the including range, beside three ranges of
    // their own: an empty one, the named range, and an empty one for the missing stream.
    ASSERT_EQ(style->KeyListCount(), 1);
    // ElementPrefix is put before the included element's name: "Css" and "ReservedWord" give
    // "CssReservedWord".
    EXPECT_EQ(style->GetKeyList(0)->Attribute()->Element(), QStringLiteral("CssReservedWord"));
    ASSERT_EQ(style->RangeCount(), 4);
    EXPECT_EQ(style->GetRange(0)->OpenToken().GetSymbol(0), QStringLiteral(":")); // from the main rules
    EXPECT_EQ(style->GetRange(1)->OpenToken().GetSymbol(0), QString());
    EXPECT_EQ(style->GetRange(2)->OpenToken().GetSymbol(0), QStringLiteral(":"));
    EXPECT_EQ(style->GetRange(3)->OpenToken().GetSymbol(0), QString());
    // The file's pairs come before the entry that names it, and that entry still adds a pair of
    // its own: "[" from CSS, then an empty one, then "(". The missing file adds nothing but does
    // not stop its entry's own tokens from being read.
    ASSERT_EQ(Highlighter.MatchingPairs().size(), 3u);
    EXPECT_EQ(Highlighter.MatchingPairs()[0].OpenToken, QStringLiteral("["));
    EXPECT_EQ(Highlighter.MatchingPairs()[1].OpenToken, QString()); // the pair that only names a File
    EXPECT_EQ(Highlighter.MatchingPairs()[2].OpenToken, QStringLiteral("("));

    // A definition that includes itself is an error, not an endless recursion.
    Editor.Streams[QStringLiteral("Self")] =
        R"json({"Highlighter": {"MultiHighlighter": true, "MainRules": {"SubRules": {"Range": [{"Name": "x", "File": "Self", "IncludeRange": "x"}]}}}})json";
    EXPECT_THROW(Import(Editor.Streams[QStringLiteral("Self")].constData()), EJSONImportException);
}

TEST_F(HighlighterImport, ErrorsAndAFailedImportKeepsThePreviousDefinition)
{
    Import(Pascal);
    // The line passes through a keyword and a block comment, so its tokens change if either the
    // key list or the ranges are lost.
    const QStringList before = Tokens(QStringLiteral("begin {x} end"));
    // The first message comes from parsing and has no import prefix; column 29 is the digit 9
    // itself, counted from 1. The second text parses, and fails only because its root is an array.
    const struct
    {
        const char *Text;
        const char *Message;
    } cases[] = {
        {"{\"Highlighter\": {\"Sample\": [9]}}",
         "JSON parse error on line 1 column 29: Numbers are not supported; write them as strings"},
        {"[]", "Error in highlighter import: The root of the document is not an object"},
    };
    for (const auto &c : cases) {
        try {
            Import(c.Text);
            // Reached only when no exception was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.Text;
        } catch (const EJSONImportException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
        EXPECT_EQ(Tokens(QStringLiteral("begin {x} end")), before);
    }
    // Shows that the compared tokens came from the imported rules, so that equal results above are
    // not just two uncoloured lines.
    EXPECT_EQ(before.first(), QStringLiteral("begin:16"));

    // These texts are valid JSON whose content has the wrong shape, so the error arises while the
    // sections are read and carries the import prefix. "blue" is not a known colour name and is
    // then tried as a number.
    const struct
    {
        const char *Text;
        const char *Message;
    } importErrors[] = {
        {"{\"Highlighter\": []}", "\"Highlighter\" is not an object"},
        {"{\"Highlighter\": {\"MainRules\": {\"SubRules\": {\"Other\": {}}}}}",
         "\"Other\" of \"SubRules\" is not an array"},
        {"{\"HighlightLine\": {\"Items\": [{\"BackgroundColor\": \"blue\"}]}}",
         "'blue' is not a valid integer value"},
    };
    for (const auto &c : importErrors) {
        try {
            Import(c.Text);
            ADD_FAILURE() << c.Text;
        } catch (const EJSONImportException &e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Error in highlighter import: ") + QString::fromUtf8(c.Message));
        }
    }
}

TEST(JSONTextConventions, TextBooleansAndCharacterSets)
{
    EXPECT_TRUE(JSONTextToBoolean(QStringLiteral("TRUE"), false));
    EXPECT_FALSE(JSONTextToBoolean(QStringLiteral("False"), true));
    EXPECT_TRUE(JSONTextToBoolean(QStringLiteral("2"), false));
    EXPECT_FALSE(JSONTextToBoolean(QStringLiteral("0"), true));
    // Text that is neither a boolean word nor a number returns the second argument, so "yes" gives
    // true or false depending on that default. Numbers count as true unless they are zero, as "2"
    // shows.
    EXPECT_TRUE(JSONTextToBoolean(QStringLiteral("yes"), true));
    EXPECT_FALSE(JSONTextToBoolean(QStringLiteral("yes"), false));
    // The set holds 8-bit characters, so U+0141 lands on 0x41, the letter 'A'; together with 'a'
    // (0x61) that makes two members.
    const TWrenpadCharSet set = JSONTextToCharSet(QStringLiteral("a\u0141"));
    EXPECT_TRUE(set.test('a'));
    EXPECT_TRUE(set.test(0x41)); // the low 8 bits of U+0141
    EXPECT_EQ(set.count(), 2u);
}

} // namespace
