// The one place where API handles and node model items are converted into each other. A handle is the
// address of the item it stands for, whatever the handle's class: an ApiItem, ApiNode, ApiNodeGraph or
// ApiRootNodeGraph pointer is the address of the item part of a NodeItem, Node, NodeGraph or RootNodeGraph
// (for a graph that is the graph's own address, its item part being its first base). No table, no count: a
// handle is good as long as its item lives. Null stays null.
#pragma once

#include <type_traits>

#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeItem.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

static_assert(std::is_empty_v<ApiItem> && std::is_empty_v<ApiNode> && std::is_empty_v<ApiNodeGraph> &&
                  std::is_empty_v<ApiRootNodeGraph>,
              "a handle carries no data of its own");
static_assert(!std::is_polymorphic_v<ApiNode> && !std::is_polymorphic_v<ApiNodeGraph>,
              "a handle has no virtual members: its address is the item's");

inline NodeItem* modelItem(ApiItem* handle) { return reinterpret_cast<NodeItem*>(handle); }
inline const NodeItem* modelItem(const ApiItem* handle) { return reinterpret_cast<const NodeItem*>(handle); }

// A node or graph handle is an item handle too: its address is the item part's.
inline Node* modelNode(const ApiNode* handle) {
    return static_cast<Node*>(const_cast<NodeItem*>(modelItem(handle)));
}
inline NodeGraph* modelGraph(const ApiNodeGraph* handle) {
    return static_cast<NodeGraph*>(const_cast<NodeItem*>(modelItem(handle)));
}
// A root graph handle only ever comes from a root graph (ApiRootNodeGraph::create, ApiItem::rootGraph).
inline RootNodeGraph* modelRootGraph(const ApiRootNodeGraph* handle) {
    return static_cast<RootNodeGraph*>(modelGraph(handle));
}

// The address of a handle passed by reference, which a plug-in may have bound through a null pointer: hidden
// from the optimiser, so that the caller's null test stays.
template <typename Handle>
Handle* boundAddress(Handle& handle) {
    Handle* address = &handle;
    asm("" : "+r"(address));
    return address;
}

inline ApiItem* apiHandle(NodeItem* item) { return reinterpret_cast<ApiItem*>(item); }
inline const ApiItem* apiHandle(const NodeItem* item) { return reinterpret_cast<const ApiItem*>(item); }
inline ApiNode* apiHandle(Node* node) { return reinterpret_cast<ApiNode*>(static_cast<NodeItem*>(node)); }
inline const ApiNode* apiHandle(const Node* node) {
    return reinterpret_cast<const ApiNode*>(static_cast<const NodeItem*>(node));
}
inline ApiNodeGraph* apiHandle(NodeGraph* graph) {
    return reinterpret_cast<ApiNodeGraph*>(static_cast<NodeItem*>(graph));
}
inline const ApiNodeGraph* apiHandle(const NodeGraph* graph) {
    return reinterpret_cast<const ApiNodeGraph*>(static_cast<const NodeItem*>(graph));
}
inline ApiRootNodeGraph* apiHandle(RootNodeGraph* root) {
    return reinterpret_cast<ApiRootNodeGraph*>(static_cast<NodeItem*>(root));
}
inline const ApiRootNodeGraph* apiHandle(const RootNodeGraph* root) {
    return reinterpret_cast<const ApiRootNodeGraph*>(static_cast<const NodeItem*>(root));
}

}  // namespace Veltra
