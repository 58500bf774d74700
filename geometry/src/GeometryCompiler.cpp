// One compile pass over a scene tree and the merge of the compiled meshes into the uploaded tables: the
// instance transform blocks, the top level with one root per instance, the meshes' own nodes, ids and
// primitive data behind their offsets; and the copy of a finished pass into the render record.
#include "geometry/GeometryCompiler.h"

#include <cstring>
#include <limits>
#include <map>

#include "foundation/Log.h"
#include "geometry/Bxh.h"
#include "BuildExecutor.h"
#include "LargeTables.h"

namespace geometry {

using scenetree::Matrix34;
using scenetree::MeshInstance;
using scenetree::MeshRecord;
using Vec4f = Veltra::Vec4<float>;

namespace {

// Held in 64 bits so that sums of table sizes can be compared with it before they are narrowed.
constexpr uint64_t kMaxInt32 = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Runs body(0) .. body(count - 1) as tasks on the builders' executor and waits for all of them.
template <typename Body>
void forEachInParallel(size_t count, const Body& body) {
    // The count is capped before the cast to unsigned, so a huge one cannot wrap to a small number
    // of workers.
    detail::BuildExecutor executor(builderWorkerCount(static_cast<unsigned>(std::min<size_t>(count, 1u << 16))));
    executor.runToCompletion([&] {
        // body is captured by reference, which holds because the call waits for all tasks; i is
        // copied because the loop moves on. Tasks may run in any order, so body must write only to
        // places that belong to its own index.
        for (size_t i = 0; i < count; ++i) executor.spawn([&body, i] { body(i); });
    });
}

// Drops a table held by anyone else, then makes it writable (stamped) and empty.
template <typename T>
RefVector<T>& writeEmpty(Veltra::VersionedTable<T>& table, uint64_t level) {
    {
        // The table and this local pointer account for two references, so more than two means
        // another holder, such as a snapshot. The inner scope drops the local one before the table
        // is made writable.
        const RefPtr<RefVector<T>> held = table.shared();
        if (held && held->refCount() > 2) table.release(level);
    }
    RefVector<T>& vector = table.writable();
    vector.clear();
    return vector;
}

template <typename T>
SharedTableRef<T> shareTable(const Veltra::VersionedTable<T>& table) {
    return {table.shared(), table.stamp()};
}

bool isExactIdentity(const Matrix34& m) {
    const Matrix34 identity = Matrix34::identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(m.m[r][c] == identity.m[r][c])) return false;
    return true;
}

inline uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
inline float bitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The block of one instance: header, then per sample the negated translation, the inverse of the 3x3 part
// and the matrix itself.
void appendInstanceBlock(RefVector<Vec4f>& table, const MeshInstance& instance) {
    const size_t start = table.size();
    const size_t samples = instance.transforms.size();
    // Grown before the pointer below is taken, since a resize may move the storage. The zeros also
    // stand in for header fields that are filled in later.
    table.resize(start + devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4 * samples,
                 Vec4f{0, 0, 0, 0});
    float* block = &table[start].x;
    devicedata::InstanceBlockHeader header{};
    header.materialMapIndex = instance.materialMapIndex;
    header.objectLayerIndex = instance.objectLayerIndex;
    // Needs at least one sample; with none the subtraction would wrap.
    header.lastSample = static_cast<uint16_t>(samples - 1);
    header.instanceNumber = static_cast<uint16_t>(instance.instanceNumber & 0xFFFFu);
    std::memcpy(block, &header, sizeof(header));
    for (size_t s = 0; s < samples; ++s) {
        const auto& m = instance.transforms[s].m;
        // Counted in floats: 8 for the header, then 24 per sample, made of 3 for the translation,
        // 9 for the inverse and 12 for the matrix. Sample 1 starts at float 32. The float4
        // constants used for the size must agree with these numbers.
        float* out = block + 8 + 24 * s;
        // Flips only the sign bit, so a translation of 0 is stored as -0.
        for (int r = 0; r < 3; ++r) out[r] = bitsFloat(floatBits(m[r][3]) ^ 0x80000000u);
        const float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) +
                          m[1][0] * (m[0][2] * m[2][1] - m[0][1] * m[2][2]) +
                          m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
        // Requires a 3x3 part that can be inverted; a determinant of 0 would fill the block with
        // infinities or NaNs.
        const float invDet = 1.0f / det;
        // Cofactors over the determinant, row by row. For a uniform scale of 2 the determinant is
        // 8 and each diagonal entry is 4 / 8 = 0.5.
        const float inverse[9] = {
            (m[1][1] * m[2][2] - m[2][1] * m[1][2]) * invDet, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * invDet,
            (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * invDet, (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * invDet,
            (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * invDet, (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * invDet,
            (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * invDet, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * invDet,
            (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * invDet,
        };
        std::memcpy(out + 3, inverse, sizeof(inverse));
        std::memcpy(out + 12, &m[0][0], 12 * sizeof(float));
    }
}

// Node references of a mesh's node moved into the merged table.
inline void relocateNode(devicedata::BxhNode3& node, int64_t nodeOffset, int64_t idOffset) {
    // A non-negative reference names a node in steps of kNodeUnits; a negative one is the
    // complement of an id index. With an id offset of 100, -6 stands for id 5 and becomes the
    // complement of 105, which is -106.
    for (int32_t& reference : node.child) {
        if (reference >= 0)
            reference = static_cast<int32_t>(reference + nodeOffset * devicedata::BxhNode3::kNodeUnits);
        else
            reference = ~static_cast<int32_t>(~reference + idOffset);
    }
}

// Leaves out, with a logged error, every mesh that would put the merged tables beyond what 32-bit
// references and offsets can name; their instances and boxes go with them.
void dropMeshesBeyondLimits(GeometryCompiler& compiler, uint64_t topLevelNodes) {
    // The node count starts with the top level and one root per instance, because those come
    // before any mesh's own nodes in the merged table.
    uint64_t primitives = 0, extra = 0, nodes = topLevelNodes + compiler.instances.meshInstances.size(), ids = 0;
    std::vector<const MeshRecord*> dropped;
    for (auto& [source, record] : compiler.instances.meshes) {
        const GeometryData& g = record.geometry;
        const uint64_t p = g.primitives.table ? g.primitives.table->size() : 0;
        const uint64_t e = g.extraData.table ? g.extraData.table->size() : 0;
        const uint64_t n = g.hierarchyNodes.table ? g.hierarchyNodes.table->size() : 1;
        const uint64_t i = g.hierarchyIds.table ? g.hierarchyIds.table->size() : 0;
        // Node references are stored multiplied by kNodeUnits, so the node count may use only a
        // quarter of the 32-bit range.
        if (primitives + p > kMaxPrimitiveFloat4 || extra + e > kMaxInt32 || nodes + n > kMaxInt32 / 4 ||
            ids + i > kMaxInt32) {
            logError("Mesh %u is left out: the scene's merged geometry tables would exceed their 32-bit limits",
                     record.meshId);
            dropped.push_back(&record);
            // A mesh left out adds nothing to the sums, so a smaller one after it can still fit.
            continue;
        }
        // One node less per mesh: its root is counted with the instances, each of which gets its
        // own copy.
        primitives += p, extra += e, nodes += n - 1, ids += i;
    }
    if (dropped.empty()) return;
    auto& instances = compiler.instances.meshInstances;
    size_t kept = 0;
    for (size_t k = 0; k < instances.size(); ++k) {
        if (std::find(dropped.begin(), dropped.end(), instances[k].record) != dropped.end()) continue;
        instances[kept] = std::move(instances[k]);
        // Boxes move together with their instances, because the top level is built from the boxes
        // and its leaves index the instance list.
        compiler.instanceBoxes[kept] = compiler.instanceBoxes[k];
        ++kept;
    }
    instances.resize(kept);
    compiler.instanceBoxes.resize(kept);
    // Erased only now, since the filtering above compares the record pointers held by the
    // instances.
    for (auto it = compiler.instances.meshes.begin(); it != compiler.instances.meshes.end();) {
        if (std::find(dropped.begin(), dropped.end(), &it->second) != dropped.end())
            it = compiler.instances.meshes.erase(it);
        else
            ++it;
    }
}

// Step of the volume compiler: until it builds the volume hierarchy and tables, volumes only add their
// world boxes to the scene bounds.
void compileVolumes(GeometryCompiler& compiler) {
    for (const Box3& box : compiler.volumeBoxes) growByBox(compiler.bounds, box);
    // Counted once per volume record, however many instances place it.
    for (const auto& [source, record] : compiler.instances.volumes) compiler.voxelTotal += record.geometry.voxelCount;
    compiler.volumeBoxes.clear();
}

// The distinct mesh sources the walk will reach that have no compiled mesh yet (subtrees under singular
// transforms are not entered).
void collectUncompiledSources(const scenetree::SceneGraphNode* node, std::map<uint32_t, scenetree::SceneMeshSource*>& out) {
    if (!node) return;
    switch (node->kind) {
        case scenetree::kMeshLeaf: {
            scenetree::SceneMeshSource* source = static_cast<const scenetree::MeshSceneGraphNode*>(node)->source.get();
            // Keyed by source id, so a source used by many leaves is listed once; sources that
            // already have a mesh need no work.
            if (source && !source->compiledMesh()) out.emplace(source->id(), source);
            return;
        }
        case scenetree::kGroupNode:
            for (const auto& child : static_cast<const scenetree::GroupSceneGraphNode*>(node)->children)
                collectUncompiledSources(child.get(), out);
            return;
        case scenetree::kTransformNode: {
            const auto* transform = static_cast<const scenetree::TransformSceneGraphNode*>(node);
            // Only the first sample decides. The test has to agree with the walk, or meshes would
            // be compiled here that no instance uses.
            if (!transform->transforms.empty() && isSingularTransform(transform->transforms[0])) return;
            collectUncompiledSources(transform->child.get(), out);
            return;
        }
        default:
            return;
    }
}

// Compiles the distinct meshes of the tree side by side before the walk, which then finds them cached.
void compileMeshesInParallel(GeometryCompiler& compiler, DisplacementTextureTable* displacement) {
    std::map<uint32_t, scenetree::SceneMeshSource*> pending;
    collectUncompiledSources(compiler.root.get(), pending);
    // With a single pending mesh there is nothing to run side by side, so it is left to the walk.
    if (pending.size() < 2) return;
    std::vector<scenetree::SceneMeshSource*> sources;
    for (const auto& [id, source] : pending) sources.push_back(source);
    // Chars rather than a vector of bool, whose packed bits would make tasks writing neighbouring
    // elements race.
    std::vector<char> compiled(sources.size(), 0);
    forEachInParallel(sources.size(), [&](size_t i) {
        if (!compiler.canceled()) compiled[i] = getCompiledMesh(compiler.cancelFlag, *sources[i], displacement) ? 1 : 0;
    });
    // After a cancel the zeros may just mean that a mesh was never tried, so none of them may be
    // recorded as a failure.
    if (compiler.canceled()) return;
    for (size_t i = 0; i < sources.size(); ++i)
        if (!compiled[i]) compiler.failedMeshes.insert(sources[i]->id());
}

void compileSingleMesh(GeometryCompiler& compiler, DisplacementTextureTable* displacement) {
    compiler.instances.singleMesh = true;
    auto& [source, record] = *compiler.instances.meshes.begin();
    RefPtr<TriangleMesh> mesh = getCompiledMesh(compiler.cancelFlag, *source, displacement);
    // compiled stays false here, so the pass does not count as finished and the compiler keeps its
    // tree.
    if (!mesh) return;
    record.mesh = mesh;
    copyMeshGeometryData(*mesh, record.geometry);
    record.meshId = source->id();
    // All offsets are 0 because the mesh's own tables are used directly instead of being merged.
    writeEmpty(compiler.meshOffsets, compiler.changeLevel).push_back({record.meshId, 0, 0, 0, 0});
    compiler.compiled = true;
}

void compileEmpty(GeometryCompiler& compiler) {
    if (compiler.instances.volumeInstances.empty()) {
        // Without volumes the bounds are still the empty box set at the start of the pass; they
        // become a point at the origin. With volumes they already enclose the volume boxes and are
        // kept.
        for (int a = 0; a < 3; ++a) compiler.bounds.min[a] = compiler.bounds.max[a] = 0.0f;
    }
    devicedata::BxhNode3 node;
    std::memset(&node.childBounds, 0, sizeof(node.childBounds));
    // One node with default references on both sides gives the hierarchy a root although there is
    // nothing to hit. An empty scene is a finished pass.
    node.child[0] = node.child[1] = devicedata::kDefaultChildReference;
    node.resetInstanceFields();
    writeEmpty(compiler.hierarchyNodes, compiler.changeLevel).push_back(node);
    compiler.compiled = true;
}

void compileGeneral(GeometryCompiler& compiler) {
    const uint64_t level = compiler.changeLevel;
    auto& instances = compiler.instances.meshInstances;

    RefVector<Vec4f>& matrices = writeEmpty(compiler.instanceMatrices, level);
    size_t blockSize = 0;
    for (const MeshInstance& instance : instances)
        blockSize += devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4 * instance.transforms.size();
    // Checked before anything is appended, because tableOffset is a 32-bit index into this table.
    // The fallback can still use compileEmpty, as the bounds contain no mesh boxes yet.
    if (blockSize > kMaxInt32) {
        logError("The scene's instance transform table would exceed its 32-bit limit; its meshes are left out");
        instances.clear();
        compiler.instanceBoxes.clear();
        compiler.instances.meshes.clear();
        compileEmpty(compiler);
        return;
    }
    matrices.reserve(blockSize);
    for (MeshInstance& instance : instances) {
        // Read before the append, so it is the index of the block's first float4.
        instance.tableOffset = static_cast<int32_t>(matrices.size());
        appendInstanceBlock(matrices, instance);
    }

    Bxh<3u> top(compiler.cancelFlag);
    top.buildTopLevel(compiler.instanceBoxes, kInstanceHierarchy);
    compiler.instanceBoxes.clear();
    if (top.wasCanceled() || compiler.canceled()) return;
    const uint64_t T = top.nodes.size();
    // The merged table holds the top level's T nodes, then one root per leaf entry, then the
    // meshes' other nodes.
    compiler.nodeCount = T + top.leafIds.size();
    compiler.idCount = 0;

    uint64_t primitiveSum = 0, extraSum = 0;
    for (auto& [source, record] : compiler.instances.meshes) {
        const GeometryData& g = record.geometry;
        // One less than the next free index, because a mesh's node 1 is the first to be stored
        // there. With 3 top nodes and 4 roots the count is 7; a mesh of 10 nodes gets offset 6,
        // its nodes 1 to 9 go to 7 to 15, and the count becomes 16.
        record.nodeOffset = static_cast<int64_t>(compiler.nodeCount) - 1;
        record.idOffset = static_cast<int64_t>(compiler.idCount);
        record.primitiveOffset = static_cast<int64_t>(primitiveSum);
        record.extraOffset = static_cast<int64_t>(extraSum);
        compiler.nodeCount += g.hierarchyNodes.table->size() - 1;
        compiler.idCount += g.hierarchyIds.table->size();
        primitiveSum += g.primitives.table->size();
        extraSum += g.extraData.table ? g.extraData.table->size() : 0;
        compiler.triangleTotal += g.triangleCount;
        compiler.hairSegmentTotal += g.hairSegmentCount;
        compiler.displacedTriangleTotal += g.displacedTriangleCount;
        compiler.sphereTotal += g.sphereCount;
    }
    // The blocks were written before the meshes had offsets, so the headers are completed now. The
    // table no longer grows, and the header pointers hold.
    for (const MeshInstance& instance : instances) {
        devicedata::InstanceBlockHeader* header =
            reinterpret_cast<devicedata::InstanceBlockHeader*>(&matrices[instance.tableOffset]);
        header->primitiveOffset = static_cast<uint32_t>(instance.record->primitiveOffset);
        header->extraOffset = static_cast<uint32_t>(instance.record->extraOffset);
    }

    RefVector<devicedata::BxhNode3>& nodes = writeEmpty(compiler.hierarchyNodes, level);
    // Reserved for the final size, so that adding the roots and the later resize need not move the
    // nodes.
    detail::reserveLarge(nodes, compiler.nodeCount);
    nodes.assign(top.nodes.begin(), top.nodes.end());
    // A negative reference is the complement of a position in leafIds, and the root for that
    // position is stored at T plus the position. With T = 3, -2 means position 1 and becomes node
    // 4, in steps of kNodeUnits. Other top-level references already fit, as these nodes start at
    // index 0.
    for (devicedata::BxhNode3& node : nodes)
        for (int32_t& reference : node.child)
            if (reference < 0) reference = static_cast<int32_t>((~reference + T) * devicedata::BxhNode3::kNodeUnits);
    // The roots must be appended in exactly this order, since the references rewritten above count
    // on it. An entry may be stored complemented; both forms name the same instance.
    for (const int32_t entry : top.leafIds) {
        const MeshInstance& instance = instances[entry >= 0 ? entry : ~entry];
        const MeshRecord& record = *instance.record;
        // A copy, because each instance needs a root with its own transform offset and motion
        // flag, while the nodes below it are shared by all instances of the mesh.
        devicedata::BxhNode3 root = (*record.geometry.hierarchyNodes.table)[0];
        relocateNode(root, record.nodeOffset, record.idOffset);
        root.instanceOffset = instance.tableOffset;
        if (instance.transforms.size() > 1) root.motionFlag = 1;
        nodes.push_back(root);
    }
    // Volume boxes are already in the bounds, so they are extended rather than replaced.
    growByBox(compiler.bounds, top.bounds);

    RefVector<Veltra::GraphOffsetT>& offsets = writeEmpty(compiler.meshOffsets, level);
    offsets.reserve(compiler.instances.meshes.size());
    for (const auto& [source, record] : compiler.instances.meshes)
        offsets.push_back({record.meshId, static_cast<int32_t>(record.nodeOffset), static_cast<int32_t>(record.idOffset),
                           static_cast<int32_t>(record.primitiveOffset), static_cast<int32_t>(record.extraOffset)});

    // Every mesh's share of the merged node, id and primitive tables lies at its offsets: the meshes are copied
    // side by side, each relocating its own part.
    std::vector<const MeshRecord*> records;
    records.reserve(compiler.instances.meshes.size());
    for (const auto& [source, record] : compiler.instances.meshes) records.push_back(&record);
    // Opens the range after the roots for the meshes' nodes. All four tables get their final size
    // before the tasks start, since a table that grew while tasks write to it would move under
    // them.
    nodes.resize(compiler.nodeCount);
    RefVector<uint32_t>& ids = writeEmpty(compiler.hierarchyIds, level);
    detail::reserveLarge(ids, compiler.idCount);
    ids.resize(compiler.idCount);
    RefVector<Vec4f>& primitives = writeEmpty(compiler.primitives, level);
    RefVector<Veltra::Vec2<float>>& extra = writeEmpty(compiler.extraData, level);
    detail::reserveLarge(primitives, primitiveSum);
    detail::reserveLarge(extra, extraSum);
    primitives.resize(primitiveSum);
    extra.resize(extraSum);
    forEachInParallel(records.size(), [&](size_t r) {
        const MeshRecord& record = *records[r];
        const RefVector<devicedata::BxhNode3>& own = *record.geometry.hierarchyNodes.table;
        // Starts at 1 because the root has already been copied once per instance.
        for (size_t k = 1; k < own.size(); ++k) {
            devicedata::BxhNode3 node = own[k];
            relocateNode(node, record.nodeOffset, record.idOffset);
            nodes[static_cast<size_t>(record.nodeOffset) + k] = node;
        }
        const uint32_t shift = static_cast<uint32_t>(record.primitiveOffset) << devicedata::kPrimitiveKindBits;
        uint32_t* idOut = ids.data() + record.idOffset;
        // The offset is shifted past the low kind bits, which therefore keep their value. The
        // all-ones id is passed through unchanged, as adding an offset would turn it into an
        // ordinary id.
        for (const uint32_t id : *record.geometry.hierarchyIds.table) *idOut++ = id == 0xFFFFFFFFu ? id : id + shift;
        const auto& ownPrimitives = *record.geometry.primitives.table;
        std::copy(ownPrimitives.begin(), ownPrimitives.end(), primitives.begin() + record.primitiveOffset);
        // A mesh without this table was given an empty range when the offsets were summed, so
        // there is nothing to copy.
        if (record.geometry.extraData.table) {
            const auto& ownExtra = *record.geometry.extraData.table;
            std::copy(ownExtra.begin(), ownExtra.end(), extra.begin() + record.extraOffset);
        }
    });
    compiler.compiled = true;
}

}  // namespace

GeometryCompiler::GeometryCompiler(RefPtr<scenetree::SceneGraphNode> root, uint32_t materialCount,
                                   uint64_t changeLevel)
    : root(std::move(root)),
      materialCount(materialCount),
      changeLevel(changeLevel),
      primitives("tri_primitive_tex", &this->changeLevel),
      extraData("tri_extra_data_tex", &this->changeLevel),
      hierarchyNodes("bvh_tex", &this->changeLevel),
      hierarchyIds("bvh_id_tex", &this->changeLevel),
      meshOffsets("mesh offsets", &this->changeLevel),
      instanceMatrices("instance_mats", &this->changeLevel),
      volumeHierarchyNodes("volume_bvh_tex", &this->changeLevel),
      volumeHierarchyIds("volume_bvh_id_tex", &this->changeLevel),
      voxelLeaves("volume_leaves_tex", &this->changeLevel),
      voxelNodes("volume_nodes_tex", &this->changeLevel),
      volumes("volumes_tex", &this->changeLevel),
      volumeInstanceMatrices("volume_instance_mats", &this->changeLevel) {
    // Grouped in one loop because the braces need pointers of a single type; tables with other
    // element types are released one by one. The tables were given the member's address through
    // this->changeLevel, since the parameter of the same name ends with the constructor.
    for (auto* table : {&primitives, &instanceMatrices, &volumeInstanceMatrices}) table->release(changeLevel);
    extraData.release(changeLevel);
    hierarchyNodes.release(changeLevel);
    volumeHierarchyNodes.release(changeLevel);
    hierarchyIds.release(changeLevel);
    volumeHierarchyIds.release(changeLevel);
    voxelNodes.release(changeLevel);
    meshOffsets.release(changeLevel);
    voxelLeaves.release(changeLevel);
    volumes.release(changeLevel);
}

void compileSceneGeometry(GeometryCompiler& compiler, const bool* cancelFlag, DisplacementTextureTable* displacement) {
    // Set first so that every early return leaves the pass marked as unfinished. The resets below
    // drop whatever an earlier, cancelled pass left in the compiler.
    compiler.compiled = false;
    compiler.cancelFlag = cancelFlag;
    const uint64_t level = compiler.changeLevel;
    writeEmpty(compiler.hierarchyNodes, level);
    writeEmpty(compiler.hierarchyIds, level);
    writeEmpty(compiler.volumes, level);
    writeEmpty(compiler.volumeHierarchyNodes, level);
    writeEmpty(compiler.volumeHierarchyIds, level);
    writeEmpty(compiler.voxelLeaves, level);
    writeEmpty(compiler.voxelNodes, level);
    compiler.nodeCount = compiler.idCount = 0;
    compiler.triangleTotal = compiler.hairSegmentTotal = compiler.voxelTotal = 0;
    compiler.displacedTriangleTotal = compiler.sphereTotal = 0;
    compiler.bounds = Box3::empty();
    writeEmpty(compiler.meshOffsets, level);
    compiler.instances.clear();
    compiler.instanceBoxes.clear();
    compiler.volumeBoxes.clear();
    compiler.instanceNumbers.clear();
    compiler.failedMeshes.clear();

    if (compiler.root) compileMeshesInParallel(compiler, displacement);
    if (compiler.root)
        walkSceneTree(compiler, compiler.root.get(), scenetree::TransformList{Matrix34::identity()}, displacement);
    // The walk may have stopped midway, so its instance list must not be compiled.
    if (compiler.canceled()) return;

    compileVolumes(compiler);

    auto& meshInstances = compiler.instances.meshInstances;
    // A lone unmoved mesh needs neither a transform block nor a top level, so its own tables can
    // serve directly. Any volume instance, a second motion sample or a transform that is not
    // exactly the identity rules this out.
    const bool singleMesh = meshInstances.size() == 1 && meshInstances[0].transforms.size() <= 1 &&
                            isExactIdentity(meshInstances[0].transforms[0]) &&
                            compiler.instances.volumeInstances.empty();
    if (singleMesh) {
        compileSingleMesh(compiler, displacement);
    } else {
        // The top level is not built yet, so twice the instance count stands in for its node
        // count.
        if (!meshInstances.empty()) dropMeshesBeyondLimits(compiler, 2 * meshInstances.size());
        // Asked again because the limit check may have removed every instance.
        if (meshInstances.empty())
            compileEmpty(compiler);
        else
            compileGeneral(compiler);
    }
    // A cancel can arrive after one of the paths has set compiled, so the mark is withdrawn.
    if (compiler.canceled()) {
        compiler.compiled = false;
        return;
    }
    // The tree is let go only after success; a cancelled pass keeps it and can be run again.
    if (compiler.compiled) compiler.root.reset();
}

void storeCompiledGeometry(const GeometryCompiler& compiler, GeometryData& out) {
    const uint64_t level = compiler.changeLevel;
    if (compiler.instances.singleMesh) {
        const MeshRecord& record = *compiler.instances.meshInstances.front().record;
        // Takes the mesh's counts and table references as they are; the volume tables and mesh
        // offsets, which belong to the pass, then replace those of the record.
        out = record.geometry;
        out.voxelCount = static_cast<uint32_t>(compiler.voxelTotal);
        out.volumeHierarchyNodes = shareTable(compiler.volumeHierarchyNodes);
        out.volumeHierarchyIds = shareTable(compiler.volumeHierarchyIds);
        out.volumeInstanceMatrices = shareTable(compiler.volumeInstanceMatrices);
        out.voxelLeaves = shareTable(compiler.voxelLeaves);
        out.voxelNodes = shareTable(compiler.voxelNodes);
        out.volumes = shareTable(compiler.volumes);
        out.meshOffsets = shareTable(compiler.meshOffsets);
        out.changeLevel = level;
        // The mesh's tables can carry stamps from the pass that compiled them, so every stamp is
        // set to the level of this pass.
        for (auto* stamp : {&out.primitives.stamp, &out.extraData.stamp, &out.hierarchyNodes.stamp,
                            &out.hierarchyIds.stamp, &out.instanceMatrices.stamp, &out.volumeHierarchyNodes.stamp,
                            &out.volumeHierarchyIds.stamp, &out.volumeInstanceMatrices.stamp, &out.voxelLeaves.stamp,
                            &out.voxelNodes.stamp, &out.volumes.stamp, &out.meshOffsets.stamp})
            *stamp = level;
        return;
    }
    out.instanceCount = static_cast<uint32_t>(compiler.instances.meshInstances.size());
    out.triangleCount = static_cast<uint32_t>(compiler.triangleTotal);
    out.displacedTriangleCount = static_cast<uint32_t>(compiler.displacedTriangleTotal);
    out.hairSegmentCount = static_cast<uint32_t>(compiler.hairSegmentTotal);
    out.voxelCount = static_cast<uint32_t>(compiler.voxelTotal);
    out.sphereCount = static_cast<uint32_t>(compiler.sphereTotal);
    out.materialCount = compiler.materialCount;
    out.changeLevel = level;
    // Minimum in elements 0 to 2, maximum in 3 to 5.
    std::copy(compiler.bounds.min, compiler.bounds.min + 3, out.bounds);
    std::copy(compiler.bounds.max, compiler.bounds.max + 3, out.bounds + 3);
    out.primitives = shareTable(compiler.primitives);
    out.extraData = shareTable(compiler.extraData);
    out.hierarchyNodes = shareTable(compiler.hierarchyNodes);
    out.hierarchyIds = shareTable(compiler.hierarchyIds);
    out.meshOffsets = shareTable(compiler.meshOffsets);
    out.instanceMatrices = shareTable(compiler.instanceMatrices);
    out.volumeHierarchyNodes = shareTable(compiler.volumeHierarchyNodes);
    out.volumeHierarchyIds = shareTable(compiler.volumeHierarchyIds);
    out.voxelLeaves = shareTable(compiler.voxelLeaves);
    out.voxelNodes = shareTable(compiler.voxelNodes);
    out.volumes = shareTable(compiler.volumes);
    out.volumeInstanceMatrices = shareTable(compiler.volumeInstanceMatrices);
    // No merged area table exists: areas stay with each mesh record, where the instanced emitter
    // build reads them.
    out.materialAreas = {nullptr, level};
}

}  // namespace geometry
