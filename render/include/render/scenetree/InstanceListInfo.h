// The output of the scene tree walk: the flat lists of mesh and volume instances and one record per distinct
// mesh or volume source (ordered by the source's id). Cleared at the start of every compile pass and read
// by the emitter tables and the UV hierarchy after a finished pass.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/RefCounter.h"
#include "render/integration/GeometryData.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "render/scenetree/SceneMeshSource.h"
#include "render/scenetree/SceneVolumeSource.h"

namespace scenetree {

struct MeshRecord {
    // Where the mesh lands in the merged tables.
    int64_t nodeOffset = 0;
    int64_t idOffset = 0;
    int64_t primitiveOffset = 0;
    int64_t extraOffset = 0;
    // The compiled mesh (a geometry::TriangleMesh), shared with the source's entry.
    RefPtr<RefCounter> mesh;
    uint32_t meshId = 0;
    // The mesh's own compiled data.
    GeometryData geometry;
};

struct VolumeRecord {
    // The compiled volume (a geometry::Volume), shared with the source's entry.
    RefPtr<RefCounter> volume;
    uint32_t volumeId = 0;
    GeometryData geometry;
    int64_t nodeOffset = 0;
    int64_t leafOffset = 0;
    int64_t volumeIndex = 0;
};

struct MeshInstance {
    TransformList transforms;
    // float4 position of the instance's block in "instance_mats".
    int32_t tableOffset = 0;
    uint32_t materialMapIndex = 0;
    uint32_t objectLayerIndex = 0;
    uint32_t instanceNumber = 0;
    MeshRecord* record = nullptr;
};

struct VolumeInstance {
    uint32_t flags = 0;
    int32_t tableOffset = 0;
    uint32_t materialMapIndex = 0;
    uint32_t objectLayerIndex = 0;
    TransformList transforms;
    VolumeRecord* record = nullptr;
};

template <typename Source>
struct SourceIdLess {
    bool operator()(const RefPtr<Source>& a, const RefPtr<Source>& b) const { return a->id() < b->id(); }
};

using MeshMap = std::map<RefPtr<SceneMeshSource>, MeshRecord, SourceIdLess<SceneMeshSource>>;
using VolumeMap = std::map<RefPtr<SceneVolumeSource>, VolumeRecord, SourceIdLess<SceneVolumeSource>>;

class InstanceListInfo : public RefCounter {
public:
    // Empties both instance lists and both record maps and clears the single-mesh flag.
    void clear() {
        singleMesh = false;
        meshInstances.clear();
        meshes.clear();
        volumeInstances.clear();
        volumes.clear();
    }

    std::vector<MeshInstance> meshInstances;
    MeshMap meshes;
    bool singleMesh = false;
    std::vector<VolumeInstance> volumeInstances;
    VolumeMap volumes;
};

}  // namespace scenetree
