// Low-discrepancy samples keyed only by pixel, sample index and seed: the Morton-ordered, Owen-scrambled Sobol
// sampler of pbrt-v4 (ZSobolSampler, after Ahmed and Wonka 2020). The pixel's Morton code and the sample index
// form one index whose base-4 digits are shuffled by a hash of the higher digits and the dimension, so that
// neighbouring pixels get decorrelated strata of one sequence; each dimension pair then reads the first two
// Sobol dimensions under its own fast Owen scramble.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelMath.h"

namespace Veltra::kernels {

class ZSobolSampler {
public:
    // log2 of the largest sample count per pixel whose samples stay stratified together; sample indices beyond
    // it start a fresh scramble.
    static constexpr int kLog2SamplesPerPixel = 16;

    ZSobolSampler(uint32_t pixelX, uint32_t pixelY, uint32_t sampleIndex, uint32_t seed);

    float get1D();
    Vec2f get2D();
    // The next dimension index (for tests and for callers that skip dimensions on purpose).
    uint32_t dimension() const { return mDimension; }
    void skip(uint32_t dimensions) { mDimension += dimensions; }

private:
    uint64_t sampleIndex() const;

    uint64_t mMortonIndex;
    uint64_t mSeed;
    uint32_t mDimension = 0;
};

// Hash helpers shared with other samplers.
uint64_t mixBits(uint64_t v);
float sobolSample(uint32_t index, int dimension, uint32_t scramble);

}  // namespace Veltra::kernels
