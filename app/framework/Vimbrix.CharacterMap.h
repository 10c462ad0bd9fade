#pragma once
// A grid of every character of the Basic Multilingual Plane (U+0000 to U+FFFF), one cell per UTF-16
// code unit, as many columns as fit the width. The code of a cell is ColCount × Row + Col; Row counts
// from the first row of the whole grid. Only the visible rows are painted.

#include <QAbstractScrollArea>
#include <QFont>

#include <cstdint>
#include <functional>

class TMyCharacterMap : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TMyCharacterMap(QWidget *AOwner = nullptr);

    int Col() const { return FCol; }
    void SetCol(int AValue);
    int Row() const { return FRow; }
    void SetRow(int AValue);
    int TopRow() const { return FTopRow; }
    // Clamped to 0 .. RowCount - VisibleRowCount + 1.
    void SetTopRow(int AValue);
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    int VisibleRowCount() const { return FVisibleRowCount; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    int DefaultColWidth() const { return FDefaultColWidth; }

    // The code of the selected cell; ColCount counts at least 1 here, so that a grid too narrow for
    // a column still names a code.
    int SelectedCode() const;

    // The font the cells are drawn in: its face; the size follows the cell height.
    QFont &Canvas() { return FCanvasFont; }

    // Recomputes the counts from the size, updates the scroll bar and repaints.
    void Invalidate();

    // The scroll bar's range, page and position as set by the last update (15-bit when the rows do
    // not fit).
    int ScrollMaximum() const { return FScrollMax; }
    int ScrollPage() const { return FScrollPage; }
    int ScrollPosition() const { return FScrollPos; }
    // A thumb moved to APosition (of the 15-bit range when scaled).
    void ScrollToThumb(int APosition);

    // Raised after every key the grid handles, also one that moves nothing.
    std::function<void(QObject *ASender)> OnChange;
    std::function<void(QObject *ASender)> OnClick;
    std::function<void(QObject *ASender)> OnDblClick;
    // Key as its virtual-key code; raised before the grid moves.
    std::function<void(QObject *ASender, std::uint16_t &AKey, Qt::KeyboardModifiers AShift)> OnKeyDown;
    std::function<void(QObject *ASender, Qt::MouseButton AButton, int X, int Y)> OnMouseDown;
    std::function<void(QObject *ASender, Qt::MouseButton AButton, int X, int Y)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
    void UpdateScrollBar();
    void ScrollAction(int AAction);
    void Paint(QPainter &APainter);

    int FCol = 0;
    int FDefaultRowHeight = 20;
    int FDefaultColWidth = 20;
    int FRow = 0;
    int FRowCount = 0;
    int FTopRow = 0;
    int FColCount = 0;
    int FVisibleRowCount = 0;
    int FScrollMax = 0;
    int FScrollPage = 0;
    int FScrollPos = 0;
    bool FUpdatingScrollBar = false;
    bool FPressed = false;
    QFont FCanvasFont;
};
