/*
 * Draws a map of two line-aligned texts and scrolls both editors from it. Two line numbers,
 * counted from 1, steer it: FTopLine is the first line in the editors and FScrollBarTopLine the
 * line at pixel row 0; their difference is the row where the visible box starts. SetTopLine clamps
 * a line, derives the map's position and passes the line to the editors; clicks and drags both go
 * through it. A press calls Jump, which sets FScrollBarClicked, and moves beyond a small distance
 * then go to DragTo until the release. The visible row count comes from Invalidate, which must run
 * once the left editor is set.
 */
#include "app/files/Wrenpad.Compare.ScrollBar.h"

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Graphics.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <cmath>

TWrenpadCompareScrollBar::TWrenpadCompareScrollBar(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("CompareScrollBar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    // Half the platform's drag distance, at least 1: with 0 the first move after a press would
    // already count as a drag.
    FSystemMetricsCYDRAG = qMax(1, QApplication::styleHints()->startDragDistance() / 2);
}

void TWrenpadCompareScrollBar::SetEditorLeft(TWrenpad *AValue)
{
    FEditorLeft = AValue;
    update();
}

int TWrenpadCompareScrollBar::RowCount() const
{
    // Without a left editor there are no rows, and SetTopLine then clamps every line to 1.
    return FEditorLeft ? FEditorLeft->LineNumbersCount() : 0;
}

void TWrenpadCompareScrollBar::Invalidate()
{
    if (FEditorLeft)
        FVisibleLines = FEditorLeft->VisibleLineCount();
    // Without a scroll bar of its own a text shorter than the view keeps its first line on top.
    if (FVisibleLines >= RowCount())
        FTopLine = 1, FScrollBarTopLine = 1;
    update();
}

void TWrenpadCompareScrollBar::SetTopLine(int AValue)
{
    const int rows = RowCount();
    const int visible = FVisibleLines;
    int line = qMin(AValue, rows - visible + 1);
    line = qMax(line, 1);
    if (line == FTopLine)
        return;
    FTopLine = line;
    FScrollBarTopLine = 1;
    if (FEditorLeft) {
        const double factor = double(line) / double(qMax(rows - visible, 1));
        const int offset = std::abs(int(std::trunc(double(height() - visible) * factor)));
        FScrollBarTopLine = qMax(line - offset, 1);
    }
    for (TWrenpad *editor : {FEditorLeft, FEditorRight})
        if (editor)
            editor->SetTopLine(FTopLine);
    update();
}

void TWrenpadCompareScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget is marked opaque, so Qt erases nothing beforehand: each way out of this method
    // has to fill the whole area first.
    if (!FEditorLeft || !FEditorRight) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    QColor background = ColorToQColor(FEditorLeft->Colors().EditorBackground());
    if (!background.isValid())
        background = palette().base().color();
    painter.fillRect(rect(), background);
    TWrenpadLines *left = FEditorLeft->Lines();
    TWrenpadLines *right = FEditorRight->Lines();
    // One index reads both lists, so only the background is drawn while the counts differ.
    if (left->Count() != right->Count())
        return;
    const int half = width() / 2;
    const int count = left->Count();
    const int boxTop = FTopLine - FScrollBarTopLine;
    const QColor inside = QColor::fromRgb(VisibleLineColor);
    const QColor outside = QColor::fromRgb(LineColor);
    for (int y = 0; y < height(); ++y) {
        const int index = FScrollBarTopLine + y - 1;
        if (index >= count)
            break;
        const QColor &colour = y >= boxTop && y < boxTop + FVisibleLines ? inside : outside;
        const TWrenpadStringFlags leftFlags = left->GetFlags(index);
        const TWrenpadStringFlags rightFlags = right->GetFlags(index);
        // The left half shows the left side's changes and deletions, the right half the right
        // side's changes and additions.
        if (leftFlags.Contains(TWrenpadStringFlag::sfModify) || rightFlags.Contains(TWrenpadStringFlag::sfEmptyLine))
            painter.fillRect(0, y, half, 1, colour);
        if (leftFlags.Contains(TWrenpadStringFlag::sfEmptyLine) || rightFlags.Contains(TWrenpadStringFlag::sfModify))
            painter.fillRect(half, y, width() - half, 1, colour);
    }
    // Around the visible rows, so that the marks of the first and last of them stay in sight.
    painter.setPen(QPen(palette().highlight().color(), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one row taller than its height: a box at row 10 with 5
    // lines is framed by rows 9 and 15.
    painter.drawRect(0, boxTop - 1, width() - 1, FVisibleLines + 1);
}

void TWrenpadCompareScrollBar::Jump(int Y)
{
    FScrollBarClicked = true;
    int line = qMax(FScrollBarTopLine + Y, 1);
    if (line >= FTopLine && line <= FTopLine + FVisibleLines) {
        SetTopLine(line);
    } else {
        // The clicked line becomes the middle of the view, reached in steps of a fifth of the way.
        line -= FVisibleLines / 2;
        const int step = std::abs(line - FTopLine) / 5;
        if (step > 0) {
            if (line < FTopLine) {
                while (line < FTopLine - step) {
                    const int before = FTopLine;
                    SetTopLine(FTopLine - step);
                    // Draws at once; update() would only queue the paint, and no events are
                    // handled inside the loop.
                    repaint();
                    if (FTopLine == before)
                        break;
                }
            } else {
                // The target may lie beyond the last page. With 200 rows, 50 visible and a target
                // of 365 the top line stops at 151, and without the comparison below the loop
                // would never end.
                while (FTopLine + step < line) {
                    const int before = FTopLine;
                    SetTopLine(FTopLine + step);
                    repaint();
                    if (FTopLine == before)
                        break;
                }
            }
        }
        SetTopLine(line);
    }
    // Zero unless SetTopLine clamped the line; DragTo takes it off the mouse row.
    FScrollBarOffsetY = line - FTopLine;
}

void TWrenpadCompareScrollBar::DragTo(int Y)
{
    int r = Y - FScrollBarOffsetY;
    if (r < 1)
        r = 0;
    const int rows = RowCount();
    const int a = rows - height();
    FScrollBarTopLine = qMax(int(std::trunc(double(a) / double(qMax(height() - FVisibleLines, 1)) * r)), 1);
    if (a > 0 && a < FScrollBarTopLine)
        FScrollBarTopLine = a;
    const int line = qMax(r + FScrollBarTopLine, 1);
    if (line == FTopLine)
        return;
    SetTopLine(line);
    // Worked out again from the clamped FTopLine: when clamping leads back to the present line,
    // SetTopLine returns early and the value taken from r would remain.
    const double factor = double(FTopLine) / double(qMax(qMax(rows, 1) - FVisibleLines, 1));
    FScrollBarTopLine = qMax(FTopLine - std::abs(int(std::trunc(double(height() - FVisibleLines) * factor))), 1);
    repaint();
}

void TWrenpadCompareScrollBar::RepaintEditors()
{
    for (TWrenpad *editor : {FEditorLeft, FEditorRight})
        if (editor)
            editor->Invalidate();
}

void TWrenpadCompareScrollBar::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    if (AEvent->button() == Qt::LeftButton)
        FMouseDownY = pos.y();
    if (!FScrollBarDragging && pos.x() >= 0 && pos.x() < width()) {
        Jump(pos.y());
        repaint();
        RepaintEditors();
        return;
    }
    QWidget::mousePressEvent(AEvent);
}

void TWrenpadCompareScrollBar::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (!FScrollBarClicked) {
        QWidget::mouseMoveEvent(AEvent);
        return;
    }
    const int y = AEvent->position().toPoint().y();
    // A hand that shakes during a click must not scroll, so dragging starts only at this vertical
    // distance from the pressed row.
    if (!FScrollBarDragging && (AEvent->buttons() & Qt::LeftButton) &&
        std::abs(FMouseDownY - y) >= FSystemMetricsCYDRAG)
        FScrollBarDragging = true;
    if (FScrollBarDragging) {
        DragTo(y);
        RepaintEditors();
    }
}

void TWrenpadCompareScrollBar::mouseReleaseEvent(QMouseEvent *AEvent)
{
    FScrollBarClicked = false;
    FScrollBarDragging = false;
    QWidget::mouseReleaseEvent(AEvent);
}

void TWrenpadCompareScrollBar::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    Invalidate();
}
