// The scene geometry compiler: path choice, the empty scene, merged tables and instance blocks, the scene
// walk (singular transforms, motion resampling, world placement, dropped meshes), repeat passes and
// cancellation, and a traversal of the merged tables against brute force.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "MeshFixtures.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/traversal/RayOffset.h"
#include "geometry/traversal/SceneTraversal.h"
#include "geometry/traversal/WideHierarchy.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace meshfixtures;
using geometry::GeometryCompiler;
using scenetree::GroupSceneGraphNode;
using scenetree::Matrix34;
using scenetree::MeshSceneGraphNode;
using scenetree::SceneGraphNode;
using scenetree::TransformSceneGraphNode;
using devicedata::BxhNode3;
using Vec4f = Veltra::Vec4<float>;

// Builds a mesh node with a material map index and a layer index. Handing the same source to
// several leaves gives several instances that share one mesh record.
RefPtr<SceneGraphNode> leaf(const RefPtr<rendertestsupport::FakeMeshSource>& source, uint32_t material = 0,
                            uint32_t layer = 0) {
    return makeRef<MeshSceneGraphNode>(source, material, layer);
}

// With compose on, m is applied after the child's own transforms and before those above it. With
// compose off, the child ignores the transforms above this node and m places it in world space.
RefPtr<SceneGraphNode> under(const Matrix34& m, RefPtr<SceneGraphNode> child, bool compose = true) {
    return makeRef<TransformSceneGraphNode>(m, compose, std::move(child));
}

// One compilation of a scene graph together with its output and cancel flag. The compiler lives as
// long as the Pass, so a cancelled run can be followed by another run() on the same state.
struct Pass {
    explicit Pass(RefPtr<SceneGraphNode> root, uint64_t level = 1, uint32_t materials = 2)
        : compiler(std::move(root), materials, level) {}
    // The output is written only after a completed compilation. When a first run is cancelled, out
    // stays default constructed and the return value is false.
    bool run() {
        geometry::compileSceneGeometry(compiler, &cancel, nullptr);
        if (compiler.compiled) geometry::storeCompiledGeometry(compiler, out);
        return compiler.compiled;
    }
    GeometryCompiler compiler;
    GeometryData out;
    // The compiler gets the address of this flag, not its value, so code called in the middle of
    // run() can raise it and stop the pass. It must be lowered again before a rerun.
    bool cancel = false;
};

// Compares contents byte for byte and ignores the stamps. A null table counts as empty, so null
// and empty are equal. The test for zero must come before memcmp because a null table has no data
// pointer to read.
template <typename T>
bool sameBytes(const SharedTableRef<T>& a, const SharedTableRef<T>& b) {
    const size_t na = a.table ? a.table->size() : 0, nb = b.table ? b.table->size() : 0;
    return na == nb && (na == 0 || std::memcmp(a.table->data(), b.table->data(), na * sizeof(T)) == 0);
}

// Change levels and table stamps stay out of the comparison, since passes run at different levels
// are expected to give the same contents under different stamps.
bool sameTables(const GeometryData& a, const GeometryData& b) {
    return sameBytes(a.primitives, b.primitives) && sameBytes(a.extraData, b.extraData) &&
           sameBytes(a.hierarchyNodes, b.hierarchyNodes) && sameBytes(a.hierarchyIds, b.hierarchyIds) &&
           sameBytes(a.instanceMatrices, b.instanceMatrices) && sameBytes(a.meshOffsets, b.meshOffsets) &&
           a.instanceCount == b.instanceCount && a.triangleCount == b.triangleCount &&
           std::memcmp(a.bounds, b.bounds, sizeof a.bounds) == 0;
}

// ---------------------------------------------------------------------------------------------------------

struct EmptyCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and made of
    // characters GoogleTest accepts in names.
    const char* name;
    // False leaves the root null; true builds nested groups that contain no mesh at all. Both must
    // give the same output.
    bool withRoot;
};

class EmptyScene : public ::testing::TestWithParam<EmptyCase> {};

// Traversal reads node 0 without asking whether the scene has content, so even an empty scene is
// expected to carry one node.
TEST_P(EmptyScene, HasOneDefaultNodeAndZeroBounds) {
    RefPtr<SceneGraphNode> root;
    if (GetParam().withRoot) root = group({group({}), group({group({})})});
    Pass pass(root);
    ASSERT_TRUE(pass.run());
    const auto nodes = contents(pass.out.hierarchyNodes);
    ASSERT_EQ(nodes.size(), 1u);
    // Starts from a default node and zeroes just the child bounds. The byte comparison therefore
    // also covers the fields that keep their default values.
    BxhNode3 expected;
    std::memset(&expected.childBounds, 0, sizeof expected.childBounds);
    EXPECT_EQ(std::memcmp(&nodes[0], &expected, sizeof(BxhNode3)), 0);
    // These values are spelled out because the byte comparison would follow along if the defaults
    // of the node type changed.
    EXPECT_EQ(nodes[0].child[0], 0x7fffffff);
    EXPECT_EQ(nodes[0].instanceOffset, -1);
    for (float b : pass.out.bounds) EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(pass.out.instanceCount, 0u);
    EXPECT_TRUE(contents(pass.out.primitives).empty());
    EXPECT_TRUE(contents(pass.out.hierarchyIds).empty());
    EXPECT_TRUE(contents(pass.out.instanceMatrices).empty());
    // A completed pass gives up its reference to the scene graph. A cancelled pass keeps it,
    // because the rerun has to walk the graph again.
    EXPECT_FALSE(pass.compiler.root);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyScene, ::testing::Values(EmptyCase{"NullRoot", false}, EmptyCase{"EmptyGroups", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------

struct PathCase {
    const char* name;
    // Motion samples of the one transform above the mesh. An empty list adds no matrix, which the
    // compiler has to treat as a single identity.
    std::vector<Matrix34> transforms;
    bool withVolume;
    bool singleMesh;
};

class PathChoice : public ::testing::TestWithParam<PathCase> {};

// The single-mesh path needs one instance with one identity sample and nothing else in the scene.
// A translation, a second sample or a neighbouring volume each force the instanced path.
TEST_P(PathChoice, OnlyOneUntransformedStillMeshTakesTheSingleMeshPath) {
    const PathCase& c = GetParam();
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(2);
    auto transform = makeRef<TransformSceneGraphNode>(true, leaf(library.source(1)));
    for (const Matrix34& m : c.transforms) transform->addMatrix(m);
    auto root = makeRef<GroupSceneGraphNode>();
    root->addChild(transform);
    if (c.withVolume)
        root->addChild(makeRef<scenetree::VolumeSceneGraphNode>(
            makeRef<rendertestsupport::FakeVolumeSource>(3, Veltra::Vec3<int>{2, 2, 2}), 0, 0));
    Pass pass(root, 5);
    ASSERT_TRUE(pass.run());

    EXPECT_EQ(pass.compiler.instances.singleMesh, c.singleMesh);
    // The volume is not counted here: the count stays at 1 in the case that adds one, while its
    // voxels show up in voxelCount.
    EXPECT_EQ(pass.out.instanceCount, 1u);
    EXPECT_EQ(pass.out.triangleCount, 8u);
    EXPECT_EQ(pass.out.changeLevel, 5u);
    EXPECT_EQ(pass.out.hierarchyNodes.stamp, 5u);
    const geometry::TriangleMesh& mesh = *geometry::meshOf(pass.compiler.instances.meshes.begin()->second);
    // On the single-mesh path the output shares the mesh's own arrays, which equal pointers prove,
    // and has no instance matrices. On the instanced path the arrays are merged copies, so the
    // pointers have to differ.
    if (c.singleMesh) {
        EXPECT_FALSE(pass.out.instanceMatrices.table);
        EXPECT_EQ(pass.out.primitives.table.get(), mesh.primitives.shared().get());
        EXPECT_EQ(pass.out.hierarchyNodes.table.get(), mesh.hierarchyNodes.shared().get());
        EXPECT_TRUE(pass.out.materialAreas.table);
        // The offsets table is filled on this path too, with one entry for the one mesh.
        EXPECT_EQ(contents(pass.out.meshOffsets).size(), 1u);
    } else {
        EXPECT_TRUE(pass.out.instanceMatrices.table);
        EXPECT_NE(pass.out.primitives.table.get(), mesh.primitives.shared().get());
        EXPECT_FALSE(pass.out.materialAreas.table);
        // The volume measures 2 x 2 x 2, which makes 8 voxels.
        EXPECT_EQ(pass.out.voxelCount, c.withVolume ? 8u : 0u);
    }
}

// TwoIdentitySamples moves nothing and still leaves the single-mesh path: the choice goes by the
// number of samples as well as by their values.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathChoice,
    ::testing::Values(PathCase{"IdentityOneSample", {Matrix34::identity()}, false, true},
                      PathCase{"NoSamplesIsIdentity", {}, false, true},
                      PathCase{"Translated", {translation(0, 0, 1)}, false, false},
                      PathCase{"TwoIdentitySamples", {Matrix34::identity(), Matrix34::identity()}, false, false},
                      PathCase{"NextToAVolume", {Matrix34::identity()}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------

// The inverse of the 3x3 part, by cofactors in double precision.
void inverse3x3(const Matrix34& m, double out[9]) {
    // The matrix must not be singular, since every cofactor is divided by the determinant.
    const auto& a = m.m;
    const double det = double(a[0][0]) * (double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1]) -
                       double(a[0][1]) * (double(a[1][0]) * a[2][2] - double(a[1][2]) * a[2][0]) +
                       double(a[0][2]) * (double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Row indices come from c and column indices from r, which transposes the cofactors as
            // an inverse needs. Stepping cyclically modulo 3 also takes care of the signs. For r =
            // 0, c = 1 the rows are 2, 0 and the columns 1, 2, giving a21 a02 - a22 a01, the
            // negated minor, with no separate factor of -1.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out[3 * r + c] = (double(a[r1][c1]) * a[r2][c2] - double(a[r1][c2]) * a[r2][c1]) / det;
        }
}

// A turn of 0.5 radians about z with a uniform scale of 2 and a translation. The scale has to stay
// uniform, because the brute force reference scales sphere radii by a single factor.
Matrix34 rotatedScaled() {
    Matrix34 m = translation(-3, 2, 10);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    m.m[0][0] = 2 * c, m.m[0][1] = -2 * s, m.m[1][0] = 2 * s, m.m[1][1] = 2 * c, m.m[2][2] = 2;
    return m;
}

// Checks one instance block. The offset counts Vec4f entries. A block is a header of 8 words
// followed by 24 floats per motion sample, so n samples take 2 + 6n entries: 8 for a still
// instance and 20 for three samples. The instance must have at least one sample.
void expectBlock(const std::vector<Vec4f>& table, int32_t offset, const scenetree::MeshInstance& instance) {
    // The header holds integers and the samples hold floats in the same memory, so the block is
    // viewed through two pointers.
    const auto* words = reinterpret_cast<const uint32_t*>(&table[offset]);
    const auto* floats = reinterpret_cast<const float*>(&table[offset]);
    const uint32_t n = uint32_t(instance.transforms.size());
    EXPECT_EQ(words[0], instance.materialMapIndex);
    EXPECT_EQ(words[1], instance.objectLayerIndex);
    // The low half holds the sample count less one and the high half the low 16 bits of the
    // instance number. Three samples of instance 0 give 2; one sample of instance 1 gives 0x10000.
    EXPECT_EQ(words[2], (n - 1) | ((instance.instanceNumber & 0xFFFFu) << 16));
    EXPECT_EQ(words[3], uint32_t(instance.record->primitiveOffset));
    EXPECT_EQ(words[4], uint32_t(instance.record->extraOffset));
    for (int k = 5; k < 8; ++k) EXPECT_EQ(words[k], 0u);
    for (uint32_t s = 0; s < n; ++s) {
        const Matrix34& m = instance.transforms[s];
        const float* sample = floats + 8 + 24 * s;
        // A sample starts with the negated translation in floats 0 to 2, followed by the inverse
        // of the 3x3 part in 3 to 11 and the full matrix in 12 to 23.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(sample[r], -m.m[r][3]);
        double inverse[9];
        inverse3x3(m, inverse);
        // The reference inverse is computed in double precision, so the stored floats can differ
        // by rounding. The matrix after them is a plain copy of 12 floats, 48 bytes, and must
        // match exactly.
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(sample[3 + k], inverse[k], 1e-6) << "inverse " << k;
        EXPECT_EQ(std::memcmp(sample + 12, &m.m[0][0], 48), 0);
    }
}

// Walks through the whole merged layout: two instances of mesh 1 and one of mesh 2 must store each
// mesh's data once and differ just in their root nodes and instance blocks.
TEST(MergedTables, TwoInstancesShareOneMeshRecord) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(3);
    library[1].triangles[0].uv2[0] = {0.5f, 0.5f};
    library[2].triangles = triangleGrid(1, 4.0f);
    auto shared = library.source(1);
    auto root = group({under(translation(5, 0, 0), leaf(shared, 3, 4)), under(rotatedScaled(), leaf(shared, 6, 7)),
                       leaf(library.source(2))});
    Pass pass(root);
    ASSERT_TRUE(pass.run());
    const auto& lists = pass.compiler.instances;
    ASSERT_EQ(lists.meshes.size(), 2u);
    ASSERT_EQ(lists.meshInstances.size(), 3u);
    EXPECT_EQ(lists.meshInstances[0].instanceNumber, 0u);
    const scenetree::MeshRecord& first = lists.meshes.begin()->second;
    const scenetree::MeshRecord& second = std::next(lists.meshes.begin())->second;
    const auto meshNodes = contents(first.geometry.hierarchyNodes);
    ASSERT_GT(meshNodes.size(), 2u);
    const auto secondNodes = contents(second.geometry.hierarchyNodes);

    const auto offsets = contents(pass.out.meshOffsets);
    ASSERT_EQ(offsets.size(), 2u);
    // T is the number of top-level nodes, recovered from the total. The table holds T top-level
    // nodes, then 3 instance roots, then the nodes of mesh 1 and of mesh 2. Each mesh contributes
    // one node less than it has, because its node 0 is stored in the instance roots instead.
    const uint64_t T = pass.out.hierarchyNodes.table->size() - 3 - (meshNodes.size() - 1) - (secondNodes.size() - 1);
    EXPECT_EQ(offsets[0].meshId, 1u);
    // The offset is one less than the place where the mesh's nodes begin, so that node k lands at
    // offset + k for k from 1 up. Node 0 would fall on the last instance root and is never looked
    // up this way.
    EXPECT_EQ(offsets[0].nodeOffset, int32_t(T + 3 - 1));
    EXPECT_EQ(offsets[0].idOffset, 0);
    EXPECT_EQ(offsets[0].primitiveOffset, 0);
    EXPECT_EQ(offsets[1].nodeOffset, offsets[0].nodeOffset + int32_t(meshNodes.size() - 1));
    // Ids and primitives of the second mesh start right where those of the first end, so the first
    // mesh's table sizes are the second mesh's offsets.
    EXPECT_EQ(offsets[1].idOffset, int32_t(first.geometry.hierarchyIds.table->size()));
    EXPECT_EQ(offsets[1].primitiveOffset, int32_t(first.geometry.primitives.table->size()));
    EXPECT_EQ(offsets[1].extraOffset, 10);

    const auto nodes = contents(pass.out.hierarchyNodes);
    // Each instance root is the mesh's node 0 relocated and carries its block.
    std::vector<int32_t> rootOffsets;
    // The top-level build may order the roots differently from the instance list, so the offsets
    // are sorted first. Still instances take 8 entries each, hence 0, 8 and 16.
    for (uint64_t k = T; k < T + 3; ++k) rootOffsets.push_back(nodes[k].instanceOffset);
    std::sort(rootOffsets.begin(), rootOffsets.end());
    EXPECT_EQ(rootOffsets, (std::vector<int32_t>{0, 8, 16}));
    for (uint64_t k = T; k < T + 3; ++k) {
        // The block offset is the link from a root node back to its instance, as no two instances
        // share a block.
        const auto& instance = *std::find_if(lists.meshInstances.begin(), lists.meshInstances.end(),
                                             [&](const auto& i) { return i.tableOffset == nodes[k].instanceOffset; });
        const scenetree::MeshRecord& record = *instance.record;
        const BxhNode3& own = (*record.geometry.hierarchyNodes.table)[0];
        EXPECT_EQ(std::memcmp(&nodes[k].childBounds, &own.childBounds, sizeof own.childBounds), 0);
        for (int c = 0; c < 2; ++c) {
            const int32_t r = own.child[c];
            // A child reference of zero or more is a node index times 4, so the node offset is
            // added times 4. A negative one is the complement of a position in the id table: it
            // has to be decoded, moved and encoded again. With an id offset of 7, ~5 becomes ~12,
            // that is -6 becomes -13.
            EXPECT_EQ(nodes[k].child[c], r >= 0 ? r + int32_t(record.nodeOffset) * 4 : ~(~r + int32_t(record.idOffset)));
        }
        EXPECT_EQ(nodes[k].motionFlag, 0);
    }
    // Top-level leaves point at the roots; the mesh's nodes 1..n-1 follow once.
    for (uint64_t k = 0; k < T; ++k)
        for (int c = 0; c < 2; ++c) {
            // A negative reference would point into the id table. The top level has none, since it
            // ends at instance roots and not at primitives.
            EXPECT_GE(nodes[k].child[c], 0);
            EXPECT_EQ(nodes[k].child[c] % 4, 0);
        }
    for (size_t k = 1; k < meshNodes.size(); ++k) {
        BxhNode3 expected = meshNodes[k];
        // Leaf references stay as they are because the first mesh's id offset is 0; only
        // references to nodes move.
        for (int32_t& r : expected.child) r = r >= 0 ? r + offsets[0].nodeOffset * 4 : r;
        EXPECT_EQ(std::memcmp(&nodes[offsets[0].nodeOffset + k], &expected, sizeof(BxhNode3)), 0) << "node " << k;
    }
    // Ids of the second mesh move by its primitive offset, terminators stay.
    const auto ids = contents(pass.out.hierarchyIds);
    const auto secondIds = contents(second.geometry.hierarchyIds);
    for (size_t k = 0; k < secondIds.size(); ++k) {
        const uint32_t id = ids[offsets[1].idOffset + k];
        // An id keeps its type in the low three bits and its position above them, so the offset is
        // shifted left by 3 before it is added. The terminator 0xFFFFFFFF must not be moved, or a
        // leaf's run of ids would have no end.
        EXPECT_EQ(id, secondIds[k] == 0xFFFFFFFFu ? secondIds[k] : secondIds[k] + (uint32_t(offsets[1].primitiveOffset) << 3));
    }
    const auto matrices = contents(pass.out.instanceMatrices);
    // Three still instances with 8 entries each.
    ASSERT_EQ(matrices.size(), 24u);
    for (const auto& instance : lists.meshInstances) expectBlock(matrices, instance.tableOffset, instance);
    EXPECT_EQ(pass.out.instanceCount, 3u);
    // Triangles are counted per mesh and not per instance: the 18 of mesh 1 appear once although
    // two instances use it.
    EXPECT_EQ(pass.out.triangleCount, 18u + 2u);
    EXPECT_EQ(pass.out.materialCount, 2u);
    // The second mesh comes last, so its offset plus its size is the whole table, with nothing
    // left over behind it.
    EXPECT_EQ(contents(pass.out.primitives).size(), offsets[1].primitiveOffset + second.geometry.primitives.table->size());
}

TEST(MergedTables, ThreeSampleInstanceTakesTwentyFloat4AndSetsMotion) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(1);
    library[1].spheres = {sphere({3, 3, 3}, 1)};
    auto moving = makeRef<TransformSceneGraphNode>(translation(0, 0, 0), true, leaf(library.source(1)));
    moving->addMatrix(translation(1, 0, 0));
    moving->addMatrix(translation(2, 0, 0));
    Pass pass(moving);
    ASSERT_TRUE(pass.run());
    const auto matrices = contents(pass.out.instanceMatrices);
    // Two entries for the header and six for each of the three samples.
    ASSERT_EQ(matrices.size(), 2u + 18u);
    expectBlock(matrices, 0, pass.compiler.instances.meshInstances[0]);
    const auto nodes = contents(pass.out.hierarchyNodes);
    // With a single instance, node 0 is the top level and node 1 the instance root.
    EXPECT_EQ(nodes[1].motionFlag, 1);
    EXPECT_EQ(nodes[1].instanceOffset, 0);
    EXPECT_EQ(pass.out.sphereCount, 1u);
    // The bounds span all motion samples: the sphere reaches x = 3 + 1 = 4 in the mesh, and the
    // last sample shifts it by 2.
    EXPECT_EQ(pass.out.bounds[3], 2 + 4.0f);
}

// ---------------------------------------------------------------------------------------------------------

struct SingularCase {
    const char* name;
    Matrix34 matrix;
    bool singular;
};

class SingularTransforms : public ::testing::TestWithParam<SingularCase> {};

// The second mesh sits beside the singular transform, which shows that the walk goes on after
// dropping a subtree. One log heading is expected for the dropped matrix and none for an
// invertible one.
TEST_P(SingularTransforms, DropOnlyTheirSubtreeWithFourLogLines) {
    const SingularCase& c = GetParam();
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(1);
    library[2].triangles = triangleGrid(1);
    testsupport::LogCapture log;
    Pass pass(group({under(c.matrix, leaf(library.source(1))), under(translation(0, 0, 9), leaf(library.source(2)))}));
    ASSERT_TRUE(pass.run());
    EXPECT_EQ(pass.out.instanceCount, c.singular ? 1u : 2u);
    EXPECT_EQ(log.count("Singular matrix:"), c.singular ? 1 : 0);
    if (c.singular) {
        const auto lines = log.lines();
        const auto at = std::find(lines.begin(), lines.end(), "Singular matrix:");
        // The heading is followed by one line for each of the three matrix rows. This check has to
        // come first, because the lines after it index up to at[3].
        ASSERT_GE(lines.end() - at, 4);
        char row[64];
        std::snprintf(row, sizeof row, "   %5.3f %5.3f %5.3f %5.3f", double(c.matrix.m[1][0]), double(c.matrix.m[1][1]),
                      double(c.matrix.m[1][2]), double(c.matrix.m[1][3]));
        // The middle row is compared character by character, the rows around it just by their
        // indentation.
        EXPECT_EQ(at[2], row);
        EXPECT_EQ(at[1].rfind("   ", 0), 0u);
        EXPECT_EQ(at[3].rfind("   ", 0), 0u);
    }
}

Matrix34 uniformScale(float s) {
    Matrix34 m = Matrix34::identity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
}

// Flattens z, which leaves two independent directions and a determinant of zero: singular although
// most entries are those of the identity.
Matrix34 projectionOntoXY() {
    Matrix34 m = Matrix34::identity();
    m.m[2][2] = 0;
    m.m[0][3] = 1.5f;
    return m;
}

// A scale of 0.001 has a determinant of about 1e-9 and is still invertible, so such a transform
// must be kept. A test for singularity against a coarse fixed limit on the determinant would drop
// it.
INSTANTIATE_TEST_SUITE_P(Cases, SingularTransforms,
                         ::testing::Values(SingularCase{"AllZero", Matrix34{}, true},
                                           SingularCase{"RankTwo", projectionOntoXY(), true},
                                           SingularCase{"SmallUniformScale", uniformScale(1e-3f), false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CompositionCase {
    // Sample counts of the two input lists and of the result. Equal counts are kept, and a list
    // with one sample takes on the other's count. The remaining cases give the next power of two
    // at or above the larger count: 3 and 5 give 8, 9 and 2 give 16.
    size_t parent, child, composed;
};

class MotionResampling : public ::testing::TestWithParam<CompositionCase> {};

TEST_P(MotionResampling, ComposedListHasTheCommonSampleCount) {
    const CompositionCase& c = GetParam();
    scenetree::TransformList parent, child;
    // The parent moves along x alone and the child along y alone, so each motion can be read
    // separately from the composed translation.
    for (size_t i = 0; i < c.parent; ++i) parent.push_back(translation(float(i), 0, 0));
    for (size_t i = 0; i < c.child; ++i) child.push_back(translation(0, float(i), 0));
    const scenetree::TransformList composed = geometry::composeTransformLists(parent, child);
    ASSERT_EQ(composed.size(), c.composed);
    // The first and last samples are compared exactly: resampling must not shift the ends of the
    // motion.
    EXPECT_EQ(composed.front(), translation(0, 0, 0));
    EXPECT_EQ(composed.back(), translation(float(c.parent - 1), float(c.child - 1), 0));
    // Linear motions resample linearly: every sample lies on the line between the ends.
    for (size_t i = 0; i < composed.size(); ++i) {
        // Resampled times are evenly spaced from 0 to 1. For 3 and 5 samples composed to 8, sample
        // i lies at i / 7, with x = 2i / 7 and y = 4i / 7. A single sample is handled apart to
        // avoid dividing zero by zero.
        const float f = composed.size() == 1 ? 0.0f : float(i) / float(composed.size() - 1);
        if (c.parent > 1) {
            EXPECT_NEAR(composed[i].m[0][3], f * float(c.parent - 1), 1e-5);
        }
        if (c.child > 1) {
            EXPECT_NEAR(composed[i].m[1][3], f * float(c.child - 1), 1e-5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MotionResampling,
                         ::testing::Values(CompositionCase{3, 5, 8}, CompositionCase{3, 3, 3}, CompositionCase{1, 5, 5},
                                           CompositionCase{2, 7, 8}, CompositionCase{9, 2, 16}));

TEST(SceneWalk, ComposeAppliesTheChildFirstAndComposeOffPlacesInWorldSpace) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(1);
    Matrix34 scale = uniformScale(2);
    auto source = library.source(1);
    Pass pass(under(translation(100, 0, 0),
                    group({under(scale, under(translation(1, 0, 0), leaf(source))),
                           under(translation(0, 5, 0), leaf(source), false)})));
    ASSERT_TRUE(pass.run());
    const auto& instances = pass.compiler.instances.meshInstances;
    ASSERT_EQ(instances.size(), 2u);
    // The inner shift of 1 is doubled by the scale and then moved by 100, which gives 102.
    // Applying the transforms in the opposite order would give 101.
    Matrix34 expected = translation(102, 0, 0);
    expected.m[0][0] = expected.m[1][1] = expected.m[2][2] = 2;
    EXPECT_EQ(instances[0].transforms, scenetree::TransformList{expected});
    // The shift of 100 above this node is absent because compose is off.
    EXPECT_EQ(instances[1].transforms, scenetree::TransformList{translation(0, 5, 0)});
    // Instance numbers count the uses of one mesh node. The two leaves are separate nodes, so the
    // second starts at 0 again even though both share a source.
    EXPECT_EQ(instances[1].instanceNumber, 0u);
    EXPECT_EQ(pass.out.bounds[0], 0.0f);
    // The grid cell is 1 wide, so the composed instance ends at 102 + 2 x 1. The largest y, 5 + 1,
    // and the smallest x, 0, come from the instance placed in world space.
    EXPECT_EQ(pass.out.bounds[3], 104.0f);
    EXPECT_EQ(pass.out.bounds[4], 6.0f);
}

TEST(SceneWalk, MeshWithoutPrimitivesIsLeftOutAndSiblingsCompile) {
    FakeMeshLibrary library;
    // The three corners lie on one line, so the triangle has no area and the mesh ends up with no
    // primitives.
    library[1].triangles = {triangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2})};
    library[2].triangles = triangleGrid(1);
    testsupport::LogCapture log;
    // One node placed under two transforms, unlike two leaves, makes the instance numbers run on:
    // the second use gets number 1.
    auto node = makeRef<MeshSceneGraphNode>(library.source(2), 0, 0);
    Pass pass(group({leaf(library.source(1)), under(translation(1, 0, 0), node), under(translation(2, 0, 0), node)}));
    ASSERT_TRUE(pass.run());
    EXPECT_EQ(log.count("This source doesn't contain any primitives!"), 1);
    // The empty mesh is still loaded, but once only, and it leaves neither a record nor an
    // instance behind.
    EXPECT_EQ(library[1].sourcesMade, 1);
    EXPECT_EQ(pass.compiler.instances.meshes.size(), 1u);
    EXPECT_EQ(pass.compiler.instances.meshes.begin()->second.meshId, 2u);
    ASSERT_EQ(pass.out.instanceCount, 2u);
    EXPECT_EQ(pass.compiler.instances.meshInstances[1].instanceNumber, 1u);
    EXPECT_EQ(pass.compiler.instanceBoxes.size(), 0u);
}

// ---------------------------------------------------------------------------------------------------------

TEST(RepeatPasses, HeldRecordKeepsItsArraysAndAnIdenticalTreeGivesIdenticalTables) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(2);
    library[2].spheres = {sphere({0, 0, 0}, 1), sphere({3, 0, 0}, 0.5f)};
    auto root = group({under(translation(1, 2, 3), leaf(library.source(1))), leaf(library.source(2)),
                       under(rotatedScaled(), leaf(library.source(1)))});
    Pass first(root, 1);
    ASSERT_TRUE(first.run());
    // Copying the output shares its tables by reference, the way a snapshot holds them while the
    // next pass runs.
    const GeometryData held = first.out;
    const auto heldNodes = contents(held.hierarchyNodes);
    const auto heldPrimitives = held.primitives.table;
    // A copy of the contents is needed besides the pointer: writing into the held array in place
    // would leave the pointer unchanged.
    const std::vector<Vec4f> primitiveBytes = contents(held.primitives);

    Pass second(root, 2);
    ASSERT_TRUE(second.run());
    EXPECT_EQ(held.primitives.table.get(), heldPrimitives.get());
    EXPECT_EQ(std::memcmp(held.primitives.table->data(), primitiveBytes.data(), primitiveBytes.size() * sizeof(Vec4f)), 0);
    EXPECT_EQ(std::memcmp(held.hierarchyNodes.table->data(), heldNodes.data(), heldNodes.size() * sizeof(BxhNode3)), 0);
    // The second pass has to write its merged tables into new arrays, because the earlier ones are
    // still held.
    EXPECT_NE(second.out.primitives.table.get(), held.primitives.table.get());
    EXPECT_EQ(second.out.primitives.stamp, 2u);
    EXPECT_EQ(second.out.hierarchyNodes.stamp, 2u);
    EXPECT_EQ(held.hierarchyNodes.stamp, 1u);
    EXPECT_TRUE(sameTables(held, second.out));
    // Two leaves and two passes use mesh 1, yet its source is made once: the second pass takes the
    // mesh that is already there.
    EXPECT_EQ(library[1].sourcesMade, 1);
}

TEST(RepeatPasses, CancelledPassStaysUncompiledAndTheRerunMatchesAnUncancelledPass) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(2);
    library[2].triangles = triangleGrid(1, 3.0f);
    // Each call makes new graph nodes, so the reference pass and the cancelled pass do not walk
    // the same tree.
    auto build = [&] {
        return group({under(translation(1, 0, 0), leaf(library.source(1))), under(translation(0, 1, 0), leaf(library.source(2))),
                      leaf(library.source(2))});
    };
    Pass reference(build(), 4);
    ASSERT_TRUE(reference.run());

    Pass canceled(build(), 4);
    // Mesh 1 raises the flag from inside the pass, which makes the cancellation point repeatable
    // without a second thread.
    library[1].raiseOnDestroy = &canceled.cancel;
    EXPECT_FALSE(canceled.run());
    EXPECT_TRUE(canceled.compiler.root);
    // The instance of mesh 1 was already listed when the walk stopped. The rerun must not list it
    // twice, which the final comparison would reveal.
    EXPECT_EQ(canceled.compiler.instances.meshInstances.size(), 1u);
    // Taken away before the rerun, so that the fixture cannot raise the flag a second time.
    library[1].raiseOnDestroy = nullptr;
    canceled.cancel = false;
    ASSERT_TRUE(canceled.run());
    EXPECT_TRUE(sameTables(reference.out, canceled.out));
}

// Covers a flag that is up before any work begins. The root must survive so that the same compiler
// can finish once the flag is lowered.
TEST(RepeatPasses, FlagRaisedBeforeThePassLeavesItUncompiled) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(1);
    Pass pass(group({under(translation(1, 0, 0), leaf(library.source(1))), leaf(library.source(1))}));
    pass.cancel = true;
    EXPECT_FALSE(pass.run());
    EXPECT_TRUE(pass.compiler.root);
    pass.cancel = false;
    EXPECT_TRUE(pass.run());
    EXPECT_EQ(pass.out.instanceCount, 2u);
}

// ---------------------------------------------------------------------------------------------------------

// A ray's closest hit by testing every primitive of every instance in world space.
struct BruteForce {
    // One primitive in world space, carrying the reference and block offset that a scene hit
    // reports. The sphere flag tells whether centre and radius or the vertices are filled in; the
    // others stay zero.
    struct Primitive {
        uint32_t reference;
        int32_t instanceOffset;
        bool sphere;
        float vertices[9];
        float centre[3];
        float radius;
    };
    std::vector<Primitive> primitives;

    // Treats p as a point: the fourth matrix column is added after the 3x3 part.
    static Vec3f apply(const Matrix34& m, const Vec3f& p) {
        return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
                m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
                m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
    }

    // Pairs the fixture's primitives with the mesh's entries by position: triangles first, then
    // spheres, so sphere k is entry triangles.size() + k. The pairing breaks if the mesh leaves
    // out a primitive, so the content must have no degenerate ones. Just the first transform is
    // used, so the instances must be still.
    void add(const scenetree::MeshInstance& instance, const MeshContent& content, bool atClose) {
        const Matrix34& m = instance.transforms[0];
        const geometry::TriangleMesh& mesh = *geometry::meshOf(*instance.record);
        // Lifts the entry's own reference to one in the merged table, with the offset placed above
        // the three type bits.
        const uint32_t shift = uint32_t(instance.record->primitiveOffset) << 3;
        for (size_t k = 0; k < content.triangles.size(); ++k) {
            Primitive p{mesh.primitiveEntries[k].reference + shift, instance.tableOffset, false, {}, {}, 0};
            const SourceTriangle& t = content.triangles[k];
            // A NaN in the first close position marks a triangle without motion, which keeps its
            // ordinary positions at both times.
            const bool moving = !std::isnan(t.closePositions[0].x);
            for (int v = 0; v < 3; ++v) {
                const Vec3f w = apply(m, atClose && moving ? t.closePositions[v] : t.positions[v]);
                p.vertices[3 * v] = w.x, p.vertices[3 * v + 1] = w.y, p.vertices[3 * v + 2] = w.z;
            }
            primitives.push_back(p);
        }
        for (size_t k = 0; k < content.spheres.size(); ++k) {
            const SourceSphere& s = content.spheres[k];
            // Instances here scale uniformly: the radius grows by the length of a column.
            const float scale = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
            Primitive p{mesh.primitiveEntries[content.triangles.size() + k].reference + shift, instance.tableOffset,
                        true, {}, {}, s.radius * scale};
            const Vec3f w = apply(m, s.centre);
            p.centre[0] = w.x, p.centre[1] = w.y, p.centre[2] = w.z;
            primitives.push_back(p);
        }
    }

    bool closest(const traversal::Ray& ray, traversal::SceneHit& hit) const {
        // Moves the limit up by one float step, so that a hit exactly at ray.tMax still counts if
        // the primitive tests leave out their upper end. An infinite limit stays infinite.
        float tMax = std::nextafter(ray.tMax, INFINITY);
        bool found = false;
        for (const Primitive& p : primitives) {
            float t, u, v;
            const bool h = p.sphere ? traversal::intersectSphere(p.centre, p.radius, ray, tMax, t)
                                    : traversal::intersectTriangle(p.vertices, ray, tMax, t, u, v);
            // Lowering tMax with each hit means that later primitives have to be nearer to replace
            // it. The two surface parameters are stored as zero because the comparison uses
            // distance, primitive and instance alone.
            if (h) tMax = t, hit = {t, p.reference, p.instanceOffset, 0.0f, 0.0f}, found = true;
        }
        return found;
    }
};

TEST(SceneTraversal, MergedTablesHitWhatBruteForceHits) {
    FakeMeshLibrary library;
    // Mesh 1: static triangles, one moving triangle and a sphere; mesh 2: spheres only.
    library[1].triangles = triangleGrid(3);
    SourceTriangle moving = triangle({0, 0, 1}, {2, 0, 1}, {0, 2, 1});
    // At the end of the motion this triangle lies at z = 1.5 instead of 1, so a traversal that
    // ignored the time would report other distances.
    for (int v = 0; v < 3; ++v) moving.closePositions[v] = moving.positions[v] + Vec3f{0, 0, 0.5f};
    library[1].triangles.push_back(moving);
    library[1].spheres = {sphere({1.5f, 1.5f, 0.5f}, 0.4f)};
    library[2].spheres = {sphere({0, 0, 0}, 1), sphere({2.5f, 0, 0}, 0.75f)};
    auto first = library.source(1);
    auto root = group({under(translation(-4, 0, 0), leaf(first)), under(rotatedScaled(), leaf(first)), leaf(first),
                       under(translation(3, -3, 2), leaf(library.source(2)))});
    Pass pass(root);
    ASSERT_TRUE(pass.run());
    ASSERT_FALSE(pass.compiler.instances.singleMesh);
    // The tables are bare pointers into pass.out, which must stay alive and unchanged while rays
    // are traced.
    const traversal::SceneTables twoWay{pass.out.hierarchyNodes.table->data(), pass.out.hierarchyIds.table->data(),
                                        &pass.out.primitives.table->data()->x,
                                        &pass.out.instanceMatrices.table->data()->x};
    const auto wide = traversal::buildWideHierarchy(
        twoWay, {pass.out.hierarchyNodes.table->size(), pass.out.hierarchyIds.table->size(),
                 pass.out.primitives.table->size()});
    ASSERT_NE(wide, nullptr);
    // A second view of the same tables that also points to the wide hierarchy. That pointer does
    // not own it, so wide has to outlive the loop.
    traversal::SceneTables eightWay = twoWay;
    eightWay.wide = wide.get();

    // Both ends of the motion are tested with both hierarchies. The generator is seeded again for
    // each combination, so all four trace the same 5000 rays.
    for (const bool atClose : {false, true})
    for (const traversal::SceneTables& tables : {twoWay, eightWay}) {
        BruteForce brute;
        for (const auto& instance : pass.compiler.instances.meshInstances)
            brute.add(instance, library[instance.record->meshId], atClose);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
        std::uniform_real_distribution<float> target(-5.0f, 6.0f);
        int hits = 0;
        for (int r = 0; r < 5000; ++r) {
            traversal::Ray ray;
            // The draws sit in braced lists, which are evaluated from left to right, so the order
            // in which the generator is used is fixed.
            const float origin[3] = {spread(random), spread(random), spread(random) + 14.0f};
            const float aim[3] = {target(random), target(random), target(random) * 0.5f + 1.0f};
            // The direction is not normalized: t = 1 is the point aimed at, and a tMax of 10
            // reaches ten times as far.
            for (int a = 0; a < 3; ++a) ray.origin[a] = origin[a], ray.direction[a] = aim[a] - origin[a];
            ray.tMin = 0.0f;
            ray.tMax = 10.0f;
            traversal::SceneHit expected{}, actual{};
            const bool bruteHit = brute.closest(ray, expected);
            const bool sceneHit = traversal::intersectScene(tables, ray, atClose ? 1.0f : 0.0f, actual);
            ASSERT_EQ(sceneHit, bruteHit) << "ray " << r;
            // The occlusion query may stop at any hit, so it can be compared only on whether there
            // is one.
            ASSERT_EQ(traversal::occludedScene(tables, ray, atClose ? 1.0f : 0.0f), bruteHit) << "ray " << r;
            if (!bruteHit) continue;
            ++hits;
            // The tolerance is absolute for t up to 1 and relative beyond, since rounding error
            // grows with the distance.
            EXPECT_NEAR(actual.t, expected.t, 1e-4f * std::max(1.0f, expected.t)) << "ray " << r;
            EXPECT_EQ(actual.primitive, expected.primitive) << "ray " << r;
            EXPECT_EQ(actual.instanceOffset, expected.instanceOffset) << "ray " << r;
        }
        // Without a minimum number of hits the test would also pass if both sides missed
        // everything.
        EXPECT_GT(hits, 1000);
    }
}

// Hits on instanced triangles and spheres far from the origin: the surface point lies on the ray, and a ray
// leaving it from the offset origin (reflected, or passing through) never hits the surface it leaves.
TEST(SceneTraversal, OffsetOriginsLeaveTheirSurfaceWithoutHittingItAgain) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(3);
    library[1].spheres = {sphere({1.5f, 1.5f, 0.5f}, 0.4f)};
    Matrix34 far = rotatedScaled();
    // Moves the instance to about (1997, -1498, 810), where neighbouring floats are up to about
    // 1.2e-4 apart and a tiny fixed offset would be lost to rounding.
    far.m[0][3] += 2000.0f, far.m[1][3] -= 1500.0f, far.m[2][3] += 800.0f;
    auto source = library.source(1);
    Pass pass(group({under(far, leaf(source)), under(translation(3000, 0, 0), leaf(source))}));
    ASSERT_TRUE(pass.run());
    const traversal::SceneTables tables{pass.out.hierarchyNodes.table->data(), pass.out.hierarchyIds.table->data(),
                                        &pass.out.primitives.table->data()->x,
                                        &pass.out.instanceMatrices.table->data()->x};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits = 0;
    for (int r = 0; r < 4000; ++r) {
        // Rays from around each instance's neighbourhood towards it.
        const bool first = r % 2 == 0;
        // Roughly the middle of each grid in world space. For the second instance that is 3000 +
        // 1.5, half the width of the 3 x 3 grid.
        const float centre[3] = {first ? 1998.0f : 3001.5f, first ? -1494.0f : 1.5f, first ? 810.0f : 0.5f};
        traversal::Ray ray;
        for (int a = 0; a < 3; ++a) {
            ray.origin[a] = centre[a] + 30.0f * (unit(random) - 0.5f);
            ray.direction[a] = centre[a] + 6.0f * (unit(random) - 0.5f) - ray.origin[a];
        }
        // Replaces the z values drawn in the loop: the rays start 20 above the centre and point
        // down, reaching the height of the grid near t = 1.
        ray.origin[2] = centre[2] + 20.0f;
        ray.direction[2] = -20.0f + 2.0f * unit(random);
        ray.tMin = 0.0f;
        ray.tMax = INFINITY;
        traversal::SceneHit hit{};
        if (!traversal::intersectScene(tables, ray, 0.0f, hit)) continue;
        ++hits;
        const traversal::SurfacePoint point = traversal::surfacePoint(tables, ray, 0.0f, hit);
        for (int a = 0; a < 3; ++a) {
            const float onRay = ray.origin[a] + hit.t * ray.direction[a];
            // The position comes from the primitive and not from the ray, so the two agree only to
            // within rounding, which at coordinates around 3000 is well above 1e-4.
            EXPECT_NEAR(point.position[a], onRay, 2e-3f) << "ray " << r;
        }
        EXPECT_NEAR(point.normal[0] * point.normal[0] + point.normal[1] * point.normal[1] +
                        point.normal[2] * point.normal[2],
                    1.0f, 1e-5f);
        const float* n = point.normal;
        // Subtracting twice the normal component mirrors the direction. The result is the same for
        // either sign of the normal, so it need not face the ray.
        const float dn = ray.direction[0] * n[0] + ray.direction[1] * n[1] + ray.direction[2] * n[2];
        const float reflected[3] = {ray.direction[0] - 2 * dn * n[0], ray.direction[1] - 2 * dn * n[1],
                                    ray.direction[2] - 2 * dn * n[2]};
        // Tries the mirrored direction and the unchanged one, so the new origin is tested on both
        // sides of the surface.
        for (const float* direction : {reflected, static_cast<const float*>(ray.direction)}) {
            traversal::Ray next{{0, 0, 0}, {direction[0], direction[1], direction[2]}, 0.0f, INFINITY};
            // An epsilon of 1e-7 is far below the float spacing at these coordinates, so it is the
            // error bound stored in the point that has to move the origin clear.
            traversal::offsetRayOrigin(point, direction, 1e-7f, next.origin);
            traversal::SceneHit again{};
            // The low three bits of a reference give the primitive type, and 4 stands for a
            // sphere.
            const bool sphere = (hit.primitive & 7u) == 4u;
            if (!traversal::intersectScene(tables, next, 0.0f, again)) continue;
            // Both parts are needed: the two instances share one mesh, so equal primitive
            // references can belong to different surfaces.
            const bool sameSurface = again.primitive == hit.primitive && again.instanceOffset == hit.instanceOffset;
            // Only a ray entering a sphere may meet it again, on its far side.
            if (sameSurface && sphere && direction != reflected) {
                // The direction is not normalized, so t is multiplied by its length to get a
                // distance in world units. A second hit close to the start would be the surface
                // just left, not the far side.
                EXPECT_GT(again.t * std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                              direction[2] * direction[2]),
                          0.1f)
                    << "ray " << r;
            } else {
                EXPECT_FALSE(sameSurface) << "ray " << r << " t " << again.t;
            }
        }
    }
    EXPECT_GT(hits, 1000);
}

TEST(SceneTraversal, OffsetIsAtLeastTheRayEpsilonOnTheSideOfTheNewDirection) {
    // The members are position, error bound and normal. With a zero error bound, the epsilon alone
    // decides the offset.
    traversal::SurfacePoint point{{1, 2, 3}, {0, 0, 0}, {0, 0, 1}};
    float origin[3];
    const float up[3] = {0.3f, 0, 1}, down[3] = {0.3f, 0, -1};
    traversal::offsetRayOrigin(point, up, 1e-3f, origin);
    EXPECT_GE(origin[2] - 3.0f, 1e-3f);
    // The origin moves along the normal and not along the direction, so x stays put although the
    // direction leans towards it.
    EXPECT_EQ(origin[0], 1.0f);
    traversal::offsetRayOrigin(point, down, 1e-3f, origin);
    // A direction pointing away from the normal flips the sign, and the origin moves below the
    // surface.
    EXPECT_LE(origin[2] - 3.0f, -1e-3f);
    // A larger error bound than the epsilon wins.
    point.error[2] = 0.5f;
    traversal::offsetRayOrigin(point, up, 1e-3f, origin);
    // The bound of 0.5 along z carries the origin from 3 to at least 3.5, where the epsilon would
    // have moved it by 0.001.
    EXPECT_GE(origin[2], 3.5f);
}

TEST(SceneTraversal, SingleMeshTablesAreWalkedInWorldSpace) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(2);
    Pass pass(leaf(library.source(1)));
    ASSERT_TRUE(pass.run());
    ASSERT_TRUE(pass.compiler.instances.singleMesh);
    // The single-mesh path produces no instance matrices, so the pointer is null and the nodes
    // lead straight to primitives in world space.
    const traversal::SceneTables tables{pass.out.hierarchyNodes.table->data(), pass.out.hierarchyIds.table->data(),
                                        &pass.out.primitives.table->data()->x, nullptr};
    // Starts 5 above the grid plane with a direction of unit length, so t is exactly 5. The point
    // (0.25, 0.25) lies in the first triangle.
    traversal::Ray ray{{0.25f, 0.25f, 5}, {0, 0, -1}, 0, 100};
    traversal::SceneHit hit{};
    ASSERT_TRUE(traversal::intersectScene(tables, ray, 0, hit));
    EXPECT_EQ(hit.t, 5.0f);
    // With no instance there is no block, and -1 reports that.
    EXPECT_EQ(hit.instanceOffset, -1);
    // The reference needs no shift here, because the mesh's own primitive table is used as it is.
    EXPECT_EQ(hit.primitive, geometry::meshOf(pass.compiler.instances.meshes.begin()->second)->primitiveEntries[0].reference);
}

}  // namespace
