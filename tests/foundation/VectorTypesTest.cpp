// Vector and matrix value types: layout, identity, comparison and arithmetic.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/VectorTypes.h"

namespace {

using namespace Veltra;

// Pins the matrix to twelve packed floats, row after row with the translation in the fourth
// column, and checks the vector operators by value, partly at compile time.
TEST(VectorTypesTest, MatrixIdentityIsRowMajorThreeByFour) {
    constexpr Matrix<float> id = Matrix<float>::identity();
    const float expected[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(&id, expected, sizeof expected), 0);
    Matrix<float> moved = id;
    moved.m[0][3] = 5;  // translation x
    EXPECT_NE(moved, id);
    // Row 0 comes first, so [0][3] is float 3 of the object; column-major storage would put it at
    // index 9.
    EXPECT_EQ(moved.m[0][3], reinterpret_cast<const float*>(&moved)[3]);
}

TEST(VectorTypesTest, ComparisonAndArithmetic) {
    static_assert(Vec2<int>{1, 2} + Vec2<int>{3, 4} == Vec2<int>{4, 6});
    static_assert(Vec3<int>{1, 2, 3} - Vec3<int>{1, 1, 1} == Vec3<int>{0, 1, 2});
    static_assert(-Vec4<int>{1, 2, 3, 4} == Vec4<int>{-1, -2, -3, -4});
    EXPECT_EQ((Vec3<float>{1, 2, 3} * 2.0f), (Vec3<float>{2, 4, 6}));
    EXPECT_EQ((0.5f * Vec4<float>{2, 4, 6, 8}), (Vec4<float>{1, 2, 3, 4}));
    // These pairs differ only in the last component, so a comparison that skips it fails.
    EXPECT_NE((Vec2<float>{1, 2}), (Vec2<float>{1, 3}));
    EXPECT_NE((Vec4<int>{1, 2, 3, 4}), (Vec4<int>{1, 2, 3, 5}));
}

}  // namespace
