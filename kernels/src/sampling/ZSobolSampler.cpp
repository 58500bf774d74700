// Morton-ordered Owen-scrambled Sobol samples.
#include "kernels/sampling/ZSobolSampler.h"

#include <bit>

namespace Veltra::kernels {
namespace {

// Base-4 digits of the Morton index: 16 for the pixel (resolutions up to 65536) plus the sample digits.
constexpr int kBase4Digits = 16 + (ZSobolSampler::kLog2SamplesPerPixel + 1) / 2;
constexpr uint32_t kSampleMask = (1u << ZSobolSampler::kLog2SamplesPerPixel) - 1u;

uint64_t spreadBits(uint32_t v) {
    uint64_t x = v;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x << 2)) & 0x3333333333333333ull;
    x = (x | (x << 1)) & 0x5555555555555555ull;
    return x;
}

uint32_t reverseBits(uint32_t v) {
    v = (v << 16) | (v >> 16);
    v = ((v & 0x00FF00FFu) << 8) | ((v & 0xFF00FF00u) >> 8);
    v = ((v & 0x0F0F0F0Fu) << 4) | ((v & 0xF0F0F0F0u) >> 4);
    v = ((v & 0x33333333u) << 2) | ((v & 0xCCCCCCCCu) >> 2);
    v = ((v & 0x55555555u) << 1) | ((v & 0xAAAAAAAAu) >> 1);
    return v;
}

// The second Sobol dimension's generator (primitive polynomial x + 1): column k is the previous one xor'ed
// with itself shifted right by one.
struct SecondDimension {
    uint32_t columns[32];
    constexpr SecondDimension() : columns{} {
        uint32_t v = 0x80000000u;
        for (int k = 0; k < 32; ++k) {
            columns[k] = v;
            v ^= v >> 1;
        }
    }
};
constexpr SecondDimension kSecondDimension;

// Laine and Karras's hash-based Owen scramble, with the constants of pbrt-v4's FastOwenScrambler.
uint32_t owenScramble(uint32_t v, uint32_t seed) {
    v = reverseBits(v);
    v ^= v * 0x3d20adeau;
    v += seed;
    v *= (seed >> 16) | 1u;
    v ^= v * 0x05526c56u;
    v ^= v * 0x53a22864u;
    return reverseBits(v);
}

constexpr uint8_t kPermutations[24][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 2, 1}, {0, 3, 1, 2}, {1, 0, 2, 3}, {1, 0, 3, 2},
    {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 2, 0}, {1, 3, 0, 2}, {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 0, 1, 3}, {2, 0, 3, 1},
    {2, 3, 0, 1}, {2, 3, 1, 0}, {3, 1, 2, 0}, {3, 1, 0, 2}, {3, 2, 1, 0}, {3, 2, 0, 1}, {3, 0, 2, 1}, {3, 0, 1, 2}};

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
    uint32_t bits = 0;
    if (dimension == 0) {
        bits = reverseBits(index);
    } else {
        for (int k = 0; index; ++k, index >>= 1)
            if (index & 1u) bits ^= kSecondDimension.columns[k];
    }
    bits = owenScramble(bits, scramble);
    const float value = float(bits) * 0x1p-32f;
    return value < kOneMinusEpsilon ? value : kOneMinusEpsilon;
}

ZSobolSampler::ZSobolSampler(uint32_t pixelX, uint32_t pixelY, uint32_t sampleIndex, uint32_t seed)
    : mMortonIndex(((spreadBits(pixelX) | (spreadBits(pixelY) << 1)) << kLog2SamplesPerPixel) |
                   (sampleIndex & kSampleMask)),
      // Sample indices past the stratified range start a new scramble of the same pixel.
      mSeed(mixBits((uint64_t(seed) << 32) ^ (sampleIndex >> kLog2SamplesPerPixel) ^ 0x9E3779B97F4A7C15ull)) {}

uint64_t ZSobolSampler::sampleIndex() const {
    constexpr bool oddPower = ZSobolSampler::kLog2SamplesPerPixel & 1;
    constexpr int lastDigit = oddPower ? 1 : 0;
    uint64_t index = 0;
    for (int i = kBase4Digits - 1; i >= lastDigit; --i) {
        const int shift = 2 * i - (oddPower ? 1 : 0);
        const uint64_t digit = (mMortonIndex >> shift) & 3u;
        const uint64_t higher = mMortonIndex >> (shift + 2);
        const uint32_t p = uint32_t((mixBits(higher ^ (0x55555555ull * mDimension) ^ mSeed) >> 24) % 24);
        index |= uint64_t(kPermutations[p][digit]) << shift;
    }
    if (oddPower) {
        const uint64_t digit = mMortonIndex & 1u;
        index |= digit ^ (mixBits((mMortonIndex >> 1) ^ (0x55555555ull * mDimension) ^ mSeed) & 1u);
    }
    return index;
}

float ZSobolSampler::get1D() {
    const uint64_t index = sampleIndex();
    const uint32_t scramble = uint32_t(mixBits(mSeed ^ (uint64_t(mDimension) * 0xD1B54A32D192ED03ull)));
    ++mDimension;
    return sobolSample(uint32_t(index), 0, scramble);
}

Vec2f ZSobolSampler::get2D() {
    const uint64_t index = sampleIndex();
    const uint64_t bits = mixBits(mSeed ^ (uint64_t(mDimension) * 0xD1B54A32D192ED03ull));
    mDimension += 2;
    return {sobolSample(uint32_t(index), 0, uint32_t(bits)), sobolSample(uint32_t(index), 1, uint32_t(bits >> 32))};
}

}  // namespace Veltra::kernels
