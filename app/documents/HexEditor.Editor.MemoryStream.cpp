#include "app/documents/HexEditor.Editor.MemoryStream.h"

#include "app/documents/HexEditor.Editor.Utils.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

void *HexEditorAllocateBlock(std::size_t ABytes)
{
    if (ABytes < THexEditorBlockAllocator<std::uint8_t>::LargeBlock)
        return ::operator new(ABytes);
    void *block = ::mmap(nullptr, ABytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(block, ABytes, MADV_HUGEPAGE);
    return block;
}

void HexEditorFreeBlock(void *APointer, std::size_t ABytes) noexcept
{
    if (ABytes < THexEditorBlockAllocator<std::uint8_t>::LargeBlock)
        ::operator delete(APointer);
    else
        ::munmap(APointer, ABytes);
}

void THexEditorMemoryStream::SetSize(std::int64_t ANewSize)
{
    if (ANewSize < 0)
        ANewSize = 0;
    const std::size_t oldSize = FData.size();
    const std::uint8_t *oldData = FData.data();
    try {
        FData.resize(std::size_t(ANewSize));
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory();
    } catch (const std::length_error &) {
        throw EOutOfMemory();
    }
    // New bytes are zero: a fresh large block is so already, anything reused is cleared here.
    const bool freshBlock = FData.data() != oldData && FData.capacity() >= THexEditorBlockAllocator<std::uint8_t>::LargeBlock;
    if (FData.size() > oldSize && !freshBlock)
        std::memset(FData.data() + oldSize, 0, FData.size() - oldSize);
}

std::int64_t THexEditorMemoryStream::Read(void *ABuffer, std::int64_t ACount)
{
    const std::int64_t n = std::max<std::int64_t>(0, std::min(ACount, Size() - FPosition));
    if (n > 0)
        std::memcpy(ABuffer, FData.data() + FPosition, std::size_t(n));
    FPosition += n;
    return n;
}

void THexEditorMemoryStream::Write(const void *ABuffer, std::int64_t ACount)
{
    if (ACount <= 0)
        return;
    if (FPosition + ACount > Size())
        SetSize(FPosition + ACount);
    std::memcpy(FData.data() + FPosition, ABuffer, std::size_t(ACount));
    FPosition += ACount;
}

void THexEditorMemoryStream::Clear()
{
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void THexEditorMemoryStream::CheckBounds(std::int64_t AIndex, std::int64_t ACount) const
{
    if (AIndex < 0 || ACount < 0 || AIndex > Size() || ACount > Size() - AIndex)
        throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
}

std::uint8_t *THexEditorMemoryStream::GetAddress(std::int64_t AIndex, std::int64_t ACount)
{
    CheckBounds(AIndex, ACount);
    return FData.data() + AIndex;
}

const std::uint8_t *THexEditorMemoryStream::GetAddress(std::int64_t AIndex, std::int64_t ACount) const
{
    CheckBounds(AIndex, ACount);
    return FData.data() + AIndex;
}

void THexEditorMemoryStream::ReadBufferAt(void *ABuffer, std::int64_t APosition, std::int64_t ACount) const
{
    const std::uint8_t *p = GetAddress(APosition, ACount);
    if (ACount > 0)
        std::memcpy(ABuffer, p, std::size_t(ACount));
}

void THexEditorMemoryStream::WriteBufferAt(const void *ABuffer, std::int64_t APosition, std::int64_t ACount)
{
    std::uint8_t *p = GetAddress(APosition, ACount);
    if (ACount > 0)
        std::memcpy(p, ABuffer, std::size_t(ACount));
}

void THexEditorMemoryStream::Move(std::int64_t AFromPos, std::int64_t AToPos, std::int64_t ACount)
{
    CheckBounds(AFromPos, ACount);
    CheckBounds(AToPos, ACount);
    if (ACount > 0)
        std::memmove(FData.data() + AToPos, FData.data() + AFromPos, std::size_t(ACount));
}

QString THexEditorMemoryStream::GetAsHex(std::int64_t APosition, std::int64_t ACount, bool ASwapNibbles) const
{
    if (ACount <= 0)
        return QString();
    const std::uint8_t *p = GetAddress(APosition, ACount);
    QString result(qsizetype(2 * ACount + 1), Qt::Uninitialized);
    ConvertBinToHex(p, reinterpret_cast<char16_t *>(result.data()), ACount, ASwapNibbles);
    result.chop(1);
    return result;
}

void THexEditorMemoryStream::TranslateToAnsi(THexEditorTranslationKind AFromTranslation,
                                             std::int64_t APosition, std::int64_t ACount)
{
    if (AFromTranslation == THexEditorTranslationKind::tkAsIs || ACount <= 0)
        return;
    std::uint8_t *p = GetAddress(APosition, ACount);
    TranslateBufferToAnsi(AFromTranslation, p, p, ACount);
}

void THexEditorMemoryStream::TranslateFromAnsi(THexEditorTranslationKind AToTranslation,
                                               std::int64_t APosition, std::int64_t ACount)
{
    if (AToTranslation == THexEditorTranslationKind::tkAsIs || ACount <= 0)
        return;
    std::uint8_t *p = GetAddress(APosition, ACount);
    TranslateBufferFromAnsi(AToTranslation, p, p, ACount);
}
