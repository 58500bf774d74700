// Chunk-sized memory of the container: mapped buffers, the spare buffers of the process, faulting in.
#include "package/container/TarqBytes.h"

#include <sys/mman.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include <cstdlib>
#include <mutex>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr uint64_t kHugePage = uint64_t(2) << 20;
constexpr uint64_t kSmallPage = 4096;
// Below this a buffer is heap memory, freed when let go.
constexpr uint64_t kMappedMinimum = uint64_t(1) << 20;
// The spare buffers of the process hold at most this many bytes; the longest kept go first.
constexpr uint64_t kSpareLimit = uint64_t(256) << 20;

// Placed just before the buffer: how it was obtained.
struct Header {
    void* base;
    uint64_t length;    // of the mapping; 0: heap memory
    uint64_t capacity;  // usable bytes of a mapped buffer: whole huge pages
};

Header& headerOf(uint8_t* bytes) { return *reinterpret_cast<Header*>(bytes - sizeof(Header)); }

uint64_t mappedCapacity(uint64_t n) { return (n + kHugePage - 1) & ~(kHugePage - 1); }

struct Spares {
    std::mutex lock;
    std::vector<uint8_t*> buffers;  // in the order they were kept
    uint64_t bytes = 0;
};

// Never destroyed: buffers may be let go during the exit of the process.
Spares& spares() {
    static Spares* s = new Spares;
    return *s;
}

void unmapBytes(uint8_t* bytes) {
    const Header h = headerOf(bytes);
    munmap(h.base, h.length);
}

// A spare buffer of between n and half as much again bytes, the one kept last, or null.
uint8_t* takeSpare(uint64_t capacity) {
    Spares& s = spares();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = s.buffers.size(); i-- > 0;) {
        const uint64_t have = headerOf(s.buffers[i]).capacity;
        if (have < capacity || have > capacity + capacity / 2) continue;
        uint8_t* bytes = s.buffers[i];
        s.buffers.erase(s.buffers.begin() + static_cast<std::ptrdiff_t>(i));
        s.bytes -= have;
        return bytes;
    }
    return nullptr;
}

}  // namespace

TarqBytes tarqAllocateBytes(uint64_t n, bool* fresh) {
    if (fresh) *fresh = true;
    if (n < kMappedMinimum) {
        void* base = std::malloc(static_cast<size_t>(n) + 64);
        if (!base) return nullptr;
        auto* bytes = static_cast<uint8_t*>(base) + 64;
        headerOf(bytes) = {base, 0, n};
        return TarqBytes(bytes);
    }
    const uint64_t capacity = mappedCapacity(n);
    if (uint8_t* spare = takeSpare(capacity)) {
        if (fresh) *fresh = false;
        return TarqBytes(spare);
    }
    // One small page for the header, then the buffer from a huge-page boundary.
    const uint64_t length = capacity + kHugePage + kSmallPage;
    void* base = mmap(nullptr, static_cast<size_t>(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(base) + kSmallPage + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    auto* bytes = reinterpret_cast<uint8_t*>(start);
    madvise(bytes, static_cast<size_t>(capacity), MADV_HUGEPAGE);
    headerOf(bytes) = {base, length, capacity};
    return TarqBytes(bytes);
}

void TarqBytesDeleter::operator()(uint8_t* bytes) const {
    if (!bytes) return;
    const Header h = headerOf(bytes);
    if (h.length == 0) {
        std::free(h.base);
        return;
    }
    if (h.capacity > kSpareLimit) {
        unmapBytes(bytes);
        return;
    }
    // The pages may be reclaimed while the buffer waits (a later write finds fresh zero pages then); until
    // they are, a write reuses them as they are.
    madvise(bytes, static_cast<size_t>(h.capacity), MADV_FREE);
    std::vector<uint8_t*> dropped;
    {
        Spares& s = spares();
        std::lock_guard<std::mutex> guard(s.lock);
        size_t first = 0;
        while (s.bytes + h.capacity > kSpareLimit) {
            s.bytes -= headerOf(s.buffers[first]).capacity;
            dropped.push_back(s.buffers[first++]);
        }
        s.buffers.erase(s.buffers.begin(), s.buffers.begin() + static_cast<std::ptrdiff_t>(first));
        s.buffers.push_back(bytes);
        s.bytes += h.capacity;
    }
    for (uint8_t* d : dropped) unmapBytes(d);
}

uint64_t tarqSpareBytes() {
    Spares& s = spares();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.bytes;
}

void tarqPrefaultBytes(uint8_t* buffer, uint64_t n) {
    if (!buffer || n == 0) return;
    // A mapped buffer starts at a page boundary; older kernels lack the call: a write to every page does
    // the same.
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer) & ~uintptr_t(kSmallPage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(buffer) + n;
    if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0) return;
    volatile uint8_t* p = buffer;
    for (uint64_t k = 0; k < n; k += kSmallPage) p[k] = 0;
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

bool hasFlushOpt() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_CLFLUSHOPT) != 0;
}

__attribute__((target("clflushopt"))) void flushLines(const uint8_t* buffer, uint64_t n) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(buffer) + n;
    for (uintptr_t p = reinterpret_cast<uintptr_t>(buffer) & ~uintptr_t(63); p < end; p += 64)
        _mm_clflushopt(reinterpret_cast<void*>(p));
    // The flushes are ordered before the store that tells the reader the bytes are ready.
    _mm_sfence();
}

}  // namespace

bool tarqWriteBackBytes(const uint8_t* buffer, uint64_t n) {
    // Lines left modified in the writing core's cache are each fetched from it by the reading core, more
    // slowly than a copy streams them from memory. The plain flush is not used: it serialises every line.
    static const bool supported = hasFlushOpt();
    if (!supported || !buffer || n == 0) return false;
    flushLines(buffer, n);
    return true;
}

#else

bool tarqWriteBackBytes(const uint8_t*, uint64_t) { return false; }

#endif
