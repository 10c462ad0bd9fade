/*
 * Checks what the paint pass lays over the text: progress bar, simple-mode marks, margin line,
 * fold guides, drawn carets and sync-edit frames. The tests give an overlay a colour of its own,
 * paint, and count exact matches in rectangles worked out from character width, line height and
 * left margin. Several repeat the count over the whole image to show that nothing was drawn
 * elsewhere. The base fixture owns the editor and repaints it on request; the guide fixture adds a
 * fold to it. Text positions are a character from 1 and a line from 0, while view rows count from
 * 1.
 */
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"
#include "tests/editor/control/PaintPixels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace paintpixels;

namespace {

class WrenpadPaintOverlaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
    }
    // Paints at once instead of waiting for a paint event. The result refers to the editor's own
    // buffer, so read it before the next call.
    const QImage &Painted()
    {
        Editor.Paint();
        return Editor.BackBuffer();
    }

    TWrenpad Editor;
};

TEST_F(WrenpadPaintOverlaysTest, LoadProgressPaintsOnlyTheBarAboveTheBottomEdge)
{
    Editor.Lines()->SetText(QStringLiteral("text"));
    Editor.Colors().SetLeftMarginLineNumbers(clRed);
    // An ordinary paint goes first: red that it leaves in the buffer would be counted by the
    // whole-image check at the end.
    Painted();
    Editor.Lines()->SetShowProgress(true);
    Editor.Lines()->SetProgressPosition(50);
    const QImage &image = Painted();
    Editor.Lines()->SetShowProgress(false);

    const int width = image.width();
    const int bottom = image.height();
    // At 50 percent of a 400 pixel wide image this gives 200 - 8 = 192, so the bar spans x 4 to
    // 191, 188 pixels. It is 8 pixels high and leaves 6 free below it.
    const int right = int(std::lround(0.5 * width)) - 8;
    const QRect bar(4, bottom - 14, right - 4, 8);
    EXPECT_EQ(CountColor(image, bar, clRed), bar.width() * bar.height());
    EXPECT_EQ(CountColor(image, image.rect(), clRed), bar.width() * bar.height())
        << "nothing else is painted";
}

TEST_F(WrenpadPaintOverlaysTest, SimpleModeMarksTheSelectionOrTheSearchHitUnderTheCaret)
{
    Editor.Lines()->SetText(QStringLiteral("abcdefghij\nklmnopqrst"));
    Editor.SetSimpleMode(true);
    Editor.Colors().SetSelectionBackground(clRed);
    // The fixture never asks for focus, so the caret line is expected in its unfocused colour.
    Editor.Colors().SetActiveLineBackgroundUnfocused(clYellow);
    // The hit covers characters 3 to 5, as its end position is exclusive.
    Editor.Search().Items() = {{{3, 0}, {6, 0}}};
    const int charWidth = Editor.CharWidth();
    const int height = Editor.LineHeight();
    const int left = Editor.LeftMarginWidth();
    // The first row's cells: which show the selection colour, and the row's own colour after it.
    const auto selected = [&](const QImage &AImage, int AChar) {
        // One pixel stands for the whole cell, so it has to be one that no letter covers: the
        // middle column on the row's topmost pixel line.
        return AImage.pixel(left + (AChar - 1) * charWidth + charWidth / 2, 0) == Rgb(clRed);
    };

    // From is the first marked character and To the one after the last; 0 and 0 mean that no
    // character is marked.
    struct TCase
    {
        const char *Name;
        TWrenpadTextPosition Caret;
        TWrenpadTextPosition SelectionBegin;
        TWrenpadTextPosition SelectionEnd;
        int From;
        int To;
    };
    // In the first case the caret at 5 also lies in the hit, yet only 2 to 4 are marked, so the
    // selection wins over the hit. In the second an empty selection at 4 lets the hit's 3 to 5
    // show. In the third the caret at 8 is outside it.
    for (const TCase &c : {TCase{"selection", {5, 0}, {2, 0}, {5, 0}, 2, 5},
                           TCase{"hit under the caret", {4, 0}, {4, 0}, {4, 0}, 3, 6},
                           TCase{"caret off the hit", {8, 0}, {8, 0}, {8, 0}, 0, 0}}) {
        Editor.SetTextPositionAndSelection(c.Caret, c.SelectionBegin, c.SelectionEnd);
        const QImage &image = Painted();
        for (int ch = 1; ch <= 10; ++ch)
            EXPECT_EQ(selected(image, ch), ch >= c.From && ch < c.To) << c.Name << " char " << ch;
        // Seven widths in is character 8, past the end of every case's range.
        EXPECT_EQ(image.pixel(left + 7 * charWidth + charWidth / 2, 0), Rgb(clYellow))
            << c.Name << ": the caret line's colour after the range";
        EXPECT_EQ(image.pixel(left + 12 * charWidth, height + 1), Rgb(clWhite))
            << c.Name << ": other rows keep the background";
    }
}

TEST_F(WrenpadPaintOverlaysTest, RightMarginStandsAtItsColumnOnlyInsideTheText)
{
    Editor.Lines()->SetText(QStringLiteral("text"));
    Editor.Colors().SetRightMargin(clRed);
    const int height = Editor.viewport()->height();
    for (const int position : {10, 1000}) {
        Editor.RightMargin().SetPosition(position);
        const QImage &image = Painted();
        // Position 10 lands ten character widths past the left margin; position 1000 lies far
        // beyond a 400 pixel wide control, where no line may appear.
        const int x = position * Editor.CharWidth() + Editor.LeftMarginWidth();
        if (x < image.width()) {
            EXPECT_EQ(CountColor(image, QRect(x, 0, 1, height), clRed), height) << position;
        }
        // The count over the whole image proves the line is one pixel wide, since a second column
        // would double it.
        EXPECT_EQ(CountColor(image, image.rect(), clRed), x < image.width() ? height : 0) << position;
    }
}

// A fold from line 1 to line 6 whose last line is indented by four columns: its guide runs down the
// rows of lines 2 to 5.
class WrenpadGuideTest : public WrenpadPaintOverlaysTest
{
protected:
    void SetUp() override
    {
        WrenpadPaintOverlaysTest::SetUp();
        Editor.Lines()->SetText(QStringLiteral("begin\n\n\n\n\n    end\nafter"));
        Editor.CodeFolding().SetVisible(true);
        auto store = std::make_unique<TWrenpadFoldRangeList>();
        store->Add(1, 6);
        Editor.SetFoldStore(std::move(store));
        // The lookup is rebuilt after each change of store, before anything is painted from it.
        Editor.UpdateFoldRangeLookup();
        Editor.CodeFolding().GuideLines().SetPadding(0);
        Editor.Colors().SetCodeFoldingIndent(clRed);
        Editor.RightMargin().SetVisible(false);
        Editor.SetTextPosition({1, 6});
    }
    // The guide stands at the indent of the fold's last line, four columns here, not at that of
    // its first.
    int GuideX() { return 4 * Editor.CharWidth() + Editor.LeftMarginWidth(); }
    // Dashes of 3 pixels on and 3 off that start below the first guided row's top and run on.
    static bool DashAt(int AOffset) { return AOffset >= 1 && (AOffset - 1) % 6 < 3; }
};

TEST_F(WrenpadGuideTest, DashedGuideContinuesItsPatternAcrossRows)
{
    const QImage &image = Painted();
    const int height = Editor.LineHeight();
    const int x = GuideX();
    for (int y = height; y < 5 * height; ++y)
        EXPECT_EQ(image.pixel(x, y) == Rgb(clRed), DashAt(y - height)) << y;
    EXPECT_EQ(CountColor(image, QRect(x, 0, 1, height), clRed), 0) << "not on the fold's first line";
    // The columns on both sides stay clear, so the guide is exactly one pixel wide.
    EXPECT_EQ(CountColor(image, QRect(x - 1, 0, 1, image.height()), clRed), 0);
    EXPECT_EQ(CountColor(image, QRect(x + 1, 0, 1, image.height()), clRed), 0);
}

TEST_F(WrenpadGuideTest, OnlyRegionsThatAskForAGuideGetOne)
{
    for (const bool show : {true, false}) {
        TWrenpadCodeFoldingRegionItem region;
        region.ShowGuideLine = show;
        auto store = std::make_unique<TWrenpadAllCodeFoldingRanges>();
        store->Add(store.get(), 1, 0, 0, &region, 6);
        Editor.SetFoldStore(std::move(store));
        Editor.UpdateFoldRangeLookup();
        EXPECT_EQ(CountColor(Painted(), QRect(GuideX(), 0, 1, 6 * Editor.LineHeight()), clRed) > 0, show)
            << show;
        // The range was added with a pointer to the local region, so the store is taken out before
        // the region goes out of scope.
        Editor.SetFoldStore(nullptr);
    }
}

TEST_F(WrenpadGuideTest, GuideIsLeftOutWhereSomethingCoversItsColumnOrOnTheCaretRow)
{
    using TOption = TWrenpadCodeFoldingGuideLineOption;
    const int height = Editor.LineHeight();
    const int x = GuideX();
    // The right margin's line stands in the guide's column as text would.
    Editor.RightMargin().SetPosition(4);
    // Position 4 gives the same x as GuideX(). Without the hide option the red guide must still
    // show there; with it the margin line counts as cover and the guide disappears.
    Editor.RightMargin().SetVisible(true);
    Editor.Colors().SetRightMargin(clBlue);
    for (const bool hideOverText : {false, true}) {
        Editor.CodeFolding().GuideLines().SetOptions(
            hideOverText ? TWrenpadCodeFoldingGuideLineOptions{TOption::cfgHideOverText}
                         : TWrenpadCodeFoldingGuideLineOptions{});
        const QImage &image = Painted();
        EXPECT_EQ(CountColor(image, QRect(x, height, 1, 4 * height), clRed) > 0, !hideOverText)
            << hideOverText;
    }

    Editor.RightMargin().SetVisible(false);
    Editor.CodeFolding().GuideLines().SetOptions({TOption::cgfHideInActiveRow});
    // Line index 2 is view row 3, in the middle of the guided rows, so the guide has to show both
    // above and below the gap.
    Editor.SetTextPosition({1, 2});
    const QImage &image = Painted();
    EXPECT_GT(CountColor(image, QRect(x, height, 1, 2 * height), clRed), 0);
    EXPECT_EQ(CountColor(image, QRect(x, 2 * height + 1, 1, height - 1), clRed), 0) << "the caret's row";
    EXPECT_GT(CountColor(image, QRect(x, 3 * height, 1, 2 * height), clRed), 0);
}

TEST_F(WrenpadPaintOverlaysTest, DrawnCaretShowsTheCharacterInABlockAndOnlyTheBottomOfALine)
{
    Editor.Lines()->SetText(QStringLiteral("WWWW\nsecond"));
    // This caret is drawn by the paint pass itself, which is what makes it readable from the back
    // buffer.
    Editor.Caret().NonBlinking().SetActive(true);
    Editor.Colors().SetCaretNonBlinkingBackground(clRed);
    Editor.Colors().SetCaretNonBlinkingForeground(clBlue);
    Editor.SetTextPosition({2, 0});
    const int height = Editor.LineHeight();
    const int charWidth = Editor.CharWidth();
    const QPoint point = Editor.ViewPositionToPixels(Editor.ViewPosition());

    struct TCase
    {
        TWrenpadCaretStyle Style;
        // Distance from the row's top to the first drawn pixel line: 0 fills the row, height - 2
        // leaves two lines and height - 1 leaves one.
        int Top;
        bool Character;
    };
    for (const TCase &c : {TCase{TWrenpadCaretStyle::csBlock, 0, true},
                           TCase{TWrenpadCaretStyle::csHorizontalLine, height - 2, false},
                           TCase{TWrenpadCaretStyle::csThinHorizontalLine, height - 1, false}}) {
        Editor.Caret().Styles().SetInsert(c.Style);
        const QImage &image = Painted();
        const QRect drawn(point.x() + 1, point.y() + c.Top, charWidth, height - c.Top);
        const int background = CountColor(image, drawn, clRed);
        // Whatever is not background counts as character, so the smoothed edges of the letter are
        // included and no exact blue is needed.
        const int character = drawn.width() * drawn.height() - background;
        EXPECT_GT(background, 0) << int(c.Style);
        EXPECT_EQ(character > 0, c.Character) << int(c.Style);
        EXPECT_EQ(CountColor(image, image.rect(), clRed), background) << int(c.Style) << ": nothing above";
    }

    Editor.SetTextPositionAndSelection({3, 0}, {1, 0}, {3, 0});
    EXPECT_EQ(CountColor(Painted(), Editor.BackBuffer().rect(), clRed), 0)
        << "no drawn caret with a selection";
}

TEST_F(WrenpadPaintOverlaysTest, MultiEditCaretsAreDrawnInTheirOwnColoursAtEachCaret)
{
    Editor.Lines()->SetText(QStringLiteral("one\ntwo\nthree"));
    Editor.Caret().NonBlinking().SetActive(true);
    Editor.Caret().MultiEdit().SetStyle(TWrenpadCaretStyle::csThinVerticalLine);
    Editor.Colors().SetCaretMultiEditBackground(clRed);
    Editor.Colors().SetCaretNonBlinkingBackground(clBlue);
    Editor.AddCaret({2, 1});
    Editor.AddCaret({3, 3});
    const QImage &image = Painted();
    const int height = Editor.LineHeight();
    for (const TWrenpadMultiCaretRecord &caret : Editor.MultiCarets()) {
        const QPoint point = Editor.ViewPositionToPixels(caret.ViewPosition);
        EXPECT_EQ(CountColor(image, QRect(point.x(), point.y(), 1, height), clRed), height)
            << caret.ViewPosition.Row;
    }
    // Together with the count per caret this shows that the listed carets are the only ones drawn.
    // The next check adds that the non-blinking caret's colour gives way to the multi-edit one.
    EXPECT_EQ(CountColor(image, image.rect(), clRed), 2 * height) << "one thin line per caret";
    EXPECT_EQ(CountColor(image, image.rect(), clBlue), 0);
}

TEST_F(WrenpadPaintOverlaysTest, SyncEditFramesTheEditedWordAndItsOtherOccurrences)
{
    Editor.Lines()->SetText(QStringLiteral("word x\nx word"));
    TWrenpadSyncEdit &syncEdit = Editor.SyncEdit();
    syncEdit.SetActive(true);
    // Sync edit on the selected first word finds the other one.
    Editor.SetTextPositionAndSelection({5, 0}, {1, 0}, {5, 0});
    // Active mode and the selection must be in place first, because showing sync edit is the step
    // after which the other occurrences are listed.
    syncEdit.SetVisible(true);
    ASSERT_EQ(syncEdit.SyncItems, (std::vector<TWrenpadTextPosition>{{3, 1}}));
    // The selection is collapsed so that only the frames mark the words.
    Editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
    Editor.Colors().SetSyncEditEditBorder(clRed);
    Editor.Colors().SetSyncEditWordBorder(clBlue);
    const QImage &image = Painted();
    const int height = Editor.LineHeight();
    struct TCase
    {
        TWrenpadViewPosition Start;
        TColor Color;
    };
    for (const TCase &c : {TCase{{1, 1}, clRed}, TCase{{3, 2}, clBlue}}) {
        const QPoint left = Editor.ViewPositionToPixels(c.Start);
        // Four columns on is the cell after "word". The frame's right side is the last pixel
        // before it, and that cell itself must stay clear.
        const QPoint right = Editor.ViewPositionToPixels({c.Start.Column + 4, c.Start.Row});
        const int middle = left.y() + height / 2;
        EXPECT_EQ(image.pixel(left.x(), middle), Rgb(c.Color)) << c.Start.Row;
        EXPECT_EQ(image.pixel(right.x() - 1, middle), Rgb(c.Color)) << c.Start.Row;
        EXPECT_EQ(CountColor(image, QRect(left.x(), left.y(), right.x() - left.x(), 1), c.Color),
                  right.x() - left.x())
            << c.Start.Row;
        EXPECT_NE(image.pixel(right.x(), middle), Rgb(c.Color)) << c.Start.Row;
    }
    syncEdit.SetVisible(false);
}

} // namespace
