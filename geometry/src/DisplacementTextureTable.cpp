// Keeping the displacement pyramids in step with the material slots' records, joining them into
// "tri_displacement_tex" with one offset per slot in "tri_displacement_index", and sharing both with snapshots.
#include "geometry/DisplacementTextureTable.h"

#include "foundation/Cancelable.h"
#include "foundation/Log.h"

namespace geometry {

// Builds one pyramid per distinct combination of image, level count, inversion and alpha use, and
// lets material slots with the same combination share it. update drives everything: it marks the
// entries in use, builds new ones, drops the rest, joins the pyramids when the set has changed and
// rewrites the slot index. find repeats the key lookup for readers without adding anything, so it
// only succeeds for records that an update has handled. Both tables are given the address of
// changeLevel, which update sets before it writes to them.
DisplacementTextureTable::DisplacementTextureTable()
    : pyramids(new std::map<DisplacementPyramidKey, DisplacementPyramidEntry>()),
      displacementData("tri_displacement_tex", &changeLevel),
      displacementIndex("tri_displacement_index", &changeLevel) {}

DisplacementTextureTable::~DisplacementTextureTable() {
    displacementData.release(0);
    displacementIndex.release(0);
    delete pyramids;
}

// Lookup only: unlike entryFor it gives out no serial, so an image that has none yields false.
// Both must fill the key from the same fields, or find would miss entries that exist.
bool DisplacementTextureTable::keyOf(const Veltra::DisplacementMaterialData& record,
                                     DisplacementPyramidKey& key) const {
    const auto it = mBufferSerials.find(record.image.get());
    if (it == mBufferSerials.end()) return false;
    key = {it->second.serial, displacementLevels(record), uint8_t(record.invert ? 1 : 0),
           uint8_t(record.alphaImage ? 1 : 0)};
    return true;
}

DisplacementPyramidEntry& DisplacementTextureTable::entryFor(const Veltra::DisplacementMaterialData& record,
                                                            DisplacementPyramidKey& key) {
    auto [serial, added] = mBufferSerials.try_emplace(record.image.get());
    // The serial stands for the image in the key. One image used both plain and inverted has one
    // serial and two entries; if it is dropped and listed again later, it gets a new serial.
    if (added) serial->second = {record.image, mNextBufferSerial++, 0};
    key = {serial->second.serial, displacementLevels(record), uint8_t(record.invert ? 1 : 0),
           uint8_t(record.alphaImage ? 1 : 0)};
    auto [entry, inserted] = pyramids->try_emplace(key);
    if (inserted) {
        entry->second.image = record.image;
        ++serial->second.entries;
    }
    return entry->second;
}

// Logs once per image, however many slots use it, for as long as the image stays in the list.
void DisplacementTextureTable::reportUnreadable(const Veltra::DisplacementMaterialData& record) {
    if (!mReported.try_emplace(record.image.get(), record.image).second) return;
    logError("A displacement texture of %d x %d pixels does not fit its %llu bytes; the material is not displaced",
             record.imageSize.x, record.imageSize.y,
             static_cast<unsigned long long>(record.image ? record.image->size() : 0));
}

void DisplacementTextureTable::update(const Veltra::DisplacementMaterialData* records, size_t count,
                                      uint64_t level, const bool* cancel) {
    cancelFlag = cancel;
    // Marks are cleared first, so that after the loop over the records an entry still at 0 belongs
    // to no slot.
    for (auto& [key, entry] : *pyramids) entry.used = 0;
    uint64_t total = 0;
    bool changed = false;
    // Which records are displaced; an unreadable image is reported and left out.
    std::vector<uint8_t> displaced(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const Veltra::DisplacementMaterialData& record = records[i];
        if (!record.enabled || !record.image) continue;
        if (!displacementImageReadable(record)) {
            reportUnreadable(record);
            continue;
        }
        displaced[i] = 1;
        DisplacementPyramidKey key;
        DisplacementPyramidEntry& entry = entryFor(record, key);
        entry.used = 1;
        if (entry.pyramid.empty()) {
            buildDisplacementPyramid(entry, record);
            changed = true;
            total += entry.pyramid.size();
            if (Cancelable::isRaised(cancelFlag)) return;
        } else {
            total += entry.pyramid.size();
        }
    }
    for (auto it = pyramids->begin(); it != pyramids->end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        const auto serial = mBufferSerials.find(it->second.image.get());
        // The serial goes with the last entry that uses it. This has to happen before the entry is
        // erased, as the lookup needs the entry's image.
        if (serial != mBufferSerials.end() && --serial->second.entries == 0) mBufferSerials.erase(serial);
        it = pyramids->erase(it);
        changed = true;
    }
    // Reports of images no longer in the list are forgotten, so a returning one is reported again.
    for (auto it = mReported.begin(); it != mReported.end();) {
        bool listed = false;
        for (size_t i = 0; i < count && !listed; ++i) listed = records[i].image.get() == it->first;
        it = listed ? std::next(it) : mReported.erase(it);
    }

    changeLevel = level;
    // With an unchanged set the joined array and its offsets stay valid, even if slots were
    // reordered; only the index is rewritten.
    if (changed) {
        displacementData.release(changeLevel);
        RefVector<unsigned short>& data = displacementData.writable();
        // A pyramid shared by two slots was counted twice, so total is an upper bound rather than
        // the exact size.
        data.reserve(total);
        for (auto& [key, entry] : *pyramids) {
            entry.offset = static_cast<uint32_t>(data.size());
            data.insert(data.end(), entry.pyramid.begin(), entry.pyramid.end());
        }
    }
    RefVector<unsigned int>& index = displacementIndex.writable();
    // Slots without displacement keep 0, which is also the offset of a pyramid at the very start
    // of the array, so 0 does not by itself mean "not displaced".
    index.assign(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        if (!displaced[i]) continue;
        if (const DisplacementPyramidEntry* entry = find(records[i])) index[i] = entry->offset;
    }
}

// Values and index must be taken together, because the offsets in one are positions in the other.
void DisplacementTextureTable::copyTo(DisplacementMapSnapshot& snapshot) const {
    snapshot.changeLevel = changeLevel;
    snapshot.values = {displacementData.shared(), displacementData.stamp()};
    snapshot.index = {displacementIndex.shared(), displacementIndex.stamp()};
}

// Returns null for a disabled or unreadable record, an unknown key or an entry not yet built. The
// pointer lasts until an update drops that entry; adding others does not move it, as std::map
// nodes stay in place.
const DisplacementPyramidEntry* DisplacementTextureTable::find(const Veltra::DisplacementMaterialData& record) const {
    if (!record.enabled || !displacementImageReadable(record)) return nullptr;
    DisplacementPyramidKey key;
    if (!keyOf(record, key)) return nullptr;
    const auto it = pyramids->find(key);
    return it != pyramids->end() && !it->second.pyramid.empty() ? &it->second : nullptr;
}

// Points into the entry's own pyramid, not the joined array, so the slot's offset must not be
// added.
const uint16_t* findDisplacementPyramid(const DisplacementTextureTable& table,
                                        const Veltra::DisplacementMaterialData& record) {
    const DisplacementPyramidEntry* entry = table.find(record);
    return entry ? entry->pyramid.data() : nullptr;
}

}  // namespace geometry
