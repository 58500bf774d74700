// The Sobol direction numbers and the host sampler: known values, primitive polynomials, stratification
// and agreement with an independent implementation.
#include <gtest/gtest.h>

#include <boost/random/sobol.hpp>
#include <vector>

#include "foundation/Log.h"
#include "render/RenderLogFlags.h"
#include "render/kernel/SobolDirections.h"

using namespace Veltra;

namespace {

// The table is flat, with kSobolBits numbers per dimension, so v(1, 0) is the element right after
// the last one of dimension 0.
uint32_t v(uint32_t d, uint32_t k) { return sobolDirections()[d * kSobolBits + k]; }

TEST(SobolDirections, KnownDirectionNumbers) {
    ASSERT_EQ(sobolDirections().size(), 3200u);
    EXPECT_EQ(v(0, 0), 0x80000000u);
    EXPECT_EQ(v(0, 31), 1u);
    // Each number is left-aligned in 32 bits: an odd integer m shifted up by 31 - k. These four
    // are m = 1, 3, 5, 15, for example 5 << 29 = 0xA0000000.
    const uint32_t dim1[] = {0x80000000u, 0xC0000000u, 0xA0000000u, 0xF0000000u};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(v(1, k), dim1[k]) << k;
    EXPECT_EQ(v(2, 0), 0x80000000u);
    EXPECT_EQ(v(2, 1), 0x40000000u);
    EXPECT_EQ(v(2, 2), 0xE0000000u);
}

// The order of x modulo the polynomial is 2^s - 1 exactly when the polynomial is primitive.
TEST(SobolDirections, EveryPolynomialIsPrimitiveAndItsInitialNumbersAreValid) {
    for (const SobolPolynomial& p : sobolPolynomials()) {
        const uint32_t s = p.degree;
        // The coefficients hold only the inner terms; the leading and the constant term are always
        // 1 and are added here. Degree 3 with coefficients 1 gives binary 1011, x^3 + x + 1.
        const uint32_t poly = (1u << s) | (static_cast<uint32_t>(p.coefficients) << 1) | 1u;
        ASSERT_LT(p.coefficients, 1u << (s > 0 ? s - 1 : 0)) << s;
        uint32_t x = 1, order = 0;
        // Multiplies by x and reduces whenever degree s appears. For s = 2 and polynomial 7, x
        // runs 1, 2, 3, 1, so the order is 3 = 2^2 - 1. The bound on order ends the loop if 1
        // never comes back.
        do {
            x <<= 1;
            if (x & (1u << s)) x ^= poly;
            ++order;
        } while (x != 1 && order <= (1u << s));
        EXPECT_EQ(order, (1u << s) - 1) << "s " << s << " a " << int(p.coefficients);
        // Odd and below 2^(i+1) means that the shifted number has its lowest set bit at 31 - i.
        // The stratification checked below rests on this.
        for (uint32_t i = 0; i < s; ++i) {
            EXPECT_EQ(p.m[i] & 1u, 1u);
            EXPECT_LT(p.m[i], 1u << (i + 1));
        }
    }
}

TEST(SobolDirections, First2PowKPointsOfEveryDimensionAreStratified) {
    constexpr uint32_t kMaxBits = 12;
    std::vector<std::vector<uint32_t>> points(kSobolDimensions);
    SobolSampler sampler;
    sampler.reset(false);
    // reset() already leaves the first point in output, so it is stored before any next(); without
    // it the first 2^k points would be shifted by one.
    for (uint32_t d = 0; d < kSobolDimensions; ++d) points[d].push_back(sampler.output[d]);
    for (uint32_t i = 1; i < (1u << kMaxBits); ++i) {
        sampler.next();
        for (uint32_t d = 0; d < kSobolDimensions; ++d) points[d].push_back(sampler.output[d]);
    }
    for (uint32_t k = 1; k <= kMaxBits; ++k) {
        for (uint32_t d = 0; d < kSobolDimensions; ++d) {
            std::vector<bool> seen(1u << k, false);
            for (uint32_t i = 0; i < (1u << k); ++i) {
                // The top k bits name the cell of width 2^-k: for k = 2, 0xC0000000 falls in cell
                // 3. As there are 2^k points for 2^k cells, no repeat means that each cell is hit
                // once.
                uint32_t cell = points[d][i] >> (32 - k);
                ASSERT_FALSE(seen[cell]) << "dimension " << d << " k " << k;
                seen[cell] = true;
            }
        }
    }
}

TEST(SobolSampler, UnscrambledPointsComeInGrayCodeOrder) {
    SobolSampler sampler;
    sampler.reset(false);
    // Each step XORs one direction number into the point: 0 ^ 0x80000000, then ^ 0x40000000, then
    // ^ 0x80000000 again. Plain binary order would give 0x40000000 second.
    const uint32_t expected[] = {0x80000000u, 0xC0000000u, 0x40000000u};
    for (uint32_t e : expected) {
        sampler.next();
        EXPECT_EQ(sampler.output[0], e);
    }
    EXPECT_EQ(sampler.index, 3u);
}

TEST(SobolSampler, ScrambledSamplersShareTheirMasks) {
    SobolSampler a, b;
    a.reset(true);
    b.reset(true);
    EXPECT_EQ(std::vector<uint32_t>(a.mask, a.mask + kSobolDimensions),
              std::vector<uint32_t>(b.mask, b.mask + kSobolDimensions));
    EXPECT_NE(a.mask[0], a.mask[1]);
    a.next();
    // The mask is applied only to output; point stays unscrambled, so the next step can go on from
    // it.
    EXPECT_EQ(a.output[5], a.point[5] ^ a.mask[5]);
}

// Boost's 32-bit generator walks the same Gray-code order; its first two dimensions use the same polynomials.
TEST(SobolDirections, FirstTwoDimensionsMatchAnIndependentImplementation) {
    boost::random::sobol_engine<uint32_t, 32> reference(2);
    SobolSampler sampler;
    sampler.reset(false);
    for (int i = 0; i < 1000; ++i) {
        sampler.next();
        // The reference returns one coordinate per call, dimension 0 before dimension 1, so each
        // point takes exactly two calls in this order.
        ASSERT_EQ(static_cast<uint32_t>(reference()), sampler.output[0]) << i;
        ASSERT_EQ(static_cast<uint32_t>(reference()), sampler.output[1]) << i;
    }
}

TEST(RenderCoreStartup, RegistersTheDeviceStartFlag) { EXPECT_TRUE(isLogFlagRegistered("rdStart")); }

}  // namespace
