/*
 * Checks the editor's colour set against a table of expected names and values. The class publishes
 * its own table of properties with getter and setter pointers, and the tests go through it so that
 * one loop can reach every colour; Get and Set add a lookup by name. The tests follow a colour
 * from its default through setting and resetting to copying, and count the calls of OnChange on
 * the way. InDesign is the switch that lets a change notify, so each test that expects silence or
 * a call first puts it in a known state. Every test builds its own objects and shares nothing but
 * the table.
 */
#include "editor/model/Wrenpad.Colors.h"
#include "editor/model/Wrenpad.Fonts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Values stay raw 32-bit numbers here, and each comparison turns them into a TColor with
// ColorValue.
struct TColorDefault
{
    // Must be spelled exactly as in the class's table, since it is compared character by character
    // and also used for the lookup by name.
    const char *Name;
    // Red is in the lowest byte, so 0x0000FFFF is yellow. Not every value is a plain colour:
    // 0x1FFFFFFF is clNone and 0xFF00000D is clHighlight, which the first test confirms through
    // the accessors.
    std::uint32_t Value;
};

// Every colour with its default, in declaration order.
const TColorDefault ColorDefaults[] = {
    {"ActiveLineBackground", 0x00E6FAFFu},
    {"ActiveLineBackgroundUnfocused", 0x00F0F0F0u},
    {"ActiveLineForeground", 0x1FFFFFFFu},
    {"ActiveLineForegroundUnfocused", 0x1FFFFFFFu},
    {"BookmarkLineBackground", 0x1FFFFFFFu},
    {"CaretMultiEditBackground", 0x00000000u},
    {"CaretMultiEditForeground", 0x00FFFFFFu},
    {"CaretNonBlinkingBackground", 0x00000000u},
    {"CaretNonBlinkingForeground", 0x00FFFFFFu},
    {"CodeFoldingActiveLineBackground", 0x00E6FAFFu},
    {"CodeFoldingActiveLineBackgroundUnfocused", 0x00F0F0F0u},
    {"CodeFoldingBackground", 0x00FFFFFFu},
    {"CodeFoldingCollapsedLine", 0x00CC9999u},
    {"CodeFoldingFoldingLine", 0x00CC9999u},
    {"CodeFoldingFoldingLineHighlight", 0x00CC9999u},
    {"CodeFoldingHintBackground", 0x00FFFFFFu},
    {"CodeFoldingHintBorder", 0x00CC9999u},
    {"CodeFoldingHintIndicatorBackground", 0x00FFFFFFu},
    {"CodeFoldingHintIndicatorBorder", 0x00CC9999u},
    {"CodeFoldingHintIndicatorMark", 0x00CC9999u},
    {"CodeFoldingHintText", 0x00000000u},
    {"CodeFoldingIndent", 0x00CC9999u},
    {"CodeFoldingIndentHighlight", 0x00CC9999u},
    {"CompletionProposalBackground", 0x00FFFFFFu},
    {"CompletionProposalBorder", 0x00CC9999u},
    {"CompletionProposalForeground", 0x00000000u},
    {"CompletionProposalSelectedBackground", 0xFF00000Du},
    {"CompletionProposalSelectedText", 0xFF00000Eu},
    {"EditorAssemblerCommentBackground", 0x00EEFFFFu},
    {"EditorAssemblerCommentForeground", 0x00008000u},
    {"EditorAssemblerReservedWordBackground", 0x00EEFFFFu},
    {"EditorAssemblerReservedWordForeground", 0x00800000u},
    {"EditorAttributeBackground", 0x00FFFFFFu},
    {"EditorAttributeForeground", 0x00000080u},
    {"EditorBackground", 0x00FFFFFFu},
    {"EditorCharacterBackground", 0x00FFFFFFu},
    {"EditorCharacterForeground", 0x00800080u},
    {"EditorCommentBackground", 0x00FFFFFFu},
    {"EditorCommentForeground", 0x00008000u},
    {"EditorDirectiveBackground", 0x00FFFFFFu},
    {"EditorDirectiveForeground", 0x00808000u},
    {"EditorForeground", 0x00000000u},
    {"EditorHexNumberBackground", 0x00FFFFFFu},
    {"EditorHexNumberForeground", 0x00FF0000u},
    {"EditorHighlightedBlockBackground", 0x00EEFFFFu},
    {"EditorHighlightedBlockForeground", 0x00000000u},
    {"EditorHighlightedBlockSymbolBackground", 0x00EEFFFFu},
    {"EditorHighlightedBlockSymbolForeground", 0x00800000u},
    {"EditorLogicalOperatorBackground", 0x00FFFFFFu},
    {"EditorLogicalOperatorForeground", 0x00800000u},
    {"EditorMethodBackground", 0x1FFFFFFFu},
    {"EditorMethodForeground", 0x00800000u},
    {"EditorMethodItalicBackground", 0x1FFFFFFFu},
    {"EditorMethodItalicForeground", 0x00800000u},
    {"EditorMethodNameBackground", 0x1FFFFFFFu},
    {"EditorMethodNameForeground", 0x00000000u},
    {"EditorNumberBackground", 0x00FFFFFFu},
    {"EditorNumberForeground", 0x00FF0000u},
    {"EditorReservedWordBackground", 0x00FFFFFFu},
    {"EditorReservedWordForeground", 0x00800000u},
    {"EditorStringBackground", 0x00FFFFFFu},
    {"EditorStringForeground", 0x00FF0000u},
    {"EditorSymbolBackground", 0x00FFFFFFu},
    {"EditorSymbolForeground", 0x00800000u},
    {"EditorValueBackground", 0x00FFFFFFu},
    {"EditorValueForeground", 0x00800000u},
    {"EditorWebLinkBackground", 0x00FFFFFFu},
    {"EditorWebLinkForeground", 0x00FF0000u},
    {"LeftMarginActiveLineBackground", 0x00E6FAFFu},
    {"LeftMarginActiveLineBackgroundUnfocused", 0x00F0F0F0u},
    {"LeftMarginActiveLineNumber", 0x00CC9999u},
    {"LeftMarginBackground", 0x00FFFFFFu},
    {"LeftMarginBookmarkPanelBackground", 0x00FFFFFFu},
    {"LeftMarginBorder", 0x00FFFFFFu},
    {"LeftMarginLineNumberLine", 0x00CC9999u},
    {"LeftMarginLineNumbers", 0x00CC9999u},
    {"LeftMarginLineStateModified", 0x0000FFFFu},
    {"LeftMarginLineStateNormal", 0x0000FF00u},
    {"MatchingPairMatched", 0x00FFFF00u},
    {"MatchingPairUnderline", 0x00000000u},
    {"MatchingPairUnmatched", 0x0000FFFFu},
    {"MinimapBackground", 0x1FFFFFFFu},
    {"MinimapBookmark", 0x00008000u},
    {"MinimapVisibleRows", 0x00E6FAFFu},
    {"RightMargin", 0x00C0C0C0u},
    {"RightMovingEdge", 0x00C0C0C0u},
    {"RulerBackground", 0x00FFFFFFu},
    {"RulerBorder", 0x00CC9999u},
    {"RulerLines", 0x00CC9999u},
    {"RulerMovingEdge", 0x00C0C0C0u},
    {"RulerNumbers", 0x00CC9999u},
    {"RulerSelection", 0x00E6FAFFu},
    {"SearchHighlighterBackground", 0x0078AAFFu},
    {"SearchHighlighterBorder", 0x1FFFFFFFu},
    {"SearchHighlighterForeground", 0x00000000u},
    {"SearchInSelectionBackground", 0x00FAFFE6u},
    {"SearchMapActiveLine", 0x00F0F0F0u},
    {"SearchMapBackground", 0x1FFFFFFFu},
    {"SearchMapForeground", 0x0078AAFFu},
    {"SelectionBackground", 0x00A56D53u},
    {"SelectionBackgroundUnfocused", 0x006B6B6Bu},
    {"SelectionForeground", 0x00FFFFFFu},
    {"SelectionForegroundUnfocused", 0x00FFFFFFu},
    {"SyncEditBackground", 0x00FAFFE6u},
    {"SyncEditEditBorder", 0x00000000u},
    {"SyncEditWordBorder", 0x00A56D53u},
    {"WordWrapIndicatorArrow", 0x00800000u},
    {"WordWrapIndicatorLines", 0x00000000u},
};

// An unknown name marks the test as failed but lets it run on. EXPECT_NE has to be used because
// ASSERT_NE returns without a value, which a function with a result does not allow. clNone is then
// only a filler that avoids a call through a null pointer.
TColor Get(const TWrenpadColors &AColors, const char *AName)
{
    const TWrenpadColorProperty *p = TWrenpadColors::FindProperty(QString::fromLatin1(AName));
    EXPECT_NE(p, nullptr) << AName;
    // Get is a pointer to a member function. The parentheses around the whole .* expression are
    // needed, because a call binds more tightly than .* does.
    return p ? (AColors.*(p->Get))() : clNone;
}

// Returns void so that ASSERT_NE can be used. On an unknown name it leaves only this helper, so
// the calling test goes on with the colour unchanged.
void Set(TWrenpadColors &AColors, const char *AName, TColor AValue)
{
    const TWrenpadColorProperty *p = TWrenpadColors::FindProperty(QString::fromLatin1(AName));
    ASSERT_NE(p, nullptr) << AName;
    (AColors.*(p->Set))(AValue);
}

} // namespace

// Row i is compared with property i, so a colour added to the class must be added to ColorDefaults
// at the same position; at the end of the table it would make every row after the gap fail.
TEST(WrenpadColorsTest, FreshObjectHoldsEveryDefaultInDeclarationOrder)
{
    TWrenpadColors colors;
    const auto properties = TWrenpadColors::Properties();
    // Has to stop the test on a different count: the loop runs to the size of one table and
    // indexes the other, and would read past its end.
    ASSERT_EQ(properties.size(), std::size(ColorDefaults));
    for (std::size_t i = 0; i < properties.size(); ++i) {
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(properties[i].Name, ColorDefaults[i].Name);
        // The value held by a new object and the Default in its property table are separate data,
        // so both are compared with the row.
        EXPECT_EQ((colors.*(properties[i].Get))(), ColorValue(ColorDefaults[i].Value))
            << ColorDefaults[i].Name;
        EXPECT_EQ(properties[i].Default, ColorValue(ColorDefaults[i].Value)) << ColorDefaults[i].Name;
    }
    // The accessors and the property table reach the same fields.
    EXPECT_EQ(colors.CompletionProposalSelectedBackground(), clHighlight);
    EXPECT_EQ(colors.SearchHighlighterBackground(), ColorValue(0x0078AAFF));
    EXPECT_EQ(colors.EditorMethodNameBackground(), clNone);
}

// Each colour is first set to 0x00123456, a value that no row of the table has. A colour that
// SetDefaults left out would keep it and fail in the last loop.
TEST(WrenpadColorsTest, SetDefaultsRestoresEveryColourSilently)
{
    TWrenpadColors colors;
    // Without design state no setter notifies, and a count of zero would say nothing about
    // SetDefaults.
    colors.InDesign = true;
    int changes = 0;
    colors.OnChange = [&](TWrenpadPersistent *) { ++changes; };
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties())
        (colors.*(p.Set))(ColorValue(0x00123456));
    // Some of the setters just called have notified, so the count starts again before the call
    // under test.
    changes = 0;
    colors.SetDefaults();
    EXPECT_EQ(changes, 0);
    for (const TColorDefault &d : ColorDefaults)
        EXPECT_EQ(Get(colors, d.Name), ColorValue(d.Value)) << d.Name;
}

// A setter that is given clDefault stores a fallback instead. Five colours have a fallback that
// differs from their default: LeftMarginLineNumbers starts as 0x00CC9999 but becomes clWindowText,
// and the two editor colours keep clDefault itself. The rest return to the value in the table.
TEST(WrenpadColorsTest, DefaultMarkerStoresTheSubstitute)
{
    const struct
    {
        const char *Name;
        TColor Expected;
    } special[] = {
        {"LeftMarginLineNumbers", clWindowText}, {"LeftMarginBookmarkPanelBackground", clNone},
        {"LeftMarginActiveLineNumber", clNone},  {"EditorBackground", clDefault},
        {"EditorForeground", clDefault},
    };
    // Collects the five names so that the second loop can skip them; their table default would be
    // the wrong expectation there.
    std::set<std::string> specialNames;
    for (const auto &s : special) {
        TWrenpadColors colors;
        // Red is neither a default nor a fallback of any colour, so a setter that ignored
        // clDefault would leave red behind and fail.
        Set(colors, s.Name, clRed);
        Set(colors, s.Name, clDefault);
        EXPECT_EQ(Get(colors, s.Name), s.Expected) << s.Name;
        specialNames.insert(s.Name);
    }
    // Ties the named system colour to its number, so that the expectation above does not rest on
    // the name alone.
    EXPECT_EQ(ColorValue(0xFF000008), clWindowText);
    // Every other colour falls back to its own default.
    for (const TColorDefault &d : ColorDefaults) {
        if (specialNames.count(d.Name))
            continue;
        TWrenpadColors colors;
        Set(colors, d.Name, clRed);
        Set(colors, d.Name, clDefault);
        EXPECT_EQ(Get(colors, d.Name), ColorValue(d.Value)) << d.Name;
    }
}

// The high byte must survive: 0x7FFFFFFF and 0x01020304 would come back changed if the setter cut
// the value down to its three colour bytes. One setter stands for the others here.
TEST(WrenpadColorsTest, SettersStoreAnyOtherValueUnchanged)
{
    TWrenpadColors colors;
    for (TColor value : {clNone, clHighlightText, ColorValue(0x7FFFFFFF), ColorValue(0x01020304)}) {
        colors.SetRulerBorder(value);
        EXPECT_EQ(colors.RulerBorder(), value);
    }
}

// Uses one object in two phases. At run time all setters and Assign must leave the count at zero;
// then in design state each setter is called alone and the names of those that notify are
// collected. Comparing the two sets catches a setter that fell silent as well as one that began to
// notify.
TEST(WrenpadColorsTest, OnlyElevenSettersNotifyAndOnlyInDesign)
{
    const std::set<std::string> notifying = {"ActiveLineBackgroundUnfocused",
                                             "ActiveLineForegroundUnfocused",
                                             "EditorBackground",
                                             "EditorForeground",
                                             "LeftMarginActiveLineBackgroundUnfocused",
                                             "LeftMarginActiveLineNumber",
                                             "LeftMarginBackground",
                                             "LeftMarginBookmarkPanelBackground",
                                             "LeftMarginBorder",
                                             "LeftMarginLineNumberLine",
                                             "LeftMarginLineNumbers"};
    TWrenpadColors colors;
    int changes = 0;
    TWrenpadPersistent *sender = nullptr;
    // Attached before the run-time phase, so the silence there comes from InDesign and not from a
    // missing handler.
    colors.OnChange = [&](TWrenpadPersistent *ASender) {
        ++changes;
        sender = ASender;
    };
    // At run time nothing notifies, neither a setter nor Assign.
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties())
        (colors.*(p.Set))(clRed);
    // Holds the defaults while the first object is all red, so Assign really changes values and
    // still has to stay silent.
    TWrenpadColors other;
    colors.Assign(other);
    EXPECT_EQ(changes, 0);

    colors.InDesign = true;
    std::set<std::string> notified;
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties()) {
        // Reset for each property, so that the count belongs to this one setter.
        changes = 0;
        // The stored value is set again: these setters do not compare.
        (colors.*(p.Set))((colors.*(p.Get))());
        if (changes > 0)
            notified.insert(p.Name);
        EXPECT_LE(changes, 1) << p.Name;
    }
    EXPECT_EQ(notified, notifying);
    // The handler receives the colours object itself, which lets one handler serve several
    // objects.
    EXPECT_EQ(sender, &colors);
}

TEST(WrenpadColorsTest, AssignCopiesEveryColourButNotTheDesignState)
{
    TWrenpadColors source;
    // Makes every value different: the first colour gets 0x00010000, the second 0x00010001 and so
    // on. A colour copied into the wrong field would therefore show.
    int i = 0;
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties())
        (source.*(p.Set))(ColorValue(0x00010000u + std::uint32_t(i++)));
    source.SetEditorBackground(clDefault); // copied as it is, without substitution
    source.InDesign = true;

    TWrenpadColors target;
    int changes = 0;
    target.OnChange = [&](TWrenpadPersistent *) { ++changes; };
    // Set before Assign, since the notification counted below is sent in design state only.
    target.InDesign = true;
    target.Assign(source);
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties())
        EXPECT_EQ((target.*(p.Get))(), (source.*(p.Get))()) << p.Name;
    EXPECT_EQ(target.EditorBackground(), clDefault);
    // One call for the whole copy. Copying through the eleven notifying setters would have given
    // at least eleven.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(target.InDesign);

    // The source is in design state at this point, yet a new target stays out of it.
    TWrenpadColors runTime;
    runTime.Assign(source);
    EXPECT_FALSE(runTime.InDesign);
    EXPECT_FALSE(static_cast<bool>(runTime.OnChange));
}

// A wrong source type is found at run time and reported by an exception whose text names both
// classes.
TEST(WrenpadColorsTest, AssignFromAnotherClassFailsAndKeepsTheValues)
{
    TWrenpadColors colors;
    colors.SetRightMargin(clRed);
    TWrenpadFonts fonts;
    try {
        colors.Assign(fonts);
        // FAIL leaves the test at once without throwing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TWrenpadFonts to a TWrenpadColors"));
    }
    // A null source raises the same exception type, with nil in the place of the class name.
    try {
        colors.Assign(nullptr);
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a nil to a TWrenpadColors"));
    }
    // One colour changed beforehand and one still at its default show that neither refused call
    // wrote anything or reset the object.
    EXPECT_EQ(colors.RightMargin(), clRed);
    EXPECT_EQ(colors.RulerBackground(), clWhite);
}
