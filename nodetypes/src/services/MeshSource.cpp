// The factory slot of mesh source handles.
#include "nodetypes/services/MeshSource.h"

namespace Veltra {

namespace {

MeshSourceFactory& installedFactory() {
    static MeshSourceFactory factory = nullptr;
    return factory;
}

}  // namespace

MeshSourceFactory setMeshSourceFactory(MeshSourceFactory factory) {
    const MeshSourceFactory previous = installedFactory();
    installedFactory() = factory;
    return previous;
}

std::unique_ptr<MeshSourceHandle> createMeshSourceHandle() {
    const MeshSourceFactory factory = installedFactory();
    return factory != nullptr ? factory() : nullptr;
}

}  // namespace Veltra
