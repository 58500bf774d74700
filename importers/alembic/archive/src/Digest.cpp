// MurmurHash3_x64_128 (seed 0), the two 64-bit halves stored little-endian one after the other.
#include "importers/alembic/archive/Digest.h"

#include <cstring>

namespace Veltra::abc {

namespace {

// r must stay within 1 to 63: with 0 the right shift would be by 64 bits, which is undefined.
inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t fmix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

constexpr uint64_t kC1 = 0x87c37b91114253d5ull;
constexpr uint64_t kC2 = 0x4cf5ad432745937full;

}  // namespace

Digest computeDigest(const void* bytes, size_t size) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    const size_t blocks = size / 16;
    uint64_t h1 = 0, h2 = 0;
    for (size_t i = 0; i < blocks; ++i) {
        uint64_t k1, k2;
        // memcpy lets the input start at any address; a cast to uint64_t* would need alignment.
        std::memcpy(&k1, data + i * 16, 8);
        std::memcpy(&k2, data + i * 16 + 8, 8);
        k1 *= kC1;
        k1 = rotl(k1, 31);
        k1 *= kC2;
        h1 ^= k1;
        h1 = rotl(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        // The second lane takes the constants in the opposite order, and h2 below adds the h1 just
        // updated, so the two lanes cannot be swapped or run apart.
        k2 *= kC2;
        k2 = rotl(k2, 33);
        k2 *= kC1;
        h2 ^= k2;
        h2 = rotl(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    const uint8_t* tail = data + blocks * 16;
    const size_t rest = size & 15;
    uint64_t k1 = 0, k2 = 0;
    // The last 0 to 15 bytes are gathered little-endian, bytes 8 and up into k2 and the first
    // eight into k1. With size 27, rest is 11: tail[10], tail[9] and tail[8] go to k2 at shifts
    // 16, 8 and 0.
    for (size_t i = rest; i > 8; --i) k2 |= uint64_t(tail[i - 1]) << ((i - 9) * 8);
    for (size_t i = rest < 8 ? rest : 8; i > 0; --i) k1 |= uint64_t(tail[i - 1]) << ((i - 1) * 8);
    if (rest > 8) {
        k2 *= kC2;
        k2 = rotl(k2, 33);
        k2 *= kC1;
        h2 ^= k2;
    }
    if (rest > 0) {
        k1 *= kC1;
        k1 = rotl(k1, 31);
        k1 *= kC2;
        h1 ^= k1;
    }
    // Zero bytes in the tail leave h1 and h2 as they were, so only the size tells such inputs
    // apart.
    h1 ^= uint64_t(size);
    h2 ^= uint64_t(size);
    h1 += h2;
    h2 += h1;
    h1 = fmix(h1);
    h2 = fmix(h2);
    h1 += h2;
    h2 += h1;
    Digest digest;
    std::memcpy(digest.data(), &h1, 8);
    std::memcpy(digest.data() + 8, &h2, 8);
    return digest;
}

}  // namespace Veltra::abc
