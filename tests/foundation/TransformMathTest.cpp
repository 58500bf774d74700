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
    // Rx * Rz: z acts first and sends x to y, then the x rotation sends y to z.
    rotationMatrix(m, Veltra::ROT_XYZ, quarter, 0, quarter);
    expectNear(apply(m, {1, 0, 0}), {0, 0, 1}, 1e-6f);
    // y goes to -x under z first, and -x stays under the following x rotation.
    expectNear(apply(m, {0, 1, 0}), {-1, 0, 0}, 1e-6f);
    // Rz * Rx: x acts first and leaves x alone, then the z rotation sends x to y.
    rotationMatrix(m, Veltra::ROT_ZYX, quarter, 0, quarter);
    expectNear(apply(m, {1, 0, 0}), {0, 1, 0}, 1e-6f);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(m.m[row][3], 0.0f);
}

TEST(TransformMath, OrdersOutsideTheRangeGiveTheIdentity) {
    for (int order : {-1, 6, 100}) {
        Veltra::Matrix<float> m{};
        rotationMatrix(m, order, 0.3f, 0.2f, 0.1f);
        EXPECT_EQ(m, Veltra::Matrix<float>::identity()) << order;
    }
}

// Reference rotations of the six orders, computed independently of this code as intrinsic Euler rotations
// (the first named axis applied last to a column vector) in double precision.
struct ReferenceRotation {
    int order;
    Veltra::Vec3<float> angles;
    double m[3][3];
};

const ReferenceRotation kReferenceRotations[] = {
    {Veltra::ROT_XYZ, {0.3f, -0.7f, 1.1f},
     {{0.346929450, -0.681632987, -0.644217687},
      {0.765047578, 0.603004399, -0.226026321},
      {0.542533096, -0.414441994, 0.730681650}}},
    {Veltra::ROT_XZY, {0.3f, -0.7f, 1.1f},
     {{0.346929450, -0.891207360, -0.292214644},
      {0.460809520, 0.433336926, -0.774515135},
      {0.816880985, 0.134046820, 0.561014177}}},
    {Veltra::ROT_YXZ, {0.3f, -0.7f, 1.1f},
     {{0.177261977, -0.767988319, -0.615444664},
      {0.851402910, 0.433336926, -0.295520207},
      {0.493650965, -0.471606882, 0.730681650}}},
    {Veltra::ROT_YZX, {0.3f, -0.7f, 1.1f},
     {{0.346929450, -0.841568208, -0.414008342},
      {0.891207360, 0.433336926, -0.134046820},
      {0.292214644, -0.322462493, 0.900349123}}},
    {Veltra::ROT_ZXY, {0.3f, -0.7f, 1.1f},
     {{0.516596922, -0.851402910, -0.090778323},
      {0.595277655, 0.433336926, -0.676656207},
      {0.615444664, 0.295520207, 0.730681650}}},
    {Veltra::ROT_ZYX, {0.3f, -0.7f, 1.1f},
     {{0.346929450, -0.937758243, -0.015793529},
      {0.681632987, 0.263669453, -0.682535633},
      {0.644217687, 0.226026321, 0.730681650}}},
    {Veltra::ROT_XYZ, {2.5f, 0.4f, -1.9f},
     {{-0.297769410, 0.871600099, 0.389418342},
      {0.682777691, 0.479542314, -0.551229348},
      {-0.667194128, 0.101746919, -0.737902135}}},
    {Veltra::ROT_XZY, {2.5f, 0.4f, -1.9f},
     {{-0.297769410, 0.946300088, -0.125894887},
      {0.931332885, 0.259001372, -0.256002629},
      {-0.209648362, -0.193479800, -0.958443077}}},
    {Veltra::ROT_YXZ, {2.5f, 0.4f, -1.9f},
     {{-0.518310352, 0.796255516, -0.311980019},
      {0.758122274, 0.259001372, -0.598472144},
      {-0.395733493, -0.546713309, -0.737902135}}},
    {Veltra::ROT_YZX, {2.5f, 0.4f, -1.9f},
     {{-0.297769410, -0.465220825, -0.833608399},
      {-0.946300088, 0.259001372, 0.193479800},
      {0.125894887, 0.846456067, -0.517361193}}},
    {Veltra::ROT_ZXY, {2.5f, 0.4f, -1.9f},
     {{-0.077228468, -0.758122274, -0.647523267},
      {-0.946944682, 0.259001372, -0.190299914},
      {0.311980019, 0.598472144, -0.737902135}}},
    {Veltra::ROT_ZYX, {2.5f, 0.4f, -1.9f},
     {{-0.297769410, -0.833466857, -0.465474357},
      {-0.871600099, 0.038460431, 0.488706519},
      {-0.389418342, 0.551229348, -0.737902135}}},
};

TEST(TransformMath, RotationMatrixMatchesIndependentReferences) {
    for (const ReferenceRotation& ref : kReferenceRotations) {
        Veltra::Matrix<float> m;
        rotationMatrix(m, ref.order, ref.angles.x, ref.angles.y, ref.angles.z);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m.m[row][col], ref.m[row][col], 1e-6) << "order " << ref.order << " " << row << col;
            EXPECT_EQ(m.m[row][3], 0.0f);
        }
    }
}

}  // namespace
