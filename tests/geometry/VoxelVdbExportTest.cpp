// The export of sparse voxel grids to OpenVDB grids, checked by writing them to a .vdb file and reading
// them back with OpenVDB's own reader: grid identity, transform, tiles, clipped leaves, activity, and the
// voxel-by-voxel agreement with OpenVDB's dense-to-sparse copy.
#include <gtest/gtest.h>

#include <openvdb/io/File.h>
#include <openvdb/tools/Dense.h>

#include <cmath>
#include <limits>
#include <random>

#include "UniformVoxelNode.h"
#include "VoxelTestNode.h"
#include "geometry/voxel/HGrid.h"
#include "geometry/voxel/VdbGridExport.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace geometry;
using voxeltest::VolumeNode;

namespace {

template <typename GridPtr>
openvdb::GridBase::Ptr writeAndReadBack(const GridPtr& grid) {
    // Declared first and so destroyed last, after the reading File object that uses a path inside
    // it.
    testsupport::TempDir dir;
    const std::string path = (dir / "volume.vdb").string();
    {
        // The scope ends the writer before a second File opens the same path.
        openvdb::io::File file(path);
        file.write(openvdb::GridCPtrVec{grid});
        file.close();
    }
    openvdb::io::File file(path);
    file.open();
    // The lookup goes by the grid's own name, so a name that did not survive the writing would
    // already fail here.
    openvdb::GridBase::Ptr read = file.readGrid(grid->getName());
    file.close();
    return read;
}

// The tree as the exporter receives it: flattened and rebuilt, so every node has its origin.
template <typename V>
void rebuild(const HRoot<V>& built, HRoot<V>& rebuilt) {
    RefVector<unsigned int> nodes;
    RefVector<float> leaves;
    // ASSERT returns from the current function only and needs it to return void, hence the output
    // parameter instead of a returned root.
    ASSERT_TRUE(built.flatten(nodes, leaves));
    ASSERT_TRUE(rebuilt.unflatten(nodes, leaves));
}

using voxeltest::uniformNode;

openvdb::FloatGrid::Ptr readFloatGrid(const openvdb::FloatGrid::Ptr& exported) {
    // The cast gives null when the stored grid has another type, which is why callers assert on
    // the result before using it.
    return openvdb::gridPtrCast<openvdb::FloatGrid>(writeAndReadBack(exported));
}

TEST(VoxelVdbExport, EmptyRootCarriesNameClassMetadataAndTransform) {
    VolumeNode node({16, 16, 16});
    Veltra::Matrix<float> m = Veltra::Matrix<float>::identity();
    m.m[0][3] = 10;
    m.m[1][3] = 20;
    m.m[2][3] = 30;
    // The off-diagonal entry tells rows from columns: index (0, 1, 0) must land on (10 + 1, 20 +
    // 3, 30). A transposed matrix would move y by 3 alone.
    m.m[0][1] = 1;  // index y moves world x
    m.m[1][1] = 3;
    node.attr(Veltra::A_TRANSFORM).setMatrix(m);
    // A root without blocks still has to give a complete grid, with name, class and transform but
    // no active voxel.
    HRoot<Voxel<1>> root;
    const openvdb::FloatGrid::Ptr grid = readFloatGrid(hgridToFloatVdbGrid(node, "density", 0, root));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getName(), "density");
    // The numbers are the base-2 logarithms of the node sides, 32, 16 and 8, the same three levels
    // the voxel tree has here.
    EXPECT_EQ(grid->type(), "Tree_float_5_4_3");
    EXPECT_EQ(grid->getGridClass(), openvdb::GRID_FOG_VOLUME);
    EXPECT_EQ(grid->metaValue<std::string>("created-by-veltra"), "3.04");
    EXPECT_EQ(grid->activeVoxelCount(), 0u);
    EXPECT_EQ(grid->transform().indexToWorld(openvdb::Vec3d(0, 0, 0)), openvdb::Vec3d(10, 20, 30));
    EXPECT_EQ(grid->transform().indexToWorld(openvdb::Vec3d(0, 1, 0)), openvdb::Vec3d(11, 23, 30));
    EXPECT_EQ(grid->transform().indexToWorld(openvdb::Vec3d(1, 0, 1)), openvdb::Vec3d(11, 20, 31));
}

TEST(VoxelVdbExport, UniformNodesBecomeTilesOfTheirExtent) {
    VolumeNode node({8192, 4096, 4096});
    HRoot<Voxel<2>> built;
    // Block (1, 0, 0) covers x 4096 to 8191 and becomes one active tile of 4096 voxels per axis.
    built.nodeAt({1, 0, 0}) = uniformNode<Voxel<2>>(5, 2.5f);
    built.nodeAt({0, 0, 1}) = uniformNode<Voxel<2>>(5, 0.0f);
    auto top = makeRef<HNode<Voxel<2>>>(5, 5, 5);
    top->children[1] = uniformNode<Voxel<2>>(4, 3.0f);                                          // x 128-255
    auto middle = makeRef<HNode<Voxel<2>>>(4, 4, 4);
    // A negative value checks that activity means different from zero, not greater than zero.
    middle->children[0] = uniformNode<Voxel<2>>(3, -1.0f);
    top->children[2] = middle;  // its brick at x 256-263
    top->children[3] = makeRef<HNode<Voxel<2>>>(4, 4, 4);  // an empty middle node
    built.nodeAt({0, 0, 0}) = top;
    HRoot<Voxel<2>> root;
    rebuild(built, root);
    const openvdb::FloatGrid::Ptr grid = readFloatGrid(hgridToFloatVdbGrid(node, "d", 1, root));
    ASSERT_TRUE(grid);
    auto acc = grid->getConstAccessor();
    struct Probe {
        openvdb::Coord xyz;
        float value;
        bool active;
    };
    // Most probes sit in pairs on either side of an edge: 8191 and 8192 for the block, y 127 and
    // 128 for the middle node, 263 and 264 for the brick. A tile one level too large or too small
    // would show up at one of them.
    const Probe probes[] = {
        {{4096, 0, 0}, 2.5f, true},   {{8191, 4095, 4095}, 2.5f, true}, {{8192, 0, 0}, 0, false},
        {{4095, 5, 5}, 0, false},     {{128, 0, 0}, 3.0f, true},        {{255, 127, 127}, 3.0f, true},
        {{255, 128, 0}, 0, false},    {{256, 0, 0}, -1.0f, true},       {{263, 7, 7}, -1.0f, true},
        {{264, 0, 0}, 0, false},      {{0, 0, 4096}, 0, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.xyz.asVec3i());
        EXPECT_EQ(acc.getValue(p.xyz), p.value);
        EXPECT_EQ(acc.isValueOn(p.xyz), p.active);
    }
    // The first factor is widened because 4096 cubed is 2^36, more than 32 bits hold. The terms
    // are the block, the middle node of 128 per axis and the brick of 8 per axis.
    EXPECT_EQ(grid->activeVoxelCount(), uint64_t(4096) * 4096 * 4096 + 128 * 128 * 128 + 512);
    // The zero block left nothing behind.
    openvdb::Index64 rootTiles = 0;
    // Iterating over root values visits tiles and not child nodes, so block (0, 0, 0) is not
    // counted. The one tile is block (1, 0, 0); an entry left by the zero block would make it two.
    for (auto it = grid->tree().root().cbeginValueAll(); it; ++it) ++rootTiles;
    EXPECT_EQ(rootTiles, 1u);
}

TEST(VoxelVdbExport, BricksAreClippedToTheResolutionAndKeepNaNActive) {
    VolumeNode node({4090, 8, 8});
    HRoot<Voxel<1>> built;
    auto top = makeRef<HNode<Voxel<1>>>(5, 5, 5);
    auto middle = makeRef<HNode<Voxel<1>>>(4, 4, 4);
    auto brick = makeRef<HNode<Voxel<1>>>(3, 3, 3);
    for (auto& v : brick->voxels) v.v[0] = 1.0f;
    // Voxels are indexed as x + 8 * y + 64 * z, so 0 + 8 * 1 is (0, 1, 0).
    brick->voxels[0 + 8 * 1].v[0] = std::numeric_limits<float>::quiet_NaN();  // (0, 1, 0)
    brick->voxels[1 + 8 * 2].v[0] = -0.0f;                                       // (1, 2, 0)
    // Child 31 of the top starts at 31 * 128 = 3968 and child 15 of the middle adds 15 * 8 = 120.
    // The brick spans x 4088 to 4095, of which the resolution 4090 keeps only 4088 and 4089.
    middle->children[15] = brick;  // x 3968 + 120
    top->children[31] = middle;
    built.nodeAt({0, 0, 0}) = top;
    HRoot<Voxel<1>> root;
    rebuild(built, root);
    const openvdb::FloatGrid::Ptr grid = readFloatGrid(hgridToFloatVdbGrid(node, "d", 0, root));
    ASSERT_TRUE(grid);
    auto acc = grid->getConstAccessor();
    EXPECT_TRUE(acc.isValueOn({4088, 0, 0}));
    EXPECT_EQ(acc.getValue({4089, 7, 7}), 1.0f);
    EXPECT_TRUE(acc.isValueOn({4089, 7, 7}));
    EXPECT_FALSE(acc.isValueOn({4090, 0, 0}));
    // The brick holds 1 at this place, so reading 0 shows the value was dropped too, not merely
    // switched off.
    EXPECT_EQ(acc.getValue({4090, 0, 0}), 0.0f);
    // NaN needs isnan, as an equality check would fail even on the right value.
    EXPECT_TRUE(std::isnan(acc.getValue({4088, 1, 0})));
    EXPECT_TRUE(acc.isValueOn({4088, 1, 0}));
    EXPECT_FALSE(acc.isValueOn({4089, 2, 0}));
    // Two columns of 8 * 8 voxels remain. The one subtracted is the negative zero at (4089, 2, 0),
    // while the NaN still counts as active.
    EXPECT_EQ(grid->activeVoxelCount(), 2u * 8 * 8 - 1);
}

TEST(VoxelVdbExport, VectorGridReadsThreeFloatsFromTheOffset) {
    VolumeNode node({8, 8, 8});
    using V = Voxel<4>;
    HRoot<V> built;
    auto top = makeRef<HNode<V>>(5, 5, 5);
    auto middle = makeRef<HNode<V>>(4, 4, 4);
    auto brick = makeRef<HNode<V>>(3, 3, 3);
    // Only float 0 is set, and the vector grid reads floats 1 to 3, so this voxel is inactive
    // there but active in the scalar grid.
    brick->voxels[0] = V{{5, 0, 0, 0}};
    // One tiny component is enough to make a vector active: the comparison with zero has no
    // tolerance.
    brick->voxels[1] = V{{0, 0, 0, 1e-9f}};
    brick->voxels[2] = V{{0, 1, 2, 3}};
    middle->children[0] = brick;
    top->children[0] = middle;
    built.nodeAt({0, 0, 0}) = top;
    HRoot<V> root;
    rebuild(built, root);

    const openvdb::Vec3SGrid::Ptr exported = hgridToVec3VdbGrid(node, "velocity", 1, root);
    const openvdb::FloatGrid::Ptr scalar = hgridToFloatVdbGrid(node, "density", 0, root);
    ASSERT_TRUE(exported && scalar);
    const auto grid = openvdb::gridPtrCast<openvdb::Vec3SGrid>(writeAndReadBack(exported));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->type(), "Tree_vec3s_5_4_3");
    auto acc = grid->getConstAccessor();
    EXPECT_FALSE(acc.isValueOn({0, 0, 0}));
    EXPECT_TRUE(acc.isValueOn({1, 0, 0}));
    EXPECT_EQ(acc.getValue({1, 0, 0}), openvdb::Vec3s(0, 0, 1e-9f));
    EXPECT_EQ(acc.getValue({2, 0, 0}), openvdb::Vec3s(1, 2, 3));
    EXPECT_EQ(grid->activeVoxelCount(), 2u);
    // The float grid of the same root is independent of it.
    EXPECT_EQ(scalar->activeVoxelCount(), 1u);
    // The scalar grid was exported after the vector one from the same root. Its only active voxel
    // is the first, since the other two have 0 in float 0.
    EXPECT_EQ(scalar->getConstAccessor().getValue({0, 0, 0}), 5.0f);
}

TEST(VoxelVdbExport, OffsetsOutsideTheVoxelAndSingularTransformsGiveNoGrid) {
    VolumeNode node({8, 8, 8});
    HRoot<Voxel<3>> root;
    testsupport::LogCapture log;
    // The root is empty, but that alone is no reason for a null result, as grid 'd' below shows.
    // Here the offset is what refuses the export.
    EXPECT_FALSE(hgridToFloatVdbGrid(node, "a", 3, root));
    EXPECT_FALSE(hgridToFloatVdbGrid(node, "b", -1, root));
    // A vector takes three floats from its offset on: 1 + 3 = 4 exceeds the 3 available, although
    // offset 1 would do for a scalar grid. Only offset 0 fits.
    EXPECT_FALSE(hgridToVec3VdbGrid(node, "c", 1, root));
    EXPECT_TRUE(hgridToVec3VdbGrid(node, "d", 0, root));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Cannot export float grid 'a': the channel offset 3 lies outside a voxel of 3 floats.",
                               "Cannot export float grid 'b': the channel offset -1 lies outside a voxel of 3 floats.",
                               "Cannot export vector grid 'c': the channel offset 1 lies outside a voxel of 3 floats.",
                           }));
    // Emptied so that the count below covers just the export with the flat transform.
    log.clear();
    Veltra::Matrix<float> flat = Veltra::Matrix<float>::identity();
    // With its z axis scaled to zero the matrix has determinant 0 and no inverse.
    flat.m[2][2] = 0;
    node.attr(Veltra::A_TRANSFORM).setMatrix(flat);
    EXPECT_FALSE(hgridToFloatVdbGrid(node, "e", 0, root));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Cannot export float grid 'e': its transform is not invertible"), std::string::npos);
}

TEST(VoxelVdbExport, RegularGridAgreesWithOpenVdbsDenseCopyVoxelByVoxel) {
    // 100 is not a multiple of 8, so the last brick on each axis, starting at 96, is only partly
    // inside the grid and clipping is tested along with the rest.
    constexpr int kSize = 100;
    // The fixed seed repeats the same noise from run to run, which makes a mismatch reproducible.
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> values(size_t(kSize) * kSize * kSize);
    for (int z = 0; z < kSize; ++z)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // x runs fastest, then y, then z. The same array later backs the OpenVDB dense
                // grid, so both sides must agree on this order.
                float& v = values[x + kSize * (y + size_t(kSize) * z)];
                // The limits 30 and 60 fall inside bricks: x 24 to 31 mixes zeros with 1.5, and x
                // 56 to 63 mixes 1.5 with noise, so neither can collapse.
                if (x < 30) v = 0.0f;                            // empty bricks
                else if (x < 60) v = 1.5f;                       // uniform bricks
                else v = rng() % 3 == 0 ? value(rng) : 0.0f;     // sparse noise
            }
    VolumeNode node({kSize, kSize, kSize});
    HGrid<Voxel<1>>::fromRegularGrid(node, *makeRef<ConstRefArray<float>>(values.data(), values.size()),
                                     0x10000001);
    const std::vector<uint32_t> nodes = node.nodes();
    const std::vector<float> leaves = node.leaves();
    HRoot<Voxel<1>> root;
    ASSERT_TRUE(root.unflatten(nodes, leaves));
    const openvdb::FloatGrid::Ptr ours = hgridToFloatVdbGrid(node, "density", 0, root);
    ASSERT_TRUE(ours);

    // The dense grid wraps the given pointer without copying, so values has to outlive it.
    // LayoutXYZ makes x the fastest axis, in line with the filling loop.
    openvdb::tools::Dense<float, openvdb::tools::LayoutXYZ> dense(
        openvdb::CoordBBox(openvdb::Coord(0), openvdb::Coord(kSize - 1)), values.data());
    openvdb::FloatGrid::Ptr theirs = openvdb::FloatGrid::create(0.0f);
    // Tolerance 0 leaves inactive only the values equal to the background, matching the exact zero
    // test of the exporter.
    openvdb::tools::copyFromDense(dense, *theirs, 0.0f);

    // The loop below visits only the 100 voxels per axis; the totals also catch active voxels
    // beyond them.
    EXPECT_EQ(ours->activeVoxelCount(), theirs->activeVoxelCount());
    auto a = ours->getConstAccessor();
    auto b = theirs->getConstAccessor();
    int mismatches = 0;
    for (int z = 0; z < kSize; ++z)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const openvdb::Coord xyz(x, y, z);
                // Differences are counted and reported once, where a check per voxel could print
                // up to a million failures. Activity is compared as well as value, since a zero
                // may be stored either way.
                if (a.getValue(xyz) != b.getValue(xyz) || a.isValueOn(xyz) != b.isValueOn(xyz)) ++mismatches;
            }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
