/*
 * Exercises the bookmark list beside a tab's editor: its rows and sort orders, its drawing, the
 * filters by kind and by text, clicks, the context menu and the splitter. Tests open a document
 * through the fixture, set bookmarks on its editor and toggle the list, then read the tab's row
 * items or send input to the list's widgets. Positions are written {character, line}, with
 * characters counted from 1 and lines from 0, while the rows show lines from 1. The options
 * container is shared state, so several tests put a changed setting back.
 */
#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.BookmarkListBox.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "editor/model/Wrenpad.Colors.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace documents;

namespace {

class BookmarkList : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        // The image module is created only when the global one is not set.
        if (!DataModuleImages)
            Images = std::make_unique<TDataModuleImages>();
    }
    void TearDown() override
    {
        TDocumentFixture::TearDown();
        // Released after the base teardown, so the images are still there while the fixture takes
        // its widgets down.
        Images.reset();
    }

    TsTabSheet *Tab(const QString &AName, const QByteArray &AText)
    {
        TsTabSheet *tab = OpenText(Write(AName, AText));
        Editor->SetActivePage(tab);
        return tab;
    }

    // The rows as "shown number|image|text".
    static QStringList Rows(TsTabSheet *ATab)
    {
        QStringList rows;
        auto *list = dynamic_cast<TBookmarkListBox *>(ATab->FBookmarkListBox);
        if (!list || !ATab->FBookmarkListItems)
            return rows;
        // The list box holds one item per row, always.
        EXPECT_EQ(list->Count(), ATab->FBookmarkListItems->size());
        for (const TBookmarkListItem &row : *ATab->FBookmarkListItems)
            rows << QStringLiteral("%1|%2|%3").arg(row.Line + 1).arg(row.ImageIndex).arg(row.Text);
        return rows;
    }

    static TBookmarkListBox *ListBox(TsTabSheet *ATab)
    {
        return dynamic_cast<TBookmarkListBox *>(ATab->FBookmarkListBox);
    }

    static QToolButton *KindButton(TsTabSheet *ATab, int AKind)
    {
        // The buttons are numbered from 1 and the kinds from 9, so kind 9 is button 1 and kind 11
        // is button 3.
        return ATab->FBookmarkListFilterPanel->findChild<QToolButton *>(
            QStringLiteral("SpeedButtonBookmarkListFilter%1").arg(AKind - 8));
    }

    static void ClickRow(TsTabSheet *ATab, int ARow)
    {
        // Sends a real click to the middle of the row as laid out, so the list must exist and ARow
        // must be one of its rows.
        TBookmarkListBox *list = ListBox(ATab);
        const QRect rect = list->visualRect(list->model()->index(ARow, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    std::unique_ptr<TDataModuleImages> Images;
};

TEST_F(BookmarkList, RowsFollowTheBookmarksInEachSortOrder)
{
    TsTabSheet *tab = Tab(QStringLiteral("s.txt"), "0\n1\nbeta\n3\n4\nalpha\n6\n7\n8\nGamma\n");
    TWrenpad *editor = tab->FEditor;
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    EXPECT_TRUE(Editor->GetBookmarkListVisible());
    EXPECT_TRUE(Rows(tab).isEmpty());
    // The editor still shows beside the list, in the same tab.
    EXPECT_EQ(Editor->GetActiveEditor(), editor);
    EXPECT_FALSE(editor->isHidden());

    // Set out of line order, and with kinds that follow neither lines nor texts, so that each sort
    // order below gives a different result.
    editor->SetBookmark(0, {1, 5}, 12);
    editor->SetBookmark(1, {1, 2}, 10);
    editor->SetBookmark(2, {1, 9}, 11);
    EXPECT_EQ(Rows(tab), (QStringList{"3|10|beta", "6|12|alpha", "10|11|Gamma"}));
    // The largest line is kept counted from 0: Gamma is shown as 10 and stored as 9.
    EXPECT_EQ(tab->FBookmarkListMaxLineNumber, 9);

    const struct
    {
        int SortBy;
        QStringList Rows;
    } cases[] = {
        {0, {"3|10|beta", "10|11|Gamma", "6|12|alpha"}}, // by kind
        {1, {"3|10|beta", "6|12|alpha", "10|11|Gamma"}}, // by line
        {2, {"10|11|Gamma", "6|12|alpha", "3|10|beta"}}, // by text, ordinally: capitals first
    };
    for (const auto &c : cases) {
        OptionsContainer()->SetBookmarkListSortBy(c.SortBy);
        // Changing the setting does not go through the tab here; the update call rebuilds its rows
        // in the new order.
        Editor->UpdateBookmarkList(tab);
        EXPECT_EQ(Rows(tab), c.Rows) << "sort " << c.SortBy;
    }
    // The expected rows below are in line order again.
    OptionsContainer()->SetBookmarkListSortBy(1);

    // A line break and a removal show at once.
    editor->SetTextPosition({1, 0});
    // The break goes in before the first line, so every bookmark moves down by one: 3, 6 and 10
    // become 4, 7 and 11.
    editor->CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
    EXPECT_EQ(Rows(tab), (QStringList{"4|10|beta", "7|12|alpha", "11|11|Gamma"}));
    // Bookmark 1 is the one on beta.
    editor->DeleteBookmark(editor->Bookmarks().Find(1));
    EXPECT_EQ(Rows(tab), (QStringList{"7|12|alpha", "11|11|Gamma"}));

    // Closing the list clears the tab's pointers to it and puts the editor back on the content
    // panel, still visible.
    EXPECT_FALSE(Editor->ToggleBookmarkList());
    EXPECT_EQ(tab->FBookmarkListBox, nullptr);
    EXPECT_EQ(tab->FSplitterBookmarkListBox, nullptr);
    EXPECT_EQ(editor->parentWidget(), tab->FPanelContent);
    EXPECT_FALSE(editor->isHidden());
}

TEST_F(BookmarkList, RowsDrawImageNumberAndText)
{
    // Bookmarks on the first and tenth lines give the numbers 1 and 10, whose different widths
    // show how the column is aligned.
    TsTabSheet *tab = Tab(QStringLiteral("d.txt"), "   first\n1\n2\n3\n4\n5\n6\n7\n8\ntenth\n");
    TWrenpad *editor = tab->FEditor;
    // Red numbers can be told from the black text by colour alone.
    editor->Colors().SetLeftMarginLineNumbers(ColorValue(0x000000FF)); // pure red
    editor->SetBookmark(0, {1, 0}, 9);
    editor->SetBookmark(1, {1, 9}, 9);
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    TBookmarkListBox *list = ListBox(tab);
    // Fixed colours keep the pixel thresholds below valid under any desktop theme.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    list->setPalette(palette);
    list->resize(300, 200);
    // A selected row would be painted with a highlight and upset the colour tests.
    list->SetItemIndex(-1);
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(list->Count(), 2);

    const QImage bookmark = Images->ImageListBookmarks100->Image(9);
    const int numberLeft = bookmark.width() + 5;
    // The extent of pixels in row ARow, from AFromX on, that APick accepts: {min x, max x}, {-1, -1}
    // when there are none.
    const auto extent = [&](int ARow, int AFromX, int AToX, const std::function<bool(QColor)> &APick) {
        const QRect rect = list->visualRect(list->model()->index(ARow, 0));
        int minX = -1, maxX = -1;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = AFromX; x < qMin(AToX, shot.width()); ++x)
                if (APick(shot.pixelColor(x, y))) {
                    // A negative minimum means that no pixel has matched yet.
                    minX = minX < 0 ? x : qMin(minX, x);
                    maxX = qMax(maxX, x);
                }
        return std::pair{minX, maxX};
    };
    const auto reddish = [](QColor C) { return C.red() > 150 && C.green() < 120 && C.blue() < 120; };
    const auto notWhite = [](QColor C) { return C != QColor(Qt::white); };
    const auto dark = [](QColor C) { return C.red() < 100 && C.green() < 100 && C.blue() < 100; };

    // The image stands at x 1.
    const auto image = extent(0, 0, numberLeft, notWhite);
    EXPECT_GE(image.first, 1);
    EXPECT_LT(image.second, 1 + bookmark.width());
    // The numbers, in the line-number colour, end at the same x; the 1 of row 0 under the 0 of 10.
    const QFontMetrics metrics(list->font());
    const int column = metrics.horizontalAdvance(QStringLiteral("10"));
    const auto one = extent(0, numberLeft, numberLeft + column + 2, reddish);
    const auto ten = extent(1, numberLeft, numberLeft + column + 2, reddish);
    ASSERT_GE(one.first, 0);
    ASSERT_GE(ten.first, 0);
    EXPECT_NEAR(one.second, ten.second, 1);
    // The lone 1 has to start about one digit further right than the 10; numbers aligned on the
    // left would fail here.
    EXPECT_GE(one.first, ten.first + metrics.horizontalAdvance(QStringLiteral("1")) - 1);
    // The text, trimmed, after the column: dark ink only right of it.
    const int textLeft = numberLeft + column + 5;
    // The scan starts 3 pixels before the expected text, so that ink too far left is found and not
    // just skipped.
    const auto firstText = extent(0, textLeft - 3, shot.width(), dark);
    EXPECT_GE(firstText.first, textLeft);
    EXPECT_LE(firstText.first, textLeft + 2); // the leading blanks are gone
    EXPECT_EQ(extent(0, numberLeft, textLeft - 3, dark).first, -1);

    // Without line numbers the text follows the image.
    OptionsContainer()->SetBookmarkListShowLineNumbers(false);
    // The new grab repaints the list with the setting off; the setting goes back on at once,
    // before the picture is searched for red.
    const QImage plain = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    OptionsContainer()->SetBookmarkListShowLineNumbers(true);
    bool redLeft = false;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            redLeft = redLeft || reddish(plain.pixelColor(x, y));
    EXPECT_FALSE(redLeft);
}

TEST_F(BookmarkList, KindButtonsNarrowTheRowsAndReleaseThem)
{
    TsTabSheet *tab = Tab(QStringLiteral("k.txt"), "a\nb\nc\nd\ne\n");
    for (int line = 0; line < 5; ++line)
        tab->FEditor->SetBookmark(line, {1, line}, 9 + line);
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    ASSERT_EQ(Rows(tab).size(), 5);
    QToolButton *nine = KindButton(tab, 9);
    QToolButton *eleven = KindButton(tab, 11);
    ASSERT_NE(nine, nullptr);
    ASSERT_NE(eleven, nullptr);
    nine->click();
    eleven->click();
    EXPECT_TRUE(nine->isChecked());
    EXPECT_TRUE(eleven->isChecked());
    EXPECT_FALSE(KindButton(tab, 10)->isChecked());
    // Checked buttons add up: a row stays when its kind is any of those chosen.
    EXPECT_EQ(Rows(tab), (QStringList{"1|9|a", "3|11|c"}));
    // Also with the filter bar hidden.
    if (!tab->FBookmarkListFilterPanel->isHidden())
        Editor->ToggleBookmarkListShowFilters();
    // Rebuilding the rows while the bar is hidden must not lose the chosen kinds.
    Editor->UpdateBookmarkList(tab);
    EXPECT_EQ(Rows(tab).size(), 2);
    nine->click();
    eleven->click();
    // With no button checked there is no narrowing, so all five rows return.
    EXPECT_EQ(Rows(tab).size(), 5);

    // A new list starts with every kind.
    nine->click();
    // Closed while kind 9 is still chosen; the list opened next must not inherit that choice.
    Editor->ToggleBookmarkList();
    Editor->ToggleBookmarkList();
    EXPECT_TRUE(tab->FBookmarkListBoxFilter.isEmpty());
    EXPECT_EQ(Rows(tab).size(), 5);
}

TEST_F(BookmarkList, TextFilterRunsWhenTheTimerRunsOut)
{
    TsTabSheet *tab = Tab(QStringLiteral("f.txt"), "apple\nxABy\nbanana\n");
    for (int line = 0; line < 3; ++line)
        tab->FEditor->SetBookmark(line, {1, line});
    OptionsContainer()->SetBookmarkListShowFilters(true);
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    EXPECT_TRUE(Editor->BookmarkListShowFilters());
    auto *filter = qobject_cast<QComboBox *>(tab->FComboBoxBookmarkListFilter);
    ASSERT_NE(filter, nullptr);
    QTimer *timer = Editor->FilterOnTypingTimer();
    QTest::keyClicks(filter->lineEdit(), QStringLiteral("ab"));
    // Every key restarts the 300 ms timer; nothing changes before it runs out.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_GT(timer->remainingTime(), 200);
    EXPECT_EQ(Rows(tab).size(), 3);
    // Raises the signal directly instead of waiting. That alone does not stop a running timer, so
    // the next check shows that the handler stops it.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_FALSE(timer->isActive());
    // The match ignores case and may lie inside the text: "ab" is found in xABy, but not in apple
    // or banana.
    EXPECT_EQ(Rows(tab), (QStringList{"2|1|xABy"}));

    // Return adds the typed filter to the combo box's entries.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(filter->lineEdit(), &enter);
    EXPECT_GE(filter->findText(QStringLiteral("ab")), 0);

    // The filter holds with the bar hidden.
    Editor->ToggleBookmarkListShowFilters();
    EXPECT_FALSE(Editor->BookmarkListShowFilters());
    Editor->UpdateBookmarkList(tab);
    EXPECT_EQ(Rows(tab).size(), 1);
}

TEST_F(BookmarkList, ClickMovesTheCaretOfTheEditorUsedLast)
{
    TsTabSheet *tab = Tab(QStringLiteral("c.txt"), "zero\none\ntwo\nthree\n");
    TWrenpad *editor = tab->FEditor;
    editor->SetBookmark(0, {3, 1});
    editor->SetBookmark(1, {2, 3});
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    editor->SetTextPosition({1, 0});
    // No editor has lost the focus yet: nothing happens.
    tab->FFocusedEditor = nullptr;
    ClickRow(tab, 1);
    EXPECT_EQ(editor->TextPosition().Line, 0);

    // Focus changes are delivered only in the active window. Moving the focus from the editor to
    // the list then makes the tab remember that editor as the target of clicks.
    QApplication::setActiveWindow(Pages.get());
    editor->setFocus();
    ListBox(tab)->setFocus();
    ASSERT_EQ(tab->FFocusedEditor, editor);
    ClickRow(tab, 1);
    EXPECT_EQ(editor->TextPosition().Line, 3);
    EXPECT_EQ(editor->TextPosition().Char, 2);
    ClickRow(tab, 0);
    EXPECT_EQ(editor->TextPosition().Line, 1);
    EXPECT_EQ(editor->TextPosition().Char, 3);

    // The split editor, when that one was used last.
    Editor->ToggleSplit(1);
    TWrenpad *split = tab->FSplitEditor;
    ASSERT_NE(split, nullptr);
    split->SetTextPosition({1, 0});
    split->setFocus();
    ListBox(tab)->setFocus();
    ASSERT_EQ(tab->FFocusedEditor, split);
    ClickRow(tab, 1);
    EXPECT_EQ(split->TextPosition().Line, 3);
    EXPECT_EQ(editor->TextPosition().Line, 1);
}

TEST_F(BookmarkList, ListShowsTheBookmarkListMenu)
{
    TsTabSheet *tab = Tab(QStringLiteral("p.txt"), "x\n");
    QMenu menu;
    menu.addAction(QStringLiteral("Show filters"));
    Editor->SetPopupMenuBookmarkList(&menu);
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    // Raises the request directly in place of a right click.
    Q_EMIT ListBox(tab)->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    // The menu is a local variable, so the editor has to let go of it before the test ends.
    Editor->SetPopupMenuBookmarkList(nullptr);
}

TEST_F(BookmarkList, SplitterReleaseKeepsTheWidthWhenAsked)
{
    TsTabSheet *tab = Tab(QStringLiteral("w.txt"), "x\n");
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    int relaid = 0;
    Editor->BookmarkListUpdateForAllBookmarkLists = [&relaid] { ++relaid; };
    auto *splitter = qobject_cast<QSplitter *>(tab->FSplitterBookmarkListBox);
    ASSERT_NE(splitter, nullptr);
    const auto release = [splitter] {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        // Handle 1 is the one between the first two widgets; handle 0 is hidden by Qt.
        QCoreApplication::sendEvent(splitter->handle(1), &up);
    };
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetBookmarkListWidth(300);
    settings.SetBookmarkListUpdateForAllBookmarkLists(true);
    // A width other than the stored 300 would reveal an unwanted save.
    tab->FBookmarkListPanel->resize(123, 50);
    release(); // the width setting is off by default
    EXPECT_EQ(settings.BookmarkListWidth(), 300);
    // Laying out the other lists is switched on, yet does not happen while the width itself is not
    // kept.
    EXPECT_EQ(relaid, 0);
    settings.SetBookmarkListUpdateWidthWhenResized(true);
    release();
    // Compared with the panel's actual width, not with 123, and followed by exactly one call to
    // lay out the lists.
    EXPECT_EQ(settings.BookmarkListWidth(), tab->FBookmarkListPanel->width());
    EXPECT_EQ(relaid, 1);
}

TEST_F(BookmarkList, OpenedWithTheListWhenAsked)
{
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = Write(QStringLiteral("o.txt"), "x\n");
    // The open parameter alone has to bring up the list, without a toggle.
    params.ShowBookmarkList = true;
    TsTabSheet *tab = Editor->CreateDocumentTab(params);
    ASSERT_NE(tab, nullptr);
    EXPECT_NE(tab->FBookmarkListPanel, nullptr);
    EXPECT_FALSE(tab->FBookmarkListPanel->isHidden());
}

} // namespace
