// OpenVDB grids of VecX values (four to six channels): the tree operations the volume import runs on them keep
// every channel of every voxel.
#include <gtest/gtest.h>

#include <openvdb/tools/ChangeBackground.h>
#include <openvdb/tools/GridTransformer.h>
#include <openvdb/tools/Prune.h>
#include <openvdb/tools/ValueTransformer.h>

#include <type_traits>

#include "vdb/VecX.h"

namespace {

using openvdb::Coord;

template <typename T>
class VecXGridTest : public ::testing::Test {};
using ChannelCounts = ::testing::Types<std::integral_constant<int, 4>, std::integral_constant<int, 5>,
                                       std::integral_constant<int, 6>>;
TYPED_TEST_SUITE(VecXGridTest, ChannelCounts);

template <int N>
vdb::VecX<N, float> valueAt(const Coord& xyz) {
    vdb::VecX<N, float> v;
    for (int c = 0; c < N; ++c) v[c] = float(xyz.x() + 100 * xyz.y() + 10000 * xyz.z()) + 0.25f * float(c + 1);
    return v;
}

// Writes a float tree's active leaf voxels into the last channel, one accessor per copy.
template <int N>
struct LastChannelOp {
    explicit LastChannelOp(vdb::VecXTree<N>& tree) : accessor(tree) {}
    LastChannelOp(const LastChannelOp& other) : accessor(other.accessor.tree()) {}
    void operator()(const openvdb::FloatTree::LeafCIter& leaf) const {
        for (auto voxel = leaf->cbeginValueOn(); voxel; ++voxel) {
            auto value = accessor.getValue(voxel.getCoord());
            value[N - 1] = *voxel;
            accessor.setValue(voxel.getCoord(), value);
        }
    }
    mutable typename vdb::VecXGrid<N>::Accessor accessor;
};

TYPED_TEST(VecXGridTest, KeepsItsValuesThroughUnionMergeResamplingAndPrune) {
    constexpr int N = TypeParam::value;
    using Value = vdb::VecX<N, float>;
    openvdb::initialize();
    const Value zero = openvdb::zeroVal<Value>();
    auto grid = vdb::VecXGrid<N>::create(zero);
    auto accessor = grid->getAccessor();
    for (int x = 8; x < 13; ++x)
        for (int y = 8; y < 13; ++y)
            for (int z = 8; z < 13; ++z) accessor.setValueOn(Coord(x, y, z), valueAt<N>(Coord(x, y, z)));
    // One leaf of a single value, which pruning turns into a tile.
    const Value uniform = valueAt<N>(Coord(1, 2, 3));
    for (int x = 64; x < 72; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 8; ++z) accessor.setValueOn(Coord(x, y, z), uniform);

    // Union: the float tree's active voxel becomes active here, with the zero value.
    openvdb::FloatTree source(0.0f);
    source.setValueOn(Coord(200, 0, 0), 5.0f);
    grid->tree().topologyUnion(source);
    EXPECT_TRUE(grid->tree().isValueOn(Coord(200, 0, 0)));
    EXPECT_EQ(grid->tree().getValue(Coord(200, 0, 0)), zero);
    EXPECT_EQ(grid->tree().getValue(Coord(10, 11, 12)), valueAt<N>(Coord(10, 11, 12)));

    // Merge of one channel over the leaves, threaded with one operation per task.
    LastChannelOp<N> merge(grid->tree());
    openvdb::tools::foreach(source.cbeginLeaf(), merge, true, false);
    Value merged = zero;
    merged[N - 1] = 5.0f;
    EXPECT_EQ(grid->tree().getValue(Coord(200, 0, 0)), merged);

    // Resampling by a whole leaf: voxel p of the result is voxel p + (8, 8, 8) of the grid.
    openvdb::Mat4R shift = openvdb::Mat4R::identity();
    shift.setTranslation(openvdb::Vec3R(-8, -8, -8));
    auto moved = vdb::VecXGrid<N>::create(zero);
    openvdb::tools::GridTransformer transformer(shift);
    transformer.transformGrid<openvdb::tools::PointSampler>(*grid, *moved);
    EXPECT_EQ(moved->activeVoxelCount(), grid->activeVoxelCount());
    for (const Coord xyz : {Coord(8, 8, 8), Coord(12, 9, 10), Coord(10, 12, 8)}) {
        EXPECT_EQ(moved->tree().getValue(xyz - Coord(8, 8, 8)), valueAt<N>(xyz)) << xyz;
    }
    EXPECT_EQ(moved->tree().getValue(Coord(192, -8, -8)), merged);
    EXPECT_EQ(moved->tree().getValue(Coord(60, -5, -2)), uniform);

    // Pruning: the uniform leaf becomes an active tile of its value, the other leaves stay.
    const openvdb::Index32 leavesBefore = moved->tree().leafCount();
    openvdb::tools::prune(moved->tree(), zero);
    EXPECT_EQ(moved->tree().leafCount(), leavesBefore - 1);
    EXPECT_EQ(moved->tree().getValue(Coord(60, -5, -2)), uniform);
    EXPECT_TRUE(moved->tree().isValueOn(Coord(60, -5, -2)));
    EXPECT_EQ(moved->tree().getValue(Coord(4, 3, 2)), valueAt<N>(Coord(12, 11, 10)));

    // A new background replaces the inactive values only.
    const Value background = valueAt<N>(Coord(-1, -1, -1));
    openvdb::tools::changeBackground(moved->tree(), background);
    EXPECT_EQ(moved->background(), background);
    EXPECT_EQ(moved->tree().getValue(Coord(1000, 1000, 1000)), background);
    EXPECT_EQ(moved->tree().getValue(Coord(0, 0, 0)), valueAt<N>(Coord(8, 8, 8)));
}

}  // namespace
