// The image view's resampler on an 8000 x 8000 PNG: one zoom step (100 % to 75 %, the whole picture
// resampled by the Lanczos kernel, as the view's zoom out does for the part it shows) within 2x
// `vips resize --kernel lanczos3` of the same file by 0.75. Both run as whole processes from the PNG
// to an uncompressed PPM: ours a fresh run of this program (--resize) that decodes the PNG, resamples
// it and writes the result. Best of three rounds, interleaved; the two pictures are checked to be
// of one size and to agree pixel for pixel within a few levels.
//   bench_ImageView --resize PNG PPM   one zoom step, as timed

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "platform/ImageView.h"
#include "bench/BenchSupport.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double TimeProcess(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(600000))
        return -1;
    const double seconds = benchsupport::Seconds(start);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1;
}

// A picture with edges and gradients in every part, so that the kernel has work everywhere.
bool WritePng(const QString &AFilename, int ASize)
{
    QImage image(ASize, ASize, QImage::Format_RGB32);
    for (int y = 0; y < ASize; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < ASize; ++x)
            line[x] = qRgb((x * 255) / ASize, (y * 255) / ASize, ((x / 37 + y / 53) % 2) * 200 + 20);
    }
    return image.save(AFilename, "PNG", 10);
}

// The mean and the largest difference of the colour channels of two pictures of one size.
bool Agree(const QImage &A, const QImage &B, double &AMean, int &AMax)
{
    if (A.size() != B.size() || A.isNull())
        return false;
    const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    AMax = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            for (int d :
                 {qRed(la[x]) - qRed(lb[x]), qGreen(la[x]) - qGreen(lb[x]), qBlue(la[x]) - qBlue(lb[x])}) {
                sum += std::abs(d);
                AMax = std::max(AMax, std::abs(d));
            }
    }
    AMean = sum / (3.0 * a.width() * a.height());
    return true;
}

constexpr int Size = 8000;
constexpr double Scale = 0.75;

// One zoom step as the goal times it: the PNG decoded, resampled and written as a PPM.
int ResizeOnce(const QString &APng, const QString &APpm)
{
    QImageReader::setAllocationLimit(0);
    const QImage source(APng);
    if (source.isNull())
        return 1;
    const QImage result =
        ResampleImage(source, Scale, QRect(0, 0, int(source.width() * Scale), int(source.height() * Scale)),
                      TImageResampler::Kernel, TImageKernel::Lanczos);
    return result.save(APpm, "PPM") ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--resize") == 0)
        return ResizeOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QImageReader::setAllocationLimit(0);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.png"));
    const QString out = dir.filePath(QStringLiteral("vips.ppm"));
    const QString ourOut = dir.filePath(QStringLiteral("ours.ppm"));
    const std::string goal =
        "one Lanczos zoom step of an 8000 x 8000 PNG against vips resize --kernel lanczos3";
    constexpr int size = Size;
    constexpr double scale = Scale;
    if (!WritePng(png, size)) {
        benchsupport::PrintMissed(goal, "<= 2.00x", "the PNG could not be written");
        return 1;
    }
    double ours = 1e9, peer = 1e9, mean = 0;
    int largest = 0;
    bool ok = true;
    for (int round = 0; round < 3 && ok; ++round) {
        const double p =
            TimeProcess(QStringLiteral("vips"), {QStringLiteral("resize"), png, out, QString::number(scale),
                                                 QStringLiteral("--kernel"), QStringLiteral("lanczos3")});
        if (p < 0) {
            benchsupport::PrintMissed(goal, "<= 2.00x", "vips failed or is missing (libvips-tools)");
            return 1;
        }
        peer = std::min(peer, p);
        const double o =
            TimeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--resize"), png, ourOut});
        if (o < 0) {
            benchsupport::PrintMissed(goal, "<= 2.00x", "our run failed");
            return 1;
        }
        ours = std::min(ours, o);
        if (round == 0) {
            const QImage a(ourOut), b(out);
            // A few levels apart at most on average, and no pixel far off: the kernels' windows and
            // roundings differ a little, a shifted or wrongly scaled picture a lot.
            if (!Agree(a, b, mean, largest) || a.size() != QSize(int(size * scale), int(size * scale)) ||
                mean > 1.0 || largest > 48) {
                benchsupport::Fail("our picture and vips' differ: sizes " + std::to_string(a.width()) + "x" +
                                   std::to_string(a.height()) + " and " + std::to_string(b.width()) + "x" +
                                   std::to_string(b.height()) + ", mean difference " +
                                   benchsupport::Format("%.2f", mean) + ", largest " +
                                   std::to_string(largest));
                ok = false;
            }
        }
    }
    if (!ok) {
        benchsupport::PrintMissed(goal, "<= 2.00x", "a run failed (see above)");
        return 1;
    }
    char figure[200];
    std::snprintf(figure, sizeof figure, "%.2fx (ours %.3f s, vips %.3f s; mean difference %.2f, largest %d)",
                  ours / peer, ours, peer, mean, largest);
    benchsupport::PrintGoal(goal, "<= 2.00x", figure, ours <= 2 * peer);
    return benchsupport::FailureCount() == 0 ? 0 : 1;
}
