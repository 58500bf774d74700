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

namespace Veltra::kernels {

// The parts of a pixel's sample values that its samples share, per dimension: the shuffled digits above the
// low sample digits, the shuffles of those low digits and the dimension's scramble. Filled on first use (the
// low digits' shuffles four sample indices at a time, so that a few samples of a pixel pay for no more) and
// kept while the samples drawn through it stay within one group of 2^(2 * kLowDigits) sample indices of one
// pixel and seed. One cache serves one thread.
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
        uint64_t scramble;            // the Owen scramble bits of the dimension (pair)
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

    float get1D();
    Vec2f get2D();
    // The next dimension index (for tests and for callers that skip dimensions on purpose).
    uint32_t dimension() const { return mDimension; }
    void skip(uint32_t dimensions) { mDimension += dimensions; }

private:
    struct Draw {
        uint32_t index;        // the shuffled sample index
        uint32_t second;       // the bit-reversed second Sobol dimension of index
        uint64_t scramble;
    };
    Draw draw(bool withSecond) const;
    uint32_t shuffledIndex() const;
    ZSobolPixelCache::Dimension& cachedDimension() const;
    void fillDimension(ZSobolPixelCache::Dimension& d) const;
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
