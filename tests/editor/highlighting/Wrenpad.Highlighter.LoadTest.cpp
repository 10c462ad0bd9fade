// Loading definitions and themes through the highlighter's own path, as the editor control does.

#include "editor/highlighting/Wrenpad.Highlighter.Export.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include "tests/editor/highlighting/TestEditor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

// A small language with an embedded style block whose words come from an included definition.
const char *const Language = R"json({
  "Highlighter": {
    "MultiHighlighter": true,
    "Editor": {"URIOpener": "true"},
    "MainRules": {
      "Attributes": {"Element": "Editor"},
      "SubRules": {
        "Range": [
          {"Type": "BlockComment", "TokenRange": {"Open": "{", "Close": "}"}, "Attributes": {"Element": "Comment"}},
          {"TokenRange": {"Open": "<style>", "Close": "</style>"}, "Attributes": {"Element": "Editor"},
           "SubRules": {"Range": [{"File": "Style", "IncludeRange": "Style main", "ElementPrefix": ""}]}}
        ],
        "KeyList": [{"Type": "ReservedWord", "Words": ["begin", "end"], "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  },
  "CodeFolding": {"Ranges": [{"FoldRegion": [{"OpenToken": "BEGIN", "CloseToken": "END"}]}]},
  "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}]},
  "CompletionProposal": {"SkipRegion": [{"OpenToken": "{", "CloseToken": "}", "RegionType": "MultiLine"}]},
  "HighlightLine": {"Items": [{"Pattern": "^TODO", "BackgroundColor": "clYellow", "ForegroundColor": "clBlack"}]}
})json";

// The Name here is what IncludeRange "Style main" in Language asks for, and the fixture registers
// the text under "Style", the File value of that include. Changing one of these strings without
// the others breaks the embedded block.
const char *const Style = R"json({"Highlighter": {"MainRules": {"Name": "Style main",
    "SubRules": {"KeyList": [{"Type": "Attribute", "Words": ["color"], "Attributes": {"Element": "Attribute"}}]}}}})json";

// A definition that knows one word and nothing else.
const char *const Other =
    R"json({"Highlighter": {"Editor": {"URIOpener": "false"}, "MainRules": {"SubRules": {
    "KeyList": [{"Type": "ReservedWord", "Words": ["other"], "Attributes": {"Element": "ReservedWord"}}]}}}})json";

// One visible token, copied out while the highlighter stands on it. Attribute is a bare pointer to
// an object the highlighter keeps, so read it before the next load or Clear.
struct TToken
{
    QString Text;
    TWrenpadRangeType Type;
    TWrenpadHighlighterAttribute *Attribute;
};

// Walks one line from the main rules and keeps the tokens that show something. ResetRange comes
// before SetLine, so a range left open by an earlier call cannot colour this line, and calls do
// not depend on one another.
std::vector<TToken> Tokenize(TWrenpadHighlighter &AHighlighter, const QString &ALine)
{
    std::vector<TToken> result;
    AHighlighter.ResetRange();
    AHighlighter.SetLine(ALine);
    while (!AHighlighter.EndOfLine()) {
        // Blank tokens are dropped here, so the indexes in the tests count visible tokens. Next
        // still has to run for them, or the loop would stay on the first space.
        if (!AHighlighter.GetToken().trimmed().isEmpty())
            result.push_back(
                {AHighlighter.GetToken(), AHighlighter.TokenType(), AHighlighter.TokenAttribute()});
        AHighlighter.Next();
    }
    return result;
}

// "text:type" of every token that is not blank.
QStringList Types(TWrenpadHighlighter &AHighlighter, const QString &ALine)
{
    // The number is the enum value of the type: a reserved word gives "begin:16", the included
    // attribute word "color:4", and text without a type of its own ends in ":0".
    QStringList result;
    for (const TToken &t : Tokenize(AHighlighter, ALine))
        result << t.Text + u':' + QString::number(int(t.Type));
    return result;
}

// Gives each test a fake editor, a highlighter bound to it and a scratch directory. The tests load
// through Write or LoadText, then look both at the tokens and at what the load did to the editor.
class HighlighterLoad : public ::testing::Test
{
protected:
    TTestEditor Editor;
    // Takes the address of Editor, so it has to be declared after it: members are built in this
    // order and destroyed in reverse, which keeps the editor alive for as long as the highlighter.
    TWrenpadHighlighter Highlighter{&Editor};
    QTemporaryDir Dir;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // into a directory that does not exist.
        ASSERT_TRUE(Dir.isValid());
        Editor.Streams[QStringLiteral("Style")] = Style;
    }
    // Returns the full path of the new file. The QFile is closed by its destructor on return, so
    // the bytes are on disk before the caller hands the path to a loader.
    QString Write(const QString &AName, const QByteArray &AText)
    {
        const QString name = Dir.filePath(AName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
        return name;
    }
    void LoadText(const QByteArray &AText, const QString &AName = QStringLiteral("Text"))
    {
        // QBuffer wants a pointer to a byte array it may change, hence the copy. Both locals live
        // until LoadFromStream returns or throws.
        QByteArray bytes = AText;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Highlighter.LoadFromStream(&buffer, AName);
    }
};

TEST_F(HighlighterLoad, AFileWithAnIncludeLoadsAndTokenizes)
{
    Editor.EditorColors.SetEditorReservedWordForeground(TColor(0x00123456));
    Highlighter.LoadFromFile(Write(QStringLiteral("Small.json"), Language));
    EXPECT_TRUE(Highlighter.Loaded());
    EXPECT_FALSE(Highlighter.Loading());
    // The name is the file name without directory and extension: "Small.json" becomes "Small".
    EXPECT_EQ(Highlighter.Name(), QStringLiteral("Small"));
    EXPECT_EQ(Editor.Rescans, 1);
    EXPECT_EQ(Editor.FoldingInitialized, 1);

    const std::vector<TToken> tokens = Tokenize(Highlighter, QStringLiteral("begin {note} end"));
    // The five are "begin", "{", "note", "}" and "end", the two spaces having been dropped. Index
    // 2 is therefore the text inside the comment, not its brace.
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].Text, QStringLiteral("begin"));
    EXPECT_EQ(tokens[0].Type, TWrenpadRangeType::ttReservedWord);
    // The rule attributes take their colours from the editor's theme at load time.
    EXPECT_EQ(tokens[0].Attribute->Foreground(), TColor(0x00123456));
    // Nothing in this test sets a style. Bold is what the editor's font styles hold for reserved
    // words by default.
    EXPECT_EQ(tokens[0].Attribute->FontStyles(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(tokens[2].Type, TWrenpadRangeType::ttBlockComment);
    // The included definition's word is known inside the embedded block only.
    EXPECT_EQ(Types(Highlighter, QStringLiteral("<style>color")),
              QStringList({QStringLiteral("<style>:0"), QStringLiteral("color:4")}));
    EXPECT_EQ(Types(Highlighter, QStringLiteral("color")), QStringList({QStringLiteral("color:0")}));

    ASSERT_EQ(Highlighter.CodeFoldingRangeCount(), 1);
    // Fatal, like the count before it, because the next line indexes into the region.
    ASSERT_EQ(Highlighter.CodeFoldingRegions()[0]->Count(), 1);
    EXPECT_EQ(Highlighter.CodeFoldingRegions()[0]->Items(0).OpenToken, QStringLiteral("BEGIN"));
    ASSERT_EQ(Highlighter.CompletionProposalSkipRegions().Count(), 1);
    EXPECT_EQ(Highlighter.MatchingPairs().size(), 1u);
    EXPECT_TRUE(Editor.URIOpener);
    EXPECT_EQ(Editor.EditorHighlightLine.Items().Count(), 1);

    // Loading another definition replaces all of it; Clear empties the regions.
    LoadText(Other, QStringLiteral("Other"));
    EXPECT_EQ(Types(Highlighter, QStringLiteral("other begin")),
              QStringList({QStringLiteral("other:16"), QStringLiteral("begin:0")}));
    // Other has no CodeFolding, CompletionProposal or HighlightLine section, so these counts reach
    // zero only if the load removes what Language had put there.
    EXPECT_EQ(Highlighter.CodeFoldingRangeCount(), 0);
    EXPECT_EQ(Highlighter.CompletionProposalSkipRegions().Count(), 0);
    EXPECT_FALSE(Editor.URIOpener);
    EXPECT_EQ(Editor.EditorHighlightLine.Items().Count(), 0);
    // Brings the regions back first; after Other they are already empty and the checks on Clear
    // would prove nothing.
    LoadText(Language);
    Highlighter.Clear();
    EXPECT_EQ(Highlighter.CodeFoldingRangeCount(), 0);
    EXPECT_EQ(Highlighter.CompletionProposalSkipRegions().Count(), 0);
    EXPECT_TRUE(Highlighter.MatchingPairs().empty());
}

TEST_F(HighlighterLoad, TheJSONPropertyLoadsLikeAStream)
{
    // The property holds a list of lines, so the text is cut at its newlines. Setting it does not
    // stand in for the load, which LoadFromJSON performs as a separate step.
    Highlighter.SetJSON(QString::fromUtf8(Language).split(u'\n'));
    Highlighter.LoadFromJSON();
    EXPECT_EQ(Types(Highlighter, QStringLiteral("end")), QStringList({QStringLiteral("end:16")}));
    EXPECT_EQ(Highlighter.CodeFoldingRangeCount(), 1);
}

// Loads a good definition, then runs several broken ones over it. After each failure the tokens,
// regions and editor switches must be those of the good definition, whichever stage the import had
// reached.
TEST_F(HighlighterLoad, AFailedImportKeepsThePreviousDefinitionWorking)
{
    LoadText(Language);
    // The line touches a reserved word, a block comment and the included word, so one comparison
    // covers the main rules, a range and the embedded definition.
    const QStringList before = Types(Highlighter, QStringLiteral("begin {x} <style>color"));
    // Pins the baseline itself. Without it, the comparisons in the loop could succeed between two
    // equally broken results.
    ASSERT_EQ(before.first(), QStringLiteral("begin:16"));
    const struct
    {
        const char *Text;
        // Compared in full. Syntax errors carry a line and column counted from one: in the first
        // case the 9 is the 29th character. Errors in well-formed JSON carry the "Error in
        // highlighter import" prefix instead.
        const char *Message;
    } cases[] = {
        {"{\"Highlighter\": {\"Sample\": [9]}}",
         "JSON parse error on line 1 column 29: Numbers are not supported; write them as strings"},
        {"[]", "Error in highlighter import: The root of the document is not an object"},
        // Errors found after the rules, fold regions and editor switches were read.
        {R"json({"Highlighter": {"Editor": {"URIOpener": "false"}, "MainRules": {"SubRules": {"KeyList": [{"Words": ["x"]}]}}},
          "CodeFolding": {"Ranges": [{"FoldRegion": [{"OpenToken": "(", "CloseToken": ")"}]}]},
          "HighlightLine": {"Items": [{"BackgroundColor": "blue"}]}})json",
         "Error in highlighter import: 'blue' is not a valid integer value"},
        {R"json({"Highlighter": {"MultiHighlighter": true, "MainRules": {"SubRules": {"Range": [
            {"TokenRange": {"Open": "<"}, "SubRules": {"Range": [{"File": "Broken", "IncludeRange": "x"}]}}]}}}})json",
         "JSON parse error on line 1 column 2: Unexpected end of text"},
    };
    // The last case includes this one-character text. Its reader runs out after the brace, so the
    // message speaks of column 2 of the included text, not of a place in the outer definition.
    Editor.Streams[QStringLiteral("Broken")] = "{";
    // The cases share one highlighter, so each also starts from the state that the failure before
    // it left behind.
    for (const auto &c : cases) {
        // Cleared per case, so that the 1 expected below is the rebuild belonging to this failure
        // and not a sum over the earlier ones.
        Editor.FoldingInitialized = 0;
        try {
            LoadText(c.Text, QStringLiteral("Broken"));
            // Reached only when the load did not throw; without it a text that loads by mistake
            // would skip the message check unnoticed.
            ADD_FAILURE() << c.Text;
        } catch (const EJSONImportException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message)) << c.Text;
        }
        EXPECT_FALSE(Highlighter.Loading());
        // Still loaded: the control tokenizes with a definition only while it reports one.
        EXPECT_TRUE(Highlighter.Loaded()) << c.Text;
        EXPECT_EQ(Types(Highlighter, QStringLiteral("begin {x} <style>color")), before) << c.Text;
        ASSERT_EQ(Highlighter.CodeFoldingRangeCount(), 1);
        // The third case reads a region opening with "(" before it fails, so "BEGIN" shows that
        // the old region is in place and not the half-imported one.
        EXPECT_EQ(Highlighter.CodeFoldingRegions()[0]->Items(0).OpenToken, QStringLiteral("BEGIN"));
        EXPECT_EQ(Highlighter.CompletionProposalSkipRegions().Count(), 1);
        EXPECT_EQ(Highlighter.MatchingPairs().size(), 1u);
        // Language has a single range of type BlockComment, "{" to "}", and it accounts for both
        // entries.
        EXPECT_EQ(Highlighter.Comments().BlockComments().size(), 2);
        // The editor keeps the definition's switches and builds its folding again.
        EXPECT_TRUE(Editor.URIOpener);
        // The third case also switches URIOpener to "false" and fails inside HighlightLine, so the
        // switch and the single item must have been put back.
        EXPECT_EQ(Editor.EditorHighlightLine.Items().Count(), 1);
        EXPECT_EQ(Editor.FoldingInitialized, 1);
    }
}

// Colours are written as $00BBGGRR, so $00FF0000 is pure blue, and several font styles share one
// string with semicolons between them.
const char *const Theme = R"json({"Theme": {
  "Colors": {"EditorReservedWordForeground": "$00FF0000", "EditorBackground": "clWhite"},
  "Fonts": {"Text": "Mono Test"},
  "FontSizes": {"Text": "13"},
  "Styles": [{"Name": "ReservedWord", "Style": "Italic;Underline"}]}})json";

TEST_F(HighlighterLoad, ThemesLoadIntoTheEditorAndTheAttributesAndSaveAgain)
{
    // The definition goes in first, so that its attributes already exist when the theme arrives
    // and have to be recoloured in place.
    LoadText(Language);
    TWrenpadHighlighterColors &colors = Highlighter.Colors();
    colors.LoadFromFile(Write(QStringLiteral("Theme.json"), Theme));
    EXPECT_FALSE(Highlighter.Loading());
    EXPECT_EQ(Editor.EditorColors.EditorReservedWordForeground(), TColor(0x00FF0000));
    EXPECT_EQ(Editor.EditorFonts.Text().Name(), QStringLiteral("Mono Test"));
    EXPECT_EQ(Editor.EditorFonts.Text().Size(), 13);
    // A lower bound, because a theme touches several parts of the editor and the number of
    // notifications is not part of what is promised.
    EXPECT_GE(Editor.Repaints, 1);
    EXPECT_GE(Editor.SizeChanges, 1);
    const TFontStyles italicUnderline{TFontStyle::fsItalic, TFontStyle::fsUnderline};
    ASSERT_TRUE(colors.Elements().contains(QStringLiteral("ReservedWord")));
    EXPECT_EQ(colors.Elements().value(QStringLiteral("ReservedWord")).FontStyles, italicUnderline);
    // The same count that ThemeElements is held to in the theme tests.
    EXPECT_EQ(colors.Elements().size(), 20);
    // The loaded definition's attributes follow the new theme at once.
    TWrenpadHighlighterAttribute *word = Tokenize(Highlighter, QStringLiteral("begin"))[0].Attribute;
    EXPECT_EQ(word->Foreground(), TColor(0x00FF0000));
    EXPECT_EQ(word->FontStyles(), italicUnderline);

    // Saved and loaded into another editor, the theme gives the same colours and styles.
    const QString saved = Dir.filePath(QStringLiteral("Saved.json"));
    colors.SaveToFile(saved);
    // A fresh editor with default colours, and no definition is loaded into its highlighter: a
    // theme can be read without one.
    TTestEditor otherEditor;
    TWrenpadHighlighter other(&otherEditor);
    other.Colors().LoadFromFile(saved);
    EXPECT_EQ(otherEditor.EditorColors.EditorReservedWordForeground(), TColor(0x00FF0000));
    EXPECT_EQ(otherEditor.EditorFontStyles.ReservedWord(), italicUnderline);
    EXPECT_EQ(otherEditor.EditorFonts.Text().Name(), QStringLiteral("Mono Test"));

    // Defaults put the editor's colours back, and the attributes with them.
    colors.SetDefaults();
    // A newly built TWrenpadColors supplies the defaults, so the test needs no colour values of
    // its own.
    EXPECT_EQ(Editor.EditorColors.EditorReservedWordForeground(),
              TWrenpadColors().EditorReservedWordForeground());
    EXPECT_EQ(Tokenize(Highlighter, QStringLiteral("begin"))[0].Attribute->Foreground(),
              TWrenpadColors().EditorReservedWordForeground());
    EXPECT_FALSE(Highlighter.Loading());
}

TEST_F(HighlighterLoad, ABrokenThemeRaisesWithLoadingCleared)
{
    // The bracket is closed by a brace, so parsing fails before a colour is read.
    QByteArray bytes("{\"Theme\": {\"Colors\": [}");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(Highlighter.Colors().LoadFromStream(&buffer), EJSONImportException);
    EXPECT_FALSE(Highlighter.Loading());
    // EXPECT_THROW accepts types derived from Exception as well, so this pins no particular class
    // for a file that cannot be opened.
    EXPECT_THROW(Highlighter.Colors().LoadFromFile(Dir.filePath(QStringLiteral("missing.json"))), Exception);
    // Without an editor there is no theme to save.
    TWrenpadHighlighter alone;
    // The path itself is writable, which leaves the absent editor as the reason for the error.
    EXPECT_THROW(alone.Colors().SaveToFile(Dir.filePath(QStringLiteral("t.json"))), EJSONExportException);
}

} // namespace
