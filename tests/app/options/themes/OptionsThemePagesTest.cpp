// The colour theme and font pages through the real options dialog: theme files written, reset and
// made by New and Save as in the "Themes" folder beside the program, the page's own settings
// section, a broken theme file, the language texts of the inspector, and the six font pairs.
#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Editor.Font.h"
#include "app/options/Quillmate.Frame.Options.Editor.Theme.h"
#include "app/options/Vimbrix.ThemeInspector.h"
#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QScopeGuard>

#include <random>

namespace {

using namespace optionstest;

// The number picks the page twice: as the index into the saved frame getters and as the argument
// of ChangeFrame, so a new value must fit both.
constexpr int ThemeTag = 35;
constexpr int FontTag = 36;

// Each test runs the options dialog on real pages and then looks at the files and option values
// left behind. OnThemePage drives the theme page, Find and Select act on it, and ThemeFacts turns
// an editor's theme into text lines so that two themes can be compared.
class OptionsThemePagesTest : public OptionsFixture
{
protected:
    // The base runs first, since the getters saved by it are put back here for the two pages under
    // test.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        SetOptionsFrameGetter(ThemeTag, FSavedGetters[ThemeTag]);
        SetOptionsFrameGetter(FontTag, FSavedGetters[FontTag]);
        // Leftovers go before the lists are read: a theme file in the folder counts as a theme, so
        // one from an earlier run would turn up among the colours.
        RemoveThemes();
        OptionsContainer()->HighlighterStrings() = LanguageDataModule->GetHighlighters();
        OptionsContainer()->HighlighterColorStrings() = LanguageDataModule->GetHighlighterColors();
    }
    // The folder lies beside the program and not under FDir, so it has to be removed here.
    void TearDown() override
    {
        RemoveThemes();
        OptionsFixture::TearDown();
    }
    // One test puts a plain file under this name, which is why both a folder and a file are
    // handled. With neither present, the file removal simply fails and nothing happens.
    static void RemoveThemes()
    {
        const QString themes = GetApplicationPath() + QStringLiteral("Themes");
        if (QFileInfo(themes).isDir())
            QDir(themes).removeRecursively();
        else
            QFile::remove(themes);
    }
    // The folder is asked for on every call, so the result follows GetThemesPath when the themes
    // move to the user's folder.
    static QString ThemeFile(const QString &AName)
    {
        return GetThemesPath() + AName + QStringLiteral(".json");
    }

    // Runs the dialog on the theme page, hands the page to AEdit, ends with OK or Cancel.
    bool OnThemePage(const std::function<void(TOptionsEditorThemeFrame *)> &AEdit, bool AOk = true,
                     int ATag = ThemeTag)
    {
        // The result is that of the dialog: true after OK, false after Cancel, which the tests
        // assert around each call.
        return Run([&](TOptionsForm *AForm) {
            // The page is looked up among the frames only after ChangeFrame has switched to it.
            AForm->ChangeFrame(ATag, false);
            TOptionsEditorThemeFrame *page = nullptr;
            for (TMyOptionsBaseFrame *frame : AForm->Frames())
                if (auto *theme = qobject_cast<TOptionsEditorThemeFrame *>(frame))
                    page = theme;
            // With another tag AEdit is not called; the dialog is just opened on that page and
            // closed.
            if (ATag == ThemeTag) {
                // A check that does not return, so that a missing page still leads on to accept or
                // reject and the dialog closes.
                EXPECT_NE(page, nullptr);
                if (page)
                    AEdit(page);
            }
            if (AOk)
                AForm->accept();
            else
                AForm->reject();
        });
    }
    // Walks down from the invisible root, one caption per level, and gives the row in column 0.
    // The captions compared are the shown texts, so under a language file the path must hold the
    // translated words.
    static QModelIndex Find(TThemeInspector *AInspector, const QStringList &APath)
    {
        TThemeInspectorModel *model = AInspector->Model();
        QModelIndex index;
        for (const QString &caption : APath) {
            // Rows are made on demand: without the fetch, rowCount would not yet count the
            // children of a row that was never opened.
            if (model->canFetchMore(index))
                model->fetchMore(index);
            QModelIndex found;
            for (int i = 0; i < model->rowCount(index) && !found.isValid(); ++i)
                if (model->index(i, 0, index).data().toString() == caption)
                    found = model->index(i, 0, index);
            index = found;
        }
        return index;
    }
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so it is sent by hand for the page to react. A text not in the box fails the test, but
    // only this helper returns; the caller carries on.
    static void Select(TMyComboBox *ABox, const QString &AText)
    {
        const int index = ABox->findText(AText);
        ASSERT_GE(index, 0) << AText.toStdString();
        ABox->setCurrentIndex(index);
        Q_EMIT ABox->activated(index);
    }
    // The theme as an editor shows it after loading it by name, in every colour, font and style.
    static QStringList ThemeFacts(TCustomWrenpad &AEditor)
    {
        // The order is fixed as colours, fonts, styles, so two lists can be compared entry by
        // entry. Colours are written in decimal: $00123456 as EditorBackground gives
        // "EditorBackground=1193046".
        QStringList facts;
        for (const TWrenpadColorProperty &p : TWrenpadColors::Properties())
            facts << QStringLiteral("%1=%2").arg(QLatin1String(p.Name)).arg((AEditor.Colors().*p.Get)());
        for (const TWrenpadFontProperty &p : TWrenpadFonts::Properties()) {
            const TFont &font = (AEditor.Fonts().*p.Get)();
            facts << QStringLiteral("%1=%2/%3").arg(QLatin1String(p.Name), font.Name()).arg(font.Size());
        }
        for (const TWrenpadFontStyleProperty &p : TWrenpadFontStyles::Properties())
            facts << QStringLiteral("%1=%2")
                         .arg(QLatin1String(p.Name))
                         .arg((AEditor.FontStyles().*p.Get)().ToBits());
        return facts;
    }
    // Loads into a new editor, so the facts come from what is stored under the name and not from a
    // preview that still holds unsaved edits.
    static QStringList LoadedFacts(const QString &ATheme)
    {
        TWrenpad editor;
        SetHighlighterColors(&editor, ATheme, true);
        return ThemeFacts(editor);
    }
};

TEST_F(OptionsThemePagesTest, AChangedBuiltInThemeIsWrittenOnOkAndResetDeletesIt)
{
    const QString theme = OptionsContainer()->DefaultColor();
    TColor builtIn = clNone;
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        EXPECT_EQ(APage->ComboBoxTheme->currentText(), theme);
        // Kept outside the dialog, because the second run compares the colour after Reset with it.
        builtIn = APage->Editor->Colors().EditorBackground();
        const QModelIndex row = Find(APage->ThemeInspector, {"Colors", "Editor", "Background"});
        ASSERT_TRUE(row.isValid());
        // The inspector takes the value as text, as if typed in, and the preview must follow at
        // once, before anything is saved.
        APage->ThemeInspector->SetNodeValue(APage->ThemeInspector->NodeOf(row), QStringLiteral("$00123456"));
        EXPECT_EQ(APage->Editor->Colors().EditorBackground(), ColorValue(0x00123456));
    }));
    // Nothing in the edit step saved the theme, so the file can only come from closing with OK.
    ASSERT_TRUE(QFileInfo::exists(ThemeFile(theme)));
    EXPECT_TRUE(LoadedFacts(theme).contains(QStringLiteral("EditorBackground=%1").arg(0x00123456)));
    // [OptionsEditorThemeFrame] was written when the page went with its window.
    TIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("ColorTheme"), {}),
              theme);
    EXPECT_EQ(ini.ReadString(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("Highlighter"), {}),
              OptionsContainer()->DefaultHighlighter());
    EXPECT_GT(
        ini.ReadInteger(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("ThemeInspectorWidth"), 0),
        0);

    // The second dialog ends with Cancel, which shows that Reset works on the file straight away
    // and does not wait for OK.
    ASSERT_FALSE(OnThemePage(
        [&](TOptionsEditorThemeFrame *APage) {
            EXPECT_EQ(APage->Editor->Colors().EditorBackground(), ColorValue(0x00123456));
            APage->ActionReset->trigger();
            EXPECT_FALSE(QFileInfo::exists(ThemeFile(theme)));
            EXPECT_EQ(APage->Editor->Colors().EditorBackground(), builtIn);
            // Reset must also clear the modified state, or the restored theme would still count as
            // edited.
            EXPECT_FALSE(APage->ThemeInspector->Modified());
        },
        false));
    // Checked again after the dialog has gone, since closing it must not bring the file back.
    EXPECT_FALSE(QFileInfo::exists(ThemeFile(theme)));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(OptionsThemePagesTest, OpeningThePageAndOkWritesNoTheme)
{
    ASSERT_TRUE(OnThemePage([](TOptionsEditorThemeFrame *) {}));
    // Even the folder must be absent: looking at a theme without changing it leaves no trace on
    // disk.
    EXPECT_FALSE(QFileInfo::exists(GetThemesPath()));
    // Cancel writes the page's settings too.
    QFile::remove(SettingsFile());
    ASSERT_FALSE(OnThemePage([](TOptionsEditorThemeFrame *) {}, false));
    // The settings file was deleted just before, so the section can only stem from the cancelled
    // dialog.
    TIniFile ini(SettingsFile());
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("OptionsEditorThemeFrame")));
}

TEST_F(OptionsThemePagesTest, WithoutASettingsFileNoThemeIsChosenAndNothingIsWritten)
{
    // Set before the dialog opens, as the page then has no stored theme or highlighter name to
    // select.
    AppParams.UseIni = false;
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        EXPECT_EQ(APage->ComboBoxTheme->currentIndex(), -1);
        EXPECT_EQ(APage->ComboBoxHighlighter->currentIndex(), -1);
        // The inspector still offers its three top rows although no theme is chosen.
        EXPECT_EQ(APage->ThemeInspector->Model()->rowCount(), 3);
    }));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
    EXPECT_FALSE(QFileInfo::exists(GetThemesPath()));
}

TEST_F(OptionsThemePagesTest, NewMineFromAnyFolderIsADefaultThemeFileAndResetOnAFileOnlyThemeRewritesIt)
{
    const QString defaultTheme = OptionsContainer()->DefaultColor();
    // Taken before any file is written, as the measure for both New and Reset below.
    const QStringList defaults = LoadedFacts(defaultTheme);
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        // A theme other than the default is shown first. Otherwise a New that merely copied the
        // current theme would pass the comparison with the defaults.
        Select(APage->ComboBoxTheme, QStringLiteral("Dark"));
        // Stands in for the file dialog. New proposes no name, while Save as proposes the current
        // theme's name. Of the path returned only the name "Mine" counts: the file lands in the
        // themes folder and nothing appears in "elsewhere".
        APage->OnChooseSaveFile = [&](QWidget *, const QString &AName) {
            EXPECT_TRUE(AName.isEmpty());
            return FDir.filePath(QStringLiteral("elsewhere/Mine.json"));
        };
        APage->ActionNew->trigger();
        EXPECT_EQ(APage->ComboBoxTheme->currentText(), QStringLiteral("Mine"));
        EXPECT_FALSE(APage->ThemeInspector->Modified());
    }));
    ASSERT_TRUE(QFileInfo::exists(ThemeFile(QStringLiteral("Mine"))));
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("elsewhere/Mine.json"))));
    EXPECT_TRUE(LoadedFacts(QStringLiteral("Mine")) == defaults);

    // A file-only theme, changed; Reset makes it the default theme again and keeps the file.
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        Select(APage->ComboBoxTheme, QStringLiteral("Mine"));
        APage->ThemeInspector->SetNodeValue(
            APage->ThemeInspector->NodeOf(Find(APage->ThemeInspector, {"Colors", "Editor", "Foreground"})),
            QStringLiteral("clRed"));
        // Saved now, so that the next line reads the red foreground from the file; without this
        // the file would still equal the defaults.
        APage->SaveTheme();
        EXPECT_TRUE(LoadedFacts(QStringLiteral("Mine")) != defaults);
        // "Mine" has no built-in theme to fall back on, so here Reset keeps the file and fills it
        // with the default theme, unlike Reset on a changed built-in theme, which deletes the
        // file.
        APage->ActionReset->trigger();
        EXPECT_EQ(APage->ComboBoxTheme->currentText(), QStringLiteral("Mine"));
        EXPECT_TRUE(QFileInfo::exists(ThemeFile(QStringLiteral("Mine"))));
        EXPECT_TRUE(LoadedFacts(QStringLiteral("Mine")) == defaults);
    }));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(OptionsThemePagesTest, RandomEditsOfEveryRowSavedAsLoadIntoAFreshEditorAsThePreviewShowsThem)
{
    // A fixed seed repeats the same sequence of numbers in each run; the font names picked still
    // depend on the installed families.
    std::mt19937 random(20261216);
    const QStringList families = QFontDatabase::families();
    // The list is indexed by a remainder of its size below, so it must not be empty.
    ASSERT_FALSE(families.isEmpty());
    QStringList preview;
    ASSERT_FALSE(OnThemePage(
        [&](TOptionsEditorThemeFrame *APage) {
            TThemeInspector *inspector = APage->ThemeInspector;
            // Every row made, then each row of a value edited at random.
            std::vector<QModelIndex> rows;
            // Goes depth first and fetches the children of each row before counting them. It is a
            // std::function because the lambda calls itself by name. Rows are gathered first and
            // edited afterwards, so no edit happens during the walk.
            const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &AParent) {
                if (inspector->Model()->canFetchMore(AParent))
                    inspector->Model()->fetchMore(AParent);
                for (int i = 0; i < inspector->Model()->rowCount(AParent); ++i) {
                    const QModelIndex row = inspector->Model()->index(i, 0, AParent);
                    rows.push_back(row);
                    walk(row);
                }
            };
            walk(QModelIndex());
            int edited = 0;
            for (const QModelIndex &row : rows) {
                TThemeInspectorNode *node = inspector->NodeOf(row);
                const TThemeInspectorNodeRecord &data = node->Data;
                // The kind of row decides the text: a member of a set gets True or False, a colour
                // eight hex digits from 0 to $00ffffff (4779 becomes "$000012ab"), a font name one
                // of the families, a font size 1 to 30. Other rows, such as the groups, are
                // skipped.
                if (data.IsSetValue)
                    inspector->SetNodeValue(node,
                                            random() % 2 ? QStringLiteral("True") : QStringLiteral("False"));
                else if (data.TypeInfo == ColorTypeInfo())
                    inspector->SetNodeValue(
                        node, QStringLiteral("$%1").arg(random() % 0x1000000, 8, 16, QChar(u'0')));
                else if (data.PropertyName == QLatin1String("Name"))
                    inspector->SetNodeValue(node, families.at(int(random() % families.size())));
                else if (data.PropertyName == QLatin1String("Size"))
                    inspector->SetNodeValue(node, QString::number(1 + random() % 30));
                else
                    continue;
                // Reached only by rows that got a value; the lower bound after the loop fails the
                // test if the walk misses large parts of the tree.
                ++edited;
            }
            EXPECT_GT(edited, 190);
            EXPECT_TRUE(inspector->Modified());
            APage->OnChooseSaveFile = [&](QWidget *, const QString &AName) {
                EXPECT_EQ(AName, OptionsContainer()->DefaultColor());
                return FDir.filePath(QStringLiteral("Random.json"));
            };
            // Save as writes at once, so the file survives the Cancel that ends this dialog.
            APage->ActionSaveAs->trigger();
            EXPECT_EQ(APage->ComboBoxTheme->currentText(), QStringLiteral("Random"));
            // Copied while the dialog is open, because the preview editor belongs to the page.
            preview = ThemeFacts(*APage->Editor);
        },
        false));
    ASSERT_TRUE(QFileInfo::exists(ThemeFile(QStringLiteral("Random"))));
    // The colours that no theme holds are left out: the inspector lists none of them.
    const QStringList loaded = LoadedFacts(QStringLiteral("Random"));
    // Has to stop the test on a difference, as the loop uses one index for both lists.
    ASSERT_EQ(loaded.size(), preview.size());
    for (int i = 0; i < loaded.size(); ++i) {
        if (loaded[i].startsWith(QLatin1String("BookmarkLine")) ||
            loaded[i].startsWith(QLatin1String("CaretNonBlinking")))
            continue;
        EXPECT_EQ(loaded[i], preview[i]);
    }
}

TEST_F(OptionsThemePagesTest, ABrokenThemeFileGivesOneMessageAndTheBuiltInThemeServes)
{
    const QString theme = OptionsContainer()->DefaultColor();
    ASSERT_TRUE(QDir().mkpath(GetThemesPath()));
    // The text breaks off inside an array, so it cannot be read as JSON.
    WriteBytes(ThemeFile(theme), "{ \"Theme\": { \"Colors\": [ broken");
    TColor shown = clNone;
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        shown = APage->Editor->Colors().EditorBackground();
        // The preview still bears the theme's name although its file was of no use.
        EXPECT_EQ(APage->Editor->HighlighterDefinition().Colors().Name(), theme);
        EXPECT_GT(APage->ThemeInspector->Model()->rowCount(), 0);
    }));
    // Exactly one message, even though the dialog was opened, shown and closed with OK.
    EXPECT_EQ(Errors.size(), 1) << Errors.join(u'\n').toStdString();
    // The file goes first, or the load by name would meet the broken file again instead of giving
    // the built-in theme to compare with.
    QFile::remove(ThemeFile(theme));
    TWrenpad builtIn;
    SetHighlighterColors(&builtIn, theme, true);
    EXPECT_EQ(shown, builtIn.Colors().EditorBackground());
}

TEST_F(OptionsThemePagesTest, AThemesFolderThatCannotBeMadeShowsTheSystemTextAndNewWritesNothing)
{
    // A plain file under the folder's name keeps the folder from being made.
    WriteBytes(GetApplicationPath() + QStringLiteral("Themes"), "not a folder");
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        int asked = 0;
        APage->OnChooseSaveFile = [&](QWidget *, const QString &) {
            ++asked;
            return FDir.filePath(QStringLiteral("Mine.json"));
        };
        APage->ActionNew->trigger();
        // New gives up before it asks for a name, so the chooser is never called.
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(APage->ComboBoxTheme->findText(QStringLiteral("Mine")), -1);
    }));
    ASSERT_EQ(Errors.size(), 1);
    const QString folder = GetThemesPath();
    // The message is the system's text, an empty line, then the sentence with the folder, so only
    // the end is compared; the first part varies with the system.
    EXPECT_TRUE(Errors[0].endsWith(QStringLiteral("\r\n\r\nDirectory \"%1\" does not exist").arg(folder)))
        << Errors[0].toStdString();
    EXPECT_FALSE(Errors[0].startsWith(QStringLiteral("\r\n"))) << "the system's text comes first";
}

TEST_F(OptionsThemePagesTest, InspectorCaptionsComeFromTheLanguageFileKeepingOneTextOfARepeatedKey)
{
    const QString folder = GetApplicationPath() + QStringLiteral("Languages/");
    // Remembers whether the folder is the test's own, so that the clean-up leaves one that was
    // there before.
    const bool made = !QFileInfo(folder).isDir();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("ThemeTestLanguage.lng");
    const auto cleanup = qScopeGuard([&] {
        QFile::remove(file);
        if (made)
            QDir().rmdir(folder);
    });
    // The byte order mark of little-endian UTF-16; the text after it is appended as two bytes per
    // character.
    QByteArray text = "\xFF\xFE";
    const QString lines =
        QStringLiteral("[ThemeInspector]\r\nColors=Farben\r\nMovingEdge=Kante\r\nMovingEdge=Zweite\r\n");
    text += QByteArray(reinterpret_cast<const char *>(lines.utf16()), lines.size() * 2);
    WriteBytes(file, text);
    // The language is set before the dialog opens, so the page finds it when it is made.
    OptionsContainer()->SetLanguage(QStringLiteral("ThemeTestLanguage"));
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        QHash<QString, QString> &language = APage->ThemeInspector->Language();
        EXPECT_EQ(language.value(QStringLiteral("Colors")), QStringLiteral("Farben"));
        // The key stands twice in the file, first with "Kante" and then with "Zweite"; the first
        // one is kept.
        EXPECT_EQ(language.value(QStringLiteral("MovingEdge")), QStringLiteral("Kante"));
        // "Right" has no entry in the language file and keeps its own caption, so the path mixes
        // translated and untranslated words.
        EXPECT_TRUE(Find(APage->ThemeInspector, {"Farben", "Right", "Kante"}).isValid());
    }));
}

TEST_F(OptionsThemePagesTest, AThemesFolderThatCannotBeWrittenGivesWayToOneInTheUserFolder)
{
    // The folder beside the program made unwritable, as an installed program's is.
    const QString beside = GetApplicationPath() + QStringLiteral("Themes");
    ASSERT_TRUE(QDir().mkpath(beside));
    // The immutable flag also stops root, whom plain permission bits would not hold back. A
    // missing tool, a timeout or a non-zero exit code all count as failure.
    const auto chattr = [&](const char *AFlag) {
        QProcess tool;
        tool.start(QStringLiteral("chattr"), {QLatin1String(AFlag), beside});
        return tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    };
    // The second condition catches a file system where the command succeeds but the folder stays
    // writable. The flag is cleared again before skipping, so that the folder can be removed.
    if (!chattr("+i") || QFileInfo(beside).isWritable()) {
        chattr("-i");
        GTEST_SKIP() << "no folder can be made unwritable here";
    }
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toUtf8());
    // Runs when the test body ends, also after a failed assertion, and so before TearDown, which
    // could not remove the folder while the flag is set.
    const auto restore = qScopeGuard([&] {
        chattr("-i");
        qputenv("XDG_CONFIG_HOME", savedConfig);
    });
    // Expected below the configuration folder: the program's base name, then "Themes", with a
    // closing slash.
    const QString user = FDir.filePath(QStringLiteral("config/")) +
                         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                         QStringLiteral("/Themes/");
    ASSERT_EQ(GetThemesPath(), user);
    ASSERT_TRUE(OnThemePage([&](TOptionsEditorThemeFrame *APage) {
        APage->OnChooseSaveFile = [&](QWidget *, const QString &) {
            return QStringLiteral("/tmp/Mine.json");
        };
        // New makes "Mine" the current theme, so the edit that follows belongs to it and is
        // written on OK.
        APage->ActionNew->trigger();
        APage->ThemeInspector->SetNodeValue(
            APage->ThemeInspector->NodeOf(Find(APage->ThemeInspector, {"Colors", "Editor", "Background"})),
            QStringLiteral("clLime"));
    }));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(user + QStringLiteral("Mine.json")));
    // The folder beside the program was made but must have received nothing.
    EXPECT_TRUE(QDir(beside).isEmpty());
    // The theme list and the loading of themes read that folder.
    EXPECT_TRUE(LanguageDataModule->GetHighlighterColors().contains(QStringLiteral("Mine")));
    EXPECT_TRUE(
        LoadedFacts(QStringLiteral("Mine")).contains(QStringLiteral("EditorBackground=%1").arg(clLime)));
}

TEST_F(OptionsThemePagesTest, FontPairsAreStoredEnabledOnlyWithTheCheckBoxAndAnAbsentFontKeepsItsName)
{
    // "Consolas" is not installed here: the boxes show no choice and the name stays stored.
    ASSERT_EQ(OptionsContainer()->TextFontName(), QStringLiteral("Consolas"));
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_TRUE(Run([&](TOptionsForm *AForm) {
        AForm->ChangeFrame(FontTag, false);
        TOptionsEditorFontFrame *page = nullptr;
        for (TMyOptionsBaseFrame *frame : AForm->Frames())
            if (auto *font = qobject_cast<TOptionsEditorFontFrame *>(frame))
                page = font;
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->CheckBoxUseSameSettingsForAllEditorThemes->isChecked());
        // Without the check box the font boxes and size fields are locked; both kinds are tested
        // before and after the click.
        EXPECT_FALSE(page->FontComboBoxRuler->isEnabled());
        EXPECT_FALSE(page->SpinEditCodeFoldingHint->isEnabled());
        EXPECT_EQ(page->SpinEditMinimap->text(), QStringLiteral("1"));
        // A click and not setChecked, because only a click sends the clicked signal as well.
        page->CheckBoxUseSameSettingsForAllEditorThemes->click();
        EXPECT_TRUE(page->FontComboBoxRuler->isEnabled());
        EXPECT_TRUE(page->SpinEditCodeFoldingHint->isEnabled());
        const int index = page->FontComboBoxLineNumbers->findText(installed);
        ASSERT_GE(index, 0);
        page->FontComboBoxLineNumbers->setCurrentIndex(index);
        page->SpinEditText->setText(QStringLiteral("12"));
        // Below the smallest size: 0 is entered here and 1 is expected in the options afterwards.
        page->SpinEditRuler->setText(QStringLiteral("0"));
        AForm->accept();
    }));
    TOptionsContainer &o = *OptionsContainer();
    EXPECT_TRUE(o.UseSameFontSettingsForAllColorThemes());
    // The box had no entry for this font and so no choice; OK must not replace the stored name
    // with an empty one.
    EXPECT_EQ(o.TextFontName(), QStringLiteral("Consolas"));
    EXPECT_EQ(o.RulerFontName(), QStringLiteral("Consolas"));
    EXPECT_EQ(o.LineNumbersFontName(), installed);
    EXPECT_EQ(o.TextFontSize(), 12);
    EXPECT_EQ(o.RulerFontSize(), 1);
    // This size and the next were not touched on the page and must come through OK unchanged.
    EXPECT_EQ(o.CodeFoldingHintFontSize(), 8);
    EXPECT_EQ(o.CompletionProposalFontSize(), 9);
}

} // namespace
