#include "tests/app/documents/DocumentFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

using namespace documents;

namespace {

class BookmarkList : public TDocumentFixture
{
protected:
    TsTabSheet *Tab(const QString &AName, const QByteArray &AText)
    {
        TsTabSheet *tab = OpenText(Write(AName, AText));
        Editor->SetActivePage(tab);
        return tab;
    }

    static QStringList Rows(TsTabSheet *ATab)
    {
        QStringList rows;
        auto *list = qobject_cast<QTreeWidget *>(ATab->FBookmarkListBox);
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
        }
        return rows;
    }
};

TEST_F(BookmarkList, ListsTheBookmarksByLineAndFollowsTheirChanges)
{
    TsTabSheet *tab = Tab(QStringLiteral("b.txt"), "alpha\n  beta line\ngamma\ndelta\n");
    TWrenpad *editor = tab->FEditor;
    editor->SetBookmark(4, {1, 2});
    editor->SetBookmark(0, {1, 1});
    EXPECT_FALSE(Editor->GetBookmarkListVisible());
    EXPECT_TRUE(Editor->ToggleBookmarkList());
    EXPECT_TRUE(Editor->GetBookmarkListVisible());
    // The editor still shows beside the list, in the same tab.
    EXPECT_EQ(Editor->GetActiveEditor(), editor);
    EXPECT_EQ(Rows(tab), (QStringList{QStringLiteral("1|2|beta line"), QStringLiteral("5|3|gamma")}));

    // A bookmark placed or removed afterwards shows at once.
    editor->SetBookmark(2, {1, 3});
    EXPECT_EQ(Rows(tab).size(), 3);
    EXPECT_EQ(Rows(tab).last(), QStringLiteral("3|4|delta"));
    editor->DeleteBookmark(1, 0);
    EXPECT_EQ(Rows(tab), (QStringList{QStringLiteral("5|3|gamma"), QStringLiteral("3|4|delta")}));

    // A double click moves the caret to the bookmark's line.
    auto *list = qobject_cast<QTreeWidget *>(tab->FBookmarkListBox);
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(editor->TextPosition().Line, 3);

    EXPECT_FALSE(Editor->ToggleBookmarkList());
    EXPECT_EQ(tab->FBookmarkListBox, nullptr);
    EXPECT_EQ(editor->parentWidget(), tab->FPanelContent);
    EXPECT_FALSE(editor->isHidden());
}

TEST_F(BookmarkList, FilterRunsOnceAfterTypingStopsAndEnterKeepsIt)
{
    TsTabSheet *tab = Tab(QStringLiteral("f.txt"), "apple pie\nbanana\napple tart\n");
    for (int line = 0; line < 3; ++line)
        tab->FEditor->SetBookmark(line, {1, line});
    Editor->ToggleBookmarkList();
    auto *filter = qobject_cast<QComboBox *>(tab->FComboBoxBookmarkListFilter);
    ASSERT_NE(filter, nullptr);
    filter->setEditText(QStringLiteral("APP"));
    // Not before the filter timer has run out.
    EXPECT_EQ(Rows(tab).size(), 3);
    QElapsedTimer clock;
    clock.start();
    while (Rows(tab).size() == 3 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(Rows(tab), (QStringList{QStringLiteral("1|1|apple pie"), QStringLiteral("3|3|apple tart")}));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(filter->lineEdit(), &enter);
    EXPECT_GE(filter->findText(QStringLiteral("APP")), 0);

    // With the filter row hidden every bookmark shows.
    Editor->ToggleBookmarkListShowFilters();
    EXPECT_FALSE(Editor->BookmarkListShowFilters());
    Editor->UpdateBookmarkList(tab);
    EXPECT_EQ(Rows(tab).size(), 3);
}

TEST_F(BookmarkList, OpenedWithTheListWhenAsked)
{
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = Write(QStringLiteral("o.txt"), "x\n");
    params.ShowBookmarkList = true;
    TsTabSheet *tab = Editor->CreateDocumentTab(params);
    ASSERT_NE(tab, nullptr);
    EXPECT_NE(tab->FBookmarkListPanel, nullptr);
    EXPECT_FALSE(tab->FBookmarkListPanel->isHidden());
}

} // namespace
