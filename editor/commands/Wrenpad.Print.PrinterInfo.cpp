/*
 * Supplies the process-wide printer and turns its page layout into pixel measures. One static seam
 * is shared by all callers: an installed printer wins, otherwise an own one is made on demand and
 * kept. UpdatePrinter reads that printer's layout, or takes fixed measures when there is no
 * printer, and the PixFrom methods use the result to turn millimetres into pixels.
 */
#include "editor/commands/Wrenpad.Print.PrinterInfo.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <memory>

namespace {

// The fall-back page: A4 at 300 dpi with a printable area like a common office printer's.
constexpr int FallbackPhysicalWidth = 2481;
constexpr int FallbackPhysicalHeight = 3507;
constexpr int FallbackPrintableWidth = 2358;
constexpr int FallbackPrintableHeight = 3407;
constexpr int FallbackLeft = 65;
constexpr int FallbackTop = 50;
constexpr int FallbackDpi = 300;

struct TPrinterSeam
{
    QPrinter *Installed = nullptr;
    std::unique_ptr<QPrinter> Own;
};

TPrinterSeam &Seam()
{
    // A function-local static is built on the first call, so it does not depend on the order in
    // which other globals are initialised.
    static TPrinterSeam seam;
    return seam;
}

bool SystemListsPrinters()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

std::unique_ptr<QPrinter> MakeOwnPrinter()
{
    if (SystemListsPrinters())
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(FallbackDpi);
    // The layout takes its margins in points, 72 to the inch, so a pixel at 300 dpi is 0.24
    // points. The left margin of 65 pixels becomes 15.6 points and the top margin of 50 becomes
    // 12; right and bottom are what the printable size leaves over, 58 and 50 pixels.
    const double toPoints = 72.0 / FallbackDpi;
    const QMarginsF margins(FallbackLeft * toPoints, FallbackTop * toPoints,
                            (FallbackPhysicalWidth - FallbackPrintableWidth - FallbackLeft) * toPoints,
                            (FallbackPhysicalHeight - FallbackPrintableHeight - FallbackTop) * toPoints);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                       QPageLayout::Point, QMarginsF()));
    return printer;
}

} // namespace

QPrinter *WrenpadPrinter()
{
    TPrinterSeam &seam = Seam();
    if (seam.Installed)
        return seam.Installed;
    // A QPrinter needs the application object, so it is created on first demand and then reused.
    if (!seam.Own)
        seam.Own = MakeOwnPrinter();
    return seam.Own.get();
}

void SetWrenpadPrinter(QPrinter *APrinter)
{
    // Info objects that have already read their geometry keep it until their UpdatePrinter runs
    // again.
    Seam().Installed = APrinter;
}

bool WrenpadPrinterInstalled()
{
    return Seam().Installed != nullptr || SystemListsPrinters();
}

void TWrenpadPrinterInfo::UpdatePrinter()
{
    FIsUpdated = true;
    if (!WrenpadPrinterInstalled()) {
        FPhysicalWidth = FallbackPhysicalWidth;
        FPhysicalHeight = FallbackPhysicalHeight;
        FPrintableWidth = FallbackPrintableWidth;
        FPrintableHeight = FallbackPrintableHeight;
        FLeftMargin = FallbackLeft;
        FTopMargin = FallbackTop;
        FXPixPerInch = FallbackDpi;
        FYPixPerInch = FallbackDpi;
    } else {
        QPrinter *printer = WrenpadPrinter();
        const QPageLayout layout = printer->pageLayout();
        const int dpi = printer->resolution();
        // Both rectangles are taken at the printer's resolution, so their differences below are
        // margins in device pixels.
        const QRect full = layout.fullRectPixels(dpi);
        const QRect paint = layout.paintRectPixels(dpi);
        FPhysicalWidth = full.width();
        FPhysicalHeight = full.height();
        FPrintableWidth = paint.width();
        FPrintableHeight = paint.height();
        FLeftMargin = paint.left() - full.left();
        FTopMargin = paint.top() - full.top();
        FXPixPerInch = dpi;
        FYPixPerInch = dpi;
    }
    // Derived for both branches alike: the fall-back page gives 2481 - 2358 - 65 = 58 on the
    // right.
    FRightMargin = FPhysicalWidth - FPrintableWidth - FLeftMargin;
    FBottomMargin = FPhysicalHeight - FPrintableHeight - FTopMargin;
    FXPixPermm = float(FXPixPerInch / 25.4);
    FYPixPermm = float(FYPixPerInch / 25.4);
}

int TWrenpadPrinterInfo::PixFromLeft(double AValue)
{
    // Pixels count from the printable area, so the unprintable edge is subtracted. On the
    // fall-back page 20 mm is 20 * 11.81 - 65, rounded to 171; a distance inside the unprintable
    // edge comes out negative.
    return int(std::lround(AValue * XPixPermm() - FLeftMargin));
}

int TWrenpadPrinterInfo::PixFromRight(double AValue)
{
    return int(std::lround(AValue * XPixPermm() - FRightMargin));
}

int TWrenpadPrinterInfo::PixFromTop(double AValue)
{
    return int(std::lround(AValue * YPixPermm() - FTopMargin));
}

int TWrenpadPrinterInfo::PixFromBottom(double AValue)
{
    return int(std::lround(AValue * YPixPermm() - FBottomMargin));
}
