#include "app/documents/HexEditor.Editor.h"

#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.Utils.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t CopyChunk = 61440;
constexpr std::int64_t MappedSaveChunk = std::int64_t(4) << 20;

// The hourglass while a long operation runs (only where a GUI application shows cursors).
class TWaitCursor
{
public:
    TWaitCursor() : FActive(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (FActive)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (FActive)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool FActive;
};

QString SameFileKey(const QString &AName)
{
    return QFileInfo(AName).absoluteFilePath();
}

} // namespace

TCustomHexEditor::TCustomHexEditor(QWidget *AOwner) : QAbstractScrollArea(AOwner)
{
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont f(QStringLiteral("Courier New"), 9);
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    for (int i = 0; i < 32; ++i)
        FMaskedChars.append(QChar(char16_t(i)));
    FOffsetFormat.Format = QStringLiteral("-!10:0x|");
    FUndoStorage = std::make_unique<THexEditorUndoStorage>(this);
    FFilename = QStringLiteral("---");
    FIsFileReadonly = true;
    SetOffsetFormat(QStringLiteral("-!10:0x|"));
    BuildRulerStrings();
    SetBookmarkBitmap(QImage());
    CalcSizes();
}

TCustomHexEditor::~TCustomHexEditor() = default;

// ---------------------------------------------------------------------------------------------
// Properties

bool TCustomHexEditor::InsertModeAllowed() const
{
    return !FFixedFileSize && FAllowInsertMode && !FReadOnlyView;
}

bool TCustomHexEditor::InsertMode() const
{
    return FInsertModeOn && InsertModeAllowed();
}

void TCustomHexEditor::SetInsertMode(bool AValue)
{
    if (AValue == FInsertModeOn || !InsertModeAllowed())
        return;
    const std::int64_t posBefore = GetPositionAtCursor(FCol, FRow);
    const bool inChars = InCharField();
    FInsertModeOn = AValue;
    if (FCaretKind == THexEditorCaretKind::ckAuto && hasFocus())
        BuildCaret();
    if (DataSize() > 0) {
        CalcSizes();
        if (!AValue && posBefore >= DataSize()) {
            const THexEditorCell c = GetCursorAtPos(DataSize() - 1, inChars);
            DoMoveColRow(c.Col, c.Row, true, true);
        }
    }
    ClearModifiedBytes();
    Invalidate();
}

void TCustomHexEditor::SetAllowInsertMode(bool AValue)
{
    if (AValue == FAllowInsertMode)
        return;
    if (!AValue)
        SetInsertMode(false);
    FAllowInsertMode = AValue;
    CalcSizes();
}

void TCustomHexEditor::SetBytesPerBlock(int AValue)
{
    if (AValue == FBytesPerBlock)
        return;
    FBytesPerBlock = AValue;
    AdjustMetrics();
    Invalidate();
}

void TCustomHexEditor::SetBytesPerColumn(int AValue)
{
    if (AValue < 1 || AValue > 256 || (FUnicodeChars && AValue % 2 != 0))
        throw EHexEditor(QStringLiteral("Invalid bytes per column argument"));
    if (2 * AValue == FBytesPerColumn)
        return;
    FBytesPerColumn = 2 * AValue;
    if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offCalcColumn))
        FOffsetFormat.BytesPerUnit = std::uint8_t(AValue & 0xFF);
    BuildRulerStrings();
    CalcSizes();
    Invalidate();
}

void TCustomHexEditor::SetBytesPerRow(int AValue)
{
    if (AValue < 1 || AValue > 256 || (FUnicodeChars && AValue % 2 != 0))
        throw EHexEditor(QStringLiteral("Invalid bytes per line argument"));
    if (AValue == FBytesPerRow || (FAutoBytesPerRow && !FSetAutoBytesPerRow))
        return;
    // Keep the caret on its byte and nibble, and the selection.
    const bool inChars = InCharField();
    const std::int64_t pos = GetPositionAtCursor(FCol, FRow);
    const bool secondNibble =
        !inChars && FCol >= 2 && FCol <= FBytesPerRowDuplicate + 1 && (FCol - 2) % 2 == 1;
    FBytesPerRow = AValue;
    FBytesPerRowDuplicate = 2 * AValue;
    FIntLastHexColumn = FBytesPerRowDuplicate + 1;
    if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offCalcRow))
        FOffsetFormat.BytesPerUnit = std::uint8_t(AValue & 0xFF);
    BuildRulerStrings();
    CalcSizes();
    THexEditorCell c = GetCursorAtPos(pos, inChars);
    if (secondNibble)
        ++c.Col;
    const std::int64_t anchor = FSelectionPosition, first = FSelectionStart, last = FSelectionEnd;
    const bool selecting = FIsSelecting;
    FCol = std::clamp(c.Col, 2, std::max(2, FColCount - 1));
    FRow = std::clamp<std::int64_t>(c.Row, 2, std::max<std::int64_t>(2, FRowCount - 1));
    SetSelection(anchor, first, last);
    FIsSelecting = selecting;
    ScrollInView();
    UpdateCaret();
    Invalidate();
}

void TCustomHexEditor::SetBytesPerUnit(int AValue)
{
    if (AValue != 1 && AValue != 2 && AValue != 4 && AValue != 8)
        throw EHexEditor(QStringLiteral("Invalid bytes per unit value %1, allowed: 1,2,4,8").arg(AValue));
    if (FUnicodeChars && AValue != 2)
        throw EHexEditor(QStringLiteral("BytesPerUnit must be set to 2 in unicode mode"));
    if (AValue == FBytesPerUnit)
        return;
    FBytesPerUnit = AValue;
    if (FRulerBytesPerUnit == -1)
        FUsedRulerBytesPerUnit = AValue;
    if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offBytesPerUnit))
        FOffsetFormat.BytesPerUnit = std::uint8_t(FUsedRulerBytesPerUnit);
    if (FSelectionStart >= 0 && (FSelectionEnd - FSelectionStart + 1) % AValue != 0)
        ResetSelection(false);
    BuildRulerStrings();
    CalcSizes();
    Invalidate();
}

void TCustomHexEditor::SetColors(const THexEditorColors &AValue)
{
    FColors.Assign(AValue);
}

void TCustomHexEditor::showEvent(QShowEvent *AEvent)
{
    if (FFilename == QLatin1String("---"))
        CreateEmptyFile(QStringLiteral("Untitled"));
    QAbstractScrollArea::showEvent(AEvent);
}

void TCustomHexEditor::SetDrawGridLines(bool AValue)
{
    FDrawGridLines = AValue;
    Invalidate();
}

void TCustomHexEditor::SetDrawGutter3D(bool AValue)
{
    FDrawGutter3D = AValue;
    Invalidate();
}

void TCustomHexEditor::SetFixedFileSize(bool AValue)
{
    if (AValue == FFixedFileSize)
        return;
    if (AValue)
        SetInsertMode(false);
    FFixedFileSize = AValue;
    CalcSizes();
}

void TCustomHexEditor::SetFocusFrame(bool AValue)
{
    FFocusFrame = AValue;
    Invalidate();
}

void TCustomHexEditor::SetGraySelectionIfNotFocused(bool AValue)
{
    FGraySelectionIfNotFocused = AValue;
    Invalidate();
}

void TCustomHexEditor::SetGutterWidth(int AValue)
{
    FGutterWidth = AValue;
    AdjustOffsetColumn();
    UpdateScrollBars();
    Invalidate();
}

void TCustomHexEditor::SetHexLowerCase(bool AValue)
{
    FHexLowerCase = AValue;
    BuildRulerStrings();
    Invalidate();
}

void TCustomHexEditor::SetHideSelection(bool AValue)
{
    FHideSelection = AValue;
    Invalidate();
}

void TCustomHexEditor::SetMaskChar(QChar AValue)
{
    FMaskChar = AValue;
    Invalidate();
}

void TCustomHexEditor::SetMaskedChars(const QString &AValue)
{
    FMaskedChars = AValue;
    Invalidate();
}

void TCustomHexEditor::SetReadOnlyView(bool AValue)
{
    FReadOnlyView = AValue;
    if (FCaretKind == THexEditorCaretKind::ckAuto && hasFocus())
        BuildCaret();
    CalcSizes();
    Invalidate();
}

void TCustomHexEditor::SetRulerBytesPerUnit(int AValue)
{
    if (AValue != -1 && AValue != 1 && AValue != 2 && AValue != 4 && AValue != 8)
        throw EHexEditor(
            QStringLiteral("Invalid ruler bytes per unit value %1, allowed: -1,1,2,4,8").arg(AValue));
    FRulerBytesPerUnit = AValue;
    FUsedRulerBytesPerUnit = AValue == -1 ? FBytesPerUnit : AValue;
    if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offBytesPerUnit))
        FOffsetFormat.BytesPerUnit = std::uint8_t(FUsedRulerBytesPerUnit);
    BuildRulerStrings();
    AdjustMetrics();
    Invalidate();
}

void TCustomHexEditor::SetRulerNumberBase(int AValue)
{
    FRulerNumberBase = std::uint8_t(AValue >= 2 && AValue <= 16 ? AValue : 16);
    BuildRulerStrings();
    Invalidate();
}

void TCustomHexEditor::SetSeparateBlocksInCharField(bool AValue)
{
    FSeparateBlocksInCharField = AValue;
    AdjustMetrics();
    Invalidate();
}

void TCustomHexEditor::SetShowPositionIfNotFocused(bool AValue)
{
    FShowPositionIfNotFocused = AValue;
    Invalidate();
}

void TCustomHexEditor::SetShowRuler(bool AValue)
{
    FShowRuler = AValue;
    AdjustMetrics();
    Invalidate();
}

void TCustomHexEditor::SetSwapNibbles(bool AValue)
{
    FSwapNibbles = AValue ? 1 : 0;
    Invalidate();
}

void TCustomHexEditor::SetTranslation(THexEditorTranslationKind AValue)
{
    if (AValue == FTranslation)
        return;
    if (FUnicodeChars && AValue != THexEditorTranslationKind::tkAsIs)
        throw EHexEditor(QStringLiteral("Translations cannot be used in unicode mode"));
    FTranslation = AValue;
    Invalidate();
}

void TCustomHexEditor::SetUnicodeBigEndian(bool AValue)
{
    if (AValue == FUnicodeBigEndian)
        return;
    FUnicodeBigEndian = AValue;
    if (FUnicodeChars)
        Invalidate();
}

void TCustomHexEditor::SetUnicodeChars(bool AValue)
{
    if (AValue == FUnicodeChars)
        return;
    if (AValue) {
        if (FBytesPerRow % 2 != 0)
            throw EHexEditor(QStringLiteral("Invalid bytes per line argument"));
        if (FBytesPerColumn % 4 != 0)
            throw EHexEditor(QStringLiteral("Invalid bytes per column argument"));
        if (DataSize() % 2 != 0)
            throw EHexEditor(QStringLiteral("Cannot use unicode mode with odd-sized files"));
        FTranslation = THexEditorTranslationKind::tkAsIs;
    }
    const bool inChars = InCharField();
    const std::int64_t pos = GetPositionAtCursor(FCol, FRow);
    FUnicodeChars = AValue;
    FBytesPerUnit = AValue ? 2 : 1;
    if (FRulerBytesPerUnit == -1)
        FUsedRulerBytesPerUnit = FBytesPerUnit;
    BuildRulerStrings();
    CalcSizes();
    if (inChars) {
        const THexEditorCell c = GetCursorAtPos(pos, true);
        DoMoveColRow(c.Col, c.Row, true, true);
    }
    Invalidate();
}

void TCustomHexEditor::SetReadOnlyFile(bool AValue)
{
    if (AValue)
        FIsFileReadonly = true;
}

bool TCustomHexEditor::Modified() const
{
    return FModified && (DataSize() > 0 || QFileInfo::exists(FFilename));
}

void TCustomHexEditor::SetModified(bool AValue)
{
    FModified = AValue;
    if (!AValue) {
        FUndoStorage->Reset(true);
        ClearModifiedBytes();
        Invalidate();
    }
}

bool TCustomHexEditor::InCharField() const
{
    return DataSize() > 0 && GetIsCharFieldCol(FCol);
}

void TCustomHexEditor::SetInCharField(bool AValue)
{
    if (DataSize() == 0 || AValue == InCharField())
        return;
    DoMoveColRow(GetOtherFieldCol(FCol), FRow, true, true);
}

int TCustomHexEditor::CurrentValue() const
{
    const std::int64_t p = GetPositionAtCursor(FCol, FRow);
    return p >= 0 && p < DataSize() ? GetDataAt(p) : -1;
}

THexEditorBookmark TCustomHexEditor::Bookmark(int AIndex) const
{
    if (AIndex < 0 || AIndex > 9)
        throw EHexEditor(QStringLiteral("Invalid bookmark index %1").arg(AIndex));
    return FBookmarks[std::size_t(AIndex)];
}

void TCustomHexEditor::SetBookmark(int AIndex, const THexEditorBookmark &AValue)
{
    if (AIndex < 0 || AIndex > 9)
        throw EHexEditor(QStringLiteral("Invalid bookmark index %1").arg(AIndex));
    FBookmarks[std::size_t(AIndex)] = AValue;
    BookmarkChanged();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Cells and positions

std::int64_t TCustomHexEditor::GetPositionAtCursor(int AColumn, std::int64_t ARow) const
{
    const int d = FBytesPerRowDuplicate;
    std::int64_t p;
    if (AColumn > d + 2) {
        p = AColumn - d - 3;
        if (FUnicodeChars)
            p *= 2;
    } else
        p = (AColumn - 2) / 2;
    p += (ARow - 2) * FBytesPerRow;
    return p < 0 ? 0 : p;
}

std::int64_t TCustomHexEditor::GetPosAtCursor(int AColumn, std::int64_t ARow)
{
    FPosInCharField = GetIsCharFieldCol(AColumn);
    return GetPositionAtCursor(AColumn, ARow);
}

THexEditorCell TCustomHexEditor::GetCursorAtPos(std::int64_t APosition, bool AChars) const
{
    if (APosition < 0)
        return {2, 2};
    const std::int64_t inRow = APosition % FBytesPerRow;
    THexEditorCell c;
    c.Row = APosition / FBytesPerRow + 2;
    if (AChars)
        c.Col = int((FUnicodeChars ? inRow / 2 : inRow) + FBytesPerRowDuplicate + 3);
    else
        c.Col = int(2 * inRow + 2);
    return c;
}

int TCustomHexEditor::GetOtherFieldCol(int AColumn) const
{
    const int d = FBytesPerRowDuplicate;
    if (AColumn > d + 2)
        return (FUnicodeChars ? 4 : 2) * (AColumn - d - 3) + 2;
    return (AColumn - 2) / (FUnicodeChars ? 4 : 2) + d + 3;
}

std::int64_t TCustomHexEditor::GetCursorPos() const
{
    return std::clamp<std::int64_t>(GetPositionAtCursor(FCol, FRow), 0,
                                    std::max<std::int64_t>(DataSize() - 1, 0));
}

// ---------------------------------------------------------------------------------------------
// Files and streams

void TCustomHexEditor::CopyStreamWithProgress(QIODevice &AStream, THexEditorProgressKind AKind,
                                              std::int64_t APosition, std::int64_t ACount)
{
    const QString name = FStreamFilename.isEmpty() ? FFilename : FStreamFilename;
    const std::int64_t total = ACount;
    std::int64_t remaining = total;
    int lastPercent = 255;
    std::int64_t at = APosition;
    // A save from a mapped file takes large pieces, each mapped in one step. Into a file, the
    // pieces go by its descriptor, so that the pages no change touched are copied from the mapped
    // file by the system.
    const bool mapped = AKind != THexEditorProgressKind::pkLoad && FDataStorage.HoldsMappedFile();
    const std::int64_t chunk = mapped ? MappedSaveChunk : CopyChunk;
    auto *device = mapped ? qobject_cast<QFileDevice *>(&AStream) : nullptr;
    int handle = device ? device->handle() : -1;
    std::int64_t offset = 0;
    if (handle >= 0) {
        const off_t current = device->flush() ? ::lseek(handle, 0, SEEK_CUR) : off_t(-1);
        if (current < 0)
            handle = -1;
        offset = current;
    }
    while (remaining > 0) {
        const int percent = int(std::lround(double(total - remaining) / double(total) * 100.0));
        if (percent != lastPercent || remaining <= chunk) {
            lastPercent = remaining <= chunk ? 100 : percent;
            if (OnProgress) {
                bool cancel = false;
                OnProgress(this, AKind, name, std::uint8_t(lastPercent), cancel);
                if (cancel)
                    throw EHexEditor(QStringLiteral("Operation cancelled"));
            }
        }
        const std::int64_t n = std::min(remaining, chunk);
        if (handle >= 0) {
            if (!FDataStorage.WriteRangeTo(handle, offset, at, n))
                throw EFOpenError(QStringLiteral("Stream write error"));
            offset += n;
            at += n;
            remaining -= n;
            continue;
        }
        std::uint8_t *p = FDataStorage.GetAddress(at, n);
        if (mapped)
            FDataStorage.PrepareRead(at, n);
        if (AKind == THexEditorProgressKind::pkLoad) {
            std::int64_t got = 0;
            while (got < n) {
                const qint64 r = AStream.read(reinterpret_cast<char *>(p + got), n - got);
                if (r <= 0)
                    throw EFOpenError(QStringLiteral("Stream read error"));
                got += r;
            }
        } else if (AStream.write(reinterpret_cast<const char *>(p), n) != n)
            throw EFOpenError(QStringLiteral("Stream write error"));
        at += n;
        remaining -= n;
    }
    // The device's own position follows what went past it.
    if (handle >= 0 && !device->seek(offset))
        throw EFOpenError(QStringLiteral("Stream write error"));
}

void TCustomHexEditor::LoadFromFile(const QString &AFilename)
{
    if (AFilename.isEmpty())
        return;
    bool readOnly = true;
    if (!CheckFileAccess(AFilename, readOnly)) {
        QFile probe(AFilename);
        probe.open(QIODevice::ReadOnly);
        throw EFOpenError(QStringLiteral("Cannot open %1.\r\n(%2.)").arg(AFilename, probe.errorString()));
    }
    FIsFileReadonly = readOnly;
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open %1.\r\n(%2.)").arg(AFilename, file.errorString()));
    FStreamFilename = AFilename;
    try {
        struct stat st;
        const int handle = file.handle();
        if (handle >= 0 && ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            LoadData([&] {
                if (!FDataStorage.MapFile(handle, std::int64_t(st.st_size)))
                    ReadWholeStream(file);
            });
        else
            LoadFromStream(file);
    } catch (...) {
        FStreamFilename.clear();
        FHasFile = false;
        throw;
    }
    FStreamFilename.clear();
    FFilename = AFilename;
    FHasFile = true;
}

void TCustomHexEditor::LoadFromStream(QIODevice &AStream)
{
    LoadData([&] { ReadWholeStream(AStream); });
}

void TCustomHexEditor::ReadWholeStream(QIODevice &AStream)
{
    if (!AStream.isSequential())
        AStream.seek(0);
    if (AStream.isSequential()) {
        // Size unknown ahead: read to the end.
        const QByteArray all = AStream.readAll();
        FDataStorage.SetSize(all.size());
        FDataStorage.WriteBufferAt(all.constData(), 0, all.size());
    } else {
        const std::int64_t size = AStream.size();
        FDataStorage.SetSize(size);
        CopyStreamWithProgress(AStream, THexEditorProgressKind::pkLoad, 0, size);
    }
}

void TCustomHexEditor::LoadData(const std::function<void()> &AFill)
{
    // Data of its own make a control named: showing it later must not start it as an empty file.
    if (FFilename == QLatin1String("---"))
        FFilename = QStringLiteral("Untitled");
    FDataStorage.SetSize(0);
    CalcSizes();
    TWaitCursor wait;
    auto finish = [this] {
        if (FUndoStorage->UpdateCount() <= 0)
            FUndoStorage->Reset(true);
        ClearModifiedBytes();
        CalcSizes();
        FModified = false;
        FIsSelecting = false;
        DoMoveColRow(2, 2, true, true);
        Changed();
    };
    try {
        AFill();
    } catch (...) {
        FDataStorage.Clear();
        FUndoStorage->Reset(true);
        FHasFile = false;
        finish();
        throw;
    }
    finish();
}

void TCustomHexEditor::SaveToFile(const QString &AFilename, bool AUnModify)
{
    if (SameFileKey(AFilename) == SameFileKey(FFilename))
        CheckReadOnlyFile();
    QFileInfo target(AFilename);
    if (target.exists() && !target.isWritable())
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(AFilename, QStringLiteral("Permission denied")));
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, file.errorString()));
    FStreamFilename = AFilename;
    try {
        SaveToStream(file);
    } catch (...) {
        FStreamFilename.clear();
        file.cancelWriting();
        throw;
    }
    FStreamFilename.clear();
    if (!file.commit())
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, file.errorString()));
    FHasFile = true;
    if (AUnModify) {
        ClearModifiedBytes();
        FModified = false;
        FIsFileReadonly = false;
        FFilename = AFilename;
        FDataStorage.SetPosition(0);
        FUndoStorage->Reset(true);
        Invalidate();
    }
}

void TCustomHexEditor::SaveToStream(QIODevice &AStream)
{
    SaveRangeToStream(AStream, 0, DataSize());
}

void TCustomHexEditor::SaveRangeToStream(QIODevice &AStream, std::int64_t APosition, std::int64_t ACount)
{
    FDataStorage.GetAddress(APosition, ACount); // bounds test
    TWaitCursor wait;
    try {
        CopyStreamWithProgress(AStream, THexEditorProgressKind::pkSave, APosition, ACount);
    } catch (...) {
        Invalidate();
        throw;
    }
    Invalidate();
}

void TCustomHexEditor::CreateEmptyFile(const QString &ATempName)
{
    FDataStorage.SetSize(0);
    FFilename = ATempName.isEmpty() ? QStringLiteral("Untitled") : ATempName;
    FUndoStorage->Reset(true);
    FSelectionStart = FSelectionEnd = FSelectionPosition = -1;
    FSelectionStartPosition = -1;
    FIsSelecting = false;
    ClearModifiedBytes();
    CalcSizes();
    FModified = false;
    FIsFileReadonly = true;
    FHasFile = false;
    DoMoveColRow(2, 2, true, true);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Data access primitives

std::uint8_t TCustomHexEditor::GetDataAt(std::int64_t AIndex) const
{
    return *FDataStorage.GetAddress(AIndex, 1);
}

void TCustomHexEditor::SetDataAt(std::int64_t AIndex, std::uint8_t AValue)
{
    *FDataStorage.GetAddress(AIndex, 1) = AValue;
    Changed();
}

void TCustomHexEditor::ReadBuffer(void *ABuffer, std::int64_t AIndex, std::int64_t ACount) const
{
    FDataStorage.ReadBufferAt(ABuffer, AIndex, ACount);
}

void TCustomHexEditor::WriteBuffer(const void *ABuffer, std::int64_t AIndex, std::int64_t ACount)
{
    FDataStorage.WriteBufferAt(ABuffer, AIndex, ACount);
    Changed();
}

std::uint8_t *TCustomHexEditor::GetFastPointer(std::int64_t AIndex, std::int64_t ACount)
{
    return FDataStorage.GetAddress(AIndex, ACount);
}

QByteArray TCustomHexEditor::BufferFromFile(std::int64_t APosition, std::int64_t &ACount) const
{
    if (APosition < 0 || APosition >= DataSize())
        throw EHexEditor(QStringLiteral("Invalid buffer from file argument"));
    ACount = std::min(ACount, DataSize() - APosition);
    try {
        QByteArray block(qsizetype(ACount), Qt::Uninitialized);
        ReadBuffer(block.data(), APosition, ACount);
        return block;
    } catch (...) {
        ACount = 0;
        return QByteArray();
    }
}

// ---------------------------------------------------------------------------------------------
// Edit primitives

void TCustomHexEditor::InternalInsertBuffer(const void *ABuffer, std::int64_t ASize, std::int64_t APosition)
{
    if (ASize <= 0)
        return;
    if (APosition < 0 || APosition > DataSize())
        throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
    if (DataSize() == 0) {
        FDataStorage.SetPosition(0);
        ClearModifiedBytes();
    }
    const std::int64_t oldSize = DataSize();
    FDataStorage.SetSize(oldSize + ASize);
    MoveData(APosition, APosition + ASize, oldSize - APosition);
    if (ABuffer)
        FDataStorage.WriteBufferAt(ABuffer, APosition, ASize);
    TruncateModifiedBytes(APosition);
    CalcSizes();
}

void TCustomHexEditor::InternalAppendBuffer(const void *ABuffer, std::int64_t ASize)
{
    InternalInsertBuffer(ABuffer, ASize, DataSize());
}

void TCustomHexEditor::InternalDelete(std::int64_t AStartPosition, std::int64_t AEndPosition, int AColumn,
                                      std::int64_t ARow)
{
    const std::int64_t count = AEndPosition - AStartPosition;
    FDataStorage.GetAddress(AStartPosition, count); // bounds test
    const bool inChars = InCharField();
    MoveData(AEndPosition, AStartPosition, DataSize() - AEndPosition);
    FDataStorage.SetSize(DataSize() - count);
    TruncateModifiedBytes(AStartPosition);
    CalcSizes();
    if (DataSize() == 0)
        DoMoveColRow(inChars ? FBytesPerRowDuplicate + 3 : 2, 2, true, true);
    else if (GetPositionAtCursor(AColumn, ARow) >= DataSize()) {
        const THexEditorCell c = GetCursorAtPos(InsertMode() ? DataSize() : DataSize() - 1, inChars);
        DoMoveColRow(c.Col, c.Row, true, true);
    } else if (AColumn >= 0)
        DoMoveColRow(AColumn, ARow, true, true);
    ResetSelection(false);
    Invalidate();
}

std::unique_ptr<QTemporaryFile> TCustomHexEditor::CreateShiftedTempCopy(std::int64_t APosition)
{
    if (APosition >= DataSize())
        return nullptr;
    auto file = MakeTempFileName();
    std::uint8_t previous = 0;
    char block[512];
    for (std::int64_t at = APosition; at < DataSize();) {
        const std::int64_t n = std::min<std::int64_t>(512, DataSize() - at);
        const std::uint8_t *p = FDataStorage.GetAddress(at, n);
        for (std::int64_t i = 0; i < n; ++i) {
            block[i] = char((p[i] >> 4) | ((previous & 0x0F) << 4));
            previous = p[i];
        }
        if (file->write(block, n) != n)
            throw EFOpenError(QStringLiteral("Stream write error"));
        at += n;
    }
    file->seek(0);
    return file;
}

void TCustomHexEditor::WriteBackFromFile(QIODevice &AFile, std::int64_t ADataPosition, std::int64_t ASkip)
{
    AFile.seek(ASkip);
    char block[512];
    std::int64_t at = ADataPosition;
    while (at < DataSize()) {
        const qint64 r = AFile.read(block, std::min<std::int64_t>(512, DataSize() - at));
        if (r <= 0)
            break;
        FDataStorage.WriteBufferAt(block, at, r);
        at += r;
    }
}

bool TCustomHexEditor::InternalInsertNibble(std::int64_t APosition, bool AHighNibble)
{
    if (DataSize() == 0 || APosition < 0 || APosition >= DataSize())
        return false;
    TWaitCursor wait;
    const std::uint8_t a = GetDataAt(APosition);
    const std::uint8_t z = GetDataAt(DataSize() - 1);
    const auto shifted = CreateShiftedTempCopy(APosition);
    WriteBackFromFile(*shifted, APosition, 0);
    FDataStorage.GetAddress(APosition, 1)[0] = AHighNibble ? std::uint8_t(a >> 4) : std::uint8_t(a & 0xF0);
    FDataStorage.SetSize(DataSize() + 1);
    FDataStorage.GetAddress(DataSize() - 1, 1)[0] = std::uint8_t(z << 4);
    return true;
}

bool TCustomHexEditor::InternalDeleteNibble(std::int64_t APosition, bool AHighNibble)
{
    if (DataSize() == 0 || APosition < 0 || APosition >= DataSize())
        return false;
    TWaitCursor wait;
    const std::uint8_t a = GetDataAt(APosition);
    const auto shifted = CreateShiftedTempCopy(APosition);
    WriteBackFromFile(*shifted, APosition, 1);
    std::uint8_t *p = FDataStorage.GetAddress(APosition, 1);
    if (!AHighNibble)
        p[0] = std::uint8_t((a & 0xF0) | (p[0] & 0x0F));
    std::uint8_t *last = FDataStorage.GetAddress(DataSize() - 1, 1);
    last[0] = std::uint8_t(last[0] << 4);
    return true;
}

void TCustomHexEditor::MoveData(std::int64_t AFrom, std::int64_t ATo, std::int64_t ACount)
{
    FDataStorage.Move(AFrom, ATo, ACount);
}

void TCustomHexEditor::CalcSizes()
{
    if (std::int64_t(FModifiedBytes.size()) > DataSize())
        FModifiedBytes.resize(std::size_t(DataSize()));
    const std::int64_t size = DataSize();
    if (size == 0)
        FRowCount = 3;
    else {
        FRowCount = (size + FBytesPerRow - 1) / FBytesPerRow + 2;
        if (InsertMode() && size % FBytesPerRow == 0)
            ++FRowCount;
    }
    FColCount = FUnicodeChars ? 2 * FBytesPerRow + FBytesPerRow / 2 + 3 : 3 * FBytesPerRow + 3;
    FCol = std::min(FCol, FColCount - 1);
    FRow = std::min(FRow, FRowCount - 1);
    AdjustMetrics();
    Invalidate();
}

void TCustomHexEditor::SetSelection(std::int64_t ADataPosition, std::int64_t AStartPosition,
                                    std::int64_t AEndPosition)
{
    const std::int64_t top = DataSize() - 1;
    FSelectionPosition = std::clamp<std::int64_t>(ADataPosition, -1, top);
    FSelectionStart = std::clamp<std::int64_t>(AStartPosition, -1, top);
    FSelectionEnd = std::clamp<std::int64_t>(AEndPosition, -1, top);
}

void TCustomHexEditor::ResetSelection(bool ADraw)
{
    const bool had = FSelectionPosition >= 0;
    FIsSelecting = false;
    FSelectionPosition = FSelectionStart = FSelectionEnd = -1;
    FSelectionStartPosition = -1;
    if (ADraw && had)
        Invalidate();
}

bool TCustomHexEditor::IsSelected(std::int64_t APosition) const
{
    return FSelectionPosition >= 0 && FSelectionStart <= APosition && APosition <= FSelectionEnd;
}

void TCustomHexEditor::AdjustBookmarks(std::int64_t AFrom, std::int64_t AOffset, std::int64_t ANewDataSize)
{
    if (AFrom < 0)
        return;
    const std::int64_t size = ANewDataSize >= 0 ? ANewDataSize : DataSize();
    bool moved = false;
    for (THexEditorBookmark &b : FBookmarks) {
        if (b.Position >= AFrom) {
            b.Position += AOffset;
            if (b.Position > size || b.Position < 0)
                b.Position = -1;
            moved = true;
        }
    }
    if (moved)
        BookmarkChanged();
}

std::int64_t TCustomHexEditor::Seek(std::int64_t AOffset, int AOrigin)
{
    if (DataSize() == 0)
        return -1;
    std::int64_t target = GetCursorPos();
    switch (AOrigin) {
    case 0:
        target = AOffset;
        break;
    case 1:
        target = GetCursorPos() + AOffset;
        break;
    case 2:
        target = DataSize() - 1 + AOffset;
        break;
    default:
        break;
    }
    target = std::clamp<std::int64_t>(target, 0, DataSize() - 1);
    ResetSelection(true);
    const THexEditorCell c = GetCursorAtPos(target, InCharField());
    DoMoveColRow(c.Col, c.Row, true, true);
    return target;
}

void TCustomHexEditor::SeekToEOF()
{
    const std::int64_t end = InsertMode() ? DataSize() : DataSize() - 1;
    const THexEditorCell c = GetCursorAtPos(std::max<std::int64_t>(end, 0), InCharField());
    DoMoveColRow(c.Col, c.Row, true, true);
}

// ---------------------------------------------------------------------------------------------
// Changed marks

bool TCustomHexEditor::GetByteChanged(std::int64_t APosition) const
{
    if (InsertMode() || APosition < 0 || APosition >= std::int64_t(FModifiedBytes.size()))
        return false;
    return FModifiedBytes[std::size_t(APosition)];
}

void TCustomHexEditor::SetByteChanged(std::int64_t APosition, bool AValue)
{
    if (APosition < 0)
        return;
    if (InsertMode())
        ClearModifiedBytes();
    if (AValue && APosition >= std::int64_t(FModifiedBytes.size()))
        FModifiedBytes.resize(std::size_t(APosition + 1), false);
    if (APosition < std::int64_t(FModifiedBytes.size()))
        FModifiedBytes[std::size_t(APosition)] = AValue;
}

void TCustomHexEditor::TruncateModifiedBytes(std::int64_t ALength)
{
    if (ALength >= 0 && std::int64_t(FModifiedBytes.size()) >= ALength)
        FModifiedBytes.resize(std::size_t(ALength));
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void TCustomHexEditor::CheckReadOnlyFile()
{
    if (FIsFileReadonly)
        throw EFOpenError(QStringLiteral("Cannot save readonly file %1.").arg(FFilename));
}

void TCustomHexEditor::SelectionChanged()
{
    // Any number of changes in one pass of the event loop give one notice.
    if (FSelectionChangedCount++ == 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (OnSelectionChanged)
                    OnSelectionChanged(this);
                FSelectionChangedCount = 0;
            },
            Qt::QueuedConnection);
}

int TCustomHexEditor::UndoBeginUpdate()
{
    return FUndoStorage->BeginUpdate();
}

int TCustomHexEditor::UndoEndUpdate()
{
    return FUndoStorage->EndUpdate();
}

void TCustomHexEditor::BookmarkChanged()
{
    if (OnBookmarkChanged)
        OnBookmarkChanged(this);
}

void TCustomHexEditor::Changed()
{
    if (OnChange)
        OnChange(this);
    SelectionChanged();
}

void TCustomHexEditor::Invalidate()
{
    viewport()->update();
}
