// Undo and redo: groups of recorded changes applied in either direction, each applied item leaving
// its mirror on the other list; and the text primitives through which every command changes text.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Utils.h"

#include <algorithm>

namespace {

using Reason = TWrenpadChangeReason;
using Mode = TWrenpadSelectionMode;

using TPieces = TWrenpadTextPieces;

// Callers count on at least one text, and on one more text than there are breaks: "a\nb" gives two
// texts and one break.
TPieces SplitPieces(const QString &AText)
{
    return TWrenpadTextPieces::Split(AText);
}

// The text the pieces were cut from.
QString PiecesText(const TPieces &APieces)
{
    // Prepared pieces can hold only the first and the last line in Texts, with the lines between
    // in Middle, so the loop needs the plain form, where text i is followed by break i.
    const TPieces pieces = APieces.Unprepared();
    QString text;
    for (qsizetype i = 0; i < pieces.Texts.size(); ++i) {
        text += pieces.Texts[i];
        // The last text has no break after it, so there is one entry fewer in Breaks. In a pair,
        // first stands for CR and second for LF; both set give "\r\n".
        if (std::size_t(i) < pieces.Breaks.size()) {
            if (pieces.Breaks[std::size_t(i)].first)
                text += u'\r';
            if (pieces.Breaks[std::size_t(i)].second)
                text += u'\n';
        }
    }
    return text;
}

// These three reasons are undone by taking the recorded range out and redone by putting it back.
// The mirror item keeps the exact reason, so a paste is still a paste after a round trip.
bool IsInsertReason(Reason AReason)
{
    return AReason == Reason::crInsert || AReason == Reason::crPaste || AReason == Reason::crDragDropInsert;
}

} // namespace

// Undo and redo

void TCustomWrenpad::ApplyUndoGroup(TWrenpadUndoList &AList, void (TCustomWrenpad::*AApplyItem)())
{
    // Block number, reason and text are read before the first item is applied, since applying pops
    // it from the list. The block number stays that of the first item for the whole group.
    const int firstBlock = AList.LastChangeBlockNumber();
    Reason reason = AList.LastChangeReason();
    const QString firstText = AList.LastChangeString();
    bool isPaste = reason == Reason::crPaste;
    if (!AList.CanUndo())
        return;
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    const bool group = FUndo->Options().Contains(TWrenpadUndoOption::uoGroupUndo);
    bool more = false;
    do {
        (this->*AApplyItem)();
        const TWrenpadUndoItem *next = AList.PeekItem();
        more = false;
        // An item joins the group when it shares a non-zero block number with the first one,
        // whatever its reason. Block 0 means no block: such items join only while the reason stays
        // that of the item just applied. Delete, insert and selection recorded in block 7 go as
        // one step, while an insert and a delete in block 0 take two.
        if (next && group)
            more = (isPaste && AList.LastChangeString() == firstText) ||
                   (next->ChangeReason() == reason && next->ChangeBlockNumber() == firstBlock) ||
                   (next->ChangeBlockNumber() != 0 && next->ChangeBlockNumber() == firstBlock);
        // The comparison moves along with the list: the next round tests against the item it has
        // just applied, not against the first of the group.
        if (next) {
            reason = next->ChangeReason();
            isPaste = reason == Reason::crPaste;
        }
    } while (more);
}

void TCustomWrenpad::DoUndo()
{
    if (GetReadOnly())
        return;
    // Trimming is off while the group is applied, otherwise trailing blanks that an item puts back
    // could be trimmed again at once. The cleanup turns it on only if it was on before.
    const bool trim = FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces);
    FOptions.Exclude(TWrenpadOption::eoTrimTrailingSpaces);
    BeginUpdate();
    TCleanup restore([this, trim] {
        if (trim)
            FOptions.Include(TWrenpadOption::eoTrimTrailingSpaces);
        EndUpdate();
    });
    // A group break lies on top of the group it closes, so it is moved across before the group is
    // undone. Undo list [items, break] becomes redo list [break, mirrored items], which leaves the
    // break beneath the items for DoRedo to find afterwards.
    if (FUndoList->LastChangeReason() == Reason::crGroupBreak) {
        FUndoList->PopItem();
        FRedoList->AddGroupBreak();
    }
    ApplyUndoGroup(*FUndoList, &TCustomWrenpad::UndoItem);
}

void TCustomWrenpad::DoRedo()
{
    if (GetReadOnly())
        return;
    BeginUpdate();
    const bool trim = FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces);
    FOptions.Exclude(TWrenpadOption::eoTrimTrailingSpaces);
    // Set up before the check for an empty redo list, so that the early return also restores the
    // option and closes the update.
    TCleanup restore([this, trim] {
        if (trim)
            FOptions.Include(TWrenpadOption::eoTrimTrailingSpaces);
        EndUpdate();
    });
    // The group break goes back only when there was something to redo.
    if (!FRedoList->CanUndo())
        return;
    ApplyUndoGroup(*FRedoList, &TCustomWrenpad::RedoItem);
    // The reverse of the order in DoUndo: the items are redone first, then the break beneath them
    // goes back on top of the undo list, closing the group as before.
    if (FRedoList->LastChangeReason() == Reason::crGroupBreak) {
        FRedoList->PopItem();
        FUndoList->AddGroupBreak();
    }
}

void TCustomWrenpad::UndoItem()
{
    ApplyItem(*FUndoList, false);
}

void TCustomWrenpad::RedoItem()
{
    ApplyItem(*FRedoList, true);
}

// Pops one item and applies it; UndoChange or RedoChange then adds the mirror to the other list.
// The local pointer owns the item for the whole call, which matters because both methods work with
// a reference to its text.
void TCustomWrenpad::ApplyItem(TWrenpadUndoList &AList, bool ARedo)
{
    const bool pastEndOfLine = FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine);
    const std::unique_ptr<TWrenpadUndoItem> item = AList.PopItem();
    if (!item)
        return;
    // The mode the change was made in must be active first: deleting a selection and reading its
    // text both go by the active mode, not by the mode stored in the item.
    FSelection->SetActiveMode(item->ChangeSelectionMode());
    IncPaintLock();
    ++FApplyingUndoItem;
    // Set before RedoChange adds anything to the undo list, so that the list can tell a redone
    // item from a new change.
    if (ARedo)
        FUndoList->SetInsideRedo(true);
    // Recorded positions may lie beyond the present end of a line, so the option is forced on for
    // the time of the change. It is turned off again only if it was off before.
    if (!pastEndOfLine)
        FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    TCleanup done([this, pastEndOfLine, ARedo] {
        --FApplyingUndoItem;
        // This inner cleanup is created before OnChange is called and runs after it. The handler
        // therefore sees FApplyingUndoItem already counted down, while the paint lock is still
        // held and the scroll option is still forced.
        TCleanup unlock([this, pastEndOfLine, ARedo] {
            if (!pastEndOfLine)
                FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, false);
            // Only undo can clear the modified state: the undo list must have no changes left, the
            // text must not have been saved in the meantime, and it must not have been modified
            // before the first recorded change.
            if (ARedo)
                FUndoList->SetInsideRedo(false);
            else if (!FFile.Saved && FUndoList->ChangeCount() == 0 && !FModifiedBeforeChanges)
                SetModified(false);
            DecPaintLock();
        });
        if (OnChange)
            OnChange(this);
    });
    if (ARedo)
        RedoChange(*item);
    else
        UndoChange(*item);
}

void TCustomWrenpad::UndoChange(const TWrenpadUndoItem &AItem)
{
    const Reason reason = AItem.ChangeReason();
    const TWrenpadTextPosition caret = AItem.ChangeCaretPosition();
    // A working copy, because SetSelectedTextPrimitive writes the end of an insertion back into
    // it. The mirrors of inserts and deletes therefore take the begin position from AItem again.
    TWrenpadTextPosition begin = AItem.ChangeBeginPosition();
    const TWrenpadTextPosition end = AItem.ChangeEndPosition();
    const Mode mode = AItem.ChangeSelectionMode();
    const int block = AItem.ChangeBlockNumber();
    const QString &text = AItem.ChangeString();
    if (IsInsertReason(reason)) {
        SetTextPositionAndSelection(caret, begin, end);
        // Has to be read before the primitive deletes the selection. It becomes the text of the
        // redo item, since the undo item of an insert need not hold the inserted text.
        const QString removed = RemovedSelectedText();
        SetSelectedTextPrimitive(mode, text, false, begin, block);
        DecCharacterCount(removed);
        FRedoList->AddChange(reason, caret, AItem.ChangeBeginPosition(), end, removed, mode, block);
    } else if (reason == Reason::crDelete) {
        // Lines may be missing between the end of the text and the place of the deletion. Empty
        // ones are added up to begin.Line; the insertion adds the line at begin.Line itself if
        // that is missing too.
        while (begin.Line > FLines->Count())
            FLines->Add(QString());
        // For a column block this moves begin to the top left corner and returns the left view
        // column. For other modes it leaves begin alone and returns 0, which lets the insertion
        // work out its own column.
        const int column = GetSelectionBlockCorners(mode, begin, end);
        // The selection is collapsed so that the primitive finds nothing to delete and only
        // inserts.
        FPosition.SelectionStart = FPosition.SelectionEnd = begin;
        SetSelectedTextPrimitive(mode, text, false, begin, block, column);
        IncCharacterCount(text);
        // The redo item carries no text: redoing a deletion reads what it removes from the
        // document again.
        FRedoList->AddChange(reason, caret, AItem.ChangeBeginPosition(), end, QString(), mode, block);
        SetTextPositionAndSelection(caret, AItem.ChangeBeginPosition(), end);
        EnsureCursorPositionVisible();
    } else if (reason == Reason::crLineBreak) {
        SetTextPosition(caret);
        if (begin.Line >= 0 && begin.Line < FLines->Count()) {
            // The recorded text is what followed the break, and it is joined to the line again
            // before end.Line is deleted. If the line has become shorter than the break position,
            // blanks fill the gap unless the text brings its own indentation: with "ab" and
            // begin.Char 5, 5 - 1 - 2 = 2 blanks are added.
            QString line = FLines->GetTextLines(begin.Line);
            if (begin.Char - 1 > line.size() && GetLeadingExpandedLength(text) == 0)
                line += QString(begin.Char - 1 - line.size(), u' ');
            FLines->SetStrings(begin.Line, line + text);
        }
        FLines->Delete(end.Line);
        FRedoList->AddChange(reason, caret, begin, end, QString(), mode, block);
    } else if (reason == Reason::crIndent) {
        // An indent item changes no text here. It brings back the caret and the selection, and
        // passes its values on unchanged, so redo can do the same.
        SetTextPositionAndSelection(caret, begin, end);
        FRedoList->AddChange(reason, caret, begin, end, text, mode, block);
    } else if (reason == Reason::crUnindent) {
        // The removed indentation goes back as a column block, one piece per line: at the line
        // start for a normal selection, otherwise at the leftmost of the two recorded ends. The
        // mirror keeps the text, because redo needs the length of each piece.
        const int column = mode == Mode::smNormal ? 1 : qMin(begin.Char, end.Char);
        InsertBlock({column, begin.Line}, {column, end.Line}, text, false);
        FRedoList->AddChange(reason, caret, begin, end, text, mode, block);
    } else if (reason == Reason::crCaret || reason == Reason::crMultiCaret) {
        ApplyCaretItem(AItem, *FRedoList);
    } else if (reason == Reason::crSelection) {
        // Undo collapses the selection to the recorded begin, while RedoChange sets caret, begin
        // and end in full; the mirror keeps all three for that.
        SetTextPositionAndSelection(begin, begin, begin);
        FRedoList->AddChange(reason, caret, begin, end, QString(), mode, block);
    }
}

void TCustomWrenpad::RedoChange(const TWrenpadUndoItem &AItem)
{
    const Reason reason = AItem.ChangeReason();
    const TWrenpadTextPosition caret = AItem.ChangeCaretPosition();
    TWrenpadTextPosition begin = AItem.ChangeBeginPosition();
    const TWrenpadTextPosition end = AItem.ChangeEndPosition();
    const Mode mode = AItem.ChangeSelectionMode();
    const int block = AItem.ChangeBlockNumber();
    const QString &text = AItem.ChangeString();
    if (IsInsertReason(reason)) {
        // Caret and selection are put back after the insertion, which would otherwise leave the
        // inserted text selected. Where the caret ends up is decided by other items, such as the
        // selection item that SetSelectedTextEmpty records last.
        const TWrenpadTextPosition oldCaret = TextPosition();
        const TWrenpadTextPosition oldStart = FPosition.SelectionStart;
        const TWrenpadTextPosition oldEnd = FPosition.SelectionEnd;
        // Begin is passed for both ends, so there is no selection for the primitive to delete and
        // the text goes in at begin.
        SetTextPositionAndSelection(caret, begin, begin);
        SetSelectedTextPrimitive(mode, text, false, begin, block);
        IncCharacterCount(text);
        // No text is stored, because UndoChange takes it from the document when it removes the
        // range.
        FUndoList->AddChange(reason, caret, AItem.ChangeBeginPosition(), end, QString(), mode, block);
        SetTextPosition(oldCaret);
        SetSelectionStartPosition(oldStart);
        SetSelectionEndPosition(oldEnd);
    } else if (reason == Reason::crDelete) {
        const TWrenpadTextPosition oldStart = FPosition.SelectionStart;
        const TWrenpadTextPosition oldEnd = FPosition.SelectionEnd;
        SetTextPositionAndSelection(caret, begin, end);
        // As when undoing an insert, the text is read before it is deleted, here to fill the undo
        // item, which needs it to put the deletion back.
        const QString removed = RemovedSelectedText();
        SetSelectedTextPrimitive(mode, text, false, begin, block);
        FPosition.SelectionEnd = end;
        DecCharacterCount(removed);
        FUndoList->AddChange(reason, caret, AItem.ChangeBeginPosition(), end, removed, mode, block);
        SetTextPosition(caret);
        SetSelectionStartPosition(oldStart);
        SetSelectionEndPosition(oldEnd);
    } else if (reason == Reason::crLineBreak) {
        // A break recorded below the last line is made again at the end of the text.
        if (FLines->Count() > 0 && begin.Line >= FLines->Count())
            begin = {FLines->StringLength(FLines->Count() - 1) + 1, FLines->Count() - 1};
        SetTextPositionAndSelection(begin, begin, begin);
        DoLineBreak(false);
    } else if (reason == Reason::crIndent) {
        SetTextPositionAndSelection(caret, begin, end);
        FUndoList->AddChange(reason, caret, begin, end, text, mode, block);
    } else if (reason == Reason::crUnindent) {
        const int column = mode == Mode::smNormal ? 1 : qMin(begin.Char, end.Char);
        TWrenpadTextPosition position{TextPosition().Char, begin.Line};
        SetTextPosition(position);
        const TPieces pieces = SplitPieces(text);
        for (qsizetype i = 0; i < pieces.Texts.size(); ++i) {
            const QString &piece = pieces.Texts[i];
            // Takes away as many characters as the recorded piece has, without comparing them: at
            // column 1 the piece "  " turns "  foo" into "foo". An empty piece leaves its line
            // alone, but the line still counts, so pieces and lines stay in step.
            if (!piece.isEmpty() && position.Line < FLines->Count()) {
                const QString line = FLines->GetTextLines(position.Line);
                FLines->SetStrings(position.Line,
                                   line.left(column - 1) + line.mid(column - 1 + piece.size()));
            }
            ++position.Line;
        }
        if (mode == Mode::smNormal) {
            // The start moves left by one tab width but not below 1, the end by the characters
            // really taken from the last line. With a width of 4, begin.Char 9 becomes 5; with a
            // last piece of two characters, end.Char 7 becomes 5.
            const TWrenpadTextPosition p{qMax(1, begin.Char - FTabs->Width()), begin.Line};
            SetTextPositionAndSelection(p, p, {end.Char - int(pieces.Texts.last().size()), end.Line});
        } else {
            SetTextPositionAndSelection(caret, begin, end);
        }
        FUndoList->AddChange(reason, caret, begin, end, text, mode, block);
    } else if (reason == Reason::crCaret || reason == Reason::crMultiCaret) {
        ApplyCaretItem(AItem, *FUndoList);
    } else if (reason == Reason::crSelection) {
        SetTextPositionAndSelection(caret, begin, end);
        FUndoList->AddChange(reason, caret, begin, end, QString(), mode, block);
    }
}

void TCustomWrenpad::ApplyCaretItem(const TWrenpadUndoItem &AItem, TWrenpadUndoList &AMirror)
{
    const TWrenpadTextPosition caret = AItem.ChangeCaretPosition();
    const TWrenpadTextPosition begin = AItem.ChangeBeginPosition();
    const TWrenpadTextPosition end = AItem.ChangeEndPosition();
    const Reason reason = AItem.ChangeReason();
    const int block = AItem.ChangeBlockNumber();
    if (reason == Reason::crCaret) {
        SetTextPosition(caret);
        // The selection ends are set after the caret, in the same order as where RedoChange
        // restores them. The mirror repeats the recorded positions rather than those found before
        // the move.
        SetSelectionStartPosition(begin);
        SetSelectionEndPosition(end);
        AMirror.AddChange(reason, caret, begin, end, QString(), FSelection->ActiveMode(), block);
        return;
    }
    // The extra carets move by the distance of the first one from the recorded caret.
    if (FMultiEdit.Carets.empty())
        return;
    // With the recorded caret at {5, 2} and the first caret now at {8, 4}, every caret moves by -3
    // characters and -2 lines. The distance is taken once, before the loop moves the first caret
    // too.
    const TWrenpadTextPosition first = ViewToTextPosition(FMultiEdit.Carets.front().ViewPosition);
    const int chars = caret.Char - first.Char;
    const int lines = caret.Line - first.Line;
    for (TWrenpadMultiCaretRecord &record : FMultiEdit.Carets) {
        const TWrenpadTextPosition position = ViewToTextPosition(record.ViewPosition);
        record.ViewPosition = TextToViewPosition({position.Char + chars, position.Line + lines});
    }
    // The mirror records where the first caret stood before the move, so applying it shifts all
    // carets back by the same distance.
    AMirror.AddChange(reason, first, begin, end, QString(), FSelection->ActiveMode(), block);
}

// Primitives

void TCustomWrenpad::SetSelectedTextPrimitive(TWrenpadSelectionMode ASelectionMode, const QString &AText,
                                              bool AAddToUndoList, TWrenpadTextPosition &ATextPosition,
                                              int AChangeBlockNumber, int AViewColumn,
                                              TWrenpadTextPieces *APieces)
{
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    // Two modes are at work: what is deleted follows the active selection mode, how the text goes
    // in follows ASelectionMode. AAddToUndoList matters only for column text; a caller that
    // inserts normal text records that text itself.
    TWrenpadTextPosition insert = ATextPosition;
    TWrenpadTextPosition start = SelectionStartPosition();
    TWrenpadTextPosition end = SelectionEndPosition();
    // Only what is reported as selected (and so was recorded as removed) is deleted: a column block
    // whose ends share their Char holds nothing.
    if (start != end && SelectionAvailable()) {
        if (FSelection->ActiveMode() == Mode::smColumn) {
            // The block between the two ends' view columns, as the selected text is taken; a text
            // goes in at its top left corner.
            const TWrenpadViewPosition startView = TextToViewPosition(start);
            const TWrenpadViewPosition endView = TextToViewPosition(end);
            const int left = qMin(startView.Column, endView.Column);
            const int right = qMax(startView.Column, endView.Column);
            for (int row = startView.Row; row <= endView.Row; ++row) {
                const TWrenpadTextPosition a = ViewToTextPosition({left, row});
                const TWrenpadTextPosition b = ViewToTextPosition({right, row});
                // Rows outside the text are skipped, and so are rows where both view columns fall
                // on the same character, as when one tab covers them.
                if (a.Line < 0 || a.Line >= FLines->Count() || b.Char <= a.Char)
                    continue;
                // Without tabs, view columns 3 to 6 of "abcdefgh" leave "ab" + "fgh". A line that
                // ends before the left column stays as it is.
                const QString line = FLines->GetTextLines(a.Line);
                if (a.Char - 1 < line.size())
                    FLines->SetStrings(a.Line, line.left(a.Char - 1) + line.mid(b.Char - 1));
            }
            // The left column replaces whatever view column the caller passed, so a column text
            // lands exactly where the deleted block stood.
            start = ViewToTextPosition({left, startView.Row});
            AViewColumn = left;
        } else if (FLines->Count() > 0) {
            const int last = FLines->Count() - 1;
            start.Line = qBound(0, start.Line, last);
            end.Line = qBound(0, end.Line, last);
            // Built before any line is deleted, while both indexes still hold. With "hello" and
            // "world", start {3, 0} and end {4, 1}, it is "he" + "ld", so one line "held" remains.
            const QString joined = FLines->GetTextLines(start.Line).left(start.Char - 1) +
                                   FLines->GetTextLines(end.Line).mid(end.Char - 1);
            // The end line's record stays: the joined line ends with its line break.
            if (end.Line > start.Line)
                FLines->DeleteLines(start.Line, end.Line - start.Line);
            FLines->SetStrings(start.Line, joined);
            if (OnAfterDeleteSelection)
                OnAfterDeleteSelection(this);
        }
        if (!AText.isEmpty())
            insert = start;
        else
            SetTextPosition(start);
    }
    // Prepared pieces take precedence over AText. When there is nothing to insert, the method ends
    // here, before the cleanup below exists, so ATextPosition keeps the caller's value.
    if (APieces ? APieces->IsEmpty() : AText.isEmpty()) {
        if (start != end)
            FPosition.SelectionStart = FPosition.SelectionEnd = start;
        ClearSelection();
        return;
    }
    if (SelectionAvailable())
        insert = start;
    const int firstLine = insert.Line;
    // Holds insert by reference because the insertion moves it to the end of the new text. On
    // leaving, after any trimming, the caret goes there and the caller gets the position; this
    // still happens inside the update.
    TCleanup place([this, &insert, &ATextPosition] {
        SetTextPosition(insert);
        ATextPosition = insert;
    });
    // Lines prepared without trailing blanks need no trim; the first and the last take text of
    // the line the insertion went into.
    const bool trimmed = APieces && APieces->Middle && APieces->MiddleTrimmed;
    // The result is the number of line breaks inserted, or for column text the number of lines
    // appended to the document. Column text is split anew by InsertColumnText, so prepared pieces
    // are joined first.
    const int count = ASelectionMode == Mode::smNormal
                          ? InsertNormalText(AText, insert, APieces)
                          : InsertColumnText(APieces ? PiecesText(*APieces) : AText, AAddToUndoList, insert,
                                             AChangeBlockNumber, AViewColumn);
    if (count > 0 && TrimsTrailingSpaces()) {
        if (trimmed) {
            TrimTrailingSpacesOfLine(firstLine);
            TrimTrailingSpacesOfLine(firstLine + count);
        } else {
            for (int line = firstLine; line <= firstLine + count; ++line)
                TrimTrailingSpacesOfLine(line);
        }
    }
}

int TCustomWrenpad::InsertNormalText(const QString &AText, TWrenpadTextPosition &AInsert,
                                     TWrenpadTextPieces *APieces)
{
    if (FLines->Count() == 0)
        FLines->Add(QString());
    // Missing lines are added until the target line exists, so the reads below have a valid index.
    while (AInsert.Line >= FLines->Count())
        FLines->Add(QString());
    AInsert.Line = qMax(0, AInsert.Line);
    AInsert.Char = qMax(1, AInsert.Char);
    const QString line = FLines->GetTextLines(AInsert.Line);
    QString left = line.left(AInsert.Char - 1);
    // The insertion point lies beyond the line's text and the gap is filled: "ab" with Char 6
    // needs 6 - 2 - 1 = 3 columns. Indentation text, which may hold tabs, is used only where
    // nothing but blanks stands before the point and tabs are not turned into spaces.
    if (left.size() + 1 < AInsert.Char) {
        const int gap = AInsert.Char - int(left.size()) - 1;
        QString fill;
        if (FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces) ||
            !IsOnlyWhitespaceBeforeChar(AInsert, line, int(line.size())))
            fill = QString(gap, u' ');
        else
            fill = GetIndentText(gap);
        // A tab fill takes fewer characters than the columns it fills: the fill is recorded where
        // it stands, and the text goes in after it.
        const TWrenpadTextPosition from{int(left.size()) + 1, AInsert.Line};
        left += fill;
        AInsert.Char = int(left.size()) + 1;
        AddInsertUndoChange(AInsert, from, AInsert, QString(), Mode::smNormal, 0);
    }
    // Taken only after a fill has corrected AInsert.Char; this is the rest of the line, which
    // moves behind the inserted text.
    const QString right = line.mid(AInsert.Char - 1);
    TPieces split;
    if (!APieces)
        split = SplitPieces(AText);
    // A reference to the caller's pieces, not a copy. Only Middle is moved out of them below;
    // Texts and Breaks are still read afterwards.
    const TPieces &pieces = APieces ? *APieces : split;
    const int breaks = int(pieces.Breaks.size());
    const int first = AInsert.Line;
    int lastLine = first;
    if (breaks == 0) {
        FLines->SetStrings(first, left + pieces.Texts.constFirst() + right);
    } else if (pieces.Middle && pieces.Middle->Count() == breaks - 1 && pieces.Texts.size() == 2) {
        // The lines between the first and the last are the prepared store's records, taken over.
        const std::shared_ptr<TWrenpadLines> middle = std::move(APieces->Middle);
        // Saved because this line is about to take the first break of the inserted text. Its own
        // break belongs to the last new line, which now holds the rest of the old line.
        const TWrenpadStringFlags flags = FLines->GetFlags(first);
        FLines->SetStrings(first, left + pieces.Texts.constFirst());
        FLines->ExcludeFlag(first, TWrenpadStringFlag::sfLineBreakCR);
        FLines->ExcludeFlag(first, TWrenpadStringFlag::sfLineBreakLF);
        if (pieces.Breaks.front().first)
            FLines->IncludeFlag(first, TWrenpadStringFlag::sfLineBreakCR);
        if (pieces.Breaks.front().second)
            FLines->IncludeFlag(first, TWrenpadStringFlag::sfLineBreakLF);
        lastLine = first + breaks;
        const QStringList last{pieces.Texts.constLast() + right};
        // The last line goes in first and the middle lines then push it down. With first 10 and 4
        // breaks, it enters at 11, the three middle lines take 11 to 13, and it ends at 14, which
        // is lastLine.
        FLines->InsertLines(first + 1, 1, true, &last);
        FLines->InsertLinesFrom(first + 1, *middle);
        if (flags.Contains(TWrenpadStringFlag::sfLineBreakCR))
            FLines->IncludeFlag(lastLine, TWrenpadStringFlag::sfLineBreakCR);
        if (flags.Contains(TWrenpadStringFlag::sfLineBreakLF))
            FLines->IncludeFlag(lastLine, TWrenpadStringFlag::sfLineBreakLF);
    } else {
        const TWrenpadStringFlags flags = FLines->GetFlags(first);
        FLines->SetStrings(first, left + pieces.Texts.first());
        QStringList added;
        for (int i = 1; i <= breaks; ++i)
            added << pieces.Texts[i];
        // Has to happen before InsertLines, which takes the list as it stands; the rest of the old
        // line thus ends up behind the last inserted text.
        added.last().append(right);
        FLines->InsertLines(first + 1, breaks, true, &added);
        for (int i = 0; i < breaks; ++i) {
            FLines->ExcludeFlag(first + i, TWrenpadStringFlag::sfLineBreakCR);
            FLines->ExcludeFlag(first + i, TWrenpadStringFlag::sfLineBreakLF);
            if (pieces.Breaks[std::size_t(i)].first)
                FLines->IncludeFlag(first + i, TWrenpadStringFlag::sfLineBreakCR);
            if (pieces.Breaks[std::size_t(i)].second)
                FLines->IncludeFlag(first + i, TWrenpadStringFlag::sfLineBreakLF);
        }
        // The last line ends as the line the text went into did.
        lastLine = first + breaks;
        if (flags.Contains(TWrenpadStringFlag::sfLineBreakCR))
            FLines->IncludeFlag(lastLine, TWrenpadStringFlag::sfLineBreakCR);
        if (flags.Contains(TWrenpadStringFlag::sfLineBreakLF))
            FLines->IncludeFlag(lastLine, TWrenpadStringFlag::sfLineBreakLF);
    }
    // Counted from the end of the line, which works for one line and for many: "ab" + "XY" + "cd"
    // has length 6, so 6 - 2 + 1 = 5, just before "cd".
    AInsert = {FLines->StringLength(lastLine) - int(right.size()) + 1, lastLine};
    // The selection is left around the inserted text, without the fill before it. Callers that
    // want only a caret have to collapse it.
    FPosition.SelectionStart = {int(left.size()) + 1, first};
    FPosition.SelectionEnd = AInsert;
    return breaks;
}

// Turns a view column into a character position, both counted from 1. With a tab four columns
// wide, columns 2 to 5 of "\tab" give character 2 and column 6 gives 3.
int TCustomWrenpad::CharAtColumn(const QString &ALine, int AColumn) const
{
    // A column inside a tab's expansion gives the character after the tab; past the line end each
    // column is one character.
    const int length = int(ALine.size());
    int current = 1;
    int character = 1;
    while (current < AColumn) {
        if (character <= length && ALine[character - 1] == u'\t')
            current += ExpandedWidthOfTab(current - 1);
        else
            ++current;
        ++character;
    }
    return character;
}

int TCustomWrenpad::InsertColumnText(const QString &AText, bool AAddToUndoList, TWrenpadTextPosition &AInsert,
                                     int AChangeBlockNumber, int AViewColumn)
{
    const TPieces pieces = SplitPieces(AText);
    const bool spaces = FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces);
    const int tabWidth = qMax(1, FTabs->Width());
    AInsert.Char = qMax(1, AInsert.Char);
    AInsert.Line = qMax(0, AInsert.Line);
    // Every piece goes to the same view column, whatever tabs stand before it on its line.
    const int column = AViewColumn > 0 ? AViewColumn
                                       : 1 + ExpandedColumnOf(AInsert.Line < FLines->Count()
                                                                  ? FLines->GetTextLines(AInsert.Line)
                                                                  : QString(),
                                                              AInsert.Char - 1);
    int appended = 0;
    // Start of the latest piece on its line; the final caret position is worked out from it after
    // the loop.
    int lastAt = AInsert.Char;
    for (qsizetype i = 0; i < pieces.Texts.size(); ++i) {
        const QString &piece = pieces.Texts[i];
        const int line = AInsert.Line;
        // Where the piece goes (an empty line takes it at its start) and what is recorded with it.
        int at = line < FLines->Count() ? CharAtColumn(FLines->GetTextLines(line), column) : column;
        if (!piece.isEmpty()) {
            int recorded = int(piece.size());
            QString text;
            if (line >= FLines->Count()) {
                // Lines appended past the end are recorded, so that undo takes them away again.
                auto append = [this, AAddToUndoList, AChangeBlockNumber, &appended](const QString &ALine) {
                    const int index = FLines->Count();
                    const TWrenpadTextPosition where{index > 0 ? FLines->StringLength(index - 1) + 1 : 1,
                                                     index};
                    FLines->Add(ALine);
                    ++appended;
                    if (AAddToUndoList) {
                        NoteUnchangedState();
                        FUndoList->AddChange(Reason::crLineBreak, where, where, where, QString(),
                                             Mode::smNormal, AChangeBlockNumber);
                    }
                };
                // Asked before any line is appended, since appending changes the count. Only a
                // line that lies further down than the next free one gets a fill up to the column.
                const bool pastEnd = line > FLines->Count();
                while (FLines->Count() < line)
                    append(QString());
                // The line just past the end takes the piece at its start, as an empty line does.
                const int gap = column - 1;
                QString fill;
                if (pastEnd)
                    fill = spaces ? QString(gap, u' ')
                                  : QString(gap / tabWidth, u'\t') + QString(gap % tabWidth, u' ');
                append(QString());
                text = fill + piece;
                at = 1;
                // Fill and piece are recorded as one insert from the line start: two tabs, two
                // blanks and "xy" make 6 characters.
                recorded = int(text.size());
            } else {
                text = FLines->GetTextLines(line);
                // "abc" with the piece at character 8 needs 8 - 1 - 3 = 4 blanks. They are
                // recorded as an insert of their own, from character 4 to 8, ahead of the piece.
                if (!text.isEmpty() && text.size() < at - 1) {
                    // The blanks that reach the column are recorded with the piece.
                    if (AAddToUndoList) {
                        const TWrenpadTextPosition from{int(text.size()) + 1, line};
                        AddInsertUndoChange(AInsert, from, {at, line}, QString(), FSelection->ActiveMode(),
                                            AChangeBlockNumber);
                    }
                    text += QString(at - 1 - text.size(), u' ') + piece;
                } else {
                    // An empty line gets no blanks and takes the piece at character 1. On a longer
                    // line the position stays as it is.
                    at = qMin(int(text.size()), at - 1) + 1;
                    text.insert(at - 1, piece);
                }
            }
            FLines->SetStrings(line, text);
            if (AAddToUndoList)
                AddInsertUndoChange(AInsert, {at, line}, {at + recorded, line}, QString(),
                                    FSelection->ActiveMode(), AChangeBlockNumber);
            // After a fill, at still points to the line start. It is moved to the piece itself: 6
            // recorded characters with a piece of 2 give 5.
            if (recorded != int(piece.size()))
                at = recorded - int(piece.size()) + 1;
        }
        lastAt = at;
        // An empty piece writes nothing but still uses up its line. After the last piece the line
        // is not advanced, so AInsert stays on the line that piece belongs to.
        if (i + 1 < pieces.Texts.size())
            ++AInsert.Line;
    }
    AInsert.Char = lastAt + int(pieces.Texts.last().size());
    return appended;
}

void TCustomWrenpad::InsertTextAtCaret(const QString &AText, TWrenpadTextPieces *APieces)
{
    // The caret is only the default place: if something is selected, it is deleted and the text
    // goes to its start. View column 0 means that column text takes its column from the insertion
    // point.
    TWrenpadTextPosition position = TextPosition();
    SetSelectedTextPrimitive(FSelection->ActiveMode(), AText, true, position, 0, 0, APieces);
}

void TCustomWrenpad::InsertBlock(const TWrenpadTextPosition &ABlockBeginPosition,
                                 const TWrenpadTextPosition &, const QString &AText, bool AAddToUndoList)
{
    // The caller's mode is set aside because the active mode is also what InsertColumnText stores
    // in undo items. With both selection ends at the block's begin, nothing is deleted.
    const TWrenpadSelectionMode mode = FSelection->ActiveMode();
    FPosition.SelectionStart = FPosition.SelectionEnd = ABlockBeginPosition;
    TWrenpadTextPosition position = ABlockBeginPosition;
    FSelection->SetActiveMode(Mode::smColumn);
    TCleanup restore([this, mode] { FSelection->SetActiveMode(mode); });
    SetSelectedTextPrimitive(Mode::smColumn, AText, AAddToUndoList, position, 0);
}

QString TCustomWrenpad::RemovedSelectedText()
{
    if (FSelection->ActiveMode() != Mode::smColumn)
        return SelectedText();
    // What a column deletion takes, row by row, without the blanks a copied block is padded with.
    if (!SelectionAvailable())
        return QString();
    // The same corners and columns as in the column deletion of SetSelectedTextPrimitive. The two
    // must agree, or undo would put back something other than what was deleted.
    const TWrenpadViewPosition startView = TextToViewPosition(SelectionStartPosition());
    const TWrenpadViewPosition endView = TextToViewPosition(SelectionEndPosition());
    const int left = qMin(startView.Column, endView.Column);
    const int right = qMax(startView.Column, endView.Column);
    QStringList rows;
    for (int row = startView.Row; row <= endView.Row; ++row) {
        const TWrenpadTextPosition a = ViewToTextPosition({left, row});
        const TWrenpadTextPosition b = ViewToTextPosition({right, row});
        if (a.Line < 0 || a.Line >= FLines->Count())
            continue;
        // A line too short to reach the block gives an empty row instead of none, so each row
        // returns to its own line. Columns 3 to 5 of "abcdef", "a" and "abcd" give "cd", "" and
        // "cd".
        rows << FLines->GetTextLines(a.Line).mid(a.Char - 1, qMax(0, b.Char - a.Char));
    }
    return rows.join(QStringLiteral("\r\n"));
}

int TCustomWrenpad::GetSelectionBlockCorners(TWrenpadSelectionMode AMode, TWrenpadTextPosition &ABegin,
                                             const TWrenpadTextPosition &AEnd)
{
    // A column block goes back from its top left corner, whichever corners its ends stand at; its
    // left column is kept as such, since a tab on the top line may cover it.
    if (AMode != Mode::smColumn || ABegin == AEnd)
        return 0;
    // With one end at row 2, column 9 and the other at row 5, column 3, ABegin moves to row 2,
    // column 3 and the result is 3.
    const TWrenpadViewPosition begin = TextToViewPosition(ABegin);
    const TWrenpadViewPosition end = TextToViewPosition(AEnd);
    const int left = qMin(begin.Column, end.Column);
    ABegin = ViewToTextPosition({left, qMin(begin.Row, end.Row)});
    return left;
}

void TCustomWrenpad::TrimTrailingSpacesOfLine(int ALine, bool AForce)
{
    // AForce passes over the option only; a line outside the text is still ignored.
    if (ALine < 0 || ALine >= FLines->Count() || (!AForce && !TrimsTrailingSpaces()))
        return;
    const QString &text = FLines->GetTextLines(ALine);
    if (text.isEmpty() || (text.back() != u' ' && text.back() != u'\t'))
        return;
    // A copy, because the line is replaced below and its removed tail is read after that.
    const QString line = text;
    const QString trimmed = TextTrimTrailingBlanks(line);
    if (trimmed.size() == line.size())
        return;
    FLines->SetStrings(ALine, trimmed);
    FTrimmedBlanks.push_back({ALine, int(trimmed.size()) + 1, line.mid(trimmed.size())});
}

void TCustomWrenpad::RecordTrimmedBlanks(const TWrenpadTextPosition &ACaret)
{
    // Recorded after the change that trimmed them, so that undo puts them back first.
    for (const TWrenpadTrimmedBlanks &blanks : FTrimmedBlanks)
        AddDeleteUndoChange(ACaret, {blanks.Char, blanks.Line},
                            {blanks.Char + int(blanks.Text.size()), blanks.Line}, blanks.Text,
                            Mode::smNormal);
    // Emptied so that the next change does not record the same blanks a second time.
    FTrimmedBlanks.clear();
}

void TCustomWrenpad::SetSelectedTextEmpty(const QString &AChangeString)
{
    auto replace = [this, &AChangeString] {
        // Everything about the selection is read before the insertion, which deletes it and moves
        // the caret. Undo meets the items in reverse: selection, trimmed blanks, insert, delete.
        const TWrenpadTextPosition start = SelectionStartPosition();
        const QString removed = RemovedSelectedText();
        const TWrenpadTextPosition caret = TextPosition();
        const TWrenpadTextPosition end = SelectionEndPosition();
        AddDeleteUndoChange(caret, start, end, removed, FSelection->ActiveMode(), 0);
        // Blanks left from earlier trimming are dropped, so that only those trimmed by this
        // insertion are recorded with it.
        FTrimmedBlanks.clear();
        InsertTextAtCaret(AChangeString);
        const TWrenpadTextPosition position = TextPosition();
        // A column insert records each of its lines itself.
        if (!AChangeString.isEmpty() && FSelection->ActiveMode() == Mode::smNormal)
            AddInsertUndoChange(start, start, position, QString(), Mode::smNormal, 0);
        RecordTrimmedBlanks(position);
        // Redo leaves the caret where the change left it, as after typing.
        FUndoList->AddChange(Reason::crSelection, position, position, position, QString(), Mode::smNormal, 0);
        // The insertion left its text selected; only the caret behind it should remain.
        FPosition.SelectionStart = FPosition.SelectionEnd = position;
    };
    // One undo step, also where the caller opened no block; the update closes after the block, so
    // that its end refreshes what the change affects.
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    if (FMultiEdit.SelectionAvailable) {
        // The carets are taken from last to first, so that with carets in text order a change does
        // not shift the places still to be handled.
        for (auto caret = FMultiEdit.Carets.rbegin(); caret != FMultiEdit.Carets.rend(); ++caret) {
            // A caret may stand on either side of its selection's start, so the two are put in
            // order. Both ends use the same line: each caret's selection covers part of one line.
            const int a = qMin(caret->ViewPosition.Column, caret->SelectionStart.Char);
            const int b = qMax(caret->ViewPosition.Column, caret->SelectionStart.Char);
            FPosition.SelectionStart = {a, caret->SelectionStart.Line};
            FPosition.SelectionEnd = {b, caret->SelectionStart.Line};
            SetTextPosition(FPosition.SelectionEnd);
            replace();
        }
    } else {
        replace();
    }
    if (OnAfterDeleteSelection)
        OnAfterDeleteSelection(this);
    EnsureCursorPositionVisible();
}
