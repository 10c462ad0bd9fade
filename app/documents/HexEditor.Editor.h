#pragma once
// The hex view of a document tab: a grid of hexadecimal digits beside their characters over one
// in-memory copy of a file. This unit holds the control's data model, its grid arithmetic, loading
// and saving, and the primitive data operations (which record no undo). Positions, counts and the
// data size are 64-bit: files beyond 2 GB load whole.

#include "app/documents/HexEditor.Editor.Colors.h"
#include "app/documents/HexEditor.Editor.MemoryStream.h"
#include "app/documents/HexEditor.Types.h"
#include "platform/Keys.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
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
    void SetAutoBytesPerRow(bool AValue);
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
    // Parsed at once; a format that does not parse raises EHexEditor and the old one stays.
    void SetOffsetFormat(const QString &AValue);
    const THexEditorOffsetFormat &OffsetFormatRecord() const { return FOffsetFormat; }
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
    // The 126 x 14 strip of the nine bookmark symbols. Null reloads the built-in strip; another size
    // raises EHexEditor and the current strip stays.
    const QImage &BookmarkBitmap() const { return FBookmarkBitmap; }
    void SetBookmarkBitmap(const QImage &AValue);
    bool FindProgress() const { return FFindProgress; }
    void SetFindProgress(bool AValue) { FFindProgress = AValue; }
    TQEZFindTable &FindTable() { return FFindTable; }
    TQEZFindTable &FindTableI() { return FFindTableI; }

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
    // Selection: the anchor (or the caret without a selection), the other end, the count.
    std::int64_t SelectionStart() const;
    void SetSelectionStart(std::int64_t AValue);
    std::int64_t SelectionEnd() const;
    void SetSelectionEnd(std::int64_t AValue);
    std::int64_t SelectedCount() const;
    void SetSelectedCount(std::int64_t AValue);
    std::int64_t SelectionPosition() const { return FSelectionPosition; }
    bool HasSelection() const { return FSelectionPosition >= 0; }
    // The first and last selected positions (-1 without a selection).
    std::int64_t SelectionFirst() const { return FSelectionStart; }
    std::int64_t SelectionLast() const { return FSelectionEnd; }
    void SelectAll();
    void SelectRange(std::int64_t AAnchor, std::int64_t AOther);
    void SelectToCell(int AColumn, std::int64_t ARow, int ATargetColumn, std::int64_t ATargetRow);
    bool MouseOverSelection() const;
    const THexEditorBookmarks &Bookmarks() const { return FBookmarks; }
    THexEditorBookmark Bookmark(int AIndex) const;
    void SetBookmark(int AIndex, const THexEditorBookmark &AValue);
    THexEditorBookmark GetBookmark(int AIndex) const { return Bookmark(AIndex); }
    void SetBookmarkValues(int AIndex, std::int64_t APosition, bool AInCharField);
    bool GoToBookmark(int AIndex);
    void ClearBookmarks();
    bool BookmarksFound() const;
    const std::vector<bool> &ModifiedBytes() const { return FModifiedBytes; }
    bool ByteChanged(std::int64_t AIndex) const { return GetByteChanged(AIndex); }

    // Grid: column and row counts and the current (caret) cell.
    int ColCount() const { return FColCount; }
    std::int64_t RowCount() const { return FRowCount; }
    int Col() const { return FCol; }
    std::int64_t Row() const { return FRow; }
    std::int64_t TopRow() const { return FTopRow; }
    void SetTopRow(std::int64_t AValue);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int AValue);
    // Fully visible data rows and columns.
    std::int64_t VisibleRowCount() const;
    int VisibleColCount() const;

    // Layout.
    int CharWidth() const { return FCharWidth; }
    int CharHeight() const { return FCharHeight; }
    int RowHeight() const { return FCharHeight; }
    int ColWidth(int AColumn) const;
    int RowHeightOf(std::int64_t ARow) const;
    // The cell's rectangle in the viewport; empty when it is not visible.
    QRect CellRect(int AColumn, std::int64_t ARow) const;
    THexEditorCell CellAt(int AX, int AY) const;
    const QString &RulerString() const { return FRulerString; }
    int OffSetDisplayWidth() const { return FOffSetDisplayWidth; }
    void AdjustMetrics();
    void AdjustOffsetColumn();
    void UpdateGetOffsetText();
    virtual QString GetOffsetString(std::int64_t APosition);
    virtual QString GetAnyOffsetString(std::int64_t APosition);
    void BuildRulerStrings();
    void AutoAdjustBytesPerRow();
    void UpdateCaret();
    void BuildCaret();
    void PlaceCaret(int AX, int AY, int AColumn);
    // Where the caret stands in the viewport (x -50 while parked).
    QPoint CaretPoint() const { return FCaretPoint; }
    // The field painted as active.
    bool LastPosInCharField() const { return FLastPosInCharField; }

    // Undo.
    virtual bool CanCreateUndo(THexEditorUndoFlag AKind, std::int64_t ACount, std::int64_t AReplaceCount);
    void RecordUndo(THexEditorUndoFlag AKind, std::int64_t APosition, std::int64_t ACount,
                    std::int64_t AReplaceCount, const QString &ADescription = QString());
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoDescription() const;
    void ResetUndo();
    void AddSelectionUndo(std::int64_t AStart, std::int64_t ACount);
    void CombineUndo(std::int64_t ACount, const QString &sDesc = QString());

    // Edit operations: each records undo first, then changes the data, then notifies.
    void ChangeByte(std::uint8_t AOld, std::uint8_t ANew, std::int64_t APosition,
                    const QString &ADesc = QString());
    void ChangeWord(std::uint16_t AOld, std::uint16_t ANew, std::int64_t APosition,
                    const QString &ADesc = QString());
    void DeleteSelection(const QString &AUndoDesc = QString());
    void DeleteUnitAtCaret(bool ABackward, const QString &ADesc = QString());
    void InsertBuffer(const void *ABuffer, std::int64_t ASize, std::int64_t APosition,
                      const QString &AUndoDesc = QString(), bool AMoveCursor = true);
    void AppendBuffer(const void *ABuffer, std::int64_t ASize, const QString &AUndoDesc = QString(),
                      bool AMoveCursor = true);
    void ReplaceSelection(const void *ABuffer, std::int64_t ASize, const QString &AUndoDesc = QString(),
                          bool AMoveCursor = true);
    std::int64_t Replace(const void *ABuffer, std::int64_t APosition, std::int64_t AOldCount,
                         std::int64_t ANewCount, const QString &AUndoDesc = QString(),
                         bool AMoveCursor = false);
    // Grows (filled with SetDataSizeFillByte) or shrinks the data as one undoable change.
    void SetDataSize(std::int64_t AValue);
    bool InsertNibble(std::int64_t APosition, bool AHighNibble, const QString &AUndoDesc = QString());
    bool DeleteNibble(std::int64_t APosition, bool AHighNibble, const QString &AUndoDesc = QString());
    void ConvertRange(std::int64_t AFrom, std::int64_t ATo, THexEditorTranslationKind ATranslationFrom,
                      THexEditorTranslationKind ATranslationTo, const QString &AUndoDesc = QString());

    // Text and hex views of the data.
    QByteArray AsText() const;
    void SetAsText(const QByteArray &AValue);
    QString AsHex() const;
    void SetAsHex(const QString &AValue);
    QString SelectionAsHex() const;
    void SetSelectionAsHex(const QString &AValue);
    QByteArray SelectionAsText() const;
    void SetSelectionAsText(const QByteArray &AValue);
    std::uint8_t TranslateFromAnsiChar(std::uint8_t AByte) const;
    QChar TranslateToAnsiChar(std::uint8_t AByte) const;

    // Clipboard: the selection as hex digit text.
    void CopyToClipboard();
    void Cut();
    void Paste();

    // Input as the window would deliver it: a key (virtual-key code) with its shift state, a typed
    // character.
    void KeyDown(std::uint16_t AKey, TShiftState AShift);
    void TypeChar(QChar AChar);

    // Navigation.
    void CenterCursorPosition();
    std::int64_t GetTopLeftPosition(bool &AInCharField) const;
    void SetTopLeftPosition(std::int64_t APosition, bool AInCharField);
    std::int64_t DisplayStart() const;
    std::int64_t DisplayEnd() const;

    // The position of the first occurrence of the ACount characters in [aStart, aEnd], else -1.
    std::int64_t Find(const char16_t *aBuffer, std::int64_t aCount, std::int64_t aStart, std::int64_t aEnd,
                      bool IgnoreCase);
    void SyncView(TCustomHexEditor *ASource, std::int64_t ASyncOffset = 0);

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
    // A regular file is mapped, not read: its pages are read as they are shown or searched, and a
    // changed page is held in memory of its own.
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
    std::function<void(QObject *Sender, std::uint16_t &AKey, TShiftState AShift)> OnKeyDown;
    std::function<void(QObject *Sender, QChar &AKey)> OnKeyPress;
    std::function<void(QObject *Sender, Qt::MouseButton AButton, TShiftState AShift, int AX, int AY)>
        OnMouseDown;
    THexEditorProgressEvent OnProgress;
    THexEditorNotifyEvent OnSelectionChanged;
    THexEditorNotifyEvent OnTopLeftChanged;

protected:
    // A control whose window appears while it is still unnamed starts as an empty "Untitled" file.
    void showEvent(QShowEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void inputMethodEvent(QInputMethodEvent *AEvent) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    void timerEvent(QTimerEvent *AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;
    bool event(QEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    void changeEvent(QEvent *AEvent) override;
    // The width of "w" and the row height ("yY" + 2) in the control's font.
    virtual void MeasureFont(int &ACharWidth, int &ACharHeight) const;
    // The grid asks before every current-cell move; False refuses it.
    bool SelectCell(int ACol, std::int64_t ARow);
    bool CheckSelectCell(int ACol, std::int64_t ARow);
    THexEditorCell GetMouseCell(int &AX, int &AY) const;
    void UpdateScrollBars();
    void ScrollInView();
    void TopLeftChanged();
    void PaintGrid(QPainter &APainter);
    void PaintDataCell(QPainter &APainter, int ACol, std::int64_t ARow, const QRect &ARect);
    void PaintOffsetCell(QPainter &APainter, std::int64_t ARow, const QRect &ARect);
    void PaintRulerCell(QPainter &APainter, int ACol, const QRect &ARect);
    QColor ToQColor(TColor AColor) const;
    void LoadBuiltinBookmarks();
    // Typing in the two fields.
    void TypeHexDigit(QChar AChar, std::int64_t APosition);
    void TypeCharacter(QChar AChar, std::int64_t APosition);
    void MoveLeft();
    void MoveRight();
    std::int64_t DataEnd() const { return InsertMode() ? DataSize() : DataSize() - 1; }
    int NibbleColumnOf(int AColumn) const { return AColumn - 2; }
    bool IsLastNibbleColumn(int AColumn) const { return AColumn == FBytesPerRowDuplicate + 1; }
    std::uint8_t GetMemory(std::int64_t AIndex) const { return GetDataAt(AIndex); }
    void SetMemory(std::int64_t AIndex, std::uint8_t AValue) { SetDataAt(AIndex, AValue); }
    void Invalidate();
    bool InsertModeAllowed() const;
    // Copies the stream into the data (loading) or the data into the stream (saving) in 61,440-byte
    // chunks, reporting progress.
    // Replaces the data with what AFill puts in the storage, the editor's state reset as after a load.
    void LoadData(const std::function<void()> &AFill);
    void ReadWholeStream(QIODevice &AStream);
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
    QString FRulerString;

    // Layout and painting state.
    int FCharWidth = -1;
    int FCharHeight = 0;
    int FOffSetDisplayWidth = -1;
    bool FOffsetHandler = false;
    std::vector<int> FColWidths;
    int FRulerRowHeight = 0;
    bool FLastPosInCharField = false;
    bool FSetAutoBytesPerRow = false;
    QImage FBookmarkBitmap;
    std::vector<QPixmap> FBookmarkImages;
    bool FHasCustomBitmap = false;
    QPoint FCaretPoint{-50, -50};
    QSize FCaretSize;
    bool FCaretCreated = false;
    bool FCaretBlinkOn = true;
    QBasicTimer FCaretTimer;
    QBasicTimer FAutoScrollTimer;
    // Selection and mouse state.
    bool FSelectionPossible = false;
    int FMouseDownColumn = -1;
    std::int64_t FMouseDownRow = -1;
    bool FMouseUpCanResetSelection = false;
    bool FIsViewSyncing = false;
    bool FDragSelecting = false;
    // The key and button state of the input being handled (the grid's rules read it).
    bool FShiftHeld = false;
    bool FLeftButtonHeld = false;
    bool FScrollingOwnBars = false;

public:
    THexEditorBookmarks FBookmarks;
    bool IsSelecting() const { return FIsSelecting; }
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
