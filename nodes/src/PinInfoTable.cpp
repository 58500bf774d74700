/*
 * Finds pin infos by name or position and narrows a table of them to those valid in a given scene
 * version. A table builds the set for a version on first request and keeps it; the set indexes its
 * infos by name and id. A bad table position is logged and answered with one shared null info.
 */
#include "nodes/PinInfoTable.h"

#include <string>

#include "foundation/Log.h"

namespace Veltra {

struct PinInfoFallback {
    static NodePinInfo make() {
        NodePinInfo info(P_UNKNOWN, PT_UNKNOWN, "",
                         "Null attribute info used as fallback in case an attribute info can't be found", "",
                         NT_UNKNOWN, 0, NodePinInfo::kNeverDropped, 0);
        info.nameText_.clear();
        info.pointAtOwnData();
        return info;
    }
};

const NodePinInfo nullPinInfo = PinInfoFallback::make();

void reportInvalidPinId(PinId id) {
    logError("Tried to access pin via an invalid ID %s (%d)", TypeRegistry::instance().pinIdName(id),
             static_cast<int>(id));
}

void reportInvalidPinName(std::string_view name) {
    // A string_view need not end in a null character, which %s relies on, so the name is copied
    // first.
    logError("Tried to access pin via an invalid name '%s'", std::string(name).c_str());
}

void reportInvalidPinIndex(uint32_t index) { logError("Tried to access pin via an invalid index %u", index); }

const NodePinInfo& reportInvalidPinInfoIndex(uint32_t index) {
    logError("Tried to access attribute info via invalid index %u", index);
    return nullPinInfo;
}

// ---- NodePinInfoSet

NodePinInfoSet::NodePinInfoSet(const NodePinInfoTable& table, std::vector<const NodePinInfo*> infos,
                               bool differsFromCurrent)
    : table_(&table), infos_(std::move(infos)), differsFromCurrent_(differsFromCurrent) {
    // Powers of two from 4 up: 4 infos ask for 4 buckets, 5 for 8 and 9 for 16. With a load factor
    // of 1, the filling below then causes no rehash.
    size_t buckets = 4;
    if (infos_.size() >= 5)
        while (buckets < infos_.size()) buckets *= 2;
    nameIndex_.max_load_factor(1.0f);
    nameIndex_.rehash(buckets);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    pairs.reserve(infos_.size());
    for (uint32_t i = 0; i < infos_.size(); ++i) {
        // Positions count within this set, not the table: if the second of three infos is not
        // valid, the third gets position 1.
        pairs.emplace_back(infos_[i]->id, i);
        nameIndex_.emplace(infos_[i]->name, i);
    }
    idIndex_.build(pairs);
}

std::optional<uint32_t> NodePinInfoSet::positionOf(std::string_view name) const {
    const auto it = nameIndex_.find(name);
    if (it == nameIndex_.end()) return std::nullopt;
    return it->second;
}

// ---- NodePinInfoTable

NodePinInfoTable::NodePinInfoTable(const NodePinInfo* infos, uint32_t count)
    : infos_(infos), count_(infos != nullptr ? count : 0) {
    setsByVersion_.max_load_factor(1.0f);
}

const NodePinInfo& NodePinInfoTable::operator[](uint32_t position) const {
    if (position >= count_) return reportInvalidPinInfoIndex(position);
    return infos_[position];
}

const NodePinInfoSet& NodePinInfoTable::setForVersion(uint32_t version) const {
    const auto it = setsByVersion_.find(version);
    if (it != setsByVersion_.end()) return *it->second;
    std::vector<const NodePinInfo*> valid;
    bool differs = false;
    for (uint32_t i = 0; i < count_; ++i) {
        const NodePinInfo& info = infos_[i];
        const bool inVersion = info.isValidIn(version);
        if (inVersion) valid.push_back(&info);
        // Set by an info that is in one of the two versions but not in the other, whichever way
        // round.
        if (inVersion != info.isValidIn(kCurrentSceneVersion)) differs = true;
    }
    auto set = std::make_unique<NodePinInfoSet>(*this, std::move(valid), differs);
    // Taken before the move empties set. The set lives on the heap, so the reference stays valid
    // while the map grows.
    const NodePinInfoSet& result = *set;
    setsByVersion_.emplace(version, std::move(set));
    return result;
}

}  // namespace Veltra
