// The emitter sampling tables: material totals and pairs, the per-mesh primitive distribution, and the
// single-mesh and instanced layouts. A build works in private arrays and swaps them in only when it is
// complete, so a cancelled build leaves the previous tables, counts and stamps untouched. Zero power or
// portal totals give second components of 0: such materials are never sampled.
#include "geometry/EmissionCdfBuilder.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "geometry/GeometryCompiler.h"
#include "geometry/TriangleMesh.h"

namespace geometry {

using Veltra::EmitterMaterialData;
using Veltra::Vec2;

namespace {

constexpr double kPi = 3.141592653589793;
// First component given to surface-brightness emitters whatever their area; materialTotals and
// materialPair carry the same seventh in their power terms, so the two must change together.
constexpr float kOneSeventh = 1.0f / 7.0f;        // 0.14285715
constexpr float kInversePi = 0.31830987f;
constexpr double kInversePiDouble = 0.3183098861837907;
// The float one step below 1/3. Three unit columns sum to 3, so an identity matrix gives a scale
// just under 1, not exactly 1.
constexpr float kJustBelowOneThird = 0.33333331f;

const EmitterMaterialData kNotSampled{};

// An index past the slots yields the shared kNotSampled record, so callers read kind and power
// without a range check of their own. The reference stays valid because that record is static.
const EmitterMaterialData& slotOf(const EmitterMaterialData* slots, size_t slotCount, size_t m) {
    return m < slotCount ? slots[m] : kNotSampled;
}

// Zero, negative and NaN inputs all fail the comparison and give 0, so a material without area
// never brings an infinity into the tables.
float inverseOrZero(float value) { return value > 0.0f ? 1.0f / value : 0.0f; }

// Keeps an integer's bit pattern in a float table. Such entries must be read back as bits, and any
// arithmetic on them, such as the final scaling in buildInstanced, would destroy them.
float intBits(uint32_t value) {
    float f;
    std::memcpy(&f, &value, sizeof(f));
    return f;
}

// The pair (first, second) of a material; scale is the instanced mode's factor f (1 in a mesh table).
Vec2<float> materialPair(const EmitterMaterialData& e, float area, const EmitterTotals& totals, float scale) {
    // The second component is a density per unit area: with scale 1, a portal of area 2 in a total
    // of 8 gives (0.5, 0.125), and its primitives' areas times 0.125 add up to its share, 0.25.
    if (e.kind == 2) {
        const float second = totals.portalArea != 0.0f ? scale / totals.portalArea : 0.0f;
        return {inverseOrZero(area), second};
    }
    if (e.kind == 1) {
        // Tested before the divisions below, which would otherwise divide by zero. The first
        // component does not need the total and is still filled in.
        if (totals.power == 0.0f) return {e.surfaceBrightness ? kOneSeventh : inverseOrZero(area) * kInversePi, 0.0f};
        if (e.surfaceBrightness) {
            // No division by area here: materialTotals counted area times power, so the area
            // cancels. With rate 1, area 2 and power 3 as the only emitter, the second component
            // is 0.5, the inverse of the area.
            const float product = e.samplingRate * scale * e.power;
            return {kOneSeventh, static_cast<float>(double(product) * kPi / 7.0 / double(totals.power))};
        }
        // Here power is for the whole material, so it is spread over the area: power 10 on area 2
        // with a total of 10 gives 0.5. The sampling rate enters only here and not in the total,
        // so shares need not add up to 1 before normalisation.
        const float a = inverseOrZero(area);
        return {a * kInversePi, e.samplingRate * scale * a * e.power / totals.power};
    }
    // Materials of the remaining kinds get a first component too, while their second one stays 0.
    if (e.surfaceBrightness) return {kOneSeventh, 0.0f};
    return {area > 0.0f ? static_cast<float>((1.0 / double(area)) * kInversePiDouble) : 0.0f, 0.0f};
}

// The instance's scale from the 3x3 part of its first transform sample.
float instanceScale(const scenetree::MeshInstance& instance) {
    if (instance.transforms.empty()) return 1.0f;
    // Only the first sample counts; a moving instance whose size changes in later samples keeps
    // this scale.
    const Veltra::Matrix<float>& m = instance.transforms.front();
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) sum += m.m[r][c] * m.m[r][c];
    // Root of the mean squared column length, which rotation does not change. A uniform scale of 2
    // gives a sum of 12 and a result of about 2; a non-uniform scale is averaged.
    return std::sqrt(kJustBelowOneThird * sum);
}

// The geometry an instanced block stands for: its material slots and its mesh record.
struct EmitterBlockKey {
    // Instances of one mesh with different material slots need separate blocks, because the
    // primitive weights depend on the emitters those slots hold.
    uint32_t materialMapIndex;
    uint32_t meshId;
    // This order also fixes the order of the blocks in the finished tables, whichever task ends
    // first.
    friend bool operator<(const EmitterBlockKey& a, const EmitterBlockKey& b) {
        return a.materialMapIndex != b.materialMapIndex ? a.materialMapIndex < b.materialMapIndex
                                                        : a.meshId < b.meshId;
    }
};

// Shared by all instances with the same key. The totals are set when the key is first met, the
// weight by buildMeshTable, and blockIndex stays -1 until the block is appended to the tables.
struct EmitterBlock {
    EmitterTotals totals;
    const scenetree::MeshRecord* record = nullptr;
    float weight = 0.0f;
    int64_t blockIndex = -1;
    bool emits() const { return totals.power > 0.0f || totals.portalArea > 0.0f; }
};

// The areas and material count of a record's mesh.
std::pair<const float*, size_t> recordAreas(const scenetree::MeshRecord& record) {
    // Without an area table the count is 0, so loops over the result do not run. The smaller of
    // the two sizes keeps reads inside the table.
    const RefVector<float>* areas = record.geometry.materialAreas.table.get();
    if (areas == nullptr) return {nullptr, 0};
    return {areas->data(), std::min<size_t>(areas->size(), record.geometry.materialCount)};
}

}  // namespace

EmissionCdfBuilder::EmissionCdfBuilder()
    : emitCdf("emit cdf", &changeLevel), emitItems("emit items", &changeLevel), emitMatInfo("emit matinfo", &changeLevel) {}

EmissionCdfBuilder::~EmissionCdfBuilder() {
    emitCdf.release(0);
    emitItems.release(0);
    emitMatInfo.release(0);
}

// Takes no lock itself: clear and publishWork call it with publishMutex_ held. The level is set
// first because the tables were constructed with the address of changeLevel.
void EmissionCdfBuilder::resetTables(uint64_t level) {
    changeLevel = level;
    topCount = blockCount = 0;
    emitCdf.writableCleared();
    emitItems.writableCleared();
    emitMatInfo.writableCleared();
}

void EmissionCdfBuilder::clear(uint64_t level) {
    std::lock_guard<std::mutex> lock(publishMutex_);
    resetTables(level);
}

void EmissionCdfBuilder::copyTo(EmitterData& data) const {
    // The lock keeps a publish from falling between these reads, so counts, stamps and tables come
    // from one build.
    std::lock_guard<std::mutex> lock(publishMutex_);
    data.changeLevel = changeLevel;
    data.topCount = topCount;
    data.blockCount = blockCount;
    data.emitCdf = {emitCdf.shared(), emitCdf.stamp()};
    data.emitItems = {emitItems.shared(), emitItems.stamp()};
    data.emitMatInfo = {emitMatInfo.shared(), emitMatInfo.stamp()};
}

void EmissionCdfBuilder::publishWork(uint64_t level, uint32_t top, uint32_t blocks) {
    std::lock_guard<std::mutex> lock(publishMutex_);
    resetTables(level);
    // The swap exchanges buffers rather than copying elements. work_ is left with the contents of
    // the cleared tables, and the next build clears or assigns each array before use.
    static_cast<std::vector<float>&>(emitCdf.writable()).swap(work_.cdf);
    static_cast<std::vector<unsigned int>&>(emitItems.writable()).swap(work_.items);
    static_cast<std::vector<Vec2<float>>&>(emitMatInfo.writable()).swap(work_.matInfo);
    topCount = top;
    blockCount = blocks;
}

EmitterTotals EmissionCdfBuilder::materialTotals(const float* areas, size_t materialCount,
                                                 const EmitterMaterialData* slots, size_t slotCount) {
    EmitterTotals totals;
    for (size_t m = 0; m < materialCount; ++m) {
        const float area = areas[m];
        // A material without surface must not count: its power would otherwise enter the total
        // although no primitive could carry it.
        if (area == 0.0f) continue;
        const EmitterMaterialData& e = slotOf(slots, slotCount, m);
        if (e.kind == 2) {
            totals.portalArea += area;
        } else if (e.kind == 1 && e.samplingRate != 0.0f) {
            // Surface brightness grows with area, plain power does not: with power 5 and area 2
            // the first adds 10 * pi / 7, about 4.49, and the second adds 5.
            totals.power += e.surfaceBrightness ? static_cast<float>(double(area * e.power) * kPi / 7.0) : e.power;
        }
    }
    return totals;
}

void EmissionCdfBuilder::buildMeshTable(const TriangleMesh& mesh, const EmitterMaterialData* slots, size_t slotCount,
                                        EmitterMeshTable& table, float* total, const EmitterTotals& totals) {
    // Recursive because buildSingleMesh already holds this lock when it calls here. In the
    // instanced build, two blocks of the same mesh take turns on it.
    std::lock_guard<std::recursive_mutex> lock(mesh.lock);
    table.cdf.clear();
    table.items.clear();
    table.matInfo.clear();
    const size_t materials = mesh.materialAreas.size();
    table.matInfo.reserve(materials);
    size_t capacity = 0;
    for (size_t m = 0; m < materials; ++m) {
        const EmitterMaterialData& e = slotOf(slots, slotCount, m);
        table.matInfo.push_back(materialPair(e, mesh.materialAreas[m], totals, 1.0f));
        // The counts only size the reservations; the loop over the primitives decides what is
        // really stored.
        if (e.kind != 0 && m < mesh.materialPrimitiveCounts.size()) capacity += mesh.materialPrimitiveCounts[m];
    }
    table.cdf.reserve(capacity);
    table.items.reserve(capacity);
    float sum = 0.0f;
    for (const PrimitiveEntry& p : mesh.primitiveEntries) {
        if (p.materialIndex >= materials || slotOf(slots, slotCount, p.materialIndex).kind == 0) continue;
        // Stored before the addition, so each entry is the start of its primitive's interval and
        // the first is 0. Weights 1 and 3 give 0 and 1, then 0 and 0.25 after scaling; the end
        // value 1 is implied.
        table.cdf.push_back(sum);
        sum += p.area * table.matInfo[p.materialIndex].y;
        table.items.push_back(p.reference);
    }
    // The caller receives the sum before normalisation; buildInstanced uses it as the block's
    // weight among the instances.
    if (total != nullptr) *total = sum;
    const float f = sum != 0.0f ? 1.0f / sum : 0.0f;
    for (float& c : table.cdf) c *= f;
    // Pairs get the same factor as the distribution, so primitive area times y is the probability
    // of that primitive. With both portals and powered emitters each group can add up to 1, and
    // this halves them.
    for (Vec2<float>& pair : table.matInfo) pair.y *= f;
}

bool EmissionCdfBuilder::build(const scenetree::InstanceListInfo& instances,
                               const std::vector<EmitterMaterialData>& emitters, uint64_t level,
                               const bool* cancelFlag) {
    setCancelFlag(cancelFlag);
    uint32_t top = 0, blocks = 0;
    const bool complete = instances.singleMesh ? buildSingleMesh(instances, emitters, top, blocks)
                                               : buildInstanced(instances, emitters, top, blocks);
    // Nothing has been published yet; the unfinished contents of work_ are overwritten by the next
    // build.
    if (!complete) return false;
    publishWork(level, top, blocks);
    return true;
}

bool EmissionCdfBuilder::buildSingleMesh(const scenetree::InstanceListInfo& instances,
                                         const std::vector<EmitterMaterialData>& emitters, uint32_t& top,
                                         uint32_t& blocks) {
    work_.cdf.clear();
    work_.items.clear();
    work_.matInfo.clear();
    const scenetree::MeshInstance* first = instances.meshInstances.empty() ? nullptr : &instances.meshInstances[0];
    const TriangleMesh* mesh = first != nullptr && first->record != nullptr ? meshOf(*first->record) : nullptr;
    top = blocks = 0;
    // No mesh is a complete result, not a failure: the empty arrays are published and replace the
    // previous tables.
    if (mesh == nullptr) return true;
    // The instance's own slots, from its material map index on.
    const size_t base = std::min<size_t>(first->materialMapIndex, emitters.size());
    const EmitterMaterialData* slots = emitters.data() + base;
    const size_t slotCount = emitters.size() - base;
    // Held across both steps so that the totals and the primitive table are computed from the same
    // areas.
    std::lock_guard<std::recursive_mutex> lock(mesh->lock);
    const RefVector<float>* areas = mesh->materialAreas.shared().get();
    const EmitterTotals totals = areas != nullptr ? materialTotals(areas->data(), areas->size(), slots, slotCount)
                                                  : EmitterTotals{};
    buildMeshTable(*mesh, slots, slotCount, work_, nullptr, totals);
    // In this layout the top count is the number of primitives and there are no blocks; in the
    // instanced layout it counts emitting instances.
    top = static_cast<uint32_t>(work_.cdf.size());
    return true;
}

bool EmissionCdfBuilder::buildInstanced(const scenetree::InstanceListInfo& instances,
                                        const std::vector<EmitterMaterialData>& emitters, uint32_t& topOut,
                                        uint32_t& blocksOut) {
    // A map, because placed keeps pointers to its values while further blocks are inserted; a
    // container that moves its elements would break them.
    std::map<EmitterBlockKey, EmitterBlock> blocks;
    std::vector<std::pair<EmitterBlock*, float>> placed;  // per instance: its block and scale
    placed.reserve(instances.meshInstances.size());
    EmitterTotals scene;
    uint32_t top = 0, blockTotal = 0;
    auto slotsFrom = [&](uint32_t base) {
        const size_t b = std::min<size_t>(base, emitters.size());
        return std::pair<const EmitterMaterialData*, size_t>(emitters.data() + b, emitters.size() - b);
    };
    for (const scenetree::MeshInstance& instance : instances.meshInstances) {
        if (instance.record == nullptr) {
            // The placeholder keeps placed parallel to the instance list, which is indexed with
            // the same i when the top entries are written.
            placed.push_back({nullptr, 0.0f});
            continue;
        }
        const float s = instanceScale(instance);
        const EmitterBlockKey key{instance.materialMapIndex, instance.record->meshId};
        auto [it, inserted] = blocks.try_emplace(key);
        EmitterBlock& block = it->second;
        if (inserted) {
            block.record = instance.record;
            const auto [areas, count] = recordAreas(*instance.record);
            const auto [slots, slotCount] = slotsFrom(instance.materialMapIndex);
            if (areas != nullptr) block.totals = materialTotals(areas, count, slots, slotCount);
            if (block.emits()) ++blockTotal;
        }
        if (block.emits()) {
            // Totals are added once per instance, so a block placed three times counts three
            // times, each time with that instance's scale.
            scene.portalArea += s * block.totals.portalArea;
            scene.power += s * block.totals.power;
            ++top;
        }
        placed.push_back({&block, s});
    }
    if (isCanceled()) return false;

    std::vector<float>& cdf = work_.cdf;
    std::vector<uint32_t>& items = work_.items;
    // The front of cdf holds the instance intervals, one start offset per block and a closing
    // offset. With 4 instances and blocks of 4 and 5 primitives it has 7 entries, and the offsets
    // read 7, 11 and 16.
    cdf.assign(size_t(top) + blockTotal + 1, 0.0f);
    items.assign(size_t(top) * 2, 0u);

    // The blocks are independent: built on all cores, appended in key order.
    std::vector<std::pair<EmitterBlockKey, EmitterBlock*>> emitting;
    emitting.reserve(blockTotal);
    for (auto& [key, block] : blocks)
        if (block.emits()) emitting.push_back({key, &block});
    std::vector<EmitterMeshTable> tables(emitting.size());
    tbb::parallel_for(size_t(0), emitting.size(), [&](size_t g) {
        if (isCanceled()) return;
        EmitterBlock& block = *emitting[g].second;
        const TriangleMesh* mesh = meshOf(*block.record);
        // Leaves the weight at 0 and the table empty, so the instances of this block are passed
        // over when the top entries are written.
        if (mesh == nullptr) return;
        const auto [slots, slotCount] = slotsFrom(emitting[g].first.materialMapIndex);
        // The scene's totals go in, not the block's own, which makes the weights of different
        // blocks comparable. Each task writes only its own table and block.
        buildMeshTable(*mesh, slots, slotCount, tables[g], &block.weight, scene);
    });
    if (isCanceled()) return false;
    size_t itemsSize = items.size();
    for (const EmitterMeshTable& t : tables) itemsSize += t.items.size();
    items.reserve(itemsSize);
    for (size_t g = 0; g < emitting.size(); ++g) {
        EmitterBlock& block = *emitting[g].second;
        block.blockIndex = int64_t(top) + int64_t(g);
        // Taken before the insert, so it is the index of the block's first entry. blockIndex names
        // this very slot, and the next slot marks the block's end.
        cdf[top + g] = intBits(static_cast<uint32_t>(cdf.size()));
        cdf.insert(cdf.end(), tables[g].cdf.begin(), tables[g].cdf.end());
        // Adding a multiple of 8 moves the reference behind the mesh's offset and leaves its low
        // three bits alone: an offset of 10 adds 80.
        const uint32_t shift = static_cast<uint32_t>(block.record->primitiveOffset * 8);
        for (uint32_t reference : tables[g].items) items.push_back(reference + shift);
        EmitterMeshTable().cdf.swap(tables[g].cdf);  // release as we go
    }
    // Closes the last block, whose end could not be found from a following start offset.
    cdf[size_t(top) + blockTotal] = intBits(static_cast<uint32_t>(cdf.size()));

    float o = 0.0f;
    uint32_t k = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto [block, s] = placed[i];
        if (block == nullptr || block->weight == 0.0f || !block->emits()) continue;
        cdf[k] = o;
        items[2 * size_t(k)] = instances.meshInstances[i].instanceNumber;
        items[2 * size_t(k) + 1] = static_cast<uint32_t>(block->blockIndex);
        // The weight was summed over unscaled mesh areas, and area grows with the square of the
        // scale. A block of weight 0.5 placed at scales 1 and 2 adds 0.5 and 2, giving starts 0
        // and 0.2 after scaling.
        o += block->weight * s * s;
        ++k;
    }
    if (isCanceled()) return false;
    work_.matInfo.assign(emitters.size(), Vec2<float>{0.0f, 0.0f});
    const float f = o > 0.0f ? 1.0f / o : 0.0f;
    // Stops at k, which cannot exceed top, because the entries from top on start with integer bits
    // that a multiplication would ruin.
    for (uint32_t i = 0; i < k; ++i) cdf[i] *= f;
    for (const auto& [key, block] : blocks) {
        const auto [areas, count] = recordAreas(*block.record);
        for (size_t m = 0; m < count; ++m) {
            const size_t slot = size_t(key.materialMapIndex) + m;
            if (slot >= emitters.size()) break;
            // Passing f as the scale brings the second component into the same normalisation as
            // the instance intervals. Slots no block covers keep their zeros.
            work_.matInfo[slot] = materialPair(emitters[slot], areas[m], scene, f);
        }
        if (isCanceled()) return false;
    }
    topOut = top;
    blocksOut = blockTotal;
    return true;
}

}  // namespace geometry
