// The extent of a voxel grid node in voxels along one axis: 2 raised to the sum of the log2 dimensions from
// the node's own down to the brick level (3): 8 for a brick, 128 for a middle node, 4096 for a top node.
#pragma once

#include <cstdint>

namespace geometry {

inline constexpr int32_t voxelExtentLog2(int32_t log2Dim) {
    return log2Dim * (log2Dim + 1) / 2 - 3;
}

}  // namespace geometry
