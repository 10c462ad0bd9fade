/*
 * Draws one page of a print object as a scaled sheet of paper and lets the user scroll, zoom and
 * turn pages. SizeChanged turns the printer's page geometry, the viewport size and the scale mode
 * into FPageSize, FVirtualSize and FVirtualOffset. UpdateScrollBars mirrors the scroll position,
 * or in whole-page mode the page number, onto the bars, and paintEvent reads the same fields. Page
 * keys, arrows, wheel and bars end in SetPage or in ScrollHorzTo and ScrollVertTo, which clamp
 * before they store. The print object must have counted its pages, as UpdatePreview makes it do,
 * before paintEvent can show their text.
 */
#include "editor/commands/Wrenpad.Print.Preview.h"

#include "editor/commands/Wrenpad.Print.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int Border = 24;
constexpr int HalfBorder = 12;
constexpr int WheelStep = 120;

// A colour that gives no valid QColor is replaced by the caller's fallback, so each surface is
// filled with something visible.
QColor Painted(TColor AColor, const QPalette &APalette, QColor AFallback)
{
    const QColor color = ColorToQColor(AColor, APalette);
    return color.isValid() ? color : AFallback;
}

} // namespace

TWrenpadPrintPreview::TWrenpadPrintPreview(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    resize(200, 120);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the viewport before painting, which avoids flicker but obliges
    // paintEvent to cover every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int AValue) { HorizontalBarMoved(AValue); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int AValue) { VerticalBarMoved(AValue); });
}

TWrenpadPrintPreview::~TWrenpadPrintPreview() = default;

TWrenpadPrint *TWrenpadPrintPreview::EditorPrint()
{
    if (!Current())
        FOwnPrint = std::make_unique<TWrenpadPrint>();
    return Current();
}

void TWrenpadPrintPreview::SetEditorPrint(TWrenpadPrint *AValue)
{
    FEditorPrint = AValue;
    // The own print object is dropped only when another takes its place; setting none keeps it,
    // and Current falls back to it.
    if (AValue)
        FOwnPrint.reset();
    SizeChanged();
    viewport()->update();
}

QSize TWrenpadPrintPreview::PageSizeAt100() const
{
    // Needs a print object, since Current is used unchecked; SizeChanged has tested it before
    // calling. A page 2481 printer pixels wide at 300 dpi becomes 2481 * 96 / 300, about 794
    // pixels, on a 96 dpi screen.
    TWrenpadPrinterInfo &info = Current()->PrinterInfo();
    return QSize(MulDiv(info.PhysicalWidth(), logicalDpiX(), info.XPixPerInch()),
                 MulDiv(info.PhysicalHeight(), logicalDpiY(), info.YPixPerInch()));
}

void TWrenpadPrintPreview::SizeChanged()
{
    TWrenpadPrint *print = Current();
    if (!print)
        return;
    TWrenpadPrinterInfo &info = print->PrinterInfo();
    const int physicalWidth = info.PhysicalWidth();
    const int physicalHeight = info.PhysicalHeight();
    const QSize client = viewport()->size();
    switch (FScaleMode) {
    case TWrenpadPreviewScale::pscWholePage: {
        // The page is fitted to the height first and to the width only if that would be too wide.
        // With a 624 x 424 viewport and a 2481 x 3507 page, 600 x 400 is left; a height of 400
        // gives a width of about 283, which fits, so the page is 283 x 400.
        const int width = client.width() - Border;
        const int height = client.height() - Border;
        const int widthForHeight = MulDiv(height, physicalWidth, physicalHeight);
        if (widthForHeight < width)
            FPageSize = QSize(widthForHeight, height);
        else
            FPageSize = QSize(width, MulDiv(width, physicalHeight, physicalWidth));
        break;
    }
    case TWrenpadPreviewScale::pscPageWidth: {
        const int width = client.width() - Border;
        FPageSize = QSize(width, MulDiv(width, physicalHeight, physicalWidth));
        break;
    }
    case TWrenpadPreviewScale::pscUserScaled: {
        const QSize full = PageSizeAt100();
        FPageSize =
            QSize(MulDiv(full.width(), FScalePercent, 100), MulDiv(full.height(), FScalePercent, 100));
        break;
    }
    }
    FVirtualSize = FPageSize + QSize(Border, Border);
    FVirtualOffset = QPoint(HalfBorder, HalfBorder);
    // A page smaller than the viewport is centred by adding half of the spare room. In the example
    // above the virtual width is 307, so the horizontal offset is 12 + (624 - 307) / 2 = 170.
    if (FVirtualSize.width() < client.width())
        FVirtualOffset.rx() += (client.width() - FVirtualSize.width()) / 2;
    if (FVirtualSize.height() < client.height())
        FVirtualOffset.ry() += (client.height() - FVirtualSize.height()) / 2;
    UpdateScrollBars();
    FScrollPosition = QPoint(0, 0);
}

void TWrenpadPrintPreview::UpdateScrollBars()
{
    // Setting a range or value makes a bar emit valueChanged at once. The flag makes the two
    // BarMoved handlers ignore those signals; otherwise they would call back into SetPage or the
    // scroll methods.
    FUpdatingBars = true;
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    const QSize client = viewport()->size();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (FScaleMode == TWrenpadPreviewScale::pscWholePage) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // In whole-page mode the bar selects pages: its range is 1 to the page count and one step
        // is one page. Current is tested first because GetPageCount would create a print object
        // just to count it.
        vertical->setRange(1, std::max(1, Current() ? GetPageCount() : 1));
        vertical->setPageStep(1);
        vertical->setValue(FPageNumber);
    } else {
        setHorizontalScrollBarPolicy(FScaleMode == TWrenpadPreviewScale::pscUserScaled
                                         ? Qt::ScrollBarAlwaysOn
                                         : Qt::ScrollBarAlwaysOff);
        // In the other modes the bar counts pixels from the top, the negative of FScrollPosition.
        // The range ends where the lower edge of the virtual page meets the lower edge of the
        // viewport.
        vertical->setRange(0, std::max(0, FVirtualSize.height() - client.height()));
        vertical->setPageStep(client.height());
        vertical->setValue(-FScrollPosition.y());
        horizontal->setRange(0, std::max(0, FVirtualSize.width() - client.width()));
        horizontal->setPageStep(client.width());
        horizontal->setValue(-FScrollPosition.x());
    }
    FUpdatingBars = false;
}

void TWrenpadPrintPreview::ScrollHorzTo(int AX)
{
    // Positions run from viewport width minus virtual width up to 0. With 400 and 1000 the range
    // is -600 to 0, so 50 becomes 0 and -900 becomes -600. If the page is narrower than the
    // viewport the lower bound is positive and the outer min gives 0.
    AX = std::min(std::max(AX, viewport()->width() - FVirtualSize.width()), 0);
    if (AX != FScrollPosition.x()) {
        FScrollPosition.setX(AX);
        UpdateScrollBars();
        viewport()->update();
    }
}

void TWrenpadPrintPreview::ScrollVertTo(int AY)
{
    AY = std::min(std::max(AY, viewport()->height() - FVirtualSize.height()), 0);
    if (AY != FScrollPosition.y()) {
        FScrollPosition.setY(AY);
        UpdateScrollBars();
        viewport()->update();
    }
}

void TWrenpadPrintPreview::HorizontalBarMoved(int AValue)
{
    if (!FUpdatingBars && FScaleMode != TWrenpadPreviewScale::pscWholePage)
        ScrollHorzTo(-AValue);
}

void TWrenpadPrintPreview::VerticalBarMoved(int AValue)
{
    if (FUpdatingBars)
        return;
    // The bar's value is a page number here and a pixel distance in the other modes, matching the
    // ranges set by UpdateScrollBars.
    if (FScaleMode == TWrenpadPreviewScale::pscWholePage)
        SetPage(AValue, false);
    else
        ScrollVertTo(-AValue);
}

void TWrenpadPrintPreview::SetScaleMode(TWrenpadPreviewScale AValue)
{
    if (FScaleMode == AValue)
        return;
    FScaleMode = AValue;
    FScrollPosition = QPoint(0, 0);
    SizeChanged();
    UpdateScrollBars();
    if (OnScaleChange)
        OnScaleChange(this);
    viewport()->update();
}

void TWrenpadPrintPreview::SetScalePercent(int AValue)
{
    if (FScalePercent == AValue)
        SetScaleMode(TWrenpadPreviewScale::pscUserScaled);
    else {
        FScaleMode = TWrenpadPreviewScale::pscUserScaled;
        FScrollPosition = QPoint(0, 0);
        FScalePercent = AValue;
        SizeChanged();
        UpdateScrollBars();
        viewport()->update();
    }
    if (OnScaleChange)
        OnScaleChange(this);
}

int TWrenpadPrintPreview::GetPageCount()
{
    return EditorPrint()->PageCount();
}

void TWrenpadPrintPreview::SetPage(int APage, bool ANotify)
{
    if (Current())
        APage = std::min(APage, GetPageCount());
    // The lower limit is applied after the upper one, so a page count of 0 still gives page 1.
    APage = std::max(1, APage);
    FPageNumber = APage;
    // Only the callers that pass true, the four page methods, report the page here; keys, wheel
    // and scroll bar turn pages without calling OnPreviewPage.
    if (ANotify && OnPreviewPage)
        OnPreviewPage(this, FPageNumber);
    if (FScaleMode == TWrenpadPreviewScale::pscWholePage)
        UpdateScrollBars();
    viewport()->update();
}

void TWrenpadPrintPreview::FirstPage()
{
    SetPage(1, true);
}

void TWrenpadPrintPreview::LastPage()
{
    SetPage(Current() ? GetPageCount() : FPageNumber, true);
}

void TWrenpadPrintPreview::NextPage()
{
    SetPage(FPageNumber + 1, true);
}

void TWrenpadPrintPreview::PreviousPage()
{
    SetPage(FPageNumber - 1, true);
}

void TWrenpadPrintPreview::UpdatePreview()
{
    // Both values are read first because SetScalePercent(100) overwrites the percentage and the
    // mode.
    const int percent = FScalePercent;
    const TWrenpadPreviewScale mode = FScaleMode;
    SetScalePercent(100);
    if (TWrenpadPrint *print = Current()) {
        // Pages are counted on a surface of the screen's resolution, like the control's own painting.
        QImage image(1, 1, QImage::Format_RGB32);
        // QImage takes its resolution in dots per metre, and an inch is 0.0254 m: 96 dpi becomes
        // 3780.
        image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        QPainter painter(&image);
        print->UpdatePages(&painter);
    }
    SizeChanged();
    viewport()->update();
    SetScaleMode(mode);
    if (mode == TWrenpadPreviewScale::pscUserScaled)
        SetScalePercent(percent);
    // The new count may be smaller than before: on page 10 of a text that now has 4 pages, the
    // preview moves to page 4.
    if (Current())
        FPageNumber = std::max(1, std::min(FPageNumber, GetPageCount()));
    if (OnPreviewPage)
        OnPreviewPage(this, FPageNumber);
    UpdateScrollBars();
}

void TWrenpadPrintPreview::Print()
{
    if (TWrenpadPrint *print = Current()) {
        print->Print(1, -1);
        // Printing has laid the pages out on the printer's surface, so they are counted again for
        // the screen.
        UpdatePreview();
    }
}

void TWrenpadPrintPreview::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    SizeChanged();
}

void TWrenpadPrintPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QColor around = Painted(FColor, palette(), palette().color(QPalette::Dark));
    const QColor paper = Painted(FPageBackgroundColor, palette(), Qt::white);
    TWrenpadPrint *print = Current();
    // Without a print object a small blank sheet is drawn as a placeholder, and none is created
    // just for painting.
    if (!print) {
        painter.fillRect(viewport()->rect(), around);
        painter.setPen(Qt::black);
        painter.setBrush(paper);
        painter.drawRect(QRect(QPoint(12, 12), QPoint(42, 55)));
        return;
    }
    QPoint origin(FVirtualOffset.x() + FScrollPosition.x(), FVirtualOffset.y());
    // In whole-page mode the vertical bar turns pages, so no vertical offset is added.
    if (FScaleMode != TWrenpadPreviewScale::pscWholePage)
        origin.ry() += FScrollPosition.y();
    // A rectangle outlined with a one pixel pen covers one pixel more than its size in both
    // directions, so the paper area is widened to hold the right and lower edge.
    const QRect paperRect(origin, FPageSize + QSize(1, 1));
    // Only the area around the paper gets the background colour; the paper is filled once below.
    // Together they cover the viewport without painting any pixel twice, which would flicker.
    QRegion outside = QRegion(viewport()->rect()).subtracted(paperRect);
    for (const QRect &rect : outside)
        painter.fillRect(rect, around);
    painter.setClipRect(paperRect);
    painter.setPen(Qt::black);
    painter.setBrush(paper);
    painter.drawRect(QRect(origin, FPageSize));
    // A viewport no larger than the border leaves no page area, and there is nothing to scale the
    // text into.
    if (FPageSize.isEmpty())
        return;
    TWrenpadPrinterInfo &info = print->PrinterInfo();
    painter.save();
    // Printer pixels map onto the drawn paper; the printable area starts at its offsets.
    const int left = origin.x() + MulDiv(info.LeftMargin(), FPageSize.width(), info.PhysicalWidth());
    const int top = origin.y() + MulDiv(info.TopMargin(), FPageSize.height(), info.PhysicalHeight());
    // The viewport has the size of the whole page, although it starts at the printable area,
    // because the window below also spans the whole page. This keeps the scale right: 2481 printer
    // pixels fall on 283 screen pixels in the example above.
    painter.setViewport(left, top, FPageSize.width(), FPageSize.height());
    painter.setWindow(0, 0, info.PhysicalWidth(), info.PhysicalHeight());
    // This clip is given in printer pixels, as the window is already set, and is intersected with
    // the paper clip so that text stays on both.
    painter.setClipRect(QRect(0, 0, info.PrintableWidth(), info.PrintableHeight()), Qt::IntersectClip);
    print->PrintToCanvas(&painter, FPageNumber);
    painter.restore();
}

void TWrenpadPrintPreview::keyPressEvent(QKeyEvent *AEvent)
{
    const QSize client = viewport()->size();
    switch (AEvent->key()) {
    case Qt::Key_PageUp:
        SetPage(FPageNumber - 1, false);
        break;
    case Qt::Key_PageDown:
        SetPage(FPageNumber + 1, false);
        break;
    case Qt::Key_Left:
        // Scroll positions are negative, so a positive step moves back towards the left or top
        // edge. Each arrow key moves a tenth of the viewport.
        ScrollHorzFor(client.width() / 10);
        break;
    case Qt::Key_Right:
        ScrollHorzFor(-client.width() / 10);
        break;
    case Qt::Key_Up:
        ScrollVertFor(client.height() / 10);
        break;
    case Qt::Key_Down:
        ScrollVertFor(-client.height() / 10);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(AEvent);
        break;
    }
    viewport()->update();
}

void TWrenpadPrintPreview::wheelEvent(QWheelEvent *AEvent)
{
    // Fine-grained wheels and touchpads send less than a full notch at a time, so the parts are
    // collected. Three events of 50 make 150: one step is taken and 30 remain for the next event.
    FWheelAccumulator += AEvent->angleDelta().y();
    const bool control = AEvent->modifiers().testFlag(Qt::ControlModifier);
    while (FWheelAccumulator >= WheelStep || FWheelAccumulator <= -WheelStep) {
        const bool up = FWheelAccumulator > 0;
        FWheelAccumulator += up ? -WheelStep : WheelStep;
        if (up) {
            // With Ctrl held a notch turns the page; on the first page it falls through to
            // scrolling, as it does on the last page in the other direction.
            if (control && FPageNumber > 1)
                SetPage(FPageNumber - 1, false);
            else
                ScrollVertFor(WheelStep);
        } else {
            if (control && Current() && FPageNumber < GetPageCount())
                SetPage(FPageNumber + 1, false);
            else
                ScrollVertFor(-WheelStep);
        }
    }
    AEvent->accept();
}
