// The options search over a UTF-16 language file: what is indexed, what a search text finds, the
// rows of the popup, and a click on a result.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/options/Quillmate.Form.Options.Search.h"
#include "platform/Encoding.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>

namespace {

using optionstest::OptionsFixture;

// Sections are page names without the leading T, and keys are control names with an optional :t,
// :h or :th suffix. The sections are deliberately not in tag order: Caret is 12 and Tabulator 34,
// yet Application, which follows them, is 0.
const char16_t *const SearchFixture = u"[OptionsEditorCaretFrame]\r\n"
                                      u"CheckBoxVisible=Visible\r\n"
                                      u"CheckBoxNonblinking=Non-blinking\r\n"
                                      u"GroupBoxStyles:t=Styles\r\n"
                                      u"EditWidth:h=Width of the caret in pixels\r\n"
                                      u"EditWidth:th=Width\r\n"
                                      u"LabelPlaceholder=<none>\r\n"
                                      u"LabelEmpty=\r\n"
                                      u"[OptionsEditorTabulatorFrame]\r\n"
                                      u"CheckBoxTabsToSpaces=Tabs to spaces\r\n"
                                      u"CheckBoxCaretSkip=Skip caret over tabs\r\n"
                                      u"[OptionsApplicationFrame]\r\n"
                                      u"CheckBoxGerman=über alles\r\n"
                                      u"[OptionsEditorFontFrame]\r\n"
                                      u"LabelFontName=Font name\r\n"
                                      u"[OptionsSQLFormatterFormattingFrame]\r\n"
                                      u"CheckBoxTrailingCommas=Trailing commas\r\n";

class OptionsSearchTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        FLanguageFile = FDir.filePath(QStringLiteral("Test.lng"));
        // The preamble is the byte order mark. It goes in front of the text because the file is
        // written as raw bytes.
        WriteBytes(FLanguageFile, TEncoding::Unicode()->GetPreamble() +
                                      TEncoding::Unicode()->GetBytes(QString::fromUtf16(SearchFixture)));
    }
    // Runs the dialog and, inside it, the search form built over AFile.
    void Search(const QString &AFile,
                const std::function<void(TOptionsForm *, TOptionsSearchForm *)> &AScript)
    {
        // The search form lives on the stack inside the dialog's script, so it and its buttons are
        // gone once Run returns. Tests copy what they need into locals of their own before that.
        Run([&](TOptionsForm *AForm) {
            TOptionsSearchForm search(AForm);
            search.SetActionListLink(AForm->PageActions());
            search.SetEdit(AForm->EditSearch);
            search.BuildIndex(AFile);
            AScript(AForm, &search);
        });
    }
    // Flattens each item to tag, caption path, control name and text, so that one list comparison
    // checks content and order together and a failure is readable.
    static QStringList Rows(const QList<TSearchItem> &AItems)
    {
        QStringList rows;
        for (const TSearchItem &item : AItems)
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(item.Index)
                        .arg(item.Caption, item.ControlName, item.Text);
        return rows;
    }
    // Path of the UTF-16 copy of SearchFixture, written anew by SetUp for each test.
    QString FLanguageFile;
};

TEST_F(OptionsSearchTest, IndexHoldsTheTextsAndHintLinesButNotCaptionsOrHints)
{
    QStringList rows;
    Search(FLanguageFile,
           [&](TOptionsForm *, TOptionsSearchForm *ASearch) { rows = Rows(ASearch->SearchList()); });
    EXPECT_EQ(rows,
              QStringList({
                  QStringLiteral("0|Application|CheckBoxGerman|über alles"),
                  QStringLiteral("12|Editor > Caret|CheckBoxVisible|Visible"),
                  QStringLiteral("12|Editor > Caret|CheckBoxNonblinking|Non-blinking"),
                  QStringLiteral("12|Editor > Caret|EditWidth:th|Width"),
                  QStringLiteral("12|Editor > Caret|LabelPlaceholder|<none>"),
                  QStringLiteral("12|Editor > Caret|LabelEmpty|"),
                  QStringLiteral("34|Editor > Tabulator|CheckBoxTabsToSpaces|Tabs to spaces"),
                  QStringLiteral("34|Editor > Tabulator|CheckBoxCaretSkip|Skip caret over tabs"),
                  QStringLiteral("36|Editor > Theme > Font|LabelFontName|Font name"),
                  QStringLiteral("68|SQL Formatter > Formatting|CheckBoxTrailingCommas|Trailing commas"),
              }));
}

TEST_F(OptionsSearchTest, SearchTextFindsTextsAndCaptionsFoldedAndTrimmed)
{
    struct TCase
    {
        const char16_t *Text;
        QStringList Controls;
    };
    // CheckBoxCaretSkip is found through its own text, since its page caption, Editor > Tabulator,
    // has no caret in it. For theme it is the other way round: only the caption path Editor >
    // Theme > Font matches. A text of blanks trims to nothing and finds nothing.
    const TCase cases[] = {
        // The page's caption matches every text of the page; empty and "<" texts never show.
        {u" caret ", {"CheckBoxVisible", "CheckBoxNonblinking", "EditWidth:th", "CheckBoxCaretSkip"}},
        {u"CARET", {"CheckBoxVisible", "CheckBoxNonblinking", "EditWidth:th", "CheckBoxCaretSkip"}},
        {u"Über", {"CheckBoxGerman"}},
        {u"theme", {"LabelFontName"}},
        {u"none", {}},
        {u"   ", {}},
    };
    Search(FLanguageFile, [&](TOptionsForm *, TOptionsSearchForm *ASearch) {
        for (const TCase &c : cases) {
            const QString text = QString::fromUtf16(c.Text);
            SCOPED_TRACE(text.toStdString());
            // The return value has to agree with the list read below. One form serves all cases,
            // so each call must replace the earlier results: after theme has left one row, none
            // must leave zero.
            EXPECT_EQ(ASearch->FilterSearchList(text), !c.Controls.isEmpty());
            QStringList controls;
            for (const TSearchItem &item : ASearch->FilterList())
                controls << item.ControlName;
            EXPECT_EQ(controls, c.Controls);
        }
    });
}

TEST_F(OptionsSearchTest, ResultRowsFollowTheTagsAndAClickOpensThePage)
{
    // These start out as the opposite of what is expected, so the test fails if the script stops
    // early or never runs.
    int shown = -1;
    bool focused = true;
    QString box = QStringLiteral("x");
    Search(FLanguageFile, [&](TOptionsForm *AForm, TOptionsSearchForm *ASearch) {
        // Connects the rows to the form's own handler; the click further down reaches the page
        // through it.
        ASearch->SetOnClickResult([AForm](QObject *ASender) { AForm->SearchResultClick(ASender); });
        AForm->EditSearch->setText(QStringLiteral("caret"));
        ASearch->Execute(AForm);
        const QList<QWidget *> buttons = ASearch->ResultButtons();
        // The same four matches as in the filter test. The rows keep the order of the index, so
        // EditWidth:th is the third, at position 2.
        ASSERT_EQ(buttons.size(), 4);
        EXPECT_TRUE(ASearch->isVisible());
        // The hint line shows its page and focuses nothing.
        auto *hint = qobject_cast<QAbstractButton *>(buttons[2]);
        ASSERT_NE(hint, nullptr);
        // The button's text has a space in front of the indexed text.
        EXPECT_EQ(hint->text(), QStringLiteral(" Width"));
        hint->click();
        // Read while the dialog is still open, since the form is only at hand inside the script.
        shown = AForm->FrameIndex();
        focused = Probe(12) && Probe(12)->findChildren<QWidget *>().contains(QApplication::focusWidget());
        // Opening a result also clears the search box and hides the popup.
        box = AForm->EditSearch->text();
        EXPECT_FALSE(ASearch->isVisible());
    });
    EXPECT_EQ(shown, 12);
    EXPECT_FALSE(focused);
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(OptionsSearchTest, ManyMatchesMakeAPopupAtMostHalfTheWindowHigh)
{
    QString many = QStringLiteral("[OptionsEditorScrollFrame]\r\n");
    // Both %1 marks in a line get the same number, giving 200 different controls whose texts all
    // contain the search text.
    for (int i = 0; i < 200; ++i)
        many += QStringLiteral("CheckBox%1=Scroll option %1\r\n").arg(i);
    const QString file = FDir.filePath(QStringLiteral("Many.lng"));
    WriteBytes(file, TEncoding::Unicode()->GetPreamble() + TEncoding::Unicode()->GetBytes(many));
    int height = 0;
    int half = 0;
    Search(file, [&](TOptionsForm *AForm, TOptionsSearchForm *ASearch) {
        AForm->EditSearch->setText(QStringLiteral("scroll option"));
        ASearch->Execute(AForm);
        height = ASearch->height();
        // Half the window's height, rounded down: a height of 601 would give 300.
        half = AForm->height() / 2;
    });
    // A popup that was never laid out could have height 0 and would pass the upper limit, so that
    // case is ruled out first.
    EXPECT_GT(height, 0);
    EXPECT_LE(height, half);
}

// Covers three kinds of bad input: the right text in UTF-8 without a byte order mark, a path that
// doesn't exist, and a directory. Each has to give an empty index without stopping the dialog.
TEST_F(OptionsSearchTest, UnusableLanguageFilesGiveNoIndex)
{
    const QString utf8 = FDir.filePath(QStringLiteral("Utf8.lng"));
    // The same text that the other tests index successfully, so only the encoding can be the
    // reason for an empty result.
    WriteBytes(utf8, QString::fromUtf16(SearchFixture).toUtf8());
    for (const QString &file : {utf8, FDir.filePath(QStringLiteral("Missing.lng")), FDir.path()}) {
        SCOPED_TRACE(file.toStdString());
        // Starts at -1 so that a script that never ran can't be mistaken for an empty index.
        qsizetype entries = -1;
        Search(file,
               [&](TOptionsForm *, TOptionsSearchForm *ASearch) { entries = ASearch->SearchList().size(); });
        EXPECT_EQ(entries, 0);
    }
}

} // namespace
