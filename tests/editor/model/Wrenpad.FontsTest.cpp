/*
 * Checks the editor's six fonts and the style sets of its syntax elements. The font tests share
 * one table of getter pointers and go from the defaults through scaling to copying and resetting.
 * The style tests walk the property table that the class publishes and compare it with a list in
 * the same order. Each test builds its own objects, so the order of the tests does not matter.
 */
#include "editor/model/Wrenpad.Colors.h"
#include "editor/model/Wrenpad.Fonts.h"

#include <gtest/gtest.h>

namespace {

struct TFontCase
{
    const char *Name;
    // A pointer to the getter, applied to an object with .*, so that one row serves every instance
    // in the tests.
    const TFont &(TWrenpadFonts::*Font)() const;
    int Size;
    // Negative, and equal to the point size times 96 / 72, rounded: 9 gives -12, 8 gives -10.67
    // and so -11, 1 gives -1.33 and so -1.
    int Height; // at 96 pixels per inch
};

// The height lists of the scaling test are indexed by row, so a row added or moved here must be
// added or moved there too.
const TFontCase FontCases[] = {
    {"CodeFoldingHint", &TWrenpadFonts::CodeFoldingHint, 8, -11},
    {"CompletionProposal", &TWrenpadFonts::CompletionProposal, 9, -12},
    {"LineNumbers", &TWrenpadFonts::LineNumbers, 8, -11},
    {"Minimap", &TWrenpadFonts::Minimap, 1, -1},
    {"Ruler", &TWrenpadFonts::Ruler, 8, -11},
    {"Text", &TWrenpadFonts::Text, 9, -12},
};

} // namespace

TEST(WrenpadFontsTest, SixCourierNewFontsWithTheirSizes)
{
    const TWrenpadFonts fonts;
    for (const TFontCase &c : FontCases) {
        const TFont &font = (fonts.*c.Font)();
        EXPECT_EQ(font.Name(), QStringLiteral("Courier New")) << c.Name;
        EXPECT_EQ(font.Size(), c.Size) << c.Name;
        EXPECT_EQ(font.Height(), c.Height) << c.Name;
        EXPECT_EQ(font.PixelsPerInch(), 96) << c.Name;
        EXPECT_TRUE(font.Style().Empty()) << c.Name;
    }
    EXPECT_FALSE(fonts.IsTextStored());
    EXPECT_FALSE(fonts.IsMinimapStored());
}

// With true as the last argument the font takes over the new resolution, so the second call finds
// it at 144 already and leaves the height alone. With false the resolution stays at 96 and every
// call multiplies the height again.
TEST(WrenpadFontsTest, ResolutionChangeScalesOnceOtherChangesEveryTime)
{
    TWrenpadFonts dpi;
    dpi.ChangeScale(144, 96, true);
    dpi.ChangeScale(144, 96, true);
    TWrenpadFonts zoom;
    zoom.ChangeScale(144, 96, false);
    // 144 / 96 is 1.5, and halves round away from zero: -11 becomes -16.5 and so -17, -12 becomes
    // -18, -1 becomes -1.5 and so -2.
    const std::vector<int> onceScaled = {-17, -18, -17, -2, -17, -18};
    // The second step starts from the rounded height: -17 * 1.5 = -25.5 gives -26, while scaling
    // -11 by 2.25 in one step would give -25.
    const std::vector<int> twiceScaled = {-26, -27, -26, -3, -26, -27};
    int i = 0;
    for (const TFontCase &c : FontCases) {
        EXPECT_EQ((dpi.*c.Font)().Height(), onceScaled[std::size_t(i)]) << c.Name;
        EXPECT_EQ((dpi.*c.Font)().PixelsPerInch(), 144) << c.Name;
        EXPECT_EQ((zoom.*c.Font)().Height(), onceScaled[std::size_t(i)]) << c.Name;
        EXPECT_EQ((zoom.*c.Font)().PixelsPerInch(), 96) << c.Name;
        ++i;
    }
    zoom.ChangeScale(144, 96, false);
    i = 0;
    for (const TFontCase &c : FontCases)
        EXPECT_EQ((zoom.*c.Font)().Height(), twiceScaled[std::size_t(i++)]) << c.Name;
    // A scaled font still has its point size at its own resolution.
    EXPECT_EQ(dpi.Text().Size(), 9);
}

// Counts on two levels: the handler of the whole object and the handler of its text font. SetText
// reaches only the second, while Assign on the whole object reaches the first.
TEST(WrenpadFontsTest, SettingAFontCopiesItAndOnlyAssignNotifiesTheObject)
{
    TWrenpadFonts fonts;
    int changes = 0, textChanges = 0;
    fonts.OnChange = [&](TWrenpadPersistent *) { ++changes; };
    fonts.Text().OnChange = [&](TFont *) { ++textChanges; };
    TFont given;
    given.SetName(QStringLiteral("DejaVu Sans Mono"));
    given.SetSize(12);
    given.SetStyle({TFontStyle::fsItalic});
    fonts.SetText(given);
    EXPECT_EQ(fonts.Text().Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(fonts.Text().Size(), 12);
    EXPECT_EQ(fonts.Text().Style(), TFontStyles{TFontStyle::fsItalic});
    EXPECT_TRUE(fonts.IsTextStored());
    EXPECT_EQ(changes, 0);
    // The handler was attached before SetText, so a call proves that the values were copied into
    // the existing font and that the font was not replaced. How many calls one copy makes is left
    // open.
    EXPECT_GE(textChanges, 1);

    TWrenpadFonts other;
    other.Assign(fonts);
    EXPECT_EQ(other.Text().Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(other.Text().Size(), 12);
    // Both objects hold the same text font by now, and Assign notifies all the same.
    fonts.Assign(other);
    EXPECT_EQ(changes, 1);

    fonts.SetDefaults();
    EXPECT_EQ(fonts.Text().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(fonts.Text().Size(), 9);
    // SetDefaults touches only face and size.
    EXPECT_EQ(fonts.Text().Style(), TFontStyles{TFontStyle::fsItalic});
}

TEST(WrenpadFontStylesTest, DefaultsPerElementAfterClear)
{
    const struct
    {
        const char *Element;
        TFontStyles Style;
    } expected[] = {
        {"AssemblerComment", {TFontStyle::fsItalic}},
        {"AssemblerReservedWord", {TFontStyle::fsBold}},
        {"Attribute", {}},
        {"Character", {}},
        {"Comment", {TFontStyle::fsItalic}},
        {"Directive", {}},
        {"Editor", {}},
        {"HexNumber", {}},
        {"HighlightedBlock", {}},
        {"HighlightedBlockSymbol", {}},
        {"LogicalOperator", {TFontStyle::fsBold}},
        {"Method", {TFontStyle::fsBold}},
        {"MethodItalic", {TFontStyle::fsItalic}},
        {"MethodName", {}},
        {"Number", {}},
        {"ReservedWord", {TFontStyle::fsBold}},
        {"String", {}},
        {"Symbol", {}},
        {"Value", {TFontStyle::fsBold}},
        {"WebLink", {}},
    };
    TWrenpadFontStyles styles;
    // Empties every set first, so that the defaults found later come from SetDefaults and not from
    // the constructor.
    styles.Clear();
    for (const TWrenpadFontStyleProperty &p : TWrenpadFontStyles::Properties())
        EXPECT_TRUE((styles.*(p.Get))().Empty()) << p.Name;
    styles.SetDefaults();
    const auto properties = TWrenpadFontStyles::Properties();
    // Guards the loop below, which indexes the expected list by the size of the property table.
    ASSERT_EQ(properties.size(), std::size(expected));
    int nonEmpty = 0;
    for (std::size_t i = 0; i < properties.size(); ++i) {
        EXPECT_STREQ(properties[i].Element, expected[i].Element);
        EXPECT_EQ((styles.*(properties[i].Get))(), expected[i].Style) << expected[i].Element;
        nonEmpty += (styles.*(properties[i].Get))().Empty() ? 0 : 1;
    }
    // Five bold and three italic elements; the number is a second check on the list itself.
    EXPECT_EQ(nonEmpty, 8);
    EXPECT_EQ(styles.StringOfCharacters(), TFontStyles{});
    // The element and its getter have different names here, so the lookup must go by the element.
    EXPECT_EQ(TWrenpadFontStyles::FindElement(QStringLiteral("MethodName"))->Get,
              &TWrenpadFontStyles::NameOfMethod);
}

TEST(WrenpadFontStylesTest, AssignCopiesEverySetAndRefusesOtherClasses)
{
    TWrenpadFontStyles source;
    source.Clear();
    // No element has underline by default, so finding it in the target proves the copy.
    source.SetWebLink({TFontStyle::fsUnderline});
    TWrenpadFontStyles target;
    target.Assign(source);
    for (const TWrenpadFontStyleProperty &p : TWrenpadFontStyles::Properties())
        EXPECT_EQ((target.*(p.Get))(), (source.*(p.Get))()) << p.Name;
    TWrenpadColors colors;
    EXPECT_THROW(target.Assign(colors), EConvertError);
    // The refused Assign has left the set from the earlier copy in place.
    EXPECT_EQ(target.WebLink(), TFontStyles{TFontStyle::fsUnderline});
}
