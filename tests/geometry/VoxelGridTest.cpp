// The sparse voxel grid's nodes and roots: construction, index order and coordinates, sharing and release,
// the block map's order, voxel comparison, and the uniform collapse rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "geometry/voxel/HNode.h"
#include "geometry/voxel/HRoot.h"

using namespace geometry;

namespace {

using V1 = Voxel<1>;
using Node1 = HNode<V1>;
using Ref1 = Node1::Ref;

// Exercises the node and root types on their own, before flattened words or floats come in. Two
// helpers build uniform nodes and filled bricks, which the tests hang into parents by assigning
// counted references, so ownership can be followed through refCount(). The root is checked through
// its block map and the sizes its constructor derives. The collapse cases are a table of builder
// functions, and one loop runs collapseUniform() on a fresh node from each. NaN is used because it
// compares unequal even to itself.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

Ref1 uniformNode1(int32_t log2Dim, float value) { return makeRef<Node1>(log2Dim, log2Dim, log2Dim, V1{{value}}); }

// The brick starts non-uniform even though its voxels are equal; it becomes uniform only once
// collapseUniform() runs on it or on a parent.
Ref1 brickOf(float value) {
    Ref1 brick = makeRef<Node1>(3, 3, 3);
    for (V1& v : brick->voxels) v.v[0] = value;
    return brick;
}

TEST(VoxelGridNodes, ConstructionGivesBricksAndInnerNodesOfTheirLevel) {
    // The argument is the base-2 logarithm of the side: 3 gives 8 per axis and 8 * 8 * 8 = 512
    // voxels, 4 gives 16 and 4096 children, 5 gives 32 and 32768 children. Level 3 stores voxels,
    // the two larger ones store children.
    const Node1 brick(3, 3, 3), middle(4, 4, 4), top(5, 5, 5);
    EXPECT_EQ(brick.voxels.size(), 512u);
    EXPECT_TRUE(brick.children.empty());
    for (const V1& v : brick.voxels) EXPECT_EQ(v.v[0], 0.0f);
    EXPECT_EQ(middle.children.size(), 4096u);
    EXPECT_TRUE(middle.voxels.empty());
    EXPECT_EQ(top.children.size(), 32768u);
    EXPECT_EQ(top.childCount, 32768u);
    EXPECT_EQ(top.voxelCount, 32768u);
    EXPECT_EQ(top.dim[0], 32u);
    for (const Ref1& child : top.children) EXPECT_FALSE(child);
    EXPECT_FALSE(top.uniform);
}

TEST(VoxelGridNodes, SetUniformReleasesChildrenButSharedOnesSurvive) {
    Ref1 top = makeRef<Node1>(5, 5, 5);
    Ref1 shared = uniformNode1(4, 1);
    Ref1 probe = uniformNode1(3, 1);  // held by a middle node that only the top node holds
    {
        // The inner scope drops the local reference, leaving the slot in top as the sole owner.
        // Without it the middle node would outlive setUniform() and probe's count would stay at 2.
        Ref1 onlyHeldByTop = makeRef<Node1>(4, 4, 4);
        onlyHeldByTop->children[0] = probe;
        top->children[0] = onlyHeldByTop;
    }
    top->children[1] = shared;
    EXPECT_EQ(probe->refCount(), 2);
    EXPECT_EQ(shared->refCount(), 2);
    top->setUniform(V1{{4}});
    EXPECT_EQ(probe->refCount(), 1);  // its holder was destroyed
    EXPECT_EQ(shared->refCount(), 1);
    EXPECT_EQ(shared->value.v[0], 1.0f);
    EXPECT_TRUE(top->children.empty());
    // An empty vector can still hold its buffer. Zero capacity shows that the memory for 32768
    // child slots was given back too.
    EXPECT_EQ(top->children.capacity(), 0u);
    EXPECT_EQ(top->dim[0], 32u);
    EXPECT_EQ(top->value.v[0], 4.0f);
}

TEST(VoxelGridNodes, RootMapInsertsNullAndOrdersByXThenYThenZ) {
    HRoot<V1> root;
    // The lookup itself adds the key (1, 0, 1) with a null node, as does the unassigned lookup of
    // (0, 5, 5) below. That is why three entries are expected after a single assignment.
    EXPECT_FALSE(root.nodeAt({1, 0, 1}));
    root.nodeAt({1, 0, 0}) = uniformNode1(5, 1);
    root.nodeAt({0, 5, 5});
    ASSERT_EQ(root.roots.size(), 3u);
    std::vector<VoxelCoord> order;
    for (const auto& entry : root.roots) order.push_back(entry.first);
    // The keys were inserted as (1, 0, 1), (1, 0, 0), (0, 5, 5), so the expected sequence comes
    // from the map's ordering and not from insertion.
    EXPECT_EQ(order, (std::vector<VoxelCoord>{{0, 5, 5}, {1, 0, 0}, {1, 0, 1}}));
    EXPECT_TRUE(root.nodeAt({1, 0, 0}));
    root.eraseNodes();
    EXPECT_TRUE(root.roots.empty());
}

TEST(VoxelGridNodes, RootOfAResolutionCountsWholeBlocksInSinglePrecision) {
    struct Case {
        uint32_t resolution;
        uint32_t blocks;
    };
    // 16777217 is not a float: it rounds to 2^24, exactly 4096 blocks.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4096, 1}, Case{4097, 2}, Case{16777217, 4096}}) {
        // A block spans 32 * 16 * 8 = 4096 voxels per axis and a started block counts whole: 4097
        // needs 2 blocks, padded to 8192. The fixed 7 and 4096 on the other axes both need exactly
        // one.
        const HRoot<Voxel<2>> root(c.resolution, 7, 4096, 2, 0x20000041u);
        EXPECT_EQ(root.blockCount[0], c.blocks) << c.resolution;
        EXPECT_EQ(root.paddedResolution[0], c.blocks << 12) << c.resolution;
        EXPECT_EQ(root.blockCount[1], 1u);
        EXPECT_EQ(root.blockCount[2], 1u);
        EXPECT_EQ(root.resolution[0], c.resolution);
        EXPECT_EQ(root.topLog2Dim[0], 5u);
        EXPECT_EQ(root.topLog2Dim[2], 5u);
        EXPECT_EQ(root.levels, 2);
        EXPECT_EQ(root.channelLayout.word(), 0x20000041u);
        EXPECT_TRUE(root.roots.empty());
    }
    // One inner level: top-level nodes of 16 children per axis over bricks, blocks of 128 voxels.
    const HRoot<Voxel<1>> shallow(129, 128, 0, 1, 0);
    // With one inner level a block spans 16 * 8 = 128 voxels: 129 takes 2 blocks and pads to 256,
    // 128 fits in one, and 0 takes none.
    EXPECT_EQ(shallow.topLog2Dim[0], 4u);
    EXPECT_EQ(shallow.blockCount[0], 2u);
    EXPECT_EQ(shallow.paddedResolution[0], 256u);
    EXPECT_EQ(shallow.blockCount[1], 1u);
    EXPECT_EQ(shallow.blockCount[2], 0u);
}

TEST(VoxelGridNodes, VoxelComparisonTreatsNegativeZeroAsZeroAndNaNAsUnequal) {
    const Voxel<3> negativeZero{{-0.0f, -0.0f, -0.0f}};
    const Voxel<3> withNaN{{0.0f, kNaN, 0.0f}};
    // The zero test has to compare as floats. The bits of -0.0f differ from those of 0.0f, so a
    // bytewise test would fail here.
    EXPECT_TRUE(negativeZero.isZero());
    EXPECT_EQ(negativeZero, Voxel<3>{});
    EXPECT_FALSE(withNaN.isZero());
    // Comparing the object with itself rules out a shortcut by address or by bytes: one NaN
    // component makes the whole voxel unequal.
    EXPECT_FALSE(withNaN == withNaN);
    // Voxels carry no padding, so an array of them has the same layout as a packed float array.
    static_assert(sizeof(Voxel<6>) == 6 * sizeof(float));
}

// The node is built by a function because collapseUniform() changes it in place, and because this
// keeps node construction out of static initialization.
struct CollapseCase {
    const char* name;
    std::function<Ref1()> make;
    bool collapses;
    float value;  // when it collapses
};

// Children are collapsed first, then compared with child 0. A null child 0 makes the reference
// zero, while null children after it do not stand in the way: child 0 of value 2 with nulls behind
// it still collapses to 2.
const CollapseCase collapseCases[] = {
    {"brick of one value", [] { return brickOf(3); }, true, 3},
    {"brick holding a NaN",
     [] {
         Ref1 b = brickOf(3);
         b->voxels[200].v[0] = kNaN;
         return b;
     },
     false, 0},
    {"brick of NaN", [] { return brickOf(kNaN); }, false, 0},
    {"brick differing in its last voxel",
     [] {
         Ref1 b = brickOf(3);
         // Index 511 is the last of 512, so a scan that stops one short would wrongly collapse the
         // brick.
         b->voxels[511].v[0] = 4;
         return b;
     },
     false, 0},
    {"uniform children and null ones merge into child 0's value",
     [] {
         Ref1 m = makeRef<Node1>(4, 4, 4);
         m->children[0] = uniformNode1(3, 2);
         // This child is a plain brick, not yet uniform. The parent can merge only if the brick is
         // collapsed before the comparison.
         m->children[4095] = brickOf(2);
         return m;
     },
     true, 2},
    {"null child 0 makes the reference zero",
     [] {
         Ref1 m = makeRef<Node1>(4, 4, 4);
         m->children[7] = uniformNode1(3, 2);
         return m;
     },
     false, 0},
    {"null child 0 and zero children",
     [] {
         Ref1 m = makeRef<Node1>(4, 4, 4);
         m->children[7] = uniformNode1(3, 0);
         return m;
     },
     true, 0},
    {"negative zero equals zero",
     [] {
         Ref1 m = makeRef<Node1>(4, 4, 4);
         m->children[0] = uniformNode1(3, 0);
         m->children[1] = uniformNode1(3, -0.0f);
         return m;
     },
     true, 0},
    {"a NaN child 0 never merges with the null ones",
     [] {
         Ref1 m = makeRef<Node1>(4, 4, 4);
         // The other 4095 slots are null, so nothing here differs from child 0 except the NaN
         // itself, which is enough to keep the node.
         m->children[0] = uniformNode1(3, kNaN);
         return m;
     },
     false, 0},
    {"a differing uniform child",
     [] {
         Ref1 m = makeRef<Node1>(4, 4, 4);
         m->children[0] = uniformNode1(3, 2);
         m->children[9] = uniformNode1(3, 2.5f);
         return m;
     },
     false, 0},
    {"collapse runs bottom up through every level",
     [] {
         Ref1 t = makeRef<Node1>(5, 5, 5);
         Ref1 m = makeRef<Node1>(4, 4, 4);
         // The brick collapses to 6, then m takes 6 from its child 0, then t takes it from m. A
         // pass from the top down would find t's child still non-uniform.
         m->children[0] = brickOf(6);
         t->children[0] = m;
         return t;
     },
     true, 6},
    {"an empty inner node is zero", [] { return makeRef<Node1>(4, 4, 4); }, true, 0},
};

TEST(VoxelGridNodes, CollapseRules) {
    for (const CollapseCase& c : collapseCases) {
        SCOPED_TRACE(c.name);
        Ref1 node = c.make();
        node->collapseUniform();
        EXPECT_EQ(node->uniform, c.collapses);
        if (c.collapses) {
            EXPECT_EQ(node->value.v[0], c.value);
            // A collapsed node keeps just its value; both arrays must be gone whichever kind it
            // was.
            EXPECT_TRUE(node->children.empty() && node->voxels.empty());
        }
    }
}

TEST(VoxelGridNodes, CollapseKeepsANonUniformSubtreeButCollapsesItsParts) {
    Ref1 t = makeRef<Node1>(5, 5, 5);
    Ref1 m = makeRef<Node1>(4, 4, 4);
    m->children[0] = brickOf(1);
    m->children[1] = brickOf(2);
    t->children[3] = m;
    t->collapseUniform();
    EXPECT_FALSE(t->uniform);
    // The local m refers to the same node that t holds, so the effect of the recursive collapse
    // can be read through it.
    EXPECT_FALSE(m->uniform);
    // The values 1 and 2 keep m apart, yet each brick has given up its 512 voxels for a single
    // value.
    EXPECT_TRUE(m->children[0]->uniform);
    EXPECT_EQ(m->children[1]->value.v[0], 2.0f);
}

}  // namespace
