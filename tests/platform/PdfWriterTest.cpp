// The PDF writer: files that the poppler tools read back (pages, sizes, text), valid cross-reference
// offsets, fonts embedded once, and drawings without a direct form kept as images.

#include "platform/PdfWriter.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a tool to its end and returns its standard output followed by its error output, so that a
// failed check can print the tool's own message. A missing tool is recorded as a failure without
// stopping the test. AExitCode receives -1 after a crash.
QString RunTool(const QString &AProgram, const QStringList &AArguments, int *AExitCode = nullptr)
{
    if (QStandardPaths::findExecutable(AProgram).isEmpty())
        ADD_FAILURE() << AProgram.toStdString() << " is not installed: run scripts/install-deps";
    QProcess process;
    process.start(AProgram, AArguments);
    process.waitForFinished(60000);
    if (AExitCode)
        *AExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// APage 0 reads the whole document; a positive page is given as both first and last page. The
// -layout option keeps the text in its physical arrangement, which the check of top before bottom
// relies on, and "-" sends the result to standard output.
QString PdfText(const QString &AFile, int APage = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (APage > 0)
        arguments << QStringLiteral("-f") << QString::number(APage) << QStringLiteral("-l")
                  << QString::number(APage);
    arguments << AFile << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), arguments);
}

QString Info(const QString &AFile)
{
    return RunTool(QStringLiteral("pdfinfo"), {AFile});
}

// Gives -1 when pdfinfo prints no page count, for instance for a file it cannot read, so that no
// expected count matches by chance.
int Pages(const QString &AFile)
{
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Info(AFile));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The size is in points, so its size in pixels follows the resolution of the device it is painted
// on.
QFont Mono(int APointSize = 10)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(APointSize);
    return font;
}

// A font with glyphs for every character of the text, or an empty family when none is installed.
QString FamilyWithGlyphs(const QString &AText)
{
    for (const QString &family : QFontDatabase::families()) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        // A non-empty "glyf" table means TrueType outlines. Fonts with another outline format are
        // passed over even if they have the characters, because the tests expect embedded TrueType
        // faces.
        bool all = raw.isValid() && !raw.fontTable("glyf").isEmpty();
        for (QChar c : AText)
            all = all && (c.isSpace() || raw.supportsCharacter(c));
        if (all)
            return family;
    }
    return {};
}

class PdfWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a path
        // without a directory. The directory and the files in it go away with the fixture.
        ASSERT_TRUE(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("out.pdf"));
    }

    QTemporaryDir FDir;
    QString FFile;
};

TEST_F(PdfWriterTest, PagesSizesAndTextReadBack)
{
    struct TCase
    {
        QPageSize::PageSizeId Size;
        int Dpi;
        QString Expected;
    };
    // pdfinfo names A4 by itself; Letter is checked in points, 8.5 * 72 = 612 by 11 * 72 = 792.
    // The two resolutions show that the page size does not depend on the dpi.
    const std::vector<TCase> cases{{QPageSize::A4, 300, QStringLiteral("(A4)")},
                                   {QPageSize::Letter, 600, QStringLiteral("612 x 792 pts")}};
    for (const TCase &c : cases) {
        TPdfWriter pdf(FFile);
        pdf.SetPageLayout(QPageLayout(QPageSize(c.Size), QPageLayout::Portrait, QMarginsF(20, 30, 20, 30)));
        pdf.SetResolution(c.Dpi);
        pdf.SetTitle(QStringLiteral("Grüße"));
        {
            // The painter ends with this block while the writer lives on. The file must be
            // complete by then, since the tools read it further down in the same turn of the loop.
            QPainter painter(&pdf);
            painter.setFont(Mono());
            EXPECT_EQ(painter.device()->logicalDpiY(), c.Dpi);
            for (int page = 1; page <= 3; ++page) {
                // Beginning to paint opens page 1, so NewPage is called for the second and third
                // page alone; a call before the first would give four pages. The same painter goes
                // on with its font across pages.
                if (page > 1) {
                    EXPECT_TRUE(pdf.NewPage());
                }
                painter.drawText(QPointF(0, 100), QStringLiteral("page %1 top").arg(page));
                painter.drawText(QPointF(pdf.width() / 2, pdf.height() - 10),
                                 QStringLiteral("bottom%1").arg(page));
            }
            EXPECT_EQ(pdf.PageCount(), 3);
        }
        EXPECT_TRUE(pdf.ErrorString().isEmpty());
        const QString info = Info(FFile);
        EXPECT_TRUE(info.contains(c.Expected)) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Grüße"))))
            << info.toStdString();
        EXPECT_EQ(Pages(FFile), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfText(FFile, page);
            EXPECT_TRUE(text.contains(QStringLiteral("page %1 top").arg(page))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("bottom%1").arg(page))) << text.toStdString();
            // The top line stands above the bottom one: the page is not upside down.
            EXPECT_LT(text.indexOf(QStringLiteral("top")), text.indexOf(QStringLiteral("bottom")))
                << text.toStdString();
        }
    }
}

TEST_F(PdfWriterTest, NonAsciiTextAndBoldRunsReadBackWithEachFaceOnce)
{
    // DejaVu Sans has the Latin letters in both weights; the CJK ones come from a fallback face.
    const QString text = QStringLiteral("Grüße ł 日本");
    if (FamilyWithGlyphs(QStringLiteral("日本")).isEmpty())
        GTEST_FAIL() << "no installed TrueType font has CJK glyphs: install the Debian package "
                        "\"fonts-droid-fallback\" (scripts/install-deps)";
    {
        TPdfWriter pdf(FFile);
        pdf.SetResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(12);
        for (int row = 0; row < 40; ++row) {
            // Odd rows are bold, so the face changes 39 times; a writer that embedded a font at
            // each change would show far more than three fonts.
            font.setBold(row % 2 == 1);
            painter.setFont(font);
            painter.drawText(QPointF(50, 100 + 60 * row), QStringLiteral("%1 %2").arg(text).arg(row));
        }
    }
    const QString read = PdfText(FFile);
    EXPECT_EQ(read.count(text), 40) << read.toStdString();
    // Each face is embedded once, as a subset: regular, bold and the CJK fallback at least.
    const QStringList fonts = RunTool(QStringLiteral("pdffonts"), {FFile}).split(QLatin1Char('\n')).mid(2);
    QStringList names;
    for (const QString &line : fonts)
        if (!line.trimmed().isEmpty()) {
            names << line.section(QLatin1Char(' '), 0, 0);
            EXPECT_TRUE(line.contains(QStringLiteral("CID TrueType"))) << line.toStdString();
            // The three columns are embedded, subset and Unicode map; the last is what lets a
            // reader turn glyph numbers back into text.
            EXPECT_TRUE(line.contains(QStringLiteral("yes yes yes"))) << line.toStdString();
        }
    EXPECT_GE(names.size(), 3) << names.join(QLatin1Char(' ')).toStdString();
    // A subset name is a tag, a plus sign and the font name. Filtering from the plus sign on finds
    // a second copy of the bold face even under another tag.
    EXPECT_EQ(names.filter(QStringLiteral("+DejaVuSansBold")).size(), 1)
        << names.join(QLatin1Char(' ')).toStdString();
    // removeDuplicates returns how many entries it removed, so 0 means that no full name occurs
    // twice.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST_F(PdfWriterTest, EveryPrintableLatinCharacterReadsBack)
{
    // Glyph numbers whose bytes are a parenthesis, a backslash or a carriage return among them.
    QString text;
    // 0x21 to 0x7E are 94 characters, which is why the text is cut at 94 below: the first row
    // holds the ASCII part, the second the 64 letters and signs from 0xC0 to 0xFF.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        text += QChar(c);
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        text += QChar(c);
    // Glyph numbers belong to the font, so a second family can put other bytes into the written
    // strings for the same text.
    for (const QString &family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")}) {
        {
            TPdfWriter pdf(FFile);
            pdf.SetResolution(300);
            QPainter painter(&pdf);
            QFont font(family);
            // At 6 points a monospaced glyph is about 3.6 points wide, so the row of 94 takes
            // roughly 340 points.
            font.setPointSize(6);
            painter.setFont(font);
            painter.drawText(QPointF(10, 100), text.left(94));
            painter.drawText(QPointF(10, 200), text.mid(94));
        }
        const QString read = PdfText(FFile);
        EXPECT_TRUE(read.contains(text.left(94))) << family.toStdString() << ": " << read.toStdString();
        EXPECT_TRUE(read.contains(text.mid(94))) << family.toStdString() << ": " << read.toStdString();
    }
}

TEST_F(PdfWriterTest, CharactersTheFontLacksComeFromAFallbackFace)
{
    // Liberation Mono has no CJK glyphs; the characters come from another installed face, if any has them.
    const QString cjk = QStringLiteral("日本");
    if (FamilyWithGlyphs(cjk).isEmpty())
        GTEST_FAIL() << "no installed TrueType font has CJK glyphs: install the Debian package "
                        "\"fonts-droid-fallback\" (scripts/install-deps)";
    {
        TPdfWriter pdf(FFile);
        pdf.SetResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSize(12);
        painter.setFont(font);
        // The fallback characters stand between Latin ones, so the line also has to return to the
        // first face and keep its reading order.
        painter.drawText(QPointF(50, 100), QStringLiteral("abc 日本 def"));
    }
    EXPECT_TRUE(PdfText(FFile).contains(QStringLiteral("abc 日本 def"))) << PdfText(FFile).toStdString();
}

TEST_F(PdfWriterTest, ShapedScriptsKeepTheirTextAndFonts)
{
    // Joining and right-to-left scripts are laid out by Qt; their text still reads back, in embedded fonts.
    const QString arabic = QStringLiteral("مرحبا بالعالم");
    const QString hebrew = QStringLiteral("שלום עולם");
    {
        TPdfWriter pdf(FFile);
        pdf.SetResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(14);
        painter.setFont(font);
        // The Arabic goes through the painter and the Hebrew through the writer's own DrawText, so
        // both ways in are covered with right-to-left text.
        painter.drawText(QPointF(100, 300), QStringLiteral("abc ") + arabic + QStringLiteral(" def"));
        pdf.DrawText(&painter, QPointF(100, 600), hebrew + QStringLiteral(" and x"));
    }
    const QString read = PdfText(FFile);
    // Letters are counted instead of comparing words, because a text extractor may give
    // right-to-left runs in another order. The Latin pieces below must be found whole.
    for (const QString &word : arabic.split(QLatin1Char(' ')) + hebrew.split(QLatin1Char(' ')))
        for (QChar c : word)
            EXPECT_GE(read.count(c), word.count(c)) << read.toStdString();
    for (const QString &latin : {QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("and x")})
        EXPECT_TRUE(read.contains(latin)) << read.toStdString();
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {FFile});
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();
}

TEST_F(PdfWriterTest, ManyPagesWithValidCrossReferences)
{
    {
        // Writer and painter both end with this block, painter first because it was declared last,
        // so the file is finished before it is counted and opened.
        TPdfWriter pdf(FFile);
        pdf.SetResolution(300);
        QPainter painter(&pdf);
        painter.setFont(Mono());
        for (int page = 1; page <= 300; ++page) {
            if (page > 1)
                pdf.NewPage();
            for (int row = 0; row < 60; ++row)
                painter.drawText(QPointF(0, 50 + 55 * row), QStringLiteral("p%1 r%2").arg(page).arg(row));
        }
    }
    EXPECT_EQ(Pages(FFile), 300);
    // Every offset of the table points at the start of its object.
    QFile file(FFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The offset of the table stands near the end of the file, so the search runs backwards.
    // "startxref\n" has 10 characters, and the number after it ends at the next line feed.
    const int startxref = data.lastIndexOf("startxref\n");
    ASSERT_GT(startxref, 0);
    const int xref = data.mid(startxref + 10, 20).split('\n').front().toInt();
    // The table has to be a single section that begins with object 0; the index arithmetic below
    // depends on it.
    ASSERT_TRUE(data.mid(xref).startsWith("xref\n0 "));
    const QList<QByteArray> lines = data.mid(xref).split('\n');
    const int count = lines[1].split(' ')[1].toInt();
    // 300 pages need at least a page object and a content stream each, which makes 600 before
    // fonts and the document's own objects.
    ASSERT_GT(count, 600);
    // Object 0 is the head of the free list and has no place in the file, so the walk starts at 1.
    for (int object = 1; object < count; ++object) {
        const QByteArray entry = lines[2 + object];
        ASSERT_EQ(entry.size(), 19) << object; // 20 bytes with the line feed
        // The first ten characters are the zero-padded byte offset; toInt reads them as decimal in
        // spite of the leading zeros.
        const int offset = entry.left(10).toInt();
        ASSERT_TRUE(data.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n")) << object;
    }
    QByteArray check;
    // qpdf reads the structure by itself, which covers what the walk over the offsets does not
    // look at.
    EXPECT_TRUE(
        testsupport::RunPeer(QStringLiteral("qpdf"), {QStringLiteral("--check"), FFile}, {}, "qpdf", check));
    // The last row of the last page: text written at the end has to arrive as well.
    const QString text = PdfText(FFile, 300);
    EXPECT_TRUE(text.contains(QStringLiteral("p300 r59"))) << text.toStdString();
}

TEST_F(PdfWriterTest, FillsLinesClipsAndImagesArePainted)
{
    for (const bool grayscale : {false, true}) {
        SCOPED_TRACE(grayscale);
        {
            TPdfWriter pdf(FFile);
            pdf.SetResolution(144);
            pdf.SetGrayscale(grayscale);
            // Ten points of margin: the device's origin lies there.
            pdf.SetPageLayout(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
            QPainter painter(&pdf);
            painter.scale(2, 2); // device pixels are half points
            painter.fillRect(QRectF(0, 0, 100, 50), QColor(255, 0, 0));
            // Four points wide, the line covers y from 88 to 92, so the sample at 90 lies well
            // inside it and not on a blended edge.
            painter.setPen(QPen(QColor(0, 0, 255), 4));
            painter.drawLine(QPointF(0, 90), QPointF(190, 90));
            // A clip keeps the green fill inside its rectangle.
            painter.save();
            // The clip spans 0 to 50 across and 140 to 190 down. The later samples at (100, 160)
            // and (20, 250) lie in the filled area but outside the clip and have to stay white.
            painter.setClipRect(QRectF(0, 140, 50, 50));
            painter.fillRect(QRectF(-10, 130, 300, 300), QColor(0, 200, 0));
            painter.restore();
            // A gradient and a translucent colour have no direct form: they arrive as images of the same
            // place.
            QLinearGradient gradient(290, 0, 390, 0);
            gradient.setColorAt(0, Qt::yellow);
            gradient.setColorAt(1, Qt::magenta);
            painter.fillRect(QRectF(290, 0, 100, 50), gradient);
            painter.fillRect(QRectF(290, 100, 100, 50), QColor(0, 0, 0, 128));
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(QColor(10, 20, 30));
            painter.drawImage(QRectF(290, 290, 40, 40), image);
        }
        const QString dir = FDir.filePath(QStringLiteral("page"));
        // At 72 dpi one image pixel is one point, the unit the scaled painter draws in. The
        // -singlefile option leaves the page number out of the name, so the result is page.png.
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), FFile, dir});
        const QImage page(dir + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        // Takes painter coordinates and adds the margin of 10, so (50, 25) is read at pixel (60,
        // 35). For grayscale the expected colour becomes its qGray value: pure red gives 255 * 11
        // / 32 = 87 in all three channels. A difference of 2 is allowed for rounding.
        auto expect = [&](int AX, int AY, QColor AColor) {
            if (grayscale) {
                const int gray = qGray(AColor.rgb());
                AColor = QColor(gray, gray, gray);
            }
            const QColor seen = page.pixelColor(AX + 10, AY + 10);
            EXPECT_NEAR(seen.red(), AColor.red(), 2) << AX << "," << AY;
            EXPECT_NEAR(seen.green(), AColor.green(), 2) << AX << "," << AY;
            EXPECT_NEAR(seen.blue(), AColor.blue(), 2) << AX << "," << AY;
        };
        expect(50, 25, QColor(255, 0, 0));
        // Pixel 5 from the left edge, before the red rectangle begins at 10.
        expect(-5, 25, Qt::white); // the margin
        expect(100, 90, QColor(0, 0, 255));
        expect(20, 160, QColor(0, 200, 0));
        expect(100, 160, Qt::white); // clipped away
        expect(20, 250, Qt::white);
        // Black with alpha 128 over white leaves 255 - 128 = 127.
        expect(340, 125, QColor(127, 127, 127));
        expect(310, 310, QColor(10, 20, 30));
        if (!grayscale) {
            // Green falls from 255 at x = 290 to 0 at x = 390: about 250 at 292 and about 5 at
            // 388. The wide limits check the direction of the gradient and its place, not exact
            // shades.
            EXPECT_GT(page.pixelColor(292 + 10, 25 + 10).green(), 200);
            EXPECT_LT(page.pixelColor(388 + 10, 25 + 10).green(), 60);
        } else {
            EXPECT_EQ(page.pixelColor(292 + 10, 25 + 10).red(), page.pixelColor(292 + 10, 25 + 10).blue());
        }
    }
}

// The dark pixels of a band of a page rendered at 72 dpi: their number and bounding box.
struct TInk
{
    int Count = 0;
    // Starts as a null rectangle; uniting that with the first dark pixel gives just the pixel, so
    // no special case is needed. Without ink it stays null.
    QRect Box;
};

// The band runs from ATop up to but not including ABottom and is cut to the image, so a caller may
// pass rows beyond its edges.
TInk InkOf(const QImage &APage, int ATop, int ABottom)
{
    TInk ink;
    for (int y = std::max(0, ATop); y < std::min(APage.height(), ABottom); ++y)
        for (int x = 0; x < APage.width(); ++x)
            if (qGray(APage.pixel(x, y)) < 128) {
                ++ink.Count;
                ink.Box |= QRect(x, y, 1, 1);
            }
    return ink;
}

// The image is named after the PDF, so two files in one directory do not overwrite each other's
// picture. If the tool writes nothing, the result is a null image, which the callers test for.
QImage Rendered(const QString &AFile, int ADpi = 72)
{
    const QString prefix = AFile + QStringLiteral("-page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(ADpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), AFile, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

TEST_F(PdfWriterTest, DirectTextLooksAsThePaintersText)
{
    // The writer's own text entry skips Qt's layout and draws the decorations itself; the page must look
    // as the painter's drawText makes it, for plain, underlined, struck out and transformed text.
    auto draw = [&](const QString &AFile, bool ADirect) {
        // The writer is local to the lambda, so the file is complete when a call to draw returns.
        TPdfWriter pdf(AFile);
        pdf.SetResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(14);
        const QStringList texts{QStringLiteral("plain text"), QStringLiteral("underlined"),
                                QStringLiteral("struck out"), QStringLiteral("moved and scaled")};
        for (int i = 0; i < texts.size(); ++i) {
            font.setUnderline(i == 1);
            font.setStrikeOut(i == 2);
            painter.setFont(font);
            painter.save();
            // The last row is moved and doubled to show that direct text follows the painter's
            // transformation; save and restore keep it to this row.
            if (i == 3) {
                painter.translate(100, 50);
                painter.scale(2, 2);
            }
            const QPointF at(100, 200 + 150 * i);
            if (ADirect)
                pdf.DrawText(&painter, at, texts[i]);
            else
                painter.drawText(at, texts[i]);
            painter.restore();
        }
    };
    const QString direct = FDir.filePath(QStringLiteral("direct.pdf"));
    const QString painted = FDir.filePath(QStringLiteral("painted.pdf"));
    draw(direct, true);
    draw(painted, false);
    // The extracted text must agree too: equal pictures do not prove that the glyphs map back to
    // the same characters.
    EXPECT_EQ(PdfText(direct), PdfText(painted));
    const QImage a = Rendered(direct), b = Rendered(painted);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    // Each row on its own (a lost underline would change its row's ink by a quarter).
    for (int row = 0; row < 4; ++row) {
        // Turns the baseline from 300 dpi to 72: row 0 is at 200 * 72 / 300 = 48, row 1 at 84. Row
        // 3 is doubled and moved down by 50 * 72 / 300 = 12, which gives 12 + 2 * 156 = 324. This
        // has to follow any change of the positions in draw.
        const int baseline =
            (200 + 150 * row) * 72 / 300 + (row == 3 ? 12 + (200 + 150 * row) * 72 / 300 : 0);
        // The first three baselines are 36 pixels apart. Thirty above and twelve below hold a row
        // with its underline and stay clear of the neighbouring text.
        const TInk x = InkOf(a, baseline - 30, baseline + 12), y = InkOf(b, baseline - 30, baseline + 12);
        SCOPED_TRACE(row);
        // A blank reference would make the comparisons meaningless, so it needs real ink. The
        // allowed difference is a twentieth of it, well below what a lost underline takes away.
        ASSERT_GT(y.Count, 100);
        EXPECT_NEAR(x.Count, y.Count, y.Count / 20);
        EXPECT_NEAR(x.Box.left(), y.Box.left(), 1);
        EXPECT_NEAR(x.Box.right(), y.Box.right(), 1);
        EXPECT_NEAR(x.Box.top(), y.Box.top(), 1);
        EXPECT_NEAR(x.Box.bottom(), y.Box.bottom(), 1);
    }
}

TEST_F(PdfWriterTest, TextWidthIsTheAdvanceTheTextIsDrawnWith)
{
    // A row drawn in parts placed by TextWidth looks as the row drawn whole, also with a fallback glyph.
    const QStringList parts{QStringLiteral("int "), QStringLiteral("main"), QStringLiteral("() { ü 日 }")};
    auto draw = [&](const QString &AFile, bool AInParts) {
        TPdfWriter pdf(AFile);
        pdf.SetResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSize(11);
        painter.setFont(font);
        if (!AInParts) {
            pdf.DrawText(&painter, QPointF(100, 200), parts.join(QString()));
            return;
        }
        double x = 100;
        for (const QString &part : parts) {
            pdf.DrawText(&painter, QPointF(x, 200), part);
            // The next part starts where this one's advance ends, so errors in TextWidth add up
            // along the row.
            x += pdf.TextWidth(painter.font(), part);
        }
        // The sum of the parts is held against Qt's own width of the whole row. The metrics are
        // made for the writer, so both are in its pixels at 300 dpi; 2 of those pixels are
        // allowed.
        EXPECT_NEAR(x - 100, QFontMetricsF(painter.font(), &pdf).horizontalAdvance(parts.join(QString())),
                    2.0);
    };
    const QString whole = FDir.filePath(QStringLiteral("whole.pdf"));
    const QString inParts = FDir.filePath(QStringLiteral("parts.pdf"));
    draw(whole, false);
    draw(inParts, true);
    EXPECT_EQ(PdfText(inParts), PdfText(whole));
    // Rendering at the writer's own resolution makes one image pixel one device pixel, so a shift
    // of one pixel is visible.
    const QImage a = Rendered(whole, 300), b = Rendered(inParts, 300);
    ASSERT_FALSE(a.isNull());
    // Equal sizes let one pair of loops index both images, and rule out a null second one.
    ASSERT_EQ(a.size(), b.size());
    // Equal but for anti-aliasing noise of positions rounded to a thousandth of a pixel.
    int differing = 0, ink = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Ink is counted in the whole row's image so that two blank pages cannot pass as
            // equal. A pixel counts as differing from more than 64 of 255 gray levels on.
            ink += qGray(a.pixel(x, y)) < 128 ? 1 : 0;
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
        }
    EXPECT_GT(ink, 50);
    EXPECT_LE(differing, 2) << "of " << ink;
}

TEST_F(PdfWriterTest, AnUnwritableFileFailsToBegin)
{
    // The directory "missing" is not created, so the file cannot be opened for writing.
    TPdfWriter pdf(FDir.filePath(QStringLiteral("missing/out.pdf")));
    QPainter painter;
    // begin is called by itself because the constructor that takes a device returns no result.
    // After the failure NewPage has to refuse as well, and the reason stays readable in
    // ErrorString.
    EXPECT_FALSE(painter.begin(&pdf));
    EXPECT_FALSE(pdf.NewPage());
    EXPECT_FALSE(pdf.ErrorString().isEmpty());
}

} // namespace
