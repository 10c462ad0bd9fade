// The PDF view over a generated 500-page document: a search of a common word over all pages (the
// document loaded and searched) within 2x `pdftotext file - | grep -c -i word` with equal counts; one
// page at 200 % (96 pixels per inch) within 1.5x `pdftoppm -r 192 -f N -l N`; and the thumbnails'
// paint of their visible rows for the 500 pages within 1.2x that for 5. The peers run as whole
// processes; the search is timed in the process; the page runs as a whole process on both sides,
// ours a fresh run of this program (--page) that loads the document, paints the page and writes it
// as a PPM as pdftoppm does, the two pictures checked to agree. Each figure is the best of three
// rounds, interleaved.
// Every generated line holds the searched word at most once, so that grep's line count is the number
// of hits.
//   bench_PDFView --page PDF N PPM   page N (from 1) at 200 %, as timed

// goals: 3 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Vosspane.h"
#include "bench/BenchSupport.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *Word = "harbour";

double TimeProcess(const QString &ACommand, QByteArray *AOutput = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    const auto start = Clock::now();
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), ACommand});
    if (!process.waitForStarted(10000) || !process.waitForFinished(600000))
        return -1;
    const double seconds = benchsupport::Seconds(start);
    if (AOutput)
        *AOutput = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1;
}

// APages US-letter pages of 36 lines of words; every third line ends with the searched word.
void WritePdf(const QString &AFilename, int APages)
{
    benchsupport::TLineGenerator lines({"river", "stone", "lantern", "meadow", "copper", "window", "garden",
                                        "signal", "orbit", "velvet", "summit", "thread", "pillar", "canyon"});
    QPdfWriter writer(AFilename);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    for (int page = 0; page < APages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int i = 0; i < 36; ++i) {
            std::string line = lines.Next();
            line.resize(std::min<std::size_t>(line.size(), 70));
            if (i % 3 == 0)
                line += std::string(" ") + Word;
            painter.drawText(QPointF(54, 54 + 19 * i), QString::fromStdString(line));
        }
    }
    painter.end();
}

// The visible rows of thumbnails over the pages of AFilename painted once, the best of ARounds.
double ThumbnailPaint(const QString &AFilename, int ARounds)
{
    TVosspane view;
    view.SetPixelsPerInch(96);
    view.resize(900, 700);
    view.LoadFromFile(AFilename);
    TVosspaneThumbnails thumbnails;
    thumbnails.resize(220, 700);
    thumbnails.SetVosspane(&view);
    thumbnails.show();
    QApplication::processEvents();
    QImage image(thumbnails.viewport()->size(), QImage::Format_RGB32);
    thumbnails.viewport()->render(&image); // the first paint sets the rows up
    double best = 1e9;
    for (int i = 0; i < ARounds; ++i) {
        const auto start = Clock::now();
        thumbnails.viewport()->render(&image);
        best = std::min(best, benchsupport::Seconds(start));
    }
    return best;
}

// The share of pixels whose colour channels differ by more than a quarter of the range between two
// pictures of one size; -1 when the sizes differ.
double FarOff(const QImage &A, const QImage &B)
{
    if (A.size() != B.size() || A.isNull())
        return -1;
    const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
    std::int64_t far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            far += std::abs(qGray(la[x]) - qGray(lb[x])) > 64;
    }
    return double(far) / (double(a.width()) * a.height());
}

// The pixels that are not white: ink.
double Ink(const QImage &A)
{
    const QImage a = A.convertToFormat(QImage::Format_RGB32);
    std::int64_t ink = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            ink += qGray(line[x]) < 192;
    }
    return double(ink) / (double(a.width()) * a.height());
}

// One page as the goal times it: the document loaded, page APage (from 1) painted at 200 % on white,
// written as a PPM.
int PaintOnce(const QString &APdf, int APage, const QString &APpm)
{
    TVosspane view;
    view.SetPixelsPerInch(96);
    view.resize(900, 700);
    view.LoadFromFile(APdf);
    const QSize size(612 * 2 * 96 / 72, 792 * 2 * 96 / 72);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.PaintPage(painter, QRect(QPoint(0, 0), size), APage - 1);
    }
    return image.save(APpm, "PPM") ? 0 : 1;
}

std::string Ratio(double AOurs, double APeer, const char *AOurName, const char *APeerName)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.2fx (%s %.4f s, %s %.4f s)", AOurs / APeer, AOurName, AOurs,
                  APeerName, APeer);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--page") == 0)
        return PaintOnce(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                         QString::fromLocal8Bit(argv[4]));
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.pdf"));
    const QString small = dir.filePath(QStringLiteral("small.pdf"));
    WritePdf(big, 500);
    WritePdf(small, 5);
    const QString searchGoal = "search a common word in 500 pages against pdftotext piped to grep -c -i";
    const QString renderGoal = "one page at 200 %, whole processes, against pdftoppm -r 192 -f N -l N";
    const QString thumbsGoal = "thumbnail paint for 500 pages against 5 pages";

    // The search, with its count checked against the peer's.
    double ours = 1e9, peer = 1e9;
    int count = -1;
    long peerCount = -2;
    bool ok = true;
    const QString peerCommand =
        QStringLiteral("pdftotext \"%1\" - | grep -c -i %2").arg(big, QLatin1String(Word));
    for (int round = 0; round < 3 && ok; ++round) {
        QByteArray output;
        const double p = TimeProcess(peerCommand, &output);
        ok = p > 0;
        peer = std::min(peer, p);
        peerCount = output.trimmed().toLong();
        try {
            TVosspane view;
            view.SetPixelsPerInch(96);
            view.resize(900, 700);
            const auto start = Clock::now();
            view.LoadFromFile(big);
            count = view.SearchAll(QString::fromLatin1(Word), false, false, false, false);
            ours = std::min(ours, benchsupport::Seconds(start));
        } catch (const std::exception &e) {
            benchsupport::Fail(e.what());
            ok = false;
        }
    }
    std::printf("search: ours %d hits, the peer %ld lines\n", count, peerCount);
    if (!ok)
        benchsupport::PrintMissed(searchGoal.toStdString(), "<= 2.00x", "a run failed (see above)");
    else if (count != peerCount)
        benchsupport::PrintMissed(searchGoal.toStdString(), "<= 2.00x",
                                  "counts differ: " + std::to_string(count) + " against " +
                                      std::to_string(peerCount));
    else
        benchsupport::PrintGoal(searchGoal.toStdString(), "<= 2.00x", Ratio(ours, peer, "ours", "peer"),
                                ours <= 2 * peer);

    // One page (page 250) at 200 %: 1632 x 2112 pixels, as the peer's 192 pixels per inch give.
    ok = true;
    ours = 1e9;
    peer = 1e9;
    double farOff = -1, inkOurs = 0, inkPeer = 0;
    const QString pageCommand = QStringLiteral("pdftoppm -r 192 -f 250 -l 250 \"%1\" \"%2\"")
                                    .arg(big, dir.filePath(QStringLiteral("page")));
    const QString ourPage = dir.filePath(QStringLiteral("ours.ppm"));
    const QString ourCommand = QStringLiteral("\"%1\" --page \"%2\" 250 \"%3\"")
                                   .arg(QCoreApplication::applicationFilePath(), big, ourPage);
    for (int round = 0; round < 3 && ok; ++round) {
        const double p = TimeProcess(pageCommand);
        const double o = TimeProcess(ourCommand);
        ok = p > 0 && o > 0;
        peer = std::min(peer, p);
        ours = std::min(ours, o);
        if (ok && round == 0) {
            // pdftoppm names its page after the prefix and the page number.
            const QImage a(ourPage), b(dir.filePath(QStringLiteral("page-250.ppm")));
            farOff = FarOff(a, b);
            inkOurs = Ink(a);
            inkPeer = Ink(b);
            std::printf("page: %.4f of the pixels far off; ink ours %.4f, the peer's %.4f\n", farOff, inkOurs,
                        inkPeer);
        }
    }
    // The same text in the same places: next to no pixel far off, and ink on the page.
    const bool samePage = farOff >= 0 && farOff <= 0.002 && inkPeer > 0.005;
    if (!ok)
        benchsupport::PrintMissed(renderGoal.toStdString(), "<= 1.50x", "a run failed (see above)");
    else if (!samePage)
        benchsupport::PrintMissed(renderGoal.toStdString(), "<= 1.50x",
                                  farOff < 0
                                      ? std::string("the pages differ in size")
                                      : benchsupport::Format("the pages differ (%.4f far off)", farOff));
    else
        benchsupport::PrintGoal(renderGoal.toStdString(), "<= 1.50x", Ratio(ours, peer, "ours", "peer"),
                                ours <= 1.5 * peer);

    // The thumbnails.
    try {
        double many = 1e9, few = 1e9;
        for (int round = 0; round < 3; ++round) {
            many = std::min(many, ThumbnailPaint(big, 3));
            few = std::min(few, ThumbnailPaint(small, 3));
        }
        benchsupport::PrintGoal(thumbsGoal.toStdString(), "<= 1.20x",
                                Ratio(many, few, "500 pages", "5 pages"), many <= 1.2 * few);
    } catch (const std::exception &e) {
        benchsupport::Fail(e.what());
        benchsupport::PrintMissed(thumbsGoal.toStdString(), "<= 1.20x", "a run failed (see above)");
    }
    return benchsupport::FailureCount() == 0 ? 0 : 1;
}
