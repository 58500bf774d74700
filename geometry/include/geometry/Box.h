// Box arithmetic of the hierarchy builders: growing, the size measure (half surface area in 3D, half area
// in 2D), emptiness and single-point tests, intersection. Boxes are the device layout (N minima, N maxima).
#pragma once

#include <algorithm>

#include "render/devicedata/BxhLayout.h"

namespace geometry {

template <unsigned N>
using Box = devicedata::BxhBox<N>;

using Box3 = Box<3>;
using Box2 = Box<2>;

template <unsigned N>
inline void growByPoint(Box<N>& box, const float* point) {
    for (unsigned a = 0; a < N; ++a) {
        box.min[a] = std::min(box.min[a], point[a]);
        box.max[a] = std::max(box.max[a], point[a]);
    }
}

template <unsigned N>
inline void growByBox(Box<N>& box, const Box<N>& other) {
    for (unsigned a = 0; a < N; ++a) {
        box.min[a] = std::min(box.min[a], other.min[a]);
        box.max[a] = std::max(box.max[a], other.max[a]);
    }
}

// A box is empty when its minimum exceeds its maximum on some axis.
template <unsigned N>
inline bool isEmptyBox(const Box<N>& box) {
    for (unsigned a = 0; a < N; ++a)
        if (box.min[a] > box.max[a]) return true;
    return false;
}

// Minimum equal to maximum on every axis.
template <unsigned N>
inline bool isPointBox(const Box<N>& box) {
    for (unsigned a = 0; a < N; ++a)
        if (box.min[a] != box.max[a]) return false;
    return true;
}

// The size measure: dx dy + dy dz + dz dx in 3D, 0.5 du dv in 2D (the formula as written, in that order).
inline float boxArea(const Box<3>& box) {
    const float dx = box.max[0] - box.min[0];
    const float dy = box.max[1] - box.min[1];
    const float dz = box.max[2] - box.min[2];
    return dx * dy + dy * dz + dz * dx;
}

inline float boxArea(const Box<2>& box) {
    const float du = box.max[0] - box.min[0];
    const float dv = box.max[1] - box.min[1];
    return 0.5f * du * dv;
}

template <unsigned N>
inline Box<N> intersectBoxes(const Box<N>& a, const Box<N>& b) {
    Box<N> result;
    for (unsigned k = 0; k < N; ++k) {
        result.min[k] = std::max(a.min[k], b.min[k]);
        result.max[k] = std::min(a.max[k], b.max[k]);
    }
    return result;
}

template <unsigned N>
inline bool sameBox(const Box<N>& a, const Box<N>& b) {
    for (unsigned k = 0; k < N; ++k)
        if (a.min[k] != b.min[k] || a.max[k] != b.max[k]) return false;
    return true;
}

}  // namespace geometry
