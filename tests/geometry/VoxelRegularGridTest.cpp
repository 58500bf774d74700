// The voxel grid built from a volume node's dense regular grid: the flattened words for small grids, the
// channel maxima, and the inputs that are refused without touching the node.
#include <gtest/gtest.h>

#include <numeric>

#include "VoxelTestNode.h"
#include "geometry/voxel/HGrid.h"
#include "testsupport/LogCapture.h"

using namespace geometry;
using voxeltest::VolumeNode;

namespace {

// Declared in this namespace, so that it wins over the node types' function of the same name that another
// file of the batch makes visible with a using-directive.
using geometry::encodeVolumeChannelLayout;

// Feeds dense float arrays to fromRegularGrid() and checks what it stores on the node: a word
// array, a float array and three maxima. The words begin with three top-level sizes, the block
// count and the channel layout, followed by four words per block: its coordinate and its root
// word. A root or child word is either the index of another node's words or, with one of the top
// two bits set, a voxel index into the floats: 0x40000000 marks a uniform node, 0x80000000 a
// brick. Voxel 0 of the floats is zero and serves the empty regions.
constexpr uint32_t kScatterOnly = 0x10000001;

RefPtr<ConstRefArray<float>> array(const std::vector<float>& values) {
    return makeRef<ConstRefArray<float>>(values.data(), values.size());
}

// Comparison is exact, float by float. The brace lists in the expectations follow the field order:
// absorption, scatter, emission.
struct Maxima {
    float absorption, scatter, emission;
    friend bool operator==(const Maxima&, const Maxima&) = default;
};

// The attributes start out at 7 in the test node's table, so a 7 read here means the build did not
// write them.
Maxima maxima(VolumeNode& node) {
    return {node.attr(Veltra::A_VOLUME_ABSORPTION_MAX).getFloat(), node.attr(Veltra::A_VOLUME_SCATTER_MAX).getFloat(),
            node.attr(Veltra::A_VOLUME_EMISSION_MAX).getFloat()};
}

TEST(VoxelRegularGrid, UniformGridCollapsesToOneUniformRoot) {
    VolumeNode node({8, 8, 8});
    // The temporary reference lives to the end of the full expression, so the array stays valid
    // throughout the call.
    HGrid<Voxel<1>>::fromRegularGrid(node, *array(std::vector<float>(512, 2.5f)), kScatterOnly);
    // One block at (0, 0, 0) whose root word is uniform with voxel 1. The 512 values fill only one
    // brick of the block; the null children beside it do not prevent the collapse up to the root.
    EXPECT_EQ(node.nodes(), (std::vector<uint32_t>{5, 5, 5, 1, kScatterOnly, 0, 0, 0, 0x40000001}));
    EXPECT_EQ(node.leaves(), (std::vector<float>{0.0f, 2.5f}));
    EXPECT_EQ(maxima(node), (Maxima{2.5f, 2.5f, 2.5f}));
    EXPECT_TRUE(node.attr(Veltra::A_VOLUME_NODES).changed());
}

TEST(VoxelRegularGrid, RowOfTenValuesGivesTwoBricks) {
    VolumeNode node({10, 1, 1});
    std::vector<float> values(10);
    std::iota(values.begin(), values.end(), 0.0f);
    HGrid<Voxel<1>>::fromRegularGrid(node, *array(values), kScatterOnly);
    const std::vector<uint32_t> nodes = node.nodes();
    // 5 header words and 4 for the block put the top node at word 9. Its 32768 children end at
    // 32777, where the middle node's 4096 begin, and 32777 + 4096 = 36873.
    ASSERT_EQ(nodes.size(), 36873u);
    EXPECT_EQ(nodes[8], 9u);
    EXPECT_EQ(nodes[9], 32777u);
    EXPECT_EQ(nodes[32777], 0x80000001u);
    // 0x201 is 513: the first brick takes voxels 1 to 512, so the second begins right after it.
    EXPECT_EQ(nodes[32778], 0x80000201u);
    for (size_t w = 10; w < nodes.size(); ++w)
        if (w != 32777 && w != 32778) {
            // The remaining children are uniform with voxel 0, the shared zero, so they add no
            // floats.
            EXPECT_EQ(nodes[w], 0x40000000u) << "word " << w;
        }
    std::vector<float> expected(1 + 1024, 0.0f);
    for (int x = 0; x < 8; ++x) expected[1 + x] = float(x);
    // x = 8 is voxel 0 of the second brick, at 1 + 512 = 513. The rest of both bricks lies outside
    // the 10 x 1 x 1 grid and stays zero.
    expected[513] = 8;
    expected[514] = 9;
    EXPECT_EQ(node.leaves(), expected);
    EXPECT_EQ(maxima(node), (Maxima{9, 9, 9}));
}

TEST(VoxelRegularGrid, ResolutionPastOneBlockGivesASecondBlock) {
    VolumeNode node({4097, 1, 1});
    std::vector<float> values(4097, 0.0f);
    values[0] = 1;
    values[4096] = 5;
    HGrid<Voxel<1>>::fromRegularGrid(node, *array(values), kScatterOnly);
    const std::vector<uint32_t> nodes = node.nodes();
    // The fixed part is 5 + 2 * 4 = 13 words with two blocks; the check guards the indexing below.
    ASSERT_GE(nodes.size(), 13u);
    EXPECT_EQ(nodes[3], 2u);
    // Words 5 to 7 are the first block's coordinate and word 8 its root; words 9 to 11 and 12 are
    // the same for the second.
    EXPECT_EQ((std::vector<uint32_t>(nodes.begin() + 5, nodes.begin() + 8)), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ((std::vector<uint32_t>(nodes.begin() + 9, nodes.begin() + 12)), (std::vector<uint32_t>{1, 0, 0}));
    // Block (1, 0, 0): top -> middle -> brick, whose voxel 0 is x = 4096.
    const uint32_t top = nodes[12];
    ASSERT_LT(top, nodes.size());
    const uint32_t middle = nodes[top];
    ASSERT_LT(middle, nodes.size());
    const uint32_t brick = nodes[middle];
    // The mask keeps the two kind bits, and the low 30 bits are the voxel index. With one float
    // per voxel that is also the float index.
    ASSERT_EQ(brick & 0xC0000000u, 0x80000000u);
    const std::vector<float> leaves = node.leaves();
    EXPECT_EQ(leaves[brick & 0x3FFFFFFF], 5.0f);
    EXPECT_EQ(leaves[(brick & 0x3FFFFFFF) + 1], 0.0f);
    // ASSERT ends the test at the first wrong word instead of reporting up to 32767 of them.
    for (uint32_t w = 1; w < 32768; ++w) ASSERT_EQ(nodes[top + w], 0x40000000u);
}

TEST(VoxelRegularGrid, EmptyResolutionKeepsOnlyTheHeaderButTakesTheMaxima) {
    VolumeNode node({0, 5, 5});
    const uint32_t layout = encodeVolumeChannelLayout(0, 1, -1, -1, -1, -1);
    // No voxel is needed for a zero size, yet both supplied voxels, (1, 2) and (3, -4), count:
    // absorption at offset 1 gives 2, scattering at offset 0 gives 3.
    HGrid<Voxel<2>>::fromRegularGrid(node, *array({1, 2, 3, -4}), layout);
    EXPECT_EQ(node.nodes(), (std::vector<uint32_t>{5, 5, 5, 0, layout}));
    EXPECT_EQ(node.leaves(), (std::vector<float>{0, 0}));
    EXPECT_EQ(maxima(node), (Maxima{2, 3, 3}));  // emission is absent: offset 0, the scattering one
}

TEST(VoxelRegularGrid, MaximaFollowTheChannelOffsets) {
    struct Case {
        uint32_t layout;
        Maxima expected;
    };
    // Two voxels of three floats for a (1, 1, 1) grid: the extra voxel counts for the maxima only.
    const std::vector<float> values = {1, 5, 9, 4, -2, 3};
    // The encoder's first three arguments are the offsets of scattering, absorption and emission,
    // whereas Maxima starts with absorption. In the first case scattering is max(1, 4) = 4,
    // absorption max(5, -2) = 5 and emission max(9, 3) = 9.
    const Case cases[] = {
        {encodeVolumeChannelLayout(0, 1, 2, -1, -1, -1), {5, 4, 9}},
        {encodeVolumeChannelLayout(2, 1, 0, -1, -1, -1), {5, 9, 4}},
        {encodeVolumeChannelLayout(1, 1, 1, 0, 2, 2), {5, 5, 5}},
        {encodeVolumeChannelLayout(0, 2, -1, 1, 1, 1), {9, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.layout);
        VolumeNode node({1, 1, 1});
        HGrid<Voxel<3>>::fromRegularGrid(node, *array(values), c.layout);
        EXPECT_EQ(maxima(node), c.expected);
        const std::vector<float> leaves = node.leaves();
        ASSERT_EQ(leaves.size(), 3u + 1536u);
        // Three zeros for voxel 0, then the grid's single voxel. The 0 after it shows that the
        // extra voxel was not copied into the brick.
        EXPECT_EQ((std::vector<float>(leaves.begin(), leaves.begin() + 7)), (std::vector<float>{0, 0, 0, 1, 5, 9, 0}));
    }
    VolumeNode negative({4, 4, 4});
    // The grid needs 64 values and gets 20065. A maximum that started from 0 instead of from the
    // data would give 0 here.
    HGrid<Voxel<1>>::fromRegularGrid(negative, *array(std::vector<float>(64 + 20001, -1.0f)), kScatterOnly);
    EXPECT_EQ(maxima(negative), (Maxima{-1, -1, -1}));
}

TEST(VoxelRegularGrid, RefusedInputsLeaveTheNodeUnchanged) {
    struct Case {
        const char* name;
        Veltra::Vec3<int> resolution;
        uint32_t layout;
        size_t valueCount;
        const char* message;
    };
    // This layout fits Voxel<2>, so the cases that use it can be refused only for their sizes.
    const uint32_t twoFloats = encodeVolumeChannelLayout(0, 1, -1, -1, -1, -1);
    // The counts sit on the edges of the arithmetic. 2 * 2 * 2 voxels of 2 floats need 16, one
    // more than the 15 given; 65536 * 65536 * 2 is 2^33, which would wrap to 0 in 32 bits and let
    // 4 values pass.
    const Case cases[] = {
        {"short array", {2, 2, 2}, twoFloats, 15,
         "Invalid regular grid supplied. Expecting at least 16 values, but 15 supplied."},
        {"product past 32 bits", {65536, 65536, 1}, twoFloats, 4,
         "Invalid regular grid supplied. Expecting at least 8589934592 values, but 4 supplied."},
        {"product past 64 bits", {2147483647, 2147483647, 2147483647}, twoFloats, 4,
         "Invalid regular grid supplied. The resolution (2147483647, 2147483647, 2147483647) needs more values "
         "than can be addressed."},
        {"negative resolution", {-1, 2, 2}, twoFloats, 100,
         "Invalid regular grid supplied. The resolution (-1, 2, 2) has a negative size."},
        {"float count not N", {1, 1, 1}, kScatterOnly, 100,
         "Invalid regular grid supplied. The channel layout 0x10000001 has 1 floats per voxel, not 2."},
        {"offset outside the voxel", {1, 1, 1}, encodeVolumeChannelLayout(0, 3, -1, -1, -1, -1), 100,
         "Invalid regular grid supplied. The channel layout 0x20000603 has the offset 3, outside a voxel of 2 "
         "floats."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeNode node(c.resolution);
        node.attr(Veltra::A_VOLUME_LEAVES).setFloatArray(array({0, 0, 1, 1}));
        // Cleared after the setup write, so a set flag below could come only from the build.
        node.attr(Veltra::A_VOLUME_LEAVES).setChanged(false);
        testsupport::LogCapture log;
        HGrid<Voxel<2>>::fromRegularGrid(node, *array(std::vector<float>(c.valueCount, 1.0f)), c.layout);
        // The whole log is compared, so each refusal must give its one message and no second one.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.message});
        EXPECT_EQ(node.leaves(), (std::vector<float>{0, 0, 1, 1}));
        EXPECT_FALSE(node.attr(Veltra::A_VOLUME_LEAVES).changed());
        EXPECT_TRUE(node.nodes().empty());
        EXPECT_EQ(maxima(node), (Maxima{7, 7, 7}));
    }
}

}  // namespace
