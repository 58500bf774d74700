// Archive bytes held in memory.
#include <cstring>

#include "importers/alembic/archive/Source.h"

namespace Veltra::abc {

// Serves bounds-checked reads from a block of bytes.
MemorySource::MemorySource(const void* bytes, size_t size)
    : mBytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}

bool MemorySource::read(uint64_t offset, void* dst, size_t n) const {
    // Subtracting after the first test keeps offset + n from wrapping; reading 0 bytes at the very
    // end succeeds.
    if (offset > mBytes.size() || n > mBytes.size() - offset) return false;
    if (n > 0) std::memcpy(dst, mBytes.data() + offset, n);
    return true;
}

}  // namespace Veltra::abc
