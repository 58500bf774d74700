// The compiler of one published scene geometry: it walks the scene tree into instances, compiles every
// distinct mesh and volume once (cached in the shared sources), and merges the meshes' tables behind one
// top-level hierarchy and the instance transform table into the record the render threads upload.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/Cancelable.h"
#include "foundation/VectorTypes.h"
#include "geometry/Box.h"
#include "geometry/TriangleMesh.h"
#include "geometry/Volume.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/GeometryLayout.h"
#include "render/integration/GeometryData.h"
#include "render/scenetree/InstanceListInfo.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "shaders/VersionedTable.h"

namespace geometry {

class GeometryCompiler {
public:
    // root may be null (the empty scene). Every table starts absent, stamped with changeLevel.
    GeometryCompiler(RefPtr<scenetree::SceneGraphNode> root, uint32_t materialCount, uint64_t changeLevel);
    GeometryCompiler(const GeometryCompiler&) = delete;
    GeometryCompiler& operator=(const GeometryCompiler&) = delete;

    bool canceled() const { return Cancelable::isRaised(cancelFlag); }

    const bool* cancelFlag = nullptr;
    RefPtr<scenetree::SceneGraphNode> root;
    uint32_t materialCount;
    uint64_t changeLevel;
    scenetree::InstanceListInfo instances;
    std::vector<Box3> instanceBoxes;
    std::vector<Box3> volumeBoxes;
    uint64_t nodeCount = 0;
    uint64_t idCount = 0;
    uint64_t triangleTotal = 0;
    uint64_t hairSegmentTotal = 0;
    uint64_t voxelTotal = 0;
    uint64_t displacedTriangleTotal = 0;
    uint64_t sphereTotal = 0;
    Box3 bounds = Box3::empty();

    Veltra::VersionedTable<Veltra::Vec4<float>> primitives;          // "tri_primitive_tex"
    Veltra::VersionedTable<Veltra::Vec2<float>> extraData;           // "tri_extra_data_tex"
    Veltra::VersionedTable<devicedata::BxhNode3> hierarchyNodes;     // "bvh_tex"
    Veltra::VersionedTable<uint32_t> hierarchyIds;                   // "bvh_id_tex"
    Veltra::VersionedTable<Veltra::GraphOffsetT> meshOffsets;        // one per mesh record
    Veltra::VersionedTable<Veltra::Vec4<float>> instanceMatrices;    // "instance_mats"
    Veltra::VersionedTable<devicedata::BxhNode3> volumeHierarchyNodes;  // "volume_bvh_tex"
    Veltra::VersionedTable<uint32_t> volumeHierarchyIds;             // "volume_bvh_id_tex"
    Veltra::VersionedTable<float> voxelLeaves;                       // "volume_leaves_tex"
    Veltra::VersionedTable<uint32_t> voxelNodes;                     // "volume_nodes_tex"
    Veltra::VersionedTable<Veltra::VolumePrimitiveNode> volumes;     // "volumes_tex"
    Veltra::VersionedTable<Veltra::Vec4<float>> volumeInstanceMatrices;  // "volume_instance_mats"

    bool compiled = false;

    // Instances handed out per mesh leaf in the current pass (numbers restart at 0 with every pass; the leaf's
    // own counter mirrors the count of the last pass that reached it).
    std::unordered_map<const scenetree::MeshSceneGraphNode*, uint32_t> instanceNumbers;
    // Sources whose mesh failed to compile in the current pass (not tried again within it).
    std::unordered_set<uint32_t> failedMeshes;
};

// One pass over the compiler's scene tree; sets compiled unless the flag was set on the way.
void compileSceneGeometry(GeometryCompiler& compiler, const bool* cancelFlag, DisplacementTextureTable* displacement);
// Copies a finished pass's result into out (sharing the tables).
void storeCompiledGeometry(const GeometryCompiler& compiler, GeometryData& out);

// The scene walk: instances, records and world boxes of node's subtree under the transform list.
void walkSceneTree(GeometryCompiler& compiler, scenetree::SceneGraphNode* node,
                   const scenetree::TransformList& transforms, DisplacementTextureTable* displacement);
void copyMeshGeometryData(const TriangleMesh& mesh, GeometryData& geometry);
void copyVolumeGeometryData(const Volume& volume, GeometryData& geometry);
// Grows box by the eight corners of source transformed by matrix.
void extendBoxByTransformedBox(Box3& box, const scenetree::Matrix34& matrix, const Box3& source);
// All twelve entries zero, or |det| of the 3x3 part at most s^3 x 2^-14 (s: the mean column length).
bool isSingularTransform(const scenetree::Matrix34& matrix);
// The samples of a transform below an inherited list (node applied first), resampled to a common count.
scenetree::TransformList composeTransformLists(const scenetree::TransformList& inherited,
                                               const scenetree::TransformList& own);
// The affine product a b (b applied first).
scenetree::Matrix34 multiplyAffine(const scenetree::Matrix34& a, const scenetree::Matrix34& b);

// The compiled mesh of a record, or null.
inline TriangleMesh* meshOf(const scenetree::MeshRecord& record) {
    return static_cast<TriangleMesh*>(record.mesh.get());
}
inline Volume* volumeOf(const scenetree::VolumeRecord& record) { return static_cast<Volume*>(record.volume.get()); }

}  // namespace geometry
