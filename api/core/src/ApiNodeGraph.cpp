// ApiNodeGraph: nested graph creation, description, listings and searches, layout and clearing.
#include "veltra/ApiNodeGraph.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ApiDescriptionViews.h"
#include "ApiNodeGraphSupport.h"
#include "nodes/ItemRegistry.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {


ApiNodeGraph* ApiNodeGraph::create(NodeGraphType type, ApiNodeGraph& owner) {
    if (!ItemRegistry::instance().canCreateGraph(type)) {
        logErrorFmt("Cannot create graph of type %s (%d), because it's internal to Veltra",
                    TypeRegistry::instance().graphTypeName(type), static_cast<int>(type));
        return nullptr;
    }
    NodeGraph* parent = graphsupport::editableGraph(boundAddress(owner));
    if (parent == nullptr) return nullptr;
    NodeGraph* graph = parent->createGraph(type, 3, "", false, {0, 0});
    VELTRA_API_ACTION("created %s in %s", describeItem(graph).c_str(), describeItem(parent).c_str());
    return graph != nullptr ? apiHandle(graph) : nullptr;
}

const ApiNodeGraphInfo* ApiNodeGraph::info() const {
    return asApiNodeGraphInfo(&graphsupport::graphOrNull(this).info());
}

NodeGraphType ApiNodeGraph::type() const { return graphsupport::graphOrNull(this).type(); }

void ApiNodeGraph::getOwnedItems(ApiItemArray& items) const {
    const NodeGraph::ItemMap& owned = graphsupport::graphOrNull(this).items();
    ApiItem** block = items.init(owned.size());
    for (const auto& entry : owned) *block++ = apiHandle(entry.first);
}

void ApiNodeGraph::getInputNodes(ApiNodeArray& nodes) const {
    graphsupport::fillNodes(nodes, graphsupport::graphOrNull(this).inputLinkers());
}

void ApiNodeGraph::getOutputNodes(ApiNodeArray& nodes) const {
    graphsupport::fillNodes(nodes, graphsupport::graphOrNull(this).outputLinkers());
}

void ApiNodeGraph::findNodes(NodeType type, ApiNodeArray& nodes, bool recurse) const {
    std::vector<Node*> found;
    graphsupport::graphOrNull(this).findNodes(type, found, recurse);
    graphsupport::fillNodes(nodes, found);
}

ApiNode* ApiNodeGraph::findFirstNode(NodeType type) const {
    Node* node = graphsupport::graphOrNull(this).findFirstNode(type);
    return node != nullptr ? apiHandle(node) : nullptr;
}

ApiNode* ApiNodeGraph::findFirstOutputNode(NodePinType type) const {
    Node* node = graphsupport::graphOrNull(this).findFirstOutputNode(type);
    return node != nullptr ? apiHandle(node) : nullptr;
}

void ApiNodeGraph::findItemsByName(const char* name, ApiItemArray& items, bool recurse) const {
    std::vector<NodeItem*> found;
    const NodeGraph& graph = graphsupport::graphOrNull(this);
    if (name != nullptr) graph.findItemsByName(name, found, recurse);
    graphsupport::fillItems(items, found);
}

void ApiNodeGraph::recenter(Vec2<float> centre) {
    if (apiNodeSystem != 0) {
        char text[50];
        std::snprintf(text, sizeof text, "(%f, %f)", static_cast<double>(centre.x), static_cast<double>(centre.y));
        logPrefixFmt("apiNodeSys", "recentering %s to %s", describeHandle(this).c_str(), text);
    }
    graphsupport::graphOrNull(this).recenter(centre);
}

void ApiNodeGraph::clear() {
    VELTRA_API_ACTION("clearing %s", describeHandle(this).c_str());
    graphsupport::graphOrNull(this).clear(false);
}

void ApiNodeGraph::unfold(bool recursive) {
    NodeGraph& graph = graphsupport::graphOrNull(this);
    if (recursive)
        graph.unfoldRecursive();
    else
        graph.unfold();
}

}  // namespace Veltra
