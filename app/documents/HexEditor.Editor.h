#pragma once
// The hex view of a document tab: a grid of hexadecimal digits beside their characters over one
// in-memory copy of a file. This unit holds the control's data model, its grid arithmetic, loading
// and saving, and the primitive data operations (which record no undo). Positions, counts and the
// data size are 64-bit: files beyond 2 GB load whole.

#include "app/documents/HexEditor.Editor.Colors.h"
#include "app/documents/HexEditor.Editor.MemoryStream.h"
#include "app/documents/HexEditor.Types.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class THexEditorUndoStorage;

// A grid cell: column and row (rows are 64-bit because data rows follow the data size).
struct THexEditorCell
{
    int Col = 0;
    std::int64_t Row = 0;
    bool operator==(const THexEditorCell &) const = default;
};

class TCustomHexEditor : public QAbstractScrollArea
{
    friend class THexEditorUndoStorage;

public:
    explicit TCustomHexEditor(QWidget *AOwner = nullptr);
    ~TCustomHexEditor() override;

    // Properties.
    bool AllowInsertMode() const { return FAllowInsertMode; }
    void SetAllowInsertMode(bool AValue);
    bool AutoBytesPerRow() const { return FAutoBytesPerRow; }
    void SetAutoBytesPerRow(bool AValue) { FAutoBytesPerRow = AValue; }
    int BytesPerBlock() const { return FBytesPerBlock; }
    void SetBytesPerBlock(int AValue);
    int BytesPerColumn() const { return FBytesPerColumn / 2; }
    void SetBytesPerColumn(int AValue);
    int BytesPerRow() const { return FBytesPerRow; }
    void SetBytesPerRow(int AValue);
    int BytesPerUnit() const { return FBytesPerUnit; }
    void SetBytesPerUnit(int AValue);
    const THexEditorColors &Colors() const { return FColors; }
    // Copied into the owned set.
    void SetColors(const THexEditorColors &AValue);
    THexEditorCaretKind CaretKind() const { return FCaretKind; }
    void SetCaretKind(THexEditorCaretKind AValue);
    bool DrawGridLines() const { return FDrawGridLines; }
    void SetDrawGridLines(bool AValue);
    bool DrawGutter3D() const { return FDrawGutter3D; }
    void SetDrawGutter3D(bool AValue);
    bool FixedFileSize() const { return FFixedFileSize; }
    void SetFixedFileSize(bool AValue);
    bool FocusFrame() const { return FFocusFrame; }
    void SetFocusFrame(bool AValue);
    bool GraySelectionIfNotFocused() const { return FGraySelectionIfNotFocused; }
    void SetGraySelectionIfNotFocused(bool AValue);
    int GutterWidth() const { return FGutterWidth; }
    void SetGutterWidth(int AValue);
    bool HexLowerCase() const { return FHexLowerCase; }
    void SetHexLowerCase(bool AValue);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    // True only while insert mode is requested and allowed (not fixed size, allowed, not read-only).
    bool InsertMode() const;
    void SetInsertMode(bool AValue);
    QChar MaskChar() const { return FMaskChar; }
    void SetMaskChar(QChar AValue);
    const QString &MaskedChars() const { return FMaskedChars; }
    void SetMaskedChars(const QString &AValue);
    std::int64_t MaxUndo() const { return FMaxUndo; }
    void SetMaxUndo(std::int64_t AValue) { FMaxUndo = AValue; }
    const QString &OffsetFormat() const { return FOffsetFormat.Format; }
    void SetOffsetFormat(const QString &AValue) { FOffsetFormat.Format = AValue; }
    bool ReadOnlyView() const { return FReadOnlyView; }
    void SetReadOnlyView(bool AValue);
    int RulerBytesPerUnit() const { return FRulerBytesPerUnit; }
    void SetRulerBytesPerUnit(int AValue);
    std::uint8_t RulerNumberBase() const { return FRulerNumberBase; }
    void SetRulerNumberBase(int AValue);
    bool SeparateBlocksInCharField() const { return FSeparateBlocksInCharField; }
    void SetSeparateBlocksInCharField(bool AValue);
    bool ShowPositionIfNotFocused() const { return FShowPositionIfNotFocused; }
    void SetShowPositionIfNotFocused(bool AValue);
    bool ShowRuler() const { return FShowRuler; }
    void SetShowRuler(bool AValue);
    bool Split() const { return FSplit; }
    void SetSplit(bool AValue) { FSplit = AValue; }
    bool SwapNibbles() const { return FSwapNibbles != 0; }
    void SetSwapNibbles(bool AValue);
    THexEditorTranslationKind Translation() const { return FTranslation; }
    void SetTranslation(THexEditorTranslationKind AValue);
    bool UnicodeBigEndian() const { return FUnicodeBigEndian; }
    void SetUnicodeBigEndian(bool AValue);
    bool UnicodeChars() const { return FUnicodeChars; }
    void SetUnicodeChars(bool AValue);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue) { FWantTabs = AValue; }

    // Public state.
    std::int64_t DataSize() const { return FDataStorage.Size(); }
    std::int64_t GetDataSize() const { return DataSize(); }
    THexEditorMemoryStream &DataStorage() { return FDataStorage; }
    THexEditorUndoStorage &UndoStorage() { return *FUndoStorage; }
    const QString &Filename() const { return FFilename; }
    bool HasFile() const { return FHasFile; }
    bool ReadOnlyFile() const { return FIsFileReadonly; }
    // Can only be set to True.
    void SetReadOnlyFile(bool AValue);
    // True only when the flag is set and the data are not empty or a file named Filename exists.
    bool Modified() const;
    // False also empties the undo storage and the changed marks.
    void SetModified(bool AValue);
    bool InsertModeOn() const { return FInsertModeOn; }
    bool InCharField() const;
    void SetInCharField(bool AValue);
    bool PosInCharField() const { return FPosInCharField; }
    bool IsMaxOffset() const { return FIsMaxOffset; }
    std::int64_t DrawDataPosition() const { return FDrawDataPosition; }
    bool IsDrawDataSelected() const { return FIsDrawDataSelected; }
    std::uint8_t SetDataSizeFillByte() const { return FSetDataSizeFillByte; }
    void SetSetDataSizeFillByte(std::uint8_t AValue) { FSetDataSizeFillByte = AValue; }
    // The byte at the caret, -1 outside the data.
    int CurrentValue() const;
    std::int64_t SelectionStart() const { return FSelectionStart; }
    std::int64_t SelectionEnd() const { return FSelectionEnd; }
    std::int64_t SelectionPosition() const { return FSelectionPosition; }
    const THexEditorBookmarks &Bookmarks() const { return FBookmarks; }
    THexEditorBookmark Bookmark(int AIndex) const;
    void SetBookmark(int AIndex, const THexEditorBookmark &AValue);
    const std::vector<bool> &ModifiedBytes() const { return FModifiedBytes; }
    bool ByteChanged(std::int64_t AIndex) const { return GetByteChanged(AIndex); }

    // Grid: column and row counts and the current (caret) cell.
    int ColCount() const { return FColCount; }
    std::int64_t RowCount() const { return FRowCount; }
    int Col() const { return FCol; }
    std::int64_t Row() const { return FRow; }
    std::int64_t TopRow() const { return FTopRow; }
    int LeftCol() const { return FLeftCol; }

    // Cells and positions.
    std::int64_t GetPosAtCursor(int AColumn, std::int64_t ARow);
    std::int64_t GetPositionAtCursor(int AColumn, std::int64_t ARow) const;
    THexEditorCell GetCursorAtPos(std::int64_t APosition, bool AChars) const;
    // The column of the same byte in the other field.
    int GetOtherFieldCol(int AColumn) const;
    bool GetIsCharFieldCol(int AColumn) const { return AColumn > FBytesPerRowDuplicate + 2; }
    // The caret's data position limited to 0 .. max(DataSize - 1, 0).
    std::int64_t GetCursorPos() const;

    // Files and streams.
    void LoadFromFile(const QString &AFilename);
    void LoadFromStream(QIODevice &AStream);
    // Written atomically: the target is replaced only once every byte is on disk.
    void SaveToFile(const QString &AFilename, bool AUnModify);
    void SaveToStream(QIODevice &AStream);
    void SaveRangeToStream(QIODevice &AStream, std::int64_t APosition, std::int64_t ACount);
    void CreateEmptyFile(const QString &ATempName);

    // Data access primitives: no undo, no changed marks.
    std::uint8_t GetDataAt(std::int64_t AIndex) const;
    void SetDataAt(std::int64_t AIndex, std::uint8_t AValue);
    void ReadBuffer(void *ABuffer, std::int64_t AIndex, std::int64_t ACount) const;
    virtual void WriteBuffer(const void *ABuffer, std::int64_t AIndex, std::int64_t ACount);
    std::uint8_t *GetFastPointer(std::int64_t AIndex, std::int64_t ACount);
    std::uint8_t Data(std::int64_t AIndex) const { return GetMemory(AIndex); }
    void SetData(std::int64_t AIndex, std::uint8_t AValue) { SetMemory(AIndex, AValue); }
    // A copy of [APosition, APosition + ACount), the count cut at the end of the data.
    QByteArray BufferFromFile(std::int64_t APosition, std::int64_t &ACount) const;

    // Edit primitives (used by the edit operations and by undo and redo).
    void InternalInsertBuffer(const void *ABuffer, std::int64_t ASize, std::int64_t APosition);
    void InternalAppendBuffer(const void *ABuffer, std::int64_t ASize);
    void InternalDelete(std::int64_t AStartPosition, std::int64_t AEndPosition, int AColumn,
                        std::int64_t ARow);
    bool InternalInsertNibble(std::int64_t APosition, bool AHighNibble);
    bool InternalDeleteNibble(std::int64_t APosition, bool AHighNibble);
    void MoveData(std::int64_t AFrom, std::int64_t ATo, std::int64_t ACount);
    void CalcSizes();

    void SetSelection(std::int64_t ADataPosition, std::int64_t AStartPosition, std::int64_t AEndPosition);
    void ResetSelection(bool ADraw);
    bool IsSelected(std::int64_t APosition) const;
    // Bookmarks at or behind AFrom move by AOffset; one that then lies behind the data is cleared.
    // ANewDataSize is the size the data will have once the change is made (-1: the present size).
    void AdjustBookmarks(std::int64_t AFrom, std::int64_t AOffset, std::int64_t ANewDataSize = -1);
    std::int64_t Seek(std::int64_t AOffset, int AOrigin);
    void SeekToEOF();
    void DoMoveColRow(int AColumn, std::int64_t ARow, bool AMoveAnchor, bool AShow);

    // Changed marks.
    bool GetByteChanged(std::int64_t APosition) const;
    void SetByteChanged(std::int64_t APosition, bool AValue);

    // Virtual operations.
    virtual void CheckReadOnlyFile();
    virtual void SelectionChanged();
    virtual int UndoBeginUpdate();
    virtual int UndoEndUpdate();
    virtual void BookmarkChanged();
    virtual void Changed();

    // Events.
    THexEditorNotifyEvent OnBookmarkChanged;
    THexEditorNotifyEvent OnChange;
    THexEditorDrawCellEvent OnDrawCell;
    TQEZFindEvent OnFind;
    THexEditorGetOffsetTextEvent OnGetOffsetText;
    THexEditorNotifyEvent OnInvalidKey;
    THexEditorProgressEvent OnProgress;
    THexEditorNotifyEvent OnSelectionChanged;
    THexEditorNotifyEvent OnTopLeftChanged;

protected:
    // A control whose window appears while it is still unnamed starts as an empty "Untitled" file.
    void showEvent(QShowEvent *AEvent) override;
    std::uint8_t GetMemory(std::int64_t AIndex) const { return GetDataAt(AIndex); }
    void SetMemory(std::int64_t AIndex, std::uint8_t AValue) { SetDataAt(AIndex, AValue); }
    void Invalidate();
    bool InsertModeAllowed() const;
    // Copies the stream into the data (loading) or the data into the stream (saving) in 61,440-byte
    // chunks, reporting progress.
    void CopyStreamWithProgress(QIODevice &AStream, THexEditorProgressKind AKind, std::int64_t APosition,
                                std::int64_t ACount);
    std::unique_ptr<class QTemporaryFile> CreateShiftedTempCopy(std::int64_t APosition);
    void WriteBackFromFile(QIODevice &AFile, std::int64_t ADataPosition, std::int64_t ASkip);
    void ClearModifiedBytes() { FModifiedBytes.clear(); }
    void TruncateModifiedBytes(std::int64_t ALength);

    bool FAllowInsertMode = true;
    bool FAutoBytesPerRow = false;
    int FBytesPerBlock = -1;
    int FBytesPerColumn = 2;
    int FBytesPerRow = 16;
    int FBytesPerRowDuplicate = 32;
    int FBytesPerUnit = 1;
    THexEditorCaretKind FCaretKind = THexEditorCaretKind::ckAuto;
    THexEditorColors FColors;
    std::int64_t FDrawDataPosition = -1;
    bool FDrawDataPositionIsHex = false;
    bool FDrawGridLines = false;
    bool FDrawGutter3D = true;
    QString FFilename;
    TQEZFindTable FFindTable{};
    TQEZFindTable FFindTableI{};
    bool FFindProgress = false;
    bool FFixedFileSize = false;
    bool FFocusFrame = true;
    bool FGraySelectionIfNotFocused = false;
    int FGutterWidth = -1;
    bool FHasFile = false;
    bool FHexLowerCase = false;
    bool FHideSelection = false;
    int FIntLastHexColumn = 33;
    bool FIsDrawDataSelected = false;
    bool FIsFileReadonly = true;
    bool FIsMaxOffset = false;
    bool FIsSelecting = false;
    QChar FMaskChar = u'.';
    QString FMaskedChars;
    THexEditorOffsetFormat FOffsetFormat;
    bool FReadOnlyView = false;
    int FRulerBytesPerUnit = -1;
    std::uint8_t FRulerNumberBase = 16;
    std::int64_t FSelectionStartPosition = -1;
    int FSelectionChangedCount = 0;
    bool FSeparateBlocksInCharField = true;
    std::uint8_t FSetDataSizeFillByte = 0;
    bool FShowPositionIfNotFocused = false;
    bool FShowRuler = false;
    bool FSplit = false;
    QString FStreamFilename;
    int FSwapNibbles = 0;
    std::unique_ptr<THexEditorUndoStorage> FUndoStorage;
    bool FUnicodeBigEndian = false;
    bool FUnicodeChars = false;
    int FUsedRulerBytesPerUnit = 1;
    bool FWantTabs = true;
    bool FFixedFileSizeOverride = false;

public:
    THexEditorBookmarks FBookmarks;
    bool FInsertModeOn = false;
    bool FModified = false;
    bool FPosInCharField = false;
    THexEditorTranslationKind FTranslation = THexEditorTranslationKind::tkAsIs;
    std::int64_t FSelectionEnd = -1;
    std::int64_t FSelectionPosition = -1;
    std::int64_t FSelectionStart = -1;
    std::int64_t FMaxUndo = 0x100000;
    std::vector<bool> FModifiedBytes;
    THexEditorMemoryStream FDataStorage;

private:
    // The grid of cells (painting and scrolling use it in the view).
    int FColCount = 51;
    std::int64_t FRowCount = 3;
    int FCol = 2;
    std::int64_t FRow = 2;
    std::int64_t FTopRow = 2;
    int FLeftCol = 2;
};

// The published control; it adds no behaviour.
class THexEditor : public TCustomHexEditor
{
public:
    using TCustomHexEditor::TCustomHexEditor;
};
