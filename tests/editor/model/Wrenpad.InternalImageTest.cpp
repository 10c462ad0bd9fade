/*
 * Checks strips of equally wide pictures, taken from a named set or an image list, and how one
 * picture of a strip is painted into a text row. Drawn paints a picture on a white canvas, and the
 * tests then compare or count pixels there. Objects with the same name and resolution share one
 * strip, which lives as long as one of them does. SharedStripCount is common to all objects, so
 * its test compares against the count it found at the start.
 */
#include "editor/model/Wrenpad.InternalImage.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString BookmarkImages = QStringLiteral("WRENPADBOOKMARKIMAGES");
const QRgb Fuchsia = qRgb(255, 0, 255);
const QRgb WhiteRgb = qRgb(255, 255, 255);

// A new QImage holds undefined pixels, so the fill is needed before white can stand for "nothing
// was drawn here".
QImage Canvas(int AWidth, int AHeight)
{
    QImage canvas(AWidth, AHeight, QImage::Format_RGB32);
    canvas.fill(WhiteRgb);
    return canvas;
}

// Leaves a margin of 2 pixels on each side, so a 14 by 14 picture gets an 18 by 18 canvas. The
// canvas takes the greater of row height and picture height, which makes drawing outside a low row
// show up as well.
QImage Drawn(const TWrenpadInternalImage &AImage, int ANumber, int ALineHeight,
             TColor ATransparent = clFuchsia)
{
    QImage canvas = Canvas(AImage.Width() + 4, qMax(ALineHeight, AImage.Height()) + 4);
    QPainter painter(&canvas);
    AImage.Draw(painter, ANumber, 2, 2, ALineHeight, ATransparent);
    // Painting has to end before the image is handed to the caller.
    painter.end();
    return canvas;
}

// The pixel of image ANumber as drawn on white with fuchsia transparent.
QRgb Expected(const TWrenpadInternalImage &AImage, int ANumber, int X, int Y)
{
    // Setting the alpha byte to 255 leaves only the colour to be compared. Picture 4 of width 14
    // starts at strip column 56.
    const QRgb pixel = AImage.Images()->pixel(ANumber * AImage.Width() + X, Y) | 0xFF000000u;
    return pixel == Fuchsia ? WhiteRgb : pixel;
}

// Counts by colour alone, since alpha is forced to 255 before the comparison.
int ColourCount(const QImage &AImage, QRgb AColor)
{
    int count = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            count += (AImage.pixel(x, y) | 0xFF000000u) == AColor;
    return count;
}

} // namespace

TEST(WrenpadInternalImageTest, BookmarkStripHoldsFourteenImagesOfFourteenPixels)
{
    const TWrenpadInternalImage images(QStringLiteral("WrenpadBookmarkImages"), 14, 96);
    EXPECT_EQ(images.Count(), 14);
    EXPECT_EQ(images.Width(), 14);
    EXPECT_EQ(images.Height(), 14);
    ASSERT_NE(images.Images(), nullptr);
    // 14 pictures of 14 pixels side by side make 196 columns.
    EXPECT_EQ(images.Images()->size(), QSize(196, 14));
    // Every image has a fuchsia surround and something drawn inside it.
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(images.Images()->pixel(i * 14, 0) | 0xFF000000u, Fuchsia) << i;
        EXPECT_NE(images.Images()->pixel(i * 14 + 7, 7) | 0xFF000000u, Fuchsia) << i;
    }

    const TWrenpadInternalImage unknown(QStringLiteral("NO_SUCH_IMAGES"), 14, 96);
    EXPECT_EQ(unknown.Images(), nullptr);
    // With no strip to draw from, Draw must leave the whole canvas white.
    const QImage canvas = Drawn(unknown, 0, 14);
    EXPECT_EQ(ColourCount(canvas, WhiteRgb), canvas.width() * canvas.height());
}

TEST(WrenpadInternalImageTest, DrawsCentredInHigherRowsAndTheMiddleBandInLowerOnes)
{
    const TWrenpadInternalImage images(BookmarkImages, 14, 96);
    const int number = 4;
    // Half the height difference, rounded down, is skipped in the source or left free above the
    // picture. A row of 11 gives (14 - 11) / 2 = 1, so source rows 1 to 11 are drawn and rows 0,
    // 12 and 13 are cut. A row of 17 leaves 1 pixel above and 2 below.
    const struct
    {
        int LineHeight;
        int FirstSourceRow;
        int FirstTargetRow;
        int Rows;
    } cases[] = {
        {14, 0, 0, 14}, {10, 2, 0, 10}, // the middle 10 rows of 14, cropped
        {11, 1, 0, 11},                 // an odd difference: the extra row is cut at the bottom
        {17, 0, 1, 14},                 // centred; the extra pixel below
        {20, 0, 3, 14},
    };
    for (const auto &c : cases) {
        const QImage canvas = Drawn(images, number, c.LineHeight);
        // The loops cover the margins too, so a pixel painted outside the row fails the test just
        // like a wrong one inside it.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const int row = y - 2 - c.FirstTargetRow;
                const int column = x - 2;
                const bool inside = row >= 0 && row < c.Rows && column >= 0 && column < 14;
                const QRgb expected =
                    inside ? Expected(images, number, column, c.FirstSourceRow + row) : WhiteRgb;
                ASSERT_EQ(canvas.pixel(x, y) | 0xFF000000u, expected)
                    << "line height " << c.LineHeight << " at " << x << "," << y;
            }
    }
}

TEST(WrenpadInternalImageTest, IndexesOutsideTheStripDrawNothing)
{
    const TWrenpadInternalImage images(BookmarkImages, 14, 96);
    // 14 is the first index past the end; 18 * 18 is the full canvas with its margins.
    for (int number : {-1, 14, 100})
        EXPECT_EQ(ColourCount(Drawn(images, number, 14), WhiteRgb), 18 * 18) << number;
}

TEST(WrenpadInternalImageTest, TransparentColourNoneCopiesTheSurround)
{
    const TWrenpadInternalImage images(BookmarkImages, 14, 96);
    // The same picture is drawn twice: with fuchsia as the transparent colour none of it arrives,
    // with clNone the surround is painted like any other pixel.
    EXPECT_EQ(ColourCount(Drawn(images, 0, 14, clFuchsia), Fuchsia), 0);
    EXPECT_GT(ColourCount(Drawn(images, 0, 14, clNone), Fuchsia), 0);
}

TEST(WrenpadInternalImageTest, EachResolutionHasAStripOfItsOwn)
{
    // Strips held by other objects may already be counted, so only differences from this value are
    // checked.
    const int before = TWrenpadInternalImage::SharedStripCount();
    auto normal = std::make_unique<TWrenpadInternalImage>(BookmarkImages, 14, 96);
    auto sameInOtherCase =
        std::make_unique<TWrenpadInternalImage>(QStringLiteral("wrenpadBookmarkImages"), 14, 96);
    // The names differ in case only and still lead to one strip.
    EXPECT_EQ(normal->Images(), sameInOtherCase->Images());
    EXPECT_EQ(TWrenpadInternalImage::SharedStripCount(), before + 1);

    auto large = std::make_unique<TWrenpadInternalImage>(BookmarkImages, 14, 144);
    EXPECT_NE(large->Images(), normal->Images());
    EXPECT_EQ(TWrenpadInternalImage::SharedStripCount(), before + 2);
    // 14 * 144 / 96 = 21, and 14 pictures of 21 pixels give the strip width of 294.
    EXPECT_EQ(large->Width(), 21);
    EXPECT_EQ(large->Height(), 21);
    EXPECT_EQ(large->Images()->size(), QSize(294, 21));
    // The control at 96 pixels per inch still draws from an unscaled strip.
    EXPECT_EQ(normal->Width(), 14);
    EXPECT_EQ(normal->Images()->size(), QSize(196, 14));

    // A second control at 144 gets the scaled sizes along with the shared strip.
    const TWrenpadInternalImage secondLarge(BookmarkImages, 14, 144);
    EXPECT_EQ(secondLarge.Images(), large->Images());
    EXPECT_EQ(secondLarge.Width(), 21);
    EXPECT_EQ(secondLarge.Height(), 21);

    normal.reset();
    // The strip at 96 outlives its first user because the second object still holds it. It goes
    // with the next reset, which lowers the count by one.
    EXPECT_NE(sameInOtherCase->Images(), nullptr);
    EXPECT_EQ(TWrenpadInternalImage::SharedStripCount(), before + 2);
    sameInOtherCase.reset();
    EXPECT_EQ(TWrenpadInternalImage::SharedStripCount(), before + 1);
    large.reset();
    // secondLarge still uses the strip at 144, so releasing large does not lower the count.
    EXPECT_EQ(TWrenpadInternalImage::SharedStripCount(), before + 1);
}

TEST(WrenpadInternalImageTest, ScaledStripKeepsItsTransparentColourExact)
{
    const TWrenpadInternalImage large(BookmarkImages, 14, 144);
    const QImage &strip = *large.Images();
    // No blend of the surround into the pictures: every pixel is the key colour or clearly not it.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QColor c = QColor::fromRgb(strip.pixel(x, y));
            // Smooth scaling would leave mixed tones such as (200, 60, 200) at the edges. They
            // differ from the key colour, so they would be painted as a pink fringe.
            const bool nearFuchsia = c.red() > 160 && c.blue() > 160 && c.green() < 100;
            if (nearFuchsia) {
                ASSERT_EQ(c.rgb(), Fuchsia) << x << "," << y;
            }
        }
    const QImage canvas = Drawn(large, 9, 21);
    EXPECT_EQ(ColourCount(canvas, Fuchsia), 0);
    EXPECT_EQ(canvas.pixel(0, 0) | 0xFF000000u, WhiteRgb);
    // The yellow box fills the middle of the image.
    const QColor middle = QColor::fromRgb(canvas.pixel(2 + 10, 2 + 10));
    // The sample lies 10 pixels inside a picture of 21, which is its centre, after the margin of
    // 2.
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 150);
    EXPECT_LT(middle.blue(), 80);
}

TEST(WrenpadInternalImageTest, GetBitmapDrawsOneImageOnTheBackground)
{
    const TWrenpadInternalImage images(BookmarkImages, 14, 96);
    const QImage bitmap = images.GetBitmap(10, clBlue); // the red box
    EXPECT_EQ(bitmap.size(), QSize(14, 14));
    // The corner belongs to the transparent surround, so the background passed to GetBitmap shows
    // there.
    EXPECT_EQ(bitmap.pixel(0, 0) | 0xFF000000u, qRgb(0, 0, 255));
    const QColor middle = QColor::fromRgb(bitmap.pixel(7, 7));
    EXPECT_GT(middle.red(), 180);
    EXPECT_LT(middle.green(), 80);
    EXPECT_EQ(ColourCount(bitmap, Fuchsia), 0);
}

TEST(WrenpadInternalImageTest, StripFromAnImageList)
{
    TCustomImageList list(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, so the image is no longer
    // being painted when the list receives it. The red square covers pixels 4 to 11 in both
    // directions.
    QPainter(&red).fillRect(4, 4, 8, 8, Qt::red);
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    list.Add(red);
    list.Add(blue);

    const TWrenpadInternalImage images(list, QStringLiteral("TestImageList"), 96);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(images.Width(), 16);
    EXPECT_EQ(images.Height(), 16);
    const QImage first = Drawn(images, 0, 16);
    // Pixel (1, 1) lies outside the red square and (8, 8) inside it. The blue picture has no
    // transparent part, so its pixel (1, 1) is blue.
    EXPECT_EQ(first.pixel(2 + 1, 2 + 1) | 0xFF000000u, WhiteRgb); // transparent surround
    EXPECT_EQ(first.pixel(2 + 8, 2 + 8) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(Drawn(images, 1, 16).pixel(2 + 1, 2 + 1) | 0xFF000000u, qRgb(0, 0, 255));

    const TWrenpadInternalImage large(list, QStringLiteral("TestImageList"), 144);
    // 16 * 144 / 96 = 24, and two pictures make a strip of 48.
    EXPECT_EQ(large.Width(), 24);
    EXPECT_EQ(large.Height(), 24);
    EXPECT_EQ(large.Images()->size(), QSize(48, 24));
}
