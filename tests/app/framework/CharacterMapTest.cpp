// The character grid: its counts from the size, the scroll bar's 15-bit range, the keys, the mouse and
// the cells it paints.

#include "app/framework/Vimbrix.CharacterMap.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

void CharacterMapKey(TMyCharacterMap &AGrid, Qt::Key AKey)
{
    // Sent straight to the grid and handled before the call returns, so no focus or event loop is
    // needed.
    QKeyEvent event(QEvent::KeyPress, AKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&AGrid, &event);
}

void CharacterMapPress(TMyCharacterMap &AGrid, QPoint APoint)
{
    // The viewport receives the mouse events, so APoint is in its coordinates.
    QMouseEvent event(QEvent::MouseButtonPress, APoint, AGrid.viewport()->mapToGlobal(APoint), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AGrid.viewport(), &event);
}

// A grid of ACols columns (cells of 20 pixels, the width rounded half to even).
void CharacterMapColumns(TMyCharacterMap &AGrid, int ACols, int AHeight = 200)
{
    // The count is the rounded number of cells less one: 340 / 20 = 17 gives 16 columns.
    AGrid.resize((ACols + 1) * 20, AHeight);
    AGrid.Invalidate();
}

TEST(CharacterMapGrid, CountsFollowTheSize)
{
    TMyCharacterMap grid;
    CharacterMapColumns(grid, 16);
    EXPECT_EQ(grid.ColCount(), 16);
    // 65535 / 16 is 4095.94, and the part row counts as a whole one; 65535 / 17 below is exactly
    // 3855.
    EXPECT_EQ(grid.RowCount(), 4096);
    EXPECT_EQ(grid.VisibleRowCount(), 10);
    CharacterMapColumns(grid, 17);
    EXPECT_EQ(grid.RowCount(), 3855);
    grid.SetRow(3855);
    grid.SetCol(0);
    // 3855 × 17 + 0 = 65535. The row equal to the row count must be accepted, or the last code
    // could not be reached with 17 columns.
    EXPECT_EQ(grid.SelectedCode(), 0xFFFF);
    // Halves round to even: 2.5 cells make 2, so one column.
    grid.resize(50, 210);
    grid.Invalidate();
    EXPECT_EQ(grid.ColCount(), 1);
    // The height rounds the same way: 210 / 20 = 10.5 makes 10.
    EXPECT_EQ(grid.VisibleRowCount(), 10);
    // Narrower than one and a half cells: no column, and 65535 rows.
    grid.resize(29, 200);
    grid.Invalidate();
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.RowCount(), 65535);
    // No cell is painted.
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid.viewport()->size().isEmpty());
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    // Red shows up any pixel that painting leaves untouched.
    image.fill(Qt::red);
    grid.viewport()->render(&image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), grid.palette().color(QPalette::Base)) << x << "," << y;
    grid.resize(9, 200);
    grid.Invalidate();
    // 9 / 20 rounds to 0, less one is -1.
    EXPECT_EQ(grid.ColCount(), -1);
    EXPECT_EQ(grid.RowCount(), 65535);
    // The codes still make sense.
    grid.SetRow(2);
    grid.SetCol(0);
    // Counted as if there were one column: 2 × 1 + 0. Left then goes back one code, to row 1.
    EXPECT_EQ(grid.SelectedCode(), 2);
    CharacterMapKey(grid, Qt::Key_Left);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
}

TEST(CharacterMapGrid, ScrollBarWorksInAFifteenBitRangeForManyRows)
{
    TMyCharacterMap grid;
    CharacterMapColumns(grid, 1, 200);
    ASSERT_EQ(grid.RowCount(), 65535);
    // More rows than 32767 are scaled to that range; 4096 rows further down fit and map one to
    // one.
    EXPECT_EQ(grid.ScrollMaximum(), 32767);
    EXPECT_EQ(grid.ScrollPage(), 5); // MulDiv(32767, 10, 65535)
    grid.SetTopRow(30000);
    // 30000 × 32767 / 65535 = 14999.77, rounded to 15000.
    EXPECT_EQ(grid.ScrollPosition(), 15000);
    grid.ScrollToThumb(32767);
    // The end of the bar gives the highest top row, 65526, which is also where larger values are
    // cut off.
    EXPECT_EQ(grid.TopRow(), 65535 - 10 + 1);
    grid.SetTopRow(100000);
    EXPECT_EQ(grid.TopRow(), 65526);

    CharacterMapColumns(grid, 16, 200);
    EXPECT_EQ(grid.ScrollMaximum(), 4096);
    EXPECT_EQ(grid.ScrollPage(), 10);
    grid.ScrollToThumb(100);
    EXPECT_EQ(grid.TopRow(), 100);
    EXPECT_EQ(grid.ScrollPosition(), 100);
}

TEST(CharacterMapGrid, KeysMoveTheSelectionAndEveryKeyRaisesOnChange)
{
    TMyCharacterMap grid;
    CharacterMapColumns(grid, 16, 200);
    int changes = 0;
    grid.OnChange = [&changes](QObject *) { ++changes; };
    // Already at the first cell: nothing moves, but the key still counts as a change.
    CharacterMapKey(grid, Qt::Key_Left);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
    grid.SetRow(1);
    CharacterMapKey(grid, Qt::Key_Left);
    // Left from column 0 wraps to the last column of the row above, and Right undoes it.
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 15);
    CharacterMapKey(grid, Qt::Key_Right);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
    CharacterMapKey(grid, Qt::Key_PageDown);
    // A page is the 10 visible rows: 1 + 10 = 11.
    EXPECT_EQ(grid.Row(), 11);
    EXPECT_EQ(grid.TopRow(), 10);
    CharacterMapKey(grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 10);
    CharacterMapKey(grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 9);
    // Row 9 lies above top row 10, so the view follows the selection.
    EXPECT_EQ(grid.TopRow(), 9);
    CharacterMapKey(grid, Qt::Key_Home);
    // Seven keys were sent; SetRow raised nothing.
    EXPECT_EQ(changes, 7);

    // At the last cell the code stays U+FFFF.
    grid.SetRow(4095);
    grid.SetCol(15);
    // 4095 × 16 + 15 = 65535, so either key would step past the last code.
    CharacterMapKey(grid, Qt::Key_Right);
    EXPECT_EQ(grid.SelectedCode(), 0xFFFF);
    CharacterMapKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid.SelectedCode(), 0xFFFF);
}

TEST(CharacterMapGrid, MouseSelectsTheCellUnderIt)
{
    TMyCharacterMap grid;
    CharacterMapColumns(grid, 16, 200);
    grid.SetTopRow(5);
    int downs = 0;
    grid.OnMouseDown = [&downs](QObject *, Qt::MouseButton, int, int) { ++downs; };
    CharacterMapPress(grid, QPoint(45, 25));
    // y 25 falls in the second visible row, 5 + 1 = 6; x 45 falls in column 2.
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(downs, 1);
    // Right of the last column: a column beyond the count, the code of the next row's cell.
    CharacterMapPress(grid, QPoint(335, 5));
    // The window is 340 pixels wide but the 16 columns take about 320, so x 335 is still inside
    // it.
    EXPECT_EQ(grid.Col(), 16);
    EXPECT_EQ(grid.Row(), 5);
    // 96, the same code as row 6, column 0.
    EXPECT_EQ(grid.SelectedCode(), 16 * 5 + 16);
}

TEST(CharacterMapGrid, PaintsTheSelectedCellHighlightedAndSurrogatesBlank)
{
    TMyCharacterMap grid;
    CharacterMapColumns(grid, 16, 200);
    grid.Canvas().setFamily(QStringLiteral("DejaVu Sans"));
    const auto render = [&grid] {
        // As large as the viewport, so image and viewport coordinates agree.
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        grid.viewport()->render(&image);
        return image;
    };
    // Looks only inside the cell's edge pixels, so that grid lines do not count as ink.
    const auto inked = [](const QImage &AImage, const QRect &ACell, const QColor &ABackground) {
        for (int y = ACell.top() + 1; y < ACell.bottom(); ++y)
            for (int x = ACell.left() + 1; x < ACell.right(); ++x)
                if (AImage.pixelColor(x, y) != ABackground)
                    return true;
        return false;
    };
    // Row 4, column 1 is "A" (0x41).
    grid.SetRow(4);
    grid.SetCol(1);
    QImage image = render();
    // Cells start at pixel 1: column 1 at 1 + 20 = 21, row 4 at 1 + 4 × 20 = 81.
    const QRect cellA(21, 81, 20, 20);
    EXPECT_EQ(image.pixelColor(cellA.left() + 1, cellA.top() + 1), grid.palette().color(QPalette::Highlight));
    EXPECT_TRUE(inked(image, QRect(41, 81, 20, 20), grid.palette().color(QPalette::Base))) << "B is drawn";
    // 0xD800 = 16 × 3456: the first cell of row 3456.
    grid.SetRow(0);
    // The selection stays in row 0, out of view, so the cells checked next have the plain
    // background.
    grid.SetTopRow(3456);
    image = render();
    EXPECT_FALSE(inked(image, QRect(1, 1, 20, 20), grid.palette().color(QPalette::Base)));
    grid.SetTopRow(3455);
    image = render();
    // Column 15 starts at 1 + 15 × 20 = 301, and 3455 × 16 + 15 = 0xD7FF, the last code before the
    // surrogates.
    EXPECT_TRUE(inked(image, QRect(301, 1, 20, 20), grid.palette().color(QPalette::Base))) << "U+D7FF";
}

} // namespace
