/*
 * Keeps one strip of images for each pair of name and resolution in a list shared by the whole
 * process, and draws single images out of it. Both constructors go through Acquire, which either
 * joins an existing entry and raises its count or builds a strip, scales it and stores it. The
 * destructor lowers the count and removes the entry with its last user. Draw keeps a masked copy
 * in the shared entry, so objects that share a strip share that copy too. List, counts and masked
 * copy are changed without a lock, so all use must stay on one thread.
 */
#include "editor/model/Wrenpad.InternalImage.h"

#include <QPainter>

#include <memory>
#include <vector>

// Outside any namespace, as the resource initialiser must be.
static void InitWrenpadImages()
{
    // The strip lives in this static library; without a reference its resource would not be linked.
    Q_INIT_RESOURCE(Wrenpad_Images);
}

struct TInternalResource
{
    QString Name;           // upper case
    int PixelsPerInch = 96; // the resolution the strip was made for
    QImage Bitmap;          // the strip, clFuchsia around the images
    int Count = 0;
    int Width = 0;  // of one image
    int Height = 0; // of the strip
    // Number of living image objects whose FImages points here; the entry is destroyed when it
    // falls to 0.
    int UsageCount = 0;
    // The strip with one colour made transparent, made on first draw with that colour.
    mutable QImage Masked;
    // The colour Masked was made for. Only one copy is kept, so drawing by turns with two colours
    // rebuilds it each time.
    mutable TColor MaskedColor = clNone;
};

namespace {

// Entries are held by pointer because image objects keep their raw addresses, which must not
// change when the vector grows.
std::vector<std::unique_ptr<TInternalResource>> &Resources()
{
    static std::vector<std::unique_ptr<TInternalResource>> resources;
    return resources;
}

// Folds ASCII letters only, so the result does not depend on the locale: 'b' (98) becomes 'B'
// (66), other characters stay.
QString UpperName(const QString &AName)
{
    QString name = AName;
    for (QChar &c : name)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return name;
}

const QRgb KeyColor = qRgb(255, 0, 255);

QImage LoadResource(const QString &AUpperName)
{
    // The static makes the registration run once, before the first image is looked up.
    static const bool initialised = (InitWrenpadImages(), true);
    Q_UNUSED(initialised);
    QImage image(QStringLiteral(":/wrenpad/") + AUpperName);
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage FromImageList(const TCustomImageList &AImageList)
{
    QImage strip(AImageList.Count() * AImageList.Width(), AImageList.Height(), QImage::Format_RGB32);
    if (strip.isNull())
        return strip;
    // A new QImage has undefined pixels. Filling it first also makes transparent parts of the
    // list's images come out in the key colour.
    strip.fill(KeyColor);
    QPainter painter(&strip);
    for (int i = 0; i < AImageList.Count(); ++i)
        painter.drawImage(i * AImageList.Width(), 0, AImageList.Image(i));
    return strip;
}

// One image scaled to AWidth x AHeight with its key colour kept exact: smoothing the key colour
// into the picture would leave a fuchsia fringe that no longer matches the transparent colour, so
// the surround is scaled as transparency and made the key colour again.
QImage ScaleImage(const QImage &AImage, int AWidth, int AHeight)
{
    QImage source = AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (KeyColor & 0x00FFFFFF))
                line[x] = 0;
    }
    // Premultiplied pixels keep the cleared surround from adding colour to the smoothed edges.
    QImage scaled = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(AWidth, AHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    QImage result(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        // The strip has no partial transparency, so alpha is cut at half: 127 becomes the key
        // colour, 128 an opaque pixel.
        for (int x = 0; x < AWidth; ++x)
            to[x] = qAlpha(from[x]) < 128 ? KeyColor : (from[x] | 0xFF000000u);
    }
    return result;
}

// The strip for another resolution, image by image, so that no image bleeds into its neighbour.
QImage ScaleStrip(const QImage &AStrip, int ACount, int AWidth, int AHeight, int ANewWidth, int ANewHeight)
{
    QImage result(ANewWidth * ACount, ANewHeight, QImage::Format_RGB32);
    result.fill(KeyColor);
    QPainter painter(&result);
    for (int i = 0; i < ACount; ++i)
        painter.drawImage(i * ANewWidth, 0,
                          ScaleImage(AStrip.copy(i * AWidth, 0, AWidth, AHeight), ANewWidth, ANewHeight));
    return result;
}

} // namespace

TWrenpadInternalImage::TWrenpadInternalImage(const QString &AName, int ACount, int APixelsPerInch)
    : FCount(qMax(0, ACount))
{
    Acquire(AName, APixelsPerInch, nullptr);
}

TWrenpadInternalImage::TWrenpadInternalImage(const TCustomImageList &AImageList, const QString &AName,
                                             int APixelsPerInch)
    : FCount(AImageList.Count()), FWidth(AImageList.Width()), FHeight(AImageList.Height())
{
    Acquire(AName, APixelsPerInch, &AImageList);
}

void TWrenpadInternalImage::Acquire(const QString &AName, int APixelsPerInch,
                                    const TCustomImageList *AImageList)
{
    const QString name = UpperName(AName);
    if (APixelsPerInch <= 0)
        APixelsPerInch = DefaultPixelsPerInch;
    auto &resources = Resources();
    // Each resolution has a strip of its own, so a control on another screen never rescales the
    // strip that a control on this one draws from.
    for (const auto &resource : resources)
        if (resource->Name == name && resource->PixelsPerInch == APixelsPerInch) {
            // The stored count and sizes replace what the constructor was given, so they always
            // describe the strip really drawn from.
            ++resource->UsageCount;
            FImages = resource.get();
            FCount = resource->Count;
            FWidth = resource->Width;
            FHeight = resource->Height;
            return;
        }

    QImage bitmap;
    if (AImageList) {
        bitmap = FromImageList(*AImageList);
    } else {
        bitmap = LoadResource(name);
        if (!bitmap.isNull()) {
            FHeight = bitmap.height();
            // The width follows from the count: a bitmap 144 wide holding 9 images gives 16 each.
            // A count of 0 gives width 0, which the next check treats as no strip.
            FWidth = FCount > 0 ? bitmap.width() / FCount : 0;
        }
    }
    // FImages stays null here, and with a count of 0 Draw returns at once.
    if (bitmap.isNull() || FWidth <= 0 || FHeight <= 0) {
        FCount = 0;
        FWidth = 0;
        FHeight = 0;
        return;
    }
    if (APixelsPerInch != DefaultPixelsPerInch) {
        // With a default of 96, an image 16 wide becomes 16 * 144 / 96 = 24 at 144. If a size
        // comes out as 0, the strip keeps its original size.
        const int width = MulDiv(FWidth, APixelsPerInch, DefaultPixelsPerInch);
        const int height = MulDiv(FHeight, APixelsPerInch, DefaultPixelsPerInch);
        if (width > 0 && height > 0) {
            bitmap = ScaleStrip(bitmap, FCount, FWidth, FHeight, width, height);
            FWidth = width;
            FHeight = height;
        }
    }
    auto resource = std::make_unique<TInternalResource>();
    resource->Name = name;
    resource->PixelsPerInch = APixelsPerInch;
    resource->Bitmap = std::move(bitmap);
    resource->Count = FCount;
    resource->Width = FWidth;
    resource->Height = FHeight;
    resource->UsageCount = 1;
    FImages = resource.get();
    resources.push_back(std::move(resource));
}

// An object without a strip matches no entry. The loop must end after erase, which invalidates the
// iterator.
TWrenpadInternalImage::~TWrenpadInternalImage()
{
    auto &resources = Resources();
    for (auto it = resources.begin(); it != resources.end(); ++it)
        if (it->get() == FImages) {
            if (--(*it)->UsageCount <= 0)
                resources.erase(it);
            return;
        }
}

const QImage *TWrenpadInternalImage::Images() const
{
    return FImages ? &FImages->Bitmap : nullptr;
}

int TWrenpadInternalImage::SharedStripCount()
{
    return int(Resources().size());
}

void TWrenpadInternalImage::Draw(QPainter &ACanvas, int ANumber, int X, int Y, int ALineHeight,
                                 TColor ATransparentColor) const
{
    if (!FImages || ANumber < 0 || ANumber >= FCount)
        return;
    QRect source;
    QRect target;
    if (ALineHeight < FHeight) {
        source = QRect(ANumber * FWidth, (FHeight - ALineHeight) / 2, FWidth, ALineHeight);
        target = QRect(X, Y, FWidth, ALineHeight);
    } else {
        source = QRect(ANumber * FWidth, 0, FWidth, FHeight);
        target = QRect(X, Y + (ALineHeight - FHeight) / 2, FWidth, FHeight);
    }
    if (source.height() <= 0)
        return;
    const QImage *image = &FImages->Bitmap;
    const QColor transparent = ColorToQColor(ATransparentColor);
    if (ATransparentColor != clNone && transparent.isValid()) {
        if (FImages->Masked.isNull() || FImages->MaskedColor != ATransparentColor) {
            QImage masked = FImages->Bitmap.convertToFormat(QImage::Format_ARGB32);
            // Alpha is left out of the comparison, as the converted pixels are opaque while the
            // key holds only the colour.
            const QRgb key = transparent.rgb() & 0x00FFFFFF;
            for (int y = 0; y < masked.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
                for (int x = 0; x < masked.width(); ++x)
                    if ((line[x] & 0x00FFFFFF) == key)
                        line[x] = 0;
            }
            FImages->Masked = masked.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            FImages->MaskedColor = ATransparentColor;
        }
        image = &FImages->Masked;
    }
    ACanvas.drawImage(target, *image, source);
}

QImage TWrenpadInternalImage::GetBitmap(int AImageIndex, TColor ABackgroundColor) const
{
    // At least 1 x 1, because a painter cannot work on a null image; without a strip the result is
    // one background pixel.
    QImage bitmap(qMax(1, FWidth), qMax(1, FHeight), QImage::Format_RGB32);
    const QColor background = ColorToQColor(ABackgroundColor);
    bitmap.fill(background.isValid() ? background : QColor(Qt::white));
    QPainter painter(&bitmap);
    Draw(painter, AImageIndex, 0, 0, FHeight, clFuchsia);
    return bitmap;
}
