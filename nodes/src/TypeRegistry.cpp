/*
 * Translates the numbers of attribute, pin, graph and node types, and of attribute and pin IDs,
 * into their names, and the plain names of IDs back into numbers. The constructor fills the maps
 * from the built-in tables through the same add methods that check for empty, duplicate and
 * reserved entries; a rejected entry is logged and skipped. Lookups leave the maps unchanged: a
 * miss is logged and answered with an empty string or the unknown ID. The maps keep the name
 * pointers rather than copies, so the strings must outlive the registry.
 */
#include "nodes/TypeRegistry.h"

#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"

#include <algorithm>
#include <cstring>

#include "nodes/TypeNameTables.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// addId() refuses the IDs in these two lists, so a new attribute or pin must be given a number
// that is not in them.
constexpr uint32_t kReservedAttributeIds[] = {484, 1205, 2450};
constexpr uint32_t kReservedPinIds[] = {348, 580, 1137, 1154, 1620, 1912, 2330, 2504, 2576};

bool isEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

// The maps are unordered, so the keys come in no particular order; a caller that shows them has to
// sort them.
template <typename Enum>
std::vector<Enum> keysOf(const std::unordered_map<uint32_t, const char*>& map) {
    std::vector<Enum> result;
    result.reserve(map.size());
    for (const auto& entry : map) result.push_back(static_cast<Enum>(entry.first));
    return result;
}

}  // namespace

// A multiply-then-xor hash in the style of FNV-1, but starting from 0, so empty text gives 0. "A"
// gives 65, and "AB" gives (65 * 16777619) ^ 66 = 0x41006611. The product wraps at 32 bits.
uint32_t registryNameHash(std::string_view text) {
    uint32_t h = 0;
    // The cast through int8_t makes the result the same whether char is signed or not. A byte of
    // 0x80 or more is sign-extended and flips the upper bits too: 0xC3 enters as 0xFFFFFFC3.
    for (char c : text) h = (h * 16777619u) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return h;
}

size_t RegistryNameHash::operator()(std::string_view text) const {
    // Spread the 32-bit hash over the word before the map picks a bucket.
    uint64_t x = registryNameHash(text);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    // The multiplication carries the input into the high bits; this folds them back into the low
    // bits, which matter when a map picks its bucket by these.
    x ^= x >> 33;
    return static_cast<size_t>(x);
}

// What differs between attribute IDs and pin IDs, so that addId() can serve both. The messages are
// format strings and must fit the arguments there: duplicateId takes a number and two strings,
// duplicateName three strings, the others a single number.
struct TypeRegistry::IdKind {
    const char* invalidIdName;
    const char* invalidPlainName;
    const char* duplicateId;
    const char* duplicateName;
    const char* reserved;
    const uint32_t* reservedIds;
    size_t reservedCount;
};

// Built on the first call; the language makes that initialisation thread-safe. Callers get a const
// reference, so the shared registry is not extended afterwards.
const TypeRegistry& TypeRegistry::instance() {
    static const TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry(bool registerBuiltIns) {
    // With false the registry starts out empty.
    if (!registerBuiltIns) return;
    using namespace detail;
    for (size_t i = 0; i < kAttributeTypeNameCount; ++i)
        addAttributeType(kAttributeTypeNames[i].name, kAttributeTypeNames[i].value);
    for (size_t i = 0; i < kNodePinTypeNameCount; ++i)
        addPinType(kNodePinTypeNames[i].name, kNodePinTypeNames[i].value);
    for (size_t i = 0; i < kNodeGraphTypeNameCount; ++i)
        addGraphType(kNodeGraphTypeNames[i].name, kNodeGraphTypeNames[i].value);
    for (size_t i = 0; i < kNodeTypeNameCount; ++i) addNodeType(kNodeTypeNames[i].name, kNodeTypeNames[i].value);
    for (size_t i = 0; i < kAttributeIdNameCount; ++i)
        addAttributeId(kAttributeIdNames[i].idName, kAttributeIdNames[i].id, kAttributeIdNames[i].plainName);
    for (size_t i = 0; i < kPinIdNameCount; ++i)
        addPinId(kPinIdNames[i].idName, kPinIdNames[i].id, kPinIdNames[i].plainName);
}

// The first name registered for a value wins. Empty names are turned away, so an empty string from
// lookupValue() can only mean a miss.
void TypeRegistry::addTypeName(ValueMap& map, const char* name, uint32_t value, const char* invalidMessage,
                               const char* duplicateMessage) {
    if (isEmptyText(name)) {
        logError(invalidMessage, static_cast<int32_t>(value));
        return;
    }
    // emplace() leaves an existing entry untouched and returns it, so the message below names the
    // kept name first and the rejected one second.
    auto [it, inserted] = map.emplace(value, name);
    if (!inserted) logError(duplicateMessage, static_cast<int32_t>(value), it->second, name);
}

void TypeRegistry::addAttributeType(const char* name, uint32_t value) {
    addTypeName(attributeTypes_, name, value, "Invalid name specified for attribute type %d",
                "Attribute type %d is specified more than once ('%s' and '%s')");
}

void TypeRegistry::addPinType(const char* name, uint32_t value) {
    addTypeName(pinTypes_, name, value, "Invalid name specified for pin type %d",
                "Pin type %d is specified more than once ('%s' and '%s')");
}

void TypeRegistry::addGraphType(const char* name, uint32_t value) {
    addTypeName(graphTypes_, name, value, "Invalid name specified for node graph type %d",
                "Node graph type %d is specified more than once ('%s' and '%s')");
}

void TypeRegistry::addNodeType(const char* name, uint32_t value) {
    addTypeName(nodeTypes_, name, value, "Invalid name specified for node type %d",
                "Node type %d is specified more than once ('%s' and '%s')");
}

// Enters an ID in both maps or in neither: the checks come before the first insertion, so the two
// directions stay in step. An ID and a plain name must each be unique within their kind, while
// idName is not tested for duplicates.
void TypeRegistry::addId(IdMap& ids, NameMap& names, const IdKind& kind, const char* idName, uint32_t id,
                         const char* plainName) {
    // The messages print with %d, so an ID above the signed range shows up as a negative number.
    const auto signedId = static_cast<int32_t>(id);
    if (isEmptyText(idName)) {
        logError(kind.invalidIdName, signedId);
        return;
    }
    if (isEmptyText(plainName)) {
        logError(kind.invalidPlainName, signedId);
        return;
    }
    // An ID that is taken is reported here even if the plain name is taken as well, so one bad
    // entry gives one message.
    if (auto it = ids.find(id); it != ids.end()) {
        logError(kind.duplicateId, signedId, it->second.idName, idName);
        return;
    }
    if (auto it = names.find(plainName); it != names.end()) {
        logError(kind.duplicateName, plainName, it->second.idName, idName);
        return;
    }
    if (std::find(kind.reservedIds, kind.reservedIds + kind.reservedCount, id) != kind.reservedIds + kind.reservedCount) {
        logError(kind.reserved, signedId);
        return;
    }
    ids.emplace(id, IdNames{idName, plainName});
    // The key is the plain name, not idName, so the lookups by name do not find an entry by its
    // idName.
    names.emplace(std::string_view(plainName), NameTarget{idName, id});
}

void TypeRegistry::addAttributeId(const char* idName, uint32_t id, const char* plainName) {
    static const IdKind kind{"Invalid ID name specified for attribute ID %d",
                             "Invalid attribute name specified for attribute ID %d",
                             "Attribute ID %d is specified more than once ('%s' and '%s')",
                             "Attribute name '%s' is specified more than once ('%s' and '%s')",
                             "A disallowed attribute ID (%d) was used. Please use a different attribute ID.",
                             kReservedAttributeIds, std::size(kReservedAttributeIds)};
    addId(attributeIds_, attributeNames_, kind, idName, id, plainName);
}

void TypeRegistry::addPinId(const char* idName, uint32_t id, const char* plainName) {
    static const IdKind kind{"Invalid ID name specified for pin ID %d", "Invalid pin name specified for pin ID %d",
                             "Pin ID %d is specified more than once ('%s' and '%s')",
                             "Pin name '%s' is specified more than once ('%s' and '%s')",
                             "A disallowed pin ID (%d) was used. Please use a different pin ID.", kReservedPinIds,
                             std::size(kReservedPinIds)};
    addId(pinIds_, pinNames_, kind, idName, id, plainName);
}

// Returns an empty string rather than null on a miss, so the result can be printed without a
// check.
const char* TypeRegistry::lookupValue(const ValueMap& map, uint32_t value, const char* missMessage) {
    auto it = map.find(value);
    if (it != map.end()) return it->second;
    logError(missMessage, static_cast<int32_t>(value));
    return "";
}

// Returns null on a miss; the callers turn that into an empty string. The pointer refers to the
// entry inside the map.
const TypeRegistry::IdNames* TypeRegistry::lookupId(const IdMap& map, uint32_t id, const char* missMessage) {
    auto it = map.find(id);
    if (it != map.end()) return &it->second;
    logError(missMessage, static_cast<int32_t>(id));
    return nullptr;
}

const TypeRegistry::NameTarget* TypeRegistry::lookupName(const NameMap& map, const char* name,
                                                         const char* missMessage) {
    if (name != nullptr) {
        auto it = map.find(std::string_view(name));
        if (it != map.end()) return &it->second;
    }
    // A null name counts as a miss and is logged as empty text, since a null pointer must not
    // reach %s.
    logError(missMessage, name != nullptr ? name : "");
    return nullptr;
}

const char* TypeRegistry::attributeTypeName(AttributeType type) const {
    return lookupValue(attributeTypes_, type, "Unknown attribute type %d");
}

const char* TypeRegistry::pinTypeName(NodePinType type) const {
    return lookupValue(pinTypes_, type, "Unknown node pin type %d");
}

const char* TypeRegistry::graphTypeName(NodeGraphType type) const {
    return lookupValue(graphTypes_, type, "Unknown node graph type %d");
}

const char* TypeRegistry::nodeTypeName(NodeType type) const {
    return lookupValue(nodeTypes_, type, "Unknown node type %d");
}

const char* TypeRegistry::itemTypeName(const NodeItem* item) const {
    // orNull() yields a reference even for a null item, so the code below needs no null check of
    // its own.
    const NodeItem& it = orNull(item);
    // Node types and graph types are separate number ranges with maps of their own, so the kind of
    // item has to be settled before the cast and the lookup.
    if (it.isNode()) return nodeTypeName(static_cast<const Node&>(it).type());
    return graphTypeName(static_cast<const NodeGraph&>(it).type());
}

const char* TypeRegistry::attributeName(AttributeId id) const {
    const IdNames* names = lookupId(attributeIds_, id, "Unknown attribute ID %d");
    return names != nullptr ? names->plainName : "";
}

const char* TypeRegistry::attributeIdName(AttributeId id) const {
    const IdNames* names = lookupId(attributeIds_, id, "Unknown attribute ID %d");
    return names != nullptr ? names->idName : "";
}

AttributeId TypeRegistry::attributeId(const char* name) const {
    const NameTarget* target = lookupName(attributeNames_, name, "Unknown attribute name '%s'");
    // A miss and an entry registered under A_UNKNOWN itself would look alike to the caller; the
    // log message tells them apart.
    return target != nullptr ? static_cast<AttributeId>(target->id) : A_UNKNOWN;
}

// Goes from the plain name to the ID name directly, without a second lookup by number.
const char* TypeRegistry::attributeIdName(const char* name) const {
    const NameTarget* target = lookupName(attributeNames_, name, "Unknown attribute name '%s'");
    return target != nullptr ? target->idName : "";
}

const char* TypeRegistry::pinName(PinId id) const {
    const IdNames* names = lookupId(pinIds_, id, "Unknown pin ID %d");
    return names != nullptr ? names->plainName : "";
}

const char* TypeRegistry::pinIdName(PinId id) const {
    const IdNames* names = lookupId(pinIds_, id, "Unknown pin ID %d");
    return names != nullptr ? names->idName : "";
}

PinId TypeRegistry::pinId(const char* name) const {
    const NameTarget* target = lookupName(pinNames_, name, "Unknown pin name '%s'");
    return target != nullptr ? static_cast<PinId>(target->id) : P_UNKNOWN;
}

const char* TypeRegistry::pinIdName(const char* name) const {
    const NameTarget* target = lookupName(pinNames_, name, "Unknown pin name '%s'");
    return target != nullptr ? target->idName : "";
}

// These return copies of the keys, so the caller may sort or change the result freely.
std::vector<AttributeType> TypeRegistry::attributeTypes() const { return keysOf<AttributeType>(attributeTypes_); }
std::vector<NodePinType> TypeRegistry::pinTypes() const { return keysOf<NodePinType>(pinTypes_); }
std::vector<NodeGraphType> TypeRegistry::graphTypes() const { return keysOf<NodeGraphType>(graphTypes_); }
std::vector<NodeType> TypeRegistry::nodeTypes() const { return keysOf<NodeType>(nodeTypes_); }

}  // namespace Veltra
