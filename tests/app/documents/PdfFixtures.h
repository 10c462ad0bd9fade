#pragma once
// Small PDF and image files made by the tests: pages of a given size in points, each with a
// background colour and lines of text.

#include <QColor>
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

} // namespace documents
