// Small vector and colour helpers of the CPU kernels: dot and cross products, normalising, an orthonormal
// frame about a normal, and the RGB triple the stand-in transport carries.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/VectorTypes.h"

namespace Veltra::kernels {

using Vec2f = Veltra::Vec2<float>;
using Vec3f = Veltra::Vec3<float>;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kInvPi = 0.31830988618379067154f;
inline constexpr float kOneMinusEpsilon = 0x1.fffffep-1f;

inline float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3f& a) { return std::sqrt(dot(a, a)); }
inline Vec3f normalize(const Vec3f& a) {
    const float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}
inline Vec3f loadVec3(const float* p) { return {p[0], p[1], p[2]}; }

// A right-handed orthonormal frame (t, b, n) about the unit vector n (Duff et al. 2017).
struct Frame {
    Vec3f t, b, n;
    static Frame fromNormal(const Vec3f& n) {
        const float sign = std::copysign(1.0f, n.z);
        const float a = -1.0f / (sign + n.z);
        const float c = n.x * n.y * a;
        return {{1.0f + sign * n.x * n.x * a, sign * c, -sign * n.x}, {c, sign + n.y * n.y * a, -n.y}, n};
    }
    Vec3f toLocal(const Vec3f& v) const { return {dot(v, t), dot(v, b), dot(v, n)}; }
    Vec3f toWorld(const Vec3f& v) const { return t * v.x + b * v.y + n * v.z; }
};

// Linear RGB radiance or throughput.
struct Rgb {
    float r = 0, g = 0, b = 0;
    friend Rgb operator+(const Rgb& a, const Rgb& c) { return {a.r + c.r, a.g + c.g, a.b + c.b}; }
    friend Rgb operator*(const Rgb& a, const Rgb& c) { return {a.r * c.r, a.g * c.g, a.b * c.b}; }
    friend Rgb operator*(const Rgb& a, float s) { return {a.r * s, a.g * s, a.b * s}; }
    friend Rgb operator*(float s, const Rgb& a) { return a * s; }
    Rgb& operator+=(const Rgb& a) { return *this = *this + a; }
    Rgb& operator*=(const Rgb& a) { return *this = *this * a; }
    Rgb& operator*=(float s) { return *this = *this * s; }
    float maxComponent() const { return std::fmax(r, std::fmax(g, b)); }
    float average() const { return (r + g + b) * (1.0f / 3.0f); }
    bool isBlack() const { return r == 0 && g == 0 && b == 0; }
    bool isFinite() const { return std::isfinite(r) && std::isfinite(g) && std::isfinite(b); }
};

// Reads a T from unaligned bytes.
template <typename T>
inline T loadAs(const void* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

}  // namespace Veltra::kernels
