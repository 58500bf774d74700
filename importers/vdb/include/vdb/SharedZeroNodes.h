// The shared zero nodes of a tree conversion: one uniform zero node per node size of the voxel grid (bricks,
// lower and top-level nodes), made for one conversion and referenced by every all-zero tile of its size. The
// process counts how many were made and destroyed, so that a test can see each go exactly once.
#pragma once

#include <cstdint>

#include "geometry/voxel/HNode.h"

namespace vdb {

struct SharedZeroNodeCount {
    uint64_t made = 0;
    uint64_t destroyed = 0;
};

// The counts since the process started.
SharedZeroNodeCount sharedZeroNodeCount();
void noteSharedZeroNodeMade();
void noteSharedZeroNodeDestroyed();

// A uniform node holding the zero voxel, with neither children nor voxels, of log2 dimension log2Dim per axis.
template <typename V>
class SharedZeroNode final : public geometry::HNode<V> {
public:
    explicit SharedZeroNode(int32_t log2Dim) : geometry::HNode<V>(log2Dim, log2Dim, log2Dim, V{}) {
        noteSharedZeroNodeMade();
    }
    ~SharedZeroNode() override { noteSharedZeroNodeDestroyed(); }
};

}  // namespace vdb
