#include "package/rolz/mLargeTable.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallPage = 4096;
// Below this a table takes ordinary zeroed heap memory.
constexpr size_t kMappedMinimum = size_t(1) << 20;

// Placed just before the table: how it was obtained.
struct Header {
    void* base;
    size_t length;  // 0: heap memory
};

}  // namespace

void* mLargeTableAlloc(size_t bytes) {
    if (bytes < kMappedMinimum) {
        void* base = std::calloc(1, bytes + 64);
        if (!base) return nullptr;
        auto* table = static_cast<uint8_t*>(base) + 64;
        *reinterpret_cast<Header*>(table - sizeof(Header)) = {base, 0};
        return table;
    }
    // One small page for the header, then the table starting at a huge-page boundary.
    size_t rounded = (bytes + kSmallPage - 1) & ~(kSmallPage - 1);
    size_t length = rounded + kHugePage + kSmallPage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    uintptr_t start = (reinterpret_cast<uintptr_t>(base) + kSmallPage + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    auto* table = reinterpret_cast<uint8_t*>(start);
    madvise(table, rounded, MADV_HUGEPAGE);
    *reinterpret_cast<Header*>(table - sizeof(Header)) = {base, length};
    return table;
}

void mLargeTableFree(void* table) {
    if (!table) return;
    const Header h = *reinterpret_cast<Header*>(static_cast<uint8_t*>(table) - sizeof(Header));
    if (h.length == 0)
        std::free(h.base);
    else
        munmap(h.base, h.length);
}
