// The regions painted over the text's ends: ruler, left margin, code-folding column, minimap,
// search map and shadows.

#include "editor/control/Wrenpad.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

using namespace WrenpadDraw;

namespace {

// The paint helper keeps the painter's pen in its text colour; whatever sets the pen or brush
// directly gives them back.
class TPenKeeper
{
public:
    // Declare a keeper as a local: the destructor writes through FCanvas, so the painter must
    // outlive it.
    explicit TPenKeeper(QPainter &ACanvas) : FCanvas(ACanvas), FPen(ACanvas.pen()), FBrush(ACanvas.brush()) {}
    ~TPenKeeper()
    {
        FCanvas.setPen(FPen);
        FCanvas.setBrush(FBrush);
    }
    // A copy would hand the pen and brush back a second time, at whatever moment the copy went out
    // of scope.
    TPenKeeper(const TPenKeeper &) = delete;
    TPenKeeper &operator=(const TPenKeeper &) = delete;

private:
    QPainter &FCanvas;
    QPen FPen;
    QBrush FBrush;
};

// The strip of its plain colour, stretched to ARect's height with each column's alpha.
void RefillShadow(TWrenpadShadowHelper &AShadow, TColor AColor, const QRect &ARect)
{
    // A null image has width 0, so the width is raised to 1 to give fill something to work on. The
    // strip is one pixel high and in plain ARGB32; FillShadowBitmap gets it together with the two
    // alpha tables.
    QImage plain(qMax(1, AShadow.Bitmap.width()), 1, QImage::Format_ARGB32);
    plain.fill(Rgb(AColor));
    AShadow.Bitmap = plain;
    TCustomWrenpad::FillShadowBitmap(ARect, AShadow.Bitmap, AShadow.AlphaArray, AShadow.AlphaByteArray);
}

// Compares height and format only. A strip still in the plain ARGB32 that RefillShadow starts from
// does not pass, and a new shadow colour alone does not lead to a refill.
bool ShadowFits(const TWrenpadShadowHelper &AShadow, int AHeight)
{
    return AShadow.Bitmap.height() == AHeight &&
           AShadow.Bitmap.format() == QImage::Format_ARGB32_Premultiplied;
}

// Per-pixel alpha of the strip, and the shadow's own alpha over all of it.
void BlendShadow(QPainter &ACanvas, int X, int Y, const QImage &ABitmap, std::uint8_t AAlpha)
{
    // The painter is shared with all later painting, so its opacity is put back afterwards. AAlpha
    // runs from 0 to 255: 128 gives about 0.5. The value replaces the painter's opacity and is not
    // multiplied with it.
    const qreal opacity = ACanvas.opacity();
    ACanvas.setOpacity(AAlpha / 255.0);
    ACanvas.drawImage(X, Y, ABitmap);
    ACanvas.setOpacity(opacity);
}

} // namespace

// The y at which row painting starts for code that does not take it from its rectangle: the
// active-line indicator, bookmarks and marks, the sync-edit activator and the scroll shadow.
// Simple mode counts as having no ruler, even when it is set visible.
int TCustomWrenpad::RulerHeightInPaint() const
{
    return FRuler->Visible() && !FSimpleMode ? FRuler->Height() : 0;
}

bool TCustomWrenpad::IsMultiEditCaretOnLine(int ALine) const
{
    // Without this option the answer is false for every line, so while several carets exist the
    // margin and folding column, which ask here, highlight none.
    if (!FCaret->MultiEdit().Options().Contains(TWrenpadCaretMultiEditOption::meoShowActiveLine))
        return false;
    return std::any_of(
        FMultiEdit.Carets.begin(), FMultiEdit.Carets.end(),
        [ALine](const TWrenpadMultiCaretRecord &ACaret) { return ACaret.ViewPosition.Row == ALine; });
}

// Ruler

void TCustomWrenpad::PaintRuler()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    // Columns are the text font's; the numbers are written in the ruler's own font.
    const int charWidth = qMax(1, CharWidth());
    // The ruler's last pixel row is kept for the border; background, selection and ticks end
    // there.
    const int bottom = FRuler->Height() - 1;
    const int width = ClientWidth();
    const int horizontal = FScrollHelper.HorizontalPosition;

    // The helper's base font is shared state. It is switched here and must be set back to the text
    // font before returning, as painting that follows expects it.
    FPaintHelper->SetBaseFont(&FFonts->Ruler());
    FPaintHelper->SetForegroundColor(FColors->RulerNumbers());
    FPaintHelper->SetBackgroundColor(FColors->RulerBackground());
    FillRect(Area(0, 0, width, bottom));
    DrawHLine(*canvas, 0, width, bottom, FColors->RulerBorder());

    // Column counts from 1, so column 1 lies at the text's left edge. With 8-pixel characters, a
    // margin of 40 and 16 pixels scrolled, column 5 gives 8 * 4 + 40 - 16 = 56.
    const int caretX = charWidth * (FViewPosition.Column - 1) + FLeftMarginWidth - horizontal;
    if (FRuler->Options().Contains(TWrenpadRulerOption::roShowSelection) && SelectionAvailable()) {
        // From the anchor to the caret; nothing when the anchor lies right of it.
        const int anchorX = charWidth * (FPosition.SelectionStart.Char - 1) + FLeftMarginWidth - horizontal;
        Fill(*canvas, Area(anchorX, 0, caretX, bottom), FColors->RulerSelection());
        DrawVLine(*canvas, anchorX, 0, bottom, FColors->SelectionBackground());
    }

    // The first column may be partly scrolled out. With 8-pixel characters and 20 pixels scrolled
    // it is column 2, and x starts 4 pixels left of the text's edge, so the ticks move smoothly
    // with the text.
    const int firstColumn = horizontal / charWidth;
    // The extra ticks go past the right edge of the page. A number whose tick lies just beyond
    // that edge can still show its left half.
    const int ticks = FScrollHelper.PageWidth / charWidth + 11;
    int x = FLeftMarginWidth - horizontal % charWidth;
    for (int i = 0; i < ticks; ++i, x += charWidth) {
        // Counts the characters to the left of the tick, so 0 stands at the text's left edge,
        // unlike the caret's column, which starts at 1.
        const int column = firstColumn + i;
        if (column % 10 == 0) {
            const QString number = QString::number(column);
            // Moves the number left by half its length in text columns to centre it on its tick:
            // "120" with 8-pixel characters starts 12 pixels before x.
            FPaintHelper->TextOut(x - int(number.length()) * charWidth / 2, 0, number);
            DrawVLine(*canvas, x, bottom - 4, bottom, FColors->RulerLines());
        } else {
            DrawVLine(*canvas, x, bottom - 2, bottom, FColors->RulerLines());
        }
    }
    // Drawn after ticks and numbers so that the caret's position stays visible on top of them.
    DrawVLine(*canvas, caretX, 0, bottom, FColors->RulerLines());
    FPaintHelper->SetBaseFont(&FFonts->Text());
}

// Left margin

void TCustomWrenpad::PaintLeftMargin(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow)
{
    // The helpers called below dereference the painter without a check of their own and rely on
    // this one.
    if (!FPaintHelper->Handle())
        return;
    FPaintHelper->SetBackgroundColor(FColors->LeftMarginBackground());
    FillRect(ARect);
    // Has to come before the other parts: it fills each row across the full margin width, even
    // when the numbers are hidden, and would cover whatever was drawn earlier.
    PaintLineNumbers(ARect, AFirstRow, ALastRow, AUnclampedLastRow);
    PaintMarksPanel(ARect, AFirstRow, ALastRow, AUnclampedLastRow);
    PaintLeftMarginBorder(ARect);
    PaintActiveLineIndicator(ARect);
    // At design time only the backgrounds, numbers, border and active-line indicator are painted;
    // the parts that depend on the document's state and the closing paint events are left out.
    if (!InDesignState()) {
        PaintWordWrapIndicators(ARect, AFirstRow, AUnclampedLastRow);
        PaintBookmarksAndMarks(ARect, AFirstRow, AUnclampedLastRow);
        PaintSyncEditActivator(ARect);
        PaintLineStates(ARect, AFirstRow, ALastRow);
        // Last, so that the handlers draw over bookmarks, marks and line states.
        DoMarkPanelPaintEvents(ARect, AFirstRow, AUnclampedLastRow);
    }
}

void TCustomWrenpad::PaintLineNumbers(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow)
{
    QPainter &canvas = *FPaintHelper->Handle();
    const TWrenpadLeftMarginLineNumbers &numbers = FLeftMargin->LineNumbers();
    using TOption = TWrenpadLeftMarginLineNumberOption;
    const bool intens = numbers.Options().Contains(TOption::lnoIntens);
    // The check for at least one line keeps compare mode from asking for flags or offsets of an
    // empty document.
    const bool compareMode = numbers.Options().Contains(TOption::lnoCompareMode) && FLines->Count() > 0;
    // With lnoAfterLastLine the loop goes on through the empty rows below the text, otherwise it
    // ends at the last real row.
    const int lastRow = numbers.Options().Contains(TOption::lnoAfterLastLine) ? AUnclampedLastRow : ALastRow;
    const int height = LineHeight();
    const int marginLeft = ARect.x();
    const int marginRight = marginLeft + FLeftMargin->GetWidth();
    // Right edge of the numbers. With the margin at 0, a width of 50 and a line state of 2, it is
    // 47, or 45 when no folding column is shown.
    int right = marginRight - FLeftMargin->LineState().Width() - 1;
    if (FSimpleMode || !FCodeFolding->Visible())
        right -= 2;
    // TextPosition counts lines from 0, whereas RowToLineNumber and the comparisons below count
    // from 1.
    const int caretLine = TextPosition().Line + 1;
    const bool focused = HasFocus();
    const bool multiCarets = !FMultiEdit.Carets.empty();
    const bool wordWrap = WordWrapActive();
    const int rows = FLineNumbers.Count;
    // Rows past the last one go on numbering after the last line.
    const int lastLine = rows > 0 ? RowToLineNumber(rows) : 0;
    const auto lineOfRow = [&](int ARow) {
        return ARow <= rows ? RowToLineNumber(ARow) : lastLine + ARow - rows;
    };

    FPaintHelper->SetBaseFont(&FFonts->LineNumbers());
    // Measured after the font switch, so the centring below uses the height of the number font and
    // not of the text font.
    const int textHeight = FPaintHelper->CharHeight();
    const int tickReach = FLeftMarginCharWidth / 2;
    // The line of the row above the first painted one. Without it, a paint that begins in the
    // middle of a wrapped line would write the number again on a continuation row. Lines start at
    // 1, so 0 matches none.
    int previousLine = AFirstRow > 1 ? lineOfRow(AFirstRow - 1) : 0;
    // AFirstRow need not be the top visible row. With TopLine 10 and rows 18 pixels high, a paint
    // from row 12 starts 36 pixels below the rectangle's top.
    int top = ARect.y() + (AFirstRow - FLineNumbers.TopLine) * height;
    for (int row = AFirstRow; row <= lastRow; ++row, top += height) {
        const int line = lineOfRow(row);
        const bool pastEnd = row > rows || line > FLines->Count();
        // pastEnd is tested first so that GetFlags, which takes an index from 0, is not asked
        // about a line after the last.
        const bool filler =
            compareMode && !pastEnd && FLines->GetFlags(line - 1).Contains(TWrenpadStringFlag::sfEmptyLine);

        const bool active =
            FActiveLine->Visible() && (multiCarets ? IsMultiEditCaretOnLine(line) : line == caretLine);
        TColor background = FColors->LeftMarginBackground();
        // The active line's colour goes before a mark's. If no active colour is set, an active
        // line still shows the colour of its mark.
        if (active && FColors->LeftMarginActiveLineBackground() != clNone) {
            background = focused ? FColors->LeftMarginActiveLineBackground()
                                 : FColors->LeftMarginActiveLineBackgroundUnfocused();
        } else if (!pastEnd) {
            const TColor mark = GetMarkBackgroundColor(line);
            if (mark != clNone)
                background = mark;
        }
        FPaintHelper->SetBackgroundColor(background);
        FillRect(Area(marginLeft, top, marginRight, top + height));

        // Tests the main caret's line only. The lines of further carets can get the active
        // background, but their numbers keep the ordinary colour.
        const bool caretRow = line == caretLine;
        TColor foreground = FColors->LeftMarginLineNumbers();
        // With an active-line text colour set, a focused editor prefers the margin's own active
        // number colour and falls back to the text colour. Without focus the unfocused colour
        // applies, and if that is clNone the number stays ordinary.
        if (caretRow && FActiveLine->Visible() && FColors->ActiveLineForeground() != clNone) {
            if (focused)
                foreground = FColors->LeftMarginActiveLineNumber() != clNone
                                 ? FColors->LeftMarginActiveLineNumber()
                                 : FColors->ActiveLineForeground();
            else if (FColors->ActiveLineForegroundUnfocused() != clNone)
                foreground = FColors->ActiveLineForegroundUnfocused();
        } else if (caretRow && FColors->LeftMarginActiveLineNumber() != clNone) {
            foreground = FColors->LeftMarginActiveLineNumber();
        }

        // Without word wrap each row counts as a first row; with it, only the row where the line
        // number changes.
        const bool firstRowOfLine = !wordWrap || line != previousLine;
        // Stored before the early exits below. A row that gets a tick leaves the loop body early,
        // and the next row of the same line would otherwise pass for a first row.
        previousLine = line;
        // The row's background is already filled at this point, so skipping leaves it blank and
        // not with old pixels.
        if (!numbers.Visible() || filler || !firstRowOfLine)
            continue;
        const int shown = compareMode ? line - GetCompareLineNumberOffsetCache(line) : line;
        const QString text = FLeftMargin->FormatLineNumber(shown);
        // Tests the formatted text, so it is the displayed number that decides: 20 is written out
        // while 21 to 29 become ticks. The caret's line keeps its number.
        if (intens && !caretRow && !text.endsWith(QLatin1Char('0')) && row != numbers.StartFrom()) {
            // Between the tens a short tick, at the fives one half a digit wide.
            const int end = right - tickReach;
            // With a right edge of 40 and digits 8 pixels wide, end is 36: 15 gets a tick from 32
            // and 13 one from 35. Text that is not a plain integer converts to 0 and gets the long
            // tick.
            const int start = text.trimmed().toInt() % 5 == 0 ? end - tickReach : end - 1;
            DrawHLine(canvas, start, end, top + height / 2, FColors->LeftMarginLineNumberLine());
            continue;
        }
        FPaintHelper->SetForegroundColor(foreground);
        FPaintHelper->TextOut(right - 1 - FPaintHelper->TextWidth(text), top + (height - textHeight) / 2,
                              text);
    }
    // The loop leaves the last row's colour in the helper, so the margin colour is set again
    // before the area below is filled. top is by now the lower edge of the last painted row.
    FPaintHelper->SetBackgroundColor(FColors->LeftMarginBackground());
    FillRect(Area(marginLeft, top, marginRight, ARect.y() + ARect.height()));
    FPaintHelper->SetBaseFont(&FFonts->Text());
}

void TCustomWrenpad::PaintMarksPanel(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow)
{
    const TWrenpadLeftMarginMarksPanel &marksPanel = FLeftMargin->MarksPanel();
    if (!marksPanel.Visible())
        return;
    QPainter &canvas = *FPaintHelper->Handle();
    const int left = ARect.x();
    const int right = left + marksPanel.Width();
    // Area takes edges, not a size. The panel reaches down to the client height, independent of
    // the height of ARect.
    const QRect panel = Area(left, ARect.y(), right, ClientHeight());
    if (FColors->LeftMarginBookmarkPanelBackground() != clNone)
        Fill(canvas, panel, FColors->LeftMarginBookmarkPanelBackground());
    const int height = LineHeight();
    const int caretLine = TextPosition().Line + 1;
    const bool focused = HasFocus();
    const bool multiCarets = !FMultiEdit.Carets.empty();
    int top = ARect.y() + (AFirstRow - FLineNumbers.TopLine) * height;
    for (int row = AFirstRow; row <= ALastRow; ++row, top += height) {
        const int line = RowToLineNumber(row);
        // With a single caret, a missing active colour makes the line count as inactive, so the
        // cell falls through to the colour of its mark.
        const bool active = multiCarets ? IsMultiEditCaretOnLine(line)
                                        : FActiveLine->Visible() &&
                                              FColors->LeftMarginActiveLineBackground() != clNone &&
                                              line == caretLine;
        const QRect cell = Area(left, top, right, top + height);
        if (active)
            Fill(canvas, cell,
                 focused ? FColors->LeftMarginActiveLineBackground()
                         : FColors->LeftMarginActiveLineBackgroundUnfocused());
        else if (line <= FLines->Count())
            Fill(canvas, cell, GetMarkBackgroundColor(line));
    }
    // The handler draws over the row colours but under the border, bookmarks and marks, which
    // PaintLeftMargin paints afterwards. It gets the whole panel and the unclamped last row, so it
    // can also cover the space below the text.
    if (OnBeforeMarkPanelPaint)
        OnBeforeMarkPanelPaint(this, &canvas, panel, AFirstRow, AUnclampedLastRow);
}

void TCustomWrenpad::PaintLeftMarginBorder(const QRect &ARect)
{
    const TWrenpadLeftMarginBorderStyle style = FLeftMargin->Border().Style();
    if (style == TWrenpadLeftMarginBorderStyle::mbsNone)
        return;
    // The first pixel column past the margin; the border is drawn to the left of it.
    const int x = ARect.x() + FLeftMargin->GetWidth();
    // Nothing to do when the rectangle ends before the border: with a margin 50 wide at 0, a
    // rectangle narrower than 48 does not reach it.
    if (ARect.x() + ARect.width() < x - 2)
        return;
    QPainter &canvas = *FPaintHelper->Handle();
    const int top = ARect.y();
    const int bottom = ARect.y() + ARect.height();
    // The middle style puts the line one pixel further in and repaints the last column in the
    // margin's colour, leaving a gap to what follows. Other styles use the last column itself.
    if (style == TWrenpadLeftMarginBorderStyle::mbsMiddle) {
        DrawVLine(canvas, x - 2, top, bottom, FColors->LeftMarginBorder());
        DrawVLine(canvas, x - 1, top, bottom, FColors->LeftMarginBackground());
    } else {
        DrawVLine(canvas, x - 1, top, bottom, FColors->LeftMarginBorder());
    }
}

void TCustomWrenpad::PaintActiveLineIndicator(const QRect &ARect)
{
    const TWrenpadGlyph &indicator = FActiveLine->Indicator();
    if (!FActiveLine->Visible() || !indicator.Visible())
        return;
    const int height = LineHeight();
    // The vertical place comes from the caret's row and the ruler, not from ARect, so a rectangle
    // that starts lower does not shift the glyph.
    indicator.Draw(*FPaintHelper->Handle(), ARect.x() + indicator.Left(),
                   (FViewPosition.Row - FLineNumbers.TopLine) * height + RulerHeightInPaint(), height);
}

void TCustomWrenpad::PaintWordWrapIndicators(const QRect &ARect, int AFirstRow, int AUnclampedLastRow)
{
    if (!WordWrapActive() || !FWordWrap->Indicator().Visible())
        return;
    // The picture is made at the first paint that needs it and kept. While it exists, the colours
    // passed below are not looked at again.
    if (FWordWrap->IndicatorBitmap().isNull()) {
        // Making the picture sets the indicator's mask colour, which notifies: no change of the
        // settings, and the word-wrap handler would wrap every line once more from inside the
        // paint and move the view back to the caret.
        TWrenpadGlyph &glyph = FWordWrap->Indicator();
        // Gives the handler back when the block is left, also when making the picture throws. The
        // glyph is held by reference and the handler is moved in, so it exists only here in
        // between.
        struct TQuiet
        {
            TWrenpadGlyph &Glyph;
            TWrenpadNotifyEvent Handler;
            ~TQuiet() { Glyph.OnChange = std::move(Handler); }
        } quiet{glyph, std::move(glyph.OnChange)};
        // Being moved from does not promise an empty handler, so it is cleared explicitly.
        glyph.OnChange = nullptr;
        FWordWrap->CreateIndicatorBitmap(FColors->WordWrapIndicatorArrow(),
                                         FColors->WordWrapIndicatorLines());
    }
    const TWrenpadGlyph &indicator = FWordWrap->Indicator();
    const int height = LineHeight();
    // Clamped to the existing rows, since rows below the text cannot continue a line.
    const int lastRow = qMin(AUnclampedLastRow, FLineNumbers.Count);
    int previousLine = AFirstRow > 1 ? RowToLineNumber(AFirstRow - 1) : 0;
    int top = ARect.y() + (AFirstRow - FLineNumbers.TopLine) * height;
    for (int row = AFirstRow; row <= lastRow; ++row, top += height) {
        const int line = RowToLineNumber(row);
        if (line == previousLine)
            indicator.Draw(*FPaintHelper->Handle(), ARect.x() + indicator.Left(), top, height);
        previousLine = line;
    }
}

void TCustomWrenpad::CreateBookmarkImages()
{
    // The images are built once. New images or a changed scaling have an effect here only after
    // FImagesBookmark was reset.
    if (FImagesBookmark)
        return;
    const TWrenpadLeftMarginBookmarks &bookmarks = FLeftMargin->Bookmarks();
    // Without scaling the default resolution is used, so the images keep their nominal size on
    // every display.
    const int pixelsPerInch = bookmarks.Scaled() ? logicalDpiX() : DefaultPixelsPerInch;
    if (TCustomImageList *images = bookmarks.Images())
        // Strips are shared by name: the list's identity keeps two lists apart.
        FImagesBookmark = std::make_unique<TWrenpadInternalImage>(
            *images, QStringLiteral("BookmarkImageList%1").arg(quintptr(images)), pixelsPerInch);
    else
        FImagesBookmark = std::make_unique<TWrenpadInternalImage>(QStringLiteral("WRENPADBOOKMARKIMAGES"), 14,
                                                                  pixelsPerInch);
}

void TCustomWrenpad::PaintBookmarksAndMarks(const QRect &ARect, int AFirstRow, int AUnclampedLastRow)
{
    // The visibility of the bookmarks governs both kinds of image: with bookmarks hidden, marks
    // are not drawn either.
    if (!FLeftMargin->Bookmarks().Visible() || (FBookmarkList->Count() == 0 && FMarkList->Count() == 0))
        return;
    QPainter &canvas = *FPaintHelper->Handle();
    const int height = LineHeight();
    const int rulerHeight = RulerHeightInPaint();
    const TWrenpadLeftMarginMarks &markSettings = FLeftMargin->Marks();
    TCustomImageList *markImages = markSettings.Images();
    const int lastRow = qMin(AUnclampedLastRow, FLineNumbers.Count);
    // Starts at 0, unlike in the line numbers, so that a line whose first row lies above the
    // painted rows is still handled once.
    int previousLine = 0;
    for (int row = AFirstRow; row <= lastRow; ++row) {
        const int line = RowToLineNumber(row);
        // A wrapped line shows its images once, on its first row.
        if (line == previousLine)
            continue;
        previousLine = line;
        // Taken from the line's first row and not from the loop's row. If painting starts on a
        // continuation row, the image still goes to the line's first row and is not drawn a second
        // time further down.
        const int top = (LineNumberToRow(line) - FLineNumbers.TopLine) * height + rulerHeight;
        int offset = 0;
        // Goes backwards, so of several bookmarks on a line the one earliest in the list is drawn
        // last and lies on top. Bookmark lines count from 0.
        for (int i = FBookmarkList->Count() - 1; i >= 0; --i) {
            const TWrenpadMark *bookmark = FBookmarkList->Items(i);
            if (!bookmark->Visible() || bookmark->Line() != line - 1)
                continue;
            // Must come before the index check, which reads the count of these images. Called this
            // late, they are not built until a visible bookmark is met.
            CreateBookmarkImages();
            if (bookmark->ImageIndex() < 0 || bookmark->ImageIndex() >= FImagesBookmark->Count())
                continue;
            FImagesBookmark->Draw(canvas, bookmark->ImageIndex(),
                                  ARect.x() + FLeftMargin->Bookmarks().LeftMargin(), top, height, clFuchsia);
            // Shifts the marks, not the next bookmark, which keeps the same place. Two drawn
            // bookmarks with an overlap of 4 move the line's marks 8 pixels to the right; a
            // bookmark skipped for its index adds nothing.
            offset += markSettings.OverlappingOffset();
        }
        if (!markImages)
            continue;
        for (int i = FMarkList->Count() - 1; i >= 0; --i) {
            const TWrenpadMark *mark = FMarkList->Items(i);
            if (!mark->Visible() || mark->Line() != line - 1 || mark->ImageIndex() < 0 ||
                mark->ImageIndex() >= markImages->Count())
                continue;
            const QImage image = markImages->Image(mark->ImageIndex());
            // A small image is centred in the row: 14 pixels in a row of 18 start 2 pixels down. A
            // taller one starts at the row's top and runs into the rows below.
            const int y = image.height() < height ? top + (height - image.height()) / 2 : top;
            canvas.drawImage(ARect.x() + markSettings.LeftMargin() + offset, y,
                             WrenpadTransparentImage(image, clFuchsia));
        }
    }
}

void TCustomWrenpad::PaintSyncEditActivator(const QRect &ARect)
{
    // The activator is an offer to begin: it needs writable text, a selection, and sync edit
    // switched on but not already showing.
    if (GetReadOnly() || !FSyncEdit->Active() || FSyncEdit->Visible() || !FSyncEdit->Activator().Visible() ||
        !SelectionAvailable())
        return;
    const int height = LineHeight();
    const int row = TextToViewPosition(SelectionEndPosition()).Row;
    // Uses the left offset of the active-line indicator, so both glyphs stand in the same column.
    FSyncEdit->Activator().Draw(*FPaintHelper->Handle(), ARect.x() + FActiveLine->Indicator().Left(),
                                (row - FLineNumbers.TopLine) * height + RulerHeightInPaint(), height);
}

void TCustomWrenpad::PaintLineStates(const QRect &ARect, int AFirstRow, int ALastRow)
{
    const TWrenpadLeftMarginLineState &lineState = FLeftMargin->LineState();
    if (!lineState.Visible())
        return;
    QPainter &canvas = *FPaintHelper->Handle();
    int left;
    int right;
    if (lineState.Align() == TWrenpadLeftMarginLineStateAlign::lsLeft) {
        left = ARect.x() + lineState.Offset();
        right = left + lineState.Width();
    } else {
        // Right-aligned states leave the margin's last pixel column free: with a margin 50 wide at
        // 0 and a state width of 2, the bar goes from 47 to 49.
        right = ARect.x() + FLeftMargin->GetWidth() - 1;
        left = right - lineState.Width();
    }
    const int height = LineHeight();
    int top = ARect.y() + (AFirstRow - FLineNumbers.TopLine) * height;
    for (int row = AFirstRow; row <= ALastRow; ++row, top += height) {
        // GetLineState counts lines from 0. A wrapped line is asked for on each of its rows, so
        // the bar runs along its full height.
        const TWrenpadLineState state = FLines->GetLineState(RowToLineNumber(row) - 1);
        const bool shown = lineState.ShowOnlyModified() ? state == TWrenpadLineState::lsModified
                                                        : state != TWrenpadLineState::lsNone;
        if (shown)
            Fill(canvas, Area(left, top, right, top + height),
                 state == TWrenpadLineState::lsModified ? FColors->LeftMarginLineStateModified()
                                                        : FColors->LeftMarginLineStateNormal());
    }
}

void TCustomWrenpad::DoMarkPanelPaintEvents(const QRect &ARect, int AFirstRow, int AUnclampedLastRow)
{
    const TWrenpadLeftMarginMarksPanel &marksPanel = FLeftMargin->MarksPanel();
    if (!marksPanel.Visible())
        return;
    QPainter *canvas = FPaintHelper->Handle();
    const int left = ARect.x();
    const int right = left + marksPanel.Width();
    if (OnMarkPanelLinePaint) {
        const int height = LineHeight();
        int top = ARect.y() + (AFirstRow - FLineNumbers.TopLine) * height;
        for (int row = AFirstRow; row <= AUnclampedLastRow; ++row, top += height)
            OnMarkPanelLinePaint(this, canvas, Area(left, top, right, top + height), RowToLineNumber(row));
    }
    if (OnAfterMarkPanelPaint)
        OnAfterMarkPanelPaint(this, canvas, Area(left, ARect.y(), right, ClientHeight()), AFirstRow,
                              AUnclampedLastRow);
}

// Code-folding column

void TCustomWrenpad::PaintCodeFoldingColumn(const QRect &ARect, int AFirstRow, int ALastRow)
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    Fill(*canvas, ARect, FColors->CodeFoldingBackground());
    const int caretLine = TextPosition().Line + 1;
    const TWrenpadFoldLineTable &fromLine = FCodeFoldings.RangeFromLine;
    const IWrenpadFoldRange *highlighted = nullptr;
    // The table is indexed by line, so the caret's line is limited to its last entry before the
    // lookup. Without the option highlighted stays null and all lines use the ordinary colour.
    if (FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoHighlightFoldingLine))
        highlighted = fromLine.AtOrBefore(qMin(caretLine, int(fromLine.size()) - 1));

    const int height = LineHeight();
    const bool focused = HasFocus();
    const bool multiCarets = !FMultiEdit.Carets.empty();
    const int left = ARect.x();
    const int right = left + ARect.width();
    int top = ARect.y() + (AFirstRow - FLineNumbers.TopLine) * height;
    for (int row = AFirstRow; row <= ALastRow; ++row, top += height) {
        const int line = RowToLineNumber(row);
        const QRect rowRect = Area(left, top, right, top + height);
        const bool active = FActiveLine->Visible() && FColors->CodeFoldingActiveLineBackground() != clNone &&
                            (multiCarets ? IsMultiEditCaretOnLine(line) : line == caretLine);
        if (active)
            Fill(*canvas, rowRect,
                 focused ? FColors->CodeFoldingActiveLineBackground()
                         : FColors->CodeFoldingActiveLineBackgroundUnfocused());
        else if (line <= FLines->Count())
            Fill(*canvas, rowRect, GetMarkBackgroundColor(line));
        // Both ends of the range belong to it, so its first and last lines are coloured as well.
        const bool inHighlighted =
            highlighted && highlighted->FromLine() <= line && line <= highlighted->ToLine();
        // Comes after the row is filled, as the background would otherwise cover the marks and
        // tree line.
        PaintCodeFoldingLine(rowRect, line,
                             inHighlighted ? FColors->CodeFoldingFoldingLineHighlight()
                                           : FColors->CodeFoldingFoldingLine());
    }
}

void TCustomWrenpad::PaintCodeFoldingLine(const QRect &ARect, int ALine, TColor AColor)
{
    int left = ARect.x();
    int right = ARect.x() + ARect.width();
    // Padding narrows the space on both sides. The size of the collapse mark follows from what is
    // left, so more padding means a smaller mark.
    if (FCodeFolding->Padding() > 0) {
        left += FCodeFolding->Padding();
        right -= FCodeFolding->Padding();
    }
    // A range that starts on this line takes the whole row: its mark is drawn, and neither a tree
    // line nor the end of another range is.
    if (const IWrenpadFoldRange *range = GetCollapsableFoldRange(ALine)) {
        PaintCollapseMark(*range, ARect.y(), left, right, false, AColor);
        return;
    }
    const TWrenpadCodeFoldingOptions options = FCodeFolding->Options();
    if (!options.Contains(TWrenpadCodeFoldingOption::cfoShowTreeLine))
        return;
    QPainter &canvas = *FPaintHelper->Handle();
    // The tables are indexed by line and may be shorter than the document; lines beyond their end
    // have no ending range and no tree line.
    const std::size_t index = std::size_t(qMax(0, ALine));
    const IWrenpadFoldRange *ending =
        index < FCodeFoldings.RangeToLine.size() ? FCodeFoldings.RangeToLine[index] : nullptr;
    const bool inside = index < FCodeFoldings.TreeLine.size() && FCodeFoldings.TreeLine[index];
    const bool markAtEnd = options.Contains(TWrenpadCodeFoldingOption::cfoShowCollapseMarkAtTheEnd);
    // In a space 14 pixels wide starting at 0 this gives 6, the same column as the middle of the
    // collapse mark.
    const int x = left + (right - left) / 2 - 1;
    const int top = ARect.y();
    const int bottom = ARect.y() + ARect.height();
    // On the last line of a range the full-height line is left out when an end mark is to stand
    // there, or it would run through the mark.
    if (inside && !(ending && markAtEnd))
        DrawVLine(canvas, x, top, bottom, AColor);
    if (!ending)
        return;
    if (markAtEnd) {
        PaintCollapseMark(*ending, top, left, right, true, AColor);
    } else {
        // Without an end mark the range closes in a corner: down to 4 pixels above the row's end,
        // then right.
        DrawVLine(canvas, x, top, bottom - 4, AColor);
        DrawHLine(canvas, x, right - 1, bottom - 4, AColor);
    }
}

void TCustomWrenpad::PaintCollapseMark(const IWrenpadFoldRange &ARange, int ARowTop, int ALeft, int ARight,
                                       bool AEndMark, TColor AColor)
{
    QPainter &canvas = *FPaintHelper->Handle();
    TPenKeeper keeper(canvas);
    const int height = LineHeight();
    const int L = ALeft;
    // The mark is a square with the width of the space, centred in the row. In a row of 18 with 14
    // pixels of width, T is 3 below the row's top and B is 16.
    const int T = ARowTop + (height - (ARight - ALeft)) / 2 + 1;
    const int B = T + (ARight - ALeft) - 1;
    const int R = ARight - 1;
    // Is 1 for an even column width and 0 for an odd one, to keep the shape symmetric. Without
    // padding, width 14 gives R = 13, a middle of 6 and a right corner at 12; width 13 gives R =
    // 12 and needs no correction.
    const int d = (FCodeFolding->Width() + 1) % 2;
    const int middleX = L + (R - L) / 2;
    // An end mark is drawn in its open form whatever the range's state.
    const bool collapsed = !AEndMark && ARange.Collapsed();
    const QColor color = Rgb(AColor);
    canvas.setPen(QPen(color, 1));
    canvas.setBrush(color);

    const TWrenpadCodeFoldingMarkStyle style = FCodeFolding->MarkStyle();
    if (style == TWrenpadCodeFoldingMarkStyle::msTriangle) {
        QPolygon triangle;
        // A collapsed range points right, an end mark up and an open range down. The polygon is
        // filled, as the brush has the mark's colour.
        if (collapsed)
            triangle << QPoint(L, T) << QPoint(L, B - 1) << QPoint(R - d, T + (B - T) / 2);
        else if (AEndMark)
            triangle << QPoint(L, B - 1) << QPoint(R - d, B - 1) << QPoint(middleX, T + 1);
        else
            triangle << QPoint(L, T + 1) << QPoint(R - d, T + 1) << QPoint(middleX, B - 1);
        canvas.drawPolygon(triangle);
        return;
    }
    if (style == TWrenpadCodeFoldingMarkStyle::msCircle) {
        // Filled with the column's background instead of the mark's colour, so that the minus or
        // plus inside stays readable.
        canvas.setBrush(Rgb(FColors->CodeFoldingBackground()));
        // Qt draws the outline one pixel beyond the given size, so the size is one less to cover
        // the same area as the square frame.
        canvas.drawEllipse(QRect(L, T, R - L - 1, B - T - 1));
    } else {
        Frame(canvas, Area(L, T, R, B), AColor);
    }
    // The bar keeps a quarter of the width free on both sides: for R - L = 13 that is 3 pixels.
    // The vertical bar below turns the minus into a plus when the range is collapsed.
    const int quarter = (R - L) / 4;
    DrawHLine(canvas, L + quarter, R - quarter, T + (B - T) / 2, AColor);
    if (collapsed)
        DrawVLine(canvas, middleX, T + quarter, B - quarter, AColor);
    if (FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoShowCollapseMarkAtTheEnd)) {
        // Tails that join the mark to the tree line above or below it.
        if (AEndMark) {
            // Two slanted lines from the mark's upper corners to the middle of the row's top edge.
            // They use the pen set above, and triangles never get here.
            canvas.drawLine(L, T, middleX, ARowTop);
            canvas.drawLine(middleX, ARowTop, R - d, T);
        } else if (!collapsed) {
            canvas.drawLine(L, B - 1, middleX, ARowTop + height);
            canvas.drawLine(middleX, ARowTop + height, R - d, B - 1);
        }
    }
}

// Minimap

void TCustomWrenpad::PaintMinimap()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    const int minimapWidth = FMinimap->GetWidth();
    const int searchMapWidth = FSearch->Map().GetWidth();
    const bool searchMapLeft = FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft;
    int left;
    int right;
    if (FMinimap->Align() == TWrenpadMinimapAlign::maRight) {
        left = ClientWidth() - minimapWidth - searchMapWidth - 2;
        right = ClientWidth() - (searchMapLeft ? 0 : searchMapWidth);
    } else {
        left = searchMapLeft ? searchMapWidth : 0;
        right = left + minimapWidth;
    }
    // Stored before the empty check, so the helper has the current edges even when nothing is
    // painted.
    FMinimapHelper.Left = left;
    FMinimapHelper.Right = right;
    const QRect rect = Area(left, 0, right, ClientHeight());
    if (rect.isEmpty())
        return;

    FPaintHelper->SetBaseFont(&FFonts->Minimap());
    const int charHeight = qMax(1, FMinimap->CharHeight);
    const int topLine = FLineNumbers.TopLine;
    QImage &buffer = FMinimapHelper.BufferBitmap;
    // The buffer is usable only if the size, the top row and the row count are as they were at the
    // last paint; otherwise its picture would show other rows than the ones due now.
    bool reuse = !FSimpleMode && !FScroll->Dragging && !buffer.isNull() && buffer.size() == rect.size() &&
                 FLast.TopLine == topLine && FLast.LineNumberCount == FLineNumbers.Count;
    // The reuse path repaints only the visible rows, so a selection reaching above or below them
    // needs a full paint to show correctly.
    if (reuse && SelectionAvailable()) {
        const int startRow = LineNumberToRow(SelectionStartPosition().Line + 1);
        const int endRow = LineNumberToRow(SelectionEndPosition().Line + 1);
        reuse = startRow >= topLine && endRow <= topLine + FLineNumbers.VisibleCount;
    }
    QRect paintRect = rect;
    int firstRow;
    int lastRow;
    if (reuse) {
        // Only the rows the caret, the active line and the selection can have changed.
        canvas->drawImage(rect.topLeft(), buffer);
        firstRow = topLine;
        lastRow = qMin(FLineNumbers.Count, topLine + FLineNumbers.VisibleCount);
        // Skips the buffered part above the visible rows: with 3 pixels per row, the minimap
        // starting at row 1 and the text at row 41, painting starts 120 pixels down.
        paintRect.setTop(rect.y() + (topLine - FMinimap->TopLine) * charHeight);
    } else {
        firstRow = qMax(FMinimap->TopLine, 1);
        // Rounds the number of rows up generously, so the bottom is covered: 600 pixels at 3 per
        // row fit 200 rows, and 300 are asked for. The inner qMax prevents a division by zero at a
        // height of 1.
        lastRow = qMin(FLineNumbers.Count, ClientHeight() / qMax(FMinimap->CharHeight - 1, 1) + firstRow);
    }
    if (FSimpleMode)
        PaintLinesSimple(paintRect, firstRow, lastRow, true);
    else
        PaintLines(paintRect, firstRow, lastRow, true);
    // The buffer keeps the rows without the indicator: blended again over a reused buffer, the tint
    // would darken with every paint.
    buffer = paintRect.height() > 0 ? FBackBuffer.copy(paintRect) : QImage();
    if (FMinimap->Indicator().Options().Contains(TWrenpadMinimapIndicatorOption::ioUseBlending))
        PaintMinimapIndicator(rect);
    FPaintHelper->SetBaseFont(&FFonts->Text());
}

void TCustomWrenpad::PaintMinimapIndicator(const QRect &ARect)
{
    QPainter &canvas = *FPaintHelper->Handle();
    const int height = FLineNumbers.VisibleCount * FMinimap->CharHeight;
    const QColor color = Rgb(FColors->MinimapVisibleRows());
    // Stops before a picture without size is made or an invalid colour is used to fill it.
    if (height <= 0 || ARect.width() <= 0 || !color.isValid())
        return;
    QImage &bitmap = FMinimapHelper.IndicatorBitmap;
    // The picture is kept between paints and made anew only when the size changes; the colour is
    // filled in each time.
    if (bitmap.size() != QSize(ARect.width(), height))
        bitmap = QImage(ARect.width(), height, QImage::Format_RGB32);
    bitmap.fill(color);
    const TWrenpadMinimapIndicator &indicator = FMinimap->Indicator();
    const int left = ARect.x();
    const int right = ARect.x() + ARect.width();
    const int bottom = ARect.y() + ARect.height();
    const int y0 = (FLineNumbers.TopLine - FMinimap->TopLine) * FMinimap->CharHeight;
    const qreal opacity = canvas.opacity();
    canvas.setOpacity(indicator.AlphaBlending() / 255.0);
    // Inverted, the tint covers what lies outside the visible rows: one piece above, one below,
    // each left out when it has no height. The picture is of a single colour, so stretching it to
    // either piece does not alter it.
    if (indicator.Options().Contains(TWrenpadMinimapIndicatorOption::ioInvertBlending)) {
        if (y0 > 0)
            canvas.drawImage(Area(left, ARect.y(), right, y0), bitmap);
        if (y0 + height < bottom)
            canvas.drawImage(Area(left, y0 + height, right, bottom), bitmap);
    } else {
        canvas.drawImage(Area(left, y0, right, y0 + height), bitmap);
    }
    // Set back before the frame is drawn, so the border is not thinned by the tint's alpha.
    canvas.setOpacity(opacity);
    if (indicator.Options().Contains(TWrenpadMinimapIndicatorOption::ioShowBorder))
        Frame(canvas, Area(left, y0, right, y0 + height), FColors->MinimapVisibleRows());
}

// Search map

void TCustomWrenpad::PaintSearchMap()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas || !FSearchEngine)
        return;
    const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
    // With no hits the map is still painted if similar terms are highlighted; otherwise nothing is
    // drawn, the background included.
    if (items.empty() && FSearchEngine->ResultCount() == 0 &&
        !FSelection->Options().Contains(TWrenpadSelectionOption::soHighlightSimilarTerms))
        return;
    const int width = FSearch->Map().GetWidth();
    const int left = FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight ? ClientWidth() - width : 0;
    const int right = left + width;
    const int height = ClientHeight();
    const TColor background = FColors->SearchMapBackground() != clNone ? FColors->SearchMapBackground()
                                                                       : FColors->EditorBackground();
    Fill(*canvas, Area(left, 0, right, height), background);

    // Several lines share a pixel in a long document.
    const double perLine = double(height) / qMax(FLines->Count(), 1);
    const int visibleTop = qRound(perLine * (FLineNumbers.TopLine - 1));
    // Keeps the visible part at least one pixel high. With 600 pixels for 60000 lines, rows 1001
    // to 1030 would both start and end at 10; the lower edge becomes 11.
    const int visibleBottom =
        qMax(visibleTop + 1, qRound(perLine * (FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1)));
    Fill(*canvas, Area(left, visibleTop, right, visibleBottom), FColors->EditorBackground());

    const TColor foreground =
        FColors->SearchMapForeground() != clNone ? FColors->SearchMapForeground() : clHighlight;
    // Hits come in line order; many share a pixel row in a long document.
    int lastY = -1;
    for (const TWrenpadSearchItem &item : items) {
        // Line counts from 0 here, so nothing is subtracted, unlike for TopLine and the caret's
        // row, which start at 1.
        const int y = qRound(perLine * item.BeginTextPosition.Line);
        // Compares with the previous hit only, which is enough as long as the items are in line
        // order. lastY starts at -1, a value no line yields, so the first hit is drawn.
        if (y == lastY)
            continue;
        lastY = y;
        Fill(*canvas, Area(left, y, right, y + 2), foreground);
    }
    // Painted after the hits, so the active line stays visible where both fall on the same pixels.
    if (FSearch->Map().Options().Contains(TWrenpadSearchMapOption::moShowActiveLine)) {
        const TColor activeLine = FColors->SearchMapActiveLine() != clNone ? FColors->SearchMapActiveLine()
                                                                           : FColors->ActiveLineBackground();
        const int y = qRound(perLine * (FViewPosition.Row - 1));
        Fill(*canvas, Area(left, y, right, y + 2), activeLine);
    }
}

// Shadows

void TCustomWrenpad::PaintMinimapShadow()
{
    QPainter *canvas = FPaintHelper->Handle();
    TWrenpadShadowHelper &shadow = FMinimapHelper.Shadow;
    // This shadow is not created here: without a bitmap nothing is drawn, whereas
    // PaintScrollShadow makes its own at first use.
    if (!canvas || shadow.Bitmap.isNull())
        return;
    // What remains of the text's left offset without margin and folding column. With an offset of
    // 200, a margin of 50 and a folding column of 14 it is 136. Simple mode does not subtract the
    // folding column.
    const int left =
        FLeftMarginWidth - FLeftMargin->GetWidth() - (FSimpleMode ? 0 : FCodeFolding->GetWidth());
    const int right = ClientWidth() - FMinimap->GetWidth() - FSearch->Map().GetWidth() - 2;
    const QRect rect = Area(left, 0, right, ClientHeight());
    if (rect.height() <= 0)
        return;
    // The strip must be as high as the area, since BlendShadow draws it unstretched; a resized
    // window therefore leads to a refill.
    if (!ShadowFits(shadow, rect.height()))
        RefillShadow(shadow, FMinimap->Shadow().Color(), rect);
    // On the text side of the minimap.
    const int x = FMinimap->Align() == TWrenpadMinimapAlign::maRight ? right - shadow.Bitmap.width() : left;
    BlendShadow(*canvas, x, 0, shadow.Bitmap, FMinimap->Shadow().AlphaBlending());
}

void TCustomWrenpad::PaintScrollShadow()
{
    QPainter *canvas = FPaintHelper->Handle();
    if (!canvas)
        return;
    // Must come before the fit check, which reads the bitmap, and RefillShadow, which takes the
    // strip's width from it.
    if (FScrollShadow.Bitmap.isNull())
        CreateScrollShadow();
    // Begins below the ruler and right of the margin, so the shadow falls on the text alone.
    // Showing or hiding the ruler changes the height and so causes a refill.
    const QRect rect = Area(FLeftMarginWidth, RulerHeightInPaint(),
                            FLeftMarginWidth + FScrollHelper.PageWidth, ClientHeight());
    if (rect.height() <= 0)
        return;
    if (!ShadowFits(FScrollShadow, rect.height()))
        RefillShadow(FScrollShadow, FScroll->Shadow().Color(), rect);
    BlendShadow(*canvas, rect.x(), rect.y(), FScrollShadow.Bitmap, FScroll->Shadow().AlphaBlending());
}
