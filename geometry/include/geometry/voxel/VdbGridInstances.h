// OpenVDB's float and Vec3s grid classes, declared instantiated elsewhere: the grid export
// (src/voxel/VdbGridExport.cpp) holds their one instance, so that a file that makes, fills or reads such a grid
// does not compile a grid's whole virtual interface (its file input and output, printing, pruning and the rest
// of its tree's operations) again. OpenVDB's library exports these grids' virtual members but not the inline
// ones (accessors, iterators, value access) that callers use, so the instance is the project's own.
#pragma once

#include <openvdb/openvdb.h>

extern template class openvdb::Grid<openvdb::FloatTree>;
extern template class openvdb::tree::Tree<openvdb::FloatTree::RootNodeType>;
extern template class openvdb::Grid<openvdb::Vec3STree>;
extern template class openvdb::tree::Tree<openvdb::Vec3STree::RootNodeType>;
