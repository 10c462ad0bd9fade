// The application, directory, output and file type pages inside the options window: the scaling
// conversions, the fallbacks of emptied edits, the enabling rules, the reload pair of Booleans, and
// the file-type rows with their masks.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/options/Quillmate.Frame.Options.Application.Scaling.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.FileTypes.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

namespace {

// The tests check that option values survive the trip from the options container through the pages
// of the dialog and back. Most store values in the container first, then pass a callback to Run,
// which receives the form, brings pages up by tag, works their controls and calls accept. Only
// after Run do they read the container, or the bytes from SettingsBytes, to see what was stored.
// The container is the state shared by both sides, so values have to be set before the form is
// opened. The scaling conversions are tested as plain functions, without a form.
constexpr int ApplicationPageTags[] = {0, 1, 2, 3, 4, 6, 7, 39, 50, 51};

// Puts the saved frame getters in place for the pages under test and gives the tests two lookups:
// a page by its tag, and a control by its object name within that page.
class OptionsApplicationPagesTest : public optionstest::OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // This has to follow the base SetUp, so that the getters from FSavedGetters are the last
        // ones registered for these tags.
        for (int tag : ApplicationPageTags)
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
    }
    static TMyOptionsBaseFrame *Page(TOptionsForm *AForm, int ATag)
    {
        // The form switches to the page before the getter is asked for its frame, so the result
        // belongs to the page now selected.
        AForm->ChangeFrame(ATag, false);
        return OptionsFrameGetter(ATag)(AForm);
    }
    // T defaults to QWidget, which is enough for checks such as isEnabled; a caller that needs
    // isChecked or itemText names the concrete class.
    template <class T = QWidget> static T *Control(TMyOptionsBaseFrame *APage, const char *AName)
    {
        T *control = APage->findChild<T *>(QLatin1String(AName));
        // ASSERT_NE cannot be used in a function that returns a value, so a missing control is
        // recorded as a failure and null still goes back to the caller.
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
};

TEST(ScalingConversionTest, HalvesRoundToEven)
{
    // 100 percent stands for 96 pixels per inch: 110 gives 105.6, stored as 106, and 125 gives
    // exactly 120. Spaces are ignored even between digits, and text without a number falls back to
    // 96.
    const std::pair<const char *, int> texts[] = {{"110 %", 106}, {"x%", 96}, {" 1 2 5 ", 120}, {"", 96}};
    for (const auto &[text, ppi] : texts)
        EXPECT_EQ(ScalingPixelsPerInchOf(QLatin1String(text)), ppi) << text;
    // The exact halves show the rounding: 108 * 100 / 96 is 112.5 and goes down to 112, while 132
    // gives 137.5 and goes up to 138.
    const std::pair<int, int> percents[] = {{96, 100}, {100, 104}, {108, 112}, {132, 138}, {288, 300}};
    for (const auto &[ppi, percent] : percents)
        EXPECT_EQ(ScalingPercentOf(ppi), percent) << ppi;
}

TEST_F(OptionsApplicationPagesTest, OpeningEveryPageAndOkChangesNothing)
{
    // The pages must hand back even a language of Klingon, a scaling of 9 and 0 pixels per inch;
    // replacing one of them with a default would change the bytes compared below.
    OptionsContainer()->SetLanguage(QStringLiteral("Klingon"));
    OptionsContainer()->SetScaling(9);
    OptionsContainer()->SetPixelsPerInch(0);
    const QByteArray before = SettingsBytes();
    const QStringList fileTypes = OptionsContainer()->FileTypes();
    Run([&](TOptionsForm *AForm) {
        for (int tag : ApplicationPageTags)
            ASSERT_NE(Page(AForm, tag), nullptr) << tag;
        AForm->accept();
    });
    EXPECT_EQ(QString::fromUtf8(SettingsBytes()).toStdString(), QString::fromUtf8(before).toStdString());
    const QStringList after = OptionsContainer()->FileTypes();
    // The sizes are asserted first because the loop indexes both lists.
    ASSERT_EQ(after.size(), fileTypes.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].toStdString(), fileTypes[i].toStdString());
}

TEST_F(OptionsApplicationPagesTest, ScalingPage)
{
    // 100 pixels per inch is 104.17 percent, so the list gains a 104% entry, sorted between 100%
    // and 125%, and that entry is the current one.
    OptionsContainer()->SetPixelsPerInch(100);
    OptionsContainer()->SetScaling(1);
    QStringList items;
    Run([&](TOptionsForm *AForm) {
        auto *page = qobject_cast<TOptionsApplicationScalingFrame *>(Page(AForm, 3));
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < page->ComboBoxPercent->count(); ++i)
            items << page->ComboBoxPercent->itemText(i);
        EXPECT_EQ(page->ComboBoxPercent->currentText(), QStringLiteral("104%"));
        EXPECT_TRUE(page->ComboBoxPercent->isEnabled());
        EXPECT_FALSE(page->TrackEditPixelsPerInch->isEnabled());
        // The typed text is not a list entry; it is converted on OK, 110 * 96 / 100 = 105.6, which
        // is stored as 106.
        page->ComboBoxPercent->setEditText(QStringLiteral("110 %"));
        AForm->accept();
    });
    EXPECT_EQ(items, (QStringList{"100%", "104%", "125%", "150%", "175%", "200%", "225%", "250%", "300%"}));
    EXPECT_EQ(OptionsContainer()->PixelsPerInch(), 106);
    // The second run starts from the stored 106 and shows that choosing automatic scaling also
    // resets the pixels per inch to 96.
    Run([&](TOptionsForm *AForm) {
        qobject_cast<TOptionsApplicationScalingFrame *>(Page(AForm, 3))->RadioButtonAuto->click();
        AForm->accept();
    });
    EXPECT_EQ(OptionsContainer()->Scaling(), 0);
    EXPECT_EQ(OptionsContainer()->PixelsPerInch(), 96);
}

TEST_F(OptionsApplicationPagesTest, EmptiedEditsStoreTheirFallbacks)
{
    struct Case
    {
        int Tag;
        const char *Edit;
        // Each option has its own accessor, so a case carries a function that reads its value
        // back.
        std::function<int(const TOptionsContainer &)> Stored;
        int Expected;
    };
    const Case cases[] = {
        {0, "SpinEditSplitterSize", [](const TOptionsContainer &O) { return O.SplitterSize(); }, 7},
        {0, "SpinEditReopenMaxFileCount", [](const TOptionsContainer &O) { return O.ReopenMaxFileCount(); }, 10},
        {1, "SpinEditItemsCount", [](const TOptionsContainer &O) { return O.ClipboardHistoryItemsCount(); }, 16},
        {2, "SpinEditPollingInterval", [](const TOptionsContainer &O) { return O.FilePollingInterval(); }, 1000},
        {6, "SpinEditMargin", [](const TOptionsContainer &O) { return O.DirMargin(); }, 2},
        {6, "SpinEditIndent", [](const TOptionsContainer &O) { return O.DirIndent(); }, 20},
        {50, "SpinEditMargin", [](const TOptionsContainer &O) { return O.OutputMargin(); }, 2},
    };
    // Every case opens its own form, so one edit is emptied at a time. The message includes the
    // tag because SpinEditMargin exists on both page 6 and page 50.
    for (const Case &c : cases) {
        Run([&](TOptionsForm *AForm) {
            if (auto *edit = Control<TOptionsSpinEdit>(Page(AForm, c.Tag), c.Edit))
                edit->clear();
            AForm->accept();
        });
        EXPECT_EQ(c.Stored(*OptionsContainer()), c.Expected) << c.Tag << " " << c.Edit;
    }
}

TEST_F(OptionsApplicationPagesTest, EnablingAndTheReloadPair)
{
    // Both options of the pair are set, though the radio buttons can show only one: reloading
    // automatically wins, and OK then stores the asking option as false.
    OptionsContainer()->SetAskToReloadModifiedFiles(true);
    OptionsContainer()->SetReloadAutomaticallyModifiedFiles(true);
    OptionsContainer()->SetDirFontName(QStringLiteral("Some Font"));
    Run([&](TOptionsForm *AForm) {
        TMyOptionsBaseFrame *files = Page(AForm, 2);
        EXPECT_FALSE(Control<QRadioButton>(files, "RadioButtonAskToReload")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(files, "RadioButtonReloadAutomatically")->isChecked());
        // Polling starts switched on, so this click turns it off and the dependent controls become
        // disabled.
        Control<QCheckBox>(files, "CheckBoxPollFileChanges")->click();
        for (const char *name : {"RadioButtonAskToReload", "RadioButtonReloadAutomatically",
                                 "CheckBoxMoveCaretAtTheEndAfterReload", "CheckBoxPollOnlyActiveFile",
                                 "CheckBoxReloadModifiedFiles", "SpinEditPollingInterval"})
            EXPECT_FALSE(Control(files, name)->isEnabled()) << name;
        EXPECT_TRUE(Control(files, "CheckBoxReloadAutomaticallyOnlyOnLastLine")->isEnabled());

        TMyOptionsBaseFrame *clipboard = Page(AForm, 1);
        Control<QCheckBox>(clipboard, "CheckBoxEnabled")->click();
        EXPECT_FALSE(Control(clipboard, "SpinEditItemsCount")->isEnabled());

        TMyOptionsBaseFrame *tabs = Page(AForm, 7);
        EXPECT_FALSE(Control(tabs, "FontComboBoxFont")->isEnabled());
        Control<QRadioButton>(tabs, "RadioButtonFontSizeCustom")->click();
        EXPECT_TRUE(Control(tabs, "SpinEditFontSize")->isEnabled());
        EXPECT_EQ(Control<QComboBox>(tabs, "ComboBoxShowCloseButton")->itemText(1), QStringLiteral("Yes"));
        EXPECT_EQ(Control<QComboBox>(tabs, "ComboBoxImage")->count(), 4);
        // Control would report a missing widget as a failure, so the search is made directly here,
        // where null is the expected result.
        EXPECT_EQ(Page(AForm, 51)->findChild<QWidget *>(QStringLiteral("ComboBoxImage")), nullptr);
        AForm->accept();
    });
    TOptionsContainer *options = OptionsContainer();
    EXPECT_FALSE(options->PollFileChanges());
    EXPECT_FALSE(options->AskToReloadModifiedFiles());
    EXPECT_TRUE(options->ReloadAutomaticallyModifiedFiles());
    // Disabled controls do not lose their values: the interval stays at 1000, and the font name
    // below is kept although the system font is in use.
    EXPECT_EQ(options->FilePollingInterval(), 1000);
    EXPECT_TRUE(options->DirUseSystemFont());
    EXPECT_FALSE(options->DirUseSystemFontSize());
    EXPECT_EQ(options->DirFontName(), QStringLiteral("Some Font"));
}

TEST_F(OptionsApplicationPagesTest, FileTypeMasksAreEditedAndStored)
{
    const QStringList before = OptionsContainer()->FileTypes();
    // Rows 0 to 2 are indexed below, so a shorter list ends the test here.
    ASSERT_GT(before.size(), 3);
    Run([&](TOptionsForm *AForm) {
        auto *page = qobject_cast<TOptionsFileTypesFrame *>(Page(AForm, 39));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->VirtualDrawTree->count(), before.size());
        EXPECT_EQ(page->VirtualDrawTree->currentRow(), 0);
        page->EditExtensions->clear();
        // Qt line edits emit textEdited only for typing by the user, not for clear or setText, so
        // the test emits it itself. This must happen before the row changes, so that the empty
        // mask goes to row 0.
        page->EditExtensions->textEdited(QString());
        page->VirtualDrawTree->setCurrentRow(2);
        // The closing bracket inside the mask is the edge case: the row shows the whole text, but
        // the stored entry ends at the first bracket, as *.a in brackets.
        page->EditExtensions->setText(QStringLiteral("*.a)*.b"));
        page->EditExtensions->textEdited(page->EditExtensions->text());
        // A look at another page keeps the edits.
        Page(AForm, 0);
        Page(AForm, 39);
        EXPECT_TRUE(page->VirtualDrawTree->item(2)->text().endsWith(QStringLiteral("(*.a)*.b)")));
        AForm->accept();
    });
    const QStringList after = OptionsContainer()->FileTypes();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after[0].endsWith(QStringLiteral(" ()"))) << after[0].toStdString();
    EXPECT_TRUE(after[2].endsWith(QStringLiteral(" (*.a)"))) << after[2].toStdString();
    EXPECT_EQ(after[1], before[1]);
    // Only the mask may change; the part before the equals sign must stay as it was.
    EXPECT_EQ(after[0].section(QLatin1Char('='), 0, 0), before[0].section(QLatin1Char('='), 0, 0));
}

} // namespace

namespace {

// The Windows looks and file attributes: the boxes show the stored values, disabled with a hint, and
// OK keeps the values.
TEST_F(OptionsApplicationPagesTest, SettingsWithoutEffectHereAreShownDisabledAndKept)
{
    // Tag 38 is not among ApplicationPageTags, so SetUp does not register its getter.
    SetOptionsFrameGetter(38, FSavedGetters[38]);
    TOptionsContainer &options = *OptionsContainer();
    options.SetUseLatestCommonDialogs(true);
    options.SetDirShowArchiveFiles(true);
    options.SetDirShowSystemFiles(false);
    options.SetDirShowOverlayIcons(true);
    options.SetDirUseExplorerTheme(true);
    options.SetOutputUseExplorerTheme(false);
    options.SetXMLTreeUseExplorerTheme(true);
    // Taken after the setters, so that the final comparison covers only what opening the pages and
    // OK do.
    const QByteArray before = SettingsBytes();
    const std::pair<int, const char *> boxes[] = {
        {0, "CheckBoxUseLatestCommonDialogs"}, {6, "CheckBoxShowArchiveFiles"}, {6, "CheckBoxShowSystemFiles"},
        {6, "CheckBoxShowOverlayIcons"},       {6, "CheckBoxUseExplorerTheme"}, {50, "CheckBoxUseExplorerTheme"},
        {38, "CheckBoxUseExplorerTheme"},
    };
    // Matches boxes index by index and repeats the values set above. The mix of true and false
    // exposes a box that ignores its option: CheckBoxUseExplorerTheme must be checked on pages 6
    // and 38 but clear on page 50.
    const bool shown[] = {true, true, false, true, true, false, true};
    Run([&](TOptionsForm *AForm) {
        for (std::size_t i = 0; i < std::size(boxes); ++i) {
            const auto &[tag, name] = boxes[i];
            auto *box = Control<QCheckBox>(Page(AForm, tag), name);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isEnabled()) << name;
            EXPECT_FALSE(box->toolTip().isEmpty()) << name;
            EXPECT_EQ(box->isChecked(), shown[i]) << name;
        }
        AForm->accept();
    });
    EXPECT_EQ(QString::fromUtf8(SettingsBytes()).toStdString(), QString::fromUtf8(before).toStdString());
}

} // namespace
