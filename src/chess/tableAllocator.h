// Allocator of large look-up tables that are read at random. Every block
// starts on a cache-line boundary, so that a two-slot bucket never spans two
// lines. A block of 2 MB or more starts on a 2 MB boundary and is offered to
// the system as large pages (where it has them), which saves most of the
// address-translation misses of random reads; it is cut from an ordinary
// heap block, so that a table made again and again reuses its memory instead
// of having fresh pages cleared each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <typename T>
class TableAllocator {
public:
    using value_type = T;

    static constexpr std::size_t CACHE_LINE = 64;
    static constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;

    TableAllocator() = default;
    template <typename U>
    TableAllocator(const TableAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > (static_cast<std::size_t>(-1) - LARGE_PAGE) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < LARGE_PAGE)
            return static_cast<T*>(::operator new(bytes, std::align_val_t(CACHE_LINE)));
        // A large block starts on the first large-page boundary of a plain
        // heap block one large page longer; the word before it keeps the
        // heap block's address.
        char* raw = static_cast<char*>(::operator new(bytes + LARGE_PAGE));
        const std::uintptr_t start =
            (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
        reinterpret_cast<void**>(start)[-1] = raw;
        adviseLargePages(reinterpret_cast<void*>(start), bytes);
        return reinterpret_cast<T*>(start);
    }

    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < LARGE_PAGE)
            ::operator delete(p, std::align_val_t(CACHE_LINE));
        else
            ::operator delete(reinterpret_cast<void**>(p)[-1]);
    }

    template <typename U>
    friend bool operator==(const TableAllocator&, const TableAllocator<U>&) {
        return true;
    }

private:
    // Offers the whole large pages inside the block. Advice only: where the
    // system has no large pages, or refuses, nothing changes.
    static void adviseLargePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t first = (begin + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
        const std::uintptr_t last = (begin + bytes) & ~(LARGE_PAGE - 1);
        if (first < last)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    }
};
