// A voxel node holding one value in every channel of every voxel, for the voxel grid tests.
#pragma once

#include <cstdint>

#include "geometry/voxel/HNode.h"

namespace voxeltest {

template <typename V>
typename geometry::HNode<V>::Ref uniformNode(int32_t log2Dim, float value) {
    V v;
    for (float& f : v.v) f = value;
    return makeRef<geometry::HNode<V>>(log2Dim, log2Dim, log2Dim, v);
}

}  // namespace voxeltest
