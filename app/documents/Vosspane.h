#pragma once
// The PDF view: one document as a vertical column of pages in a scrolling window, with zoom modes,
// the current page, text selection and copying, a search over all pages with highlights, links, page
// rotation in the view, saving and printing; beside it the one-column grid of page thumbnails; and the
// document printer. Parsing and rendering are the PDF library's; layout and interaction are ours.

#include "editor/control/Wrenpad.h" // TScrollBarKind
#include "platform/Rtl.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace Poppler {
class Document;
class FormField;
class Page;
} // namespace Poppler

enum class TPDFZoomMode { zmActualSize, zmFitHeight, zmFitWidth, zmPercent };
enum class TPdfPageRotation { prNormal, pr90Clockwise, pr180, pr90CounterClockwide };
enum class TPdfPageRenderOption { proAnnotations };

// A rectangle on a page in points, origin at the page's top-left corner as the page is shown.
using TPdfRect = QRectF;

struct TPageInfo
{
    float Height = 0;
    QRect Rect;
    TPdfPageRotation Rotation = TPdfPageRotation::prNormal;
    int SearchCurrentIndex = -1;
    QVector<TPdfRect> SearchRects;
    int Visible = 0;
    float Width = 0;
};

// The text of one page, one entry per character: what every character index of the view means. A
// blank stands after a word followed by a space, a line break after the last word of a line.
struct TPdfPageText
{
    QString Text;
    QVector<QRectF> Boxes;
    int Count() const { return int(Text.size()); }
};

// A web address found in the page text, with the characters it covers.
struct TPdfWebLink
{
    QString URL;
    int Start = 0;
    int Count = 0;
};

using TPdfPageWebLinksInfo = std::vector<TPdfWebLink>;

using TPDFControlClickLinkEvent = std::function<void(QObject *ASender, const QString &AURL)>;
using TPDFControlScrollEvent = std::function<void(QObject *ASender, TScrollBarKind AScrollBar)>;
using TPDFLoadProtectedEvent = std::function<void(QObject *ASender, QByteArray &APassword)>;
using TVosspaneNotifyEvent = std::function<void(QObject *ASender)>;

// A failed load or save: the library's own message.
class EPdfError : public Exception
{
public:
    using Exception::Exception;
};

class TCustomVosspane : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TCustomVosspane(QWidget *AParent = nullptr);
    ~TCustomVosspane() override;

    // Loading and saving; failures raise EPdfError with the library's message.
    void LoadFromFile(const QString &AFilename);
    void LoadFromStream(QIODevice *AStream);
    // The document with the values typed into its form fields. AOption 3 (remove security) writes a
    // protected document without its encryption; any other option keeps it. AFileVersion is kept for
    // the callers: the file keeps its version.
    void SaveToFile(const QString &AFilename, int AOption = 3, int AFileVersion = -1);
    void SaveToStream(QIODevice *AStream, int AOption = 3, int AFileVersion = -1);
    void CloseDocument();
    bool Active() const { return FPDFDocument != nullptr; }
    Poppler::Document *PDFDocument() const { return FPDFDocument.get(); }
    QString Filename() const { return FFilename; }
    void SetFilename(const QString &AValue) { FFilename = AValue; }

    // Pages
    int PageCount() const { return FPageCount; }
    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int AValue);
    int PageNumber() const { return FPageIndex + 1; }
    void SetPageNumber(int AValue);
    Poppler::Page *GetPage(int AIndex) const;
    Poppler::Page *CurrentPage() const { return GetPage(FPageIndex); }
    bool IsPageIndexValid(int APageIndex) const;
    const TPageInfo &PageInfo(int AIndex) const { return FPageInfo.at(AIndex); }
    void GoToPage(int AIndex, bool ASetScrollBar = true);
    void GotoNextPage();
    void GotoPreviousPage();
    // The characters of a page (built once per page).
    const TPdfPageText &PageText(int AIndex) const;

    // Zoom
    TPDFZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TPDFZoomMode AValue);
    float ZoomPercent() const { return FZoomPercent; }
    void SetZoomPercent(float AValue);
    void Zoom(float APercent);
    void ZoomToHeight();
    void ZoomToWidth();
    // Screen pixels per inch the scale is figured with; 0 takes the screen's.
    void SetPixelsPerInch(int AValue) { FPixelsPerInch = AValue; }
    int PixelsPerInch() const;
    double Scale() const;
    // The scroll ranges of the whole column of pages, and the offset of a page in it.
    int HorizontalRange() const { return FHorizontalRange; }
    int VerticalRange() const { return FVerticalRange; }
    int PageOffset(int AIndex) const;
    int HorizontalPosition() const;
    int VerticalPosition() const;
    void SetVerticalPosition(int AValue);

    // Search
    int SearchAll();
    int SearchAll(const QString &AText);
    int SearchAll(const QString &AText, bool AHighlightAll, bool AMatchCase, bool AWholeWords,
                  bool AScrollIntoView = true, int APageIndex = -1);
    int FindNext();
    int FindPrevious();
    void ClearSearch();
    QString SearchText() const { return FSearchText; }
    int SearchCount() const { return FSearchCount; }
    int SearchIndex() const { return FSearchIndex; }
    bool SearchHighlightAll() const { return FSearchHighlightAll; }
    void SetSearchHighlightAll(bool AValue);
    bool SearchMatchCase() const { return FSearchMatchCase; }
    void SetSearchMatchCase(bool AValue) { FSearchMatchCase = AValue; }
    bool SearchWholeWords() const { return FSearchWholeWords; }
    void SetSearchWholeWords(bool AValue) { FSearchWholeWords = AValue; }

    // Text selection of the current page
    void SelectText(int ACharIndex, int ACount);
    void SelectAll();
    void ClearSelection();
    bool IsTextSelected() const { return FSelectionActive; }
    int SelectionStart() const;
    int SelectionLength() const;
    QString SelectionText() const;
    void CopyToClipboard();
    // The word around the character at AIndex of the current page (nothing after the last word).
    void SelectWord(int AIndex);
    // The character of the current page nearest to a client point; -1 without one.
    int CharIndexAt(const QPoint &APoint) const;

    // Form fields. With AllowFormFieldEdit a click on a text or choice field opens an editor of ours
    // over the field's rectangle (following zoom and scrolling), a click on a check box or a radio
    // button sets it; every change goes into the document at once, so that saving writes it. The
    // text calls act on the field being edited, and on nothing when no field has the focus.
    void SelectAllFormText();
    void CopyFormTextToClipboard();
    void CutFormTextToClipboard();
    void PasteFormTextFromClipboard();
    bool FormFieldFocused() const { return FFormFieldFocused; }
    // The fields of a page, read once per page while the document is open.
    const std::vector<std::unique_ptr<Poppler::FormField>> &PageFormFields(int AIndex) const;
    // The field a user may change at a client point, on a shown page (its index in APageIndex);
    // nullptr over none, and for read-only, hidden, push-button and signature fields.
    Poppler::FormField *FormFieldAt(const QPoint &APoint, int *APageIndex = nullptr) const;
    // The client rectangle of a field of page AIndex as last laid out.
    QRect FormFieldRect(int AIndex, const Poppler::FormField *AField) const;
    // The editor over the field being edited; nullptr when none is open.
    QWidget *FormFieldEditor() const { return FFormEditor; }
    // Ends editing: the editor's value is already in the document; the editor goes.
    void CloseFormFieldEditor();
    // Values typed or chosen in the form fields since the document was loaded or last saved: the
    // document holds changes that are not in its file. Every such change raises OnChange.
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }
    // The password the document was opened with (empty for none).
    QByteArray Password() const { return FPassword; }

    void RotatePageClockwise();
    void RotatePageCounterClockwise();

    // Draws page AIndex into ARect with its view rotation and a white background.
    void PaintPage(QPainter &APainter, const QRect &ARect, int AIndex) const;
    // A page point to the client rectangle ARect the page is drawn in, and back.
    QPointF PageToDevice(int AIndex, const QRect &ARect, const QPointF &APoint) const;
    QRectF PageToDevice(int AIndex, const QRect &ARect, const QRectF &ARectangle) const;
    QPointF DeviceToPage(int AIndex, const QRect &ARect, const QPointF &APoint) const;
    // Recomputes the page rectangles when the layout is dirty.
    void UpdateLayout();

    void Print();
    virtual void ShowErrorMessage(const QString &AMessage);

    // Properties
    int PageMargin() const { return FPageMargin; }
    void SetPageMargin(int AValue);
    QColor PageBorderColor() const { return FPageBorderColor; }
    void SetPageBorderColor(const QColor &AValue) { FPageBorderColor = AValue; viewport()->update(); }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &AValue) { FColor = AValue; viewport()->update(); }
    bool AllowTextSelection() const { return FAllowTextSelection; }
    void SetAllowTextSelection(bool AValue) { FAllowTextSelection = AValue; }
    bool AllowFormFieldEdit() const { return FAllowFormFieldEdit; }
    void SetAllowFormFieldEdit(bool AValue);
    QString PrintJobTitle() const { return FPrintJobTitle; }
    void SetPrintJobTitle(const QString &AValue) { FPrintJobTitle = AValue; }

    TVosspaneNotifyEvent OnAfterLoad;
    TVosspaneNotifyEvent OnChange;
    TVosspaneNotifyEvent OnPageChanged;
    TVosspaneNotifyEvent OnPaint;
    TVosspaneNotifyEvent OnResize;
    TPDFControlClickLinkEvent OnClickLink;
    TPDFControlScrollEvent OnScroll;
    TPDFLoadProtectedEvent OnLoadProtected;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // A press on a form field: true when a field took it.
    bool FormFieldMousePress(const QPoint &APoint);
    void OpenFormFieldEditor(int APageIndex, Poppler::FormField *AField);
    void PlaceFormFieldEditor();
    void SetFormFieldFocused(bool AValue);
    // A value of a field changed by the user.
    void FormFieldChanged();
    void ClearFormFields();
    void LoadDocument(const std::function<std::unique_ptr<Poppler::Document>(const QByteArray &)> &ALoad);
    void AfterLoad();
    void BuildPageTable();
    void UpdateScrollRanges();
    void ApplyZoomMode();
    void ChangeZoom();
    void UpdateCurrentPageAfterScroll();
    void BuildWebLinks();
    void ResetSelection();
    void ExtendSelection(const QPoint &APoint);
    void ScrollCurrentRectIntoView(int APageIndex);
    void DrawHighlights(QPainter &APainter, int AIndex, const QVector<TPdfRect> &ARects, const QColor &AColor);
    QVector<TPdfRect> SelectionRects() const;
    // The link annotation under a client point of the current page: its target page or address.
    bool LinkAt(const QPoint &APoint, int &APage, QString &AURL, QRect &AArea) const;
    bool WebLinkAt(const QPoint &APoint, QString &AURL) const;
    QPointF ClientToCurrentPage(const QPoint &APoint) const;

    bool FAllowFormFieldEdit = false;
    bool FAllowTextSelection = true;
    bool FChanged = true;
    QString FFilename;
    bool FFormFieldFocused = false;
    bool FModified = false;
    // The editor over one field, the field and its page.
    QWidget *FFormEditor = nullptr;
    Poppler::FormField *FFormEditorField = nullptr;
    int FFormEditorPage = -1;
    mutable std::vector<std::unique_ptr<std::vector<std::unique_ptr<Poppler::FormField>>>> FPageFormFields;
    float FHeight = 0;
    QByteArray FPassword;
    QPoint FMouseDownPoint;
    bool FMousePressed = false;
    QColor FPageBorderColor = QColor(0xC0, 0xC0, 0xC0);
    QColor FColor = Qt::white;
    int FPageCount = 0;
    int FPageIndex = 0;
    std::vector<TPageInfo> FPageInfo;
    int FPageMargin = 6;
    std::unique_ptr<Poppler::Document> FPDFDocument;
    mutable std::vector<std::unique_ptr<Poppler::Page>> FPages;
    mutable std::vector<std::unique_ptr<TPdfPageText>> FPageTexts;
    QString FPrintJobTitle = QStringLiteral("Print PDF");
    int FSearchCount = 0;
    bool FSearchHighlightAll = false;
    int FSearchIndex = 0;
    bool FSearchMatchCase = false;
    QString FSearchText;
    bool FSearchWholeWords = false;
    bool FSelectionActive = false;
    int FSelectionStartCharIndex = 0;
    int FSelectionStopCharIndex = 0;
    TPdfPageWebLinksInfo FWebLinksInfo;
    float FWidth = 0;
    TPDFZoomMode FZoomMode = TPDFZoomMode::zmActualSize;
    float FZoomPercent = 100;
    int FHorizontalRange = 0;
    int FVerticalRange = 0;
    int FPixelsPerInch = 0;
    bool FSettingScrollBars = false;
};

class TVosspane : public TCustomVosspane
{
    Q_OBJECT

public:
    using TCustomVosspane::TCustomVosspane;
};

// The page thumbnails of a view: one row per page, the current page selected; a click shows the page.
class TCustomVosspaneThumbnails : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TCustomVosspaneThumbnails(QWidget *AParent = nullptr);

    TVosspane *Vosspane() const { return FVosspane; }
    void SetVosspane(TVosspane *AValue);
    int RowCount() const { return FRowCount; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    int Row() const { return FRow; }
    // The cell size from the view's page 0.
    void UpdateCellSize();
    // Draws row ARow into ARect of APainter (selected as the grid shows it).
    void DrawCell(QPainter &APainter, int ARow, const QRect &ARect, bool ASelected);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    void UpdateScrollBar();
    void SelectRow(int ARow);

    bool FDefaultSizeSet = false;
    bool FIsMousedown = false;
    TVosspane *FVosspane = nullptr;
    int FRowCount = 0;
    int FDefaultRowHeight = 24;
    int FColumnWidth = 0;
    int FRow = 0;
};

class TVosspaneThumbnails : public TCustomVosspaneThumbnails
{
    Q_OBJECT

public:
    using TCustomVosspaneThumbnails::TCustomVosspaneThumbnails;
};

// Prints a document: the print dialog with an optional page range, the paper orientation from the
// first page, each page rendered at the printer's resolution.
class TPDFDocumentVclPrinter
{
public:
    static bool PrintDocument(Poppler::Document *ADocument, const QString &AJobTitle, bool AShowPrintDialog,
                              bool AAllowPageRange, QWidget *AParentWnd = nullptr);
    // The same onto a given printer.
    static bool PrintDocument(QPrinter &APrinter, Poppler::Document *ADocument, const QString &AJobTitle,
                              bool AShowPrintDialog, bool AAllowPageRange, QWidget *AParentWnd = nullptr);
    // The program's printer the first form prints on.
    static QPrinter &Printer();
    // Stands in for the print dialog (tests, automation): true to print, with the range set on the
    // printer (QPrinter::fromPage/toPage through setFromTo).
    static std::function<bool(QPrinter &APrinter, int AMinPage, int AMaxPage)> OnPrintDialog;
    // True while a document is being printed.
    static bool Printing();
};
