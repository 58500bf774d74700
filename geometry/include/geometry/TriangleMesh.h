// One compiled mesh: every primitive of a mesh source packed into one float4 table (with a float2 table of
// further UV sets), the mesh's own hierarchy and leaf list, per-material areas and the counters. Cached in the
// shared mesh source's entry and shared by reference with the compiled scene; its tables are copied on write
// while a snapshot holds them and stamped from the mesh's own change counter.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "geometry/Box.h"
#include "geometry/PrimitiveSource.h"
#include "render/devicedata/BxhLayout.h"
#include "render/scenetree/SceneMeshSource.h"
#include "shaders/VersionedTable.h"

namespace geometry {

// The per-material displacement data that displaced triangles read (filled by the displacement compiler);
// the mesh compiler passes it through.
class DisplacementTextureTable;

// One triangle, displacement triangle or sphere in compile order.
struct PrimitiveEntry {
    uint32_t reference;
    float area;
    uint32_t materialIndex;
};

class TriangleMesh : public RefCounter {
public:
    TriangleMesh();
    ~TriangleMesh() override;
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    // Rebuilds every table and counter from the source; false when it has no primitive, a hair strand has
    // an invalid interpolation type or the build was cancelled.
    bool compilePrimitives(PrimitiveSource& source, const bool* cancelFlag, DisplacementTextureTable* displacement);

    // Held while the mesh is compiled and while its data is read.
    mutable std::recursive_mutex lock;
    uint8_t flag = 0;
    std::vector<PrimitiveEntry> primitiveEntries;
    std::vector<uint32_t> materialPrimitiveCounts;
    uint32_t objectCount = 0;
    uint32_t triangleCount = 0;
    uint32_t displacedTriangleCount = 0;
    uint32_t hairSegmentCount = 0;
    uint32_t sphereCount = 0;
    uint64_t changeCounter = 0;
    Veltra::Vec3<float> boundsMin;
    Veltra::Vec3<float> boundsMax;
    Veltra::VersionedTable<Veltra::Vec4<float>> primitives;   // "tri_primitive_tex"
    Veltra::VersionedTable<Veltra::Vec2<float>> uvSets;       // "tri_extra_data_tex"
    Veltra::VersionedTable<float> materialAreas;
    Veltra::VersionedTable<devicedata::BxhNode3> hierarchyNodes;  // "bvh_tex"
    Veltra::VersionedTable<uint32_t> leafIds;                 // "bvh_id_tex"
};

// The largest "tri_primitive_tex" (in float4) a mesh or a scene may have: references are 8 x index in 32 bits.
inline constexpr uint64_t kMaxPrimitiveFloat4 = uint64_t(1) << 29;

// The compiled mesh of the source's entry (with a reference), compiling and caching it when the entry holds
// none; null when the source yields no primitive, the pass was cancelled or no primitive source factory is
// installed.
RefPtr<TriangleMesh> getCompiledMesh(const bool* cancelFlag, scenetree::SceneMeshSource& source,
                                     DisplacementTextureTable* displacement);

// Subdivides the attribute set in place; false when it could not (then the mesh compiles unsubdivided).
bool subdivideMesh(Veltra::AttributeSet& attributes);

}  // namespace geometry
