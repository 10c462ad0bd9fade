// Highlighter definitions and colour themes loaded into a real control.

#include "editor/control/Wrenpad.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Reserved words and block comments; its single word list comes from an included definition.
const char *const DefinitionLanguage = R"json({
  "Highlighter": {
    "Editor": {"URIOpener": "true"},
    "MainRules": {
      "SubRules": {
        "Range": [{"Type": "BlockComment", "TokenRange": {"Open": "{", "Close": "}"},
                   "Attributes": {"Element": "Comment"}}],
        "KeyList": [{"Type": "ReservedWord", "Words": ["begin", "end"], "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  },
  "Colors": {"Theme": {"Colors": {"EditorBackground": "$00102030"}}}
})json";

// Has "Theme" at the top level, whereas the definition above nests it under "Colors"; this is the
// form that the colour import reads on its own.
const char *const Theme = R"json({"Theme": {"Colors": {"EditorBackground": "$00332211"}}})json";

// Load sends a definition through the same stream interface a file would use, and Tokens shows
// what the control's tokenizer makes of a line afterwards. Each test starts with a fresh control
// that has no definition.
class WrenpadDefinitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.show();
        // The text is in place before a definition arrives, so each Load runs on a control that
        // already has lines.
        Editor.Lines()->SetText(QStringLiteral("begin\r\n{note}\r\nend"));
    }

    void Load(const QByteArray &AText)
    {
        // QBuffer needs a writable array and does not own it. The copy is declared before the
        // buffer and therefore outlives it.
        QByteArray bytes = AText;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Small"));
    }

    // "text:type" of the non-blank tokens of a line, read through the control's tokenizer.
    QStringList Tokens(const QString &ALine)
    {
        IWrenpadHighlighter &h = Editor.Highlighter();
        QStringList result;
        // Starts each line from the outermost range. Without it an unclosed "{" or "<" from an
        // earlier call could carry over and change the types of this line.
        h.ResetRange();
        h.SetLine(ALine);
        while (!h.EndOfLine()) {
            // Blank tokens are left out of the result only; Next still has to run for them, or the
            // loop would not end.
            if (!h.TokenView().trimmed().isEmpty())
                result << h.TokenView().toString() + u':' + QString::number(int(h.TokenType()));
            h.Next();
        }
        return result;
    }

    TWrenpad Editor;
};

TEST_F(WrenpadDefinitionTest, DefinitionLoadsIntoTheControlAndTokenizes)
{
    // Checks by a cast across interfaces that the object behind the highlighter's editor pointer
    // also implements the definition interface.
    ASSERT_NE(dynamic_cast<IWrenpadDefinitionEditor *>(Editor.HighlighterDefinition().Editor()), nullptr);
    Load(DefinitionLanguage);
    EXPECT_TRUE(Editor.Highlighter().Loaded());
    EXPECT_FALSE(Editor.Highlighter().PlainText());
    const QStringList tokens = Tokens(QStringLiteral("begin {x} foo"));
    // Only a minimum is required, since the number of tokens inside the braces is not fixed here.
    // The checks use the first, second and last token, which do not depend on it.
    ASSERT_GE(tokens.size(), 3);
    EXPECT_EQ(tokens.front(), QStringLiteral("begin:%1").arg(int(TWrenpadRangeType::ttReservedWord)));
    EXPECT_EQ(tokens[1], QStringLiteral("{:%1").arg(int(TWrenpadRangeType::ttBlockComment)));
    EXPECT_EQ(tokens.back(), QStringLiteral("foo:%1").arg(int(TWrenpadRangeType::ttUnspecified)));
    // The definition's editor switches reach the control.
    EXPECT_TRUE(Editor.URIOpener());
}

TEST_F(WrenpadDefinitionTest, FailedLoadKeepsThePreviousDefinition)
{
    Load(DefinitionLanguage);
    // The text breaks off after "MainRules", but the switch set to "false" stands before the
    // break. A load that applied values while still reading would leave URIOpener off.
    EXPECT_ANY_THROW(Load(R"json({"Highlighter": {"Editor": {"URIOpener": "false"}, "MainRules": )json"));
    // The rules and the editor switches of the previous definition stay.
    TWrenpadHighlighter &definition = Editor.HighlighterDefinition();
    // Goes back to the outermost range of the kept rules, so that "begin" is read as it would be
    // at the start of a document.
    definition.ResetRange();
    definition.SetLine(QStringLiteral("begin"));
    EXPECT_EQ(definition.TokenType(), TWrenpadRangeType::ttReservedWord);
    EXPECT_TRUE(Editor.URIOpener());
}

TEST_F(WrenpadDefinitionTest, IncludedDefinitionsComeFromTheControlsEvent)
{
    const char *const words =
        R"json({"Highlighter": {"MainRules": {"Name": "Words main", "SubRules": {"KeyList": [
        {"Type": "Attribute", "Words": ["color"], "Attributes": {"Element": "Attribute"}}]}}}})json";
    const char *const includer =
        R"json({"Highlighter": {"MultiHighlighter": true, "MainRules": {"SubRules": {"Range": [
        {"TokenRange": {"Open": "<", "Close": ">"},
         "SubRules": {"Range": [{"File": "Words", "IncludeRange": "Words main", "ElementPrefix": ""}]}}]}}}})json";
    QStringList asked;
    Editor.OnCreateHighlighterStream = [&](TCustomWrenpad *, const QString &AName,
                                           std::unique_ptr<QIODevice> &AStream) {
        // Names are recorded before the test for "Words", so requests the handler does not serve
        // are seen too. For those the stream stays empty, and the direct call with "None" below
        // returns null.
        asked << AName;
        if (AName != QStringLiteral("Words"))
            return;
        // The buffer keeps its own copy of the text and is opened before it is moved out, so the
        // receiver gets a readable stream that it owns.
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(words);
        buffer->open(QIODevice::ReadOnly);
        AStream = std::move(buffer);
    };
    EXPECT_EQ(Editor.CreateHighlighterStream(QStringLiteral("None")), nullptr);
    Load(includer);
    // Asks for containment and not equality, because the direct request for "None" is in the list
    // as well.
    EXPECT_TRUE(asked.contains(QStringLiteral("Words")));
    // The "<" opens the range that includes "Words main"; "color" is known as an attribute only
    // through that included list, so its type proves that the stream was read and merged.
    EXPECT_TRUE(Tokens(QStringLiteral("<color"))
                    .contains(QStringLiteral("color:%1").arg(int(TWrenpadRangeType::ttAttribute))));
}

TEST_F(WrenpadDefinitionTest, LoadDropsTheFoldRangesAndTheirLookups)
{
    Editor.CodeFolding().SetVisible(true);
    Editor.SetFoldStore(std::make_unique<TWrenpadFoldRangeList>());
    // The accessor returns the interface, while Add belongs to the concrete list. The control owns
    // the store, so only a reference is taken.
    auto &ranges = dynamic_cast<TWrenpadFoldRangeList &>(Editor.AllCodeFoldingRanges());
    ranges.Add(1, 3);
    // Ranges added directly to the store are not in the lookup until it is rebuilt, and
    // GetCollapsableFoldRange answers from the lookup.
    Editor.UpdateFoldRangeLookup();
    ASSERT_NE(Editor.GetCollapsableFoldRange(1), nullptr);
    Load(DefinitionLanguage);
    // The list and the lookup must be emptied together; a lookup left behind would hand out ranges
    // that are no longer in the list.
    EXPECT_EQ(Editor.AllCodeFoldingRanges().AllCount(), 0);
    EXPECT_EQ(Editor.GetCollapsableFoldRange(1), nullptr);
}

TEST_F(WrenpadDefinitionTest, ThemeSetsTheControlsColours)
{
    QByteArray bytes = Theme;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The importer works on the control's own definition, and the colour must arrive in
    // Editor.Colors(). The "$" marks a hexadecimal number, so "$00332211" becomes 0x00332211.
    TWrenpadHighlighterImportJSON(&Editor.HighlighterDefinition()).ImportColorsFromStream(&buffer);
    EXPECT_EQ(Editor.Colors().EditorBackground(), TColor(0x00332211));
}

} // namespace
