// Samples of a path in primary sample space (Kelemen et al. 2002): a Markov chain's path is a function of its
// vector of uniform numbers. The dimensions a chain keeps are 16-bit fixed-point values; the dimensions past
// them come from a hash of the path's tail key. The two film dimensions are held apart at 32 bits (see
// PrimarySampleFilm) and are not read through the sampler.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelMath.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "render/devicedata/PmcLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline constexpr uint32_t kPrimaryStoredDimensions = devicedata::kPmcStoredDimensions;

// The uniform number a stored 16-bit value stands for.
inline float primaryValue(uint16_t v) { return (float(v) + 0.5f) * (1.0f / 65536.0f); }

// The hash of key and an index that gives a fresh sample its film dimensions (indices 0 and 1, top 32 bits)
// and stored values (four per index from 2), and the tail its numbers (indices from kTailHashes).
inline uint64_t primaryHash(uint64_t key, uint32_t index) {
    return mixBits(key ^ (uint64_t(index + 1) * 0x9E3779B97F4A7C15ull));
}
inline constexpr uint32_t kTailHashes = 0x10000;

class PrimarySampleSampler {
public:
    PrimarySampleSampler(const uint16_t* values, uint64_t tailKey) : mValues(values), mTailKey(tailKey) {}

    float get1D() {
        const uint32_t d = mDimension++;
        if (d < kPrimaryStoredDimensions) return primaryValue(mValues[d]);
        return float(primaryHash(mTailKey, kTailHashes + d) >> 40) * 0x1p-24f;
    }
    Vec2f get2D() {
        const float x = get1D();
        return {x, get1D()};
    }
    uint32_t dimension() const { return mDimension; }
    void skip(uint32_t dimensions) { mDimension += dimensions; }

private:
    const uint16_t* mValues;
    uint64_t mTailKey;
    uint32_t mDimension = 0;
};

// The pixel and the filter sample within it of two 32-bit film dimensions over a width x height image: the
// pixel is uniform over the image and the fraction left is the pixel's filter sample, so a chain's film
// positions follow the same filter as the path tracer's.
struct PrimarySampleFilm {
    uint32_t x = 0, y = 0;
    Vec2f filterSample;
};
inline PrimarySampleFilm primaryFilm(const uint32_t film[2], uint32_t width, uint32_t height) {
    const uint64_t fx = uint64_t(film[0]) * width, fy = uint64_t(film[1]) * height;
    PrimarySampleFilm f;
    f.x = uint32_t(fx >> 32), f.y = uint32_t(fy >> 32);
    f.filterSample = {float(uint32_t(fx) >> 8) * 0x1p-24f, float(uint32_t(fy) >> 8) * 0x1p-24f};
    return f;
}

}  // namespace Veltra::kernels
