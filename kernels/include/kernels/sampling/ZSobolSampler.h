// Low-discrepancy samples keyed only by pixel, sample index and seed: the Morton-ordered, Owen-scrambled Sobol
// sampler of pbrt-v4 (ZSobolSampler, after Ahmed and Wonka 2020). The pixel's Morton code and the sample index
// form one index whose base-4 digits are shuffled by a hash of the higher digits and the dimension, so that
// neighbouring pixels get decorrelated strata of one sequence; each dimension pair then reads the first two
// Sobol dimensions under its own fast Owen scramble.
//
// Most of that shuffle depends on the pixel alone: a ZSobolPixelCache keeps it per dimension for the samples
// of one pixel drawn one after another, which then give the very values they give without it.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// The bit-level pieces of the sample values, kept here so that the per-draw lookups inline into the callers.
namespace zsobol {

constexpr uint32_t reverseBits(uint32_t v) {
    v = __builtin_bswap32(v);  // the bytes in reverse order, then the bits within each byte
    v = ((v & 0x0F0F0F0Fu) << 4) | ((v & 0xF0F0F0F0u) >> 4);
    v = ((v & 0x33333333u) << 2) | ((v & 0xCCCCCCCCu) >> 2);
    v = ((v & 0x55555555u) << 1) | ((v & 0xAAAAAAAAu) >> 1);
    return v;
}

// The second Sobol dimension's generator (primitive polynomial x + 1): column k is the previous one xor'ed
// with itself shifted right by one. The dimension is linear in the index bits, so its bit-reversed value is
// the xor of one table entry per index byte.
struct ReversedSecondDimension {
    uint32_t bytes[4][256];
    constexpr ReversedSecondDimension() : bytes{} {
        uint32_t columns[32] = {};
        uint32_t v = 0x80000000u;
        for (int k = 0; k < 32; ++k) {
            columns[k] = reverseBits(v);
            v ^= v >> 1;
        }
        for (int b = 0; b < 4; ++b)
            for (uint32_t value = 0; value < 256; ++value) {
                uint32_t bits = 0;
                for (int k = 0; k < 8; ++k)
                    if (value & (1u << k)) bits ^= columns[8 * b + k];
                bytes[b][value] = bits;
            }
    }
};
inline constexpr ReversedSecondDimension kReversedSecond;

// Laine and Karras's hash-based Owen scramble with the constants of pbrt-v4's FastOwenScrambler, applied to a
// value given bit-reversed (the first Sobol dimension of an index is the index reversed), then mapped to
// [0, 1).
inline float scrambledUnit(uint32_t reversed, uint32_t seed) {
    uint32_t v = reversed;
    v ^= v * 0x3d20adeau;
    v += seed;
    v *= (seed >> 16) | 1u;
    v ^= v * 0x05526c56u;
    v ^= v * 0x53a22864u;
    const float value = float(reverseBits(v)) * 0x1p-32f;
    return value < kOneMinusEpsilon ? value : kOneMinusEpsilon;
}

}  // namespace zsobol

// The parts of a pixel's sample values that its samples share, per dimension: the shuffled digits above the
// low sample digits, the shuffles of those low digits and the dimension's scramble. Filled on first use (the
// low digits' shuffles four sample indices at a time, so that a few samples of a pixel pay for no more) and
// kept while the samples drawn through it stay within one group of 2^(2 * kLowDigits) sample indices of one
// pixel and seed. The shuffles of the pixel's own digits and the scramble also outlive the group: a pixel
// digit's shuffle hashes the pixel's code above that digit, so the next pixel keeps the shuffles of the
// digits whose code above it shares (a neighbour in the same two-by-two block every one), and a cache carried
// from pixel to pixel, as a thread's pixel loop does, hashes fewer. One cache serves one thread.
class ZSobolPixelCache {
public:
    static constexpr uint32_t kDimensions = 128;
    static constexpr int kLowDigits = 3;
    static constexpr uint32_t kLowValues = 1u << (2 * kLowDigits);

    ZSobolPixelCache() = default;
    ZSobolPixelCache(const ZSobolPixelCache&) = delete;
    ZSobolPixelCache& operator=(const ZSobolPixelCache&) = delete;

private:
    friend class ZSobolSampler;
    struct Dimension {
        // Kept across groups of one seed (pixelFilled_):
        uint64_t scramble;            // the Owen scramble bits of the dimension (pair)
        uint64_t pixel;               // the pixel's Morton code that pixelDigits belong to
        uint32_t pixelDigits;         // the shuffled pixel digits that reach the index, in place
        uint32_t pixelSecond;         // the bit-reversed second Sobol dimension of pixelDigits
        uint8_t pixelPermutations[8];  // the shuffles of those digits, lowest first
        // Kept within one group (filled_):
        uint32_t high;                // shuffled index digits from kLowDigits up
        uint32_t highSecond;          // the bit-reversed second Sobol dimension of `high`
        uint16_t lowFilled;           // bit g: low[4g .. 4g + 3] are filled
        uint8_t topPermutation;       // the shuffle of the highest low digit
        uint8_t middleFilled;         // bit d: middlePermutations[d] is filled
        uint8_t middlePermutations[4];  // the shuffle of the middle low digit, by the highest one's value
        uint8_t low[kLowValues];      // shuffled low digits, by the sample index's low digits
    };
    uint64_t group_ = ~uint64_t(0);   // Morton index above the low digits
    uint64_t seed_ = 0;
    uint64_t filled_[kDimensions / 64] = {};
    uint64_t pixelFilled_[kDimensions / 64] = {};
    Dimension dimensions_[kDimensions];
};

class ZSobolSampler {
public:
    // log2 of the largest sample count per pixel whose samples stay stratified together; sample indices beyond
    // it start a fresh scramble.
    static constexpr int kLog2SamplesPerPixel = 16;

    // With a cache the values are the same, only cheaper when the pixel's samples share it.
    ZSobolSampler(uint32_t pixelX, uint32_t pixelY, uint32_t sampleIndex, uint32_t seed,
                  ZSobolPixelCache* cache = nullptr);

    float get1D() {
        const Draw d = draw(false);
        ++mDimension;
        return zsobol::scrambledUnit(d.index, uint32_t(d.scramble));
    }
    Vec2f get2D() {
        const Draw d = draw(true);
        mDimension += 2;
        return {zsobol::scrambledUnit(d.index, uint32_t(d.scramble)),
                zsobol::scrambledUnit(d.second, uint32_t(d.scramble >> 32))};
    }
    // The next dimension index (for tests and for callers that skip dimensions on purpose).
    uint32_t dimension() const { return mDimension; }
    void skip(uint32_t dimensions) { mDimension += dimensions; }

private:
    struct Draw {
        uint32_t index;        // the shuffled sample index
        uint32_t second;       // the bit-reversed second Sobol dimension of index
        uint64_t scramble;
    };
    Draw draw(bool withSecond) const {
        if (mCache != nullptr && mDimension < ZSobolPixelCache::kDimensions) {
            ZSobolPixelCache::Dimension& d = cachedDimension();
            const uint32_t low = uint32_t(mMortonIndex) & (ZSobolPixelCache::kLowValues - 1u);
            const uint32_t quad = low >> 2;
            if (!(d.lowFilled & (1u << quad))) fillLowDigits(d, quad);
            const uint32_t shuffled = d.low[low];
            return {d.high | shuffled, withSecond ? d.highSecond ^ zsobol::kReversedSecond.bytes[0][shuffled] : 0u,
                    d.scramble};
        }
        return drawUncached(withSecond);
    }
    Draw drawUncached(bool withSecond) const;
    uint32_t shuffledIndex() const;
    ZSobolPixelCache::Dimension& cachedDimension() const {
        ZSobolPixelCache::Dimension& d = mCache->dimensions_[mDimension];
        uint64_t& filled = mCache->filled_[mDimension / 64];
        const uint64_t bit = uint64_t(1) << (mDimension % 64);
        if (!(filled & bit)) {
            filled |= bit;
            fillDimension(d);
        }
        return d;
    }
    void fillDimension(ZSobolPixelCache::Dimension& d) const;
    // fillDimension's body, with the shuffles hashed eight at a time by AVX-512 (Wide) or by the build's own
    // vectors; the two give the same values.
    template <bool Wide>
    void fillDimensionBy(ZSobolPixelCache::Dimension& d) const;
    static void fillDimensionAvx512(const ZSobolSampler& sampler, ZSobolPixelCache::Dimension& d);
    void fillLowDigits(ZSobolPixelCache::Dimension& d, uint32_t quad) const;

    uint64_t mMortonIndex;
    uint64_t mSeed;
    ZSobolPixelCache* mCache;
    uint32_t mDimension = 0;
};

// Hash helpers shared with other samplers.
uint64_t mixBits(uint64_t v);
float sobolSample(uint32_t index, int dimension, uint32_t scramble);

}  // namespace Veltra::kernels
