// Chunk-sized memory of the container: faulting a fresh buffer in ahead of its use.
#include "package/container/TarqBytes.h"

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

void tarqPrefaultBytes(uint8_t* buffer, uint64_t n) {
    if (!buffer || n == 0) return;
    // The mapping starts at a page boundary (see mLargeTableAlloc); older kernels lack the call: a write
    // to every page does the same.
    constexpr uintptr_t kPage = 4096;
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer) & ~(kPage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(buffer) + n;
    if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0) return;
    volatile uint8_t* p = buffer;
    for (uint64_t k = 0; k < n; k += kPage) p[k] = 0;
}
