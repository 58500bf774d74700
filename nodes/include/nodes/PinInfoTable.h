// The static pin descriptions of a node type for all scene versions (NodePinInfoTable), the cached subset
// valid in one version (NodePinInfoSet), the reports of failed pin lookups and the fallback description.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nodes/AttributeInfo.h"
#include "nodes/NodePinInfo.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

class NodePinInfoTable;

// The descriptions of one table valid in one scene version, in table order; a static pin's position in a
// node is its position here.
class NodePinInfoSet {
public:
    NodePinInfoSet(const NodePinInfoTable& table, std::vector<const NodePinInfo*> infos, bool differsFromCurrent);
    NodePinInfoSet(const NodePinInfoSet&) = delete;
    NodePinInfoSet& operator=(const NodePinInfoSet&) = delete;

    uint32_t count() const { return static_cast<uint32_t>(infos_.size()); }
    const NodePinInfo& info(uint32_t position) const { return *infos_[position]; }
    const std::vector<const NodePinInfo*>& infos() const { return infos_; }
    // Position by pin id (the first description of an id wins) or by plain name.
    std::optional<uint32_t> positionOf(PinId id) const { return idIndex_.find(id); }
    std::optional<uint32_t> positionOf(std::string_view name) const;
    const NodePinInfoTable& table() const { return *table_; }
    // Some description is valid in this set's version but not in the current one, or the other way round.
    bool differsFromCurrent() const { return differsFromCurrent_; }

private:
    const NodePinInfoTable* table_;
    std::vector<const NodePinInfo*> infos_;
    bool differsFromCurrent_;
    IdIndex idIndex_;
    std::unordered_map<std::string_view, uint32_t, RegistryNameHash> nameIndex_;
};

// Every pin description of a node type in declaration order. The array is not copied: it must outlive the
// table (static data). Sets are computed on first request and kept; like the rest of the node model the
// cache is used from one thread at a time.
class NodePinInfoTable {
public:
    NodePinInfoTable(const NodePinInfo* infos, uint32_t count);
    NodePinInfoTable(const NodePinInfoTable&) = delete;
    NodePinInfoTable& operator=(const NodePinInfoTable&) = delete;
    ~NodePinInfoTable() = default;

    uint32_t count() const { return count_; }
    // The description at a position of the table; beyond the end reports and gives nullPinInfo.
    const NodePinInfo& operator[](uint32_t position) const;
    const NodePinInfo* infos() const { return infos_; }
    // Never null.
    const NodePinInfoSet& setForVersion(uint32_t version) const;

private:
    const NodePinInfo* infos_;
    uint32_t count_;
    mutable std::unordered_map<uint32_t, std::unique_ptr<NodePinInfoSet>> setsByVersion_;
};

// The fallback description: P_UNKNOWN, PT_UNKNOWN, empty name and label, valid in every version.
extern const NodePinInfo nullPinInfo;

void reportInvalidPinId(PinId id);
void reportInvalidPinName(std::string_view name);
void reportInvalidPinIndex(uint32_t index);
// Reports an index at or beyond a table's count and returns nullPinInfo.
const NodePinInfo& reportInvalidPinInfoIndex(uint32_t index);

}  // namespace Veltra
