// Morton-ordered Owen-scrambled Sobol samples, and the per-pixel cache of their shuffled index digits.
#include "kernels/sampling/ZSobolSampler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kernels/KernelBuild.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

static_assert(ZSobolSampler::kLog2SamplesPerPixel % 2 == 0, "the sample digits are whole base-4 digits");
// Base-4 digits of the Morton index that reach the 32-bit Sobol index: the sample digits and the pixel's
// lowest ones. The pixel's higher digits only steer the shuffle of these.
constexpr int kIndexDigits = 16;
constexpr uint32_t kSampleMask = (1u << ZSobolSampler::kLog2SamplesPerPixel) - 1u;
constexpr int kLowDigits = ZSobolPixelCache::kLowDigits;
// The sample index's digits, then the pixel's digits that reach the index.
constexpr int kSampleDigits = ZSobolSampler::kLog2SamplesPerPixel / 2;
constexpr int kPixelDigits = kIndexDigits - kSampleDigits;
// Up to this many pixel digits to shuffle anew are hashed one by one, more all eight at once (with AVX-512 all
// eight whenever any is: one pass of its lanes costs less than a single hash on its own).
constexpr int kScalarPixelDigits = 3;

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

// permutationIndex of the eight Morton prefixes at higher under one key, into out[0..7]. The hashes do not
// depend on each other, so they go through the vector unit four or eight at a time; the remainder by 24 is taken
// as 8 * ((h >> 3) % 3) + (h & 7), where (h >> 3) % 3 survives folding its bits from 30 up onto its low ones
// (2^30 leaves 1 modulo 3), which leaves a 32-bit value, and a 32-bit value's third is its product with
// 0xAAAAAAAB shifted right by 33.
// The hash on vector lanes (GCC's vector types): v becomes the hash's bits from 24 up, u the fold of v >> 3
// (below 2^30 + 2^7).
template <typename Lanes>
[[gnu::always_inline]] inline void hashLanes(Lanes& v, Lanes& u, uint64_t dimensionKey) {
    v ^= dimensionKey;
    v ^= v >> 31;
    v *= 0x7fb5d329728ea185ull;
    v ^= v >> 27;
    v *= 0x81dadef4bc2dd44dull;
    v ^= v >> 33;
    v >>= 24;  // below 2^40
    u = v >> 3;
    u = (u >> 30) + (u & 0x3FFFFFFFull);
}

// permutationIndices' hash on vector lanes of 64-bit prefixes (GCC's vector types, of whatever width the caller's
// instruction set multiplies 64-bit lanes in), in place: each lane's prefix becomes its shuffle index. The lanes
// go by reference, as a wide vector passed by value would take an ABI of its own.
template <typename Lanes>
[[gnu::always_inline]] inline void permutationLanes(Lanes& v, uint64_t dimensionKey) {
    Lanes u;
    hashLanes(v, u, dimensionKey);
    v = (u - ((u * 0xAAAAAAABull) >> 33) * 3) * 8 + (v & 7);
}

#if defined(__AVX2__)
// The low 64 bits of each lane times c, from 32-bit products (AVX2 has no 64-bit multiply).
inline __m256i multiplyLanes(__m256i a, uint64_t c) {
    const __m256i low = _mm256_set1_epi64x(int64_t(c & 0xFFFFFFFFu)), high = _mm256_set1_epi64x(int64_t(c >> 32));
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), low), _mm256_mul_epu32(a, high));
    return _mm256_add_epi64(_mm256_mul_epu32(a, low), _mm256_slli_epi64(cross, 32));
}

[[gnu::always_inline]] inline void permutationIndices(const uint64_t* higher, uint64_t dimensionKey, uint32_t* out) {
    const __m256i key = _mm256_set1_epi64x(int64_t(dimensionKey));
    const __m256i low30 = _mm256_set1_epi64x(0x3FFFFFFF), seven = _mm256_set1_epi64x(7);
    const __m256i reciprocal = _mm256_set1_epi64x(0xAAAAAAAB);
    for (int half = 0; half < 2; ++half) {
        __m256i v = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(higher + 4 * half)), key);
        v = _mm256_xor_si256(v, _mm256_srli_epi64(v, 31));
        v = multiplyLanes(v, 0x7fb5d329728ea185ull);
        v = _mm256_xor_si256(v, _mm256_srli_epi64(v, 27));
        v = multiplyLanes(v, 0x81dadef4bc2dd44dull);
        v = _mm256_xor_si256(v, _mm256_srli_epi64(v, 33));
        v = _mm256_srli_epi64(v, 24);  // below 2^40
        __m256i u = _mm256_srli_epi64(v, 3);
        u = _mm256_add_epi64(_mm256_srli_epi64(u, 30), _mm256_and_si256(u, low30));  // below 2^30 + 2^7
        const __m256i third = _mm256_srli_epi64(_mm256_mul_epu32(u, reciprocal), 33);
        const __m256i rest = _mm256_sub_epi64(u, _mm256_add_epi64(third, _mm256_slli_epi64(third, 1)));
        const __m256i index = _mm256_add_epi64(_mm256_slli_epi64(rest, 3), _mm256_and_si256(v, seven));
        alignas(32) uint64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), index);
        for (int i = 0; i < 4; ++i) out[4 * half + i] = uint32_t(lanes[i]);
    }
}

// permutationIndices of the eight prefixes code >> shifts[i], in one pass, for code compiled for AVX-512 (F,
// DQ, VL): its lanes are eight 64-bit words, and the hash multiplies them as such. The prefixes are made in the
// registers, so that no load waits for the stores of a table.
[[gnu::target("avx512f,avx512dq,avx512vl")]] inline void permutationIndicesAvx512(uint64_t code,
                                                                                 const uint64_t* shifts,
                                                                                 uint64_t dimensionKey,
                                                                                 uint32_t* out) {
    using Lanes = uint64_t __attribute__((vector_size(64)));
    using Indices = uint32_t __attribute__((vector_size(32)));
    Lanes by;
    std::memcpy(&by, shifts, sizeof by);
    Lanes v = (Lanes{} + code) >> by, u;
    hashLanes(v, u, dimensionKey);
    // permutationLanes' remainder, u's third from a 32 x 32-bit multiply (u fits in 32 bits), which finishes
    // sooner than the 64-bit one the compiler would pick. (The masked form with every lane set is the same
    // instruction, without the unmasked form's undefined operand.)
    const Lanes third =
        Lanes(_mm512_maskz_mul_epu32(__mmask8(0xFF), __m512i(u), _mm512_set1_epi64(int64_t(0xAAAAAAAB)))) >> 33;
    v = (u - third * 3) * 8 + (v & 7);
    const Indices index = __builtin_convertvector(v, Indices);
    std::memcpy(out, &index, sizeof index);
}

// Whether the fills hash with AVX-512, read once: every fill asks.
const bool kAvx512Hashes = avx512HashesRun();
#else
[[gnu::always_inline]] inline void permutationIndices(const uint64_t* higher, uint64_t dimensionKey, uint32_t* out) {
    using Lanes = uint64_t __attribute__((vector_size(32)));
    for (int half = 0; half < 2; ++half) {
        Lanes v;
        std::memcpy(&v, higher + 4 * half, sizeof v);
        permutationLanes(v, dimensionKey);
        for (int i = 0; i < 4; ++i) out[4 * half + i] = uint32_t(v[i]);
    }
}
#endif

// permutationIndices of code >> shifts[i]; Wide (AVX-512) only in the AVX2 build.
template <bool Wide>
inline void eightPermutationIndices(uint64_t code, const uint64_t* shifts, uint64_t dimensionKey, uint32_t* out) {
#if defined(__AVX2__)
    if constexpr (Wide) {
        permutationIndicesAvx512(code, shifts, dimensionKey, out);
        return;
    }
#endif
    uint64_t higher[8];
    for (int i = 0; i < 8; ++i) higher[i] = code >> shifts[i];
    permutationIndices(higher, dimensionKey, out);
}

const uint8_t* digitPermutation(uint64_t higher, uint64_t dimensionKey) {
    return kPermutations[permutationIndex(higher, dimensionKey)];
}

// The four low values of a quad: the shuffled digits above the bottom one (upper) with each of the bottom
// digit's four shuffled values, written as one word.
void fillQuad(uint8_t* low, uint32_t upper, const uint8_t* bottom) {
    uint32_t values;
    std::memcpy(&values, bottom, 4);
    values |= upper * 0x01010101u;
    std::memcpy(low, &values, 4);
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
        if (cache->seed_ != mSeed)
            for (uint64_t& word : cache->pixelFilled_) word = 0;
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

// Once per pixel, group and dimension: kept out of line so that the lookups above stay small. Every shuffle it
// needs depends on the index alone (none on another's outcome): the five sample digits from kLowDigits up, the
// top low digit and the middle and bottom low digits of this sample's own quad (what fillLowDigits gives it)
// go through permutationIndices in one round; the pixel's digits only where the cache holds none of this
// pixel: a pixel digit's shuffle hashes the pixel's code above it, so it stays for a next pixel that differs
// only below it.
[[gnu::noinline, gnu::flatten]] void ZSobolSampler::fillDimension(ZSobolPixelCache::Dimension& d) const {
#if defined(__AVX2__)
    if (kAvx512Hashes) return fillDimensionAvx512(*this, d);
#endif
    fillDimensionBy<false>(d);
}

#if defined(__AVX2__)
// The same body compiled for AVX-512, called only where the processor has it (kAvx512Hashes).
[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::flatten]] void ZSobolSampler::fillDimensionAvx512(
    const ZSobolSampler& sampler, ZSobolPixelCache::Dimension& d) {
    sampler.fillDimensionBy<true>(d);
}
#endif

template <bool Wide>
inline void ZSobolSampler::fillDimensionBy(ZSobolPixelCache::Dimension& d) const {
    static_assert(kSampleDigits - kLowDigits == 5 && kLowDigits == 3 && kPixelDigits == 8,
                  "five sample digits above the low ones; a top, a middle and a bottom low digit; eight pixel "
                  "digits");
    const uint64_t key = dimensionKey(mDimension, mSeed);
    const uint64_t group = mCache->group_;
    const uint64_t morton = group << (2 * kLowDigits);
    const uint64_t pixel = mMortonIndex >> ZSobolSampler::kLog2SamplesPerPixel;
    const uint32_t quad = (uint32_t(mMortonIndex) & (ZSobolPixelCache::kLowValues - 1u)) >> 2;
    const uint32_t d2 = quad >> 2, d1 = quad & 3u;

    // Pixel digit j is its shuffle, a hash of pixel >> (2j + 2), applied to its value: the digits at and below
    // the highest one whose value changed since the pixel the cache holds are set anew, that digit by the
    // shuffle kept (the code above it is the same), those below it with their shuffles hashed anew.
    uint64_t& pixelFilled = mCache->pixelFilled_[mDimension / 64];
    const uint64_t bit = uint64_t(1) << (mDimension % 64);
    int kept = -1, rehash = kPixelDigits;
    if (pixelFilled & bit) {
        const uint64_t changed = d.pixel ^ pixel;
        if (changed == 0) rehash = 0;
        else {
            const int top = (63 - __builtin_clzll(changed)) / 2;
            kept = top < kPixelDigits ? top : -1;
            rehash = std::min(top, kPixelDigits);
        }
    } else {
        pixelFilled |= bit;
        d.scramble = scrambleBits(mDimension, mSeed);
    }
    const int reset = kept >= 0 ? kept + 1 : rehash;
    if (reset > 0) {
        if (rehash > (Wide ? 0 : kScalarPixelDigits)) {
            // Pixel digit j hashes pixel >> (2j + 2).
            static constexpr uint64_t kShifts[kPixelDigits] = {2, 4, 6, 8, 10, 12, 14, 16};
            uint32_t permutation[kPixelDigits];
            eightPermutationIndices<Wide>(pixel, kShifts, key, permutation);
            // The digits above the rehashed ones hash the same code as before: all eight are this pixel's.
            for (int j = 0; j < kPixelDigits; ++j) d.pixelPermutations[j] = uint8_t(permutation[j]);
        } else {
            for (int j = 0; j < rehash; ++j)
                d.pixelPermutations[j] = uint8_t(permutationIndex(pixel >> (2 * j + 2), key));
        }
        // The digits above the reset ones stay (none when the dimension held no pixel yet: reset is then all).
        uint32_t digits = d.pixelDigits & uint32_t(~uint64_t(0) << (2 * (kSampleDigits + reset)));
        for (int j = 0; j < reset; ++j)
            digits |= uint32_t(kPermutations[d.pixelPermutations[j]][(pixel >> (2 * j)) & 3u])
                      << (2 * (kSampleDigits + j));
        d.pixel = pixel;
        d.pixelDigits = digits;
        d.pixelSecond = kReversedSecond.bytes[2][(digits >> 16) & 0xFFu] ^ kReversedSecond.bytes[3][digits >> 24];
    }

    // The Morton index above each of the five sample digits from kLowDigits up, the group (above the top low
    // digit), the group and d2 (above the middle one) and the group, d2 and d1 (above the bottom one).
    static constexpr uint64_t kShifts[8] = {16, 14, 12, 10, 8, 6, 4, 2};
    uint32_t permutation[8];
    eightPermutationIndices<Wide>(mMortonIndex, kShifts, key, permutation);
    uint32_t index = d.pixelDigits;
    for (int k = 0; k < 5; ++k) {
        const int shift = 2 * (kSampleDigits - 1 - k);
        index |= uint32_t(kPermutations[permutation[k]][(morton >> shift) & 3u]) << shift;
    }
    d.high = index;
    d.highSecond =
        d.pixelSecond ^ kReversedSecond.bytes[0][index & 0xFFu] ^ kReversedSecond.bytes[1][(index >> 8) & 0xFFu];
    d.topPermutation = uint8_t(permutation[5]);
    d.middlePermutations[d2] = uint8_t(permutation[6]);
    d.middleFilled = uint8_t(1u << d2);
    const uint32_t upper = (uint32_t(kPermutations[permutation[5]][d2]) << 4) |
                           (uint32_t(kPermutations[permutation[6]][d1]) << 2);
    fillQuad(d.low + (quad << 2), upper, kPermutations[permutation[7]]);
    d.lowFilled = uint16_t(1u << quad);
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
    fillQuad(d.low + (quad << 2), upper, p0);
    d.lowFilled |= uint16_t(1u << quad);
}

ZSobolSampler::Draw ZSobolSampler::drawUncached(bool withSecond) const {
    const uint32_t index = shuffledIndex();
    return {index, withSecond ? reversedSecondDimension(index) : 0u, scrambleBits(mDimension, mSeed)};
}

}  // namespace Veltra::kernels
