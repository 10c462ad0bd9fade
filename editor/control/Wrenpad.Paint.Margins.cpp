// The regions painted over the text's ends: ruler, left margin, code-folding column, minimap,
// search map and shadows.

#include "editor/control/Wrenpad.h"

void TCustomWrenpad::PaintRuler() {}

void TCustomWrenpad::PaintLeftMargin(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow)
{
    Q_UNUSED(ARect);
    Q_UNUSED(AFirstRow);
    Q_UNUSED(ALastRow);
    Q_UNUSED(AUnclampedLastRow);
}

void TCustomWrenpad::PaintCodeFoldingColumn(const QRect &ARect, int AFirstRow, int ALastRow)
{
    Q_UNUSED(ARect);
    Q_UNUSED(AFirstRow);
    Q_UNUSED(ALastRow);
}

void TCustomWrenpad::PaintMinimap() {}

void TCustomWrenpad::PaintSearchMap() {}

void TCustomWrenpad::PaintMinimapShadow() {}

void TCustomWrenpad::PaintScrollShadow() {}
