// The fallback objects the node model continues on instead of following a null pointer, the functions that
// report the access and hand them out, and the short texts that describe items and pins in log lines.
#pragma once

#include <string>

#include "nodes/ChangeManager.h"

#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

class NullNode : public Node {
public:
    static NullNode& instance();
    NodePin* addDynamicPinForLoading(NodePinType, const std::string&) override { return nullptr; }

private:
    NullNode();
};

class NullNodeGraph : public NodeGraph {
public:
    static NullNodeGraph& instance();
    // Leaks what it owns: nothing is deleted while the model is torn down at exit.
    ~NullNodeGraph() override;

    // Through the graph and through its owner part alike, nothing is deleted or replaced.
    void deleteItem(NodeItem*, bool) override {}
    Node* replaceByNode(NodeItem*, NodeType, bool, bool, bool) override { return nullptr; }
    NodeGraph* replaceByGraph(NodeItem*, NodeGraphType, bool, bool) override { return nullptr; }

private:
    NullNodeGraph();
};

class NullNodePin : public NodePin {
public:
    static NullNodePin& instance();

    void deleteItem(NodeItem*, bool) override {}
    Node* replaceByNode(NodeItem*, NodeType, bool, bool, bool) override { return nullptr; }
    NodeGraph* replaceByGraph(NodeItem*, NodeGraphType, bool, bool) override { return nullptr; }
    // Forgets an owned item and leaves a source without events.
    ~NullNodePin() override;

private:
    NullNodePin();
};

// The fallback description of the NullNodePin.
const NodePinInfo& nullNodePinInfo();

// Each logs its access line and returns the fallback object.
NodeItem& nullItemFallback();
NodeItemOwner& nullOwnerFallback();
Node& nullNodeFallback();
NodeGraph& nullGraphFallback();
NodePin& nullPinFallback();

// The pointer when set, else the fallback (logged).
inline NodeItem& orNull(NodeItem* item) { return item != nullptr ? *item : nullItemFallback(); }
inline const NodeItem& orNull(const NodeItem* item) { return item != nullptr ? *item : nullItemFallback(); }
inline NodeItemOwner& orNull(NodeItemOwner* owner) { return owner != nullptr ? *owner : nullOwnerFallback(); }
inline Node& orNull(Node* node) { return node != nullptr ? *node : nullNodeFallback(); }
inline NodeGraph& orNull(NodeGraph* graph) { return graph != nullptr ? *graph : nullGraphFallback(); }
inline NodePin& orNull(NodePin* pin) { return pin != nullptr ? *pin : nullPinFallback(); }
inline const NodePin& orNull(const NodePin* pin) { return pin != nullptr ? *pin : nullPinFallback(); }

// "node '%s' (%s, #%u)" and its kin; items are named by their id. Null gives "NULL node" and so on.
std::string describeNode(const Node* node);
std::string describeGraph(const NodeGraph* graph);
std::string describeRootGraph(const RootNodeGraph* graph);
std::string describeItem(const NodeItem* item);
std::string describeItem(const NodeItem& item);
std::string describeOwner(const NodeItemOwner* owner);
std::string describeOwner(const NodeItemOwner& owner);
std::string describePin(const NodePin* pin);
// "node observer %s (%p)" and its kin, with the observer's run-time class name.
std::string describeNodeObserver(const NodeItemObserver& observer);
std::string describeTimeObserver(const TimeObserver& observer);
std::string describeSelectionObserver(const SelectionObserver& observer);

}  // namespace Veltra
