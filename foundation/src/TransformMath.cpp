#include "foundation/TransformMath.h"

#include <algorithm>
#include <cmath>

namespace {

using V3 = Veltra::Vec3<float>;
using M3 = float[3][3];

constexpr float kTwoPi = 6.2831855f;
// Beyond this sine of the middle angle the first and last rotation axes nearly coincide (gimbal lock).
constexpr float kRegularSine = 0.999f;

float dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float length(const V3& v) { return std::sqrt(dot(v, v)); }

// v / |v|; a zero vector stays zero, so degenerate (parallel) columns give finite angles.
V3 norm(const V3& v) {
    const float l = length(v);
    return l > 0.0f ? V3{v.x / l, v.y / l, v.z / l} : v;
}

// The arc functions run in double on the float arguments; the sine is clamped against rounding past 1.
float arcSine(float s) { return static_cast<float>(std::asin(static_cast<double>(std::clamp(s, -1.0f, 1.0f)))); }

float arcTangent(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// An arc-tangent angle brought into [0, 2 pi).
float wrapped(float angle) { return angle < 0.0f ? angle + kTwoPi : angle; }

// The rotation about one axis (0 x, 1 y, 2 z), its sine and cosine rounded from double.
void axisRotation(M3& r, int axis, float angle) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r[row][col] = row == col ? 1.0f : 0.0f;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r[i][i] = c;
    r[i][j] = -s;
    r[j][i] = s;
    r[j][j] = c;
}

void multiply(const M3& a, const M3& b, M3& out) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
}

// The axes of each order's product from left to right: ROT_XYZ is Rx * Ry * Rz.
constexpr int kFactors[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// Columns that are exactly zero are replaced so that the frame of the order can be built: the one column left of
// three is completed by perpendicular vectors (not normalised), the one zero column of three by the normalised
// cross product of the other two. Answers the number of zero columns.
int repairZeroColumns(V3& x, V3& y, V3& z) {
    const bool zeroX = length(x) == 0.0f, zeroY = length(y) == 0.0f, zeroZ = length(z) == 0.0f;
    const int zeros = int(zeroX) + int(zeroY) + int(zeroZ);
    if (zeros == 2) {
        if (!zeroX) {
            if (std::abs(x.z) <= std::abs(x.y)) {
                y = cross({0, 0, 1}, x);
                z = cross(x, y);
            } else {
                z = cross(x, {0, 1, 0});
                y = cross(z, x);
            }
        } else if (!zeroY) {
            if (std::abs(y.z) <= std::abs(y.x)) {
                x = cross(y, {0, 0, 1});
                z = cross(x, y);
            } else {
                z = cross({1, 0, 0}, y);
                x = cross(y, z);
            }
        } else {
            if (std::abs(z.y) <= std::abs(z.x)) {
                x = cross({0, 1, 0}, z);
                y = cross(z, x);
            } else {
                y = cross(z, {1, 0, 0});
                x = cross(y, z);
            }
        }
    } else if (zeros == 1) {
        if (zeroZ) z = norm(cross(x, y));
        if (zeroY) y = norm(cross(z, x));
        if (zeroX) x = norm(cross(y, z));
    }
    return zeros;
}

// The angles of one order from the (repaired) columns. Each order builds an orthonormal frame that keeps the axis
// of its rightmost rotation and the plane of its leftmost and rightmost axes; the scale of the middle axis is
// negated when the matrix's own column points away from the frame's.
V3 orderAngles(int order, const V3& x, const V3& y, const V3& z, V3& scale) {
    V3 angles{0, 0, 0};
    // The arc-sine angle, the two arc-tangent angles of the regular case and the one of the gimbal case.
    float sine = 0, first = 0, last = 0, gimbal = 0;
    float* firstAngle = nullptr;  // the leftmost factor's angle
    float* lastAngle = nullptr;   // the rightmost factor's angle, 0 in the gimbal case
    float* middleAngle = nullptr;
    switch (order) {
        case Veltra::ROT_XYZ: {
            const V3 zh = norm(z), yh = norm(cross(zh, x)), xp = cross(yh, zh);
            if (dot(y, yh) < 0.0f) scale.y = -scale.y;
            sine = zh.x;
            first = arcTangent(-zh.y, zh.z);
            last = arcTangent(-yh.x, norm(xp).x);
            if (std::abs(sine) > kRegularSine) gimbal = arcTangent(yh.z, yh.y);
            firstAngle = &angles.x, middleAngle = &angles.y, lastAngle = &angles.z;
            break;
        }
        case Veltra::ROT_XZY: {
            const V3 yh = norm(y), zh = norm(cross(x, yh)), xp = cross(yh, zh);
            if (dot(z, zh) < 0.0f) scale.z = -scale.z;
            sine = -yh.x;
            first = arcTangent(yh.z, yh.y);
            last = arcTangent(zh.x, norm(xp).x);
            if (std::abs(sine) > kRegularSine) gimbal = arcTangent(-zh.y, zh.z);
            firstAngle = &angles.x, middleAngle = &angles.z, lastAngle = &angles.y;
            break;
        }
        case Veltra::ROT_YXZ: {
            const V3 zh = norm(z), xh = norm(cross(y, zh)), yp = cross(zh, xh);
            if (dot(x, xh) < 0.0f) scale.x = -scale.x;
            sine = -zh.y;
            first = arcTangent(zh.x, zh.z);
            last = arcTangent(xh.y, norm(yp).y);
            if (std::abs(sine) > kRegularSine) gimbal = arcTangent(-xh.z, xh.x);
            firstAngle = &angles.y, middleAngle = &angles.x, lastAngle = &angles.z;
            break;
        }
        case Veltra::ROT_YZX: {
            const V3 xh = norm(x), zh = norm(cross(xh, y)), yp = cross(zh, xh);
            if (dot(z, zh) < 0.0f) scale.z = -scale.z;
            sine = xh.y;
            first = arcTangent(-xh.z, xh.x);
            last = arcTangent(-zh.y, norm(yp).y);
            if (std::abs(sine) > kRegularSine) gimbal = arcTangent(zh.x, zh.z);
            firstAngle = &angles.y, middleAngle = &angles.z, lastAngle = &angles.x;
            break;
        }
        case Veltra::ROT_ZXY: {
            const V3 yh = norm(y), xh = norm(cross(yh, z)), zp = cross(xh, yh);
            if (dot(x, xh) < 0.0f) scale.x = -scale.x;
            sine = yh.z;
            first = arcTangent(-yh.x, yh.y);
            last = arcTangent(-xh.z, norm(zp).z);
            if (std::abs(sine) > kRegularSine) gimbal = arcTangent(xh.y, xh.x);
            firstAngle = &angles.z, middleAngle = &angles.x, lastAngle = &angles.y;
            break;
        }
        case Veltra::ROT_ZYX: {
            const V3 xh = norm(x), yh = norm(cross(z, xh)), zp = cross(xh, yh);
            if (dot(y, yh) < 0.0f) scale.y = -scale.y;
            sine = -xh.z;
            first = arcTangent(xh.y, xh.x);
            last = arcTangent(yh.z, norm(zp).z);
            if (std::abs(sine) > kRegularSine) gimbal = arcTangent(-yh.x, yh.y);
            firstAngle = &angles.z, middleAngle = &angles.y, lastAngle = &angles.x;
            break;
        }
        default:
            return angles;
    }
    *middleAngle = arcSine(sine);
    if (std::abs(sine) <= kRegularSine) {
        *firstAngle = wrapped(first);
        *lastAngle = wrapped(last);
    } else {
        *firstAngle = wrapped(gimbal);
        *lastAngle = 0.0f;
    }
    return angles;
}

}  // namespace

void rotationMatrix(Veltra::Matrix<float>& matrix, int order, float angleX, float angleY, float angleZ) {
    matrix = Veltra::Matrix<float>::identity();
    if (order < 0 || order > 5) return;
    const float angles[3] = {angleX, angleY, angleZ};
    const int* axes = kFactors[order];
    M3 left, middle, right, partial, result;
    axisRotation(left, axes[0], angles[axes[0]]);
    axisRotation(middle, axes[1], angles[axes[1]]);
    axisRotation(right, axes[2], angles[axes[2]]);
    multiply(left, middle, partial);
    multiply(partial, right, result);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) matrix.m[row][col] = result[row][col];
        matrix.m[row][3] = 0.0f;
    }
}

void decomposeMatrix(const Veltra::Matrix<float>& matrix, int order, Veltra::Vec3<float>& rotation,
                     Veltra::Vec3<float>& scale, Veltra::Vec3<float>& translation) {
    const auto& m = matrix.m;
    translation = {m[0][3], m[1][3], m[2][3]};
    V3 x{m[0][0], m[1][0], m[2][0]}, y{m[0][1], m[1][1], m[2][1]}, z{m[0][2], m[1][2], m[2][2]};
    scale = {length(x), length(y), length(z)};
    rotation = {0, 0, 0};
    if (repairZeroColumns(x, y, z) == 3) return;
    rotation = orderAngles(order, x, y, z, scale);
}
