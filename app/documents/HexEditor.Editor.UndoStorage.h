#pragma once
// The hex editor's undo history: a memory stream holding a stack of packed variable-length records,
// one per change, oldest first, and at most one redo record.
//
// Record layout (little-endian, no gaps): the 29-byte header of THexEditorUndoRec, n >= 1 data bytes,
// then the description (UTF-16LE text and its length in characters, 4 bytes) when flagged, the
// selection part (start, end, anchor: 3 x 4 bytes) when flagged, and the trailing length (4 bytes)
// equal to DataLength. Data beyond 2 GB need more than the 32-bit header fields: such a record is
// flagged ufFlagHasHighParts and carries, just before the trailing length, the high 32 bits of
// CurrentPosition, Position, Count, ReplaceCount and the three selection values (7 x 4 bytes).

#include "app/documents/HexEditor.Editor.MemoryStream.h"
#include "app/documents/HexEditor.Types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TCustomHexEditor;

// One undo record as read back from the storage, with 64-bit values.
struct THexEditorUndoRecord
{
    std::int64_t Start = 0; // offset of the record in the storage
    std::int32_t DataLength = 0;
    THexEditorUndoFlags Flags;
    std::int64_t CurrentPosition = 0;
    std::int64_t Position = 0;
    std::int64_t Count = 0;
    std::int64_t ReplaceCount = 0;
    THexEditorTranslationKind CurrentTranslation = THexEditorTranslationKind::tkAsIs;
    std::int32_t CurrentBytesPerUnit = 1;
    std::int64_t DataOffset = 0; // offset of the first data byte in the storage
    std::int64_t DataLengthBytes = 0;
    QString Description;
    std::int64_t SelectionStart = -1;
    std::int64_t SelectionEnd = -1;
    std::int64_t SelectionPosition = -1;
    THexEditorUndoFlag Kind() const;
};

class THexEditorUndoStorage : public THexEditorMemoryStream
{
public:
    explicit THexEditorUndoStorage(TCustomHexEditor *AEditor);
    ~THexEditorUndoStorage() override;

    int BeginUpdate();
    int EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    bool CanUndo() const;
    bool CanRedo() const { return FRedoPointer != nullptr; }
    // Records one change; called before the data change.
    void CreateUndo(THexEditorUndoFlag AKind, std::int64_t APosition, std::int64_t ACount,
                    std::int64_t AReplaceCount, const QString &SDescription = QString());
    // Attaches a selection to the last record.
    void AddSelection(std::int64_t APos, std::int64_t ACount);
    void Undo();
    bool Redo();
    void RemoveLastUndo();
    void Reset(bool AResetRedo);

    int Count() const { return FCount; }
    void SetCount(int AValue);
    void SetSize(std::int64_t ANewSize) override;
    const QString &Description() const { return FDescription; }

    // The record that ends at the storage's end; the storage must hold one.
    THexEditorUndoRecord LastRecord() const;
    THexEditorUndoRecord RecordAt(std::int64_t AStart) const;
    static QString DefaultDescription(THexEditorUndoFlag AKind);

private:
    struct TRedoRecord
    {
        THexEditorUndoFlags Flags;
        std::int64_t CurrentPosition = 0;
        std::int64_t Position = 0;
        std::int64_t Count = 0;
        std::int64_t ReplaceCount = 0;
        THexEditorTranslationKind CurrentTranslation = THexEditorTranslationKind::tkAsIs;
        std::int32_t CurrentBytesPerUnit = 1;
        QByteArray Data;
        THexEditorBookmarks Bookmarks;
        std::int64_t SelectionStart = -1;
        std::int64_t SelectionEnd = -1;
        std::int64_t SelectionPosition = -1;
    };

    void FreeRedo();
    // The caret, mode and display flags of the editor as a record stores them.
    THexEditorUndoFlags EditorStateFlags(std::int64_t &ACurrentPosition) const;
    void PrepareRedo(const THexEditorUndoRecord &ARec);
    void Restore(const THexEditorUndoRecord &ARec);
    void PlaceCaret(std::int64_t APosition, THexEditorUndoFlags AFlags);
    void TruncateMarks(std::int64_t AAt);
    void WriteInt32(std::int64_t AOffset, std::int32_t AValue);
    std::int32_t ReadInt32(std::int64_t AOffset) const;

    TCustomHexEditor *FEditor;
    int FCount = 0;
    int FUpdateCount = 0;
    QString FDescription;
    std::unique_ptr<TRedoRecord> FRedoPointer;
    QByteArray FLastUndo;
    std::int32_t FLastUndoSize = 0;
    QString FLastUndoDesc;
};
