#pragma once
// The hex editor's data: one contiguous growable byte block with a size and a stream position,
// plus positional access with bounds tests, in-place translation and hex text. Sizes and positions
// are 64-bit so that files beyond 2 GB fit.

#include "app/documents/HexEditor.Types.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Memory for the data block. Large blocks come straight from the system, asking for huge pages, so
// that a file of a gigabyte is not paid for in a quarter of a million page faults; their bytes are
// not cleared on allocation (fresh system pages are zero, and the stream clears what it reuses).
void *HexEditorAllocateBlock(std::size_t ABytes);
void HexEditorFreeBlock(void *APointer, std::size_t ABytes) noexcept;

template <typename T> struct THexEditorBlockAllocator
{
    using value_type = T;
    static constexpr std::size_t LargeBlock = std::size_t(4) << 20;
    THexEditorBlockAllocator() = default;
    template <typename U> THexEditorBlockAllocator(const THexEditorBlockAllocator<U> &) noexcept {}
    T *allocate(std::size_t ACount) { return static_cast<T *>(HexEditorAllocateBlock(ACount * sizeof(T))); }
    void deallocate(T *APointer, std::size_t ACount) noexcept { HexEditorFreeBlock(APointer, ACount * sizeof(T)); }
    template <typename U> void construct(U *APointer) noexcept { ::new (static_cast<void *>(APointer)) U; }
    template <typename U, typename... TArgs> void construct(U *APointer, TArgs &&...AArgs)
    {
        ::new (static_cast<void *>(APointer)) U(static_cast<TArgs &&>(AArgs)...);
    }
    template <typename U> bool operator==(const THexEditorBlockAllocator<U> &) const noexcept { return true; }
};

class THexEditorMemoryStream
{
public:
    THexEditorMemoryStream() = default;
    virtual ~THexEditorMemoryStream() = default;

    // Plain memory-stream behaviour.
    std::int64_t Size() const { return std::int64_t(FData.size()); }
    // Raises EOutOfMemory when the block cannot grow; new bytes are zero.
    virtual void SetSize(std::int64_t ANewSize);
    std::int64_t Position() const { return FPosition; }
    void SetPosition(std::int64_t APosition) { FPosition = APosition < 0 ? 0 : APosition; }
    // Reads up to ACount bytes from the position; returns the number read.
    std::int64_t Read(void *ABuffer, std::int64_t ACount);
    // Writes at the position, growing the block as needed.
    void Write(const void *ABuffer, std::int64_t ACount);
    void Clear();
    std::uint8_t *Memory() { return FData.data(); }
    const std::uint8_t *Memory() const { return FData.data(); }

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

    std::vector<std::uint8_t, THexEditorBlockAllocator<std::uint8_t>> FData;
    std::int64_t FPosition = 0;
};
