// The eight child boxes of an eight-way node against one ray: one AVX2 pass over the planes stored axis by axis
// (two SSE passes in the baseline build). The near plane of each axis is chosen once per ray, and a slab
// distance is one multiply-add, t = p / d - o / d, with the constant moved by a margin that bounds every
// rounding of the test for all planes of the layout (their magnitude is at most the layout's extent): near
// distances come out no larger and far distances no smaller than exact, so a ray never misses a box it
// touches (the margin is the distance 8 u (extent + |o|) along each axis, u the unit roundoff). Included by
// each instruction-set build of the traversal inside its own namespace (VELTRA_TRAVERSAL_ISA).
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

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
    // Per axis, broadcast where a node is tested (a broadcast from memory costs what a load does), so that
    // setting a ray up stores three vectors instead of nine.
    alignas(16) float inverse[4], nearOffset[4], farOffset[4];
#else
    __m128 inverse[3], nearOffset[3], farOffset[3];
#endif
};

// All three axes at once and without branches (the signs of random directions are not predictable); the
// same IEEE operations per axis as the scalar form, so the results are the same to the bit.
inline WideRay prepareWideRay(const Ray& ray, const float extent[3]) {
    WideRay prepared;
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 d0 = _mm_setr_ps(ray.direction[0], ray.direction[1], ray.direction[2], 1.0f);
    const __m128 o = _mm_setr_ps(ray.origin[0], ray.origin[1], ray.origin[2], 0.0f);
    const __m128 e = _mm_setr_ps(extent[0], extent[1], extent[2], 0.0f);
    // A direction below 1e-18 in magnitude becomes 1e-18 with its sign.
    const __m128 tiny = _mm_cmplt_ps(_mm_andnot_ps(signMask, d0), _mm_set1_ps(1e-18f));
    const __m128 d = _mm_blendv_ps(d0, _mm_or_ps(_mm_and_ps(d0, signMask), _mm_set1_ps(1e-18f)), tiny);
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), d);
    const __m128 scaled = _mm_mul_ps(o, inverse);
    const __m128 margin = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(8.0f * kUnitRoundoff), _mm_add_ps(e, _mm_andnot_ps(signMask, o))),
                                     _mm_andnot_ps(signMask, inverse));
    const __m128 nearOffset = _mm_xor_ps(_mm_add_ps(scaled, margin), signMask);
    const __m128 farOffset = _mm_sub_ps(margin, scaled);
    prepared.negative = unsigned(_mm_movemask_ps(_mm_cmplt_ps(d, _mm_setzero_ps()))) & 7u;
#ifdef __AVX2__
    _mm_store_ps(prepared.inverse, inverse);
    _mm_store_ps(prepared.nearOffset, nearOffset);
    _mm_store_ps(prepared.farOffset, farOffset);
#else
    alignas(16) float values[3][4];
    _mm_store_ps(values[0], inverse);
    _mm_store_ps(values[1], nearOffset);
    _mm_store_ps(values[2], farOffset);
    for (int a = 0; a < 3; ++a) {
        prepared.inverse[a] = _mm_set1_ps(values[0][a]);
        prepared.nearOffset[a] = _mm_set1_ps(values[1][a]);
        prepared.farOffset[a] = _mm_set1_ps(values[2][a]);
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
    const auto slab = [&](int k, const float* offset) {
        return _mm256_fmadd_ps(_mm256_load_ps(plane(k)), _mm256_broadcast_ss(&r.inverse[k % 3]),
                               _mm256_broadcast_ss(&offset[k % 3]));
    };
    const __m256 nearT = _mm256_max_ps(_mm256_max_ps(slab(0, r.nearOffset), slab(1, r.nearOffset)),
                                       _mm256_max_ps(slab(2, r.nearOffset), _mm256_set1_ps(tMin)));
    const __m256 farT = _mm256_min_ps(_mm256_min_ps(slab(3, r.farOffset), slab(4, r.farOffset)),
                                      _mm256_min_ps(slab(5, r.farOffset), _mm256_set1_ps(tMax)));
    _mm256_store_ps(entry, nearT);
    return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(nearT, farT, _CMP_LE_OQ)));
#else
    unsigned mask = 0;
    for (int half = 0; half < 2; ++half) {
        const int lane = 4 * half;
        const auto slab = [&](int k, const __m128* offset) {
            return _mm_add_ps(_mm_mul_ps(_mm_load_ps(plane(k) + lane), r.inverse[k % 3]), offset[k % 3]);
        };
        const __m128 nearT = _mm_max_ps(_mm_max_ps(slab(0, r.nearOffset), slab(1, r.nearOffset)),
                                        _mm_max_ps(slab(2, r.nearOffset), _mm_set1_ps(tMin)));
        const __m128 farT = _mm_min_ps(_mm_min_ps(slab(3, r.farOffset), slab(4, r.farOffset)),
                                       _mm_min_ps(slab(5, r.farOffset), _mm_set1_ps(tMax)));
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
