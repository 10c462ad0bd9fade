// The look pages of the bars and the status bar, title bar, main menu and sidebar pages through the
// real dialog: the enabling rules, the values they store, and the fonts this system lacks.
#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

namespace {

using namespace optionstest;

// Drives the look pages by tag and control name. The controls are found through the widget tree,
// so the tests depend on the object names in the pages.
class OptionsBarPagesTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        // As the loop reads FSavedGetters, the base has to be set up first. A test that uses
        // another page must add its tag to the list.
        OptionsFixture::SetUp();
        for (int tag : {44, 48, 49, 56, 57, 66, 80, 82})
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
    }
    // Shows the page, then looks the control up by name. A missing page or control is reported
    // with the name and comes back as null; the test is not stopped here.
    static QWidget *Control(TOptionsForm *AForm, int ATag, const QString &AName)
    {
        AForm->ChangeFrame(ATag, false);
        QWidget *page = OptionsFrameGetter(ATag)(AForm);
        QWidget *control = page ? page->findChild<QWidget *>(AName) : nullptr;
        EXPECT_TRUE(control) << AName.toStdString();
        return control;
    }
    template <class T> static T *Find(TOptionsForm *AForm, int ATag, const char *AName)
    {
        // T must be the control's class or a base of it, or the cast gives null. QWidget is enough
        // where only isEnabled() is asked.
        return qobject_cast<T *>(Control(AForm, ATag, QString::fromLatin1(AName)));
    }
    // click() acts like the user's mouse: it toggles a check box, selects a radio button and does
    // nothing on a disabled button.
    static void Click(QAbstractButton *AButton) { AButton->click(); }
};

TEST_F(OptionsBarPagesTest, ToolbarBackgroundOutOfRangeShowsTransparentAndEveryOkRebuildsTheToolbar)
{
    // 5 is no valid choice. The page falls back to Transparent, and OK then stores that button's
    // own value, 2.
    OptionsContainer()->SetToolbarBackground(5);
    bool transparent = false;
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        transparent = Find<QRadioButton>(AForm, 82, "RadioButtonTransparent")->isChecked();
        AForm->accept();
    }));
    EXPECT_TRUE(transparent);
    EXPECT_EQ(OptionsContainer()->ToolbarBackground(), 2);
    // Read after a run in which nothing was clicked, so the flag comes from OK alone.
    TIniFile ini(SettingsFile());
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("ToolbarItemsChanged"), QStringLiteral("Changed"), false));

    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        Click(Find<QRadioButton>(AForm, 82, "RadioButtonLow"));
        AForm->accept();
    }));
    EXPECT_EQ(OptionsContainer()->ToolbarBackground(), 1);
}

// Runs the same checks over six pages. Only the names of the font list and size field differ
// between them; the four radio buttons are named alike.
TEST_F(OptionsBarPagesTest, FontListsFollowTheirCustomButtonAndKeepAFontThisSystemLacks)
{
    struct TCase
    {
        int Tag;
        const char *FontList;
        const char *SizeEdit;
    };
    const QList<TCase> cases = {{48, "FontComboBoxButtonsFont", "SpinEditButtonsFontSize"},
                                {49, "FontComboBoxTabsFont", "SpinEditTabsFontSize"},
                                {56, "FontComboBoxButtonsFont", "SpinEditButtonsFontSize"},
                                {66, "FontComboBoxFont", "SpinEditFontSize"},
                                {80, "FontComboBoxFont", "SpinEditFontSize"},
                                {44, "FontComboBoxFont", "SpinEditFontSize"}};
    // Set for the menu bar only, whose look page has tag 48. The name must still be there after
    // that page, and the five others, have been closed with OK.
    OptionsContainer()->SetMenuBarFontName(QStringLiteral("No Such Font Here"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tag);
        EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
            QWidget *fonts = Control(AForm, c.Tag, QString::fromLatin1(c.FontList));
            QWidget *size = Control(AForm, c.Tag, QString::fromLatin1(c.SizeEdit));
            QWidget *page = OptionsFrameGetter(c.Tag)(AForm);
            auto *fontDefault = page->findChild<QRadioButton *>(QStringLiteral("RadioButtonFontDefault"));
            auto *fontCustom = page->findChild<QRadioButton *>(QStringLiteral("RadioButtonFontCustom"));
            auto *sizeDefault = page->findChild<QRadioButton *>(QStringLiteral("RadioButtonFontSizeDefault"));
            auto *sizeCustom = page->findChild<QRadioButton *>(QStringLiteral("RadioButtonFontSizeCustom"));
            // Font and size are set to opposite choices and then swapped, which shows that each
            // field follows its own pair of buttons. The final state, custom font and default
            // size, is what the menu bar checks after the loop expect.
            Click(fontDefault);
            Click(sizeCustom);
            EXPECT_FALSE(fonts->isEnabled());
            EXPECT_TRUE(size->isEnabled());
            Click(fontCustom);
            Click(sizeDefault);
            EXPECT_TRUE(fonts->isEnabled());
            EXPECT_FALSE(size->isEnabled());
            AForm->accept();
        }));
    }
    EXPECT_EQ(OptionsContainer()->MenuBarFontName(), QStringLiteral("No Such Font Here"));
    EXPECT_FALSE(OptionsContainer()->MenuBarButtonsUseSystemFont());
    EXPECT_TRUE(OptionsContainer()->MenuBarButtonsUseSystemSize());
}

// The rules are layered: a control is on only if the status bar is visible and its own condition
// holds as well.
TEST_F(OptionsBarPagesTest, StatusBarVisibleGovernsAllButShowArrowsAndTheSizeGripNeedsTheSkinEngine)
{
    for (const bool skin : {true, false}) {
        SCOPED_TRACE(skin);
        // Set before the dialog runs, since the page's size grip box depends on it.
        AppParams.SkinActive = skin;
        EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
            // The comma operator shows the page first and then fetches its frame.
            QWidget *page = (AForm->ChangeFrame(66, false), OptionsFrameGetter(66)(AForm));
            auto *visible = page->findChild<QCheckBox *>(QStringLiteral("CheckBoxVisible"));
            auto *caret = page->findChild<QCheckBox *>(QStringLiteral("CheckBoxCaretPositionVisible"));
            auto *grip = page->findChild<QCheckBox *>(QStringLiteral("CheckBoxShowSizeGrip"));
            auto *format = page->findChild<QWidget *>(QStringLiteral("EditCaretPositionFormat"));
            EXPECT_EQ(grip->isEnabled(), skin);
            EXPECT_TRUE(format->isEnabled());
            // Unticks the caret position, which must turn off both its format and its icon box.
            // The second click puts it back, so only the click on Visible can explain what is off
            // afterwards.
            Click(caret);
            EXPECT_FALSE(format->isEnabled());
            EXPECT_FALSE(
                page->findChild<QWidget *>(QStringLiteral("CheckBoxCaretPositionShowIcon"))->isEnabled());
            Click(caret);
            Click(visible);
            // With the status bar hidden, "CheckBoxShowArrows" must be the only button still
            // enabled besides Visible itself.
            for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
                const bool arrows = button->objectName() == QLatin1String("CheckBoxShowArrows");
                if (button != visible) {
                    EXPECT_EQ(button->isEnabled(), arrows) << button->objectName().toStdString();
                }
            }
            // The format field is not a button, so the loop above does not cover it.
            EXPECT_FALSE(format->isEnabled());
            // Ticked again: the font list and the size stay off while their "Default" is ticked.
            Click(visible);
            EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("FontComboBoxFont"))->isEnabled());
            EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("SpinEditFontSize"))->isEnabled());
            EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("CheckBoxShowHints"))->isEnabled());
            AForm->accept();
        }));
    }
    // Both boxes were clicked twice in each pass and so end as they began. The format must come
    // through two OKs unchanged, although its field was disabled for a while.
    EXPECT_EQ(OptionsContainer()->StatusBarCaretFormat(), QStringLiteral("<row>: <column>"));
}

TEST_F(OptionsBarPagesTest, TitleBarSidebarAndMainMenuPagesStoreWhatTheyShow)
{
    // The flags start with the opposite of what is expected, so a script that never ran would fail
    // the test.
    bool fileListEnabled = true, mainMenuCustom = false, sidebarOff = false;
    QString mainMenuSize;
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        // Unticking the file name disables the file list box but must not untick it: the stored
        // file list option is still true at the end.
        Click(Find<QCheckBox>(AForm, 80, "CheckBoxShowFilename"));
        fileListEnabled = Find<QCheckBox>(AForm, 80, "CheckBoxShowFileList")->isEnabled();

        mainMenuCustom = Find<QRadioButton>(AForm, 44, "RadioButtonFontCustom")->isChecked() &&
                         Find<QRadioButton>(AForm, 44, "RadioButtonFontSizeCustom")->isChecked();
        mainMenuSize = Find<QLineEdit>(AForm, 44, "SpinEditFontSize")->text();

        // The sidebar starts hidden. It is shown, aligned and hidden again, so that the alignment
        // is changed while its field is enabled.
        Click(Find<QCheckBox>(AForm, 57, "CheckBoxVisible"));
        Find<QComboBox>(AForm, 57, "ComboBoxAlign")->setCurrentIndex(1);
        Click(Find<QCheckBox>(AForm, 57, "CheckBoxVisible"));
        sidebarOff = !Find<QWidget>(AForm, 57, "ComboBoxAlign")->isEnabled() &&
                     !Find<QWidget>(AForm, 57, "SpinEditWidth")->isEnabled() &&
                     !Find<QWidget>(AForm, 57, "CheckBoxShowCaptions")->isEnabled();

        auto *blend = Find<QSlider>(AForm, 48, "TrackBarBlend");
        blend->setValue(40);
        // One OK stores the changes made on the title bar, sidebar and menu bar pages together.
        AForm->accept();
    }));
    EXPECT_FALSE(fileListEnabled);
    EXPECT_FALSE(OptionsContainer()->TitlebarFilenameVisible());
    EXPECT_TRUE(OptionsContainer()->TitlebarFileListVisible());
    EXPECT_TRUE(mainMenuCustom);
    EXPECT_EQ(mainMenuSize, QStringLiteral("8"));
    EXPECT_TRUE(sidebarOff);
    // The alignment is stored although the sidebar was hidden again before OK.
    EXPECT_EQ(OptionsContainer()->SidebarMenuAlign(), 1);
    EXPECT_FALSE(OptionsContainer()->SidebarMenuVisible());
    EXPECT_EQ(OptionsContainer()->MenuBarBlend(), 40);
    // Writes the options out so that the raw value can be checked: the alignment is kept as the
    // number 1, not as a name.
    OptionsContainer()->WriteIniFile();
    EXPECT_EQ(TIniFile(SettingsFile())
                  .ReadString(QStringLiteral("Options"), QStringLiteral("SidebarMenuAlign"), {}),
              QStringLiteral("1"));
}

} // namespace
