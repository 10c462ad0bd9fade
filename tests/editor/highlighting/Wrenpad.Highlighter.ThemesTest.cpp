/*
 * Checks how a theme passes between JSON text and an editor's colours, fonts and font styles. A
 * fake editor holds the three groups and counts some notifications; the tests fill it, export it
 * to text or a file, or import a text into it, and then compare the properties. The colour tests
 * go through the property table and its member pointers, so a newly added colour is covered
 * without naming it here. Import has no rollback: values applied before an error stay, and the
 * tests rely on that.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Export.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Holds real colour, font and style objects behind the interface, so import and export work on the
// genuine setters. The notifications that no test looks at have empty bodies.
class TFakeThemeEditor : public IWrenpadThemeEditor
{
public:
    // With this set, a theme is applied even when the options below are empty.
    bool Design = false;
    // All four load options are on from the start; a test that wants a part left alone takes its
    // option out.
    TWrenpadOptions EditorOptions{TWrenpadOption::eoLoadColors, TWrenpadOption::eoLoadFontNames,
                                  TWrenpadOption::eoLoadFontSizes, TWrenpadOption::eoLoadFontStyles};
    TWrenpadColors EditorColors;
    TWrenpadFonts EditorFonts;
    TWrenpadFontStyles EditorFontStyles;
    // Raised when the colours part of an import has run, so 0 shows that the part was skipped.
    int IndicatorFreed = 0;
    int ColorsUpdated = 0;

    bool InDesignState() const override { return Design; }
    TWrenpadOptions Options() const override { return EditorOptions; }
    TWrenpadColors &Colors() override { return EditorColors; }
    const TWrenpadColors &Colors() const override { return EditorColors; }
    TWrenpadFonts &Fonts() override { return EditorFonts; }
    const TWrenpadFonts &Fonts() const override { return EditorFonts; }
    TWrenpadFontStyles &FontStyles() override { return EditorFontStyles; }
    const TWrenpadFontStyles &FontStyles() const override { return EditorFontStyles; }
    void FreeWordWrapIndicatorBitmap() override { ++IndicatorFreed; }
    void UpdateColors() override { ++ColorsUpdated; }
    void ClearMinimapBuffer() override {}
    void SizeOrFontChanged(bool) override {}
    void Invalidate() override {}
};

// Parses first and imports second, so a syntax error would come from JSONParse and not from
// ImportTheme. The texts used with it are well-formed JSON.
void Import(TFakeThemeEditor &AEditor, const char *AText)
{
    ImportTheme(JSONParse(QString::fromUtf8(AText)), AEditor);
}

TColor Get(const TWrenpadColors &AColors, const TWrenpadColorProperty *AProperty)
{
    // AProperty->Get is a pointer to a member function; the inner parentheses are needed because
    // the call binds tighter than the .* operator.
    return (AColors.*(AProperty->Get))();
}

// Every colour set to one value, through the setters.
void SetAll(TWrenpadColors &AColors, TColor AValue)
{
    // Goes through the setters on purpose: where a setter stores something other than what it is
    // given, the result shows it.
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties())
        (AColors.*(p.Set))(AValue);
}

QByteArray ReadFile(const QString &AName)
{
    QFile file(AName);
    // EXPECT and not ASSERT, since the fatal form needs a function returning void. If the file
    // cannot be opened, the empty result makes the caller's comparison fail too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

TEST(ThemeColorText, NamesHexadecimalAndDecimal)
{
    // Spellings that hold in both directions. A colour with a name is written by name even when
    // built from its number, as clMoneyGreen is; otherwise eight hexadecimal digits follow "$".
    // SystemColor(25) has FF in its top byte and 25, or hexadecimal 19, at the bottom.
    const struct
    {
        TColor Color;
        const char *Text;
    } written[] = {{clBlack, "clBlack"},
                   {clWhite, "clWhite"},
                   {clNone, "clNone"},
                   {clDefault, "clDefault"},
                   {clWindow, "clWindow"},
                   {ColorValue(0x00C0DCC0), "clMoneyGreen"},
                   {ColorValue(0x00E6FAFF), "$00E6FAFF"},
                   {SystemColor(25), "$FF000019"}};
    for (const auto &c : written) {
        EXPECT_EQ(ColorToJSONText(c.Color), QLatin1String(c.Text));
        EXPECT_EQ(JSONTextToColor(QLatin1String(c.Text)), c.Color);
    }
    // Spellings that are read but not written this way. Blank text means clDefault, case and outer
    // spaces do not matter, and "0x" works like "$". The decimal -16777211 is $FF000005 as a
    // signed 32-bit number, which is clWindow.
    const struct
    {
        const char *Text;
        TColor Color;
    } read[] = {{"", clDefault},         {"  ", clDefault},         {"CLBLACK", clBlack},
                {"$ff", clRed},          {"0x00FF00", clLime},      {"255", clRed},
                {"-16777211", clWindow}, {"$FFFFFFFF", TColor(-1)}, {" clNavy ", clNavy}};
    for (const auto &c : read)
        EXPECT_EQ(JSONTextToColor(QLatin1String(c.Text)), c.Color) << c.Text;
    // Each breaks one rule: an unknown name, letters after decimal digits, a prefix without
    // digits, nine hexadecimal digits, 2 to the power of 32, which is one past the 32-bit range,
    // and the web notation.
    for (const char *bad : {"clNoSuchColour", "12ab", "$", "$123456789", "4294967296", "#FF0000"})
        EXPECT_THROW(JSONTextToColor(QLatin1String(bad)), EConvertError) << bad;
}

TEST(ThemeExport, DefaultThemeIsWrittenByteForByte)
{
    TFakeThemeEditor editor;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Default.json"));
    TWrenpadHighlighterExportJSON(editor).SaveThemeToFile(name);
    const QByteArray written = ReadFile(name);
    // Compares raw bytes, so a change in key order, indentation or line ends fails here even when
    // the JSON means the same.
    EXPECT_EQ(written, ReadFile(testsupport::SourceDir() +
                                QStringLiteral("/" QUILLMATE_TEST_DATA "/DefaultTheme.json")));
    EXPECT_EQ(ThemeExportedColors().size(), 108u);
    // Three fewer than are exported. The import test below singles out those that are written but
    // not read back.
    EXPECT_EQ(ThemeImportedColors().size(), 105u);

    // A standard JSON tool accepts the file as it stands.
    QByteArray parsed;
    // The filter "." passes the document through unchanged, so it is the parsing that is put to
    // the test.
    EXPECT_TRUE(testsupport::RunPeer(QStringLiteral("jq"), {QStringLiteral("."), name}, {}, "jq", parsed));
}

TEST(ThemeExport, AFileThatCannotBeWrittenRaises)
{
    TFakeThemeEditor editor;
    // The parent directory does not exist, so the file cannot be created.
    EXPECT_THROW(
        TWrenpadHighlighterExportJSON(editor).SaveThemeToFile(QStringLiteral("/nonexistent/dir/t.json")),
        EJSONExportException);
}

TEST(ThemeImport, ExportThenImportKeepsEveryColourButTheThreeNotRead)
{
    TFakeThemeEditor source;
    // Numbers the properties so that neighbours get different colours: the first is RGB(1, 254,
    // 2), the second RGB(2, 253, 4). A value stored under the wrong property then shows up in the
    // comparison.
    int n = 0;
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties()) {
        ++n;
        (source.EditorColors.*(p.Set))(RGB(n, 255 - n, n * 2));
    }
    // Set after the loop, which would overwrite it. It sends one system colour through the round
    // trip beside the plain ones.
    source.EditorColors.SetEditorBackground(clWindow);
    source.EditorFonts.Text().SetName(QStringLiteral("DejaVu Sans Mono"));
    source.EditorFonts.Ruler().SetSize(13);
    // Removes the default styles first, so that a style not set below is known to be empty;
    // Comment is checked for that at the end.
    source.EditorFontStyles.Clear();
    source.EditorFontStyles.SetNameOfMethod({TFontStyle::fsBold, TFontStyle::fsUnderline});
    source.EditorFontStyles.SetStringOfCharacters({TFontStyle::fsStrikeOut});
    source.EditorFontStyles.SetWebLink({TFontStyle::fsItalic});

    TFakeThemeEditor target;
    ImportTheme(JSONParse(QString::fromUtf8(ExportThemeText(source))), target);
    for (const TWrenpadColorProperty &p : TWrenpadColors::Properties()) {
        // These are exported but ignored on import, so the target must still hold the property's
        // default and not the source's colour.
        const bool notRead = QLatin1String(p.Name) == QLatin1String("BookmarkLineBackground") ||
                             QLatin1String(p.Name).startsWith(QLatin1String("CaretNonBlinking"));
        if (notRead)
            EXPECT_EQ(Get(target.EditorColors, &p), p.Default) << p.Name;
        else
            EXPECT_EQ(Get(target.EditorColors, &p), Get(source.EditorColors, &p)) << p.Name;
    }
    EXPECT_EQ(target.EditorFonts.Text().Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(target.EditorFonts.Ruler().Size(), 13);
    // The styles are written under the property names and still read back.
    EXPECT_EQ(target.EditorFontStyles.NameOfMethod(),
              (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
    EXPECT_EQ(target.EditorFontStyles.StringOfCharacters(), TFontStyles{TFontStyle::fsStrikeOut});
    EXPECT_EQ(target.EditorFontStyles.WebLink(), TFontStyles{TFontStyle::fsItalic});
    EXPECT_TRUE(target.EditorFontStyles.Comment().Empty());
    // One call for the whole import, not one per colour.
    EXPECT_EQ(target.IndicatorFreed, 1);
    EXPECT_EQ(target.ColorsUpdated, 1);
}

TEST(ThemeImport, MissingColorsOrThemeHandDefaultToEverySetter)
{
    // What each setter makes of clDefault.
    TWrenpadColors expected;
    // The expected values come from the setters themselves, because a setter may turn clDefault
    // into something else.
    SetAll(expected, clDefault);
    for (const char *text :
         {"{\"Theme\": {\"Fonts\": {}}}", "{}", "{\"Theme\": {\"Colors\": {\"x\": \"clRed\"}}}"}) {
        TFakeThemeEditor editor;
        // Fills the target with a colour that is not expected anywhere, so a setter the import
        // fails to call leaves clFuchsia behind.
        SetAll(editor.EditorColors, clFuchsia);
        Import(editor, text);
        // Limited to the imported properties; the ones that are not read keep clFuchsia.
        for (const TWrenpadColorProperty *p : ThemeImportedColors())
            EXPECT_EQ(Get(editor.EditorColors, p), Get(expected, p)) << text << " " << p->Name;
        // Reserved words are bold by default, so an empty style shows that an import without
        // "Styles" clears them.
        EXPECT_TRUE(editor.EditorFontStyles.ReservedWord().Empty()) << text;
    }
}

TEST(ThemeImport, LoadOptionsChooseTheParts)
{
    const char *theme =
        "{\"Theme\": {\"Colors\": {\"EditorForeground\": \"clRed\"},"
        " \"Fonts\": {\"Text\": \"Mono\", \"Ruler\": \" \"},"
        " \"FontSizes\": {\"Text\": \"14\", \"Ruler\": \"9.5\", \"Minimap\": \"x\"},"
        " \"Styles\": [{\"Name\": \"MethodName\", \"Style\": \"Bold;Italic\"},"
        "  {\"Name\": \"String\", \"Style\": \"bold\"}, {\"Name\": \"Nothing\", \"Style\": \"Bold\"},"
        "  {\"Name\": \"Editor\", \"Style\": \"UnderlineStrikeOut\"}]}}";
    TFakeThemeEditor editor;
    // Takes out colours alone, so fonts, sizes and styles of the same theme must still arrive.
    editor.EditorOptions.Exclude(TWrenpadOption::eoLoadColors);
    editor.EditorColors.SetEditorForeground(clBlue);
    Import(editor, theme);
    EXPECT_EQ(editor.EditorColors.EditorForeground(), clBlue);
    EXPECT_EQ(editor.IndicatorFreed, 0);
    EXPECT_EQ(editor.EditorFonts.Text().Name(), QStringLiteral("Mono"));
    // A blank name counts as missing and gives the default font name.
    EXPECT_EQ(editor.EditorFonts.Ruler().Name(), WrenpadDefaultFontName);
    EXPECT_EQ(editor.EditorFonts.Text().Size(), 14);
    // "9.5" is not a whole number, so the ruler has its fallback size of 8; in the same way "x"
    // leaves the minimap at 1.
    EXPECT_EQ(editor.EditorFonts.Ruler().Size(), 8);
    EXPECT_EQ(editor.EditorFonts.Minimap().Size(), 1);
    EXPECT_EQ(editor.EditorFontStyles.NameOfMethod(),
              (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    // Style names are case-sensitive: "bold" is not recognised and adds nothing.
    EXPECT_TRUE(editor.EditorFontStyles.StringOfCharacters().Empty());
    EXPECT_TRUE(editor.EditorFontStyles.ReservedWord().Empty());
    // The text has no separator between the two names, yet both are found.
    EXPECT_EQ(editor.EditorFontStyles.Editor(),
              (TFontStyles{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}));

    // Without any load option only the design state applies a theme.
    TFakeThemeEditor none;
    none.EditorOptions = {};
    Import(none, theme);
    EXPECT_EQ(none.EditorFonts.Text().Name(), WrenpadDefaultFontName);
    // Still bold, so the styles were not even cleared. Compare the import above, which emptied
    // this style because the theme does not list it.
    EXPECT_EQ(none.EditorFontStyles.ReservedWord(), TFontStyles{TFontStyle::fsBold});
    none.Design = true;
    Import(none, theme);
    EXPECT_EQ(none.EditorColors.EditorForeground(), clRed);
    EXPECT_EQ(none.EditorFonts.Text().Name(), QStringLiteral("Mono"));
}

TEST(ThemeImport, ErrorsNameTheImportAndKeepWhatWasApplied)
{
    // Here the root, a section, a colour value and an array element have the wrong kind in turn.
    // The message names the offending key or value, and the import wraps even the number
    // conversion error in its own exception type.
    const struct
    {
        const char *Text;
        const char *Message;
    } cases[] = {
        {"[]", "Error in highlighter import: The root of the document is not an object"},
        {"{\"Theme\": []}", "Error in highlighter import: \"Theme\" is not an object"},
        {"{\"Theme\": {\"Colors\": {\"EditorBackground\": \"clNoSuch\"}}}",
         "Error in highlighter import: 'clNoSuch' is not a valid integer value"},
        {"{\"Theme\": {\"Styles\": {}}}", "Error in highlighter import: \"Styles\" is not an array"},
        {"{\"Theme\": {\"Styles\": [\"Bold\"]}}",
         "Error in highlighter import: An element of \"Styles\" is not an object"},
    };
    for (const auto &c : cases) {
        TFakeThemeEditor editor;
        try {
            Import(editor, c.Text);
            ADD_FAILURE() << c.Text;
        } catch (const EJSONImportException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
    }
    // The colours before the bad one were set, the fonts after it not.
    TFakeThemeEditor editor;
    // "RightMargin" holds the bad value. Its exception ends the import before the fonts are
    // reached.
    EXPECT_THROW(
        Import(editor,
               "{\"Theme\": {\"Colors\": {\"ActiveLineBackground\": \"clRed\", \"RightMargin\": \"?\"},"
               " \"Fonts\": {\"Text\": \"Mono\"}}}"),
        EJSONImportException);
    EXPECT_EQ(editor.EditorColors.ActiveLineBackground(), clRed);
    EXPECT_EQ(editor.EditorFonts.Text().Name(), WrenpadDefaultFontName);
}

TEST(ThemeElements, TwentyElementsFromColoursAndStyles)
{
    TWrenpadColors colors;
    TWrenpadFontStyles styles;
    colors.SetEditorBackground(clRed);
    colors.SetEditorMethodNameForeground(clLime);
    colors.SetEditorStringBackground(clAqua);
    styles.SetNameOfMethod({TFontStyle::fsUnderline});
    const auto elements = ThemeElements(colors, styles);
    // Fatal, because the lookups below mean little if the list has the wrong length.
    ASSERT_EQ(elements.size(), 20u);
    // Returns a copy of the named element. A missing name records a failure and yields an empty
    // element, so the remaining checks still run.
    auto find = [&](const char *AName) {
        for (const auto &e : elements)
            if (e.Name == QLatin1String(AName))
                return e;
        ADD_FAILURE() << AName;
        return TWrenpadThemeElement{};
    };
    EXPECT_EQ(find("Editor").Background, clRed);
    EXPECT_EQ(find("Editor").Foreground, colors.EditorForeground());
    EXPECT_EQ(find("MethodName").Foreground, clLime);
    EXPECT_EQ(find("MethodName").FontStyles, TFontStyles{TFontStyle::fsUnderline});
    EXPECT_EQ(find("String").Background, clAqua);
    // Not set above, so this is the default style carried into the element.
    EXPECT_EQ(find("ReservedWord").FontStyles, TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(find("WebLink").Foreground, colors.EditorWebLinkForeground());
}

} // namespace
