// The UV-space hierarchy build: UV triangle records of the selected objects (static and displacement
// triangles; moving triangles, hair and spheres have no place in UV space), a spatial-split hierarchy over
// them, and the swap of all three arrays once the build is complete.
#include "geometry/UvHierarchy.h"

#include <cstring>
#include <set>
#include <unordered_map>

#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/TriangleMesh.h"
#include "render/devicedata/GeometryLayout.h"

namespace geometry {

using Veltra::Vec2;

namespace {

// Byte offsets from a record's reference.
constexpr size_t kTriangleObjectIndex = 52;
// Three packed UV pairs take 24 bytes, so this field ends at 104, where the UV set index starts.
constexpr size_t kTriangleUvs = 80;
constexpr size_t kTriangleUvSetIndex = 104;
constexpr size_t kDisplacedObjectIndex = 220;
// Also 24 bytes, ending at 248, but laid out as u values then v values, each a base and two
// differences, not as three pairs.
constexpr size_t kDisplacedUvs = 224;
constexpr size_t kDisplacedUvSetIndex = 248;

// Reads size bytes at byte offset of the record at unit; false when they lie outside the array.
bool readRecord(const RefVector<Veltra::Vec4<float>>& primitives, uint32_t unit, size_t offset, void* out,
                size_t size) {
    // The unit is widened before the multiplication so that a large one cannot wrap in 32 bits.
    // With 16-byte elements, unit 2 and offset 80 begin at byte 112, and reading 24 bytes needs an
    // array of at least 136 bytes.
    const size_t begin = size_t(unit) * sizeof(Veltra::Vec4<float>) + offset;
    if (begin + size > primitives.size() * sizeof(Veltra::Vec4<float>)) return false;
    std::memcpy(out, reinterpret_cast<const char*>(primitives.data()) + begin, size);
    return true;
}

// A bit past the end counts as not selected, so the selection may be shorter than the range of
// object layer indices.
bool selected(const std::vector<bool>& selection, size_t bit) { return bit < selection.size() && selection[bit]; }

template <typename T>
void replaceContent(Veltra::VersionedTable<T>& table, std::vector<T>& content) {
    // Swapping through the vector base exchanges storage without copying elements; the caller's
    // vector is left with what the cleared table held.
    static_cast<std::vector<T>&>(table.writableCleared()).swap(content);
}

}  // namespace

UvHierarchyData::UvHierarchyData() : UvHierarchyData(nullptr) {}

UvHierarchyData::UvHierarchyData(const bool* flag)
    : cancelFlag(flag),
      uvNodes("uv nodes", &changeLevel),
      uvLeafIds("uv leaf ids", &changeLevel),
      uvTriangles("uv triangles", &changeLevel) {}

// Works in two passes: it first picks the selected objects that are still pending, then scans the
// mesh's entries for their triangles. Every accepted triangle adds four elements to records and
// one build primitive to triangles, so the two stay in step.
void appendUvTriangles(const TriangleMesh& mesh, int32_t uvSet, uint32_t objectLayerIndex, int32_t instanceWord,
                       uint32_t primitiveOffset, const std::vector<bool>& selection, std::vector<bool>& pending,
                       std::vector<Vec2<float>>& records, std::vector<CompiledUvTriangle>& triangles) {
    std::lock_guard<std::recursive_mutex> lock(mesh.lock);
    // Growing fills only the new bits with true; bits cleared by an earlier call for the same mesh
    // stay cleared.
    if (pending.size() < mesh.objectCount) pending.resize(mesh.objectCount, true);
    std::vector<bool> emitted(mesh.objectCount, false);
    bool any = false;
    for (uint32_t i = 0; i < mesh.objectCount; ++i) {
        if (selected(selection, size_t(objectLayerIndex) + i) && pending[i]) {
            emitted[i] = true;
            // Cleared here and remembered in emitted, so this call still finds the object's
            // triangles while a later instance of the same mesh does not add them again.
            pending[i] = false;
            any = true;
        }
    }
    if (!any) return;
    const RefPtr<RefVector<Veltra::Vec4<float>>> primitives = mesh.primitives.shared();
    const RefPtr<RefVector<Vec2<float>>> uvSets = mesh.uvSets.shared();
    if (primitives == nullptr) return;
    // Without a UV set array the count is zero, and the range check below then rejects each
    // lookup.
    const size_t uvSetCount = uvSets != nullptr ? uvSets->size() : 0;

    for (const PrimitiveEntry& entry : mesh.primitiveEntries) {
        // The low three bits hold the kind and the rest the record's unit: reference 83 is kind 3
        // at unit 10.
        const uint32_t kind = entry.reference & 7u;
        const uint32_t unit = entry.reference >> 3;
        if (kind != devicedata::kStaticTriangle && kind != devicedata::kDisplacedTriangle) continue;
        const bool displaced = kind == devicedata::kDisplacedTriangle;
        uint32_t object = 0;
        int32_t uvSetIndex = -1;
        // The object index comes from the record itself, so it is range-checked before it indexes
        // emitted.
        if (!readRecord(*primitives, unit, displaced ? kDisplacedObjectIndex : kTriangleObjectIndex, &object, 4) ||
            object >= emitted.size() || !emitted[object])
            continue;
        if (!readRecord(*primitives, unit, displaced ? kDisplacedUvSetIndex : kTriangleUvSetIndex, &uvSetIndex, 4))
            continue;
        Vec2<float> uv[3];
        if (uvSet == 2 || uvSet == 3) {
            // A triangle without stored further UV sets is left out.
            if (uvSetIndex < 0) continue;
            // Sets 2 and 3 lie one after the other, three elements each: index 12 gives elements
            // 12 to 14 for set 2 and 15 to 17 for set 3.
            const size_t first = size_t(uvSetIndex) + 3 * size_t(uvSet - 2);
            if (first + 3 > uvSetCount) continue;
            for (int j = 0; j < 3; ++j) uv[j] = (*uvSets)[first + j];
        } else if (displaced) {
            float f[6];  // u0, u1 - u0, u2 - u0, v0, v1 - v0, v2 - v0
            if (!readRecord(*primitives, unit, kDisplacedUvs, f, sizeof(f))) continue;
            // The differences are added back to the base: {0.25, 0.5, 0, 0.5, 0, 0.25} gives
            // (0.25, 0.5), (0.75, 0.5) and (0.25, 0.75).
            uv[0] = {f[0], f[3]};
            uv[1] = {f[0] + f[1], f[3] + f[4]};
            uv[2] = {f[0] + f[2], f[3] + f[5]};
        } else if (!readRecord(*primitives, unit, kTriangleUvs, uv, sizeof(uv))) {
            continue;
        }
        // Taken before anything is appended, so it is the index of this triangle's first element,
        // a multiple of four when records began empty. If no triangle can be made, nothing is
        // appended and the next one gets the same position.
        const uint32_t position = static_cast<uint32_t>(records.size());
        std::optional<CompiledUvTriangle> triangle = CompiledUvTriangle::make(position, uv[0], uv[1], uv[2]);
        if (!triangle) continue;
        // The offset is shifted past the kind bits, so only the unit moves: reference 83 with
        // offset 100 becomes 883, still kind 3 but at unit 110.
        const uint32_t reference = entry.reference + (primitiveOffset << 3);
        // Both integers are stored as bit patterns in the fourth element; a numeric conversion to
        // float would lose low bits of large values.
        float words[2];
        std::memcpy(&words[0], &reference, 4);
        std::memcpy(&words[1], &instanceWord, 4);
        records.push_back(uv[0]);
        records.push_back(uv[1]);
        records.push_back(uv[2]);
        records.push_back({words[0], words[1]});
        triangles.push_back(std::move(*triangle));
    }
}

// Everything is built in local arrays and swapped in at the end, so a canceled build returns false
// and leaves the previous hierarchy in place. The publish mutex is held just for the swap.
bool buildUvHierarchy(UvHierarchyData& data, int32_t uvSet, const scenetree::InstanceListInfo& instances,
                      const std::vector<bool>& selection, uint64_t level) {
    if (selection.empty()) {
        std::lock_guard<std::mutex> lock(data.publishMutex);
        data.changeLevel = level;
        data.uvNodes.release(level);
        data.uvLeafIds.release(level);
        data.uvTriangles.release(level);
        return true;
    }
    std::vector<Vec2<float>> records;
    std::vector<CompiledUvTriangle> triangles;
    // Keyed by mesh, so that instances sharing one also share the record of which objects are
    // still to be emitted.
    std::unordered_map<const TriangleMesh*, std::vector<bool>> pending;
    std::set<uint32_t> layersSeen;
    for (const scenetree::MeshInstance& instance : instances.meshInstances) {
        if (instance.record == nullptr) continue;
        const GeometryData& geometry = instance.record->geometry;
        if (geometry.triangleCount == 0 && geometry.displacedTriangleCount == 0) continue;
        // Instances with the same object layer index select the same bits, so only the first of
        // them is used.
        if (!layersSeen.insert(instance.objectLayerIndex).second) continue;
        const TriangleMesh* mesh = meshOf(*instance.record);
        if (mesh == nullptr) continue;
        const uint32_t offset = instances.singleMesh ? 0u : static_cast<uint32_t>(instance.record->primitiveOffset);
        const int32_t word = instances.singleMesh ? -1 : instance.tableOffset;
        appendUvTriangles(*mesh, uvSet, instance.objectLayerIndex, word, offset, selection, pending[mesh], records,
                          triangles);
        if (Cancelable::isRaised(data.cancelFlag)) return false;
    }

    Bxh<2u> hierarchy(data.cancelFlag);
    std::vector<devicedata::BxhNode2> nodes;
    std::vector<unsigned int> leafIds;
    if (!triangles.empty()) {
        // These point into triangles, which must not grow until the build is done.
        std::vector<const CompiledPrimitive<2u>*> pointers;
        pointers.reserve(triangles.size());
        for (const CompiledUvTriangle& t : triangles) pointers.push_back(&t);
        if (!hierarchy.buildSpatial(pointers) || Cancelable::isRaised(data.cancelFlag)) return false;
        nodes.assign(hierarchy.nodes.begin(), hierarchy.nodes.end());
        leafIds.reserve(hierarchy.leafIds.size());
        for (int32_t id : hierarchy.leafIds) leafIds.push_back(static_cast<unsigned int>(id));
    }
    std::lock_guard<std::mutex> lock(data.publishMutex);
    data.changeLevel = level;
    replaceContent(data.uvTriangles, records);
    replaceContent(data.uvNodes, nodes);
    replaceContent(data.uvLeafIds, leafIds);
    return true;
}

// Takes the same mutex as the swap, so the level and the three arrays in a snapshot come from the
// same build.
void publishUvHierarchy(const UvHierarchyData& data, UvHierarchySnapshot& snapshot) {
    std::lock_guard<std::mutex> lock(data.publishMutex);
    snapshot.changeLevel = data.changeLevel;
    snapshot.uvNodes = {data.uvNodes.shared(), data.uvNodes.stamp()};
    snapshot.uvLeafIds = {data.uvLeafIds.shared(), data.uvLeafIds.stamp()};
    snapshot.uvTriangles = {data.uvTriangles.shared(), data.uvTriangles.stamp()};
}

}  // namespace geometry
