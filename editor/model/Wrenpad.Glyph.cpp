/*
 * Paints the built-in pictures pixel by pixel and draws a glyph from either the user's bitmap or
 * its built-in picture. The pictures have no alpha channel: their background is one key colour,
 * which WrenpadTransparentImage turns into transparent pixels just before drawing. Draw keeps that
 * converted copy and makes it again when the picture or its mask colour changes. Scaling and
 * assignment replace the source pictures and leave the copy to be renewed by the next Draw.
 */
#include "editor/model/Wrenpad.Glyph.h"

#include <QPainter>

#include <cstdlib>

namespace {

// The fill is needed because a new QImage has undefined contents. Pixels that a painter below
// leaves alone stay fuchsia and so count as background.
QImage NewBitmap(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB888);
    image.fill(ColorToQColor(clFuchsia));
    return image;
}

// A right-pointing arrow: a shaft and a head, outlined, lighter above the middle than below.
QImage ActiveLineBitmap()
{
    QImage image = NewBitmap(16, 16);
    // The shaft covers rows 5 to 10. At x 9 half is 5, so the head spans rows 2 to 13; at x 14
    // half is 0 and only rows 7 and 8 remain. Coordinates off the image are allowed and give
    // false, which the edge test relies on.
    const auto inside = [](int x, int y) {
        if (x < 2 || x > 14 || y < 1 || y > 14)
            return false;
        if (x <= 8)
            return y >= 5 && y <= 10; // shaft
        const int half = 14 - x;      // head narrows towards its tip at x 14
        return y >= 7 - half && y <= 8 + half;
    };
    const QColor outline = ColorToQColor(ColorValue(0x008C6B18));
    const QColor light = ColorToQColor(ColorValue(0x00FFD69C));
    const QColor dark = ColorToQColor(ColorValue(0x00FF9C29));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!inside(x, y))
                continue;
            // A pixel belongs to the outline when at least one of its four direct neighbours lies
            // outside the shape.
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            image.setPixelColor(x, y, edge ? outline : (y <= 7 ? light : dark));
        }
    return image;
}

// Four arrowheads around a dot, for scrolling with the middle mouse button.
QImage MouseMoveScrollBitmap()
{
    QImage image = NewBitmap(22, 22);
    // Distance of a pixel from the centre line of each arrowhead: a head is a triangle whose tip lies
    // 1 pixel from the border and whose base is 6 pixels further in.
    const auto head = [](int along, int across) {
        return along >= 1 && along <= 6 && std::abs(across) <= along - 1;
    };
    // With an even width of 22 the centre falls between pixels 10 and 11, so both map to offset 0
    // and the halves mirror each other. Replacing y by 21 - y turns the top head into the bottom
    // one: row 20 gives along 1, its tip.
    const auto inside = [&](int x, int y) {
        const int cx = x - 10, cy = y - 10; // centre pixel 10,10 (and 11,11 mirrored)
        const int mx = x <= 10 ? cx : x - 11, my = y <= 10 ? cy : y - 11;
        return head(y, mx) || head(21 - y, mx) || head(x, my) || head(21 - x, my);
    };
    const QColor grey = ColorToQColor(ColorValue(0x002B2B2B));
    const QColor white = ColorToQColor(clWhite);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) {
            // Pixels just outside a head become white, a border that keeps the grey heads visible
            // on a dark page.
            if (inside(x, y))
                image.setPixelColor(x, y, grey);
            else if (inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1))
                image.setPixelColor(x, y, white);
        }
    // The dot is a 4 by 4 square whose four corners are white, which makes it look round.
    for (int y = 9; y <= 12; ++y)
        for (int x = 9; x <= 12; ++x)
            image.setPixelColor(x, y, (x == 9 || x == 12) && (y == 9 || y == 12) ? white : grey);
    return image;
}

// Two linked frames: the edited word and its copies.
QImage SyncEditBitmap()
{
    QImage image = NewBitmap(16, 16);
    const QColor frame = ColorToQColor(ColorValue(0x00A56D53));
    const QColor fill = ColorToQColor(ColorValue(0x00FAFFE6));
    const auto box = [&](int ALeft, int ATop, int ARight, int ABottom) {
        for (int y = ATop; y <= ABottom; ++y)
            for (int x = ALeft; x <= ARight; ++x)
                image.setPixelColor(x, y,
                                    x == ALeft || x == ARight || y == ATop || y == ABottom ? frame : fill);
    };
    // The order matters: the boxes share columns 6 to 9 in rows 7 and 8, and the second one covers
    // the first there.
    box(1, 2, 9, 8);
    box(6, 7, 14, 13);
    return image;
}

} // namespace

QImage WrenpadBitmapResource(const QString &AName)
{
    // Upper-casing makes the lookup ignore case.
    const QString name = AName.toUpper();
    if (name == QLatin1String("WRENPADACTIVELINE"))
        return ActiveLineBitmap();
    if (name == QLatin1String("WRENPADMOUSEMOVESCROLL"))
        return MouseMoveScrollBitmap();
    if (name == QLatin1String("WRENPADSYNCEDIT"))
        return SyncEditBitmap();
    return QImage();
}

QImage WrenpadTransparentImage(const QImage &AImage, TColor AMaskColor)
{
    QImage result = AImage.convertToFormat(QImage::Format_ARGB32);
    const QColor mask = ColorToQColor(AMaskColor);
    if (!mask.isValid())
        return result;
    // Only the colour bits are compared, so alpha plays no part: an opaque fuchsia pixel
    // 0xFFFF00FF is reduced to 0x00FF00FF and matches. The cast of the scan line to QRgb depends
    // on the conversion to 32 bits per pixel above.
    const QRgb key = mask.rgb() & 0x00FFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == key)
                line[x] = 0;
    }
    return result;
}

TWrenpadGlyph::TWrenpadGlyph(const QString &AInternalName, TColor AInternalMaskColor)
    : FInternalMaskColor(clNone)
{
    if (!AInternalName.isEmpty()) {
        FInternalGlyph = WrenpadBitmapResource(AInternalName);
        // For an unknown name the glyph stays empty and its internal mask stays clNone.
        if (!FInternalGlyph.isNull())
            FInternalMaskColor = AInternalMaskColor;
    }
}

int TWrenpadGlyph::Width() const
{
    if (!FBitmap.isNull())
        return FBitmap.width();
    return FInternalGlyph.isNull() ? 0 : FInternalGlyph.width();
}

int TWrenpadGlyph::Height() const
{
    if (!FBitmap.isNull())
        return FBitmap.height();
    return FInternalGlyph.isNull() ? 0 : FInternalGlyph.height();
}

void TWrenpadGlyph::Draw(QPainter &ACanvas, int X, int Y, int ALineHeight) const
{
    const bool own = !FBitmap.isNull();
    const QImage &picture = own ? FBitmap : FInternalGlyph;
    if (picture.isNull())
        return;
    if (ALineHeight != 0)
        Y += std::abs(picture.height() - ALineHeight) / 2;
    const TColor mask = own ? FMaskColor : FInternalMaskColor;
    // The cache key changes when another image is set or its pixels change, so SetBitmap and
    // ChangeScale need not clear the copy. The mask is compared separately because a new mask
    // colour leaves the picture's key as it was.
    if (FDrawImage.isNull() || FDrawKey != picture.cacheKey() || FDrawMask != mask) {
        FDrawImage = WrenpadTransparentImage(picture, mask);
        FDrawKey = picture.cacheKey();
        FDrawMask = mask;
    }
    ACanvas.drawImage(X, Y, FDrawImage);
}

void TWrenpadGlyph::ChangeScale(int AMultiplier, int ADivider)
{
    const TWholeFactor factor = WholeFactor(AMultiplier, ADivider);
    if (factor.Multiplier == factor.Divider)
        return;
    const auto scale = [&](QImage &AImage) {
        if (AImage.isNull() || AImage.width() == 0 || AImage.height() == 0)
            return;
        // With a factor of 2 to 1 a 16 by 16 picture becomes 32 by 32. A side that would round to
        // 0 leaves the picture at its old size.
        const int width = MulDiv(AImage.width(), factor.Multiplier, factor.Divider);
        const int height = MulDiv(AImage.height(), factor.Multiplier, factor.Divider);
        // Pixel repetition, not smoothing: a blended edge would no longer match the mask colour.
        if (width > 0 && height > 0 && (width != AImage.width() || height != AImage.height()))
            AImage = AImage.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    scale(FInternalGlyph);
    scale(FBitmap);
}

bool TWrenpadGlyph::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadGlyph *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    if (HasInternalGlyph() && source->HasInternalGlyph())
        FInternalGlyph = source->FInternalGlyph;
    FInternalMaskColor = source->FInternalMaskColor;
    FVisible = source->FVisible;
    FBitmap = source->FBitmap;
    FMaskColor = source->FMaskColor;
    FLeft = source->FLeft;
    // The fields are written directly, so DoChange runs here once, when the whole new state is in
    // place.
    DoChange();
    return true;
}
