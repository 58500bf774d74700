// Pages of large tables: a hint that the whole 2 MB pages of a block be backed by huge pages where the
// system offers them, so that filling or walking hundreds of megabytes does not pay one page fault and one
// translation miss per 4 KB; pages faulted in ahead of the writes; unused pages given back. Header-only.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Veltra {

inline constexpr size_t kHugePageBytes = size_t(2) << 20;

// Asks for huge pages over the whole 2 MB pages inside [data, data + bytes); only a hint.
inline void adviseHugePages(void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < 2 * kHugePageBytes) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePageBytes - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Backs [data, data + bytes) with writable pages now, as writing it would, but in one call (for a table
// that several threads then fill, each calls this on its own part so that the faults are spread); only a
// hint: nothing happens where the system lacks the call.
inline void populatePages(void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const uintptr_t pageMask = 4095;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~pageMask;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes + pageMask) & ~pageMask;
    if (bytes != 0) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Gives the whole pages inside [data, data + bytes) back to the system without unmapping them: they read as
// zeros when next touched, and until then they take no memory. False, and nothing done, where the system lacks
// the call or the range holds no whole page.
inline bool releasePages(void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    const uintptr_t pageMask = 4095;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + pageMask) & ~pageMask;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~pageMask;
    return end > begin && madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

}  // namespace Veltra
