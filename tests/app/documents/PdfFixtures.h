#pragma once
// Small PDF and image files made by the tests: pages of a given size in points, each with a
// background colour and lines of text; and a one-page form with a field of each kind.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <vector>

namespace documents {

struct TPdfFixturePage
{
    QSizeF Size = QSizeF(612, 792); // points
    QColor Background = Qt::white;
    QStringList Lines;
};

// Writes the pages to AFilename; each line of text at 12 points, 20 points apart from the top left.
inline void WritePdfFixture(const QString &AFilename, const std::vector<TPdfFixturePage> &APages)
{
    QPdfWriter writer(AFilename);
    writer.setResolution(72);
    bool first = true;
    QPainter painter;
    for (const TPdfFixturePage &page : APages) {
        const QPageSize size(page.Size, QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (first) {
            painter.begin(&writer);
            first = false;
        } else
            writer.newPage();
        painter.fillRect(QRectF(QPointF(0, 0), page.Size), page.Background);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < page.Lines.size(); ++i)
            painter.drawText(QPointF(72, 72 + 20 * i), page.Lines.at(i));
    }
    painter.end();
}

// A PNG of AWidth x AHeight, its left half ALeft and its right half ARight.
inline void WriteTwoColourPng(const QString &AFilename, int AWidth, int AHeight, const QColor &ALeft, const QColor &ARight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(ARight);
    QPainter painter(&image);
    painter.fillRect(0, 0, AWidth / 2, AHeight, ALeft);
    painter.end();
    image.save(AFilename, "PNG");
}

// The fields of the form fixture, as rectangles in points from the page's top-left corner (the page
// is 612 x 792 points): a text field "name", a check box "agree", a radio group "colour" of "Red"
// and "Blue", a drop-down list "size" of Small, Medium and Large (Small chosen), and a read-only text
// field "fixed" holding "Locked". Before they are filled in, the text field "name" shows blue and the
// check box green, so that a picture of the page finds them.
struct TPdfFormFixture
{
    static QRectF Name() { return QRectF(72, 76, 228, 24); }
    static QRectF Agree() { return QRectF(72, 134, 18, 18); }
    static QRectF Red() { return QRectF(72, 174, 18, 18); }
    static QRectF Blue() { return QRectF(120, 174, 18, 18); }
    static QRectF Size() { return QRectF(72, 214, 128, 18); }
    static QRectF Fixed() { return QRectF(72, 254, 228, 24); }
};

// Writes the form fixture: a PDF written object by object, with the cross-reference table that
// points at each.
inline void WritePdfFormFixture(const QString &AFilename)
{
    // Check boxes and radio buttons: a filled square when on, an empty one when off (the check box's
    // off state a green square).
    const QByteArray on = "0 0 0 rg 3 3 12 12 re f";
    const QByteArray off = "0 0 0 RG 0.5 0.5 17 17 re S";
    const QByteArray green = "0 1 0 rg 0 0 18 18 re f";
    const QByteArray blue = "0 0 1 rg 0 0 228 24 re f";
    auto box = [](const QByteArray &AStream, const char *ABox = "[0 0 18 18]") {
        return "<< /Type /XObject /Subtype /Form /BBox " + QByteArray(ABox) + " /Length " +
               QByteArray::number(AStream.size()) + " >>\nstream\n" + AStream + "\nendstream";
    };
    // Rectangles in the file's own coordinates: from the bottom-left corner.
    auto rect = [](const QRectF &ARect) {
        return "[" + QByteArray::number(ARect.left()) + " " + QByteArray::number(792 - ARect.bottom()) + " " +
               QByteArray::number(ARect.right()) + " " + QByteArray::number(792 - ARect.top()) + "]";
    };
    const QByteArray content = "BT /F1 12 Tf 72 740 Td (Form page) Tj ET";
    const std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 6 0 R /Annots [7 0 R 8 0 R 10 0 R 11 0 R 12 0 R 15 0 R] >>",
        "<< /Fields [7 0 R 8 0 R 9 0 R 12 0 R 15 0 R] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 5 0 R >> "
        ">> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /F 4 /Rect " + rect(TPdfFormFixture::Name()) +
            " /DA (/Helv 12 Tf 0 g) /V () /P 3 0 R /AP << /N 17 0 R >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /F 4 /Rect " + rect(TPdfFormFixture::Agree()) +
            " /V /Off /AS /Off /AP << /N << /Yes 13 0 R /Off 16 0 R >> >> /P 3 0 R >>",
        "<< /FT /Btn /Ff 49152 /T (colour) /V /Off /Kids [10 0 R 11 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /Parent 9 0 R /F 4 /Rect " + rect(TPdfFormFixture::Red()) +
            " /AS /Off /AP << /N << /Red 13 0 R /Off 14 0 R >> >> /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Widget /Parent 9 0 R /F 4 /Rect " + rect(TPdfFormFixture::Blue()) +
            " /AS /Off /AP << /N << /Blue 13 0 R /Off 14 0 R >> >> /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (size) /F 4 /Rect " +
            rect(TPdfFormFixture::Size()) +
            " /Opt [(Small) (Medium) (Large)] /V (Small) /DA (/Helv 12 Tf 0 g) /P 3 0 R >>",
        box(on),
        box(off),
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (fixed) /Ff 1 /F 4 /Rect " +
            rect(TPdfFormFixture::Fixed()) + " /DA (/Helv 12 Tf 0 g) /V (Locked) /P 3 0 R >>",
        box(green),
        box(blue, "[0 0 228 24]"),
    };
    QByteArray file = "%PDF-1.7\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    file += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(qlonglong(offset)).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) +
            " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";
    QFile out(AFilename);
    if (out.open(QIODevice::WriteOnly))
        out.write(file);
}

} // namespace documents
