// Pixel filter importance sampling: film positions are drawn with the density of a separable tent filter of
// the given radius (0.5 x the filter size, "cuParams" offset 12), so every sample carries weight one and the
// film needs no weight channel.
#pragma once

#include <cmath>

#include "kernels/scene/KernelMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Offset from the pixel centre for u in [0, 1): the inverse of the tent's distribution on [-radius, radius].
inline float sampleTent(float u, float radius) {
    if (radius <= 0.0f) return 0.0f;
    if (u < 0.5f) return radius * (std::sqrt(2.0f * u) - 1.0f);
    return radius * (1.0f - std::sqrt(2.0f - 2.0f * u));
}

inline Vec2f sampleFilterOffset(Vec2f u, float radius) { return {sampleTent(u.x, radius), sampleTent(u.y, radius)}; }

}  // namespace Veltra::kernels
