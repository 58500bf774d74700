// The factory slot of volume source handles.
#include "nodetypes/services/VolumeSource.h"

namespace Veltra {

namespace {

// Keeps one replaceable factory for volume source handles, null at first. The setter reads the old
// pointer before overwriting it, so callers can put it back; creation gives null while no factory
// is installed.
VolumeSourceFactory& installedVolumeFactory() {
    static VolumeSourceFactory factory = nullptr;
    return factory;
}

}  // namespace

VolumeSourceFactory setVolumeSourceFactory(VolumeSourceFactory factory) {
    const VolumeSourceFactory previous = installedVolumeFactory();
    installedVolumeFactory() = factory;
    return previous;
}

std::unique_ptr<VolumeSourceHandle> createVolumeSourceHandle() {
    const VolumeSourceFactory factory = installedVolumeFactory();
    return factory != nullptr ? factory() : nullptr;
}

}  // namespace Veltra
