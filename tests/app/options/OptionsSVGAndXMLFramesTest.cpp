// The SVG preview and XML formatter pages inside the options window: the SVG page's enabling rules,
// its width rule and the alignment's item index; the XML page's two plain copies.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.SVGPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Runs the two pages inside the options window, using the getters kept in FSavedGetters for their
// tags: 71 for the SVG page and 83 for the XML page.
class OptionsSVGAndXMLFramesTest : public optionstest::OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        for (int tag : {71, 83})
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
    }
    // Opens the page first, then asks its getter for it with the same form, which relies on the
    // getter returning the page already made. The result is null if tag 71 yields another class.
    static TOptionsSVGPreviewFrame *SVGPage(TOptionsForm *AForm)
    {
        AForm->ChangeFrame(71, false);
        return qobject_cast<TOptionsSVGPreviewFrame *>(OptionsFrameGetter(71)(AForm));
    }
};

TEST_F(OptionsSVGAndXMLFramesTest, SVGPageEnablingWidthAndAlign)
{
    Run([&](TOptionsForm *AForm) {
        TOptionsSVGPreviewFrame *page = SVGPage(AForm);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ComboBoxAlign->currentIndex(), 1);
        EXPECT_EQ(page->SpinEditWidth->value(), 400);
        // Auto size on by default: the width is disabled but keeps its value.
        EXPECT_FALSE(page->SpinEditWidth->isEnabled());
        EXPECT_FALSE(page->ColorComboBoxFixedColor->isEnabled());
        // click() toggles the box and sends its signals as a user's click does, but does nothing
        // on a disabled box. Two clicks bring the box back to its starting state.
        page->CheckBoxFixedColorEnabled->click();
        EXPECT_TRUE(page->ColorComboBoxFixedColor->isEnabled());
        page->CheckBoxFixedColorEnabled->click();
        EXPECT_FALSE(page->ColorComboBoxFixedColor->isEnabled());
        page->CheckBoxAutoSize->click();
        EXPECT_TRUE(page->SpinEditWidth->isEnabled());
        // Hiding the preview outranks the other rules: the width was enabled just before by
        // switching auto size off, and still has to be disabled now.
        page->CheckBoxVisible->click();
        for (QWidget *control : std::initializer_list<QWidget *>{
                 page->CheckBoxAutoSize, page->SpinEditWidth, page->ComboBoxAlign,
                 page->CheckBoxFixedColorEnabled, page->ColorComboBoxFixedColor})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        // Visible has to be on again before accepting. Otherwise it would be saved as off, and the
        // second run would find the fixed colour box disabled and its click without effect.
        page->CheckBoxVisible->click();
        // The stored alignment is the item's index, so choosing Left has to be saved as 0; the
        // page started at 1.
        page->ComboBoxAlign->setCurrentIndex(page->ComboBoxAlign->findText(QStringLiteral("Left")));
        // A width typed as no number.
        page->SpinEditWidth->findChild<QLineEdit *>()->setText(QStringLiteral("x"));
        AForm->accept();
    });
    TOptionsContainer *options = OptionsContainer();
    EXPECT_EQ(options->SVGPreviewAlign(), 0);
    // The x typed into the width is no number, so the 400 from before stays.
    EXPECT_EQ(options->SVGPreviewWidth(), 400);
    EXPECT_FALSE(options->SVGPreviewAutoSize());
    EXPECT_TRUE(options->SVGPreviewVisible());
    EXPECT_EQ(options->SVGPreviewFixedColor(), QStringLiteral("clDefault"));

    // This run starts from what the first one saved: auto size is off, so the width can be edited,
    // and the fixed colour is off, so one click turns it on.
    Run([&](TOptionsForm *AForm) {
        TOptionsSVGPreviewFrame *page = SVGPage(AForm);
        page->SpinEditWidth->setValue(250);
        page->CheckBoxFixedColorEnabled->click();
        page->ColorComboBoxFixedColor->SetColorText(QStringLiteral("clRed"));
        AForm->accept();
    });
    EXPECT_EQ(options->SVGPreviewWidth(), 250);
    EXPECT_TRUE(options->SVGPreviewUseFixedColor());
    EXPECT_EQ(options->SVGPreviewFixedColor(), QStringLiteral("clRed"));
}

// The first run accepts and the second rejects, so both ways of closing the dialog are checked
// against the same two settings.
TEST_F(OptionsSVGAndXMLFramesTest, XMLPageCopiesItsTwoSettings)
{
    Run([&](TOptionsForm *AForm) {
        AForm->ChangeFrame(83, false);
        TMyOptionsBaseFrame *page = OptionsFrameGetter(83)(AForm);
        page->findChild<QCheckBox *>(QStringLiteral("CheckBoxAlwaysVisible"))->setChecked(true);
        AForm->accept();
    });
    EXPECT_TRUE(OptionsContainer()->XMLFormatterAlwaysVisible());
    EXPECT_FALSE(OptionsContainer()->XMLFormatterSelectXMLHighlighter());
    // Both boxes are set to the opposite of what is stored, so a value that slipped through in
    // spite of the reject would show in either setting.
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

} // namespace
