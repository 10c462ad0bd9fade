/*
 * Drives the popup pickers and the AI options dialog from code, without a user. A picker asks its
 * OnGet callbacks for rows and selection on each OnShow, and reports a choice through an OnSelect
 * callback, so the tests supply lambdas, call OnShow and then read the rows back. Calling OnShow
 * again rebuilds the list from whatever the callbacks return by then. The AI tests work on the
 * program's shared options and put back the values they change.
 */
#include "app/framework/Quillmate.Dialog.Popup.AIChatAPI.h"
#include "app/framework/Quillmate.Dialog.Popup.AIChatModel.h"
#include "app/framework/Quillmate.Dialog.Popup.AIChatOptions.h"
#include "app/framework/Quillmate.Dialog.Popup.Encoding.h"
#include "app/framework/Quillmate.Dialog.Popup.Files.h"
#include "app/framework/Quillmate.Dialog.Popup.Highlighter.h"
#include "app/framework/Quillmate.Dialog.Popup.HighlighterColor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Popup.h"
#include "platform/Encoding.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives the row texts in list order. Rows hidden by a search are included, as RowCount counts them
// too.
QStringList PopupRows(const TPopupListDialog &APicker)
{
    QStringList rows;
    for (int i = 0; i < APicker.RowCount(); ++i)
        rows << APicker.RowText(i);
    return rows;
}

// Checks that the selection follows the encoding object itself, that the group line sits at a
// fixed entry, and that an empty list still gives a usable popup.
TEST(PopupPickers, EncodingRowsSelectionByObjectAndTheGroupLine)
{
    QWidget parent;
    parent.resize(400, 2000);
    TPopupEncodingDialog picker(&parent);
    // Two entries share a code page: only the very object is selected.
    std::vector<std::unique_ptr<TEncoding>> own;
    QList<TPopupEncodingDialog::TEncodingListEntry> list;
    for (int i = 0; i < 10; ++i) {
        // All ten have the same code page, so a search by code page would select row 0 and not row
        // 8. The vector owns the objects; the list holds only pointers, so the vector has to
        // outlive it.
        own.push_back(TEncoding::Create(1252));
        list.append({QStringLiteral("Entry %1").arg(i), own.back().get()});
    }
    picker.OnGetEncodingList = [&list] { return list; };
    TEncoding *current = own[8].get();
    // The variable is captured by reference, so setting it to null further down takes effect at
    // the next OnShow.
    picker.OnGetSelectedEncoding = [&current](TEncoding *&AEncoding) { AEncoding = current; };
    // Starts without a value, which tells "never called" apart from row 0.
    std::optional<int> chosen;
    picker.OnSelectEncoding = [&chosen](int AIndex) { chosen = AIndex; };
    picker.OnShow(nullptr);
    EXPECT_EQ(picker.RowCount(), 10);
    EXPECT_EQ(picker.SelectedRow(), 8);
    EXPECT_EQ(picker.SeparatorRowName(), QStringLiteral("Entry 7"));
    // No current encoding: the earlier selection must go and not stay on row 8.
    current = nullptr;
    picker.OnShow(nullptr);
    EXPECT_EQ(picker.SelectedRow(), -1);
    picker.ChooseRow(3);
    EXPECT_EQ(chosen, std::optional<int>(3));

    // An empty list: a border-only popup.
    list.clear();
    picker.OnShow(nullptr);
    EXPECT_EQ(picker.RowCount(), 0);
    // Room for the frame's upper and lower border, with two pixels to spare.
    EXPECT_LE(picker.height(), 2 * picker.VirtualDrawTree->frameWidth() + 2);
}

// Rows show and sort by the bare file name without regard to case, while the page number stays
// tied to its file. The search box only hides rows; it does not remove them.
TEST(PopupPickers, FilesSortFilterAndFolders)
{
    QWidget parent;
    parent.resize(600, 800);
    TPopupFilesDialog picker(&parent);
    picker.OnGetFiles = [](QList<std::pair<QString, int>> &AFiles) {
        // Each path comes with its page number, given in an order that differs from the sorted
        // one.
        AFiles = {{QStringLiteral("/tmp/b/notes.md"), 0}, {QStringLiteral("Untitled1"), 1},
                  {QStringLiteral("/tmp/a/readme.txt"), 2}, {QStringLiteral("/tmp/a/draft Éclair.txt"), 3}};
    };
    // The current file is named without its folder, as it appears in the row.
    picker.OnGetSelectedFile = [](QString &AFile) { AFile = QStringLiteral("notes.md"); };
    std::optional<int> page;
    picker.OnSelectFile = [&page](int APage) { page = APage; };
    picker.OnShow(nullptr);
    EXPECT_EQ(PopupRows(picker), (QStringList{QStringLiteral("draft Éclair.txt"), QStringLiteral("notes.md"),
                                         QStringLiteral("readme.txt"), QStringLiteral("Untitled1")}));
    EXPECT_EQ(picker.SelectedRow(), 1);

    struct TCase
    {
        const char *Search;
        QList<bool> Visible; // draft Éclair, notes, readme, Untitled1
        bool Clear;
    };
    // The search text is typed in either case for ASCII letters: "TXT" and "txt" both find the two
    // text files.
    const TCase cases[] = {
        {"TXT", {true, false, true, false}, true},
        {"txt", {true, false, true, false}, true},
        {"a", {true, false, true, false}, true},   // the folder is not searched: "notes.md" has no a
        {"é", {false, false, false, false}, true}, // only a to z change case in the search text
        {"É", {true, false, false, false}, true},
        {"  ", {false, false, false, false}, false}, // blanks match as typed; no clear button
        {"", {true, true, true, true}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Search);
        // Setting the text filters at once, so the rows can be read without waiting.
        picker.ButtonedEdit->setText(QString::fromUtf8(c.Search));
        QList<bool> visible;
        for (int row = 0; row < picker.RowCount(); ++row)
            visible << picker.RowVisible(row);
        EXPECT_EQ(visible, c.Visible);
        EXPECT_EQ(picker.ActionClear->isVisible(), c.Clear);
    }
    // "md" hides row 0, "draft Éclair.txt", so its return below shows that clearing the text also
    // lifts the filter.
    picker.ButtonedEdit->setText(QStringLiteral("md"));
    picker.ActionClear->trigger();
    EXPECT_TRUE(picker.ButtonedEdit->text().isEmpty());
    EXPECT_TRUE(picker.RowVisible(0));

    // Down in the search box moves to the next row in list order.
    picker.OnShow(nullptr);
    // The next step counts from this row, so the test stops here if the selection is elsewhere.
    ASSERT_EQ(picker.SelectedRow(), 1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the new row can be checked at once. It does
    // not take ownership, which allows an event on the stack.
    QApplication::sendEvent(picker.ButtonedEdit, &down);
    EXPECT_EQ(picker.SelectedRow(), 2);
    picker.ChooseRow(picker.SelectedRow());
    // Row 2 is "readme.txt", and what is reported is the page given along with it.
    EXPECT_EQ(page, std::optional<int>(2));

    // Each channel is mixed on its own and ends about three fifths of the way from the first
    // colour to the second: 200 and 100 give 138, 10 and 20 give 16.
    EXPECT_EQ(TPopupListDialog::DimmedColor(QColor(0, 0, 0), QColor(255, 255, 255)), QColor(154, 154, 154));
    EXPECT_EQ(TPopupListDialog::DimmedColor(QColor(200, 10, 0), QColor(100, 20, 255)), QColor(138, 16, 154));
}

// Highlighters are sorted without regard to case, whereas themes keep the order they are given in.
TEST(PopupPickers, HighlightersSortedThemesInListOrderAndTheirCaps)
{
    QWidget parent;
    // A height of 100 makes the limits below easy to read: 270 for themes and 90 for highlighters.
    parent.resize(300, 100);
    TPopupHighlighterDialog highlighters(&parent);
    highlighters.OnGetNames = [] {
        return QStringList{QStringLiteral("sql"), QStringLiteral("C#"), QStringLiteral("Bash"), QStringLiteral("XML")};
    };
    highlighters.OnGetSelectedHighlighter = [](QString &AName) { AName = QStringLiteral("sql"); };
    highlighters.OnShow(nullptr);
    EXPECT_EQ(PopupRows(highlighters), (QStringList{QStringLiteral("Bash"), QStringLiteral("C#"),
                                               QStringLiteral("sql"), QStringLiteral("XML")}));
    // The selection is looked up after sorting: "sql" was supplied first but stands in row 2.
    EXPECT_EQ(highlighters.SelectedRow(), 2);

    TPopupHighlighterColorDialog themes(&parent);
    QStringList names;
    // Counts down from "Theme 39" to "Theme 0", so any sorting would show.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Theme %1").arg(39 - i);
    themes.OnGetNames = [&names] { return names; };
    themes.OnGetSelectedThemeColor = [](QString &AName) { AName = QStringLiteral("theme 3"); };
    themes.OnShow(nullptr);
    EXPECT_EQ(PopupRows(themes), names);
    EXPECT_EQ(themes.SelectedRow(), -1); // compared case-sensitively
    // The theme list may grow to 27/10 of the parent's height, the highlighters only to 9/10.
    EXPECT_LE(themes.height(), 270);
    // Being taller than 90 shows that the themes do not share the highlighters' limit.
    EXPECT_GT(themes.height(), 90);
    // The same forty names as the themes, so only the limit can explain the difference in height.
    highlighters.OnGetNames = [&names] { return names; };
    highlighters.OnShow(nullptr);
    EXPECT_LE(highlighters.height(), 90);
}

// The flag passed to OnPopupClose is true only when the popup is left by its close action; hiding
// it or choosing a row gives false.
TEST(PopupPickers, EscReportsSkipAndOtherClosingsDoNot)
{
    QWidget parent;
    parent.resize(300, 300);
    TPopupHighlighterColorDialog picker(&parent);
    picker.OnGetNames = [] { return QStringList{QStringLiteral("A"), QStringLiteral("B")}; };
    std::optional<bool> closed;
    std::optional<QString> chosen;
    picker.OnPopupClose = [&closed](bool ASkip) { closed = ASkip; };
    picker.OnSelectHighlighterColor = [&chosen](const QString &AName) { chosen = AName; };
    ShowPopupForm(&picker, QPoint(10, 10));
    // Esc is bound to the action while the popup is open and released once it has closed, as the
    // check after the trigger shows.
    EXPECT_EQ(picker.ActionClose->shortcut(), QKeySequence(Qt::Key_Escape));
    picker.ActionClose->trigger();
    EXPECT_EQ(closed, std::optional<bool>(true));
    EXPECT_TRUE(picker.ActionClose->shortcut().isEmpty());

    ShowPopupForm(&picker, QPoint(10, 10));
    picker.hide(); // the popup closed because the user turned elsewhere
    EXPECT_EQ(closed, std::optional<bool>(false));

    ShowPopupForm(&picker, QPoint(10, 10));
    // Choosing a row does two things: it reports the row's name and closes the popup.
    picker.ChooseRow(1);
    EXPECT_EQ(chosen, std::optional<QString>(QStringLiteral("B")));
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(closed, std::optional<bool>(false));
}

// A provider is offered only when its key is not empty, and the order stays DeepSeek, OpenAI,
// AI/ML whichever keys are set.
TEST(PopupPickers, AIProvidersFollowTheirKeysAndModelsComeInOrder)
{
    TOptionsContainer *options = OptionsContainer();
    // The three keys are kept here because the loop overwrites them in the shared options.
    const QString deepSeek = options->AIChatAPIKeyDeepSeek();
    const QString openAI = options->AIChatAPIKeyOpenAI();
    const QString aiml = options->AIChatAPIKeyAIML();
    QWidget parent;
    parent.resize(300, 300);
    TPopupAIChatAPIDialog providers(&parent);
    struct TCase
    {
        const char *DeepSeek, *OpenAI, *AIML;
        QStringList Rows;
    };
    // The last case has fewer rows than the one before it, so rows left over from an earlier
    // OnShow would be noticed.
    const TCase cases[] = {
        {"", "", "", {}},
        {"k", "", "", {QStringLiteral("DeepSeek")}},
        {"k", "k", "k", {QStringLiteral("DeepSeek"), QStringLiteral("OpenAI"), QStringLiteral("AI/ML")}},
        {"", "", "k", {QStringLiteral("AI/ML")}},
    };
    for (const TCase &c : cases) {
        options->SetAIChatAPIKeyDeepSeek(QString::fromLatin1(c.DeepSeek));
        options->SetAIChatAPIKeyOpenAI(QString::fromLatin1(c.OpenAI));
        options->SetAIChatAPIKeyAIML(QString::fromLatin1(c.AIML));
        providers.OnShow(nullptr);
        EXPECT_EQ(PopupRows(providers), c.Rows);
    }
    // The loop above uses EXPECT, which does not leave the test, so this restoring is reached even
    // after a mismatch.
    options->SetAIChatAPIKeyDeepSeek(deepSeek);
    options->SetAIChatAPIKeyOpenAI(openAI);
    options->SetAIChatAPIKeyAIML(aiml);

    TPopupAIChatModelDialog models(&parent);
    models.OnGetNames = [] { return QStringList{QStringLiteral("z-model"), QStringLiteral("a-model")}; };
    models.OnGetSelectedAIChatModel = [](QString &AName) { AName = QStringLiteral("a-model"); };
    models.OnShow(nullptr);
    // Models are not sorted: "z-model" stays ahead of "a-model".
    EXPECT_EQ(PopupRows(models), (QStringList{QStringLiteral("z-model"), QStringLiteral("a-model")}));
    EXPECT_EQ(models.SelectedRow(), 1);
}

// A slider holds whole tenths, so position -15 stands for -1.5. The options change only through
// OK.
TEST(PopupPickers, AIOptionsShowTenthsAndOnlyOKStores)
{
    struct TCase
    {
        int Position;
        const char *Text;
    };
    for (const TCase &c : {TCase{10, "1.0"}, TCase{-15, "-1.5"}, TCase{7, "0.7"}, TCase{0, "0.0"}, TCase{20, "2.0"}})
        EXPECT_EQ(TPopupAIChatOptionsDialog::PositionText(c.Position), QString::fromLatin1(c.Text));

    TOptionsContainer *options = OptionsContainer();
    const int temperature = options->AIChatTemperature();
    const int topP = options->AIChatTopP();
    {
        TPopupAIChatOptionsDialog dialog;
        // The dialog is not opened here, so the handler that fills the sliders from the options is
        // called directly.
        dialog.FormShow(&dialog);
        EXPECT_EQ(dialog.TrackBarTemperature->value(), temperature);
        EXPECT_EQ(dialog.TrackBarPresencePenalty->minimum(), -20);
        EXPECT_EQ(dialog.TrackBarTopP->maximum(), 10);
        dialog.TrackBarTemperature->setValue(3);
        // The label follows the slider at once, before anything is stored.
        EXPECT_EQ(dialog.LabelTemperatureValue->text(), QStringLiteral("0.3"));
        dialog.ButtonCancel->click();
    }
    EXPECT_EQ(options->AIChatTemperature(), temperature);
    {
        // A new dialog, which reads its values from the options again and so does not inherit the
        // cancelled 3.
        TPopupAIChatOptionsDialog dialog;
        dialog.FormShow(&dialog);
        dialog.TrackBarTopP->setValue(4);
        dialog.ButtonOK->click();
    }
    EXPECT_EQ(options->AIChatTopP(), 4);
    // Only TopP was changed, so only this value has to be put back.
    options->SetAIChatTopP(topP);
}

} // namespace
