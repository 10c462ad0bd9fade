// Choosing a highlighter definition and a colour theme for an editor: what is loaded, what repaints,
// and what stays when a definition or theme is broken.
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrant.MultiStringHolder.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.JSON.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An editor that counts the repaints asked of it.
class TCountingWrenpad : public TWrenpad
{
public:
    void Invalidate() override
    {
        ++Invalidations;
        TWrenpad::Invalidate();
    }
    int Invalidations = 0;
};

class HighlighterChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = std::make_unique<TOptionsContainer>();
        FSaved->Assign(*OptionsContainer());
        OptionsContainer()->NoIni();
    }
    void TearDown() override
    {
        OptionsContainer()->Assign(*FSaved);
        if (FThemeFile.isEmpty())
            return;
        QFile::remove(FThemeFile);
        if (FMadeThemes)
            QDir().rmdir(GetThemesPath());
    }
    // A theme file "Themes/<AName>.json" beside the program, removed after the test.
    void WriteThemeFile(const QString &AName, const QByteArray &AText)
    {
        FMadeThemes = FMadeThemes || !QDir(GetThemesPath()).exists();
        QDir().mkpath(GetThemesPath());
        FThemeFile = GetThemesPath() + AName + QStringLiteral(".json");
        QFile file(FThemeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }
    static QByteArray BuiltInTheme(const QString &AName)
    {
        return LanguageDataModule->MultiStringHolderHighlighterColorTheme->GetStringByName(AName).toUtf8();
    }

    std::unique_ptr<TOptionsContainer> FSaved;
    QString FThemeFile;
    bool FMadeThemes = false;
};

TEST_F(HighlighterChoice, TheSameNameWithoutForceDoesNothing)
{
    TCountingWrenpad editor;
    SetHighlighter(&editor, QStringLiteral("JSON"), false);
    EXPECT_EQ(editor.HighlighterDefinition().Name(), QStringLiteral("JSON"));
    EXPECT_GT(editor.Invalidations, 0);
    editor.Invalidations = 0;
    editor.SetTag(0);
    SetHighlighter(&editor, QStringLiteral("JSON"), false);
    EXPECT_EQ(editor.Invalidations, 0);
    EXPECT_EQ(editor.Tag(), 0); // nothing ran, not even the document kind
    SetHighlighter(&editor, QStringLiteral("JSON"), true);
    EXPECT_GT(editor.Invalidations, 0);
    EXPECT_EQ(editor.Tag(), documentKind::JSON);
    // "MS-DOS " is dropped from the name.
    SetHighlighter(&editor, QStringLiteral("MS-DOS XML"), false);
    EXPECT_EQ(editor.HighlighterDefinition().Name(), QStringLiteral("XML"));
    EXPECT_EQ(editor.Tag(), documentKind::XML);
    SetHighlighter(nullptr, QStringLiteral("JSON"), true);
    SetHighlighterColors(nullptr, QStringLiteral("Blue"), true);
    DetectObjectiveCOrMATLAB(nullptr);
}

TEST_F(HighlighterChoice, FoldColumnByDefinitionOrOutlining)
{
    OptionsContainer()->SetShowCodeFolding(true);
    TWrenpad plain;
    SetHighlighter(&plain, QStringLiteral("Text"), false);
    EXPECT_FALSE(plain.CodeFolding().Visible());
    // A definition that outlines its text has no fold regions and still gets the column.
    TMyMultiStringHolderCollectionItem *item =
        LanguageDataModule->MultiStringHolderHighlighter->GetItemByName(QStringLiteral("Zig"));
    ASSERT_NE(item, nullptr);
    const QStringList saved = item->Strings();
    item->Strings() =
        QStringList{QStringLiteral(R"({ "Highlighter": { "Editor": { "Outlining": "True" } } })")};
    TWrenpad outlined;
    SetHighlighter(&outlined, QStringLiteral("Zig"), false);
    item->Strings() = saved;
    EXPECT_TRUE(outlined.CodeFolding().Outlining());
    EXPECT_EQ(outlined.HighlighterDefinition().CodeFoldingRangeCount(), 0);
    EXPECT_TRUE(outlined.CodeFolding().Visible());
    OptionsContainer()->SetShowCodeFolding(false);
    TWrenpad json;
    SetHighlighter(&json, QStringLiteral("JSON"), false);
    EXPECT_FALSE(json.CodeFolding().Visible());
}

TEST_F(HighlighterChoice, UnknownAndBrokenDefinitions)
{
    // A name no definition has loads the empty definition.
    TWrenpad unknown;
    SetHighlighter(&unknown, QStringLiteral("JSON"), false);
    unknown.SetModified(true);
    ASSERT_NO_THROW(SetHighlighter(&unknown, QStringLiteral("No such language"), false));
    EXPECT_EQ(unknown.HighlighterDefinition().Name(), QStringLiteral("No such language"));
    EXPECT_EQ(unknown.HighlighterDefinition().CodeFoldingRangeCount(), 0);
    EXPECT_FALSE(unknown.CodeFolding().Visible());
    EXPECT_TRUE(unknown.Modified());
    EXPECT_EQ(unknown.Tag(), documentKind::Other);

    // A broken definition raises; the one before stays, and so does the modified state.
    TMyMultiStringHolderCollectionItem *item =
        LanguageDataModule->MultiStringHolderHighlighter->GetItemByName(QStringLiteral("Zig"));
    ASSERT_NE(item, nullptr);
    const QStringList saved = item->Strings();
    for (const QStringList &broken :
         {QStringList{QStringLiteral("{ \"Highlighter\": ")}, QStringList{QStringLiteral("[1, 2]")}}) {
        item->Strings() = broken;
        for (bool modified : {false, true}) {
            TWrenpad editor;
            SetHighlighter(&editor, QStringLiteral("JSON"), false);
            const int folds = editor.HighlighterDefinition().CodeFoldingRangeCount();
            editor.SetModified(modified);
            EXPECT_THROW(SetHighlighter(&editor, QStringLiteral("Zig"), false), EJSONImportException)
                << broken.join("").toStdString();
            EXPECT_EQ(editor.HighlighterDefinition().Name(), QStringLiteral("JSON"));
            EXPECT_EQ(editor.HighlighterDefinition().CodeFoldingRangeCount(), folds);
            EXPECT_EQ(editor.Modified(), modified);
        }
    }
    item->Strings() = saved;
}

TEST_F(HighlighterChoice, ThemeFileFirstThenTheStream)
{
    QByteArray blue = BuiltInTheme(QStringLiteral("Blue"));
    ASSERT_TRUE(blue.contains("\"ActiveLineBackground\": \"$00F6EBE4\""));
    blue.replace("\"ActiveLineBackground\": \"$00F6EBE4\"", "\"ActiveLineBackground\": \"$00123456\"");

    // Without the file: the built-in theme, repainted.
    {
        TCountingWrenpad editor;
        SetHighlighterColors(&editor, QStringLiteral("Blue"), false);
        EXPECT_EQ(editor.HighlighterDefinition().Colors().Name(), QStringLiteral("Blue"));
        EXPECT_EQ(editor.Colors().ActiveLineBackground(), TColor(0x00F6EBE4));
        EXPECT_GT(editor.Invalidations, 0);
    }

    WriteThemeFile(QStringLiteral("Blue"), blue);
    // The file is loaded and names the theme; without force the theme is not loaded a second time
    // and the editor adds no repaint of its own to the one of the theme load.
    int fileLoadRepaints = 0;
    {
        TCountingWrenpad editor;
        SetHighlighterColors(&editor, QStringLiteral("Blue"), false);
        EXPECT_EQ(editor.HighlighterDefinition().Colors().Name(), QStringLiteral("Blue"));
        EXPECT_EQ(editor.Colors().ActiveLineBackground(), TColor(0x00123456));
        fileLoadRepaints = editor.Invalidations;
    }
    // With force the theme's stream (which again prefers the file) is loaded too, and repainted.
    {
        TCountingWrenpad editor;
        SetHighlighterColors(&editor, QStringLiteral("Blue"), true);
        EXPECT_EQ(editor.Colors().ActiveLineBackground(), TColor(0x00123456));
        EXPECT_GT(editor.Invalidations, fileLoadRepaints);
    }
}

TEST_F(HighlighterChoice, ABrokenThemeLeavesTheThemeInUse)
{
    TWrenpad editor;
    SetHighlighterColors(&editor, QStringLiteral("Blue"), false);
    const TColor blue = editor.Colors().ActiveLineBackground();
    editor.SetModified(true);
    const QString textFont = editor.Fonts().Text().Name();
    // Broken syntax, and a theme that fails after some of its colours were applied.
    for (const QByteArray &broken :
         {QByteArray("{ \"Theme\": { \"Colors\": "),
          QByteArray("{ \"Theme\": { \"Colors\": { \"ActiveLineBackground\": \"$00ABCDEF\","
                     " \"SelectionBackground\": \"clNonsense\" } } }")}) {
        WriteThemeFile(QStringLiteral("Broken"), broken);
        EXPECT_THROW(SetHighlighterColors(&editor, QStringLiteral("Broken"), false), EJSONImportException)
            << broken.toStdString();
        EXPECT_EQ(editor.Colors().ActiveLineBackground(), blue);
        EXPECT_EQ(editor.Fonts().Text().Name(), textFont);
        EXPECT_EQ(editor.HighlighterDefinition().Colors().Name(), QStringLiteral("Blue"));
        EXPECT_TRUE(editor.Modified());
    }
}

} // namespace
