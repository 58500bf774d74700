// The ray's origin and direction as vectors, read field by field. The kernels write a ray on the stack just
// before they trace it, in stores of whatever widths the compiler chose (one of 32 bytes, or 16, 8 and two of 4).
// A vector load that spans two of those stores waits until both have left the store buffer, where a load that
// lies within one store takes its value from it at once; the direction, 12 bytes into the ray, would span two in
// every layout. Included by each instruction-set build of the traversal inside its own namespace.
#pragma once

#include <immintrin.h>

#include "geometry/traversal/BxhTraversal.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

// (v[0], v[1], v[2], w), each float loaded on its own.
inline __m128 rayLanes(const float* v, float w) {
    __m128 lanes = _mm_insert_ps(_mm_set1_ps(w), _mm_load_ss(v), 0x00);
    lanes = _mm_insert_ps(lanes, _mm_load_ss(v + 1), 0x10);
    return _mm_insert_ps(lanes, _mm_load_ss(v + 2), 0x20);
}

inline __m128 rayOrigin(const Ray& ray) { return rayLanes(ray.origin, 0.0f); }
// The direction with 1 in its fourth lane.
inline __m128 rayDirection(const Ray& ray) { return rayLanes(ray.direction, 1.0f); }

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
