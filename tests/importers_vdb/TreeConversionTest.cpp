// The conversion of an imported grid's tree into the flattened sparse voxel grid: exact arrays of small trees,
// the slot order of every level read from word positions, the channel copy and zero test of tiles and leaves,
// inactive tiles, child bits without a child, the round trip through the voxel grid for every channel count,
// the arrays of random trees against the voxel grid built node by node and flattened, and the offsets the
// conversion refuses.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "VdbTestFiles.h"
#include "geometry/voxel/HRoot.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "testsupport/LogCapture.h"
#include "vdb/ChannelCopy.h"

namespace {

using openvdb::Coord;
using testsupport::LogCapture;
using vdbtest::ImportFixture;
using Offsets = std::array<int32_t, 6>;
using Words = std::vector<uint32_t>;

constexpr uint32_t kUniform = 0x40000000u;
constexpr uint32_t kBrick = 0x80000000u;
// One root entry: the header, the entry, then the upper node's run and the first lower node's run.
constexpr size_t kUpperRun = 5 + 4;
constexpr size_t kLowerRun = kUpperRun + 32768;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Offsets that name every channel of a grid of C channels.
template <int C>
Offsets everyChannel() {
    switch (C) {
        case 1: return {0, 0, 0, -1, -1, -1};
        case 2: return {0, 1, 1, -1, -1, -1};
        case 3: return {0, 0, 0, 0, 1, 2};
        case 4: return {0, 0, 0, 1, 2, 3};
        case 5: return {0, 0, 1, 2, 3, 4};
        default: return {0, 1, 2, 3, 4, 5};
    }
}

uint32_t layoutOf(const Offsets& o) { return geometry::encodeVolumeChannelLayout(o[0], o[1], o[2], o[3], o[4], o[5]); }

template <int C>
vdb::ChannelValue<C> valueOf(std::initializer_list<float> floats) {
    vdb::ChannelValue<C> value = openvdb::zeroVal<vdb::ChannelValue<C>>();
    int k = 0;
    for (const float f : floats) vdb::channel(value, k++) = f;
    return value;
}

template <int C>
vdb::ChannelValue<C> filled(float first) {
    vdb::ChannelValue<C> value = openvdb::zeroVal<vdb::ChannelValue<C>>();
    for (int k = 0; k < C; ++k) vdb::channel(value, k) = first + 0.25f * float(k);
    return value;
}

template <int C>
using Tree = typename vdb::ChannelGrid<C>::TreeType;

struct Flattened {
    bool converted = false;
    RefVector<unsigned int> nodes;
    RefVector<float> leaves;
};

// Converts the tree with the importer's offsets and the offsets' layout.
template <int C>
Flattened convert(const Tree<C>& tree, const Offsets& offsets = everyChannel<C>()) {
    ImportFixture f({});
    f.importer.setChannelOffsets(offsets);
    f.importer.setChannelLayout(layoutOf(offsets));
    RefPtr<ConstRefArray<int>> nodes = makeRef<ConstRefArray<int>>(std::initializer_list<int>{77, 77, 77});
    RefPtr<ConstRefArray<float>> leaves = makeRef<ConstRefArray<float>>(std::initializer_list<float>{9.0f, 9.0f});
    Flattened out;
    out.converted = f.importer.convertTree<C>(tree.root(), nodes, leaves);  // replaced in full
    if (!nodes || !leaves) {
        ADD_FAILURE() << "the conversion left an array unset";
        return out;
    }
    out.nodes.assign(reinterpret_cast<const unsigned int*>(nodes->data()),
                     reinterpret_cast<const unsigned int*>(nodes->data()) + nodes->size());
    out.leaves.assign(leaves->begin(), leaves->end());
    return out;
}

Words wordsOf(const RefVector<unsigned int>& nodes) { return Words(nodes.begin(), nodes.end()); }

// The reference word that the flattened grid holds for the node containing voxel xyz at the deepest level
// that has one (a uniform node or a brick); the root entry's word when the block is uniform.
uint32_t referenceAt(const RefVector<unsigned int>& nodes, const Coord& xyz) {
    const int32_t block[3] = {xyz.x() >> 12, xyz.y() >> 12, xyz.z() >> 12};
    for (uint32_t e = 0; e < nodes[3]; ++e) {
        const size_t entry = 5 + 4 * size_t(e);
        if (int32_t(nodes[entry]) != block[0] || int32_t(nodes[entry + 1]) != block[1] ||
            int32_t(nodes[entry + 2]) != block[2])
            continue;
        uint32_t word = nodes[entry + 3];
        // Top-level slots cover 128 voxels per axis, second-level slots 8.
        for (const int shift : {7, 3}) {
            if (word & (kUniform | kBrick)) return word;
            const uint32_t mask = shift == 7 ? 31 : 15, dim = mask + 1;
            const uint32_t x = (uint32_t(xyz.x()) >> shift) & mask, y = (uint32_t(xyz.y()) >> shift) & mask,
                           z = (uint32_t(xyz.z()) >> shift) & mask;
            word = nodes[word + x + dim * (y + dim * z)];
        }
        return word;
    }
    ADD_FAILURE() << "no root entry for " << xyz;
    return 0;
}

// The N floats the flattened grid holds for voxel xyz.
std::vector<float> voxelAt(const Flattened& f, unsigned n, const Coord& xyz) {
    const uint32_t word = referenceAt(f.nodes, xyz);
    size_t first = word & 0x3FFFFFFFu;
    if (word & kBrick) first += n * size_t((xyz.x() & 7) + 8 * (xyz.y() & 7) + 64 * (xyz.z() & 7));
    return std::vector<float>(f.leaves.begin() + first, f.leaves.begin() + first + n);
}

template <int C>
std::vector<float> floatsOf(const vdb::ChannelValue<C>& value) {
    std::vector<float> floats(C);
    for (int k = 0; k < C; ++k) floats[k] = vdb::channel(value, k);
    return floats;
}

template <typename T>
class ConversionAllChannelCounts : public ::testing::Test {};
using ChannelCounts = ::testing::Types<std::integral_constant<int, 1>, std::integral_constant<int, 2>,
                                       std::integral_constant<int, 3>, std::integral_constant<int, 4>,
                                       std::integral_constant<int, 5>, std::integral_constant<int, 6>>;
TYPED_TEST_SUITE(ConversionAllChannelCounts, ChannelCounts);

TYPED_TEST(ConversionAllChannelCounts, EmptyTreeGivesTheHeaderAndOneZeroVoxel) {
    constexpr int C = TypeParam::value;
    const Tree<C> tree(openvdb::zeroVal<vdb::ChannelValue<C>>());
    const Flattened f = convert<C>(tree);
    ASSERT_TRUE(f.converted);
    EXPECT_EQ(wordsOf(f.nodes), (Words{5, 5, 5, 0, layoutOf(everyChannel<C>())}));
    EXPECT_EQ(std::vector<float>(f.leaves.begin(), f.leaves.end()), std::vector<float>(C, 0.0f));
}

TYPED_TEST(ConversionAllChannelCounts, RootTilesBecomeEntriesInSignedOrder) {
    constexpr int C = TypeParam::value;
    Tree<C> tree(openvdb::zeroVal<vdb::ChannelValue<C>>());
    tree.addTile(3, Coord(0, 0, 0), openvdb::zeroVal<vdb::ChannelValue<C>>(), true);
    tree.addTile(3, Coord(-4096, 0, 8192), filled<C>(1.5f), true);
    const Flattened f = convert<C>(tree);
    ASSERT_TRUE(f.converted);
    EXPECT_EQ(wordsOf(f.nodes), (Words{5, 5, 5, 2, layoutOf(everyChannel<C>()), uint32_t(-1), 0, 2, kUniform | C, 0,
                                       0, 0, kUniform}));
    std::vector<float> leaves(C, 0.0f);
    const std::vector<float> tile = floatsOf<C>(filled<C>(1.5f));
    leaves.insert(leaves.end(), tile.begin(), tile.end());
    EXPECT_EQ(std::vector<float>(f.leaves.begin(), f.leaves.end()), leaves);
}

// A tree of voxels, tiles of every level, a NaN and a negative root key: every active value reaches the
// arrays unchanged, and the arrays survive the voxel grid's rebuild word for word.
TYPED_TEST(ConversionAllChannelCounts, ArraysHoldEveryValueAndSurviveTheRebuild) {
    constexpr int C = TypeParam::value;
    Tree<C> tree(openvdb::zeroVal<vdb::ChannelValue<C>>());
    openvdb::tree::ValueAccessor<Tree<C>> accessor(tree);
    const Coord voxels[] = {Coord(0, 0, 0), Coord(1, 2, 3), Coord(7, 7, 7), Coord(200, 9, 4000),
                            Coord(-3, 5, 17), Coord(-4097, -1, 0), Coord(4100, 0, 0)};
    float value = 1.0f;
    for (const Coord& xyz : voxels) accessor.setValueOn(xyz, filled<C>(value++));
    accessor.setValueOn(Coord(9, 0, 0), filled<C>(kNaN));
    accessor.setValueOff(Coord(10, 0, 0), filled<C>(8.0f));
    tree.addTile(1, Coord(16, 0, 0), filled<C>(-2.0f), true);
    tree.addTile(2, Coord(128, 128, 128), filled<C>(3.0f), true);
    tree.addTile(3, Coord(0, 8192, 0), filled<C>(4.0f), true);

    const Flattened f = convert<C>(tree);
    ASSERT_TRUE(f.converted);

    value = 1.0f;
    for (const Coord& xyz : voxels) EXPECT_EQ(voxelAt(f, C, xyz), floatsOf<C>(filled<C>(value++))) << xyz;
    EXPECT_TRUE(std::isnan(voxelAt(f, C, Coord(9, 0, 0))[0]));
    EXPECT_EQ(voxelAt(f, C, Coord(10, 0, 0)), std::vector<float>(C, 0.0f));
    EXPECT_EQ(voxelAt(f, C, Coord(23, 7, 7)), floatsOf<C>(filled<C>(-2.0f)));
    EXPECT_EQ(voxelAt(f, C, Coord(255, 128, 200)), floatsOf<C>(filled<C>(3.0f)));
    EXPECT_EQ(voxelAt(f, C, Coord(4000, 8192, 1)), floatsOf<C>(filled<C>(4.0f)));
    EXPECT_EQ(voxelAt(f, C, Coord(300, 300, 300)), std::vector<float>(C, 0.0f));

    geometry::HRoot<geometry::Voxel<C>> rebuilt;
    ASSERT_TRUE(rebuilt.unflatten(std::span<const uint32_t>(f.nodes.data(), f.nodes.size()),
                                  std::span<const float>(f.leaves.data(), f.leaves.size())));
    rebuilt.channelLayout = geometry::VoxelChannelLayout(f.nodes[4]);
    RefVector<unsigned int> nodes;
    RefVector<float> leaves;
    ASSERT_TRUE(rebuilt.flatten(nodes, leaves));
    EXPECT_TRUE(wordsOf(nodes) == wordsOf(f.nodes));
    ASSERT_EQ(leaves.size(), f.leaves.size());
    // Word for word: the NaN compares by its bits.
    EXPECT_EQ(std::memcmp(leaves.data(), f.leaves.data(), leaves.size() * sizeof(float)), 0);
}

// The voxel grid of a tree built node by node: every slot a node of its own (tiles uniform, inactive ones zero,
// leaves bricks), collapsed bottom up and flattened by the voxel grid itself; the arrays the conversion must give.
template <int C>
Flattened builtNodeByNode(const Tree<C>& tree, const Offsets& offsets = everyChannel<C>()) {
    using Voxel = geometry::Voxel<C>;
    using Node = geometry::HNode<Voxel>;
    using Upper = typename Tree<C>::RootNodeType::ChildNodeType;
    using Lower = typename Upper::ChildNodeType;
    const vdb::ChannelCopy<C> copy(offsets);
    const auto tile = [&](const vdb::ChannelValue<C>& value, bool active, int32_t log2) {
        return makeRef<Node>(log2, log2, log2, active ? copy(value) : Voxel{});
    };
    const vdb::ChannelValue<C> zero = openvdb::zeroVal<vdb::ChannelValue<C>>();
    geometry::HRoot<Voxel> grid(1, 1, 1, 2, layoutOf(offsets));
    for (auto entry = tree.root().cbeginChildAll(); entry; ++entry) {
        const Coord origin = entry.getCoord();
        const geometry::VoxelCoord block{origin.x() >> 12, origin.y() >> 12, origin.z() >> 12};
        vdb::ChannelValue<C> value;
        const Upper* upper = entry.probeChild(value);
        if (!upper) {
            grid.nodeAt(block) = tile(value, entry.isValueOn(), 5);
            continue;
        }
        auto top = makeRef<Node>(5, 5, 5);
        for (uint32_t i = 0; i < 32768; ++i) {
            auto& slot = top->children[(i >> 10) + 32 * (((i >> 5) & 31) + 32 * (i & 31))];
            const Lower* lower = upper->isChildMaskOn(i) ? upper->getTable()[i].getChild() : nullptr;
            if (!lower) {
                slot = upper->isChildMaskOn(i) ? tile(zero, false, 4)
                                               : tile(upper->getTable()[i].getValue(), upper->isValueMaskOn(i), 4);
                continue;
            }
            auto second = makeRef<Node>(4, 4, 4);
            for (uint32_t m = 0; m < 4096; ++m) {
                auto& leafSlot = second->children[(m >> 8) + 16 * (((m >> 4) & 15) + 16 * (m & 15))];
                if (!lower->isChildMaskOn(m)) {
                    leafSlot = tile(lower->getTable()[m].getValue(), lower->isValueMaskOn(m), 3);
                    continue;
                }
                auto brick = makeRef<Node>(3, 3, 3);
                if (const auto* leaf = lower->getTable()[m].getChild()) {
                    for (openvdb::Index p = 0; p < 512; ++p)
                        if (leaf->isValueOn(p))
                            brick->voxels[(p >> 6) + 8 * (((p >> 3) & 7) + 8 * (p & 7))] = copy(leaf->getValue(p));
                }
                leafSlot = brick;
            }
            slot = second;
        }
        top->collapseUniform();
        grid.nodeAt(block) = top;
    }
    Flattened out;
    out.converted = grid.flatten(out.nodes, out.leaves);
    return out;
}

// A random tree with every kind of slot: scattered voxels from a small pool of values (0.0, -0.0, NaN and
// repeats), inactive values, uniform leaves, tiles of every level, a lower node and an upper node whose slots
// are all equal (a -0.0 beside 0.0 in a channel of a voxel that is not zero, where C > 1) and an upper node
// that misses being uniform by one voxel.
template <int C>
Tree<C> randomTree(unsigned seed) {
    using Value = vdb::ChannelValue<C>;
    Tree<C> tree(openvdb::zeroVal<Value>());
    std::mt19937 random(seed);
    const float pool[] = {1.0f, 2.0f, -0.0f, 0.0f, kNaN, 0.5f};
    std::uniform_int_distribution<int> poolIndex(0, 5), coordinate(-120, 120), kind(0, 9);
    const auto pick = [&] {
        Value value = openvdb::zeroVal<Value>();
        for (int k = 0; k < C; ++k) vdb::channel(value, k) = pool[poolIndex(random)];
        return value;
    };
    openvdb::tree::ValueAccessor<Tree<C>> accessor(tree);
    for (int n = 0; n < 600; ++n) {
        const Coord xyz(coordinate(random), coordinate(random), coordinate(random));
        if (kind(random) == 0) accessor.setValueOff(xyz, pick());
        else accessor.setValueOn(xyz, pick());
    }
    for (int n = 0; n < 8; ++n) {
        const Coord corner(coordinate(random) & ~7, coordinate(random) & ~7, coordinate(random) & ~7);
        const Value value = pick();
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                for (int z = 0; z < 8; ++z) accessor.setValueOn(corner.offsetBy(x, y, z), value);
    }
    for (int n = 0; n < 6; ++n) {
        const Coord xyz(coordinate(random), coordinate(random), coordinate(random));
        tree.addTile(1 + n % 2, xyz, pick(), kind(random) < 7);
    }
    tree.addTile(3, Coord(-8192, 0, 0), pick(), true);

    // Equal up to the sign of a zero channel: uniform, with the bits of its first slot.
    const auto same = [](bool negativeZero) {
        Value value = openvdb::zeroVal<Value>();
        vdb::channel(value, 0) = 3.0f;
        if (C > 1) vdb::channel(value, 1) = negativeZero ? -0.0f : 0.0f;
        return value;
    };
    const Coord lower(512, 0, 0);
    for (int x = 0; x < 128; x += 8)
        for (int y = 0; y < 128; y += 8)
            for (int z = 0; z < 128; z += 8) tree.addTile(1, lower.offsetBy(x, y, z), same(x + y + z == 0), true);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 8; ++z) accessor.setValueOn(lower.offsetBy(x + 8, y, z), same(true));
    for (const int blockZ : {8192, 16384}) {
        for (int x = 0; x < 4096; x += 128)
            for (int y = 0; y < 4096; y += 128)
                for (int z = 0; z < 4096; z += 128) tree.addTile(2, Coord(x, y, blockZ + z), same(x == 128), true);
        for (int x = 0; x < 128; x += 8)
            for (int y = 0; y < 128; y += 8)
                for (int z = 0; z < 128; z += 8) tree.addTile(1, Coord(256 + x, y, blockZ + z), same(false), true);
    }
    accessor.setValueOn(Coord(4000, 4000, 16384 + 4000), pick());
    return tree;
}

TYPED_TEST(ConversionAllChannelCounts, ArraysAreThoseOfTheVoxelGridBuiltNodeByNode) {
    constexpr int C = TypeParam::value;
    const Tree<C> tree = randomTree<C>(11);
    const Flattened expected = builtNodeByNode<C>(tree);
    const Flattened f = convert<C>(tree);
    ASSERT_TRUE(expected.converted && f.converted);
    EXPECT_TRUE(wordsOf(f.nodes) == wordsOf(expected.nodes));
    ASSERT_EQ(f.leaves.size(), expected.leaves.size());
    // Bit for bit: NaNs and the signs of zeros count.
    EXPECT_EQ(std::memcmp(f.leaves.data(), expected.leaves.data(), f.leaves.size() * sizeof(float)), 0);
}

TEST(Conversion, OneActiveVoxelGivesTheDenseRunsOfItsNodes) {
    openvdb::FloatTree tree(0.0f);
    tree.setValueOn(Coord(1, 0, 0), 2.0f);
    const Flattened f = convert<1>(tree);
    ASSERT_TRUE(f.converted);
    ASSERT_EQ(f.nodes.size(), 5u + 4 + 32768 + 4096);
    EXPECT_EQ(Words(f.nodes.begin(), f.nodes.begin() + 9),
              (Words{5, 5, 5, 1, 0x10000007u, 0, 0, 0, uint32_t(kUpperRun)}));
    EXPECT_EQ(f.nodes[kUpperRun], uint32_t(kLowerRun));
    EXPECT_EQ(f.nodes[kLowerRun], kBrick | 1);
    for (size_t w = kUpperRun + 1; w < f.nodes.size(); ++w)
        if (w != kLowerRun) {
            ASSERT_EQ(f.nodes[w], kUniform) << "word " << w;
        }
    ASSERT_EQ(f.leaves.size(), 1u + 512);
    EXPECT_EQ(f.leaves[1 + 1], 2.0f);
    for (size_t i = 0; i < f.leaves.size(); ++i)
        if (i != 2) {
            ASSERT_EQ(f.leaves[i], 0.0f) << "float " << i;
        }
}

TEST(Conversion, InactiveVoxelLeavesAUniformZeroLeafAndNoBrick) {
    openvdb::FloatTree tree(0.0f);
    tree.setValueOff(Coord(1, 0, 0), 2.0f);
    ASSERT_EQ(tree.leafCount(), 1u);
    const Flattened f = convert<1>(tree);
    EXPECT_EQ(wordsOf(f.nodes), (Words{5, 5, 5, 1, 0x10000007u, 0, 0, 0, kUniform}));
    EXPECT_EQ(std::vector<float>(f.leaves.begin(), f.leaves.end()), std::vector<float>{0.0f});
}

// One voxel at a time: its upper slot, lower slot and brick index appear at the word and float positions of
// the voxel grid's order (x fastest), not OpenVDB's (z fastest).
TEST(Conversion, SlotOrderOfEveryLevel) {
    struct Case {
        Coord voxel;
        size_t upperWord, lowerWord, brickIndex;
    };
    const Case cases[] = {
        {Coord(0, 0, 128), 1024, 0, 0},  // upper slot 1
        {Coord(128, 0, 0), 1, 0, 0},     // upper slot 1024
        {Coord(0, 0, 8), 0, 256, 0},     // lower slot 1
        {Coord(8, 0, 0), 0, 1, 0},       // lower slot 256
        {Coord(1, 0, 0), 0, 0, 1},       // leaf offset 64
        {Coord(0, 1, 0), 0, 0, 8},       // leaf offset 8
        {Coord(0, 0, 1), 0, 0, 64},      // leaf offset 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "voxel " << c.voxel);
        openvdb::FloatTree tree(0.0f);
        tree.setValueOn(c.voxel, 5.0f);
        const Flattened f = convert<1>(tree);
        ASSERT_EQ(f.nodes.size(), kLowerRun + 4096);
        for (size_t w = 0; w < 32768; ++w)
            ASSERT_EQ(f.nodes[kUpperRun + w], w == c.upperWord ? uint32_t(kLowerRun) : kUniform) << "upper " << w;
        for (size_t w = 0; w < 4096; ++w)
            ASSERT_EQ(f.nodes[kLowerRun + w], w == c.lowerWord ? (kBrick | 1) : kUniform) << "lower " << w;
        ASSERT_EQ(f.leaves.size(), 513u);
        for (size_t b = 0; b < 512; ++b) ASSERT_EQ(f.leaves[1 + b], b == c.brickIndex ? 5.0f : 0.0f) << "brick " << b;
    }
}

// The channel copy of one value, by offsets: only named floats travel, velocity only whole and from C = 3.
TEST(Conversion, ChannelCopyKeepsTheNamedFloats) {
    EXPECT_EQ(floatsOf<3>(valueOf<3>({0, 0, 0})), (std::vector<float>{0, 0, 0}));
    const auto copy3 = [](const Offsets& o, std::initializer_list<float> v) {
        const geometry::Voxel<3> voxel = vdb::ChannelCopy<3>(o)(valueOf<3>(v));
        return std::vector<float>(voxel.v, voxel.v + 3);
    };
    // One velocity offset absent: the other two velocity floats stay 0.
    EXPECT_EQ(copy3({0, -1, -1, 1, 2, -1}, {1, 2, 3}), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(copy3({-1, -1, -1, 0, 1, 2}, {1, 2, 3}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(copy3({2, 2, -1, -1, -1, -1}, {1, 2, 3}), (std::vector<float>{0, 0, 3}));
    // C = 2 never copies velocity; C = 1 keeps its float for any scalar channel.
    EXPECT_EQ(vdb::ChannelCopy<2>({-1, -1, -1, 0, 1, 0})(valueOf<2>({4, 5})).v[1], 0.0f);
    EXPECT_EQ(vdb::ChannelCopy<1>({-1, -1, 0, -1, -1, -1})(6.0f).v[0], 6.0f);
    EXPECT_EQ(vdb::ChannelCopy<1>({-1, -1, -1, -1, -1, -1})(6.0f).v[0], 0.0f);
}

// Root tiles through the channel copy and the zero test: the entry's word and the floats it refers to.
TEST(Conversion, TileZeroTestTable) {
    struct Case {
        const char* what;
        int channels;
        Offsets offsets;
        std::array<float, 3> tile;
        bool active;
        std::vector<float> expected;  // empty: the zero reference
    };
    const Case cases[] = {
        {"non-zero only in an unnamed float", 2, {0, -1, -1, -1, -1, -1}, {0, 7, 0}, true, {}},
        {"negative zero", 1, {0, 0, 0, -1, -1, -1}, {-0.0f, 0, 0}, true, {}},
        {"negative zero in every float", 3, {0, 1, 2, -1, -1, -1}, {-0.0f, -0.0f, -0.0f}, true, {}},
        {"inactive", 1, {0, 0, 0, -1, -1, -1}, {5, 0, 0}, false, {}},
        {"NaN", 1, {0, 0, 0, -1, -1, -1}, {kNaN, 0, 0}, true, {kNaN}},
        {"named float only", 3, {0, -1, -1, -1, -1, -1}, {2, 3, 4}, true, {2, 0, 0}},
        {"velocity", 3, {-1, -1, -1, 0, 1, 2}, {2, 3, 4}, true, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flattened f;
        if (c.channels == 1) {
            openvdb::FloatTree tree(0.0f);
            tree.addTile(3, Coord(0, 0, 0), c.tile[0], c.active);
            f = convert<1>(tree, c.offsets);
        } else if (c.channels == 2) {
            openvdb::Vec2STree tree(openvdb::Vec2s(0, 0));
            tree.addTile(3, Coord(0, 0, 0), openvdb::Vec2s(c.tile[0], c.tile[1]), c.active);
            f = convert<2>(tree, c.offsets);
        } else {
            openvdb::Vec3STree tree(openvdb::Vec3s(0, 0, 0));
            tree.addTile(3, Coord(0, 0, 0), openvdb::Vec3s(c.tile[0], c.tile[1], c.tile[2]), c.active);
            f = convert<3>(tree, c.offsets);
        }
        ASSERT_TRUE(f.converted);
        ASSERT_EQ(f.nodes.size(), 9u);
        if (c.expected.empty()) {
            EXPECT_EQ(f.nodes[8], kUniform);
            EXPECT_EQ(f.leaves.size(), size_t(c.channels));
            continue;
        }
        EXPECT_EQ(f.nodes[8], kUniform | uint32_t(c.channels));
        ASSERT_EQ(f.leaves.size(), 2u * c.channels);
        for (int k = 0; k < c.channels; ++k) {
            const float got = f.leaves[c.channels + k];
            if (std::isnan(c.expected[k]))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, c.expected[k]) << "float " << k;
        }
    }
}

// Below the root an inactive tile is zero like an inactive voxel, an active one a uniform node of its own; a
// leaf is uniform only when all its voxels are active and equal.
TEST(Conversion, TilesAndLeavesBelowTheRoot) {
    for (const openvdb::Index level : {1u, 2u}) {
        for (const bool active : {true, false}) {
            SCOPED_TRACE(testing::Message() << "tile level " << level << (active ? ", active" : ", inactive"));
            openvdb::FloatTree tree(0.0f);
            tree.addTile(level, Coord(0, 0, 0), 5.0f, active);
            const Flattened f = convert<1>(tree);
            EXPECT_EQ(referenceAt(f.nodes, Coord(1, 2, 3)), active ? (kUniform | 1) : kUniform);
            EXPECT_EQ(f.leaves.size(), active ? 2u : 1u);
        }
    }
    for (const bool oneInactive : {false, true}) {
        SCOPED_TRACE(oneInactive ? "one voxel inactive" : "all voxels active");
        openvdb::FloatTree tree(0.0f);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                for (int z = 0; z < 8; ++z) tree.setValueOn(Coord(x, y, z), 2.0f);
        if (oneInactive) tree.setValueOff(Coord(3, 4, 5));
        const Flattened f = convert<1>(tree);
        EXPECT_EQ(referenceAt(f.nodes, Coord(0, 0, 0)), oneInactive ? (kBrick | 1) : (kUniform | 1));
        if (oneInactive) {
            EXPECT_EQ(voxelAt(f, 1, Coord(3, 4, 5)), std::vector<float>{0.0f});
        }
    }
}

// A fully active leaf of distinct values: every voxel lands at its own brick index.
TEST(Conversion, FullLeafKeepsEveryVoxelInPlace) {
    openvdb::FloatTree tree(0.0f);
    for (int x = 32; x < 40; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 8; z < 16; ++z) tree.setValueOn(Coord(x, y, z), float(x + 100 * y + 10000 * z));
    const Flattened f = convert<1>(tree);
    EXPECT_EQ(referenceAt(f.nodes, Coord(32, 0, 8)), kBrick | 1);
    for (int x = 32; x < 40; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 8; z < 16; ++z)
                ASSERT_EQ(voxelAt(f, 1, Coord(x, y, z)), std::vector<float>{float(x + 100 * y + 10000 * z)})
                    << Coord(x, y, z);
}

// The slots of a node convert side by side: one thread and all give the same arrays, word for word.
TEST(Conversion, ThreadCountDoesNotChangeTheArrays) {
    openvdb::FloatTree tree(0.0f);
    std::mt19937 random(1330);
    std::uniform_int_distribution<int> coordinate(-150, 150);
    std::uniform_int_distribution<int> choice(0, 3);
    for (int n = 0; n < 1500; ++n) {
        const Coord xyz(coordinate(random), coordinate(random), coordinate(random));
        tree.setValueOn(xyz, choice(random) == 0 ? 1.0f : float(n));
    }
    tree.addTile(1, Coord(8, 8, 8), 2.0f, true);
    tree.addTile(2, Coord(-128, 0, 0), 3.0f, true);
    Flattened one;
    {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
        one = convert<1>(tree);
    }
    const Flattened all = convert<1>(tree);
    ASSERT_TRUE(one.converted && all.converted);
    EXPECT_TRUE(wordsOf(one.nodes) == wordsOf(all.nodes));
    EXPECT_TRUE(std::vector<float>(one.leaves.begin(), one.leaves.end()) ==
                std::vector<float>(all.leaves.begin(), all.leaves.end()));
}

// A child bit whose slot holds no node converts as a zero tile, at both internal levels.
TEST(Conversion, ChildBitWithoutAChildIsAZeroTile) {
    openvdb::FloatTree tree(0.0f);
    tree.setValueOn(Coord(0, 0, 0), 1.0f);
    using UpperT = openvdb::FloatTree::RootNodeType::ChildNodeType;
    using LowerT = UpperT::ChildNodeType;
    UpperT* upperNode = tree.probeNode<UpperT>(Coord(0, 0, 0));
    LowerT* lowerNode = tree.probeNode<LowerT>(Coord(0, 0, 0));
    ASSERT_TRUE(upperNode && lowerNode);
    // Slots 1 of both nodes are zero tiles, whose table entry reads as a null child.
    auto& upperMask = const_cast<UpperT::NodeMaskType&>(upperNode->getChildMask());
    auto& lowerMask = const_cast<LowerT::NodeMaskType&>(lowerNode->getChildMask());
    upperMask.setOn(1);
    lowerMask.setOn(1);
    ASSERT_EQ(upperNode->getTable()[1].getChild(), nullptr);
    const Flattened f = convert<1>(tree);
    upperMask.setOff(1);
    lowerMask.setOff(1);

    ASSERT_TRUE(f.converted);
    EXPECT_EQ(f.nodes.size(), kLowerRun + 4096);
    EXPECT_EQ(f.nodes[kUpperRun + 1024], kUniform);  // upper slot 1
    EXPECT_EQ(f.nodes[kLowerRun + 256], kUniform);   // lower slot 1
    EXPECT_EQ(voxelAt(f, 1, Coord(0, 0, 0)), std::vector<float>{1.0f});
}

TEST(Conversion, OffsetsOutsideTheChannelsOrPartialVelocityAreRefused) {
    struct Case {
        const char* what;
        Offsets offsets;
        std::string message;
    };
    const Case cases[] = {
        {"offset at C", {0, 5, -1, -1, -1, -1},
         "volume 'test.vdb' is not converted into a voxel grid: the absorption offset 5 lies outside its 2 float "
         "channels"},
        {"partial velocity", {0, -1, -1, 0, 1, -1},
         "volume 'test.vdb' is not converted into a voxel grid: its velocity offsets 0, 1, -1 are neither all "
         "present nor all absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        openvdb::Vec2STree tree(openvdb::Vec2s(0, 0));
        tree.setValueOn(Coord(0, 0, 0), openvdb::Vec2s(1, 2));
        const Flattened f = convert<2>(tree, c.offsets);
        EXPECT_FALSE(f.converted);
        EXPECT_TRUE(f.nodes.empty());
        EXPECT_TRUE(f.leaves.empty());
        EXPECT_EQ(log.count(c.message), 1) << testing::PrintToString(log.lines());
    }
}

}  // namespace
