// The half-float cache, guarded by its own recursive mutex for the whole of every operation.
#include "devices/HalfImageCache.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <map>
#include <mutex>

#include "foundation/HalfFloat.h"

namespace Veltra {
namespace {

struct CachedHalfImage {
    RefPtr<PixelBytes> pixels;  // keeps the key alive while cached
    RefPtr<PixelBytes> halves;
    uint64_t uses = 0;
};

struct HalfImageCache {
    std::recursive_mutex mutex;
    std::map<const PixelBytes*, CachedHalfImage> entries;
};

HalfImageCache& cache() {
    static HalfImageCache instance;
    return instance;
}

// Made by the static initialisation of this unit.
HalfImageCache& cacheAtStartup = cache();

RefPtr<PixelBytes> convertToHalves(const PixelBytes& pixels) {
    const uint64_t floats = pixels.size() / 4;
    const uint64_t bytes = floats * 2;
    const uint64_t capacity = std::max<uint64_t>(bytes, 16);
    uint8_t* block = new uint8_t[capacity]();
    std::vector<float> source(floats);
    if (floats) std::memcpy(source.data(), pixels.data(), floats * 4);
    std::vector<uint16_t> halves(floats);
    floatsToHalves(halves.data(), source.data(), floats);
    if (floats) std::memcpy(block, halves.data(), bytes);
    return RefPtr<PixelBytes>(new PixelBytes(adoptBuffer, block, bytes, capacity));
}

}  // namespace

RefPtr<PixelBytes> acquireHalfImage(const RefPtr<PixelBytes>& pixels) {
    if (!pixels) return nullptr;
    (void)cacheAtStartup;
    HalfImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    CachedHalfImage& entry = c.entries[pixels.get()];
    if (!entry.pixels) entry.pixels = pixels;
    if (!entry.halves) entry.halves = convertToHalves(*pixels);
    ++entry.uses;
    return entry.halves;
}

void releaseHalfImage(const PixelBytes* pixels) {
    HalfImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    const auto it = c.entries.find(pixels);
    if (it == c.entries.end()) return;
    if (--it->second.uses == 0) c.entries.erase(it);
}

uint64_t cachedHalfImageCount() {
    HalfImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.entries.size();
}

}  // namespace Veltra
