// Printing: page geometry, margins, header and footer texts, and whole print runs to PDF files.

#include "editor/control/Wrenpad.h"
#include "editor/commands/Wrenpad.Print.h"
#include "editor/highlighting/Wrenpad.Highlighter.Attributes.h"
#include "editor/highlighting/Wrenpad.Services.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The editor is handed over as a unique_ptr because SetEditor takes ownership of it. A test that
// still has to select text keeps the pointer first and moves it in afterwards.
std::unique_ptr<TCustomWrenpad> EditorWith(const QString &AText)
{
    auto editor = std::make_unique<TCustomWrenpad>();
    editor->SetText(AText);
    return editor;
}

// Blocks for at most 60 seconds and hands back standard output only. A program that can't start
// gives an empty string rather than an error, so a missing tool shows up in the callers as values
// that don't match.
QString Tool(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct TPdf
{
    int Pages = 0;
    QString PageSize;
    QString Text;
};

TPdf ReadPdf(const QString &AFileName)
{
    TPdf pdf;
    const QString info = Tool(QStringLiteral("pdfinfo"), {AFileName});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 keeps "no readable PDF" apart from any real page count.
    pdf.Pages = pages.hasMatch() ? pages.captured(1).toInt() : -1;
    pdf.PageSize = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]*)")).match(info).captured(1);
    // -layout keeps the columns where they stand on the page, and the final "-" sends the text to
    // standard output, where Tool picks it up.
    pdf.Text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), AFileName, QStringLiteral("-")});
    return pdf;
}

// Each test gets a new fixture and so a directory of its own, which is deleted with it. The
// printer is shared by the whole program, so SetUp has to point it at the new file before anything
// is printed.
class PrintToPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFileName = FDir.filePath(QStringLiteral("out.pdf"));
        WrenpadPrinter()->setOutputFormat(QPrinter::PdfFormat);
        WrenpadPrinter()->setOutputFileName(FFileName);
    }

    // An AEnd of -1 stands for the last page. Every call writes to the same file name, so the
    // result describes the latest run only if that run really printed something.
    TPdf PrintAll(TWrenpadPrint &APrint, int AStart = 1, int AEnd = -1)
    {
        APrint.Print(AStart, AEnd);
        return ReadPdf(FFileName);
    }

    QTemporaryDir FDir;
    QString FFileName;
};

// Lines(3) gives "line1\nline2\nline3", with no break after the last line, so the editor gets
// exactly ACount lines.
QString Lines(int ACount, const QString &APrefix = QStringLiteral("line"))
{
    QStringList lines;
    for (int i = 1; i <= ACount; ++i)
        lines << APrefix + QString::number(i);
    return lines.join(QLatin1Char('\n'));
}

// The smallest number of short lines that fills the given number of pages.
int LinesForPages(int APages)
{
    // Binary search that keeps the answer between low and high, and relies on the page count not
    // falling as lines are added. The first probe is (1 + 2000) / 2 = 1000 lines; if that is too
    // few, low becomes 1001. Rounding down together with middle + 1 makes each round shrink the
    // range. A page count that needs more than 2000 lines would come back as 2000.
    int low = 1, high = 2000;
    while (low < high) {
        const int middle = (low + high) / 2;
        // A new print object for each probe, so no paging is carried over from the previous line
        // count.
        TWrenpadPrint print;
        print.SetEditor(EditorWith(Lines(middle)));
        if (print.PageCount() >= APages)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

TEST(PrintGeometry, FallbackPageAndMargins)
{
    // The pixel values below belong to the fallback page, and an installed printer would bring its
    // own.
    if (WrenpadPrinterInstalled())
        GTEST_SKIP() << "a printer is installed";
    TWrenpadPrinterInfo info;
    EXPECT_EQ(info.PixFromLeft(20), 171);
    EXPECT_EQ(info.PhysicalWidth(), 2481);
    EXPECT_EQ(info.RightMargin(), 58);

    TWrenpadPrintMargins margins;
    margins.SetMargin(5);
    margins.SetMirrorMargins(true);
    // The pixel positions depend on the page number, so they are read after InitPage has run for
    // that page. With mirrored margins the 15 stands on the left of page 2 and on the right of
    // page 3, where the left side gets 25.
    margins.InitPage(nullptr, 2, info, false, false, 0);
    EXPECT_EQ(margins.FPixelLeft, info.PixFromLeft(15));
    margins.InitPage(nullptr, 3, info, false, false, 0);
    EXPECT_EQ(margins.FPixelLeft, info.PixFromLeft(25));
    // Positions count from the left edge of the printable area, so the right margin is taken off
    // the printable width.
    EXPECT_EQ(margins.FPixelRight, info.PrintableWidth() - info.PixFromRight(15));
}

TEST(PrintGeometry, InstalledPrinterGivesItsPage)
{
    QTemporaryDir dir;
    QPrinter letter(QPrinter::HighResolution);
    letter.setOutputFormat(QPrinter::PdfFormat);
    letter.setOutputFileName(dir.filePath(QStringLiteral("letter.pdf")));
    letter.setResolution(600);
    letter.setPageSize(QPageSize(QPageSize::Letter));
    // The printer is a local object used through a global setting, which has to be cleared again
    // before this test returns. The checks in between are EXPECTs because a failing ASSERT would
    // return early and leave the setting pointing at a dead object.
    SetWrenpadPrinter(&letter);
    TWrenpadPrinterInfo info;
    // 8.5 inches at 600 dots per inch are 5100 pixels.
    EXPECT_EQ(info.PhysicalWidth(), 5100);
    EXPECT_EQ(info.XPixPerInch(), 600);
    TWrenpadPrint print;
    print.SetEditor(EditorWith(Lines(200)));
    print.Print(1, -1);
    SetWrenpadPrinter(nullptr);
    const TPdf pdf = ReadPdf(dir.filePath(QStringLiteral("letter.pdf")));
    EXPECT_GE(pdf.Pages, 2);
    // PDF points are 1/72 inch: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_TRUE(pdf.PageSize.startsWith(QStringLiteral("612 x 792 pts"))) << pdf.PageSize.toStdString();
}

TEST(PrintMargins, UnitsAndStream)
{
    TWrenpadPrintMargins margins;
    margins.SetUnitSystem(TWrenpadUnitSystem::usInch);
    margins.SetLeft(1);
    EXPECT_DOUBLE_EQ(margins.Left(), 1);
    // Changing the unit keeps the physical length and changes the number read back, so 1 inch
    // reads as 25.4 mm.
    margins.SetUnitSystem(TWrenpadUnitSystem::usMM);
    EXPECT_DOUBLE_EQ(margins.Left(), 25.4);
    margins.SetMirrorMargins(true);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    margins.SaveToStream(&buffer);
    // Pins the size of the stored form; a field added to or dropped from the stream shows here
    // first.
    EXPECT_EQ(buffer.size(), 82);
    TWrenpadPrintMargins loaded;
    // Writing left the position at the end, so reading has to start over from 0.
    buffer.seek(0);
    loaded.LoadFromStream(&buffer);
    EXPECT_TRUE(loaded == margins);

    // A cut stream raises and changes nothing.
    QByteArray cut = buffer.data().left(40);
    QBuffer shortBuffer(&cut);
    shortBuffer.open(QIODevice::ReadOnly);
    TWrenpadPrintMargins untouched;
    EXPECT_THROW(untouched.LoadFromStream(&shortBuffer), Exception);
    // Comparing with a new object shows that the values read before the failure weren't kept.
    EXPECT_TRUE(untouched == TWrenpadPrintMargins());
}

TEST(PrintSections, MacrosAndRomanNumbers)
{
    // Macro names match in any case, and a dollar sign that opens no known macro stays as text. In
    // "$x$PAGENUM$" the second dollar isn't used up as the end of "$x$" but opens the page number,
    // which gives "$x4". A text of blanks only comes out empty.
    const struct
    {
        const char *Text;
        bool Roman;
        const char *Expected;
    } cases[] = {
        {"Page $PAGENUM$ of $PAGECOUNT$", true, "Page IV of XII"},
        {"Page $pagenum$ of $PageCount$", false, "Page 4 of 12"},
        {"costs $5", false, "costs $5"},
        {"$x$PAGENUM$", false, "$x4"},
        {"$TITLE$ $unknown$ $", false, "T $unknown$ $"},
        {"$DATETIME$|$TIMEDATE$", false, "D t|t D"},
        {"   ", false, ""},
    };
    for (const auto &c : cases) {
        TWrenpadSectionItem item;
        item.SetText(QString::fromUtf8(c.Text));
        // Mind the argument order: the page count 12 comes before the page number 4, and the time
        // "t" before the date "D". With Roman numbers both counts are converted, giving IV and
        // XII.
        EXPECT_EQ(item.GetText(12, 4, c.Roman, QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("D")),
                  QString::fromUtf8(c.Expected))
            << c.Text;
    }
    // There is no symbol above M, so 4000 is four of them, and zero or less gives an empty text.
    // 1994 splits into M + CM + XC + IV, that is 1000 + 900 + 90 + 4.
    const std::pair<int, const char *> romans[] = {
        {4000, "MMMM"}, {0, ""}, {-3, ""}, {1994, "MCMXCIV"}, {49, "XLIX"}};
    for (const auto &[value, text] : romans)
        EXPECT_EQ(IntToRoman(value), QLatin1String(text)) << value;
}

TEST(PrintSections, LinesCloseTheirGapsAndStreamsKeepNamesInStep)
{
    TWrenpadPrintHeader header;
    // The name has letters outside ASCII, so its encoded length differs from its number of
    // characters. It sits in the middle item on purpose: a miscounted length would shift the
    // reading of item "c" behind it.
    TFont cyrillic;
    cyrillic.SetName(QStringLiteral("Шрифт"));
    header.Add(QStringLiteral("a"), nullptr, TWrenpadAlignment::taLeftJustify, 7);
    header.Add(QStringLiteral("b"), &cyrillic, TWrenpadAlignment::taCenter, 1);
    header.Add(QStringLiteral("c"), nullptr, TWrenpadAlignment::taRightJustify, 3);
    header.SetRomanNumbers(true);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    header.SaveToStream(&buffer);
    buffer.seek(0);
    TWrenpadPrintHeader loaded;
    loaded.LoadFromStream(&buffer);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Get(1).Font().Name(), QStringLiteral("Шрифт"));
    EXPECT_EQ(loaded.Get(2).Text(), QStringLiteral("c"));
    EXPECT_EQ(loaded.Get(2).Alignment(), TWrenpadAlignment::taRightJustify);
    EXPECT_TRUE(loaded.RomanNumbers());
    // Reading has to stop exactly at the end of what was written, or anything stored behind a
    // section would be read from the wrong place.
    EXPECT_EQ(buffer.pos(), buffer.size());

    // A cut stream raises and leaves the section as it was.
    QByteArray cut = buffer.data().left(int(buffer.size()) - 3);
    QBuffer shortBuffer(&cut);
    shortBuffer.open(QIODevice::ReadOnly);
    TWrenpadPrintFooter footer;
    EXPECT_THROW(footer.LoadFromStream(&shortBuffer), Exception);
    EXPECT_EQ(footer.Count(), 0);
    EXPECT_FALSE(footer.RomanNumbers());

    // The tiny image only gives the painter something to paint on; no pixel of it is checked.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    TWrenpadPrintMargins margins;
    header.InitPrint(&painter, 1, QString(), &margins);
    std::vector<int> lines;
    for (int i = 0; i < header.Count(); ++i)
        lines.push_back(header.Get(i).LineNumber());
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3}));

    // A copy takes the items over and leaves its source as it was.
    TWrenpadPrintFooter copy;
    copy.Assign(header);
    ASSERT_EQ(copy.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.Get(i).Text(), header.Get(i).Text());
        EXPECT_EQ(copy.Get(i).Font().Name(), header.Get(i).Font().Name());
        EXPECT_EQ(copy.Get(i).LineNumber(), header.Get(i).LineNumber());
    }
    EXPECT_TRUE(copy.RomanNumbers());
    // Adding to the copy must not reach the source, so the two can't share one item list.
    copy.Add(QStringLiteral("d"), nullptr, TWrenpadAlignment::taLeftJustify, 4);
    EXPECT_EQ(header.Count(), 3);
}

TEST(PrintWrap, RowsNeverPassTheColumnLimit)
{
    // A wrap position is the index of the first character of a new row. "abcdefghij" at 4 columns
    // gives abcd, efgh, ij. "ab, cd, ef" at 5 breaks after the blanks, which stay on the upper
    // row, so the new rows start at 4 and 8. A text of exactly the limit isn't wrapped. The last
    // case breaks once at the blank and then every 4 characters.
    const struct
    {
        QString Text;
        int MaxColumn;
        std::vector<int> Expected;
    } cases[] = {
        {QStringLiteral("abcdefghij"), 4, {4, 8}},
        {QStringLiteral("ab, cd, ef"), 5, {4, 8}},
        {QStringLiteral("short"), 5, {}},
        // A long unbroken tail after the first wrap is cut, not lost.
        {QStringLiteral("ab cdefghijklmn"), 4, {3, 7, 11}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TWrenpadPrint::GetWrapPositions(c.Text, c.MaxColumn), c.Expected) << c.Text.toStdString();
}

TEST_F(PrintToPdf, PageRangeCopiesAndAbort)
{
    const int lines = LinesForPages(5);
    TWrenpadPrint print;
    print.SetEditor(EditorWith(Lines(lines)));
    // An ASSERT, since every page count below is worked out from these 5 pages.
    ASSERT_EQ(print.PageCount(), 5);
    EXPECT_EQ(PrintAll(print).Pages, 5);

    print.SetCopies(3);
    const TPdf copies = PrintAll(print, 2, -1);
    // Pages 2 to 5 are 4 pages, and 3 copies of them make 12.
    EXPECT_EQ(copies.Pages, 12);
    if (!WrenpadPrinterInstalled()) {
        EXPECT_TRUE(copies.PageSize.contains(QStringLiteral("A4"))) << copies.PageSize.toStdString();
    }

    // Back to one copy, so that the abort below is counted on a single pass over the pages.
    print.SetCopies(1);
    std::vector<TWrenpadPrintStatus> statuses;
    print.OnPrintStatus = [&](TWrenpadPrint *, TWrenpadPrintStatus AStatus, int APage, bool &AAbort) {
        statuses.push_back(AStatus);
        // The flag is written on each call and becomes true only when page 3 is announced. Pages 1
        // and 2 are finished by then and stay in the file, and an aborted run doesn't report
        // psEnd.
        AAbort = AStatus == TWrenpadPrintStatus::psNewPage && APage == 3;
    };
    EXPECT_EQ(PrintAll(print).Pages, 2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), TWrenpadPrintStatus::psEnd), 0);

    // A range beyond the pages prints nothing and raises nothing.
    print.OnPrintStatus = nullptr;
    EXPECT_NO_THROW(print.Print(9, 12));
}

TEST_F(PrintToPdf, LineNumbersHeaderAndFooter)
{
    TWrenpadPrint print;
    print.SetEditor(EditorWith(QStringLiteral("first\nsecond")));
    print.SetLineNumbers(true);
    // The offset is added to the line's own number, so the first line prints as 101.
    print.SetLineOffset(100);
    print.SetTitle(QStringLiteral("Notes"));
    print.Header().Add(QStringLiteral("$TITLE$"), nullptr, TWrenpadAlignment::taLeftJustify, 1);
    print.Footer().Add(QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$"), nullptr, TWrenpadAlignment::taCenter,
                       1);
    const TPdf pdf = PrintAll(print);
    // The gap between number and text depends on how pdftotext lays out the columns, so the
    // pattern accepts any amount of white space.
    EXPECT_TRUE(pdf.Text.contains(QRegularExpression(QStringLiteral("101:\\s+first"))))
        << pdf.Text.toStdString();
    EXPECT_TRUE(pdf.Text.contains(QRegularExpression(QStringLiteral("102:\\s+second"))));
    EXPECT_TRUE(pdf.Text.contains(QStringLiteral("Notes")));
    EXPECT_TRUE(pdf.Text.contains(QStringLiteral("Page 1 of 1")));
}

// Bands of rows holding ink (dark pixels) and each band's horizontal extent.
std::vector<QRect> InkBands(const QImage &AImage)
{
    // One byte of brightness per pixel lets a single threshold serve coloured and black text
    // alike.
    const QImage gray = AImage.convertToFormat(QImage::Format_Grayscale8);
    std::vector<QRect> bands;
    bool inBand = false;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        // -1 means that no dark pixel has been met in this row; such a row closes the current
        // band.
        int left = -1, right = -1;
        for (int x = 0; x < gray.width(); ++x)
            if (line[x] < 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left < 0) {
            inBand = false;
            continue;
        }
        // The first inked row opens a rectangle and the following ones widen it. Ink at x 5 to 20
        // in row 10 and at 4 to 18 in row 11 gives one band from 4 to 20, two rows high. Only a
        // row that is blank over the full width separates two bands.
        if (!inBand)
            bands.push_back(QRect(left, y, right - left + 1, 1));
        else
            bands.back() |= QRect(left, y, right - left + 1, 1);
        inBand = true;
    }
    return bands;
}

TEST_F(PrintToPdf, APdfPageLooksAsThePageDrawnOnAnImage)
{
    // The PDF file is written by a writer of its own; its page must stand where the print engine drew
    // it on any other canvas: margins, rows, line numbers, header and footer, in place within a pixel
    // or two at the printer's resolution.
    TWrenpadPrint print;
    print.SetEditor(
        EditorWith(QStringLiteral("int main()\n{\n    return 0; // done\n}\n\nlast (line) \\ here")));
    print.SetLineNumbers(true);
    print.SetTitle(QStringLiteral("Sample"));
    print.Header().Add(QStringLiteral("$TITLE$"), nullptr, TWrenpadAlignment::taLeftJustify, 1);
    print.Footer().Add(QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$"), nullptr,
                       TWrenpadAlignment::taRightJustify, 1);
    print.Print(1, -1);

    TWrenpadPrinterInfo info;
    const int dpi = info.XPixPerInch();
    // The image covers the whole sheet, while the print engine counts from the corner of the
    // printable area; the translate below makes up for the difference.
    QImage drawn(info.PhysicalWidth(), info.PhysicalHeight(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // Fonts are sized in points, so the image has to carry the printer's resolution or the text
    // would come out at another size. 300 dpi, for example, are 11811 dots per metre.
    drawn.setDotsPerMeterX(qRound(dpi / 0.0254));
    drawn.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        // The painter lives in its own block so that drawing has ended before the image is read.
        QPainter painter(&drawn);
        painter.translate(info.LeftMargin(), info.TopMargin());
        // The pages have to be laid out for this painter before one of them can be drawn on it.
        print.UpdatePages(&painter);
        print.PrintToCanvas(&painter, 1);
    }
    const QString prefix = FDir.filePath(QStringLiteral("page"));
    // Rendering at the same resolution makes the pixels comparable one to one. -singlefile leaves
    // the page number out of the file name, so the result is the prefix plus ".png".
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), FFileName, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_LE(std::abs(page.width() - drawn.width()), 1);
    EXPECT_LE(std::abs(page.height() - drawn.height()), 2);

    const std::vector<QRect> expected = InkBands(drawn), seen = InkBands(page);
    // Header, the rows with ink (the empty one has none), footer; at least.
    ASSERT_GE(expected.size(), 7u);
    // The loop indexes both lists by the length of the first, so different lengths have to end the
    // test here. The minimum above keeps two nearly blank pages from passing as equal.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seen[i].top(), expected[i].top(), 2);
        EXPECT_NEAR(seen[i].bottom(), expected[i].bottom(), 2);
        EXPECT_NEAR(seen[i].left(), expected[i].left(), 2);
        EXPECT_NEAR(seen[i].right(), expected[i].right(), 3);
    }
}

TEST_F(PrintToPdf, SelectedOnly)
{
    // Characters count from 1, lines from 0, and the end position is exclusive. From {3, 0} to {5,
    // 1} normal mode takes "cdefgh" and "ABCD", while column mode takes characters 3 and 4 of both
    // lines.
    const struct
    {
        TWrenpadSelectionMode Mode;
        bool Select;
        QString Expected;
    } cases[] = {
        {TWrenpadSelectionMode::smNormal, true, QStringLiteral("cdefgh\nABCD")},
        {TWrenpadSelectionMode::smColumn, true, QStringLiteral("cd\nCD")},
    };
    for (const auto &c : cases) {
        auto editor = EditorWith(QStringLiteral("abcdefgh\nABCDEFGH\nxyz"));
        editor->Selection().SetMode(c.Mode);
        editor->Selection().SetActiveMode(c.Mode);
        editor->SetSelectionStartPosition({3, 0});
        editor->SetSelectionEndPosition({5, 1});
        TWrenpadPrint print;
        print.SetEditor(std::move(editor));
        print.SetSelectedOnly(true);
        QString text = PrintAll(print).Text;
        // pdftotext ends each page with a form feed. The sample text has no blanks of its own, so
        // splitting at white space removes nothing but layout.
        text.remove(QLatin1Char('\f'));
        EXPECT_EQ(text.trimmed().split(QRegularExpression(QStringLiteral("\\s+"))).join(QLatin1Char('\n')),
                  c.Expected);
    }
    // Without a selection nothing is printed at all.
    QFile::remove(FFileName);
    TWrenpadPrint print;
    print.SetEditor(EditorWith(QStringLiteral("abc")));
    print.SetSelectedOnly(true);
    print.Print(1, -1);
    EXPECT_FALSE(QFile::exists(FFileName));
}

// A wrapped line that starts on the last row of a page goes on over the next page.
TEST_F(PrintToPdf, PageBreaksInsideAWrappedLine)
{
    // One line fewer than it takes to reach page 2 is exactly one full page.
    const int perPage = LinesForPages(2) - 1;
    QString longLine;
    // The 60 pieces run from "w000x" to "w059x" and all differ, so a lost or repeated stretch
    // can't go unnoticed. There is no blank in them, which forces cuts inside the text.
    for (int i = 0; i < 60; ++i)
        longLine += QStringLiteral("w%1x").arg(i, 3, 10, QLatin1Char('0'));
    // perPage - 1 short lines leave one free row on the first page, and the long line starts on
    // it.
    const QString text = Lines(perPage - 1) + QLatin1Char('\n') + longLine;
    TWrenpadPrint print;
    print.SetEditor(EditorWith(text));
    EXPECT_EQ(print.PageCount(), 2);
    const TPdf pdf = PrintAll(print);
    EXPECT_EQ(pdf.Pages, 2);
    QString printed = pdf.Text;
    // Wrapping and page breaks add white space only, so both sides are compared without it.
    printed.remove(QRegularExpression(QStringLiteral("\\s")));
    QString expected = text;
    expected.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(printed, expected);

    // Margins that leave room for no row still give every line a page, and end.
    TWrenpadPrint cramped;
    cramped.SetEditor(EditorWith(QStringLiteral("a\nb\nc")));
    cramped.Margins().SetTop(160);
    cramped.Margins().SetBottom(160);
    // Each page takes at least one row, however little room there is; without that rule paging
    // would never move on to the next line.
    EXPECT_EQ(cramped.PageCount(), 3);
}

// Random documents of long lines with few break characters and tabs: whatever the wrapping and paging,
// every character arrives exactly once on the pages.
TEST_F(PrintToPdf, NothingLostOrDoubled)
{
    // A fixed seed gives the same documents in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 3; ++round) {
        QStringList lines;
        const int count = 20 + random.bounded(60);
        for (int i = 0; i < count; ++i) {
            QString line;
            // 0 to 2999 characters, so empty lines can occur as well as lines of many rows.
            const int length = random.bounded(3000);
            for (int j = 0; j < length; ++j) {
                // Of 200 values one gives a tab and two give a blank, so most cuts have to fall
                // inside runs of letters.
                const int pick = random.bounded(200);
                line += pick == 0  ? QLatin1Char('\t')
                        : pick < 3 ? QLatin1Char(' ')
                                   : QChar(u'a' + random.bounded(26));
            }
            lines << line;
        }
        TWrenpadPrint print;
        print.SetEditor(EditorWith(lines.join(QLatin1Char('\n'))));
        print.SetLineNumbers(true);
        print.Footer().Add(QStringLiteral("Page $PAGENUM$"), nullptr, TWrenpadAlignment::taCenter, 1);
        const int pages = print.PageCount();
        const TPdf pdf = PrintAll(print);
        EXPECT_EQ(pdf.Pages, pages);
        QString printed = pdf.Text;
        // The documents hold only small letters, tabs and blanks, so digits and "Page" can come
        // only from line numbers and footer. Both have to go before the white space does, because
        // their patterns need the blank.
        printed.remove(QRegularExpression(QStringLiteral("\\d+: ")));
        printed.remove(QRegularExpression(QStringLiteral("Page \\d+")));
        printed.remove(QRegularExpression(QStringLiteral("\\s")));
        QString expected = lines.join(QString());
        expected.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(printed, expected) << "round " << round;
    }
}

} // namespace

namespace {

// Both words stand in one key list with one attribute entry, so styling the attribute found for
// "select" styles "from" too.
const char *const KeywordLanguage = R"json({
  "Highlighter": {
    "MainRules": {
      "SubRules": {
        "KeyList": [{"Type": "ReservedWord", "Words": ["select", "from"], "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  }
})json";

// An editor whose keywords print bold and red (with colours).
std::unique_ptr<TCustomWrenpad> HighlightedEditorWith(const QString &AText)
{
    auto editor = EditorWith(AText);
    QByteArray bytes(KeywordLanguage);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    editor->HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Keywords"));
    IWrenpadHighlighter &highlighter = editor->Highlighter();
    const QString probe = QStringLiteral("select");
    // The highlighter scans the probe from its starting state, so its current token is the keyword
    // and the attribute can be fetched without knowing its place in the definition.
    highlighter.ResetRange();
    highlighter.SetLine(probe);
    TWrenpadHighlighterAttribute *keyword = highlighter.TokenAttribute();
    EXPECT_NE(keyword, nullptr);
    // An ASSERT can't be used in a function that returns a value, so the EXPECT runs on and the
    // null case needs its own guard.
    if (keyword) {
        keyword->SetForeground(clRed);
        keyword->SetFontStyles({TFontStyle::fsBold});
    }
    return editor;
}

int RedPixels(const QImage &AImage)
{
    int count = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            // White fails on green and blue, black fails on red, and pale pixels at the edges of
            // letters aren't counted. Each comparison adds 0 or 1.
            count += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return count;
}

TEST(PrintHighlighted, KeywordsPrintInTheirColourOnlyWithColours)
{
    for (const bool colors : {true, false}) {
        TWrenpadPrint print;
        print.SetEditor(HighlightedEditorWith(QStringLiteral("select a from b\nplain text")));
        print.SetColors(colors);
        // An A4 sheet at 150 dpi: 210 mm are 1240 pixels, and 150 / 0.0254 gives the 5906 dots per
        // metre.
        QImage page(1240, 1754, QImage::Format_RGB32);
        page.setDotsPerMeterX(5906);
        page.setDotsPerMeterY(5906);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            print.UpdatePages(&painter);
            print.PrintToCanvas(&painter, 1);
        }
        if (colors)
            EXPECT_GT(RedPixels(page), 20);
        else
            EXPECT_EQ(RedPixels(page), 0);
    }
}

// Highlighted rows cut at the wrap positions and across pages keep every character once; without
// wrapping a long line ends with the last whole token that fits.
TEST_F(PrintToPdf, HighlightedTextArrivesWholeAndUnwrappedLinesEndOnATokenEdge)
{
    QStringList lines;
    QRandomGenerator random(5);
    for (int i = 0; i < 150; ++i) {
        QString line;
        // The starting count is drawn once and may be 0, which leaves an empty line. The falling n
        // makes the plain words of a line differ.
        for (int n = int(random.bounded(60)); n > 0; --n)
            line += random.bounded(3) == 0 ? QStringLiteral("select ") : QStringLiteral("ab%1 ").arg(n);
        lines << line;
    }
    {
        TWrenpadPrint print;
        print.SetEditor(HighlightedEditorWith(lines.join(QLatin1Char('\n'))));
        const int pages = print.PageCount();
        const TPdf pdf = PrintAll(print);
        EXPECT_EQ(pdf.Pages, pages);
        QString printed = pdf.Text;
        printed.remove(QRegularExpression(QStringLiteral("\\s")));
        QString expected = lines.join(QString());
        expected.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(printed, expected);
    }
    QString longLine;
    // About 870 characters, far more than one row holds.
    for (int i = 0; i < 80; ++i)
        longLine += QStringLiteral("select w%1 ").arg(i);
    TWrenpadPrint print;
    print.SetEditor(HighlightedEditorWith(longLine));
    print.SetWrap(false);
    const QString printed = PrintAll(print).Text.trimmed();
    // An empty result would pass the prefix check below, so a minimum length is demanded first.
    ASSERT_GT(printed.size(), 20);
    EXPECT_TRUE(longLine.startsWith(printed)) << printed.toStdString();
    // The character after the printed part has to be the blank between two words: a cut inside
    // "w12" after the 1 would find a 2 here. The index is valid for any trimmed prefix because the
    // line itself ends with a blank.
    EXPECT_EQ(longLine.at(printed.size()), QLatin1Char(' ')) << printed.toStdString();
}

// A selection printed with highlighting: the tokens are cut at the selection's edges as without.
TEST_F(PrintToPdf, HighlightedSelectionsPrintTheirCharactersOnly)
{
    // Both selections cut through keywords: "select" loses its first two letters, and "from" is
    // cut after "fr" or before "om". The text outside must not print just because it belongs to
    // the same token.
    const struct
    {
        TWrenpadSelectionMode Mode;
        QString Expected;
    } cases[] = {
        {TWrenpadSelectionMode::smNormal, QStringLiteral("lect abc from xyz\nfr")},
        {TWrenpadSelectionMode::smColumn, QStringLiteral("le\nom")},
    };
    for (const auto &c : cases) {
        auto editor = HighlightedEditorWith(QStringLiteral("select abc from xyz\nfrom q select"));
        editor->Selection().SetMode(c.Mode);
        editor->Selection().SetActiveMode(c.Mode);
        editor->SetSelectionStartPosition({3, 0});
        editor->SetSelectionEndPosition({3, 1});
        // A column block from 3 to 3 would have no width, so this mode needs an end column of its
        // own.
        if (c.Mode == TWrenpadSelectionMode::smColumn)
            editor->SetSelectionEndPosition({5, 1});
        TWrenpadPrint print;
        print.SetEditor(std::move(editor));
        print.SetSelectedOnly(true);
        QString text = PrintAll(print).Text;
        text.remove(QLatin1Char('\f'));
        // Rows are split at line breaks, not at any white space as in the plain test, because the
        // expected text has blanks inside a row.
        QStringList rows = text.trimmed().split(QLatin1Char('\n'));
        for (QString &row : rows)
            row = row.trimmed();
        rows.removeAll(QString());
        EXPECT_EQ(rows.join(QLatin1Char('\n')), c.Expected);
    }
}

} // namespace
