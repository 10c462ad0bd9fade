// The pages of the views and formatters inside the options window: the SVG page's enabling rules, its
// width rule and the alignment's item index; the hex view's caret list; the plain copies of the HTML
// export, JSON and XML formatter pages.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.SVGPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Runs the real pages of Tags 40, 41, 43, 71 and 83 inside the options window and checks which
// settings OK stores, which Cancel leaves alone and how the controls enable each other. The
// fixture's probes stay on the other Tags. Each test opens a page with ChangeFrame, takes it from
// the getter of the same Tag, works its controls in the script given to Run, and reads
// OptionsContainer once the window has closed. Where a test runs the window twice, the second run
// starts from what the first one stored.
class OptionsViewFramesTest : public optionstest::OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // The fixture's SetUp has to run before this loop, because it is what saves the getters
        // put back here.
        for (int tag : {40, 41, 43, 71, 83})
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
    }
    static TOptionsSVGPreviewFrame *SVGPage(TOptionsForm *AForm)
    {
        AForm->ChangeFrame(71, false);
        // The cast gives null when the getter returns a page of another class, as it would with a
        // probe still on this Tag.
        return qobject_cast<TOptionsSVGPreviewFrame *>(OptionsFrameGetter(71)(AForm));
    }
};

TEST_F(OptionsViewFramesTest, SVGPageEnablingWidthAndAlign)
{
    Run([&](TOptionsForm *AForm) {
        TOptionsSVGPreviewFrame *page = SVGPage(AForm);
        // A failed ASSERT leaves just the script, not the test. Run then rejects the open window
        // and the checks after it still run.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ComboBoxAlign->currentIndex(), 1);
        EXPECT_EQ(page->SpinEditWidth->value(), 400);
        // Auto size on by default: the width is disabled but keeps its value.
        EXPECT_FALSE(page->SpinEditWidth->isEnabled());
        EXPECT_FALSE(page->ColorComboBoxFixedColor->isEnabled());
        // click() toggles the box and sends its signals as a user's click does, so the enabling
        // must follow at once, without a page change.
        page->CheckBoxFixedColorEnabled->click();
        EXPECT_TRUE(page->ColorComboBoxFixedColor->isEnabled());
        page->CheckBoxFixedColorEnabled->click();
        EXPECT_FALSE(page->ColorComboBoxFixedColor->isEnabled());
        // This turns auto size off, and it stays off until OK; the width is enabled from here on.
        page->CheckBoxAutoSize->click();
        EXPECT_TRUE(page->SpinEditWidth->isEnabled());
        // Visible outranks the other rules: switched off, it disables even the width that was
        // enabled just above. The second click below switches it on again, hence the true expected
        // for SVGPreviewVisible.
        page->CheckBoxVisible->click();
        for (QWidget *control : std::initializer_list<QWidget *>{
                 page->CheckBoxAutoSize, page->SpinEditWidth, page->ComboBoxAlign,
                 page->CheckBoxFixedColorEnabled, page->ColorComboBoxFixedColor})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        page->CheckBoxVisible->click();
        page->ComboBoxAlign->setCurrentIndex(page->ComboBoxAlign->findText(QStringLiteral("Left")));
        // A width typed as no number.
        page->SpinEditWidth->findChild<QLineEdit *>()->setText(QStringLiteral("x"));
        AForm->accept();
    });
    TOptionsContainer *options = OptionsContainer();
    // "Left" is stored as 0, while the page started at index 1, so a list that was never read back
    // would fail here.
    EXPECT_EQ(options->SVGPreviewAlign(), 0);
    // The "x" typed into the width is no number, so the former 400 is what OK stores.
    EXPECT_EQ(options->SVGPreviewWidth(), 400);
    EXPECT_FALSE(options->SVGPreviewAutoSize());
    EXPECT_TRUE(options->SVGPreviewVisible());
    EXPECT_EQ(options->SVGPreviewFixedColor(), QStringLiteral("clDefault"));

    Run([&](TOptionsForm *AForm) {
        TOptionsSVGPreviewFrame *page = SVGPage(AForm);
        page->SpinEditWidth->setValue(250);
        // The first run clicked this box twice and so stored it as off; a single click now turns
        // it on.
        page->CheckBoxFixedColorEnabled->click();
        page->ColorComboBoxFixedColor->SetColorText(QStringLiteral("clRed"));
        AForm->accept();
    });
    EXPECT_EQ(options->SVGPreviewWidth(), 250);
    EXPECT_TRUE(options->SVGPreviewUseFixedColor());
    EXPECT_EQ(options->SVGPreviewFixedColor(), QStringLiteral("clRed"));
}

TEST_F(OptionsViewFramesTest, XMLPageCopiesItsTwoSettings)
{
    Run([&](TOptionsForm *AForm) {
        AForm->ChangeFrame(83, false);
        TMyOptionsBaseFrame *page = OptionsFrameGetter(83)(AForm);
        page->findChild<QCheckBox *>(QStringLiteral("CheckBoxAlwaysVisible"))->setChecked(true);
        AForm->accept();
    });
    EXPECT_TRUE(OptionsContainer()->XMLFormatterAlwaysVisible());
    // The box left alone must stay off, which shows that the two boxes are not bound to the same
    // setting.
    EXPECT_FALSE(OptionsContainer()->XMLFormatterSelectXMLHighlighter());
    // Both boxes are now set against the stored values and the window is rejected, so either one
    // leaking through Cancel would show.
    Run([&](TOptionsForm *AForm) {
        AForm->ChangeFrame(83, false);
        TMyOptionsBaseFrame *page = OptionsFrameGetter(83)(AForm);
        page->findChild<QCheckBox *>(QStringLiteral("CheckBoxAlwaysVisible"))->setChecked(false);
        page->findChild<QCheckBox *>(QStringLiteral("CheckBoxSelectXMLHighlighter"))->setChecked(true);
        AForm->reject();
    });
    EXPECT_TRUE(OptionsContainer()->XMLFormatterAlwaysVisible());
    EXPECT_FALSE(OptionsContainer()->XMLFormatterSelectXMLHighlighter());
}

TEST_F(OptionsViewFramesTest, HexHTMLExportAndJSONPages)
{
    QStringList caretStyles;
    Run([&](TOptionsForm *AForm) {
        AForm->ChangeFrame(40, false);
        TMyOptionsBaseFrame *hex = OptionsFrameGetter(40)(AForm);
        auto *caret = hex->findChild<QComboBox *>(QStringLiteral("ComboBoxCaretStyle"));
        ASSERT_NE(caret, nullptr);
        for (int i = 0; i < caret->count(); ++i)
            caretStyles << caret->itemText(i);
        // Index 2 is "Block" in the list checked below; the script moves to 0, "Vertical line",
        // and the stored number must be 0 as well.
        EXPECT_EQ(caret->currentIndex(), 2);
        caret->setCurrentIndex(0);
        hex->findChild<QCheckBox *>(QStringLiteral("CheckBoxShowRuler"))->setChecked(true);
        AForm->ChangeFrame(41, false);
        OptionsFrameGetter(41)(AForm)
            ->findChild<QCheckBox *>(QStringLiteral("CheckBoxAddToClipboard"))
            ->setChecked(true);
        AForm->ChangeFrame(43, false);
        OptionsFrameGetter(43)(AForm)
            ->findChild<QCheckBox *>(QStringLiteral("CheckBoxSelectJSONHighlighter"))
            ->setChecked(true);
        AForm->accept();
    });
    EXPECT_EQ(caretStyles, (QStringList{"Vertical line", "Horizontal line", "Block"}));
    TOptionsContainer *options = OptionsContainer();
    EXPECT_EQ(options->HexEditorCaretStyle(), 0);
    EXPECT_TRUE(options->HexEditorShowRuler());
    // On each of the three pages one setting that the script did not touch is checked too, so that
    // storing a page is seen not to disturb its neighbours.
    EXPECT_TRUE(options->HexEditorAutosize());
    EXPECT_TRUE(options->AddHTMLCodeToClipboard());
    EXPECT_FALSE(options->HTMLExportShowLineNumbers());
    EXPECT_TRUE(options->JSONFormatterSelectJSONHighlighter());
    EXPECT_FALSE(options->JSONFormatterAlwaysVisible());
}

} // namespace
