// What the ApiNodeGraph members share: the graph behind a handle, either the logged null graph, or, for the
// members that add items, nothing at all, so that the null graph never comes to own an item.
#pragma once

#include <vector>

#include "ApiItemSupport.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra::graphsupport {

// The graph, or the logged null graph for a null handle.
inline NodeGraph& graphOrNull(const ApiNodeGraph* handle) { return orNull(modelGraph(handle)); }

// The graph, or null after the null graph's line for a null handle.
inline NodeGraph* editableGraph(const ApiNodeGraph* handle) {
    NodeGraph* graph = modelGraph(handle);
    if (graph == nullptr) nullGraphFallback();
    return graph;
}

// The result array rule: a new block of exactly the found items.
inline void fillItems(ApiItemArray& items, const std::vector<NodeItem*>& found) {
    ApiItem** block = items.init(found.size());
    for (NodeItem* item : found) *block++ = apiHandle(item);
}
inline void fillNodes(ApiNodeArray& nodes, const std::vector<Node*>& found) {
    ApiNode** block = nodes.init(found.size());
    for (Node* node : found) *block++ = apiHandle(node);
}

}  // namespace Veltra::graphsupport
