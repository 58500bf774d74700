// The volume tables of a compile pass: the default hierarchy without volumes, one record and one voxel copy
// per distinct source, instance records and their inverse, offsets of a second source, the volume
// hierarchy's appended nodes and ids, volumes left out, large arrays, and repeat passes against a held
// snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "MeshFixtures.h"
#include "geometry/GeometryCompiler.h"
#include "rendertestsupport/FakeSceneSources.h"
#include "testsupport/LogCapture.h"

namespace {

using rendertestsupport::FakeVolumeSource;
using scenetree::GroupSceneGraphNode;
using scenetree::Matrix34;
using scenetree::SceneGraphNode;
using scenetree::TransformSceneGraphNode;
using scenetree::VolumeSceneGraphNode;
using devicedata::BxhNode3;
using Record = devicedata::VolumeInstanceRecord;
using Vec4f = Veltra::Vec4<float>;
using meshfixtures::contents;
using meshfixtures::group;

// The matrix sits on a transform node above the volume node, so several calls may share one source
// and still differ in matrix, material and layer.
RefPtr<SceneGraphNode> volumeAt(const Matrix34& m, const RefPtr<FakeVolumeSource>& source, uint32_t material = 0,
                                uint32_t layer = 0) {
    return makeRef<TransformSceneGraphNode>(m, true, makeRef<VolumeSceneGraphNode>(source, material, layer));
}

// Compiler, output and cancel flag outlive a run, so a test can swap compiler.root and run again
// on the state the previous pass left.
struct VolumePass {
    explicit VolumePass(RefPtr<SceneGraphNode> root, uint64_t level = 1) : compiler(std::move(root), 1, level) {}
    // Storing happens only after a finished compile. Otherwise out keeps the tables of the
    // previous pass, so callers assert the result before reading them.
    bool run() {
        geometry::compileSceneGeometry(compiler, &cancel, nullptr);
        if (compiler.compiled) geometry::storeCompiledGeometry(compiler, out);
        return compiler.compiled;
    }
    geometry::GeometryCompiler compiler;
    GeometryData out;
    bool cancel = false;
};

// The table is an array of float4 entries, seven to an instance. The byte copy relies on a Record
// being exactly as large as its entries; 21 entries give three records.
std::vector<Record> instanceRecords(const GeometryData& out) {
    const auto floats = contents(out.volumeInstanceMatrices);
    std::vector<Record> records(floats.size() / devicedata::kVolumeInstanceFloat4);
    std::memcpy(records.data(), floats.data(), records.size() * sizeof(Record));
    return records;
}

// Turns by 0.5 radians about z, scales x and y by 2 and z by 3. The scaling makes the inverse
// differ from the transpose, so a test using this matrix tells the two apart.
Matrix34 volumeRotatedScaled() {
    Matrix34 m = meshfixtures::translation(-3, 2, 10);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    m.m[0][0] = 2 * c, m.m[0][1] = -2 * s, m.m[1][0] = 2 * s, m.m[1][1] = 2 * c, m.m[2][2] = 3;
    return m;
}

// Every reference of the builder's nodes stays inside them, and their leaf references name each leaf
// position once.
void expectHierarchyReachesEveryPosition(const std::vector<BxhNode3>& nodes, size_t builderNodes, size_t positions) {
    // A multiset keeps duplicates, so a leaf position named twice shows up as a count of 2.
    std::multiset<int32_t> leaves;
    for (size_t n = 0; n < builderNodes; ++n)
        for (int i = 0; i < 2; ++i) {
            // A non-negative reference is a node offset counted in units of kNodeUnits per node. A
            // negative one is the complement of a leaf position: -1 names position 0 and -3 names
            // position 2.
            const int32_t r = nodes[n].child[i];
            if (r >= 0) {
                EXPECT_LT(size_t(r / BxhNode3::kNodeUnits), builderNodes);
            } else if (!(n == 0 && builderNodes == 1 && i == 1)) {
                // The second child is not counted when the builder made a single node, since a
                // hierarchy over one position has only one leaf to name.
                leaves.insert(~r);
            }
        }
    // Equal totals, together with a count of one for each position, leave no room for a position
    // outside the range.
    ASSERT_EQ(leaves.size(), positions);
    for (size_t k = 0; k < positions; ++k) EXPECT_EQ(leaves.count(int32_t(k)), 1u);
}

// ---------------------------------------------------------------------------------------------------------

TEST(VolumeTables, NoVolumeGivesOneDefaultNodeAndEmptyTablesAlsoAfterAPassWithVolumes) {
    // The first pass fills the tables, so the empty pass below has to replace real contents and
    // not merely leave fresh tables untouched.
    VolumePass pass(volumeAt(Matrix34::identity(), makeRef<FakeVolumeSource>(1)));
    ASSERT_TRUE(pass.run());
    ASSERT_EQ(contents(pass.out.volumeInstanceMatrices).size(), 7u);

    pass.compiler.root = group({});
    ASSERT_TRUE(pass.run());
    const auto nodes = contents(pass.out.volumeHierarchyNodes);
    ASSERT_EQ(nodes.size(), 1u);
    BxhNode3 expected;
    std::memset(&expected.childBounds, 0, sizeof expected.childBounds);
    // Both children hold the largest positive int32. A leaf reference would be negative, so
    // neither child can be taken for an instance.
    expected.child[0] = expected.child[1] = 0x7FFFFFFF;
    expected.instanceOffset = -1;
    expected.motionFlag = 0;
    // Comparing bytes pins the bounds to positive zero; a -0.0f would fail here although it
    // compares equal as a float.
    EXPECT_EQ(std::memcmp(&nodes[0], &expected, sizeof(BxhNode3)), 0);
    EXPECT_TRUE(contents(pass.out.volumeHierarchyIds).empty());
    EXPECT_TRUE(contents(pass.out.voxelLeaves).empty());
    EXPECT_TRUE(contents(pass.out.voxelNodes).empty());
    EXPECT_TRUE(contents(pass.out.volumes).empty());
    EXPECT_TRUE(contents(pass.out.volumeInstanceMatrices).empty());
    EXPECT_EQ(pass.out.voxelCount, 0u);
}

TEST(VolumeTables, OneSourceWithThreeInstancesSharesOneRecordAndOneVoxelCopy) {
    auto source = makeRef<FakeVolumeSource>(5, Veltra::Vec3<int>{8, 8, 8}, 2.5f);
    source->attributeSet.attribute(Veltra::A_VOLUME_EMISSION_SCALE).setFloat(3.0f);
    const Matrix34 moved = meshfixtures::translation(10, 20, 30);
    VolumePass pass(group({volumeAt(moved, source, 3, 4), volumeAt(Matrix34::identity(), source, 5, 6),
                     volumeAt(volumeRotatedScaled(), source, 7, 8)}));
    ASSERT_TRUE(pass.run());

    const auto volumes = contents(pass.out.volumes);
    ASSERT_EQ(volumes.size(), 1u);
    // Reading the record as raw words pins its memory layout: the resolution starts at word 0 and
    // the channel layout is word 4.
    uint32_t words[8];
    std::memcpy(words, &volumes[0], sizeof words);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[2], 8u);
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(words[4], 0x10000003u);
    // The scales are half floats: 0x4200 is 1.5 * 2 = 3.0, the attribute set above, and 0x3C00 is
    // 1.0.
    EXPECT_EQ(volumes[0].emissionScale, 0x4200u);
    EXPECT_EQ(volumes[0].absorptionScale, 0x3C00u);
    // Float 0 is the shared zero voxel, so the source's uniform value lands at float 1, which the
    // reference 0x40000001 below addresses.
    EXPECT_EQ(contents(pass.out.voxelLeaves), (std::vector<float>{0.0f, 2.5f}));
    EXPECT_EQ(contents(pass.out.voxelNodes),
              (std::vector<uint32_t>{5, 5, 5, 1, 0x10000003, 0, 0, 0, 0x40000001}));
    // 8 * 8 * 8 voxels are counted once per source, not once per instance.
    EXPECT_EQ(pass.out.voxelCount, 512u);

    const auto records = instanceRecords(pass.out);
    ASSERT_EQ(records.size(), 3u);
    const auto& instances = pass.compiler.instances.volumeInstances;
    for (size_t k = 0; k < 3; ++k) {
        // Offsets count float4 entries, not instances: 0, 7 and 14.
        EXPECT_EQ(instances[k].tableOffset, int32_t(7 * k));
        EXPECT_EQ(records[k].volumeIndex, 0u);
        EXPECT_EQ(records[k].leafOffset, 0u);
        EXPECT_EQ(records[k].materialMapIndex, 3u + 2 * k);
        EXPECT_EQ(records[k].objectLayerIndex, 4u + 2 * k);
    }
    // The translation is stored negated, so a reader adds it to a world point before applying the
    // inverse.
    EXPECT_EQ(records[0].negatedTranslation[0], -10.0f);
    EXPECT_EQ(records[0].negatedTranslation[1], -20.0f);
    EXPECT_EQ(records[0].negatedTranslation[2], -30.0f);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The inverse must be bitwise exact for the identity, which also rules out negative zeros off
    // the diagonal.
    EXPECT_EQ(std::memcmp(records[0].inverse, identity, sizeof identity), 0);
    EXPECT_EQ(std::memcmp(records[0].matrix, &moved.m[0][0], sizeof records[0].matrix), 0);

    // The stored inverse takes a world point back to voxel space.
    const Matrix34 m = volumeRotatedScaled();
    const float q[3] = {1.5f, -2.0f, 7.0f};
    float p[3];
    for (int r = 0; r < 3; ++r) p[r] = m.m[r][0] * q[0] + m.m[r][1] * q[1] + m.m[r][2] * q[2] + m.m[r][3];
    for (int r = 0; r < 3; ++r) {
        float back = 0;
        // The order matters: the translation is removed first, then row r of the row-major inverse
        // is applied.
        for (int c = 0; c < 3; ++c) back += records[2].inverse[3 * r + c] * (p[c] + records[2].negatedTranslation[c]);
        EXPECT_NEAR(back, q[r], 1e-4f);
    }

    const auto nodes = contents(pass.out.volumeHierarchyNodes);
    const auto ids = contents(pass.out.volumeHierarchyIds);
    ASSERT_EQ(ids.size(), 3u);
    // The ids are table offsets. They are compared as a set because the hierarchy may put the
    // instances in any order.
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()), (std::set<uint32_t>{0, 7, 14}));
    // At least one builder node must precede the three appended ones, or the subtraction below
    // would give zero or wrap.
    ASSERT_GT(nodes.size(), 3u);
    const size_t builderNodes = nodes.size() - 3;
    expectHierarchyReachesEveryPosition(nodes, builderNodes, 3);
    for (size_t k = 0; k < 3; ++k) {
        const BxhNode3& appended = nodes[builderNodes + k];
        EXPECT_EQ(appended.child[0], -1);
        EXPECT_EQ(appended.child[1], -1);
        // Appended node k belongs to leaf position k, so it must carry the offset that the id
        // table holds at that position.
        EXPECT_EQ(appended.instanceOffset, int32_t(ids[k]));
        EXPECT_EQ(appended.motionFlag, 0);
    }
    // Entries 0 to 2 are the minimum and 3 to 5 the maximum. The instance moved by (10, 20, 30)
    // spans 8 voxels, so it reaches x = 18 and z = 38.
    EXPECT_GE(pass.out.bounds[3], 18.0f);
    EXPECT_GE(pass.out.bounds[5], 38.0f);
    EXPECT_LE(pass.out.bounds[0], 0.0f);
    EXPECT_TRUE(pass.compiler.volumeBoxes.empty());
}

TEST(VolumeTables, OneInstanceGivesTheFallbackNodeAndOneAppendedNode) {
    VolumePass pass(volumeAt(meshfixtures::translation(1, 0, 0), makeRef<FakeVolumeSource>(1)));
    ASSERT_TRUE(pass.run());
    const auto nodes = contents(pass.out.volumeHierarchyNodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].child[0], -1);
    // The 8-voxel grid moved by 1 along x ends at 1 + 8 = 9.
    EXPECT_EQ(nodes[0].childBounds[0].max[0], 9.0f);
    EXPECT_EQ(nodes[1].instanceOffset, 0);
    EXPECT_EQ(contents(pass.out.volumeHierarchyIds), (std::vector<uint32_t>{0}));
}

TEST(VolumeTables, ASecondSourceStartsAtTheFirstOnesSizes) {
    // Records follow the source ids; instance records follow the walk.
    auto later = makeRef<FakeVolumeSource>(9, Veltra::Vec3<int>{4, 4, 4}, 6.0f);
    auto earlier = makeRef<FakeVolumeSource>(2);
    // Two root entries of four words follow the 5-word header, 13 words in all. They refer to
    // floats 1 and 2 as uniform values.
    std::vector<int> nodes = {5, 5, 5, 2, 0x10000003, 0, 0, 0, 0x40000001, 1, 0, 0, 0x40000002};
    earlier->setVoxels(nodes, {0.0f, 1.0f, 2.0f});
    VolumePass pass(group({volumeAt(Matrix34::identity(), later), volumeAt(Matrix34::identity(), earlier)}));
    ASSERT_TRUE(pass.run());

    const auto volumes = contents(pass.out.volumes);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].nodeOffset, 0u);
    EXPECT_EQ(volumes[1].nodeOffset, 13u);
    EXPECT_EQ(volumes[1].resolution[0], 4u);
    const auto records = instanceRecords(pass.out);
    ASSERT_EQ(records.size(), 2u);
    // The walk meets source 9 first, but source 2 has the lower id and takes record 0, so this
    // instance points to record 1.
    EXPECT_EQ(records[0].volumeIndex, 1u);
    EXPECT_EQ(records[0].leafOffset, 3u);
    EXPECT_EQ(records[1].volumeIndex, 0u);
    EXPECT_EQ(records[1].leafOffset, 0u);
    const auto leaves = contents(pass.out.voxelLeaves);
    ASSERT_EQ(leaves.size(), 5u);
    EXPECT_EQ(leaves[3 + 1], 6.0f);
    const auto words = contents(pass.out.voxelNodes);
    ASSERT_EQ(words.size(), 22u);
    // References are copied unchanged: this one still counts from its own source's first float. A
    // reader has to add the leaf offset, 3 + 1 = 4, to find 6.0.
    EXPECT_EQ(words[13 + 8], 0x40000001u);
    EXPECT_EQ(pass.out.voxelCount, 512u + 64u);
}

TEST(VolumeTables, AnInvalidSourceIsLeftOutOfThePass) {
    // One zero dimension is enough for the source to be refused.
    auto bad = makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{64, 0, 64});
    auto good = makeRef<FakeVolumeSource>(2);
    testsupport::LogCapture log;
    VolumePass pass(group({volumeAt(Matrix34::identity(), bad), volumeAt(Matrix34::identity(), good)}));
    ASSERT_TRUE(pass.run());
    EXPECT_TRUE(log.contains("This source has an invalid resolution!"));
    EXPECT_EQ(contents(pass.out.volumes).size(), 1u);
    EXPECT_EQ(instanceRecords(pass.out).size(), 1u);
    EXPECT_EQ(contents(pass.out.voxelLeaves).size(), 2u);
    EXPECT_FALSE(bad->volume);
}

TEST(VolumeTables, RepeatPassReusesTheCompiledVolumeAndLeavesAHeldSnapshotAlone) {
    auto source = makeRef<FakeVolumeSource>(1);
    auto root = group({volumeAt(meshfixtures::translation(1, 2, 3), source)});
    VolumePass first(root, 1);
    ASSERT_TRUE(first.run());
    // The copy is taken between the passes, so the second pass must not write into table storage
    // the copy still refers to.
    const GeometryData held = first.out;
    const auto heldRecords = instanceRecords(held);

    auto other = makeRef<FakeVolumeSource>(2, Veltra::Vec3<int>{2, 2, 2}, 9.0f);
    first.compiler.root = group({volumeAt(Matrix34::identity(), other), volumeAt(Matrix34::identity(), source)});
    first.compiler.changeLevel = 2;
    ASSERT_TRUE(first.run());
    // Version 1 after a pass at level 2 shows that the unchanged source was not compiled again.
    EXPECT_EQ(static_cast<geometry::Volume*>(source->volume.get())->version, 1u);
    EXPECT_EQ(instanceRecords(held).size(), 1u);
    EXPECT_EQ(std::memcmp(instanceRecords(held).data(), heldRecords.data(), sizeof(Record)), 0);
    EXPECT_EQ(contents(held.voxelLeaves).size(), 2u);
    // Two sources with a zero voxel and one value each give four floats, while the held copy keeps
    // its two.
    EXPECT_EQ(contents(first.out.voxelLeaves).size(), 4u);
    EXPECT_EQ(first.out.volumes.stamp, 2u);
    EXPECT_EQ(held.volumes.stamp, 1u);
}

TEST(VolumeTables, LargeVoxelArraysAreConcatenatedWordForWord) {
    // More floats than one chunk of the side-by-side copy; the floats behind the zero voxel are unreferenced.
    std::vector<float> big(700001);
    // The pattern repeats only every 9973 floats, so a piece copied to the wrong place shows up
    // unless it is shifted by a multiple of that.
    for (size_t i = 0; i < big.size(); ++i) big[i] = float(i % 9973) + 0.25f;
    big[0] = 0.0f;
    auto first = makeRef<FakeVolumeSource>(1);
    first->setVoxels({5, 5, 5, 1, 0x10000003, 0, 0, 0, 0x40000001}, big);
    auto second = makeRef<FakeVolumeSource>(2, Veltra::Vec3<int>{8, 8, 8}, 4.0f);
    VolumePass pass(group({volumeAt(Matrix34::identity(), first), volumeAt(Matrix34::identity(), second)}));
    ASSERT_TRUE(pass.run());
    const auto leaves = contents(pass.out.voxelLeaves);
    ASSERT_EQ(leaves.size(), big.size() + 2);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), leaves.begin()));
    EXPECT_EQ(leaves[big.size() + 1], 4.0f);
}

}  // namespace
