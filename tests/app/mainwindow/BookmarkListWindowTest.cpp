// The window's side of the bookmark list: View > Bookmark list and its check mark, the popup's
// Show filters, and the width that every list takes after a drag of one list's splitter.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// Opens small files as tabs of a real main window, triggers the window's named actions and reads
// the outcome from the tabs' panels, their splitters and the options container. Whether a tab
// shows its list is judged by FBookmarkListPanel, which is null while the list is hidden. The
// actions work on the active tab, so the order of opening files and triggering decides which tab
// is affected.
class BookmarkListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
        Form = std::make_unique<TMainForm>(QStringList{});
        // Answers the question about unsaved changes with No, so it needs no user.
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->resize(1000, 700);
        Form->show();
    }

    void TearDown() override
    {
        // Destroyed before the old factory returns, so messages raised on closing still go to the
        // queue.
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    TsTabSheet *Open(const QString &AName)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\n");
        // Closing flushes the buffered text to disk before the editor reads the file.
        file.close();
        Form->ActiveEditor()->Open(path);
        return Form->ActiveEditor()->GetActivePage();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
    std::deque<int> Answers;
};

TEST_F(BookmarkListWindowTest, MenuItemsShowTheListAndItsFilterBar)
{
    TsTabSheet *tab = Open(QStringLiteral("a.txt"));
    ASSERT_NE(tab, nullptr);
    QAction *list = Form->Action(QStringLiteral("ActionViewBookmarkList"));
    QAction *filters = Form->Action(QStringLiteral("ActionBookmarkListShowFilters"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(filters, nullptr);
    list->trigger();
    ASSERT_NE(tab->FBookmarkListPanel, nullptr);
    // Check mark and enabled state are refreshed explicitly, so the test does not wait for the
    // window to do it.
    Form->UpdateActionStates();
    EXPECT_TRUE(list->isChecked());
    ASSERT_TRUE(filters->isEnabled());
    // The starting state is read, not assumed: two triggers must invert it and then bring it back.
    const bool shown = Form->ActiveEditor()->BookmarkListShowFilters();
    filters->trigger();
    EXPECT_EQ(Form->ActiveEditor()->BookmarkListShowFilters(), !shown);
    filters->trigger();
    EXPECT_EQ(Form->ActiveEditor()->BookmarkListShowFilters(), shown);
    list->trigger();
    EXPECT_EQ(tab->FBookmarkListPanel, nullptr);
    Form->UpdateActionStates();
    EXPECT_FALSE(list->isChecked());
}

TEST_F(BookmarkListWindowTest, DraggedWidthGoesToEveryListAndLeavesThemDraggable)
{
    TOptionsContainer &settings = *OptionsContainer();
    // Both options are set here because the checks below cover the stored width as well as the
    // other tab's list.
    settings.SetBookmarkListUpdateWidthWhenResized(true);
    settings.SetBookmarkListUpdateForAllBookmarkLists(true);
    TsTabSheet *first = Open(QStringLiteral("first.txt"));
    Form->Action(QStringLiteral("ActionViewBookmarkList"))->trigger();
    TsTabSheet *second = Open(QStringLiteral("second.txt"));
    Form->Action(QStringLiteral("ActionViewBookmarkList"))->trigger();
    ASSERT_NE(first->FBookmarkListPanel, nullptr);
    ASSERT_NE(second->FBookmarkListPanel, nullptr);
    // Lets pending layout work run, so the splitter reports real sizes.
    QCoreApplication::processEvents();

    // A drag of the active tab's splitter ends with the list 222 pixels wide.
    auto *splitter = qobject_cast<QSplitter *>(second->FSplitterBookmarkListBox);
    ASSERT_NE(splitter, nullptr);
    // Keeping the sum unchanged stops QSplitter from rescaling the parts: of a total of 900, the
    // list gets 222 and the editor side 678.
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // The list may sit on either side, so its index decides which part gets 222.
    splitter->setSizes(splitter->indexOf(second->FBookmarkListPanel) == 0 ? QList<int>{222, total - 222}
                                                                          : QList<int>{total - 222, 222});
    // setSizes alone involves no mouse, so the release that ends a drag is sent separately. Handle
    // 1 is the one between the two widgets, and sendEvent returns only after delivery, so the
    // width can be checked at once.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(splitter->handle(1), &up);
    EXPECT_EQ(settings.BookmarkListWidth(), 222);
    auto *other = qobject_cast<QSplitter *>(first->FSplitterBookmarkListBox);
    ASSERT_NE(other, nullptr);
    // The first tab is in the background here, yet its list must have taken the new width too.
    EXPECT_EQ(other->sizes().value(other->indexOf(first->FBookmarkListPanel)), 222);
    // No list is held at a fixed width.
    for (TsTabSheet *tab : {first, second})
        EXPECT_GT(tab->FBookmarkListPanel->maximumWidth(), tab->FBookmarkListPanel->minimumWidth());
}

} // namespace
