// Vector arithmetic and the orthonormal frames of shading: directions are Vec3<float>, BSDFs work in a local
// frame whose z axis is the shading normal.
#pragma once

#include <algorithm>
#include <cmath>

#include "foundation/VectorTypes.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

using Vec3f = Vec3<float>;
using Vec2f = Vec2<float>;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kInvPi = 0.31830988618379067154f;

inline float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float lengthSquared(const Vec3f& a) { return dot(a, a); }
inline float length(const Vec3f& a) { return std::sqrt(dot(a, a)); }
// a / |a|; the zero vector stays zero.
inline Vec3f normalize(const Vec3f& a) {
    const float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}
inline Vec3f faceForward(const Vec3f& n, const Vec3f& v) { return dot(n, v) < 0.0f ? -n : n; }

// Local-frame helpers (z is the normal).
inline float cosTheta(const Vec3f& w) { return w.z; }
inline float absCosTheta(const Vec3f& w) { return std::fabs(w.z); }
inline float cos2Theta(const Vec3f& w) { return w.z * w.z; }
inline float sin2Theta(const Vec3f& w) { return std::max(0.0f, 1.0f - w.z * w.z); }
inline float tan2Theta(const Vec3f& w) { return sin2Theta(w) / cos2Theta(w); }
inline bool sameHemisphere(const Vec3f& a, const Vec3f& b) { return a.z * b.z > 0.0f; }
inline Vec3f reflectLocal(const Vec3f& wo) { return {-wo.x, -wo.y, wo.z}; }
// Reflection of wo about n (both pointing away from the surface).
inline Vec3f reflect(const Vec3f& wo, const Vec3f& n) { return -wo + n * (2.0f * dot(wo, n)); }

// Refraction of wi about n (n on wi's side) with relative index eta = n_t / n_i; false at total internal
// reflection. etap receives the index used.
inline bool refract(const Vec3f& wi, Vec3f n, float eta, float& etap, Vec3f& wt) {
    float cosI = dot(n, wi);
    if (cosI < 0.0f) {
        eta = 1.0f / eta;
        cosI = -cosI;
        n = -n;
    }
    const float sin2I = std::max(0.0f, 1.0f - cosI * cosI);
    const float sin2T = sin2I / (eta * eta);
    if (sin2T >= 1.0f) return false;
    const float cosT = std::sqrt(1.0f - sin2T);
    wt = -wi * (1.0f / eta) + n * (cosI / eta - cosT);
    etap = eta;
    return true;
}

// An orthonormal frame: x, y tangents and z the normal.
struct Frame {
    Vec3f x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};

    // A frame about a unit normal (Duff et al.'s branchless construction).
    static Frame fromZ(const Vec3f& n) {
        const float sign = std::copysign(1.0f, n.z);
        const float a = -1.0f / (sign + n.z);
        const float b = n.x * n.y * a;
        Frame f;
        f.x = {1.0f + sign * n.x * n.x * a, sign * b, -sign * n.x};
        f.y = {b, sign + n.y * n.y * a, -n.y};
        f.z = n;
        return f;
    }
    // A frame about a unit normal whose x axis follows a tangent (made orthogonal; fromZ when degenerate).
    static Frame fromZX(const Vec3f& n, const Vec3f& tangent) {
        const Vec3f t = tangent - n * dot(n, tangent);
        const float l = length(t);
        if (!(l > 1e-6f)) return fromZ(n);
        Frame f;
        f.z = n;
        f.x = t * (1.0f / l);
        f.y = cross(n, f.x);
        return f;
    }
    Vec3f toLocal(const Vec3f& v) const { return {dot(v, x), dot(v, y), dot(v, z)}; }
    Vec3f fromLocal(const Vec3f& v) const { return x * v.x + y * v.y + z * v.z; }
};

}  // namespace Veltra::kernels
