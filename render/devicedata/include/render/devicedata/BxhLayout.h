// The bounding-box hierarchy as the kernels read it: boxes, the two-way nodes of the 3D (64 bytes) and 2D
// (48 bytes) hierarchies, and the meaning of their child references. Host builders write these arrays and
// the traversal reads them unchanged; every offset here is a binding format (see
// docs/device-data-contract.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace devicedata {

// The largest finite float: an empty box has all minima +kBoxEmptyValue and all maxima -kBoxEmptyValue.
inline constexpr float kBoxEmptyValue = 3.4028235e38f;

// N minima followed by N maxima.
template <unsigned N>
struct BxhBox {
    float min[N];
    float max[N];

    static constexpr BxhBox empty() {
        BxhBox box{};
        for (unsigned a = 0; a < N; ++a) {
            box.min[a] = kBoxEmptyValue;
            box.max[a] = -kBoxEmptyValue;
        }
        return box;
    }
};

// Child references of a node: r >= 0 names an inner child at byte offset 16 r of the node array (node index
// times kNodeUnits); r < 0 names a leaf whose ids start at leafIds[~r]. -1 is also written for a child that
// holds nothing, 0x7FFFFFFF only in the default node.
inline constexpr int32_t kDefaultChildReference = 0x7FFFFFFF;

template <unsigned N>
struct BxhNode {
    // Node size in 16-byte units, the factor between a node index and its child reference.
    static constexpr int32_t kNodeUnits = N == 3 ? 4 : 3;

    BxhBox<N> childBounds[2]{};
    int32_t child[2] = {kDefaultChildReference, kDefaultChildReference};
    int32_t instanceOffset = -1;
    int32_t motionFlag = 0;

    constexpr bool isLeaf(int i) const { return child[i] < 0; }
    constexpr int32_t childIndex(int i) const { return child[i] / kNodeUnits; }
    constexpr int32_t leafStart(int i) const { return ~child[i]; }
    constexpr void setLeaf(int i, int32_t start) { child[i] = ~start; }
    constexpr void setChild(int i, int32_t nodeIndex) { child[i] = nodeIndex * kNodeUnits; }
    constexpr void resetInstanceFields() {
        instanceOffset = -1;
        motionFlag = 0;
    }
};

using BxhNode3 = BxhNode<3>;
using BxhNode2 = BxhNode<2>;

static_assert(sizeof(BxhBox<3>) == 24 && sizeof(BxhBox<2>) == 16);
static_assert(sizeof(BxhNode3) == 64 && alignof(BxhNode3) == 4);
static_assert(offsetof(BxhNode3, childBounds) == 0 && offsetof(BxhNode3, child) == 48);
static_assert(offsetof(BxhNode3, instanceOffset) == 56 && offsetof(BxhNode3, motionFlag) == 60);
static_assert(sizeof(BxhNode2) == 48 && alignof(BxhNode2) == 4);
static_assert(offsetof(BxhNode2, childBounds) == 0 && offsetof(BxhNode2, child) == 32);
static_assert(offsetof(BxhNode2, instanceOffset) == 40 && offsetof(BxhNode2, motionFlag) == 44);

// Leaf id lists. A primitive hierarchy (spatial-split builder) lists 32-bit primitive references, each leaf
// ended by kLeafEnd. An instance or volume hierarchy (top-level builder) lists input box positions and
// stores the last one of each leaf complemented (negative).
inline constexpr int32_t kLeafEnd = -1;

// Primitive reference: 8 x record position + kind.
inline constexpr uint32_t kPrimitiveKindBits = 3;

}  // namespace devicedata
