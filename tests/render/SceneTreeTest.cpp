// The scene tree nodes and the shutter positions a mesh leaf prepares in its source's entry.
#include <gtest/gtest.h>

#include <cmath>

#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"
#include "render/scenetree/InstanceListInfo.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "rendertestsupport/FakeSceneSources.h"
#include "testsupport/LogCapture.h"

namespace {

using rendertestsupport::FakeMeshSource;
using scenetree::PositionArray;
using scenetree::PositionKind;
using Vec3f = Veltra::Vec3<float>;

// Each call makes a new array object, even for equal values. Tests that compare array identity
// through get() therefore keep the returned reference and compare against that one.
RefPtr<ConstRefArray<Vec3f>> points(std::initializer_list<Vec3f> values) {
    return makeRef<ConstRefArray<Vec3f>>(values);
}

// The one leaf is placed in the group twice, directly and as the child of a transform, so sums and
// counts show each path separately.
TEST(SceneTreeNodes, GroupIgnoresNullChildrenAndSumsEstimates) {
    auto group = makeRef<scenetree::GroupSceneGraphNode>();
    // A null child is dropped rather than stored, so code walking children after this call meets
    // no null entry for it.
    group->addChild(nullptr);
    EXPECT_TRUE(group->children.empty());
    // The capture has to exist before estimateCount() runs, because the test counts the messages
    // logged during that call.
    testsupport::LogCapture log;
    auto leaf = makeRef<scenetree::MeshSceneGraphNode>(makeRef<FakeMeshSource>(1), 0, 0);
    group->addChild(leaf);
    group->addChild(makeRef<scenetree::TransformSceneGraphNode>(true, leaf));
    // The leaf is reached by two paths, which gives the sum of 2 and also the two log messages
    // expected next.
    EXPECT_EQ(group->estimateCount(), 2u);
    EXPECT_EQ(log.count("TODO: implementation missing (virtual uint64_t MeshSceneGraphNode::estimateCount() const)"),
              2);
    // Three owners: the local variable, the group's child list and the transform's child
    // reference.
    EXPECT_EQ(leaf->refCount(), 3);
}

TEST(SceneTreeNodes, TransformConstructorsAndSamples) {
    // Built without a matrix, the node starts with no transform samples at all rather than with an
    // implicit identity.
    scenetree::TransformSceneGraphNode empty(false, nullptr);
    EXPECT_EQ(empty.kind, scenetree::kTransformNode);
    EXPECT_TRUE(empty.transforms.empty());
    scenetree::Matrix34 m = scenetree::Matrix34::identity();
    // One changed element is enough to tell this matrix from the identity added later, so the
    // check on transforms[0] also proves the order of the samples.
    m.m[0][3] = 2;
    scenetree::TransformSceneGraphNode one(m, true, nullptr);
    // The constructor's matrix is sample 0 and addMatrix appends after it, giving two samples.
    one.addMatrix(scenetree::Matrix34::identity());
    ASSERT_EQ(one.transforms.size(), 2u);
    EXPECT_EQ(one.transforms[0], m);
    // With a null child the estimate is 0, however many transform samples the node has.
    EXPECT_EQ(one.estimateCount(), 0u);
}

// One row of the shutter table. speedCount sizes the speed array and matters just when withSpeed
// is set; expectEnd says whether the leaf must fill the end slot. A row may have speeds and still
// expect no end, as with a shutter of zero length.
struct ShutterCase {
    const char* name;
    float t0, t1;
    bool withSpeed;
    uint64_t speedCount;
    bool expectEnd;
};

class MeshLeafShutter : public ::testing::TestWithParam<ShutterCase> {};

// Builds a single triangle, lets the leaf's constructor fill the source's slots, then compares
// them with positions computed here as vertex + speed * time.
TEST_P(MeshLeafShutter, PreparesStartAndEndPositions) {
    const ShutterCase& c = GetParam();
    auto source = makeRef<FakeMeshSource>(1, c.t0, c.t1);
    const auto vertices = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    source->attributeSet.attribute(Veltra::A_VERTICES).setFloat3Array(vertices);
    source->attributeSet.attribute(Veltra::A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(
        std::initializer_list<int>{3}));
    if (c.withSpeed) {
        // Every speed is the same, with y left at 0 and x and z of opposite sign, so the expected
        // end depends on the index just through the vertex itself.
        std::vector<Vec3f> speeds(c.speedCount, Vec3f{2, 0, -4});
        source->attributeSet.attribute(Veltra::A_POLY_VERTEX_SPEED)
            .setFloat3Array(makeRef<ConstRefArray<Vec3f>>(speeds.data(), speeds.size()));
    }
    // Constructing the leaf is the whole action under test: the constructor writes the start and
    // end positions into the source.
    scenetree::MeshSceneGraphNode leaf(source, 0, 0);
    const PositionArray& start = source->starts[int(PositionKind::PolygonVertices)];
    const PositionArray& end = source->ends[int(PositionKind::PolygonVertices)];
    // Compared by pointer: at the shutter start the slot holds the vertices array itself, not a
    // copy with equal values.
    EXPECT_EQ(start.get(), vertices.get());
    if (!c.expectEnd) {
        EXPECT_FALSE(end);
        return;
    }
    ASSERT_TRUE(end);
    // The end array is as long as the shorter of vertices and speeds: 2 speeds for 3 vertices give
    // 2 end positions, while 5 speeds give 3.
    const uint64_t count = std::min<uint64_t>(3, c.speedCount);
    ASSERT_EQ(end->size(), count);
    // t0 is 0 in every row, so t1 alone is the elapsed time. A row with another t0 would need a
    // different expectation here.
    const float dt = c.t1;
    for (uint64_t i = 0; i < count; ++i) {
        // For t1 = 0.5, vertex 1 at x = 1 ends at 1 + 2 * 0.5 = 2. These values are exact in
        // binary floating point, which is why plain equality works.
        EXPECT_EQ((*end)[i].x, (*vertices)[i].x + 2 * dt);
        // The triangle lies in z = 0, so the expected z is the displacement alone: -4 * 0.5 = -2.
        EXPECT_EQ((*end)[i].z, -4 * dt);
    }
}

// The rows cover a matching speed array, a closed interval, a speed array that is too short or too
// long, and a mesh with no source of motion. The last argument turns the name field into the test
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshLeafShutter,
    ::testing::Values(ShutterCase{"SpeedOverHalfShutter", 0.0f, 0.5f, true, 3, true},
                      ShutterCase{"NoMotionBlur", 0.0f, 0.0f, true, 3, false},
                      ShutterCase{"ShorterSpeedArray", 0.0f, 0.5f, true, 2, true},
                      ShutterCase{"LongerSpeedArray", 0.0f, 0.5f, true, 5, true},
                      ShutterCase{"NoSpeedNoAnimation", 0.0f, 0.5f, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshLeafShutter, SharedEntryIsPreparedOnce) {
    auto source = makeRef<FakeMeshSource>(1, 0.0f, 1.0f);
    const auto prepared = points({{5, 5, 5}});
    // A filled start slot is what a later leaf finds after an earlier one has prepared the entry.
    // Its value differs from the vertices set below, so a second preparation would show as a
    // changed pointer.
    source->starts[int(PositionKind::PolygonVertices)] = prepared;
    source->attributeSet.attribute(Veltra::A_VERTICES).setFloat3Array(points({{0, 0, 0}}));
    scenetree::MeshSceneGraphNode leaf(source, 0, 0);
    EXPECT_EQ(source->starts[int(PositionKind::PolygonVertices)].get(), prepared.get());
    EXPECT_FALSE(source->starts[int(PositionKind::SphereCentres)]);
}

// Runs the same animated triangle with and without constant topology. Start positions are expected
// both ways, end positions just when the topology is declared constant.
TEST(MeshLeafShutter, AnimatedVerticesOfConstantTopologyGiveTheEndPositions) {
    for (const bool constantTopology : {true, false}) {
        auto source = makeRef<FakeMeshSource>(1, 0.0f, 1.0f);
        Veltra::AttributeSet& set = source->attributeSet;
        set.attribute(Veltra::A_VERTICES_PER_POLY)
            .setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
        set.attribute(Veltra::A_CONSTANT_TOPOLOGY).setBool(constantTopology);
        // Element j of sample s at j * 2 + s: the triangle at t = 0, and moved up by 1 at t = 1.
        auto animator = makeRef<Veltra::RegularAnimator>(std::vector<float>{0}, 1.0f, 1.0f);
        animator->setData(points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}), 2,
                          Veltra::ANIMATION_ONCE);
        set.attribute(Veltra::A_VERTICES).setAnimator(animator, 0.0f);
        scenetree::MeshSceneGraphNode leaf(source, 0, 0);
        const PositionArray& start = source->starts[int(PositionKind::PolygonVertices)];
        const PositionArray& end = source->ends[int(PositionKind::PolygonVertices)];
        ASSERT_TRUE(start);
        // Element 1 at sample 0 is at index 1 * 2 + 0 = 2 of the data, which is (1, 0, 0).
        EXPECT_EQ((*start)[1], (Vec3f{1, 0, 0}));
        if (!constantTopology) {
            EXPECT_FALSE(end);
            continue;
        }
        ASSERT_TRUE(end);
        ASSERT_EQ(end->size(), 3u);
        // Element 1 at sample 1 is at index 3, (1, 1, 0), and element 2 at sample 1 is at index 5,
        // (0, 2, 0).
        EXPECT_EQ((*end)[1], (Vec3f{1, 1, 0}));
        EXPECT_EQ((*end)[2], (Vec3f{0, 2, 0}));
    }
}

TEST(PositionsAtTime, NaNTimeGivesNone) {
    FakeMeshSource source(1);
    source.attributeSet.attribute(Veltra::A_SPHERE_CENTERS).setFloat3Array(points({{1, 2, 3}}));
    // The call at time 0 shows that the attribute is readable, so the empty result below comes
    // from the NaN time alone.
    EXPECT_TRUE(scenetree::positionsAtTime(source, Veltra::A_SPHERE_CENTERS, Veltra::A_SPHERE_CENTERS,
                                           Veltra::A_SPHERE_SPEED, 0.0f));
    EXPECT_FALSE(scenetree::positionsAtTime(source, Veltra::A_SPHERE_CENTERS, Veltra::A_SPHERE_CENTERS,
                                            Veltra::A_SPHERE_SPEED, std::nanf("")));
}

TEST(InstanceLists, ClearEmptiesEverythingAndReleasesRecords) {
    scenetree::InstanceListInfo lists;
    auto source = makeRef<FakeMeshSource>(4);
    auto mesh = makeRef<RefVector<int>>();
    // The record is keyed by the source and holds the mesh, so the table keeps both alive until it
    // is cleared.
    lists.meshes[source].mesh = mesh;
    lists.meshInstances.push_back({});
    // Set to true first, so that clear() has a flag to put back.
    lists.singleMesh = true;
    lists.volumeInstances.push_back({});
    lists.clear();
    EXPECT_FALSE(lists.singleMesh);
    EXPECT_TRUE(lists.meshes.empty() && lists.meshInstances.empty() && lists.volumeInstances.empty());
    // A count of 1 means that just the local variable still holds the object, so clear() released
    // the record's mesh and, below, the key's source.
    EXPECT_EQ(mesh->refCount(), 1);
    EXPECT_EQ(source->refCount(), 1);
}

}  // namespace
