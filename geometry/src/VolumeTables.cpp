// The volume step of a compile pass: one record per distinct volume with the concatenation of their voxel
// arrays, one instance record per volume instance, and the volume hierarchy over the instances' world boxes
// with one appended node per leaf position.
#include <cstring>
#include <limits>

#include "CompilerTableWrites.h"
#include "LargeTables.h"
#include "foundation/Log.h"
#include "geometry/Bxh.h"
#include "geometry/GeometryCompiler.h"

namespace geometry {

using Vec4f = Veltra::Vec4<float>;
using devicedata::BxhNode3;
using devicedata::VolumeInstanceRecord;

namespace {

// Turns the collected volumes and their instances into flat tables, in an order the steps depend
// on. Volumes come first, since each receives the index and offsets that the instance records then
// copy; writing those records gives every instance the table offset that the appended leaf nodes
// carry. The hierarchy is built from boxes already gathered in the compiler, which are emptied
// afterwards. If there are no instances, or the tables would outgrow their offset fields, a single
// default node takes the hierarchy's place.
template <typename T>
size_t tableSize(const SharedTableRef<T>& ref) {
    return ref.table ? ref.table->size() : 0;
}

// Appends a volume's array (the storage is reserved for all of them).
template <typename T>
void appendTable(RefVector<T>& out, const SharedTableRef<T>& ref) {
    // A volume with nothing to append leaves the table as it is, so the next volume starts at the
    // same offset.
    if (!ref.table || ref.table->empty()) return;
    const size_t start = out.size();
    out.resize(start + ref.table->size());
    copyElements(ref.table->data(), ref.table->size(), out.data() + start);
}

// The single node of a scene without volume instances.
BxhNode3 defaultVolumeNode() {
    BxhNode3 node;
    std::memset(&node.childBounds, 0, sizeof(node.childBounds));
    node.child[0] = node.child[1] = devicedata::kDefaultChildReference;
    node.resetInstanceFields();
    return node;
}

void writeNoVolumes(GeometryCompiler& compiler) {
    const uint64_t level = compiler.changeLevel;
    writeEmpty(compiler.volumeHierarchyNodes, level).push_back(defaultVolumeNode());
    // A table of an earlier pass's instances would describe volumes this pass does not have.
    writeEmpty(compiler.volumeInstanceMatrices, level);
    // Dropping volumes for their size empties the instance lists but not the boxes, so they are
    // cleared here as well.
    compiler.volumeBoxes.clear();
}

// Whether every offset the tables store fits its 32-bit field.
bool withinTableLimits(const GeometryCompiler& compiler) {
    // Summed in 64 bits so that the totals cannot wrap before they are compared with the limits.
    uint64_t leafFloats = 0, nodeWords = 0;
    for (const auto& [source, record] : compiler.instances.volumes) {
        leafFloats += tableSize(record.geometry.voxelLeaves);
        nodeWords += tableSize(record.geometry.voxelNodes);
    }
    const uint64_t instanceFloat4 =
        uint64_t(devicedata::kVolumeInstanceFloat4) * compiler.instances.volumeInstances.size();
    // The instance limit is the signed one because an instance's table offset is stored as
    // int32_t.
    return leafFloats <= std::numeric_limits<uint32_t>::max() && nodeWords <= std::numeric_limits<uint32_t>::max() &&
           instanceFloat4 <= uint64_t(std::numeric_limits<int32_t>::max());
}

// Reads the volume index and leaf offset from the instance's record, so the loop over the volumes
// must have assigned them already.
void writeInstanceRecord(RefVector<Vec4f>& table, const scenetree::VolumeInstance& instance) {
    // Only the first transform is used; an instance without one is placed by the identity.
    const scenetree::Matrix34 m =
        instance.transforms.empty() ? scenetree::Matrix34::identity() : instance.transforms.front();
    VolumeInstanceRecord record;
    record.volumeIndex = static_cast<uint32_t>(instance.record->volumeIndex);
    record.leafOffset = static_cast<uint32_t>(instance.record->leafOffset);
    record.materialMapIndex = instance.materialMapIndex;
    record.objectLayerIndex = instance.objectLayerIndex;
    // The translation is the fourth column of the matrix; a column of (2, 5, -1) is stored as (-2,
    // -5, 1).
    for (int r = 0; r < 3; ++r) record.negatedTranslation[r] = -m.m[r][3];
    invertLinearPart(m, record.inverse);
    std::memcpy(record.matrix, &m.m[0][0], sizeof(record.matrix));
    const size_t start = table.size();
    // Grows by a whole record at once; the copy below relies on the record being no larger than
    // this many elements.
    table.resize(start + devicedata::kVolumeInstanceFloat4);
    std::memcpy(&table[start], &record, sizeof(record));
}

}  // namespace

void compileVolumes(GeometryCompiler& compiler) {
    const uint64_t level = compiler.changeLevel;
    auto& instances = compiler.instances.volumeInstances;
    // Checked before any table is written, because the offsets below are narrowed to 32 bits.
    if (!instances.empty() && !withinTableLimits(compiler)) {
        logError("The scene's volume tables would exceed their 32-bit limits; its volumes are left out");
        instances.clear();
        compiler.instances.volumes.clear();
    }
    if (instances.empty()) {
        writeNoVolumes(compiler);
        return;
    }

    RefVector<Veltra::VolumePrimitiveNode>& records = writeEmpty(compiler.volumes, level);
    RefVector<float>& leaves = writeEmpty(compiler.voxelLeaves, level);
    RefVector<uint32_t>& nodeWords = writeEmpty(compiler.voxelNodes, level);
    records.reserve(compiler.instances.volumes.size());
    size_t leafTotal = 0, nodeTotal = 0;
    // A first pass adds up the sizes so that both arrays can be reserved once instead of growing
    // with each volume.
    for (const auto& [source, record] : compiler.instances.volumes) {
        leafTotal += tableSize(record.geometry.voxelLeaves);
        nodeTotal += tableSize(record.geometry.voxelNodes);
    }
    detail::reserveLarge(leaves, leafTotal);
    detail::reserveLarge(nodeWords, nodeTotal);
    for (auto& [source, record] : compiler.instances.volumes) {
        const Volume* volume = volumeOf(record);
        if (!volume) return;
        compiler.voxelTotal += static_cast<uint32_t>(record.geometry.voxelCount);
        // The offset is the size before appending: volumes with 100 and 40 leaf floats get offsets
        // 0 and 100.
        record.leafOffset = static_cast<int64_t>(leaves.size());
        appendTable(leaves, record.geometry.voxelLeaves);
        record.nodeOffset = static_cast<int64_t>(nodeWords.size());
        appendTable(nodeWords, record.geometry.voxelNodes);
        // The position this volume's entry takes when it is pushed at the end of the iteration;
        // the two must stay paired.
        record.volumeIndex = static_cast<int64_t>(records.size());
        Veltra::VolumePrimitiveNode entry{};
        {
            // The lock covers just the reading of the volume's own fields.
            std::lock_guard<std::recursive_mutex> guard(volume->lock);
            for (int a = 0; a < 3; ++a) entry.resolution[a] = static_cast<uint32_t>(volume->resolution[a]);
            entry.channelLayout = volume->channelLayout;
            entry.absorptionScale = volume->absorptionScale;
            entry.scatteringScale = volume->scatteringScale;
            entry.emissionScale = volume->emissionScale;
            entry.velocityScale = volume->velocityScale;
        }
        entry.nodeOffset = static_cast<uint32_t>(record.nodeOffset);
        records.push_back(entry);
    }

    RefVector<Vec4f>& matrices = writeEmpty(compiler.volumeInstanceMatrices, level);
    matrices.reserve(size_t(devicedata::kVolumeInstanceFloat4) * instances.size());
    for (scenetree::VolumeInstance& instance : instances) {
        // Counted in four-float elements, not in instances, and taken before the record is
        // appended: the second instance gets kVolumeInstanceFloat4.
        instance.tableOffset = static_cast<int32_t>(matrices.size());
        writeInstanceRecord(matrices, instance);
    }

    Bxh<3u> top(compiler.cancelFlag);
    top.buildTopLevel(compiler.volumeBoxes, kVolumeHierarchy);
    compiler.volumeBoxes.clear();
    // A canceled pass is never stored.
    if (top.wasCanceled()) return;

    RefVector<BxhNode3>& nodes = writeEmpty(compiler.volumeHierarchyNodes, level);
    nodes.reserve(top.nodes.size() + top.leafIds.size());
    // The inner nodes come first and one node per leaf position follows, so with 3 nodes and 4
    // leaf ids, leaf position i is found at node 3 + i.
    nodes.assign(top.nodes.begin(), top.nodes.end());
    growByBox(compiler.bounds, top.bounds);

    RefVector<uint32_t>& ids = writeEmpty(compiler.volumeHierarchyIds, level);
    ids.reserve(top.leafIds.size());
    bool reported = false;
    for (const int32_t entry : top.leafIds) {
        if (entry >= 0 && !reported) {
            logError("BVH tree of volumes contains leaves with multiple instances. All but one will go missing.");
            reported = true;
        }
        // A negative entry is the complement of an instance index: -3 means instance 2. A plain 2
        // names the same instance but belongs to a leaf with several, which is logged once per
        // pass.
        const int32_t tableOffset = instances[entry >= 0 ? entry : ~entry].tableOffset;
        ids.push_back(static_cast<uint32_t>(tableOffset));
        BxhNode3 node;
        std::memset(&node.childBounds, 0, sizeof(node.childBounds));
        node.child[0] = node.child[1] = -1;
        // The same offset goes into the id table and the appended node, so both describe the leaf
        // position alike.
        node.instanceOffset = tableOffset;
        node.motionFlag = 0;
        nodes.push_back(node);
    }
}

}  // namespace geometry
