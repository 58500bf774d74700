// One compiled volume: the voxel data of one distinct voxel source (its checked flattened grid, resolution,
// channel layout word and half-float channel scales), cached in the shared volume source's entry and shared
// by every volume node and instance that uses the same voxels.
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/RefCounter.h"
#include "geometry/Box.h"
#include "render/scenetree/SceneVolumeSource.h"
#include "shaders/VersionedTable.h"

namespace geometry {

class Volume : public RefCounter {
public:
    // The largest voxel count a volume may have (the kernels count voxels in 32 bits).
    static constexpr uint64_t kMaxVoxelCount = 0xFFFFFFFFu;

    Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    // Fills the volume from the attributes of the source's volume node. False, with a logged error, when the
    // source has no attributes, its resolution is unusable (a component not positive, or more voxels than
    // kMaxVoxelCount) or its voxel arrays are not a well-formed grid; then no voxel data is taken. A table
    // that a snapshot still holds is never written: the compile makes a new one.
    bool compile(scenetree::SceneVolumeSource& source);

    // Guards every field below.
    mutable std::recursive_mutex lock;
    uint64_t voxelCount = 0;
    // Incremented at the start of every compile; the two tables are stamped from it.
    uint64_t version = 0;
    // Empty when constructed; (0, 0, 0) to the resolution (voxel space) after a compile.
    Box3 bounds = Box3::empty();
    int32_t resolution[3] = {0, 0, 0};
    uint32_t channelLayout = 0;
    uint16_t absorptionScale = 0;
    uint16_t scatteringScale = 0;
    uint16_t emissionScale = 0;
    uint16_t velocityScale = 0;
    Veltra::VersionedTable<float> leaves;      // the source's flattened voxel floats
    Veltra::VersionedTable<uint32_t> nodes;    // the source's flattened node words
};

// The volume cached in the source (with a reference); when there is none an empty one is made, stored and
// compiled, and removed again when compiling fails (then null).
RefPtr<Volume> getOrCompileVolume(const bool* cancelFlag, scenetree::SceneVolumeSource& source);

}  // namespace geometry
