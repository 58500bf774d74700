// The checks of a volume's flattened voxel grid: of the node and voxel arrays that come from scene files, before
// anything rebuilds or uploads them (every word the grid's walk reads lies inside the node array, every value
// and brick it addresses inside the voxel array, and every inner child block is used once), and of the sizes of
// arrays about to be written.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace geometry {

// Empty when the arrays are a well-formed grid of floatsPerVoxel floats per voxel; otherwise what is wrong.
// Checked: the five-word header, its top-level log2 dimension (one value from 3 to 5 on all axes), the root
// entries inside the array with block coordinates whose voxels fit 32-bit coordinates, no reference with
// both flag bits, uniform values and bricks inside the voxel array, bricks only at the leaf level, inner
// nodes only above it, and child blocks that lie after the root entries and overlap no other block.
std::string checkFlattenedVoxelGrid(std::span<const uint32_t> nodes, uint64_t leafCount, unsigned floatsPerVoxel);

// True when arrays of this many node words and voxel floats can be referenced by the format (both below
// kVoxelArrayLimit); otherwise logs why the grid cannot be flattened and is false.
bool flattenedVoxelGridFits(uint64_t wordCount, uint64_t floatCount);

}  // namespace geometry
