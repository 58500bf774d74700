// The value types of attributes and pins: small vectors and the 3x4 row-major affine matrix.
// Classic guard, not #pragma once: the exported API's public tree holds a copy of this file, and a source
// that sees both the copy and this file must define its types once.
#ifndef VELTRA_FOUNDATION_VECTOR_TYPES_H
#define VELTRA_FOUNDATION_VECTOR_TYPES_H

namespace Veltra {

template <typename T>
struct Vec2 {
    T x, y;

    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
    friend constexpr Vec2 operator+(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(const Vec2& a, const Vec2& b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator-(const Vec2& a) { return {-a.x, -a.y}; }
    friend constexpr Vec2 operator*(const Vec2& a, T s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(T s, const Vec2& a) { return a * s; }
};

template <typename T>
struct Vec3 {
    T x, y, z;

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
    friend constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(const Vec3& a, T s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(T s, const Vec3& a) { return a * s; }
};

template <typename T>
struct Vec4 {
    T x, y, z, w;

    friend constexpr bool operator==(const Vec4&, const Vec4&) = default;
    friend constexpr Vec4 operator+(const Vec4& a, const Vec4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vec4 operator-(const Vec4& a, const Vec4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vec4 operator-(const Vec4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vec4 operator*(const Vec4& a, T s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr Vec4 operator*(T s, const Vec4& a) { return a * s; }
};

// Three rows of four elements, stored row by row; the fourth column is the translation.
template <typename T>
struct Matrix {
    T m[3][4];

    static constexpr Matrix identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}; }

    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

static_assert(sizeof(Vec3<float>) == 12 && sizeof(Vec4<int>) == 16);
static_assert(sizeof(Matrix<float>) == 48);

}  // namespace Veltra

#endif  // VELTRA_FOUNDATION_VECTOR_TYPES_H
