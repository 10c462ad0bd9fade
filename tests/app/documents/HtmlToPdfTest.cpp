/*
 * Prints HTML documents to PDF and checks the saved files from outside, with pdfinfo for page
 * count and paper size and pdftotext for the words and their places. The fixture loads a
 * three-page text and sets A4 paper with margins in centimetres; a test changes what it needs and
 * then saves. Execute() has to run before SaveToFile(), and the layout size and scale are read
 * after that. Word boxes are held against the margins in points, with half a point of tolerance.
 * The last tests compare a document handed over directly with one taken from a viewer, and check
 * the page number's text without making a PDF.
 */
#include "app/documents/qxHtmlToPdf.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::RunPeer;

// 2, 1, 1, 1 cm in points.
constexpr double MarginLeft = 2 / 2.54 * 72;
// One centimetre is 28.35 points, so the left margin of two is 56.69.
constexpr double MarginOther = 1 / 2.54 * 72;

// Y grows downwards from the top edge of the page, so a word in the bottom margin of an A4 page
// has a YMin near 842.
struct TWord
{
    QString Text;
    double XMin, YMin, XMax, YMax;
};

// The words pdftotext finds on one page, with their boxes in points.
std::vector<TWord> Words(const QString &AFile, int APage)
{
    QByteArray output;
    // A failed run is recorded as a test failure but does not stop the caller, which goes on with
    // whatever output there is.
    EXPECT_TRUE(RunPeer(QStringLiteral("pdftotext"),
                        {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(APage),
                         QStringLiteral("-l"), QString::number(APage), AFile, QStringLiteral("-")},
                        {}, "poppler-utils", output));
    // Groups 1 to 4 are the box and group 5 is the word. The word is taken as it stands in the
    // tool's markup, so a character such as & stays escaped.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<TWord> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromUtf8(output)))
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    return words;
}

class HtmlToPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Three pages: each section ends with a page break.
        QString html;
        for (int page = 1; page <= 3; ++page) {
            html += QStringLiteral("<h1>Section%1</h1>").arg(page);
            for (int i = 0; i < 6; ++i)
                html +=
                    QStringLiteral("<p>Paragraph%1x%2 with some words that wrap across the width of the page "
                                   "when it is long enough to need more than one line of text.</p>")
                        .arg(page)
                        .arg(i);
            // The last section gets no break, as it would ask for a fourth page.
            if (page < 3)
                html += QStringLiteral("<p style=\"page-break-after: always\">End%1</p>").arg(page);
        }
        FViewer.setHtml(html);
        FPdf.SetSrcViewer(&FViewer);
        FPdf.SetDefaultPaperSize(TPDFPaperSize::psA4);
        FPdf.SetPDFMarginLeft(2);
        FPdf.SetPDFMarginTop(1);
        FPdf.SetPDFMarginRight(1);
        FPdf.SetPDFMarginBottom(1);
        FPdf.SetPrintPageNumber(true);
    }

    QString Save()
    {
        // Settings changed after this call would come too late for the file, so tests set theirs
        // before calling Save().
        FPdf.Execute();
        const QString file = FDir.filePath(QStringLiteral("out.pdf"));
        EXPECT_TRUE(FPdf.SaveToFile(file)) << FPdf.ErrorString().toStdString();
        return file;
    }

    QTemporaryDir FDir;
    QTextBrowser FViewer;
    // Declared after FViewer, whose address it is given, so that it is destroyed first.
    TqxHtmlToPdfGDI FPdf;
};

TEST_F(HtmlToPdf, A4PagesWithTheirNumbersInTheBottomMargin)
{
    const QString file = Save();
    // A4 is 21 x 29.7 cm, and less the margins that leaves 18 x 27.7 cm. At 96 pixels per inch
    // this is 680.3 x 1046.9, rounded to whole pixels.
    EXPECT_EQ(FPdf.LayoutPageSize(), QSizeF(680, 1047));
    EXPECT_EQ(FPdf.LayoutScale(), 1.0);

    QByteArray info;
    ASSERT_TRUE(RunPeer(QStringLiteral("pdfinfo"), {file}, {}, "poppler-utils", info));
    // The tool pads its values into a column, so the pattern accepts any number of blanks.
    EXPECT_TRUE(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Pages: +3\n"))))
        << info.constData();
    EXPECT_TRUE(
        QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Page size: +595 x 842 pts"))))
        << info.constData();

    QByteArray second;
    ASSERT_TRUE(RunPeer(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                         file, QStringLiteral("-")},
                        {}, "poppler-utils", second));
    EXPECT_TRUE(second.contains("Page 2/3")) << second.constData();
    EXPECT_TRUE(second.contains("Section2"));
    // Finding no trace of the first section here shows that the page break was followed.
    EXPECT_FALSE(second.contains("Section1"));

    // The content stays inside the margins' box; the number sits in the bottom margin, centred under it.
    for (int page = 1; page <= 3; ++page) {
        int numbers = 0;
        for (const TWord &word : Words(file, page)) {
            // "Page 2/3" comes back as two words, "Page" and "2/3". The paragraphs only have
            // "page" in lower case and no slash, so they are not taken for the number.
            if (word.Text == QLatin1String("Page") || word.Text.contains(QLatin1Char('/'))) {
                ++numbers;
                // The bottom margin starts at 842 - 28.35 = 813.65 points, and the tolerance
                // lowers that to 813.15.
                EXPECT_GE(word.YMin, 842 - MarginOther - 0.5) << word.Text.toStdString();
                EXPECT_LE(word.YMax, 842 + 0.5);
                // The content runs from 56.7 to 566.65 points across. Keeping 200 points clear on
                // both sides leaves 256.7 to 366.65 for the number, which a text set to the left
                // or right would miss.
                EXPECT_GT(word.XMin, MarginLeft + 200);
                EXPECT_LT(word.XMax, 595 - MarginOther - 200);
                continue;
            }
            EXPECT_GE(word.XMin, MarginLeft - 0.5) << word.Text.toStdString();
            EXPECT_LE(word.XMax, 595 - MarginOther + 0.5) << word.Text.toStdString();
            EXPECT_GE(word.YMin, MarginOther - 0.5) << word.Text.toStdString();
            EXPECT_LE(word.YMax, 842 - MarginOther + 0.5) << word.Text.toStdString();
        }
        // Both words of the number must be found on each page; without this count a page that has
        // no number would pass.
        EXPECT_EQ(numbers, 2) << "page " << page;
    }
}

TEST_F(HtmlToPdf, NumberAtTheTopInAnyScript)
{
    FPdf.SetPageNumberPositionPrint(TPositionPrint::ppTop);
    // There are three placeholders but only two values, the page and the page count, so the third
    // must be printed as it is.
    FPdf.SetTextPageNumber(QStringLiteral("Страница %d из %d — 第%d页"));
    const QString file = Save();
    QByteArray text;
    ASSERT_TRUE(RunPeer(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"),
                         file, QStringLiteral("-")},
                        {}, "poppler-utils", text));
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("Страница 3 из 3 — 第%d页")))
        << text.constData();
    bool found = false;
    for (const TWord &word : Words(file, 3))
        if (word.Text == QStringLiteral("Страница")) {
            found = true;
            // The whole word must lie within the top margin, above 28.35 points plus the
            // tolerance.
            EXPECT_LE(word.YMax, MarginOther + 0.5);
            EXPECT_GE(word.YMin, -0.5);
        }
    // The loop checks nothing when the word is missing, so finding it is a check of its own.
    EXPECT_TRUE(found);
}

TEST_F(HtmlToPdf, AWideDocumentIsScaledToTheContentWidth)
{
    // Both the table and the unbroken row of 220 letters are wider than the 680 pixels of the
    // content, and neither can wrap to fit.
    FViewer.setHtml(
        QStringLiteral("<table border=\"1\" width=\"1600\"><tr><td>Wide</td><td>Right</td></tr></table>"
                       "<pre>%1</pre>")
            .arg(QString(220, QLatin1Char('x'))));
    FPdf.SetPDFScaleToFit(true);
    const QString file = Save();
    EXPECT_GT(FPdf.LayoutPageSize().width(), 680);
    // A layout 1600 pixels wide would be drawn at 680 / 1600 = 0.425.
    EXPECT_NEAR(FPdf.LayoutScale(), 680 / FPdf.LayoutPageSize().width(), 1e-9);
    // The page must grow in height by the same factor as in width, or the scaled page would not
    // fill the paper. With a scale of 0.425 the layout is about 2463 pixels high.
    EXPECT_NEAR(FPdf.LayoutPageSize().height() * FPdf.LayoutScale(), 1047, 1);
    for (const TWord &word : Words(file, 1)) {
        EXPECT_GE(word.XMin, MarginLeft - 0.5) << word.Text.toStdString();
        EXPECT_LE(word.XMax, 595 - MarginOther + 0.5) << word.Text.toStdString();
    }
}

// Content that takes the page's whole width fits it: Qt's ideal width counts the document's margins
// already, and counted twice they laid the document out again wider and drew it smaller.
TEST_F(HtmlToPdf, ContentAsWideAsThePageIsNotScaled)
{
    FViewer.setHtml(QStringLiteral("<table border=\"1\" width=\"100%\"><tr><td>Left</td><td>Right</td></tr>"
                                   "</table><p>Below</p>"));
    // Fitting is switched on, so a scale of exactly 1.0 shows that the measured width did not go
    // beyond the page.
    FPdf.SetPDFScaleToFit(true);
    Save();
    EXPECT_EQ(FPdf.LayoutPageSize(), QSizeF(680, 1047));
    EXPECT_EQ(FPdf.LayoutScale(), 1.0);
}

// A document given as it is gets the pages the viewer's copy gets, word for word and place for
// place, at the content's width and scaled down when wider; it is laid out itself, not copied.
TEST_F(HtmlToPdf, ADocumentGivenAsItIsPrintsAsTheViewersCopy)
{
    // Both printers get the same settings here, so a difference between the files can only come
    // from the source of the document.
    const auto print = [this](TqxHtmlToPdfGDI &APdf, const QString &AName) {
        APdf.SetDefaultPaperSize(TPDFPaperSize::psA4);
        APdf.SetPDFMarginLeft(2);
        APdf.SetPDFMarginTop(1);
        APdf.SetPDFMarginRight(1);
        APdf.SetPDFMarginBottom(1);
        APdf.SetPrintPageNumber(true);
        APdf.SetPDFScaleToFit(true);
        APdf.Execute();
        const QString file = FDir.filePath(AName);
        EXPECT_TRUE(APdf.SaveToFile(file)) << APdf.ErrorString().toStdString();
        return file;
    };
    // The first pass uses the three pages from SetUp(), the second replaces them with a table too
    // wide for the page.
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide, scaled" : "three pages");
        if (wide)
            FViewer.setHtml(QStringLiteral(
                "<table border=\"1\" width=\"1600\"><tr><td>Wide</td><td>Right</td></tr></table>"));
        TqxHtmlToPdfGDI copied, given;
        copied.SetSrcViewer(&FViewer);
        const QString copiedFile = print(copied, QStringLiteral("copied.pdf"));
        // The clone is made without a parent, so the shared pointer is its only owner.
        auto document = std::shared_ptr<QTextDocument>(FViewer.document()->clone());
        given.SetSrcDocument(document);
        const QString givenFile = print(given, QStringLiteral("given.pdf"));
        // The page size has arrived in the very document that was handed over, which shows that no
        // copy was laid out in its place.
        EXPECT_EQ(document->pageSize(), given.LayoutPageSize());
        EXPECT_EQ(given.LayoutPageSize(), copied.LayoutPageSize());
        EXPECT_EQ(given.LayoutScale() < 1, wide);
        ASSERT_EQ(given.PageCount(), copied.PageCount());
        EXPECT_EQ(given.PageCount(), wide ? 1 : 3);
        for (int page = 1; page <= given.PageCount(); ++page) {
            const std::vector<TWord> expected = Words(copiedFile, page), got = Words(givenFile, page);
            // This has to stop the test, since the loop below uses one index for both lists.
            ASSERT_EQ(got.size(), expected.size()) << "page " << page;
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k].Text, expected[k].Text) << "page " << page;
                EXPECT_DOUBLE_EQ(got[k].XMin, expected[k].XMin) << got[k].Text.toStdString();
                EXPECT_DOUBLE_EQ(got[k].YMin, expected[k].YMin) << got[k].Text.toStdString();
            }
        }
    }
}

TEST(HtmlToPdfPageNumber, OnlyTheFirstTwoPlaceholdersAreFilled)
{
    struct Case
    {
        const char *Format;
        const char *Text;
    };
    // Placeholders are filled from left to right with page 2 and count 3. In the last case the
    // third %d stays, and so do %s, %x and the doubled percent sign, which a printf-like function
    // would have treated as its own.
    const Case cases[] = {
        {"", "Page 2/3"},
        {"%d of %d", "2 of 3"},
        {"%d", "2"},
        {"no number", "no number"},
        {"%s %d %x %d %d %%", "%s 2 %x 3 %d %%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TqxHtmlToPdfGDI::PageNumberText(QString::fromUtf8(c.Format), 2, 3),
                  QString::fromUtf8(c.Text))
            << c.Format;
}

} // namespace
