/*
 * Shows a PDF document in a scrolling view, with a strip of thumbnails and a printer beside it,
 * all drawn through Poppler. Loading fills a table of pages with sizes in points; the zoom turns
 * these into pixels, and the scroll ranges follow from both. Changes mark the layout as out of
 * date, and the next paint or hit test works out the page rectangles again. Selection and web
 * links belong to the current page, so both are dropped or rebuilt when it changes. Form fields
 * are edited in ordinary widgets laid over the page, which write each change into the document.
 */
#include "app/documents/Vosspane.h"

#include "app/framework/Vimbrel.Messages.h"
#include "platform/MessageDialog.h"
#include "platform/PdfSecurity.h"

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-link.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The library reports its errors through one global hook; the last one explains a failed load.
QString &VosspaneLastLibraryError()
{
    // One string for the whole program, shared by all views. LoadDocument() empties it before a
    // load, or the message of an earlier document would explain a new failure.
    static QString message;
    return message;
}

// Keeps the latest message only: a second error during the same load takes the place of the first.
void VosspaneLibraryErrorHook(const QString &AMessage, const QVariant &)
{
    VosspaneLastLibraryError() = AMessage;
}

void VosspaneInstallErrorHook()
{
    // A static's initialiser runs once, so the first view created registers the hook and later
    // ones find it in place.
    static const bool installed = [] {
        Poppler::setDebugErrorFunction(&VosspaneLibraryErrorHook, QVariant());
        return true;
    }();
    (void)installed;
}

// The library counts rotations clockwise, so a quarter turn the other way becomes 270 degrees. Any
// value not listed is drawn upright.
Poppler::Page::Rotation VosspaneLibraryRotation(TPdfPageRotation ARotation)
{
    switch (ARotation) {
    case TPdfPageRotation::pr90Clockwise:
        return Poppler::Page::Rotate90;
    case TPdfPageRotation::pr180:
        return Poppler::Page::Rotate180;
    case TPdfPageRotation::pr90CounterClockwide:
        return Poppler::Page::Rotate270;
    default:
        return Poppler::Page::Rotate0;
    }
}

// True for the two rotations that swap a page's width and height; a half turn keeps them as they
// are.
bool VosspaneQuarterTurn(TPdfPageRotation ARotation)
{
    return ARotation == TPdfPageRotation::pr90Clockwise || ARotation == TPdfPageRotation::pr90CounterClockwide;
}

bool VosspaneIsWhite(QChar AChar)
{
    return AChar.isSpace();
}

// A colour counts as light when its brightness lies in the upper half.
bool VosspaneIsLightColor(const QColor &AColor)
{
    return AColor.lightness() > 127;
}

// Renders part of a page: AArea is the part of the page image of ASize pixels that is wanted.
QImage VosspaneRender(const Poppler::Page *APage, const QSizeF &APageSize, TPdfPageRotation ARotation,
                      const QSize &ASize, const QRect &AArea)
{
    // A missing page, an empty size or an empty area gives a null image; the callers test for it
    // and then draw nothing over the white ground.
    if (!APage || ASize.isEmpty() || AArea.isEmpty())
        return QImage();
    // The size passed in is that of the page before this rotation, so a quarter turn swaps its
    // sides before the resolution is worked out.
    const double pointsWide = VosspaneQuarterTurn(ARotation) ? APageSize.height() : APageSize.width();
    const double pointsHigh = VosspaneQuarterTurn(ARotation) ? APageSize.width() : APageSize.height();
    // A point is 1/72 inch, so the resolution is pixels * 72 / points: 1224 pixels for 612 points
    // make 144 dpi. Each axis has its own, so the image fills ASize even where rounding has
    // changed the proportions slightly. The floor of one point keeps the division defined.
    const double xres = ASize.width() * 72.0 / std::max(pointsWide, 1.0);
    const double yres = ASize.height() * 72.0 / std::max(pointsHigh, 1.0);
    return APage->renderToImage(xres, yres, AArea.x(), AArea.y(), AArea.width(), AArea.height(),
                                VosspaneLibraryRotation(ARotation));
}

const QRegularExpression &VosspaneWebLinkPattern()
{
    // Compiled once and then shared. A match runs up to white space, an angle bracket or a double
    // quote, so an address broken over two lines ends at the line break that PageText() puts
    // there. Punctuation at its end is still included; BuildWebLinks() cuts it off.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:https?://|www\.)[^\s<>"]+|mailto:[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

// The view

TCustomVosspane::TCustomVosspane(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    VosspaneInstallErrorHook();
    resize(200, 250);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // A vertical bar that came and went would change the viewport's width, and with it the zoom
    // that fits the page to that width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent() fills the whole viewport itself, so Qt need not erase it first; that avoids
    // flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is down, and mouseMoveEvent() could
    // not set the cursor or follow the page under the pointer.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(50);
    horizontalScrollBar()->setSingleStep(50);
}

// Pages and form fields refer to the document, so they are released before it.
TCustomVosspane::~TCustomVosspane()
{
    ClearFormFields();
    FPages.clear();
    FPDFDocument.reset();
}

// A resolution set by hand wins over the screen's. The floor of 1 matters because ApplyZoomMode()
// divides by this value.
int TCustomVosspane::PixelsPerInch() const
{
    if (FPixelsPerInch > 0)
        return FPixelsPerInch;
    return std::max(logicalDpiY(), 1);
}

// Pixels per point. At 100 percent and 96 pixels per inch it is 96 / 72 = 1.33, so a page 600
// points wide takes 800 pixels.
double TCustomVosspane::Scale() const
{
    return FZoomPercent / 100.0 * PixelsPerInch() / 72.0;
}

// Loading

void TCustomVosspane::LoadFromFile(const QString &AFilename)
{
    FFilename = AFilename;
    LoadDocument([&](const QByteArray &APassword) { return Poppler::Document::load(AFilename, APassword, APassword); });
}

// Reads the rest of the stream at once. The lambda may refer to the local bytes because
// LoadDocument() calls it before it returns. A null stream is passed on as empty data and meets
// the same checks as a damaged file.
void TCustomVosspane::LoadFromStream(QIODevice *AStream)
{
    const QByteArray data = AStream ? AStream->readAll() : QByteArray();
    LoadDocument([&](const QByteArray &APassword) { return Poppler::Document::loadFromData(data, APassword, APassword); });
}

// Loads with an empty password first and asks for one only when the document turns out to be
// locked. The old document is closed at the start and the new one reaches FPDFDocument only after
// the last check, so a throw on the way leaves the view empty and not half loaded.
void TCustomVosspane::LoadDocument(const std::function<std::unique_ptr<Poppler::Document>(const QByteArray &)> &ALoad)
{
    CloseDocument();
    VosspaneLastLibraryError().clear();
    std::unique_ptr<Poppler::Document> document = ALoad(QByteArray());
    // The library's own message is read when the failure is built, and AFallback serves when the
    // hook has heard nothing.
    auto failure = [](const QString &AFallback) {
        const QString library = VosspaneLastLibraryError();
        return EPdfError(library.isEmpty() ? AFallback : library);
    };
    if (!document)
        throw failure(QStringLiteral("The file is not a PDF document or it is damaged."));
    if (document->isLocked()) {
        // One question; an empty or wrong answer leaves the document closed.
        QByteArray password;
        if (OnLoadProtected)
            OnLoadProtected(this, password);
        VosspaneLastLibraryError().clear();
        // Poppler's unlock() returns whether the document is still locked, so true means that the
        // password failed. The same password is tried as the owner's and as the user's.
        if (document->unlock(password, password) || document->isLocked())
            throw EPdfError(QStringLiteral("The password is missing or wrong."));
        // Kept until the document is closed, because SaveToFile() needs it again to write a copy
        // without protection.
        FPassword = password;
    }
    if (document->numPages() <= 0)
        throw failure(QStringLiteral("The document has no pages."));
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    FPDFDocument = std::move(document);
    AfterLoad();
}

// The order matters: the web links are found in the current page's text, so the page table has to
// exist first, and the handler comes last so that it sees the finished state.
void TCustomVosspane::AfterLoad()
{
    ClearSearch();
    BuildPageTable();
    BuildWebLinks();
    FModified = false;
    FChanged = true;
    viewport()->update();
    if (OnAfterLoad)
        OnAfterLoad(this);
}

// Collects the pages and their sizes in points. FWidth becomes the widest page and FHeight the sum
// of the heights: pages of 600 x 800 and 700 x 500 give 700 and 1300. Margins are left out because
// they are plain pixels that do not grow with the zoom; UpdateScrollRanges() adds them.
void TCustomVosspane::BuildPageTable()
{
    ClearFormFields();
    FPageCount = FPDFDocument ? FPDFDocument->numPages() : 0;
    FPageIndex = 0;
    FWidth = 0;
    FHeight = 0;
    FPageInfo.assign(std::size_t(FPageCount), TPageInfo());
    FPages.clear();
    FPages.resize(std::size_t(FPageCount));
    // Each page gets only an empty slot here. PageText() fills it on first use, so a long document
    // opens without its whole text being read.
    FPageTexts.clear();
    FPageTexts.resize(std::size_t(FPageCount));
    for (int i = 0; i < FPageCount; ++i) {
        FPages[std::size_t(i)] = FPDFDocument->page(i);
        const QSizeF size = FPages[std::size_t(i)] ? FPages[std::size_t(i)]->pageSizeF() : QSizeF();
        TPageInfo &info = FPageInfo[std::size_t(i)];
        info.Width = float(size.width());
        info.Height = float(size.height());
        FWidth = std::max(FWidth, info.Width);
        FHeight += info.Height;
    }
    // Back to the top left corner without telling the scroll handlers. The old ranges are then
    // zeroed, so that UpdateScrollRanges() does not scale a position that belonged to the previous
    // document.
    FSettingScrollBars = true;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    FSettingScrollBars = false;
    FHorizontalRange = 0;
    FVerticalRange = 0;
    ApplyZoomMode();
    // ApplyZoomMode() does nothing in the zmPercent mode, so the ranges are brought up to date
    // here whatever the mode is.
    UpdateScrollRanges();
}

// Releases what depends on the document before the document itself, then resets the counts and
// positions that describe it. With FPageCount at 0 the scroll ranges become empty as well. It also
// runs when nothing is open, since LoadDocument() begins with it.
void TCustomVosspane::CloseDocument()
{
    ClearFormFields();
    FPassword.clear();
    FPages.clear();
    FPageTexts.clear();
    FPDFDocument.reset();
    FPageInfo.clear();
    FPageCount = 0;
    FPageIndex = 0;
    FWidth = 0;
    FHeight = 0;
    FSearchCount = 0;
    FSearchIndex = 0;
    FSelectionActive = false;
    FSelectionStartCharIndex = FSelectionStopCharIndex = 0;
    FWebLinksInfo.clear();
    FModified = false;
    UpdateScrollRanges();
    FChanged = true;
    viewport()->update();
}

// AOption 3 asks for a copy without protection and makes a difference only for an encrypted
// document. That one is first written, still protected, to a file beside the target, which is
// removed again whether the second pass succeeds or not. In the other cases the document goes
// straight to AFilename. The last argument is ignored.
void TCustomVosspane::SaveToFile(const QString &AFilename, int AOption, int)
{
    if (!FPDFDocument)
        throw EPdfError(QStringLiteral("No document is open."));
    // The library writes the document with its changes, still encrypted; the unprotected copy is made
    // from that file in a second pass.
    const bool removeSecurity = AOption == 3 && FPDFDocument->isEncrypted();
    const QString written = removeSecurity ? AFilename + QStringLiteral(".quillmate-protected") : AFilename;
    std::unique_ptr<Poppler::PDFConverter> converter = FPDFDocument->pdfConverter();
    converter->setOutputFileName(written);
    converter->setPDFOptions(Poppler::PDFConverter::WithChanges);
    // When the first pass fails for a protected document, the intermediate file is removed before
    // the throw, so that nothing is left beside the target.
    if (!converter->convert()) {
        if (removeSecurity)
            QFile::remove(written);
        throw EPdfError(QStringLiteral("The document could not be written to \"%1\".").arg(AFilename));
    }
    if (!removeSecurity)
        return;
    QString error;
    // FPassword is the one that unlocked the document, and is empty for a document that opened
    // without a question.
    const bool ok = WritePdfWithoutSecurity(written, AFilename, FPassword, error);
    QFile::remove(written);
    if (!ok)
        throw EPdfError(
            QStringLiteral("The document could not be written to \"%1\" without its protection. %2")
                .arg(AFilename, error));
}

void TCustomVosspane::SaveToStream(QIODevice *AStream, int AOption, int AFileVersion)
{
    if (!FPDFDocument)
        throw EPdfError(QStringLiteral("No document is open."));
    if (!AStream)
        throw EPdfError(QStringLiteral("The document could not be written."));
    // Through a file of our own, so that the stream gets what a file would.
    QTemporaryFile file;
    if (!file.open())
        throw EPdfError(QStringLiteral("The document could not be written."));
    // Closed so that SaveToFile() can write to it by name. The file stays on disk until the
    // QTemporaryFile goes out of scope and removes it.
    file.close();
    SaveToFile(file.fileName(), AOption, AFileVersion);
    QFile written(file.fileName());
    // A stream that takes fewer bytes than the file holds counts as a failure too.
    if (!written.open(QIODevice::ReadOnly) || AStream->write(written.readAll()) != written.size())
        throw EPdfError(QStringLiteral("The document could not be written."));
}

// Pages

Poppler::Page *TCustomVosspane::GetPage(int AIndex) const
{
    return IsPageIndexValid(AIndex) ? FPages[std::size_t(AIndex)].get() : nullptr;
}

// False as well while no document is open, so callers that test the index need no separate check
// for that.
bool TCustomVosspane::IsPageIndexValid(int APageIndex) const
{
    return FPDFDocument && APageIndex >= 0 && APageIndex < FPageCount;
}

// The text of a page with one box per character, in page points: Text and Boxes have the same
// length, and the selection, the web links and the hit tests index both with one number. It is
// built on first use and kept until the pages are replaced. Two words "ab" and "cd" on one line
// become "ab cd" and a line break, six characters with six boxes. An invalid index gives a shared
// empty text.
const TPdfPageText &TCustomVosspane::PageText(int AIndex) const
{
    static const TPdfPageText empty;
    Poppler::Page *page = GetPage(AIndex);
    if (!page)
        return empty;
    std::unique_ptr<TPdfPageText> &slot = FPageTexts[std::size_t(AIndex)];
    if (slot)
        return *slot;
    slot = std::make_unique<TPdfPageText>();
    const std::vector<std::unique_ptr<Poppler::TextBox>> boxes = page->textList();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const Poppler::TextBox *box = boxes[b].get();
        const QString text = box->text();
        QRectF last;
        for (int i = 0; i < text.size(); ++i) {
            last = box->charBoundingBox(i);
            slot->Text += text.at(i);
            slot->Boxes << last;
        }
        // A word whose characters gave no box lends its own box to the blank or the line break
        // that follows.
        if (last.isNull())
            last = box->boundingBox();
        const Poppler::TextBox *next = b + 1 < boxes.size() ? boxes[b + 1].get() : nullptr;
        // The words count as neighbours on a line only if the library links them and they also
        // follow each other in the list. Without a space between them they are joined directly, as
        // happens when one word is drawn in pieces.
        if (box->nextWord() && next == box->nextWord()) {
            if (box->hasSpaceAfter()) {
                // The blank spans the gap to the next word.
                const QRectF following = next->boundingBox();
                // The gap's right edge is held at or beyond its left edge, so words that overlap
                // give a blank of no width and not a negative one.
                const double right = std::max(following.left(), last.right());
                slot->Text += QLatin1Char(' ');
                slot->Boxes << QRectF(QPointF(last.right(), last.top()), QPointF(right, last.bottom()));
            }
        } else {
            // The end of a line: a break of no width at the right of its last character.
            slot->Text += QLatin1Char('\n');
            slot->Boxes << QRectF(last.right(), last.top(), 0, last.height());
        }
    }
    return *slot;
}

// Makes a page current without scrolling to it. Character indexes and web links refer to the
// current page, so the selection is dropped and the links are rebuilt. Setting the same page again
// returns at once; otherwise each mouse move over the page would clear the selection. The index is
// not tested here, so callers must pass a valid one.
void TCustomVosspane::SetPageIndex(int AValue)
{
    if (AValue == FPageIndex)
        return;
    FPageIndex = AValue;
    ResetSelection();
    BuildWebLinks();
    if (OnPageChanged)
        OnPageChanged(this);
}

// An invalid index is ignored, which is why stepping beyond the first or last page needs no test
// in the callers. With ASetScrollBar false the page becomes current and the position is left to
// the caller, as the search does.
void TCustomVosspane::GoToPage(int AIndex, bool ASetScrollBar)
{
    if (AIndex == FPageIndex || !IsPageIndexValid(AIndex))
        return;
    SetPageIndex(AIndex);
    FChanged = true;
    if (ASetScrollBar)
        SetVerticalPosition(PageOffset(AIndex));
    viewport()->update();
    // SetVerticalPosition() keeps scrollContentsBy() from reporting, so the event is raised here
    // by hand.
    if (OnScroll)
        OnScroll(this, TScrollBarKind::sbVertical);
}

void TCustomVosspane::GotoNextPage()
{
    GoToPage(FPageIndex + 1, true);
}

void TCustomVosspane::GotoPreviousPage()
{
    GoToPage(FPageIndex - 1, true);
}

// Takes the number as the user counts, from 1, and ignores one out of range. In contrast to
// GoToPage() it raises neither OnPageChanged nor OnScroll.
void TCustomVosspane::SetPageNumber(int AValue)
{
    const int index = AValue - 1;
    if (!IsPageIndexValid(index) || index == FPageIndex)
        return;
    FPageIndex = index;
    FChanged = true;
    SetVerticalPosition(PageOffset(index));
    ResetSelection();
    BuildWebLinks();
    viewport()->update();
}

// The scroll position that brings a page to the top with one margin above it. With a margin of 10,
// a scale of 1 and pages 800 points high, page index 2 gives 2 * 10 + 1600 = 1620, while
// UpdateLayout() places the page at 1630. The sum is rounded once, as it is there, so both agree
// to the pixel.
int TCustomVosspane::PageOffset(int AIndex) const
{
    double sum = 0;
    for (int i = 0; i < AIndex && i < FPageCount; ++i)
        sum += FPageInfo[std::size_t(i)].Height;
    return AIndex * FPageMargin + int(std::lround(sum * Scale()));
}

int TCustomVosspane::HorizontalPosition() const
{
    return horizontalScrollBar()->value();
}

int TCustomVosspane::VerticalPosition() const
{
    return verticalScrollBar()->value();
}

// Moves the bar as the program's own act: the flag stops scrollContentsBy() from choosing a
// current page by position, which could undo the page that GoToPage() has just set, for instance
// when a short last page cannot reach the top.
void TCustomVosspane::SetVerticalPosition(int AValue)
{
    FSettingScrollBars = true;
    verticalScrollBar()->setValue(AValue);
    FSettingScrollBars = false;
    FChanged = true;
    viewport()->update();
}

// Works out the extent of all pages in pixels and sets both bars to it. FHorizontalRange and
// FVerticalRange hold that whole extent, not the bars' maximum, which is smaller by the size of
// the viewport.
void TCustomVosspane::UpdateScrollRanges()
{
    const double scale = Scale();
    const int horizontal = FPageCount > 0 ? int(std::lround(FWidth * scale)) + 2 * FPageMargin : 0;
    const int vertical = FPageCount > 0 ? int(std::lround(FHeight * scale)) + (FPageCount + 1) * FPageMargin : 0;
    int hpos = horizontalScrollBar()->value();
    int vpos = verticalScrollBar()->value();
    // A position is carried over in proportion to the range.
    if (FHorizontalRange > 0)
        hpos = int(qint64(horizontal) * hpos / FHorizontalRange);
    // When the extent grows from 2000 to 4000 pixels, position 500 becomes 1000 and the same part
    // of the document stays at the top. The product is taken in 64 bits because extent times
    // position can pass the range of int at a high zoom.
    if (FVerticalRange > 0)
        vpos = int(qint64(vertical) * vpos / FVerticalRange);
    FHorizontalRange = horizontal;
    FVerticalRange = vertical;
    // Setting a smaller range clamps the bar's value. That is why the positions were read before
    // this step and are written back after it.
    FSettingScrollBars = true;
    horizontalScrollBar()->setRange(0, std::max(0, horizontal - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, vertical - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    horizontalScrollBar()->setValue(hpos);
    verticalScrollBar()->setValue(vpos);
    FSettingScrollBars = false;
    FChanged = true;
}

void TCustomVosspane::SetPageMargin(int AValue)
{
    FPageMargin = AValue;
    UpdateScrollRanges();
    viewport()->update();
}

// Zoom

void TCustomVosspane::SetZoomMode(TPDFZoomMode AValue)
{
    FZoomMode = AValue;
    ApplyZoomMode();
}

// Turns a fitting mode into a percentage for the present window; resizeEvent() calls it again for
// each new size. zmPercent keeps the percentage it has.
void TCustomVosspane::ApplyZoomMode()
{
    const double ppi = PixelsPerInch();
    const int margin = FPageMargin;
    const int cw = viewport()->width(), ch = viewport()->height();
    switch (FZoomMode) {
    case TPDFZoomMode::zmActualSize:
        SetZoomPercent(100);
        break;
    case TPDFZoomMode::zmFitHeight:
        if (IsPageIndexValid(FPageIndex)) {
            const TPageInfo &info = FPageInfo[std::size_t(FPageIndex)];
            // The smaller of the two fits is taken, so the whole current page is visible and a
            // wide page is limited by its width.
            const double w = (cw - 2.0 * margin) * 72.0 / ppi / std::max(info.Width, 1.0f);
            const double h = (ch - 2.0 * margin) * 72.0 / ppi / std::max(info.Height, 1.0f);
            SetZoomPercent(float(std::min(w, h) * 100));
        } else
            SetZoomPercent(100);
        break;
    case TPDFZoomMode::zmFitWidth:
        // Fits the widest page of the document, not the current one, so the zoom stays the same
        // from page to page. In a window 816 pixels wide with a margin of 8, at 96 pixels per inch
        // and 600 points, it is (81600 - 1600) * 72 / 96 / 600 = 100 percent.
        if (IsPageIndexValid(FPageIndex))
            SetZoomPercent(float((cw * 100.0 - margin * 200.0) * 72.0 / ppi / std::max(FWidth, 1.0f)));
        else
            SetZoomPercent(100);
        break;
    case TPDFZoomMode::zmPercent:
        break;
    }
}

// Values outside 0.65 to 6400 percent are clamped, which also catches the negative result of a fit
// in a window narrower than its margins.
void TCustomVosspane::SetZoomPercent(float AValue)
{
    FZoomPercent = std::clamp(AValue, 0.65f, 6400.0f);
    ChangeZoom();
}

// The common end of a zoom change: the ranges go first, because they carry the scroll position
// over to the new scale.
void TCustomVosspane::ChangeZoom()
{
    UpdateScrollRanges();
    FChanged = true;
    viewport()->update();
    if (OnResize)
        OnResize(this);
}

// The mode changes first; under a fitting mode the next resize would replace the percentage given
// here.
void TCustomVosspane::Zoom(float APercent)
{
    FZoomMode = TPDFZoomMode::zmPercent;
    SetZoomPercent(APercent);
}

void TCustomVosspane::ZoomToHeight()
{
    SetZoomMode(TPDFZoomMode::zmFitHeight);
}

void TCustomVosspane::ZoomToWidth()
{
    SetZoomMode(TPDFZoomMode::zmFitWidth);
}

// Layout and painting

void TCustomVosspane::UpdateLayout()
{
    // The rectangles are worked out only when something has set FChanged. Code that changes the
    // zoom, the position or a page's size has to set it, or painting and hit tests go on with the
    // old places.
    if (!FChanged)
        return;
    FChanged = false;
    const double scale = Scale();
    const int hpos = HorizontalPosition(), vpos = VerticalPosition();
    const QRect client = viewport()->rect();
    // The loop below stops at the first page under the window, and the pages after it keep old
    // rectangles. Clearing Visible on all pages beforehand lets readers tell which Rect counts.
    for (TPageInfo &info : FPageInfo)
        info.Visible = 0;
    double sum = 0;
    for (int j = 0; j < FPageCount; ++j) {
        TPageInfo &info = FPageInfo[std::size_t(j)];
        const int top = (j + 1) * FPageMargin + int(std::lround(sum * scale)) - vpos;
        sum += info.Height;
        const int width = int(std::lround(info.Width * scale));
        const int height = int(std::lround(info.Height * scale));
        // Places the page in the middle of the widest one, shifted by the horizontal position. A
        // page with room to spare in the window is then centred in the window itself, whatever the
        // bar says.
        int left = FPageMargin + int(std::lround((FWidth - info.Width) / 2.0 * scale)) - hpos;
        if (width < client.width() - 2 * FPageMargin)
            left = (client.width() - width) / 2;
        info.Rect = QRect(left, top, width, height);
        info.Visible = info.Rect.intersects(client) ? 1 : 0;
        if (top > client.bottom())
            break;
    }
}

// Draws a whole page into any rectangle, in the rotation it has in the view; the thumbnails use
// it. The image takes the size of ARect exactly, so a rectangle of other proportions stretches the
// page.
void TCustomVosspane::PaintPage(QPainter &APainter, const QRect &ARect, int AIndex) const
{
    Poppler::Page *page = GetPage(AIndex);
    if (!page || ARect.isEmpty())
        return;
    const TPageInfo &info = FPageInfo[std::size_t(AIndex)];
    APainter.fillRect(ARect, Qt::white);
    const QImage image = VosspaneRender(page, page->pageSizeF(), info.Rotation, ARect.size(), QRect(QPoint(0, 0), ARect.size()));
    if (!image.isNull())
        APainter.drawImage(ARect.topLeft(), image);
}

void TCustomVosspane::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, FColor);
    if (!FPDFDocument || FPageCount == 0)
        return;
    // The layout comes before the field editor, since the editor is placed from the page
    // rectangles.
    UpdateLayout();
    PlaceFormFieldEditor();
    for (int i = 0; i < FPageCount; ++i) {
        const TPageInfo &info = FPageInfo[std::size_t(i)];
        if (!info.Visible)
            continue;
        painter.fillRect(info.Rect, FColor);
        // Only the part of the page inside the window is rendered, whatever the zoom.
        const QRect part = info.Rect.intersected(client);
        // The wanted part is given relative to the page's image: a page whose top lies 300 pixels
        // above the window is rendered from row 300 on.
        const QImage image = VosspaneRender(GetPage(i), GetPage(i)->pageSizeF(), info.Rotation, info.Rect.size(),
                                            part.translated(-info.Rect.topLeft()));
        painter.fillRect(part, Qt::white);
        if (!image.isNull())
            painter.drawImage(part.topLeft(), image);
        // The selection's character indexes belong to the current page, so that is the only page
        // it is drawn on, and only while the page is upright.
        if (i == FPageIndex && info.Rotation == TPdfPageRotation::prNormal)
            DrawHighlights(painter, i, SelectionRects(), QColor(204, 204, 255));
        // The current hit has a colour of its own and is shown in any case; the other hits appear
        // only when highlighting of all of them is on.
        if (!info.SearchRects.isEmpty()) {
            for (int r = 0; r < info.SearchRects.size(); ++r) {
                if (r == info.SearchCurrentIndex)
                    DrawHighlights(painter, i, {info.SearchRects.at(r)}, QColor(240, 204, 238));
                else if (FSearchHighlightAll)
                    DrawHighlights(painter, i, {info.SearchRects.at(r)}, QColor(204, 224, 204));
            }
        }
        // The border sets a white page off from a light ground; a dark ground needs none. The
        // rectangle is smaller by one because drawRect() paints its right and bottom lines one
        // pixel further out.
        if (VosspaneIsLightColor(FColor)) {
            painter.setPen(FPageBorderColor);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(info.Rect.adjusted(0, 0, -1, -1));
        }
    }
    if (OnPaint)
        OnPaint(this);
}

// Takes rectangles in page points and skips those outside the window. Half transparency keeps the
// text under the colour readable.
void TCustomVosspane::DrawHighlights(QPainter &APainter, int AIndex, const QVector<TPdfRect> &ARects, const QColor &AColor)
{
    const TPageInfo &info = FPageInfo[std::size_t(AIndex)];
    QColor color = AColor;
    color.setAlpha(128);
    for (const TPdfRect &rect : ARects) {
        const QRectF device = PageToDevice(AIndex, info.Rect, rect);
        if (device.intersects(viewport()->rect()))
            APainter.fillRect(device, color);
    }
}

// Maps a point on the unrotated page, in points from its top left corner, into ARect. The point
// becomes a fraction of each side, which the rotation then swaps or mirrors. On a page of 600 x
// 800 turned clockwise, (0, 0) gives the fractions 1 and 0, the top right corner. Any rectangle
// may be given, and the search passes an unscaled one.
QPointF TCustomVosspane::PageToDevice(int AIndex, const QRect &ARect, const QPointF &APoint) const
{
    Poppler::Page *page = GetPage(AIndex);
    if (!page)
        return QPointF();
    const QSizeF size = page->pageSizeF();
    const double w = std::max(size.width(), 1.0), h = std::max(size.height(), 1.0);
    const double x = APoint.x(), y = APoint.y();
    double rx = x / w, ry = y / h;
    switch (FPageInfo[std::size_t(AIndex)].Rotation) {
    case TPdfPageRotation::pr90Clockwise:
        rx = (h - y) / h;
        ry = x / w;
        break;
    case TPdfPageRotation::pr180:
        rx = (w - x) / w;
        ry = (h - y) / h;
        break;
    case TPdfPageRotation::pr90CounterClockwide:
        rx = y / h;
        ry = (w - x) / w;
        break;
    default:
        break;
    }
    return QPointF(ARect.left() + rx * ARect.width(), ARect.top() + ry * ARect.height());
}

// A rotation can turn the top left corner into another one, so the two mapped corners are put in
// order again by normalized().
QRectF TCustomVosspane::PageToDevice(int AIndex, const QRect &ARect, const QRectF &ARectangle) const
{
    return QRectF(PageToDevice(AIndex, ARect, ARectangle.topLeft()), PageToDevice(AIndex, ARect, ARectangle.bottomRight()))
        .normalized();
}

// The inverse of PageToDevice(), so a change to one rotation there needs its counterpart here.
// Points outside ARect are not clamped and give coordinates outside the page, which CharIndexAt()
// relies on to find the nearest character.
QPointF TCustomVosspane::DeviceToPage(int AIndex, const QRect &ARect, const QPointF &APoint) const
{
    Poppler::Page *page = GetPage(AIndex);
    if (!page || ARect.isEmpty())
        return QPointF();
    const QSizeF size = page->pageSizeF();
    const double w = size.width(), h = size.height();
    const double rx = (APoint.x() - ARect.left()) / ARect.width();
    const double ry = (APoint.y() - ARect.top()) / ARect.height();
    switch (FPageInfo[std::size_t(AIndex)].Rotation) {
    case TPdfPageRotation::pr90Clockwise:
        return QPointF(ry * w, h - rx * h);
    case TPdfPageRotation::pr180:
        return QPointF(w - rx * w, h - ry * h);
    case TPdfPageRotation::pr90CounterClockwide:
        return QPointF(w - ry * w, rx * h);
    default:
        return QPointF(rx * w, ry * h);
    }
}

// In zmPercent mode ApplyZoomMode() changes nothing, but the bars depend on the viewport's size,
// so the ranges are set here as well.
void TCustomVosspane::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    ApplyZoomMode();
    UpdateScrollRanges();
    FChanged = true;
    viewport()->update();
}

// Scrolling

void TCustomVosspane::scrollContentsBy(int ADx, int ADy)
{
    // Nothing is shifted on the screen; the layout is marked and the whole viewport is painted
    // again, since the pages are placed from the bars' values.
    FChanged = true;
    viewport()->update();
    // Movements made by the program stop here. Those that the user causes, including keys and the
    // wheel, which set the bars without the flag, go on to report and to choose the current page.
    if (FSettingScrollBars)
        return;
    if (ADx != 0 && OnScroll)
        OnScroll(this, TScrollBarKind::sbHorizontal);
    if (ADy != 0) {
        UpdateCurrentPageAfterScroll();
        if (OnScroll)
            OnScroll(this, TScrollBarKind::sbVertical);
    }
}

void TCustomVosspane::UpdateCurrentPageAfterScroll()
{
    // With a window 900 pixels high the limit is 300. If the page with index 2 has its top at 350,
    // index 1 stays current; at 290 the loop goes on to the next page, and index 2 becomes
    // current. When no top lies that low the last page is taken, and the first page stands for
    // itself.
    if (FPageCount == 0)
        return;
    // The page before the first one whose top lies at or below a third of the window's height.
    const double scale = Scale();
    const int third = viewport()->height() / 3;
    double sum = 0;
    int page = FPageCount - 1;
    for (int j = 0; j < FPageCount; ++j) {
        const int top = (j + 1) * FPageMargin + int(std::lround(sum * scale)) - VerticalPosition();
        sum += FPageInfo[std::size_t(j)].Height;
        if (top >= third) {
            page = std::max(j - 1, 0);
            break;
        }
    }
    SetPageIndex(page);
}

// A notch of a usual wheel gives 120, so it scrolls 120 pixels. Turning away from the user is
// positive and has to reduce the position, hence the minus. The bar clamps the result.
void TCustomVosspane::wheelEvent(QWheelEvent *AEvent)
{
    verticalScrollBar()->setValue(VerticalPosition() - AEvent->angleDelta().y());
    AEvent->accept();
}

void TCustomVosspane::keyPressEvent(QKeyEvent *AEvent)
{
    const bool control = AEvent->modifiers() & Qt::ControlModifier;
    // Copying and selecting all are handled before the navigation keys. The copy keys are used up
    // even when nothing is selected, and a copy then leaves the clipboard alone.
    if (FAllowTextSelection && control) {
        if (AEvent->key() == Qt::Key_C || AEvent->key() == Qt::Key_Insert) {
            if (FSelectionActive)
                CopyToClipboard();
            return;
        }
        if (AEvent->key() == Qt::Key_A) {
            SelectAll();
            SelectAllFormText();
            return;
        }
    }
    // Goes through the bar without the program's flag, so arrow keys update the current page as
    // dragging the bar does.
    auto scrollBy = [this](QScrollBar *ABar, int ADelta) {
        ABar->setValue(ABar->value() + ADelta);
        FChanged = true;
    };
    switch (AEvent->key()) {
    case Qt::Key_PageUp:
        GotoPreviousPage();
        break;
    case Qt::Key_PageDown:
        GotoNextPage();
        break;
    case Qt::Key_Home:
        GoToPage(0, true);
        break;
    case Qt::Key_End:
        // Without a document this asks for page -1, which GoToPage() ignores.
        GoToPage(FPageCount - 1, true);
        break;
    case Qt::Key_Up:
        scrollBy(verticalScrollBar(), -50);
        break;
    case Qt::Key_Down:
        scrollBy(verticalScrollBar(), 50);
        break;
    case Qt::Key_Left:
        scrollBy(horizontalScrollBar(), -50);
        break;
    case Qt::Key_Right:
        scrollBy(horizontalScrollBar(), 50);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(AEvent);
        return;
    }
    viewport()->update();
}

// Search

int TCustomVosspane::SearchAll()
{
    return SearchAll(FSearchText, FSearchHighlightAll, FSearchMatchCase, FSearchWholeWords, true, -1);
}

int TCustomVosspane::SearchAll(const QString &AText)
{
    return SearchAll(AText, FSearchHighlightAll, FSearchMatchCase, FSearchWholeWords, true, -1);
}

// Searches one page, or all of them when APageIndex is negative, and returns the number of hits.
// The arguments are remembered and serve the shorter overloads next time. The first hit becomes
// the current one; from then on just one page has a SearchCurrentIndex of 0 or more, which
// FindNext() and FindPrevious() use to find their place.
int TCustomVosspane::SearchAll(const QString &AText, bool AHighlightAll, bool AMatchCase, bool AWholeWords,
                               bool AScrollIntoView, int APageIndex)
{
    FSearchText = AText;
    FSearchHighlightAll = AHighlightAll;
    FSearchMatchCase = AMatchCase;
    FSearchWholeWords = AWholeWords;
    ClearSearch();
    int hits = 0;
    if (IsPageIndexValid(FPageIndex) && !AText.isEmpty()) {
        Poppler::Page::SearchFlags flags;
        if (!AMatchCase)
            flags |= Poppler::Page::IgnoreCase;
        if (AWholeWords)
            flags |= Poppler::Page::WholeWords;
        const int first = APageIndex < 0 ? 0 : APageIndex;
        const int last = APageIndex < 0 ? FPageCount - 1 : std::min(APageIndex, FPageCount - 1);
        int firstFound = -1;
        for (int i = first; i <= last; ++i) {
            TPageInfo &info = FPageInfo[std::size_t(i)];
            const QList<QRectF> found = GetPage(i)->search(AText, flags);
            hits += int(found.size());
            info.SearchRects = QVector<TPdfRect>(found.begin(), found.end());
            // Top to bottom, then left to right, as whole points.
            std::stable_sort(info.SearchRects.begin(), info.SearchRects.end(), [](const QRectF &A, const QRectF &B) {
                // Tops of 100.2 and 100.7 both count as 100, so hits on one line with slightly
                // different heights are still ordered from left to right.
                if (int(A.top()) != int(B.top()))
                    return int(A.top()) < int(B.top());
                return int(A.left()) < int(B.left());
            });
            if (firstFound < 0 && !info.SearchRects.isEmpty())
                firstFound = i;
        }
        if (firstFound >= 0) {
            FPageInfo[std::size_t(firstFound)].SearchCurrentIndex = 0;
            if (AScrollIntoView) {
                // The page becomes current without moving the bar, because the next call scrolls
                // to the hit itself.
                GoToPage(firstFound, false);
                ScrollCurrentRectIntoView(firstFound);
            }
        }
    }
    FSearchCount = hits;
    viewport()->update();
    return FSearchCount;
}

// Index -1 marks a page without a current hit. The words and options of the search are kept, so
// that it can be run again.
void TCustomVosspane::ClearSearch()
{
    for (TPageInfo &info : FPageInfo) {
        info.SearchRects.clear();
        info.SearchCurrentIndex = -1;
    }
    FSearchCount = 0;
    FSearchIndex = 0;
    viewport()->update();
}

void TCustomVosspane::SetSearchHighlightAll(bool AValue)
{
    FSearchHighlightAll = AValue;
    viewport()->update();
}

// Moves to the next hit and returns its number, counted from 0 over all pages. With three hits on
// page 0 and two on page 4, going on from number 2 clears page 0's index, sets page 4's to 0 and
// returns 3. At number 4, the last, it stays: the search does not start again from the top.
int TCustomVosspane::FindNext()
{
    if (FSearchIndex + 1 >= FSearchCount)
        return FSearchIndex;
    for (int p = 0; p < FPageCount; ++p) {
        TPageInfo &info = FPageInfo[std::size_t(p)];
        if (info.SearchCurrentIndex < 0)
            continue;
        int target = p;
        if (info.SearchCurrentIndex + 1 < info.SearchRects.size())
            ++info.SearchCurrentIndex;
        else {
            target = -1;
            for (int q = p + 1; q < FPageCount; ++q)
                if (!FPageInfo[std::size_t(q)].SearchRects.isEmpty()) {
                    target = q;
                    break;
                }
            if (target < 0)
                return FSearchIndex; // no further rectangle: the view stays
            // The old page loses its mark at the moment the new one gets it, so there is still one
            // current hit in the document.
            info.SearchCurrentIndex = -1;
            FPageInfo[std::size_t(target)].SearchCurrentIndex = 0;
        }
        ++FSearchIndex;
        GoToPage(target, false);
        ScrollCurrentRectIntoView(target);
        viewport()->update();
        return FSearchIndex;
    }
    return FSearchIndex;
}

// The mirror of FindNext(): when the current page has no earlier hit, it goes on to the last hit
// of the nearest earlier page that has one, and it stays at number 0.
int TCustomVosspane::FindPrevious()
{
    if (FSearchIndex - 1 < 0)
        return FSearchIndex;
    for (int p = 0; p < FPageCount; ++p) {
        TPageInfo &info = FPageInfo[std::size_t(p)];
        if (info.SearchCurrentIndex < 0)
            continue;
        int target = p;
        if (info.SearchCurrentIndex > 0)
            --info.SearchCurrentIndex;
        else {
            target = -1;
            for (int q = p - 1; q >= 0; --q)
                if (!FPageInfo[std::size_t(q)].SearchRects.isEmpty()) {
                    target = q;
                    break;
                }
            if (target < 0)
                return FSearchIndex;
            info.SearchCurrentIndex = -1;
            FPageInfo[std::size_t(target)].SearchCurrentIndex = int(FPageInfo[std::size_t(target)].SearchRects.size()) - 1;
        }
        --FSearchIndex;
        GoToPage(target, false);
        ScrollCurrentRectIntoView(target);
        viewport()->update();
        return FSearchIndex;
    }
    return FSearchIndex;
}

// Scrolls to the page's current hit. The distance from the page's top is the hit's fraction of the
// page height times the mean height of a page in pixels.
void TCustomVosspane::ScrollCurrentRectIntoView(int APageIndex)
{
    if (!IsPageIndexValid(APageIndex))
        return;
    const TPageInfo &info = FPageInfo[std::size_t(APageIndex)];
    if (info.SearchCurrentIndex < 0 || info.SearchCurrentIndex >= info.SearchRects.size())
        return;
    // The rectangle on the page drawn unscaled at the origin: points as pixels.
    const QRect unscaled(0, 0, int(std::lround(info.Width)), int(std::lround(info.Height)));
    const QRectF rect = PageToDevice(APageIndex, unscaled, info.SearchRects.at(info.SearchCurrentIndex));
    // With an extent of 10000 pixels for 10 pages, a hit 400 points down a page of 800 lies 500
    // pixels below the page's offset. Twice its height is then taken off, 24 for a hit 12 points
    // high, so that some text above it stays in view.
    const double perPage = double(FVerticalRange) / std::max(FPageCount, 1);
    SetVerticalPosition(PageOffset(APageIndex) + int(std::lround(perPage * rect.top() / std::max(info.Height, 1.0f))) -
                        int(2 * rect.height()));
}

// Selection

void TCustomVosspane::ResetSelection()
{
    FSelectionActive = false;
    FSelectionStartCharIndex = 0;
    FSelectionStopCharIndex = 0;
    viewport()->update();
}

void TCustomVosspane::ClearSelection()
{
    ResetSelection();
}

// Selects ACount characters of the current page from ACharIndex; a negative count takes the whole
// page, and zero or a start outside the text clears the selection. Both ends are inclusive, so (5,
// 3) selects 5 to 7, and a count that is too large stops at the last character.
void TCustomVosspane::SelectText(int ACharIndex, int ACount)
{
    const int count = PageText(FPageIndex).Count();
    if (ACount == 0 || !IsPageIndexValid(FPageIndex) || count == 0) {
        ClearSelection();
        return;
    }
    if (ACount < 0) {
        FSelectionStartCharIndex = 0;
        FSelectionStopCharIndex = count - 1;
    } else {
        if (ACharIndex < 0 || ACharIndex >= count) {
            ClearSelection();
            return;
        }
        FSelectionStartCharIndex = ACharIndex;
        FSelectionStopCharIndex = std::min(ACharIndex + ACount - 1, count - 1);
    }
    FSelectionActive = true;
    viewport()->update();
}

void TCustomVosspane::SelectAll()
{
    SelectText(0, -1);
}

// The stop may lie before the start after dragging backwards: a start of 9 and a stop of 4 give
// position 4 here and a length of 6.
int TCustomVosspane::SelectionStart() const
{
    return FSelectionActive ? std::min(FSelectionStartCharIndex, FSelectionStopCharIndex) : 0;
}

int TCustomVosspane::SelectionLength() const
{
    return FSelectionActive ? std::abs(FSelectionStartCharIndex - FSelectionStopCharIndex) + 1 : 0;
}

QString TCustomVosspane::SelectionText() const
{
    if (!FSelectionActive)
        return QString();
    // Line breaks and blanks that PageText() added are part of the text, so a copy of several
    // lines keeps its lines.
    return PageText(FPageIndex).Text.mid(SelectionStart(), SelectionLength());
}

void TCustomVosspane::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(SelectionText());
}

// The selection as rectangles in page points, one for each run of characters along a line, so that
// the half transparent colour lies evenly and is not doubled where boxes overlap.
QVector<TPdfRect> TCustomVosspane::SelectionRects() const
{
    QVector<TPdfRect> rects;
    if (!FSelectionActive)
        return rects;
    const TPdfPageText &text = PageText(FPageIndex);
    const int start = SelectionStart(), stop = std::min(start + SelectionLength(), text.Count());
    for (int i = start; i < stop; ++i) {
        // Boxes without height have nothing to colour and would upset the comparison of the tops.
        const QRectF box = text.Boxes.at(i);
        if (box.height() <= 0)
            continue;
        // Characters of one line join into one rectangle.
        if (!rects.isEmpty() && std::abs(rects.last().top() - box.top()) < 1.0 && box.left() >= rects.last().left() - 1.0)
            rects.last() = rects.last().united(box);
        else
            rects << box;
    }
    return rects;
}

// Selects the word around a character. On white space it takes the next word: in "hello world",
// index 5 leads to the characters 6 to 10. With only white space up to the end nothing is
// selected, and an index of -1 from CharIndexAt() just clears the selection.
void TCustomVosspane::SelectWord(int AIndex)
{
    ClearSelection();
    const TPdfPageText &text = PageText(FPageIndex);
    if (AIndex < 0 || AIndex >= text.Count())
        return;
    int i = AIndex;
    while (i < text.Count() && VosspaneIsWhite(text.Text.at(i)))
        ++i;
    if (i >= text.Count())
        return;
    int start = i, stop = i;
    while (start > 0 && !VosspaneIsWhite(text.Text.at(start - 1)))
        --start;
    while (stop + 1 < text.Count() && !VosspaneIsWhite(text.Text.at(stop + 1)))
        ++stop;
    FSelectionStartCharIndex = start;
    FSelectionStopCharIndex = stop;
    FSelectionActive = true;
    viewport()->update();
}

QPointF TCustomVosspane::ClientToCurrentPage(const QPoint &APoint) const
{
    if (!IsPageIndexValid(FPageIndex))
        return QPointF();
    // A const query may come before the next paint, so the layout is brought up to date first; it
    // is a cache of other state, which is what the cast is for.
    const_cast<TCustomVosspane *>(this)->UpdateLayout();
    return DeviceToPage(FPageIndex, FPageInfo[std::size_t(FPageIndex)].Rect, APoint);
}

// Finds the character nearest to a window point, measured to the edge of its box, so inside a box
// the distance is 0. A point in the margin or between lines still gives a character; -1 means that
// the page has no text.
int TCustomVosspane::CharIndexAt(const QPoint &APoint) const
{
    if (!IsPageIndexValid(FPageIndex))
        return -1;
    const QPointF point = ClientToCurrentPage(APoint);
    const TPdfPageText &text = PageText(FPageIndex);
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < text.Count(); ++i) {
        const QRectF box = text.Boxes.at(i);
        // How far the point lies outside the box on this axis, and 0 between its edges. The
        // squares are enough for comparing, so no root is taken.
        const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
        const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
        const double distance = dx * dx + dy * dy;
        // On a tie the later character wins: past a line's last word that is the line's end.
        if (best < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Moves the loose end of the selection to the pointer. It also decides between a click and a drag,
// because mouseReleaseEvent() follows a link only when no selection is left active.
void TCustomVosspane::ExtendSelection(const QPoint &APoint)
{
    const int index = CharIndexAt(APoint);
    if (index >= 0)
        FSelectionStopCharIndex = index;
    bool active = true;
    // Start and stop on the same character may be a plain click or a drag over that one character.
    // It counts as selected only if the pointer has crossed the edge of its box since the press,
    // so one of the two points is inside and the other outside.
    if (FSelectionStopCharIndex == FSelectionStartCharIndex) {
        const TPdfPageText &text = PageText(FPageIndex);
        if (FSelectionStartCharIndex >= 0 && FSelectionStartCharIndex < text.Count()) {
            const QRectF box = text.Boxes.at(FSelectionStartCharIndex);
            const bool pointerInside = box.contains(ClientToCurrentPage(APoint));
            const bool pressInside = box.contains(ClientToCurrentPage(FMouseDownPoint));
            active = pointerInside != pressInside;
        } else
            active = false;
    }
    FSelectionActive = active;
    viewport()->update();
}

void TCustomVosspane::mousePressEvent(QMouseEvent *AEvent)
{
    // Form fields see the press first; a press a field took goes no further.
    if (AEvent->button() == Qt::LeftButton && FAllowFormFieldEdit &&
        FormFieldMousePress(AEvent->position().toPoint())) {
        FMousePressed = false;
        return;
    }
    // A press beside the fields has already closed an open editor in the call above, which clears
    // FFormFieldFocused, so that same press can begin a text selection.
    if (AEvent->button() != Qt::LeftButton || !FAllowTextSelection || FFormFieldFocused) {
        QAbstractScrollArea::mousePressEvent(AEvent);
        return;
    }
    setFocus();
    FMouseDownPoint = AEvent->position().toPoint();
    FMousePressed = true;
    const int index = CharIndexAt(FMouseDownPoint);
    // A page without text gives -1, raised to 0 here so that both ends are valid numbers. The
    // selection stays inactive until the pointer moves.
    FSelectionStartCharIndex = FSelectionStopCharIndex = std::max(index, 0);
    FSelectionActive = false;
    viewport()->update();
}

void TCustomVosspane::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // The second click of a double click on a field is one more click on it: a check box toggles back.
    if (AEvent->button() == Qt::LeftButton && FAllowFormFieldEdit &&
        FormFieldAt(AEvent->position().toPoint())) {
        FormFieldMousePress(AEvent->position().toPoint());
        FMousePressed = false;
        return;
    }
    if (AEvent->button() != Qt::LeftButton || !FAllowTextSelection || FFormFieldFocused)
        return;
    // The release that follows must not move the end of the selected word, so the press is taken
    // as finished.
    FMousePressed = false;
    SelectWord(CharIndexAt(AEvent->position().toPoint()));
}

void TCustomVosspane::mouseMoveEvent(QMouseEvent *AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    if (FMousePressed && (AEvent->buttons() & Qt::LeftButton)) {
        ExtendSelection(point);
        viewport()->setCursor(Qt::IBeamCursor);
        return;
    }
    // The page under the pointer becomes the current one before anything below asks for links or
    // text, since those look at the current page only.
    if (FPDFDocument && point.y() > 5) {
        UpdateLayout();
        for (int i = 0; i < FPageCount; ++i)
            if (FPageInfo[std::size_t(i)].Visible && FPageInfo[std::size_t(i)].Rect.contains(point)) {
                SetPageIndex(i);
                break;
            }
    }
    // A field under the pointer decides the cursor alone and hides the hint; links and text
    // beneath it are not looked at.
    if (FAllowFormFieldEdit) {
        if (Poppler::FormField *field = FormFieldAt(point)) {
            const bool list = field->type() == Poppler::FormField::FormChoice &&
                              static_cast<Poppler::FormFieldChoice *>(field)->choiceType() ==
                                  Poppler::FormFieldChoice::ComboBox;
            viewport()->setCursor(list                                            ? Qt::PointingHandCursor
                                  : field->type() == Poppler::FormField::FormText ? Qt::IBeamCursor
                                                                                  : Qt::ArrowCursor);
            QToolTip::hideText();
            return;
        }
    }
    if (!FAllowTextSelection || FFormFieldFocused || !IsPageIndexValid(FPageIndex))
        return;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    int page = -1;
    QString url;
    QRect area;
    bool hint = false;
    if (OnClickLink && WebLinkAt(point, url))
        cursor = Qt::PointingHandCursor;
    else if (OnClickLink && LinkAt(point, page, url, area)) {
        cursor = Qt::PointingHandCursor;
        if (!url.isEmpty()) {
            QToolTip::showText(viewport()->mapToGlobal(area.bottomLeft()), url, viewport());
            hint = true;
        }
    } else {
        const TPdfPageText &text = PageText(FPageIndex);
        const QPointF pagePoint = ClientToCurrentPage(point);
        // The boxes are widened by 5 points on each side, so the cursor does not flicker between
        // letters and lines.
        for (const QRectF &box : text.Boxes)
            if (box.adjusted(-5, -5, 5, 5).contains(pagePoint)) {
                cursor = Qt::IBeamCursor;
                break;
            }
    }
    if (!hint)
        QToolTip::hideText();
    viewport()->setCursor(cursor);
}

void TCustomVosspane::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton || !FMousePressed)
        return;
    FMousePressed = false;
    const QPoint point = AEvent->position().toPoint();
    // Takes the end point once more, since the last move may have come before it. Without an
    // active selection the release counts as a click.
    ExtendSelection(point);
    // With no OnClickLink handler, links within the document are not followed either.
    if (!OnClickLink || FSelectionActive)
        return;
    int page = -1;
    QString url;
    QRect area;
    if (LinkAt(point, page, url, area)) {
        if (page >= 0 && IsPageIndexValid(page))
            GoToPage(page, true);
        else
            OnClickLink(this, url);
    } else if (WebLinkAt(point, url))
        OnClickLink(this, url);
}

void TCustomVosspane::leaveEvent(QEvent *AEvent)
{
    QToolTip::hideText();
    QAbstractScrollArea::leaveEvent(AEvent);
}

// Links

bool TCustomVosspane::LinkAt(const QPoint &APoint, int &APage, QString &AURL, QRect &AArea) const
{
    // Looks only at the current page and returns the first link whose area holds the point. The
    // three results are written only on a hit; APage is -1 unless the link leads to a page of this
    // document.
    Poppler::Page *page = CurrentPage();
    if (!page)
        return false;
    const QSizeF size = page->pageSizeF();
    const QPointF point = ClientToCurrentPage(APoint);
    // The library gives link areas as fractions of the page, from 0 to 1, so the point is brought
    // to the same measure.
    const QPointF normalized(point.x() / std::max(size.width(), 1.0), point.y() / std::max(size.height(), 1.0));
    for (const std::unique_ptr<Poppler::Link> &link : page->links()) {
        const QRectF area = link->linkArea().normalized();
        if (!area.contains(normalized))
            continue;
        APage = -1;
        AURL.clear();
        if (link->linkType() == Poppler::Link::Goto) {
            // The library counts pages from 1 and the view from 0. A link into another file leaves
            // APage at -1.
            const auto *go = static_cast<const Poppler::LinkGoto *>(link.get());
            if (!go->isExternal())
                APage = go->destination().pageNumber() - 1;
        } else if (link->linkType() == Poppler::Link::Browse)
            AURL = static_cast<const Poppler::LinkBrowse *>(link.get())->url();
        // Back from fractions to points: a left of 0.25 and a top of 0.5 on a page of 600 x 800
        // become 150 and 400. AArea is then the place in the window where the hint is shown.
        const QRectF pageArea(area.left() * size.width(), area.top() * size.height(), area.width() * size.width(),
                              area.height() * size.height());
        AArea = PageToDevice(FPageIndex, FPageInfo[std::size_t(FPageIndex)].Rect, pageArea).toRect();
        return true;
    }
    return false;
}

// Finds addresses written as plain text on the current page. Start and Count point into that
// page's text, so the list has to be built again when another page becomes current.
void TCustomVosspane::BuildWebLinks()
{
    FWebLinksInfo.clear();
    if (!IsPageIndexValid(FPageIndex))
        return;
    const TPdfPageText &text = PageText(FPageIndex);
    QRegularExpressionMatchIterator it = VosspaneWebLinkPattern().globalMatch(text.Text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString url = match.captured();
        // Takes off punctuation that belongs to the sentence. An address matched at character 40
        // with 20 characters, the last two of them a bracket and a full stop, is kept with Start
        // 40 and Count 18. The scheme added to a bare address is not counted, since it has no
        // boxes on the page.
        while (!url.isEmpty() && QStringLiteral(".,;:)!?").contains(url.back()))
            url.chop(1);
        FWebLinksInfo.push_back({url.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + url : url,
                                 int(match.capturedStart()), int(url.size())});
    }
}

bool TCustomVosspane::WebLinkAt(const QPoint &APoint, QString &AURL) const
{
    if (FWebLinksInfo.empty())
        return false;
    const TPdfPageText &text = PageText(FPageIndex);
    const QPointF point = ClientToCurrentPage(APoint);
    for (const TPdfWebLink &link : FWebLinksInfo)
        for (int i = link.Start; i < link.Start + link.Count && i < text.Count(); ++i)
            if (text.Boxes.at(i).contains(point)) {
                AURL = link.URL;
                return true;
            }
    return false;
}

// Form fields

namespace {

// Decides which fields react to the mouse at all. Read-only and hidden fields, push buttons and
// kinds not listed are left out, and a press on them is treated as one on the page.
bool VosspaneFieldEditable(const Poppler::FormField *AField)
{
    if (!AField || AField->isReadOnly() || !AField->isVisible())
        return false;
    switch (AField->type()) {
    case Poppler::FormField::FormText:
    case Poppler::FormField::FormChoice:
        return true;
    case Poppler::FormField::FormButton:
        return static_cast<const Poppler::FormFieldButton *>(AField)->buttonType() !=
               Poppler::FormFieldButton::Push;
    default:
        return false;
    }
}

// The text editor inside a field's editor: the line, the multi-line box or an editable list's line.
QLineEdit *VosspaneLineOf(QWidget *AEditor)
{
    if (auto *line = qobject_cast<QLineEdit *>(AEditor))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(AEditor))
        return combo->lineEdit();
    // A multi-line box, a plain list and a list that cannot be edited have no line, so callers
    // must expect null.
    return nullptr;
}

} // namespace

void TCustomVosspane::SetAllowFormFieldEdit(bool AValue)
{
    // Switching editing off closes an open editor; what was typed is already in the field.
    FAllowFormFieldEdit = AValue;
    if (!AValue)
        CloseFormFieldEditor();
}

void TCustomVosspane::ClearFormFields()
{
    // The editor goes first, as FFormEditorField points to one of the fields released below.
    CloseFormFieldEditor();
    // The fields refer to the document: they go first.
    FPageFormFields.clear();
}

// Reads a page's fields on first use and keeps them until ClearFormFields(). The same field
// therefore has the same address at each call, which FormFieldMousePress() compares and the open
// editor's handlers hold on to.
const std::vector<std::unique_ptr<Poppler::FormField>> &TCustomVosspane::PageFormFields(int AIndex) const
{
    static const std::vector<std::unique_ptr<Poppler::FormField>> none;
    Poppler::Page *page = GetPage(AIndex);
    if (!page)
        return none;
    if (FPageFormFields.size() != std::size_t(FPageCount))
        FPageFormFields.resize(std::size_t(FPageCount));
    auto &slot = FPageFormFields[std::size_t(AIndex)];
    if (!slot)
        slot = std::make_unique<std::vector<std::unique_ptr<Poppler::FormField>>>(page->formFields());
    return *slot;
}

// The field's place in the window, from fractions of the page. It uses the page's last rectangle,
// so it holds only for a page that is visible in an up-to-date layout. Rounding goes outwards, so
// the editor covers the field's edges.
QRect TCustomVosspane::FormFieldRect(int AIndex, const Poppler::FormField *AField) const
{
    Poppler::Page *page = GetPage(AIndex);
    if (!page || !AField)
        return QRect();
    const QSizeF size = page->pageSizeF();
    const QRectF area = AField->rect().normalized();
    const QRectF pageArea(area.left() * size.width(), area.top() * size.height(), area.width() * size.width(),
                          area.height() * size.height());
    return PageToDevice(AIndex, FPageInfo[std::size_t(AIndex)].Rect, pageArea).toAlignedRect();
}

Poppler::FormField *TCustomVosspane::FormFieldAt(const QPoint &APoint, int *APageIndex) const
{
    if (!FPDFDocument)
        return nullptr;
    // The rectangles may be out of date when the mouse asks before the next paint.
    const_cast<TCustomVosspane *>(this)->UpdateLayout();
    for (int i = 0; i < FPageCount; ++i) {
        const TPageInfo &info = FPageInfo[std::size_t(i)];
        if (!info.Visible || !info.Rect.contains(APoint))
            continue;
        for (const std::unique_ptr<Poppler::FormField> &field : PageFormFields(i))
            if (VosspaneFieldEditable(field.get()) && FormFieldRect(i, field.get()).contains(APoint)) {
                if (APageIndex)
                    *APageIndex = i;
                return field.get();
            }
        // Only one page can lie under the point, so the search ends with it even when no field was
        // hit.
        break;
    }
    return nullptr;
}

void TCustomVosspane::SetFormFieldFocused(bool AValue)
{
    // A field taking the focus ends the text selection.
    if (AValue)
        ClearSelection();
    FFormFieldFocused = AValue;
}

bool TCustomVosspane::FormFieldMousePress(const QPoint &APoint)
{
    // Returns whether a field took the press. Buttons are switched at once without an editor, the
    // other kinds get one, and a press beside all fields closes whatever is open.
    int pageIndex = -1;
    Poppler::FormField *field = FormFieldAt(APoint, &pageIndex);
    if (!field) {
        CloseFormFieldEditor();
        return false;
    }
    // The field's page becomes current before its editor opens, because changing the page clears
    // the text selection.
    SetPageIndex(pageIndex);
    if (field->type() == Poppler::FormField::FormButton) {
        CloseFormFieldEditor();
        setFocus();
        auto *button = static_cast<Poppler::FormFieldButton *>(field);
        // A check box toggles; a radio button is switched on, and the library turns its siblings off.
        if (button->buttonType() == Poppler::FormFieldButton::CheckBox)
            button->setState(!button->state());
        else if (!button->state())
            button->setState(true);
        SetFormFieldFocused(false);
        FormFieldChanged();
        return true;
    }
    // A press on the field already being edited keeps its editor, and with it the text cursor and
    // the selection in it.
    if (FFormEditorField != field)
        OpenFormFieldEditor(pageIndex, field);
    return true;
}

// Builds the widget that suits the field's kind, fills it from the field and then connects it. The
// connecting comes after the filling, so showing the present value does not mark the document as
// changed. Each later change is written to the field at once, so closing the editor has nothing to
// save.
void TCustomVosspane::OpenFormFieldEditor(int APageIndex, Poppler::FormField *AField)
{
    CloseFormFieldEditor();
    QWidget *editor = nullptr;
    if (AField->type() == Poppler::FormField::FormText) {
        auto *text = static_cast<Poppler::FormFieldText *>(AField);
        if (text->textType() == Poppler::FormFieldText::Multiline) {
            auto *box = new QPlainTextEdit(viewport());
            box->setPlainText(text->text());
            box->setFrameShape(QFrame::NoFrame);
            connect(box, &QPlainTextEdit::textChanged, this, [this, text, box] {
                text->setText(box->toPlainText());
                FormFieldChanged();
            });
            editor = box;
        } else {
            auto *line = new QLineEdit(viewport());
            line->setFrame(false);
            // A maximum of zero or less means that the field sets no limit, so the widget keeps
            // its own. The limit is set before the text.
            if (text->maximumLength() > 0)
                line->setMaxLength(text->maximumLength());
            line->setText(text->text());
            if (text->isPassword())
                line->setEchoMode(QLineEdit::Password);
            line->setAlignment(text->textAlignment() & Qt::AlignHorizontal_Mask);
            connect(line, &QLineEdit::textChanged, this, [this, text](const QString &AText) {
                text->setText(AText);
                FormFieldChanged();
            });
            // Enter ends the field, as leaving it does.
            connect(line, &QLineEdit::returnPressed, this, [this] {
                CloseFormFieldEditor();
                setFocus();
            });
            editor = line;
        }
    } else if (AField->type() == Poppler::FormField::FormChoice) {
        auto *choice = static_cast<Poppler::FormFieldChoice *>(AField);
        const QList<int> current = choice->currentChoices();
        if (choice->choiceType() == Poppler::FormFieldChoice::ComboBox) {
            auto *combo = new QComboBox(viewport());
            combo->addItems(choice->choices());
            combo->setEditable(choice->isEditable());
            // Index -1 shows no entry. An editable list may then hold a text of its own that is
            // not among the choices, which is set next.
            combo->setCurrentIndex(current.isEmpty() ? -1 : current.first());
            if (choice->isEditable() && current.isEmpty())
                combo->setEditText(choice->editChoice());
            // activated and textEdited report only what the user does, not values set by the
            // program. That is why cutting and pasting by code raise textEdited themselves.
            connect(combo, &QComboBox::activated, this, [this, choice](int AIndex) {
                choice->setCurrentChoices({AIndex});
                FormFieldChanged();
            });
            if (combo->lineEdit())
                connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                        [this, choice](const QString &AText) {
                            choice->setEditChoice(AText);
                            FormFieldChanged();
                        });
            editor = combo;
        } else {
            auto *list = new QListWidget(viewport());
            list->addItems(choice->choices());
            list->setSelectionMode(choice->multiSelect() ? QAbstractItemView::MultiSelection
                                                         : QAbstractItemView::SingleSelection);
            for (int index : current)
                if (QListWidgetItem *item = list->item(index))
                    item->setSelected(true);
            connect(list, &QListWidget::itemSelectionChanged, this, [this, choice, list] {
                // The whole choice is gathered again at each change, in row order, because the
                // field takes its complete list of indexes at once.
                QList<int> chosen;
                for (int row = 0; row < list->count(); ++row)
                    if (list->item(row)->isSelected())
                        chosen << row;
                choice->setCurrentChoices(chosen);
                FormFieldChanged();
            });
            editor = list;
        }
    }
    if (!editor)
        return;
    editor->setObjectName(QStringLiteral("FormFieldEditor"));
    editor->installEventFilter(this);
    // In an editable list the inner line has the keyboard focus, so its events have to be watched
    // as well.
    if (QLineEdit *line = VosspaneLineOf(editor); line && line != editor)
        line->installEventFilter(this);
    // These three must be set before PlaceFormFieldEditor(), which reads the field and its page,
    // and before the focus arrives, since eventFilter() compares with FFormEditor.
    FFormEditor = editor;
    FFormEditorField = AField;
    FFormEditorPage = APageIndex;
    PlaceFormFieldEditor();
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    SetFormFieldFocused(true);
}

// The common end of each edit: the page is rendered again to show the field's new value, and the
// owner is told.
void TCustomVosspane::FormFieldChanged()
{
    FModified = true;
    viewport()->update();
    if (OnChange)
        OnChange(this);
}

// Lays the editor over its field. paintEvent() calls it after each layout, so the editor follows
// scrolling and zooming without further calls.
void TCustomVosspane::PlaceFormFieldEditor()
{
    if (!FFormEditor)
        return;
    // A page scrolled out of the window keeps its last rectangle: its field's editor goes out of sight.
    const bool shown = IsPageIndexValid(FFormEditorPage) && FPageInfo[std::size_t(FFormEditorPage)].Visible;
    // An editor out of sight is moved above the window and not hidden, since hiding would take its
    // focus and end the edit. In a window 600 pixels high a field with its bottom at 300 moves up
    // by 901, to a bottom of -601.
    const QRect rect = FormFieldRect(FFormEditorPage, FFormEditorField);
    const QRect placed = shown ? rect : rect.translated(0, -(rect.bottom() + 1) - viewport()->height());
    // Set only when it differs, as this runs during painting and a needless change would ask for
    // another paint; the same goes for the font below.
    if (FFormEditor->geometry() != placed)
        FFormEditor->setGeometry(placed);
    // The text is as large as the field's own, at the view's zoom; a field that sizes its text to fit
    // gets two thirds of its height.
    double points = 0;
    if (FFormEditorField->type() == Poppler::FormField::FormText)
        points = static_cast<Poppler::FormFieldText *>(FFormEditorField)->getFontSize();
    // A text of 12 points at 100 percent and 96 pixels per inch gives 16 pixels. Without a size of
    // its own, a field 24 pixels high gives 16 as well.
    const double pixels = points > 0 ? points * Scale() : rect.height() * 2.0 / 3.0;
    QFont font = FFormEditor->font();
    const int size = std::max(1, int(std::lround(pixels)));
    if (font.pixelSize() != size) {
        font.setPixelSize(size);
        FFormEditor->setFont(font);
    }
}

// Ends the edit; it does nothing when no editor is open, so it can be called freely.
void TCustomVosspane::CloseFormFieldEditor()
{
    if (!FFormEditor)
        return;
    QWidget *editor = FFormEditor;
    // The members are cleared and the filter removed before the widget is hidden. Hiding takes the
    // focus away, and the FocusOut event would otherwise come back here.
    FFormEditor = nullptr;
    FFormEditorField = nullptr;
    FFormEditorPage = -1;
    FFormFieldFocused = false;
    editor->removeEventFilter(this);
    if (QLineEdit *line = VosspaneLineOf(editor))
        line->removeEventFilter(this);
    editor->hide();
    // Deleted later because the call may come from the widget's own signal or event, as with Enter
    // and Escape, and the widget is still in use until that returns.
    editor->deleteLater();
    viewport()->update();
}

bool TCustomVosspane::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Watches the open editor and its inner line only; events of other objects go to the base
    // class.
    if (FFormEditor && (AWatched == FFormEditor || AWatched == VosspaneLineOf(FFormEditor))) {
        if (AEvent->type() == QEvent::FocusIn)
            SetFormFieldFocused(true);
        else if (AEvent->type() == QEvent::FocusOut) {
            // A list dropping down keeps the field; going anywhere else ends it.
            const auto reason = static_cast<QFocusEvent *>(AEvent)->reason();
            // Focus moving between a list and its inner line stays within the editor and does not
            // end it.
            const QWidget *now = QApplication::focusWidget();
            const bool inside = now && (now == FFormEditor || FFormEditor->isAncestorOf(now));
            if (reason != Qt::PopupFocusReason && !inside)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // This runs once the focus change is complete, and tests again because the
                        // focus may have come back or the editor may be gone by then.
                        const QWidget *focus = QApplication::focusWidget();
                        if (FFormEditor &&
                            !(focus && (focus == FFormEditor || FFormEditor->isAncestorOf(focus))))
                            CloseFormFieldEditor();
                    },
                    Qt::QueuedConnection);
        } else if (AEvent->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
            // Escape closes the editor but does not restore the old value, since each change was
            // already written to the field.
            CloseFormFieldEditor();
            setFocus();
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(AWatched, AEvent);
}

void TCustomVosspane::SelectAllFormText()
{
    if (!FFormFieldFocused || !FFormEditor)
        return;
    if (QLineEdit *line = VosspaneLineOf(FFormEditor))
        line->selectAll();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(FFormEditor))
        box->selectAll();
}

void TCustomVosspane::CopyFormTextToClipboard()
{
    if (!FFormFieldFocused || !FFormEditor)
        return;
    QString selected;
    if (QLineEdit *line = VosspaneLineOf(FFormEditor))
        selected = line->selectedText();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(FFormEditor))
        selected = box->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // With nothing selected the clipboard keeps what it has.
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void TCustomVosspane::CutFormTextToClipboard()
{
    if (!FFormFieldFocused || !FFormEditor)
        return;
    // The text has to be copied before the selection is removed.
    CopyFormTextToClipboard();
    // Replacing the selection by nothing goes the way typing does: into the field.
    if (QLineEdit *line = VosspaneLineOf(FFormEditor)) {
        if (line->hasSelectedText()) {
            line->del();
            // An editable list's line reports only what the user typed.
            if (line != FFormEditor)
                Q_EMIT line->textEdited(line->text());
        }
    } else if (auto *box = qobject_cast<QPlainTextEdit *>(FFormEditor))
        box->textCursor().removeSelectedText();
}

void TCustomVosspane::PasteFormTextFromClipboard()
{
    if (!FFormFieldFocused || !FFormEditor)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (QLineEdit *line = VosspaneLineOf(FFormEditor)) {
        // Inserting replaces a selection and keeps to the line's maximum length. For an editable
        // list the change is then reported by hand, as its field listens to textEdited only.
        line->insert(text);
        if (line != FFormEditor)
            Q_EMIT line->textEdited(line->text());
    } else if (auto *box = qobject_cast<QPlainTextEdit *>(FFormEditor))
        box->insertPlainText(text);
}

// Rotation

void TCustomVosspane::RotatePageClockwise()
{
    if (!IsPageIndexValid(FPageIndex))
        return;
    TPageInfo &info = FPageInfo[std::size_t(FPageIndex)];
    // The step needs the enumeration's values to follow each other clockwise by quarter turns;
    // after the fourth it is upright again.
    info.Rotation = TPdfPageRotation((int(info.Rotation) + 1) % 4);
    // The size is read from the page again at each turn, so turns do not build on one another: 600
    // x 800 becomes 800 x 600 after one and 600 x 800 after two.
    const QSizeF size = CurrentPage()->pageSizeF();
    info.Width = float(VosspaneQuarterTurn(info.Rotation) ? size.height() : size.width());
    info.Height = float(VosspaneQuarterTurn(info.Rotation) ? size.width() : size.height());
    FChanged = true;
    viewport()->update();
    if (OnResize)
        OnResize(this);
}

void TCustomVosspane::RotatePageCounterClockwise()
{
    if (!IsPageIndexValid(FPageIndex))
        return;
    // Three quarter turns one way are one the other way.
    TPageInfo &info = FPageInfo[std::size_t(FPageIndex)];
    // Two steps here and one in the call make three: from upright, 0, it goes to 2 and then to 3.
    // The size, the repaint and the event are left to the clockwise turn.
    info.Rotation = TPdfPageRotation((int(info.Rotation) + 2) % 4);
    RotatePageClockwise();
}

// Printing

void TCustomVosspane::Print()
{
    // Failures end in a message box and do not reach the caller. Without a document
    // PrintDocument() returns false, and nothing is shown.
    try {
        TPDFDocumentVclPrinter::PrintDocument(FPDFDocument.get(), FPrintJobTitle, true, true, nullptr);
    } catch (const EPdfError &E) {
        ShowErrorMessage(E.Message());
    } catch (const std::exception &E) {
        ShowErrorMessage(QString::fromUtf8(E.what()));
    }
}

void TCustomVosspane::ShowErrorMessage(const QString &AMessage)
{
    ShowMessageBoxDefaultCaption(AMessage, TMsgDlgType::mtError, TMsgDlgButtons{TMsgDlgBtn::mbOK}, 0);
}

// The thumbnails

TCustomVosspaneThumbnails::TCustomVosspaneThumbnails(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resize(180, height());
    viewport()->setAutoFillBackground(false);
}

// Hooks into the view's two events and calls the handlers that were there first, so they go on
// working. A handler assigned to the view afterwards replaces this one, so others should be set
// before. Null leaves the strip empty.
void TCustomVosspaneThumbnails::SetVosspane(TVosspane *AValue)
{
    FVosspane = AValue;
    FDefaultSizeSet = false;
    if (!FVosspane)
        return;
    TVosspaneNotifyEvent pageChanged = FVosspane->OnPageChanged;
    FVosspane->OnPageChanged = [this, pageChanged](QObject *ASender) {
        if (pageChanged)
            pageChanged(ASender);
        // A hidden strip does not follow the page; it reads the current page when it paints.
        if (isVisible() && FVosspane) {
            SelectRow(FVosspane->PageIndex());
            viewport()->update();
        }
    };
    TVosspaneNotifyEvent afterLoad = FVosspane->OnAfterLoad;
    FVosspane->OnAfterLoad = [this, afterLoad](QObject *ASender) {
        if (afterLoad)
            afterLoad(ASender);
        // Another document may have pages of another shape, so the row height is worked out again.
        FDefaultSizeSet = false;
        FRow = 0;
        UpdateScrollBar();
        viewport()->update();
    };
    UpdateScrollBar();
}

// All rows share one height, taken from the first page's proportions. A strip 180 pixels wide with
// a page of 600 x 800 gives 172 / 600 * 800, rounded to 229. If that gives nothing above 0 the old
// height stays.
void TCustomVosspaneThumbnails::UpdateCellSize()
{
    if (!FVosspane)
        return;
    FColumnWidth = viewport()->width();
    if (Poppler::Page *page = FVosspane->GetPage(0)) {
        const QSizeF size = page->pageSizeF();
        const int height = int(std::lround((FColumnWidth - 8) / std::max(size.width(), 1.0) * size.height()));
        if (height != FDefaultRowHeight && height > 0)
            FDefaultRowHeight = height;
    }
}

// Reads the number of pages again and fixes the row height once for each document. The callers
// compare FRowCount with the view's count to know when this is due.
void TCustomVosspaneThumbnails::UpdateScrollBar()
{
    FRowCount = FVosspane ? FVosspane->PageCount() : 0;
    if (FRowCount > 0 && !FDefaultSizeSet) {
        UpdateCellSize();
        FDefaultSizeSet = true;
    }
    verticalScrollBar()->setRange(0, std::max(0, FRowCount * FDefaultRowHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setSingleStep(std::max(1, FDefaultRowHeight / 4));
}

void TCustomVosspaneThumbnails::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    UpdateCellSize();
    UpdateScrollBar();
}

void TCustomVosspaneThumbnails::SelectRow(int ARow)
{
    // Scrolls by no more than is needed: a row above the window goes to its top, one below to its
    // bottom, and a visible one stays.
    FRow = ARow;
    // The selected row is scrolled into view.
    const int top = ARow * FDefaultRowHeight;
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + FDefaultRowHeight > bar->value() + viewport()->height())
        bar->setValue(top + FDefaultRowHeight - viewport()->height());
}

// Draws one row: ground, page with border, and number. A row passed as selected that is not the
// view's current page is not drawn.
void TCustomVosspaneThumbnails::DrawCell(QPainter &APainter, int ARow, const QRect &ARect, bool ASelected)
{
    if (!FVosspane || (ASelected && ARow != FVosspane->PageIndex()))
        return;
    if (FRowCount != FVosspane->PageCount() || (FRowCount > 0 && !FDefaultSizeSet))
        UpdateScrollBar();
    const QPalette &colors = palette();
    const QColor background = ASelected ? colors.color(QPalette::Highlight) : colors.color(QPalette::Base);
    const QColor font = ASelected ? colors.color(QPalette::HighlightedText) : colors.color(QPalette::Text);
    APainter.fillRect(ARect, background);
    // The left side is 8 pixels wider to make room for the page number. On a light ground a border
    // takes one more pixel on each side, so the page is not painted over it.
    QRect page = ARect.adjusted(9 + 8, 9, -9, -9);
    if (VosspaneIsLightColor(colors.color(QPalette::Base))) {
        APainter.setPen(QColor(0xC0, 0xC0, 0xC0));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawRect(page.adjusted(0, 0, -1, -1));
        page.adjust(1, 1, -1, -1);
    }
    FVosspane->PaintPage(APainter, page, ARow);
    APainter.setPen(font);
    APainter.drawText(QRect(ARect.left() + 2, ARect.top(), ARect.width() - 2, APainter.fontMetrics().height()),
                      Qt::AlignLeft | Qt::AlignTop, QString::number(ARow + 1));
}

void TCustomVosspaneThumbnails::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (!FVosspane)
        return;
    if (FRowCount != FVosspane->PageCount())
        UpdateScrollBar();
    const int offset = verticalScrollBar()->value();
    // Starts at the first row that is at least partly visible and stops below the window, so only
    // pages in sight are rendered. At offset 500 with rows of 229 pixels it begins with row 2.
    const int first = offset / std::max(FDefaultRowHeight, 1);
    for (int row = first; row < FRowCount; ++row) {
        const QRect cell(0, row * FDefaultRowHeight - offset, viewport()->width(), FDefaultRowHeight);
        if (cell.top() > viewport()->height())
            break;
        DrawCell(painter, row, cell, row == FVosspane->PageIndex());
        // The grid's lines between the rows.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    }
}

void TCustomVosspaneThumbnails::mousePressEvent(QMouseEvent *AEvent)
{
    FIsMousedown = true;
    if (FVosspane && AEvent->button() == Qt::LeftButton && FDefaultRowHeight > 0) {
        // The position in the whole strip divided by the row height. A press below the last row
        // gives a number outside the count and is ignored.
        const int row = (int(AEvent->position().y()) + verticalScrollBar()->value()) / FDefaultRowHeight;
        if (row >= 0 && row < FRowCount) {
            FRow = row;
            FVosspane->GoToPage(row, true);
            viewport()->update();
        }
    }
    FIsMousedown = false;
}

// The document printer

std::function<bool(QPrinter &APrinter, int AMinPage, int AMaxPage)> TPDFDocumentVclPrinter::OnPrintDialog;

namespace {
// One flag for the program: a second job is refused while one is running, from whichever view it
// comes.
bool VosspanePrinting = false;
}

bool TPDFDocumentVclPrinter::Printing()
{
    return VosspanePrinting;
}

QPrinter &TPDFDocumentVclPrinter::Printer()
{
    // Created on first use and then kept, so settings chosen in the print dialog are still there
    // for the next job.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool TPDFDocumentVclPrinter::PrintDocument(Poppler::Document *ADocument, const QString &AJobTitle, bool AShowPrintDialog,
                                           bool AAllowPageRange, QWidget *AParentWnd)
{
    return PrintDocument(Printer(), ADocument, AJobTitle, AShowPrintDialog, AAllowPageRange, AParentWnd);
}

bool TPDFDocumentVclPrinter::PrintDocument(QPrinter &APrinter, Poppler::Document *ADocument, const QString &AJobTitle,
                                           bool AShowPrintDialog, bool AAllowPageRange, QWidget *AParentWnd)
{
    // Nothing without a document, and nothing while a job is running.
    if (!ADocument || VosspanePrinting)
        return false;
    const int pageCount = ADocument->numPages();
    int from = 1, to = pageCount;
    if (AShowPrintDialog) {
        // Clears the range of an earlier job, which would otherwise be taken for the user's choice
        // on the shared printer.
        APrinter.setPrintRange(QPrinter::AllPages);
        APrinter.setFromTo(0, 0);
        bool accepted = false;
        if (OnPrintDialog)
            accepted = OnPrintDialog(APrinter, 1, pageCount);
        else {
            QPrintDialog dialog(&APrinter, AParentWnd);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, AAllowPageRange);
            if (AAllowPageRange) {
                dialog.setMinMax(1, pageCount);
                dialog.setFromTo(1, pageCount);
            }
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (!accepted)
            return false;
        if (AAllowPageRange && APrinter.printRange() == QPrinter::PageRange && APrinter.fromPage() > 0) {
            // The last page is clamped to no less than the first. In a document of 10 pages, 3 to
            // 0 prints 3 to 10, and 8 to 5 prints page 8 alone.
            from = std::clamp(APrinter.fromPage(), 1, pageCount);
            to = std::clamp(APrinter.toPage() > 0 ? APrinter.toPage() : pageCount, from, pageCount);
        }
    }
    if (pageCount > 0)
        if (std::unique_ptr<Poppler::Page> first = ADocument->page(0)) {
            const QSizeF size = first->pageSizeF();
            // The first page decides the orientation for the whole job. It is set after the dialog
            // and replaces what was chosen there; a square page counts as landscape.
            APrinter.setPageOrientation(size.height() > size.width() ? QPageLayout::Portrait : QPageLayout::Landscape);
        }
    if (!AJobTitle.isEmpty())
        APrinter.setDocName(AJobTitle);
    VosspanePrinting = true;
    // Its destructor lowers the flag on each way out, a throw included. A flag left up would
    // refuse all later jobs.
    struct TPrintingGuard
    {
        ~TPrintingGuard() { VosspanePrinting = false; }
    } guard;
    QPainter painter;
    if (!painter.begin(&APrinter))
        throw EPdfError(QStringLiteral("The printer could not start the job."));
    const int resolution = APrinter.resolution();
    const QRect paper = APrinter.pageLayout().paintRectPixels(resolution);
    for (int number = from; number <= to; ++number) {
        // The first sheet is already open after begin(), so a new one is asked for only between
        // pages.
        if (number > from)
            APrinter.newPage();
        std::unique_ptr<Poppler::Page> page = ADocument->page(number - 1);
        if (!page)
            continue;
        const QSizeF size = page->pageSizeF();
        // The page fills the printable area, keeping its proportions.
        const double fit = std::min(paper.width() / std::max(size.width(), 1.0), paper.height() / std::max(size.height(), 1.0));
        // With 4800 x 6600 printable pixels and a page of 612 x 792 points, the width limits the
        // factor to 7.84. The page then takes 4800 x 6212 pixels and starts 194 pixels down, in
        // the middle.
        const QSize target(int(std::lround(size.width() * fit)), int(std::lround(size.height() * fit)));
        const QPoint origin((paper.width() - target.width()) / 2, (paper.height() - target.height()) / 2);
        // Rendered in bands, so that a page at a high resolution needs little memory.
        const int band = std::max(1, 16 * 1024 * 1024 / std::max(1, target.width() * 4));
        // A band holds at most 16 MiB at 4 bytes a pixel, unless a single row is larger: 4800
        // pixels across give 873 rows, so 6212 rows take eight bands. The last band is cut to what
        // is left.
        for (int y = 0; y < target.height(); y += band) {
            const QRect part(0, y, target.width(), std::min(band, target.height() - y));
            const QImage image = VosspaneRender(page.get(), size, TPdfPageRotation::prNormal, target, part);
            if (!image.isNull())
                painter.drawImage(origin + part.topLeft(), image);
        }
    }
    painter.end();
    return true;
}
