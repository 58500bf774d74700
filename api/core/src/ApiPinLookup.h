// How ApiNode members find a pin by id, name or index. A key knows how to find its pin without a word (hasPin,
// findPin, the diagnoses), how to find it with the model's report of a bad id or index, and the line that
// names a pin the node lacks ("%s doesn't have a pin ..."). On top of them: the lookup of a pin change (the
// null node for a null handle, the reported lookup) and of a query (the diagnosis under apiNodeSystem first,
// the null pin for a miss last).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ApiItemSupport.h"
#include "nodes/TypeRegistry.h"
#include "veltra/ApiNode.h"

namespace Veltra::pinlookup {

// The node, or the logged null node for a null handle.
inline Node& nodeOrNull(const ApiNode* handle) { return orNull(modelNode(handle)); }

// A pin name for log lines: "(null)" for a null name.
inline const char* pinNameText(const char* name) { return name != nullptr ? name : "(null)"; }

struct IdKey {
    PinId id;

    // Static pins only: the static index.
    bool findIndex(const Node& node, uint32_t& index) const {
        auto position = node.staticPins().infoSet().positionOf(id);
        if (!position || *position >= node.staticPinCount()) return false;
        index = *position;
        return true;
    }
    NodePin* find(const Node& node) const {
        uint32_t index = 0;
        return findIndex(node, index) ? &node.staticPins()[index] : nullptr;
    }
    NodePin* reported(const Node& node) const { return node.pin(id); }
    void logMissing(const ApiNode* handle) const {
        logErrorFmt("%s doesn't have a pin %s (%d)", describeHandle(handle).c_str(),
                    TypeRegistry::instance().pinIdName(id), static_cast<int>(id));
    }
};

struct NameKey {
    const char* name;

    // Exact match, static pins before dynamic ones; a miss is not the model's to report.
    bool findIndex(const Node& node, uint32_t& index) const {
        if (name == nullptr) return false;
        if (auto position = node.staticPins().infoSet().positionOf(std::string_view(name));
            position && *position < node.staticPinCount()) {
            index = *position;
            return true;
        }
        const auto& dynamicPins = node.dynamicPinIndex();
        if (auto it = dynamicPins.find(name); it != dynamicPins.end() && it->second < node.dynPinCount()) {
            index = node.staticPinCount() + it->second;
            return true;
        }
        return false;
    }
    NodePin* find(const Node& node) const {
        uint32_t index = 0;
        return findIndex(node, index) ? node.pinIx(index) : nullptr;
    }
    NodePin* reported(const Node& node) const { return find(node); }
    void logMissing(const ApiNode* handle) const {
        logErrorFmt("%s doesn't have a pin '%s'", describeHandle(handle).c_str(), pinNameText(name));
    }
};

struct IndexKey {
    uint32_t index;

    NodePin* find(const Node& node) const { return index < node.pinCount() ? node.pinIx(index) : nullptr; }
    NodePin* reported(const Node& node) const { return node.pinIx(index); }
    void logMissing(const ApiNode* handle) const {
        logErrorFmt("%s doesn't have a pin [%u]", describeHandle(handle).c_str(), index);
    }
};

// Names the pin the node lacks, when apiNodeSystem is on; a null handle is looked at through the null node,
// which logs its own line.
template <typename Key>
void diagnoseMissing(const ApiNode* handle, const Key& key) {
    if (apiNodeSystem == 0) return;
    if (key.find(nodeOrNull(handle)) == nullptr) key.logMissing(handle);
}

// The pin of a pin change: the null node stands in for a null handle, a bad id or index is reported; null
// when the node lacks the pin.
template <typename Key>
NodePin* changedPin(const ApiNode* handle, const Key& key) {
    return key.reported(nodeOrNull(handle));
}

// The pin of a query: diagnosed, looked up as for a change, and the logged null pin for a miss.
template <typename Key>
NodePin& queriedPin(const ApiNode* handle, const Key& key) {
    diagnoseMissing(handle, key);
    return orNull(changedPin(handle, key));
}

}  // namespace Veltra::pinlookup
