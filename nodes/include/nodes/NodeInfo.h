// Static descriptions of node types (NodeInfo) and graph types (NodeGraphInfo). A description with a
// creator registers itself with the ItemRegistry while it is constructed; descriptions live until exit.
#pragma once

#include <cstdint>

#include "foundation/VectorTypes.h"
#include "nodes/AttributeInfo.h"
#include "nodes/ModelTypes.h"
#include "nodes/PinInfoTable.h"

namespace Veltra {

class NodeItem;
class NodeItemOwner;
class NodeInfo;
class NodeGraphInfo;

// Creators make a new item of a description's type. The items themselves are declared only: a creator
// answers the item base pointer.
using ItemCreator = NodeItem* (*)(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool recordUndo,
                                  bool configurePins, Vec2<float> position);
using GraphCreator = NodeItem* (*)(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name,
                                   bool recordUndo, Vec2<float> position);

// NodeInfo flags.
enum NodeInfoFlags : uint32_t {
    NODE_INPUT_LINKER = 1,
    NODE_OUTPUT_LINKER = 2,
    NODE_TAKES_PIN_DEFAULT = 4,
    NODE_EVALUATES_PINS = 8,
    NODE_INTERNAL = 16,
};

// NodeGraphInfo flags.
enum NodeGraphInfoFlags : uint32_t {
    GRAPH_NOT_INSPECTABLE = 1,
    GRAPH_INTERNAL = 2,
};

class NodeInfo {
public:
    // The definition arrays are referred to (pins) or copied (attributes); both are static data.
    NodeInfo(NodeType type, NodePinType outputType, const char* category, const char* defaultName, int32_t iconId,
             uint32_t flags, ItemCreator creator, const NodePinInfo* pinInfos, uint32_t pinInfoCount,
             const AttributeInfo* attributeInfos, uint32_t attributeInfoCount);
    NodeInfo(const NodeInfo&) = delete;
    NodeInfo& operator=(const NodeInfo&) = delete;
    ~NodeInfo() = default;

    // The definition with the id among all definitions, deprecated ones included; null when there is none.
    const AttributeInfo* attributeInfo(AttributeId id) const;

    NodeType type;
    NodePinType outputType;
    bool isLinker;
    bool isOutputLinker;
    bool takesPinDefaultValues;
    bool evaluatesPins;
    bool isInternal;
    const char* category;     // not owned; "|Level|...|Name"
    const char* defaultName;  // not owned
    uint32_t attributeInfoCount;
    uint32_t pinInfoCount;
    int32_t iconId;
    uint32_t colour;  // ARGB, the colour of outputType as a pin type
    ItemCreator creator;
    AttributeInfoTable attributeInfos;
    NodePinInfoTable pinInfos;
};

class NodeGraphInfo {
public:
    // The colour of every graph type: dark red (139, 0, 0) at saturation 0.75, hue and brightness kept.
    static constexpr uint32_t kGraphColour = 0xFF8B2323;

    NodeGraphInfo(NodeGraphType type, NodePinType outputType, const char* category, const char* defaultName,
                  int32_t iconId, uint32_t flags, GraphCreator creator, const AttributeInfo* attributeInfos,
                  uint32_t attributeInfoCount);
    NodeGraphInfo(const NodeGraphInfo&) = delete;
    NodeGraphInfo& operator=(const NodeGraphInfo&) = delete;
    ~NodeGraphInfo() = default;

    NodeGraphType type;
    NodePinType outputType;
    const char* category;     // not owned
    const char* defaultName;  // not owned
    bool isInspectable;
    bool isInternal;
    uint32_t attributeInfoCount;
    int32_t iconId;
    uint32_t colour;  // ARGB
    GraphCreator creator;
    AttributeInfoTable attributeInfos;
};

}  // namespace Veltra
