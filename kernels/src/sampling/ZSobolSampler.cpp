// Morton-ordered Owen-scrambled Sobol samples, and the per-pixel cache of their shuffled index digits.
#include "kernels/sampling/ZSobolSampler.h"

#include <array>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

static_assert(ZSobolSampler::kLog2SamplesPerPixel % 2 == 0, "the sample digits are whole base-4 digits");
// Base-4 digits of the Morton index that reach the 32-bit Sobol index: the sample digits and the pixel's
// lowest ones. The pixel's higher digits only steer the shuffle of these.
constexpr int kIndexDigits = 16;
constexpr uint32_t kSampleMask = (1u << ZSobolSampler::kLog2SamplesPerPixel) - 1u;
constexpr int kLowDigits = ZSobolPixelCache::kLowDigits;

uint64_t spreadBits(uint32_t v) {
    uint64_t x = v;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x << 2)) & 0x3333333333333333ull;
    x = (x | (x << 1)) & 0x5555555555555555ull;
    return x;
}

using zsobol::kReversedSecond;
using zsobol::scrambledUnit;

uint32_t reversedSecondDimension(uint32_t index) {
    return kReversedSecond.bytes[0][index & 0xFFu] ^ kReversedSecond.bytes[1][(index >> 8) & 0xFFu] ^
           kReversedSecond.bytes[2][(index >> 16) & 0xFFu] ^ kReversedSecond.bytes[3][index >> 24];
}

constexpr uint8_t kPermutations[24][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 2, 1}, {0, 3, 1, 2}, {1, 0, 2, 3}, {1, 0, 3, 2},
    {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 2, 0}, {1, 3, 0, 2}, {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 0, 1, 3}, {2, 0, 3, 1},
    {2, 3, 0, 1}, {2, 3, 1, 0}, {3, 1, 2, 0}, {3, 1, 0, 2}, {3, 2, 1, 0}, {3, 2, 0, 1}, {3, 0, 2, 1}, {3, 0, 1, 2}};

// The permutation of the digit below `higher` (the Morton index above it) in a dimension, as its index in
// kPermutations.
uint32_t permutationIndex(uint64_t higher, uint64_t dimensionKey) {
    return uint32_t((mixBits(higher ^ dimensionKey) >> 24) % 24);
}

const uint8_t* digitPermutation(uint64_t higher, uint64_t dimensionKey) {
    return kPermutations[permutationIndex(higher, dimensionKey)];
}

uint64_t dimensionKey(uint32_t dimension, uint64_t seed) { return (0x55555555ull * dimension) ^ seed; }

uint64_t scrambleBits(uint32_t dimension, uint64_t seed) {
    return mixBits(seed ^ (uint64_t(dimension) * 0xD1B54A32D192ED03ull));
}

// The shuffled digits kLowDigits .. kIndexDigits - 1 of a Morton index.
uint32_t shuffledHighDigits(uint64_t morton, uint64_t key) {
    uint32_t index = 0;
    for (int i = kIndexDigits - 1; i >= kLowDigits; --i) {
        const int shift = 2 * i;
        index |= uint32_t(digitPermutation(morton >> (shift + 2), key)[(morton >> shift) & 3u]) << shift;
    }
    return index;
}

}  // namespace

uint64_t mixBits(uint64_t v) {
    v ^= v >> 31;
    v *= 0x7fb5d329728ea185ull;
    v ^= v >> 27;
    v *= 0x81dadef4bc2dd44dull;
    v ^= v >> 33;
    return v;
}

float sobolSample(uint32_t index, int dimension, uint32_t scramble) {
    return scrambledUnit(dimension == 0 ? index : reversedSecondDimension(index), scramble);
}

ZSobolSampler::ZSobolSampler(uint32_t pixelX, uint32_t pixelY, uint32_t sampleIndex, uint32_t seed,
                             ZSobolPixelCache* cache)
    : mMortonIndex(((spreadBits(pixelX) | (spreadBits(pixelY) << 1)) << kLog2SamplesPerPixel) |
                   (sampleIndex & kSampleMask)),
      // Sample indices past the stratified range start a new scramble of the same pixel.
      mSeed(mixBits((uint64_t(seed) << 32) ^ (sampleIndex >> kLog2SamplesPerPixel) ^ 0x9E3779B97F4A7C15ull)),
      mCache(cache) {
    if (cache == nullptr) return;
    const uint64_t group = mMortonIndex >> (2 * kLowDigits);
    if (cache->group_ != group || cache->seed_ != mSeed) {
        cache->group_ = group;
        cache->seed_ = mSeed;
        for (uint64_t& word : cache->filled_) word = 0;
    }
}

uint32_t ZSobolSampler::shuffledIndex() const {
    const uint64_t key = dimensionKey(mDimension, mSeed);
    uint32_t index = shuffledHighDigits(mMortonIndex, key);
    for (int i = kLowDigits - 1; i >= 0; --i) {
        const int shift = 2 * i;
        index |= uint32_t(digitPermutation(mMortonIndex >> (shift + 2), key)[(mMortonIndex >> shift) & 3u]) << shift;
    }
    return index;
}

namespace {

// The digits of the Morton index from kPixelDigit up are the pixel's; their shuffles depend on the pixel's
// higher digits alone, so neighbouring pixels share them. Per dimension, a thread keeps the shuffled digits
// from each of those digits up for the last pixel it filled, tagged with the index bits they depend on, and
// the dimension's scramble: the next pixel recomputes only the digits below the highest one it differs in.
constexpr int kPixelDigit = ZSobolSampler::kLog2SamplesPerPixel / 2;
constexpr int kPixelLevels = kIndexDigits - kPixelDigit;

struct NeighbourDimension {
    bool filled = false;
    uint64_t seed = 0;
    uint64_t scramble = 0;
    uint64_t tag[kPixelLevels] = {};    // level l: the Morton index >> 2 (kPixelDigit + l)
    uint32_t digits[kPixelLevels] = {}; // level l: digits kPixelDigit + l and up, shuffled, in place
};

struct NeighbourCache {
    NeighbourDimension dimensions[ZSobolPixelCache::kDimensions];
};

thread_local NeighbourCache tNeighbours;

}  // namespace

// Once per pixel, group and dimension: kept out of line so that the lookups above stay small.
[[gnu::noinline]] void ZSobolSampler::fillDimension(ZSobolPixelCache::Dimension& d) const {
    const uint64_t key = dimensionKey(mDimension, mSeed);
    const uint64_t group = mCache->group_;
    const uint64_t morton = group << (2 * kLowDigits);
    NeighbourDimension& shared = tNeighbours.dimensions[mDimension];
    if (!shared.filled || shared.seed != mSeed) {
        shared.filled = true;
        shared.seed = mSeed;
        shared.scramble = scrambleBits(mDimension, mSeed);
        for (uint64_t& tag : shared.tag) tag = ~uint64_t(0);
    }
    d.scramble = shared.scramble;
    // The lowest level whose index bits are this pixel's too; above the top level nothing is shuffled.
    int level = kPixelLevels;
    uint32_t index = 0;
    for (int l = 0; l < kPixelLevels; ++l)
        if (shared.tag[l] == morton >> (2 * (kPixelDigit + l)) && morton >> (2 * (kPixelDigit + l)) != ~uint64_t(0)) {
            level = l;
            index = shared.digits[l];
            break;
        }
    for (int l = level - 1; l >= 0; --l) {
        const int shift = 2 * (kPixelDigit + l);
        index |= uint32_t(digitPermutation(morton >> (shift + 2), key)[(morton >> shift) & 3u]) << shift;
        shared.tag[l] = morton >> shift;
        shared.digits[l] = index;
    }
    for (int i = kPixelDigit - 1; i >= kLowDigits; --i) {
        const int shift = 2 * i;
        index |= uint32_t(digitPermutation(morton >> (shift + 2), key)[(morton >> shift) & 3u]) << shift;
    }
    d.high = index;
    d.highSecond = reversedSecondDimension(d.high);
    static_assert(kLowDigits == 3, "the low digits are a top, a middle and a bottom digit");
    d.topPermutation = uint8_t(permutationIndex(group, key));
    d.middleFilled = 0;
    d.lowFilled = 0;
}

// The shuffled low digits of the four sample indices whose top and middle low digits are those of quad (the
// low digits above the bottom one). Each low digit's shuffle depends on the digits above it.
[[gnu::noinline]] void ZSobolSampler::fillLowDigits(ZSobolPixelCache::Dimension& d, uint32_t quad) const {
    const uint64_t key = dimensionKey(mDimension, mSeed);
    const uint64_t group = mCache->group_;
    const uint32_t d2 = quad >> 2, d1 = quad & 3u;
    if (!(d.middleFilled & (1u << d2))) {
        d.middlePermutations[d2] = uint8_t(permutationIndex((group << 2) | d2, key));
        d.middleFilled |= uint8_t(1u << d2);
    }
    const uint32_t upper = (uint32_t(kPermutations[d.topPermutation][d2]) << 4) |
                           (uint32_t(kPermutations[d.middlePermutations[d2]][d1]) << 2);
    const uint8_t* p0 = digitPermutation((group << 4) | (d2 << 2) | d1, key);
    for (uint32_t d0 = 0; d0 < 4; ++d0) d.low[(quad << 2) | d0] = uint8_t(upper | p0[d0]);
    d.lowFilled |= uint16_t(1u << quad);
}

ZSobolSampler::Draw ZSobolSampler::drawUncached(bool withSecond) const {
    const uint32_t index = shuffledIndex();
    return {index, withSecond ? reversedSecondDimension(index) : 0u, scrambleBits(mDimension, mSeed)};
}

}  // namespace Veltra::kernels
