// The item and type description records, filled from the exported API.
#include "lua/host/LuaItemRecords.h"

#include <cstdint>
#include <string>
#include <vector>

#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

namespace {

using Property = LuaProperties::Property;

// API texts may be null, and building a std::string from a null pointer is undefined, so they pass
// through here before they enter a record.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// The false passed to Property marks the field as not writable, while addWritable passes true. The
// overload below does the same for arrays.
void addReadOnly(LuaProperties& record, const char* name, const char* description, const LuaValue& value) {
    record.addProperty(name, Property(false, description, value));
}
void addReadOnly(LuaProperties& record, const char* name, const char* description, const LuaValueArray& value) {
    record.addProperty(name, Property(false, description, value));
}
void addWritable(LuaProperties& record, const char* name, const char* description, const LuaValue& value) {
    record.addProperty(name, Property(true, description, value));
}

LuaValueArray stringArray(const std::vector<std::string>& texts) { return LuaValueArray(texts); }
// Hands over pointer and count, so an item without attributes or pins passes a count of 0.
LuaValueArray intArray(const std::vector<int32_t>& values) { return LuaValueArray(values.data(), values.size()); }

// The values of an item record, zero for the empty form.
struct ItemState {
    std::string name;
    Vec2<float> position{0, 0};
    // Stays 0 for an item that is neither a node nor a graph.
    int32_t type = 0;
    int32_t outputType = 0;
    bool isGraph = false, isNode = false, isLinker = false, isOutputLinker = false, isInputLinker = false;
    bool graphOwned = false, pinOwned = false;
    // The owner pointers are null in the empty form, which the record's descriptions present to
    // scripts as nil.
    ApiNodeGraph* graphOwner = nullptr;
    ApiNodeGraph* rootGraph = nullptr;
    float time = 0;
    ApiNode* pinOwnerNode = nullptr;
    // The index counts from 1, so 0 means that no pin owns the item.
    int32_t pinOwnerIx = 0, pinOwnerId = 0;
    std::string pinOwnerName;
    int32_t attributeCount = 0, pinCount = 0, staticPinCount = 0;
    // Names and ids run in parallel: entry k of both lists belongs to the same attribute, and the
    // pin lists below are paired in the same way.
    std::vector<std::string> attributeNames;
    std::vector<int32_t> attributeIds;
    std::vector<std::string> pinNames;
    std::vector<int32_t> pinIds;
};

// Both constructors of LuaNodeItemProperties fill their record here, so the empty form and the
// form for a live item share field names and writable flags. withPins adds the two pin arrays;
// emptyForm gives the id arrays an explicit integer type, as there are no values to take it from.
void addItemProperties(LuaProperties& record, const ItemState& s, bool withPins, bool emptyForm) {
    addWritable(record, "name", "Name of the item (node or graph). When left empty, the default name for the node type is used.",
                LuaValue(s.name));
    record.addProperty("position", Property(true, "Position of the item in the node graph editor.",
                                            LuaValueArray(s.position)));
    addWritable(record, "type", "Type of the item (node type of graph type).", LuaValue(s.type));
    addReadOnly(record, "outputType", "Output type of the item.", LuaValue(s.outputType));
    addReadOnly(record, "isGraph", "TRUE if this item is a graph.", LuaValue(s.isGraph));
    addReadOnly(record, "isNode", "TRUE if this item is a node.", LuaValue(s.isNode));
    addReadOnly(record, "isLinker", "TRUE if this item is a linker node.", LuaValue(s.isLinker));
    addReadOnly(record, "isOutputLinker", "TRUE if this item is an output linker node.", LuaValue(s.isOutputLinker));
    addReadOnly(record, "isInputLinker", "TRUE if this item is an input linker.", LuaValue(s.isInputLinker));
    addReadOnly(record, "graphOwned", "TRUE if this item is owned by a graph.", LuaValue(s.graphOwned));
    addWritable(record, "graphOwner", "The graph that owns this item (can be nil)", LuaValue(s.graphOwner));
    addWritable(record, "rootGraph", "The root graph which contains this node item.", LuaValue(s.rootGraph));
    addReadOnly(record, "pinOwned", "TRUE if this item is owned by a pin.", LuaValue(s.pinOwned));
    addReadOnly(record, "time",
                "Time stamp of this item. To change the time call updateTime on the root graph of this item.",
                LuaValue(s.time));
    addWritable(record, "pinOwnerNode", "The node that has the pin that owns this item (can be nil).",
                LuaValue(s.pinOwnerNode));
    addWritable(record, "pinOwnerIx",
                "The index of the pin that owns this item (pin index is on the pin owner and is invalid when the "
                "owner is nil.)",
                LuaValue(s.pinOwnerIx));
    addWritable(record, "pinOwnerId",
                "The id of the pin that owns this item (pin id is on the pin owner and is invalid when the owner "
                "is nil.)",
                LuaValue(s.pinOwnerId));
    addWritable(record, "pinOwnerName",
                "The name of the pin that owns this item (pin name is on the pin owner and is invalid when the "
                "owner is nil.)",
                LuaValue(s.pinOwnerName));
    addReadOnly(record, "attributeCount", "Number of attributes on this item.", LuaValue(s.attributeCount));
    // Added for graphs too, where both pin counts stay 0; only the pin arrays further down are
    // left out.
    addReadOnly(record, "pinCount", "Number of pins on this item (Only on nodes).", LuaValue(s.pinCount));
    addReadOnly(record, "staticPinCount", "Number of static pins on this item (Only on nodes).",
                LuaValue(s.staticPinCount));
    addReadOnly(record, "attributeNames", "Array with the names of the attributes on this item.",
                stringArray(s.attributeNames));
    // The id arrays are integers in the empty form too.
    addReadOnly(record, "attributeIds", "Array with the ids of the attributes on this item.",
                emptyForm ? LuaValueArray(0, LuaValue::INTEGER) : intArray(s.attributeIds));
    // The record of a graph ends here and has no pinNames or pinIds field at all, so code that
    // reads these fields has to know that the item is a node.
    if (!withPins) return;
    addReadOnly(record, "pinNames", "Array with the names of the pins on this item (Only on nodes).",
                stringArray(s.pinNames));
    addReadOnly(record, "pinIds", "Array with the ids of the pins on this item (Only on nodes).",
                emptyForm ? LuaValueArray(0, LuaValue::INTEGER) : intArray(s.pinIds));
}

// The all-zero descriptions of types without one.
const ApiNodeInfo kNoNodeInfo{};
// These constants live as long as the program, which lets orNone return references to them.
const ApiNodeGraphInfo kNoGraphInfo{};
const ApiNodePinInfo kNoPinInfo{};
const ApiAttributeInfo kNoAttributeInfo{};

// For a dynamic pin the label comes from the node, because dynamicLabel replaces both name and
// label of the description. For a static pin dynamicLabel is ignored and callers pass an empty
// text.
void addPinProperties(LuaProperties& record, const ApiNodePinInfo& info, bool isDynamic, const char* dynamicLabel) {
    addReadOnly(record, "id", "The static pin ID. For dynamic pins the ID is always set to P_UNKNOWN.",
                LuaValue(static_cast<int32_t>(info.id)));
    addReadOnly(record, "isDynamic", "true if this pin is a dynamic pin.", LuaValue(isDynamic));
    addReadOnly(record, "type", "Type of the pin.", LuaValue(static_cast<int32_t>(info.type)));
    addReadOnly(record, "name", "Name of the pin.", LuaValue(isDynamic ? dynamicLabel : orEmpty(info.name)));
    addReadOnly(record, "label", "Label of the pin. For dynamic pins this is the same as the name of the pin.",
                LuaValue(isDynamic ? dynamicLabel : orEmpty(info.label)));
    addReadOnly(record, "description", "Description of the pin.", LuaValue(orEmpty(info.description)));
    // The cast keeps the bits but makes the number signed: opaque black, 0xFF000000, is stored as
    // -16777216. Code that takes the channels apart has to mask the bits and not rely on the sign.
    addReadOnly(record, "colour", "Colour of the pin (ARGB encoded).", LuaValue(static_cast<int32_t>(info.colour)));
    addReadOnly(record, "defaultNodeType", "Default node type for pins of this type.",
                LuaValue(static_cast<int32_t>(info.defaultNodeType)));
    addReadOnly(record, "minVersion", "Veltra version that introduces this pin.",
                LuaValue(static_cast<int32_t>(info.minVersion)));
    addReadOnly(record, "endVersion", "Veltra version that dropped this pin.",
                LuaValue(static_cast<int32_t>(info.endVersion)));
}

// Shared by node and graph attributes, so both kinds of record have the same fields.
void addAttributeProperties(LuaProperties& record, const ApiAttributeInfo& info) {
    addReadOnly(record, "id", "The identifier of the attribute.", LuaValue(static_cast<int32_t>(info.id)));
    addReadOnly(record, "type", "The type of data stored in the attribute.", LuaValue(static_cast<int32_t>(info.type)));
    addReadOnly(record, "isArray", "TRUE if the attribute stores an array.", LuaValue(info.isArray));
    addReadOnly(record, "description", "Description of the attribute.", LuaValue(orEmpty(info.description)));
    // The integer, float and string defaults are all added whatever the attribute's type is. The
    // type field tells a reader which of the three applies.
    addReadOnly(record, "defaultInts", "Contains the default value, if this is an integer/bool attribute.",
                LuaValueArray(info.defaultInts));
    addReadOnly(record, "defaultFloats", "Contains the default value, if this is a float attribute.",
                LuaValueArray(info.defaultFloats));
    addReadOnly(record, "defaultString", "Contain the default value, if this is a string/filename attribute.",
                LuaValue(orEmpty(info.defaultString)));
    addReadOnly(record, "minVersion", "The minimum Veltra version that supports this attribute.",
                LuaValue(static_cast<int32_t>(info.minVersion)));
    addReadOnly(record, "endVersion", "The Veltra version that dropped this attribute.",
                LuaValue(static_cast<int32_t>(info.endVersion)));
}

// Returns a reference and copies nothing, so none has to outlive the result. The callers pass the
// constants above; a temporary would leave the reference dangling.
template <typename Info>
const Info& orNone(const Info* info, const Info& none) {
    return info != nullptr ? *info : none;
}

}  // namespace

// The form without an item: it has every field, pin arrays included, with zeros, empty texts and
// null owners.
LuaNodeItemProperties::LuaNodeItemProperties() { addItemProperties(*this, ItemState{}, true, true); }

// Takes a snapshot: the values are copied into the record once, and later changes to the item do
// not show in it. The item must not be null, as it is used without a check.
LuaNodeItemProperties::LuaNodeItemProperties(ApiItem* item) {
    ItemState s;
    s.name = orEmpty(item->name());
    s.position = item->position();
    s.outputType = static_cast<int32_t>(item->outType());
    s.isGraph = item->isGraph();
    s.isNode = item->isNode();
    s.isLinker = item->isLinker();
    s.isOutputLinker = item->isOutputLinker();
    s.isInputLinker = item->isInputLinker();
    s.graphOwned = item->graphOwned();
    s.graphOwner = item->graphOwner();
    s.rootGraph = item->rootGraph();
    s.pinOwned = item->pinOwned();
    s.time = item->time();
    // The owner fields keep their zero values unless the item is owned by a pin and pinOwner
    // returns a node.
    if (s.pinOwned) {
        uint32_t pinIx = 0;
        if (ApiNode* owner = item->pinOwner(pinIx)) {
            s.pinOwnerNode = owner;
            // pinOwner reports the index from 0, while scripts count from 1 as Lua does, so the
            // first pin is stored as 1. The id and name lookups below need the original index from
            // 0.
            s.pinOwnerIx = static_cast<int32_t>(pinIx) + 1;
            s.pinOwnerId = static_cast<int32_t>(owner->pinIdIx(pinIx));
            s.pinOwnerName = orEmpty(owner->pinNameIx(pinIx));
        }
    }
    s.attributeCount = static_cast<int32_t>(item->attrCount());
    // Both lists are filled in the same pass, which keeps names and ids paired. A null name is
    // added as an empty text and not skipped, since skipping it would shift the later names
    // against their ids.
    for (uint32_t k = 0; k < item->attrCount(); ++k) {
        s.attributeNames.push_back(orEmpty(item->attrNameIx(k)));
        s.attributeIds.push_back(static_cast<int32_t>(item->attrIdIx(k)));
    }
    // The type comes from the node or the graph behind the item, so both conversions are tried.
    // The result is also kept to decide below whether the record gets pin arrays.
    const ApiNode* node = item->toNode();
    if (node != nullptr) {
        s.type = static_cast<int32_t>(node->type());
        s.pinCount = static_cast<int32_t>(node->pinCount());
        s.staticPinCount = static_cast<int32_t>(node->staticPinCount());
        // Runs over all pins, dynamic ones included. With 3 static and 2 dynamic pins the arrays
        // have 5 entries, while staticPinCount is 3.
        for (uint32_t k = 0; k < node->pinCount(); ++k) {
            s.pinNames.push_back(orEmpty(node->pinNameIx(k)));
            s.pinIds.push_back(static_cast<int32_t>(node->pinIdIx(k)));
        }
    } else if (const ApiNodeGraph* graph = item->toGraph()) {
        s.type = static_cast<int32_t>(graph->type());
    }
    addItemProperties(*this, s, node != nullptr, false);
}

// Writes back only name and position, and only if the script modified them, so an untouched record
// leaves the item as it is. Changes to the other writable fields, such as type or graphOwner, have
// no effect here. The item must not be null.
void LuaNodeItemProperties::applyTo(ApiItem* item) const {
    if (property("name").isModified()) item->setName(property("name").value().toString());
    const Property& position = property("position");
    if (position.isModified()) {
        const LuaValueArray& xy = position.arrayValue();
        // Missing coordinates become 0 and are not kept from the item: a position set to {5} moves
        // the item to (5, 0).
        const float x = xy.size() > 0 ? xy.at(0).toFloat() : 0.0f;
        const float y = xy.size() > 1 ? xy.at(1).toFloat() : 0.0f;
        item->setPosition(Vec2<float>{x, y});
    }
}

// If the API has no description for the type, the record still has all its fields, filled from the
// all-zero description. The type field is then that of the empty description and not the value
// passed in, which lets a caller tell the two cases apart unless it asked for type 0.
LuaNodeInfoProperties::LuaNodeInfoProperties(NodeType type) {
    const ApiNodeInfo& info = orNone(ApiInfo::nodeInfo(type), kNoNodeInfo);
    addReadOnly(*this, "type", "Type of the node.", LuaValue(static_cast<int32_t>(info.type)));
    addReadOnly(*this, "outputType", "Output type of the node.", LuaValue(static_cast<int32_t>(info.outputType)));
    addReadOnly(*this, "isLinker", "TRUE if the node is a linker node.", LuaValue(info.isLinker));
    addReadOnly(*this, "isOutputLinker", "TRUE if the node is an output linker node.", LuaValue(info.isOutputLinker));
    addReadOnly(*this, "takesPinDefaultValues", "If TRUE the default value can be set in the value attribute.",
                LuaValue(info.takesPinDefaultValues));
    addReadOnly(*this, "category", "The category name used to group/sort this node.", LuaValue(orEmpty(info.category)));
    addReadOnly(*this, "evaluatesPins",
                "If TRUE, the node will be evaluated, if there is a change at one or more of its pins.",
                LuaValue(info.evaluatesPins));
    addReadOnly(*this, "defaultName", "The default name for nodes of this type.", LuaValue(orEmpty(info.defaultName)));
    addReadOnly(*this, "attributeInfoCount", "Number of attributes defined for this node type, including deprecated ones.",
                LuaValue(static_cast<int32_t>(info.attributeInfoCount)));
    addReadOnly(*this, "pinInfoCount", "Number of static pins defined for this node type, including deprecated ones.",
                LuaValue(static_cast<int32_t>(info.pinInfoCount)));
}

// Falls back to the all-zero description in the same way as the node record, so scripts can read
// the fields without testing for nil first.
LuaNodeGraphInfoProperties::LuaNodeGraphInfoProperties(NodeGraphType type) {
    const ApiNodeGraphInfo& info = orNone(ApiInfo::graphInfo(type), kNoGraphInfo);
    addReadOnly(*this, "type", "Type of the graph.", LuaValue(static_cast<int32_t>(info.type)));
    addReadOnly(*this, "outputType", "Output type of the graph.", LuaValue(static_cast<int32_t>(info.outputType)));
    addReadOnly(*this, "category", "The category name used to sort/group this graph.", LuaValue(orEmpty(info.category)));
    addReadOnly(*this, "defaultName", "Default name of the graph.", LuaValue(orEmpty(info.defaultName)));
    addReadOnly(*this, "isInspectable", "TRUE if the user may open the graph and inspect its contents.",
                LuaValue(info.isInspectable));
    addReadOnly(*this, "attributeInfoCount", "Number of attributes defined for this graph type, including deprecated ones.",
                LuaValue(static_cast<int32_t>(info.attributeInfoCount)));
}

LuaNodePinInfoProperties::LuaNodePinInfoProperties() { addPinProperties(*this, kNoPinInfo, false, ""); }

// Only a node type is known here, and dynamic pins belong to a particular node, so the pin is
// always described as static. An index for which the API returns null gives the same record as the
// default constructor.
LuaNodePinInfoProperties::LuaNodePinInfoProperties(NodeType type, unsigned pinIndex) {
    addPinProperties(*this, orNone(ApiInfo::nodePinInfo(type, pinIndex), kNoPinInfo), false, "");
}

// Needs a live node, because static and dynamic pins are told apart by the node's own count. With
// 3 static pins, index 2 is static and takes its name from the description; index 3 is dynamic and
// takes its name and label from the node. pinIndex counts from 0, unlike pinOwnerIx in the item
// record.
LuaNodePinInfoProperties::LuaNodePinInfoProperties(const ApiNode* node, unsigned pinIndex) {
    const ApiNodePinInfo& info = orNone(node->pinInfoIx(pinIndex), kNoPinInfo);
    if (pinIndex < node->staticPinCount())
        addPinProperties(*this, info, false, "");
    else
        addPinProperties(*this, info, true, orEmpty(node->pinLabelIx(pinIndex)));
}

LuaAttributeInfoProperties::LuaAttributeInfoProperties() { addAttributeProperties(*this, kNoAttributeInfo); }

// The type of the first argument selects between this constructor and the one for graph types, so
// a plain integer has to be cast to the right enum first. An attribute without a description gives
// the same all-zero record as the default constructor.
LuaAttributeInfoProperties::LuaAttributeInfoProperties(NodeType type, unsigned attributeIndex) {
    addAttributeProperties(*this, orNone(ApiInfo::attributeInfo(type, attributeIndex), kNoAttributeInfo));
}

LuaAttributeInfoProperties::LuaAttributeInfoProperties(NodeGraphType type, unsigned attributeIndex) {
    addAttributeProperties(*this, orNone(ApiInfo::attributeInfo(type, attributeIndex), kNoAttributeInfo));
}

}  // namespace Veltra
