// The process-wide, read-only map between the model enumerations and their names: enumerator names for
// every kind, and for attribute and pin ids also the plain names under which they are stored in scene files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;

// Hash of plain names: h = h * 16777619 XOR b over the bytes taken as signed 8-bit values.
uint32_t registryNameHash(std::string_view text);

struct RegistryNameHash {
    size_t operator()(std::string_view text) const;
};

class TypeRegistry {
public:
    // The registry, built on the first call.
    static const TypeRegistry& instance();

    // Builds a registry holding the built-in lists, or an empty one.
    explicit TypeRegistry(bool registerBuiltIns = true);
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Lookups; a miss logs an error and answers the empty text, A_UNKNOWN or P_UNKNOWN.
    const char* attributeTypeName(AttributeType type) const;
    const char* pinTypeName(NodePinType type) const;
    const char* graphTypeName(NodeGraphType type) const;
    const char* nodeTypeName(NodeType type) const;
    // The NT_ name of a node's type or the GT_ name of a graph's type; null stands for the null item.
    const char* itemTypeName(const NodeItem* item) const;

    const char* attributeName(AttributeId id) const;
    const char* attributeIdName(AttributeId id) const;
    AttributeId attributeId(const char* name) const;
    const char* attributeIdName(const char* name) const;

    const char* pinName(PinId id) const;
    const char* pinIdName(PinId id) const;
    PinId pinId(const char* name) const;
    const char* pinIdName(const char* name) const;

    // Every registered value of a kind, in no particular order.
    std::vector<AttributeType> attributeTypes() const;
    std::vector<NodePinType> pinTypes() const;
    std::vector<NodeGraphType> graphTypes() const;
    std::vector<NodeType> nodeTypes() const;

    // Registration; texts must live as long as the registry. Problems are logged and the entry skipped.
    void addAttributeType(const char* name, uint32_t value);
    void addPinType(const char* name, uint32_t value);
    void addGraphType(const char* name, uint32_t value);
    void addNodeType(const char* name, uint32_t value);
    void addAttributeId(const char* idName, uint32_t id, const char* plainName);
    void addPinId(const char* idName, uint32_t id, const char* plainName);

private:
    struct IdNames {
        const char* idName;
        const char* plainName;
    };
    struct NameTarget {
        const char* idName;
        uint32_t id;
    };
    using ValueMap = std::unordered_map<uint32_t, const char*>;
    using IdMap = std::unordered_map<uint32_t, IdNames>;
    using NameMap = std::unordered_map<std::string_view, NameTarget, RegistryNameHash>;
    struct IdKind;

    void addTypeName(ValueMap& map, const char* name, uint32_t value, const char* invalidMessage,
                     const char* duplicateMessage);
    void addId(IdMap& ids, NameMap& names, const IdKind& kind, const char* idName, uint32_t id,
               const char* plainName);
    static const char* lookupValue(const ValueMap& map, uint32_t value, const char* missMessage);
    static const IdNames* lookupId(const IdMap& map, uint32_t id, const char* missMessage);
    static const NameTarget* lookupName(const NameMap& map, const char* name, const char* missMessage);

    ValueMap attributeTypes_;
    ValueMap pinTypes_;
    ValueMap graphTypes_;
    ValueMap nodeTypes_;
    IdMap attributeIds_;
    NameMap attributeNames_;
    IdMap pinIds_;
    NameMap pinNames_;
};

}  // namespace Veltra
