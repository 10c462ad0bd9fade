#pragma once
// The hex editor's data: one contiguous growable byte block with a size and a stream position,
// plus positional access with bounds tests, in-place translation and hex text. Sizes and positions
// are 64-bit so that files beyond 2 GB fit.

#include "app/documents/HexEditor.Types.h"

#include <QString>

#include <cstdint>
#include <vector>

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

    std::vector<std::uint8_t> FData;
    std::int64_t FPosition = 0;
};
