/*
 * Scales images with a choice of filters and shows them in a widget that is panned with the left
 * mouse button. ResampleImage works one axis at a time: ImageViewBuildTaps lists the source pixels
 * and weights of each output column and row, then a horizontal pass fills a float buffer and a
 * vertical pass sums its rows into the result, both spread over threads. TImage32 asks for the
 * visible part of the scaled bitmap and keeps it in a cache. paintEvent renews the cache when the
 * part or the scale differs; a change of bitmap, resampler or kernel has to drop it through
 * InvalidateCache.
 */
#include "platform/ImageView.h"

#include "platform/Rtl.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double ImageViewPi = 3.14159265358979323846;

double ImageViewSinc(double AX)
{
    // At zero the quotient would be 0/0; its limit is 1.
    if (std::abs(AX) < 1e-9)
        return 1.0;
    const double x = AX * ImageViewPi;
    return std::sin(x) / x;
}

// A kernel's reach on either side of the sample, in source pixels at scale 1.
double ImageViewKernelSupport(TImageKernel AKernel)
{
    switch (AKernel) {
    case TImageKernel::Box:
        return 0.5;
    case TImageKernel::Linear:
    case TImageKernel::Cosine:
    case TImageKernel::Hermite:
        return 1.0;
    case TImageKernel::Cubic:
    case TImageKernel::Mitchell:
    case TImageKernel::Spline:
    case TImageKernel::Gaussian:
        return 2.0;
    default:
        return 3.0; // the windowed sincs
    }
}

// The weights need not add up to 1, as ImageViewBuildTaps divides by their sum. AX is the distance
// from the sample in kernel units, and the sign does not matter.
double ImageViewKernelWeight(TImageKernel AKernel, double AX)
{
    const double x = std::abs(AX);
    const double support = ImageViewKernelSupport(AKernel);
    if (x > support)
        return 0.0;
    const double window = x / support; // 0 .. 1 across the reach of a windowed sinc
    switch (AKernel) {
    case TImageKernel::Box:
        return 1.0;
    case TImageKernel::Linear:
        return 1.0 - x;
    case TImageKernel::Cosine:
        return (std::cos(ImageViewPi * x) + 1.0) / 2.0;
    case TImageKernel::Hermite:
        return (2.0 * x - 3.0) * x * x + 1.0;
    // Passes through the source pixels: 1 at distance 0, 0 at 1 and 2. Halfway between two pixels
    // the weights are 0.5625 at 0.5 and -0.0625 at 1.5, which add up to 1 over the four
    // neighbours. The negative part sharpens edges and can overshoot.
    case TImageKernel::Cubic: {
        const double a = -0.5;
        if (x <= 1.0)
            return (a + 2.0) * x * x * x - (a + 3.0) * x * x + 1.0;
        return a * x * x * x - 5.0 * a * x * x + 8.0 * a * x - 4.0 * a;
    }
    // Gives 0.889 at distance 0 and 0.056 at 1, so even a sample right on a pixel takes in a
    // little of its neighbours and comes out slightly softer.
    case TImageKernel::Mitchell: {
        const double b = 1.0 / 3.0, c = 1.0 / 3.0;
        if (x < 1.0)
            return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6.0;
    }
    // 2/3 at distance 0 and 1/6 at 1; it has no negative part, so it blurs but cannot overshoot.
    case TImageKernel::Spline:
        if (x < 1.0)
            return 2.0 / 3.0 + 0.5 * x * x * x - x * x;
        return std::pow(2.0 - x, 3.0) / 6.0;
    // Cut off at distance 2, where the curve has fallen to about 0.0003.
    case TImageKernel::Gaussian:
        return std::exp(-2.0 * x * x);
    case TImageKernel::Hann:
        return ImageViewSinc(x) * (0.5 + 0.5 * std::cos(ImageViewPi * window));
    case TImageKernel::Hamming:
        return ImageViewSinc(x) * (0.54 + 0.46 * std::cos(ImageViewPi * window));
    case TImageKernel::Blackman:
        return ImageViewSinc(x) *
               (0.42 + 0.5 * std::cos(ImageViewPi * window) + 0.08 * std::cos(2.0 * ImageViewPi * window));
    // Equals the Hann case, since the squared cosine of half an angle is 0.5 + 0.5 * cos of the
    // angle.
    case TImageKernel::Albrecht:
        return ImageViewSinc(x) * std::pow(std::cos(ImageViewPi * window / 2.0), 2.0);
    case TImageKernel::Sinsh:
        return ImageViewSinc(x) * (1.0 - window * window);
    case TImageKernel::Lanczos:
    default:
        return ImageViewSinc(x) * ImageViewSinc(x / support);
    }
}

// The source taps and weights of each device sample along one axis.
struct TImageViewTaps
{
    // Sample i owns the entries First[i] up to First[i] + Count[i] (excluded) of Index and Weight,
    // which hold the taps of all samples one after another.
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<int> Index;
    std::vector<float> Weight;
    // The lowest and highest source index in use; ResampleImage takes from them which source rows
    // to read.
    int MinSource = 0;
    int MaxSource = 0;
};

// AStart counts in pixels of the scaled image. AScale and ASourceLength must be above 0, which
// ResampleImage checks before it calls.
TImageViewTaps ImageViewBuildTaps(int AStart, int ALength, double AScale, int ASourceLength,
                                  TImageResampler AResampler, TImageKernel AKernel)
{
    TImageViewTaps taps;
    taps.First.resize(std::size_t(ALength));
    taps.Count.resize(std::size_t(ALength));
    // An inverted range, so that the first tap sets both ends.
    taps.MinSource = ASourceLength;
    taps.MaxSource = -1;
    TImageKernel kernel = AKernel;
    bool widen = true;
    // AKernel counts for TImageResampler::Kernel alone; the other modes put their own kernel in
    // its place.
    switch (AResampler) {
    case TImageResampler::Nearest:
        kernel = TImageKernel::Box;
        widen = false;
        break;
    case TImageResampler::Draft:
        kernel = TImageKernel::Box;
        break;
    case TImageResampler::Linear:
        kernel = TImageKernel::Linear;
        break;
    case TImageResampler::Kernel:
        break;
    }
    // Shrinking widens the kernel over the source pixels one device pixel covers.
    const double stretch = widen ? std::max(1.0, 1.0 / AScale) : 1.0;
    // At scale 0.25 a Lanczos kernel is stretched by 4 and reaches 12 source pixels to either side
    // instead of 3.
    const double support = ImageViewKernelSupport(kernel) * stretch;
    for (int i = 0; i < ALength; ++i) {
        // Pixel centres lie at half positions, hence both halves. At scale 0.5 device pixel 0 has
        // its centre at 0.5 / 0.5 - 0.5 = 0.5, midway between source pixels 0 and 1. Without the
        // shift the image would move as the scale changes.
        const double center = (AStart + i + 0.5) / AScale - 0.5;
        taps.First[std::size_t(i)] = int(taps.Index.size());
        if (AResampler == TImageResampler::Nearest) {
            const int s = std::clamp(int(std::floor(center + 0.5)), 0, ASourceLength - 1);
            taps.Index.push_back(s);
            taps.Weight.push_back(1.0f);
        } else {
            // Rounded outwards, so no pixel within reach is missed; those beyond it get weight 0
            // and are skipped below.
            const int low = int(std::floor(center - support)), high = int(std::ceil(center + support));
            double total = 0;
            const std::size_t begin = taps.Index.size();
            for (int s = low; s <= high; ++s) {
                const double weight = ImageViewKernelWeight(kernel, (s - center) / stretch);
                if (weight == 0.0)
                    continue;
                // Taps beyond the border use the border pixel again, so the image does not fade at
                // its edges. One index may therefore occur several times for a sample.
                taps.Index.push_back(std::clamp(s, 0, ASourceLength - 1));
                taps.Weight.push_back(float(weight));
                total += weight;
            }
            // Should no pixel get a weight, the nearest one is taken whole; that keeps Count at 1
            // or more and the division below away from zero.
            if (taps.Index.size() == begin) {
                taps.Index.push_back(std::clamp(int(std::floor(center + 0.5)), 0, ASourceLength - 1));
                taps.Weight.push_back(1.0f);
                total = 1.0;
            }
            // Makes the weights add up to 1, so flat areas keep their brightness. Linear at scale
            // 0.5 with centre 0.5 finds 0.25, 0.75, 0.75, 0.25 with sum 2, which become 0.125,
            // 0.375, 0.375, 0.125.
            for (std::size_t k = begin; k < taps.Weight.size(); ++k)
                taps.Weight[k] = float(taps.Weight[k] / total);
        }
        taps.Count[std::size_t(i)] = int(taps.Index.size()) - taps.First[std::size_t(i)];
        for (int k = taps.First[std::size_t(i)]; k < int(taps.Index.size()); ++k) {
            taps.MinSource = std::min(taps.MinSource, taps.Index[std::size_t(k)]);
            taps.MaxSource = std::max(taps.MaxSource, taps.Index[std::size_t(k)]);
        }
    }
    return taps;
}

} // namespace

// Ignores case and surrounding blanks. Any other name, an empty one included, gives Kernel.
TImageResampler ImageResamplerOfName(const QString &AName)
{
    const QString name = AName.trimmed().toLower();
    if (name == QLatin1String("nearest"))
        return TImageResampler::Nearest;
    if (name == QLatin1String("draft"))
        return TImageResampler::Draft;
    if (name == QLatin1String("linear"))
        return TImageResampler::Linear;
    return TImageResampler::Kernel;
}

TImageKernel ImageKernelOfName(const QString &AName)
{
    // The position in this list is cast to TImageKernel, so the order here must match the order of
    // the enumeration; a new kernel has to go into both at the same place.
    static const char *const names[] = {"albrecht", "blackman", "box",   "cosine",  "cubic",
                                        "gaussian", "hamming",  "hann",  "hermite", "lanczos",
                                        "linear",   "mitchell", "sinsh", "spline"};
    const QString name = AName.trimmed().toLower();
    for (int i = 0; i < int(std::size(names)); ++i)
        if (name == QLatin1String(names[i]))
            return TImageKernel(i);
    return TImageKernel::Lanczos;
}

// Runs AWork over [0, ACount) in parts on the machine's cores (one part for small counts); each part
// gets a range [begin, end) of its own.
template <typename TWork> static void ImageViewInParallel(int ACount, const TWork &AWork)
{
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    const int parts = std::clamp(ACount / 64, 1, cores);
    if (parts == 1) {
        AWork(0, ACount);
        return;
    }
    std::vector<std::thread> threads;
    // Rounded up so that the parts cover everything: 200 rows on enough cores make 3 parts of 67,
    // 67 and 66.
    const int size = (ACount + parts - 1) / parts;
    for (int begin = size; begin < ACount; begin += size)
        threads.emplace_back([&AWork, begin, end = std::min(ACount, begin + size)] { AWork(begin, end); });
    // The calling thread does the first part itself, so one thread fewer is started.
    AWork(0, std::min(ACount, size));
    // AWork refers to locals of the caller, so no thread may outlive this call.
    for (std::thread &thread : threads)
        thread.join();
}

// ADeviceRect is given in pixels of the scaled image, and the result has its size. A null source,
// an empty rectangle or a scale not above 0 gives a null image.
QImage ResampleImage(const QImage &ASource, double AScale, const QRect &ADeviceRect,
                     TImageResampler AResampler, TImageKernel AKernel)
{
    if (ASource.isNull() || ADeviceRect.isEmpty() || AScale <= 0)
        return QImage();
    // With premultiplied colours a transparent pixel adds nothing to the sums, so its hidden
    // colour does not bleed into the edges of visible shapes.
    const QImage source = ASource.format() == QImage::Format_ARGB32_Premultiplied
                              ? ASource
                              : ASource.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int outWidth = ADeviceRect.width(), outHeight = ADeviceRect.height();
    const TImageViewTaps columns =
        ImageViewBuildTaps(ADeviceRect.left(), outWidth, AScale, source.width(), AResampler, AKernel);
    const TImageViewTaps rows =
        ImageViewBuildTaps(ADeviceRect.top(), outHeight, AScale, source.height(), AResampler, AKernel);
    // Horizontal pass over the source rows the vertical pass needs.
    const int rowFirst = rows.MinSource, rowCount = rows.MaxSource - rows.MinSource + 1;
    const std::size_t stride = std::size_t(outWidth) * 4;
    // Holds just the source rows in use, as four floats per output pixel in the order alpha, red,
    // green, blue.
    std::vector<float> middle(std::size_t(rowCount) * stride);
    ImageViewInParallel(rowCount, [&](int ABegin, int AEnd) {
        for (int r = ABegin; r < AEnd; ++r) {
            // constScanLine does not detach the image, so the threads can read it together; each
            // writes its own rows of the middle and needs no lock.
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(rowFirst + r));
            float *out = middle.data() + std::size_t(r) * stride;
            for (int x = 0; x < outWidth; ++x) {
                float a = 0, red = 0, green = 0, blue = 0;
                const int first = columns.First[std::size_t(x)], count = columns.Count[std::size_t(x)];
                for (int k = 0; k < count; ++k) {
                    const QRgb pixel = line[columns.Index[std::size_t(first + k)]];
                    const float w = columns.Weight[std::size_t(first + k)];
                    a += w * float(qAlpha(pixel));
                    red += w * float(qRed(pixel));
                    green += w * float(qGreen(pixel));
                    blue += w * float(qBlue(pixel));
                }
                // Stored without rounding or clamping: negative values and overshoots must reach
                // the vertical pass, or the second filter would work on distorted input.
                out[4 * x] = a;
                out[4 * x + 1] = red;
                out[4 * x + 2] = green;
                out[4 * x + 3] = blue;
            }
        }
    });
    // Vertical pass: each output row sums whole rows of the middle, which are read in order.
    QImage result(outWidth, outHeight, QImage::Format_ARGB32_Premultiplied);
    // Adds a half so that the cut to int rounds: 127.6 becomes 128. Undershoots become 0,
    // overshoots 255.
    auto clampByte = [](float AValue) { return int(std::clamp(AValue + 0.5f, 0.0f, 255.0f)); };
    uchar *const bits = result.bits(); // detached once, before the threads write their rows
    const qsizetype bytesPerLine = result.bytesPerLine();
    ImageViewInParallel(outHeight, [&](int ABegin, int AEnd) {
        // One buffer per part, so the threads do not share it.
        std::vector<float> sum(stride);
        for (int y = ABegin; y < AEnd; ++y) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            const int first = rows.First[std::size_t(y)], count = rows.Count[std::size_t(y)];
            for (int k = 0; k < count; ++k) {
                // Tap indices count from the top of the source, while the middle begins at
                // rowFirst.
                const float *in =
                    middle.data() + std::size_t(rows.Index[std::size_t(first + k)] - rowFirst) * stride;
                const float w = rows.Weight[std::size_t(first + k)];
                for (std::size_t i = 0; i < stride; ++i)
                    sum[i] += w * in[i];
            }
            auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
            for (int x = 0; x < outWidth; ++x) {
                const float *v = sum.data() + 4 * std::size_t(x);
                const int alpha = clampByte(v[0]);
                // A premultiplied colour may not exceed its alpha, but overshoot can bring it
                // there: red 104 with alpha 100 is stored as 100.
                line[x] = qRgba(std::min(clampByte(v[1]), alpha), std::min(clampByte(v[2]), alpha),
                                std::min(clampByte(v[3]), alpha), alpha);
            }
        }
    });
    return result;
}

// The control

TImage32::TImage32(QWidget *AParent) : QWidget(AParent)
{
    // Qt then leaves out erasing the background, which relies on paintEvent filling the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::SizeAllCursor);
}

// Throws when the file cannot be read; the bitmap shown before stays in place.
void TImage32::LoadFromFile(const QString &AFilename)
{
    QImageReader reader(AFilename);
    // Applies the orientation stored in the file, such as that of a photo taken upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw Exception(
            QStringLiteral("Cannot load the image \"%1\": %2").arg(AFilename, reader.errorString()));
    SetBitmap(image);
}

void TImage32::SetBitmap(const QImage &AImage)
{
    // Converted once here, so that ResampleImage need not convert on every repaint. Scale and
    // offset stay as they were.
    FBitmap = AImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    InvalidateCache();
    update();
}

// Quarter turns, clockwise for positive numbers; 5 turns equal 1, and -1 turns back. The offset is
// left alone although width and height may swap.
void TImage32::Rotate(int ATurns)
{
    if (FBitmap.isNull())
        return;
    FBitmap = FBitmap.transformed(QTransform().rotate(90.0 * (ATurns % 4)));
    InvalidateCache();
    update();
}

void TImage32::SetScale(double AValue)
{
    if (AValue <= 0 || AValue == FScale)
        return;
    FScale = AValue;
    InvalidateCache();
    update();
    // Called last, when scale and cache are up to date, so the handler may set a new offset right
    // away.
    if (OnScaleChange)
        OnScaleChange();
}

// The cache is kept: paintEvent compares the visible part, which does not change while the whole
// image stays inside the window, and then merely draws it elsewhere.
void TImage32::SetOffset(const QPoint &AValue)
{
    if (AValue == FOffset)
        return;
    FOffset = AValue;
    update();
}

// The cache holds the image without the background, so a new colour needs just a repaint.
void TImage32::SetColor(const QColor &AValue)
{
    FColor = AValue;
    update();
}

void TImage32::SetResampler(TImageResampler AValue)
{
    FResampler = AValue;
    InvalidateCache();
    update();
}

void TImage32::SetKernel(TImageKernel AValue)
{
    FKernel = AValue;
    InvalidateCache();
    update();
}

// Needed for changes that paintEvent cannot notice itself, as it compares no more than the part
// and the scale.
void TImage32::InvalidateCache()
{
    FCache = QImage();
    FCacheRect = QRect();
    FCacheScale = 0;
}

void TImage32::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FColor);
    if (FBitmap.isNull())
        return;
    // The scaled bitmap's rectangle in its own device coordinates, cut to the window.
    const QSize scaled(int(std::lround(FBitmap.width() * FScale)),
                       int(std::lround(FBitmap.height() * FScale)));
    const QRect placed(FOffset, scaled);
    const QRect shown = placed.intersected(rect());
    if (shown.isEmpty())
        return;
    // From widget to image coordinates. A scaled image of 500 x 400 at offset (-100, 20) in a
    // window of 300 x 200 shows (0, 20) with size 300 x 180, which is the part at (100, 0) of the
    // same size.
    const QRect part = shown.translated(-FOffset);
    if (FCache.isNull() || FCacheRect != part || FCacheScale != FScale) {
        // At scale 1 the pixels are copied as they are; a softening kernel such as Mitchell would
        // blur them even there.
        FCache =
            FScale == 1.0 ? FBitmap.copy(part) : ResampleImage(FBitmap, FScale, part, FResampler, FKernel);
        FCacheRect = part;
        FCacheScale = FScale;
    }
    painter.drawImage(shown.topLeft(), FCache);
}

void TImage32::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    if (OnResize)
        OnResize();
}

// Reports the size on showing too, so the owner can place the image even when no resize comes with
// it.
void TImage32::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    if (OnResize)
        OnResize();
}

void TImage32::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    FPanning = true;
    FPanStart = AEvent->position().toPoint();
    // The offset at the press; mouseMoveEvent works from it and FPanStart.
    FPanOffset = FOffset;
}

void TImage32::mouseMoveEvent(QMouseEvent *AEvent)
{
    // Computed from the press, not from the last move, so no error adds up. Offset (10, 10),
    // pressed at (100, 100) and moved to (130, 90), gives (40, 0).
    if (FPanning)
        SetOffset(FPanOffset + AEvent->position().toPoint() - FPanStart);
}

void TImage32::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // Releasing another button during a pan does not end it.
    if (AEvent->button() == Qt::LeftButton)
        FPanning = false;
}
