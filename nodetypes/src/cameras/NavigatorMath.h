// Single-precision vector helpers of the camera navigators; sines and cosines are taken in double precision
// from the float angle.
#pragma once

#include <cmath>

#include "foundation/VectorTypes.h"

namespace Veltra::navmath {

using V3 = Vec3<float>;

inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 v) { return std::sqrt(dot(v, v)); }
inline V3 norm(V3 v) { return v * (1.0f / length(v)); }
inline bool finite(V3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rotation of v about the unit axis a by angle radians (right-handed).
inline V3 rot(V3 v, V3 a, float angle) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return v * c + cross(a, v) * s + a * (dot(a, v) * (1.0f - c));
}

}  // namespace Veltra::navmath
