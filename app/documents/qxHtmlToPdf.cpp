#include "app/documents/qxHtmlToPdf.h"

#include "platform/PdfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr double HtmlToPdfPointsPerInch = 72.0;
constexpr double HtmlToPdfCentimetresPerInch = 2.54;
constexpr double HtmlToPdfPageNumberPointSize = 10;

QFont HtmlToPdfPageNumberFont()
{
    // A face missing a character is helped out by another that has it, so any script prints.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(HtmlToPdfPageNumberPointSize);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Lays the document out at its page size. Qt lays a long document out in steps: asked for its ideal
// width or page count, it goes on in steps as long as the one it has reached, a couple of pages each,
// and every step visits each table of the document again, so that the work grows with the pages
// times the tables. Asked for a point far down the document, it doubles the step as it goes, and a
// long document takes a few steps. The layout is the same either way.
void HtmlToPdfLayOut(QTextDocument &ADocument)
{
    // Far below any page (ten million pixels are some ten thousand pages), and within the pixel
    // range of Qt's layout positions.
    constexpr double FarDown = 1e7;
    ADocument.documentLayout()->hitTest(QPointF(0, FarDown), Qt::FuzzyHit);
}

} // namespace

TqxHtmlToPdfGDI::TqxHtmlToPdfGDI() = default;

TqxHtmlToPdfGDI::~TqxHtmlToPdfGDI() = default;

void TqxHtmlToPdfGDI::SetDefaultPaperSize(TPDFPaperSize AValue)
{
    FDefaultPaperSize = AValue;
    switch (AValue) {
    case TPDFPaperSize::psA4:
        FPageSize = QSizeF(595, 842);
        break;
    case TPDFPaperSize::psA5:
        FPageSize = QSizeF(420, 595);
        break;
    case TPDFPaperSize::psA3:
        FPageSize = QSizeF(842, 1191);
        break;
    case TPDFPaperSize::psLetter:
        FPageSize = QSizeF(612, 792);
        break;
    case TPDFPaperSize::psLegal:
        FPageSize = QSizeF(612, 1008);
        break;
    case TPDFPaperSize::psUserDefined:
        break;
    }
}

QString TqxHtmlToPdfGDI::PageNumberText(const QString &AFormat, int APage, int ACount)
{
    QString result = AFormat.isEmpty() ? QStringLiteral("Page %d/%d") : AFormat;
    qsizetype from = 0;
    for (int value : {APage, ACount}) {
        const qsizetype at = result.indexOf(QLatin1String("%d"), from);
        if (at < 0)
            break;
        const QString number = QString::number(value);
        result.replace(at, 2, number);
        from = at + number.size();
    }
    return result;
}

int TqxHtmlToPdfGDI::PageCount() const
{
    return int(FPages.size());
}

void TqxHtmlToPdfGDI::Execute()
{
    if (!FSrcViewer && !FSrcDocument)
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        FPixelsPerInch = std::max(1, qRound(screen->logicalDotsPerInchY()));
    const double ppi = FPixelsPerInch;
    // Everything below is in screen pixels, so that the content box is exactly the margins' box.
    const auto pixels = [ppi](double APoints) { return APoints / HtmlToPdfPointsPerInch * ppi; };
    const auto fromCentimetres = [ppi](double ACentimetres) {
        return ACentimetres / HtmlToPdfCentimetresPerInch * ppi;
    };
    const double left = fromCentimetres(FPDFMarginLeft);
    const double top = fromCentimetres(FPDFMarginTop);
    const double right = fromCentimetres(FPDFMarginRight);
    const double bottom = fromCentimetres(FPDFMarginBottom);
    const double w = std::max(1.0, std::round(pixels(FPageSize.width()) - left - right));
    const double h = std::max(1.0, std::round(pixels(FPageSize.height()) - top - bottom));

    auto document =
        FSrcDocument ? FSrcDocument : std::shared_ptr<QTextDocument>(FSrcViewer->document()->clone());
    document->setPageSize(QSizeF(w, h));
    HtmlToPdfLayOut(*document);
    double layoutWidth = w;
    double scale = 1;
    if (FScaleToFit) {
        // The width the content needs when nothing is wrapped beyond what must be; Qt counts the
        // document's own margins in it. Content that fills the page's width exactly fits as it is.
        const double ideal = std::ceil(document->idealWidth());
        if (ideal > w && w > 0) {
            layoutWidth = ideal;
            scale = w / layoutWidth;
        }
    }
    const double layoutHeight = std::round(h / scale);
    // A page size set again lays the whole document out again, also when it is the same.
    if (layoutWidth != w || layoutHeight != h) {
        document->setPageSize(QSizeF(layoutWidth, layoutHeight));
        HtmlToPdfLayOut(*document);
    }
    FLayoutSize = QSizeF(layoutWidth, layoutHeight);
    FScale = scale;

    const int count = std::max(1, document->pageCount());
    for (int i = 0; i < count; ++i) {
        TPage page;
        page.Document = document;
        page.Index = i;
        page.Layout = FLayoutSize;
        page.Scale = scale;
        page.Origin = QPointF(left, top);
        page.ContentWidth = w;
        page.ContentHeight = h;
        if (FPrintPageNumber)
            page.Number = PageNumberText(FTextPageNumber, i + 1, count);
        FPages.push_back(std::move(page));
    }
}

bool TqxHtmlToPdfGDI::SaveToFile(const QString &AFileName)
{
    FErrorString.clear();
    TPdfWriter pdf(AFileName);
    pdf.SetPageLayout(QPageLayout(QPageSize(FPageSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF()));
    pdf.SetResolution(FPixelsPerInch);
    const double pageHeight = FPageSize.height() / HtmlToPdfPointsPerInch * FPixelsPerInch;
    {
        QPainter painter;
        if (!painter.begin(&pdf)) {
            FErrorString = pdf.ErrorString();
            return false;
        }
        const QFont numberFont = HtmlToPdfPageNumberFont();
        for (std::size_t p = 0; p < FPages.size(); ++p) {
            const TPage &page = FPages[p];
            if (p > 0)
                pdf.NewPage();
            painter.save();
            painter.translate(page.Origin);
            painter.scale(page.Scale, page.Scale);
            const QRectF piece(0, page.Index * page.Layout.height(), page.Layout.width(),
                               page.Layout.height());
            painter.setClipRect(QRectF(QPointF(0, 0), page.Layout));
            painter.translate(0, -piece.top());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = piece;
            context.palette.setColor(QPalette::Text, Qt::black);
            page.Document->documentLayout()->draw(&painter, context);
            painter.restore();
            if (!page.Number.isEmpty()) {
                painter.setFont(numberFont);
                painter.setPen(Qt::black);
                const QFontMetricsF metrics(numberFont, &pdf);
                const double width = metrics.horizontalAdvance(page.Number);
                const double height = metrics.ascent() + metrics.descent();
                // Centred in the band between the page's edge and the content.
                double bandTop = 0;
                double bandHeight = page.Origin.y();
                if (FPageNumberPositionPrint == TPositionPrint::ppBottom) {
                    bandTop = page.Origin.y() + page.ContentHeight;
                    bandHeight = pageHeight - bandTop;
                }
                const double x = page.Origin.x() + (page.ContentWidth - width) / 2;
                const double y = bandTop + std::max(0.0, (bandHeight - height) / 2) + metrics.ascent();
                painter.drawText(QPointF(x, y), page.Number);
            }
        }
        painter.end();
    }
    FErrorString = pdf.ErrorString();
    return FErrorString.isEmpty();
}
