#pragma once
// The overview bar between the two panes of text compare: one pixel row per aligned line, the changes
// of each side in its half, the rows visible in the editors outlined, and the vertical scroll control
// of both editors at once. It keeps no state of the texts; every paint reads the editors' line flags.

#include <QWidget>

class TWrenpad;

class TWrenpadCompareScrollBar : public QWidget
{
    Q_OBJECT

public:
    explicit TWrenpadCompareScrollBar(QWidget *AParent = nullptr);

    TWrenpad *EditorLeft() const { return FEditorLeft; }
    void SetEditorLeft(TWrenpad *AValue);
    TWrenpad *EditorRight() const { return FEditorRight; }
    void SetEditorRight(TWrenpad *AValue) { FEditorRight = AValue; }

    int TopLine() const { return FTopLine; }
    // Clamps to the last page, scrolls both editors and moves the map in proportion.
    void SetTopLine(int AValue);
    // The line number drawn at pixel row 0.
    int ScrollBarTopLine() const { return FScrollBarTopLine; }
    int VisibleLines() const { return FVisibleLines; }

    // Takes the visible row count from the left editor, then repaints.
    void Invalidate();

    // Pixel-row colours of a line inside and outside the visible box.
    static constexpr QRgb VisibleLineColor = qRgb(255, 107, 107);
    static constexpr QRgb LineColor = qRgb(252, 230, 230);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    // The aligned row count (the left editor's rows).
    int RowCount() const;
    void Jump(int Y);
    void DragTo(int Y);
    void RepaintEditors();

    TWrenpad *FEditorLeft = nullptr;
    TWrenpad *FEditorRight = nullptr;
    int FMouseDownY = 0;
    bool FScrollBarClicked = false;
    bool FScrollBarDragging = false;
    int FScrollBarOffsetY = 0;
    int FScrollBarTopLine = 1;
    int FSystemMetricsCYDRAG = 4;
    int FTopLine = 1;
    int FVisibleLines = 0;
};
