// The scene tree's sources over the shared caches; a handle is released under its cache's lock.
#include "render/scenegraph/SceneTreeSources.h"

namespace Veltra {

SharedSceneMeshSource::SharedSceneMeshSource(const SharedMeshSource& key) { handle_.assign(key); }

// releaseLocked relies on the caller holding the cache lock, so the release is done here
// explicitly, between lock and unlock.
SharedSceneMeshSource::~SharedSceneMeshSource() {
    SharedMeshSource::lockCache();
    handle_.releaseLocked();
    SharedMeshSource::unlockCache();
}

// The reference leads into the shared cache entry, so an assignment through it is seen by every
// source holding that entry. Kinds other than hair and spheres use the polygon array.
scenetree::PositionArray& SharedSceneMeshSource::startPositions(scenetree::PositionKind kind) {
    SharedMeshData& data = *handle_.entry();
    switch (kind) {
        case scenetree::PositionKind::HairVertices: return data.hairVerticesStart;
        case scenetree::PositionKind::SphereCentres: return data.sphereCentersStart;
        default: return data.polygonVerticesStart;
    }
}

scenetree::PositionArray& SharedSceneMeshSource::endPositions(scenetree::PositionKind kind) {
    SharedMeshData& data = *handle_.entry();
    switch (kind) {
        case scenetree::PositionKind::HairVertices: return data.hairVerticesEnd;
        case scenetree::PositionKind::SphereCentres: return data.sphereCentersEnd;
        default: return data.polygonVerticesEnd;
    }
}

// The same lock, release and unlock order as for meshes, but with the volume cache's own lock.
SharedSceneVolumeSource::~SharedSceneVolumeSource() {
    SharedVolumeSource::lockCache();
    handle_.releaseLocked();
    SharedVolumeSource::unlockCache();
}

}  // namespace Veltra
