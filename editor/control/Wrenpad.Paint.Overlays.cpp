// The progress bar, the rows of simple mode and what is drawn over the text rows: right margin,
// guide lines, sync-edit frames, drawn carets and moving edges.

#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"

#include <QPainter>

#include <algorithm>
#include <unordered_map>

using namespace WrenpadDraw;

namespace {

// Every other pixel of a vertical line.
void DottedLine(QPainter &ACanvas, int X, int AFrom, int ATo, TColor AColor)
{
    // The step of 2 starts at AFrom, so a line from 30 to 35 gets pixels at 30, 32 and 34; ATo
    // itself is not drawn.
    for (int y = AFrom; y < ATo; y += 2)
        Fill(ACanvas, Area(X, y, X + 1, y + 1), AColor);
}

// One pixel wide and AHeight high: dashes of 3 pixels on and 3 off, or dots of 1 on and 1 off,
// from y = 1; the rest transparent.
QImage CreateGuideBitmap(TWrenpadCodeFoldingGuideLineStyle AStyle, TColor AColor, int AHeight)
{
    // The null image is no loss for solid guides: PaintGuides draws those with DrawVLine and never
    // reaches the bitmap.
    if (AStyle == TWrenpadCodeFoldingGuideLineStyle::lsSolid || AHeight <= 0)
        return QImage();
    QImage bitmap(1, AHeight, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    const QRgb color = Rgb(AColor).rgba();
    const int period = AStyle == TWrenpadCodeFoldingGuideLineStyle::lsDash ? 6 : 2;
    // With dashes the period is 6, so y = 1, 2, 3 are painted, 4, 5, 6 stay clear and 7 starts the
    // next dash. Row 0 stays transparent for both styles.
    for (int y = 1; y < AHeight; ++y)
        if ((y - 1) % period < period / 2)
            bitmap.setPixel(0, y, color);
    return bitmap;
}

// Leading blanks as display columns: a tab to the next stop with tab stops, else its width.
int IndentColumns(const QString &AText, int ATabWidth, bool ATabStops)
{
    int columns = 0;
    for (const QChar c : AText) {
        if (c == QLatin1Char(' ') || c.unicode() == 26)
            ++columns;
        else if (c == QLatin1Char('\t'))
            columns =
                ATabStops && ATabWidth > 0 ? (columns / ATabWidth + 1) * ATabWidth : columns + ATabWidth;
        else
            break;
    }
    return columns;
}

} // namespace

// Draws a bar 8 pixels high that ends 6 pixels above the bottom edge and grows to the right with
// the percentage.
void TCustomWrenpad::PaintProgressBar()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    const int bottom = ClientHeight();
    // Dividing by 100.0 keeps the fraction until qRound. At 50 percent of a client width of 800
    // the bar ends at 400 - 8 = 392.
    const int right = qRound(FLines->ProgressPosition() / 100.0 * ClientWidth()) - 8;
    Fill(*canvas, Area(4, bottom - 14, right, bottom - 6), FColors->LeftMarginLineNumbers());
}

// Draws rows as plain text in one foreground colour, with at most one highlighted range per row.
// Row n is always line n - 1 here, so neither folding nor wrapping is taken into account. Columns
// are turned into pixels by multiplying with the character width, which relies on a fixed-width
// font. The minimap shares the loop with its own row height but gets no selection, search hit or
// active line.
void TCustomWrenpad::PaintLinesSimple(const QRect &ARect, int AFirstRow, int ALastRow, bool AMinimap)
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    // PaintGuides reads this setting back as its tab stop mode. Here a tab is a fixed run of
    // spaces, whatever column it starts in.
    FLines->SetColumns(false);
    const int height = AMinimap ? qMax(1, FMinimap->CharHeight) : LineHeight();
    // At least 1, because the scroll position and the visible width are divided by it below.
    const int charWidth = qMax(1, CharWidth());
    // Whole characters scrolled out, as the caret is placed in this mode.
    const int firstChar = FScrollHelper.HorizontalPosition / charWidth + 1;
    // The extra character fills the partly visible cell at the right edge: 765 pixels at 8 per
    // character give 95 whole ones, so 96 are taken.
    const int visibleChars = (ClientWidth() - FLeftMarginWidth) / charWidth + 1;
    const int tabWidth = qMax(0, FTabs->Width());
    const QString tabSpaces(tabWidth, QLatin1Char(' '));

    FPaintHelper->SetBackgroundColor(FColors->EditorBackground());
    FillRect(ARect);
    FPaintHelper->SetForegroundColor(FColors->EditorForeground());

    const TWrenpadTextPosition caret = TextPosition();
    const bool focused = HasFocus();
    const bool selection = !AMinimap && SelectionAvailable();
    const TWrenpadTextPosition selectionStart = selection ? SelectionStartPosition() : TWrenpadTextPosition{};
    const TWrenpadTextPosition selectionEnd = selection ? SelectionEndPosition() : TWrenpadTextPosition{};
    // Without a selection the search hit under the caret stands out.
    int hitBegin = 0;
    // Both ends stay 0 when no hit is found, and the row loop tests hitEnd > hitBegin to tell.
    int hitEnd = 0;
    if (!AMinimap && !selection) {
        const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
        // The binary search needs the items sorted by their beginning line. It lands on the first
        // hit of the caret's line, and the loop then stays on that line.
        auto item = std::lower_bound(
            items.begin(), items.end(), caret.Line,
            [](const TWrenpadSearchItem &AItem, int ALine) { return AItem.BeginTextPosition.Line < ALine; });
        for (; item != items.end() && item->BeginTextPosition.Line == caret.Line &&
               item->BeginTextPosition.Line + 1 <= FLineNumbers.TopLine + FLineNumbers.VisibleCount;
             ++item)
            if (item->BeginTextPosition.Char <= caret.Char && caret.Char <= item->EndTextPosition.Char) {
                // Both ends count, so a caret just behind a hit still selects it. Where two hits
                // touch at the caret, the first in the list wins.
                hitBegin = item->BeginTextPosition.Char;
                hitEnd = item->EndTextPosition.Char;
                break;
            }
    }

    const auto expanded = [&](const QString &AText, bool AHasTabs, int AChars) {
        // Display columns of the first AChars characters.
        if (!AHasTabs)
            return AChars;
        const int tabs = int(std::count(AText.begin(), AText.begin() + qBound(0, AChars, int(AText.length())),
                                        QLatin1Char('\t')));
        // One character of each tab is already in AChars, hence tabWidth - 1. For "a", tab, "b"
        // with width 4, the first 2 characters take 2 + 1 * 3 = 5 columns. With width 0 the tabs
        // vanish from the text and the same formula takes them out of the count.
        return AChars + tabs * (tabWidth - 1);
    };

    int top = ARect.y();
    for (int row = AFirstRow; row <= ALastRow; ++row, top += height) {
        const int line = row - 1;
        // A row before the first line is left blank, but the loop still advances top, so the rows
        // after it keep their places.
        if (line < 0)
            continue;
        if (line >= FLines->Count())
            break;
        const QRect rowRect(ARect.x(), top, ARect.width(), height);
        TColor rowBackground = FColors->EditorBackground();
        if (AMinimap) {
            // Marks the part of the text that the editor itself shows; both end rows are included.
            if (row >= FLineNumbers.TopLine && row <= FLineNumbers.TopLine + FLineNumbers.VisibleCount)
                rowBackground = FColors->MinimapVisibleRows();
        } else if (line == caret.Line && FActiveLine->Visible()) {
            const TColor active =
                focused ? FColors->ActiveLineBackground() : FColors->ActiveLineBackgroundUnfocused();
            // An active line colour of clNone means that the row keeps the editor background.
            if (active != clNone)
                rowBackground = active;
        }
        if (rowBackground != FColors->EditorBackground())
            Fill(*canvas, rowRect, rowBackground);

        const QString &raw = FLines->GetTextLines(line);
        const bool hasTabs = !FLines->GetFlags(line).Contains(TWrenpadStringFlag::sfHasNoTabs) &&
                             raw.contains(QLatin1Char('\t'));
        // Tabs become spaces before the cut, so firstChar and visibleChars count display columns
        // rather than characters of the raw line.
        const QString text = hasTabs ? QString(raw).replace(QLatin1Char('\t'), tabSpaces) : raw;
        const QString visible = text.mid(firstChar - 1, visibleChars);

        // The range is in 1-based characters of the raw line with the end exclusive, and 0 to 0
        // means none. An empty line in the middle of a selection gets 1 to 1 and so is drawn as
        // plain text.
        int rangeBegin = 0;
        int rangeEnd = 0;
        if (selection && line >= selectionStart.Line && line <= selectionEnd.Line) {
            rangeBegin = line == selectionStart.Line ? selectionStart.Char : 1;
            rangeEnd = line == selectionEnd.Line ? selectionEnd.Char : int(raw.length()) + 1;
        } else if (!AMinimap && line == caret.Line && hitEnd > hitBegin) {
            rangeBegin = hitBegin;
            rangeEnd = hitEnd;
        }

        // The clip keeps text from spilling out of the row or its side edges; it is lifted again
        // at the end of each pass.
        canvas->setClipRect(rowRect);
        if (rangeEnd <= rangeBegin) {
            FPaintHelper->TextOut(rowRect.x(), top, visible);
        } else {
            // Range columns relative to the first drawn character, never below 1.
            const int begin = qMax(expanded(raw, hasTabs, rangeBegin - 1) + 1 - firstChar + 1, 1);
            // Example without tabs: with firstChar 11, a range from 5 to 15 gives begin -5, raised
            // to 1, and end 5, so the first 4 drawn characters, 11 to 14, are highlighted. A range
            // scrolled out to the left ends up as 1 to 1 and highlights nothing.
            const int end = qMax(expanded(raw, hasTabs, rangeEnd - 1) + 1 - firstChar + 1, 1);
            // A range beyond the right edge needs no check, because left() and mid() cut at the
            // end of the string and the highlighted part is then empty or short.
            const QString before = visible.left(begin - 1);
            const QString inside = visible.mid(begin - 1, end - begin);
            const QString after = visible.mid(end - 1);
            int x = rowRect.x();
            FPaintHelper->TextOut(x, top, before);
            x += int(before.length()) * charWidth;
            QRect part(x, top, int(inside.length()) * charWidth, height);
            FPaintHelper->SetBackgroundColor(FColors->SelectionBackground());
            FPaintHelper->SetForegroundColor(FColors->SelectionForeground());
            FPaintHelper->TextOut(x, top, inside, &part);
            x += part.width();
            if (!after.isEmpty()) {
                // The rest keeps the row's own background.
                part = QRect(x, top, int(after.length()) * charWidth, height);
                FPaintHelper->SetBackgroundColor(rowBackground);
                FPaintHelper->SetForegroundColor(FColors->EditorForeground());
                FPaintHelper->TextOut(x, top, after, &part);
            }
            // The next row without a range draws with whatever colours are set, so the editor's
            // own must be back before it.
            FPaintHelper->SetBackgroundColor(FColors->EditorBackground());
            FPaintHelper->SetForegroundColor(FColors->EditorForeground());
        }
        canvas->setClipping(false);
    }
}

// Turns the margin's column into a pixel position and draws it if it falls within ARect.
void TCustomWrenpad::PaintRightMargin(const QRect &ARect)
{
    if (!FRightMargin->Visible())
        return;
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    // Column 80 at 8 pixels per character, with a left margin of 40 and 16 pixels scrolled, gives
    // 640 + 40 - 16 = 664.
    const int x =
        FRightMargin->Position() * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
    if (x < ARect.left() || x > ARect.right())
        return;
    DrawVLine(*canvas, x, RulerHeightInPaint(), ClientHeight(), FColors->RightMargin());
}

// Draws the vertical guides of open fold ranges in three stages: find the level to highlight from
// the caret's line, collect the ranges that cover a shown row, then go row by row and draw one
// piece per range. With cfgHideOverText it reads the pixels of FBackBuffer, so the text must be in
// that buffer before this runs. The fold ranges must be sorted by first line, as several loops
// stop at the first range that starts too late.
void TCustomWrenpad::PaintGuides(int AFirstRow, int ALastRow)
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas || ALastRow < AFirstRow)
        return;
    const TWrenpadCodeFoldingGuideLines &guides = FCodeFolding->GuideLines();
    using TOption = TWrenpadCodeFoldingGuideLineOption;
    const TWrenpadCodeFoldingGuideLineOptions options = guides.Options();
    const int height = LineHeight();
    const int charWidth = CharWidth();
    const int caretLine = RowToLineNumber(FViewPosition.Row);
    const IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;

    // The indent of the range's first line; ranges from elsewhere count how deep they sit instead.
    const auto indentLevel = [&ranges](const IWrenpadFoldRange *ARange) {
        if (const int indent = FoldRangeIndentLevel(ARange); indent >= 0)
            return indent;
        // Counts the ranges listed before this one that also reach at least to its end. With
        // ranges 1-20, 3-10 and 5-8, the last one gets level 2.
        int level = 0;
        for (int i = 0; i < ranges.AllCount(); ++i) {
            const IWrenpadFoldRange *other = ranges.Items(i);
            if (!other)
                continue;
            if (other == ARange || other->FromLine() > ARange->FromLine())
                break;
            if (other->ToLine() >= ARange->ToLine())
                ++level;
        }
        return level;
    };
    const auto contains = [](const IWrenpadFoldRange *ARange, int ALine) {
        return ARange && ARange->FromLine() <= ALine && ALine <= ARange->ToLine();
    };

    // A guide's level is never negative once it is computed, so -1 matches none and nothing is
    // highlighted while dragging.
    int activeLevel = -1;
    if (guides.Visible() && !FScroll->Dragging) {
        const TWrenpadFoldLineTable &fromLine = FCodeFoldings.RangeFromLine;
        const TWrenpadFoldLineTable &toLine = FCodeFoldings.RangeToLine;
        activeLevel = 0;
        // Walks back from the caret's line to the nearest looked-up range that contains it, trying
        // the range that starts on a line before the one that ends there. The end table has its
        // own bounds check, since this test covers just the start table.
        if (caretLine >= 0 && caretLine < int(fromLine.size()))
            for (int line = FCodeFoldings.PreviousLookupLine(caretLine); line >= 1;
                 line = FCodeFoldings.PreviousLookupLine(line - 1)) {
                const IWrenpadFoldRange *range = fromLine[std::size_t(line)];
                if (!contains(range, caretLine))
                    range = std::size_t(line) < toLine.size() ? toLine[std::size_t(line)] : nullptr;
                if (contains(range, caretLine)) {
                    activeLevel = indentLevel(range);
                    break;
                }
            }
    }

    // Line number of each painted row, looked up once. The numbers must not decrease from row to
    // row, because the search below is binary.
    std::vector<int> rowLines;
    rowLines.reserve(std::size_t(ALastRow - AFirstRow + 1));
    for (int row = AFirstRow; row <= ALastRow; ++row)
        rowLines.push_back(RowToLineNumber(row));

    // The ranges whose guide shows on at least one row, each with the running offset of its pattern.
    struct TGuide
    {
        const IWrenpadFoldRange *Range;
        int Offset;
        int Level;
    };
    std::vector<TGuide> collected;
    for (int i = 0; i < ranges.AllCount(); ++i) {
        const IWrenpadFoldRange *range = ranges.Items(i);
        if (!range)
            continue;
        if (range->FromLine() > rowLines.back())
            break;
        if (range->ToLine() < rowLines.front() || range->Collapsed() || range->ParentCollapsed())
            continue;
        const auto inside = std::upper_bound(rowLines.begin(), rowLines.end(), range->FromLine());
        if (inside != rowLines.end() && *inside < range->ToLine())
            collected.push_back({range, 0, -1});
    }
    // Leaving here also saves building the two pattern images.
    if (collected.empty())
        return;

    const QImage pattern = CreateGuideBitmap(guides.Style(), FColors->CodeFoldingIndent(), ClientHeight());
    const QImage highlightPattern =
        CreateGuideBitmap(guides.HighlightStyle(), FColors->CodeFoldingIndentHighlight(), ClientHeight());
    const bool tabStops = FLines->Columns();
    const int tabWidth = FTabs->Width();
    const QImage &buffer = FBackBuffer;
    int y = RulerHeightInPaint();
    for (std::size_t r = 0; r < rowLines.size(); ++r, y += height) {
        const int line = rowLines[r];
        const int row = AFirstRow + int(r);
        for (TGuide &guide : collected) {
            const IWrenpadFoldRange &range = *guide.Range;
            // The comparison is strict on both sides: the first and last line of a range carry no
            // guide.
            if (!(range.FromLine() < line && line < range.ToLine()))
                continue;
            if (const TWrenpadCodeFoldingRegionItem *region = FoldRangeRegionItem(&range);
                region && !region->ShowGuideLine)
                continue;
            // Fold lines count from 1 and text lines from 0, so this is the index of the range's
            // last line. The guide stands at that line's indent, not at the first line's.
            const int toIndex = range.ToLine() - 1;
            const int columns = toIndex >= 0 && toIndex < FLines->Count()
                                    ? IndentColumns(FLines->GetTextLines(toIndex), tabWidth, tabStops)
                                    : 0;
            // A last line indented by 4 columns, at 8 pixels each, with a left margin of 40 and
            // padding of 2, puts the guide at 32 + 40 + 2 = 74.
            int x = columns * charWidth + FLeftMarginWidth + guides.Padding();
            // Tested before the scroll offset is taken off, so the option depends on the guide's
            // column in the text and not on how far the view is scrolled.
            if (options.Contains(TOption::cfgHideAtFirstColumn) && x < FLeftMarginWidth + charWidth)
                continue;
            if (options.Contains(TOption::cgfHideInActiveRow) && row == FViewPosition.Row)
                continue;
            x -= FScrollHelper.HorizontalPosition;
            // Guides scrolled onto or behind the left margin must not be drawn over it.
            if (x <= FLeftMarginWidth)
                continue;
            if (options.Contains(TOption::cfgHideOverText) && x + 1 < buffer.width() && y >= 0 &&
                y < buffer.height()) {
                // Text under the guide: a pixel of its column that differs from the row's background.
                const QRgb reference = buffer.pixel(x + 1, y);
                bool covered = false;
                for (int probe = y + 2; probe < qMin(y + height, buffer.height()) && !covered; ++probe)
                    covered = buffer.pixel(x, probe) != reference;
                if (covered) {
                    // The pattern starts afresh below the text that interrupted the guide.
                    guide.Offset = 0;
                    continue;
                }
            }
            // Computed once per guide and kept, as the fallback in indentLevel scans the list of
            // ranges.
            if (guide.Level < 0 && options.Contains(TOption::cfgHighlightIndentGuides))
                guide.Level = indentLevel(guide.Range);
            // The level alone is not enough: sibling ranges share it, and just the one around the
            // caret should stand out.
            const bool highlighted = options.Contains(TOption::cfgHighlightIndentGuides) &&
                                     guide.Level == activeLevel && contains(guide.Range, caretLine);
            const TWrenpadCodeFoldingGuideLineStyle style =
                highlighted ? guides.HighlightStyle() : guides.Style();
            if (style == TWrenpadCodeFoldingGuideLineStyle::lsSolid) {
                // The pieces of adjoining rows meet: at a row height of 20, the piece for y = 40
                // runs from 41 to 61 and the next starts at 61.
                DrawVLine(*canvas, x, y + 1, y + height + 1,
                          highlighted ? FColors->CodeFoldingIndentHighlight() : FColors->CodeFoldingIndent());
                continue;
            }
            const QImage &bitmap = highlighted ? highlightPattern : pattern;
            // One pixel more than the row, cut at the bottom of the client area. The extra pixel
            // is the first one of the next row's piece, so drawing it twice changes nothing.
            const int length = qMin(height + 1, ClientHeight() - y);
            if (length > 0 && guide.Offset < bitmap.height())
                canvas->drawImage(QPoint(x, y), bitmap, QRect(0, guide.Offset, 1, length));
            // The next row continues the pattern where this one stopped. A row height of 20 is no
            // multiple of the dash period of 6, so starting each row at 0 would break the rhythm
            // at every row.
            guide.Offset += height;
        }
    }
}

// Frames the word being edited and its other occurrences in the visible rows. The occurrences must
// be sorted by line, since the loop stops at the first one below the view.
void TCustomWrenpad::PaintSyncEditFrames()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas || FSyncEdit->SyncItems.empty())
        return;
    const int height = LineHeight();
    const int rulerHeight = RulerHeightInPaint();
    // Taken from the edited word and used for each frame, as the occurrences are stored by their
    // start position alone.
    const int editWidth = FSyncEdit->EditEndPosition.Char - FSyncEdit->EditBeginPosition.Char;
    const auto frame = [&](const TWrenpadTextPosition &APosition, TColor AColor) {
        const TWrenpadViewPosition view = TextToViewPosition(APosition);
        const int top = (view.Row - FLineNumbers.TopLine) * height + rulerHeight;
        const int left = ViewPositionToPixels(view).x();
        const int right = ViewPositionToPixels({view.Column + editWidth, view.Row}).x();
        Frame(*canvas, Area(left, top, right, top + height), AColor);
    };
    frame(FSyncEdit->EditBeginPosition, FColors->SyncEditEditBorder());
    const int lastRow = FLineNumbers.TopLine + FLineNumbers.VisibleCount;
    for (const TWrenpadTextPosition &item : FSyncEdit->SyncItems) {
        // Text lines count from 0 and TopLine from 1, hence the + 1.
        if (item.Line + 1 < FLineNumbers.TopLine)
            continue;
        if (item.Line + 1 > lastRow)
            break;
        frame(item, FColors->SyncEditWordBorder());
    }
}

// Draws the carets as images: the one at FViewPosition when there are no multi-edit carets,
// otherwise each of those in the visible rows. With a selection none is drawn.
void TCustomWrenpad::PaintMultiEditCarets()
{
    if (SelectionAvailable())
        return;
    if (FMultiEdit.Carets.empty()) {
        PaintCaretImage(FViewPosition);
        return;
    }
    const int lastRow = FLineNumbers.TopLine + FLineNumbers.VisibleCount;
    for (const TWrenpadMultiCaretRecord &caret : FMultiEdit.Carets)
        if (caret.ViewPosition.Row >= FLineNumbers.TopLine && caret.ViewPosition.Row <= lastRow)
            PaintCaretImage(caret.ViewPosition);
}

// Renders the whole character cell in the caret's colours off screen, then copies just the part
// that the caret style covers. The character under the caret thus stays readable in the caret's
// foreground colour.
void TCustomWrenpad::PaintCaretImage(const TWrenpadViewPosition &AViewPosition)
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    // A row of -1 means that no multi-edit position is set. A caret at that position gets the
    // multi-edit look even while the list of carets is empty.
    const bool ghost = FMultiEdit.Position.Row != -1 && AViewPosition == FMultiEdit.Position;
    TColor foreground;
    TColor background;
    TWrenpadCaretStyle style;
    if (!FMultiEdit.Carets.empty() || ghost) {
        foreground = FColors->CaretMultiEditForeground();
        background = FColors->CaretMultiEditBackground();
        style = FCaret->MultiEdit().Style();
    } else {
        foreground = FColors->CaretNonBlinkingForeground();
        background = FColors->CaretNonBlinkingBackground();
        style = FOvertypeMode == TWrenpadOvertypeMode::omInsert ? FCaret->Styles().Insert()
                                                                : FCaret->Styles().Overwrite();
    }
    const int height = LineHeight();
    const int charWidth = CharWidth();
    if (height <= 0 || charWidth <= 0)
        return;
    const QPoint point = ViewPositionToPixels(AViewPosition);
    int width = charWidth;
    int partHeight = height;
    int sourceY = 0;
    QPoint place(point.x() + 1, point.y());
    int charX = 0;
    switch (style) {
    case TWrenpadCaretStyle::csVerticalLine:
    case TWrenpadCaretStyle::csThinVerticalLine:
        // The line starts one pixel further left than the other styles, so the character is drawn
        // one pixel further right inside the image. Both end up with the character at point.x() +
        // 1.
        width = style == TWrenpadCaretStyle::csVerticalLine ? 2 : 1;
        place = point;
        charX = 1;
        break;
    case TWrenpadCaretStyle::csHorizontalLine:
    case TWrenpadCaretStyle::csThinHorizontalLine:
        partHeight = style == TWrenpadCaretStyle::csHorizontalLine ? 2 : 1;
        // The source and the target move down by the same amount, which keeps the character's
        // pixels in place. With a height of 20 and a part of 2, rows 18 and 19 of the image go to
        // y + 18.
        sourceY = height - partHeight;
        place.setY(point.y() + sourceY);
        break;
    case TWrenpadCaretStyle::csHalfBlock:
        partHeight = height / 2;
        sourceY = height / 2;
        place.setY(point.y() + sourceY);
        break;
    case TWrenpadCaretStyle::csBlock:
        break;
    }

    QImage image(charWidth, height, QImage::Format_RGB32);
    const QColor back = Rgb(background);
    // A colour that converts to an invalid QColor falls back to black here, and to white for the
    // character below.
    image.fill(back.isValid() ? back : QColor(Qt::black));
    const TWrenpadTextPosition text = ViewToTextPosition(AViewPosition);
    // Behind the end of a line or of the text there is no character to draw, and the caret is a
    // plain patch of background colour.
    if (text.Line >= 0 && text.Line < FLines->Count() && text.Char >= 1 &&
        text.Char <= FLines->GetTextLines(text.Line).length()) {
        // Lives just in this block, so painting on the image has ended before the image is drawn
        // to the canvas.
        QPainter painter(&image);
        painter.setFont(FPaintHelper->CurrentFont());
        const QColor fore = Rgb(foreground);
        painter.setPen(fore.isValid() ? fore : QColor(Qt::white));
        painter.drawText(QPointF(charX, FPaintHelper->Ascent()),
                         QString(FLines->GetTextLines(text.Line).at(text.Char - 1)));
    }
    // The user's offsets shift the target alone, so the caret moves together with the piece of
    // character inside it.
    canvas->drawImage(place + QPoint(FCaret->Offsets().Left(), FCaret->Offsets().Top()), image,
                      QRect(0, sourceY, width, partHeight));
}

void TCustomWrenpad::PaintRightMarginMoving()
{
    if (QPainter *canvas = FPaintHelper->Handle())
        DottedLine(*canvas, FRightMarginMovePosition, RulerHeightInPaint(), ClientHeight(),
                   FColors->RightMovingEdge());
}

void TCustomWrenpad::PaintRulerMoving()
{
    if (QPainter *canvas = FPaintHelper->Handle())
        DottedLine(*canvas, FRulerMovePosition, RulerHeightInPaint(), ClientHeight(),
                   FColors->RulerMovingEdge());
}

void TCustomWrenpad::PaintMouseScrollPoint()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    const TWrenpadGlyph &indicator = FScroll->Indicator();
    // Half the width serves both directions, which centres a square glyph on the scrolling point.
    const int half = indicator.Width() / 2;
    indicator.Draw(*canvas, FMouse.ScrollingPoint.x() - half, FMouse.ScrollingPoint.y() - half, 0);
}
