// Both child boxes of a hierarchy node against one ray at once: the slabs of the two boxes are taken in one
// 8-wide AVX2 pass (or two 4-wide SSE4 passes in the baseline build), with the ray's reciprocal direction and its
// per-axis near/far plane choice prepared once. The near plane of an axis is the box maximum when the direction
// is negative, so an empty box (minimum above maximum) is always missed. Included by each instruction-set build
// of the traversal inside its own namespace (VELTRA_TRAVERSAL_ISA).
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "geometry/traversal/BxhTraversal.h"
#include "render/devicedata/BxhLayout.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

// Widening of the far slab distance that keeps rounding from missing a box the ray touches.
constexpr float kSlabWidening = 1.0f + 2.0f * 3.0f * 0.5f * 1.1920929e-7f;

struct BoxRay {
    // x, y, z and a zero fourth lane, so the fourth lane of a node row never turns into NaN.
    __m128 origin;
    __m128 inverse;
    // All bits set in the lanes of the axes whose direction is negative.
    __m128 negative;
#ifdef __AVX2__
    // The same, repeated for the two boxes.
    __m256 origin2, inverse2, negative2;
#endif
};

inline BoxRay prepareBoxRay(const Ray& ray) {
    alignas(16) float origin[4] = {ray.origin[0], ray.origin[1], ray.origin[2], 0.0f};
    alignas(16) float inverse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    alignas(16) uint32_t negative[4] = {0, 0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        float d = ray.direction[a];
        if (std::fabs(d) < 1e-18f) d = std::copysign(1e-18f, d);
        inverse[a] = 1.0f / d;
        negative[a] = d < 0.0f ? 0xFFFFFFFFu : 0u;
    }
    BoxRay prepared;
    prepared.origin = _mm_load_ps(origin);
    prepared.inverse = _mm_load_ps(inverse);
    prepared.negative = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(negative)));
#ifdef __AVX2__
    prepared.origin2 = _mm256_set_m128(prepared.origin, prepared.origin);
    prepared.inverse2 = _mm256_set_m128(prepared.inverse, prepared.inverse);
    prepared.negative2 = _mm256_set_m128(prepared.negative, prepared.negative);
#endif
    return prepared;
}

// Entry distances of the ray into both child boxes within [tMin, tMax]; +inf for a box it misses.
inline void childEntries(const devicedata::BxhNode3& node, const BoxRay& ray, float tMin, float tMax,
                         float entry[2]) {
    const float* f = &node.childBounds[0].min[0];
    // Rows of four floats: box 0's minimum (and max x), box 0's maximum (and box 1's min x), box 1's minimum,
    // box 1's maximum (and child 0). The fourth lane is replaced by tMin / tMax below.
    const __m128 min0 = _mm_loadu_ps(f + 0), max0 = _mm_loadu_ps(f + 3);
    const __m128 min1 = _mm_loadu_ps(f + 6), max1 = _mm_loadu_ps(f + 9);
#ifdef __AVX2__
    const __m256 mins = _mm256_set_m128(min1, min0);
    const __m256 maxs = _mm256_set_m128(max1, max0);
    const __m256 negative = ray.negative2;
    const __m256 origin = ray.origin2;
    const __m256 inverse = ray.inverse2;
    const __m256 nearPlanes = _mm256_blendv_ps(mins, maxs, negative);
    const __m256 farPlanes = _mm256_blendv_ps(maxs, mins, negative);
    __m256 nearT = _mm256_mul_ps(_mm256_sub_ps(nearPlanes, origin), inverse);
    __m256 farT = _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(farPlanes, origin), inverse),
                                _mm256_set1_ps(kSlabWidening));
    nearT = _mm256_blend_ps(nearT, _mm256_set1_ps(tMin), 0x88);
    farT = _mm256_blend_ps(farT, _mm256_set1_ps(tMax), 0x88);
    nearT = _mm256_max_ps(nearT, _mm256_permute_ps(nearT, _MM_SHUFFLE(2, 3, 0, 1)));
    farT = _mm256_min_ps(farT, _mm256_permute_ps(farT, _MM_SHUFFLE(2, 3, 0, 1)));
    nearT = _mm256_max_ps(nearT, _mm256_permute_ps(nearT, _MM_SHUFFLE(1, 0, 3, 2)));
    farT = _mm256_min_ps(farT, _mm256_permute_ps(farT, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m256 entered = _mm256_and_ps(_mm256_cmp_ps(nearT, farT, _CMP_LE_OQ), nearT);
    const __m256 missed = _mm256_andnot_ps(_mm256_cmp_ps(nearT, farT, _CMP_LE_OQ), _mm256_set1_ps(INFINITY));
    const __m256 result = _mm256_or_ps(entered, missed);
    entry[0] = _mm256_cvtss_f32(result);
    entry[1] = _mm_cvtss_f32(_mm256_extractf128_ps(result, 1));
#else
    const __m128 lowLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 bounds = _mm_set_ps(tMin, 0.0f, 0.0f, 0.0f);
    const __m128 limits = _mm_set_ps(tMax, 0.0f, 0.0f, 0.0f);
    const __m128 widening = _mm_set1_ps(kSlabWidening);
    const __m128 mins[2] = {min0, min1};
    const __m128 maxs[2] = {max0, max1};
    for (int i = 0; i < 2; ++i) {
        const __m128 nearPlanes = _mm_blendv_ps(mins[i], maxs[i], ray.negative);
        const __m128 farPlanes = _mm_blendv_ps(maxs[i], mins[i], ray.negative);
        __m128 nearT = _mm_mul_ps(_mm_sub_ps(nearPlanes, ray.origin), ray.inverse);
        __m128 farT = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(farPlanes, ray.origin), ray.inverse), widening);
        nearT = _mm_or_ps(_mm_and_ps(lowLanes, nearT), bounds);
        farT = _mm_or_ps(_mm_and_ps(lowLanes, farT), limits);
        nearT = _mm_max_ps(nearT, _mm_shuffle_ps(nearT, nearT, _MM_SHUFFLE(2, 3, 0, 1)));
        farT = _mm_min_ps(farT, _mm_shuffle_ps(farT, farT, _MM_SHUFFLE(2, 3, 0, 1)));
        nearT = _mm_max_ps(nearT, _mm_shuffle_ps(nearT, nearT, _MM_SHUFFLE(1, 0, 3, 2)));
        farT = _mm_min_ps(farT, _mm_shuffle_ps(farT, farT, _MM_SHUFFLE(1, 0, 3, 2)));
        const float nearValue = _mm_cvtss_f32(nearT), farValue = _mm_cvtss_f32(farT);
        entry[i] = nearValue <= farValue ? nearValue : INFINITY;
    }
#endif
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
