/*
 * Builds a bare frame that draws no border of its own.
 */
#include "app/framework/Vimbrix.Panel.h"

TMyPanel::TMyPanel(QWidget *AParent) : QFrame(AParent)
{
    setFrameShape(QFrame::NoFrame);
}
