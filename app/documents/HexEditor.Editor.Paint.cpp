// The hex editor's layout and painting: metrics, the offset column and its format, the ruler, the
// automatic row width, scrolling, the caret and the paint walk.

#include "app/documents/HexEditor.Editor.h"

#include "app/documents/HexEditor.Editor.Utils.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

namespace {

// Tests code units directly, so digits of other scripts don't count; SetOffsetFormat relies on
// this to find where a hexadecimal number in the format text ends.
bool HexPaintIsHexDigit(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Index of the first character at or after AFrom that is not a hexadecimal digit (the length when
// there is none).
qsizetype HexPaintFirstNonHex(const QString &AText)
{
    qsizetype i = 0;
    while (i < AText.size() && HexPaintIsHexDigit(AText[i]))
        ++i;
    return i;
}

// Builds the message for a format text that lacks a required part; SetOffsetFormat raises it for
// the radix, the ":" and the "|".
QString HexPaintMissingChar(const QString &AWhat)
{
    return QStringLiteral("Missing char in offset format: %1").arg(AWhat);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Metrics

void TCustomHexEditor::MeasureFont(int &ACharWidth, int &ACharHeight) const
{
    // The width of one "w" stands for every character, so the grid assumes a fixed-pitch font. The
    // lower limit of 1 keeps later width arithmetic from working with zero.
    const QFontMetrics metrics(font());
    ACharWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('w')));
    ACharHeight = metrics.boundingRect(QStringLiteral("yY")).height() + 2;
    ACharHeight = std::max(ACharHeight, metrics.height() + 2);
}

// Answers 0 for a column outside the grid or before the widths exist, so the geometry methods can
// add up widths without testing the index themselves.
int TCustomHexEditor::ColWidth(int AColumn) const
{
    return AColumn >= 0 && AColumn < int(FColWidths.size()) ? FColWidths[std::size_t(AColumn)] : 0;
}

// Row 0 is the ruler, row 1 takes no height, and the data start at row 2. This is why offsets are
// computed from ARow - 2 and why the top row is at least 2.
int TCustomHexEditor::RowHeightOf(std::int64_t ARow) const
{
    if (ARow == 0)
        return FRulerRowHeight;
    if (ARow == 1)
        return 0;
    return FCharHeight;
}

// Recomputes every column width from the font and the row layout. Column 0 is the offset, 1 a
// narrow gap, 2 to d + 1 the hex digits, d + 2 the separator, and the character cells follow from
// d + 3. It has to run again after a change of font, bytes per row or grouping, and it ends by
// refitting the scroll bars and the caret to the new widths.
void TCustomHexEditor::AdjustMetrics()
{
    MeasureFont(FCharWidth, FCharHeight);
    const int cw = FCharWidth;
    // At least three entries are kept so that the fixed columns can be written even when the grid
    // has fewer columns. This must precede AdjustOffsetColumn, which returns early on an empty
    // list and otherwise writes entry 0.
    FColWidths.assign(std::size_t(std::max(FColCount, 3)), 0);
    AdjustOffsetColumn();
    FColWidths[1] = 6;
    const int d = FBytesPerRowDuplicate;
    const int g = std::max(1, FBytesPerColumn);
    const int b = FBytesPerBlock;
    // Here k counts digits, not bytes, and so does g. With a character width of 8, g = 2 and b =
    // 4, digit 0 is 8 wide, digit 1 is 16 because it ends a column, and digit 7 is 24 because it
    // also ends a block of 2 * 4 digits.
    for (int k = 0; k <= d && 2 + k < FColCount; ++k) {
        int w;
        if (k == d)
            w = cw;
        else if (k == d - 1)
            w = 2 * cw;
        else {
            w = cw;
            if (k % g == g - 1)
                w += cw;
            if (b > 1 && k % (2 * b) == 2 * b - 1)
                w += cw;
        }
        FColWidths[std::size_t(2 + k)] = w;
    }
    // With Unicode characters one cell shows two bytes, so both the number of cells and the block
    // length counted in cells are halved.
    const int m = FUnicodeChars ? FBytesPerRow / 2 : FBytesPerRow;
    const int u = FUsedRulerBytesPerUnit;
    const int bb = FUnicodeChars ? b / 2 : b;
    for (int j = 0; j < m && d + 3 + j < FColCount; ++j) {
        int w = cw + 1;
        // The last character of a ruler unit gets half a character more: with a character width of
        // 8 it is 13 pixels wide instead of 9.
        if (u >= 2 && j % u == u - 1 && !FUnicodeChars)
            w = (3 * cw) / 2 + 1;
        if (b > 1 && FSeparateBlocksInCharField && bb > 0 && j % bb == bb - 1)
            w += cw;
        FColWidths[std::size_t(d + 3 + j)] = w;
    }
    // Set after both loops so that it replaces whatever width they gave the last column.
    FColWidths[std::size_t(FColCount - 1)] = 2 * cw + 1;
    // A hidden ruler has height 0, which lets the painting and hit-testing code use the same
    // formulas with and without it.
    FRulerRowHeight = FShowRuler ? FCharHeight + 1 : 0;
    UpdateScrollBars();
    UpdateCaret();
}

// Sizes column 0 by the text of the largest row offset, on the assumption that no other offset
// needs more room. It doesn't refresh the scroll bars or the caret; the callers do that
// afterwards.
void TCustomHexEditor::AdjustOffsetColumn()
{
    if (FCharWidth < 0 || FColWidths.empty())
        return;
    // The last row is FRowCount - 1 and data start at row 2, so its first byte is at (FRowCount -
    // 3) * FBytesPerRow. With 102 rows of 16 bytes that is 99 * 16 = 1584.
    const std::int64_t maxOff = std::max<std::int64_t>(0, (FRowCount - 3) * FBytesPerRow);
    QString text;
    if (OnGetOffsetText && !FOffsetHandler) {
        // While the flag is set, a handler that asks for an offset string itself gets the built-in
        // format instead of being called again without end. FIsMaxOffset tells it that the text is
        // wanted for measuring.
        FOffsetHandler = true;
        FIsMaxOffset = true;
        try {
            OnGetOffsetText(this, maxOff, text);
        } catch (...) {
            // Without this reset an exception in the handler would leave the flag set, and the
            // built-in format would be used from then on.
            FOffsetHandler = false;
            throw;
        }
        FOffsetHandler = false;
    } else {
        // With a computed width, MinWidth becomes the digit count of the largest offset, so
        // GetOffsetString then gives shorter offsets the same length. This has to happen before
        // the text is fetched below.
        if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offCalcWidth))
            FOffsetFormat.MinWidth = int(
                IntToRadix(std::uint64_t(maxOff) / std::max<std::uint8_t>(1, FOffsetFormat.BytesPerUnit),
                           FOffsetFormat.Radix)
                    .size());
        text = GetOffsetString(maxOff);
    }
    FOffSetDisplayWidth = int(text.size()) + 1;
    // A gutter width other than -1 is taken as it is, in pixels. Otherwise eight characters of
    // text at a width of 8 give (8 + 1) * 8 + 21 = 93 pixels.
    FColWidths[0] = FGutterWidth != -1 ? FGutterWidth : FOffSetDisplayWidth * FCharWidth + 21;
}

// To be called when the texts supplied by OnGetOffsetText change, since the column width depends
// on them and a new width shifts every cell, the scroll range and the caret.
void TCustomHexEditor::UpdateGetOffsetText()
{
    AdjustOffsetColumn();
    UpdateScrollBars();
    Invalidate();
    UpdateCaret();
}

// Gives the text for one row's offset. The handler takes precedence over the format; during a
// handler call the format is used, and an empty format yields an empty string.
QString TCustomHexEditor::GetOffsetString(std::int64_t APosition)
{
    if (OnGetOffsetText && !FOffsetHandler) {
        QString text;
        FOffsetHandler = true;
        FIsMaxOffset = false;
        try {
            OnGetOffsetText(this, APosition, text);
        } catch (...) {
            FOffsetHandler = false;
            throw;
        }
        FOffsetHandler = false;
        return text;
    }
    if (FOffsetFormat.Format.isEmpty())
        return QString();
    QString number;
    // With a minimum width of 0, offset 0 has no digits at all, and just the prefix and suffix
    // remain.
    if (!(FOffsetFormat.MinWidth == 0 && APosition == 0))
        number = IntToRadixLen(std::uint64_t(APosition) / std::max<std::uint8_t>(1, FOffsetFormat.BytesPerUnit),
                               FOffsetFormat.Radix, FOffsetFormat.MinWidth);
    // The letter case applies to the digits alone; prefix and suffix keep the case they were
    // given, as in "0x1F".
    number = FHexLowerCase ? number.toLower() : number.toUpper();
    return FOffsetFormat.Prefix + number + FOffsetFormat.Suffix;
}

// Gives a usable offset even when the offset column has no format: position 255 then reads "FF".
// The handler is consulted just when a format is set, through GetOffsetString.
QString TCustomHexEditor::GetAnyOffsetString(std::int64_t APosition)
{
    if (!FOffsetFormat.Format.isEmpty())
        return GetOffsetString(APosition);
    return QString::number(APosition, 16).toUpper();
}

// Parses the form [unit%][width!]radix:prefix|suffix, where all numbers are hexadecimal. For
// example "4%8!10:0x|h" means units of 4 bytes, at least 8 digits, radix 16, prefix "0x" and
// suffix "h". An empty value switches the built-in offsets off. The result is collected in a
// local, so a text that raises leaves the current format as it was.
void TCustomHexEditor::SetOffsetFormat(const QString &AValue)
{
    THexEditorOffsetFormat f;
    if (!AValue.isEmpty()) {
        QString t = AValue;
        // The unit: row, column, a number, or the ruler's unit.
        int unit;
        if (t.startsWith(QLatin1String("r%"), Qt::CaseInsensitive)) {
            f.Flags.Include(THexEditorOffsetFormatFlag::offCalcRow);
            unit = FBytesPerRow & 0xFF;
            t.remove(0, 2);
        } else if (t.startsWith(QLatin1String("c%"), Qt::CaseInsensitive)) {
            // This prefix has to be tested before the general number: "c" is itself a hexadecimal
            // digit, and "c%" would otherwise be read as a unit of 12 and rejected.
            f.Flags.Include(THexEditorOffsetFormatFlag::offCalcColumn);
            unit = BytesPerColumn() & 0xFF;
            t.remove(0, 2);
        } else {
            const qsizetype i = HexPaintFirstNonHex(t);
            // A "%" with no number before it asks for the ruler's unit, the same as leaving the
            // unit part out altogether.
            if (i < t.size() && t[i] == u'%' && i == 0) {
                f.Flags.Include(THexEditorOffsetFormatFlag::offBytesPerUnit);
                unit = FUsedRulerBytesPerUnit;
                t.remove(0, 1);
            } else if (i < t.size() && t[i] == u'%') {
                unit = int(RadixToInt(t.left(i), 16) & 0x7FFFFFFF);
                t.remove(0, i + 1);
            } else {
                f.Flags.Include(THexEditorOffsetFormatFlag::offBytesPerUnit);
                unit = FUsedRulerBytesPerUnit;
            }
        }
        // The check covers units taken from the row or column too, so "r%" raises when a row has
        // 16 bytes.
        if (unit != 1 && unit != 2 && unit != 4 && unit != 8)
            throw EHexEditor(QStringLiteral("Invalid bytes per unit value %1, allowed: 1,2,4,8").arg(unit));
        f.BytesPerUnit = std::uint8_t(unit);
        // The width: computed, given, or one digit at least.
        if (t.startsWith(QLatin1String("-!"))) {
            // The width 1 is a placeholder; AdjustOffsetColumn replaces it through the flag once
            // the largest offset is known.
            f.Flags.Include(THexEditorOffsetFormatFlag::offCalcWidth);
            f.MinWidth = 1;
            t.remove(0, 2);
        } else {
            const qsizetype i = HexPaintFirstNonHex(t);
            if (i < t.size() && t[i] == u'!') {
                // A "!" alone means one digit. The limit of 64 is enough for any 64-bit offset,
                // which has at most 64 digits in radix 2.
                f.MinWidth = i == 0 ? 1 : int(std::min<std::int64_t>(RadixToInt(t.left(i), 16), 64));
                t.remove(0, i + 1);
            } else
                f.MinWidth = 1;
        }
        // The radix, which is required.
        const qsizetype i = HexPaintFirstNonHex(t);
        // If no "!" followed the digits, they were left in the text and are read here as the
        // radix: in "10:|" the 10 is the radix 16, not a width.
        if (i == 0)
            throw EHexEditor(HexPaintMissingChar(QStringLiteral("number radix")));
        if (i >= t.size() || t[i] != u':')
            throw EHexEditor(HexPaintMissingChar(QStringLiteral(":")));
        const int radix = int(RadixToInt(t.left(i), 16) & 0xFF);
        if (radix < 2 || radix > 16)
            throw EHexEditor(QStringLiteral("Invalid radix in offset format (%1h), allowed: 02h..10h")
                                 .arg(QString::number(radix, 16).toUpper()));
        f.Radix = std::uint8_t(radix);
        t.remove(0, i + 1);
        // Prefix and suffix around the "|".
        const qsizetype bar = t.indexOf(u'|');
        if (bar < 0)
            throw EHexEditor(HexPaintMissingChar(QStringLiteral("|")));
        f.Prefix = t.left(bar);
        f.Suffix = t.mid(bar + 1);
    }
    f.Format = AValue;
    // From here on nothing in the parsing can raise, so the new format is taken as a whole and the
    // column is measured again with it.
    FOffsetFormat = f;
    AdjustOffsetColumn();
    UpdateScrollBars();
    Invalidate();
    UpdateCaret();
}

// Builds one string with a character for each hex digit column, which PaintRulerCell indexes by
// column. Each number is therefore 2 * u characters long: 16 bytes per row in base 16 give
// "000102...0F" with a unit of 1 and "00000001...0007" with a unit of 2.
void TCustomHexEditor::BuildRulerStrings()
{
    const int u = std::max(1, FUsedRulerBytesPerUnit);
    QString ruler;
    for (int i = 0; i < FBytesPerRow / u; ++i)
        ruler += IntToRadixLen(std::uint64_t(i), FRulerNumberBase, 2 * u);
    FRulerString = FHexLowerCase ? ruler.toLower() : ruler.toUpper();
}

// Switching the automatic width off keeps the row width last chosen; switching it on fits the row
// to the viewport at once.
void TCustomHexEditor::SetAutoBytesPerRow(bool AValue)
{
    if (AValue == FAutoBytesPerRow)
        return;
    FAutoBytesPerRow = AValue;
    if (AValue)
        AutoAdjustBytesPerRow();
}

// Picks the widest even row length, from 2 to 256 bytes, whose estimated width fits the viewport,
// and hands it to SetBytesPerRow. Two bytes are used even if they don't fit.
void TCustomHexEditor::AutoAdjustBytesPerRow()
{
    // The estimate multiplies character widths, so the font must have been measured first.
    if (FCharWidth <= 0)
        AdjustMetrics();
    const int cw = FCharWidth;
    const int available = viewport()->width() - ColWidth(0) - ColWidth(1) - 8;
    const int g = std::max(1, FBytesPerColumn);
    const int b = FBytesPerBlock;
    const int u = FUsedRulerBytesPerUnit;
    // Adds up the width a row of ABytes would take, two digit cells for each byte plus the
    // separator and the character cells, without touching the real column widths.
    auto estimate = [&](int ABytes) {
        int w = 0;
        for (int k = 0; k <= 2 * ABytes; ++k) {
            w += k == 2 * ABytes - 1 ? 2 * cw : cw;
            if (k % g == 1)
                w += cw;
            if (b > 1 && k % (2 * b) == 1)
                w += cw;
        }
        const int m = FUnicodeChars ? ABytes / 2 : ABytes;
        const int bb = FUnicodeChars ? b / 2 : b;
        for (int j = 0; j < m; ++j) {
            int c = cw + 1;
            if (u >= 2 && j % u == u - 1 && !FUnicodeChars)
                c = (3 * cw) / 2 + 1;
            if (b > 1 && FSeparateBlocksInCharField && bb > 0 && j % bb == bb - 1)
                c += cw;
            w += c;
        }
        return w;
    };
    int n = 2;
    for (;; n += 2) {
        if (n >= 256) {
            n = 256;
            break;
        }
        // Looks one step ahead, so n is the last length that passed. With a character width of 8,
        // g = 2 and no blocks or wider units, 16 bytes need 544 pixels and 18 need 610; with 600
        // available the loop stops at 16.
        if (estimate(n + 2) > available)
            break;
    }
    // Marks the following call as coming from the automatic width; the flag is cleared on an
    // exception as well, so that later calls aren't mistaken for it.
    FSetAutoBytesPerRow = true;
    try {
        SetBytesPerRow(n);
    } catch (...) {
        FSetAutoBytesPerRow = false;
        throw;
    }
    FSetAutoBytesPerRow = false;
}

// ---------------------------------------------------------------------------------------------
// Grid geometry and scrolling

std::int64_t TCustomHexEditor::VisibleRowCount() const
{
    return std::max<std::int64_t>(1, (viewport()->height() - FRulerRowHeight) / std::max(1, FCharHeight));
}

// Counts the scrolled columns that fit entirely, starting at FLeftCol, and reports at least 1 even
// if the first one is cut off.
int TCustomHexEditor::VisibleColCount() const
{
    int x = ColWidth(0) + ColWidth(1);
    int n = 0;
    for (int c = FLeftCol; c < FColCount; ++c) {
        x += ColWidth(c);
        if (x > viewport()->width())
            break;
        ++n;
    }
    return std::max(1, n);
}

// Gives a cell's place in the viewport, or an empty rectangle when the cell doesn't exist, is
// scrolled out or begins beyond the right or bottom edge. A cell that is partly cut off still gets
// its full rectangle.
QRect TCustomHexEditor::CellRect(int AColumn, std::int64_t ARow) const
{
    if (AColumn < 0 || AColumn >= FColCount || ARow < 0 || ARow >= FRowCount)
        return QRect();
    int x = 0;
    if (AColumn == 1)
        x = ColWidth(0);
    else if (AColumn >= 2) {
        if (AColumn < FLeftCol)
            return QRect();
        x = ColWidth(0) + ColWidth(1);
        for (int c = FLeftCol; c < AColumn; ++c)
            x += ColWidth(c);
    }
    // Computed in 64 bits because a far row can lie more pixels away than an int holds; it is
    // narrowed below, after the test against the viewport height.
    std::int64_t y = 0;
    if (ARow == 1)
        y = FRulerRowHeight;
    else if (ARow >= 2) {
        if (ARow < FTopRow)
            return QRect();
        y = FRulerRowHeight + (ARow - FTopRow) * FCharHeight;
    }
    if (x >= viewport()->width() || y >= viewport()->height())
        return QRect();
    return QRect(x, int(y), ColWidth(AColumn), int(RowHeightOf(ARow)));
}

// The reverse of CellRect: maps a point to a cell, with -1 for a column or row where there is
// none. Row 1 has no height and is never returned.
THexEditorCell TCustomHexEditor::CellAt(int AX, int AY) const
{
    THexEditorCell cell{-1, -1};
    const int fixedX = ColWidth(0) + ColWidth(1);
    if (AX < 0)
        cell.Col = -1;
    else if (AX < ColWidth(0))
        cell.Col = 0;
    else if (AX < fixedX)
        cell.Col = 1;
    else {
        int x = fixedX;
        for (int c = FLeftCol; c < FColCount; ++c) {
            if (AX < x + ColWidth(c)) {
                cell.Col = c;
                break;
            }
            x += ColWidth(c);
        }
    }
    if (AY < 0)
        cell.Row = -1;
    else if (AY < FRulerRowHeight)
        cell.Row = 0;
    else {
        const std::int64_t r = FTopRow + (AY - FRulerRowHeight) / std::max(1, FCharHeight);
        cell.Row = r < FRowCount ? r : -1;
    }
    return cell;
}

// Fits both scroll bars to the grid and pulls FTopRow and FLeftCol back when they lie beyond the
// new range. It neither repaints nor raises OnTopLeftChanged; callers do what they need
// afterwards.
void TCustomHexEditor::UpdateScrollBars()
{
    if (FColWidths.empty())
        return;
    // Changing range or value makes Qt call scrollContentsBy, which would take half-updated bar
    // values for a scroll by the user. The flag makes it return until both bars are set.
    FScrollingOwnBars = true;
    const std::int64_t visible = VisibleRowCount();
    // The top row at which the last row is just fully visible: with 102 rows and 21 visible it is
    // 81, showing rows 81 to 101.
    const std::int64_t maxTop = std::max<std::int64_t>(2, FRowCount - visible);
    if (FTopRow > maxTop)
        FTopRow = maxTop;
    QScrollBar *v = verticalScrollBar();
    // QScrollBar works with int, so larger row numbers are cut to its maximum.
    v->setRange(2, int(std::min<std::int64_t>(maxTop, 0x7FFFFFFF)));
    v->setPageStep(int(std::max<std::int64_t>(1, visible)));
    v->setSingleStep(1);
    v->setValue(int(std::min<std::int64_t>(FTopRow, 0x7FFFFFFF)));
    // The last left column that still shows the grid's right end.
    int width = viewport()->width() - ColWidth(0) - ColWidth(1);
    int maxLeft = FColCount - 1;
    // Walks left from the last column while the one before it still fits. With 100 pixels and
    // columns of 20 it takes four steps, so the last five columns fill the view.
    while (maxLeft > 2 && width - ColWidth(maxLeft) >= ColWidth(maxLeft - 1)) {
        width -= ColWidth(maxLeft);
        --maxLeft;
    }
    if (FLeftCol > maxLeft)
        FLeftCol = std::max(2, maxLeft);
    QScrollBar *h = horizontalScrollBar();
    h->setRange(2, std::max(2, maxLeft));
    h->setPageStep(std::max(1, VisibleColCount()));
    h->setValue(FLeftCol);
    FScrollingOwnBars = false;
}

// Qt calls this when a bar moves. The pixel distances are ignored, because the bars hold row and
// column numbers, and the view is repainted rather than shifted.
void TCustomHexEditor::scrollContentsBy(int, int)
{
    if (FScrollingOwnBars)
        return;
    const std::int64_t top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    if (top != FTopRow || left != FLeftCol) {
        FTopRow = std::max<std::int64_t>(2, top);
        FLeftCol = std::max(2, left);
        TopLeftChanged();
    }
}

// Limits the value so that the last row stays at the bottom, and does nothing when the top row
// stays the same, so OnTopLeftChanged isn't raised needlessly.
void TCustomHexEditor::SetTopRow(std::int64_t AValue)
{
    const std::int64_t maxTop = std::max<std::int64_t>(2, FRowCount - VisibleRowCount());
    AValue = std::clamp<std::int64_t>(AValue, 2, maxTop);
    if (AValue == FTopRow)
        return;
    FTopRow = AValue;
    UpdateScrollBars();
    TopLeftChanged();
}

void TCustomHexEditor::SetLeftCol(int AValue)
{
    AValue = std::clamp(AValue, 2, std::max(2, FColCount - 1));
    if (AValue == FLeftCol)
        return;
    FLeftCol = AValue;
    // May lower FLeftCol further, to the last column that still fills the view, so it comes before
    // the notification.
    UpdateScrollBars();
    TopLeftChanged();
}

// The common end of every scroll: the handler is told first, then the caret moves along with its
// cell and the view is repainted.
void TCustomHexEditor::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
    UpdateCaret();
    Invalidate();
}

// Scrolls by the least amount that brings the cell at FRow and FCol into view, and leaves the view
// alone when it is already there.
void TCustomHexEditor::ScrollInView()
{
    if (FColWidths.empty())
        return;
    const std::int64_t visible = VisibleRowCount();
    // With top row 2 and 21 visible rows, rows 2 to 22 are in view; moving to row 23 makes 23 - 21
    // + 1 = 3 the top row, which puts the cell on the last full line.
    if (FRow < FTopRow)
        SetTopRow(FRow);
    else if (FRow >= FTopRow + visible)
        SetTopRow(FRow - visible + 1);
    if (FCol >= 2) {
        if (FCol < FLeftCol)
            SetLeftCol(FCol);
        else {
            int left = FLeftCol;
            // The right edge of the caret's column if the view began at left. The loop below
            // raises left until that edge fits, but stops at the column itself when it is wider
            // than the view.
            auto right = [&] {
                int x = ColWidth(0) + ColWidth(1);
                for (int c = left; c <= FCol; ++c)
                    x += ColWidth(c);
                return x;
            };
            while (left < FCol && right() > viewport()->width())
                ++left;
            SetLeftCol(left);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Caret

void TCustomHexEditor::BuildCaret()
{
    THexEditorCaretKind kind = FCaretKind;
    if (kind == THexEditorCaretKind::ckAuto)
        kind = FReadOnlyView ? THexEditorCaretKind::ckBottom
               : FInsertModeOn ? THexEditorCaretKind::ckLeft
                               : THexEditorCaretKind::ckFull;
    const int cw = std::max(1, FCharWidth);
    const int ch = std::max(3, FCharHeight);
    switch (kind) {
    case THexEditorCaretKind::ckLeft:
        FCaretSize = QSize(2, ch - 2);
        break;
    case THexEditorCaretKind::ckBottom:
        // The negative height isn't drawn as such; PaintGrid recognises it and places the bar near
        // the bottom of the cell.
        FCaretSize = QSize(cw, -2); // a bar two pixels high at the bottom
        break;
    default:
        FCaretSize = QSize(cw, ch - 2);
        break;
    }
    FCaretCreated = true;
    FCaretBlinkOn = true;
    // Qt gives the time of a whole on and off cycle, so the timer runs at half of it. Zero or less
    // means no blinking, and the caret then simply stays on.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        FCaretTimer.start(flash / 2, this);
    else
        FCaretTimer.stop();
    Invalidate();
}

// Moves the caret to its cell, or to a negative point when the cell is out of view or not a data
// cell; PaintGrid draws no caret at a negative x.
void TCustomHexEditor::UpdateCaret()
{
    const QRect r = CellRect(FCol, FRow);
    if (!r.isEmpty() && FRow >= 2 && FCol >= 2)
        PlaceCaret(r.left(), r.top(), FCol);
    else
        PlaceCaret(-50, -50, -1);
}

void TCustomHexEditor::PlaceCaret(int AX, int AY, int AColumn)
{
    // Without focus nothing is recorded; focusInEvent calls UpdateCaret to catch up.
    if (!hasFocus())
        return;
    if (AColumn != -1) {
        const bool inChars = GetIsCharFieldCol(AColumn);
        // Which field holds the caret decides the background of all data cells, so crossing
        // between the fields repaints everything.
        if (inChars != FLastPosInCharField) {
            FLastPosInCharField = inChars;
            Invalidate();
        }
    }
    if (FCaretPoint != QPoint(AX, AY)) {
        FCaretPoint = QPoint(AX, AY);
        // Shows the caret right after a move, even if it was in the dark half of its blink.
        FCaretBlinkOn = true;
        Invalidate();
    }
}

void TCustomHexEditor::SetCaretKind(THexEditorCaretKind AValue)
{
    FCaretKind = AValue;
    // Without focus there is no caret to rebuild; focusInEvent builds it with the new kind later.
    if (hasFocus()) {
        BuildCaret();
        FCaretPoint = QPoint(-50, -50);
    }
    Invalidate();
}

void TCustomHexEditor::focusInEvent(QFocusEvent *AEvent)
{
    QAbstractScrollArea::focusInEvent(AEvent);
    // The caret is built before it is placed, so that its size fits the current font and mode.
    BuildCaret();
    UpdateCaret();
    Invalidate();
}

void TCustomHexEditor::focusOutEvent(QFocusEvent *AEvent)
{
    QAbstractScrollArea::focusOutEvent(AEvent);
    FCaretTimer.stop();
    FCaretCreated = false;
    // A mouse selection in progress ends here together with its automatic scrolling, since the
    // timer would otherwise go on scrolling a view that has lost the focus.
    FIsSelecting = false;
    FDragSelecting = false;
    FAutoScrollTimer.stop();
    Invalidate();
}

void TCustomHexEditor::changeEvent(QEvent *AEvent)
{
    QAbstractScrollArea::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        // The caret's size is taken from the character size, so the metrics are measured before
        // BuildCaret runs.
        AdjustMetrics();
        if (hasFocus())
            BuildCaret();
        Invalidate();
    }
}

void TCustomHexEditor::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    // The row length is fitted first, because it changes the number of rows and columns on which
    // the scroll bars and the caret depend.
    if (FAutoBytesPerRow)
        AutoAdjustBytesPerRow();
    UpdateScrollBars();
    UpdateCaret();
}

// ---------------------------------------------------------------------------------------------
// Bookmark images

void TCustomHexEditor::LoadBuiltinBookmarks()
{
    // Nine 14 x 14 symbols, the digits 1 to 9 on a small flag; the top-left pixel is the
    // transparent colour.
    QImage strip(126, 14, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 9; ++i) {
        // The one pixel left free around each flag keeps the strip's top-left pixel in the fill
        // colour, which SetBookmarkBitmap reads as the transparent one.
        const QRect r(i * 14 + 1, 1, 12, 12);
        p.fillRect(r, QColor(0, 0, 128));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
    }
    p.end();
    FBookmarkBitmap = strip;
    FHasCustomBitmap = false;
}

void TCustomHexEditor::SetBookmarkBitmap(const QImage &AValue)
{
    if (AValue.isNull())
        LoadBuiltinBookmarks();
    else {
        // Tested before anything is stored, so an image of the wrong size leaves the current
        // bookmarks in place.
        if (AValue.width() != 126 || AValue.height() != 14)
            throw EHexEditor(QStringLiteral("Bookmark bitmap must be 126 x 14 pixels"));
        FBookmarkBitmap = AValue;
        FHasCustomBitmap = true;
    }
    FBookmarkImages.clear();
    // One colour, taken from the whole strip's first pixel, serves for the masks of all nine
    // images.
    const QColor transparent = FBookmarkBitmap.pixelColor(0, 0);
    for (int i = 0; i < 9; ++i) {
        QPixmap image = QPixmap::fromImage(FBookmarkBitmap.copy(i * 14, 0, 14, 14));
        image.setMask(QBitmap::fromImage(
            FBookmarkBitmap.copy(i * 14, 0, 14, 14).createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
        FBookmarkImages.push_back(image);
    }
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Paint

QColor TCustomHexEditor::ToQColor(TColor AColor) const
{
    return ColorToQColor(AColor, palette());
}

// Repaints the whole viewport whatever region the event names, so a blink of the caret also
// redraws the grid.
void TCustomHexEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    PaintGrid(painter);
}

// Draws from back to front: background, ruler, offset column, data cells, the strips the grid
// leaves free, margin lines and last the caret. FDrawDataPosition tells handlers which byte is
// being drawn, or -1 when the cell shows none.
void TCustomHexEditor::PaintGrid(QPainter &APainter)
{
    if (FColWidths.empty())
        AdjustMetrics();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const QColor background = ToQColor(FColors.Background);
    const QColor leftMargin = ToQColor(FColors.LeftMarginBackground);
    const QColor gridColor = ToQColor(FColors.Grid);
    APainter.fillRect(0, 0, width, height, background);
    APainter.setFont(font());

    const int fixedX = ColWidth(0) + ColWidth(1);
    const int fixedY = FRulerRowHeight;
    // The visible data columns and rows.
    std::vector<std::pair<int, int>> columns; // column, left edge
    int gridRight = fixedX;
    // Includes a last column that is cut off at the right edge, unlike VisibleColCount; the row
    // list below does the same at the bottom.
    for (int c = FLeftCol, x = fixedX; c < FColCount && x < width; ++c) {
        columns.emplace_back(c, x);
        x += ColWidth(c);
        gridRight = x;
    }
    std::vector<std::pair<std::int64_t, int>> rows; // row, top edge
    int gridBottom = fixedY;
    for (std::int64_t r = FTopRow, y = fixedY; r < FRowCount && y < height; ++r) {
        rows.emplace_back(r, int(y));
        y += FCharHeight;
        gridBottom = int(y);
    }

    // Ruler and its corner.
    if (FShowRuler) {
        APainter.fillRect(0, 0, fixedX, fixedY, leftMargin);
        for (const auto &[c, x] : columns)
            PaintRulerCell(APainter, c, QRect(x, 0, ColWidth(c), FRulerRowHeight));
    }
    // The offset column, then the data cells.
    const QColor activeRow = ToQColor(FColors.ActiveRowBackground);
    for (const auto &[r, y] : rows) {
        if (r == FRow)
            APainter.fillRect(0, y, width, FCharHeight, activeRow);
        FDrawDataPosition = -1;
        PaintOffsetCell(APainter, r, QRect(0, y, ColWidth(0), FCharHeight));
        if (FDrawGridLines) {
            APainter.setPen(gridColor);
            APainter.drawLine(0, y + FCharHeight - 1, fixedX - 1, y + FCharHeight - 1);
        }
    }
    APainter.save();
    // Keeps the data cells and whatever an OnDrawCell handler paints for them out of the ruler and
    // the offset column.
    APainter.setClipRect(fixedX, fixedY, std::max(0, width - fixedX), std::max(0, height - fixedY));
    for (const auto &[r, y] : rows) {
        if (r == FRow)
            APainter.fillRect(fixedX, y, width - fixedX, FCharHeight, activeRow);
        for (const auto &[c, x] : columns) {
            const int w = ColWidth(c);
            if (w <= 0)
                continue;
            const QRect rect(x, y, w, FCharHeight);
            // The separator between hex digits and characters belongs to no byte, so it gets a
            // line at its left instead of cell content.
            if (c == FBytesPerRowDuplicate + 2) {
                FDrawDataPosition = -1;
                if (FDrawGridLines) {
                    APainter.setPen(gridColor);
                    APainter.drawLine(x, y, x, y + FCharHeight - 1);
                }
            } else
                PaintDataCell(APainter, c, r, rect);
            if (FDrawGridLines) {
                APainter.setPen(gridColor);
                APainter.drawLine(x, y + FCharHeight - 1, x + w - 1, y + FCharHeight - 1);
            }
        }
    }
    // The clip is lifted before the strips and margin lines are drawn, since they reach outside
    // the data area.
    APainter.restore();
    // The strips beside and below the grid.
    if (gridRight < width) {
        APainter.fillRect(gridRight, 0, width - gridRight, height, background);
        APainter.fillRect(gridRight, 0, width - gridRight, fixedY, leftMargin);
    }
    if (gridBottom < height) {
        APainter.fillRect(ColWidth(0) + 1, gridBottom, width, height - gridBottom, background);
        APainter.fillRect(0, gridBottom, ColWidth(0), height - gridBottom, leftMargin);
    }
    // Grid lines of the margin and under the ruler.
    APainter.setPen(gridColor);
    if (FDrawGridLines && ColWidth(0) > 0)
        APainter.drawLine(ColWidth(0) - 1, fixedY, ColWidth(0) - 1, height - 1);
    if (FShowRuler) {
        if (FDrawGutter3D)
            APainter.drawLine(0, fixedY - 1, width - 1, fixedY - 1);
        else if (FDrawGridLines)
            APainter.drawLine(ColWidth(0) - 1, fixedY - 1, width - 1, fixedY - 1);
    }
    // The caret inverts what lies under it.
    if (hasFocus() && FCaretCreated && FCaretBlinkOn && FCaretPoint.x() >= 0) {
        QRect caret(FCaretPoint, FCaretSize);
        if (FCaretSize.height() < 0)
            caret = QRect(FCaretPoint.x(), FCaretPoint.y() + FCharHeight - 4, FCaretSize.width(), 2);
        // Exclusive-or with white inverts the finished cells, which is why the caret comes last.
        // The normal mode is restored for the painter afterwards.
        APainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        APainter.fillRect(caret, Qt::white);
        APainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// Draws one hex digit or character. The colours are settled in rising precedence: field, change,
// selection, active row, then the mark for the caret's byte in the other field. A cell past the
// end of the data keeps the background already painted.
void TCustomHexEditor::PaintDataCell(QPainter &APainter, int ACol, std::int64_t ARow, const QRect &ARect)
{
    const std::int64_t p = GetPosAtCursor(ACol, ARow);
    const bool isHex = ACol < FBytesPerRowDuplicate + 2;
    FDrawDataPosition = p;
    FDrawDataPositionIsHex = isHex;
    const bool active = isHex ? !FLastPosInCharField : FLastPosInCharField;
    const bool lastCol = ACol == FColCount - 1;
    const bool lastNibble = IsLastNibbleColumn(ACol);
    // Two colours are tracked: fill covers the whole cell, including the gap to its right, and
    // textBackground just the first character width.
    TColor fill = active && !lastCol && !lastNibble ? FColors.ActiveFieldBackground : FColors.Background;
    if (p >= DataSize())
        return;
    QString text;
    const std::uint8_t byte = GetDataAt(p);
    if (isHex) {
        static const char16_t upper[] = u"0123456789ABCDEF";
        static const char16_t lower[] = u"0123456789abcdef";
        const char16_t *digits = FHexLowerCase ? lower : upper;
        // Without swapping, the even digit column shows the high half: byte A7h reads "A7", and
        // "7A" with swapped nibbles.
        const bool high = (ACol - 2) % 2 == FSwapNibbles;
        text = QChar(digits[high ? byte >> 4 : byte & 0x0F]);
    } else if (FUnicodeChars) {
        // An odd last byte is paired with 0. The bytes 41h 00h give U+0041 in little-endian order
        // and U+4100 in big-endian order.
        const std::uint8_t second = p + 1 < DataSize() ? GetDataAt(p + 1) : 0;
        const char16_t v = FUnicodeBigEndian ? char16_t((byte << 8) | second) : char16_t((second << 8) | byte);
        QChar c(v);
        if (FMaskedChars.contains(c))
            c = FMaskChar;
        text = c;
    } else
        text = TranslateToAnsiChar(byte);
    const bool changed = GetByteChanged(p) || (FUnicodeChars && !isHex && GetByteChanged(p + 1));
    TColor textBackground;
    TColor textColor;
    if (!changed) {
        textBackground = active ? FColors.ActiveFieldBackground : FColors.Background;
        // The digit colour alternates from one column group to the next: with groups of 2 digits,
        // digits 0 and 1 take the first colour, 2 and 3 the second, 4 and 5 the first again.
        textColor = !isHex                                                 ? FColors.Foreground
                    : ((ACol - 2) / std::max(1, FBytesPerColumn)) % 2 == 0 ? FColors.OddColumn
                                                                           : FColors.EvenColumn;
    } else {
        textColor = FColors.ChangedForeground;
        textBackground = FColors.ChangedBackground;
    }
    const bool focused = hasFocus();
    if (HasSelection() && IsSelected(p)) {
        FIsDrawDataSelected = true;
        // A selection hidden for lack of focus keeps the ordinary colours, yet FIsDrawDataSelected
        // stays true for handlers.
        if (!(FHideSelection && !focused)) {
            textBackground = FColors.SelectionBackground;
            textColor = FColors.SelectionForeground;
            // The gap after a byte is coloured just when the selection goes on, so the highlight
            // doesn't stick out beyond its last byte.
            if (!lastCol && !lastNibble && p != FSelectionEnd)
                fill = FColors.SelectionBackground;
            if (FGraySelectionIfNotFocused && !focused) {
                textBackground = GrayColor(textBackground);
                textColor = GrayColor(textColor);
            }
        }
    } else
        FIsDrawDataSelected = false;
    // The active row's colour gives way to changed bytes and to the selection, which would
    // otherwise be invisible on that row.
    if (ARow == FRow && !changed && !(HasSelection() && p >= FSelectionStart && p <= FSelectionEnd))
        fill = textBackground = FColors.ActiveRowBackground;
    // The caret's byte in the other field.
    const bool caretInChars = GetIsCharFieldCol(FCol);
    // True for cells in the field that doesn't hold the caret. With Unicode characters the
    // comparison is by pairs: a caret on the character at bytes 6 and 7 marks the digits of both,
    // as 6 / 2 and 7 / 2 are both 3.
    if (caretInChars == isHex) {
        const std::int64_t caret = GetPositionAtCursor(FCol, FRow);
        const bool mark = isHex ? (FUnicodeChars && caretInChars ? p / 2 == caret / 2 : p == caret)
                                : (FUnicodeChars ? p / 2 == caret / 2 : p == caret);
        if (mark) {
            textBackground = FColors.SelectedBackground;
            textColor = FColors.SelectedForeground;
        }
    }
    QRect textRect(ARect.left(), ARect.top(), std::min(FCharWidth, ARect.width()), ARect.height());
    bool defaultDraw = true;
    if (OnDrawCell) {
        QString wide = text;
        OnDrawCell(this, &APainter, ACol, ARow, wide, textRect, defaultDraw);
        // A handler may replace the text, but a cell has room for one character, so the rest is
        // dropped; an empty text leaves the cell blank.
        text = wide.isEmpty() ? QString() : QString(wide[0]);
    }
    if (!defaultDraw)
        return;
    APainter.fillRect(ARect, ToQColor(fill));
    APainter.fillRect(textRect, ToQColor(textBackground));
    if (!text.isEmpty()) {
        APainter.setPen(ToQColor(textColor));
        if (FUnicodeChars && !isHex) {
            QFont f = font();
            // Wide characters are shrunk a point at a time until they fit the cell or the size
            // falls below 2. A font sized in pixels reports a point size of -1 and is drawn
            // unchanged.
            while (f.pointSizeF() >= 2 && QFontMetrics(f).horizontalAdvance(text) > textRect.width())
                f.setPointSizeF(f.pointSizeF() - 1);
            APainter.setFont(f);
            APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            APainter.setFont(font());
        } else
            APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    if (FDrawGridLines && lastCol) {
        APainter.setPen(ToQColor(FColors.Grid));
        APainter.drawLine(ARect.right(), ARect.top(), ARect.right(), ARect.bottom());
    }
}

// Draws a row's offset, right-aligned 4 pixels from the edge, and its bookmarks on top. The text
// is clipped, as a fixed gutter width may be too narrow for it.
void TCustomHexEditor::PaintOffsetCell(QPainter &APainter, std::int64_t ARow, const QRect &ARect)
{
    if (ARect.width() <= 0)
        return;
    const bool caretRow = ARow == FRow;
    const QColor back = ToQColor(caretRow ? FColors.LeftMarginActiveBackground : FColors.LeftMarginBackground);
    const QColor fore = ToQColor(caretRow ? FColors.LeftMarginActiveForeground : FColors.LeftMarginForeground);
    // Row 5 with 16 bytes per row starts at offset 3 * 16 = 48.
    QString text = GetOffsetString((ARow - 2) * FBytesPerRow);
    QRect rect = ARect;
    bool defaultDraw = true;
    if (OnDrawCell)
        OnDrawCell(this, &APainter, 0, ARow, text, rect, defaultDraw);
    if (defaultDraw) {
        APainter.fillRect(ARect, back);
        APainter.setPen(fore);
        const int textWidth = APainter.fontMetrics().horizontalAdvance(text);
        APainter.save();
        APainter.setClipRect(ARect);
        APainter.drawText(QRect(ARect.right() + 1 - textWidth - 4, ARect.top(), textWidth, ARect.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        APainter.restore();
    }
    for (int i = 0; i < 10; ++i) {
        const THexEditorBookmark &b = FBookmarks[std::size_t(i)];
        // A negative position means the bookmark isn't set. There are ten entries but nine images,
        // so the index is tested and the tenth gets no picture. Bookmarks are drawn even when a
        // handler has taken over the text.
        if (b.Position >= 0 && b.Position / FBytesPerRow == ARow - 2 && i < int(FBookmarkImages.size()))
            APainter.drawPixmap(ARect.left() + 3, ARect.top() + (ARect.height() - 14) / 2,
                                FBookmarkImages[std::size_t(i)]);
    }
}

// Draws one character of the ruler string over its digit column; columns above the character cells
// stay blank, as does a digit column beyond the string's end.
void TCustomHexEditor::PaintRulerCell(QPainter &APainter, int ACol, const QRect &ARect)
{
    if (ARect.width() <= 0)
        return;
    FDrawDataPosition = -1;
    QString text;
    if (ACol >= 2 && ACol <= FBytesPerRowDuplicate + 1) {
        if (ACol - 2 < FRulerString.size())
            text = FRulerString[ACol - 2];
    } else if (ACol == FBytesPerRowDuplicate + 2)
        text = QStringLiteral("  ");
    // The caret's column is marked only where there is text, so a caret in the character field
    // highlights nothing in the ruler.
    const bool mark = ACol == FCol && !text.isEmpty();
    const QColor textBack = ToQColor(mark ? FColors.SelectedBackground : FColors.LeftMarginBackground);
    const QColor textFore = ToQColor(mark ? FColors.SelectedForeground : FColors.LeftMarginForeground);
    QRect textRect(ARect.left(), ARect.top(), std::min(FCharWidth, ARect.width()), ARect.height());
    bool defaultDraw = true;
    if (OnDrawCell)
        OnDrawCell(this, &APainter, ACol, 0, text, textRect, defaultDraw);
    if (!defaultDraw)
        return;
    APainter.fillRect(ARect, ToQColor(FColors.LeftMarginBackground));
    APainter.fillRect(textRect, textBack);
    APainter.setPen(textFore);
    APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
