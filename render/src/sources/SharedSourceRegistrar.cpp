// Installs the shared mesh and volume sources as the handles that mesh and volume nodes create, while the
// library's objects are initialised.
#include "render/sources/SharedMeshSource.h"
#include "render/sources/SharedVolumeSource.h"

namespace Veltra {

namespace {

std::unique_ptr<MeshSourceHandle> createSharedMeshSource() { return std::make_unique<SharedMeshSource>(); }
std::unique_ptr<VolumeSourceHandle> createSharedVolumeSource() { return std::make_unique<SharedVolumeSource>(); }

bool registerSharedSourceFactories() {
    setMeshSourceFactory(&createSharedMeshSource);
    setVolumeSourceFactory(&createSharedVolumeSource);
    return true;
}

[[maybe_unused]] const bool registeredAtLoad = registerSharedSourceFactories();

}  // namespace

}  // namespace Veltra
