#pragma once
// Memory for the long arrays of large work (a load's text blocks, a comparison's line tables, a folder
// level's nodes): from a huge page (2 MiB) on, whole huge pages on a huge-page boundary, asked of the
// system as huge pages where it gives them. Megabytes of fresh memory otherwise cost a fault on the
// first touch of each small page, more than the work done in it. Smaller blocks come from the heap as
// usual. Every block is released by std::free.

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

inline constexpr std::size_t HugePageBytes = std::size_t(1) << 21;

// At least ABytes (ABytes is set to what was allocated); throws std::bad_alloc when none is left.
void *LargeAllocate(std::size_t &ABytes);
// Asks for huge pages for the whole huge pages inside [AStart, AStart + ABytes) (a hint: nothing
// happens where the system has none to give).
void AdviseHugePages(void *AStart, std::size_t ABytes);

template <typename T> struct TLargeAllocator
{
    using value_type = T;
    TLargeAllocator() = default;
    template <typename U> TLargeAllocator(const TLargeAllocator<U> &) noexcept {}
    T *allocate(std::size_t ACount)
    {
        std::size_t bytes = ACount * sizeof(T);
        return static_cast<T *>(LargeAllocate(bytes));
    }
    void deallocate(T *AMemory, std::size_t) noexcept { std::free(AMemory); }
    template <typename U> bool operator==(const TLargeAllocator<U> &) const noexcept { return true; }
};

template <typename T> using TLargeVector = std::vector<T, TLargeAllocator<T>>;
using TLargeBytes = std::basic_string<char, std::char_traits<char>, TLargeAllocator<char>>;
