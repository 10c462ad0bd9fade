// The previews beside the text in the running program, seen on screen: a Markdown document's code
// blocks in the preview's code colour (and one more after typing one), an SVG picture, and an XML
// document opened with its tree, each row with the picture of its kind of node.

#include "tests/e2e/ProgramFixture.h"

#include "app/framework/Quillmate.DataModule.Images.h"

#include <QImage>

namespace {

using e2e::WaitMs;

// Each test writes a document, starts the program on it with a few settings, and then looks for
// known colours in screenshots of the window. StartWith fixes the window's size, WaitForScreen
// polls until a condition on the picture holds, and RowsWith measures a colour within a range of
// columns. Since the panes lie side by side, the column range tells which pane a colour belongs
// to.
class DocumentPreviewsTest : public e2e::ProgramFixture
{
protected:
    // ASettings is appended under [Options], so it must consist of whole "Key=Value" lines, or be
    // empty for the defaults. The result is empty when no window appeared; callers check that
    // before using it.
    QString StartWith(const QByteArray &ASettings, const QString &AFile)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"), QByteArrayLiteral("[Options]\r\n") + ASettings);
        Start({QStringLiteral("-inipath=") + settings, AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            // A known size keeps the halves and thirds that the tests measure comparable from run
            // to run; the pause leaves time for the new layout to be drawn.
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(800);
        }
        return window;
    }


    // The rows of AImage between the columns that hold a pixel of AColour.
    static int RowsWith(const QImage &AImage, QRgb AColour, int AFromX, int AToX)
    {
        int rows = 0;
        for (int y = 0; y < AImage.height(); ++y) {
            // Pixels are read as QRgb, so the image must have a 32-bit format, and AToX, which is
            // exclusive, must not exceed its width. The comparison masks out the alpha byte. A row
            // counts once however many pixels match, as the inner loop stops at the first.
            const auto *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
            for (int x = AFromX; x < AToX; ++x)
                if ((line[x] & 0xFFFFFF) == (AColour & 0xFFFFFF)) {
                    ++rows;
                    break;
                }
        }
        return rows;
    }

    // Waits until the window's screenshot satisfies ATest; the last one taken.
    QImage WaitForScreen(const QString &AWindow, const std::function<bool(const QImage &)> &ATest)
    {
        QElapsedTimer timer;
        timer.start();
        QImage image;
        while (timer.elapsed() < WaitMs) {
            image = Screenshot(AWindow);
            if (!image.isNull() && ATest(image))
                break;
            QThread::msleep(300);
        }
        // After a timeout this is the last screenshot although it failed ATest, and it may be
        // null. Callers therefore repeat their condition on the result instead of taking its
        // return as success.
        return image;
    }
};

TEST_F(DocumentPreviewsTest, MarkdownCodeBlocksShowInThePreviewBesideTheText)
{
    const QString doc = FilesDir() + QStringLiteral("/doc.md");
    WriteFile(doc, "# Title\n\n```\nfirst block\n```\n");
    const QString window = StartWith(
        "MarkdownPreviewUseEditorColors=False\r\nMarkdownPreviewCodeBackgroundColor=clFuchsia\r\n", doc);
    ASSERT_FALSE(window.isEmpty());
    // The same colour as clFuchsia in the settings above: full red and blue, no green.
    const QRgb magenta = qRgb(255, 0, 255);
    QImage image = WaitForScreen(window, [&](const QImage &AImage) {
        return RowsWith(AImage, magenta, AImage.width() / 2, AImage.width()) > 0;
    });
    ASSERT_FALSE(image.isNull());
    // Kept as the baseline: the second block shows only as more rows of the same colour.
    const int before = RowsWith(image, magenta, image.width() / 2, image.width());
    EXPECT_GT(before, 0) << "the code block in the preview at the right";
    // Stopping at 45 percent, column 450 of 1000, leaves a gap before the middle, where the two
    // panes meet.
    EXPECT_EQ(RowsWith(image, magenta, 0, image.width() * 45 / 100), 0) << "the editor's half shows no code colour";

    // A second block typed at the end of the text.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("200"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Keys(window, {QStringLiteral("ctrl+End")});
    // The leading line break sets the new fence off from the first block with an empty line.
    Type(window, QStringLiteral("\n```\nsecond\nblock\n```\n"));
    image = WaitForScreen(window, [&](const QImage &AImage) {
        return RowsWith(AImage, magenta, AImage.width() / 2, AImage.width()) > before;
    });
    EXPECT_GT(RowsWith(image, magenta, image.width() / 2, image.width()), before);
}

TEST_F(DocumentPreviewsTest, AnSvgPictureShowsBesideItsText)
{
    const QString pic = FilesDir() + QStringLiteral("/pic.svg");
    WriteFile(pic, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                   "<rect width=\"100\" height=\"100\" fill=\"#FF0000\"/></svg>\n");
    const QString window = StartWith(QByteArray(), pic);
    ASSERT_FALSE(window.isEmpty());
    const QRgb red = qRgb(255, 0, 0);
    const QImage image = WaitForScreen(window, [&](const QImage &AImage) {
        // The square is 100 units high, so more than 20 rows means a real area of red and not a
        // thin line, while leaving room for scaling.
        return RowsWith(AImage, red, AImage.width() / 2, AImage.width()) > 20;
    });
    EXPECT_GT(RowsWith(image, red, image.width() / 2, image.width()), 20);
}

TEST_F(DocumentPreviewsTest, AnXmlDocumentOpensWithItsTree)
{
    const QString xml = FilesDir() + QStringLiteral("/a.xml");
    WriteFile(xml, "<a x=\"1\"><b/><c>text</c></a>\n");
    // The element image's most saturated colour, as the tree draws it.
    TDataModuleImages images;
    const QImage element = images.ImageListXMLTree16->Image(1).convertToFormat(QImage::Format_ARGB32);
    QRgb mark = 0;
    int best = -1;
    for (int y = 0; y < element.height(); ++y)
        for (int x = 0; x < element.width(); ++x) {
            const QColor c = QColor::fromRgba(element.pixel(x, y));
            // Only opaque pixels qualify, because a translucent one is blended with the background
            // and its own colour never reaches the screen. Saturation runs from 0 for grey to 255;
            // (40, 110, 200) gives 255 * 160 / 200 = 204. Of equal pixels the first wins.
            if (c.alpha() == 255 && c.hsvSaturation() > best) {
                best = c.hsvSaturation();
                mark = c.rgb();
            }
        }
    // Zero would mean only greys, which text and borders could show as well; -1 would mean no
    // opaque pixel at all.
    ASSERT_GT(best, 0);
    const QString window = StartWith("XMLTreeVisible=True\r\n", xml);
    ASSERT_FALSE(window.isEmpty());
    const QImage image = WaitForScreen(window, [&](const QImage &AImage) {
        return RowsWith(AImage, mark, 0, AImage.width() / 3) > 0;
    });
    EXPECT_GT(RowsWith(image, mark, 0, image.width() / 3), 0) << "node images in the tree at the left";
    // The colour must be missing from the right half, or the match at the left would say nothing
    // about the tree.
    EXPECT_EQ(RowsWith(image, mark, image.width() / 2, image.width()), 0);
}

TEST_F(DocumentPreviewsTest, EachXmlTreeRowShowsThePictureOfItsKind)
{
    const QString xml = FilesDir() + QStringLiteral("/kinds.xml");
    WriteFile(xml, "<a x=\"1\">\n<b/>\n</a>\n");
    const QString window = StartWith("XMLTreeVisible=True\r\n", xml);
    ASSERT_FALSE(window.isEmpty());
    // The rows a (element), x (attribute) and b (element): the element's blue E twice, the
    // attribute's green A once.
    const QRgb element = qRgb(40, 110, 200), attribute = qRgb(40, 160, 70);
    // Counts unbroken vertical runs of a colour in the left third, one run per picture. Each
    // one-pixel-high strip gives RowsWith 0 or 1, and only a change from without to with adds to
    // the count: rows 0 1 1 0 1 make 2.
    const auto bands = [](const QImage &AImage, QRgb AColour) {
        int count = 0;
        bool inside = false;
        for (int y = 0; y < AImage.height(); ++y) {
            const bool has =
                RowsWith(AImage.copy(0, y, AImage.width() / 3, 1), AColour, 0, AImage.width() / 3) > 0;
            count += has && !inside;
            inside = has;
        }
        return count;
    };
    // The sum only tells when to stop waiting, as three element rows would satisfy it too; the
    // separate counts below check the kinds.
    const QImage image = WaitForScreen(
        window, [&](const QImage &AImage) { return bands(AImage, element) + bands(AImage, attribute) >= 3; });
    EXPECT_EQ(bands(image, element), 2) << "element rows";
    EXPECT_EQ(bands(image, attribute), 1) << "attribute rows";
}

} // namespace
