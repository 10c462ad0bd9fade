// The progress bar, the rows of simple mode and what is drawn over the text rows: right margin,
// guide lines, sync-edit frames, drawn carets and moving edges.

#include "editor/control/Wrenpad.h"

void TCustomWrenpad::PaintProgressBar() {}

void TCustomWrenpad::PaintLinesSimple(const QRect &ARect, int AFirstRow, int ALastRow, bool AMinimap)
{
    Q_UNUSED(ARect);
    Q_UNUSED(AFirstRow);
    Q_UNUSED(ALastRow);
    Q_UNUSED(AMinimap);
}

void TCustomWrenpad::PaintRightMargin(const QRect &ARect)
{
    Q_UNUSED(ARect);
}

void TCustomWrenpad::PaintGuides(int AFirstRow, int ALastRow)
{
    Q_UNUSED(AFirstRow);
    Q_UNUSED(ALastRow);
}

void TCustomWrenpad::PaintSyncEditFrames() {}

void TCustomWrenpad::PaintMultiEditCarets() {}

void TCustomWrenpad::PaintCaretImage(const TWrenpadViewPosition &AViewPosition)
{
    Q_UNUSED(AViewPosition);
}

void TCustomWrenpad::PaintRightMarginMoving() {}

void TCustomWrenpad::PaintRulerMoving() {}

void TCustomWrenpad::PaintMouseScrollPoint() {}
