// Image and PDF tabs through the document manager: fitting and zooming images, the zoom box and
// track bar, the size text, the PDF zoom setting, page box and zoom steps, bad files, and saving.

#include "app/documents/Vosspane.h"
#include "platform/ImageView.h"
#include "tests/app/documents/DocumentFixture.h"
#include "tests/app/documents/PdfFixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>

#include <cmath>

using namespace documents;

namespace {

// Drives the document manager the way a user would: a helper writes an image or PDF to disk, opens
// it through Editor and returns the active tab, and the tests then compare the tab's controls with
// the view's own state. The static casts below reach the controls held by that tab and give null
// when a member is empty or of another type, so several tests assert on them first. Googletest
// builds a fresh fixture for each test, so tabs and settings do not carry over from one to the
// next.
class ViewTabs : public TDocumentFixture
{
protected:
    // The base SetUp has to run first, because the next step already uses Editor. The PDFium flag
    // is set before a test opens any document.
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        Editor->SetPDFiumDLLFound(true);
    }

    // Resizes the page control before opening, because the first fit is worked out from the size
    // the tab has at that moment. The width and height are part of the file name, so images of
    // different sizes get separate files and tabs.
    TsTabSheet *OpenImage(int AWidth, int AHeight, const QSize &APages = QSize(1004, 660))
    {
        Pages->resize(APages);
        const QString file = Path(QStringLiteral("image-%1x%2.png").arg(AWidth).arg(AHeight));
        WriteTwoColourPng(file, AWidth, AHeight, Qt::blue, Qt::green);
        Editor->Open(file);
        // Lets posted events, such as pending layout requests, run before a test reads sizes or
        // zoom values.
        QApplication::processEvents();
        return Editor->GetActivePage();
    }
    static TImage32 *Image(TsTabSheet *ATab) { return qobject_cast<TImage32 *>(ATab->FImage32); }
    static QComboBox *ZoomBox(TsTabSheet *ATab)
    {
        return qobject_cast<QComboBox *>(ATab->FImageViewComboBoxZoom);
    }
    static QSlider *Track(TsTabSheet *ATab) { return qobject_cast<QSlider *>(ATab->FImageViewTrackBarZoom); }

    // Writes APages pages, each with one line of its own: "page 1 word", "page 2 word" and so on.
    // The shared "word" gives a search one hit per page, while the number tells the pages apart.
    // The file name is the same on each call, so a later call in the same test writes over the
    // earlier file.
    TsTabSheet *OpenPdf(int APages = 3)
    {
        const QString file = Path(QStringLiteral("doc.pdf"));
        std::vector<TPdfFixturePage> pages{std::size_t(APages)};
        for (int i = 0; i < APages; ++i)
            pages[std::size_t(i)].Lines = {QStringLiteral("page %1 word").arg(i + 1)};
        WritePdfFixture(file, pages);
        Editor->Open(file);
        QApplication::processEvents();
        return Editor->GetActivePage();
    }
    static TVosspane *Pdf(TsTabSheet *ATab) { return qobject_cast<TVosspane *>(ATab->FVosspane); }
};

} // namespace

TEST_F(ViewTabs, ImagesAreFittedOnceWhenLargerThanTheTab)
{
    // The fit follows the longer side. 4000 x 3000 gives 25%, which is 1000 x 750 and so taller
    // than the 660 pixel page control: the width decided. 200 x 100 already fits and is not
    // enlarged. 40 x 10000 would need about 6% for its height, but the zoom stops at 10%.
    const struct
    {
        int Width, Height;
        QString Zoom;
    } cases[] = {{4000, 3000, QStringLiteral("25%")},
                 {200, 100, QStringLiteral("100%")},
                 {40, 10000, QStringLiteral("10%")}};
    for (const auto &c : cases) {
        TsTabSheet *tab = OpenImage(c.Width, c.Height);
        ASSERT_NE(Image(tab), nullptr);
        EXPECT_EQ(Image(tab)->width(), tab->width());
        EXPECT_EQ(ZoomBox(tab)->currentText(), c.Zoom) << c.Width;
        // The track bar holds whole percents, so "25%" without its last character has to equal the
        // value 25.
        EXPECT_EQ(Track(tab)->value(), c.Zoom.chopped(1).toInt());
        // The image is centred.
        const int shown = int(std::lround(Image(tab)->Scale() * c.Width));
        // Half the space left over lies on the left. In a view 1000 pixels wide, the 200 pixel
        // image starts at 400 and the 40 pixel image, 4 pixels wide at 10%, starts at 498.
        EXPECT_EQ(Image(tab)->OffsetHorz(), (Image(tab)->width() - shown) / 2);
    }
    EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(ViewTabs, ImageZoomBoxTrackBarAndSteps)
{
    TsTabSheet *tab = OpenImage(200, 100);
    QComboBox *box = ZoomBox(tab);
    QLineEdit *edit = box->lineEdit();
    // Letters are refused; digits pass.
    const QString before = box->currentText();
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the text can be checked on the next line. The edit needs no keyboard focus for this.
    QApplication::sendEvent(edit, &letter);
    EXPECT_EQ(box->currentText(), before);
    // Emptied first so that the accepted digit is the whole text and not an addition to the old
    // zoom.
    box->setEditText(QString());
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(edit, &digit);
    EXPECT_EQ(box->currentText(), QStringLiteral("5"));
    // Leaving the box applies the typed zoom, limited to 800 %; "250%" is 250 %.
    auto typed = [&](const QString &AText) {
        // Setting the text alone stands for typing. The focus-out event is what applies it, and
        // the text returned is the one the handler has rewritten, with the limit and the percent
        // sign in place.
        box->setEditText(AText);
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(edit, &leave);
        return box->currentText();
    };
    EXPECT_EQ(typed(QStringLiteral("900")), QStringLiteral("800%"));
    EXPECT_EQ(typed(QStringLiteral("250%")), QStringLiteral("250%"));
    // The scale is a factor and the box and track bar are in percent, so 250% is 2.5. All three
    // have to agree after a change made in any one of them.
    EXPECT_DOUBLE_EQ(Image(tab)->Scale(), 2.5);
    EXPECT_EQ(Track(tab)->value(), 250);
    // The track bar zooms to its position.
    Track(tab)->setValue(120);
    EXPECT_DOUBLE_EQ(Image(tab)->Scale(), 1.2);
    EXPECT_EQ(box->currentText(), QStringLiteral("120%"));
    // Zoom steps from the track bar's position.
    const struct
    {
        // The step is not a fixed amount: 100 rises by 10, 195 by 15 to 210, and 200 by 25, while
        // 205 falls by 30 to 175. At the ends, 12 stops at 10 and 800 stays at 800.
        int From;
        bool In;
        int To;
    } steps[] = {{100, true, 110},  {195, true, 210}, {200, true, 225},
                 {205, false, 175}, {12, false, 10},  {800, true, 800}};
    for (const auto &s : steps) {
        // Each case sets its own starting position, so it does not depend on where the case before
        // it ended.
        Track(tab)->setValue(s.From);
        if (s.In)
            Editor->ImageViewZoomIn();
        else
            Editor->ImageViewZoomOut();
        EXPECT_EQ(Track(tab)->value(), s.To) << s.From;
        EXPECT_EQ(box->currentText(), QString::number(s.To) + QLatin1Char('%'));
    }
    // Rotating turns the bitmap and fits it again; zoom to fit fits it.
    Track(tab)->setValue(300);
    Editor->ImageViewRotateClockwise();
    EXPECT_EQ(Image(tab)->Bitmap().size(), QSize(100, 200));
    // After the turn the 200 pixel side is upright, so the fit divides the view's height by 200.
    // ValidateImageScale is applied here too, so the expected value keeps to the same limits as
    // the view.
    EXPECT_DOUBLE_EQ(Image(tab)->Scale(), TsTabSheet::ValidateImageScale(double(Image(tab)->height()) / 200));
    // Proves the direction of the turn. Turned clockwise, pixel (50, 10) comes from (10, 49) of
    // the 200 x 100 source, in the left half; turned the other way it would come from (189, 50),
    // in the right half.
    EXPECT_EQ(Image(tab)->Bitmap().pixelColor(50, 10).rgb(), QColor(Qt::blue).rgb());
    Editor->ImageViewRotateCounterClockwise();
    EXPECT_EQ(Image(tab)->Bitmap().size(), QSize(200, 100));
    // One turn each way has to bring the stored rotation back to zero as well as the bitmap's
    // size.
    EXPECT_EQ(tab->FImageRotate, 0);
    Track(tab)->setValue(50);
    Editor->ImageViewZoomToFit();
    // Unlike the fit on opening, this command enlarges a small image: the 200 pixel width is
    // stretched to the width of the view.
    EXPECT_DOUBLE_EQ(Image(tab)->Scale(), TsTabSheet::ValidateImageScale(double(Image(tab)->width()) / 200));
}

TEST_F(ViewTabs, ImageInformationAndSizeTexts)
{
    // The values lie on both sides of each unit change. 1048575 bytes is 1023.999 KB and has to
    // read 1023.99, so decimals are cut off, not rounded up to 1024 KB. Trailing zeros are
    // dropped: 1536 / 1024 gives "1.5 KB" and 1024 gives "1 KB".
    const struct
    {
        qint64 Size;
        const char *Text;
    } sizes[] = {{0, "0 bytes"},          {1023, "1023 bytes"}, {1024, "1 KB"},      {1536, "1.5 KB"},
                 {1048575, "1023.99 KB"}, {1048576, "1 MB"},    {1073741824, "1 GB"}};
    for (const auto &s : sizes)
        EXPECT_EQ(TEditor::ImageFileSizeText(s.Size), QString::fromLatin1(s.Text)) << s.Size;
    TsTabSheet *tab = OpenImage(30, 20);
    auto *info =
        tab->FImageViewControlPanel->findChild<QLabel *>(QStringLiteral("ImageViewLabelInformation"));
    ASSERT_NE(info, nullptr);
    // Compares just the start of the text, the dimensions and the two spaces after them.
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("30 x 20  "))) << info->text().toStdString();
}

TEST_F(ViewTabs, ResampledImageShowsBothHalves)
{
    QImage source(4000, 3000, QImage::Format_RGB32);
    source.fill(Qt::green);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is read.
    QPainter(&source).fillRect(0, 0, 2000, 3000, Qt::blue);
    for (const QString &kernel :
         {QStringLiteral("Lanczos"), QStringLiteral("Mitchell"), QStringLiteral("unknown")}) {
        // The rectangle is in pixels of the scaled picture, not of the source: 4000 x 3000 at 0.25
        // is 1000 x 750. The colours meet at column 500, so the samples at 100 and 900 are well
        // clear of any blending by the kernel.
        const QImage shown = ResampleImage(source, 0.25, QRect(0, 0, 1000, 750), TImageResampler::Kernel,
                                           ImageKernelOfName(kernel));
        ASSERT_EQ(shown.size(), QSize(1000, 750));
        EXPECT_EQ(shown.pixelColor(100, 300).rgb(), QColor(Qt::blue).rgb()) << kernel.toStdString();
        EXPECT_EQ(shown.pixelColor(900, 300).rgb(), QColor(Qt::green).rgb()) << kernel.toStdString();
    }
    // An unknown name falls back to Lanczos, which is why it can run through the loop above like
    // the real names.
    EXPECT_EQ(ImageKernelOfName(QStringLiteral("unknown")), TImageKernel::Lanczos);
    EXPECT_EQ(ImageResamplerOfName(QStringLiteral("Nearest")), TImageResampler::Nearest);
    // Enlarged, only the asked part is made.
    const QImage part =
        ResampleImage(source, 8.0, QRect(15990, 100, 20, 10), TImageResampler::Kernel, TImageKernel::Lanczos);
    // At 8.0 the colour edge at source column 2000 moves to 16000. The part begins at 15990, so
    // the edge falls at its column 10, leaving column 0 blue and column 19 green. The result has
    // the size of the part, not of the 32000 pixel wide picture.
    EXPECT_EQ(part.size(), QSize(20, 10));
    EXPECT_EQ(part.pixelColor(0, 5).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(part.pixelColor(19, 5).rgb(), QColor(Qt::green).rgb());
}

TEST_F(ViewTabs, ResamplingInPartsGivesTheWholePicturesPixels)
{
    // A large picture is resampled in bands at once; each row must equal that row made alone.
    QImage source(600, 500, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed makes the same noise on each run, so a row that differs can be reproduced.
    // Noise shows a shifted or differently weighted sample that flat colours would hide.
    std::uint32_t seed = 7;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // The unsigned product wraps modulo 2^32, which is well defined and is what keeps the
            // sequence going.
            seed = seed * 1664525u + 1013904223u;
            const int alpha = int(seed >> 24);
            // setPixel stores the value as it is given, and this format expects colour channels
            // already multiplied by alpha, hence qPremultiply.
            source.setPixel(x, y,
                            qPremultiply(qRgba(int(seed >> 8) & 255, int(seed >> 16) & 255, x % 256, alpha)));
        }
    // The whole scaled picture: 600 x 0.9 is 540 and 500 x 0.9 is 450.
    const QRect whole(0, 0, 540, 450);
    const QImage all = ResampleImage(source, 0.9, whole, TImageResampler::Kernel, TImageKernel::Lanczos);
    ASSERT_EQ(all.size(), whole.size());
    for (int y = 0; y < whole.height(); ++y) {
        // A rectangle one row high at the same scale has to sample the same source rows with the
        // same weights as the full call, wherever a band begins.
        const QImage row = ResampleImage(source, 0.9, QRect(0, y, whole.width(), 1), TImageResampler::Kernel,
                                         TImageKernel::Lanczos);
        // Compares 540 x 4 = 2160 bytes, the pixels of one row without any padding after them. The
        // match is exact, with no tolerance for rounding, and the test stops at the first row that
        // differs.
        ASSERT_EQ(std::memcmp(row.constScanLine(0), all.constScanLine(y), std::size_t(whole.width()) * 4), 0)
            << "row " << y;
    }
}

TEST_F(ViewTabs, BadImageAndPdfFilesKeepTheirTabs)
{
    const QString image = Write(QStringLiteral("broken.png"), "not a picture");
    Editor->Open(image);
    // The count shows that exactly one message was logged for the file; the second bad file below
    // has to bring it to two.
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages.last().contains(QStringLiteral("broken.png")));
    TsTabSheet *tab = Editor->GetActivePage();
    ASSERT_NE(tab->FImage32, nullptr);
    // The tab stays open without a bitmap, so the view commands have to cope with a null image and
    // leave it null.
    Editor->ImageViewZoomIn();
    Editor->ImageViewRotateClockwise();
    EXPECT_TRUE(Image(tab)->Bitmap().isNull());

    // The text begins with a PDF header but has no objects or pages, so a check of the first bytes
    // alone would accept it.
    const QString pdf = Write(QStringLiteral("broken.pdf"), "%PDF-1.4 nothing else");
    Editor->Open(pdf);
    ASSERT_EQ(Log.Messages.size(), 2);
    tab = Editor->GetActivePage();
    ASSERT_NE(Pdf(tab), nullptr);
    EXPECT_EQ(Pdf(tab)->PageCount(), 0);
    // These commands run on a document of zero pages, and the page index has to stay at 0. The
    // member pointers are called through the raw pointer from get().
    for (auto command : {&TEditor::PDFNextPage, &TEditor::PDFZoomIn, &TEditor::PDFFindNext,
                         &TEditor::PDFRotatePageClockwise})
        (Editor.get()->*command)();
    EXPECT_EQ(Pdf(tab)->PageIndex(), 0);
}

TEST_F(ViewTabs, PdfZoomSettingPageBoxAndZoomSteps)
{
    const struct
    {
        int Setting;
        TPDFZoomMode Mode;
        int Item;
    } settings[] = {{7, TPDFZoomMode::zmPercent, 7},
                    {2, TPDFZoomMode::zmFitWidth, 2},
                    {0, TPDFZoomMode::zmActualSize, 0}};
    for (const auto &s : settings) {
        // The setting has to be in place before the tab is opened, since a new view takes its
        // first zoom from it.
        OptionsContainer()->SetPDFViewZoom(s.Setting);
        TsTabSheet *tab = OpenPdf();
        ASSERT_NE(Pdf(tab), nullptr);
        EXPECT_EQ(Pdf(tab)->ZoomMode(), s.Mode) << s.Setting;
        auto *box = qobject_cast<QComboBox *>(tab->FPDFComboBoxZoom);
        EXPECT_EQ(box->currentIndex(), s.Item);
        if (s.Setting == 7) {
            // Entry 7 of the zoom list stands for 150 percent.
            EXPECT_FLOAT_EQ(Pdf(tab)->ZoomPercent(), 150);
        }
        if (s.Setting == 2) {
            EXPECT_EQ(box->currentText(), QStringLiteral("Fit width"));
        }
        // Closes the tab so that the next round opens doc.pdf anew under its own setting.
        Editor->Close();
    }
    TsTabSheet *tab = OpenPdf();
    TVosspane *view = Pdf(tab);
    auto *box = qobject_cast<QComboBox *>(tab->FPDFComboBoxZoom);
    // Zoom in enlarges, zoom out shrinks, each stopping at its end.
    const struct
    {
        // From is an index in the zoom list. Entries 3 to 10 are the percentages, and stepping
        // stops at both ends. Entries 0 and 2 are modes, so a step from them goes to a percentage
        // and not to the neighbouring entry: actual size steps in to 6, fit width steps out to 5.
        int From;
        bool In;
        int To;
    } steps[] = {{5, true, 6}, {5, false, 4}, {3, false, 3}, {10, true, 10}, {0, true, 6}, {2, false, 5}};
    for (const auto &s : steps) {
        box->setCurrentIndex(s.From);
        if (s.In)
            Editor->PDFZoomIn();
        else
            Editor->PDFZoomOut();
        EXPECT_EQ(box->currentIndex(), s.To) << s.From << s.In;
        // The item's data holds its percentage, so this checks that the view really changed along
        // with the box.
        EXPECT_FLOAT_EQ(view->ZoomPercent(), float(box->currentData().toInt()));
    }
    // The page box: what is typed is limited to the pages; the page commands update it.
    auto *page = qobject_cast<QLineEdit *>(tab->FPDFSpinEditPageNumber);
    const struct
    {
        // Typed numbers count from 1 and the index from 0, so "2" gives 1. With three pages "99"
        // ends at index 2, and "0" at index 0. The empty text comes after "99" to show that it
        // goes to the first page and does not keep the last one; it also leaves the view where the
        // page commands below expect it.
        const char *Typed;
        int Index;
    } typed[] = {{"2", 1}, {"0", 0}, {"99", 2}, {"", 0}};
    for (const auto &t : typed) {
        page->setText(QString::fromLatin1(t.Typed));
        // setText does not raise the edit's editing-finished signal, so the exit handler is called
        // directly.
        Editor->PDFSpinEditPageNumberExit();
        EXPECT_EQ(view->PageIndex(), t.Index) << t.Typed;
    }
    Editor->PDFNextPage();
    EXPECT_EQ(page->text(), QStringLiteral("2"));
    Editor->PDFPreviousPage();
    EXPECT_EQ(page->text(), QStringLiteral("1"));
    Editor->PDFRotatePageClockwise();
    // The turn applies to the current page, which is the first one again after the step forward
    // and back.
    EXPECT_EQ(view->PageInfo(0).Rotation, TPdfPageRotation::pr90Clockwise);
    Editor->PDFRotatePageCounterClockwise();
    EXPECT_EQ(view->PageInfo(0).Rotation, TPdfPageRotation::prNormal);
}

TEST_F(ViewTabs, PdfSearchPanelFindAndSaveAs)
{
    TsTabSheet *tab = OpenPdf();
    TVosspane *view = Pdf(tab);
    auto *edit = qobject_cast<QLineEdit *>(tab->FPDFSearchEdit);
    auto *label = qobject_cast<QLabel *>(tab->FPDFLabelSearchResult);
    edit->setText(QStringLiteral("word"));
    Editor->PDFSearchText();
    // "word" stands once on each of the three pages.
    EXPECT_EQ(view->SearchCount(), 3);
    EXPECT_FALSE(label->text().isEmpty());
    // The editor's general find commands have to reach the PDF search when a PDF tab is active.
    // Hits are in page order, so hit 1 lies on the second page and the view moves there.
    Editor->FindNext();
    EXPECT_EQ(view->SearchIndex(), 1);
    EXPECT_EQ(view->PageIndex(), 1);
    Editor->FindPrevious();
    EXPECT_EQ(view->SearchIndex(), 0);
    edit->setText(QStringLiteral("absent"));
    Editor->PDFSearchText();
    // A search without hits drops the earlier ones and clears the result label.
    EXPECT_EQ(view->SearchCount(), 0);
    EXPECT_TRUE(label->text().isEmpty());

    // Save as writes a copy under the new name, which the tab then carries.
    const QString copy = Path(QStringLiteral("copy.pdf"));
    // The answer has to be queued before SaveAs, which asks the dialog for the new name.
    SaveDialog.Answers = {{copy}};
    EXPECT_TRUE(Editor->SaveAs().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(view->Filename(), copy);
    QProcess text;
    // Reads the copy with a separate program, which has to be installed; "-" sends the text to
    // standard output. If it cannot start, the output is empty and the check below fails.
    text.start(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")});
    text.waitForFinished();
    // Text from the last page shows that the copy holds the document to its end.
    EXPECT_TRUE(text.readAllStandardOutput().contains("page 3 word"));
}

TEST_F(ViewTabs, ZoomButtonsAreAsWideAsTheirCaptions)
{
    QAction zoomIn(QStringLiteral("Zoom in"));
    QAction zoomOut(QStringLiteral("Zoom out"));
    QAction zoomToFit(QStringLiteral("Zoom to fit"));
    // The actions are assigned before either tab is opened, so they are in place while the tabs'
    // buttons are made. The image and PDF panels share the same two zoom actions.
    Editor->ActionImageViewZoomIn = &zoomIn;
    Editor->ActionImageViewZoomOut = &zoomOut;
    Editor->ActionImageViewZoomToFit = &zoomToFit;
    Editor->ActionPDFZoomIn = &zoomIn;
    Editor->ActionPDFZoomOut = &zoomOut;
    const auto wholeCaption = [](QWidget *AButton) {
        auto *button = qobject_cast<QAbstractButton *>(AButton);
        EXPECT_NE(button, nullptr);
        // EXPECT_NE records a failure but does not stop, so the pointer is tested again before
        // use. The width has to exceed the caption, measured in the button's own font, by at least
        // 12 pixels.
        return button &&
               button->width() >= QFontMetrics(button->font()).horizontalAdvance(button->text()) + 12;
    };
    TsTabSheet *image = OpenImage(200, 100);
    for (QWidget *button : {image->FImageViewSpeedButtonZoomToFit, image->FImageViewSpeedButtonZoomOut,
                            image->FImageViewSpeedButtonZoomIn})
        EXPECT_TRUE(wholeCaption(button)) << button->objectName().toStdString();
    // Side by side, none over the next: zoom out, the track bar, zoom in.
    EXPECT_LE(image->FImageViewSpeedButtonZoomOut->geometry().right(), image->FImageViewTrackBarZoom->x());
    EXPECT_LE(image->FImageViewTrackBarZoom->geometry().right(), image->FImageViewSpeedButtonZoomIn->x());

    TsTabSheet *pdf = OpenPdf();
    // Lays out the panel now, so the geometry read below is current.
    Editor->PDFControlPanelResize();
    QWidget *in = pdf->FPDFSpeedButtonZoomIn;
    QWidget *out = pdf->FPDFSpeedButtonZoomOut;
    EXPECT_TRUE(wholeCaption(in));
    EXPECT_TRUE(wholeCaption(out));
    // right() is the last column inside the button: at x 10 and width 20 it is 29, so the next
    // control may start at 30. The order here is zoom in, zoom out, then the zoom box.
    EXPECT_LT(in->geometry().right(), out->x());
    EXPECT_LT(out->geometry().right(), pdf->FPDFComboBoxZoom->x());
    // Closes the PDF and the image tab while the local actions still exist, since those are
    // destroyed when the test returns.
    Editor->Close();
    Editor->Close();
}
