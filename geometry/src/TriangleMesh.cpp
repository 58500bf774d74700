// Compiling one mesh source into a TriangleMesh, and the cache of compiled meshes in the shared mesh
// source entries.
#include "geometry/TriangleMesh.h"

#include "foundation/Cancelable.h"

#include <algorithm>
#include <condition_variable>
#include <set>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_arena.h>

#include "foundation/Log.h"
#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/MeshSubdivider.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "HairStrands.h"
#include "PrimitivePool.h"
#include "LargeTables.h"
#include "PagesAhead.h"
#include "nodes/Attribute.h"

namespace geometry {
namespace {

constexpr float kEmpty = std::numeric_limits<float>::max();
constexpr double kFourPi = 12.566370614359172;
// The most float4 one primitive adds (a displaced triangle).
constexpr uint64_t kLargestRecord = 17;
// The triangles set up together, and the triangles of one task there.
constexpr size_t kTriangleBatch = 8192;
constexpr size_t kTriangleGrain = 256;
// The largest first block of the pool of still triangles (later blocks double).
constexpr uint64_t kStillPoolBlock = uint64_t(1) << 24;

// Drops a table held by anyone else, then makes it writable (stamped) and empty.
template <typename T>
RefVector<T>& restartTable(Veltra::VersionedTable<T>& table, uint64_t level) {
    {
        const RefPtr<RefVector<T>> held = table.shared();
        // One reference is ours here, one the table's own.
        if (held && held->refCount() > 2) table.release(level);
    }
    RefVector<T>& vector = table.writable();
    vector.clear();
    return vector;
}

template <typename T>
void growTo(std::vector<T>& vector, size_t size) {
    if (vector.size() < size) vector.resize(size, T{});
}

// Entries being compiled, by source id: a second holder of the same entry waits for the first one's result,
// while different entries compile at the same time.
struct MeshCompileRegistry {
    std::mutex mutex;
    std::condition_variable finished;
    std::set<uint32_t> inFlight;
};

MeshCompileRegistry& compileRegistry() {
    static MeshCompileRegistry registry;
    return registry;
}

// Step of getCompiledMesh: the subdivided attributes of the entry, when the mesh asks for them.
void prepareSubdivision(scenetree::SceneMeshSource& source) {
    const Veltra::AttributeSet* attributes = source.attributes();
    if (!attributes) return;
    const bool hasPolygons = attributes->attribute(Veltra::A_VERTICES_PER_POLY).arrayObject() != nullptr;
    const int32_t level = attributes->attribute(Veltra::A_SUBD_LEVEL).getInt();
    std::unique_ptr<Veltra::AttributeSet>& subdivided = source.subdividedAttributes();
    if (!hasPolygons || level <= 0 || subdivided) return;
    auto copy = std::make_unique<Veltra::AttributeSet>(*attributes);
    const scenetree::PositionArray& end = source.endPositions(scenetree::PositionKind::PolygonVertices);
    copy->attribute(Veltra::A_VERTICES).setFloat3Array(source.startPositions(scenetree::PositionKind::PolygonVertices));
    if (end) copy->attribute(Veltra::A_POLY_VERTEX_SPEED).setFloat3Array(end);
    copy->markDirty(true);
    if (!subdivideMesh(*copy)) {
        logErrorFmt("Failed to subdivide a mesh");
        return;
    }
    if (end) {
        Veltra::Attribute& speed = copy->attribute(Veltra::A_POLY_VERTEX_SPEED);
        source.subdividedEndPositions() = speed.getFloat3Array();
        speed.resetToDefault();
        copy->markDirty(true);
    }
    subdivided = std::move(copy);
}

}  // namespace

TriangleMesh::TriangleMesh()
    : boundsMin{kEmpty, kEmpty, kEmpty},
      boundsMax{-kEmpty, -kEmpty, -kEmpty},
      primitives("tri_primitive_tex", &changeCounter),
      uvSets("tri_extra_data_tex", &changeCounter),
      materialAreas("material areas", &changeCounter),
      hierarchyNodes("bvh_tex", &changeCounter),
      leafIds("bvh_id_tex", &changeCounter) {}

TriangleMesh::~TriangleMesh() = default;

bool TriangleMesh::compilePrimitives(PrimitiveSource& source, const bool* cancelFlag,
                                     DisplacementTextureTable* displacement) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    ++changeCounter;
    RefVector<Vec4f>& data = restartTable(primitives, changeCounter);
    RefVector<Vec2f>& uvData = restartTable(uvSets, changeCounter);
    RefVector<float>& areas = restartTable(materialAreas, changeCounter);
    restartTable(hierarchyNodes, changeCounter);
    restartTable(leafIds, changeCounter);
    flag = 0;
    primitiveEntries.clear();
    materialPrimitiveCounts.clear();
    objectCount = 0;
    triangleCount = displacedTriangleCount = hairSegmentCount = sphereCount = 0;

    const uint64_t triangleHint = source.triangleCountHint();
    const uint64_t hairHint = source.hairCountHint();
    const uint64_t sphereHint = source.sphereCountHint();
    if (triangleHint + hairHint + sphereHint != 0) {
        detail::reserveLarge(data, std::min<uint64_t>((triangleHint + hairHint) * 6 + sphereHint * 2, kMaxPrimitiveFloat4));
        detail::reserveLarge(primitiveEntries, triangleHint + hairHint + sphereHint);
    }
    const float scale = source.scale();

    // Still triangles keep only their vertices for the builder; moving ones keep both shutter ends.
    PrimitivePool<CompiledStillTriangle> stillPool;
    // The hint may count corners: the first block is kept to a size whose address space is cheap to reserve.
    if (triangleHint != 0) stillPool.reserve(std::min<uint64_t>(triangleHint, kStillPoolBlock));
    PrimitivePool<CompiledTriangle> movingPool;
    PrimitivePool<CompiledSphere> spherePool;
    std::vector<const CompiledPrimitive<3u>*> primitiveList;
    detail::reserveLarge(primitiveList, triangleHint + hairHint + sphereHint);

    // Whether a primitive added at float4 position records could exceed the references' range.
    auto tooLargeAt = [&](uint64_t records) {
        if (records + kLargestRecord <= kMaxPrimitiveFloat4) return false;
        logError("A mesh with more than %llu float4 of primitive data cannot be referenced; it is left out",
                 static_cast<unsigned long long>(kMaxPrimitiveFloat4));
        return true;
    };
    auto tooLarge = [&]() { return tooLargeAt(data.size()); };
    auto countMaterial = [&](uint32_t material) {
        if (material >= areas.size()) {
            growTo<float>(areas, size_t(material) + 1);
            growTo(materialPrimitiveCounts, size_t(material) + 1);
        }
    };

    PrimitivePool<CompiledDisplacementTriangle> displacedPool;
    // The material and object tallies of a primitive, in the stream's order.
    auto countPrimitive = [&](float area, const SourceTriangle& record) {
        countMaterial(record.materialIndex);
        areas[record.materialIndex] += area;
        materialPrimitiveCounts[record.materialIndex] += 1;
        objectCount = std::max(objectCount, record.objectIndex + 1);
    };
    auto addPrimitive = [&](const CompiledPrimitive<3u>* primitive, float area, const SourceTriangle& record) {
        primitiveList.push_back(primitive);
        primitiveEntries.push_back({primitive->reference(), area, record.materialIndex});
        countPrimitive(area, record);
    };
    // The triangles come in batches: their records are set up on all cores, then placed in the stream's
    // order (each one's place in every table counted on one core, then all written on all cores), so the
    // tables are the same on any number of threads. The stream is read one batch ahead, on another core,
    // while the batch before is set up and placed.
    struct Placement {
        uint64_t record;  // the record's first float4 in the primitive table
        int64_t uv;       // its UV-set data's first entry, -1 for none
        size_t slot;      // its entry in the primitive list and the entries
        size_t poolSlot;  // its slot in the run of its pool (still or moving)
    };
    struct Batch {
        std::vector<SourceTriangle> triangles;
        std::vector<TriangleRecordScratch> scratches = std::vector<TriangleRecordScratch>(kTriangleBatch);
        std::vector<CompiledTriangle> plain = std::vector<CompiledTriangle>(kTriangleBatch);  // then pooled
        std::vector<uint8_t> displaced = std::vector<uint8_t>(kTriangleBatch);
        std::vector<float> areas = std::vector<float>(kTriangleBatch);
        std::vector<uint8_t> valid = std::vector<uint8_t>(kTriangleBatch);
        std::vector<Placement> placements = std::vector<Placement>(kTriangleBatch);
        Batch() { triangles.reserve(kTriangleBatch); }
        // Gives the memory back before the hierarchy is built (the compile's peak).
        void release() {
            std::vector<SourceTriangle>().swap(triangles);
            std::vector<TriangleRecordScratch>().swap(scratches);
            std::vector<CompiledTriangle>().swap(plain);
            std::vector<uint8_t>().swap(displaced);
            std::vector<float>().swap(areas);
            std::vector<uint8_t>().swap(valid);
            std::vector<Placement>().swap(placements);
        }
    };
    Batch batches[2];
    bool streamEnded = false;

    // The tables' pages are faulted in ahead of the appends on some of the idle workers, as far as a mesh of
    // triangles fills them: the hint counts corners, and a still triangle's record is 7 float4. The other
    // workers stay free for the read-ahead and the set-up.
    const uint64_t expectedTriangles = triangleHint / 3;
    detail::PagesAhead pagesAhead;
    if (expectedTriangles != 0) {
        // The empty tables' storage for the expected triangles, as far as it is reserved.
        auto spare = [&](size_t slots, size_t bytesEach) {
            return std::min<uint64_t>(expectedTriangles, slots) * bytesEach;
        };
        pagesAhead.add(data.data(), spare(data.capacity() / 7, 7 * sizeof(Vec4f)));
        pagesAhead.add(primitiveEntries.data(), spare(primitiveEntries.capacity(), sizeof(PrimitiveEntry)));
        pagesAhead.add(primitiveList.data(), spare(primitiveList.capacity(), sizeof(primitiveList[0])));
        pagesAhead.add(stillPool.unusedBegin(), spare(stillPool.unusedBytes() / sizeof(CompiledStillTriangle),
                                                      sizeof(CompiledStillTriangle)));
        const int workers = tbb::this_task_arena::max_concurrency() - 1;
        pagesAhead.start(static_cast<unsigned>(std::max(workers / 2, workers > 0 ? 1 : 0)));
    }
    uint64_t appended = 0;
    auto readBatch = [&](Batch& batch) {
        batch.triangles.resize(kTriangleBatch);
        size_t filled = 0;
        while (!streamEnded && filled < kTriangleBatch) {
            const size_t made = source.nextTriangles(batch.triangles.data() + filled, kTriangleBatch - filled);
            streamEnded = made == 0;
            filled += made;
        }
        batch.triangles.resize(filled);
    };
    // A batch without displaced triangles: each one's place in the tables, in order, then the writes.
    auto placeBatch = [&](Batch& batch) {
        const size_t count = batch.triangles.size();
        uint64_t records = data.size(), uvs = uvData.size();
        size_t slots = primitiveList.size(), still = 0, moving = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!batch.valid[i]) continue;
            if (tooLargeAt(records)) return false;
            const TriangleRecordScratch& scratch = batch.scratches[i];
            Placement& at = batch.placements[i];
            at.record = records;
            records += CompiledTriangle::recordSize(scratch);
            at.uv = CompiledTriangle::hasUvSets(scratch) ? static_cast<int64_t>(uvs) : -1;
            if (at.uv >= 0) uvs += CompiledTriangle::kUvSetValues;
            at.slot = slots++;
            at.poolSlot = scratch.moving ? moving++ : still++;
            ++triangleCount;
            countPrimitive(batch.areas[i], batch.triangles[i]);
        }
        data.resize(records);
        uvData.resize(uvs);
        primitiveList.resize(slots);
        primitiveEntries.resize(slots);
        void* stillRun = still != 0 ? stillPool.takeRun(still) : nullptr;
        void* movingRun = moving != 0 ? movingPool.takeRun(moving) : nullptr;
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, kTriangleGrain),
                          [&](const tbb::blocked_range<size_t>& range) {
            for (size_t i = range.begin(); i < range.end(); ++i) {
                if (!batch.valid[i]) continue;
                const Placement& at = batch.placements[i];
                TriangleRecordScratch& scratch = batch.scratches[i];
                CompiledTriangle& triangle = batch.plain[i];
                triangle.write(scratch, data.data() + at.record, at.record,
                               at.uv >= 0 ? uvData.data() + at.uv : nullptr, static_cast<int32_t>(at.uv));
                const CompiledPrimitive<3u>* kept = nullptr;
                if (scratch.moving) {
                    kept = PrimitivePool<CompiledTriangle>::makeAt(movingRun, at.poolSlot, triangle);
                } else {
                    kept = PrimitivePool<CompiledStillTriangle>::makeAt(stillRun, at.poolSlot, triangle.reference(),
                                                                        triangle.p);
                }
                primitiveList[at.slot] = kept;
                primitiveEntries[at.slot] = {kept->reference(), batch.areas[i], batch.triangles[i].materialIndex};
            }
        });
        return true;
    };
    // A batch with displaced triangles: those are set up here, one at a time, and everything is appended in
    // order.
    auto appendInOrder = [&](Batch& batch) {
        const size_t count = batch.triangles.size();
        for (size_t i = 0; i < count; ++i) {
            const SourceTriangle& record = batch.triangles[i];
            if (batch.displaced[i]) {
                CompiledDisplacementTriangle* displaced = displacedPool.make();
                float area = 0.0f;
                if (!displaced->setup(record, *displacement, area)) continue;
                if (tooLarge()) return false;
                displaced->append(data, uvData);
                ++displacedTriangleCount;
                addPrimitive(displaced, area, record);
                continue;
            }
            if (!batch.valid[i]) continue;
            if (tooLarge()) return false;
            CompiledTriangle& triangle = batch.plain[i];
            triangle.append(batch.scratches[i], data, uvData);
            ++triangleCount;
            const CompiledPrimitive<3u>* kept = nullptr;
            if (batch.scratches[i].moving) kept = movingPool.make(triangle);
            else kept = stillPool.make(triangle.reference(), triangle.p);
            addPrimitive(kept, batch.areas[i], record);
        }
        return true;
    };
    auto flushBatch = [&](Batch& batch) {
        const size_t count = batch.triangles.size();
        bool anyDisplaced = false;
        for (size_t i = 0; i < count; ++i) {
            const SourceTriangle& record = batch.triangles[i];
            // A displaced material whose pyramid the table lacks (an update that was cancelled, an unreadable
            // texture) compiles the triangle flat.
            const bool displaced = displacement && record.displacement && record.displacement->enabled &&
                                   findDisplacementPyramid(*displacement, *record.displacement);
            batch.displaced[i] = displaced ? 1 : 0;
            batch.areas[i] = 0.0f;
            anyDisplaced = anyDisplaced || displaced;
        }
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, kTriangleGrain),
                          [&](const tbb::blocked_range<size_t>& range) {
            for (size_t i = range.begin(); i < range.end(); ++i) {
                if (batch.displaced[i]) continue;
                batch.valid[i] = batch.plain[i].setup(batch.triangles[i], batch.areas[i], batch.scratches[i]) ? 1 : 0;
            }
        });
        if (!(anyDisplaced ? appendInOrder(batch) : placeBatch(batch))) return false;
        appended += count;
        if (expectedTriangles != 0)
            pagesAhead.reached(std::min<uint64_t>(appended, expectedTriangles) * 1000000 / expectedTriangles);
        return true;
    };
    readBatch(batches[0]);
    for (int current = 0; !batches[current].triangles.empty(); current = 1 - current) {
        Batch& next = batches[1 - current];
        // The tables must not move while their pages are being faulted in.
        const size_t count = batches[current].triangles.size();
        if (data.size() + count * kLargestRecord > data.capacity() ||
            primitiveEntries.size() + count > primitiveEntries.capacity() ||
            primitiveList.size() + count > primitiveList.capacity())
            pagesAhead.stop();
        bool flushed = true;
        if (streamEnded) {
            next.triangles.clear();
            flushed = flushBatch(batches[current]);
        } else {
            tbb::parallel_invoke([&] { readBatch(next); }, [&] { flushed = flushBatch(batches[current]); });
        }
        if (!flushed) return false;
    }
    pagesAhead.stop();
    for (Batch& batch : batches) batch.release();
    HairCompileState hair;
    hair.scale = scale;
    hair.primitiveLimit = kMaxPrimitiveFloat4;
    while (const SourceHair* strand = source.nextHair()) {
        if (strand->vertexCount < 2) continue;
        countMaterial(strand->materialIndex);
        objectCount = std::max(objectCount, strand->objectIndex + 1);
        switch (compileHairStrand(*strand, hair, data, primitiveList, hairSegmentCount)) {
            case HairStrandResult::Compiled: break;
            case HairStrandResult::InvalidInterpolation: return false;
            case HairStrandResult::TooLarge: tooLarge(); return false;
        }
    }
    while (const SourceSphere* record = source.nextSphere()) {
        CompiledSphere* sphere = spherePool.make();
        sphere->setup(*record, scale);
        objectCount = std::max(objectCount, record->objectIndex + 1);
        countMaterial(record->materialIndex);
        const float area = static_cast<float>(kFourPi * double(sphere->radius) * double(sphere->radius));
        areas[record->materialIndex] += area;
        if (tooLarge()) return false;
        sphere->append(data);
        primitiveList.push_back(sphere);
        primitiveEntries.push_back({sphere->reference(), area, record->materialIndex});
        ++sphereCount;
    }

    if (primitiveList.empty()) {
        logError("This source doesn't contain any primitives!");
        return false;
    }

    Bxh<3u> hierarchy(cancelFlag);
    hierarchy.buildSpatial(primitiveList);
    if (Cancelable::isRaised(cancelFlag) || hierarchy.wasCanceled()) return false;

    RefVector<devicedata::BxhNode3>& nodes = restartTable(hierarchyNodes, changeCounter);
    // The table takes the builder's nodes over instead of holding a second copy while both live.
    static_cast<std::vector<devicedata::BxhNode3>&>(nodes).swap(hierarchy.nodes);
    RefVector<uint32_t>& ids = restartTable(leafIds, changeCounter);
    ids.resize(hierarchy.leafIds.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<uint32_t>(hierarchy.leafIds[i]);
    boundsMin = {hierarchy.bounds.min[0], hierarchy.bounds.min[1], hierarchy.bounds.min[2]};
    boundsMax = {hierarchy.bounds.max[0], hierarchy.bounds.max[1], hierarchy.bounds.max[2]};
    return true;
}

RefPtr<TriangleMesh> getCompiledMesh(const bool* cancelFlag, scenetree::SceneMeshSource& source,
                                     DisplacementTextureTable* displacement) {
    MeshCompileRegistry& registry = compileRegistry();
    const uint32_t id = source.id();
    {
        std::unique_lock<std::mutex> guard(registry.mutex);
        registry.finished.wait(guard, [&] { return registry.inFlight.count(id) == 0; });
        if (RefPtr<RefCounter>& cached = source.compiledMesh(); cached)
            return static_cast<TriangleMesh*>(cached.get());
        registry.inFlight.insert(id);
    }
    // The entry's slots are read and filled under its slot lock; the compile itself runs without it.
    auto lockSlots = [&source]() {
        std::mutex* lock = source.slotLock();
        return lock ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
    };
    RefPtr<TriangleMesh> mesh;
    try {
        std::unique_ptr<PrimitiveSource> primitives;
        {
            const auto slots = lockSlots();
            prepareSubdivision(source);
            primitives = createPrimitiveSource(source);
        }
        mesh = makeRef<TriangleMesh>();
        if (!primitives || !mesh->compilePrimitives(*primitives, cancelFlag, displacement)) mesh.reset();
    } catch (const std::bad_alloc&) {
        mesh.reset();
        logError("A mesh could not be compiled: out of memory");
    }
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (mesh) {
        const auto slots = lockSlots();
        source.compiledMesh() = mesh;
    }
    registry.inFlight.erase(id);
    registry.finished.notify_all();
    return mesh;
}

}  // namespace geometry
