#include "foundation/TransformMath.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

constexpr float kPi = 3.14159265358979f;

// rotation * diag(scale) + translation, as the transform pins build it.
Veltra::Matrix<float> compose(int order, Veltra::Vec3<float> rotation, Veltra::Vec3<float> scale,
                              Veltra::Vec3<float> translation) {
    Veltra::Matrix<float> m;
    rotationMatrix(m, order, rotation.x, rotation.y, rotation.z);
    const float s[3] = {scale.x, scale.y, scale.z};
    const float t[3] = {translation.x, translation.y, translation.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) m.m[row][col] *= s[col];
        m.m[row][3] = t[row];
    }
    return m;
}

// Where the matrix's 3 x 3 part sends the vector v.
Veltra::Vec3<float> apply(const Veltra::Matrix<float>& m, Veltra::Vec3<float> v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

void expectNear(Veltra::Vec3<float> actual, Veltra::Vec3<float> expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformMath, DecomposeInvertsComposeForAllOrders) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> angle(-85.0f, 85.0f);
    std::uniform_real_distribution<float> logScale(std::log(0.1f), std::log(10.0f));
    std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        for (int i = 0; i < 1000; ++i) {
            const Veltra::Vec3<float> rotation{angle(random) * kPi / 180, angle(random) * kPi / 180,
                                               angle(random) * kPi / 180};
            const Veltra::Vec3<float> scale{std::exp(logScale(random)), std::exp(logScale(random)),
                                            std::exp(logScale(random))};
            const Veltra::Vec3<float> translation{offset(random), offset(random), offset(random)};
            Veltra::Vec3<float> r, s, t;
            decomposeMatrix(compose(order, rotation, scale, translation), order, r, s, t);
            expectNear(r, rotation, 1e-4f);
            for (int k = 0; k < 3; ++k) {
                const float expected[3] = {scale.x, scale.y, scale.z};
                const float actual[3] = {s.x, s.y, s.z};
                EXPECT_NEAR(actual[k] / expected[k], 1.0f, 1e-4f);
            }
            EXPECT_EQ(t, translation);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(TransformMath, AxisRotationsApplyInTheGivenOrder) {
    const float quarter = kPi / 2;
    Veltra::Matrix<float> m;
    // x then z: x-axis rotation leaves x alone, z-axis rotation sends x to y.
    rotationMatrix(m, Veltra::ROT_XYZ, quarter, 0, quarter);
    expectNear(apply(m, {1, 0, 0}), {0, 1, 0}, 1e-6f);
    // y goes to z under x first, and z stays under the following z rotation.
    expectNear(apply(m, {0, 1, 0}), {0, 0, 1}, 1e-6f);
    // z first: x goes to y, then x rotation sends y to z.
    rotationMatrix(m, Veltra::ROT_ZYX, quarter, 0, quarter);
    expectNear(apply(m, {1, 0, 0}), {0, 0, 1}, 1e-6f);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(m.m[row][3], 0.0f);
}

TEST(TransformMath, OrdersOutsideTheRangeGiveTheIdentity) {
    for (int order : {-1, 6, 100}) {
        Veltra::Matrix<float> m{};
        rotationMatrix(m, order, 0.3f, 0.2f, 0.1f);
        EXPECT_EQ(m, Veltra::Matrix<float>::identity()) << order;
    }
}

}  // namespace
