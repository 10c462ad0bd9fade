// The hex editor's caret and selection: the cell rules every caret move passes, selection by keys
// and mouse, scrolling, the ten bookmarks, the pattern search and the synchronisation of two views.

#include "app/documents/HexEditor.Editor.h"

#include "app/documents/HexEditor.Editor.Utils.h"
#include "app/framework/Vimbrel.Messages.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Selection properties

std::int64_t TCustomHexEditor::SelectionStart() const
{
    // The selection's start is its anchor, not its lower bound: after selecting backwards,
    // SelectionStart() is greater than SelectionEnd(). Without a selection both give the caret
    // position.
    return HasSelection() ? FSelectionPosition : GetCursorPos();
}

void TCustomHexEditor::SetSelectionStart(std::int64_t AValue)
{
    // Out-of-range positions are pulled to the nearest byte. Empty data gives 0, because the upper
    // limit never drops below that.
    AValue = std::clamp<std::int64_t>(AValue, 0, std::max<std::int64_t>(DataSize() - 1, 0));
    ResetSelection(true);
    const THexEditorCell c = GetCursorAtPos(AValue, InCharField());
    DoMoveColRow(c.Col, c.Row, true, true);
}

std::int64_t TCustomHexEditor::SelectionEnd() const
{
    if (!HasSelection())
        return GetCursorPos();
    // Gives the bound opposite the anchor. With a one-byte selection both bounds are equal, so
    // either branch gives the same position.
    return FSelectionPosition == FSelectionEnd ? FSelectionStart : FSelectionEnd;
}

void TCustomHexEditor::SetSelectionEnd(std::int64_t AValue)
{
    // The value -1 is allowed and only clears the selection. DataSize() is allowed too, and
    // SelectRange later clips it to the last byte.
    if (AValue < -1 || AValue > DataSize())
        throw EHexEditor(QStringLiteral("Invalid selection end"));
    ResetSelection(true);
    if (AValue >= 0) {
        // The new selection runs from the caret to the target, so a caller who wants both ends
        // must set the start first, which moves the caret, and then the end.
        const THexEditorCell target = GetCursorAtPos(AValue, InCharField());
        SelectToCell(FCol, FRow, target.Col, target.Row);
    }
    SelectionChanged();
}

std::int64_t TCustomHexEditor::SelectedCount() const
{
    // Both bounds are inclusive, hence the extra one: bytes 4 to 7 count as 4.
    return HasSelection() ? FSelectionEnd - FSelectionStart + 1 : 0;
}

void TCustomHexEditor::SetSelectedCount(std::int64_t AValue)
{
    // Start 16 and count 4 give end 19. A count that reaches past the data is cut at the last
    // byte.
    SetSelectionEnd(std::min(SelectionStart() + AValue - 1, DataSize() - 1));
}

void TCustomHexEditor::SelectAll()
{
    if (DataSize() <= 0)
        return;
    // The caret has to move before the range is set: a move made with neither Shift nor the left
    // button held drops the selection again.
    const THexEditorCell c = GetCursorAtPos(DataEnd(), InCharField());
    DoMoveColRow(c.Col, c.Row, true, true);
    SelectRange(0, DataSize() - 1);
}

void TCustomHexEditor::SelectRange(std::int64_t AAnchor, std::int64_t AOther)
{
    const std::int64_t u = FBytesPerUnit;
    std::int64_t lower = std::min(AAnchor, AOther);
    std::int64_t upper = std::max(AAnchor, AOther);
    // The range grows to whole units. With 2 bytes per unit, 3 and 6 become lower 2 and upper 7;
    // the upper bound is then cut at the last byte, so the final unit may be incomplete.
    lower = std::max<std::int64_t>(lower, 0) / u * u;
    upper = std::min(std::max<std::int64_t>(upper, 0) / u * u + u - 1, DataSize() - 1);
    // The anchor stays on the side it was given. For a backward range it becomes the last byte of
    // its unit, so that unit remains fully selected.
    const std::int64_t anchor = AAnchor <= AOther ? lower : upper;
    SetSelection(anchor, lower, upper);
    Invalidate();
    SelectionChanged();
}

void TCustomHexEditor::SelectToCell(int AColumn, std::int64_t ARow, int ATargetColumn, std::int64_t ATargetRow)
{
    // An existing selection keeps its anchor and only its other end moves. The first cell counts
    // only while nothing is selected.
    SelectRange(HasSelection() ? FSelectionPosition : GetPositionAtCursor(AColumn, ARow),
                GetPositionAtCursor(ATargetColumn, ATargetRow));
}

bool TCustomHexEditor::MouseOverSelection() const
{
    if (!HasSelection())
        return false;
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    const THexEditorCell c = CellAt(p.x(), p.y());
    // Columns and rows 0 and 1 are headers. The digits occupy columns 2 to FBytesPerRowDuplicate +
    // 1, the next column is the gap, and the characters start at FBytesPerRowDuplicate + 3.
    // Headers and the gap stand for no byte.
    return c.Col >= 2 && c.Row >= 2 && c.Col != FBytesPerRowDuplicate + 2 &&
           IsSelected(GetPositionAtCursor(c.Col, c.Row));
}

// ---------------------------------------------------------------------------------------------
// Current-cell moves and their rules

void TCustomHexEditor::DoMoveColRow(int AColumn, std::int64_t ARow, bool /*AMoveAnchor*/, bool AShow)
{
    AColumn = std::clamp(AColumn, 2, std::max(2, FColCount - 1));
    ARow = std::clamp<std::int64_t>(ARow, 2, std::max<std::int64_t>(2, FRowCount - 1));
    // SelectCell must run before FCol and FRow change, since it reads the old cell as the
    // selection anchor. When it refuses, the caret must not be overwritten here: a nested call may
    // already have put it in a permitted cell.
    if (!SelectCell(AColumn, ARow))
        return;
    FCol = AColumn;
    FRow = ARow;
    if (AShow)
        ScrollInView();
    UpdateCaret();
    Invalidate();
}

bool TCustomHexEditor::SelectCell(int ACol, std::int64_t ARow)
{
    // Empty data leaves just two places for the caret: the first digit cell and the first
    // character cell.
    if (DataSize() == 0)
        return ARow == 2 && (ACol == 2 || ACol == FBytesPerRowDuplicate + 3);
    return CheckSelectCell(ACol, ARow);
}

bool TCustomHexEditor::CheckSelectCell(int ACol, std::int64_t ARow)
{
    // The flag is set while a check is running. DoMoveColRow calls made from inside the check come
    // back here and are accepted at once, which prevents endless recursion and a second change to
    // the selection.
    if (FSelectionPossible)
        return true;
    FSelectionPossible = true;
    const TCleanup guard([this] { FSelectionPossible = false; });
    // A plain move drops the selection. With Shift or the left button held it is kept for now, and
    // FIsSelecting decides below.
    if (!FShiftHeld && !FLeftButtonHeld)
        ResetSelection(true);
    const std::int64_t p = GetPositionAtCursor(ACol, ARow);
    bool accept;
    // The gap column never takes the caret. While the left button is held, the caret goes to the
    // row's last digit instead, and the refusal stops the outer move from replacing that cell. In
    // insert mode the position just behind the last byte is also permitted, but among the digits
    // only on the first of a pair.
    if (ACol == FBytesPerRowDuplicate + 2) {
        accept = false;
        if (FLeftButtonHeld)
            DoMoveColRow(std::max(2, FBytesPerRowDuplicate + 1), ARow, true, true);
    } else if (p < DataSize())
        accept = true;
    else if (InsertMode() && p == DataSize() && (GetIsCharFieldCol(ACol) || (ACol - 2) % 2 == 0))
        accept = true;
    else {
        accept = false;
        // A target beyond the data sends the caret to the last byte, in the field it occupies now
        // rather than the field of the target.
        const THexEditorCell c = GetCursorAtPos(std::max<std::int64_t>(DataEnd(), 0), GetIsCharFieldCol(FCol));
        DoMoveColRow(c.Col, c.Row, true, true);
    }
    if (!accept)
        return false;
    if (ACol != FCol || ARow != FRow)
        Invalidate();
    if (!FIsSelecting)
        ResetSelection(true);
    else {
        const std::int64_t u = FBytesPerUnit;
        const std::int64_t q = p;
        // A negative value means that no anchor has been set yet. FCol and FRow still hold the
        // cell being left, so the selection starts where the caret was before this move.
        if (FSelectionStartPosition < 0)
            FSelectionStartPosition = GetPositionAtCursor(FCol, FRow);
        const std::int64_t anchor = FSelectionStartPosition;
        // In overwrite mode the caret stands on a unit, so the units at both ends are included.
        if (!InsertMode())
            SelectRange(anchor / u * u, q / u * u);
        else {
            // In insert mode the caret stands before a unit, and only what lies between the two
            // caret places is selected. With one byte per unit, moving from 4 to 7 selects bytes 4
            // to 6, and moving from 4 to 2 selects 3 down to 2.
            const std::int64_t a = anchor / u * u;
            const std::int64_t b = q / u * u;
            if (b < a)
                SelectRange(a - u, b);
            else if (b > a)
                SelectRange(a, b - u);
            else {
                // Back at the anchor nothing lies between the two places. The selection is
                // cleared, but the anchor is stored again so that a continuing drag still starts
                // from it.
                SetSelection(-1, -1, -1);
                FSelectionStartPosition = b;
                Invalidate();
            }
        }
    }
    SelectionChanged();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TCustomHexEditor::CenterCursorPosition()
{
    const std::int64_t visible = VisibleRowCount();
    // Data rows begin at grid row 2. Position 1600 with 16 bytes per row is row 102, and with 20
    // visible rows the top becomes 92. The outer maximum wins when all rows fit in the view.
    SetTopRow(std::max<std::int64_t>(
        2, std::min(FRowCount - visible, GetCursorPos() / FBytesPerRow + 2 - visible / 2)));
}

std::int64_t TCustomHexEditor::GetTopLeftPosition(bool &AInCharField) const
{
    // The field is that of the caret, while the position is that of the top left cell, so the two
    // may refer to different columns.
    AInCharField = InCharField();
    return GetPositionAtCursor(std::max(FLeftCol, 2), FTopRow);
}

void TCustomHexEditor::SetTopLeftPosition(std::int64_t APosition, bool AInCharField)
{
    const THexEditorCell c = GetCursorAtPos(APosition, AInCharField);
    SetTopRow(c.Row);
    SetLeftCol(c.Col);
}

std::int64_t TCustomHexEditor::DisplayStart() const
{
    // With 16 bytes per row, a top row of 5 starts at byte 48. Empty data gives -1, since 0 would
    // name a byte.
    return DataSize() == 0 ? -1 : (FTopRow - 2) * FBytesPerRow;
}

std::int64_t TCustomHexEditor::DisplayEnd() const
{
    if (DataSize() == 0)
        return -1;
    // The last visible byte is inclusive: a start of 48 and 10 visible rows of 16 give 207, or the
    // last byte if the data ends sooner.
    return std::min(DataSize() - 1, DisplayStart() + VisibleRowCount() * FBytesPerRow - 1);
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

void TCustomHexEditor::SetBookmarkValues(int AIndex, std::int64_t APosition, bool AInCharField)
{
    if (AIndex < 0 || AIndex > 9)
        throw EHexEditor(QStringLiteral("Invalid bookmark index"));
    THexEditorBookmark &b = FBookmarks[std::size_t(AIndex)];
    // Setting a bookmark again at the same position and in the same field removes it. The same
    // position in the other field just moves it there.
    if (b.Position == APosition && b.InCharField == AInCharField)
        b.Position = -1;
    else
        b.Position = APosition;
    b.InCharField = AInCharField;
    Invalidate();
    BookmarkChanged();
}

bool TCustomHexEditor::GoToBookmark(int AIndex)
{
    if (AIndex < 0 || AIndex > 9)
        return false;
    const THexEditorBookmark b = FBookmarks[std::size_t(AIndex)];
    if (b.Position < 0)
        return false;
    ResetSelection(true);
    // A bookmark can outlive the bytes it pointed to. It is then removed, except at the position
    // just behind the data, which the caret may take in insert mode.
    if (b.Position > DataSize() - 1 && !(InsertMode() && b.Position == DataSize())) {
        SetBookmarkValues(AIndex, -1, false);
        FBookmarks[std::size_t(AIndex)].Position = -1;
        return false;
    }
    const THexEditorCell c = GetCursorAtPos(b.Position, b.InCharField);
    DoMoveColRow(c.Col, c.Row, true, true);
    return true;
}

void TCustomHexEditor::ClearBookmarks()
{
    // Neither a repaint nor BookmarkChanged follows here, unlike in SetBookmarkValues.
    for (THexEditorBookmark &b : FBookmarks)
        b.Position = -1;
}

bool TCustomHexEditor::BookmarksFound() const
{
    return std::any_of(FBookmarks.begin(), FBookmarks.end(),
                       [](const THexEditorBookmark &B) { return B.Position != -1; });
}

// ---------------------------------------------------------------------------------------------
// Search

std::int64_t TCustomHexEditor::Find(const char16_t *aBuffer, std::int64_t aCount, std::int64_t aStart,
                                    std::int64_t aEnd, bool IgnoreCase)
{
    // A handler replaces the built-in search entirely, including its range checks. The result
    // stays -1 unless the handler sets it.
    if (OnFind) {
        std::int64_t found = -1;
        OnFind(this, aBuffer, aCount, aStart, aEnd, IgnoreCase, u'\0', found);
        return found;
    }
    const std::int64_t last = std::min(aEnd, DataSize() - 1);
    // aEnd is inclusive, so the pattern must fit into aStart to last. Passing this test also means
    // that the data is not empty, which the percentages below divide by.
    if (!aBuffer || aCount <= 0 || aStart < 0 || aStart + aCount > last + 1)
        return -1;
    // Only the data bytes go through the table; the pattern is compared as given. It must
    // therefore already be in the form in which the chosen table holds its characters.
    const TQEZFindTable &table = IgnoreCase ? FFindTableI : FFindTable;
    const bool progress = FFindProgress && OnProgress;
    const std::uint8_t *data = FDataStorage.Memory();
    // Where every byte stands for itself the bytes are searched as bytes, by the C library's
    // linear-time search (the same first hit), in windows when progress is to be reported.
    bool identity = true;
    for (int b = 0; b < 256 && identity; ++b)
        identity = table[std::size_t(b)] == char16_t(b);
    // A character above 255 equals no single byte and would be cut short in the byte needle, so
    // such a pattern takes the general search.
    for (std::int64_t k = 0; k < aCount && identity; ++k)
        identity = aBuffer[k] < 256;
    // With progress, a window is a five-hundredth of the data; otherwise one window covers
    // everything. A pattern longer than its window is left to the general search.
    const std::int64_t window = progress ? std::max<std::int64_t>(1, DataSize() / 500) : last + 1;
    if (identity && window >= aCount) {
        QByteArray needle(qsizetype(aCount), Qt::Uninitialized);
        for (std::int64_t k = 0; k < aCount; ++k)
            needle[qsizetype(k)] = char(aBuffer[k]);
        for (std::int64_t from = aStart; from + aCount <= last + 1; from += window) {
            if (progress) {
                bool cancel = false;
                OnProgress(this, THexEditorProgressKind::pkFind, FFilename,
                           std::uint8_t(std::lround(double(from) / double(DataSize()) * 100.0)), cancel);
            }
            // Each window reads aCount - 1 bytes into the next one, so a hit across the edge is
            // found. With a window of 100 and a pattern of 4, bytes 0 to 102 are read for starts 0
            // to 99, and the next window begins at start 100.
            const std::int64_t until = std::min(last + 1, from + window + aCount - 1);
            const void *hit = ::memmem(data + from, std::size_t(until - from), needle.constData(),
                                       std::size_t(aCount));
            if (hit)
                return static_cast<const std::uint8_t *>(hit) - data;
        }
        return -1;
    }
    // Which bytes stand for the pattern's first character: with exactly one, the scan for the next
    // possible start can skip through memory at once.
    int firstByte = -1;
    int firstCount = 0;
    for (int b = 0; b < 256; ++b)
        if (table[std::size_t(b)] == aBuffer[0]) {
            firstByte = b;
            ++firstCount;
        }
    // No byte maps to the first character, so no match can begin anywhere.
    if (firstCount == 0)
        return -1;
    // The longest proper border of every pattern prefix: after a partial match the comparison goes
    // on from there, so no byte is read twice and the first occurrence is the one found.
    std::vector<std::int64_t> border(std::size_t(aCount), 0);
    for (std::int64_t i = 1, k = 0; i < aCount; ++i) {
        // On a mismatch the next shorter border is tried until one can be extended. The pattern
        // "abab" gets the borders 0, 0, 1, 2.
        while (k > 0 && aBuffer[i] != aBuffer[k])
            k = border[std::size_t(k - 1)];
        if (aBuffer[i] == aBuffer[k])
            ++k;
        border[std::size_t(i)] = k;
    }
    const std::int64_t interval = std::max<std::int64_t>(1, DataSize() / 500);
    std::int64_t nextReport = aStart;
    std::int64_t i = aStart;
    std::int64_t k = 0;
    while (i <= last) {
        if (progress && i >= nextReport) {
            bool cancel = false;
            OnProgress(this, THexEditorProgressKind::pkFind, FFilename,
                       std::uint8_t(std::lround(double(i) / double(DataSize()) * 100.0)), cancel);
            nextReport = i + interval;
        }
        if (k == 0 && firstCount == 1) {
            // The skip stops at the next report position so that progress keeps coming through
            // long stretches without a hit. The report above has just moved nextReport beyond i,
            // so the length is always positive.
            const std::int64_t limit = progress ? std::min(last + 1, nextReport) : last + 1;
            const void *hit = std::memchr(data + i, firstByte, std::size_t(limit - i));
            if (!hit) {
                i = limit;
                continue;
            }
            i = static_cast<const std::uint8_t *>(hit) - data;
        }
        // After a partial match only k falls back; i stays and the same byte is compared again.
        // For "aab" in "aaab", the mismatch at i = 2 lowers k from 2 to 1, the byte then matches,
        // and the hit at i = 3 returns 1.
        if (table[data[i]] == aBuffer[k]) {
            if (k == aCount - 1)
                return i - aCount + 1;
            ++k;
            ++i;
        } else if (k > 0)
            k = border[std::size_t(k - 1)];
        else
            ++i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Two views of one data

void TCustomHexEditor::SyncView(TCustomHexEditor *ASource, std::int64_t ASyncOffset)
{
    // Stops the two views from answering each other's changes without end: while either one is
    // being synchronised, a further call does nothing.
    if (!ASource || FIsViewSyncing || ASource->FIsViewSyncing)
        return;
    FIsViewSyncing = true;
    const TCleanup guard([this] { FIsViewSyncing = false; });
    const std::int64_t top = std::max<std::int64_t>(DataSize() - 1, 0);
    const std::int64_t sourceCaret = ASource->GetPositionAtCursor(ASource->FCol, ASource->FRow);
    // With equal layouts and no offset, cells mean the same in both views, so scrolling and caret
    // are copied directly. The caret move must not scroll, or it could undo the copied top row.
    if (ASource->FBytesPerRow == FBytesPerRow && ASource->FBytesPerColumn == FBytesPerColumn &&
        ASource->FBytesPerUnit == FBytesPerUnit && ASyncOffset == 0 && sourceCaret < DataSize()) {
        SetTopRow(ASource->FTopRow);
        SetLeftCol(ASource->FLeftCol);
        DoMoveColRow(ASource->FCol, ASource->FRow, true, false);
    } else if (!ASource->CellRect(ASource->FCol, ASource->FRow).isEmpty()) {
        // The source caret is on screen, so this view follows the caret: its position is shifted
        // by the offset, kept inside the data and scrolled into view.
        const std::int64_t p = std::clamp<std::int64_t>(sourceCaret + ASyncOffset, 0, top);
        const THexEditorCell c = GetCursorAtPos(p, ASource->InCharField());
        DoMoveColRow(c.Col, c.Row, true, true);
        SetLeftCol(ASource->FLeftCol);
    } else {
        // The source caret is scrolled out of sight, so the top left positions are aligned
        // instead. The caret keeps its row here and is not scrolled to, which would move the view
        // away again.
        bool inChars = false;
        const std::int64_t p =
            std::clamp<std::int64_t>(ASource->GetTopLeftPosition(inChars) + ASyncOffset, 0, top);
        const THexEditorCell c = GetCursorAtPos(p, inChars);
        SetTopRow(c.Row);
        DoMoveColRow(c.Col, FRow, true, false);
        SetLeftCol(ASource->FLeftCol);
    }
    // The selection comes last because the caret moves above may reset it. The lower bound is
    // passed first, so the copy runs forwards even if the source was selected backwards.
    if (ASource->HasSelection())
        SelectRange(std::clamp<std::int64_t>(ASource->FSelectionStart + ASyncOffset, 0, top),
                    std::clamp<std::int64_t>(ASource->FSelectionEnd + ASyncOffset, 0, top));
    else if (HasSelection())
        ResetSelection(true);
}

// ---------------------------------------------------------------------------------------------
// Mouse

THexEditorCell TCustomHexEditor::GetMouseCell(int &AX, int &AY) const
{
    THexEditorCell cell = CellAt(AX, AY);
    // In insert mode the caret belongs between cells, so a click is moved to the nearer cell edge.
    // Otherwise, and on headers, the cell hit is used as it is.
    if (!InsertMode() || cell.Col < 2 || cell.Row < 2)
        return cell;
    const QRect r = CellRect(cell.Col, cell.Row);
    if (r.isEmpty())
        return cell;
    const bool lastCol = cell.Col == FColCount - 1;
    const bool lastNibble = IsLastNibbleColumn(cell.Col);
    const int half = FCharWidth / 2;
    // The right half of a cell means the place before the next one. AX moves along so that the
    // caller's coordinates match the returned cell.
    if (AX >= r.left() + half && !lastCol && !lastNibble) {
        ++cell.Col;
        AX = r.right() + 1;
    } else if ((lastCol || lastNibble) && AX - r.left() > half && cell.Row + 1 < FRowCount) {
        // Behind the last cell of a field, the nearest place is the start of the next row in the
        // same field: column 2 for digits, FBytesPerRowDuplicate + 3 for characters.
        cell.Col = lastCol ? FBytesPerRowDuplicate + 3 : 2;
        ++cell.Row;
        const QRect next = CellRect(cell.Col, cell.Row);
        // The next row may lie outside the view and have no rectangle. AX then stays, and AY moves
        // down by one character height.
        AX = next.isEmpty() ? AX : next.left();
        AY = next.isEmpty() ? AY + FCharHeight : next.top();
    }
    return cell;
}

void TCustomHexEditor::mousePressEvent(QMouseEvent *AEvent)
{
    // A selection mode left from before must be off while the caret moves to the pressed cell, or
    // that move would extend the old selection.
    FIsSelecting = false;
    FMouseUpCanResetSelection = false;
    const bool left = AEvent->button() == Qt::LeftButton;
    FLeftButtonHeld = left;
    FShiftHeld = AEvent->modifiers() & Qt::ShiftModifier;
    int x = int(AEvent->position().x());
    int y = int(AEvent->position().y());
    const THexEditorCell cell = left ? GetMouseCell(x, y) : CellAt(x, y);
    const bool dataCell = cell.Col >= 2 && cell.Row >= 2;
    const bool overSelection = dataCell && cell.Col != FBytesPerRowDuplicate + 2 && HasSelection() &&
                               IsSelected(GetPositionAtCursor(cell.Col, cell.Row));
    // A press inside the selection leaves caret and selection alone for now; the release decides
    // whether it was a plain click.
    const bool baseSees = !overSelection && dataCell;
    try {
        if (baseSees)
            DoMoveColRow(cell.Col, cell.Row, true, true);
        if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        if (left) {
            if (!overSelection && dataCell) {
                ResetSelection(true);
                if (AEvent->type() != QEvent::MouseButtonDblClick) {
                    // Set only after the caret has reached the pressed cell, which thus becomes
                    // the anchor for the drag. A double click starts no drag.
                    FIsSelecting = true;
                    FDragSelecting = true;
                }
            } else if (overSelection) {
                FMouseDownColumn = cell.Col;
                FMouseDownRow = cell.Row;
                FMouseUpCanResetSelection = true;
            }
        }
    } catch (const Exception &E) {
        // Exceptions are shown here because Qt does not support them passing through its event
        // loop.
        ShowError(E.Message());
    }
    if (!baseSees && OnMouseDown && hasFocus())
        OnMouseDown(this, AEvent->button(), ShiftStateFromQt(AEvent->modifiers(), AEvent->buttons()), x, y);
    AEvent->accept();
}

void TCustomHexEditor::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // Qt delivers the second press of a double click only to this handler. The event keeps its
    // type, by which mousePressEvent recognises it.
    mousePressEvent(AEvent);
}

void TCustomHexEditor::mouseMoveEvent(QMouseEvent *AEvent)
{
    int x = int(AEvent->position().x());
    int y = int(AEvent->position().y());
    if (AEvent->buttons() == Qt::LeftButton && FDragSelecting) {
        // CheckSelectCell keeps the selection only while Shift or this flag is set, so it is set
        // before each move of a drag.
        FLeftButtonHeld = true;
        const THexEditorCell cell = GetMouseCell(x, y);
        if (cell.Col >= 2 && cell.Row >= 2)
            DoMoveColRow(cell.Col, cell.Row, true, true);
        if (y < FRulerRowHeight || y >= viewport()->height()) {
            // Starting a running timer would restart its interval, and steady mouse movement could
            // then hold off scrolling altogether.
            if (!FAutoScrollTimer.isActive())
                FAutoScrollTimer.start(100, this);
        } else
            FAutoScrollTimer.stop();
    }
    if (FMouseUpCanResetSelection) {
        int mx = int(AEvent->position().x());
        int my = int(AEvent->position().y());
        const THexEditorCell cell = GetMouseCell(mx, my);
        // Once the mouse leaves the pressed cell, releasing it no longer counts as a click that
        // drops the selection.
        if (cell.Col != FMouseDownColumn || cell.Row != FMouseDownRow)
            FMouseUpCanResetSelection = false;
    }
    const THexEditorCell over = CellAt(int(AEvent->position().x()), int(AEvent->position().y()));
    const bool fixed = over.Col < 2 || over.Row < 2;
    const bool overSelection = !fixed && HasSelection() && IsSelected(GetPositionAtCursor(over.Col, over.Row));
    viewport()->setCursor(AEvent->buttons() == Qt::NoButton && (overSelection || fixed) ? Qt::ArrowCursor
                                                                                         : Qt::IBeamCursor);
}

void TCustomHexEditor::mouseReleaseEvent(QMouseEvent *AEvent)
{
    int x = int(AEvent->position().x());
    int y = int(AEvent->position().y());
    const THexEditorCell cell = GetMouseCell(x, y);
    FDragSelecting = false;
    FAutoScrollTimer.stop();
    // Cleared before the caret move below, so that move follows the rules of a plain one.
    FLeftButtonHeld = false;
    if (FMouseUpCanResetSelection) {
        FMouseUpCanResetSelection = false;
        ResetSelection(true);
        if (cell.Col >= 2 && cell.Row >= 2)
            DoMoveColRow(cell.Col, cell.Row, true, true);
    }
    AEvent->accept();
}

void TCustomHexEditor::wheelEvent(QWheelEvent *AEvent)
{
    if (AEvent->modifiers() != Qt::NoModifier) {
        QAbstractScrollArea::wheelEvent(AEvent);
        return;
    }
    const int delta = AEvent->angleDelta().y();
    if (delta == 0) {
        AEvent->ignore();
        return;
    }
    const std::int64_t visible = VisibleRowCount();
    // A wheel step scrolls one page less one row, so a row of context remains: with 20 visible
    // rows, top row 2 becomes 21, the last row shown before.
    if (delta < 0)
        SetTopRow(std::min(std::max<std::int64_t>(FRowCount - visible, 2), FTopRow + visible - 1));
    else
        SetTopRow(std::max<std::int64_t>(2, FTopRow - visible + 1));
    // The caret keeps its cell while the view scrolls, so its place on screen has to be worked out
    // again.
    UpdateCaret();
    AEvent->accept();
}

void TCustomHexEditor::timerEvent(QTimerEvent *AEvent)
{
    if (AEvent->timerId() == FCaretTimer.timerId()) {
        FCaretBlinkOn = !FCaretBlinkOn;
        if (FCaretPoint.x() >= 0)
            viewport()->update(QRect(FCaretPoint, QSize(std::max(2, FCharWidth), std::max(2, FCharHeight))));
        return;
    }
    if (AEvent->timerId() == FAutoScrollTimer.timerId()) {
        if (!FDragSelecting) {
            FAutoScrollTimer.stop();
            return;
        }
        // Qt sends no move events while the mouse rests outside the view, so the timer asks for
        // the pointer position itself.
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        FLeftButtonHeld = true;
        // Each tick scrolls one row and puts the caret in the row at that edge. The move passes
        // CheckSelectCell like any other, which extends the selection.
        if (p.y() < FRulerRowHeight && FTopRow > 2) {
            SetTopRow(FTopRow - 1);
            DoMoveColRow(FCol, FTopRow, true, false);
        } else if (p.y() >= viewport()->height() && FTopRow + VisibleRowCount() < FRowCount) {
            SetTopRow(FTopRow + 1);
            DoMoveColRow(FCol, FTopRow + VisibleRowCount() - 1, true, false);
        }
        return;
    }
    QAbstractScrollArea::timerEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and input method

namespace {

// The keys of the hex view's own table: they reach the view even where the window binds them.
bool HexViewOwnsKey(std::uint16_t AKey, TShiftState AShift)
{
    // The shift state can hold more than these three keys, so the rest is masked out before the
    // exact comparisons.
    const TShiftState modifiers = AShift * ssCtrlShiftAlt;
    switch (AKey) {
    case VK_BACK:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
        return !modifiers.Contains(TShiftStateItem::ssAlt);
    case VK_INSERT:
        return modifiers == ssNone;
    case VK_TAB:
        return modifiers == ssNone || modifiers == ssShiftOnly;
    case 'T':
        return modifiers == ssCtrlOnly;
    default:
        return AKey >= '1' && AKey <= '9' && (modifiers == ssCtrlOnly || modifiers == ssCtrlShift);
    }
}

} // namespace

bool TCustomHexEditor::event(QEvent *AEvent)
{
    // Qt asks here before it runs a shortcut. Accepting makes the key arrive as an ordinary key
    // press, so typed characters and the view's own keys are not taken by window shortcuts.
    if (AEvent->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        const TVirtualKeyStroke stroke = KeyEventToVirtualKey(*key);
        const bool typing = !key->text().isEmpty() && key->text()[0].unicode() >= 32 &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (HexViewOwnsKey(stroke.Key, stroke.Shift) || typing) {
            AEvent->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(AEvent);
}

bool TCustomHexEditor::focusNextPrevChild(bool ANext)
{
    // Returning false makes Qt pass Tab on to keyPressEvent instead of moving the focus.
    if (FWantTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(ANext);
}

void TCustomHexEditor::keyPressEvent(QKeyEvent *AEvent)
{
    const TVirtualKeyStroke stroke = KeyEventToVirtualKey(*AEvent);
    FShiftHeld = AEvent->modifiers() & Qt::ShiftModifier;
    try {
        if (stroke.Key != 0)
            KeyDown(stroke.Key, stroke.Shift);
        const bool ctrl = stroke.Shift.Contains(TShiftStateItem::ssCtrl);
        const bool alt = stroke.Shift.Contains(TShiftStateItem::ssAlt);
        // Ctrl alone suppresses text, but Ctrl with Alt lets it through, since AltGr is reported
        // that way on some keyboards. Character 127, which the Delete key can produce, is dropped
        // below.
        if (!(ctrl && !alt) && !(AEvent->modifiers() & Qt::MetaModifier))
            for (const QChar c : AEvent->text())
                if (c.unicode() != 127)
                    TypeChar(c);
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
    // Shift counts only during this key press; a later move from code would otherwise keep the
    // selection.
    FShiftHeld = false;
    AEvent->accept();
}

void TCustomHexEditor::inputMethodEvent(QInputMethodEvent *AEvent)
{
    try {
        // Only finished text is entered. Text still being composed is not shown or stored.
        for (const QChar c : AEvent->commitString())
            TypeChar(c);
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
    AEvent->accept();
}

QVariant TCustomHexEditor::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
    switch (AQuery) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // Input methods place their candidate window by this rectangle, so it follows the caret
        // and is never empty.
        return QRect(FCaretPoint, QSize(std::max(1, FCharWidth), std::max(1, FCharHeight)));
    default:
        return QAbstractScrollArea::inputMethodQuery(AQuery);
    }
}
