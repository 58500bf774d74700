#include "foundation/TransformMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The axes of each rotation order, in the order in which their rotations are applied to a column vector. An
// order names the product from left to right (ROT_XYZ is Rx * Ry * Rz), so its last axis acts first.
constexpr int kAxes[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};

using Mat3 = double[3][3];

void axisRotation(Mat3& r, int axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r[row][col] = row == col ? 1.0 : 0.0;
    r[i][i] = c;
    r[i][j] = -s;
    r[j][i] = s;
    r[j][j] = c;
}

void multiply(const Mat3& a, const Mat3& b, Mat3& out) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
}

}  // namespace

void rotationMatrix(Veltra::Matrix<float>& matrix, int order, float angleX, float angleY, float angleZ) {
    matrix = Veltra::Matrix<float>::identity();
    if (order < 0 || order > 5) return;
    const double angles[3] = {angleX, angleY, angleZ};
    const int* axes = kAxes[order];
    // The first rotation applied is the rightmost factor.
    Mat3 first, second, third, partial, result;
    axisRotation(first, axes[0], angles[axes[0]]);
    axisRotation(second, axes[1], angles[axes[1]]);
    axisRotation(third, axes[2], angles[axes[2]]);
    multiply(second, first, partial);
    multiply(third, partial, result);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) matrix.m[row][col] = static_cast<float>(result[row][col]);
        matrix.m[row][3] = 0.0f;
    }
}

void decomposeMatrix(const Veltra::Matrix<float>& matrix, int order, Veltra::Vec3<float>& rotation,
                     Veltra::Vec3<float>& scale, Veltra::Vec3<float>& translation) {
    translation = {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};

    double r[3][3];
    double lengths[3];
    for (int col = 0; col < 3; ++col) {
        const double x = matrix.m[0][col], y = matrix.m[1][col], z = matrix.m[2][col];
        lengths[col] = std::sqrt(x * x + y * y + z * z);
        const double inverse = lengths[col] > 0.0 ? 1.0 / lengths[col] : 0.0;
        for (int row = 0; row < 3; ++row) r[row][col] = matrix.m[row][col] * inverse;
    }
    scale = {static_cast<float>(lengths[0]), static_cast<float>(lengths[1]), static_cast<float>(lengths[2])};

    if (order < 0 || order > 5) order = Veltra::ROT_XYZ;
    // R = Rc * Rb * Ra with the axes a, b, c applied in this order; sign is +1 for the cyclic orders.
    const int a = kAxes[order][0], b = kAxes[order][1], c = kAxes[order][2];
    const double sign = (b == (a + 1) % 3) ? 1.0 : -1.0;
    double angles[3];
    angles[b] = std::asin(std::clamp(-sign * r[c][a], -1.0, 1.0));
    angles[a] = std::atan2(sign * r[c][b], r[c][c]);
    angles[c] = std::atan2(sign * r[b][a], r[a][a]);
    rotation = {static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2])};
}
