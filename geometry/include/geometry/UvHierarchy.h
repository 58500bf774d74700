// The UV-space hierarchy for texture-space work: the UV triangles of the selected objects as records of four
// Vec2 {A, B, C, {scene primitive reference, instance table offset or -1}} and a two-dimensional hierarchy
// over them, whose leaf ids are record positions. A build replaces all three arrays together only when it
// finishes; a cancelled one leaves the previous complete set.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/VectorTypes.h"
#include "render/devicedata/BxhLayout.h"
#include "render/integration/IntegrationData.h"
#include "render/scenetree/InstanceListInfo.h"
#include "shaders/VersionedTable.h"

namespace geometry {

class CompiledUvTriangle;
class TriangleMesh;

class UvHierarchyData {
public:
    UvHierarchyData();
    explicit UvHierarchyData(const bool* cancelFlag);
    UvHierarchyData(const UvHierarchyData&) = delete;
    UvHierarchyData& operator=(const UvHierarchyData&) = delete;

    const bool* cancelFlag = nullptr;
    uint64_t changeLevel = 0;
    Veltra::VersionedTable<devicedata::BxhNode2> uvNodes;
    Veltra::VersionedTable<unsigned int> uvLeafIds;
    Veltra::VersionedTable<Veltra::Vec2<float>> uvTriangles;
    // Held while the arrays are replaced and while they are shared into a snapshot.
    mutable std::mutex publishMutex;
};

// Rebuilds the arrays for the objects whose bit (object layer index + object index) is set in the selection;
// bits beyond its size count as cleared. An empty selection removes the arrays; one selecting no UV
// triangle publishes empty arrays. False when cancelled (the previous arrays stay).
bool buildUvHierarchy(UvHierarchyData& data, int32_t uvSet, const scenetree::InstanceListInfo& instances,
                      const std::vector<bool>& selection, uint64_t changeLevel);

// The per-instance step: appends the records of the mesh's objects that the selection selects and that no
// earlier instance emitted (pending holds one bit per object, set while not yet emitted).
void appendUvTriangles(const TriangleMesh& mesh, int32_t uvSet, uint32_t objectLayerIndex, int32_t instanceWord,
                       uint32_t primitiveOffset, const std::vector<bool>& selection, std::vector<bool>& pending,
                       std::vector<Veltra::Vec2<float>>& records, std::vector<CompiledUvTriangle>& triangles);

// Shares the arrays (with their stamps) into the snapshot.
void publishUvHierarchy(const UvHierarchyData& data, UvHierarchySnapshot& snapshot);

}  // namespace geometry
