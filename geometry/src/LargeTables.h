// Large compiled tables: reserving storage that is backed by huge pages where the system offers them, so
// that filling hundreds of megabytes does not pay one page fault per 4 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace geometry::detail {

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

// Reserves count elements; a new block of many megabytes is advised for huge pages before it is written.
template <typename T>
void reserveLarge(std::vector<T>& vector, size_t count) {
    if (count <= vector.capacity()) return;
    vector.reserve(count);
    if (vector.empty()) adviseHugePages(vector.data(), vector.capacity() * sizeof(T));
}

}  // namespace geometry::detail
