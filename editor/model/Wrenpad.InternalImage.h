#pragma once
// A strip of equally wide images drawn one at a time, centred in a text row, with one colour
// transparent: the bookmark images of the left margin. Image objects of the same name and resolution
// share one strip, which is made once for that resolution.

#include "platform/Graphics.h"

#include <QImage>
#include <QString>

class QPainter;

// The shared strip of one name at one resolution.
struct TInternalResource;

class TWrenpadInternalImage
{
public:
    // A strip from the built-in bitmap AName ("WRENPADBOOKMARKIMAGES"; any case) holding ACount
    // images, for a display of APixelsPerInch. An unknown name gives an object that draws nothing.
    TWrenpadInternalImage(const QString &AName, int ACount, int APixelsPerInch);
    // A strip of all images of the list, shared under AName.
    TWrenpadInternalImage(const TCustomImageList &AImageList, const QString &AName, int APixelsPerInch);
    ~TWrenpadInternalImage();
    TWrenpadInternalImage(const TWrenpadInternalImage &) = delete;
    TWrenpadInternalImage &operator=(const TWrenpadInternalImage &) = delete;

    // Draws image ANumber with its left edge at X into the row that starts at Y and is ALineHeight
    // high: centred in a higher row, its middle band in a lower one (cropped, never scaled). Pixels
    // of ATransparentColor are left out, unless it is clNone.
    void Draw(QPainter &ACanvas, int ANumber, int X, int Y, int ALineHeight, TColor ATransparentColor) const;
    // One image on ABackgroundColor, its clFuchsia pixels transparent.
    QImage GetBitmap(int AImageIndex, TColor ABackgroundColor) const;

    int Count() const { return FCount; }
    // The size of one image at this object's resolution.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The shared strip (null for an unknown name); objects that share a strip return the same one.
    const QImage *Images() const;

    // How many shared strips exist.
    static int SharedStripCount();

private:
    void Acquire(const QString &AName, int APixelsPerInch, const TCustomImageList *AImageList);

    int FCount = 0;
    int FWidth = 0;
    int FHeight = 0;
    TInternalResource *FImages = nullptr;
};
