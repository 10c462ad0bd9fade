/*
 * Shows a live enlarged piece of the screen by copying it into a small image on a timer, scaling
 * that up and painting it under a border. Showing the window reads the screen at once and starts
 * the timer; hiding it stops the timer. Refresh builds the picture and paintEvent only draws the
 * last one, so a change of style or border needs just a repaint, while a new scale needs a new
 * reading.
 */
#include "platform/Magnifier.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int MagnifierSize = 200;
constexpr int RefreshIntervalMs = 40;

} // namespace

TMagnifier::TMagnifier(QWidget *AOwner)
    : QWidget(AOwner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("Magnifier"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(MagnifierSize, MagnifierSize);
    FTimer = new QTimer(this);
    FTimer->setInterval(RefreshIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TMagnifier::Refresh);
}

bool TMagnifier::CaptureAvailable()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool TMagnifier::Offered()
{
    // This test is wider than CaptureAvailable: platforms other than Wayland pass, though without
    // xcb their picture is black.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TMagnifier::SetScaling(int AValue)
{
    if (AValue != 2 && AValue != 4 && AValue != 8 && AValue != 16)
        return;
    FScaling = AValue;
    // A hidden window needs no reading here, as showEvent takes one with the new scale.
    if (isVisible())
        Refresh();
}

void TMagnifier::SetStyle(int AValue)
{
    if (AValue < 0 || AValue > 1)
        return;
    FStyle = AValue;
    // The mask must follow the style, or a change from lens to rectangle would leave the corners
    // cut off.
    UpdateMask();
    update();
}

void TMagnifier::SetBorderStyle(int AValue)
{
    if (AValue < 0 || AValue > 2)
        return;
    FBorderStyle = AValue;
    update();
}

void TMagnifier::ShowAtDefaultPlace()
{
    if (!FPlaced) {
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
        FPlaced = true;
    }
    show();
    raise();
}

void TMagnifier::Refresh()
{
    QPoint source = QCursor::pos();
    if (OnGetSourceCoords)
        OnGetSourceCoords(source);
    else
        source -= QPoint(width() / (2 * FScaling), height() / (2 * FScaling));
    // The area is a whole number of source pixels; what lies off the screen stays black.
    const QSize area((width() + FScaling - 1) / FScaling, (height() + FScaling - 1) / FScaling);
    // At 200 pixels and scale 16 the area is 13 by 13, as 12.5 is rounded up; it is enlarged to
    // 208 and copy(rect()) below cuts it to 200.
    QImage canvas(area, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    if (CaptureAvailable()) {
        // The middle of the area picks the screen, so an area lying across two screens shows only
        // the part on one of them.
        QScreen *screen = QGuiApplication::screenAt(source + QPoint(area.width() / 2, area.height() / 2));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect geometry = screen->geometry();
            const QRect wanted(source, area);
            const QRect visible = wanted.intersected(geometry);
            if (!visible.isEmpty()) {
                // Window 0 stands for the whole screen and positions count from that screen's
                // corner, so the screen's place on the desktop is subtracted.
                const QPixmap grabbed =
                    screen->grabWindow(0, visible.x() - geometry.x(), visible.y() - geometry.y(),
                                       visible.width(), visible.height());
                QPainter painter(&canvas);
                painter.drawPixmap(visible.topLeft() - wanted.topLeft(), grabbed);
            }
        }
    }
    // Each source pixel becomes a square of Scaling pixels, unsmoothed.
    FImage = canvas.scaled(area * FScaling, Qt::IgnoreAspectRatio, Qt::FastTransformation).copy(rect());
    update();
}

void TMagnifier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half a pixel inward puts a one-pixel pen on the centres of the edge pixels, so the line is
    // not cut by the window's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    if (FStyle == 1)
        outline.addEllipse(frame);
    else
        outline.addRect(frame);
    painter.setRenderHint(QPainter::Antialiasing, FStyle == 1);
    painter.setClipPath(outline);
    if (FImage.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, FImage);
    // The border is stroked along the clip path itself; with the clip still on, the outer half of
    // the pen would be lost.
    painter.setClipping(false);
    switch (FBorderStyle) {
    case 0: {
        // A raised border: light outside, dark inside.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Light), 2));
        painter.drawPath(outline);
        QPainterPath inner;
        const QRectF innerFrame = frame.adjusted(2, 2, -2, -2);
        if (FStyle == 1)
            inner.addEllipse(innerFrame);
        else
            inner.addRect(innerFrame);
        painter.setPen(QPen(palette().color(QPalette::Dark), 1));
        painter.drawPath(inner);
        break;
    }
    case 1:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawPath(outline);
        break;
    default:
        break;
    }
}

void TMagnifier::UpdateMask()
{
    if (FStyle == 1)
        setMask(QRegion(rect(), QRegion::Ellipse));
    else
        clearMask();
}

void TMagnifier::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    UpdateMask();
}

void TMagnifier::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    Refresh();
    FTimer->start();
}

void TMagnifier::hideEvent(QHideEvent *AEvent)
{
    FTimer->stop();
    QWidget::hideEvent(AEvent);
}

void TMagnifier::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
        FDragOffset = AEvent->globalPosition().toPoint() - pos();
    QWidget::mousePressEvent(AEvent);
}

void TMagnifier::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (AEvent->buttons() & Qt::LeftButton)
        move(AEvent->globalPosition().toPoint() - FDragOffset);
    QWidget::mouseMoveEvent(AEvent);
}

void TMagnifier::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // QWidget's own handler treats a double click as another press, so it is skipped once the
    // callback has run.
    if (AEvent->button() == Qt::LeftButton && OnDblClick) {
        OnDblClick();
        return;
    }
    QWidget::mouseDoubleClickEvent(AEvent);
}

void TMagnifier::contextMenuEvent(QContextMenuEvent *AEvent)
{
    if (FPopupMenu)
        FPopupMenu->popup(AEvent->globalPos());
}
