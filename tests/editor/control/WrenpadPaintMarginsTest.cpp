#include "editor/control/Wrenpad.h"
#include "tests/editor/control/PaintPixels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace paintpixels;

namespace {

// GoogleTest builds a new fixture object for each test, so colours, options and scroll positions
// set in one test do not reach the next.
class WrenpadPaintMarginsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
    }
    // Joins ACount empty strings, so 3 gives two line breaks and thus three empty lines. Empty
    // lines keep text from adding pixels, which leaves the colours under test to the margins and
    // maps.
    void SetNumberedLines(int ACount)
    {
        QStringList lines;
        for (int i = 1; i <= ACount; ++i)
            lines << QString();
        Editor.Lines()->SetText(lines.join(QLatin1Char('\n')));
    }
    // The result refers to the editor's own buffer and not to a snapshot. Copy it into a QImage
    // value when a picture must outlast a later paint of the same editor.
    const QImage &Painted()
    {
        Editor.Paint();
        return Editor.BackBuffer();
    }
    // The left margin's part of a row (no ruler).
    QRect MarginRow(int ARow)
    {
        // Rows count from 1 at the top of the view, whatever line is scrolled there. With a line
        // height of 16, row 3 starts at y 32 and ends at y 47.
        const int height = Editor.LineHeight();
        return QRect(0, (ARow - 1) * height, Editor.LeftMargin().GetWidth(), height);
    }

    TWrenpad Editor;
};

TEST_F(WrenpadPaintMarginsTest, IntenseNumbersShowTensTheFirstRowAndTheCaretLineAndTicksElsewhere)
{
    SetNumberedLines(30);
    Editor.Colors().SetLeftMarginLineNumbers(clRed);
    Editor.Colors().SetLeftMarginActiveLineNumber(clGreen);
    Editor.Colors().SetLeftMarginLineNumberLine(clBlue);
    Editor.Colors().SetLeftMarginActiveLineBackgroundUnfocused(clWhite);
    Editor.SetTextPosition({1, 6});
    // Row 10 has to be on screen, or counting its pixels would say nothing about the numbering.
    ASSERT_GE(Editor.VisibleLineCount(), 12);
    const QImage &image = Painted();

    // Rows 1 (the first number) and 10 show numbers, row 7 the caret line's in its own colour; rows
    // 3 and 5 only ticks.
    struct TCase
    {
        int Row;
        TColor Color;
    };
    for (const TCase &c :
         {TCase{1, clRed}, TCase{10, clRed}, TCase{7, clGreen}, TCase{3, clBlue}, TCase{5, clBlue}})
        EXPECT_GT(CountInk(image, MarginRow(c.Row), c.Color), 0) << c.Row;
    // Together with the next loop this makes the two displays exclusive: a tick row holds no
    // number and a number row holds no tick.
    for (int row : {3, 5})
        EXPECT_EQ(CountInk(image, MarginRow(row), clRed), 0) << row;
    for (int row : {1, 7, 10})
        EXPECT_EQ(CountInk(image, MarginRow(row), clBlue), 0) << row;

    // One pixel between the fives, a longer tick at them, both ending at the same column and
    // standing on the row's middle.
    const auto tick = [&](int ARow, int &ALeft, int &ARight) {
        // Scans only the row's middle pixel line for the first and last blue pixel, but returns
        // the blue count of the whole row. Comparing the two therefore also shows whether blue
        // lies anywhere off that line.
        const QRect row = MarginRow(ARow);
        const int y = row.top() + Editor.LineHeight() / 2;
        ALeft = -1;
        for (int x = row.left(); x <= row.right(); ++x)
            if (image.pixel(x, y) == Rgb(clBlue)) {
                if (ALeft < 0)
                    ALeft = x;
                ARight = x;
            }
        return CountInk(image, row, clBlue);
    };
    int left3 = 0, right3 = 0, left5 = 0, right5 = 0;
    EXPECT_EQ(tick(3, left3, right3), 1);
    EXPECT_GT(tick(5, left5, right5), 1);
    EXPECT_EQ(right3, right5);
    // The span equals the count only if the tick is one pixel high and has no gaps. A tick from
    // column 10 to 14 spans 5 pixels, so exactly 5 blue pixels may exist in the row.
    EXPECT_EQ(right5 - left5 + 1, tick(5, left5, right5));
}

TEST_F(WrenpadPaintMarginsTest, NumbersGoOnPastTheLastLineOnlyWhenAsked)
{
    SetNumberedLines(3);
    Editor.Colors().SetLeftMarginLineNumbers(clRed);
    using TOption = TWrenpadLeftMarginLineNumberOption;
    // Row 2 has text in both runs and must always show its number. Rows 5 and 8 lie past the three
    // lines, so their numbers must appear exactly when the option is set.
    for (const bool afterLast : {false, true}) {
        Editor.LeftMargin().LineNumbers().SetOptions(
            afterLast ? TWrenpadLeftMarginLineNumberOptions{TOption::lnoAfterLastLine}
                      : TWrenpadLeftMarginLineNumberOptions{});
        const QImage &image = Painted();
        EXPECT_GT(CountInk(image, MarginRow(2), clRed), 0) << afterLast;
        EXPECT_EQ(CountInk(image, MarginRow(5), clRed) > 0, afterLast);
        EXPECT_EQ(CountInk(image, MarginRow(8), clRed) > 0, afterLast);
    }
}

TEST_F(WrenpadPaintMarginsTest, CompareModeSkipsFillerRowsAndNumbersTheRestWithoutThem)
{
    Editor.Lines()->SetText(QStringLiteral("a\n\nb\nc"));
    Editor.Colors().SetLeftMarginLineNumbers(clRed);
    // A second control of the same size serves as the reference picture, so the test needs no
    // knowledge of how the font draws a digit.
    TWrenpad plain;
    plain.resize(400, 300);
    plain.show();
    plain.Lines()->SetText(QStringLiteral("a\nb\nc\nd"));
    for (TWrenpad *editor : {&Editor, &plain}) {
        editor->Colors().SetLeftMarginLineNumbers(clRed);
        editor->LeftMargin().LineNumbers().SetOptions({});
    }
    // Set after the loop, which clears the options of both controls, so that only the fixture's
    // editor compares.
    Editor.LeftMargin().LineNumbers().SetOptions({TWrenpadLeftMarginLineNumberOption::lnoCompareMode});
    // Index 1 is the second line, the empty one between "a" and "b", shown on row 2.
    Editor.Lines()->IncludeFlag(1, TWrenpadStringFlag::sfEmptyLine);
    // Comes after the flag is set, so that the numbers are worked out with the filler line already
    // marked.
    Editor.CreateLineNumbersCache(true);
    const QImage compared = Painted();
    plain.Paint();
    const QImage &reference = plain.BackBuffer();

    EXPECT_EQ(CountInk(compared, MarginRow(2), clRed), 0) << "the filler row has no number";
    // Rows 3 and 4 show the numbers 2 and 3, drawn as the plain control draws them on rows 2 and 3.
    for (int row : {3, 4}) {
        // Drops the first and last pixel line of each row, so the comparison covers only the
        // inside of the rows, where the digits are.
        const QRect shown = MarginRow(row).adjusted(0, 1, 0, -1);
        const QRect expected = MarginRow(row - 1).adjusted(0, 1, 0, -1);
        EXPECT_GT(CountInk(compared, shown, clRed), 0);
        EXPECT_EQ(compared.copy(shown), reference.copy(expected)) << row;
    }
}

TEST_F(WrenpadPaintMarginsTest, ScrollShadowFadesWithTheFourthPowerOnlyWhileScrolled)
{
    // The fourth line, 600 spaces long, gives the view something to scroll sideways over. The
    // samples are taken on the third line, which is empty.
    Editor.Lines()->SetText(QStringLiteral("\n\n\n") + QString(600, QLatin1Char(' ')));
    Editor.Scroll().Shadow().SetAlphaBlending(255);
    Editor.Scroll().Shadow().SetColor(clBlack);
    Editor.Scroll().Shadow().SetWidth(8);
    // Each value is 255 * (1 - x / 8)^4, rounded. Column 1 gives 255 * 0.586 = 149, column 4 gives
    // 255 * 0.0625 = 16, and column 7 falls to 0.
    const std::vector<std::uint8_t> alphas{255, 149, 81, 39, 16, 5, 1, 0};
    EXPECT_EQ(Editor.ScrollShadow().AlphaByteArray, alphas);

    const int y = 2 * Editor.LineHeight() + 2;
    const int left = Editor.LeftMarginWidth();
    for (const int scrolled : {0, 40}) {
        Editor.SetHorizontalScrollPosition(scrolled);
        // A position clamped by the control would leave the shadow check without its premise, so
        // the test stops here if 40 was not accepted.
        ASSERT_EQ(Editor.HorizontalScrollPosition(), scrolled);
        const QImage &image = Painted();
        for (int x = 0; x < 8; ++x) {
            // Black blended over white leaves 255 minus the alpha: column 1 becomes 255 - 149 =
            // 106. Unscrolled, the same columns must stay white. The tolerance of 1 allows for
            // rounding in the blend.
            const int expected = scrolled ? 255 - alphas[std::size_t(x)] : 255;
            EXPECT_NEAR(qRed(image.pixel(left + x, y)), expected, 1) << scrolled << " column " << x;
        }
        // Column 8 is the first one past the shadow's width and stays white in both runs.
        EXPECT_EQ(image.pixel(left + 8, y), Rgb(clWhite));
    }
}

TEST_F(WrenpadPaintMarginsTest, SearchMapMarksHitsProportionallyToTheLineCount)
{
    Editor.Search().Map().SetVisible(true);
    Editor.Colors().SetSearchMapForeground(clRed);
    Editor.Colors().SetSearchMapBackground(clSilver);
    Editor.Colors().SetSearchMapActiveLine(clBlue);
    const int width = Editor.Search().Map().GetWidth();
    struct TCase
    {
        int Lines;
        int HitLine;
    };
    // More lines than the map has pixels put several lines on one pixel.
    for (const TCase &c : {TCase{200, 150}, TCase{5000, 3210}}) {
        SetNumberedLines(c.Lines);
        Editor.Search().Items() = {{{1, c.HitLine}, {3, c.HitLine}}};
        const QImage &image = Painted();
        const int left = image.width() - width;
        const int y = int(std::lround(double(image.height()) / Editor.Lines()->Count() * c.HitLine));
        for (int x = left; x < image.width(); ++x) {
            EXPECT_EQ(image.pixel(x, y), Rgb(clRed)) << c.Lines;
            EXPECT_EQ(image.pixel(x, y + 1), Rgb(clRed)) << c.Lines;
        }
        // The mark is exactly two pixels high, y and y + 1, so the pixels just below and just
        // above it must show the map's background.
        EXPECT_EQ(image.pixel(left, y + 2), Rgb(clSilver)) << c.Lines;
        EXPECT_EQ(image.pixel(left, y - 1), Rgb(clSilver)) << c.Lines;
        EXPECT_EQ(image.pixel(left, 0), Rgb(clBlue)) << "the caret's row";
        EXPECT_EQ(image.pixel(left - 1, y), Rgb(clWhite)) << "the map ends at its width";
    }
}

TEST_F(WrenpadPaintMarginsTest, FoldColumnShowsMinusForExpandedAndPlusForCollapsedRanges)
{
    SetNumberedLines(10);
    Editor.CodeFolding().SetVisible(true);
    auto store = std::make_unique<TWrenpadFoldRangeList>();
    // Taken before the list is handed over. Moving the unique_ptr passes on the same list object
    // without relocating it, so the pointer can still be used to collapse and expand the range
    // below.
    IWrenpadFoldRange *range = store->Add(2, 5);
    Editor.SetFoldStore(std::move(store));
    Editor.Colors().SetCodeFoldingFoldingLine(clRed);
    Editor.Colors().SetCodeFoldingBackground(clWhite);

    const int height = Editor.LineHeight();
    const int padding = Editor.CodeFolding().Padding();
    const int L = Editor.LeftMargin().GetWidth() + padding;
    const int Rt = Editor.LeftMargin().GetWidth() + Editor.CodeFolding().GetWidth() - padding;
    const int T = height + (height - (Rt - L)) / 2 + 1;
    const int B = T + (Rt - L) - 1;
    // Rt is the first column past the box and R the last one inside it, as B is the last pixel
    // line inside.
    const int R = Rt - 1;
    const int middleX = L + (R - L) / 2;
    const int middleY = T + (B - T) / 2;
    const int quarter = (R - L) / 4;
    // With a quarter of 0 the samples would fall on the edge of the box, where they could not tell
    // a plus from a minus.
    ASSERT_GT(quarter, 0);

    for (const auto style : {TWrenpadCodeFoldingMarkStyle::msSquare, TWrenpadCodeFoldingMarkStyle::msCircle})
        for (const bool collapsed : {false, true}) {
            Editor.CodeFolding().SetMarkStyle(style);
            if (collapsed)
                Editor.CollapseCodeFoldingRange(range);
            else
                Editor.ExpandCodeFoldingRange(range);
            // Runs after each change of state and before the paint, so that the fold column is
            // drawn from a lookup that knows the new state.
            Editor.UpdateFoldRangeLookup();
            ASSERT_EQ(range->Collapsed(), collapsed);
            const QImage &image = Painted();
            const char *what = collapsed ? "plus" : "minus";
            // The two points on the horizontal bar are red in both states. The next two, above and
            // below the centre, lie on the vertical bar and are red only for a plus.
            EXPECT_EQ(image.pixel(L + quarter, middleY), Rgb(clRed)) << what;
            EXPECT_EQ(image.pixel(R - quarter - 1, middleY), Rgb(clRed)) << what;
            EXPECT_EQ(image.pixel(middleX, T + quarter) == Rgb(clRed), collapsed) << what;
            EXPECT_EQ(image.pixel(middleX, B - quarter - 1) == Rgb(clRed), collapsed) << what;
        }
}

TEST_F(WrenpadPaintMarginsTest, InvertedIndicatorTintsAroundTheVisibleRowsAndNeverDarkensOnRepaint)
{
    SetNumberedLines(400);
    Editor.Minimap().Indicator().SetOptions(
        {TWrenpadMinimapIndicatorOption::ioUseBlending, TWrenpadMinimapIndicatorOption::ioInvertBlending});
    Editor.Minimap().Indicator().SetAlphaBlending(128);
    Editor.Colors().SetMinimapVisibleRows(clBlack);
    Editor.Fonts().Minimap().SetSize(3);
    Editor.Minimap().SetVisible(true);
    ASSERT_GT(Editor.Minimap().CharHeight, 0);
    // Scrolling into the middle of 400 lines leaves minimap rows both above and below the visible
    // ones, and the tint is sampled in both places.
    Editor.SetTopLine(100);
    const int charHeight = Editor.Minimap().CharHeight;
    const int top = (Editor.TopLine() - Editor.Minimap().TopLine) * charHeight;
    const int bottom = top + Editor.VisibleLineCount() * charHeight;
    ASSERT_GT(top, 2);
    const int x = Editor.viewport()->width() - Editor.Minimap().GetWidth() + 10;

    QRgb tint = 0;
    // Repeated paints would show a tint blended onto an already tinted picture: a second pass
    // would take 127 down to about 63. The first paint's value is the measure for the later ones.
    for (int paint = 0; paint < 3; ++paint) {
        const QImage &image = Painted();
        EXPECT_EQ(image.pixel(x, top + 1), Rgb(clWhite)) << "visible rows stay clear";
        EXPECT_EQ(image.pixel(x, bottom - 1), Rgb(clWhite));
        EXPECT_NE(image.pixel(x, top - 2), Rgb(clWhite)) << "rows above are tinted";
        EXPECT_EQ(image.pixel(x, top - 2), image.pixel(x, bottom + 2)) << "and rows below alike";
        if (paint == 0)
            tint = image.pixel(x, top - 2);
        EXPECT_EQ(image.pixel(x, top - 2), tint) << "paint " << paint;
        // A caret move within the visible rows keeps the top line, so the next paint can work from
        // the buffer it already has, the case in which tints could add up.
        Editor.SetTextPosition({1, 101});
    }
    // Black at alpha 128 over white leaves 255 - 128 = 127.
    EXPECT_NEAR(qRed(tint), 127, 2);
}

TEST_F(WrenpadPaintMarginsTest, RulerShowsTicksTheCaretAndTheBandFromTheAnchor)
{
    Editor.Lines()->SetText(QStringLiteral("abcdefghijklmnop"));
    Editor.Ruler().SetVisible(true);
    Editor.Colors().SetRulerLines(clRed);
    Editor.Colors().SetRulerBorder(clBlue);
    Editor.Colors().SetRulerSelection(clYellow);
    Editor.Colors().SetSelectionBackground(clGreen);
    const int c = Editor.CharWidth();
    const int left = Editor.LeftMarginWidth();
    const int y = Editor.Ruler().Height() - 1;
    // AColumn counts character cells from 0 at the text's left edge, and ADx steps some pixels to
    // the right, for instance off a line drawn on the cell's edge.
    const auto at = [&](const QImage &AImage, int AColumn, int AY, int ADx = 0) {
        return AImage.pixel(left + AColumn * c + ADx, AY);
    };
    // The caret stays at character 4, whose left edge is column 3, while the anchor lies once
    // before and once after it.
    for (const int anchor : {2, 7}) {
        Editor.SetTextPositionAndSelection({4, 0}, {anchor, 0}, {4, 0});
        const QImage &image = Painted();
        EXPECT_EQ(image.pixel(0, y), Rgb(clBlue));
        EXPECT_EQ(image.pixel(image.width() - 1, y), Rgb(clBlue));
        // Every column a tick of two pixels above the border, every tenth one of four.
        EXPECT_EQ(at(image, 5, y - 1), Rgb(clRed));
        EXPECT_EQ(at(image, 5, y - 2), Rgb(clRed));
        EXPECT_NE(at(image, 5, y - 3), Rgb(clRed));
        EXPECT_EQ(at(image, 10, y - 4), Rgb(clRed));
        EXPECT_NE(at(image, 10, y - 5), Rgb(clRed));
        EXPECT_EQ(at(image, 3, 0), Rgb(clRed)) << "the caret's column, top to bottom";
        EXPECT_EQ(at(image, 3, y - 3), Rgb(clRed));
        // With the anchor at 2 the band runs from column 1 up to the caret at column 3. With the
        // anchor at 7 none of the points sampled in columns 1 to 3 may be yellow.
        const bool band = anchor < 4;
        // One pixel to the right of column 1, because with the anchor at 2 that column itself
        // carries the green anchor line.
        EXPECT_EQ(at(image, 1, 5, 1) == Rgb(clYellow), band) << anchor;
        EXPECT_EQ(at(image, 2, 5) == Rgb(clYellow), band) << anchor;
        EXPECT_NE(at(image, 3, 5, 1), Rgb(clYellow)) << anchor;
        EXPECT_EQ(at(image, anchor - 1, 5), Rgb(clGreen)) << "the anchor's line";
    }
}

TEST_F(WrenpadPaintMarginsTest, BorderStylesAndTheLineStateColumn)
{
    SetNumberedLines(5);
    Editor.Colors().SetLeftMarginBorder(clBlue);
    Editor.Colors().SetLeftMarginBackground(clWhite);
    Editor.Colors().SetLeftMarginLineStateModified(clRed);
    // States take line indexes from 0, so index 2 is row 3 and index 3 is row 4.
    Editor.Lines()->SetLineState(2, TWrenpadLineState::lsModified);
    Editor.Lines()->SetLineState(3, TWrenpadLineState::lsNormal);
    using TStyle = TWrenpadLeftMarginBorderStyle;
    struct TCase
    {
        TStyle Style;
        TColor AtTwo;
        TColor AtOne;
    };
    const int x = Editor.LeftMargin().GetWidth();
    // One and a half line heights down is the middle of row 2, a row given no state by this test.
    const int y = Editor.LineHeight() * 3 / 2;
    for (const TCase &c :
         {TCase{TStyle::mbsMiddle, clBlue, clWhite}, TCase{TStyle::mbsRight, clWhite, clBlue}}) {
        Editor.LeftMargin().Border().SetStyle(c.Style);
        const QImage &image = Painted();
        // The border is a single column: the middle style puts it second from the margin's right
        // edge, the right style last, and the other of the two columns keeps the background.
        EXPECT_EQ(image.pixel(x - 2, y), Rgb(c.AtTwo)) << int(c.Style);
        EXPECT_EQ(image.pixel(x - 1, y), Rgb(c.AtOne)) << int(c.Style);
    }
    // Only modified lines show their state, in the bar at the margin's left.
    const QImage &image = Painted();
    const int width = Editor.LeftMargin().LineState().Width();
    // The count equals the full area, so the bar must fill its width and the whole row height
    // without a gap.
    EXPECT_EQ(CountInk(image, QRect(0, 2 * Editor.LineHeight(), width, Editor.LineHeight()), clRed),
              width * Editor.LineHeight());
    EXPECT_EQ(CountInk(image, MarginRow(4), clRed), 0);
    EXPECT_EQ(CountInk(image, MarginRow(2), clRed), 0);
}

TEST_F(WrenpadPaintMarginsTest, MarkBesideABookmarkMovesRightByTheOverlappingOffset)
{
    SetNumberedLines(5);
    TCustomImageList images(6, 6);
    // A colour no built-in bookmark image holds.
    const TColor markColor = RGB(3, 251, 7);
    QImage square(6, 6, QImage::Format_RGB32);
    square.fill(Rgb(markColor));
    images.Add(square);
    Editor.LeftMargin().Marks().SetImages(&images);
    // Numbers differ from row to row and could make the bookmark comparison at the end pass
    // without any bookmark image.
    Editor.LeftMargin().LineNumbers().SetVisible(false);
    Editor.SetMark(0, {1, 1}, 0);
    const int markLeft = Editor.LeftMargin().Marks().LeftMargin();
    const int offset = Editor.LeftMargin().Marks().OverlappingOffset();
    for (const bool bookmark : {false, true}) {
        if (bookmark)
            Editor.SetBookmark(1, {1, 1});
        const QImage &image = Painted();
        const QRect row = MarginRow(2);
        int first = -1;
        // Goes column by column and stops after the first one that holds the mark's colour, which
        // gives the mark's left edge whatever its height in the row.
        for (int x = row.left(); x <= row.right() && first < 0; ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (image.pixel(x, y) == Rgb(markColor))
                    first = x;
        EXPECT_EQ(first, markLeft + (bookmark ? offset : 0)) << bookmark;
        if (bookmark) {
            // The bookmark's own image stands left of the mark, where the row below shows nothing.
            const QRect cell(Editor.LeftMargin().Bookmarks().LeftMargin(), row.top(), offset, row.height());
            EXPECT_TRUE(image.copy(cell) != image.copy(cell.translated(0, row.height())));
        }
    }
    // The image list is local to this test while the editor belongs to the fixture and lives
    // longer, so the pointer is taken back before the list is destroyed.
    Editor.LeftMargin().Marks().SetImages(nullptr);
}

TEST_F(WrenpadPaintMarginsTest, MarkPanelEventsGetThePanelAndTheRows)
{
    SetNumberedLines(3);
    QRect before;
    int beforeFirst = 0;
    int beforeLast = 0;
    std::vector<std::pair<QRect, int>> rows;
    int after = 0;
    Editor.OnBeforeMarkPanelPaint = [&](TCustomWrenpad *, QPainter *ACanvas, const QRect &ARect, int AFirst,
                                        int ALast) {
        EXPECT_NE(ACanvas, nullptr);
        before = ARect;
        beforeFirst = AFirst;
        beforeLast = ALast;
    };
    Editor.OnMarkPanelLinePaint = [&](TCustomWrenpad *, QPainter *, const QRect &ARect, int ALine) {
        // Entries are collected and never cleared, so the size check below holds only for a single
        // paint.
        rows.emplace_back(ARect, ALine);
    };
    Editor.OnAfterMarkPanelPaint = [&](TCustomWrenpad *, QPainter *, const QRect &, int, int) { ++after; };
    Painted();
    const int height = Editor.LineHeight();
    const int width = Editor.LeftMargin().MarksPanel().Width();
    EXPECT_EQ(before, QRect(0, 0, width, Editor.viewport()->height()));
    EXPECT_EQ(beforeFirst, 1);
    // The row range follows the height of the view and not the text, which has only three lines.
    EXPECT_EQ(beforeLast, 1 + Editor.VisibleLineCount()) << "past the text, as the margin paints";
    // One call for each row from 1 to the last. It is an assertion because rows[1] is read next.
    ASSERT_EQ(int(rows.size()), beforeLast);
    EXPECT_EQ(rows[1], std::make_pair(QRect(0, height, width, height), 2));
    EXPECT_EQ(after, 1);
}

TEST_F(WrenpadPaintMarginsTest, WrappedLineNumbersItsFirstRowAndMarksTheRowsThatContinueIt)
{
    // Sixty times "word " makes 300 characters, far too wide for a control of 400 pixels, so the
    // first line has to wrap.
    Editor.Lines()->SetText(QString(QStringLiteral("word ")).repeated(60) + QStringLiteral("\nshort"));
    Editor.LeftMargin().LineNumbers().SetOptions({});
    Editor.Colors().SetLeftMarginLineNumbers(clRed);
    // The caret's line may have its own number colour. Giving it the same red lets one count serve
    // for all rows.
    Editor.Colors().SetLeftMarginActiveLineNumber(clRed);
    Editor.Colors().SetWordWrapIndicatorArrow(clBlue);
    Editor.WordWrap().Indicator().SetVisible(true);
    Editor.WordWrap().SetActive(true);
    ASSERT_TRUE(Editor.WordWrapActive());
    int rows = 1;
    while (rows < Editor.LineNumbersCount() && Editor.RowToLineNumber(rows + 1) == 1)
        ++rows;
    ASSERT_GE(rows, 2);
    const QImage &image = Painted();
    for (int row = 1; row <= rows + 1; ++row) {
        const bool first = row == 1 || row == rows + 1;
        EXPECT_EQ(CountInk(image, MarginRow(row), clRed) > 0, first) << row;
        EXPECT_EQ(CountInk(image, MarginRow(row), clBlue) > 0, !first) << row;
    }
}

TEST_F(WrenpadPaintMarginsTest, HidingTheMinimapFreesItsBitmapsAndGivesItsWidthBack)
{
    SetNumberedLines(50);
    const int marginWidth = Editor.LeftMarginWidth();
    // A minimap on the left takes its room from the left side, so its width shows up in
    // LeftMarginWidth and can be measured there.
    Editor.Minimap().SetAlign(TWrenpadMinimapAlign::maLeft);
    // Shown and hidden before any paint made a bitmap.
    Editor.Minimap().SetVisible(true);
    Editor.Minimap().SetVisible(false);
    EXPECT_EQ(Editor.LeftMarginWidth(), marginWidth);

    Editor.Minimap().Shadow().SetVisible(true);
    Editor.Minimap().SetVisible(true);
    EXPECT_EQ(Editor.LeftMarginWidth(), marginWidth + Editor.Minimap().Width());
    // The shadow's bitmap must exist as soon as the minimap is shown, before a paint. The buffer
    // is checked only after one.
    EXPECT_FALSE(Editor.MinimapHelper().Shadow.Bitmap.isNull());
    Painted();
    EXPECT_FALSE(Editor.MinimapHelper().BufferBitmap.isNull());
    // Strongest next to a minimap on the left.
    const std::vector<float> &alphas = Editor.MinimapHelper().Shadow.AlphaArray;
    ASSERT_FALSE(alphas.empty());
    EXPECT_GT(alphas.front(), alphas.back());

    Editor.Minimap().SetVisible(false);
    EXPECT_EQ(Editor.LeftMarginWidth(), marginWidth);
    EXPECT_TRUE(Editor.MinimapHelper().BufferBitmap.isNull());
    EXPECT_TRUE(Editor.MinimapHelper().Shadow.Bitmap.isNull());
}

TEST_F(WrenpadPaintMarginsTest, MinimapReusesItsBufferOnlyWhileTheRowsStay)
{
    SetNumberedLines(400);
    Editor.Fonts().Minimap().SetSize(3);
    Editor.Minimap().SetVisible(true);
    Editor.SetTopLine(100);
    // Held by reference, so each check below sees the size the buffer has after the latest paint.
    const QImage &buffer = Editor.MinimapHelper().BufferBitmap;
    const int full = Editor.viewport()->height();
    const int visibleTop = (Editor.TopLine() - Editor.Minimap().TopLine) * Editor.Minimap().CharHeight;
    // At 0 a partial buffer would be as high as a full one, and the checks below could not tell
    // them apart.
    ASSERT_GT(visibleTop, 0);

    Painted();
    EXPECT_EQ(buffer.height(), full) << "the first paint draws the whole minimap";
    Editor.SetTextPosition({1, 102});
    Painted();
    // The partial buffer reaches from the top of the visible rows to the bottom of the view. With
    // a view of 300 pixels and visible rows starting at 120, it is 180 high.
    EXPECT_EQ(buffer.height(), full - visibleTop) << "a caret move repaints the visible rows from the buffer";
    // No caret move comes before this paint or the one after next: full and partial buffers
    // alternate as long as the top line stays, since only a full one can be drawn from.
    Painted();
    EXPECT_EQ(buffer.height(), full) << "a partial buffer is not reused";
    Painted();
    EXPECT_EQ(buffer.height(), full - visibleTop);
    Editor.SetTopLine(120);
    Painted();
    EXPECT_EQ(buffer.height(), full) << "scrolling repaints the whole minimap";
}

} // namespace
