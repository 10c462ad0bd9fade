#include "app/documents/HexEditor.Editor.MemoryStream.h"

#include "app/documents/HexEditor.Editor.Utils.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <limits>
#include <mutex>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Blocks from this size on are asked to lie on huge pages, so that a gigabyte is not paid for in a
// quarter of a million page faults.
constexpr std::size_t HugePageAdvice = std::size_t(4) << 20;
// The least address space a block reserves, so that small blocks (the undo records) seldom move.
constexpr std::size_t LeastReservation = std::size_t(64) << 10;
// Shrinking gives pages back from this many bytes on; less stays for the next growth.
constexpr std::size_t ShrinkRelease = std::size_t(1) << 20;

std::size_t PageBytes()
{
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t RoundUpToPage(std::size_t ABytes)
{
    const std::size_t page = PageBytes();
    return (ABytes + page - 1) / page * page;
}

// Makes [AAt, AAt + ABytes) of a reservation fresh zero pages, in place of whatever lay there.
bool MapZeroPages(std::uint8_t *AAt, std::size_t ABytes)
{
    if (ABytes == 0)
        return true;
    void *p = ::mmap(AAt, ABytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED)
        return false;
    if (ABytes >= HugePageAdvice)
        ::madvise(p, ABytes, MADV_HUGEPAGE);
    return true;
}

// Gives [AAt, AAt + ABytes) back, the address space staying reserved.
void UnmapPages(std::uint8_t *AAt, std::size_t ABytes)
{
    if (ABytes > 0)
        ::mmap(AAt, ABytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
}

// ---- Mapped files cut short ----
//
// A page of a mapped file that the file no longer reaches raises SIGBUS when it is touched. The
// handler puts a zero page in its place, so that the read or write goes on; a bus error anywhere
// else takes the action that was set before.

struct TMappedFileRange
{
    std::atomic<std::uintptr_t> Begin{0}; // 0: a free entry
    std::atomic<std::uintptr_t> End{0};
};

constexpr int MappedFileRanges = 256;
TMappedFileRange MappedFiles[MappedFileRanges];
struct sigaction PreviousBusErrorAction;
std::size_t HandlerPageBytes = 4096;

void OnBusError(int ASignal, siginfo_t *AInfo, void *AContext)
{
    const auto at = reinterpret_cast<std::uintptr_t>(AInfo->si_addr);
    if (AInfo->si_code > 0)
        for (const TMappedFileRange &range : MappedFiles) {
            const std::uintptr_t begin = range.Begin.load(std::memory_order_acquire);
            if (begin == 0 || at < begin || at >= range.End.load(std::memory_order_acquire))
                continue;
            void *page = reinterpret_cast<void *>(at & ~std::uintptr_t(HandlerPageBytes - 1));
            if (::mmap(page, HandlerPageBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
                return;
        }
    if (PreviousBusErrorAction.sa_flags & SA_SIGINFO) {
        if (PreviousBusErrorAction.sa_sigaction) {
            PreviousBusErrorAction.sa_sigaction(ASignal, AInfo, AContext);
            return;
        }
    } else if (PreviousBusErrorAction.sa_handler != SIG_DFL && PreviousBusErrorAction.sa_handler != SIG_IGN) {
        PreviousBusErrorAction.sa_handler(ASignal);
        return;
    }
    // The default action: a fault repeats at once under it, a sent signal is raised again.
    ::sigaction(SIGBUS, &PreviousBusErrorAction, nullptr);
    if (AInfo->si_code <= 0)
        ::raise(ASignal);
}

// The entry of a newly mapped range; -1 when none is free.
int GuardMappedFile(const std::uint8_t *ABegin, std::size_t ABytes)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        HandlerPageBytes = PageBytes();
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &PreviousBusErrorAction);
    });
    for (int i = 0; i < MappedFileRanges; ++i) {
        std::uintptr_t expected = 0;
        // End first: the handler reads Begin, then End.
        if (MappedFiles[i].Begin.load(std::memory_order_relaxed) != 0)
            continue;
        MappedFiles[i].End.store(reinterpret_cast<std::uintptr_t>(ABegin + ABytes),
                                 std::memory_order_release);
        if (MappedFiles[i].Begin.compare_exchange_strong(expected, reinterpret_cast<std::uintptr_t>(ABegin),
                                                         std::memory_order_acq_rel))
            return i;
    }
    return -1;
}

void UnguardMappedFile(int ASlot)
{
    if (ASlot >= 0)
        MappedFiles[ASlot].Begin.store(0, std::memory_order_release);
}

} // namespace

THexEditorMemoryStream::~THexEditorMemoryStream()
{
    Release();
}

void THexEditorMemoryStream::Release() noexcept
{
    UnguardMappedFile(FGuardSlot);
    FGuardSlot = -1;
    if (FFile >= 0)
        ::close(FFile);
    FFile = -1;
    if (FBase)
        ::munmap(FBase, FReserved);
    FBase = nullptr;
    FReserved = FMapped = FFileBytes = 0;
    FSize = 0;
}

void THexEditorMemoryStream::Reserve(std::size_t ABytes)
{
    if (ABytes <= FReserved)
        return;
    if (ABytes > (std::numeric_limits<std::size_t>::max() >> 2))
        throw EOutOfMemory();
    const std::size_t reserved = RoundUpToPage(std::max({ABytes, FReserved * 2, LeastReservation}));
    void *base = ::mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        throw EOutOfMemory();
    auto *block = static_cast<std::uint8_t *>(base);
    const std::size_t used = RoundUpToPage(std::size_t(FSize));
    if (!MapZeroPages(block, used)) {
        ::munmap(base, reserved);
        throw EOutOfMemory();
    }
    if (FSize > 0)
        std::memcpy(block, FBase, std::size_t(FSize));
    const std::int64_t size = FSize;
    Release();
    FBase = block;
    FReserved = reserved;
    FMapped = used;
    FSize = size;
}

bool THexEditorMemoryStream::MapFile(int AFile, std::int64_t ASize)
{
    Release();
    FPosition = 0;
    if (ASize <= 0)
        return true;
    if (std::uint64_t(ASize) > (std::numeric_limits<std::size_t>::max() >> 2))
        return false;
    const std::size_t fileBytes = RoundUpToPage(std::size_t(ASize));
    const std::size_t reserved = std::max(2 * fileBytes, LeastReservation);
    void *base = ::mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return false;
    auto *block = static_cast<std::uint8_t *>(base);
    const int slot = GuardMappedFile(block, fileBytes);
    if (slot < 0 ||
        ::mmap(block, fileBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, AFile, 0) == MAP_FAILED) {
        UnguardMappedFile(slot);
        ::munmap(base, reserved);
        return false;
    }
    FBase = block;
    FReserved = reserved;
    FMapped = FFileBytes = fileBytes;
    FGuardSlot = slot;
    FSize = ASize;
    // Without a descriptor of its own a save writes every byte from memory.
    FFile = ::fcntl(AFile, F_DUPFD_CLOEXEC, 0);
    return true;
}

void THexEditorMemoryStream::PrepareRead(std::int64_t APosition, std::int64_t ACount) const
{
#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
    if (APosition < 0 || ACount <= 0 || std::size_t(APosition) >= FFileBytes)
        return;
    const std::size_t page = PageBytes();
    const std::size_t from = std::size_t(APosition) / page * page;
    const std::size_t to = std::min(FFileBytes, RoundUpToPage(std::size_t(APosition + ACount)));
    // Older systems do not know the advice: the pages then come one fault at a time, as without it.
    ::madvise(FBase + from, to - from, MADV_POPULATE_READ);
}

namespace {

// The flags of a page's entry in /proc/self/pagemap.
constexpr std::uint64_t PagePresent = std::uint64_t(1) << 63;
constexpr std::uint64_t PageSwapped = std::uint64_t(1) << 62;
constexpr std::uint64_t PageOfFile = std::uint64_t(1) << 61;

// Whether a page of a copy-on-write file mapping still reads as the file: never touched (it comes
// from the file when it is), or the file's page itself. A page that a change made the process's own
// is anonymous, in memory or swapped out.
bool IsFilePage(std::uint64_t AEntry)
{
    if (AEntry & PageSwapped)
        return false;
    return !(AEntry & PagePresent) || (AEntry & PageOfFile);
}

} // namespace

bool THexEditorMemoryStream::WriteRangeTo(int AFile, std::int64_t AOffset, std::int64_t APosition,
                                          std::int64_t ACount) const
{
    CheckBounds(APosition, ACount);
    const std::size_t page = PageBytes();
    const std::int64_t end = APosition + ACount;
    // Which pages a change touched, from the system's table of this process's pages; where it cannot
    // be read, every byte comes from memory.
    int pagemap = -1;
    if (FFile >= 0 && std::size_t(APosition) < FFileBytes)
        pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    constexpr std::size_t WindowPages = 1024;
    std::vector<std::uint64_t> entries(pagemap >= 0 ? WindowPages : 0);
    bool copying = pagemap >= 0;
    std::int64_t at = APosition, out = AOffset;
    bool ok = true;
    while (ok && at < end) {
        // The run from `at` on whose pages all read as the file, or none does.
        std::int64_t runEnd = end;
        bool fromFile = false;
        if (copying && std::size_t(at) < FFileBytes) {
            const std::size_t first = std::size_t(at) / page;
            const std::size_t last = std::min<std::size_t>(
                {(std::size_t(end) + page - 1) / page, FFileBytes / page, first + WindowPages});
            const std::size_t count = last - first;
            const off_t where = off_t(reinterpret_cast<std::uintptr_t>(FBase) / page + first) * off_t(8);
            const ssize_t bytes = ::pread(pagemap, entries.data(), count * 8, where);
            if (bytes != ssize_t(count * 8)) {
                copying = false;
                continue;
            }
            fromFile = IsFilePage(entries[0]);
            std::size_t same = 1;
            while (same < count && IsFilePage(entries[same]) == fromFile)
                ++same;
            runEnd = std::min(end, std::int64_t((first + same) * page));
        } else if (copying) {
            copying = false;
        }
        if (fromFile) {
            loff_t in = at, to = out;
            while (in < runEnd) {
                const ssize_t copied = ::copy_file_range(FFile, &in, AFile, &to, std::size_t(runEnd - in), 0);
                if (copied < 0 && errno == EINTR)
                    continue;
                if (copied <= 0) {
                    // The file ends early (cut short since it was mapped), or the system cannot copy
                    // between these files: memory has the bytes.
                    if (copied < 0)
                        copying = false;
                    break;
                }
            }
            out += in - at;
            at = in;
        }
        if (at < runEnd) {
            PrepareRead(at, runEnd - at);
            ok = WriteFromMemory(AFile, out, at, runEnd - at);
            out += runEnd - at;
            at = runEnd;
        }
    }
    if (pagemap >= 0) {
        const int error = errno;
        ::close(pagemap);
        errno = error;
    }
    return ok;
}

bool THexEditorMemoryStream::WriteFromMemory(int AFile, std::int64_t AOffset, std::int64_t APosition,
                                             std::int64_t ACount) const
{
    std::int64_t touched = -1;
    while (ACount > 0) {
        const ssize_t written = ::pwrite(AFile, FBase + APosition, std::size_t(ACount), off_t(AOffset));
        if (written > 0) {
            APosition += written;
            AOffset += written;
            ACount -= written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // A page that the file no longer holds fails inside the system call; read here, it raises the
        // bus error whose handler puts a zero page in its place, and the write goes on.
        if (written < 0 && errno == EFAULT && touched != APosition && std::size_t(APosition) < FFileBytes) {
            touched = APosition;
            static_cast<void>(*static_cast<const volatile std::uint8_t *>(FBase + APosition));
            continue;
        }
        if (written == 0)
            errno = EIO;
        return false;
    }
    return true;
}

void THexEditorMemoryStream::SetSize(std::int64_t ANewSize)
{
    if (ANewSize < 0)
        ANewSize = 0;
    if (ANewSize == 0) {
        Release();
        return;
    }
    const std::size_t oldSize = std::size_t(FSize), newSize = std::size_t(ANewSize);
    if (newSize < oldSize) {
        // Whole pages well beyond the new end go back to the system.
        const std::size_t keep = RoundUpToPage(newSize);
        if (FMapped - keep >= ShrinkRelease) {
            UnmapPages(FBase + keep, FMapped - keep);
            FMapped = keep;
            FFileBytes = std::min(FFileBytes, keep);
        }
        FSize = ANewSize;
        return;
    }
    if (newSize == oldSize)
        return;
    if (newSize > FReserved)
        Reserve(newSize);
    // New bytes are zero: those still mapped are cleared (less than ShrinkRelease and a page lie
    // beyond the size), the pages beyond come fresh.
    const std::size_t clearEnd = std::min(newSize, FMapped);
    if (clearEnd > oldSize)
        std::memset(FBase + oldSize, 0, clearEnd - oldSize);
    const std::size_t mapEnd = RoundUpToPage(newSize);
    if (mapEnd > FMapped) {
        if (!MapZeroPages(FBase + FMapped, mapEnd - FMapped))
            throw EOutOfMemory();
        FMapped = mapEnd;
    }
    FSize = ANewSize;
}

std::int64_t THexEditorMemoryStream::Read(void *ABuffer, std::int64_t ACount)
{
    const std::int64_t n = std::max<std::int64_t>(0, std::min(ACount, Size() - FPosition));
    if (n > 0)
        std::memcpy(ABuffer, FBase + FPosition, std::size_t(n));
    FPosition += n;
    return n;
}

void THexEditorMemoryStream::Write(const void *ABuffer, std::int64_t ACount)
{
    if (ACount <= 0)
        return;
    if (FPosition + ACount > Size())
        SetSize(FPosition + ACount);
    std::memcpy(FBase + FPosition, ABuffer, std::size_t(ACount));
    FPosition += ACount;
}

void THexEditorMemoryStream::Clear()
{
    Release();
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
    return FBase + AIndex;
}

const std::uint8_t *THexEditorMemoryStream::GetAddress(std::int64_t AIndex, std::int64_t ACount) const
{
    CheckBounds(AIndex, ACount);
    return FBase + AIndex;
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
        std::memmove(FBase + AToPos, FBase + AFromPos, std::size_t(ACount));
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
