// The property records that carry node items and type descriptions between the exported API and Lua
// tables: one item's dynamic state, the static descriptions of node, graph, pin and attribute types. Each
// constructor fills the whole record; a missing description gives the all-zero record, never an error.
#pragma once

#include "lua/host/LuaProperties.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiItem;
class ApiNode;

// A node or node graph: 25 keys for a node, the same without "pinNames" and "pinIds" for a graph.
class LuaNodeItemProperties : public LuaProperties {
public:
    // The empty form, also the creation parameters of the create functions.
    LuaNodeItemProperties();
    explicit LuaNodeItemProperties(ApiItem* item);

    // Writes "name" and "position" back to the item, each only when it is marked modified.
    void applyTo(ApiItem* item) const;
};

class LuaNodeInfoProperties : public LuaProperties {
public:
    explicit LuaNodeInfoProperties(NodeType type);
};

class LuaNodeGraphInfoProperties : public LuaProperties {
public:
    explicit LuaNodeGraphInfoProperties(NodeGraphType type);
};

class LuaNodePinInfoProperties : public LuaProperties {
public:
    LuaNodePinInfoProperties();
    // A static pin of the type, counted from 0.
    LuaNodePinInfoProperties(NodeType type, unsigned pinIndex);
    // A static or dynamic pin of the node.
    LuaNodePinInfoProperties(const ApiNode* node, unsigned pinIndex);
};

class LuaAttributeInfoProperties : public LuaProperties {
public:
    LuaAttributeInfoProperties();
    LuaAttributeInfoProperties(NodeType type, unsigned attributeIndex);
    LuaAttributeInfoProperties(NodeGraphType type, unsigned attributeIndex);
};

}  // namespace Veltra
