// The one place where API handles and node model items are converted into each other. A handle is the
// address of the model object it stands for: an ApiItem that of a NodeItem, an ApiNode that of a Node, an
// ApiNodeGraph that of a NodeGraph and an ApiRootNodeGraph that of a RootNodeGraph. No table, no count: a
// handle is good as long as its item lives. Null stays null.
#pragma once

#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeItem.h"
#include "veltra/ApiItem.h"

namespace Veltra {

// A NodeGraph's NodeItem part is its first base, so a graph, its item part and its handle share one address.
static_assert(std::is_polymorphic_v<NodeItem> && !std::is_polymorphic_v<ApiItem>);

inline NodeItem* modelItem(ApiItem* handle) { return reinterpret_cast<NodeItem*>(handle); }
inline const NodeItem* modelItem(const ApiItem* handle) { return reinterpret_cast<const NodeItem*>(handle); }

inline ApiItem* apiHandle(NodeItem* item) { return reinterpret_cast<ApiItem*>(item); }
inline const ApiItem* apiHandle(const NodeItem* item) { return reinterpret_cast<const ApiItem*>(item); }
inline ApiNode* apiHandle(Node* node) { return reinterpret_cast<ApiNode*>(node); }
inline const ApiNode* apiHandle(const Node* node) { return reinterpret_cast<const ApiNode*>(node); }
inline ApiNodeGraph* apiHandle(NodeGraph* graph) { return reinterpret_cast<ApiNodeGraph*>(graph); }
inline const ApiNodeGraph* apiHandle(const NodeGraph* graph) { return reinterpret_cast<const ApiNodeGraph*>(graph); }
inline ApiRootNodeGraph* apiHandle(RootNodeGraph* root) { return reinterpret_cast<ApiRootNodeGraph*>(root); }
inline const ApiRootNodeGraph* apiHandle(const RootNodeGraph* root) {
    return reinterpret_cast<const ApiRootNodeGraph*>(root);
}

}  // namespace Veltra
