// The watertight ray-triangle test (Woop, Benthin and Wald, "Watertight Ray/Triangle Intersection", 2013): the
// ray is sheared so that it runs along +z through the origin, and the three 2D edge functions of the sheared
// triangle decide the hit. Two triangles that share an edge evaluate the same edge function with opposite sign,
// so a ray through a shared edge or vertex hits at least one of them. Included by each instruction-set build of
// the traversal inside its own namespace (VELTRA_TRAVERSAL_ISA), so every copy keeps internal linkage.
#pragma once

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "RayLanes.h"
#include "geometry/traversal/BxhTraversal.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

// The ray's shear: the axis of largest direction magnitude becomes z (kz); kx and ky are swapped when the
// direction along z is negative, which keeps the triangles' winding.
struct ShearedRay {
    float origin[3];
    int kx, ky, kz;
    float sx, sy, sz;
};

// The shear axes kx | ky << 2 | kz << 4 by the direction's pattern: bits 0-2 set where |x| > |y|, |x| > |z|,
// |y| > |z|, bit 3 set where the direction along the axis kz they choose is negative (below zero). Looked up
// rather than worked out per ray: kz = |x| > |y| ? (|x| > |z| ? 0 : 2) : (|y| > |z| ? 1 : 2), kx and ky the next
// two axes after it, swapped for a negative direction along kz.
constexpr uint8_t shearAxesFor(unsigned pattern) {
    const bool xy = pattern & 1, xz = pattern >> 1 & 1, yz = pattern >> 2 & 1;
    const int kz = xy ? (xz ? 0 : 2) : (yz ? 1 : 2);
    int kx = (kz + 1) % 3, ky = (kz + 2) % 3;
    if (pattern >> 3 & 1) {
        const int swap = kx;
        kx = ky;
        ky = swap;
    }
    return uint8_t(kx | ky << 2 | kz << 4);
}
inline constexpr std::array<uint8_t, 16> kShearAxes = [] {
    std::array<uint8_t, 16> table{};
    for (unsigned pattern = 0; pattern < table.size(); ++pattern) table[pattern] = shearAxesFor(pattern);
    return table;
}();

inline ShearedRay shearRay(const Ray& ray) {
    ShearedRay s;
    const float* d = ray.direction;
    // The three comparisons of magnitudes at once (NaN compares false, as in the scalar form); the fourth lane
    // is not looked at.
    const __m128 direction = rayDirection(ray);
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), direction);
    const unsigned larger = unsigned(_mm_movemask_ps(_mm_cmpgt_ps(_mm_shuffle_ps(magnitude, magnitude, _MM_SHUFFLE(3, 1, 0, 0)),
                                                                  _mm_shuffle_ps(magnitude, magnitude, _MM_SHUFFLE(3, 2, 2, 1))))) & 7u;
    // kz from the magnitudes alone (the sign bit does not move it), then its direction's sign.
    const int kz = kShearAxes[larger] >> 4;
    const unsigned axes = kShearAxes[larger | unsigned(d[kz] < 0.0f) << 3];
    s.kx = axes & 3;
    s.ky = axes >> 2 & 3;
    s.kz = kz;
#ifdef __SSE4_1__
    alignas(16) float q[4];
    _mm_store_ps(q, _mm_div_ps(_mm_setr_ps(d[s.kx], d[s.ky], 1.0f, 1.0f), _mm_setr_ps(d[kz], d[kz], d[kz], 1.0f)));
    s.sx = q[0];
    s.sy = q[1];
    s.sz = q[2];
#else
    s.sx = d[s.kx] / d[kz];
    s.sy = d[s.ky] / d[kz];
    s.sz = 1.0f / d[kz];
#endif
    for (int a = 0; a < 3; ++a) s.origin[a] = ray.origin[a];
    return s;
}

// The hit strictly before tMax and not before tMin; u and v are the barycentric weights of b and c.
inline bool intersectSheared(const ShearedRay& s, const float* a, const float* b, const float* c, float tMin,
                             float tMax, float& t, float& u, float& v) {
    const float A[3] = {a[0] - s.origin[0], a[1] - s.origin[1], a[2] - s.origin[2]};
    const float B[3] = {b[0] - s.origin[0], b[1] - s.origin[1], b[2] - s.origin[2]};
    const float C[3] = {c[0] - s.origin[0], c[1] - s.origin[1], c[2] - s.origin[2]};
    const float ax = A[s.kx] - s.sx * A[s.kz], ay = A[s.ky] - s.sy * A[s.kz];
    const float bx = B[s.kx] - s.sx * B[s.kz], by = B[s.ky] - s.sy * B[s.kz];
    const float cx = C[s.kx] - s.sx * C[s.kz], cy = C[s.ky] - s.sy * C[s.kz];
    float U = cx * by - cy * bx;
    float V = ax * cy - ay * cx;
    float W = bx * ay - by * ax;
    // An edge function of exactly zero is decided again in double precision, as the paper does.
    if (U == 0.0f || V == 0.0f || W == 0.0f) {
        U = static_cast<float>(static_cast<double>(cx) * by - static_cast<double>(cy) * bx);
        V = static_cast<float>(static_cast<double>(ax) * cy - static_cast<double>(ay) * cx);
        W = static_cast<float>(static_cast<double>(bx) * ay - static_cast<double>(by) * ax);
    }
    if ((U < 0.0f || V < 0.0f || W < 0.0f) && (U > 0.0f || V > 0.0f || W > 0.0f)) return false;
    const float det = U + V + W;
    if (det == 0.0f || !(std::fabs(det) < INFINITY)) return false;
    const float az = s.sz * A[s.kz], bz = s.sz * B[s.kz], cz = s.sz * C[s.kz];
    const float T = U * az + V * bz + W * cz;
    const float inverse = 1.0f / det;
    const float distance = T * inverse;
    if (!(distance >= tMin && distance < tMax)) return false;
    t = distance;
    u = V * inverse;
    v = W * inverse;
    return true;
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
