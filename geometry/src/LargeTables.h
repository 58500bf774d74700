// Large compiled tables: reserving storage that is backed by huge pages where the system offers them, so
// that filling hundreds of megabytes does not pay one page fault per 4 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/HugePages.h"

namespace geometry::detail {

using Veltra::adviseHugePages;
using Veltra::kHugePageBytes;

// Reserves count elements; a new block of many megabytes is advised for huge pages before it is written.
template <typename T>
void reserveLarge(std::vector<T>& vector, size_t count) {
    if (count <= vector.capacity()) return;
    vector.reserve(count);
    if (vector.empty()) adviseHugePages(vector.data(), vector.capacity() * sizeof(T));
}

}  // namespace geometry::detail
