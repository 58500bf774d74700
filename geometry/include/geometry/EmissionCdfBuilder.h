// The emitter sampling tables the kernels pick light-emitting surface points with: a cumulative distribution
// over emitters ("emit_cdf_tex"), the items its entries stand for ("emit_items_tex") and two factors per
// material slot ("emit_matinfo_tex"). Built from nothing after every finished geometry compile, either over the
// primitives of one mesh or, instanced, over the emitting instances with one primitive block per geometry.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/Cancelable.h"
#include "foundation/VectorTypes.h"
#include "render/MaterialGeometryRecord.h"
#include "render/integration/EmitterData.h"
#include "render/scenetree/InstanceListInfo.h"
#include "shaders/VersionedTable.h"

namespace geometry {

class TriangleMesh;

// The distribution over the primitives of one mesh, as the builder assembles it.
struct EmitterMeshTable {
    std::vector<float> cdf;
    std::vector<uint32_t> items;
    std::vector<Veltra::Vec2<float>> matInfo;
};

// The power total and the portal area total over some materials.
struct EmitterTotals {
    float power = 0.0f;
    float portalArea = 0.0f;
};

class EmissionCdfBuilder : private Cancelable {
public:
    EmissionCdfBuilder();
    virtual ~EmissionCdfBuilder();
    EmissionCdfBuilder(const EmissionCdfBuilder&) = delete;
    EmissionCdfBuilder& operator=(const EmissionCdfBuilder&) = delete;

    // Empty tables stamped with the level (an empty material list).
    void clear(uint64_t changeLevel);
    // Builds the tables for the instances; false when the flag cancelled the build, which then leaves the
    // previous tables, counts and stamps as they were.
    bool build(const scenetree::InstanceListInfo& instances, const std::vector<Veltra::EmitterMaterialData>& emitters,
               uint64_t changeLevel, const bool* cancelFlag);
    void resetTables(uint64_t changeLevel);
    // Shares the tables (not copied) with their stamps and the counts into the record; safe against a build
    // running on another thread.
    void copyTo(EmitterData& data) const;

    // The distribution over the mesh's sampled primitives with the given totals; slots are the records of the
    // mesh's material indices (missing ones count as not sampled). total receives the summed weight.
    static void buildMeshTable(const TriangleMesh& mesh, const Veltra::EmitterMaterialData* slots, size_t slotCount,
                               EmitterMeshTable& table, float* total, const EmitterTotals& totals);
    // The power and portal area totals of a mesh's materials.
    static EmitterTotals materialTotals(const float* areas, size_t materialCount,
                                        const Veltra::EmitterMaterialData* slots, size_t slotCount);

    uint64_t changeLevel = 0;
    uint32_t topCount = 0;
    uint32_t blockCount = 0;
    Veltra::VersionedTable<float> emitCdf;                  // "emit_cdf_tex"
    Veltra::VersionedTable<unsigned int> emitItems;         // "emit_items_tex"
    Veltra::VersionedTable<Veltra::Vec2<float>> emitMatInfo;  // "emit_matinfo_tex"

private:
    // Fill the working arrays and the counts; false when cancelled.
    bool buildSingleMesh(const scenetree::InstanceListInfo& instances,
                         const std::vector<Veltra::EmitterMaterialData>& emitters, uint32_t& top, uint32_t& blocks);
    bool buildInstanced(const scenetree::InstanceListInfo& instances,
                        const std::vector<Veltra::EmitterMaterialData>& emitters, uint32_t& top, uint32_t& blocks);
    // Swaps the working arrays in as the tables, stamped with the level.
    void publishWork(uint64_t changeLevel, uint32_t top, uint32_t blocks);

    EmitterMeshTable work_;
    // Held while the tables are swapped in or reset and while copyTo shares them: the build itself runs
    // outside the render data compiler's mutex, copyTo under it.
    mutable std::mutex publishMutex_;
};

}  // namespace geometry
