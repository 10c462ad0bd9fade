// The hex editor's edits: the undo gate, the data operations, the text and hex views of the data,
// the clipboard, typing and the key table.

#include "app/documents/HexEditor.Editor.h"

#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.Utils.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

using F = THexEditorUndoFlag;

// The hourglass while a long edit runs (only where a GUI application shows cursors).
class THexEditWaitCursor
{
public:
    // Without a QGuiApplication (a console program, or no application object at all) the cast
    // gives null and no cursor is touched. The answer is kept in FActive, so the destructor
    // restores exactly when the constructor has set.
    THexEditWaitCursor() : FActive(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (FActive)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~THexEditWaitCursor()
    {
        if (FActive)
            QGuiApplication::restoreOverrideCursor();
    }
    // Qt keeps override cursors on a stack. A copy would pop it a second time and take away a
    // cursor that someone else had set.
    THexEditWaitCursor(const THexEditWaitCursor &) = delete;
    THexEditWaitCursor &operator=(const THexEditWaitCursor &) = delete;

private:
    bool FActive;
};

// Gives 0 to 15 for an ASCII hex digit of either case ('b' and 'B' both give 11) and -1 for
// anything else, which TypeHexDigit takes as an invalid key.
int HexEditDigitValue(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Undo gate and recording

bool TCustomHexEditor::CanCreateUndo(THexEditorUndoFlag AKind, std::int64_t ACount, std::int64_t AReplaceCount)
{
    // Over empty data there is nothing to change or remove, so at first just the kinds that bring
    // in data, and ufKindAllData, pass. Combined records get a second chance at the end.
    bool allowed = DataSize() > 0 || AKind == F::ufKindInsertBuffer || AKind == F::ufKindAppendBuffer ||
                   AKind == F::ufKindAllData;
    // With a fixed file size the kinds that can alter the length are refused, and a replacement
    // passes when both counts agree: 4 bytes for 4 is accepted, 4 for 3 is not. SetDataSize raises
    // FFixedFileSizeOverride around its own recording to get past this.
    if (allowed && FFixedFileSize && !FFixedFileSizeOverride) {
        switch (AKind) {
        case F::ufKindByteRemoved:
        case F::ufKindInsertBuffer:
        case F::ufKindAppendBuffer:
        case F::ufKindNibbleInsert:
        case F::ufKindNibbleDelete:
            allowed = false;
            break;
        case F::ufKindReplace:
            allowed = ACount == AReplaceCount;
            break;
        default:
            break;
        }
    }
    // A combined record groups records that are already stored, so it needs no data of its own. It
    // may be made after the last byte was deleted, provided the storage holds at least ACount
    // records.
    if (!allowed && AKind == F::ufKindCombined && ACount <= FUndoStorage->Count())
        allowed = true;
    return allowed;
}

// The gate that the edits pass before they touch a byte: a refused edit throws here with the data
// still unchanged, and a record is created while the old bytes are still in place. Keep that order
// in new edits. While the storage is inside an update (UpdateCount above 0) no record is created,
// but the gate is still tested and the data still counts as modified.
void TCustomHexEditor::RecordUndo(THexEditorUndoFlag AKind, std::int64_t APosition, std::int64_t ACount,
                                  std::int64_t AReplaceCount, const QString &ADescription)
{
    if (!CanCreateUndo(AKind, ACount, AReplaceCount))
        throw EHexEditor(QStringLiteral("Cannot update undo storage"));
    if (FUndoStorage->UpdateCount() == 0)
        FUndoStorage->CreateUndo(AKind, APosition, ACount, AReplaceCount, ADescription);
    FModified = true;
}

bool TCustomHexEditor::Undo()
{
    if (!FUndoStorage->CanUndo())
        return false;
    FUndoStorage->Undo();
    return true;
}

bool TCustomHexEditor::Redo()
{
    return FUndoStorage->Redo();
}

// A read-only view reports nothing to undo even when the storage holds records; CanRedo does the
// same for redo.
bool TCustomHexEditor::CanUndo() const
{
    return !FReadOnlyView && FUndoStorage->CanUndo();
}

bool TCustomHexEditor::CanRedo() const
{
    return !FReadOnlyView && FUndoStorage->CanRedo();
}

QString TCustomHexEditor::UndoDescription() const
{
    if (!FUndoStorage->CanUndo())
        return QStringLiteral("No undo");
    return FUndoStorage->Description();
}

void TCustomHexEditor::ResetUndo()
{
    FUndoStorage->Reset(true);
}

// Position and count describe the selected range. Over empty data this throws, since the gate does
// not let the selection kind through there.
void TCustomHexEditor::AddSelectionUndo(std::int64_t AStart, std::int64_t ACount)
{
    RecordUndo(F::ufKindSelection, AStart, ACount, 0);
}

// ACount is a number of undo records here, not of bytes; the gate compares it with the storage's
// count when the data is empty.
void TCustomHexEditor::CombineUndo(std::int64_t ACount, const QString &sDesc)
{
    RecordUndo(F::ufKindCombined, 0, ACount, 0, sDesc);
}

// ---------------------------------------------------------------------------------------------
// Data operations

void TCustomHexEditor::ChangeByte(std::uint8_t AOld, std::uint8_t ANew, std::int64_t APosition,
                                  const QString &ADesc)
{
    // Writing the same value is no edit: no record is made, the modified flag stays as it was and
    // Changed is not called.
    if (AOld == ANew)
        return;
    RecordUndo(F::ufKindBytesChanged, APosition, 1, 0, ADesc);
    *FDataStorage.GetAddress(APosition, 1) = ANew;
    // A changed mark is set in overwrite mode alone; in insert mode the byte is written without
    // one.
    if (!InsertMode())
        SetByteChanged(APosition, true);
    Invalidate();
    Changed();
}

// The two-byte counterpart of ChangeByte. AOld and ANew are character values, not bytes in storage
// order, and both bytes at APosition must lie inside the data, since GetAddress throws otherwise;
// TypeCharacter tests this before calling.
void TCustomHexEditor::ChangeWord(std::uint16_t AOld, std::uint16_t ANew, std::int64_t APosition,
                                  const QString &ADesc)
{
    if (AOld == ANew)
        return;
    RecordUndo(F::ufKindBytesChanged, APosition, 2, 0, ADesc);
    std::uint8_t *p = FDataStorage.GetAddress(APosition, 2);
    // Copied before the writes below, which go through the same pointer and would otherwise leave
    // nothing to compare with.
    const std::uint8_t oldBytes[2] = {p[0], p[1]};
    // The word in the byte order the character field shows.
    p[0] = FUnicodeBigEndian ? std::uint8_t(ANew >> 8) : std::uint8_t(ANew & 0xFF);
    p[1] = FUnicodeBigEndian ? std::uint8_t(ANew & 0xFF) : std::uint8_t(ANew >> 8);
    if (!InsertMode()) {
        // Each half is judged by itself. Going from 0x0041 to 0x0042 in little-endian order turns
        // 41 00 into 42 00, so the first byte is reported as changed and the second is not.
        SetByteChanged(APosition, p[0] != oldBytes[0]);
        SetByteChanged(APosition + 1, p[1] != oldBytes[1]);
    }
    Invalidate();
    Changed();
}

void TCustomHexEditor::DeleteSelection(const QString &AUndoDesc)
{
    if (DataSize() == 0)
        return;
    // Without a selection the single byte at the caret is taken. FSelectionEnd is inclusive while
    // InternalDelete takes an exclusive end: a selection of 4 to 6 gives a count of 3 and the call
    // deletes from 4 up to 7.
    const bool selected = HasSelection();
    const std::int64_t start = selected ? FSelectionStart : GetCursorPos();
    const std::int64_t count = selected ? FSelectionEnd - FSelectionStart + 1 : 1;
    RecordUndo(F::ufKindByteRemoved, start, count, 0, AUndoDesc);
    THexEditorCell cell{FCol, FRow};
    // With a selection, the cell handed to InternalDelete is that of the first removed byte, in
    // the field the caret is in; without one it is the present caret cell.
    if (selected)
        cell = GetCursorAtPos(start, InCharField());
    // The bytes behind the removed range get new offsets, so marks kept by offset no longer fit
    // from here on.
    TruncateModifiedBytes(start);
    InternalDelete(start, start + count, cell.Col, cell.Row);
    Changed();
}

// Deletes a whole unit of FBytesPerUnit bytes, aligned to a multiple of that size, either the one
// at the caret (Delete) or the one before it (Backspace). The gate throws for a fixed file size.
void TCustomHexEditor::DeleteUnitAtCaret(bool ABackward, const QString &ADesc)
{
    const std::int64_t u = FBytesPerUnit;
    // Rounded down to the unit's start: with 2-byte units, position 5 gives 4.
    const std::int64_t s = GetCursorPos() / u * u;
    if (!ABackward) {
        // From the caret itself: behind the last byte there is nothing to delete.
        const std::int64_t at = GetPositionAtCursor(FCol, FRow) / u * u;
        if (at >= DataSize())
            return;
        // The last unit may be incomplete: with 7 bytes and 2-byte units, deleting at 6 takes one
        // byte.
        const std::int64_t n = std::min(u, DataSize() - at);
        RecordUndo(F::ufKindByteRemoved, at, n, 0, ADesc);
        InternalDelete(at, at + n, FCol, FRow);
        Changed();
        return;
    }
    std::int64_t e = s;
    std::int64_t n = u;
    // In insert mode the caret can stand behind the last byte, so the end of the range comes from
    // the caret cell itself.
    if (InsertMode() && !HasSelection()) {
        const std::int64_t q = GetPositionAtCursor(FCol, FRow);
        // Behind an incomplete last unit one byte goes at a time. With 7 bytes, 2-byte units and
        // the caret at 7, byte 6 is removed; with 8 bytes and the caret at 8, the whole unit 6 to
        // 7 is.
        if (q == DataSize() && DataSize() % u != 0) {
            e = q;
            n = 1;
        } else
            e = q / u * u;
    }
    // At the start of the data there is no complete unit before the caret, so the method leaves
    // without a record.
    if (e <= 0 || e - n < 0)
        return;
    RecordUndo(F::ufKindByteRemoved, e - n, n, 0, ADesc);
    InternalDelete(e - n, e, FCol, FRow);
    // When the range ended at the start of the caret's unit, the caret follows to where the
    // removed bytes began. Otherwise it is placed one column on, as long as that column exists.
    if (e == s)
        Seek(e - n, 0);
    else if (FCol + 1 < FColCount)
        DoMoveColRow(FCol + 1, FRow, true, true);
    Changed();
}

void TCustomHexEditor::InsertBuffer(const void *ABuffer, std::int64_t ASize, std::int64_t APosition,
                                    const QString &AUndoDesc, bool AMoveCursor)
{
    // An empty buffer is dropped before the position is looked at, so it never throws.
    if (ASize <= 0)
        return;
    // A position equal to the data size is valid and inserts behind the last byte.
    if (APosition < 0 || APosition > DataSize())
        throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
    RecordUndo(F::ufKindInsertBuffer, APosition, ASize, 0, AUndoDesc);
    InternalInsertBuffer(ABuffer, ASize, APosition);
    TruncateModifiedBytes(APosition);
    // An enabled control shows the new bytes selected: 4 bytes inserted at 10 select 10 to 13. The
    // selection is set again after the caret move, so that it covers them however the move left
    // it.
    if (isEnabled()) {
        SetSelection(APosition, APosition, APosition + ASize - 1);
        if (AMoveCursor) {
            const THexEditorCell c = GetCursorAtPos(APosition + ASize - 1, InCharField());
            DoMoveColRow(c.Col, c.Row, true, true);
            SetSelection(APosition, APosition, APosition + ASize - 1);
        }
    }
    Invalidate();
    Changed();
}

void TCustomHexEditor::AppendBuffer(const void *ABuffer, std::int64_t ASize, const QString &AUndoDesc,
                                    bool AMoveCursor)
{
    if (!ABuffer || ASize <= 0)
        return;
    // The old size is also the position of the first appended byte: 5 bytes added to 8 occupy, and
    // then select, 8 to 12.
    const std::int64_t old = DataSize();
    // Read before the data grows and the caret moves, so that the caret lands in the field it came
    // from.
    const bool inChars = GetIsCharFieldCol(FCol);
    RecordUndo(F::ufKindAppendBuffer, old, ASize, 0, AUndoDesc);
    InternalAppendBuffer(ABuffer, ASize);
    if (AMoveCursor) {
        const THexEditorCell c = GetCursorAtPos(old, inChars);
        DoMoveColRow(c.Col, c.Row, true, true);
    }
    SetSelection(old, old, old + ASize - 1);
    Invalidate();
    Changed();
}

void TCustomHexEditor::ReplaceSelection(const void *ABuffer, std::int64_t ASize, const QString &AUndoDesc,
                                        bool AMoveCursor)
{
    // With nothing selected this is an insertion at the caret. The clamp brings a caret cell that
    // lies outside the data to the nearest position InsertBuffer accepts.
    if (!HasSelection()) {
        InsertBuffer(ABuffer, ASize, std::clamp<std::int64_t>(GetPositionAtCursor(FCol, FRow), 0, DataSize()),
                     AUndoDesc, AMoveCursor);
        return;
    }
    std::int64_t count = FSelectionEnd - FSelectionStart + 1;
    const std::int64_t start = FSelectionStart;
    // A fixed file size makes both counts equal to the smaller one, which the gate requires. With
    // 10 to 17 selected, a 12-byte buffer is cut to 8 bytes, while a 3-byte buffer narrows the
    // selection to 10 to 12 and leaves 13 to 17 as they are.
    if (FFixedFileSize) {
        ASize = std::min(ASize, count);
        if (ASize < count) {
            count = ASize;
            SetSelection(FSelectionPosition, start, start + count - 1);
        }
    }
    RecordUndo(F::ufKindReplace, start, ASize, count, AUndoDesc);
    // Taken before the deletion, which is given the caret cell.
    const bool inChars = InCharField();
    // The old bytes go first and the new ones enter at the same start. The count can be 0 here
    // when an empty buffer met a fixed file size; an empty buffer otherwise just deletes the
    // selection.
    if (count > 0)
        InternalDelete(start, start + count, FCol, FRow);
    if (ASize > 0)
        InternalInsertBuffer(ABuffer, ASize, start);
    TruncateModifiedBytes(start);
    // The caret goes to the last new byte and the whole replacement is selected, with the
    // selection position at its end rather than at its start as in InsertBuffer.
    if (AMoveCursor && ASize > 0) {
        const THexEditorCell c = GetCursorAtPos(start + ASize - 1, inChars);
        DoMoveColRow(c.Col, c.Row, true, true);
        SetSelection(start + ASize - 1, start, start + ASize - 1);
    }
    Invalidate();
    Changed();
}

// Exchanges AOldCount bytes at APosition for ANewCount bytes of ABuffer, without regard to the
// selection. The counts may be cut down on the way, and the result is the number of bytes really
// written.
std::int64_t TCustomHexEditor::Replace(const void *ABuffer, std::int64_t APosition, std::int64_t AOldCount,
                                       std::int64_t ANewCount, const QString &AUndoDesc, bool AMoveCursor)
{
    if (APosition < 0 || APosition > DataSize() || AOldCount < 0 || ANewCount < 0)
        throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
    const std::int64_t remaining = DataSize() - APosition;
    // A range reaching past the end is cut there. An equal exchange stays equal: 8 for 8 with 3
    // bytes left becomes 3 for 3. An unequal one keeps its new count, so 8 for 10 becomes 3 for 10
    // and the data grows.
    if (AOldCount > remaining) {
        if (AOldCount == ANewCount)
            ANewCount = remaining;
        AOldCount = remaining;
    }
    // With a fixed size both counts take the smaller value, so the gate sees an exchange of equal
    // length.
    if (FFixedFileSize)
        AOldCount = ANewCount = std::min(AOldCount, ANewCount);
    RecordUndo(F::ufKindReplace, APosition, ANewCount, AOldCount, AUndoDesc);
    if (!AMoveCursor && FUndoStorage->UpdateCount() == 0)
        FUndoStorage->AddSelection(APosition, AOldCount);
    // Just the difference in length is removed or opened up, then the new bytes are written over
    // the rest. At position 10, 5 old for 3 new deletes 10 to 11 and writes 10 to 12; 3 old for 5
    // new opens 2 bytes and writes 10 to 14.
    if (ANewCount < AOldCount)
        InternalDelete(APosition, APosition + AOldCount - ANewCount, FCol, FRow);
    else if (ANewCount > AOldCount)
        InternalInsertBuffer(nullptr, ANewCount - AOldCount, APosition);
    if (ANewCount > 0)
        FDataStorage.WriteBufferAt(ABuffer, APosition, ANewCount);
    TruncateModifiedBytes(APosition);
    if (AMoveCursor) {
        const THexEditorCell c = GetCursorAtPos(APosition, InCharField());
        DoMoveColRow(c.Col, c.Row, true, true);
    }
    Invalidate();
    Changed();
    return ANewCount;
}

void TCustomHexEditor::SetDataSize(std::int64_t AValue)
{
    const std::int64_t old = DataSize();
    if (AValue == old)
        return;
    if (AValue < 0)
        throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
    // A fixed size still permits filling empty data and emptying it altogether.
    if (FFixedFileSize && old != 0 && AValue != 0)
        throw EHexEditor(QStringLiteral("Cannot change fixed filesize"));
    // Read while the old size still holds; it decides below whether the caret was cut off.
    const std::int64_t caret = GetPositionAtCursor(FCol, FRow);
    // Lets the length-changing record through the gate for a fixed file size. It is lowered on the
    // failing path too, since a flag left raised would let later edits change the length.
    FFixedFileSizeOverride = true;
    try {
        if (AValue < old)
            RecordUndo(F::ufKindByteRemoved, AValue, old - AValue, 0);
        else
            RecordUndo(F::ufKindAppendBuffer, old, AValue - old, 0);
    } catch (...) {
        FFixedFileSizeOverride = false;
        throw;
    }
    FFixedFileSizeOverride = false;
    FDataStorage.SetSize(AValue);
    // The stream hands out new bytes as zeros; they are then overwritten with the configured fill
    // byte.
    if (AValue > old)
        std::fill_n(FDataStorage.GetAddress(old, AValue - old), AValue - old, FSetDataSizeFillByte);
    TruncateModifiedBytes(std::min(old, AValue));
    FModified = true;
    CalcSizes();
    // The caret's byte is gone, so the caret moves to the new end. Emptied data in overwrite mode
    // has no end to stand on, so the caret takes the first cell of its field: row 2, and column 2
    // for hex or FBytesPerRowDuplicate + 3 for characters.
    if (AValue < caret) {
        ResetSelection(true);
        if (AValue == 0 && !InsertMode())
            DoMoveColRow(GetIsCharFieldCol(FCol) ? FBytesPerRowDuplicate + 3 : 2, 2, true, true);
        else
            SeekToEOF();
    }
    Changed();
}

bool TCustomHexEditor::InsertNibble(std::int64_t APosition, bool AHighNibble, const QString &AUndoDesc)
{
    // There are no digits to shift in empty data, so a single zero byte is appended and
    // AHighNibble plays no part.
    if (DataSize() == 0) {
        ResetSelection(false);
        const std::uint8_t zero = 0;
        AppendBuffer(&zero, 1, AUndoDesc, true);
        return true;
    }
    // False tells the caller that the position held no byte and nothing was recorded.
    if (APosition < 0 || APosition >= DataSize())
        return false;
    RecordUndo(F::ufKindNibbleInsert, APosition, 0, 0, AUndoDesc);
    ResetSelection(false);
    InternalInsertNibble(APosition, AHighNibble);
    TruncateModifiedBytes(APosition);
    // Shifting digits can alter the number of bytes, which is why the gate refuses nibble edits
    // for a fixed size and why the grid is measured again here.
    CalcSizes();
    Changed();
    return true;
}

bool TCustomHexEditor::DeleteNibble(std::int64_t APosition, bool AHighNibble, const QString &AUndoDesc)
{
    // Unlike InsertNibble, empty data is no special case: no position is valid in it, so the
    // result is false.
    if (APosition < 0 || APosition >= DataSize())
        return false;
    RecordUndo(F::ufKindNibbleDelete, APosition, 0, 0, AUndoDesc);
    ResetSelection(false);
    InternalDeleteNibble(APosition, AHighNibble);
    TruncateModifiedBytes(APosition);
    CalcSizes();
    Changed();
    return true;
}

// ATo is inclusive: 10 to 19 converts 10 bytes. An invalid range or equal translations are ignored
// without an error.
void TCustomHexEditor::ConvertRange(std::int64_t AFrom, std::int64_t ATo,
                                    THexEditorTranslationKind ATranslationFrom,
                                    THexEditorTranslationKind ATranslationTo, const QString &AUndoDesc)
{
    if (ATo < AFrom || ATranslationFrom == ATranslationTo || ATo >= DataSize() || AFrom < 0)
        return;
    RecordUndo(F::ufKindConvert, AFrom, ATo - AFrom + 1, 0, AUndoDesc);
    {
        // The inner block ends the hourglass before Changed is called.
        const THexEditWaitCursor wait;
        // ANSI is the common middle step, so the order matters: source to ANSI, then ANSI to
        // target. The stream skips a step whose kind is tkAsIs. Both work in place on the same
        // bytes, so the length stays and the conversion is allowed for a fixed file size.
        FDataStorage.TranslateToAnsi(ATranslationFrom, AFrom, ATo - AFrom + 1);
        FDataStorage.TranslateFromAnsi(ATranslationTo, AFrom, ATo - AFrom + 1);
    }
    Invalidate();
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Text and hex views

QByteArray TCustomHexEditor::AsText() const
{
    QByteArray all(qsizetype(DataSize()), Qt::Uninitialized);
    if (!all.isEmpty())
        ReadBuffer(all.data(), 0, all.size());
    return all;
}

void TCustomHexEditor::SetAsText(const QByteArray &AValue)
{
    // Selecting everything makes ReplaceSelection exchange the whole content; an empty value then
    // deletes it. With a fixed file size the usual cut applies, so a shorter value replaces just
    // the beginning.
    if (DataSize() > 0)
        SelectAll();
    QByteArray bytes = AValue;
    // The non-const data() call detaches the copy, so translating in place leaves the caller's
    // array alone.
    auto *p = reinterpret_cast<std::uint8_t *>(bytes.data());
    TranslateBufferFromAnsi(FTranslation, p, p, bytes.size());
    ReplaceSelection(bytes.constData(), bytes.size(), QString(), true);
}

QString TCustomHexEditor::AsHex() const
{
    return FDataStorage.GetAsHex(0, DataSize(), FSwapNibbles != 0);
}

void TCustomHexEditor::SetAsHex(const QString &AValue)
{
    if (DataSize() > 0)
        SelectAll();
    // Two digits make one byte, and one byte is added so that odd or empty text still has room.
    // Six digits such as "48656C" reserve 4 bytes and fill 3; count, not the array's size, says
    // how many are valid.
    QByteArray bytes(AValue.size() / 2 + 1, '\0');
    std::int64_t count = 0;
    ConvertHexToBin(reinterpret_cast<const char16_t *>(AValue.utf16()),
                    reinterpret_cast<std::uint8_t *>(bytes.data()), AValue.size(), FSwapNibbles != 0, count);
    ReplaceSelection(bytes.constData(), count, QString(), true);
}

QString TCustomHexEditor::SelectionAsHex() const
{
    if (DataSize() == 0 || !HasSelection())
        return QString();
    return FDataStorage.GetAsHex(FSelectionStart, FSelectionEnd - FSelectionStart + 1, FSwapNibbles != 0);
}

void TCustomHexEditor::SetSelectionAsHex(const QString &AValue)
{
    if (AValue.isEmpty())
        return;
    QByteArray bytes(AValue.size() / 2 + 1, '\0');
    std::int64_t count = 0;
    ConvertHexToBin(reinterpret_cast<const char16_t *>(AValue.utf16()),
                    reinterpret_cast<std::uint8_t *>(bytes.data()), AValue.size(), FSwapNibbles != 0, count);
    // Text that yields no bytes leaves the selection untouched, whereas SetAsHex passes on a count
    // of 0 too.
    if (count > 0)
        ReplaceSelection(bytes.constData(), count, QString(), true);
}

QByteArray TCustomHexEditor::SelectionAsText() const
{
    if (DataSize() == 0 || !HasSelection())
        return QByteArray();
    QByteArray bytes(qsizetype(FSelectionEnd - FSelectionStart + 1), Qt::Uninitialized);
    ReadBuffer(bytes.data(), FSelectionStart, bytes.size());
    return bytes;
}

void TCustomHexEditor::SetSelectionAsText(const QByteArray &AValue)
{
    // The bytes are stored as given; the translation that SetAsText applies is not used here.
    if (!AValue.isEmpty())
        ReplaceSelection(AValue.constData(), AValue.size(), QString(), true);
}

// Turns a typed character's code into the byte to store. For tkDos8 and tkASCII, codes below 32
// become 0, as do codes above 127 for tkASCII.
std::uint8_t TCustomHexEditor::TranslateFromAnsiChar(std::uint8_t AByte) const
{
    switch (FTranslation) {
    case THexEditorTranslationKind::tkDos8:
        return AByte > 31 ? CharToOemByte(QChar(char16_t(AByte))) : 0;
    case THexEditorTranslationKind::tkASCII:
        return AByte >= 32 && AByte <= 127 ? CharToOemByte(QChar(char16_t(AByte))) : 0;
    case THexEditorTranslationKind::tkCustom:
        // The custom table has two halves of 256 entries: the first leads from ANSI to the stored
        // byte, the second back. Byte 0x41 reads entry 65 here and entry 321 in
        // TranslateToAnsiChar.
        return std::uint8_t(HexEditorCustomTranslation[AByte]);
    default:
        return AByte;
    }
}

// Gives the character to show for a stored byte. The translation comes first, and the mask is
// tested on its result, not on the byte.
QChar TCustomHexEditor::TranslateToAnsiChar(std::uint8_t AByte) const
{
    QChar c;
    switch (FTranslation) {
    case THexEditorTranslationKind::tkDos8:
        c = OemByteToChar(AByte);
        break;
    case THexEditorTranslationKind::tkASCII:
        c = AByte > 127 ? FMaskChar : OemByteToChar(AByte);
        break;
    case THexEditorTranslationKind::tkCustom:
        c = QChar(HexEditorCustomTranslation[256 + AByte]);
        break;
    default:
        c = QChar(char16_t(AByte));
        break;
    }
    // A null mask character switches this replacement off.
    if (!FMaskChar.isNull() && FMaskedChars.contains(c))
        c = FMaskChar;
    return c;
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TCustomHexEditor::CopyToClipboard()
{
    const QString text = SelectionAsHex();
    // With nothing selected the clipboard keeps its content.
    if (text.isEmpty())
        return;
    const THexEditWaitCursor wait;
    SetClipboardUnicodeText(text);
}

void TCustomHexEditor::Cut()
{
    // The copy must come first, as it reads the bytes that the deletion removes.
    CopyToClipboard();
    DeleteSelection();
}

void TCustomHexEditor::Paste()
{
    // The clipboard text is read as hex digits whichever field the caret is in.
    SetSelectionAsHex(GetClipboardUnicodeText());
}

// ---------------------------------------------------------------------------------------------
// Typing

void TCustomHexEditor::TypeChar(QChar AChar)
{
    // The handler hears of each character, even one that is then dropped because the view is
    // read-only or the character is masked.
    if (OnKeyPress)
        OnKeyPress(this, AChar);
    if (FReadOnlyView || FMaskedChars.contains(AChar))
        return;
    const std::int64_t p = GetPosAtCursor(FCol, FRow);
    // Overwriting needs an existing byte; behind the end just insert mode can go on.
    if (p >= DataSize() && !InsertMode())
        return;
    if (FPosInCharField)
        TypeCharacter(AChar, p);
    else
        TypeHexDigit(AChar, p);
}

// Enters one digit, which is half a byte. In insert mode the first digit at a unit's start creates
// a new unit and the following digits fill it: typing 4 and then 1 with 1-byte units first inserts
// 40, then changes it to 41.
void TCustomHexEditor::TypeHexDigit(QChar AChar, std::int64_t APosition)
{
    const int digit = HexEditDigitValue(AChar);
    if (digit < 0) {
        if (OnInvalidKey)
            OnInvalidKey(this);
        return;
    }
    if (!InsertMode())
        ResetSelection(true);
    const std::uint8_t old = APosition < DataSize() ? GetDataAt(APosition) : 0;
    // Hex digits start at column 2, two to a byte; the first of a pair is the high half unless
    // FSwapNibbles is 1. With an old byte 3C and the digit 7, the high column gives 7C and the low
    // column 37. With a selection the high half is used.
    const bool highColumn = (FCol - 2) % 2 == FSwapNibbles;
    const std::uint8_t value = highColumn || HasSelection() ? std::uint8_t((old & 0x0F) | (digit << 4))
                                                            : std::uint8_t((old & 0xF0) | digit);
    // With 2-byte units each unit takes four columns, so units start at columns 2, 6, 10 and so
    // on.
    const bool unitStart = (FCol - 2) % (2 * FBytesPerUnit) == 0;
    if (!InsertMode() || (!unitStart && !HasSelection())) {
        if (APosition >= DataSize())
            return;
        ChangeByte(old, value, APosition);
    } else {
        QByteArray unit(FBytesPerUnit, '\0');
        // The rest of the new unit stays zero until its digits are typed.
        unit[0] = char(FSwapNibbles ? digit : digit << 4);
        if (DataSize() == 0)
            AppendBuffer(unit.constData(), unit.size(), QString(), false);
        else if (!HasSelection())
            InsertBuffer(unit.constData(), unit.size(), APosition, QString(), false);
        else
            ReplaceSelection(unit.constData(), unit.size(), QString(), false);
    }
    // Cleared so that the step to the right moves by one digit; MoveRight steps by whole units
    // while selecting.
    FIsSelecting = false;
    KeyDown(VK_RIGHT, ssNone);
}

void TCustomHexEditor::TypeCharacter(QChar AChar, std::int64_t APosition)
{
    const char16_t code = AChar.unicode();
    // Just codes below 256 go through the translation; higher ones are kept as they are.
    const char16_t c = code < 256 ? char16_t(TranslateFromAnsiChar(std::uint8_t(code))) : code;
    // Tested again after the translation, which can turn an accepted character into a masked one.
    if (c < 256 && FMaskedChars.contains(QChar(c))) {
        if (OnInvalidKey)
            OnInvalidKey(this);
        return;
    }
    if (!InsertMode())
        ResetSelection(true);
    QByteArray unit(FBytesPerUnit, '\0');
    // A Unicode character needs FBytesPerUnit to be at least 2. 0x20AC is stored as 20 AC in
    // big-endian order and as AC 20 otherwise. Without Unicode the low byte alone is kept.
    if (FUnicodeChars) {
        unit[0] = char(FUnicodeBigEndian ? c >> 8 : c & 0xFF);
        unit[1] = char(FUnicodeBigEndian ? c & 0xFF : c >> 8);
    } else
        unit[0] = char(c & 0xFF);
    if (!InsertMode()) {
        if (FUnicodeChars) {
            // A lone last byte cannot hold a whole character, so nothing is written there, though
            // the caret still steps on.
            if (APosition + 1 < DataSize()) {
                const std::uint8_t *p = FDataStorage.GetAddress(APosition, 2);
                const std::uint16_t old = FUnicodeBigEndian ? std::uint16_t((p[0] << 8) | p[1])
                                                            : std::uint16_t((p[1] << 8) | p[0]);
                ChangeWord(old, c, APosition);
            }
        } else
            ChangeByte(GetDataAt(APosition), std::uint8_t(c & 0xFF), APosition);
    } else if (!HasSelection()) {
        // At the end the unit is appended, at a unit's start it is inserted, and inside a unit the
        // one byte there is overwritten, so that the following units keep their alignment.
        if (APosition == DataSize())
            AppendBuffer(unit.constData(), unit.size(), QString(), true);
        else if (APosition % FBytesPerUnit == 0)
            InsertBuffer(unit.constData(), unit.size(), APosition, QString(), false);
        else
            ChangeByte(GetDataAt(APosition), std::uint8_t(unit[0]), APosition);
        FIsSelecting = false;
    } else
        ReplaceSelection(unit.constData(), unit.size(), QString(), false);
    KeyDown(VK_RIGHT, ssNone);
}

// ---------------------------------------------------------------------------------------------
// Keys

void TCustomHexEditor::MoveLeft()
{
    const std::int64_t pos = GetPositionAtCursor(FCol, FRow);
    const bool inChars = GetIsCharFieldCol(FCol);
    const std::int64_t step = FIsSelecting || (inChars && FUnicodeChars) ? FBytesPerUnit : 1;
    const std::int64_t q = pos - step;
    if (inChars) {
        const THexEditorCell c = GetCursorAtPos(std::max<std::int64_t>(q, 0), true);
        DoMoveColRow(c.Col, c.Row, true, true);
    } else if (FIsSelecting) {
        // While selecting, the caret moves by whole units: with 2-byte units, 5 goes to 3 and is
        // rounded down to 2.
        const std::int64_t target = std::max<std::int64_t>(q, 0) / FBytesPerUnit * FBytesPerUnit;
        const THexEditorCell c = GetCursorAtPos(target, false);
        DoMoveColRow(c.Col, c.Row, true, true);
    } else if ((FCol - 2) % 2 == 1)
        DoMoveColRow(FCol - 1, FRow, true, true);
    else if (pos > 0) {
        const THexEditorCell c = GetCursorAtPos(pos - 1, false);
        DoMoveColRow(c.Col + 1, c.Row, true, true);
    }
}

void TCustomHexEditor::MoveRight()
{
    const std::int64_t pos = GetPositionAtCursor(FCol, FRow);
    const bool inChars = GetIsCharFieldCol(FCol);
    const std::int64_t step = FIsSelecting || (inChars && FUnicodeChars) ? FBytesPerUnit : 1;
    // Kept at 0 or above, so that empty data still gives a valid target.
    const std::int64_t end = std::max<std::int64_t>(DataEnd(), 0);
    std::int64_t q = pos + step;
    if (inChars) {
        const THexEditorCell c = GetCursorAtPos(std::min(q, end), true);
        DoMoveColRow(c.Col, c.Row, true, true);
    } else if (FIsSelecting) {
        q = std::min(q / FBytesPerUnit * FBytesPerUnit, end);
        const THexEditorCell c = GetCursorAtPos(q, false);
        DoMoveColRow(c.Col, c.Row, true, true);
    } else if ((FCol - 2) % 2 == 0) {
        // Behind the last byte there is no second digit to move to.
        if (pos < DataSize())
            DoMoveColRow(FCol + 1, FRow, true, true);
    } else if (pos + 1 < DataSize() || (InsertMode() && pos + 1 == DataSize())) {
        const THexEditorCell c = GetCursorAtPos(pos + 1, false);
        DoMoveColRow(c.Col, c.Row, true, true);
    }
}

void TCustomHexEditor::KeyDown(std::uint16_t AKey, TShiftState AShift)
{
    if (OnKeyDown)
        OnKeyDown(this, AKey, AShift);
    if (AKey == 0)
        return;
    const bool ctrl = AShift.Contains(TShiftStateItem::ssCtrl);
    const bool shift = AShift.Contains(TShiftStateItem::ssShift);
    const bool alt = AShift.Contains(TShiftStateItem::ssAlt);
    const bool none = !ctrl && !shift && !alt;
    const TShiftState modifiers = AShift * ssCtrlShiftAlt;
    // In overwrite mode an unmodified key drops the selection. Insert mode keeps it, as Backspace,
    // Delete and typing act on it.
    if (none && AKey != VK_SHIFT && !InsertMode())
        ResetSelection(true);
    // A Shift held with a caret key extends the selection even when its own press went unseen.
    const bool caretKey = AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN ||
                          AKey == VK_HOME || AKey == VK_END || AKey == VK_PRIOR || AKey == VK_NEXT;
    if (shift && !alt && caretKey)
        FIsSelecting = true;
    // FShiftHeld carries this key's Shift state while the key is handled; the earlier value is put
    // back at the end.
    const bool oldShift = FShiftHeld;
    FShiftHeld = shift;
    const std::int64_t visible = VisibleRowCount();
    const int firstFieldCol = GetIsCharFieldCol(FCol) ? FBytesPerRowDuplicate + 3 : 2;
    switch (AKey) {
    case VK_BACK:
        // Backspace deletes in a writable insert mode; otherwise, without Ctrl, it just moves
        // left.
        if (InsertMode() && !FReadOnlyView) {
            if (HasSelection())
                DeleteSelection();
            else
                DeleteUnitAtCaret(true);
        } else if (!ctrl)
            MoveLeft();
        break;
    case VK_LEFT:
        if (ctrl)
            DoMoveColRow(2, FRow, true, true);
        else
            MoveLeft();
        break;
    case VK_RIGHT:
        if (ctrl)
            DoMoveColRow(FColCount - 1, FRow, true, true);
        else
            MoveRight();
        break;
    case VK_UP:
        // Data rows begin at row 2, so the caret goes no higher.
        if (!ctrl && FRow > 2)
            DoMoveColRow(FCol, FRow - 1, true, true);
        break;
    case VK_DOWN:
        if (!ctrl && FRow < FRowCount - 1)
            DoMoveColRow(FCol, FRow + 1, true, true);
        break;
    case VK_PRIOR:
        if (ctrl)
            DoMoveColRow(FCol, FTopRow, true, true);
        else {
            // A page is one row less than the visible count, which keeps one row in sight: with 20
            // visible rows, row 50 goes to 31.
            const std::int64_t row = std::max<std::int64_t>(2, FRow - visible + 1);
            SetTopRow(std::max<std::int64_t>(2, FTopRow - visible + 1));
            DoMoveColRow(FCol, row, true, true);
        }
        break;
    case VK_NEXT:
        if (ctrl)
            DoMoveColRow(FCol, std::min(FRowCount - 1, FTopRow + visible - 1), true, true);
        else {
            const std::int64_t row = std::min(FRowCount - 1, FRow + visible - 1);
            // The top row stops where the last page fills the window: 100 rows with 20 visible
            // give 80 at most.
            SetTopRow(std::min(std::max<std::int64_t>(FRowCount - visible, 2), FTopRow + visible - 1));
            DoMoveColRow(FCol, row, true, true);
        }
        break;
    case VK_HOME:
        DoMoveColRow(firstFieldCol, ctrl ? 2 : FRow, true, true);
        break;
    case VK_END:
        if (ctrl) {
            const THexEditorCell c =
                GetCursorAtPos(std::max<std::int64_t>(DataEnd(), 0), GetIsCharFieldCol(FCol));
            DoMoveColRow(c.Col, c.Row, true, true);
        } else {
            // The last position of the caret's row, cut at the end of the data: with 16 bytes per
            // row, row 4 ends at 2 * 16 + 15 = 47.
            const std::int64_t last =
                std::min((FRow - 2) * FBytesPerRow + FBytesPerRow - 1, std::max<std::int64_t>(DataEnd(), 0));
            const bool inChars = GetIsCharFieldCol(FCol);
            THexEditorCell c = GetCursorAtPos(last, inChars);
            // In the hex field the caret goes to the byte's second digit.
            if (!inChars)
                ++c.Col;
            DoMoveColRow(c.Col, c.Row, true, true);
        }
        break;
    case VK_TAB:
        if (modifiers == ssNone || modifiers == ssShiftOnly)
            DoMoveColRow(GetOtherFieldCol(FCol), FRow, true, true);
        break;
    case 'T':
        if (modifiers == ssCtrlOnly)
            DoMoveColRow(GetOtherFieldCol(FCol), FRow, true, true);
        break;
    case VK_INSERT:
        if (none) {
            SetInsertMode(!FInsertModeOn);
            if (FCaretKind == THexEditorCaretKind::ckAuto && hasFocus())
                BuildCaret();
        }
        break;
    case VK_DELETE:
        if (!FReadOnlyView) {
            // In overwrite mode Delete needs Ctrl and no other modifier; in insert mode it works
            // without.
            const bool exactlyCtrl = modifiers == ssCtrlOnly;
            if (HasSelection() && (InsertMode() || exactlyCtrl))
                DeleteSelection();
            else if (InsertMode() || exactlyCtrl)
                DeleteUnitAtCaret(false);
        }
        break;
    case VK_SHIFT:
        if (modifiers == ssShiftOnly || modifiers == ssCtrlShift)
            FIsSelecting = true;
        break;
    default:
        if (AKey >= '1' && AKey <= '9') {
            // Keys 1 to 9 are bookmarks 0 to 8: Ctrl goes to one, Ctrl with Shift sets it at the
            // caret together with the field.
            const int index = AKey - '1';
            if (modifiers == ssCtrlOnly)
                GoToBookmark(index);
            else if (modifiers == ssCtrlShift)
                SetBookmarkValues(index, GetCursorPos(), InCharField());
        }
        break;
    }
    FShiftHeld = oldShift;
}
