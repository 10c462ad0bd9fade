/*
 * Checks the image lists that TDataModuleImages owns: their sizes and counts, the colours of the
 * bookmark images, the system list rebuilt for a scale, and the trip through a folder of PNG
 * files. Each test builds its own TDataModuleImages, which also makes it the one DataModuleImages
 * points to. Images are compared by pixel through SamePixels, which allows for the rounding of
 * half-transparent colours.
 */
#include "app/framework/Quillmate.DataModule.Images.h"

#include "app/framework/Vimbrix.Utils.h"
#include "platform/Rtl.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Alpha has to match exactly. Colours must match exactly in opaque pixels, are ignored in fully
// transparent ones, and may differ by 3 otherwise: red 10 at alpha 128 is stored premultiplied as
// 5 and comes back as 9 or 10.
bool SamePixels(const QImage &A, const QImage &B)
{
    // Has to come first, since the loops read both images with the bounds of the first.
    if (A.size() != B.size())
        return false;
    const QImage a = A.convertToFormat(QImage::Format_ARGB32);
    const QImage b = B.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            // Half-transparent pixels pass through premultiplied forms; allow their rounding.
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAlpha(p) != qAlpha(q))
                return false;
            const int slack = qAlpha(p) == 255 ? 0 : qAlpha(p) == 0 ? 255 : 3;
            if (std::abs(qRed(p) - qRed(q)) > slack || std::abs(qGreen(p) - qGreen(q)) > slack ||
                std::abs(qBlue(p) - qBlue(q)) > slack)
                return false;
        }
    return true;
}

// Tells a real icon from a blank image and from one that lost its transparency; an empty image
// gives false.
bool HasTransparentAndOpaquePixels(const QImage &AImage)
{
    bool clear = false;
    bool opaque = false;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
        {
            const int alpha = qAlpha(AImage.pixel(x, y));
            clear = clear || alpha == 0;
            opaque = opaque || alpha == 255;
        }
    return clear && opaque;
}

TEST(ImageLists, BuiltInListsHaveTheirSizesAndCounts)
{
    TDataModuleImages images;
    // Constructing the object sets the global pointer.
    EXPECT_EQ(DataModuleImages, &images);
    struct TCase
    {
        TCustomImageList *List;
        int Width, Height, Count;
    };
    // ImageListBookmarks has its size but starts without images, so the loop over images does
    // nothing for it.
    const TCase cases[] = {
        {images.ImageList16, 16, 16, 6},          {images.ImageList20, 20, 20, 6},
        {images.ImageList24, 24, 24, 6},          {images.ImageListXMLTree16, 16, 16, 7},
        {images.ImageListStatusBar16, 16, 16, 1}, {images.ImageListBookmarks100, 10, 14, 14},
        {images.ImageListBookmarks150, 15, 21, 14}, {images.ImageListBookmarks200, 20, 28, 14},
        {images.ImageListBookmarks, 10, 14, 0},
    };
    for (const TCase &c : cases)
    {
        EXPECT_EQ(c.List->Width(), c.Width);
        EXPECT_EQ(c.List->Height(), c.Height);
        // Stops the test on a wrong count, because the loop below uses the expected count as its
        // bound.
        ASSERT_EQ(c.List->Count(), c.Count);
        for (int i = 0; i < c.Count; ++i)
            EXPECT_TRUE(HasTransparentAndOpaquePixels(c.List->Image(i))) << c.Width << "x" << c.Height << " #" << i;
    }
}

// The colour that most opaque pixels of the image have.
QRgb CommonestOpaqueColour(const QImage &AImage)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (const QRgb p = AImage.pixel(x, y); qAlpha(p) == 255)
                ++counts[p & 0xFFFFFF];
    // Black is only the starting value: when it was not counted its count reads as 0, so the first
    // colour found replaces it. An image without opaque pixels gives 0, the same as black.
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return best;
}

// Takes the commonest opaque colour as the colour of an image, which leaves out its soft edges.
TEST(ImageLists, BookmarkImagesAreTheNineNumbersThenTheFiveKinds)
{
    // Bookmark n (set with Ctrl+Shift+n) has the image n - 1; the kinds are the images 9 to 13, in
    // the colours the bookmark colour menu names: yellow, red, green, blue and purple.
    TDataModuleImages images;
    for (TCustomImageList *list :
         {images.ImageListBookmarks100, images.ImageListBookmarks150, images.ImageListBookmarks200}) {
        SCOPED_TRACE(list->Width());
        ASSERT_EQ(list->Count(), 14);
        // The first number sets the colour the other eight have to share.
        const QRgb number = CommonestOpaqueColour(list->Image(0).convertToFormat(QImage::Format_ARGB32));
        for (int i = 0; i < 9; ++i) {
            const QImage image = list->Image(i).convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(CommonestOpaqueColour(image), number) << i;
            // Compares with each earlier image, so two numbers drawn alike are caught wherever
            // they stand.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(SamePixels(image, list->Image(j))) << i << " and " << j;
        }
        // Hues in degrees, in the order of the images from 9 on.
        const int kindHues[] = {50, 0, 130, 215, 280};
        for (int i = 0; i < 5; ++i) {
            const QColor colour = QColor::fromRgb(
                CommonestOpaqueColour(list->Image(9 + i).convertToFormat(QImage::Format_ARGB32)));
            const int distance = std::abs(colour.hsvHue() - kindHues[i]);
            // Hue is a circle: 350 against red at 0 is a distance of 350 one way and 10 the other,
            // and the shorter one counts.
            EXPECT_LE(std::min(distance, 360 - distance), 20) << 9 + i << " hue " << colour.hsvHue();
        }
    }
}

// Refills the same list for one scale after another, so each case also shows that nothing is left
// from the case before.
TEST(ImageLists, SystemListTakesTheScaledSizeAndAppendsTheMatchingImages)
{
    TDataModuleImages images;
    struct TCase
    {
        int Scaling, PixelsPerInch, Size;
        TCustomImageList *Own;
    };
    // With Scaling 0 the size stays 16 whatever the resolution. With 1 it follows the resolution,
    // 16 * 144 / 96 = 24 and 16 * 192 / 96 = 32.
    const TCase cases[] = {
        {0, 144, 16, images.ImageList16},
        {1, 144, 24, images.ImageList24},
        {1, 120, 20, images.ImageList20},
        {1, 96, 16, images.ImageList16},
        {1, 192, 32, images.ImageList24},
    };
    for (const TCase &c : cases)
    {
        images.FillSysImageList(c.Scaling, c.PixelsPerInch);
        TCustomImageList *sys = images.SysImageList;
        EXPECT_EQ(sys->Width(), c.Size);
        EXPECT_EQ(sys->Height(), c.Size);
        // Taken before the icon for json is added, so it marks the end of the images that the fill
        // appended.
        const int n = sys->Count();
        ASSERT_GE(n, 6);
        EXPECT_EQ(images.ImageIndexNewFile(), n - 4);
        EXPECT_EQ(images.ImageIndexNewDirectory(), n - 3);
        EXPECT_EQ(images.ImageIndexReopenProperties(), n - 2);
        EXPECT_EQ(images.ImageIndexAIChat(), n - 1);
        // At 192 the size is 32 and the largest own list has 24, so there is no image of equal
        // size to compare with.
        if (c.Own->Width() == c.Size)
        {
            EXPECT_TRUE(SamePixels(sys->Image(n - 1), c.Own->Image(5))) << c.PixelsPerInch;
        }

        // A type asked for later is appended and found again at its index.
        const int index = GetIconIndexByExtension(QStringLiteral("x.json"));
        // Being last in the list shows that it was newly added, so the fill must have forgotten
        // the json icon of the case before.
        EXPECT_EQ(index, sys->Count() - 1);
        // Another name with the same extension has to reuse the icon.
        EXPECT_EQ(GetIconIndexByExtension(QStringLiteral("y.json")), index);
        EXPECT_EQ(images.ImageIndexAIChat(), n - 1);
    }
}

TEST(ImageLists, LoadFromFolderFillsGapsKeepsEditsAndIgnoresExtras)
{
    TDataModuleImages images;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TCustomImageList &list = *images.ImageList16;
    SaveImageListToFolder(list, dir.path());
    for (int i = 0; i < 6; ++i)
    {
        QImage saved(dir.filePath(QStringLiteral("%1.png").arg(i)));
        EXPECT_TRUE(saved.hasAlphaChannel());
        EXPECT_TRUE(SamePixels(saved, list.Image(i))) << i;
    }
    // Kept before the load, which may replace the image in the list.
    const QImage builtIn3 = list.Image(3);

    QImage edited(16, 16, QImage::Format_ARGB32);
    // Half-transparent with one opaque pixel, so both the tolerant and the exact comparison in
    // SamePixels are used.
    edited.fill(qRgba(10, 200, 30, 128));
    edited.setPixel(3, 4, qRgba(1, 2, 3, 255));
    ASSERT_TRUE(edited.save(dir.filePath("2.png")));
    ASSERT_TRUE(QFile::remove(dir.filePath("3.png")));
    QImage extra(16, 16, QImage::Format_ARGB32);
    extra.fill(Qt::red);
    // The list has the images 0 to 5, so 6.png lies one past its end and must not make it grow.
    ASSERT_TRUE(extra.save(dir.filePath("6.png")));

    LoadImageListFromFolder(list, dir.path());
    ASSERT_EQ(list.Count(), 6);
    // The load writes the deleted file again from the image in the list, and that image stays as
    // it was.
    EXPECT_TRUE(QFile::exists(dir.filePath("3.png")));
    EXPECT_TRUE(SamePixels(list.Image(3), builtIn3));
    EXPECT_TRUE(SamePixels(list.Image(2), edited));
}

TEST(ImageLists, FileErrorsRaiseNamingTheFile)
{
    TDataModuleImages images;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("missing");
    // The folder does not exist and is not created by the save, so writing the first image fails
    // and the message has to carry its full path.
    try
    {
        SaveImageListToFolder(*images.ImageList16, missing);
        FAIL() << "no exception";
    }
    catch (const Exception &e)
    {
        EXPECT_TRUE(e.Message().contains(missing + "/0.png")) << e.Message().toStdString();
    }

    SaveImageListToFolder(*images.ImageList16, dir.path());
    QFile bad(dir.filePath("1.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a png");
    // Closed before the load so that the bytes have reached the file.
    bad.close();
    const int before = images.ImageList16->Count();
    EXPECT_THROW(LoadImageListFromFolder(*images.ImageList16, dir.path()), Exception);
    // 0.png is still a good image and 1.png is not, so the load fails part of the way; the list
    // must not be left shorter or longer.
    EXPECT_EQ(images.ImageList16->Count(), before);
}

} // namespace
