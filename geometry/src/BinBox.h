// A box held in two SSE registers for the builders' bins: growing a bin by a box is one min and one max.
// Lanes past the box's dimension are ignored.
#pragma once

#include <immintrin.h>

#include "geometry/Box.h"

namespace geometry::detail {

struct BinBox {
    __m128 lo;
    __m128 hi;

    static BinBox empty() {
        return {_mm_set1_ps(devicedata::kBoxEmptyValue), _mm_set1_ps(-devicedata::kBoxEmptyValue)};
    }
    void grow(const BinBox& other) {
        lo = _mm_min_ps(lo, other.lo);
        hi = _mm_max_ps(hi, other.hi);
    }
};

inline BinBox toBinBox(const Box<3>& box) {
    const __m128 first = _mm_loadu_ps(box.min);     // min x, y, z, max x
    const __m128 second = _mm_loadu_ps(box.min + 2);  // min z, max x, y, z
    return {first, _mm_shuffle_ps(second, second, _MM_SHUFFLE(3, 3, 2, 1))};
}

inline BinBox toBinBox(const Box<2>& box) {
    const __m128 all = _mm_loadu_ps(box.min);  // min u, v, max u, v
    return {all, _mm_movehl_ps(all, all)};
}

// The same from a box just written by scalar stores (a primitive's split): lane by lane loads forward from
// those stores, where a 16-byte load across several of them would stall until they reach the cache.
inline BinBox toBinBoxFromScalars(const Box<3>& box) {
    return {_mm_setr_ps(box.min[0], box.min[1], box.min[2], 0.0f), _mm_setr_ps(box.max[0], box.max[1], box.max[2], 0.0f)};
}

inline BinBox toBinBoxFromScalars(const Box<2>& box) {
    return {_mm_setr_ps(box.min[0], box.min[1], 0.0f, 0.0f), _mm_setr_ps(box.max[0], box.max[1], 0.0f, 0.0f)};
}

inline BinBox intersect(const BinBox& a, const BinBox& b) {
    return {_mm_max_ps(a.lo, b.lo), _mm_min_ps(a.hi, b.hi)};
}

// Neither empty (minimum above maximum on an axis) nor a single point (minimum equal to maximum on all).
template <unsigned N>
inline bool isUsable(const BinBox& box) {
    constexpr int lanes = (1 << N) - 1;
    const int above = _mm_movemask_ps(_mm_cmpgt_ps(box.lo, box.hi)) & lanes;
    const int equal = _mm_movemask_ps(_mm_cmpeq_ps(box.lo, box.hi)) & lanes;
    return above == 0 && equal != lanes;
}

template <unsigned N>
inline Box<N> toBox(const BinBox& bin) {
    alignas(16) float lo[4], hi[4];
    _mm_store_ps(lo, bin.lo);
    _mm_store_ps(hi, bin.hi);
    Box<N> box;
    for (unsigned a = 0; a < N; ++a) {
        box.min[a] = lo[a];
        box.max[a] = hi[a];
    }
    return box;
}

}  // namespace geometry::detail
