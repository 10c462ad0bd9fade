/*
 * Keeps a frame colour and width and paints only that frame, so a derived window has to fill the
 * client part itself. The border setters store a changed value and ask for a repaint, which
 * reaches PaintBorder through paintEvent. ShowPopup places the window before it becomes visible.
 */
#include "editor/control/Wrenpad.PopupWindow.h"

#include "platform/Rtl.h"

#include <QPainter>
#include <QRegion>

TWrenpadPopupWindow::TWrenpadPopupWindow(QWidget *AOwner)
    : QWidget(AOwner ? AOwner : throw EConvertError(QStringLiteral("Invalid class typecast")),
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // A click on the popup must leave the editor focused and its window active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TWrenpadPopupWindow::SetBorderColor(TColor AValue)
{
    if (FBorderColor == AValue)
        return;
    FBorderColor = AValue;
    update();
}

void TWrenpadPopupWindow::SetBorderWidth(int AValue)
{
    AValue = qMax(0, AValue);
    if (FBorderWidth == AValue)
        return;
    FBorderWidth = AValue;
    // The contents margins follow the border, so that a layout inside the window keeps clear of
    // the frame.
    setContentsMargins(AValue, AValue, AValue, AValue);
    update();
}

QRect TWrenpadPopupWindow::ClientRect() const
{
    return rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
}

void TWrenpadPopupWindow::ShowPopup(const QPoint &APoint)
{
    move(APoint);
    show();
}

void TWrenpadPopupWindow::PaintBorder(QPainter &APainter) const
{
    if (FBorderWidth <= 0)
        return;
    APainter.save();
    // The clip leaves the client pixels untouched, so derived painting may come before or after
    // the frame.
    APainter.setClipRegion(QRegion(rect()).subtracted(QRegion(ClientRect())));
    APainter.fillRect(rect(), ColorToQColor(FBorderColor, palette()));
    APainter.restore();
}

void TWrenpadPopupWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBorder(painter);
}
