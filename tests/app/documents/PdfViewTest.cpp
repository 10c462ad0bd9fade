// The PDF view against poppler's own tools: layout and zoom figures, passwords, search counts and
// hit boxes, the page text and word selection, rendering, printing to a file and the thumbnails.

#include "app/documents/Vosspane.h"
#include "tests/app/documents/PdfFixtures.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace documents;

namespace {

// Starts the tool, blocks until it ends and gives back its standard output decoded as UTF-8.
// Standard error is not part of the result, so a tool that fails tends to show up as missing text;
// callers that depend on success pass AExitCode and assert on it.
QString PdfViewRun(const QString &AProgram, const QStringList &AArguments, int *AExitCode = nullptr)
{
    QProcess process;
    process.start(AProgram, AArguments);
    // The wait is capped at 60 seconds, so a hanging tool cannot stall the whole test run.
    process.waitForFinished(60000);
    if (AExitCode)
        *AExitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a text with runs of white space as one blank.
QString PdfViewWords(const QString &AText)
{
    // simplified() also trims both ends and treats the form feed that pdftotext puts after a page
    // as white space, so texts with different line and page breaks compare equal.
    return AText.simplified();
}

// googletest builds a new fixture for each test, so no document, zoom or handler set on View
// carries over from one test to the next.
class PdfView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may take the
        // directory for granted.
        ASSERT_TRUE(Dir.isValid());
        View = std::make_unique<TVosspane>();
        // At 96 pixels per inch a point is 4/3 pixel, so a 612 x 792 page is 816 x 1056 pixels at
        // 100 %. The layout figures in the tests rest on this.
        View->SetPixelsPerInch(96);
        // 900 pixels leave room for an 816 pixel page at 100 % but not for the 1632 pixels it
        // takes at 200 %; the layout test needs both cases.
        View->resize(900, 700);
        View->show();
        // Lets the pending show and resize events arrive, so the viewport has its real size before
        // a test reads it.
        QApplication::processEvents();
    }
    QString Path(const QString &AName) const { return Dir.filePath(AName); }
    // The tests count on these exact words. Ignoring case, "alpha" occurs once on page 1, three
    // times on page 2 (twice alone, once inside "Alphabet") and not on page 3; "gamma" occurs
    // twice, on page 3. The red first page lets the printing and thumbnail tests recognise it by
    // colour.
    QString ThreePages()
    {
        const QString file = Path(QStringLiteral("three.pdf"));
        WritePdfFixture(file, {{QSizeF(612, 792), Qt::red, {QStringLiteral("First page with alpha")}},
                               {QSizeF(612, 792), Qt::white, {QStringLiteral("Second page alpha beta"),
                                                               QStringLiteral("alpha again and Alphabet")}},
                               {QSizeF(612, 792), Qt::white, {QStringLiteral("gamma one here"),
                                                               QStringLiteral("and gamma two there")}}});
        return file;
    }

    // Declared before View and therefore destroyed after it: the view is gone by the time the
    // directory and the files in it are removed.
    QTemporaryDir Dir;
    std::unique_ptr<TVosspane> View;
};

} // namespace

TEST_F(PdfView, RangesOffsetsAndZoomLimits)
{
    View->LoadFromFile(ThreePages());
    ASSERT_EQ(View->PageCount(), 3);
    // Three pages of 1056 pixels with a 6 pixel gap above each and below the last: 3168 + 24 =
    // 3192.
    EXPECT_EQ(View->VerticalRange(), 3 * 1056 + 4 * 6);
    // One page and one gap, 1056 + 6. The page box itself starts 6 pixels further down, so
    // scrolling to this offset keeps the gap visible above the page.
    EXPECT_EQ(View->PageOffset(1), 1062);
    EXPECT_EQ(View->HorizontalRange(), 816 + 12);
    // A page narrower than the window is centred.
    View->UpdateLayout();
    const QRect first = View->PageInfo(0).Rect;
    EXPECT_EQ(first.width(), 816);
    // Measured against the viewport and not the 900 pixels of the widget, because a frame or
    // scroll bar takes its share of the width.
    EXPECT_EQ(first.left(), (View->viewport()->width() - 816) / 2);
    EXPECT_EQ(first.top(), 6);
    // Values outside the range are moved to the nearest limit, 0.5 to 0.65 and 10000 to 6400,
    // while 150 inside it is stored unchanged.
    const struct
    {
        float Asked, Stored;
    } zooms[] = {{0.5f, 0.65f}, {10000, 6400}, {150, 150}};
    for (const auto &zoom : zooms) {
        View->Zoom(zoom.Asked);
        EXPECT_FLOAT_EQ(View->ZoomPercent(), zoom.Stored) << zoom.Asked;
        EXPECT_EQ(View->ZoomMode(), TPDFZoomMode::zmPercent);
    }
    // At 200 % the page is wider than the window: it starts at the margin and scrolls.
    View->Zoom(200);
    // The page rectangles are brought up to date for the new zoom before they are read.
    View->UpdateLayout();
    EXPECT_EQ(View->PageInfo(0).Rect.left(), 6);
    EXPECT_EQ(View->HorizontalRange(), 1632 + 12);
    // Going to a page scrolls its offset to the top; the page box follows through OnScroll.
    int scrolled = 0;
    // The comparison adds 1 for a vertical scroll and 0 for a horizontal one. As the handler is in
    // place before Zoom(100), the final count of 1 also requires that zooming back at the top of
    // the document reports no vertical scroll.
    View->OnScroll = [&](QObject *, TScrollBarKind AKind) { scrolled += AKind == TScrollBarKind::sbVertical; };
    View->Zoom(100);
    View->GoToPage(1, true);
    EXPECT_EQ(View->PageIndex(), 1);
    EXPECT_EQ(View->VerticalPosition(), 1062);
    EXPECT_EQ(scrolled, 1);
}

TEST_F(PdfView, PasswordAskedOnceAndWrongAnswersFail)
{
    const QString plain = ThreePages();
    const QString locked = Path(QStringLiteral("locked.pdf"));
    int code = -1;
    // qpdf takes the user password "u", the owner password "o" and a key length of 256 bits; "--"
    // ends the encryption options.
    PdfViewRun(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                                         QStringLiteral("256"), QStringLiteral("--"), plain, locked},
               &code);
    ASSERT_EQ(code, 0);
    // The same view goes through an empty, a wrong and the right answer, so the last pass also
    // shows that earlier failures do not keep a good load from working.
    for (const char *answer : {"", "wrong", "u"}) {
        int asked = 0;
        // The answer goes back through the reference parameter. The lambda refers to locals of
        // this pass, which is why it is set anew in each one.
        View->OnLoadProtected = [&](QObject *, QByteArray &APassword) {
            ++asked;
            APassword = answer;
        };
        bool failed = false;
        try {
            View->LoadFromFile(locked);
        } catch (const EPdfError &E) {
            failed = true;
            EXPECT_FALSE(E.Message().isEmpty());
        }
        // One question per load, whatever the answer: a wrong password ends in EPdfError and not
        // in a second question.
        EXPECT_EQ(asked, 1) << answer;
        EXPECT_EQ(failed, QByteArray(answer) != "u") << answer;
        EXPECT_EQ(View->PageCount(), failed ? 0 : 3) << answer;
    }
}

TEST_F(PdfView, BadFilesRaiseAndLeaveNoPages)
{
    const QString good = ThreePages();
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // Three kinds of bad input: plain text, a PDF cut off after a third of its bytes, and a file
    // of no bytes. The cut copy lacks its end, where a PDF keeps the pointer to its
    // cross-reference table.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {{"garbage.pdf", "this is no PDF at all"}, {"truncated.pdf", bytes.left(bytes.size() / 3)},
                 {"empty.pdf", QByteArray()}};
    for (const auto &c : cases) {
        QFile file(Path(QString::fromLatin1(c.Name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        // Closing writes out the buffered bytes; the view must find the complete file when it
        // opens it by name.
        file.close();
        // A good document is loaded first, so the page count of 0 afterwards proves that the
        // failed load dropped the old pages and was not simply empty from the start.
        View->LoadFromFile(good);
        EXPECT_THROW(View->LoadFromFile(file.fileName()), EPdfError) << c.Name;
        EXPECT_EQ(View->PageCount(), 0) << c.Name;
        // Operations that need a page do nothing.
        EXPECT_EQ(View->SearchAll(QStringLiteral("alpha")), 0);
        View->SelectAll();
        EXPECT_TRUE(View->SelectionText().isEmpty());
        View->RotatePageClockwise();
        View->GotoNextPage();
        // With no document the page index stays 0, so a valid index alone does not mean that a
        // page exists.
        EXPECT_EQ(View->PageIndex(), 0);
    }
}

TEST_F(PdfView, SearchCountsStepsAndHitBoxesAgreeWithPopplerTools)
{
    const QString file = ThreePages();
    View->LoadFromFile(file);
    // A word twice on page 3 only, each on its own line.
    EXPECT_EQ(View->SearchAll(QStringLiteral("gamma"), true, false, false, true, -1), 2);
    EXPECT_EQ(View->PageIndex(), 2);
    // The search leaves hit 0 as the current one. The first call moves to hit 1 and the second
    // stays there, because stepping stops at the last hit and does not wrap; FindPrevious stops at
    // hit 0 in the same way.
    EXPECT_EQ(View->FindNext(), 1);
    EXPECT_EQ(View->FindNext(), 1);
    EXPECT_EQ(View->PageInfo(2).SearchCurrentIndex, 1);
    EXPECT_EQ(View->FindPrevious(), 0);
    EXPECT_EQ(View->FindPrevious(), 0);
    // Per page, as many hits as the text tool's lines hold (case ignored).
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfViewRun(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                                        QStringLiteral("-l"), QString::number(page),
                                                                        file, QStringLiteral("-")});
        // Gives 1, 3 and 0 for the three pages; "Alphabet" counts, as the pattern is not bound to
        // whole words. The tool numbers pages from 1 and SearchAll from 0, hence page - 1 in the
        // comparison.
        const int expected = int(text.count(QRegularExpression(QStringLiteral("alpha"),
                                                               QRegularExpression::CaseInsensitiveOption)));
        EXPECT_EQ(View->SearchAll(QStringLiteral("alpha"), true, false, false, false, page - 1), expected) << page;
    }
    // Whole words leave out "Alphabet"; match case leaves it out too.
    EXPECT_EQ(View->SearchAll(QStringLiteral("alpha"), true, false, true, false, -1), 3);
    // With the capital A the one match is the beginning of "Alphabet", which counts because whole
    // words are not asked for here.
    EXPECT_EQ(View->SearchAll(QStringLiteral("Alpha"), true, true, false, false, -1), 1);
    // Every hit rectangle covers its word's box as the text tool reports it.
    View->SearchAll(QStringLiteral("gamma"), true, false, false, false, -1);
    // With -bbox the tool writes one word element per word with its box in points, measured from
    // the top left corner of the page, so the numbers compare directly with SearchRects.
    const QString html = PdfViewRun(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                    QStringLiteral("3"), QStringLiteral("-l"),
                                                                    QStringLiteral("3"), file, QStringLiteral("-")});
    QList<QRectF> words;
    // The raw string needs its own delimiter, since the pattern contains a closing bracket
    // followed by a quote, which would end a plain one.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">gamma</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The tool reports two corners, not a corner and a size, so the rectangle is built from
        // two points.
        words << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    ASSERT_EQ(words.size(), 2);
    const QVector<TPdfRect> &hits = View->PageInfo(2).SearchRects;
    ASSERT_EQ(hits.size(), 2);
    // Half a point of slack on each side absorbs rounding; beyond that the hit must contain the
    // whole word box, not merely touch it.
    for (int i = 0; i < 2; ++i) {
        // Sorted top to bottom, as the tool lists them.
        EXPECT_TRUE(hits.at(i).adjusted(-0.5, -0.5, 0.5, 0.5).contains(words.at(i))) << i;
    }
}

TEST_F(PdfView, PageTextSelectionAndWordPicking)
{
    const QString file = ThreePages();
    View->LoadFromFile(file);
    View->GoToPage(1, true);
    // A length of -1 selects from the start index to the end of the page text.
    View->SelectText(0, -1);
    const QString expected = PdfViewRun(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                                        QStringLiteral("-l"), QStringLiteral("2"),
                                                                        file, QStringLiteral("-")});
    EXPECT_EQ(PdfViewWords(View->SelectionText()), PdfViewWords(expected));
    View->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), View->SelectionText());
    // Start and length count characters from 0: in "Second page" the p is at index 7, and four
    // characters give "page".
    View->SelectText(7, 4);
    EXPECT_EQ(View->SelectionText(), QStringLiteral("page"));
    EXPECT_EQ(View->SelectionStart(), 7);
    EXPECT_EQ(View->SelectionLength(), 4);
    View->SelectText(7, 0);
    EXPECT_FALSE(View->IsTextSelected());
    EXPECT_EQ(View->SelectionLength(), 0);

    // A double click on a word selects it; one past the last word of the page selects nothing.
    View->UpdateLayout();
    const QRect page = View->PageInfo(1).Rect;
    // Turns a point on the page into viewport pixels and sends the double click straight to the
    // viewport. The rectangle must be the current one, so UpdateLayout runs before it is read.
    auto doubleClick = [&](const QPointF &APagePoint) {
        const QPointF at = View->PageToDevice(1, page, APagePoint);
        QMouseEvent press(QEvent::MouseButtonDblClick, at, View->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View->viewport(), &press);
    };
    // Text and Boxes run in parallel: the box at an index belongs to the character at that index,
    // which lets a text position be turned into a place to click.
    const TPdfPageText &text = View->PageText(1);
    const int second = int(text.Text.indexOf(QStringLiteral("again")));
    // Clicks on the "g", the second letter, so the selection has to grow in both directions to
    // give the whole word.
    doubleClick(text.Boxes.at(second + 1).center());
    EXPECT_EQ(View->SelectionText(), QStringLiteral("again"));
    // "Alphabet" has eight letters, so + 7 is the box of its last one; the click lands 40 points
    // to the right of it on the same line.
    const QRectF last = text.Boxes.at(int(text.Text.lastIndexOf(QStringLiteral("Alphabet"))) + 7);
    doubleClick(QPointF(last.right() + 40, last.center().y()));
    EXPECT_FALSE(View->IsTextSelected());
    EXPECT_TRUE(View->SelectionText().isEmpty());
}

TEST_F(PdfView, RendersAsThePopplerRasteriserDoes)
{
    const QString plain = Path(QStringLiteral("render.pdf"));
    WritePdfFixture(plain, {{QSizeF(612, 792), Qt::white, {QStringLiteral("Rendered text, line one"),
                                                           QStringLiteral("and the second line")}},
                            {QSizeF(300, 200), QColor(255, 200, 0), {QStringLiteral("Small turned page")}}});
    const QString turned = Path(QStringLiteral("turned.pdf"));
    int code = -1;
    // Turns page 2 a further 90 degrees clockwise and leaves page 1 as it is, so the loop covers
    // both an upright and a turned page.
    PdfViewRun(QStringLiteral("qpdf"), {plain, QStringLiteral("--rotate=+90:2"), turned}, &code);
    ASSERT_EQ(code, 0);
    View->LoadFromFile(turned);
    ASSERT_EQ(View->PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const QString prefix = Path(QStringLiteral("peer%1").arg(page));
        // -singlefile keeps the page number out of the output name, so the image is found at the
        // prefix plus ".png".
        PdfViewRun(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
                                                 QString::number(page + 1), QStringLiteral("-l"),
                                                 QString::number(page + 1), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), turned, prefix});
        const QImage peer = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(peer.isNull());
        const QSize size(int(std::lround(View->PageInfo(page).Width * 96 / 72.0)),
                         int(std::lround(View->PageInfo(page).Height * 96 / 72.0)));
        // The two sides may round a fraction of a pixel differently: 200 points are 266.67 pixels,
        // which is 267 here and could be 266 elsewhere.
        ASSERT_LE(std::abs(size.width() - peer.width()), 1) << page;
        ASSERT_LE(std::abs(size.height() - peer.height()), 1) << page;
        // Painted at the size of the tool's image, so that both have the same pixels to compare
        // even when the computed size is off by one.
        QImage ours(peer.size(), QImage::Format_RGB32);
        QPainter painter(&ours);
        View->PaintPage(painter, QRect(QPoint(0, 0), peer.size()), page);
        painter.end();
        qint64 difference = 0;
        int far = 0;
        for (int y = 0; y < peer.height(); ++y)
            for (int x = 0; x < peer.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = peer.pixel(x, y);
                // The sum of the three channel differences, from 0 for equal pixels to 765 for
                // black against white.
                const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                difference += d;
                far += d > 96;
            }
        // Two limits work together: the mean catches a slight shift over the whole page, while the
        // count of pixels off by more than 96 catches local errors that the mean would hide. For
        // the 816 x 1056 page that count must stay below 4308.
        EXPECT_LT(double(difference) / (peer.width() * peer.height()), 2.0) << page;
        EXPECT_LT(far, peer.width() * peer.height() / 200) << page;
    }
    // The turned page is shown wider than high.
    EXPECT_GT(View->PageInfo(1).Height, View->PageInfo(1).Width);
}

TEST_F(PdfView, PrintsToFileInTheFirstPagesOrientationAndRange)
{
    const QString portrait = ThreePages();
    const QString landscape = Path(QStringLiteral("landscape.pdf"));
    WritePdfFixture(landscape, {{QSizeF(792, 612), Qt::white, {QStringLiteral("wide")}}});
    // Given a page range, pdfinfo prints one size line per page. Rounding to whole points absorbs
    // small deviations in the printed paper size.
    auto pageSizes = [](const QString &AFile) {
        const QString info = PdfViewRun(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                     QStringLiteral("-l"), QStringLiteral("99"), AFile});
        QStringList sizes;
        const QRegularExpression size(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"));
        for (auto it = size.globalMatch(info); it.hasNext();) {
            const auto m = it.next();
            sizes << QStringLiteral("%1 x %2").arg(std::lround(m.captured(1).toDouble())).arg(std::lround(m.captured(2).toDouble()));
        }
        return sizes;
    };
    // From and To are page indexes from 0, and a From of 0 leaves the print range untouched, so
    // the whole document is printed.
    const struct
    {
        QString Source;
        int From, To;
        QStringList Sizes;
        QList<QColor> Colours;
    } cases[] = {{landscape, 0, 0, {QStringLiteral("792 x 612")}, {Qt::white}},
                 {portrait, 0, 0, {QStringLiteral("612 x 792"), QStringLiteral("612 x 792"), QStringLiteral("612 x 792")},
                  {Qt::red, Qt::white, Qt::white}},
                 {portrait, 1, 2, {QStringLiteral("612 x 792"), QStringLiteral("612 x 792")}, {Qt::white, Qt::white}}};
    for (const auto &c : cases) {
        View->LoadFromFile(c.Source);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString out = Path(QStringLiteral("printed-%1.pdf").arg(c.From));
        // The first two cases both write printed-0.pdf; removing it ensures that a print which
        // writes nothing cannot pass with the earlier output.
        QFile::remove(out);
        printer.setOutputFileName(out);
        // Letter is set upright for every case, so the 792 x 612 result of the landscape source
        // shows that PrintDocument turns the paper to suit the document.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setResolution(150);
        // The hook stands in for the dialog. It is static and refers to locals of this test, so it
        // is replaced in each pass and cleared at the end.
        TPDFDocumentVclPrinter::OnPrintDialog = [&](QPrinter &APrinter, int AMin, int AMax) {
            EXPECT_EQ(AMin, 1);
            EXPECT_EQ(AMax, View->PageCount());
            if (c.From > 0) {
                APrinter.setPrintRange(QPrinter::PageRange);
                // The printer counts pages from 1, so the indexes 1 and 2 become pages 2 and 3,
                // both white.
                APrinter.setFromTo(c.From + 1, c.To + 1);
            }
            return true;
        };
        EXPECT_TRUE(TPDFDocumentVclPrinter::PrintDocument(printer, View->PDFDocument(), View->PrintJobTitle(), true, true));
        EXPECT_EQ(pageSizes(out), c.Sizes) << out.toStdString();
        // The printed pages are the chosen ones: page 1 of the three is red all over.
        std::unique_ptr<Poppler::Document> printed = Poppler::Document::load(out);
        ASSERT_TRUE(printed);
        for (int i = 0; i < printed->numPages() && i < c.Colours.size(); ++i) {
            // 20 dots per inch are enough to read a colour: a Letter page becomes about 170 x 220
            // pixels.
            const QImage image = printed->page(i)->renderToImage(20, 20);
            const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
            const QColor want = c.Colours.at(i);
            // The printed page is an image: its colours come back within a few steps.
            EXPECT_LT(std::abs(centre.red() - want.red()) + std::abs(centre.green() - want.green()) +
                          std::abs(centre.blue() - want.blue()),
                      12)
                << i;
        }
    }
    // A cancelled dialog prints nothing.
    TPDFDocumentVclPrinter::OnPrintDialog = [](QPrinter &, int, int) { return false; };
    QPrinter printer;
    EXPECT_FALSE(TPDFDocumentVclPrinter::PrintDocument(printer, View->PDFDocument(), QString(), true, true));
    TPDFDocumentVclPrinter::OnPrintDialog = nullptr;
}

TEST_F(PdfView, ThumbnailRowsFollowTheViewAndShowItsPages)
{
    View->LoadFromFile(ThreePages());
    TVosspaneThumbnails grid;
    // Adds the width of a vertical scroll bar so that about 180 pixels remain for the cells.
    grid.resize(180 + grid.verticalScrollBar()->sizeHint().width(), 400);
    grid.show();
    QApplication::processEvents();
    // The grid gets a plain pointer while the fixture keeps ownership. The grid is a local of the
    // test and so goes away before the view.
    grid.SetVosspane(View.get());
    // The cell size is figured from the client width.
    const int client = grid.viewport()->width();
    grid.UpdateCellSize();
    // For a client width of 180 this is 172 / 612 * 792 = 222.6, rounded to 223: the page keeps
    // its proportions within a width reduced by 8 pixels.
    EXPECT_EQ(grid.DefaultRowHeight(), int(std::lround((client - 8) / 612.0 * 792)));
    // The style decides the real client width, so the fixed number is checked just when the width
    // comes out at 180.
    if (client == 180) {
        EXPECT_EQ(grid.DefaultRowHeight(), 223);
    }
    View->GoToPage(2, true);
    EXPECT_EQ(grid.Row(), 2);
    // A drawn cell shows the page: the red first page is red inside its cell.
    QImage cell(client, grid.DefaultRowHeight(), QImage::Format_RGB32);
    QPainter painter(&cell);
    grid.DrawCell(painter, 0, cell.rect(), false);
    painter.end();
    EXPECT_EQ(cell.pixelColor(cell.width() / 2, cell.height() / 2).rgb(), QColor(Qt::red).rgb());
}

TEST_F(PdfView, SavedCopyOpensWithTheSameText)
{
    const QString file = ThreePages();
    View->LoadFromFile(file);
    const QString copy = Path(QStringLiteral("copy.pdf"));
    View->SaveToFile(copy, 3, -1);
    auto words = [](const QString &AFile) {
        return PdfViewWords(PdfViewRun(QStringLiteral("pdftotext"), {AFile, QStringLiteral("-")}));
    };
    EXPECT_EQ(words(copy), words(file));
    // An encrypted document is written as it was loaded unless the security is removed (option 3):
    // that copy opens without the password.
    const QString locked = Path(QStringLiteral("locked.pdf"));
    PdfViewRun(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                                         QStringLiteral("256"), QStringLiteral("--"), file, locked});
    View->OnLoadProtected = [](QObject *, QByteArray &APassword) { APassword = "u"; };
    View->LoadFromFile(locked);
    // Option 2 must keep the encryption and option 3 must drop it; both copies come from the same
    // unlocked view.
    for (int option : {2, 3}) {
        const QString lockedCopy = Path(QStringLiteral("locked-copy%1.pdf").arg(option));
        View->SaveToFile(lockedCopy, option, -1);
        std::unique_ptr<Poppler::Document> reopened = Poppler::Document::load(lockedCopy);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->isLocked(), option != 3) << option;
        // unlock() returns whether the document is still locked, so false means success. It also
        // has to come before numPages(), since a locked document does not give access to its
        // pages.
        EXPECT_FALSE(reopened->unlock("u", "u"));
        EXPECT_EQ(reopened->numPages(), 3);
    }
}
