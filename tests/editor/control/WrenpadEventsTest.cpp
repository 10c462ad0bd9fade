// Bookmarks and marks placed, deleted and toggled through the control, with their events.

#include "editor/control/Wrenpad.h"

#include <gtest/gtest.h>

namespace {

class WrenpadEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.show();
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QString::number(i);
        Editor.SetText(lines.join(QStringLiteral("\r\n")));
        Editor.OnAfterDeleteBookmark = [this](TCustomWrenpad *, TWrenpadMark *ABookmark) {
            Deleted.push_back(ABookmark->Index());
        };
    }
    std::vector<int> BookmarkLines()
    {
        std::vector<int> result;
        for (const auto &mark : Editor.Bookmarks())
            result.push_back(mark->Line());
        return result;
    }

    TWrenpad Editor;
    std::vector<int> Deleted;
};

TEST_F(WrenpadEventsTest, BookmarksTakeTheirNumberAsImage)
{
    std::vector<int> placedImages;
    Editor.OnAfterBookmarkPlaced = [&](TCustomWrenpad *, int, int AImageIndex, const TWrenpadTextPosition &) {
        placedImages.push_back(AImageIndex);
    };
    Editor.SetBookmark(3, {5, 1});
    Editor.SetBookmark(12, {1, 2});
    Editor.SetBookmark(4, {1, 3}, 7);
    ASSERT_EQ(Editor.Bookmarks().Count(), 3);
    EXPECT_EQ(Editor.Bookmarks().Find(3)->ImageIndex(), 3);
    EXPECT_EQ(Editor.Bookmarks().Find(3)->Char(), 5);
    EXPECT_EQ(Editor.Bookmarks().Find(12)->ImageIndex(), 9);
    EXPECT_EQ(Editor.Bookmarks().Find(4)->ImageIndex(), 7);
    // The event gets the image index that was passed in.
    EXPECT_EQ(placedImages, (std::vector<int>{-1, -1, 7}));
}

TEST_F(WrenpadEventsTest, EachNumberExistsOnceAndTheListIsInLineOrder)
{
    Editor.SetBookmark(1, {1, 9});
    Editor.SetBookmark(2, {1, 2});
    Editor.SetBookmark(3, {1, 5});
    EXPECT_EQ(BookmarkLines(), (std::vector<int>{2, 5, 9}));
    Editor.SetBookmark(3, {1, 7});
    EXPECT_EQ(Deleted, (std::vector<int>{3}));
    EXPECT_EQ(BookmarkLines(), (std::vector<int>{2, 7, 9}));
    // Lines outside the text place nothing.
    Editor.SetBookmark(4, {1, 12});
    Editor.SetBookmark(5, {1, -1});
    EXPECT_EQ(Editor.Bookmarks().Count(), 3);
    Editor.ClearBookmarks();
    EXPECT_EQ(Editor.Bookmarks().Count(), 0);
    EXPECT_EQ(Deleted.size(), 4u);
}

TEST_F(WrenpadEventsTest, ToggleTwiceLeavesNone)
{
    Editor.SetTextPosition({1, 4});
    for (int number : {2, -1}) {
        SCOPED_TRACE(number);
        Editor.ToggleBookmark(number);
        ASSERT_EQ(Editor.Bookmarks().Count(), 1);
        EXPECT_EQ(Editor.Bookmarks().First()->Line(), 4);
        EXPECT_EQ(Editor.Bookmarks().First()->Index(), number == -1 ? 10 : number);
        Editor.ToggleBookmark(number);
        EXPECT_EQ(Editor.Bookmarks().Count(), 0);
    }
    // Another number on a line with a bookmark replaces it.
    Editor.ToggleBookmark(1);
    Editor.ToggleBookmark(2);
    ASSERT_EQ(Editor.Bookmarks().Count(), 1);
    EXPECT_EQ(Editor.Bookmarks().First()->Index(), 2);
}

TEST_F(WrenpadEventsTest, MarksPassThroughTheirEvents)
{
    int before = 0, after = 0, beforeDelete = 0, afterDelete = 0;
    Editor.OnBeforeMarkPlaced = [&](TCustomWrenpad *, std::unique_ptr<TWrenpadMark> &) { ++before; };
    Editor.OnAfterMarkPlaced = [&](TCustomWrenpad *) { ++after; };
    Editor.OnBeforeDeleteMark = [&](TCustomWrenpad *, TWrenpadMark *&) { ++beforeDelete; };
    Editor.OnAfterDeleteMark = [&](TCustomWrenpad *) { ++afterDelete; };
    Editor.SetMark(1, {1, 8}, 0, TColor(0x00FF00));
    Editor.SetMark(2, {1, 3}, 0);
    Editor.SetMark(3, {1, 12}, 0);
    ASSERT_EQ(Editor.Marks().Count(), 2);
    EXPECT_EQ(Editor.Marks().First()->Line(), 3);
    EXPECT_EQ(Editor.Marks().Last()->Background(), TColor(0x00FF00));
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    Editor.SetMark(1, {1, 1}, 0);
    EXPECT_EQ(beforeDelete, 1);
    Editor.ClearMarks();
    EXPECT_EQ(Editor.Marks().Count(), 0);
    EXPECT_EQ(afterDelete, 3);
}

} // namespace
