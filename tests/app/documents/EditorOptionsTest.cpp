// The settings applied to a column: the styling of the page control and the panes, the per-tab
// flags, the user's extra keywords and the shared bookmark images.

#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "platform/Rtl.h"
#include "tests/app/documents/DocumentFixture.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <QTabBar>

#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace documents;

class EditorOptionsTest : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        // Fixes the scale at 1.0 so that the pixel values compared below, such as a search bar
        // height of 21 or 28, do not depend on the screen.
        TOptionsContainer::ScaleFactorOverride = 1.0;
        // Images stays null when a module exists already, so TearDown destroys only a module that
        // this fixture made.
        if (!DataModuleImages)
            Images = std::make_unique<TDataModuleImages>();
    }

    void TearDown() override
    {
        // The image module outlives the base tear-down, because what is taken down there may still
        // refer to the shared image lists.
        TOptionsContainer::ScaleFactorOverride = 0;
        TDocumentFixture::TearDown();
        Images.reset();
    }

    std::unique_ptr<TDataModuleImages> Images;

    // The settings file in use, holding AText.
    void UseIni(const QByteArray &AText)
    {
        // Replaces the whole settings file, so a second call within a test leaves nothing of the
        // first text behind. A failed assertion returns from this helper only, not from the test
        // that called it.
        AppParams.UseIni = true;
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText);
    }

    // Counts the highlighter loads of an editor: every load asks for the extra keywords.
    void CountLoads(TWrenpad *AEditor)
    {
        // The handler already in place is captured and called after the counting, so the keywords
        // still reach the highlighter. Loads that happened before this call are not counted.
        auto handler = AEditor->OnAdditionalKeywords;
        AEditor->OnAdditionalKeywords = [this, AEditor, handler](TCustomWrenpad *ASender, const QString &AName,
                                                                  QStringList &AKeywords) {
            ++Loads[AEditor];
            if (handler)
                handler(ASender, AName, AKeywords);
        };
    }

    // Reading an editor that has no entry yet creates one with 0, so a test may compare the count
    // before the first load.
    std::map<TWrenpad *, int> Loads;
};

TEST_F(EditorOptionsTest, HighlightedTabsGiveFlatTallerSearchBarsAndNegativePageMargins)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("a.txt"), "alpha\n"));
    ASSERT_TRUE(tab->FPanelSearch);
    TOptionsContainer *options = OptionsContainer();
    struct TCase
    {
        bool Highlight;
        int Height;
        int PageMargins;
        const char *Section;
    };
    // The editor margin is 3 in both passes, so the differences come from the highlight flag
    // alone. Without it the content has 3 on each side and 3 + 3 = 6 between document and bar;
    // with it both are 0 and the page margin is -4.
    for (const TCase &c : {TCase{false, 21, 0, "TRANSPARENT"}, TCase{true, 28, -4, "PANEL_LOW"}}) {
        options->SetHighlightActiveTabFiles(c.Highlight);
        options->SetEditorMargin(3);
        Editor->SetOptions();
        EXPECT_EQ(tab->FPanelSearch->maximumHeight(), c.Height) << c.Highlight;
        EXPECT_EQ(Pages->property("PageMargins").toInt(), c.PageMargins);
        EXPECT_EQ(tab->FPanelSearch->property("skinSection").toString(), QLatin1String(c.Section));
        EXPECT_EQ(tab->FPanelTop->isVisibleTo(tab), c.Highlight);
        // The document and its bar keep a margin only without highlighted tabs; between them the
        // margins of both.
        QLayout *content = tab->FPanelContent->layout();
        EXPECT_EQ(content->contentsMargins(), c.Highlight ? QMargins() : QMargins(3, 3, 3, 3));
        EXPECT_EQ(content->spacing(), c.Highlight ? 0 : 6);
    }
    // The bar moves to the top with a non-zero align value.
    options->SetSearchBarAlign(1);
    Editor->SetOptions();
    auto *box = qobject_cast<QBoxLayout *>(tab->FPanelContent->layout());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->indexOf(tab->FPanelSearch), 0);
}

TEST_F(EditorOptionsTest, NewFileButtonImagesZeroAndOneAreTheSame)
{
    ASSERT_TRUE(Editor->TabSheetNew());
    QList<int> images;
    // With n as the index of the new file image, choices 0 to 3 give n - 2, n - 2, n - 1 and n.
    // Choice 0 therefore shares its image with 1 instead of reaching down to n - 3.
    for (int choice = 0; choice <= 3; ++choice) {
        OptionsContainer()->SetDocNewFileButtonImage(choice);
        Editor->SetOptions();
        images << Editor->TabSheetNew()->ImageIndex();
    }
    const int newFile = DataModuleImages->ImageIndexNewFile();
    EXPECT_EQ(images, (QList<int>{newFile - 2, newFile - 2, newFile - 1, newFile}));
    OptionsContainer()->SetDocShowNewFileButton(false);
    Editor->SetOptions();
    EXPECT_FALSE(Editor->TabSheetNew()->TabVisible());
}

TEST_F(EditorOptionsTest, ApplyingTheSettingsResetsWhatATabCommandChanged)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("a.txt"), "alpha\n"));
    TOptionsContainer *options = OptionsContainer();
    options->SetReloadAutomaticallyModifiedFiles(false);
    options->SetTrimTrailingSpaces(false);
    // Both flags are set against the options, so the checks after SetOptions cannot pass on values
    // that agreed from the start.
    tab->FReloadAutomatically = true;
    tab->FTrimTrailingSpaces = true;
    Editor->SetOptions();
    EXPECT_FALSE(tab->FReloadAutomatically);
    EXPECT_FALSE(tab->FTrimTrailingSpaces);
    options->SetMoveCaretAtTheEndAfterReload(true);
    Editor->SetOptions();
    EXPECT_TRUE(tab->FMoveCaretAtTheEndAfterReload);
}

TEST_F(EditorOptionsTest, TheOptionsDialogsOKAppliesTheSettingsAndWritesNothingWithoutTheSettingsFile)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("a.txt"), "alpha\n"));
    // Starts as the opposite of the option; the equality checked later then proves that OK applied
    // the settings to the open tab.
    tab->FReloadAutomatically = !OptionsContainer()->ReloadAutomaticallyModifiedFiles();
    bool busy = false;
    // Takes the place of the dialog. It runs inside Options, so it can see that the column is
    // marked as processing while the dialog is open, and returning true means OK.
    Editor->ExecuteOptions = [&](const QList<QAction *> &, QObject *) {
        busy = Editor->Processing();
        OptionsContainer()->SetSearchVisible(false);
        return true;
    };
    EXPECT_TRUE(Editor->Options());
    EXPECT_TRUE(busy);
    EXPECT_FALSE(Editor->Processing());
    EXPECT_EQ(tab->FReloadAutomatically, OptionsContainer()->ReloadAutomaticallyModifiedFiles());
    EXPECT_FALSE(tab->FPanelSearch->isVisibleTo(tab));
    EXPECT_FALSE(QFile::exists(GetSettingsFileName(2)));

    // A dialog that fails leaves the column usable.
    Editor->ExecuteOptions = [](const QList<QAction *> &, QObject *) -> bool { throw Exception(QStringLiteral("x")); };
    // The exception reaches the caller, yet the processing mark has to be cleared on the way out;
    // otherwise the column would stay busy after a failed dialog.
    EXPECT_THROW(Editor->Options(), Exception);
    EXPECT_FALSE(Editor->Processing());
}

TEST_F(EditorOptionsTest, TheOptionsDialogsOKTranslatesTheWindowAndRefreshesTheThemeColours)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("a.txt"), "alpha\n"));
    TWrenpad *editor = tab->FEditor;
    // The test needs a loaded colour theme, since it spoils one themed colour and expects the
    // refresh to bring it back.
    ASSERT_FALSE(editor->HighlighterDefinition().Colors().Name().isEmpty());
    const TColor themed = editor->Colors().EditorBackground();
    // Picks a colour sure to differ from the theme: red, or blue when the theme itself uses red.
    editor->Colors().SetEditorBackground(themed == clRed ? clBlue : clRed);

    // The shipped file and then the user's override speak to the window's own section.
    const QString languages = GetApplicationPath() + QStringLiteral("Languages/");
    // Remembered so that the clean-up removes the folder only if this test created it.
    const bool hadFolder = QFileInfo(languages).isDir();
    ASSERT_TRUE(QDir().mkpath(languages));
    const auto writeLanguage = [&](const QString &AName, const QString &AText) {
        QFile file(languages + AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        file.write(encoder.encode(AText));
    };
    // Both files set the same key to different texts, so the window title tells which of them was
    // applied last.
    writeLanguage(QStringLiteral("Testish.lng"), QStringLiteral("[ColumnWindow]\r\nCaption=Shipped\r\n"));
    writeLanguage(QStringLiteral("Testish.override"),
                  QStringLiteral("[ColumnWindow]\r\nCaption=Overridden\r\n"));
    const QString applied = AppliedLanguage();
    SetAppliedLanguage(QStringLiteral("Testish"));
    // The undo work hangs on a scope object, so it also runs when a fatal assertion returns from
    // the test early. The previous language is put back before the files go.
    const TCleanup restore([&] {
        SetAppliedLanguage(applied);
        QFile::remove(languages + QStringLiteral("Testish.lng"));
        QFile::remove(languages + QStringLiteral("Testish.override"));
        if (!hadFolder)
            QDir().rmdir(languages);
    });
    // The object name selects the section, so it has to equal the section name written to both
    // files.
    Pages->setObjectName(QStringLiteral("ColumnWindow"));
    Editor->ExecuteOptions = [](const QList<QAction *> &, QObject *) { return true; };
    EXPECT_TRUE(Editor->Options());
    EXPECT_EQ(Pages->windowTitle(), QStringLiteral("Overridden"));
    EXPECT_EQ(editor->Colors().EditorBackground(), themed);

    // Cancel touches neither.
    Pages->setWindowTitle(QStringLiteral("Mine"));
    // Title and colour now both differ from what OK would set, so a Cancel that applied either one
    // would show.
    editor->Colors().SetEditorBackground(themed == clRed ? clBlue : clRed);
    Editor->ExecuteOptions = [](const QList<QAction *> &, QObject *) { return false; };
    EXPECT_FALSE(Editor->Options());
    EXPECT_EQ(Pages->windowTitle(), QStringLiteral("Mine"));
    EXPECT_NE(editor->Colors().EditorBackground(), themed);
}

TEST_F(EditorOptionsTest, MultiLineTabsFormRowsOfFullCaptionsWithinTheBar)
{
    // Twelve long captions are far wider than the 1200 pixels given to the window, which forces
    // the tabs into more than one row.
    for (int i = 0; i < 12; ++i)
        OpenText(Write(QStringLiteral("a rather long file name %1.txt").arg(i), "x\n"));
    Pages->resize(1200, 300);
    Pages->show();
    TOptionsContainer *options = OptionsContainer();
    TMyTabBar *bar = Pages->TabBar();
    const auto apply = [&](bool AMultiLine) {
        options->SetDocMultiLine(AMultiLine);
        Editor->SetOptions();
        // Lets posted layout and resize events run, so the bar is measured in its new state and
        // not the previous one.
        QApplication::processEvents();
    };
    apply(false);
    // The elide mode and height of the single row are kept, both as the measure for the rows and
    // to check that switching back restores them.
    const Qt::TextElideMode singleMode = Pages->elideMode();
    const int singleHeight = bar->height();
    EXPECT_EQ(bar->RowCount(), 1);

    apply(true);
    EXPECT_TRUE(Pages->property("MultiLine").toBool());
    EXPECT_GT(bar->RowCount(), 1);
    // Allows one pixel less per row than single bars stacked on each other: three rows of 30
    // pixels must reach at least 3 * 30 - 3 = 87.
    EXPECT_GE(bar->height(), bar->RowCount() * singleHeight - bar->RowCount());
    EXPECT_FALSE(Pages->usesScrollButtons());
    QSet<int> tops;
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = bar->TabRectAt(i);
        // Every tab whole, within the bar, at its full size: no caption is shortened.
        EXPECT_TRUE(bar->rect().contains(r));
        EXPECT_GT(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        // The hit test has to agree with the geometry: the centre of a tab's rectangle leads back
        // to the same index.
        EXPECT_EQ(bar->TabAt(r.center()), i);
        tops.insert(r.top());
    }
    // Tabs in one row share their top edge, so the number of different tops is the number of rows
    // really used.
    EXPECT_EQ(tops.size(), bar->RowCount());

    // Off: one row again, with the style's own captions.
    apply(false);
    EXPECT_EQ(bar->RowCount(), 1);
    EXPECT_FALSE(Pages->property("MultiLine").toBool());
    EXPECT_EQ(Pages->elideMode(), singleMode);
    EXPECT_EQ(bar->height(), singleHeight);
}

TEST_F(EditorOptionsTest, KeywordLinesOfOneHighlighterFormOneList)
{
    UseIni("[AdditionalKeywords]\r\n0=JSON@#/%&foo\r\n1=JSON@#/%&bar\r\n2=XML@#/%&baz\r\n");
    // True reads the keywords even though the file has no Changed mark; with false they would be
    // left alone.
    Editor->AddAdditionalKeywords(true);
    const auto &keywords = Editor->AdditionalKeywords();
    ASSERT_EQ(keywords.count(QStringLiteral("JSON")), 1u);
    // Each line holds a highlighter name, the separator @#/%& and a keyword. The two JSON lines
    // join into one list in file order, foo before bar, while XML keeps a list of its own.
    EXPECT_EQ(keywords.at(QStringLiteral("JSON")), (QStringList{QStringLiteral("foo"), QStringLiteral("bar")}));
    EXPECT_EQ(keywords.at(QStringLiteral("XML")), QStringList{QStringLiteral("baz")});

    // "All highlighters" reaches every highlighter.
    UseIni("[AdditionalKeywords]\r\n0=All highlighters@#/%&shared\r\n");
    Editor->AddAdditionalKeywords(true);
    QStringList extra;
    // Python has no line of its own, so the keyword can only come from the line for all
    // highlighters. The handler is called directly, without a sender.
    Editor->EditorAdditionalKeywords(nullptr, QStringLiteral("Python"), extra);
    EXPECT_EQ(extra, QStringList{QStringLiteral("shared")});
}

TEST_F(EditorOptionsTest, RowsForEveryHighlighterAreKnownInEveryLanguage)
{
    // A language file installed beside the program, and a current language of another text.
    const QString languages = GetApplicationPath() + QStringLiteral("Languages");
    const bool hadFolder = QFileInfo(languages).isDir();
    ASSERT_TRUE(QDir().mkpath(languages));
    const QString installed = languages + QStringLiteral("/Testish.lng");
    {
        // The inner scope closes the file, so its text is on disk before the language files are
        // searched.
        QFile file(installed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        file.write(encoder.encode(QStringLiteral("[Constant]\r\nAllHighlighters=Tous les surligneurs\r\n")));
    }
    TMyMultiStringHolderCollectionItem *constant =
        LanguageDataModule->MultiStringHolderConstant->GetItemByName(QStringLiteral("AllHighlighters"));
    ASSERT_NE(constant, nullptr);
    // The constant belongs to the shared language module, so its strings are kept and put back for
    // the tests that follow.
    const QStringList english = constant->Strings();
    // Changing the text in memory acts as a current language other than English, while the French
    // text exists only in the installed file. The same row is thus known by three texts from three
    // places.
    constant->SetStrings({QStringLiteral("Alle Hervorhebungen")});
    const TCleanup restore([&] {
        constant->SetStrings(english);
        QFile::remove(installed);
        if (!hadFolder)
            QDir().rmdir(languages);
    });

    EXPECT_EQ(TEditor::AllHighlightersTexts(),
              (QStringList{QStringLiteral("All highlighters"), QStringLiteral("Alle Hervorhebungen"),
                           QStringLiteral("Tous les surligneurs")}));
    UseIni("[AdditionalKeywords]\r\n0=All highlighters@#/%&a\r\n1=Alle Hervorhebungen@#/%&b\r\n"
           "2=Tous les surligneurs@#/%&c\r\n3=XML@#/%&d\r\n");
    Editor->AddAdditionalKeywords(true);
    QStringList extra;
    Editor->EditorAdditionalKeywords(nullptr, QStringLiteral("Python"), extra);
    // Each of the three spellings adds its keyword for Python, in file order; d stays out because
    // its line names XML.
    EXPECT_EQ(extra, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(EditorOptionsTest, ChangedKeywordsReloadOnlyTheEditorsTheyConcern)
{
    TsTabSheet *json = OpenText(Write(QStringLiteral("a.json"), "{}\n"));
    TsTabSheet *xml = OpenText(Write(QStringLiteral("b.xml"), "<a/>\n"));
    // The load counts below mean something only if one editor uses the JSON highlighter and the
    // other does not.
    ASSERT_EQ(json->FEditor->HighlighterDefinition().Name(), QStringLiteral("JSON"));
    ASSERT_NE(xml->FEditor->HighlighterDefinition().Name(), QStringLiteral("JSON"));
    // Counting starts after both files are open, so the loads made by opening them are left out.
    CountLoads(json->FEditor);
    CountLoads(xml->FEditor);

    // Without the Changed mark nothing is read again.
    UseIni("[AdditionalKeywords]\r\n0=JSON@#/%&foo\r\n");
    Editor->AddAdditionalKeywords(false);
    EXPECT_TRUE(Editor->AdditionalKeywords().empty());
    EXPECT_EQ(Loads[json->FEditor] + Loads[xml->FEditor], 0);

    UseIni("[AdditionalKeywordsChanged]\r\nChanged=True\r\n[AdditionalKeywords]\r\n0=JSON@#/%&foo\r\n");
    Editor->AddAdditionalKeywords(false);
    // The only line names JSON, so the XML editor has no reason to load its highlighter again.
    EXPECT_EQ(Loads[json->FEditor], 1);
    EXPECT_EQ(Loads[xml->FEditor], 0);
    // The mark is consumed.
    QFile file(GetSettingsFileName(2));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("AdditionalKeywordsChanged"));
    // Closed before UseIni opens the same path for writing.
    file.close();

    // No line left: every editor loads its highlighter again, without extra keywords.
    UseIni("[AdditionalKeywordsChanged]\r\nChanged=True\r\n");
    Editor->AddAdditionalKeywords(false);
    // JSON goes from 1 to 2 and XML from 0 to 1: without any line left, the editor that had no
    // keywords of its own reloads as well.
    EXPECT_EQ(Loads[json->FEditor], 2);
    EXPECT_EQ(Loads[xml->FEditor], 1);
    EXPECT_TRUE(Editor->AdditionalKeywords().empty());
}

TEST_F(EditorOptionsTest, BookmarkImagesAreScaledFromTheNearestPreparedDensity)
{
    TCustomImageList *shared = DataModuleImages->ImageListBookmarks;
    TCustomImageList *base = DataModuleImages->ImageListBookmarks100;
    ASSERT_GT(base->Count(), 0);
    // 120 is 1.25 times 96, and the expected size comes from the 100 percent set: a base height of
    // 16 would give 20.
    Editor->SetBookmarkImageList(120);
    EXPECT_EQ(shared->Height(), int(std::lround(base->Height() * 1.25)));
    EXPECT_EQ(shared->Width(), int(std::lround(base->Width() * 1.25)));
    EXPECT_EQ(shared->Count(), base->Count());
    EXPECT_TRUE(shared->Image(0).hasAlphaChannel());

    // The same density again rebuilds nothing.
    const qint64 key = shared->Image(0).cacheKey();
    Editor->SetBookmarkImageList(120);
    EXPECT_EQ(shared->Image(0).cacheKey(), key);

    // 144 and 192 are 1.5 and 2 times 96, where a prepared set fits exactly, so even the pixels
    // must match. The source is converted first because images of different formats do not compare
    // as equal.
    for (const auto &[ppi, source] : {std::pair{144, DataModuleImages->ImageListBookmarks150},
                                      std::pair{192, DataModuleImages->ImageListBookmarks200}}) {
        Editor->SetBookmarkImageList(ppi);
        EXPECT_EQ(shared->Height(), source->Height()) << ppi;
        EXPECT_EQ(shared->Count(), source->Count());
        EXPECT_EQ(shared->Image(0), source->Image(0).convertToFormat(QImage::Format_ARGB32)) << ppi;
    }
}

} // namespace

namespace {

// With the enlarged active tab the other document tabs stand lower than the active one, and only
// where neither the plain nor the highlighted look is chosen.
TEST_F(EditorOptionsTest, TheEnlargedActiveTabStandsAboveTheOthers)
{
    OpenText(Write(QStringLiteral("a.txt"), "x\n"));
    OpenText(Write(QStringLiteral("b.txt"), "x\n"));
    Pages->resize(600, 300);
    Pages->show();
    // The first page is made active so that the other document's tab is an inactive one.
    Pages->SetActivePageIndex(0);
    TOptionsContainer *options = OptionsContainer();
    const auto height = [&](bool AEnlarge, bool AHighlight) {
        options->SetDocEnlargeActiveTab(AEnlarge);
        options->SetHighlightActiveTabFiles(AHighlight);
        Editor->SetOptions();
        Pages->tabBar()->adjustSize();
        return Pages->tabBar()->sizeHint().height();
    };
    const int plain = height(false, false);
    // Enlarging adds height only while highlighting is off; with highlighting on, both settings of
    // the enlarge option give the same height.
    EXPECT_GT(height(true, false), plain);
    EXPECT_EQ(height(true, true), height(false, true));
}

} // namespace

namespace {

// An editor scaled to another resolution has the bookmark images made again for it.
TEST_F(EditorOptionsTest, ScalingAnEditorRebuildsTheBookmarkImagesForItsResolution)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("a.txt"), "x\n"));
    ASSERT_NE(tab->FEditor, nullptr);
    // Sets a known starting density, so the inequality at the end proves that the images really
    // changed size.
    Editor->SetBookmarkImageList(96);
    TCustomImageList *shared = DataModuleImages->ImageListBookmarks;
    const int height = shared->Height();
    // Scaling from 96 to 192 doubles the resolution. No direct call to SetBookmarkImageList
    // follows, so the rebuild has to come from the editor's own scaling.
    tab->FEditor->ChangeObjectScale(192, 96, true);
    EXPECT_EQ(shared->Height(), DataModuleImages->ImageListBookmarks200->Height());
    EXPECT_NE(shared->Height(), height);
}

} // namespace
