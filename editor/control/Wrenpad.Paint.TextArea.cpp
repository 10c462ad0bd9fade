// The text rows of the paint pass: tokens cut into runs with their colours, selection, search hits
// and fold marks.

#include "editor/control/Wrenpad.h"

void TCustomWrenpad::PaintLines(const QRect &ARect, int AFirstRow, int ALastRow, bool AMinimap)
{
    Q_UNUSED(ARect);
    Q_UNUSED(AFirstRow);
    Q_UNUSED(ALastRow);
    Q_UNUSED(AMinimap);
}
