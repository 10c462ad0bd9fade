// Extra carets, their blink timer, and sync edit: the start and end of a sync edit and the search
// for the other occurrences of the edited word.

#include "editor/control/Wrenpad.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

namespace {

// Orders carets by row and then by column. Carets at the same place compare as neither before the
// other, which std::upper_bound in AddCaret needs.
bool CompareMultiCarets(const TWrenpadMultiCaretRecord &A, const TWrenpadMultiCaretRecord &B)
{
    if (A.ViewPosition.Row != B.ViewPosition.Row)
        return A.ViewPosition.Row < B.ViewPosition.Row;
    return A.ViewPosition.Column < B.ViewPosition.Column;
}

} // namespace

void TCustomWrenpad::AddCaret(const TWrenpadViewPosition &AViewPosition)
{
    // The row check below reads FLineNumbers.Count, so the cache has to be made first. With a
    // count of zero, row 1 still passes.
    CreateLineNumbersCache(false);
    if (AViewPosition.Row < 1 || AViewPosition.Row > qMax(1, FLineNumbers.Count))
        return;
    if (FMultiEdit.Carets.empty()) {
        FMultiEdit.Draw = true;
        FMultiEdit.SelectionAvailable = false;
        // The timer is made and connected once and used again by later sets of carets. A second
        // connection would flip the phase twice per tick, and the carets would not seem to blink.
        if (!FMultiEdit.Timer) {
            FMultiEdit.Timer = new TWrenpadTimer(this);
            connect(FMultiEdit.Timer, &QTimer::timeout, this, [this] { OnMultiCaretTimer(); });
        }
        // The carets change phase at every half of the system's flash cycle, as the caret does.
        FMultiEdit.Timer->SetInterval(qMax(1, QGuiApplication::styleHints()->cursorFlashTime() / 2));
        FMultiEdit.Timer->SetEnabled(true);
    }
    TWrenpadMultiCaretRecord record{AViewPosition};
    if (!FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine)) {
        // Without soPastEndOfLine the column stops just after the last character: on a line of
        // expanded length 5, column 9 becomes 6. A row with no line behind it counts as length 0
        // and gives column 1.
        const int line = RowToLineNumber(AViewPosition.Row) - 1;
        const int length = line >= 0 && line < FLines->Count() ? FLines->GetExpandedStringLength(line) : 0;
        record.ViewPosition.Column = qMin(record.ViewPosition.Column, length + 1);
    }
    record.ViewPosition.Column = qMax(1, record.ViewPosition.Column);
    // Compared after the column was limited, so two positions past the end of one short line give
    // one caret.
    for (const TWrenpadMultiCaretRecord &caret : FMultiEdit.Carets)
        if (caret.ViewPosition == record.ViewPosition)
            return;
    // Inserting at the sorted place keeps the list in order, so back() is the lowest caret, from
    // which AddMultipleCarets goes on.
    const auto at = std::upper_bound(FMultiEdit.Carets.begin(), FMultiEdit.Carets.end(), record, CompareMultiCarets);
    FMultiEdit.Carets.insert(at, record);
    HideCaret();
}

// Puts carets in one column on the rows between the last caret, or the main caret if there are no
// others, and the given row. From row 3, column 5 to row 6, rows 3 to 6 get a caret at column 5.
// The column of AViewPosition is not used.
void TCustomWrenpad::AddMultipleCarets(const TWrenpadViewPosition &AViewPosition)
{
    CreateLineNumbersCache(false);
    if (FViewPosition.Row > qMax(1, FLineNumbers.Count))
        return;
    // A copy, because AddCaret inserts into the list during the loop.
    const TWrenpadViewPosition from =
        FMultiEdit.Carets.empty() ? FViewPosition : FMultiEdit.Carets.back().ViewPosition;
    const int first = qMin(from.Row, AViewPosition.Row);
    const int last = qMax(from.Row, AViewPosition.Row);
    for (int row = first; row <= last; ++row)
        AddCaret({from.Column, row});
}

void TCustomWrenpad::OnMultiCaretTimer()
{
    FMultiEdit.Draw = !FMultiEdit.Draw;
    Repaint();
}

void TCustomWrenpad::SyncEditChanged()
{
    TWrenpadSyncEdit &sync = *FSyncEdit;
    sync.ClearSyncItems();
    if (sync.Visible()) {
        FWordWrap->SetActive(false);
        if (SelectionAvailable() && IsWordSelected()) {
            // Everything typed while sync edit is on undoes in one step.
            if (!sync.InEditor) {
                // InEditor keeps the block from being begun again when another word is selected.
                // The branch for a hidden sync edit ends it under the same flag, so begin and end
                // stay paired.
                FUndoList->BeginBlock();
                sync.InEditor = true;
            }
            const TWrenpadTextPosition start = SelectionStartPosition();
            const TWrenpadTextPosition end = SelectionEndPosition();
            sync.EditBeginPosition = start;
            sync.EditEndPosition = end;
            sync.EditWidth = end.Char - start.Char;
            FindWords(SelectedText(), sync.SyncItems, sync.Options().Contains(TWrenpadSyncEditOption::seCaseSensitive),
                      true);
            // The edited word itself is not one of its other occurrences. With a block chosen
            // before, matches outside it go too.
            std::erase_if(sync.SyncItems, [&sync](const TWrenpadTextPosition &APosition) {
                return APosition == sync.EditBeginPosition ||
                       (sync.BlockSelected && !sync.IsTextPositionInBlock(APosition));
            });
        } else if (!SelectionAvailable()) {
            sync.Abort();
        } else {
            // A selection that is not a word becomes the block that limits the search. Its ends
            // are read before the selection is collapsed to the caret below.
            sync.BlockSelected = true;
            sync.BlockBeginPosition = SelectionStartPosition();
            sync.BlockEndPosition = SelectionEndPosition();
            sync.Abort();
            const TWrenpadTextPosition caret = TextPosition();
            SetTextPositionAndSelection(caret, caret, caret);
        }
    } else {
        sync.BlockSelected = false;
        if (sync.InEditor) {
            sync.InEditor = false;
            FUndoList->EndBlock();
        }
    }
    Repaint();
}
