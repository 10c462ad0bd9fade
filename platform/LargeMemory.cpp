/*
 * Rounds large requests up to whole huge pages on a huge-page boundary and advises the kernel to
 * back them so, leaving smaller ones to malloc.
 */
#include "platform/LargeMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

void AdviseHugePages(void *AStart, std::size_t ABytes)
{
#if defined(MADV_HUGEPAGE)
    // The start rounds up and the end down: a range from 1 to 5 MiB is advised only from 2 to 4.
    const auto start = (reinterpret_cast<std::uintptr_t>(AStart) + HugePageBytes - 1) & ~(HugePageBytes - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(AStart) + ABytes) & ~(HugePageBytes - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    (void)AStart;
    (void)ABytes;
#endif
}

void *LargeAllocate(std::size_t &ABytes)
{
    void *memory = nullptr;
    if (ABytes >= HugePageBytes) {
        ABytes = (ABytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
        if (posix_memalign(&memory, HugePageBytes, ABytes) != 0)
            throw std::bad_alloc();
        AdviseHugePages(memory, ABytes);
        return memory;
    }
    // malloc(0) may return null, which would pass for failure.
    memory = std::malloc(ABytes > 0 ? ABytes : 1);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}
