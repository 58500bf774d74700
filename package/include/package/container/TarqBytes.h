// Chunk-sized memory of the container reader and writer. It comes from mLargeTableAlloc (huge pages where
// the system gives them: faulting in a fresh chunk buffer page by page can cost more than decoding it) and
// is kept and reused from chunk to chunk, never zero-filled again.
#pragma once

#include <cstdint>
#include <memory>

#include "package/rolz/mLargeTable.h"

using TarqBytes = std::unique_ptr<uint8_t[], mLargeTableDeleter>;

// Memory for n bytes, or null when the system refuses it.
inline TarqBytes tarqAllocateBytes(uint64_t n) {
    // Mapped buffers are rounded up to whole huge pages, so that no part of them is faulted in by small pages.
    constexpr uint64_t kHugePage = uint64_t(2) << 20;
    if (n >= kHugePage / 2) n = (n + kHugePage - 1) & ~(kHugePage - 1);
    return TarqBytes(static_cast<uint8_t*>(mLargeTableAlloc(static_cast<size_t>(n > 0 ? n : 1))));
}

// Faults in the first n bytes of a buffer now, on the calling thread.
void tarqPrefaultBytes(uint8_t* buffer, uint64_t n);

// Grows a buffer kept between calls to at least size bytes (the contents are not kept); false when out of
// memory.
inline bool tarqReserveBytes(TarqBytes& buffer, uint64_t& capacity, uint64_t size) {
    if (size <= capacity && buffer) return true;
    buffer = tarqAllocateBytes(size);
    capacity = buffer ? size : 0;
    return buffer != nullptr;
}
