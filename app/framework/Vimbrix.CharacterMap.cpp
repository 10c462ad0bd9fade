/*
 * Lays out the 65536 UTF-16 code units as a grid sized to the widget, paints the visible rows and
 * moves the selection by keys and mouse. Invalidate is the centre: it derives the row and column
 * counts from the size, passes them to the scroll bar and asks for a repaint, so changes of size,
 * selection or top row end there. The top row is the real scroll state. SetTopRow clamps it, the
 * bar is set from it, and actions on the bar come back through ScrollAction into SetTopRow.
 */
#include "app/framework/Vimbrix.CharacterMap.h"

#include "platform/Keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CharacterMapLastCode = 0xFFFF;
// Above this many rows the scroll bar works in a 15-bit range.
constexpr int CharacterMapScrollRange = 32767;

// Rounded to the nearest integer, halves to even.
int CharacterMapNearest(double AValue)
{
    // Uses the current rounding mode, by default halves to even: 150 / 20 = 7.5 gives 8, but 130 /
    // 20 = 6.5 gives 6.
    return int(std::nearbyint(AValue));
}

// A × B ÷ C rounded, halves away from zero, with a wide intermediate; -1 when C is 0.
int CharacterMapMulDiv(int A, int B, int C)
{
    if (C == 0)
        return -1;
    const long double value = static_cast<long double>(A) * B / C;
    return int(std::llround(value));
}

bool CharacterMapIsSurrogate(int ACode)
{
    return ACode >= 0xD800 && ACode <= 0xDFFF;
}

} // namespace

// The opaque-paint attributes promise Qt that painting covers the whole viewport, which the first
// fillRect in Paint does. Invalidate is called here because a hidden widget gets its resize event
// only when shown; until then the counts would stay 0.
TMyCharacterMap::TMyCharacterMap(QWidget *AOwner) : QAbstractScrollArea(AOwner)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(200, 150);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int AAction) { ScrollAction(AAction); });
    Invalidate();
}

// Neither this nor SetRow checks the range or scrolls the cell into view; that is left to the
// caller.
void TMyCharacterMap::SetCol(int AValue)
{
    if (FCol != AValue) {
        FCol = AValue;
        Invalidate();
    }
}

void TMyCharacterMap::SetRow(int AValue)
{
    if (FRow != AValue) {
        FRow = AValue;
        Invalidate();
    }
}

void TMyCharacterMap::SetTopRow(int AValue)
{
    // RowCount is rounded, so U+FFFF can lie in the row numbered RowCount: with 19 columns 65535 /
    // 19 = 3449.2 gives 3449 rows, yet 19 × 3449 + 4 = 65535. The + 1 lets the view reach that
    // row. The outer max gives 0 when all rows fit.
    const int value = std::max(std::min(AValue, FRowCount - FVisibleRowCount + 1), 0);
    if (value != FTopRow) {
        FTopRow = value;
        UpdateScrollBar();
        Invalidate();
    }
}

int TMyCharacterMap::SelectedCode() const
{
    // With 9 columns, row 7 and column 2 give 9 × 7 + 2 = 65, the letter A.
    return std::max(FColCount, 1) * FRow + FCol;
}

void TMyCharacterMap::Invalidate()
{
    FVisibleRowCount = CharacterMapNearest(double(height()) / FDefaultRowHeight);
    // One column is given up to leave room for the scroll bar: a width of 200 gives 10 - 1 = 9
    // columns. The widget's own width is taken, not the viewport's, so showing or hiding the bar
    // does not change the count.
    FColCount = CharacterMapNearest(double(width()) / FDefaultColWidth) - 1;
    FRowCount = CharacterMapNearest(65535.0 / std::max(FColCount, 1));
    UpdateScrollBar();
    viewport()->update();
}

void TMyCharacterMap::UpdateScrollBar()
{
    // Only a grid of at most two columns gets here, as 65535 / 2 = 32767.5 rounds to 32768. With
    // 65535 rows and 8 of them visible the page becomes 32767 × 8 / 65535, rounded to 4.
    if (FRowCount > CharacterMapScrollRange) {
        FScrollMax = CharacterMapScrollRange;
        FScrollPage = CharacterMapMulDiv(CharacterMapScrollRange, FVisibleRowCount, FRowCount);
        FScrollPos = CharacterMapMulDiv(CharacterMapScrollRange, FTopRow, FRowCount);
    } else {
        FScrollMax = std::max(FRowCount, 1);
        FScrollPage = FVisibleRowCount;
        FScrollPos = FTopRow;
    }
    // While this is set ScrollAction ignores the bar, so adjusting the bar cannot move the top row
    // it is adjusted to.
    FUpdatingScrollBar = true;
    QScrollBar *bar = verticalScrollBar();
    // A range of 0 .. max with a page: the thumb ends where the page does.
    bar->setRange(0, std::max(0, FScrollMax - std::max(FScrollPage, 1) + 1));
    bar->setPageStep(std::max(FScrollPage, 1));
    bar->setSingleStep(1);
    bar->setValue(FScrollPos);
    setVerticalScrollBarPolicy(FScrollMax > FVisibleRowCount ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    FUpdatingScrollBar = false;
}

void TMyCharacterMap::ScrollToThumb(int APosition)
{
    if (FRowCount <= CharacterMapScrollRange)
        SetTopRow(APosition);
    else
        SetTopRow(CharacterMapMulDiv(FRowCount + FVisibleRowCount - 1, APosition, CharacterMapScrollRange));
}

// Qt emits actionTriggered after moving the slider position but before taking it over as the
// value, so the position can still be replaced here. That matters in the scaled range: at 65535
// rows one step of the bar stands for about two rows, while an arrow click moves one. A drag
// returns early, as there the position is the input.
void TMyCharacterMap::ScrollAction(int AAction)
{
    if (FUpdatingScrollBar)
        return;
    switch (AAction) {
    case QAbstractSlider::SliderSingleStepSub:
        SetTopRow(FTopRow - 1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        SetTopRow(FTopRow + 1);
        break;
    case QAbstractSlider::SliderPageStepSub:
        SetTopRow(FTopRow - FVisibleRowCount);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        SetTopRow(FTopRow + FVisibleRowCount);
        break;
    case QAbstractSlider::SliderMove:
        ScrollToThumb(verticalScrollBar()->sliderPosition());
        return;
    case QAbstractSlider::SliderToMinimum:
        SetTopRow(0);
        break;
    case QAbstractSlider::SliderToMaximum:
        SetTopRow(FRowCount - FVisibleRowCount);
        break;
    default:
        return;
    }
    // The bar shows the grid's position, not the step the bar would have taken by itself.
    verticalScrollBar()->setSliderPosition(FScrollPos);
}

void TMyCharacterMap::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    Paint(painter);
}

void TMyCharacterMap::Paint(QPainter &APainter)
{
    const QColor background = palette().color(QPalette::Base);
    APainter.fillRect(viewport()->rect(), background);
    QFont font = FCanvasFont;
    font.setPixelSize(std::max(FDefaultRowHeight - 2, 1));
    APainter.setFont(font);
    const QFontMetrics metrics(font);
    const QColor text = palette().color(QPalette::Text);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    for (int i = FTopRow; i <= FTopRow + FVisibleRowCount - 1; ++i)
        for (int j = 0; j < FColCount; ++j) {
            const qint64 code = qint64(FColCount) * i + j;
            // Codes only grow along the two loops, so the first one past U+FFFF ends the painting;
            // the rest keeps the background filled above.
            if (code > CharacterMapLastCode)
                return;
            const QRect cell(1 + j * FDefaultColWidth, 1 + (i - FTopRow) * FDefaultRowHeight,
                             FDefaultColWidth, FDefaultRowHeight);
            const bool selected = i == FRow && j == FCol;
            APainter.fillRect(cell, selected ? highlight : background);
            // A surrogate code unit alone is no character: its cell stays blank.
            if (CharacterMapIsSurrogate(int(code)))
                continue;
            const QString character = QString(QChar(char16_t(code)));
            const int width = metrics.horizontalAdvance(character);
            APainter.setPen(selected ? highlightText : text);
            // Centres the character: a cell at 21, 20 wide, with a character 8 wide gives (21 + 21
            // + 20 - 8) / 2 = 27, six pixels free on both sides.
            const int x = int(unsigned(cell.left() + cell.left() + cell.width() - width) / 2);
            APainter.drawText(QPoint(x, cell.top() + metrics.ascent()), character);
        }
}

void TMyCharacterMap::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    Invalidate();
}

void TMyCharacterMap::keyPressEvent(QKeyEvent *AEvent)
{
    std::uint16_t key = KeyEventToVirtualKey(*AEvent).Key;
    // The handler gets the key by reference, and what it leaves there drives the switch: a key set
    // to 0 moves nothing.
    if (OnKeyDown)
        OnKeyDown(this, key, AEvent->modifiers());
    const int columns = std::max(FColCount, 1);
    switch (key) {
    case VK_PRIOR:
        FRow = std::max(FRow - FVisibleRowCount, 0);
        if (FRow < FTopRow)
            SetTopRow(FTopRow - FVisibleRowCount);
        break;
    case VK_NEXT:
        FRow = std::min(FRowCount, FRow + FVisibleRowCount);
        if (FRow >= FTopRow + FVisibleRowCount)
            SetTopRow(FTopRow + FVisibleRowCount);
        break;
    // Left from column 0 goes on to the last column of the row above and stops at the first cell
    // of the grid; Right wraps forward in the same way.
    case VK_LEFT:
        --FCol;
        if (FCol < 0) {
            if (FRow > 0) {
                --FRow;
                FCol = columns - 1;
            } else
                FCol = 0;
        }
        if (FRow < FTopRow)
            SetTopRow(FTopRow - 1);
        break;
    case VK_UP:
        FRow = std::max(FRow - 1, 0);
        if (FRow < FTopRow)
            SetTopRow(FTopRow - 1);
        break;
    case VK_RIGHT:
        ++FCol;
        if (FCol >= FColCount) {
            FCol = 0;
            ++FRow;
        }
        if (FRow >= FTopRow + FVisibleRowCount)
            SetTopRow(FTopRow + 1);
        break;
    case VK_DOWN:
        FRow = std::min(FRowCount, FRow + 1);
        if (FRow >= FTopRow + FVisibleRowCount)
            SetTopRow(FTopRow + 1);
        break;
    default:
        break;
    }
    // Keeps the code within U+FFFF. With 9 columns, Right from row 7281, column 6 gives 65529 + 7
    // = 65536, and the column goes back to 6.
    if (qint64(columns) * FRow + FCol > CharacterMapLastCode)
        FCol = CharacterMapLastCode - columns * FRow;
    Invalidate();
    if (OnChange)
        OnChange(this);
    AEvent->accept();
}

// The selection is set before OnMouseDown, so the handler already reads the clicked cell. OnChange
// is not raised for the mouse.
void TMyCharacterMap::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    FRow = pos.y() / FDefaultRowHeight + FTopRow;
    FCol = pos.x() / FDefaultColWidth;
    FPressed = true;
    Invalidate();
    if (OnMouseDown)
        OnMouseDown(this, AEvent->button(), pos.x(), pos.y());
    setFocus(Qt::MouseFocusReason);
}

void TMyCharacterMap::mouseReleaseEvent(QMouseEvent *AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, AEvent->button(), pos.x(), pos.y());
    // A click needs a press seen by this widget first. The flag is cleared before the handler
    // runs, so a release that arrives while the handler is busy raises no second click.
    if (FPressed && OnClick) {
        FPressed = false;
        OnClick(this);
    }
    FPressed = false;
}

// Qt sends this event in place of the second press, so the press is handled here; the release that
// follows then raises OnClick again.
void TMyCharacterMap::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    mousePressEvent(AEvent);
    if (OnDblClick)
        OnDblClick(this);
}
