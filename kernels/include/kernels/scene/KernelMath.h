// Helpers of the path sampler beside the shading vector maths: unaligned loads, the largest float below 1
// and the RGB triple the stand-in transport carries.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "shading/ShadingMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline constexpr float kOneMinusEpsilon = 0x1.fffffep-1f;

inline Vec3f loadVec3(const float* p) { return {p[0], p[1], p[2]}; }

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
