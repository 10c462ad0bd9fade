#pragma once
// The hex editor's data: one contiguous growable byte block with a size and a stream position,
// plus positional access with bounds tests, in-place translation and hex text. Sizes and positions
// are 64-bit so that files beyond 2 GB fit.
//
// The block lies in address space reserved ahead (twice what it holds), so that it grows in place
// without a copy. A file can be taken as the block's start mapped copy-on-write: nothing of it is
// read ahead, a page becomes memory of its own only when a byte of it changes, and the file itself
// is never written. Should another program cut such a file short, the pages it no longer has read
// as zero bytes instead of ending the program.

#include "app/documents/HexEditor.Types.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class THexEditorMemoryStream
{
public:
    THexEditorMemoryStream() = default;
    virtual ~THexEditorMemoryStream();
    THexEditorMemoryStream(const THexEditorMemoryStream &) = delete;
    THexEditorMemoryStream &operator=(const THexEditorMemoryStream &) = delete;

    // Plain memory-stream behaviour.
    std::int64_t Size() const { return FSize; }
    // Raises EOutOfMemory when the block cannot grow; new bytes are zero.
    virtual void SetSize(std::int64_t ANewSize);
    std::int64_t Position() const { return FPosition; }
    void SetPosition(std::int64_t APosition) { FPosition = APosition < 0 ? 0 : APosition; }
    // Reads up to ACount bytes from the position; returns the number read.
    std::int64_t Read(void *ABuffer, std::int64_t ACount);
    // Writes at the position, growing the block as needed.
    void Write(const void *ABuffer, std::int64_t ACount);
    void Clear();
    std::uint8_t *Memory() { return FBase; }
    const std::uint8_t *Memory() const { return FBase; }
    // Takes the first ASize bytes of the open file AFile as the whole data, mapped copy-on-write;
    // the position goes to 0. The descriptor may be closed afterwards (the stream keeps one of its
    // own for WriteRangeTo). False, with the data left
    // empty, when the file cannot be mapped.
    bool MapFile(int AFile, std::int64_t ASize);
    // Whether the data start with a mapped file.
    bool HoldsMappedFile() const { return FFileBytes > 0; }
    // Maps in one step the pages of the mapped file among [APosition, APosition + ACount), ahead of
    // a pass that reads them all (a save): a fault for each page costs far more.
    void PrepareRead(std::int64_t APosition, std::int64_t ACount) const;
    // Writes the bytes [APosition, APosition + ACount) to the open file AFile from its offset
    // AOffset on. The pages of the mapped file that no change has touched are copied from that file
    // by the system, without passing through this process's memory; the rest, and whatever the
    // file no longer holds, are written from memory. False, with errno set, when a write fails.
    bool WriteRangeTo(int AFile, std::int64_t AOffset, std::int64_t APosition, std::int64_t ACount) const;

    // Address of the byte at AIndex after testing [AIndex, AIndex + ACount) against the size; raises
    // EHexEditor "Data position/length out of data bounds". ACount 0 at AIndex = size is allowed.
    std::uint8_t *GetAddress(std::int64_t AIndex, std::int64_t ACount);
    const std::uint8_t *GetAddress(std::int64_t AIndex, std::int64_t ACount) const;
    void ReadBufferAt(void *ABuffer, std::int64_t APosition, std::int64_t ACount) const;
    void WriteBufferAt(const void *ABuffer, std::int64_t APosition, std::int64_t ACount);
    // Overlapping ranges copy as if through a temporary buffer.
    void Move(std::int64_t AFromPos, std::int64_t AToPos, std::int64_t ACount);
    QString GetAsHex(std::int64_t APosition, std::int64_t ACount, bool ASwapNibbles) const;
    void TranslateToAnsi(THexEditorTranslationKind AFromTranslation, std::int64_t APosition,
                         std::int64_t ACount);
    void TranslateFromAnsi(THexEditorTranslationKind AToTranslation, std::int64_t APosition,
                           std::int64_t ACount);

private:
    void CheckBounds(std::int64_t AIndex, std::int64_t ACount) const;
    void Release() noexcept;
    // A reservation of at least ABytes holding the data so far, which are copied when it moves.
    void Reserve(std::size_t ABytes);
    // Writes [APosition, APosition + ACount) from memory to AFile at AOffset.
    bool WriteFromMemory(int AFile, std::int64_t AOffset, std::int64_t APosition, std::int64_t ACount) const;

    std::uint8_t *FBase = nullptr;
    std::size_t FReserved = 0;  // address space reserved at FBase
    std::size_t FMapped = 0;    // bytes from FBase that are readable and writable, whole pages
    std::size_t FFileBytes = 0; // bytes from FBase mapped from a file, whole pages
    int FGuardSlot = -1;        // the file range's entry among those the bus-error handler knows
    int FFile = -1;             // the mapped file, open for reading; -1 when none
    std::int64_t FSize = 0;
    std::int64_t FPosition = 0;
};
