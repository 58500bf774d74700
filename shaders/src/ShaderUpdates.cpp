// Value entries and update records: where a value lands in a table is recorded on the item it comes from, and a
// change of that item rewrites exactly those places and travels on to the entries they were written for.
#include "foundation/HalfFloat.h"
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

bool hasValueAttribute(const NodeItem& item) { return item.attributes().infoSet().positionOf(A_VALUE).has_value(); }

}  // namespace

// Gives an item a place for update records without a node element, unlike findOrAddEntry. Linkers
// are followed first, so the record sits on the item that holds the value; null gets no entry.
ShaderEntry* ShaderSystem::findOrAddValueEntry(NodeItem* item, const ShaderUpdateRecord* record) {
    NodeItem* resolved = resolveObserved(item);
    if (resolved == nullptr) return nullptr;
    auto it = infoMap_.find(resolved);
    if (it == infoMap_.end()) {
        nodes_.writable();
        const size_t count = nodes_.size();
        // The provisional index is the one the next append to nodes_ would take: 5 with five
        // elements present. findOrAddEntry or addFloatValue replaces it once the item is compiled.
        it = infoMap_.emplace(resolved, ShaderEntry(count < kNoShaderIndex ? static_cast<uint16_t>(count)
                                                                            : kNoShaderIndex))
                 .first;
        it->second.item = resolved;
    }
    ShaderEntry& entry = it->second;
    if (record != nullptr) entry.updates.push_back(*record);
    // Registers with the entry mask, so that value changes of this item reach the queue as well.
    observeEntry(resolved, entry);
    return &entry;
}

ShaderEntry* ShaderSystem::addPinDependency(ShaderEntry& entry, PinId pin, const ShaderUpdateRecord& record) {
    return findOrAddValueEntry(pinInput(pinOf(entry, pin)), &record);
}

// Attaches the record only where an entry exists already; linkers are not followed and no
// registration is made.
ShaderEntry* ShaderSystem::addDependentUpdate(NodeItem* item, const ShaderUpdateRecord& record) {
    if (item == nullptr || !hasValueAttribute(*item)) return nullptr;
    auto it = infoMap_.find(item);
    if (it == infoMap_.end()) return nullptr;
    it->second.updates.push_back(record);
    return &it->second;
}

uint16_t ShaderSystem::addFloatValue(NodeItem* item, uint16_t defaultIndex, const ShaderUpdateRecord* record1,
                                     const ShaderUpdateRecord* record2) {
    ShaderEntry* entry = findOrAddValueEntry(item, nullptr);
    if (entry == nullptr) return defaultIndex;
    // Once the entry is compiled its stored index is returned, and no further float is appended.
    if (entry->compiled) return entry->index;
    const uint16_t i = floats_.append(entry->item->attributes().attribute(A_VALUE).getFloat(), entry->item);
    if (i == kNoShaderIndex) return defaultIndex;
    ShaderUpdateRecord record = recordFor(&ShaderSystem::refreshFloatValue, *entry);
    record.index = i;
    // The refresh record goes in first because updateItem runs the list in order, and a callback
    // such as syncFloatFlags in record1 has to compare against the new float.
    entry->updates.push_back(record);
    if (record1 != nullptr) entry->updates.push_back(*record1);
    if (record2 != nullptr) entry->updates.push_back(*record2);
    entry->compiled = true;
    entry->index = i;
    return i;
}

uint16_t ShaderSystem::addRgbValue(NodeItem* item, uint16_t defaultIndex) {
    if (item == nullptr || !hasValueAttribute(*item)) return defaultIndex;
    const Vec3<float> c = item->attributes().attribute(A_VALUE).getFloat3();
    // Each call appends a colour and records no update, so the same item can fill several slots.
    const uint16_t i = colors_.append({c.x, c.y, c.z, 0.0f}, item);
    return i == kNoShaderIndex ? defaultIndex : i;
}

void ShaderSystem::bindPinBits(ShaderEntry& entry, uint32_t word, PinId pinId, uint16_t mask) {
    NodePin& pin = pinOf(entry, pinId);
    ShaderUpdateCallback callback;
    switch (pin.type()) {
        case PT_BOOL: callback = &ShaderSystem::updateBoolBits; break;
        case PT_INT:
        case PT_ENUM: callback = &ShaderSystem::updateIntBits; break;
        default: return;
    }
    // The same record writes the bits now and again on a later change of the pin's input. A mask
    // of 0x0070 gives shift 4, so the value starts at bit 4.
    ShaderUpdateRecord record = recordFor(callback, entry);
    record.word = word;
    record.mask = mask;
    record.shift = lowestBitPosition(mask);
    record.pin = &pin;
    run(record);
    findOrAddValueEntry(pinInput(pin), &record);
}

namespace {

// Replaces the masked bits and keeps the rest: word 0x00FF, value 2, shift 4 and mask 0x0070 give
// 0x20 | 0x8F = 0xAF. Value 9 would become 0x90 and be cut to 0x10 by the mask.
uint16_t packBits(uint16_t word, int32_t value, uint16_t shift, uint16_t mask) {
    const uint32_t bits = (static_cast<uint32_t>(value) << shift) & mask;
    return static_cast<uint16_t>(bits | (word & static_cast<uint16_t>(~mask)));
}

}  // namespace

void ShaderSystem::updateBoolBits(const ShaderUpdateRecord& record) {
    if (record.pin == nullptr || !nodes_.contains(record.index) || record.word > 7) return;
    const int32_t v = record.pin->getBool() ? 1 : 0;
    uint16_t& w = nodes_.writable()[record.index].words[record.word];
    w = packBits(w, v, record.shift, record.mask);
}

void ShaderSystem::updateIntBits(const ShaderUpdateRecord& record) {
    if (record.pin == nullptr || !nodes_.contains(record.index) || record.word > 7) return;
    const int32_t v = record.pin->getInt();
    uint16_t& w = nodes_.writable()[record.index].words[record.word];
    w = packBits(w, v, record.shift, record.mask);
}

void ShaderSystem::refreshFloatTextureValue(const ShaderUpdateRecord& record) {
    // Here the target is the entry of the value item itself, while index is a slot in floats_, not
    // a node element.
    if (record.target == nullptr || record.target->item == nullptr || !floats_.contains(record.index)) return;
    const float value = record.target->item->attributes().attribute(A_VALUE).getFloat();
    floats_.writable()[record.index] = value;
}

void ShaderSystem::refreshFloatValue(const ShaderUpdateRecord& record) { refreshFloatTextureValue(record); }

void ShaderSystem::refreshRgbTextureValue(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || record.target->item == nullptr || !colors_.contains(record.index)) return;
    colors_.writable()[record.index] = record.target->item->attributes().attribute(A_VALUE).getFloat4();
}

// Reads through the pin rather than an item's attribute; the fourth component is written as 0.
void ShaderSystem::updateColorPinValue(const ShaderUpdateRecord& record) {
    if (!colors_.contains(record.index)) return;
    const Vec3<float> c = orNull(record.pin).getFloat3();
    colors_.writable()[record.index] = {c.x, c.y, c.z, 0.0f};
}

namespace {

// Sets or clears the mask bits of a word so that they tell whether a value differs from its compare value.
void applyFlag(ShaderSystem& system, uint16_t element, uint32_t word, uint16_t mask, bool differs) {
    // Returns early when the bits already agree, which spares a write to the shared node table. A
    // mask counts as set only with all of its bits present: for mask 3 and word 1, differs gives 3
    // and otherwise 0.
    const uint16_t current = system.nodeWord(element, word);
    const bool set = (current & mask) == mask;
    const bool clear = (current & mask) == 0;
    if (differs ? set : clear) return;
    system.setNodeWord(element, word,
                       differs ? static_cast<uint16_t>(current | mask) : static_cast<uint16_t>(current & ~mask));
}

}  // namespace

void ShaderSystem::syncFloatFlags(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || !floats_.contains(record.index)) return;
    // The float is found by the record's index, the flagged node element by the target's index.
    applyFlag(*this, record.target->index, record.word, record.mask, floats_[record.index] != record.compareValue);
}

void ShaderSystem::syncColorFlags(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || !colors_.contains(record.index)) return;
    const Vec4<float>& c = colors_[record.index];
    const float v = record.compareValue;
    applyFlag(*this, record.target->index, record.word, record.mask, c.x != v || c.y != v || c.z != v);
}

// The id in word 1 and the dirt words stay as addMaterial wrote them.
void ShaderSystem::rewriteMaterialInfoFlags(uint64_t position, const MaterialGeometryRecord& record) {
    if (position >= materialInfos_.size()) return;
    MaterialInfo& info = materialInfos_.writable()[position];
    info.words[2] = static_cast<uint16_t>((record.specularOnly << 1) | (record.smooth & 1));
    info.words[3] = floatToHalf(record.edgeRounding);
}

void ShaderSystem::updateItem(NodeItem* item) {
    auto it = infoMap_.find(item);
    if (it == infoMap_.end()) {
        logError("Couldn't find shader update node in info map.");
        return;
    }
    ShaderEntry& entry = it->second;
    // The list size is read again on every turn, so records appended by a callback run in the same
    // pass.
    for (size_t i = 0; i < entry.updates.size(); ++i) {
        const ShaderUpdateRecord r = entry.updates[i];  // a callback may append to the list
        if (r.callback != nullptr) {
            MaterialGeometryRecord* record = r.target != nullptr ? r.target->geometryRecord.get() : nullptr;
            if (record != nullptr) {
                // The kernels read words 2 and 3 of the material infos in every system, previews included;
                // the observer is told where there is one.
                const MaterialGeometryRecord before = record->copyWithoutUsers();
                run(r);
                if (*record != before) {
                    for (uint64_t position : record->users) {
                        if (observer_ != nullptr) observer_->onMaterialChanged(position, *record);
                        rewriteMaterialInfoFlags(position, *record);
                    }
                }
            } else {
                run(r);
            }
        }
        // After its record has run, the target's own list is followed. A float read by a texture
        // whose entry carries a record for a material thus reaches the material in two steps. The
        // recursion ends where targets have no further records, so the targets must not form a
        // cycle.
        if (r.target != nullptr && r.target->item != item) updateItem(r.target->item);
    }
}

}  // namespace Veltra
