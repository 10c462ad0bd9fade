// The document view, print and SQL formatter pages inside the options window: their enabling rules,
// the width and indent fallbacks, the print positions' codes, and that opening every page and OK
// changes nothing while Cancel leaves the SQL formatter's object as it was.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/documents/Quillmate.Editor.PrintPosition.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Print.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Capitalization.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Indentation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// SetUp puts the real page getters back for exactly these Tags, and the open-every-page test
// visits them in this order. A test that calls Page() with a Tag missing here gets the getter the
// base fixture left in place, so a new document page has to be added to the list before it can be
// tested.
constexpr int DocumentPageTags[] = {40, 41, 42, 43, 45, 46, 52, 53, 54, 67, 68, 69, 70, 71, 83};

// Runs the document, print and SQL formatter pages inside the real options dialog. A test prepares
// the settings, edits controls through Page() and Control() within a Run() callback, ends it with
// accept() or reject() and then compares the settings. Two objects hold the values:
// OptionsContainer() and, for the formatter pages, SQLFormatterOptionsContainer().
class OptionsDocumentPagesTest : public optionstest::OptionsFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since the loop below overwrites the getters it leaves
        // in place with those kept in FSavedGetters.
        OptionsFixture::SetUp();
        for (int tag : DocumentPageTags)
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
        // The formatter's values as a start-up read of a file without its section gives them.
        TIniFile ini(FDir.filePath(QStringLiteral("empty.ini")));
        SQLFormatterOptionsContainer().ReadIniFile(ini);
    }
    // Switches the dialog to the page of ATag, then fetches that page through the getter
    // registered for the Tag. Calling it twice for one Tag in the same run, as changeAll does with
    // 70, must give the same page, or the first edits would not be among those OK stores.
    static TMyOptionsBaseFrame *Page(TOptionsForm *AForm, int ATag)
    {
        AForm->ChangeFrame(ATag, false);
        return OptionsFrameGetter(ATag)(AForm);
    }
    // findChild matches the object name and the type T at any depth of the page. A miss is
    // recorded with the name and null is still handed back, so a caller that goes on without a
    // check relies on the name being right.
    template <class T> static T *Control(TMyOptionsBaseFrame *APage, const char *AName)
    {
        T *control = APage->findChild<T *>(QLatin1String(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    static QWidget *Widget(TMyOptionsBaseFrame *APage, const char *AName)
    {
        return Control<QWidget>(APage, AName);
    }
};

TEST(PrintPositionTest, CodesDecodeAndEncodeBack)
{
    struct Case
    {
        int Code;
        bool Visible, Header, Footer, Left, Right;
    };
    // Codes 0 to 3 are the four visible places: an even code is left and an odd one right, 0 and 1
    // are the footer, 2 and 3 the header. Code 2 therefore reads as header, left. 4, -1 and 9
    // decode to all flags false.
    const Case cases[] = {{0, true, false, true, true, false},  {1, true, false, true, false, true},
                          {2, true, true, false, true, false},  {3, true, true, false, false, true},
                          {4, false, false, false, false, false}, {-1, false, false, false, false, false},
                          {9, false, false, false, false, false}};
    for (const Case &c : cases) {
        const TPrintPosition p = DecodePrintPosition(c.Code);
        EXPECT_EQ(p.Visible, c.Visible) << c.Code;
        EXPECT_EQ(p.Header, c.Header) << c.Code;
        EXPECT_EQ(p.Footer, c.Footer) << c.Code;
        EXPECT_EQ(p.Left, c.Left) << c.Code;
        EXPECT_EQ(p.Right, c.Right) << c.Code;
        // Three flags are enough for encoding, because a visible position that is not footer is
        // header and one that is not left is right. 3 gives visible, no footer, no left and comes
        // back as 3, while 9 decodes to not visible and encodes as 4.
        EXPECT_EQ(EncodePrintPosition(p.Visible, p.Footer, p.Left), c.Code >= 0 && c.Code <= 3 ? c.Code : 4);
    }
}

TEST_F(OptionsDocumentPagesTest, OpeningEveryPageAndOkChangesNothing)
{
    const QByteArray before = SettingsBytes();
    const TSQLFormatterOptionsContainer sqlBefore = SQLFormatterOptionsContainer();
    // Values the lists do not offer: a kernel, a theme and fonts this system may lack.
    OptionsContainer()->SetImageViewKernel(QStringLiteral("Bogus"));
    OptionsContainer()->SetPrintColorTheme(QStringLiteral("No such theme"));
    OptionsContainer()->SetMarkdownToolbarBoldStyle(QStringLiteral("+"));
    // 7 is outside the position codes and would come back as 4 if the print page decoded and
    // encoded it again, so it shows whether an untouched position is left alone.
    OptionsContainer()->SetPrintDateTime(7);
    const QByteArray odd = SettingsBytes();
    // Without this check the comparison after OK could pass even if none of the unusual values
    // reached the written settings.
    ASSERT_NE(odd, before);
    Run([&](TOptionsForm *AForm) {
        for (int tag : DocumentPageTags)
            ASSERT_NE(Page(AForm, tag), nullptr) << tag;
        AForm->accept();
    });
    EXPECT_EQ(QString::fromUtf8(SettingsBytes()).toStdString(), QString::fromUtf8(odd).toStdString());
    EXPECT_TRUE(SQLFormatterOptionsContainer() == sqlBefore);
    EXPECT_EQ(OptionsContainer()->PrintDateTime(), 7);
}

TEST_F(OptionsDocumentPagesTest, EachControlChangesExactlyItsKey)
{
    // One control of a page set to a value other than the default, OK: only its key differs.
    struct Case
    {
        int Tag;
        const char *Control;
        std::function<void(QWidget *)> Change;
        // The whole line expected to be new after OK; nullptr when the input must leave the
        // settings as they were.
        const char *Line;
    };
    const auto tick = [](QWidget *AControl) { static_cast<QAbstractButton *>(AControl)->click(); };
    const auto item = [](int AIndex) {
        return [AIndex](QWidget *AControl) { static_cast<QComboBox *>(AControl)->setCurrentIndex(AIndex); };
    };
    const auto text = [](const char *AText) {
        return [AText](QWidget *AControl) { static_cast<QLineEdit *>(AControl)->setText(QLatin1String(AText)); };
    };
    // The print rows can be worked out from the position codes. The file name starts as 2, header
    // and left, so picking the footer gives 0. The page number starts as 3, header and right, so
    // picking left gives 2. Hiding the printed-by text gives 4.
    const Case cases[] = {
        {42, "ComboBoxResampler", item(0), "ImageViewResampler=Draft"},
        {42, "ComboBoxKernel", item(0), "ImageViewKernel=Albrecht"},
        {42, "ComboBoxControlBarAlign", item(1), "ImageViewControlPanelAlign=1"},
        {45, "ComboBoxBoldStyle", item(1), "MarkdownToolbarBoldStyle=__"},
        {45, "SpinEditSize", text("20"), "MarkdownToolbarSize=20"},
        {46, "CheckBoxShowURLImages", tick, "MarkdownPreviewShowURLImages=True"},
        {46, "ComboBoxDialect", item(1), "MarkdownPreviewDialect=1"},
        {46, "SpinEditWidth", text(""), nullptr},
        {46, "SpinEditFontSize", text("12"), "MarkdownPreviewFontSize=12"},
        {52, "ComboBoxZoom", item(10), "PDFViewZoom=10"},
        {52, "CheckBoxSearchBarVisible", tick, "PDFViewSearchBarVisible=True"},
        {52, "SpinEditThumbnailsWidth", text("99"), "PDFViewThumbnailsWidth=99"},
        {53, "CheckBoxLineNumbersVisible", tick, "PrintShowLineNumbers=True"},
        {53, "SpinEditMarginTop", text("5"), "PrintMarginTop=5"},
        {53, "RadioButtonFontCustom", tick, "PrintUseEditorFont=False"},
        {53, "RadioButtonFilenameFooter", tick, "PrintFilename=0"},
        {53, "RadioButtonPageNumberLeft", tick, "PrintPageNumber=2"},
        {53, "CheckBoxPrintedByVisible", tick, "PrintPrintedBy=4"},
        {54, "SpinEditWidth", text("abc"), nullptr},
        {54, "ComboBoxAlign", item(0), "RTFPreviewAlign=0"},
    };
    for (const Case &c : cases) {
        FreeOptionsContainer();
        OptionsContainer()->NoIni();
        const QStringList before = QString::fromUtf8(SettingsBytes()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        Run([&](TOptionsForm *AForm) {
            QWidget *control = Widget(Page(AForm, c.Tag), c.Control);
            if (control)
                c.Change(control);
            AForm->accept();
        });
        const QStringList after = QString::fromUtf8(SettingsBytes()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        QStringList changed;
        // A changed value appears as one new line in the later text. Its old line is gone from
        // there and is not reported, so one edit gives one entry.
        for (const QString &line : after)
            if (!before.contains(line))
                changed << line;
        // A cleared or lettered width stores the width's fallback, which is its default.
        EXPECT_EQ(changed, c.Line ? QStringList{QLatin1String(c.Line)} : QStringList())
            << c.Control << ": " << changed.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(OptionsDocumentPagesTest, ViewPagesEnableTheirControls)
{
    Run([&](TOptionsForm *AForm) {
        TMyOptionsBaseFrame *pdf = Page(AForm, 52);
        Control<QCheckBox>(pdf, "CheckBoxSearchBarVisible")->click();
        EXPECT_TRUE(Widget(pdf, "CheckBoxSearchMatchCase")->isEnabled());
        // The search bar box stays ticked here, yet the controls that depend on it must be
        // disabled too: the page's own switch outranks the boxes below it.
        Control<QCheckBox>(pdf, "CheckBoxEnabled")->click();
        for (const char *name : {"CheckBoxAllowFormFieldEdit", "ComboBoxZoom", "CheckBoxControlBarVisible",
                                 "ComboBoxControlBarAlign", "CheckBoxSearchBarVisible", "CheckBoxSearchMatchCase",
                                 "ComboBoxSearchBarAlign", "CheckBoxThumbnailsVisible", "SpinEditThumbnailsWidth"})
            EXPECT_FALSE(Widget(pdf, name)->isEnabled()) << name;

        TMyOptionsBaseFrame *image = Page(AForm, 42);
        auto *resampler = Control<QComboBox>(image, "ComboBoxResampler");
        EXPECT_EQ(resampler->currentText(), QStringLiteral("Kernel"));
        EXPECT_TRUE(Widget(image, "ComboBoxKernel")->isEnabled());
        // Kernel and Linear are the two sides of the rule: the kernel list is enabled for the
        // first and disabled for the second. Lanczos must still be stored after OK, although its
        // list was disabled by then.
        resampler->setCurrentIndex(resampler->findText(QStringLiteral("Linear")));
        EXPECT_FALSE(Widget(image, "ComboBoxKernel")->isEnabled());

        TMyOptionsBaseFrame *preview = Page(AForm, 46);
        EXPECT_FALSE(Widget(preview, "ColorComboBoxHeading")->isEnabled());
        EXPECT_FALSE(Widget(preview, "SpinEditWidth")->isEnabled());
        Control<QCheckBox>(preview, "CheckBoxUseEditorColors")->click();
        EXPECT_TRUE(Widget(preview, "ColorComboBoxHeading")->isEnabled());
        EXPECT_TRUE(Widget(preview, "FontComboBoxCodeBlock")->isEnabled());
        Control<QCheckBox>(preview, "CheckBoxVisible")->click();
        EXPECT_FALSE(Widget(preview, "ColorComboBoxHeading")->isEnabled());
        EXPECT_FALSE(Widget(preview, "ComboBoxDialect")->isEnabled());
        AForm->accept();
    });
    TOptionsContainer *options = OptionsContainer();
    // Disabled controls keep and store their values.
    EXPECT_FALSE(options->PDFViewControlEnabled());
    EXPECT_TRUE(options->PDFViewSearchBarVisible());
    EXPECT_TRUE(options->PDFViewSearchHighlightAll());
    EXPECT_EQ(options->PDFViewSearchBarAlign(), 1);
    EXPECT_EQ(options->ImageViewKernel(), QStringLiteral("Lanczos"));
    EXPECT_FALSE(options->MarkdownPreviewVisible());
    EXPECT_FALSE(options->MarkdownPreviewUseEditorColors());
}

TEST_F(OptionsDocumentPagesTest, PrintPositionsAsShownAndStored)
{
    // 4 is the code for not printed and 9 is no position at all. Both show an unticked box, but
    // the first is edited below and the second is left alone, which separates their stored values
    // at the end.
    OptionsContainer()->SetPrintPrintedBy(4);
    OptionsContainer()->SetPrintDateTime(9);
    Run([&](TOptionsForm *AForm) {
        auto *print = qobject_cast<TOptionsPrintFrame *>(Page(AForm, 53));
        ASSERT_NE(print, nullptr);
        // The defaults: the file name in the header on the left, the page number on the right.
        EXPECT_TRUE(Control<QRadioButton>(print, "RadioButtonFilenameHeader")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(print, "RadioButtonFilenameLeft")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(print, "RadioButtonPageNumberRight")->isChecked());
        auto *visible = Control<QCheckBox>(print, "CheckBoxPrintedByVisible");
        EXPECT_FALSE(visible->isChecked());
        for (const char *name : {"RadioButtonPrintedByHeader", "RadioButtonPrintedByFooter",
                                 "RadioButtonPrintedByLeft", "RadioButtonPrintedByRight"}) {
            EXPECT_FALSE(Control<QRadioButton>(print, name)->isChecked()) << name;
            EXPECT_FALSE(Widget(print, name)->isEnabled()) << name;
        }
        EXPECT_FALSE(Control<QCheckBox>(print, "CheckBoxDateTimeVisible")->isChecked());
        visible->click();
        EXPECT_TRUE(Widget(print, "RadioButtonPrintedByLeft")->isEnabled());
        Control<QCheckBox>(print, "CheckBoxPageNumberVisible")->click();
        EXPECT_FALSE(Widget(print, "CheckBoxUseRomanNumerals")->isEnabled());
        EXPECT_EQ(print->PageControl->count(), 2);
        AForm->accept();
    });
    TOptionsContainer *options = OptionsContainer();
    // Ticking the box without choosing a place gives visible with neither footer nor left, which
    // encodes as 3: header, right.
    EXPECT_EQ(options->PrintPrintedBy(), 3);
    // A code that is no position shows as not printed and stays unless edited.
    EXPECT_EQ(options->PrintDateTime(), 9);
    EXPECT_EQ(options->PrintPageNumber(), 4);
    EXPECT_EQ(options->PrintFilename(), 2);
}

TEST_F(OptionsDocumentPagesTest, SQLPagesWriteOnlyAfterOk)
{
    const TSQLFormatterOptionsContainer before = SQLFormatterOptionsContainer();
    QStringList shown;
    const auto changeAll = [&](TOptionsForm *AForm) {
        // Clicking inverts each box, so the outcome depends on the starting values. The second run
        // gives the expected results only if the cancelled first run left the formatter object
        // alone.
        for (int tag : {67, 68, 70})
            for (QCheckBox *check : Page(AForm, tag)->findChildren<QCheckBox *>())
                check->click();
        auto *caps = qobject_cast<TOptionsSQLFormatterCapitalizationFrame *>(Page(AForm, 69));
        shown = {caps->ComboBoxKeywords->currentText(), caps->ComboBoxNames->currentText(),
                 caps->ComboBoxParameters->currentText()};
        caps->ComboBoxKeywords->setCurrentIndex(3);
        caps->ComboBoxNames->setCurrentIndex(0);
        qobject_cast<TOptionsSQLFormatterIndentationFrame *>(Page(AForm, 70))
            ->SpinEditIndentLength->setText(QStringLiteral("0"));
    };
    Run([&](TOptionsForm *AForm) {
        changeAll(AForm);
        AForm->reject();
    });
    EXPECT_EQ(shown, (QStringList{"Upper case", "Lower case", "Upper case"}));
    EXPECT_TRUE(SQLFormatterOptionsContainer() == before);
    EXPECT_FALSE(ReadBytes(SettingsFile()).contains("[SQLFormatter]"));

    Run([&](TOptionsForm *AForm) {
        changeAll(AForm);
        AForm->accept();
    });
    const TSQLFormatterOptionsContainer &after = SQLFormatterOptionsContainer();
    EXPECT_EQ(after.CapitalizationKeywords(), 3);
    EXPECT_EQ(after.CapitalizationLabels(), 0);
    EXPECT_EQ(after.IndentLength(), 0);
    EXPECT_TRUE(after.AlwaysVisible());
    EXPECT_FALSE(after.AlignKeywordsRightInStatements());
    EXPECT_TRUE(after.SpaceAfterComma());
    EXPECT_FALSE(after.RightPadColumnNames());
    EXPECT_EQ(after.CapitalizationTables(), before.CapitalizationTables());
    TIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQLFormatter"), QStringLiteral("CapitalizationKeywords"), {}),
              QStringLiteral("3"));
}

TEST_F(OptionsDocumentPagesTest, IndentLengthThatIsNoWholeNumberStoresTwo)
{
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647, so it is handled
    // like text. 0 is a valid length and must not be mistaken for a failed conversion.
    const std::pair<const char *, int> cases[] = {{"", 2}, {"abc", 2}, {"99999999999", 2}, {"0", 0}, {"7", 7}};
    for (const auto &[typed, stored] : cases) {
        // 5 appears in no expected result, so a stored 2 can come only from the fallback and not
        // from a value left over.
        SQLFormatterOptionsContainer().SetIndentLength(5);
        Run([&](TOptionsForm *AForm) {
            qobject_cast<TOptionsSQLFormatterIndentationFrame *>(Page(AForm, 70))
                ->SpinEditIndentLength->setText(QLatin1String(typed));
            AForm->accept();
        });
        EXPECT_EQ(SQLFormatterOptionsContainer().IndentLength(), stored) << typed;
    }
}

} // namespace
