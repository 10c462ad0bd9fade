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

TEST(WrenpadChainTest, ChainedControlsShareTextAndUndo)
{
    TWrenpad first;
    first.SetText(QStringLiteral("abc\r\ndef"));
    int putted = 0;
    first.OnLinesPutted = [&](TCustomWrenpad *, int, int) { ++putted; };
    {
        TWrenpad second;
        int secondPutted = 0;
        second.OnLinesPutted = [&](TCustomWrenpad *, int, int) { ++secondPutted; };
        second.ChainEditor(&first);
        EXPECT_EQ(second.ChainedEditor(), &first);
        EXPECT_EQ(second.Lines(), first.Lines());
        EXPECT_EQ(second.UndoList(), first.UndoList());
        EXPECT_THROW(second.HookEditorLines(first.Lines(), first.UndoList(), first.RedoList()),
                     EAssertionFailed);
        EXPECT_THROW(second.UnhookEditorLines(), EAssertionFailed);

        second.SetTextPosition({2, 1});
        second.SetSelectedText(QStringLiteral("X"));
        EXPECT_EQ(first.Text(), QStringLiteral("abc\r\ndXef"));
        // Both controls follow the change, and the shared undo list holds it for either.
        EXPECT_EQ(putted, 1);
        EXPECT_EQ(secondPutted, 1);
        EXPECT_TRUE(first.UndoList()->CanUndo());
        EXPECT_TRUE(first.Modified());
        EXPECT_TRUE(second.Modified());
        // Each keeps its own bookmarks.
        second.SetBookmark(1, {1, 1});
        EXPECT_EQ(first.Bookmarks().Count(), 0);
    }
    // The second control is gone: the first one's store keeps only its own handlers.
    first.SetTextPosition({1, 0});
    first.SetSelectedText(QStringLiteral("Y"));
    EXPECT_EQ(first.Text(), QStringLiteral("Yabc\r\ndXef"));
    EXPECT_EQ(putted, 2);
}

TEST(WrenpadChainTest, FreeingTheLenderUnchainsTheOthers)
{
    auto first = std::make_unique<TWrenpad>();
    first->SetText(QStringLiteral("shared"));
    TWrenpad second, third;
    second.SetText(QStringLiteral("own"));
    second.ChainEditor(first.get());
    third.ChainEditor(first.get());
    // Unchaining the middle one keeps the later one chained and following the store.
    second.RemoveChainedEditor();
    EXPECT_EQ(second.Text(), QStringLiteral("own"));
    int thirdInserted = 0;
    third.OnLinesInserted = [&](TCustomWrenpad *, int, int) { ++thirdInserted; };
    first->Lines()->Add(QStringLiteral("more"));
    EXPECT_EQ(thirdInserted, 1);
    second.ChainEditor(first.get());

    first.reset();
    EXPECT_EQ(second.ChainedEditor(), nullptr);
    EXPECT_EQ(third.ChainedEditor(), nullptr);
    EXPECT_EQ(second.Text(), QStringLiteral("own"));
    second.SetSelectedText(QStringLiteral("x"));
    third.SetSelectedText(QStringLiteral("y"));
    EXPECT_EQ(third.Text(), QStringLiteral("y"));
}

} // namespace
