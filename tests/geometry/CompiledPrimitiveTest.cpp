// Boxes and plane splits of the compiled primitives, with exact expected floats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HierarchyFixtures.h"
#include "geometry/CompiledPrimitive.h"

using namespace geometry;

namespace {

using hierarchytest::box3;

// The comparison is exact, without a tolerance, so expected boxes have to use values that the
// float arithmetic reaches exactly. Empty boxes are compared the same way, by their stored
// corners.
void expectBox(const Box3& actual, const Box3& expected, const std::string& what) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(actual.min[a], expected.min[a]) << what << " min " << a;
        EXPECT_EQ(actual.max[a], expected.max[a]) << what << " max " << a;
    }
}

const Box3 kEmpty = Box3::empty();

struct SplitCase {
    const char* name;
    // Does not own the primitive. The table points at locals of the test, which have to outlive
    // the loop over the cases.
    const CompiledPrimitive<3u>* primitive;
    unsigned axis;
    float position;
    Box3 left;
    Box3 right;
};

}  // namespace

TEST(CompiledPrimitiveSplit, CaseTable) {
    // The edge from (2, 0) to (0, 2) meets the plane x = 1 at y = 1, so the right part is only 1
    // high while the left part keeps the full height of 2.
    const CompiledTriangle straddling(0, {0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    const CompiledTriangle vertexOnPlane(0, {1, 0, 0}, {2, 0, 0}, {2, 1, 0});
    // The vertex at x = 1 counts as right, which gives the right side a box of a single point. The
    // edges reaching it from the left still stretch the left box to the plane.
    const CompiledTriangle edgeEndingOnPlane(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const CompiledTriangle whollyLeft(0, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
    // At either time key the triangle lies on one side of x = 1. Only the paths of its vertices
    // from open to close cross the plane, so a split that looked at the triangle's edges alone
    // would miss the crossing.
    const Vec3f open[3] = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
    const Vec3f close[3] = {{2, 0, 0}, {2.5f, 0, 0}, {2, 0.5f, 0}};
    const CompiledTriangle moving(0, open, close);
    // These are the points of straddling and vertexOnPlane, so the still triangle has to give the
    // same boxes as the ordinary one.
    const Vec3f acrossPoints[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, onPlanePoints[3] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    const CompiledStillTriangle stillAcross(0, acrossPoints), stillOnPlane(0, onPlanePoints);
    // Both shells are flat, at z = 0 and z = 1. A cut at 0.5 meets just the edges joining them,
    // and both halves keep the full extent in x and y.
    const Vec3f lower[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vec3f upper[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const CompiledDisplacementTriangle prism(0, lower, upper);
    // The larger radius, 0.5, pads both ends, so y runs from -0.5 to 2.5. The segment itself stays
    // at x = 0, but its padding reaches past the plane at 0.25 and both sides get a box.
    const CompiledHairSegment parallelHair(0, 0.5f, 0.25f, {{0, 0, 0}, {0, 2, 0}});
    // The left piece ends at x = 1. Padding it by 0.25 would give 1.25, so the box has to be
    // clipped to the plane after it is padded.
    const CompiledHairSegment crossingHair(0, 0.25f, 0.25f, {{0, 0, 0}, {2, 0, 0}});
    // The sphere spans 1 to 3 in x. Planes at exactly 1 and 3 only touch it, and the side beyond
    // the touching point has to stay empty rather than get a flat box.
    const CompiledSphere sphere(0, {2, 0, 0}, 1, 0, 0, {0, 0});

    const SplitCase cases[] = {
        {"triangle across the plane", &straddling, 0, 1, box3(0, 0, 0, 1, 2, 0), box3(1, 0, 0, 2, 1, 0)},
        {"vertex on the plane goes right only", &vertexOnPlane, 0, 1, kEmpty, box3(1, 0, 0, 2, 1, 0)},
        {"edge ending on the plane", &edgeEndingOnPlane, 0, 1, box3(0, 0, 0, 1, 1, 0), box3(1, 0, 0, 1, 0, 0)},
        {"triangle wholly left", &whollyLeft, 0, 1, box3(0, 0, 0, 0.5f, 0.5f, 0), kEmpty},
        {"still triangle across the plane", &stillAcross, 0, 1, box3(0, 0, 0, 1, 2, 0), box3(1, 0, 0, 2, 1, 0)},
        {"still triangle's vertex on the plane goes right only", &stillOnPlane, 0, 1, kEmpty,
         box3(1, 0, 0, 2, 1, 0)},
        {"moving triangle crosses by its motion paths", &moving, 0, 1, box3(0, 0, 0, 1, 0.5f, 0),
         box3(1, 0, 0, 2.5f, 0.5f, 0)},
        {"prism cut between its shells", &prism, 2, 0.5f, box3(0, 0, 0, 1, 1, 0.5f), box3(0, 0, 0.5f, 1, 1, 1)},
        {"hair parallel to the plane within its margin", &parallelHair, 0, 0.25f,
         box3(-0.5f, -0.5f, -0.5f, 0.25f, 2.5f, 0.5f), box3(0.25f, -0.5f, -0.5f, 0.5f, 2.5f, 0.5f)},
        {"hair crossing the plane", &crossingHair, 0, 1, box3(-0.25f, -0.25f, -0.25f, 1, 0.25f, 0.25f),
         box3(1, -0.25f, -0.25f, 2.25f, 0.25f, 0.25f)},
        {"sphere wholly at or above the plane", &sphere, 0, 1, kEmpty, box3(1, -1, -1, 3, 1, 1)},
        {"sphere wholly below the plane", &sphere, 0, 3, box3(1, -1, -1, 3, 1, 1), kEmpty},
        {"sphere cut", &sphere, 0, 2, box3(1, -1, -1, 2, 1, 1), box3(2, -1, -1, 3, 1, 1)},
    };
    for (const SplitCase& c : cases) {
        Box3 left, right;
        c.primitive->splitBounds(c.axis, c.position, left, right);
        expectBox(left, c.left, std::string(c.name) + " left");
        expectBox(right, c.right, std::string(c.name) + " right");
    }
}

TEST(CompiledPrimitiveSplit, UvTriangle) {
    // The same shape as the straddling triangle above, in two dimensions: the slanted edge crosses
    // at (1, 1), so the right part reaches a height of 1.
    const auto triangle = CompiledUvTriangle::make(4, {0, 0}, {2, 0}, {0, 2});
    ASSERT_TRUE(triangle.has_value());
    Box2 left, right;
    triangle->splitBounds(0, 1, left, right);
    EXPECT_EQ(left.min[0], 0.0f);
    EXPECT_EQ(left.max[0], 1.0f);
    EXPECT_EQ(left.max[1], 2.0f);
    EXPECT_EQ(right.min[0], 1.0f);
    EXPECT_EQ(right.max[0], 2.0f);
    EXPECT_EQ(right.min[1], 0.0f);
    EXPECT_EQ(right.max[1], 1.0f);
}

TEST(CompiledPrimitiveBounds, CoverEveryTimeKey) {
    Box3 box;
    const CompiledSphere still(0, {1, 2, 3}, 0.5f, 0, 0, {0, 0});
    EXPECT_FALSE(still.isMoving());
    still.bounds(box);
    expectBox(box, box3(0.5f, 1.5f, 2.5f, 1.5f, 2.5f, 3.5f), "static sphere");
    const CompiledSphere movingSphere(0, {1, 2, 3}, 0.5f, 0, 0, {0, 0}, {4, 2, 3});
    EXPECT_TRUE(movingSphere.isMoving());
    movingSphere.bounds(box);
    expectBox(box, box3(0.5f, 1.5f, 2.5f, 4.5f, 2.5f, 3.5f), "moving sphere");
    // The last factor is the squared radius, 0.5 * 0.5.
    EXPECT_FLOAT_EQ(still.area(), 4.0f * 3.14159265f * 0.25f);

    const Vec3f open[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vec3f close[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    CompiledTriangle(0, open, close).bounds(box);
    expectBox(box, box3(0, 0, 0, 1, 1, 5), "moving triangle");
    // The box still holds z from 0 to 5 from the moving triangle. Expecting 5 to 5 shows that
    // bounds replaces the box and does not grow it.
    CompiledStillTriangle(0, close).bounds(box);
    expectBox(box, box3(0, 0, 5, 1, 1, 5), "still triangle");

    CompiledHairSegment(0, 0.25f, 0.5f, {{0, 0, 0}, {1, 0, 0}}).bounds(box);
    expectBox(box, box3(-0.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f), "hair");
    // The keys lie at y = 0 and y = 3, and padding by 0.25 gives -0.25 to 3.25.
    CompiledHairSegment(0, 0.25f, 0.25f, {{0, 0, 0}, {1, 0, 0}}, {{0, 3, 0}, {1, 3, 0}}).bounds(box);
    expectBox(box, box3(-0.25f, -0.25f, -0.25f, 1.25f, 3.25f, 0.25f), "moving hair");
}

TEST(CompiledPrimitiveBounds, UvTriangleNeedsSignedArea) {
    // Collinear points and, below, two equal points both have zero area, and make returns no
    // triangle for them.
    EXPECT_FALSE(CompiledUvTriangle::make(0, {0, 0}, {1, 1}, {2, 2}).has_value());
    EXPECT_FALSE(CompiledUvTriangle::make(0, {1, 1}, {1, 1}, {0, 3}).has_value());
    // This order of corners has a signed area of -0.5. A negative area is accepted; zero is what
    // make refuses.
    const auto clockwise = CompiledUvTriangle::make(7, {0, 0}, {0, 1}, {1, 0});
    ASSERT_TRUE(clockwise.has_value());
    EXPECT_EQ(clockwise->reference(), 7u);
    Box2 box;
    clockwise->bounds(box);
    EXPECT_EQ(box.max[0], 1.0f);
    EXPECT_EQ(box.max[1], 1.0f);
}
