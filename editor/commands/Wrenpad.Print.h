#pragma once

#include "editor/commands/Wrenpad.Print.HeaderFooter.h"
#include "editor/commands/Wrenpad.Print.Margins.h"
#include "editor/commands/Wrenpad.Print.PrinterInfo.h"
#include "editor/model/Wrenpad.Types.h"

#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IWrenpadHighlighter;
class QFont;
class QIODevice;
class QPainter;
class TCustomWrenpad;
class TPdfWriter;
class TWrenpadRange;

// Where a page starts: a source line and the row of it, so that a wrapped line may continue on the
// next page.
struct TWrenpadPageLine
{
    int FFirstLine = 0;
    int FFirstRow = 0;
};

// Prints the text of an editor: cuts the lines into pages and draws each page on a canvas, for the
// printer and for the preview alike.
class TWrenpadPrint
{
public:
    TWrenpadPrint();
    virtual ~TWrenpadPrint();
    TWrenpadPrint(const TWrenpadPrint &) = delete;
    TWrenpadPrint &operator=(const TWrenpadPrint &) = delete;

    TColor Color() const { return FDefaultBackground; }
    void SetColor(TColor AValue) { FDefaultBackground = AValue; }
    bool Colors() const { return FColors; }
    void SetColors(bool AValue) { FColors = AValue; }
    int Copies() const { return FCopies; }
    void SetCopies(int AValue) { FCopies = AValue; }
    const QString &DocumentTitle() const { return FDocumentTitle; }
    void SetDocumentTitle(const QString &AValue) { FDocumentTitle = AValue; }
    TFont &Font() { return *FFont; }
    void SetFont(const TFont &AValue);
    TWrenpadPrintFooter &Footer() { return *FFooter; }
    void SetFooter(const TWrenpadSection &AValue) { FFooter->Assign(AValue); }
    TWrenpadPrintHeader &Header() { return *FHeader; }
    void SetHeader(const TWrenpadSection &AValue) { FHeader->Assign(AValue); }
    bool Highlight() const { return FHighlight; }
    void SetHighlight(bool AValue) { FHighlight = AValue; }
    bool LineNumbers() const { return FLineNumbers; }
    void SetLineNumbers(bool AValue) { FLineNumbers = AValue; }
    bool LineNumbersInMargin() const { return FLineNumbersInMargin; }
    void SetLineNumbersInMargin(bool AValue) { FLineNumbersInMargin = AValue; }
    int LineOffset() const { return FLineOffset; }
    void SetLineOffset(int AValue) { FLineOffset = AValue; }
    TWrenpadPrintMargins &Margins() { return *FMargins; }
    void SetMargins(const TWrenpadPrintMargins &AValue) { FMargins->Assign(AValue); }
    int PageOffset() const { return FPageOffset; }
    void SetPageOffset(int AValue) { FPageOffset = AValue; }
    bool SelectedOnly() const { return FSelectedOnly; }
    void SetSelectedOnly(bool AValue);
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &AValue) { FTitle = AValue; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool AValue);
    TCustomWrenpad *Editor() const { return FEditor.get(); }
    // Takes the editor over: it is freed with the print object.
    void SetEditor(std::unique_ptr<TCustomWrenpad> AEditor);
    int PageCount() { return GetPageCount(); }
    TWrenpadPrinterInfo &PrinterInfo() { return *FPrinterInfo; }

    std::function<void(TWrenpadPrint *ASender, int ALineNumber, int APageNumber)> OnPrintLine;
    std::function<void(TWrenpadPrint *ASender, TWrenpadPrintStatus AStatus, int APageNumber, bool &AAbort)>
        OnPrintStatus;

    void UpdatePages(QPainter *ACanvas);
    void PrintToCanvas(QPainter *ACanvas, int APageNumber);
    // Pages AStartPage to AEndPage (negative: the last page) of every copy, on the process's printer.
    void Print(int AStartPage, int AEndPage);
    int GetPageCount();
    // A short stream raises and leaves the settings as they were.
    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream) const;

    // The rows of a line: a wrap comes after each returned one-based position. A row never holds more
    // than AMaxColumn characters; without a break character it is cut at AMaxColumn.
    static std::vector<int> GetWrapPositions(const QString &AText, int AMaxColumn);

protected:
    virtual void PrintStatus(TWrenpadPrintStatus AStatus, int APageNumber, bool &AAbort);

private:
    void CopyLines();
    void PrepareToPrint();
    void CalculatePages();
    void PrintPage(int APageNumber);
    void DrawPage(int APageNumber);
    void PrintLineNumber();
    QString PrintableText(int ALine) const;
    std::vector<int> RowsOf(const QString &AText) const;
    bool LineSelected(int ALine) const;
    QString ShortenedToWidth(const QString &AText) const;
    // The highlighter's state at the start of every printable line.
    void SetHighlighterRanges();
    bool Highlighting() const;
    // One token of a printable text: where it stands in it, and how it prints.
    struct TPrintToken
    {
        int Start;
        int Length;
        TFontStyles Styles;
        TColor Color;
    };
    std::vector<TPrintToken> TokensOf(int ALine, int AOffset, int ALength) const;
    // The tokens' parts between AFrom and ATo of AText on the row at FYPos; without Wrap the row ends
    // before the first token that would pass the right margin.
    void DrawTokens(const QString &AText, const std::vector<TPrintToken> &ATokens, int AFrom, int ATo);
    // The text of a row at its baseline, straight into the PDF writer when the canvas paints one.
    void TextOut(const QPointF &APoint, const QString &AText);
    qreal TextWidth(const QFont &AFont, const QString &AText) const;
    int PrintableStart(int ALine) const;

    TColor FDefaultBackground = clWhite;
    bool FColors = false;
    int FCopies = 1;
    QString FDocumentTitle;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TWrenpadPrintFooter> FFooter;
    std::unique_ptr<TWrenpadPrintHeader> FHeader;
    bool FHighlight = true;
    bool FLineNumbers = false;
    bool FLineNumbersInMargin = false;
    int FLineOffset = 0;
    std::unique_ptr<TWrenpadPrintMargins> FMargins;
    int FPageOffset = 0;
    bool FSelectedOnly = false;
    QString FTitle;
    bool FWrap = true;
    std::unique_ptr<TCustomWrenpad> FEditor;
    IWrenpadHighlighter *FHighlighter = nullptr;
    std::vector<TWrenpadRange *> FRanges;
    bool FHighlighterRangesSet = false;
    std::unique_ptr<TWrenpadPrinterInfo> FPrinterInfo;

    QStringList FLines;
    std::vector<TWrenpadPageLine> FPages;
    int FPageCount = 0;
    bool FPagesCounted = false;
    QPainter *FCanvas = nullptr;
    TPdfWriter *FPdf = nullptr;
    TColor FFontColor = clBlack;
    int FLineHeight = 0;
    int FMaxWidth = 0;
    int FMaxColumn = 0;
    int FTabWidth = 8;
    bool FColumns = false;
    int FYPos = 0;
    int FLineNumber = 0;
    bool FSelectionAvailable = false;
    TWrenpadTextPosition FBlockBeginPosition;
    TWrenpadTextPosition FBlockEndPosition;
    TWrenpadSelectionMode FSelectionMode = TWrenpadSelectionMode::smNormal;
    bool FPrinting = false;
    bool FAbort = false;
};
