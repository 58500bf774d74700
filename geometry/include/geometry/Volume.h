// One compiled volume as the scene walk caches it in the shared volume source's entry: its bounds, voxel
// count, version and the voxel leaf and node tables. The volume compiler is installed through a slot; until
// one is installed no volume compiles and volume leaves are left out.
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
    Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    // Compiles the voxel data of the source's volume node; false when it could not.
    bool compile(scenetree::SceneVolumeSource& source, const bool* cancelFlag);

    mutable std::recursive_mutex lock;
    uint64_t version = 0;
    uint64_t voxelCount = 0;
    Box3 bounds = Box3::empty();
    Veltra::VersionedTable<float> leaves;      // "volume_leaves_tex"
    Veltra::VersionedTable<uint32_t> nodes;    // "volume_nodes_tex"
};

using VolumeCompiler = bool (*)(Volume& volume, scenetree::SceneVolumeSource& source, const bool* cancelFlag);
// Installs the volume compiler (null removes it); returns the one installed before.
VolumeCompiler setVolumeCompiler(VolumeCompiler compiler);

// The volume cached in the source (with a reference); when there is none an empty one is made, stored and
// compiled, and removed again when compiling fails (then null).
RefPtr<Volume> getOrCompileVolume(const bool* cancelFlag, scenetree::SceneVolumeSource& source);

}  // namespace geometry
