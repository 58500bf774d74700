// The ray-box slab test shared by the traversals: a ray prepared once (origin, inverse direction, signs) and the
// entry distance into a hierarchy box.
#pragma once

#include <cmath>

#include "geometry/traversal/BxhTraversal.h"

namespace traversal::detail {

constexpr int kStackSize = 64;
// Widening of the far slab distance that keeps rounding from missing a box the ray touches.
constexpr float kSlabWidening = 1.0f + 2.0f * 3.0f * 0.5f * 1.1920929e-7f;

struct PreparedRay {
    float origin[3];
    float inverse[3];
    // Per axis, whether the direction is negative: its near slab is then the box's maximum.
    bool negative[3];
};

inline PreparedRay prepare(const Ray& ray) {
    PreparedRay prepared;
    for (int a = 0; a < 3; ++a) {
        prepared.origin[a] = ray.origin[a];
        float d = ray.direction[a];
        if (std::fabs(d) < 1e-18f) d = std::copysign(1e-18f, d);
        prepared.inverse[a] = 1.0f / d;
        prepared.negative[a] = d < 0.0f;
    }
    return prepared;
}

// Entry distance of the ray into the box within [tMin, tMax], or +inf when it misses. The slabs are taken in
// ray order, so an empty box (minimum above maximum) is always missed.
inline float boxEntry(const devicedata::BxhBox<3>& box, const PreparedRay& ray, float tMin, float tMax) {
    float nearT = tMin;
    float farT = tMax;
    for (int a = 0; a < 3; ++a) {
        const float nearSlab = ray.negative[a] ? box.max[a] : box.min[a];
        const float farSlab = ray.negative[a] ? box.min[a] : box.max[a];
        const float t0 = (nearSlab - ray.origin[a]) * ray.inverse[a];
        const float t1 = (farSlab - ray.origin[a]) * ray.inverse[a] * kSlabWidening;
        nearT = t0 > nearT ? t0 : nearT;
        farT = t1 < farT ? t1 : farT;
    }
    return nearT <= farT ? nearT : INFINITY;
}

}  // namespace traversal::detail
