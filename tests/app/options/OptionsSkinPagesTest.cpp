// The skin pages through the real dialog: what they change at once on the skin manager and the
// windows, what Cancel puts back and what it leaves, what OK stores, the hue strip, and the hints
// that follow the Hints page while it lives.
#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Skin.Hints.h"
#include "app/options/Quillmate.Frame.Options.Skin.Styles.h"
#include "app/options/Quillmate.Frame.Options.Skin.h"
#include "platform/AlphaHints.h"
#include "platform/Skins.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>

namespace {

using namespace optionstest;

// The tests look for effects in two places: the skin manager, the hints object and the main window
// made here, which can change while the dialog is still open, and the options container, which is
// mostly read once the dialog has closed.
class OptionsSkinPagesTest : public OptionsFixture
{
protected:
    // The base fixture runs first because FSavedGetters is read straight afterwards. Registering
    // the saved getters for tags 58 to 65 again is what lets Find reach those pages. The main form
    // is set before any test body opens a dialog.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        for (int tag = 58; tag <= 65; ++tag)
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
        FMain = std::make_unique<QWidget>();
        SetMainForm(FMain.get());
        FSkins = std::make_unique<TsSkinManager>();
        FHints = std::make_unique<TsAlphaHints>();
    }
    // The main form is unregistered before the widget is destroyed, so the registered pointer is
    // not left dangling. The base fixture comes last, mirroring SetUp.
    void TearDown() override
    {
        FHints.reset();
        FSkins.reset();
        SetMainForm(nullptr);
        FMain.reset();
        OptionsFixture::TearDown();
    }
    // Switches the dialog to the page with this tag, then searches that page for a child with this
    // object name and this type. The dialog stays on that page afterwards. A wrong name or type
    // records a failure naming the control and returns null; the expectation does not stop the
    // test.
    template <class T> static T *Find(TOptionsForm *AForm, int ATag, const char *AName)
    {
        AForm->ChangeFrame(ATag, false);
        QWidget *page = OptionsFrameGetter(ATag)(AForm);
        auto *control = page ? page->findChild<T *>(QString::fromLatin1(AName)) : nullptr;
        EXPECT_TRUE(control) << AName;
        return control;
    }
    // A key pressed and released on a track bar, as the user does.
    static void Key(QWidget *AControl, int AKey)
    {
        // sendEvent delivers straight to the control, whatever has the focus, and returns once the
        // event is handled. The effects of press and release can therefore be checked as soon as
        // Key returns.
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
        QApplication::sendEvent(AControl, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier);
        QApplication::sendEvent(AControl, &release);
    }
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted by
    // hand. That also makes choosing the skin that is already current count as a choice. The
    // ASSERT leaves this helper only, not the calling test.
    static void Choose(TSkinSelector *ASelector, const QString &AName)
    {
        const int index = ASelector->findText(AName);
        ASSERT_GE(index, 0);
        ASelector->setCurrentIndex(index);
        Q_EMIT ASelector->activated(index);
    }
    // Changes every value of the Skin page and the live values of the other pages.
    void ChangeEverything(TOptionsForm *AForm)
    {
        Choose(Find<TSkinSelector>(AForm, 58, "SkinSelector"), QStringLiteral("Fluent White"));
        auto *hue = Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarHueOffset");
        // The right arrow then moves the bar one step on from 100, which is why the caller expects
        // a hue offset of 101.
        hue->setValue(100);
        Key(hue, Qt::Key_Right);
        auto *saturation = Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarSaturation");
        // Home goes to the lowest value and End to the highest. The caller sees -100 for
        // saturation, 100 for brightness, and 50 of 255 as the opacity for transparency.
        Key(saturation, Qt::Key_Home);
        auto *brightness = Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarBrightness");
        Key(brightness, Qt::Key_End);
        auto *transparency = Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarTransparency");
        Key(transparency, Qt::Key_Home);
        Find<QCheckBox>(AForm, 58, "CheckBoxExtendedBordersEnabled")->click();
        // This box accepts a click only after the one above has been ticked. The click takes the
        // border mode from ebmFull to ebmShadow.
        Find<QCheckBox>(AForm, 58, "CheckBoxExtendedBordersFull")->click();
        Find<QCheckBox>(AForm, 60, "CheckBoxBlendOnMove")->click();
        Find<QRadioButton>(AForm, 61, "RadioButtonFromSkin")->click();
        // Index 3 stands for arsSolid1. Setting the index is enough here, whereas the skin
        // selector needs its activated signal as well.
        Find<TMyComboBox>(AForm, 65, "ComboBoxArrowStyle")->setCurrentIndex(3);
        // This comes last because switching the engine off disables the skin selector and the
        // group boxes, and click() does nothing on a disabled control.
        Find<QCheckBox>(AForm, 58, "CheckBoxActive")->click();
    }

    // Registered as the main form, so its window opacity shows what the transparency bar does
    // outside the dialog.
    std::unique_ptr<QWidget> FMain;
    std::unique_ptr<TsSkinManager> FSkins;
    std::unique_ptr<TsAlphaHints> FHints;
};

TEST_F(OptionsSkinPagesTest, PageChangesAtOnceAndCancelPutsBackAllButBlendFontAndArrows)
{
    // Each starting value differs from what ChangeEverything sets, for example a hue offset of 10
    // against 101. Values that were put back can thus be told from values that were left as
    // changed.
    FSkins->SetSkinName(QStringLiteral("Windows 10"));
    FSkins->SetHueOffset(10);
    FSkins->SetSaturation(5);
    FSkins->SetBrightness(-5);
    // These start at values the later checks reject, so the test also fails if the callback does
    // not run to its end.
    double mainOpacity = 0, optionsOpacity = 0;
    bool activeWhileOpen = true;
    // Run returns false for a dialog closed by reject and true for one closed by accept.
    EXPECT_FALSE(Run([&](TOptionsForm *AForm) {
        ChangeEverything(AForm);
        EXPECT_EQ(FSkins->SkinName(), QStringLiteral("Fluent White"));
        EXPECT_EQ(FSkins->HueOffset(), 101);
        EXPECT_EQ(FSkins->Saturation(), -100);
        EXPECT_EQ(FSkins->Brightness(), 100);
        EXPECT_TRUE(FSkins->ExtendedBorders());
        EXPECT_EQ(FSkins->ExtBordersMode(), TacExtBordersMode::ebmShadow);
        activeWhileOpen = FSkins->Active();
        mainOpacity = FMain->windowOpacity();
        optionsOpacity = AForm->windowOpacity();
        AForm->reject();
    }));
    EXPECT_FALSE(activeWhileOpen);
    // The lowest transparency value, 50 on a scale to 255, gives an opacity of about 0.196, on the
    // main window and the dialog alike.
    EXPECT_DOUBLE_EQ(mainOpacity, 50 / 255.0);
    EXPECT_DOUBLE_EQ(optionsOpacity, 50 / 255.0);
    // Back as the page found them.
    EXPECT_TRUE(FSkins->Active());
    EXPECT_EQ(FSkins->SkinName(), QStringLiteral("Windows 10"));
    EXPECT_EQ(FSkins->HueOffset(), 10);
    EXPECT_EQ(FSkins->Saturation(), 5);
    EXPECT_EQ(FSkins->Brightness(), -5);
    EXPECT_FALSE(FSkins->ExtendedBorders());
    EXPECT_EQ(FSkins->ExtBordersMode(), TacExtBordersMode::ebmFull);
    EXPECT_DOUBLE_EQ(FMain->windowOpacity(), 1.0);
    // The name alone would not show that the manager also has section data again.
    EXPECT_FALSE(FSkins->CommonSections().isEmpty());
    // Kept as last chosen.
    EXPECT_TRUE(FSkins->BlendOnMoving());
    EXPECT_EQ(FSkins->FontMode(), TacFontMode::fmFromSkin);
    // RadioButtonFromSkin took the family of the system's title font, and putting the skin back
    // leaves it in place.
    EXPECT_EQ(FSkins->MainFont(), QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
    EXPECT_EQ(FSkins->ArrowStyle(), TacArrowsStyle::arsSolid1);
    // The window went down to 50 and the engine was off while the dialog was open, yet neither
    // reached the container, because reject stores nothing from this page.
    EXPECT_EQ(OptionsContainer()->AlphaBlendValue(), 255);
    EXPECT_TRUE(OptionsContainer()->EnableSkinEngine());
}

TEST_F(OptionsSkinPagesTest, OkStoresTransparencyEngineStateAndPriority)
{
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        Key(Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarTransparency"), Qt::Key_Home);
        // Index 1 stands for opMemory and index 0, chosen in the second run, for opSpeed.
        Find<TMyComboBox>(AForm, 58, "ComboBoxOptimizingPriority")->setCurrentIndex(1);
        Find<QCheckBox>(AForm, 58, "CheckBoxExtendedBordersEnabled")->click();
        // Switched off last, since the border box clicked above does not take clicks while the
        // engine is off.
        Find<QCheckBox>(AForm, 58, "CheckBoxActive")->click();
        AForm->accept();
    }));
    EXPECT_EQ(OptionsContainer()->AlphaBlendValue(), 50);
    EXPECT_FALSE(OptionsContainer()->EnableSkinEngine());
    EXPECT_EQ(FSkins->OptimizingPriority(), TacOptimizingPriority::opMemory);
    EXPECT_TRUE(FSkins->ExtendedBorders());
    // The main window keeps its transparency after OK although the skin engine is now off.
    EXPECT_DOUBLE_EQ(FMain->windowOpacity(), 50 / 255.0);

    // The top of the range switches transparency off.
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        // The first run stored the engine as off, so this click switches it on again.
        Find<QCheckBox>(AForm, 58, "CheckBoxActive")->click();
        auto *transparency = Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarTransparency");
        // The new dialog starts from the stored value, not from the top of the range.
        EXPECT_EQ(transparency->value(), 50);
        Key(transparency, Qt::Key_End);
        // The top is 255, and 255 / 255 gives an opacity of exactly 1.0.
        EXPECT_DOUBLE_EQ(AForm->windowOpacity(), 1.0);
        Find<TMyComboBox>(AForm, 58, "ComboBoxOptimizingPriority")->setCurrentIndex(0);
        AForm->accept();
    }));
    EXPECT_EQ(OptionsContainer()->AlphaBlendValue(), 255);
    EXPECT_EQ(FSkins->OptimizingPriority(), TacOptimizingPriority::opSpeed);
}

TEST_F(OptionsSkinPagesTest, ActiveGovernsTheOtherControlsAndFullNeedsEnabled)
{
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        auto *active = Find<QCheckBox>(AForm, 58, "CheckBoxActive");
        auto *enabled = Find<QCheckBox>(AForm, 58, "CheckBoxExtendedBordersEnabled");
        auto *full = Find<QCheckBox>(AForm, 58, "CheckBoxExtendedBordersFull");
        EXPECT_TRUE(active->isChecked());
        // Enabled starts unticked, so Full cannot be used yet.
        EXPECT_FALSE(full->isEnabled());
        enabled->click();
        EXPECT_TRUE(full->isEnabled());
        active->click();
        EXPECT_FALSE(FSkins->Active());
        // Disabling a group box in Qt disables the controls inside it too, so checking the two
        // boxes stands for their contents. QWidget as the type lets one loop cover controls of
        // different classes.
        for (const char *name : {"SkinSelector", "ButtonDownloadAllSkins", "GroupBoxColorization",
                                 "GroupBoxExtendedBorders", "ComboBoxOptimizingPriority"})
            EXPECT_FALSE(Find<QWidget>(AForm, 58, name)->isEnabled()) << name;
        active->click();
        EXPECT_TRUE(FSkins->Active());
        EXPECT_TRUE(Find<QWidget>(AForm, 58, "SkinSelector")->isEnabled());
        // Choosing a skin switches the engine on as well.
        FSkins->SetActive(false);
        // The engine was switched off on the manager directly, past the check box, so it has to be
        // the choice of a skin that switches it on again.
        Choose(Find<TSkinSelector>(AForm, 58, "SkinSelector"), QStringLiteral("Windows 10 dark"));
        EXPECT_TRUE(FSkins->Active());
        EXPECT_EQ(FSkins->SkinName(), QStringLiteral("Windows 10 dark"));
        AForm->accept();
    }));
}

TEST_F(OptionsSkinPagesTest, HueStripShowsTheColourCircleTurnedByTheSkin)
{
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        // HueStripColumn belongs to the frame and not to one of its controls, so the frame itself
        // is fetched through the getter.
        auto *page = static_cast<TOptionsSkinFrame *>(OptionsFrameGetter(58)(AForm));
        AForm->ChangeFrame(58, false);
        // The skin's global colour is the base of the turn: its hue less the offset.
        FSkins->SetSkinName(QStringLiteral("Windows 10"));
        // The skin is already set on the manager. Choosing it in the selector as well sends the
        // page the activated signal, even where the index does not change.
        Choose(Find<TSkinSelector>(AForm, 58, "SkinSelector"), QStringLiteral("Windows 10"));
        // Read after the skin is chosen, because the colour belongs to that skin. The same hue
        // serves the column checks and the painted bar below.
        const int skinHue = FSkins->GlobalColor().hsvHue();
        for (int column : {0, 90, 200})
            EXPECT_EQ(page->HueStripColumn(column, 360), HueStripColor(column, 360, skinHue)) << column;
        // Off: the plain circle.
        Find<QCheckBox>(AForm, 58, "CheckBoxActive")->click();
        // With the engine off the turn is 0, whatever hue the skin has.
        EXPECT_EQ(page->HueStripColumn(120, 360), HueStripColor(120, 360, 0));

        // Painted along the bottom of the bar, as wide as its channel.
        Find<QCheckBox>(AForm, 58, "CheckBoxActive")->click();
        auto *bar = Find<TOptionsSkinTrackBar>(AForm, 58, "TrackBarHueOffset");
        // Resized before the grab and before ChannelRect is read, since the channel's width
        // depends on the bar's.
        bar->resize(400, bar->sizeHint().height());
        const QImage image = bar->grab().toImage();
        const QRect channel = bar->ChannelRect();
        // Samples the middle column of the channel, two rows up from the bar's bottom edge. Image
        // pixels match widget coordinates at a device pixel ratio of 1.
        const QColor middle = image.pixelColor(channel.left() + channel.width() / 2, bar->height() - 2);
        // Strip columns count from the channel's left edge, so channel.left() is added for the
        // image but not here.
        const QColor expected = HueStripColor(channel.width() / 2, channel.width(), skinHue);
        // A difference of 2 per colour part leaves room for rounding while painting.
        EXPECT_NEAR(middle.red(), expected.red(), 2);
        EXPECT_NEAR(middle.green(), expected.green(), 2);
        EXPECT_NEAR(middle.blue(), expected.blue(), 2);
        AForm->accept();
    }));
}

TEST_F(OptionsSkinPagesTest, HintsFollowThePageWhileItLivesThenTheWindowsHandlerIsBack)
{
    int windowCalls = 0;
    // Counts the hints that reach the window's own handler. The count has to stay at 0 while the
    // page lives and rise once the page is gone.
    FHints->OnShowHint = [&windowCalls](QString &, bool &, QWidget *) { ++windowCalls; };
    // The template is stored before the dialog opens, because the page takes its starting choice
    // from the container.
    OptionsContainer()->SetHintTemplate(QStringLiteral("Orange"));
    OptionsContainer()->SetHintHideInterval(4000);
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        auto *style = Find<TMyComboBox>(AForm, 62, "ComboBoxHintStyle");
        // Sorted, "None" among the eleven; the stored template chosen.
        ASSERT_EQ(style->count(), 12);
        EXPECT_EQ(style->itemText(0), QStringLiteral("Cartoon"));
        EXPECT_EQ(style->itemText(style->count() - 1), QStringLiteral("Yellow glow"));
        EXPECT_EQ(style->currentText(), QStringLiteral("Orange"));
        style->setCurrentIndex(style->findText(QStringLiteral("Dark")));
        auto *hide = Find<TOptionsSpinEdit>(AForm, 62, "SpinEditHideInterval");
        hide->setText(QStringLiteral("1234"));
        Find<TOptionsSpinEdit>(AForm, 62, "SpinEditShowInterval")->setText(QStringLiteral("77"));
        // The example uses what the page's controls hold at this moment, before OK: the Dark
        // style, 1234 and 77.
        Find<QToolButton>(AForm, 62, "SpeedButtonHintExample")->click();
        EXPECT_EQ(FHints->LastHintText(), QStringLiteral("Hint example"));
        EXPECT_EQ(FHints->LastStyleSheet(), TsAlphaHints::TemplateStyleSheet(QStringLiteral("Dark")));
        EXPECT_EQ(FHints->HidePause(), 1234);
        EXPECT_EQ(FHints->HintPause(), 77);
        style->setCurrentIndex(style->findText(QStringLiteral("None")));
        Find<QToolButton>(AForm, 62, "SpeedButtonHintExample")->click();
        // "None" still shows a hint, but with an empty style sheet.
        EXPECT_TRUE(FHints->LastStyleSheet().isEmpty());
        // Neither of the two example hints went to the window's handler.
        EXPECT_EQ(windowCalls, 0);
        QToolTip::hideText();
        AForm->accept();
    }));
    EXPECT_EQ(OptionsContainer()->HintTemplate(), QStringLiteral("None"));
    EXPECT_EQ(OptionsContainer()->HintHideInterval(), 1234);
    EXPECT_EQ(OptionsContainer()->HintShowInterval(), 77);
    QWidget control;
    control.setToolTip(QStringLiteral("x"));
    // The dialog has closed, so a hint for an unrelated control goes to the window's handler again
    // and the count goes from 0 to 1.
    FHints->ShowHint(&control, QPoint(1, 1));
    EXPECT_EQ(windowCalls, 1);
    QToolTip::hideText();

    // A template that names none selects nothing, and stays stored until one is chosen.
    OptionsContainer()->SetHintTemplate(QStringLiteral("Purple"));
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        // -1 is a combo box's "nothing selected". OK with no selection must leave the stored name
        // alone.
        EXPECT_EQ(Find<TMyComboBox>(AForm, 62, "ComboBoxHintStyle")->currentIndex(), -1);
        AForm->accept();
    }));
    EXPECT_EQ(OptionsContainer()->HintTemplate(), QStringLiteral("Purple"));
}

TEST_F(OptionsSkinPagesTest, EffectsApplyOnOkOnlyButBlendOnMoveAtOnce)
{
    EXPECT_FALSE(Run([&](TOptionsForm *AForm) {
        for (const char *name : {"CheckBoxAllowAeroBlurring", "CheckBoxAllowAnimation",
                                 "CheckBoxAllowGlowing", "CheckBoxAllowOuterEffects", "CheckBoxBlendOnMove"})
            Find<QCheckBox>(AForm, 60, name)->click();
        EXPECT_TRUE(FSkins->BlendOnMoving());
        // The box has been clicked, but the manager is still unchanged, unlike BlendOnMoving on
        // the line above.
        EXPECT_FALSE(FSkins->AllowGlowing());
        AForm->reject();
    }));
    EXPECT_FALSE(FSkins->AllowAeroBluring());
    EXPECT_FALSE(FSkins->AllowOuterEffects());
    EXPECT_FALSE(OptionsContainer()->SkinAllowAnimation());
    EXPECT_TRUE(FSkins->BlendOnMoving());

    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        EXPECT_TRUE(Find<QCheckBox>(AForm, 60, "CheckBoxBlendOnMove")->isChecked());
        // CheckBoxBlendOnMove is left out here. It is still ticked from the cancelled run, and
        // another click would switch it off.
        for (const char *name : {"CheckBoxAllowAeroBlurring", "CheckBoxAllowAnimation",
                                 "CheckBoxAllowGlowing", "CheckBoxAllowOuterEffects"})
            Find<QCheckBox>(AForm, 60, name)->click();
        AForm->accept();
    }));
    EXPECT_TRUE(FSkins->AllowAeroBluring());
    EXPECT_TRUE(FSkins->AllowGlowing());
    EXPECT_TRUE(FSkins->AllowOuterEffects());
    // Animation is kept in the options container, while the other effects are read from the skin
    // manager.
    EXPECT_TRUE(OptionsContainer()->SkinAllowAnimation());
}

TEST_F(OptionsSkinPagesTest, TabStylesScrollBarsAndArrowStyles)
{
    FSkins->SetArrowStyle(TacArrowsStyle::arsSolid3);
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        auto *output = Find<TMyComboBox>(AForm, 63, "ComboBoxOutput");
        EXPECT_EQ(output->currentIndex(), 1);
        EXPECT_EQ(Find<TMyComboBox>(AForm, 63, "ComboBoxMenuBar")->currentIndex(), 0);
        // The index maps to two flags. Index 2 leaves the highlight flag off and the simple flag
        // on, and index 0, chosen below for the directory, leaves both off.
        output->setCurrentIndex(2);
        Find<TMyComboBox>(AForm, 63, "ComboBoxDirectory")->setCurrentIndex(0);
        auto *skinColors = Find<QCheckBox>(AForm, 63, "CheckBoxUseSkinColors");
        // The colour boxes are open to input only while the skin's colours are not used. One box
        // is checked before the click and the other after it.
        EXPECT_FALSE(Find<QWidget>(AForm, 63, "ColorComboBoxBackground")->isEnabled());
        skinColors->click();
        EXPECT_TRUE(Find<QWidget>(AForm, 63, "ColorComboBoxForeground")->isEnabled());

        auto *visible = Find<QCheckBox>(AForm, 64, "CheckBoxArrowButtonsVisible");
        EXPECT_FALSE(Find<QWidget>(AForm, 64, "CheckBoxArrowButtonsDefaultSize")->isEnabled());
        EXPECT_FALSE(Find<QWidget>(AForm, 64, "SpinEditArrowButtonsSize")->isEnabled());
        // Showing the arrow buttons opens the default-size box but not the size field, so
        // visibility alone is not enough for the size.
        visible->click();
        EXPECT_TRUE(Find<QWidget>(AForm, 64, "CheckBoxArrowButtonsDefaultSize")->isEnabled());
        EXPECT_FALSE(Find<QWidget>(AForm, 64, "SpinEditArrowButtonsSize")->isEnabled());
        EXPECT_TRUE(Find<QWidget>(AForm, 64, "SpinEditScrollWidthSize")->isEnabled());

        // arsSolid3 shows as "Default"; choosing it sets arsDefault.
        auto *arrows = Find<TMyComboBox>(AForm, 65, "ComboBoxArrowStyle");
        EXPECT_EQ(arrows->currentIndex(), 0);
        // Moves away from index 0 first. Setting an index that is already current emits no change
        // signal, so choosing "Default" directly would do nothing.
        arrows->setCurrentIndex(2);
        EXPECT_EQ(FSkins->ArrowStyle(), TacArrowsStyle::arsLines2);
        arrows->setCurrentIndex(0);
        EXPECT_EQ(FSkins->ArrowStyle(), TacArrowsStyle::arsDefault);
        AForm->accept();
    }));
    EXPECT_FALSE(OptionsContainer()->HighlightActiveTabOutput());
    EXPECT_TRUE(OptionsContainer()->SimplePageControlOutput());
    EXPECT_FALSE(OptionsContainer()->HighlightActiveTabDirectory());
    EXPECT_FALSE(OptionsContainer()->SimplePageControlDirectory());
    EXPECT_FALSE(OptionsContainer()->HighlightActiveTabUseSkinColors());
    EXPECT_TRUE(OptionsContainer()->ArrowButtonsVisible());
}

TEST_F(OptionsSkinPagesTest, FontPageChangesAtOnceAndKeepsAnUninstalledFontUntilOneIsChosen)
{
    // The font box cannot list this family, so it starts with no selection, yet it is enabled
    // because the mode is custom.
    FSkins->SetMainFont(QStringLiteral("No Such Font Here"));
    FSkins->SetFontMode(TacFontMode::fmCustom);
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        auto *fonts = Find<QComboBox>(AForm, 61, "FontComboBoxFont");
        EXPECT_EQ(fonts->currentIndex(), -1);
        EXPECT_TRUE(fonts->isEnabled());
        // "Custom" with no font chosen changes only the mode.
        Find<QRadioButton>(AForm, 61, "RadioButtonCustom")->click();
        EXPECT_EQ(FSkins->MainFont(), QStringLiteral("No Such Font Here"));
        Find<QRadioButton>(AForm, 61, "RadioButtonDefault")->click();
        EXPECT_FALSE(fonts->isEnabled());
        EXPECT_EQ(FSkins->FontMode(), TacFontMode::fmDefault);
        // Switching to the default font replaces the stored family, so the uninstalled name is
        // gone from here on.
        EXPECT_EQ(FSkins->MainFont(), FSkins->DefaultFont().family());
        Find<QRadioButton>(AForm, 61, "RadioButtonCustom")->click();
        ASSERT_GT(fonts->count(), 0);
        fonts->setCurrentIndex(0);
        EXPECT_EQ(FSkins->MainFont(), fonts->itemText(0));
        // The choice reaches the application's font as well as the manager, before OK.
        EXPECT_EQ(QApplication::font().families().value(0), fonts->itemText(0));
        AForm->accept();
    }));
    // The chosen font reached QApplication::font(), which outlives this test, so the mode is set
    // back to the default for the tests that follow.
    FSkins->SetFontMode(TacFontMode::fmDefault);
}

TEST_F(OptionsSkinPagesTest, DownloadAllSkinsOpensTheConfiguredAddress)
{
    QStringList opened;
    // std::exchange puts a recorder in place of the opener and keeps the old one, so the click
    // adds to the list instead of opening an address.
    const auto previous = std::exchange(OptionsOpenAddress(), [&opened](const QString &A) { opened << A; });
    const QString address = std::exchange(OptionsSkinsDownloadAddress(),
                                          QStringLiteral("http://127.0.0.1:1/downloads/Skins.zip"));
    EXPECT_TRUE(Run([&](TOptionsForm *AForm) {
        Find<QPushButton>(AForm, 58, "ButtonDownloadAllSkins")->click();
        AForm->accept();
    }));
    // Both are put back before the test returns, because the recorder refers to the local list.
    // The run above uses EXPECT, not ASSERT, so a failure there still reaches these lines.
    OptionsOpenAddress() = previous;
    OptionsSkinsDownloadAddress() = address;
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://127.0.0.1:1/downloads/Skins.zip")});
}

} // namespace
