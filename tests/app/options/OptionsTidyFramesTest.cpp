// The Tidy branch's pages inside the options window: each list stores the number of the value its item
// names, the spin edits stay at 1 or above, the ANSI texts lose what the code page cannot hold, OK
// stores and Cancel leaves the settings as they were.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/options/Quillmate.Frame.Options.Tidy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Drives the modal options window by script on the pages of Tags 72 to 79 and compares what the
// script entered with the settings object or the settings file. SetUp puts the page getters that
// the fixture saved back over its probes. Control then brings a page up in the window and finds a
// control on it by class and object name, and Run returns once the window has been accepted or
// rejected. The checks after Run read OptionsContainer, which the fixture frees and sets up afresh
// for each test, so no test sees the settings of another.
class OptionsTidyFramesTest : public optionstest::OptionsFixture
{
protected:
    void SetUp() override
    {
        // This must come first: the fixture fills FSavedGetters while it installs the probes, and
        // the loop below reads the saved getters from there.
        OptionsFixture::SetUp();
        // The real pages on the Tidy branch, probes everywhere else.
        for (int tag = 72; tag <= 79; ++tag)
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
    }
    template <class TControl> static TControl *Control(TOptionsForm *AForm, int ATag, const char *AName)
    {
        // The page is made current before the getter is asked for it, as a user would reach it.
        // The false is passed in every call here.
        AForm->ChangeFrame(ATag, false);
        TMyOptionsBaseFrame *page = OptionsFrameGetter(ATag)(AForm);
        // Class and name must both match; a control of another class under the same name gives
        // null, which the check reports with the name.
        auto *control = page->findChild<TControl *>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
};

TEST_F(OptionsTidyFramesTest, ListsStoreTheNumbersOfTheirValues)
{
    QStringList accessibility, repeated;
    const bool ok = Run([&](TOptionsForm *AForm) {
        // Five pages are edited in one run before accept(), so entries must survive the change to
        // another page and OK must store them all.
        auto *bodyOnly = Control<QComboBox>(AForm, 75, "ComboBoxShowBodyOnly");
        EXPECT_EQ(bodyOnly->currentText(), QStringLiteral("No"));
        bodyOnly->setCurrentIndex(bodyOnly->findText(QStringLiteral("Yes")));
        auto *check = Control<QComboBox>(AForm, 74, "ComboBoxAccessibilityCheck");
        for (int i = 0; i < check->count(); ++i)
            accessibility << check->itemText(i);
        check->setCurrentIndex(3);
        auto *repeat = Control<QComboBox>(AForm, 78, "ComboBoxRepeatedAttributes");
        for (int i = 0; i < repeat->count(); ++i)
            repeated << repeat->itemText(i);
        repeat->setCurrentIndex(repeat->findText(QStringLiteral("Keep last")));
        Control<QCheckBox>(AForm, 72, "CheckBoxAlwaysVisible")->setChecked(true);
        Control<QCheckBox>(AForm, 77, "CheckBoxTidyMetaMark")->setChecked(true);
        AForm->accept();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(accessibility,
              (QStringList{"None", "Priority level 1", "Priority level 2", "Priority level 3"}));
    EXPECT_EQ(repeated, (QStringList{"Keep first", "Keep last"}));
    TOptionsContainer *options = OptionsContainer();
    // The item was picked by its text, so 2 is the number that belongs to "Yes", wherever that
    // item stands in the list.
    EXPECT_EQ(options->TidyShowBodyOnly(), 2);
    EXPECT_EQ(options->TidyAccessibilityCheck(), 3);
    EXPECT_EQ(options->TidyRepeatedAttributes(), 1);
    EXPECT_TRUE(options->TidyAlwaysVisible());
    EXPECT_TRUE(options->TidyMetaMark());
    // Untouched pages keep their defaults.
    EXPECT_EQ(options->TidyCustomTags(), 1);
    EXPECT_TRUE(options->TidyJoinStyles());
    // Shown again, the page shows what was stored.
    bool ticked = false;
    // The script ends without accept() or reject(). Run rejects a window that is still visible
    // afterwards, so Execute returns.
    Run([&](TOptionsForm *AForm) {
        ticked = Control<QCheckBox>(AForm, 72, "CheckBoxAlwaysVisible")->isChecked();
    });
    EXPECT_TRUE(ticked);
}

TEST_F(OptionsTidyFramesTest, AnsiTextsAndSpinEdits)
{
    QString shownAgain;
    int lowest = 0;
    Run([&](TOptionsForm *AForm) {
        Control<QLineEdit>(AForm, 78, "EditAltText")->setText(QStringLiteral("café 漢"));
        auto *spin = Control<QSpinBox>(AForm, 77, "SpinEditWrapLength");
        EXPECT_EQ(spin->value(), 120);
        // From 1, a step down would reach 0 if the range allowed it; the value read next must
        // still be 1.
        spin->setValue(1);
        spin->stepDown();
        lowest = spin->value();
        spin->setValue(80);
        AForm->accept();
    });
    EXPECT_EQ(lowest, 1);
    // The setting holds single bytes: é becomes the one byte E9, and 漢, which the code page lacks,
    // becomes a question mark. The loss is lasting, so the page shows "café ?" the next time.
    EXPECT_EQ(OptionsContainer()->TidyAltText(), QByteArray("caf\xE9 ?"));
    EXPECT_EQ(OptionsContainer()->TidyWrapLength(), 80);
    Run([&](TOptionsForm *AForm) { shownAgain = Control<QLineEdit>(AForm, 78, "EditAltText")->text(); });
    EXPECT_EQ(shownAgain, QStringLiteral("café ?"));
}

// The window itself writes its size and its page to the file; every Tidy setting stays as it was.
TEST_F(OptionsTidyFramesTest, CancelLeavesTheTidySettingsOfTheFileAsTheyWere)
{
    const auto tidyLines = [this] {
        QList<QByteArray> lines;
        // The file is read anew on each call. If it is missing, ReadBytes gives a text without any
        // Tidy line and the list is empty.
        for (const QByteArray &line : ReadBytes(SettingsFile()).split('\n'))
            if (line.startsWith("Tidy"))
                lines << line;
        return lines;
    };
    OptionsContainer()->WriteIniFile();
    const QList<QByteArray> before = tidyLines();
    // Without this lower bound two empty lists would compare equal and the test would pass without
    // having checked anything.
    ASSERT_GE(before.size(), 70);
    const bool ok = Run([&](TOptionsForm *AForm) {
        Control<QCheckBox>(AForm, 73, "CheckBoxMakeClean")->setChecked(true);
        Control<QComboBox>(AForm, 73, "ComboBoxMergeDivs")->setCurrentIndex(2);
        Control<QCheckBox>(AForm, 76, "CheckBoxQuoteMarks")->setChecked(true);
        Control<QCheckBox>(AForm, 79, "CheckBoxHideComments")->setChecked(true);
        Control<QLineEdit>(AForm, 78, "EditCSSPrefix")->setText(QStringLiteral("x"));
        AForm->reject();
    });
    EXPECT_FALSE(ok);
    // The lists are compared line by line and in order, so a moved line would fail as well as a
    // changed value.
    EXPECT_EQ(tidyLines(), before);
    EXPECT_FALSE(OptionsContainer()->TidyMakeClean());
    EXPECT_EQ(OptionsContainer()->TidyCSSPrefix(), QByteArray("c"));
}

} // namespace
