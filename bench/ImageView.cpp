// The image view's resampler on an 8000 x 8000 PNG: one zoom step (100 % to 75 %, the whole picture
// resampled by the Lanczos kernel, as the view's zoom out does for the part it shows) within 2x
// `vips resize --kernel lanczos3` of the same file by 0.75. The peer runs as a whole process (decoding
// the PNG and writing its result in its own uncompressed format); ours is timed in the process, the
// PNG decoded and resampled, with the resampling alone printed beside it. Best of three rounds,
// interleaved; both results are checked for their size.

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "platform/ImageView.h"
#include "bench/BenchSupport.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <algorithm>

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.png"));
    const QString out = dir.filePath(QStringLiteral("out.v"));
    const std::string goal =
        "one Lanczos zoom step of an 8000 x 8000 PNG against vips resize --kernel lanczos3";
    constexpr int size = 8000;
    constexpr double scale = 0.75;
    if (!WritePng(png, size)) {
        benchsupport::PrintMissed(goal, "<= 2.00x", "the PNG could not be written");
        return 1;
    }
    double ours = 1e9, resampleOnly = 1e9, peer = 1e9;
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
        const auto start = Clock::now();
        const QImage source(png);
        const auto decoded = Clock::now();
        const QImage result = ResampleImage(source, scale, QRect(0, 0, int(size * scale), int(size * scale)),
                                            TImageResampler::Kernel, TImageKernel::Lanczos);
        ours = std::min(ours, benchsupport::Seconds(start));
        resampleOnly = std::min(resampleOnly, benchsupport::Seconds(decoded));
        if (source.size() != QSize(size, size) ||
            result.size() != QSize(int(size * scale), int(size * scale))) {
            benchsupport::Fail("the resampled picture has the wrong size");
            ok = false;
        }
    }
    if (!ok) {
        benchsupport::PrintMissed(goal, "<= 2.00x", "a run failed (see above)");
        return 1;
    }
    char figure[200];
    std::snprintf(figure, sizeof figure, "%.2fx (ours %.3f s, of it resampling %.3f s; vips %.3f s)",
                  ours / peer, ours, resampleOnly, peer);
    benchsupport::PrintGoal(goal, "<= 2.00x", figure, ours <= 2 * peer);
    return benchsupport::FailureCount() == 0 ? 0 : 1;
}
