/*
 * Checks building a rotation matrix from three angles in any of six axis orders, and taking a
 * matrix apart into rotation, scale and translation. Matrices are built first and compared with
 * fixed references and with products worked out in double precision. The decomposition is then
 * tested on named special cases and on random input, usually by composing its results again and
 * comparing with the matrix that went in. Comparing matrices matters because different angles and
 * scales can describe the same matrix. Random generators use fixed seeds, so each run follows the
 * same sequence.
 */
#include "foundation/TransformMath.h"

#include <array>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

constexpr float kPi = 3.14159265358979f;

// rotation * diag(scale) + translation, as the transform pins build it.
Veltra::Matrix<float> compose(int order, Veltra::Vec3<float> rotation, Veltra::Vec3<float> scale,
                              Veltra::Vec3<float> translation) {
    Veltra::Matrix<float> m;
    // This has to come first: it fills the rotation part and sets the fourth column to 0, so a
    // translation stored earlier would be lost.
    rotationMatrix(m, order, rotation.x, rotation.y, rotation.z);
    const float s[3] = {scale.x, scale.y, scale.z};
    const float t[3] = {translation.x, translation.y, translation.z};
    for (int row = 0; row < 3; ++row) {
        // Scaling column `col` scales that axis before the rotation acts, so the length of each
        // column is the size of its scale. Scaling the rows would put the scale after the
        // rotation.
        for (int col = 0; col < 3; ++col) m.m[row][col] *= s[col];
        m.m[row][3] = t[row];
    }
    return m;
}

// Where the matrix's 3 x 3 part sends the vector v.
Veltra::Vec3<float> apply(const Veltra::Matrix<float>& m, Veltra::Vec3<float> v) {
    // The fourth column is left out, so directions are turned and scaled but not moved.
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

void expectNear(Veltra::Vec3<float> actual, Veltra::Vec3<float> expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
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
    // The matrix is reused from the calls above, and rotationMatrix must still leave no
    // translation in it.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(m.m[row][3], 0.0f);
}

TEST(TransformMath, OrdersOutsideTheRangeGiveTheIdentity) {
    for (int order : {-1, 6, 7, 100}) {
        Veltra::Matrix<float> m{};
        // The angles are not 0, so treating a wrong order as one of the six would not give the
        // identity.
        rotationMatrix(m, order, 0.3f, 0.2f, 0.1f);
        EXPECT_EQ(m, Veltra::Matrix<float>::identity()) << order;
    }
}

// Reference rotations of the six orders, computed independently of this code as intrinsic Euler rotations
// (the first named axis applied last to a column vector) in double precision.
struct ReferenceRotation {
    int order;
    // Angles in radians, held per axis: x is the turn about x whatever the order.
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
            // The references are doubles with nine decimals, so the tolerance of 1e-6 is there for
            // float rounding in the matrix.
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m.m[row][col], ref.m[row][col], 1e-6) << "order " << ref.order << " " << row << col;
            EXPECT_EQ(m.m[row][3], 0.0f);
        }
    }
}

// The order's product written out: ROT_XYZ is Rx(x) Ry(y) Rz(z), and so on, in double precision.
using Mat3d = std::array<std::array<double, 3>, 3>;

// Rotations for column vectors, counter-clockwise when looking against the axis: a quarter turn
// about z has c = 0 and s = 1 and sends x to y. For the y axis the signs of s are the other way
// round, because y turns z towards x.
Mat3d axisMatrix(int axis, double a) {
    const double c = std::cos(a), s = std::sin(a);
    if (axis == 0) return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    if (axis == 1) return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

Mat3d product(const Mat3d& a, const Mat3d& b) {
    // The braces set all entries to 0, which the summing below relies on.
    Mat3d r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

Mat3d writtenOut(int order, Veltra::Vec3<float> angles) {
    // The same float angles as in the tested call are widened to double, so the two sides differ
    // only in how they calculate.
    const Mat3d x = axisMatrix(0, angles.x), y = axisMatrix(1, angles.y), z = axisMatrix(2, angles.z);
    switch (order) {
        case Veltra::ROT_XYZ: return product(product(x, y), z);
        case Veltra::ROT_XZY: return product(product(x, z), y);
        case Veltra::ROT_YXZ: return product(product(y, x), z);
        case Veltra::ROT_YZX: return product(product(y, z), x);
        case Veltra::ROT_ZXY: return product(product(z, x), y);
        // The default stands for ROT_ZYX, the last of the six. Any other number would end up here
        // too, so callers must pass 0 to 5.
        default: return product(product(z, y), x);
    }
}

void expectMatrixNear(const Veltra::Matrix<float>& actual, const Veltra::Matrix<float>& expected, float tolerance) {
    // Three rows by four columns: the translation is compared along with the rotation and scale.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(actual.m[row][col], expected.m[row][col], tolerance) << row << "," << col;
}

// The difference of two angles brought into (-pi, pi].
float angleDifference(float a, float b) { return static_cast<float>(std::remainder(double(a) - b, 2 * M_PI)); }

TEST(TransformMath, EachOrderIsTheProductOfItsAxisRotations) {
    std::mt19937 random(2024);
    // Two full turns each way cover angles outside the usual range of one turn.
    std::uniform_real_distribution<float> angle(-2 * kPi, 2 * kPi);
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        Veltra::Matrix<float> m;
        rotationMatrix(m, order, 0, 0, 0);
        // An exact comparison works here, because the cosine of 0 is exactly 1 and the sine
        // exactly 0.
        EXPECT_EQ(m, Veltra::Matrix<float>::identity());
        for (int i = 0; i < 1000; ++i) {
            const Veltra::Vec3<float> angles{angle(random), angle(random), angle(random)};
            rotationMatrix(m, order, angles.x, angles.y, angles.z);
            const Mat3d expected = writtenOut(order, angles);
            for (int row = 0; row < 3; ++row) {
                // ASSERT ends the test at the first wrong entry; otherwise one fault could be
                // reported thousands of times.
                for (int col = 0; col < 3; ++col) ASSERT_NEAR(m.m[row][col], expected[row][col], 1e-6);
                ASSERT_EQ(m.m[row][3], 0.0f);
            }
        }
    }
}

// Named decompositions of ROT_XYZ matrices: rotation * diag(scale) + translation in, the three parts out.
struct DecompositionCase {
    const char* name;
    Veltra::Matrix<float> matrix;
    // The expected parts. The angles are the ones decomposeMatrix picks, which need not be those
    // the matrix was composed from.
    Veltra::Vec3<float> rotation, scale, translation;
};

TEST(TransformMath, DecompositionCases) {
    const float halfPi = kPi / 2;
    // Some numbers behind the cases: -0.5 wraps to -0.5 + 2 pi = 5.7831855. With y at a quarter
    // turn only the sum of x and z matters, so 0.3 + 0.2 = 0.5 goes to x and z becomes 0. The
    // mirror diag(-1, 1, 1) equals the half turn diag(-1, -1, 1) times diag(1, -1, 1). The lone
    // column (0, 2, 0) has length 2 and points along y, which is x after a quarter turn about z.
    const DecompositionCase cases[] = {
        {"rotation, scale and translation come back",
         compose(Veltra::ROT_XYZ, {0.1f, 0.2f, 0.3f}, {2, 3, 4}, {5, 6, 7}), {0.1f, 0.2f, 0.3f}, {2, 3, 4}, {5, 6, 7}},
        {"a negative arc-tangent angle is wrapped", compose(Veltra::ROT_XYZ, {-0.5f, 0, 0}, {1, 1, 1}, {0, 0, 0}),
         {5.7831855f, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"gimbal lock puts the whole turn on x", compose(Veltra::ROT_XYZ, {0.3f, halfPi, 0.2f}, {1, 1, 1}, {0, 0, 0}),
         {0.5f, halfPi, 0}, {1, 1, 1}, {0, 0, 0}},
        {"a mirror in x becomes a half turn about z and a mirror in y",
         {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}, {0, 0, kPi}, {1, -1, 1}, {0, 0, 0}},
        {"a zero linear part keeps only the translation", {{{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}}}, {0, 0, 0},
         {0, 0, 0}, {1, 2, 3}},
        {"a zero z column takes the angles of x cross y",
         compose(Veltra::ROT_XYZ, {0.4f, -0.3f, 1.2f}, {2, 3, 0}, {0, 0, 1}), {0.4f, -0.3f, 1.2f}, {2, 3, 0},
         {0, 0, 1}},
        {"a lone x column is completed by perpendicular axes", {{{0, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}}},
         {0, 0, halfPi}, {2, 0, 0}, {0, 0, 0}},
    };
    for (const DecompositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Veltra::Vec3<float> r, s, t;
        decomposeMatrix(c.matrix, Veltra::ROT_XYZ, r, s, t);
        expectNear(r, c.rotation, 2e-6f);
        expectNear(s, c.scale, 2e-6f);
        // The translation is compared exactly, since it is the fourth column taken over without
        // arithmetic.
        EXPECT_EQ(t, c.translation);
    }
}

TEST(TransformMath, TheArcSineAngleIsNotWrapped) {
    Veltra::Vec3<float> r, s, t;
    decomposeMatrix(compose(Veltra::ROT_XYZ, {0, -0.5f, 0}, {1, 1, 1}, {0, 0, 0}), Veltra::ROT_XYZ, r, s, t);
    // In ROT_XYZ the y angle comes from an arc sine and keeps its sign: -0.5 stays, where an x
    // angle of -0.5 would come back as 5.78.
    expectNear(r, {0, -0.5f, 0}, 1e-6f);
}

TEST(TransformMath, AMirrorRebuildsTheMatrix) {
    const Veltra::Matrix<float> mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Veltra::Vec3<float> r, s, t;
    decomposeMatrix(mirror, Veltra::ROT_XYZ, r, s, t);
    // The parts differ from the obvious reading, a scale of -1 on x, but composing them has to
    // give the same mirror.
    expectMatrixNear(compose(Veltra::ROT_XYZ, r, s, t), mirror, 1e-6f);
}

TEST(TransformMath, AnOrderOutsideTheRangeGivesTheZeroRotation) {
    const Veltra::Matrix<float> m = compose(Veltra::ROT_XYZ, {0.1f, 0.2f, 0.3f}, {2, 3, 4}, {5, 6, 7});
    for (int order : {-1, 6, 9}) {
        // The rotation starts at 1, 1, 1, so the zeros must be written by the call. Scale and
        // translation do not depend on the order and still come back in full.
        Veltra::Vec3<float> r{1, 1, 1}, s, t;
        decomposeMatrix(m, order, r, s, t);
        EXPECT_EQ(r, (Veltra::Vec3<float>{0, 0, 0})) << order;
        expectNear(s, {2, 3, 4}, 2e-6f);
        EXPECT_EQ(t, (Veltra::Vec3<float>{5, 6, 7}));
    }
}

TEST(TransformMath, ParallelColumnsGiveFiniteAngles) {
    // x and y coincide: their cross product, and the frame built from it, is zero.
    const Veltra::Matrix<float> m{{{1, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    for (int order = 0; order < 6; ++order) {
        Veltra::Vec3<float> r, s, t;
        decomposeMatrix(m, order, r, s, t);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << order;
        // The scales are the column lengths 1, 1 and 0, and they must be exact even though no
        // proper rotation can be found.
        expectNear(s, {1, 1, 0}, 0);
    }
}

// Random rotations away from gimbal lock (middle angle within +-1.5 rad), scales in [0.5, 2] and translations
// rebuild the matrix; with positive scales the angles and scales themselves come back.
class TransformRoundTrip : public ::testing::TestWithParam<int> {
protected:
    // The seed depends on the order, so each of the six runs has its own repeatable sequence.
    std::mt19937 random{static_cast<unsigned>(77 + GetParam())};
    std::uniform_real_distribution<float> angle{-kPi, kPi};
    // The limit stays below pi / 2 = 1.5708. At that angle the outer two angles merge into one
    // turn and could not be recovered separately.
    std::uniform_real_distribution<float> middle{-1.5f, 1.5f};
    // Factors stay well above 0, so no column vanishes and each axis keeps a direction.
    std::uniform_real_distribution<float> factor{0.5f, 2.0f};
    std::uniform_real_distribution<float> offset{-10.0f, 10.0f};

    Veltra::Vec3<float> randomRotation() {
        float a[3] = {angle(random), angle(random), angle(random)};
        // The middle factor of the order holds the arc-sine angle.
        static constexpr int kMiddle[6] = {1, 2, 0, 2, 0, 1};
        // All three angles are drawn first and the middle one is then replaced. For ROT_YXZ, index
        // 2, the middle axis is x, so a[0] gets the narrower range.
        a[kMiddle[GetParam()]] = middle(random);
        return {a[0], a[1], a[2]};
    }
    // Values in a braced list are evaluated from left to right, so the draws go to x, y and z in a
    // fixed order.
    Veltra::Vec3<float> randomScale() { return {factor(random), factor(random), factor(random)}; }
    Veltra::Vec3<float> randomOffset() { return {offset(random), offset(random), offset(random)}; }
};

TEST_P(TransformRoundTrip, PositiveScalesGiveBackAnglesAndScale) {
    const int order = GetParam();
    for (int i = 0; i < 10000; ++i) {
        const Veltra::Vec3<float> rotation = randomRotation(), scale = randomScale(), translation = randomOffset();
        const Veltra::Matrix<float> m = compose(order, rotation, scale, translation);
        Veltra::Vec3<float> r, s, t;
        decomposeMatrix(m, order, r, s, t);
        SCOPED_TRACE(testing::Message() << "case " << i << " angles " << rotation.x << " " << rotation.y << " "
                                        << rotation.z);
        // The rebuilt matrix is the main check. The angle checks that follow also hold because the
        // scales are positive and the middle angle stays away from a quarter turn.
        expectMatrixNear(compose(order, r, s, t), m, 1e-5f);
        // Angles are compared modulo a full turn: -0.5 may come back as 5.78, and the difference
        // is then 0.
        EXPECT_NEAR(angleDifference(r.x, rotation.x), 0, 1e-4f);
        EXPECT_NEAR(angleDifference(r.y, rotation.y), 0, 1e-4f);
        EXPECT_NEAR(angleDifference(r.z, rotation.z), 0, 1e-4f);
        for (float a : {r.x, r.y, r.z}) {
            // The arc-sine angle may be as low as -pi / 2, and the small margin allows for
            // rounding. The other two are wrapped into 0 up to 2 pi, so these limits fit all
            // three.
            EXPECT_GE(a, -kPi / 2 - 1e-6f);
            EXPECT_LT(a, 2 * kPi);
        }
        expectNear(s, scale, 1e-5f);
        EXPECT_EQ(t, translation);
        // Leaves at the first failing case. HasFailure also sees failed EXPECT checks, which do
        // not stop the loop themselves.
        if (HasFailure()) return;
    }
}

TEST_P(TransformRoundTrip, OneNegativeScaleStillRebuildsTheMatrix) {
    const int order = GetParam();
    for (int i = 0; i < 10000; ++i) {
        Veltra::Vec3<float> scale = randomScale();
        // The pointers let i % 3 choose which factor is negated, so x, y and z take turns over the
        // 10000 cases.
        float* axes[3] = {&scale.x, &scale.y, &scale.z};
        *axes[i % 3] = -*axes[i % 3];
        const Veltra::Matrix<float> m = compose(order, randomRotation(), scale, randomOffset());
        Veltra::Vec3<float> r, s, t;
        decomposeMatrix(m, order, r, s, t);
        SCOPED_TRACE(testing::Message() << "case " << i);
        // Only the matrix is compared. A mirror can be placed on another axis by turning the
        // frame, as when a negative x scale returns as a negative y scale, so the angles and
        // scales put in need not come back.
        expectMatrixNear(compose(order, r, s, t), m, 1e-5f);
        if (HasFailure()) return;
    }
}

// Runs both round-trip tests for the orders 0 to 5; the upper limit of Range is exclusive. A
// seventh order would also need an entry in kMiddle.
INSTANTIATE_TEST_SUITE_P(AllOrders, TransformRoundTrip, ::testing::Range(0, 6));

}  // namespace
