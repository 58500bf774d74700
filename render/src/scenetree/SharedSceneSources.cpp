// The scene tree's sources over the shared mesh and volume caches.
#include "render/scenetree/SharedSceneSources.h"

namespace scenetree {

SharedMeshSceneSource::SharedMeshSceneSource(const Veltra::AttributeSet& attributes,
                                             const Veltra::DisplacementMaterialData* records, const uint8_t* slotFlags,
                                             float startTime, float endTime) {
    Veltra::SharedMeshSource key;
    key.update(attributes, records, slotFlags, startTime, endTime);
    mHandle.assign(key);
}

PositionArray& SharedMeshSceneSource::startPositions(PositionKind kind) {
    Veltra::SharedMeshData& slots = data();
    switch (kind) {
        case PositionKind::HairVertices:
            return slots.hairVerticesStart;
        case PositionKind::SphereCentres:
            return slots.sphereCentersStart;
        default:
            return slots.polygonVerticesStart;
    }
}

PositionArray& SharedMeshSceneSource::endPositions(PositionKind kind) {
    Veltra::SharedMeshData& slots = data();
    switch (kind) {
        case PositionKind::HairVertices:
            return slots.hairVerticesEnd;
        case PositionKind::SphereCentres:
            return slots.sphereCentersEnd;
        default:
            return slots.polygonVerticesEnd;
    }
}

}  // namespace scenetree
