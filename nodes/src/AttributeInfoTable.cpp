/*
 * Holds the attribute infos of a node type in one vector and answers lookups by position, id, name
 * and version. For a requested version the table builds an AttributeInfoSet of the valid infos,
 * indexes it by name and by id, and caches it under a mutex. The sets point into the table's
 * vector, so they must not outlive the table, and the vector must not be resized once a set
 * exists. Construction also links file name attributes with their package attributes.
 */
#include <map>

#include "foundation/Log.h"
#include "nodes/AttributeInfo.h"

namespace Veltra {

void reportInvalidAttributeInfoIndex(uint32_t index) {
    logError("Tried to access attribute info via invalid index %u", index);
}

// ---- IdIndex ----

void IdIndex::build(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    // Picks the smallest power of two that is at least twice the number of pairs, so that id &
    // mask_ selects a slot. Three pairs want 6 and get 8 slots with mask 7; ids 9 and 17 then both
    // fall on slot 1, and the second goes to the overflow list. Without pairs there is still one
    // empty slot, so find can read its slot without a size check.
    uint32_t slots = 1;
    if (!pairs.empty()) {
        const uint64_t wanted = 2 * static_cast<uint64_t>(pairs.size());
        for (int i = 0; i < 31 && slots < wanted; ++i) slots *= 2;
    }
    mask_ = slots - 1;
    primary_.assign(slots, Entry{0, 0, kEmpty});
    overflow_.clear();
    for (const auto& [id, index] : pairs) {
        Entry* entry = &primary_[id & mask_];
        if (entry->next == kEmpty) {
            *entry = Entry{id, index, kChainEnd};
            continue;
        }
        bool present = false;
        while (true) {
            // The first pair with an id wins; later duplicates are dropped.
            if (entry->id == id) {
                present = true;
                break;
            }
            if (entry->next == kChainEnd) break;
            entry = &overflow_[entry->next];
        }
        if (present) continue;
        const auto position = static_cast<uint32_t>(overflow_.size());
        // The append may move the overflow list: link through the position, not the pointer.
        const bool inPrimary = entry >= primary_.data() && entry < primary_.data() + primary_.size();
        const size_t entryPos = inPrimary ? static_cast<size_t>(entry - primary_.data())
                                          : static_cast<size_t>(entry - overflow_.data());
        overflow_.push_back(Entry{id, index, kChainEnd});
        (inPrimary ? primary_[entryPos] : overflow_[entryPos]).next = position;
    }
}

std::optional<uint32_t> IdIndex::find(uint32_t id) const {
    const Entry* entry = &primary_[id & mask_];
    if (entry->next == kEmpty) return std::nullopt;
    while (true) {
        if (entry->id == id) return entry->index;
        if (entry->next == kChainEnd) return std::nullopt;
        entry = &overflow_[entry->next];
    }
}

// ---- AttributeInfoSet ----

AttributeInfoSet::AttributeInfoSet(const AttributeInfoTable& table, std::vector<const AttributeInfo*> infos,
                                   bool differsFromCurrent)
    : table_(&table), infos_(std::move(infos)), differsFromCurrent_(differsFromCurrent) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    pairs.reserve(infos_.size());
    const TypeRegistry& registry = TypeRegistry::instance();
    // A repeated id behaves differently in the two indexes: by name the later position replaces
    // the earlier one, by id the first is kept.
    for (uint32_t i = 0; i < infos_.size(); ++i) {
        nameIndex_[registry.attributeName(static_cast<AttributeId>(infos_[i]->id))] = i;
        pairs.emplace_back(infos_[i]->id, i);
    }
    idIndex_.build(pairs);
}

std::optional<uint32_t> AttributeInfoSet::positionOf(std::string_view name) const {
    auto it = nameIndex_.find(name);
    if (it == nameIndex_.end()) return std::nullopt;
    return it->second;
}

// ---- AttributeInfoTable ----

AttributeInfoTable::AttributeInfoTable(const AttributeInfo* infos, uint32_t count)
    : AttributeInfoTable(infos, count, nullptr, 0) {}

AttributeInfoTable::AttributeInfoTable(const AttributeInfo* first, uint32_t firstCount, const AttributeInfo* second,
                                       uint32_t secondCount) {
    infos_.reserve(firstCount + secondCount);
    if (first != nullptr) infos_.insert(infos_.end(), first, first + firstCount);
    if (second != nullptr) infos_.insert(infos_.end(), second, second + secondCount);
    // Must follow both inserts, since a file name from one list may refer to a package in the
    // other.
    linkPackageAttributes();
}

// Copies the infos but not the cache, whose sets point into the other table's vector. The copy
// builds its own on demand.
AttributeInfoTable::AttributeInfoTable(const AttributeInfoTable& other) : infos_(other.infos_) {}

AttributeInfoTable::~AttributeInfoTable() {
    // The sets go first because they point into infos_.
    cache_.clear();
    infos_.clear();
}

AttributeInfoTable AttributeInfoTable::merged(const AttributeInfoTable& a, const AttributeInfoTable& b) {
    // Entries of a come first, so find prefers them when both tables have an id. This path links
    // again across both lists; a plain copy keeps the links it already has.
    if (a.count() > 0 && b.count() > 0) return AttributeInfoTable(a.infos_.data(), a.count(), b.infos_.data(), b.count());
    if (b.count() > 0) return AttributeInfoTable(b);
    return AttributeInfoTable(a);
}

const AttributeInfo& AttributeInfoTable::operator[](uint32_t position) const {
    if (position >= count()) {
        reportInvalidAttributeInfoIndex(position);
        return nullAttributeInfo;
    }
    return infos_[position];
}

std::pair<const AttributeInfo*, uint32_t> AttributeInfoTable::find(AttributeId id) const {
    for (uint32_t i = 0; i < count(); ++i)
        if (infos_[i].id == id) return {&infos_[i], i};
    // A miss is a null pointer with the position one past the end.
    return {nullptr, count()};
}

const AttributeInfoSet& AttributeInfoTable::infoSetForVersion(uint32_t version) const {
    // Held during the whole build, so concurrent callers can't build the same version twice.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto it = cache_.find(version);
    if (it != cache_.end()) return *it->second;
    std::vector<const AttributeInfo*> infos;
    bool differs = false;
    for (const AttributeInfo& info : infos_) {
        const bool valid = info.isValidIn(version);
        if (valid) infos.push_back(&info);
        // Flags any info whose validity differs from the current version, whether it is missing or
        // extra in this set.
        if (valid != info.isValidIn(kCurrentSceneVersion)) differs = true;
    }
    auto set = std::make_unique<AttributeInfoSet>(*this, std::move(infos), differs);
    // Taken before the move empties the pointer. The set lives on the heap, so the reference
    // survives later insertions into the cache.
    const AttributeInfoSet& result = *set;
    cache_.emplace(version, std::move(set));
    return result;
}

void AttributeInfoTable::linkPackageAttributes() {
    // Two passes, as a package may stand before or after its file name. If info 10 names package
    // 11, the map holds 11 -> 10, and the second pass gives info 11 the fileNameAttributeId 10.
    std::map<uint32_t, uint32_t> fileNameByPackage;
    for (AttributeInfo& info : infos_) {
        if (info.type != AT_FILENAME) continue;
        if (info.packageAttributeId == 0)
            info.fileNameAttributeId = 0;
        else
            fileNameByPackage[info.packageAttributeId] = info.id;
    }
    if (fileNameByPackage.empty()) return;
    for (AttributeInfo& info : infos_) {
        if (info.type != AT_FILENAME) continue;
        auto it = fileNameByPackage.find(info.id);
        if (it != fileNameByPackage.end()) info.fileNameAttributeId = it->second;
    }
}

}  // namespace Veltra
