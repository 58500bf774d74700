// HRoot: the blocks of a sparse voxel grid over Voxel<N> (each block a top-level node of 32^3 children,
// 4096 voxels per axis), with the grid's dimensions and channel layout; it flattens into the node and voxel
// arrays a volume keeps, is rebuilt from them, and is built from a dense regular grid.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include "foundation/RefArrays.h"
#include "geometry/voxel/HNode.h"
#include "geometry/voxel/Voxel.h"
#include "geometry/voxel/VoxelChannelLayout.h"

namespace geometry {

template <typename V>
class HRoot {
public:
    using NodeRef = RefPtr<HNode<V>>;

    HRoot() = default;
    // An empty grid of this resolution in voxels with innerLevels levels of inner nodes: top-level nodes of log2
    // dimension innerLevels + 3 on each axis, root blocks of 2^B voxels per axis (B the sum of the log2
    // dimensions from the top level down to the bricks, 12 for two inner levels), ceilf(resolution * 2^-B)
    // blocks per axis in single precision, and the resolution padded to whole blocks.
    HRoot(uint32_t resolutionX, uint32_t resolutionY, uint32_t resolutionZ, int32_t innerLevels, uint32_t layoutWord);
    HRoot(const HRoot&) = delete;
    HRoot& operator=(const HRoot&) = delete;
    virtual ~HRoot() { eraseNodes(); }

    // The top-level reference under a block coordinate; an absent key is entered with a null reference.
    NodeRef& nodeAt(VoxelCoord blockCoordinate) { return roots[blockCoordinate]; }
    // Releases every top-level node and empties roots.
    void eraseNodes() { roots.clear(); }

    // Replaces the arrays' contents with the flattened grid. A grid whose arrays would reach 2^30 elements
    // cannot be referenced by the format: it is refused with a logged error, both arrays are left empty and
    // the result is false.
    bool flatten(RefVector<unsigned int>& nodes, RefVector<float>& leaves) const;
    // Rebuilds roots and topLog2Dim from flattened arrays (channelLayout is left to the caller). Malformed
    // arrays are refused with a logged error naming the volume: roots stays empty and the result is false.
    bool unflatten(std::span<const uint32_t> nodes, std::span<const float> leaves,
                   std::string_view volumeName = {});

    // The build from a regular grid of N floats per voxel, x fastest; resolution and blockCount are set.
    void buildTopLevelNodes(const float* values);
    NodeRef buildNode(VoxelCoord coordinate, const int32_t log2Dim[3], const float* values,
                      const uint32_t resolution[3]);

    std::map<VoxelCoord, NodeRef> roots;
    uint32_t blockCount[3] = {0, 0, 0};
    uint32_t paddedResolution[3] = {0, 0, 0};
    uint32_t resolution[3] = {0, 0, 0};
    uint32_t topLog2Dim[3] = {5, 5, 5};
    int32_t levels = 2;
    VoxelChannelLayout channelLayout;

private:
    NodeRef buildBrick(const int32_t origin[3], const float* values, const uint32_t resolution[3]);
    NodeRef sharedZeroNode(int32_t log2Dim);

    // One uniform zero node per level, shared by the build among all empty places of that level.
    NodeRef mZeroNodes[8];
};

extern template class HRoot<Voxel<1>>;
extern template class HRoot<Voxel<2>>;
extern template class HRoot<Voxel<3>>;
extern template class HRoot<Voxel<4>>;
extern template class HRoot<Voxel<5>>;
extern template class HRoot<Voxel<6>>;

}  // namespace geometry
