/*
 * Lays a copy of an editor's lines out on pages and draws them on a printer, a PDF writer or a
 * preview's painter. SetEditor copies text, font and selection. UpdatePages measures with the
 * given painter, and CalculatePages fills FPages with the line and row at which each page starts;
 * DrawPage reads that list back. Print does the counting and drawing in one run, while
 * PrintToCanvas relies on pages counted earlier. FCanvas, the painter in use, is shared by the
 * measuring and drawing methods and must be set before they run.
 */
#include "editor/commands/Wrenpad.Print.h"

#include "editor/commands/Wrenpad.Print.Stream.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Attributes.h"
#include "editor/highlighting/Wrenpad.Services.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/PdfWriter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

using namespace printstream;

namespace {

// Besides blanks and tabs some punctuation ends a row: "well-known" can be split behind the
// hyphen, while a slash or an underscore gives no break.
bool IsWordBreak(QChar AChar)
{
    switch (AChar.unicode()) {
    case '\t':
    case ' ':
    case ')':
    case ',':
    case '-':
    case '.':
    case ';':
        return true;
    default:
        return false;
    }
}

} // namespace

TWrenpadPrint::TWrenpadPrint()
    : FFont(std::make_unique<TFont>()), FFooter(std::make_unique<TWrenpadPrintFooter>()),
      FHeader(std::make_unique<TWrenpadPrintHeader>()), FMargins(std::make_unique<TWrenpadPrintMargins>()),
      FPrinterInfo(std::make_unique<TWrenpadPrinterInfo>())
{
    FFont->SetName(QStringLiteral("Courier New"));
    FFont->SetSize(10);
    FFont->SetColor(clBlack);
}

TWrenpadPrint::~TWrenpadPrint() = default;

void TWrenpadPrint::SetFont(const TFont &AValue)
{
    FFont->Assign(AValue);
    // Another font changes widths and line height, so the next GetPageCount has to lay the pages
    // out again.
    FPagesCounted = false;
}

void TWrenpadPrint::SetSelectedOnly(bool AValue)
{
    if (FSelectedOnly != AValue) {
        FSelectedOnly = AValue;
        FPagesCounted = false;
    }
}

void TWrenpadPrint::SetWrap(bool AValue)
{
    if (FWrap == AValue)
        return;
    FWrap = AValue;
    if (!FPages.empty() && FCanvas) {
        CalculatePages();
        FHeader->InitPrint(FCanvas, FPageCount, FTitle, FMargins.get());
        FFooter->InitPrint(FCanvas, FPageCount, FTitle, FMargins.get());
    } else
        FPagesCounted = false;
}

void TWrenpadPrint::SetEditor(std::unique_ptr<TCustomWrenpad> AEditor)
{
    FEditor = std::move(AEditor);
    FCanvas = nullptr;
    if (!FEditor)
        return;
    TFont font;
    font.Assign(FEditor->Fonts().Text());
    SetFont(font);
    FHighlighter = &FEditor->Highlighter();
    FColumns = FEditor->Tabs().Options().Contains(TWrenpadTabOption::toColumns);
    FTabWidth = FEditor->Tabs().Width();
    // Needs FColumns and FTabWidth from the lines above, since the tabs are expanded while the
    // lines are copied.
    CopyLines();
    FSelectionAvailable = FEditor->SelectionAvailable();
    const TWrenpadTextPosition start = FEditor->SelectionStartPosition();
    const TWrenpadTextPosition end = FEditor->SelectionEndPosition();
    // A selection made backwards has its start behind its end; ordering the two lets the line and
    // column tests below assume begin <= end.
    FBlockBeginPosition = std::min(start, end);
    FBlockEndPosition = std::max(start, end);
    FSelectionMode = FEditor->Selection().Mode();
}

void TWrenpadPrint::CopyLines()
{
    FLines.clear();
    TWrenpadLines *lines = FEditor->Lines();
    FLines.reserve(lines->Count());
    for (int i = 0; i < lines->Count(); ++i) {
        bool hasTabs = false;
        QString line = ConvertTabs(lines->Strings(i), FTabWidth, hasTabs, FColumns);
        // Tabs still left after the conversion become one blank each, which keeps the line's
        // length and its character positions.
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        FLines.append(line);
    }
    FPagesCounted = false;
    // The stored ranges belong to the old lines, so they are scanned again before the next
    // highlighted drawing.
    FHighlighterRangesSet = false;
}

bool TWrenpadPrint::Highlighting() const
{
    // Ranges must exist for exactly the current lines, because TokensOf indexes them by line;
    // otherwise DrawPage draws plain text.
    return FHighlight && FHighlighter && FHighlighter->Loaded() && FHighlighterRangesSet &&
           FRanges.size() == std::size_t(FLines.size());
}

void TWrenpadPrint::SetHighlighterRanges()
{
    // If the highlighter is not loaded yet the flag stays false, so a later CalculatePages tries
    // again.
    if (FHighlighterRangesSet || !FHighlighter || !FHighlighter->Loaded() || FLines.isEmpty())
        return;
    // FRanges[i] is the highlighter's state at the start of line i. With it a page can begin in
    // the middle of a construct that spans lines, such as a block comment, without scanning the
    // text from the top again.
    FRanges.assign(std::size_t(FLines.size()), nullptr);
    FHighlighter->ResetRange();
    FRanges[0] = FHighlighter->Range();
    for (int i = 1; i < FLines.size(); ++i) {
        // The state carries over from line to line, so the lines must be scanned in order and each
        // to its end.
        FHighlighter->SetLine(FLines[i - 1]);
        FHighlighter->NextToEndOfLine();
        FRanges[std::size_t(i)] = FHighlighter->Range();
    }
    FHighlighterRangesSet = true;
}

int TWrenpadPrint::PrintableStart(int ALine) const
{
    // Gives the zero-based index in the full line at which PrintableText begins; the two must
    // agree, or colours would shift against the text. Selection columns count from 1, hence the -
    // 1.
    if (!FSelectedOnly)
        return 0;
    if (FSelectionMode == TWrenpadSelectionMode::smColumn)
        return FBlockBeginPosition.Char - 1;
    return ALine == FBlockBeginPosition.Line ? FBlockBeginPosition.Char - 1 : 0;
}

std::vector<TWrenpadPrint::TPrintToken> TWrenpadPrint::TokensOf(int ALine, int AOffset, int ALength) const
{
    std::vector<TPrintToken> tokens;
    const QString &line = FLines[ALine];
    // The line's stored state must be set before the line itself is scanned, as the tokens depend
    // on it.
    FHighlighter->SetRange(FRanges[std::size_t(ALine)]);
    FHighlighter->SetLine(line);
    while (!FHighlighter->EndOfLine()) {
        // Only the part of the token inside the printed text counts, at its place there.
        const int start = std::max(FHighlighter->TokenPosition(), AOffset);
        // With an offset of 4 and a length of 6, a token at 2 with length 5 is cut to 4 up to 7
        // and stored as start 0, length 3. Tokens wholly outside give end <= start and are
        // dropped.
        const int end =
            std::min(FHighlighter->TokenPosition() + FHighlighter->TokenLength(), AOffset + ALength);
        if (end > start) {
            TPrintToken token{start - AOffset, end - start, {}, FFontColor};
            if (const TWrenpadHighlighterAttribute *attribute = FHighlighter->TokenAttribute()) {
                token.Styles = attribute->FontStyles();
                // Without colours an attribute contributes only its font styles; with them, an
                // attribute that has no foreground of its own takes the font's colour.
                token.Color = !FColors                            ? clBlack
                              : attribute->Foreground() != clNone ? attribute->Foreground()
                                                                  : FFontColor;
            }
            tokens.push_back(token);
        }
        FHighlighter->Next();
    }
    return tokens;
}

void TWrenpadPrint::DrawTokens(const QString &AText, const std::vector<TPrintToken> &ATokens, int AFrom,
                               int ATo)
{
    // Each style is built from this font, and all runs share its baseline, so bold and italic
    // parts stand on one line.
    const QFont plain = FCanvas->font();
    const int baseline = FYPos + QFontMetrics(plain, FCanvas->device()).ascent();
    qreal x = FMargins->FPixelLeft;
    // Neighbouring tokens of one style and colour (words and the blanks between them) are drawn as one
    // run; each token is still measured, so an unwrapped row ends at a token's edge.
    QFont font = plain;
    TFontStyles styles;
    bool styled = false;
    QColor runColor;
    QString run;
    qreal runX = x;
    // Draws the collected run with the font, colour and position it was started with. It reads
    // these by reference, so it has to be called before any of them changes.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        FCanvas->setFont(font);
        FCanvas->setPen(runColor);
        TextOut(QPointF(runX, baseline), run);
        run.clear();
    };
    for (const TPrintToken &token : ATokens) {
        // Tokens cover the whole printed text, and only the part inside this row is used: a token
        // from 4 to 10 in a row from 6 to 11 gives 6 to 10.
        const int from = std::max(token.Start, AFrom);
        const int to = std::min(token.Start + token.Length, ATo);
        if (to <= from)
            continue;
        QColor color = ColorToQColor(token.Color);
        if (!color.isValid())
            color = Qt::black;
        if (!styled || token.Styles != styles || color != runColor) {
            flush();
            if (!styled || token.Styles != styles) {
                font = plain;
                font.setBold(token.Styles.Contains(TFontStyle::fsBold));
                font.setItalic(token.Styles.Contains(TFontStyle::fsItalic));
                font.setUnderline(token.Styles.Contains(TFontStyle::fsUnderline));
                font.setStrikeOut(token.Styles.Contains(TFontStyle::fsStrikeOut));
                styles = token.Styles;
                styled = true;
            }
            runColor = color;
            runX = x;
        }
        const QStringView part = QStringView(AText).mid(from, to - from);
        const qreal width = TextWidth(font, part.toString());
        // Without wrapping, the first token that would cross the right margin ends the row; what
        // was collected before it is still flushed below.
        if (!FWrap && x + width > FMargins->FPixelRight)
            break;
        run += part;
        x += width;
    }
    flush();
    // RowsOf measures the next line with the canvas font, so the plain font has to be back by
    // then.
    FCanvas->setFont(plain);
}

qreal TWrenpadPrint::TextWidth(const QFont &AFont, const QString &AText) const
{
    // On the PDF writer a row's parts are placed by the advances it draws them with.
    if (FPdf && FCanvas->device() == FPdf)
        return FPdf->TextWidth(AFont, AText);
    return QFontMetricsF(AFont, FCanvas->device()).horizontalAdvance(AText);
}

void TWrenpadPrint::TextOut(const QPointF &APoint, const QString &AText)
{
    if (FPdf && FCanvas->device() == FPdf)
        FPdf->DrawText(FCanvas, APoint, AText);
    else
        FCanvas->drawText(APoint, AText);
}

QString TWrenpadPrint::PrintableText(int ALine) const
{
    const QString &line = FLines[ALine];
    if (!FSelectedOnly)
        return line;
    // In a column selection every line gives the same range of columns. A line too short to reach
    // it gives an empty text but still takes up a row.
    if (FSelectionMode == TWrenpadSelectionMode::smColumn)
        return line.mid(FBlockBeginPosition.Char - 1,
                        std::max(0, FBlockEndPosition.Char - FBlockBeginPosition.Char));
    // The first selected line begins at the selection's start and the last ends before its end;
    // lines between are whole. A selection from column 3 to 7 of one line gives the indexes 2 up
    // to 6, four characters.
    const int from = ALine == FBlockBeginPosition.Line ? FBlockBeginPosition.Char - 1 : 0;
    const int to = ALine == FBlockEndPosition.Line ? FBlockEndPosition.Char - 1 : int(line.size());
    return line.mid(from, std::max(0, to - from));
}

bool TWrenpadPrint::LineSelected(int ALine) const
{
    return !FSelectedOnly || (ALine >= FBlockBeginPosition.Line && ALine <= FBlockEndPosition.Line);
}

// Returns the index at which each row after the first begins; an empty result means one row.
// "alpha beta gamma" with 8 columns gives 6 and 11, so the rows are "alpha ", "beta " and "gamma".
// "abcdefghij" with 4 columns has no break character and gives 4 and 8.
std::vector<int> TWrenpadPrint::GetWrapPositions(const QString &AText, int AMaxColumn)
{
    std::vector<int> positions;
    const int length = int(AText.size());
    // A row of at least one character makes sure that each cut moves forward.
    if (AMaxColumn < 1)
        AMaxColumn = 1;
    if (AMaxColumn >= length)
        return positions;
    int rowStart = 0; // zero-based index of the row's first character
    int candidate = -1;
    for (int i = 0; i < length; ++i) {
        if (i - rowStart + 1 > AMaxColumn) {
            // The break character stays at the end of its row; with none the row is cut where it is full.
            rowStart = candidate >= rowStart ? candidate + 1 : rowStart + AMaxColumn;
            positions.push_back(rowStart);
            // The candidate was the last break character before i, so the new row has none up to
            // here and starts its search afresh.
            candidate = -1;
            if (length - rowStart <= AMaxColumn)
                break;
        }
        if (IsWordBreak(AText[i]))
            candidate = i;
    }
    return positions;
}

std::vector<int> TWrenpadPrint::RowsOf(const QString &AText) const
{
    // Both tests must fail before a line is wrapped: one with few enough characters, or one whose
    // real width fits, stays whole. CalculatePages and DrawPage both take their rows from here,
    // because the row numbers in FPages refer to them.
    if (!FWrap || AText.size() <= FMaxColumn ||
        QFontMetrics(FCanvas->font(), FCanvas->device()).horizontalAdvance(AText) <= FMaxWidth)
        return {};
    return GetWrapPositions(AText, FMaxColumn);
}

void TWrenpadPrint::UpdatePages(QPainter *ACanvas)
{
    FCanvas = ACanvas;
    // The printer may have changed since the last layout, so its geometry is read again before
    // anything is measured.
    FPrinterInfo->UpdatePrinter();
    PrepareToPrint();
}

void TWrenpadPrint::PrepareToPrint()
{
    FFontColor = FFont->Color();
    const int dpi = FPrinterInfo->YPixPerInch();
    // The size is read before the resolution changes and written back after it, so the font keeps
    // its chosen size at the printer's resolution.
    const int size = FFont->Size();
    FFont->SetPixelsPerInch(dpi);
    FFont->SetSize(size);
    FHeader->SetPixelsPerInch(dpi);
    FFooter->SetPixelsPerInch(dpi);
    QFont font = FFont->ToQFont();
    FLineHeight = 0;
    // One line height serves the whole text, so it is the largest among bold, italic, underlined
    // and struck-out; highlighted tokens may use any of these.
    for (int style = 0; style < 4; ++style) {
        QFont styled = font;
        styled.setBold(style == 0);
        styled.setItalic(style == 1);
        styled.setUnderline(style == 2);
        styled.setStrikeOut(style == 3);
        const QFontMetrics metrics(styled, FCanvas->device());
        FLineHeight = std::max(FLineHeight, metrics.height() + metrics.leading());
    }
    FCanvas->setFont(font);
    // The order matters: the page count needs the pixel margins set here, and header and footer
    // need the page count.
    FMargins->InitPage(FCanvas, 1, *FPrinterInfo, FLineNumbers, FLineNumbersInMargin,
                       int(FLines.size()) + FLineOffset);
    CalculatePages();
    FHeader->InitPrint(FCanvas, FPageCount, FTitle, FMargins.get());
    FFooter->InitPrint(FCanvas, FPageCount, FTitle, FMargins.get());
}

void TWrenpadPrint::CalculatePages()
{
    SetHighlighterRanges();
    FPages.clear();
    const QFontMetrics metrics(FCanvas->font(), FCanvas->device());
    // The letter W stands for the widest character, and a width of at least 1 keeps the division
    // valid.
    const int charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('W')));
    FMaxWidth = FMargins->FPixelRight - FMargins->FPixelLeft;
    // One column is kept in reserve, and the width is then reduced to whole columns. With 4000
    // pixels and a W of 50 this gives 79 columns and a width of about 3950.
    FMaxColumn = std::max(1, FMaxWidth / charWidth - 1);
    FMaxWidth = metrics.horizontalAdvance(QString(FMaxColumn, QLatin1Char('W')));
    FPageCount = 1;
    FPages.push_back({0, 0});
    int y = FMargins->FPixelTop;
    int first = 0;
    int last = int(FLines.size()) - 1;
    if (FSelectedOnly) {
        first = std::max(0, FBlockBeginPosition.Line);
        last = std::min(last, FBlockEndPosition.Line);
        // The first page starts at the selection, not at the first line of the text.
        FPages.front().FFirstLine = first;
    }
    // Pages break between rows, so the rows of a long wrapped line are never pushed below the text area;
    // every page holds at least one row, so margins that leave no room still end.
    for (int j = first; j <= last; ++j) {
        // RowsOf lists only the rows after the first, hence the + 1; an empty line still takes one
        // row.
        const int rows = int(RowsOf(PrintableText(j)).size()) + 1;
        for (int row = 0; row < rows; ++row) {
            // With a top of 100, a bottom of 1000 and rows of 300, three rows end exactly at 1000
            // and fit; the fourth would end at 1300 and opens a new page.
            if (FMargins->FPixelBottom < y + FLineHeight && y > FMargins->FPixelTop) {
                FPages.push_back({j, row});
                ++FPageCount;
                y = FMargins->FPixelTop;
            }
            y += FLineHeight;
        }
    }
    FPagesCounted = true;
}

QString TWrenpadPrint::ShortenedToWidth(const QString &AText) const
{
    const QFontMetrics metrics(FCanvas->font(), FCanvas->device());
    QString text = AText;
    if (metrics.horizontalAdvance(text) <= FMaxWidth)
        return text;
    // Characters of one width: cut at once near the end, then step.
    int length = std::min(int(text.size()), FMaxColumn + 1);
    text.truncate(length);
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > FMaxWidth)
        text.chop(1);
    return text;
}

void TWrenpadPrint::PrintLineNumber()
{
    // The caller's pen and font are restored at the end, because the text of the same row is drawn
    // next.
    FCanvas->save();
    QFont font = FCanvas->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    FCanvas->setFont(font);
    FCanvas->setPen(Qt::black);
    const QFontMetrics metrics(font, FCanvas->device());
    const QString text = QString::number(FLineNumber + FLineOffset) + QStringLiteral(": ");
    const qreal width =
        FPdf && FCanvas->device() == FPdf ? TextWidth(font, text) : metrics.horizontalAdvance(text);
    // The number ends at the left edge of the text, so numbers of different length are
    // right-aligned.
    TextOut(QPointF(FMargins->FPixelLeft - width, FYPos + metrics.ascent()), text);
    FCanvas->restore();
}

// Announces the page and then draws it, for PrintToCanvas. Print announces its pages itself,
// because there the announcement has to come before the new sheet.
void TWrenpadPrint::PrintPage(int APageNumber)
{
    PrintStatus(TWrenpadPrintStatus::psNewPage, APageNumber, FAbort);
    if (!FAbort)
        DrawPage(APageNumber);
}

void TWrenpadPrint::DrawPage(int APageNumber)
{
    FMargins->InitPage(FCanvas, APageNumber, *FPrinterInfo, FLineNumbers, FLineNumbersInMargin,
                       int(FLines.size()) + FLineOffset);
    FHeader->Print(FCanvas, APageNumber + FPageOffset);
    // A page number outside the list, or a text without lines, still gets its header and footer.
    if (APageNumber >= 1 && APageNumber <= int(FPages.size()) && !FLines.isEmpty()) {
        const TWrenpadPageLine start = FPages[APageNumber - 1];
        const bool lastPage = APageNumber == int(FPages.size());
        int lastLine =
            FSelectedOnly ? std::min(int(FLines.size()) - 1, FBlockEndPosition.Line) : int(FLines.size()) - 1;
        // The end is exclusive: the next page's start, or on the last page row 0 of the line after
        // the last one.
        TWrenpadPageLine end{lastLine + 1, 0};
        if (!lastPage)
            end = FPages[APageNumber];
        FYPos = FMargins->FPixelTop;
        const QFontMetrics metrics(FCanvas->font(), FCanvas->device());
        const QColor textColor =
            ColorToQColor(FFontColor).isValid() ? ColorToQColor(FFontColor) : QColor(Qt::black);
        const bool highlighted = Highlighting();
        FCanvas->save();
        // The corner points of a QRect belong to it, so 1 is subtracted to keep the right and
        // bottom margin pixels out.
        FCanvas->setClipRect(QRect(QPoint(FMargins->FPixelLeft, FMargins->FPixelTop),
                                   QPoint(FMargins->FPixelRight - 1, FMargins->FPixelBottom - 1)));
        for (int i = start.FFirstLine; i < end.FFirstLine || (i == end.FFirstLine && end.FFirstRow > 0);
             ++i) {
            if (i < 0 || i >= int(FLines.size()) || !LineSelected(i))
                continue;
            FLineNumber = i + 1;
            const QString text = PrintableText(i);
            const std::vector<int> wraps = RowsOf(text);
            const std::vector<TPrintToken> tokens =
                highlighted ? TokensOf(i, PrintableStart(i), int(text.size())) : std::vector<TPrintToken>();
            const int rows = int(wraps.size()) + 1;
            // A wrapped line that began on the previous page continues here with the row at which
            // that page ended.
            const int firstRow = i == start.FFirstLine ? start.FFirstRow : 0;
            const int endRow = i == end.FFirstLine ? end.FFirstRow : rows;
            for (int row = firstRow; row < endRow; ++row) {
                // The number stands left of the clipped text area, so clipping is switched off for
                // it. Only a line's first row has one, so a line continued from the previous page
                // shows none.
                if (row == 0 && FLineNumbers) {
                    FCanvas->setClipping(false);
                    PrintLineNumber();
                    FCanvas->setClipping(true);
                }
                // With wraps at 6 and 11 in a text of 16 characters, the rows are 0 to 6, 6 to 11
                // and 11 to 16.
                const int from = row == 0 ? 0 : wraps[row - 1];
                const int to = row == rows - 1 ? int(text.size()) : wraps[row];
                if (highlighted) {
                    DrawTokens(text, tokens, from, to);
                } else {
                    QString part = text.mid(from, to - from);
                    if (!FWrap)
                        part = ShortenedToWidth(part);
                    FCanvas->setPen(textColor);
                    TextOut(QPointF(FMargins->FPixelLeft, FYPos + metrics.ascent()), part);
                }
                FYPos += FLineHeight;
            }
            // A line split over two pages is reported once, on the page that holds its last row.
            // The number counts from 1 and does not include FLineOffset.
            if (endRow == rows && OnPrintLine)
                OnPrintLine(this, i + 1, APageNumber);
        }
        FCanvas->restore();
    }
    FFooter->Print(FCanvas, APageNumber + FPageOffset);
}

// Draws with the page list, line height and column limit of an earlier UpdatePages or
// GetPageCount. It counts nothing itself, so with an empty list only header and footer appear.
void TWrenpadPrint::PrintToCanvas(QPainter *ACanvas, int APageNumber)
{
    FAbort = false;
    // Marks this as drawing only: an abort from the status event then skips the page without
    // touching the printer.
    FPrinting = false;
    FCanvas = ACanvas;
    FCanvas->setFont(FFont->ToQFont());
    PrintPage(APageNumber);
}

void TWrenpadPrint::PrintStatus(TWrenpadPrintStatus AStatus, int APageNumber, bool &AAbort)
{
    // Cleared before each event, so a handler has to ask for the abort anew each time and callers
    // must test the flag after every call.
    AAbort = false;
    if (OnPrintStatus)
        OnPrintStatus(this, AStatus, APageNumber, AAbort);
    if (AAbort && FPrinting)
        WrenpadPrinter()->abort();
}

void TWrenpadPrint::Print(int AStartPage, int AEndPage)
{
    // Nothing is printed and no status event is sent when only a selection was asked for and there
    // is none.
    if (FSelectedOnly && !FSelectionAvailable)
        return;
    FPrinting = true;
    FAbort = false;
    QPrinter *printer = WrenpadPrinter();
    printer->setDocName(FDocumentTitle.isEmpty() ? FTitle : FDocumentTitle);
    // A PDF file is written by our own writer, with the printer's page, margins and resolution; a real
    // printer gets the pages through Qt's print engine.
    std::unique_ptr<TPdfWriter> pdf;
    QPaintDevice *device = printer;
    // A PDF printer without a file name goes through Qt's engine, because the own writer needs a
    // file to write to.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        pdf = std::make_unique<TPdfWriter>(printer->outputFileName());
        pdf->SetPageLayout(printer->pageLayout());
        pdf->SetResolution(printer->resolution());
        pdf->SetTitle(printer->docName());
        pdf->SetCreator(printer->creator());
        pdf->SetGrayscale(printer->colorMode() == QPrinter::GrayScale);
        device = pdf.get();
    }
    // Declared after the writer, so that it is destroyed first even when an exception leaves this
    // method; a painter must not outlive its device.
    QPainter painter;
    if (!painter.begin(device)) {
        FPrinting = false;
        return;
    }
    FPdf = pdf.get();
    // The writer goes with this run, also when an event handler raises.
    struct TPdfReset
    {
        TPdfWriter *&Pdf;
        ~TPdfReset() { Pdf = nullptr; }
    } pdfReset{FPdf};
    PrintStatus(TWrenpadPrintStatus::psBegin, AStartPage, FAbort);
    // Pages are counted again on the output device, as its font metrics can differ from those of
    // the screen.
    UpdatePages(&painter);
    // A negative end page means up to the last one. The limit is known only now that UpdatePages
    // has counted the pages.
    const int endPage = AEndPage < 0 ? FPageCount : std::min(AEndPage, FPageCount);
    const int startPage = std::max(1, AStartPage);
    bool pagePrinted = false;
    // Copies are printed as whole sets: two copies of three pages come out as 1, 2, 3, 1, 2, 3.
    for (int copy = 1; copy <= FCopies && !FAbort; ++copy)
        for (int page = startPage; page <= endPage && !FAbort; ++page) {
            // The page is announced before its sheet is started, so an abort leaves no empty sheet;
            // a new sheet comes before every page but the first, so nothing trails the last page.
            PrintStatus(TWrenpadPrintStatus::psNewPage, page, FAbort);
            if (FAbort)
                break;
            // A sheet that cannot be started ends the run as an abort does, so psEnd is not
            // reported.
            if (pagePrinted && !(pdf ? pdf->NewPage() : printer->newPage())) {
                FAbort = true;
                break;
            }
            DrawPage(page);
            pagePrinted = true;
        }
    if (!FAbort)
        PrintStatus(TWrenpadPrintStatus::psEnd, endPage, FAbort);
    painter.end();
    // The painter is local to this method, so the pointer must not be left behind for later
    // measuring.
    FCanvas = nullptr;
    FPrinting = false;
}

int TWrenpadPrint::GetPageCount()
{
    // The layout is kept until a change of text, font, selection mode or wrapping clears the flag.
    if (FPagesCounted)
        return FPageCount;
    // Without a screen there is no resolution to measure with; the result is 0 and the flag stays
    // false, so a later call tries again.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(screen->logicalDotsPerInch() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // The inner block ends the painter while its image still exists; FCanvas is then cleared
        // because it pointed to that painter.
        QPainter painter(&image);
        UpdatePages(&painter);
    }
    FCanvas = nullptr;
    FPagesCounted = true;
    return FPageCount;
}

void TWrenpadPrint::LoadFromStream(QIODevice *AStream)
{
    // All values are read into locals before any is taken over, so a read that raises leaves the
    // current settings unchanged.
    TWrenpadPrintHeader header;
    TWrenpadPrintFooter footer;
    header.LoadFromStream(AStream);
    footer.LoadFromStream(AStream);
    TWrenpadPrintMargins margins;
    margins.LoadFromStream(AStream);
    const QString title = ReadUtf16(AStream);
    const QString documentTitle = ReadUtf16(AStream);
    const bool wrap = Read<quint8>(AStream) != 0;
    const bool highlight = Read<quint8>(AStream) != 0;
    const bool colors = Read<quint8>(AStream) != 0;
    const bool lineNumbers = Read<quint8>(AStream) != 0;
    const int lineOffset = Read<qint32>(AStream);
    const int pageOffset = Read<qint32>(AStream);
    FHeader->Assign(header);
    FFooter->Assign(footer);
    FMargins->Assign(margins);
    FTitle = title;
    FDocumentTitle = documentTitle;
    SetWrap(wrap);
    FHighlight = highlight;
    FColors = colors;
    FLineNumbers = lineNumbers;
    FLineOffset = lineOffset;
    FPageOffset = pageOffset;
}

// Order and sizes must match LoadFromStream exactly, as the values are stored without names or
// tags. Only the page setup is saved, not the font, the text or the selection.
void TWrenpadPrint::SaveToStream(QIODevice *AStream) const
{
    FHeader->SaveToStream(AStream);
    FFooter->SaveToStream(AStream);
    FMargins->SaveToStream(AStream);
    WriteUtf16(AStream, FTitle);
    WriteUtf16(AStream, FDocumentTitle);
    Write<quint8>(AStream, FWrap ? 1 : 0);
    Write<quint8>(AStream, FHighlight ? 1 : 0);
    Write<quint8>(AStream, FColors ? 1 : 0);
    Write<quint8>(AStream, FLineNumbers ? 1 : 0);
    Write<qint32>(AStream, FLineOffset);
    Write<qint32>(AStream, FPageOffset);
}
