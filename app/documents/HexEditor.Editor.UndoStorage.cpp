/*
 * Keeps the hex editor's undo history as one packed byte stream, oldest record first, and carries
 * out undo plus a single step of redo. CreateUndo runs before an edit, while the old bytes are
 * still readable, and appends a record with those bytes and the caret, selection and view state.
 * Undo decodes the newest record, lets PrepareRedo capture the present state, reverses the edit
 * and then moves the record from the stream to FLastUndo. Redo repeats the edit and puts that
 * record back. FCount follows the number of records, and a positive FUpdateCount stops recording.
 */
#include "app/documents/HexEditor.Editor.UndoStorage.h"

#include "app/documents/HexEditor.Editor.Utils.h"
#include "app/documents/HexEditor.Editor.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using F = THexEditorUndoFlag;

constexpr int HeaderSize = HexEditorUndoHeaderSize;
// Seven 32-bit upper halves: caret position, position, count, replace count, then selection start,
// end and position. CreateUndo, RecordAt and AddSelection all depend on this order.
constexpr int HighPartSize = 28;
// Three 32-bit values: selection start, end and position.
constexpr int SelectionPartSize = 12;

constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t Low32(std::int64_t AValue)
{
    return std::int32_t(std::uint32_t(std::uint64_t(AValue) & 0xFFFFFFFFu));
}

std::int32_t High32(std::int64_t AValue)
{
    return std::int32_t(std::uint64_t(AValue) >> 32);
}

// Rebuilds a value split by Low32 and High32. High 1 and low 5 give 4294967301 in a wide record.
// In a narrow record AHigh is ignored, and ASignedLow decides whether 0xFFFFFFFF reads as -1,
// which selection fields need because -1 marks "no selection", or as 4294967295.
std::int64_t Join(std::int32_t AHigh, std::uint32_t ALow, bool AWide, bool ASignedLow)
{
    if (AWide)
        return std::int64_t((std::uint64_t(std::uint32_t(AHigh)) << 32) | ALow);
    return ASignedLow ? std::int64_t(std::int32_t(ALow)) : std::int64_t(ALow);
}

void PutInt32(QByteArray &ABytes, std::int32_t AValue)
{
    char b[4];
    qToLittleEndian(AValue, b);
    ABytes.append(b, 4);
}

} // namespace

// The kinds occupy the lowest flag values, from 0 to ufKindAllData, so the first set bit in that
// range is the kind. With none set, the result is a flag that Undo and PrepareRedo have no case
// for, and both take their default branch.
THexEditorUndoFlag THexEditorUndoRecord::Kind() const
{
    for (int i = 0; i <= int(F::ufKindAllData); ++i)
        if (Flags.Contains(THexEditorUndoFlag(i)))
            return THexEditorUndoFlag(i);
    return F::ufFlagByte1Changed;
}

THexEditorUndoStorage::THexEditorUndoStorage(TCustomHexEditor *AEditor) : FEditor(AEditor)
{
    Assert(AEditor != nullptr, "undo storage needs its hex editor");
    FreeRedo();
    Reset(true);
}

THexEditorUndoStorage::~THexEditorUndoStorage()
{
    Reset(true);
}

// Calls may nest. While the counter is above zero, CreateUndo returns at once, so it neither
// records the edit, drops the redo step nor moves bookmarks.
int THexEditorUndoStorage::BeginUpdate()
{
    return ++FUpdateCount;
}

int THexEditorUndoStorage::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    return FUpdateCount;
}

// An open BeginUpdate blocks undo as well as recording, so the counter must be back at zero first.
bool THexEditorUndoStorage::CanUndo() const
{
    return FCount > 0 && FUpdateCount <= 0 && Size() > 0;
}

// Zero or less empties the whole stream but keeps the redo step. A positive value only changes the
// counter and leaves the stored records as they are.
void THexEditorUndoStorage::SetCount(int AValue)
{
    if (AValue <= 0)
        Reset(false);
    else
        FCount = AValue;
}

// A stream too short for a header and one data byte can't hold a record, so the count drops to
// zero with it. Code here that keeps its own count calls the base class version directly.
void THexEditorUndoStorage::SetSize(std::int64_t ANewSize)
{
    THexEditorMemoryStream::SetSize(ANewSize);
    if (ANewSize < HeaderSize + 1)
        FCount = 0;
}

// Also clears the update counter, which ends any BeginUpdate still open. AResetRedo is false where
// the redo step must outlive an emptied history, as when RemoveLastUndo takes out the final
// record.
void THexEditorUndoStorage::Reset(bool AResetRedo)
{
    THexEditorMemoryStream::SetSize(0);
    SetPosition(0);
    FCount = 0;
    FUpdateCount = 0;
    FDescription.clear();
    if (AResetRedo)
        FreeRedo();
}

void THexEditorUndoStorage::FreeRedo()
{
    FRedoPointer.reset();
    FLastUndo.clear();
    FLastUndoSize = 0;
    FLastUndoDesc.clear();
}

// The texts are indexed by the numeric value of the kind, so their order must match the enum. A
// value outside the kinds gives an empty string.
QString THexEditorUndoStorage::DefaultDescription(THexEditorUndoFlag AKind)
{
    static const char *const Texts[] = {
        "Change byte(s)",  "Remove data",           "Insert buffer", "Replace",
        "Append buffer",   "Insert nibble",         "Delete nibble", "Convert",
        "Cursor movement", "Multiple modification", "All data saved"};
    const int i = int(AKind);
    return i >= 0 && i <= int(F::ufKindAllData) ? QString::fromLatin1(Texts[i]) : QString();
}

void THexEditorUndoStorage::WriteInt32(std::int64_t AOffset, std::int32_t AValue)
{
    qToLittleEndian(AValue, GetAddress(AOffset, 4));
}

std::int32_t THexEditorUndoStorage::ReadInt32(std::int64_t AOffset) const
{
    return qFromLittleEndian<std::int32_t>(GetAddress(AOffset, 4));
}

// Collects the state that undo and redo records have in common and returns the caret's data
// position through ACurrentPosition.
THexEditorUndoFlags THexEditorUndoStorage::EditorStateFlags(std::int64_t &ACurrentPosition) const
{
    TCustomHexEditor &e = *FEditor;
    THexEditorUndoFlags flags;
    ACurrentPosition = e.GetPosAtCursor(e.FCol, e.FRow);
    const bool inChars = e.InCharField();
    // Outside the character field a byte spans two columns. A caret that isn't on the column
    // GetCursorAtPos gives for its byte stands on the second digit, and PlaceCaret later adds that
    // column back.
    if (!inChars && e.FCol != e.GetCursorAtPos(ACurrentPosition, false).Col)
        flags.Include(F::ufFlag2ndByteCol);
    flags.Set(F::ufFlagInCharField, inChars);
    flags.Set(F::ufFlagInsertMode, e.FInsertModeOn);
    flags.Set(F::ufFlagIsUnicode, e.FUnicodeChars);
    flags.Set(F::ufFlagIsUnicodeBigEndian, e.FUnicodeBigEndian);
    flags.Set(F::ufFlagModified, e.FModified);
    return flags;
}

// Must be called before the data changes, because it reads the bytes about to be lost and the
// current size. For removals, insertions and replacements it also shifts the bookmarks, passing
// the size the data will have after the edit.
void THexEditorUndoStorage::CreateUndo(THexEditorUndoFlag AKind, std::int64_t APosition, std::int64_t ACount,
                                       std::int64_t AReplaceCount, const QString &SDescription)
{
    if (FUpdateCount >= 1)
        return;
    TCustomHexEditor &e = *FEditor;
    // A new edit makes the stored redo step invalid, since that step assumes the data as the last
    // undo left it.
    FreeRedo();
    FDescription = SDescription.isEmpty() ? DefaultDescription(AKind) : SDescription;

    // Cut the oldest records while the history is over its limit.
    while (e.FMaxUndo > 0 && FCount > 0 && Size() > e.FMaxUndo) {
        const std::int32_t l = Size() >= 4 ? ReadInt32(0) : 0;
        // The leading length tells where the second record starts. With 100 bytes stored and a
        // first record of 40, the last 60 bytes move to offset 0 and the size becomes 60. An
        // implausible length means the record borders are lost, so the whole history is dropped.
        if (Size() >= 4 && l > HeaderSize && l <= Size()) {
            Move(l, 0, Size() - l);
            THexEditorMemoryStream::SetSize(Size() - l);
            FCount = std::max(0, FCount - 1);
        } else {
            THexEditorMemoryStream::SetSize(0);
            FCount = 0;
        }
    }
    ++FCount;

    const std::int64_t dataSize = e.GetDataSize();
    std::int64_t currentPosition = 0;
    THexEditorUndoFlags flags = EditorStateFlags(currentPosition);
    flags.Include(AKind);
    QByteArray data;
    auto oldBytes = [&](std::int64_t APos, std::int64_t ACnt) {
        data.resize(qsizetype(ACnt));
        if (ACnt > 0)
            e.ReadBuffer(data.data(), APos, ACnt);
    };

    switch (AKind) {
    case F::ufKindBytesChanged:
        oldBytes(APosition, ACount);
        flags.Set(F::ufFlagByte1Changed, e.GetByteChanged(APosition));
        if (ACount == 2)
            flags.Set(F::ufFlagByte2Changed, e.GetByteChanged(APosition + 1));
        break;
    case F::ufKindByteRemoved:
        oldBytes(APosition, ACount);
        e.AdjustBookmarks(APosition + ACount, -ACount, dataSize - ACount);
        break;
    case F::ufKindInsertBuffer:
        e.AdjustBookmarks(APosition, ACount, dataSize + ACount);
        break;
    case F::ufKindReplace:
        // Here ACount is the length of the new bytes and AReplaceCount that of the old ones, so
        // the old length is saved.
        oldBytes(APosition, AReplaceCount);
        // Bytes behind the replaced range keep their bookmarks, whichever range is longer.
        e.AdjustBookmarks(APosition + std::min(ACount, AReplaceCount), ACount - AReplaceCount,
                          dataSize + ACount - AReplaceCount);
        break;
    case F::ufKindNibbleInsert:
    case F::ufKindNibbleDelete:
        // A position at or past the end has no old byte to save; the filler byte added below then
        // takes its place.
        if (APosition >= 0 && APosition < dataSize)
            data.append(char(e.GetDataAt(APosition)));
        flags.Set(F::ufFlagByte1Changed, e.GetByteChanged(APosition));
        break;
    case F::ufKindConvert:
        oldBytes(APosition, ACount);
        break;
    case F::ufKindSelection:
        // The caret position to restore is the start of the selection, not where the caret stands
        // now.
        currentPosition = APosition;
        break;
    case F::ufKindCombined: {
        // Lists the 256 characters of code page 1252 in byte order, so the index of a character in
        // it is its byte value. It is built once, on first use.
        static const QString ansiChars = [] {
            QByteArray all(256, '\0');
            for (int i = 0; i < 256; ++i)
                all[i] = char(i);
            return CodePageToUnicode(all, 1252);
        }();
        QByteArray ansi;
        for (QChar c : SDescription) {
            const qsizetype b = ansiChars.indexOf(c);
            ansi.append(b < 0 ? '?' : char(b));
            if (ansi.size() == 255)
                break;
        }
        // The data of a combined record is a length byte followed by the text, so "Paste" is
        // stored as 5 and five bytes. One byte holds the length, hence the stop at 255 characters;
        // RemoveLastUndo reads this form back.
        data.append(char(std::uint8_t(ansi.size())));
        data.append(ansi);
        flags.Set(F::ufFlagByte1Changed, e.GetByteChanged(APosition));
        break;
    }
    case F::ufKindAllData:
        ACount = dataSize;
        oldBytes(0, dataSize);
        break;
    default:
        break;
    }
    // Each record carries at least one data byte. The HeaderSize + 1 checks rely on it, and so
    // does Undo when it reads bytes[0] for a nibble edit.
    if (data.isEmpty())
        data.append('\0');

    const bool hasSelection = e.FSelectionPosition >= 0;
    flags.Set(F::ufFlagHasSelection, hasSelection);
    flags.Set(F::ufFlagHasDescription, !SDescription.isEmpty());
    // One value above 2147483647 is enough to add high parts for all seven fields; otherwise the
    // record saves those 28 bytes.
    const bool wide = std::max({dataSize, APosition, ACount, AReplaceCount}) > Int32Max;
    flags.Set(F::ufFlagHasHighParts, wide);

    // Layout: fixed header, data, optional UTF-16 description with its character count behind it,
    // optional selection, optional high parts, trailing length. The variable parts keep their
    // sizes behind them or have fixed sizes, because RecordAt peels them off from the end.
    QByteArray rec;
    rec.reserve(HeaderSize + data.size() + 64 + 2 * SDescription.size());
    PutInt32(rec, 0); // DataLength, set below
    PutInt32(rec, std::int32_t(std::uint32_t(flags.ToBits())));
    PutInt32(rec, Low32(currentPosition));
    PutInt32(rec, Low32(APosition));
    PutInt32(rec, Low32(ACount));
    PutInt32(rec, Low32(AReplaceCount));
    rec.append(char(e.FTranslation));
    PutInt32(rec, e.FBytesPerUnit);
    rec.append(data);
    if (!SDescription.isEmpty()) {
        for (QChar c : SDescription) {
            rec.append(char(c.unicode() & 0xFF));
            rec.append(char(c.unicode() >> 8));
        }
        PutInt32(rec, std::int32_t(SDescription.size()));
    }
    if (hasSelection) {
        PutInt32(rec, Low32(e.FSelectionStart));
        PutInt32(rec, Low32(e.FSelectionEnd));
        PutInt32(rec, Low32(e.FSelectionPosition));
    }
    if (wide) {
        for (std::int64_t v : {currentPosition, APosition, ACount, AReplaceCount, e.FSelectionStart,
                               e.FSelectionEnd, e.FSelectionPosition})
            PutInt32(rec, High32(v));
    }
    PutInt32(rec, 0);
    // The total length goes at both ends: the front copy lets trimming step over the oldest
    // record, the back copy lets LastRecord find the newest. A plain record with one data byte is
    // 29 + 1 + 4 = 34 bytes.
    const auto total = std::int32_t(rec.size());
    qToLittleEndian(total, rec.data());
    qToLittleEndian(total, rec.data() + rec.size() - 4);

    SetPosition(Size());
    Write(rec.constData(), rec.size());

    // The selection written above is the editor's current one. AddSelection replaces it with the
    // range passed in, and adds the selection part if there was none.
    if (AKind == F::ufKindSelection)
        AddSelection(APosition, ACount);
}

// Decodes the record at AStart, reading the header forwards and the optional parts backwards from
// the trailing length. It throws EHexEditor when a length doesn't fit, before that length is used
// to reach further into the stream.
THexEditorUndoRecord THexEditorUndoStorage::RecordAt(std::int64_t AStart) const
{
    THexEditorUndoRecord r;
    r.Start = AStart;
    const std::uint8_t *h = GetAddress(AStart, HeaderSize + 1);
    r.DataLength = qFromLittleEndian<std::int32_t>(h);
    if (r.DataLength < HeaderSize + 1 || r.DataLength > Size() - AStart)
        throw EHexEditor(QStringLiteral("Cannot update undo storage"));
    r.Flags = THexEditorUndoFlags::FromBits(qFromLittleEndian<std::uint32_t>(h + 4));
    const bool wide = r.Flags.Contains(F::ufFlagHasHighParts);
    const bool sel = r.Flags.Contains(F::ufFlagHasSelection);
    const std::int64_t end = AStart + r.DataLength - 4;
    std::int64_t tail = end;
    std::int32_t high[7] = {0, 0, 0, 0, 0, 0, 0};
    if (wide) {
        tail -= HighPartSize;
        for (int i = 0; i < 7; ++i)
            high[i] = ReadInt32(tail + 4 * i);
    }
    // The caret and selection fields are joined as signed so that -1 survives in a narrow record,
    // while position and counts are joined as unsigned.
    const auto low = [&](int AOffset) { return qFromLittleEndian<std::uint32_t>(h + AOffset); };
    r.CurrentPosition = Join(high[0], low(8), wide, true);
    r.Position = Join(high[1], low(12), wide, false);
    r.Count = Join(high[2], low(16), wide, false);
    r.ReplaceCount = Join(high[3], low(20), wide, false);
    r.CurrentTranslation = THexEditorTranslationKind(h[24] & 3);
    r.CurrentBytesPerUnit = qFromLittleEndian<std::int32_t>(h + 25);
    if (sel) {
        tail -= SelectionPartSize;
        r.SelectionStart = Join(high[4], std::uint32_t(ReadInt32(tail)), wide, true);
        r.SelectionEnd = Join(high[5], std::uint32_t(ReadInt32(tail + 4)), wide, true);
        r.SelectionPosition = Join(high[6], std::uint32_t(ReadInt32(tail + 8)), wide, true);
    }
    if (r.Flags.Contains(F::ufFlagHasDescription)) {
        tail -= 4;
        const std::int32_t len = ReadInt32(tail);
        // The text may not reach back into the header or the first data byte. It is measured as
        // 64-bit because doubling a large 32-bit count would overflow.
        if (len < 0 || 2 * std::int64_t(len) > tail - (AStart + HeaderSize + 1))
            throw EHexEditor(QStringLiteral("Cannot update undo storage"));
        tail -= 2 * std::int64_t(len);
        const std::uint8_t *t = GetAddress(tail, 2 * std::int64_t(len));
        r.Description.resize(len);
        for (std::int32_t i = 0; i < len; ++i)
            r.Description[i] = QChar(char16_t(t[2 * i] | (t[2 * i + 1] << 8)));
    }
    r.DataOffset = AStart + HeaderSize;
    // Whatever lies between the header and the optional parts is data. A 42-byte record at offset
    // 0 with the description "AB" has its count at 34 and its text at 30, which leaves one data
    // byte at 29.
    r.DataLengthBytes = tail - r.DataOffset;
    return r;
}

// Needs a stream of at least four bytes, as the trailing length is read first; Undo and
// RemoveLastUndo check the size before calling.
THexEditorUndoRecord THexEditorUndoStorage::LastRecord() const
{
    const std::int32_t l = ReadInt32(Size() - 4);
    if (l < HeaderSize + 1 || l > Size())
        throw EHexEditor(QStringLiteral("Cannot update undo storage"));
    return RecordAt(Size() - l);
}

// Rewrites the newest record in place so that undoing it restores the given range with the caret
// at APos. Does nothing when CanUndo is false.
void THexEditorUndoStorage::AddSelection(std::int64_t APos, std::int64_t ACount)
{
    if (!CanUndo())
        return;
    const std::int32_t l = ReadInt32(Size() - 4);
    const std::int64_t start = Size() - l;
    THexEditorUndoFlags flags = THexEditorUndoFlags::FromBits(std::uint32_t(ReadInt32(start + 4)));
    const bool wide = flags.Contains(F::ufFlagHasHighParts);
    const std::int64_t highBytes = wide ? HighPartSize : 0;
    if (!flags.Contains(F::ufFlagHasSelection)) {
        // Open 12 bytes in front of the high parts (when there are any) and the trailing length.
        const std::int64_t oldSize = Size();
        THexEditorMemoryStream::SetSize(oldSize + SelectionPartSize);
        // In a narrow record of 34 bytes alone in the stream, the four length bytes move from 30
        // to 42, which frees 30 to 41 for the selection. Both length fields must then grow by 12
        // or the record can't be found again.
        Move(oldSize - 4 - highBytes, oldSize - 4 - highBytes + SelectionPartSize, highBytes + 4);
        flags.Include(F::ufFlagHasSelection);
        WriteInt32(start + 4, std::int32_t(std::uint32_t(flags.ToBits())));
        WriteInt32(start, l + SelectionPartSize);
        WriteInt32(Size() - 4, l + SelectionPartSize);
    }
    // The end is inclusive: 4 bytes at 10 end at 13. An empty range stores -1, which Restore takes
    // as "just move the caret".
    const std::int64_t endPos = ACount == 0 ? -1 : APos + ACount - 1;
    const std::int64_t selAt = Size() - 4 - highBytes - SelectionPartSize;
    WriteInt32(start + 8, Low32(APos));
    WriteInt32(selAt, Low32(APos));
    WriteInt32(selAt + 4, Low32(endPos));
    WriteInt32(selAt + 8, Low32(APos));
    if (wide) {
        const std::int64_t hi = Size() - 4 - HighPartSize;
        // Slots 0, 4, 5 and 6 of the high parts belong to the caret and the selection. The
        // position and count slots in between stay as CreateUndo wrote them.
        WriteInt32(hi, High32(APos));
        WriteInt32(hi + 16, High32(APos));
        WriteInt32(hi + 20, High32(endPos));
        WriteInt32(hi + 24, High32(APos));
    }
}

// Takes the newest record off the stream and keeps its raw bytes and description, so that Redo can
// append it again unchanged. FDescription then moves on to the record that is now last.
void THexEditorUndoStorage::RemoveLastUndo()
{
    if (Size() < HeaderSize + 1) {
        Reset(false);
        return;
    }
    const std::int32_t l =
        std::clamp<std::int32_t>(ReadInt32(Size() - 4), 0, std::int32_t(std::min(Size(), Int32Max)));
    FLastUndo = QByteArray(reinterpret_cast<const char *>(GetAddress(Size() - l, l)), l);
    FLastUndoSize = l;
    FLastUndoDesc = FDescription;
    THexEditorMemoryStream::SetSize(std::max<std::int64_t>(0, Size() - l));
    if (FCount > 0)
        --FCount;
    if (Size() < HeaderSize + 1) {
        const QByteArray keep = FLastUndo;
        const QString keepDesc = FLastUndoDesc;
        Reset(false);
        FLastUndo = keep;
        FLastUndoSize = l;
        FLastUndoDesc = keepDesc;
        return;
    }
    const THexEditorUndoRecord r = LastRecord();
    FDescription = r.Description;
    // A combined record also holds its text in the data part, and that copy takes precedence when
    // its length byte fits the data.
    if (r.Kind() == F::ufKindCombined) {
        const std::uint8_t n = *GetAddress(r.DataOffset, 1);
        if (n > 0 && n < r.DataLengthBytes)
            FDescription = CodePageToUnicode(
                QByteArray(reinterpret_cast<const char *>(GetAddress(r.DataOffset + 1, n)), n), 1252);
    }
    if (FDescription.isEmpty())
        FDescription = DefaultDescription(r.Kind());
}

void THexEditorUndoStorage::TruncateMarks(std::int64_t AAt)
{
    FEditor->TruncateModifiedBytes(std::max<std::int64_t>(0, AAt));
}

// Finds the cell in the field the flags name, and moves one column on if the caret had been on the
// second digit. With no data there is no second digit to go to.
void THexEditorUndoStorage::PlaceCaret(std::int64_t APosition, THexEditorUndoFlags AFlags)
{
    TCustomHexEditor &e = *FEditor;
    const bool inChars = AFlags.Contains(F::ufFlagInCharField);
    THexEditorCell cell = e.GetCursorAtPos(APosition, inChars);
    if (!inChars && e.GetDataSize() > 0 && AFlags.Contains(F::ufFlag2ndByteCol))
        ++cell.Col;
    e.DoMoveColRow(cell.Col, cell.Row, true, true);
}

// Puts back the view state saved with a record. Undo calls it after the data has been changed back
// for the edits it reverses, so positions are resolved against the restored data.
void THexEditorUndoStorage::Restore(const THexEditorUndoRecord &ARec)
{
    TCustomHexEditor &e = *FEditor;
    PlaceCaret(ARec.CurrentPosition, ARec.Flags);
    e.FModified = ARec.Flags.Contains(F::ufFlagModified);
    e.SetInsertMode(ARec.Flags.Contains(F::ufFlagInsertMode));
    if (ARec.Flags.Contains(F::ufFlagHasSelection)) {
        if (ARec.SelectionEnd == -1)
            e.Seek(ARec.SelectionStart, 0);
        else
            e.SetSelection(ARec.SelectionPosition, ARec.SelectionStart, ARec.SelectionEnd);
    }
    e.SetUnicodeChars(ARec.Flags.Contains(F::ufFlagIsUnicode));
    e.SetUnicodeBigEndian(ARec.Flags.Contains(F::ufFlagIsUnicodeBigEndian));
    // In Unicode mode the translation is stored straight into the field, without going through
    // SetTranslation.
    if (e.FUnicodeChars)
        e.FTranslation = ARec.CurrentTranslation;
    else
        e.SetTranslation(ARec.CurrentTranslation);
    e.SetBytesPerUnit(ARec.CurrentBytesPerUnit);
    e.Invalidate();
    e.Changed();
}

// Captures what Redo needs while the edit is still in place, so Undo must call it before touching
// the data. Bookmarks are copied whole, which lets Redo assign them instead of working out shifts.
void THexEditorUndoStorage::PrepareRedo(const THexEditorUndoRecord &ARec)
{
    FRedoPointer.reset();
    TCustomHexEditor &e = *FEditor;
    const THexEditorUndoFlag kind = ARec.Kind();
    // A combined step spans several records, while the redo slot holds one, so it gets no redo.
    if (kind == F::ufKindCombined)
        return;
    auto redo = std::make_unique<TRedoRecord>();
    redo->Flags = EditorStateFlags(redo->CurrentPosition);
    redo->Flags.Include(kind);
    redo->Position = ARec.Position;
    redo->Count = ARec.Count;
    redo->ReplaceCount = ARec.ReplaceCount;
    redo->CurrentTranslation = e.FTranslation;
    redo->CurrentBytesPerUnit = e.FBytesPerUnit;
    redo->Bookmarks = e.FBookmarks;
    redo->SelectionStart = e.FSelectionStart;
    redo->SelectionEnd = e.FSelectionEnd;
    redo->SelectionPosition = e.FSelectionPosition;
    auto current = [&](std::int64_t APos, std::int64_t ACnt) {
        // Limits the read to data that exists: 20 bytes asked for at 90 in 100 bytes of data give
        // 10, and a position past the end gives none.
        ACnt = std::clamp<std::int64_t>(ACnt, 0, std::max<std::int64_t>(0, e.GetDataSize() - APos));
        redo->Data.resize(qsizetype(ACnt));
        if (ACnt > 0)
            e.ReadBuffer(redo->Data.data(), APos, ACnt);
    };
    switch (kind) {
    case F::ufKindBytesChanged:
        current(ARec.Position, ARec.Count);
        redo->Flags.Set(F::ufFlagByte1Changed, e.GetByteChanged(ARec.Position));
        if (ARec.Count == 2)
            redo->Flags.Set(F::ufFlagByte2Changed, e.GetByteChanged(ARec.Position + 1));
        break;
    case F::ufKindInsertBuffer:
    case F::ufKindReplace:
    case F::ufKindConvert:
        current(ARec.Position, ARec.Count);
        break;
    case F::ufKindAppendBuffer:
        current(ARec.Position, e.GetDataSize() - ARec.Position);
        break;
    case F::ufKindNibbleInsert:
    case F::ufKindNibbleDelete:
    // Redo handles these kinds by writing the whole data back instead of repeating the nibble
    // operation, so everything is saved, along with its size.
    case F::ufKindAllData:
        current(0, e.GetDataSize());
        redo->Count = e.GetDataSize();
        break;
    // A removal needs only position and count to be repeated, and a selection changes no bytes.
    default:
        break;
    }
    FRedoPointer = std::move(redo);
}

void THexEditorUndoStorage::Undo()
{
    if (!CanUndo()) {
        Reset(false);
        return;
    }
    if (Size() < HeaderSize + 1) {
        Reset(true);
        return;
    }
    TCustomHexEditor &e = *FEditor;
    const THexEditorUndoRecord r = LastRecord();
    PrepareRedo(r);
    const std::int64_t p = r.Position;
    // A copy of its own, since the stream can be resized while the bytes are still in use.
    const QByteArray data(reinterpret_cast<const char *>(GetAddress(r.DataOffset, r.DataLengthBytes)),
                          qsizetype(r.DataLengthBytes));
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
    switch (r.Kind()) {
    case F::ufKindBytesChanged:
        e.WriteBuffer(bytes, p, r.Count);
        e.SetByteChanged(p, r.Flags.Contains(F::ufFlagByte1Changed));
        if (r.Count == 2)
            e.SetByteChanged(p + 1, r.Flags.Contains(F::ufFlagByte2Changed));
        Restore(r);
        break;
    case F::ufKindByteRemoved:
        e.InternalInsertBuffer(bytes, r.Count, p);
        Restore(r);
        e.AdjustBookmarks(p, r.Count);
        TruncateMarks(p);
        break;
    case F::ufKindInsertBuffer:
        // The second argument is the position behind the last byte: 4 bytes inserted at 10 are
        // removed with 10 and 14.
        e.InternalDelete(p, p + r.Count, e.FCol, e.FRow);
        Restore(r);
        e.AdjustBookmarks(p, -r.Count);
        TruncateMarks(p);
        break;
    case F::ufKindReplace:
        e.InternalDelete(p, p + r.Count, e.FCol, e.FRow);
        e.InternalInsertBuffer(bytes, r.ReplaceCount, p);
        Restore(r);
        // The reverse of the shift made in CreateUndo. If 5 bytes replaced 3 at position 10,
        // bookmarks from 13 on had moved by 2 and now move back by 2.
        e.AdjustBookmarks(p + std::min(r.Count, r.ReplaceCount), r.ReplaceCount - r.Count);
        TruncateMarks(p == 0 ? 0 : p - 1);
        break;
    case F::ufKindAppendBuffer:
        e.FCol = 2;
        // An append is undone by cutting the data at the position where the appended bytes began.
        e.FDataStorage.SetSize(p);
        e.CalcSizes();
        TruncateMarks(p);
        Restore(r);
        break;
    case F::ufKindNibbleInsert:
    case F::ufKindNibbleDelete:
        if (r.Kind() == F::ufKindNibbleInsert)
            e.InternalDeleteNibble(p, false);
        else
            e.InternalInsertNibble(p, false);
        if (p < e.GetDataSize())
            e.SetDataAt(p, bytes[0]);
        e.SetByteChanged(p, r.Flags.Contains(F::ufFlagByte1Changed));
        Restore(r);
        TruncateMarks(p);
        e.FDataStorage.SetSize(std::max<std::int64_t>(0, e.GetDataSize() - 1));
        e.CalcSizes();
        break;
    case F::ufKindConvert:
        e.WriteBuffer(bytes, p, r.Count);
        Restore(r);
        TruncateMarks(p);
        break;
    case F::ufKindSelection:
        Restore(r);
        break;
    case F::ufKindCombined:
        // The combined record lies on top of the records it groups, so it must go first. Its Count
        // is the number of records below to undo, newest first. The redo step left by the last of
        // them would cover only part of the group, hence FreeRedo.
        RemoveLastUndo();
        for (std::int64_t i = 0; i < r.Count; ++i)
            Undo();
        FreeRedo();
        e.Invalidate();
        return;
    case F::ufKindAllData:
        e.FDataStorage.SetSize(r.Count);
        e.FDataStorage.WriteBufferAt(bytes, 0, r.Count);
        e.CalcSizes();
        Restore(r);
        break;
    default:
        break;
    }
    e.Invalidate();
    // Comes last because the record is needed up to here, and because it fills FLastUndo for a
    // following Redo.
    RemoveLastUndo();
}

// Repeats the edit undone last and returns false when there is none. The slot is used up, so a
// second Redo needs another Undo first.
bool THexEditorUndoStorage::Redo()
{
    if (!FRedoPointer)
        return false;
    TCustomHexEditor &e = *FEditor;
    // Works on a copy, so the values stay valid even if FRedoPointer is released before the end.
    const TRedoRecord redo = *FRedoPointer;
    const std::int64_t p = redo.Position;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(redo.Data.constData());
    THexEditorUndoFlag kind = F::ufKindBytesChanged;
    for (int i = 0; i <= int(F::ufKindAllData); ++i)
        if (redo.Flags.Contains(THexEditorUndoFlag(i))) {
            kind = THexEditorUndoFlag(i);
            break;
        }
    switch (kind) {
    case F::ufKindBytesChanged:
        e.WriteBuffer(bytes, p, redo.Data.size());
        break;
    case F::ufKindByteRemoved:
        e.InternalDelete(p, p + redo.Count, e.FCol, e.FRow);
        break;
    case F::ufKindInsertBuffer:
        e.InternalInsertBuffer(bytes, redo.Data.size(), p);
        break;
    case F::ufKindReplace:
        e.InternalDelete(p, p + redo.ReplaceCount, e.FCol, e.FRow);
        e.InternalInsertBuffer(bytes, redo.Data.size(), p);
        break;
    case F::ufKindAppendBuffer:
        e.InternalAppendBuffer(bytes, redo.Data.size());
        break;
    case F::ufKindNibbleInsert:
    case F::ufKindNibbleDelete:
    case F::ufKindAllData:
        e.FDataStorage.SetSize(redo.Count);
        e.FDataStorage.WriteBufferAt(bytes, 0, redo.Data.size());
        e.CalcSizes();
        break;
    case F::ufKindConvert:
        // Undo wrote the old bytes over the same range, so the converted bytes replace a range of
        // their own length.
        e.InternalDelete(p, p + redo.Data.size(), e.FCol, e.FRow);
        e.InternalInsertBuffer(bytes, redo.Data.size(), p);
        break;
    default:
        break;
    }
    // The snapshot dates from before the undo, so it already fits the data as it is now.
    e.FBookmarks = redo.Bookmarks;
    PlaceCaret(redo.CurrentPosition, redo.Flags);
    e.FModified = redo.Flags.Contains(F::ufFlagModified);
    e.SetInsertMode(redo.Flags.Contains(F::ufFlagInsertMode));
    e.SetSelection(redo.SelectionPosition, redo.SelectionStart, redo.SelectionEnd);
    e.SetUnicodeChars(redo.Flags.Contains(F::ufFlagIsUnicode));
    e.SetUnicodeBigEndian(redo.Flags.Contains(F::ufFlagIsUnicodeBigEndian));
    if (!e.FUnicodeChars)
        e.SetTranslation(redo.CurrentTranslation);
    e.FTranslation = redo.CurrentTranslation;
    e.SetBytesPerUnit(redo.CurrentBytesPerUnit);
    e.SetInCharField(redo.Flags.Contains(F::ufFlagInCharField));
    if (redo.Flags.Contains(F::ufFlagByte1Changed))
        e.SetByteChanged(p, true);
    if (kind == F::ufKindBytesChanged && redo.Data.size() == 2 && redo.Flags.Contains(F::ufFlagByte2Changed))
        e.SetByteChanged(p + 1, true);
    // Appends the raw record that RemoveLastUndo set aside, which makes the repeated edit undoable
    // again without a call to CreateUndo.
    if (!FLastUndo.isEmpty()) {
        SetPosition(Size());
        Write(FLastUndo.constData(), FLastUndo.size());
        ++FCount;
        FLastUndo.clear();
        FLastUndoSize = 0;
    }
    // Must come before FreeRedo, which clears FLastUndoDesc.
    FDescription = FLastUndoDesc;
    e.Invalidate();
    e.BookmarkChanged();
    FreeRedo();
    e.Changed();
    return true;
}
