// The eight child boxes of an eight-way node against one ray: one AVX2 pass over the planes stored axis by axis
// (two SSE passes in the baseline build). The near plane of each axis is chosen once per ray. Included by each
// instruction-set build of the traversal inside its own namespace (VELTRA_TRAVERSAL_ISA).
//
// A ray never misses a box it touches: along every axis the computed near distance is no larger, and the far
// distance no smaller, than the exact slab distance t = (p - o) / d rounded to a float. That suffices, since
// rounding is monotonic: if the exact intervals of the three axes and [tMin, tMax] meet, so do the computed ones.
// (d is the ray's direction with components below 1e-18 in magnitude replaced by 1e-18 with their sign; the bound
// holds for directions whose reciprocals are normal floats, |d| < 2^126, and for subnormal coordinates only
// when they are not read as zero.) u = 2^-24 is the unit roundoff, and each basic operation rounds a real result
// x to x (1 + e), |e| <= u.
//
// Relative part. The near and far reciprocals are rounded quotients iN = (1 - 3u) / d and iF = (1 + 4u) / d, so
// d iN <= (1 - 3u)(1 + u) < 1 and d iF >= (1 + 4u)(1 - u) > 1: a distance t >= 0 scaled by them becomes no
// larger, or no smaller. The SSE build forms (p - o) iN with one more relative rounding, of p - o, which these
// factors cover too: (1 - 3u)(1 + u)^2 < 1 and (1 + 4u)(1 - u)^2 > 1. The fused form (AVX2) rounds once per slab,
// p iN + cN; since the final rounding is monotonic, it needs only p iN + cN <= (p - o) iN, which holds when the
// constant cN is at most -o iN.
//
// Absolute part (fused form only). s = o iN rounded is within half a unit in its last place of o iN, so with
// m >= ulp(s) the rounded s + m is at least o iN: cN = -(s + m) rounded meets the condition above, and the same
// for the far constant cF = m - o iF rounded (at least -o iF). m = 2u |s| is at least ulp(s) (a product by a
// power of two, exact above the subnormal range), and at least the smallest normal float (for products o iN in
// the subnormal range, also when subnormals are flushed). This is the only margin, one or two units in the last
// place of o / d, where the margin of the whole layout's extent was 8u (extent + |o|) |1 / d|: a ray that leaves
// a surface by more than that has left the surface's boxes. A product o iN beyond the float range is clamped to
// it, which only moves the constants outward (no NaN from inf - inf).
//
// Flushed subnormals (the renderer runs so). Inputs read as zero are taken as zero; flushing a result to zero is
// monotonic, like rounding, and the fused form's only absolute rounding, of o iN, stays below the floor of m. The
// SSE form would lose a difference p - o below the normal range, so its origin is moved by the smallest normal
// float, along the direction for near distances and against it for far ones: a difference that would flush then
// either becomes a normal number or flushes to zero on the side where zero is conservative. (The move rounds
// away for coordinates from 2^-102 up, where no two differ by less than a normal float.)
//
// Negative distances. For t < 0 the scaled distances move the other way: a near distance becomes less negative,
// a far distance more negative. Far distances below 0 only belong to boxes behind a ray with tMin >= 0 (which it
// cannot touch), and near ones below 0 are replaced by tMin >= 0. A ray with tMin < 0 gets the margin
// 8u (extent + |o|) more, extent the largest magnitude of any plane of the layout along the axis (|p - o| is at
// most extent + |o|): in t (fused) or in the origin, moved forward for near and back for far (SSE).
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "RayLanes.h"
#include "WideLayout.h"
#include "geometry/traversal/BxhTraversal.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

constexpr float kUnitRoundoff = 0x1p-24f;

// Per sign pattern of a direction (bit a set when it points down axis a), the byte offsets in a node of the
// planes a ray meets first along x, y, z (0-2) and last (3-5): looked up, rather than worked out per ray.
struct PlaneOffsets {
    uint32_t bytes[6];
};
constexpr PlaneOffsets planeOffsetsFor(unsigned negative) {
    constexpr uint32_t kPlaneBytes = sizeof(wide::WideNode::planes[0]);
    PlaneOffsets offsets{};
    for (unsigned a = 0; a < 3; ++a) {
        const uint32_t flip = 3 * (negative >> a & 1);
        offsets.bytes[a] = kPlaneBytes * (a + flip);
        offsets.bytes[3 + a] = kPlaneBytes * (3 + a - flip);
    }
    return offsets;
}
inline constexpr PlaneOffsets kPlaneOffsets[8] = {planeOffsetsFor(0), planeOffsetsFor(1), planeOffsetsFor(2),
                                                  planeOffsetsFor(3), planeOffsetsFor(4), planeOffsetsFor(5),
                                                  planeOffsetsFor(6), planeOffsetsFor(7)};

struct WideRay {
    // Which row of kPlaneOffsets gives the planes this ray reads.
    unsigned negative;
    const uint32_t* planes() const { return kPlaneOffsets[negative].bytes; }
#ifdef __AVX2__
    // Per axis, broadcast where a node is tested (a broadcast from memory costs what a load does): the near and
    // far reciprocals, then the near and far constants.
    alignas(32) float inverse[2][4], offset[2][4];
#else
    // Per axis: the near and far reciprocals, and the origin the planes are taken from for near and far
    // distances.
    __m128 inverse[2][3], origin[2][3];
#endif
};

// The scale factors of the near and far reciprocals, 1 - 3u and 1 + 4u.
constexpr float kNearScale = 1.0f - 3.0f * kUnitRoundoff;
constexpr float kFarScale = 1.0f + 4.0f * kUnitRoundoff;
static_assert(kNearScale < 1.0f && kNearScale == 1.0 - 3.0 * double(kUnitRoundoff));
static_assert(kFarScale > 1.0f && kFarScale == 1.0 + 4.0 * double(kUnitRoundoff));

// All three axes at once and without branches on the direction (the signs of random directions are not
// predictable).
inline WideRay prepareWideRay(const Ray& ray, const float extent[3]) {
    WideRay prepared;
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 o = rayOrigin(ray);
    const __m128 d0 = rayDirection(ray);
    // A direction below 1e-18 in magnitude becomes 1e-18 with its sign.
    const __m128 tiny = _mm_cmplt_ps(_mm_andnot_ps(signMask, d0), _mm_set1_ps(1e-18f));
    const __m128 d = _mm_blendv_ps(d0, _mm_or_ps(_mm_and_ps(d0, signMask), _mm_set1_ps(1e-18f)), tiny);
    prepared.negative = unsigned(_mm_movemask_ps(d)) & 7u;
    // For a ray that starts before its origin: extent + |o| per axis, which bounds |p - o| (see above).
    const auto reach = [&] {
        return _mm_add_ps(_mm_setr_ps(extent[0], extent[1], extent[2], 0.0f), _mm_andnot_ps(signMask, o));
    };
    const bool behind = ray.tMin < 0.0f;
#ifdef __AVX2__
    // Near lanes, then far lanes.
    alignas(32) static constexpr float kScales[8] = {kNearScale, kNearScale, kNearScale, kNearScale,
                                                    kFarScale,  kFarScale,  kFarScale,  kFarScale};
    alignas(32) static constexpr float kSides[8] = {1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    const __m256 allSigns = _mm256_set1_ps(-0.0f);
    const __m256 inverse = _mm256_div_ps(_mm256_load_ps(kScales), _mm256_setr_m128(d, d));
    const __m256 limit = _mm256_set1_ps(3.4028235e38f);
    const __m256 s = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(_mm256_setr_m128(o, o), inverse),
                                                 _mm256_set1_ps(-3.4028235e38f)),
                                   limit);
    __m256 m = _mm256_max_ps(_mm256_mul_ps(_mm256_andnot_ps(allSigns, s), _mm256_set1_ps(0x1p-23f)),
                             _mm256_set1_ps(0x1p-126f));
    if (__builtin_expect(behind, 0)) {
        // 8u (extent + |o|) |inverse|, scaled last so that it does not underflow before the product with the
        // reciprocal (below the normal range the floor of m is larger than what it stands for).
        const __m128 r = reach();
        m = _mm256_add_ps(m, _mm256_mul_ps(_mm256_mul_ps(_mm256_setr_m128(r, r), _mm256_andnot_ps(allSigns, inverse)),
                                           _mm256_set1_ps(8.0f * kUnitRoundoff)));
    }
    // -(s + m) for the near lanes, -(s - m) = m - s for the far ones, each rounded once.
    const __m256 offset = _mm256_xor_ps(_mm256_fmadd_ps(m, _mm256_load_ps(kSides), s), allSigns);
    _mm256_store_ps(prepared.inverse[0], inverse);
    _mm256_store_ps(prepared.offset[0], offset);
#else
    const __m128 nearInverse = _mm_div_ps(_mm_set1_ps(kNearScale), d);
    const __m128 farInverse = _mm_div_ps(_mm_set1_ps(kFarScale), d);
    // The origin moved along the direction for near distances, against it for far ones: by the smallest normal
    // float (see above), or for a ray that starts before its origin by 8u (extent + |o|), at least that.
    __m128 distance = _mm_set1_ps(0x1p-126f);
    if (__builtin_expect(behind, 0))
        distance = _mm_max_ps(_mm_mul_ps(_mm_set1_ps(8.0f * kUnitRoundoff), reach()), distance);
    const __m128 shift = _mm_xor_ps(distance, _mm_and_ps(d, signMask));
    const __m128 nearOrigin = _mm_add_ps(o, shift);
    const __m128 farOrigin = _mm_sub_ps(o, shift);
    alignas(16) float values[4][4];
    _mm_store_ps(values[0], nearInverse);
    _mm_store_ps(values[1], farInverse);
    _mm_store_ps(values[2], nearOrigin);
    _mm_store_ps(values[3], farOrigin);
    for (int a = 0; a < 3; ++a) {
        prepared.inverse[0][a] = _mm_set1_ps(values[0][a]);
        prepared.inverse[1][a] = _mm_set1_ps(values[1][a]);
        prepared.origin[0][a] = _mm_set1_ps(values[2][a]);
        prepared.origin[1][a] = _mm_set1_ps(values[3][a]);
    }
#endif
    return prepared;
}

// The plane at a byte offset of the node.
inline const float* planeAt(const wide::WideNode& node, size_t bytes) {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(node.planes) + bytes);
}

// The entry distances into the eight children within [tMin, tMax] and the bits of the children entered.
// plane(k) gives the address of the ray's near plane along axis k (k < 3) or its far plane along axis k - 3.
template <typename Plane>
inline unsigned wideChildEntriesAt(Plane&& plane, const WideRay& r, float tMin, float tMax, float* entry) {
#ifdef __AVX2__
    // Slab distances p iN + cN (near, k < 3) and p iF + cF (far), each rounded once.
    const auto slab = [&](int k) {
        const int side = k / 3, a = k % 3;
        return _mm256_fmadd_ps(_mm256_load_ps(plane(k)), _mm256_broadcast_ss(&r.inverse[side][a]),
                               _mm256_broadcast_ss(&r.offset[side][a]));
    };
    const __m256 nearT = _mm256_max_ps(_mm256_max_ps(slab(0), slab(1)), _mm256_max_ps(slab(2), _mm256_set1_ps(tMin)));
    const __m256 farT = _mm256_min_ps(_mm256_min_ps(slab(3), slab(4)), _mm256_min_ps(slab(5), _mm256_set1_ps(tMax)));
    _mm256_store_ps(entry, nearT);
    return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(nearT, farT, _CMP_LE_OQ)));
#else
    unsigned mask = 0;
    for (int half = 0; half < 2; ++half) {
        const int lane = 4 * half;
        // Slab distances (p - oN) iN (near, k < 3) and (p - oF) iF (far).
        const auto slab = [&](int k) {
            const int side = k / 3, a = k % 3;
            return _mm_mul_ps(_mm_sub_ps(_mm_load_ps(plane(k) + lane), r.origin[side][a]), r.inverse[side][a]);
        };
        const __m128 nearT = _mm_max_ps(_mm_max_ps(slab(0), slab(1)), _mm_max_ps(slab(2), _mm_set1_ps(tMin)));
        const __m128 farT = _mm_min_ps(_mm_min_ps(slab(3), slab(4)), _mm_min_ps(slab(5), _mm_set1_ps(tMax)));
        _mm_store_ps(entry + lane, nearT);
        mask |= unsigned(_mm_movemask_ps(_mm_cmple_ps(nearT, farT))) << lane;
    }
    return mask;
#endif
}

// The same with the planes read from the node.
inline unsigned wideChildEntries(const wide::WideNode& node, const WideRay& r, float tMin, float tMax,
                                 float* entry) {
    const uint32_t* planes = r.planes();
    return wideChildEntriesAt([&](int k) { return planeAt(node, planes[k]); }, r, tMin, tMax, entry);
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
