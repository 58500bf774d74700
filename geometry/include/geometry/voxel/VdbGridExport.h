// The export of a sparse voxel grid, rebuilt from a volume node's flattened arrays, to OpenVDB grids: a
// float grid of one channel or a grid of three-float vectors from three consecutive floats of the voxel.
// Each grid is a fog volume named as asked, with the node's transform and the "created-by-veltra" entry.
#pragma once

#include <openvdb/openvdb.h>

#include <cstdint>
#include <string>

#include "geometry/voxel/HRoot.h"
#include "geometry/voxel/VdbGridInstances.h"

namespace Veltra {
class AttributeSet;
class NodeItem;
}

namespace geometry {

// Runs openvdb::initialize() once per process.
void initializeOpenVdb();

// The float at channelOffset of every voxel, placed by the A_TRANSFORM and clipped to the A_VOLUME_RESOLUTION
// of the attribute set (a volume node's or a volume file resource's). An offset outside the voxel, or a node transform OpenVDB
// refuses, is logged and gives a null grid.
template <typename V>
openvdb::FloatGrid::Ptr hgridToFloatVdbGrid(const Veltra::AttributeSet& attributes, const std::string& gridName,
                                            int32_t channelOffset, const HRoot<V>& root);
template <typename V>
openvdb::FloatGrid::Ptr hgridToFloatVdbGrid(const Veltra::NodeItem& volumeNode, const std::string& gridName,
                                            int32_t channelOffset, const HRoot<V>& root);
// The floats at channelOffset, + 1 and + 2 as x, y and z; null (logged) unless channelOffset + 3 <= N.
template <typename V>
openvdb::Vec3SGrid::Ptr hgridToVec3VdbGrid(const Veltra::AttributeSet& attributes, const std::string& gridName,
                                           int32_t channelOffset, const HRoot<V>& root);
template <typename V>
openvdb::Vec3SGrid::Ptr hgridToVec3VdbGrid(const Veltra::NodeItem& volumeNode, const std::string& gridName,
                                           int32_t channelOffset, const HRoot<V>& root);

}  // namespace geometry
