// The factory slot of mesh source handles.
#include "nodetypes/services/MeshSource.h"

namespace Veltra {

namespace {

// Keeps one replaceable factory for mesh source handles, null until one is installed. Creating a
// handle without a factory gives null, and setting one returns its predecessor so that it can be
// restored.
MeshSourceFactory& installedMeshSourceFactory() {
    static MeshSourceFactory factory = nullptr;
    return factory;
}

}  // namespace

MeshSourceFactory setMeshSourceFactory(MeshSourceFactory factory) {
    const MeshSourceFactory previous = installedMeshSourceFactory();
    installedMeshSourceFactory() = factory;
    return previous;
}

std::unique_ptr<MeshSourceHandle> createMeshSourceHandle() {
    const MeshSourceFactory factory = installedMeshSourceFactory();
    return factory != nullptr ? factory() : nullptr;
}

}  // namespace Veltra
