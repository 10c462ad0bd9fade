// The page contract outside the dialog: the page's name, focusing by name, and the binding table's
// conversions both ways.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/options/Vimbrix.ScrollBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using optionstest::OptionsFixture;
using optionstest::ProbeCounts;

// A page class of its own, for its name.
class TOptionsNamedFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    using TMyOptionsBaseFrame::TMyOptionsBaseFrame;
};

// Gives each test a plain widget with a scroll box in it, which is what a page needs from its
// owner here; no TOptionsForm is built.
class OptionsFrameTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        FForm = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FForm.get());
        // The scroll box is a child of the form, so the form deletes it. It has to be there before
        // a page is made, because pages are placed in its Content().
        layout->addWidget(new TMyScrollBox(FForm.get()));
    }
    // Owned by the fixture, but a test may reset it early to see what is destroyed along with it.
    std::unique_ptr<QWidget> FForm;
};

TEST_F(OptionsFrameTest, PageIsNamedAfterItsClassAndHostedInTheScrollBox)
{
    // A QPointer turns null when its object is destroyed, which the last check of this test relies
    // on.
    QPointer<TOptionsNamedFrame> instance;
    TOptionsNamedFrame *page = MakeOptionsFrame(instance, FForm.get());
    // A second call with the same pointer has to hand back the existing page and not build another
    // one.
    EXPECT_EQ(MakeOptionsFrame(instance, FForm.get()), page);
    // The leading T of the class name is dropped: TOptionsNamedFrame becomes OptionsNamedFrame.
    EXPECT_EQ(page->objectName(), QStringLiteral("OptionsNamedFrame"));
    EXPECT_EQ(page->parentWidget(), FForm->findChild<TMyScrollBox *>()->Content());
    // isVisibleTo tells whether the page would show if the form did. The form is never shown in
    // this test, so isVisible() would be false whatever the page's own state.
    EXPECT_FALSE(page->isVisibleTo(FForm.get()));
    auto *probe = new optionstest::TOptionsProbeFrame(FForm.get(), 2);
    probe->FinishCreate();
    EXPECT_EQ(ProbeCounts[2].Init, 1);
    // Deleting the form takes the scroll box, its content and the page with it through Qt's parent
    // ownership.
    FForm.reset();
    EXPECT_EQ(instance, nullptr);
}

TEST_F(OptionsFrameTest, ControlFocusTakesOnlyDirectChildrenByExactName)
{
    // focusWidget() on the form gives the child that last had setFocus called on it, so the checks
    // don't depend on the window being active.
    FForm->show();
    auto *page = new optionstest::TOptionsProbeFrame(FForm.get(), 2);
    page->FinishCreate();
    page->ShowFrame();
    page->SetControlFocus(QStringLiteral("CheckBoxInner"));
    EXPECT_NE(FForm->focusWidget(), page->Inner);
    // Same letters as the check box's name but in lower case, so a match that ignores case would
    // move the focus and fail here.
    page->SetControlFocus(QStringLiteral("checkboxtabstospaces"));
    EXPECT_NE(FForm->focusWidget(), page->Check);
    page->SetControlFocus(QStringLiteral("EditTabWidth"));
    // A spin box contains a line edit of its own, so focus on either of the two counts as success.
    EXPECT_TRUE(FForm->focusWidget() == page->Spin || page->Spin->isAncestorOf(FForm->focusWidget()));
}

// Works in two passes over one table: settings to controls, then edited controls back to settings.
// In between, a write-back from untouched controls checks that the round trip loses nothing.
TEST_F(OptionsFrameTest, BindingsCarryEachKindBothWays)
{
    QWidget page;
    auto *check = new QCheckBox(&page);
    check->setObjectName(QStringLiteral("Check"));
    auto *radioA = new QRadioButton(&page);
    radioA->setObjectName(QStringLiteral("RadioA"));
    auto *radioB = new QRadioButton(&page);
    radioB->setObjectName(QStringLiteral("RadioB"));
    auto *index = new QComboBox(&page);
    index->setObjectName(QStringLiteral("Index"));
    index->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto *spin = new QSpinBox(&page);
    spin->setObjectName(QStringLiteral("Spin"));
    // A spin box stops at 99 by default, so without the wider range the 1500 set below would be
    // clamped.
    spin->setRange(0, 100000);
    auto *number = new QLineEdit(&page);
    number->setObjectName(QStringLiteral("Number"));
    auto *text = new QLineEdit(&page);
    text->setObjectName(QStringLiteral("Text"));
    auto *font = new QComboBox(&page);
    font->setObjectName(QStringLiteral("Font"));
    // This list isn't editable, so a font name outside it can't be shown and leaves nothing
    // selected.
    font->addItems({QStringLiteral("Sans"), QStringLiteral("Serif")});
    auto *colour = new QComboBox(&page);
    colour->setObjectName(QStringLiteral("Colour"));
    // The list has no items; being editable is what lets it show a free text such as Ocean.
    colour->setEditable(true);

    using K = TOptionBindingKind;
    using C = TOptionsContainer;
    // Each row ties an object name to a getter and a setter. No control on the page is called
    // Absent, so that row checks that both directions pass over a missing control.
    const QList<TOptionBinding> bindings = {
        TOptionBinding::Bind(QStringLiteral("Check"), K::bkCheck, &C::TabsToSpaces, &C::SetTabsToSpaces),
        TOptionBinding::Bind(QStringLiteral("RadioA"), K::bkRadio, &C::AllowExitWithEsc,
                             &C::SetAllowExitWithEsc),
        TOptionBinding::Bind(QStringLiteral("RadioB"), K::bkRadio, &C::StayOnTop, &C::SetStayOnTop),
        TOptionBinding::Bind(QStringLiteral("Index"), K::bkIndex, &C::Layout, &C::SetLayout),
        TOptionBinding::Bind(QStringLiteral("Spin"), K::bkValue, &C::FilePollingInterval,
                             &C::SetFilePollingInterval),
        TOptionBinding::Bind(QStringLiteral("Number"), K::bkTextN, &C::TabWidth, &C::SetTabWidth),
        TOptionBinding::Bind(QStringLiteral("Text"), K::bkText, &C::Language, &C::SetLanguage),
        TOptionBinding::Bind(QStringLiteral("Font"), K::bkText, &C::MarkdownPreviewFontName,
                             &C::SetMarkdownPreviewFontName),
        TOptionBinding::Bind(QStringLiteral("Colour"), K::bkColor, &C::DefaultColor, &C::SetDefaultColor),
        TOptionBinding::Bind(QStringLiteral("Absent"), K::bkCheck, &C::ReloadModifiedFiles,
                             &C::SetReloadModifiedFiles),
    };
    C &options = *OptionsContainer();
    options.SetTabsToSpaces(true);
    options.SetAllowExitWithEsc(false);
    // The two radio buttons share a parent and so exclude each other; only one of their two
    // settings may be true for the controls to show both correctly.
    options.SetStayOnTop(true);
    options.SetLayout(2);
    options.SetFilePollingInterval(1500);
    options.SetTabWidth(3);
    options.SetLanguage(QStringLiteral("German"));
    options.SetMarkdownPreviewFontName(QStringLiteral("A font this system lacks"));
    options.SetDefaultColor(QStringLiteral("Ocean"));
    BindingsToControls(&page, bindings, options);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(radioA->isChecked());
    EXPECT_TRUE(radioB->isChecked());
    EXPECT_EQ(index->currentIndex(), 2);
    EXPECT_EQ(spin->value(), 1500);
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    EXPECT_EQ(text->text(), QStringLiteral("German"));
    EXPECT_EQ(font->currentIndex(), -1);
    EXPECT_EQ(colour->currentText(), QStringLiteral("Ocean"));

    // Untouched controls give the settings back as they were, the unlisted font included.
    C copy;
    // The copy starts with the unlisted font name, and the font list has no selection. Writing the
    // list's empty text back would wipe the name, so the check after this shows that it is left
    // alone.
    copy.Assign(options);
    ControlsToBindings(&page, bindings, copy);
    EXPECT_EQ(copy.MarkdownPreviewFontName(), QStringLiteral("A font this system lacks"));
    EXPECT_EQ(copy.Layout(), 2);
    EXPECT_TRUE(copy.StayOnTop());

    check->setChecked(false);
    // Checking RadioA also unchecks RadioB, which is why StayOnTop is expected to be false below
    // although RadioB is never touched directly.
    radioA->setChecked(true);
    index->setCurrentIndex(0);
    spin->setValue(42);
    number->setText(QStringLiteral("not a number"));
    text->setText(QStringLiteral("English"));
    font->setCurrentIndex(1);
    colour->setEditText(QStringLiteral("Forest"));
    ControlsToBindings(&page, bindings, options);
    EXPECT_FALSE(options.TabsToSpaces());
    EXPECT_TRUE(options.AllowExitWithEsc());
    EXPECT_FALSE(options.StayOnTop());
    EXPECT_EQ(options.Layout(), 0);
    EXPECT_EQ(options.FilePollingInterval(), 42);
    EXPECT_EQ(options.TabWidth(), 3) << "a text that is no number keeps the setting";
    EXPECT_EQ(options.Language(), QStringLiteral("English"));
    EXPECT_EQ(options.MarkdownPreviewFontName(), QStringLiteral("Serif"));
    EXPECT_EQ(options.DefaultColor(), QStringLiteral("Forest"));
}

} // namespace

#include "OptionsFrameTest.moc"
