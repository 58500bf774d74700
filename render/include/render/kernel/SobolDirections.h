// The Sobol direction numbers the kernels draw their quasi-random sequences from (100 dimensions of 32
// numbers, dimension-major) and a host-side sampler over the same table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/Lfsr113.h"

namespace Veltra {

inline constexpr uint32_t kSobolDimensions = 100;
inline constexpr uint32_t kSobolBits = 32;

// Primitive polynomial and initial direction integers of one dimension d >= 1.
struct SobolPolynomial {
    uint8_t degree;       // s
    uint8_t coefficients; // a: the inner coefficients, the one next to x^s in the top of the s - 1 bits
    uint16_t m[9];        // m_1 .. m_s, odd, m_i < 2^i
};

// Rows for dimensions 1 .. 99.
std::span<const SobolPolynomial> sobolPolynomials();

// Fills 3200 words: entry d * 32 + k is v(d, k), a 32-bit fraction whose top bit is worth 1/2.
void buildSobolDirections(std::vector<uint32_t>& directions);

// The process-wide table, built at start-up and never changed.
const std::vector<uint32_t>& sobolDirections();

// One plain record of 306 words; points come in Gray-code order, the first next() giving index 1.
struct SobolSampler {
    uint32_t point[kSobolDimensions];
    uint32_t index;
    Lfsr113 rng;
    uint32_t scrambled;  // bool in the low byte
    uint32_t mask[kSobolDimensions];
    uint32_t output[kSobolDimensions];

    void reset(bool scrambled);
    void next();
};
static_assert(sizeof(SobolSampler) == 306 * 4);

}  // namespace Veltra
