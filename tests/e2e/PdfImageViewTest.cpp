// A PDF and an image opened from the command line show in their views: a picture of the window holds
// the PDF's red first page, or both halves of a large two-coloured image; without the PDF library the
// PDF opens as text and shows no red.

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

} // namespace
