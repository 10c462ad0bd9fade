// A PDF and an image opened from the command line show in their views: a picture of the window holds
// the PDF's red first page, or both halves of a large two-coloured image; without the PDF library the
// PDF opens as text and shows no red. The zoom buttons of both views show their whole captions.

#include "tests/app/documents/PdfFixtures.h"
#include "tests/e2e/ProgramFixture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

using e2e::WaitMs;

class PdfImageViewTest : public e2e::ProgramFixture
{
protected:
    void TearDown() override
    {
        e2e::ProgramFixture::TearDown();
        qunsetenv("QUILLMATE_WITHOUT");
    }

    // The pixels of the window close to AColour.
    static int CountColour(const QImage &AImage, const QColor &AColour)
    {
        int count = 0;
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0; x < AImage.width(); ++x) {
                const QColor c = AImage.pixelColor(x, y);
                count += std::abs(c.red() - AColour.red()) + std::abs(c.green() - AColour.green()) +
                             std::abs(c.blue() - AColour.blue()) <
                         30;
            }
        return count;
    }

    QImage Grab(const QString &AWindow)
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(WId(AWindow.toULongLong())).toImage() : QImage();
    }

    // Waits until the window shows at least AMinimum pixels of each colour; the last counts.
    QList<int> WaitForColours(const QString &AWindow, const QList<QColor> &AColours, int AMinimum)
    {
        QElapsedTimer timer;
        timer.start();
        QList<int> counts;
        do {
            const QImage image = Grab(AWindow);
            counts.clear();
            bool all = true;
            for (const QColor &colour : AColours) {
                counts << CountColour(image, colour);
                all = all && counts.last() >= AMinimum;
            }
            if (all)
                break;
            QThread::msleep(200);
        } while (timer.elapsed() < WaitMs);
        return counts;
    }

    // Caption text: light and without colour (the slider's accent and the pictures are coloured).
    static bool Ink(const QColor &APixel) { return APixel.hsvSaturation() < 50 && APixel.value() > 170; }

    // The captions of the lowest row of controls of the window: the row of the view's control panel,
    // the lowest line of text in the window (the status bar of a view shows none). Each caption as the
    // columns from its first to its last ink, its words joined (they stand a few pixels apart, the captions
    // of two buttons further); the rows between the view's middle and the window's bottom are looked at.
    static QList<QPair<int, int>> LowestCaptions(const QImage &AShot)
    {
        QList<QPair<int, int>> captions;
        int bottom = -1;
        for (int y = AShot.height() - 1; y >= AShot.height() / 2; --y) {
            bool ink = false;
            for (int x = 0; x < AShot.width() && !ink; ++x)
                ink = Ink(AShot.pixelColor(x, y));
            if (ink && bottom < 0)
                bottom = y;
            if (!ink && bottom >= 0) {
                const int top = y + 1;
                int start = -1;
                int last = -1;
                for (int x = 0; x <= AShot.width(); ++x) {
                    bool column = false;
                    for (int row = top; x < AShot.width() && row <= bottom && !column; ++row)
                        column = Ink(AShot.pixelColor(x, row));
                    if (column) {
                        if (start < 0 || x - last > 8) {
                            if (start >= 0)
                                captions << qMakePair(start, last);
                            start = x;
                        }
                        last = x;
                    }
                }
                if (start >= 0)
                    captions << qMakePair(start, last);
                break;
            }
        }
        return captions;
    }

    QString ThreePagePdf()
    {
        const QString file = QFileInfo(FilesDir()).canonicalFilePath() + QStringLiteral("/three.pdf");
        documents::WritePdfFixture(file, {{QSizeF(612, 792), Qt::red, {QStringLiteral("red page")}},
                                          {QSizeF(612, 792), Qt::white, {QStringLiteral("second")}},
                                          {QSizeF(612, 792), Qt::white, {QStringLiteral("third")}}});
        return file;
    }
};

TEST_F(PdfImageViewTest, PdfShowsItsRedFirstPage)
{
    Start({QStringLiteral("-noini"), ThreePagePdf()});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const QList<int> counts = WaitForColours(window, {Qt::red}, 5000);
    EXPECT_GE(counts.value(0), 5000);
}

TEST_F(PdfImageViewTest, WithoutThePdfLibraryThePdfOpensAsText)
{
    qputenv("QUILLMATE_WITHOUT", "pdf");
    Start({QStringLiteral("-noini"), ThreePagePdf()});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // The window's title names the file as a text document once it is loaded.
    ASSERT_TRUE(WaitForTitle(window, QStringLiteral("three.pdf")).contains(QStringLiteral("three.pdf")));
    // The editor holds the file's own text: what it copies is the PDF's source.
    Click(window, 400, 300);
    Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(Clipboard().startsWith(QStringLiteral("%PDF-"))) << Clipboard().left(40).toStdString();
    const QImage shown = Grab(window);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LT(CountColour(shown, Qt::red), 500);
}

TEST_F(PdfImageViewTest, LargeImageShowsBothHalves)
{
    const QString file = QFileInfo(FilesDir()).canonicalFilePath() + QStringLiteral("/halves.png");
    documents::WriteTwoColourPng(file, 4000, 3000, Qt::blue, Qt::green);
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const QList<int> counts = WaitForColours(window, {Qt::blue, Qt::green}, 3000);
    EXPECT_GE(counts.value(0), 3000);
    EXPECT_GE(counts.value(1), 3000);
}

TEST_F(PdfImageViewTest, ZoomButtonsShowTheirWholeCaptions)
{
    // Each view's panel row from the right: the image view's "... Zoom to fit | 100% | Zoom out |
    // slider | Zoom in | Rotate counterclockwise | Rotate clockwise", the PDF view's "... Zoom in |
    // Zoom out | Actual size | Rotate clockwise | Rotate counterclockwise". A button as narrow as
    // its picture slot shows a few letters of its caption, far less than one word.
    const QString image = QFileInfo(FilesDir()).canonicalFilePath() + QStringLiteral("/halves.png");
    documents::WriteTwoColourPng(image, 300, 200, Qt::blue, Qt::green);
    const struct
    {
        QString File;
        QColor Shown;
        QList<int> FromTheRight;
    } views[] = {{image, Qt::blue, {3, 4, 6}}, {ThreePagePdf(), Qt::red, {4, 5}}};
    for (const auto &view : views) {
        SCOPED_TRACE(view.File.toStdString());
        QProcess *program = Start({QStringLiteral("-noini"), view.File});
        const QString window = WaitForWindow();
        ASSERT_FALSE(window.isEmpty());
        XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
        ASSERT_GE(WaitForColours(window, {view.Shown}, 1000).value(0), 1000);
        const QList<QPair<int, int>> captions = LowestCaptions(SettledScreenshot(window, 5, 5));
        std::string seen;
        for (const auto &caption : captions)
            seen += std::to_string(caption.first) + "-" + std::to_string(caption.second) + " ";
        ASSERT_GT(captions.size(), view.FromTheRight.last()) << seen;
        for (const int fromTheRight : view.FromTheRight) {
            const auto &caption = captions[captions.size() - fromTheRight];
            // "Zoom" alone is wider than 30 pixels.
            EXPECT_GT(caption.second - caption.first + 1, 30) << fromTheRight << ": " << seen;
        }
        Keys(window, {QStringLiteral("alt+F4")});
        ASSERT_TRUE(EndsNormally(program));
    }
}

} // namespace
