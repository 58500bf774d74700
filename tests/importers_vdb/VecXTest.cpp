// The multi-channel value type: exact equality, the component ordering, the arithmetic and the approximate
// equality that OpenVDB's background change and pruning use.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "vdb/VecX.h"

namespace {

using V4 = vdb::VecX<4, float>;

V4 v4(float a, float b, float c, float d) {
    V4 v;
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = d;
    return v;
}

TEST(VecX, StartsAtZeroAndHoldsOnlyItsFloats) {
    static_assert(sizeof(vdb::VecX<4, float>) == 4 * sizeof(float));
    static_assert(sizeof(vdb::VecX<6, float>) == 6 * sizeof(float));
    const vdb::VecX<6, float> zero;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(zero[k], 0.0f);
    EXPECT_TRUE((openvdb::zeroVal<vdb::VecX<5, float>>() == vdb::VecX<5, float>()));
}

TEST(VecX, EqualityIsExactPerComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(v4(0, 0, 0, 0) == v4(-0.0f, 0, 0, 0));
    EXPECT_FALSE(v4(1, 2, 3, 4) == v4(1, 2, 3, 5));
    EXPECT_TRUE(v4(1, 2, 3, 4) != v4(1, 2, 3, 5));
    const V4 withNan = v4(1, nan, 3, 4);
    EXPECT_FALSE(withNan == withNan);
    EXPECT_TRUE(withNan != withNan);
    EXPECT_FALSE(openvdb::math::isExactlyEqual(withNan, withNan));
    EXPECT_TRUE(openvdb::math::isExactlyEqual(v4(0, 0, 0, 0), v4(-0.0f, 0, 0, 0)));
}

TEST(VecX, OrderingIsDecidedByTheFirstDifferingComponent) {
    struct Case {
        V4 a, b;
        bool less;
    };
    const Case cases[] = {
        {v4(1, 2, 3, 4), v4(1, 2, 3, 5), true},   // the last component decides
        {v4(1, 5, 0, 0), v4(2, 0, 0, 0), true},   // component 0 decides
        {v4(2, 0, 0, 0), v4(1, 5, 0, 0), false},
        {v4(1, 2, 3, 4), v4(1, 2, 3, 4), false},
        {v4(-0.0f, 1, 0, 0), v4(0, 2, 0, 0), true},  // -0.0 and 0.0 are equal, component 1 decides
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a << " < " << c.b;
        EXPECT_EQ(c.b > c.a, c.less) << c.b << " > " << c.a;
    }
}

TEST(VecX, ArithmeticIsPerComponent) {
    EXPECT_EQ(vdb::abs(v4(-1, 2, -3, 0)), v4(1, 2, 3, 0));
    EXPECT_EQ(openvdb::math::Abs(v4(-1, 2, -3, 0)), v4(1, 2, 3, 0));
    EXPECT_EQ(-v4(1, -2, 0, 4), v4(-1, 2, 0, -4));
    EXPECT_EQ(v4(1, 2, 3, 4) + v4(10, 20, 30, 40), v4(11, 22, 33, 44));
    EXPECT_EQ(v4(1, 2, 3, 4) - v4(4, 3, 2, 1), v4(-3, -1, 1, 3));
    EXPECT_EQ(v4(1, 2, 3, 4) + 0.5f, v4(1.5f, 2.5f, 3.5f, 4.5f));
    std::ostringstream text;
    text << v4(1, 2.5f, -3, 0);
    EXPECT_EQ(text.str(), "[1, 2.5, -3, 0]");
}

// Every component must be within its tolerance: a small difference in component 0 does not hide a large one in
// a later component.
TEST(VecX, ApproximateEqualityHoldsInEveryComponent) {
    const V4 tolerance = v4(0.1f, 0.1f, 0.1f, 0.1f);
    EXPECT_TRUE(openvdb::math::isApproxEqual(v4(1, 2, 3, 4), v4(1.05f, 1.95f, 3, 4.1f), tolerance));
    EXPECT_FALSE(openvdb::math::isApproxEqual(v4(0, 100, 0, 0), v4(0.05f, 0, 0, 0), tolerance));
    EXPECT_FALSE(openvdb::math::isApproxEqual(v4(0, 0, 0, 0), v4(0, 0, 0, 0.2f), tolerance));
    // Without a tolerance only equal values are approximately equal.
    EXPECT_TRUE(openvdb::math::isApproxEqual(v4(1, 2, 3, 4), v4(1, 2, 3, 4)));
    EXPECT_FALSE(openvdb::math::isApproxEqual(v4(1, 2, 3, 4), v4(1, 2, 3, 4.001f)));
}

}  // namespace
