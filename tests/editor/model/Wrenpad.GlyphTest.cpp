/*
 * Checks how a glyph chooses, masks, places, scales and copies its picture, and which pixels the
 * word wrap indicator consists of. Pictures with known colours are painted onto a white canvas in
 * memory, and the result is read back pixel by pixel. Each painter lives in a block of its own, so
 * that it has finished before the canvas is read or replaced. A glyph can hold an internal
 * picture, loaded by name from the built-in bitmaps, and one set by SetBitmap, which is drawn in
 * its place.
 */
#include "editor/model/Wrenpad.Glyph.h"
#include "editor/model/Wrenpad.WordWrap.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// A 16 × 16 picture: a red square on fuchsia with a green top-left pixel.
QImage Picture()
{
    // The format has no alpha channel, so any transparency in the tests must come from the mask
    // colour.
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(QColor(255, 0, 255));
    // The square covers rows and columns 4 to 11, which makes 4 the row that the placement test
    // counts from.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixelColor(x, y, Qt::red);
    // Tells the mask colour apart from a rule that takes the top-left pixel as transparent: under
    // such a rule the fuchsia would be drawn and the green would vanish.
    image.setPixelColor(0, 0, Qt::green);
    return image;
}

// The first row of ACanvas that holds AColor, or -1.
int FirstRowOf(const QImage &ACanvas, const QColor &AColor)
{
    // Rows are the outer loop, so the first hit is the topmost one.
    for (int y = 0; y < ACanvas.height(); ++y)
        for (int x = 0; x < ACanvas.width(); ++x)
            if (ACanvas.pixelColor(x, y).rgb() == AColor.rgb())
                return y;
    return -1;
}

// Picture contains no white, so a white pixel means that nothing was drawn there.
QImage Canvas()
{
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

// Goes through the states in order: no picture at all, the internal one alone, then a set bitmap
// that hides it, and last the same bitmap without a mask colour.
TEST(WrenpadGlyphTest, DrawsItsBitmapTransparentlyElseTheInternalGlyph)
{
    TWrenpadGlyph empty;
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    QImage canvas = Canvas();
    {
        QPainter painter(&canvas);
        empty.Draw(painter, 0, 0, 0);
    }
    EXPECT_EQ(FirstRowOf(canvas, Qt::white), 0);
    EXPECT_EQ(canvas.pixelColor(39, 39), QColor(Qt::white));

    // The arrow is recognised by 0x008C6B18, which has red in its low byte and is therefore the
    // 0x186B8C among this bitmap's colours in a later test.
    TWrenpadGlyph glyph(QStringLiteral("WRENPADACTIVELINE"), clFuchsia);
    canvas = Canvas();
    {
        QPainter painter(&canvas);
        glyph.Draw(painter, 0, 0, 0);
    }
    // The arrow is drawn, its fuchsia surround is not.
    EXPECT_NE(FirstRowOf(canvas, ColorToQColor(ColorValue(0x008C6B18))), -1);
    EXPECT_EQ(FirstRowOf(canvas, QColor(255, 0, 255)), -1);

    glyph.SetBitmap(Picture());
    glyph.SetMaskColor(clFuchsia);
    canvas = Canvas();
    {
        QPainter painter(&canvas);
        glyph.Draw(painter, 10, 10, 0);
    }
    // The glyph was drawn at 10, 10, so canvas pixel 14 is picture pixel 4, the corner of the
    // square. Pixel 10 is the green one, and pixel 11 is fuchsia and so leaves the canvas white.
    EXPECT_EQ(canvas.pixelColor(14, 14), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(11, 11), QColor(Qt::white));
    EXPECT_EQ(FirstRowOf(canvas, ColorToQColor(ColorValue(0x008C6B18))), -1) << "the bitmap wins";

    // Without a mask colour nothing is transparent.
    glyph.SetMaskColor(clNone);
    canvas = Canvas();
    {
        QPainter painter(&canvas);
        glyph.Draw(painter, 10, 10, 0);
    }
    EXPECT_EQ(canvas.pixelColor(11, 11), QColor(255, 0, 255));
}

TEST(WrenpadGlyphTest, MovesDownByHalfTheDifferenceToTheLineHeight)
{
    TWrenpadGlyph glyph;
    glyph.SetBitmap(Picture());
    glyph.SetMaskColor(clFuchsia);
    // Half the difference between the line height and 16 is added to the square's own row 4: 20
    // gives 2 and so row 6, while 17 gives a half that is cut to 0. The size of the difference
    // counts and not its sign, so 12 moves the picture down by 2 as well. A line height of 0 turns
    // the shift off; otherwise it would be 8.
    for (const auto &[lineHeight, top] : {std::pair{0, 4}, {20, 6}, {12, 6}, {16, 4}, {17, 4}}) {
        QImage canvas = Canvas();
        {
            QPainter painter(&canvas);
            glyph.Draw(painter, 0, 0, lineHeight);
        }
        EXPECT_EQ(FirstRowOf(canvas, Qt::red), top) << lineHeight;
    }
}

TEST(WrenpadGlyphTest, ScalesByTheWholePartOfTheFactorOrOfItsInverse)
{
    const struct
    {
        // 144 / 96 is 1.5 with the whole part 1, so the size stays 16; 240 / 96 is 2.5 and doubles
        // it to 32. Below 1 the inverse counts: 96 / 144 gives 1.5 and no change, 96 / 192 gives 2
        // and halves it to 8.
        int Multiplier, Divider, Size;
    } cases[] = {{144, 96, 16}, {192, 96, 32}, {240, 96, 32}, {96, 96, 16}, {96, 144, 16}, {96, 192, 8}};
    for (const auto &c : cases) {
        TWrenpadGlyph internal(QStringLiteral("WRENPADSYNCEDIT"), clFuchsia);
        internal.ChangeScale(c.Multiplier, c.Divider);
        EXPECT_EQ(internal.Width(), c.Size) << c.Multiplier << "/" << c.Divider;
        EXPECT_EQ(internal.InternalGlyph().height(), c.Size);

        TWrenpadGlyph own;
        own.SetBitmap(Picture());
        own.ChangeScale(c.Multiplier, c.Divider);
        EXPECT_EQ(own.Bitmap().width(), c.Size);
        // Pixels repeat: no blended edge that the mask colour would miss.
        for (int y = 0; y < own.Bitmap().height(); ++y)
            for (int x = 0; x < own.Bitmap().width(); ++x) {
                // The mask drops the alpha byte, which QImage reports as 0xFF for an opaque pixel.
                // A smoothed edge would yield a mixture of the three colours and fail.
                const QRgb pixel = own.Bitmap().pixel(x, y) & 0xFFFFFF;
                EXPECT_TRUE(pixel == 0xFF00FF || pixel == 0xFF0000 || pixel == 0x00FF00) << x << "," << y;
            }
    }
}

TEST(WrenpadGlyphTest, AssignCopiesPicturesAndSettingsAndNotifies)
{
    // This internal picture is 22 pixels wide and the target's is 16, so the size after Assign
    // tells which one the target holds.
    TWrenpadGlyph source(QStringLiteral("WRENPADMOUSEMOVESCROLL"), clFuchsia);
    source.SetBitmap(Picture());
    source.SetLeft(9);
    source.SetVisible(false);
    source.SetMaskColor(clRed);

    TWrenpadGlyph withInternal(QStringLiteral("WRENPADACTIVELINE"), clBlue);
    int changes = 0;
    withInternal.SetOnChange([&](TWrenpadPersistent *) { ++changes; });
    withInternal.Assign(source);
    // Several settings and two pictures change, but the handler is called once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(withInternal.Left(), 9);
    EXPECT_FALSE(withInternal.Visible());
    EXPECT_EQ(withInternal.MaskColor(), clRed);
    EXPECT_EQ(withInternal.Bitmap(), source.Bitmap());
    EXPECT_EQ(withInternal.InternalGlyph().size(), QSize(22, 22));
    EXPECT_EQ(withInternal.InternalMaskColor(), clFuchsia);

    // A glyph without internal picture gets none, only the mask colour.
    TWrenpadGlyph plain;
    plain.Assign(source);
    EXPECT_FALSE(plain.HasInternalGlyph());
}

TEST(WrenpadGlyphTest, BuiltInBitmapsHaveTheirSizesOnFuchsia)
{
    const struct
    {
        const char *Name;
        QSize Size;
    } cases[] = {
        {"WRENPADACTIVELINE", {16, 16}}, {"WRENPADMOUSEMOVESCROLL", {22, 22}}, {"WRENPADSYNCEDIT", {16, 16}}};
    for (const auto &c : cases) {
        const QImage image = WrenpadBitmapResource(QString::fromLatin1(c.Name));
        EXPECT_EQ(image.size(), c.Size) << c.Name;
        EXPECT_EQ(image.depth(), 24) << c.Name;
        // The corner pixel shows that the surround has the colour that the glyphs above pass as
        // their mask; any other colour would be painted as a box.
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu) << c.Name;
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
        // The background and at least two more colours, so a blank or one-coloured picture fails.
        EXPECT_GE(colours.size(), 3u) << c.Name;
    }
    const QImage arrow = WrenpadBitmapResource(QStringLiteral("WRENPADACTIVELINE"));
    std::set<QRgb> arrowColours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            arrowColours.insert(arrow.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(arrowColours, (std::set<QRgb>{0xFF00FF, 0x186B8C, 0x9CD6FF, 0x299CFF}));
    // An unknown name yields a null image and raises no error.
    EXPECT_TRUE(WrenpadBitmapResource(QStringLiteral("NOSUCHBITMAP")).isNull());
}

// Builds the expected picture as two sets of coordinates and compares every pixel, so that a stray
// pixel fails as well as a missing one.
TEST(WrenpadWordWrapTest, IndicatorBitmapHasExactlyTheListedPixels)
{
    std::set<std::pair<int, int>> arrow, lines;
    // Takes its ends in either order, since one stroke below runs from 12 back to 8. Both ends
    // belong to the stroke.
    const auto horizontal = [](std::set<std::pair<int, int>> &ASet, int Y, int X1, int X2) {
        for (int x = std::min(X1, X2); x <= std::max(X1, X2); ++x)
            ASet.insert({x, Y});
    };
    const auto vertical = [](std::set<std::pair<int, int>> &ASet, int X, int Y1, int Y2) {
        for (int y = Y1; y <= Y2; ++y)
            ASet.insert({X, y});
    };
    horizontal(arrow, 4, 6, 12);
    vertical(arrow, 13, 5, 8);
    // Crosses the two vertical strokes that follow, at columns 10 and 9; a set takes the shared
    // points only once.
    horizontal(arrow, 9, 12, 8);
    vertical(arrow, 10, 7, 11);
    vertical(arrow, 9, 8, 10);
    horizontal(lines, 6, 2, 6);
    horizontal(lines, 8, 2, 4);
    horizontal(lines, 10, 2, 4);
    horizontal(lines, 12, 2, 6);

    TWrenpadWordWrap wrap;
    int changes = 0;
    wrap.SetOnChange([&](TWrenpadPersistent *) { ++changes; });
    wrap.CreateIndicatorBitmap(clNavy, clBlack);
    const QImage bitmap = wrap.IndicatorBitmap();
    // Stops on another size, because the loops below would read outside the image.
    ASSERT_EQ(bitmap.size(), QSize(15, 14));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 15; ++x) {
            const QRgb pixel = bitmap.pixel(x, y) & 0xFFFFFF;
            const QRgb expected = arrow.count({x, y}) ? 0x000080 : lines.count({x, y}) ? 0x000000 : 0xFF00FF;
            EXPECT_EQ(pixel, expected) << x << "," << y;
        }
    EXPECT_EQ(wrap.Indicator().Bitmap(), bitmap);
    EXPECT_EQ(wrap.Indicator().MaskColor(), clFuchsia);
    EXPECT_EQ(changes, 1) << "the mask colour changed through its setter";

    // Drawn once; after freeing it, drawn again in the new colours.
    wrap.CreateIndicatorBitmap(clRed, clRed);
    // Pixel 6, 4 begins the arrow. It is still navy, so a second call with other colours does
    // nothing while a picture exists.
    EXPECT_EQ(wrap.IndicatorBitmap().pixel(6, 4) & 0xFFFFFF, 0x000080u);
    wrap.FreeIndicatorBitmap();
    EXPECT_TRUE(wrap.IndicatorBitmap().isNull());
    wrap.CreateIndicatorBitmap(clRed, clGreen);
    EXPECT_EQ(wrap.IndicatorBitmap().pixel(6, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(wrap.IndicatorBitmap().pixel(2, 12) & 0xFFFFFF, 0x008000u);
    // Neither freeing the picture nor drawing it again notifies; the mask colour was fuchsia
    // already.
    EXPECT_EQ(changes, 1);

    // The picture is not copied by Assign, the indicator's copy of it is.
    TWrenpadWordWrap copy;
    copy.Assign(wrap);
    EXPECT_TRUE(copy.IndicatorBitmap().isNull());
    EXPECT_EQ(copy.Indicator().Bitmap(), wrap.Indicator().Bitmap());
}
