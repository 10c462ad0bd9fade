#pragma once
// An HTML document as PDF pages: the viewer's document is laid out in page-sized pieces, and each
// piece is drawn on a PDF page inside the page margins, with a page number when asked for.
//
//   TqxHtmlToPdfGDI pdf;
//   pdf.SetSrcViewer(viewer); pdf.SetPDFMarginLeft(2); ... pdf.Execute(); pdf.SaveToFile(name);

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QTextBrowser;
class QTextDocument;

enum class TPrinterOrientation { poPortrait, poLandscape };
// Paper sizes of the PDF document, in points: A4 595 x 842, A5 420 x 595, A3 842 x 1191,
// Letter 612 x 792, Legal 612 x 1008; psUserDefined keeps the size last set.
enum class TPDFPaperSize { psA4, psA5, psA3, psLetter, psLegal, psUserDefined };
enum class TPositionPrint { ppTop, ppBottom };

class TqxHtmlToPdfGDI
{
public:
    TqxHtmlToPdfGDI();
    ~TqxHtmlToPdfGDI();
    TqxHtmlToPdfGDI(const TqxHtmlToPdfGDI &) = delete;
    TqxHtmlToPdfGDI &operator=(const TqxHtmlToPdfGDI &) = delete;

    // Margins in centimetres.
    void SetPDFMarginLeft(double AValue) { FPDFMarginLeft = AValue; }
    void SetPDFMarginTop(double AValue) { FPDFMarginTop = AValue; }
    void SetPDFMarginRight(double AValue) { FPDFMarginRight = AValue; }
    void SetPDFMarginBottom(double AValue) { FPDFMarginBottom = AValue; }
    // A document wider than the content area is laid out at its own width and scaled down to fit.
    void SetPDFScaleToFit(bool AValue) { FScaleToFit = AValue; }
    TPrinterOrientation PrintOrientation() const { return FPrintOrientation; }
    void SetPrintOrientation(TPrinterOrientation AValue) { FPrintOrientation = AValue; }
    void SetDefaultPaperSize(TPDFPaperSize AValue);
    TPDFPaperSize DefaultPaperSize() const { return FDefaultPaperSize; }
    void SetPrintPageNumber(bool AValue) { FPrintPageNumber = AValue; }
    // The page number's format: the first "%d" is the page, the second the page count; every other
    // character stands as it is. Empty: "Page %d/%d".
    void SetTextPageNumber(const QString &AValue) { FTextPageNumber = AValue; }
    void SetPageNumberPositionPrint(TPositionPrint AValue) { FPageNumberPositionPrint = AValue; }
    // The viewer whose document is converted; not owned. Its document is copied first, so that the
    // viewer goes on showing it as it was.
    void SetSrcViewer(QTextBrowser *AValue) { FSrcViewer = AValue; }
    // A document that is converted as it is, without the copy: laid out at the pages' size and kept
    // until the pages are written. It takes the place of the viewer's.
    void SetSrcDocument(std::shared_ptr<QTextDocument> AValue) { FSrcDocument = std::move(AValue); }

    // Lays the viewer's document out in pages and appends one PDF page for each.
    void Execute();
    // Writes the pages to a PDF file; false with ErrorString when it cannot be written.
    bool SaveToFile(const QString &AFileName);
    QString ErrorString() const { return FErrorString; }

    int PageCount() const;
    // The page size in points.
    QSizeF DefaultPageSize() const { return FPageSize; }
    // The layout of the last Execute, in screen pixels: the size each page of the document was laid
    // out at (before any scaling) and the scale it is drawn at.
    QSizeF LayoutPageSize() const { return FLayoutSize; }
    double LayoutScale() const { return FScale; }

    // The page number's text for page APage of ACount: only the first two "%d" are filled.
    static QString PageNumberText(const QString &AFormat, int APage, int ACount);

private:
    // One PDF page: a page of a laid-out document, where it is drawn and its number's text.
    struct TPage
    {
        std::shared_ptr<QTextDocument> Document;
        int Index = 0;
        QSizeF Layout;
        double Scale = 1;
        QPointF Origin;
        double ContentWidth = 0;
        double ContentHeight = 0;
        QString Number;
    };

    double FPDFMarginBottom = 0;
    double FPDFMarginLeft = 0;
    double FPDFMarginRight = 0;
    double FPDFMarginTop = 0;
    TPositionPrint FPageNumberPositionPrint = TPositionPrint::ppBottom;
    TPrinterOrientation FPrintOrientation = TPrinterOrientation::poPortrait;
    bool FPrintPageNumber = false;
    bool FScaleToFit = false;
    QTextBrowser *FSrcViewer = nullptr;
    std::shared_ptr<QTextDocument> FSrcDocument;
    QString FTextPageNumber;

    TPDFPaperSize FDefaultPaperSize = TPDFPaperSize::psA4;
    QSizeF FPageSize{595, 842};
    QSizeF FLayoutSize;
    double FScale = 1;
    int FPixelsPerInch = 96;
    std::vector<TPage> FPages;
    QString FErrorString;
};
