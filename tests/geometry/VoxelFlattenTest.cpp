// The flattened voxel grid: the word goldens of flatten, the round trip through unflatten for every voxel
// size, and malformed arrays that the rebuild refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "UniformVoxelNode.h"
#include "geometry/voxel/HRoot.h"
#include "testsupport/LogCapture.h"

using namespace geometry;

namespace {

// A layout of one float per voxel, with scattering at float 0.
constexpr uint32_t kLayout1 = 0x10000001;

using voxeltest::uniformNode;

// The voxel type appears in no member. It only keeps arrays made for one voxel size from being
// mixed with those of another.
template <typename V>
struct Flattened {
    RefVector<unsigned int> nodes;
    RefVector<float> leaves;
};

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failure the
// caller still gets whatever the arrays hold.
template <typename V>
Flattened<V> flatten(const HRoot<V>& root) {
    Flattened<V> f;
    EXPECT_TRUE(root.flatten(f.nodes, f.leaves));
    return f;
}

template <typename T>
class VoxelFlatten : public ::testing::Test {};
using VoxelTypes = ::testing::Types<Voxel<1>, Voxel<2>, Voxel<3>, Voxel<4>, Voxel<5>, Voxel<6>>;
// Each typed test below runs six times, for voxels of one to six floats.
TYPED_TEST_SUITE(VoxelFlatten, VoxelTypes);

TYPED_TEST(VoxelFlatten, EmptyAndUniformRootsGiveTheHeaderAndTheZeroVoxel) {
    using V = TypeParam;
    constexpr unsigned n = V::kFloatCount;
    HRoot<V> root;
    // This layout describes six floats, while V may have fewer. The word is expected to pass into
    // the header unchanged.
    root.channelLayout = VoxelChannelLayout(0x60B1A23F);
    // Arrays holding older contents are replaced.
    Flattened<V> f;
    f.nodes.assign(100, 7u);
    f.leaves.assign(100, 7.0f);
    ASSERT_TRUE(root.flatten(f.nodes, f.leaves));
    // The header is three log2 dimensions, the root entry count and the layout word. The zero
    // voxel is written even for an empty root.
    EXPECT_EQ(f.nodes, (std::vector<unsigned>{5, 5, 5, 0, 0x60B1A23F}));
    EXPECT_EQ(f.leaves, std::vector<float>(n, 0.0f));

    // Negative zero counts as zero: the entry refers to the shared voxel at float 0 and no value
    // is added.
    root.nodeAt({0, 0, 0}) = uniformNode<V>(5, -0.0f);
    f = flatten(root);
    EXPECT_EQ(f.nodes, (std::vector<unsigned>{5, 5, 5, 1, 0x60B1A23F, 0, 0, 0, 0x40000000}));
    EXPECT_EQ(f.leaves.size(), n);

    HRoot<V> rebuilt;
    ASSERT_TRUE(rebuilt.unflatten(f.nodes, f.leaves));
    // The root entry survives the rebuild although its value is zero, so a zero block is not the
    // same as a missing one.
    ASSERT_EQ(rebuilt.roots.size(), 1u);
    const auto& top = *rebuilt.roots.begin()->second;
    EXPECT_TRUE(top.uniform);
    EXPECT_TRUE(top.value.isZero());

    root.nodeAt({-1, 2, 3}) = uniformNode<V>(5, 2.5f);
    f = flatten(root);
    ASSERT_EQ(f.nodes.size(), 13u);
    // Coordinates are stored as two's complement words but ordered as signed numbers; ordered as
    // unsigned, this entry would come last.
    EXPECT_EQ(f.nodes[5], 0xFFFFFFFFu);  // (-1, 2, 3) sorts first
    // The first value that is not zero follows the n floats of the zero voxel, so its index is n.
    EXPECT_EQ(f.nodes[8], 0x40000000u | n);
    EXPECT_EQ(f.nodes[12], 0x40000000u);
    ASSERT_EQ(f.leaves.size(), 2 * n);
    EXPECT_EQ(f.leaves[n], 2.5f);
    EXPECT_EQ(f.leaves[2 * n - 1], 2.5f);
}

TYPED_TEST(VoxelFlatten, TopMiddleBrickPathReservesEachBlockBeforeItsChildren) {
    using V = TypeParam;
    constexpr unsigned n = V::kFloatCount;
    HRoot<V> root;
    root.channelLayout = VoxelChannelLayout(kLayout1);
    // The arguments are log2 dimensions: a top node has 32^3 child slots, a middle node 16^3, and
    // a brick 8^3 voxels.
    auto top = makeRef<HNode<V>>(5, 5, 5);
    auto middle = makeRef<HNode<V>>(4, 4, 4);
    auto brick = makeRef<HNode<V>>(3, 3, 3);
    brick->voxels[1].v[n - 1] = 1.5f;  // local (1, 0, 0)
    brick->voxels[64].v[0] = 3.0f;     // local (0, 0, 1)
    middle->children[0] = brick;
    top->children[0] = middle;
    root.nodeAt({0, 0, 0}) = top;
    const Flattened<V> f = flatten(root);

    // 5 header words + 4 for the root entry + 32768 top slots + 4096 middle slots = 36873.
    ASSERT_EQ(f.nodes.size(), 36873u);
    EXPECT_EQ(f.nodes[8], 9u);
    // The middle block starts right behind the whole top block, at 9 + 32768 = 32777. A parent's
    // slots have to stay contiguous, since a child is found by adding its slot number to the block
    // start.
    EXPECT_EQ(f.nodes[9], 32777u);
    // The high bit marks a brick and the low bits give its first float, here n, just past the zero
    // voxel.
    EXPECT_EQ(f.nodes[32777], 0x80000000u | n);
    for (size_t w = 10; w < f.nodes.size(); ++w)
        if (w != 32777) {
            // An empty slot holds a uniform reference to float 0, so it reads as the zero voxel
            // without a null check.
            ASSERT_EQ(f.nodes[w], 0x40000000u) << "word " << w;
        }
    ASSERT_EQ(f.leaves.size(), n + 512 * n);
    // Voxels lie one after another with their channels together, so channel c of voxel i is at n +
    // n * i + c.
    EXPECT_EQ(f.leaves[n + n * 1 + n - 1], 1.5f);
    EXPECT_EQ(f.leaves[n + n * 64], 3.0f);

    // The rebuilt path has the nodes' origins and drops the zero children.
    HRoot<V> rebuilt;
    ASSERT_TRUE(rebuilt.unflatten(f.nodes, f.leaves));
    const auto& t = *rebuilt.roots.at({0, 0, 0});
    ASSERT_TRUE(t.children[0]);
    EXPECT_FALSE(t.children[1]);
    const auto& b = *t.children[0]->children[0];
    EXPECT_TRUE(b.isBrick());
    EXPECT_EQ(b.voxels[64].v[0], 3.0f);
}

TEST(VoxelFlattenNodes, ABrickIsWrittenAsABrickUnlessCollapsed) {
    using V = Voxel<2>;
    HRoot<V> root;
    auto brick = makeRef<HNode<V>>(3, 3, 3);
    // All 512 voxels are equal, yet flatten alone keeps the brick; only the explicit collapse
    // below turns it into a uniform value.
    for (V& v : brick->voxels) v = V{{0, 1}};
    auto middle = makeRef<HNode<V>>(4, 4, 4);
    middle->children[0] = brick;
    auto top = makeRef<HNode<V>>(5, 5, 5);
    top->children[0] = middle;
    root.nodeAt({0, 0, 0}) = top;
    Flattened<V> f = flatten(root);
    EXPECT_EQ(f.nodes[32777], 0x80000002u);
    EXPECT_EQ(f.leaves.size(), 2u + 1024u);

    top->collapseUniform();
    f = flatten(root);
    // Header and one root entry are all that remain, 5 + 4 words, with the zero voxel and the
    // value {0, 1} as the only floats.
    EXPECT_EQ(f.nodes.size(), 9u);
    EXPECT_EQ(f.nodes[8], 0x40000002u);
    EXPECT_EQ(f.leaves, (std::vector<float>{0, 0, 0, 1}));
}

TEST(VoxelFlattenNodes, ChildOrderAndCoordinatesOfTheRebuild) {
    using V = Voxel<1>;
    HRoot<V> root;
    auto top = makeRef<HNode<V>>(5, 5, 5);
    // Slots run along x first, then y, then z, which gives 1 + 32 * (2 + 32 * 3) = 3137.
    top->children[1 + 32 * (2 + 32 * 3)] = uniformNode<V>(4, 1.0f);  // local (1, 2, 3)
    auto middle = makeRef<HNode<V>>(4, 4, 4);
    // A middle node has 16 slots per axis, so 256 = 16 * 16 is one step along z.
    middle->children[256] = uniformNode<V>(3, 2.0f);  // local (0, 0, 1)
    top->children[31] = middle;
    root.nodeAt({1, 0, 0}) = top;
    const Flattened<V> f = flatten(root);
    HRoot<V> rebuilt;
    ASSERT_TRUE(rebuilt.unflatten(f.nodes, f.leaves));
    const auto& t = *rebuilt.roots.at({1, 0, 0});
    // One top-level block spans 32 * 16 * 8 = 4096 voxels per axis.
    EXPECT_EQ(t.origin[0], 4096);
    const auto& c = *t.children[1 + 32 * (2 + 32 * 3)];
    EXPECT_TRUE(c.uniform);
    // A middle node spans 16 * 8 = 128 voxels, so slot (1, 2, 3) starts at 4096 + 128 = 4224, 2 *
    // 128 = 256 and 3 * 128 = 384.
    EXPECT_EQ((std::vector<int>{c.origin[0], c.origin[1], c.origin[2]}), (std::vector<int>{4224, 256, 384}));
    const auto& leaf = *t.children[31]->children[256];
    EXPECT_EQ((std::vector<int>{leaf.origin[0], leaf.origin[1], leaf.origin[2]}),
              (std::vector<int>{4096 + 31 * 128, 0, 8}));
    EXPECT_EQ(leaf.value.v[0], 2.0f);
}

// A random sparse grid: several blocks mixing bricks, uniform values (NaN included), nulls and zeros.
template <typename V>
void fillRandomGrid(HRoot<V>& root, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    auto randomVoxel = [&] {
        V v;
        for (float& f : v.v) f = pick(rng) == 0 ? 0.0f : value(rng);
        // One voxel in ten gets a NaN, which must neither count as zero nor change its bits on the
        // way through the arrays.
        if (pick(rng) == 0) v.v[0] = std::numeric_limits<float>::quiet_NaN();
        return v;
    };
    // The list is not in sorted order and has a negative coordinate, so the round trip also
    // depends on flatten ordering the blocks consistently.
    const VoxelCoord blocks[] = {{0, 0, 0}, {3, -1, 2}, {0, 0, 1}};
    for (const VoxelCoord& b : blocks) {
        if (pick(rng) < 2) {
            root.nodeAt(b) = makeRef<HNode<V>>(5, 5, 5, randomVoxel());
            continue;
        }
        auto top = makeRef<HNode<V>>(5, 5, 5);
        for (int m = 0; m < 6; ++m) {
            // A slot may be drawn twice; the later node then replaces the earlier one, so a block
            // can have fewer than six children.
            const int slot = std::uniform_int_distribution<int>(0, 32767)(rng);
            if (pick(rng) < 3) {
                top->children[slot] = makeRef<HNode<V>>(4, 4, 4, randomVoxel());
                continue;
            }
            auto middle = makeRef<HNode<V>>(4, 4, 4);
            for (int k = 0; k < 5; ++k) {
                const int leafSlot = std::uniform_int_distribution<int>(0, 4095)(rng);
                if (pick(rng) < 3) {
                    middle->children[leafSlot] = makeRef<HNode<V>>(3, 3, 3, randomVoxel());
                } else {
                    auto brick = makeRef<HNode<V>>(3, 3, 3);
                    for (V& v : brick->voxels)
                        if (pick(rng) < 4) v = randomVoxel();
                    middle->children[leafSlot] = brick;
                }
            }
            top->children[slot] = middle;
        }
        root.nodeAt(b) = top;
    }
}

// Compares bits because a NaN is unequal to itself, and because float comparison would let a zero
// change its sign unnoticed.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TYPED_TEST(VoxelFlatten, UnflattenThenFlattenGivesTheSameArrays) {
    using V = TypeParam;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        // Seed and voxel size both enter the generator's seed, so each combination draws its own
        // grid, and the same one on every run.
        std::mt19937 rng(seed * 7919 + V::kFloatCount);
        HRoot<V> root;
        root.channelLayout = VoxelChannelLayout(kLayout1);
        fillRandomGrid(root, rng);
        const Flattened<V> first = flatten(root);
        HRoot<V> rebuilt;
        ASSERT_TRUE(rebuilt.unflatten(first.nodes, first.leaves));
        // The second flatten writes its word 4 from this field, so it has to match for the node
        // arrays to be equal.
        rebuilt.channelLayout = root.channelLayout;
        const Flattened<V> second = flatten(rebuilt);
        // The arrays are compared, not the trees: the rebuild drops zero children, but a missing
        // child and a zero one are written as the same reference.
        EXPECT_EQ(first.nodes, second.nodes) << "seed " << seed;
        EXPECT_TRUE(sameBits(first.leaves, second.leaves)) << "seed " << seed;
    }
}

// Malformed arrays from a scene file: each is refused with a message naming the volume, nothing rebuilt.
struct MalformedCase {
    const char* name;
    std::vector<uint32_t> nodes;
    // Number of zero floats handed over as the voxel array.
    size_t leafCount;
    const char* message;
};

// One root entry referring to topReference, followed by a 32768-word block whose first word is childWordAt0.
std::vector<uint32_t> withTopBlock(uint32_t topReference, uint32_t childWordAt0) {
    // Five header words and one root entry take 9 words, so the block begins at word 9.
    std::vector<uint32_t> nodes = {5, 5, 5, 1, kLayout1, 0, 0, 0, topReference};
    nodes.resize(9 + 32768, 0x40000000u);
    nodes[9] = childWordAt0;
    return nodes;
}

TEST(VoxelFlattenNodes, MalformedArraysAreRefused) {
    // Each case is well formed up to the one fault it names. The brick at the top, for example,
    // has 1 + 512 floats, so its data would fit and only its level is wrong. The count 0xFFFFFFFF
    // would wrap if multiplied by four words in 32 bits. The coordinate 0x00080000 times 4096
    // voxels is 2^31, just past the largest int32.
    const MalformedCase cases[] = {
        {"truncated header", {5, 5, 5}, 1, "fewer than its 5-word header"},
        {"truncated root entries", {5, 5, 5, 2, kLayout1, 0, 0, 0, 0x40000000}, 1, "root entries do not fit"},
        {"huge root count", {5, 5, 5, 0xFFFFFFFF, kLayout1}, 1, "root entries do not fit"},
        {"top log2 dimension 2", {2, 2, 2, 0, kLayout1}, 1, "not one of 3, 4 or 5"},
        {"mixed top log2 dimensions", {5, 4, 5, 0, kLayout1}, 1, "not one of 3, 4 or 5"},
        {"no zero voxel", {5, 5, 5, 0, kLayout1}, 0, "fewer than the zero voxel"},
        {"uniform index out of range", {5, 5, 5, 1, kLayout1, 0, 0, 0, 0x40000001}, 1, "value outside"},
        {"brick at the top", {5, 5, 5, 1, kLayout1, 0, 0, 0, 0x80000001}, 1 + 512, "brick above the leaf level"},
        {"both flags", {5, 5, 5, 1, kLayout1, 0, 0, 0, 0xC0000000}, 1, "both reference flags"},
        {"child block past the end", {5, 5, 5, 1, kLayout1, 0, 0, 0, 9, 0x40000000}, 1, "child block outside"},
        {"block over the header", withTopBlock(3, 0x40000000), 1, "overlaps"},
        {"block referencing itself", withTopBlock(9, 9), 1, "overlaps"},
        {"two entries sharing a block",
         [] {
             // Two entries take 5 + 2 * 4 = 13 words, and both refer to the one block that starts
             // there.
             std::vector<uint32_t> nodes = {5, 5, 5, 2, kLayout1, 0, 0, 0, 13, 1, 0, 0, 13};
             nodes.resize(13 + 32768, 0x40000000u);
             return nodes;
         }(),
         1, "overlaps"},
        {"inner node at the leaf level", {3, 3, 3, 1, kLayout1, 0, 0, 0, 9, 0, 0}, 1, "inner node at the leaf level"},
        {"middle block past the end", withTopBlock(9, 32777), 1, "child block outside"},
        {"block coordinate beyond 32-bit voxels", {5, 5, 5, 1, kLayout1, 0x00080000, 0, 0, 0x40000000}, 1,
         "outside 32-bit coordinates"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> nodes = c.nodes;
        const std::vector<float> leaves(c.leafCount, 0.0f);
        HRoot<Voxel<1>> root;
        testsupport::LogCapture log;
        EXPECT_FALSE(root.unflatten(nodes, leaves, "smoke"));
        EXPECT_TRUE(root.roots.empty());
        // A single line is expected, so the rebuild reports the first fault and stops.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("Volume 'smoke' has a malformed voxel grid"), std::string::npos);
        EXPECT_NE(log.lines()[0].find(c.message), std::string::npos) << log.lines()[0];
    }
}

TEST(VoxelFlattenNodes, BrickDataMustLieInsideTheVoxelArray) {
    std::vector<uint32_t> nodes = {5, 5, 5, 1, kLayout1, 0, 0, 0, 9};
    nodes.resize(9 + 32768 + 4096, 0x40000000u);
    // The first top slot refers to the middle block, which lies directly behind the 32768 top
    // slots.
    nodes[9] = 9 + 32768;
    // The last middle slot refers to a brick starting at float 1, so floats 1 to 512 must exist.
    nodes[9 + 32768 + 4095] = 0x80000001u;
    HRoot<Voxel<1>> root;
    {
        testsupport::LogCapture log;
        // An array of 512 floats ends at index 511, one float short of what the brick needs.
        EXPECT_FALSE(root.unflatten(nodes, std::vector<float>(512, 0.0f)));
        EXPECT_TRUE(log.contains("addresses a brick outside the 512 voxel floats"));
    }
    std::vector<float> leaves(513, 0.0f);
    leaves[512] = 1.0f;
    // The root that refused the first arrays is used again, so a refusal must leave it ready for
    // another rebuild.
    EXPECT_TRUE(root.unflatten(nodes, leaves));
    const auto& brick = *root.roots.at({0, 0, 0})->children[0]->children[4095];
    EXPECT_TRUE(brick.isBrick());
    // Slot 4095 is (15, 15, 15), and 15 * 8 = 120 on each axis.
    EXPECT_EQ((std::vector<int>{brick.origin[0], brick.origin[1], brick.origin[2]}),
              (std::vector<int>{120, 120, 120}));
}

// Random corruptions of a well-formed grid (words changed, arrays cut short) are either refused or rebuilt;
// under the address sanitizer this shows that the rebuild never reads outside the arrays.
TEST(VoxelFlattenNodes, CorruptedArraysNeverReadOutside) {
    using V = Voxel<2>;
    // A fixed seed makes each run try the same corruptions, so a failure can be repeated.
    std::mt19937 rng(4343);
    // A small grid of one inner level (top-level nodes of 16^3 children) keeps each trial cheap.
    HRoot<V> root;
    for (uint32_t& d : root.topLog2Dim) d = 4;
    root.channelLayout = VoxelChannelLayout(0x20000043);
    root.nodeAt({0, 0, 0}) = uniformNode<V>(4, 1.0f);
    for (int32_t b = 1; b <= 2; ++b) {
        auto top = makeRef<HNode<V>>(4, 4, 4);
        top->children[b] = uniformNode<V>(3, 2.0f);
        for (int k = 0; k < 3; ++k) {
            auto brick = makeRef<HNode<V>>(3, 3, 3);
            brick->voxels[k * 100] = V{{1, 2}};
            top->children[100 * k + 7] = brick;
        }
        root.nodeAt({b, -b, 0}) = top;
    }
    const Flattened<V> good = flatten(root);
    // Three root entries take 12 words. The uniform one needs no block, while the other two bring
    // 16^3 = 4096 slots each.
    ASSERT_EQ(good.nodes.size(), 5u + 12 + 2 * 4096);
    {
        HRoot<V> check;
        // The untouched arrays must be accepted first, or the refusals counted below would say
        // nothing about the edits.
        ASSERT_TRUE(check.unflatten(good.nodes, good.leaves));
    }
    // Values at the edges of what the rebuild checks: small counts and dimensions, the flag bits
    // alone and together, and both array sizes, which are the first indices past the end.
    const uint32_t interesting[] = {0, 1, 2, 3, 4, 5, 9, 0x40000000, 0x80000000, 0xC0000000,
                                    uint32_t(good.nodes.size()), uint32_t(good.leaves.size())};
    int refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<uint32_t> nodes(good.nodes.begin(), good.nodes.end());
        std::vector<float> leaves(good.leaves.begin(), good.leaves.end());
        const int edits = 1 + int(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // Mostly the header and reference words, where the structure lives.
            const size_t at = rng() % 2 ? rng() % std::min<size_t>(nodes.size(), 40) : rng() % nodes.size();
            const uint32_t pick = interesting[rng() % std::size(interesting)];
            // Half of the edits replace the word. The rest keep its two flag bits and put in a
            // value within one of the pick, giving plausible references that are slightly off; 0 -
            // 1 wraps to all bits set.
            nodes[at] = rng() % 2 ? pick : (nodes[at] & 0xC0000000u) | (pick + uint32_t(rng() % 3) - 1);
        }
        // The remainder is below the current size, so a resize really shortens the array, possibly
        // to nothing.
        if (rng() % 4 == 0) nodes.resize(rng() % nodes.size());
        if (rng() % 4 == 0) leaves.resize(rng() % leaves.size());
        HRoot<V> rebuilt;
        testsupport::LogCapture log;
        // An accepted trial is not a failure, since an edit can yield another valid grid. Only a
        // refusal has a fixed outcome to check: no roots and one message.
        if (!rebuilt.unflatten(nodes, leaves, "fuzzed")) {
            ++refused;
            EXPECT_TRUE(rebuilt.roots.empty());
            EXPECT_EQ(log.lines().size(), 1u);
        }
    }
    // Guards the test itself: with few refusals the edits would hardly be reaching the checks.
    EXPECT_GT(refused, 100);
}

}  // namespace
