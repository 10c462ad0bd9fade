#pragma once

// A paint device that writes a PDF file directly: text runs become PDF text objects in embedded
// TrueType fonts (one subset per face and document, with a ToUnicode map so the text can be copied and
// searched), solid fills and strokes become path operators, images become image objects; whatever has
// no direct form (gradients, patterns, translucent colours, outline-only fonts) is drawn by Qt's own
// raster engine into an image of the same place, so nothing painted is lost. Pages are compressed.
//
// Painting goes through QPainter as on any other device:
//   TPdfWriter pdf(fileName);
//   pdf.SetPageLayout(layout); pdf.SetResolution(300);
//   QPainter painter(&pdf); ... pdf.NewPage(); ... painter.end();

#include <QPageLayout>
#include <QPaintDevice>
#include <QRect>
#include <QString>

class QPainter;

#include <memory>

class TPdfPaintEngine;

class TPdfWriter : public QPaintDevice
{
public:
    explicit TPdfWriter(const QString &AFileName);
    ~TPdfWriter() override;

    TPdfWriter(const TPdfWriter &) = delete;
    TPdfWriter &operator=(const TPdfWriter &) = delete;

    // Page size, orientation and margins; the device's origin is the top left of the margins' area.
    void SetPageLayout(const QPageLayout &ALayout);
    QPageLayout PageLayout() const { return FLayout; }
    // Device pixels per inch (both directions).
    void SetResolution(int ADpi);
    int Resolution() const { return FDpi; }
    void SetTitle(const QString &ATitle) { FTitle = ATitle; }
    void SetCreator(const QString &ACreator) { FCreator = ACreator; }
    // Colours and images in shades of grey, as a printer set to grey scale prints them.
    void SetGrayscale(bool AGrayscale) { FGrayscale = AGrayscale; }

    // Draws AText with APainter's font, pen, transformation and clip as APainter->drawText(APoint, AText)
    // would, one glyph per character without Qt's text shaping (which costs more than the whole page
    // otherwise); text that needs shaping (right-to-left and joining scripts) still goes through it.
    // APainter must be active on this device.
    void DrawText(QPainter *APainter, const QPointF &APoint, const QString &AText);
    // The advance DrawText gives AText in AFont (resolved for this device), in device pixels.
    double TextWidth(const QFont &AFont, const QString &AText) const;

    // Ends the current page and starts the next one; false while no painter is active on the device.
    bool NewPage();
    // The number of pages started so far.
    int PageCount() const;
    // Empty unless the file could not be written.
    QString ErrorString() const;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric AMetric) const override;

private:
    friend class TPdfPaintEngine;
    QString FFileName;
    QPageLayout FLayout;
    int FDpi = 1200;
    QRect FPaintRect; // device pixels
    QString FTitle;
    QString FCreator;
    bool FGrayscale = false;
    std::unique_ptr<TPdfPaintEngine> FEngine;
};
