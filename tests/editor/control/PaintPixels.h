#pragma once
// Pixel facts of a painted back buffer: how many pixels of a region have a colour, or come close to
// it (text is drawn smoothed).

#include "platform/Graphics.h"

#include <QImage>
#include <QRect>

#include <cstdlib>

namespace paintpixels {

// Opaque, system colours resolved.
inline QRgb Rgb(TColor AColor)
{
    return ColorToQColor(ColorToRGB(AColor)).rgb() | 0xFF000000u;
}

inline int Distance(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) + std::abs(qBlue(A) - qBlue(B));
}

// Pixels of ARect (clipped to the image) of exactly that colour.
inline int CountColor(const QImage &AImage, const QRect &ARect, TColor AColor)
{
    const QRgb wanted = Rgb(AColor);
    const QRect area = ARect & AImage.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((AImage.pixel(x, y) | 0xFF000000u) == wanted)
                ++count;
    return count;
}

// Pixels of ARect closer to AInk than half way from the background: the strokes of text drawn in
// that colour, or lines and fills of it.
inline int CountInk(const QImage &AImage, const QRect &ARect, TColor AInk, TColor ABackground = clWhite)
{
    const QRgb ink = Rgb(AInk);
    const int half = Distance(ink, Rgb(ABackground)) / 2;
    const QRect area = ARect & AImage.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Distance(AImage.pixel(x, y), ink) < half)
                ++count;
    return count;
}

} // namespace paintpixels
