// HNode: one node of the sparse voxel grid over Voxel<N>: a brick of 8 x 8 x 8 voxels, an inner node with
// one child reference per child (null = a region without data), or a uniform node standing for one value
// over its whole extent. Elements are indexed x + dim.x * (y + dim.y * z) for children and voxels alike.
//
// The flattened form (the node and voxel arrays a volume keeps) is written by flattenAt and read back by
// unflatten; its reference words are:
//   0x40000000 | i   uniform: the N floats at leaves[i]       (0x40000000 itself is the zero voxel)
//   0x80000000 | i   brick: 512 voxels of N floats from leaves[i]
//   i                inner node: childCount child words from nodes[i]
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "geometry/voxel/Voxel.h"

namespace geometry {

inline constexpr uint32_t kVoxelUniformFlag = 0x40000000u;
inline constexpr uint32_t kVoxelBrickFlag = 0x80000000u;
inline constexpr uint32_t kVoxelIndexMask = 0x3FFFFFFFu;
// Neither flattened array may reach this many elements: their indices have 30 bits.
inline constexpr uint64_t kVoxelArrayLimit = uint64_t(1) << 30;
inline constexpr int32_t kVoxelBrickLog2Dim = 3;

template <typename V>
class HNode : public RefCounter {
public:
    using Ref = RefPtr<HNode>;

    // A brick for (3, 3, 3) (512 zero voxels), otherwise an inner node of childCount null children.
    HNode(int32_t log2X, int32_t log2Y, int32_t log2Z);
    // A uniform node of this extent holding value; it gets neither voxels nor children.
    HNode(int32_t log2X, int32_t log2Y, int32_t log2Z, const V& uniformValue);
    ~HNode() override = default;

    bool isBrickLevel() const {
        return log2Dim[0] == kVoxelBrickLog2Dim && log2Dim[1] == kVoxelBrickLog2Dim &&
               log2Dim[2] == kVoxelBrickLog2Dim;
    }
    bool isBrick() const { return !uniform && isBrickLevel(); }
    bool isInner() const { return !uniform && !isBrickLevel(); }

    // Makes the node uniform and releases its voxels and children; the dimensions and origin stay.
    void setUniform(const V& uniformValue);
    // Merges, bottom up, every subtree of this node whose data is one value into a uniform node. A null
    // child counts as the reference value (the value of child 0, zero when child 0 is null).
    void collapseUniform();
    // The last step of collapseUniform for an inner node whose children are collapsed already: becomes
    // uniform when every child is uniform with the reference value (null children count as it).
    void mergeUniformChildren();
    // Writes the node and its subtree where the depth-first walk puts them, from node word wordPos and voxel
    // float floatPos on (the arrays are sized to hold them, voxel floats zero), advances both positions past
    // them and returns the node's reference word. With childrenSideBySide an inner node writes the subtrees of
    // its children on TBB's workers, each at the place the sequential walk gives it: the same words.
    uint32_t flattenAt(unsigned int* nodes, float* leaves, uint64_t& wordPos, uint64_t& floatPos,
                       bool childrenSideBySide = false) const;
    // Adds the node words and voxel floats that flatten appends for this node and its subtree.
    void measureFlattened(uint64_t& words, uint64_t& floats) const;
    // Rebuilds the node and its subtree from a reference word. The arrays must have passed
    // checkFlattenedVoxelGrid; nothing is checked here.
    void unflatten(const uint32_t* nodes, const float* leaves, uint32_t word, const int32_t newLog2Dim[3],
                   VoxelCoord coordinate);

    int32_t log2Dim[3];
    uint32_t dim[3];
    uint32_t voxelCount;
    uint32_t childCount;
    V value{};
    bool uniform = false;
    std::vector<Ref> children;
    RefVector<V> voxels;
    int32_t origin[3] = {0, 0, 0};

private:
    void setDimensions(int32_t log2X, int32_t log2Y, int32_t log2Z);
};

extern template class HNode<Voxel<1>>;
extern template class HNode<Voxel<2>>;
extern template class HNode<Voxel<3>>;
extern template class HNode<Voxel<4>>;
extern template class HNode<Voxel<5>>;
extern template class HNode<Voxel<6>>;

}  // namespace geometry
