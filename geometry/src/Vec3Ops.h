// Small single-precision vector operations of the primitive record writers; a quiet NaN marks absent values.
#pragma once

#include <cmath>
#include <limits>

#include "geometry/CompiledPrimitive.h"

namespace geometry::vec3ops {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3f scaled(const Vec3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline bool hasNaN(const Vec3f& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }
inline bool isZero(const Vec3f& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace geometry::vec3ops
