// Inputs shared by the rolz codec tests: byte buffers, the usual and the smallest window, random and
// repeating data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace rolztest {

using Bytes = std::vector<uint8_t>;

inline constexpr int32_t kWindow = 16 << 20;  // the container's usual window
// The smallest window whose ring holds one decoding pass: 20512 bytes of ring, table size 4.
inline constexpr int32_t kTinyWindow = 8230;

inline Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

// total bytes of one random unit of unit bytes, repeated.
inline Bytes repeated(size_t unit, size_t total, uint32_t seed) {
    Bytes u = randomBytes(unit, seed), out;
    while (out.size() < total) out.insert(out.end(), u.begin(), u.end());
    out.resize(total);
    return out;
}

}  // namespace rolztest
