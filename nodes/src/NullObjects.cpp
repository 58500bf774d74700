#include "nodes/NullObjects.h"

#include <cstdio>
#include <typeinfo>

#include "foundation/Log.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

const NodeInfo& nullNodeInfo() {
    // Built on the first call, from within the NullNode constructor, so it is complete before the
    // node and destroyed after it.
    static const NodeInfo info(NT_UNKNOWN, PT_UNKNOWN, "", "", 26, 0, nullptr, nullptr, 0, nullptr, 0);
    return info;
}

const NodeGraphInfo& nullGraphInfo() {
    static const NodeGraphInfo info(GT_UNKNOWN, PT_UNKNOWN, "", "", 26, 0, nullptr, nullptr, 0);
    return info;
}

}  // namespace

const NodePinInfo& nullNodePinInfo() {
    static const NodePinInfo info(P_UNKNOWN, PT_UNKNOWN, "", "Fallback pin in case someone tries to access a null pin",
                                  "", NT_UNKNOWN, 0, NodePinInfo::kNeverDropped);
    return info;
}

// ---- fallback objects

NullNode::NullNode() : Node(nullNodeInfo()) {}

NullNode& NullNode::instance() {
    static NullNode node;
    return node;
}

NullNodeGraph::NullNodeGraph() : NodeGraph(nullGraphInfo(), "", 0) {}

NullNodeGraph::~NullNodeGraph() {
    // This body runs before the base destructor, so the items are dropped from the graph before
    // NodeGraph is torn down.
    if (!items().empty()) logErrorFmt("Null node graph owned some items. Leaking them to avoid crashes.");
    forgetItems();
}

NullNodeGraph& NullNodeGraph::instance() {
    static NullNodeGraph graph;
    return graph;
}

NullNodePin::NullNodePin() : NodePin(nullNodePinInfo()) {}

NullNodePin::~NullNodePin() {
    if (ownedItem() != nullptr) {
        logErrorFmt("Null node pin owned some item. Leaking it to avoid crashes.");
        forgetInput();
    }
    if (Node* node = source()) {
        logErrorFmt("Null node pin was connected to some item. Disconnecting from it without sending events");
        // The source node counts this pin among its destinations, so the pin is removed there
        // before it forgets its source.
        node->removeDestination(this);
        forgetInput();
    }
}

NullNodePin& NullNodePin::instance() {
    static NullNodePin pin;
    return pin;
}

NodeItem& nullItemFallback() {
    // A null item could have been a node or a graph; the null node answers for both.
    logError("Tried to access null item");
    return NullNode::instance();
}

NodeItemOwner& nullOwnerFallback() {
    logError("Tried to access null item owner");
    return *NullNodeGraph::instance().asOwner();
}

Node& nullNodeFallback() {
    logError("Tried to access null node");
    return NullNode::instance();
}

NodeGraph& nullGraphFallback() {
    logError("Tried to access null node graph");
    return NullNodeGraph::instance();
}

NodePin& nullPinFallback() {
    logError("Tried to access null node pin");
    return NullNodePin::instance();
}

// ---- descriptions

namespace {

template <size_t Size, typename... Args>
std::string format(const char* pattern, Args... args) {
    // Size counts the terminator, so format<512> yields at most 511 characters; snprintf cuts
    // longer text instead of overrunning the buffer.
    char buffer[Size];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

}  // namespace

std::string describeNode(const Node* node) {
    if (node == nullptr) return "NULL node";
    return format<512>("node '%s' (%s, id %u)", node->name().c_str(), TypeRegistry::instance().itemTypeName(node),
                       node->id());
}

std::string describeGraph(const NodeGraph* graph) {
    if (graph == nullptr) return "NULL graph";
    return format<512>("graph '%s' (%s, id %u)", graph->name().c_str(), TypeRegistry::instance().itemTypeName(graph),
                       graph->id());
}

std::string describeRootGraph(const RootNodeGraph* graph) {
    if (graph == nullptr) return "NULL root graph";
    return format<512>("root graph '%s' (%s, id %u)", graph->name().c_str(),
                       TypeRegistry::instance().itemTypeName(graph), graph->id());
}

std::string describeItem(const NodeItem& item) {
    // isNode picks the cast, so it must agree with the object's real type.
    if (item.isNode()) return describeNode(static_cast<const Node*>(&item));
    return describeGraph(static_cast<const NodeGraph*>(&item));
}

std::string describeItem(const NodeItem* item) { return item == nullptr ? "NULL item" : describeItem(*item); }

std::string describeOwner(const NodeItemOwner& owner) {
    if (owner.isPin()) return describePin(owner.asPin());
    return describeGraph(owner.asGraph());
}

std::string describeOwner(const NodeItemOwner* owner) {
    return owner == nullptr ? "NULL owner" : describeOwner(*owner);
}

std::string describePin(const NodePin* pin) {
    if (pin == nullptr) return "NULL pin";
    const TypeRegistry& names = TypeRegistry::instance();
    // Kept in a local so that c_str() stays valid in both calls below. It is already limited to
    // 511 characters, which leaves room in the 1024 for the pin's own texts.
    const std::string node = describeNode(&pin->node());
    if (pin->isDynamic())
        return format<1024>("dynamic pin '%s' (type %s) of %s", pin->name(), names.pinTypeName(pin->type()),
                            node.c_str());
    return format<1024>("static pin '%s' (%s, type %s) of %s", pin->name(), names.pinIdName(pin->id()),
                        names.pinTypeName(pin->type()), node.c_str());
}

std::string describeNodeObserver(const NodeItemObserver& observer) {
    // The spelling of a typeid name depends on the implementation; the address tells two observers
    // of one type apart.
    return format<512>("node observer %s (%p)", typeid(observer).name(), static_cast<const void*>(&observer));
}

std::string describeTimeObserver(const TimeObserver& observer) {
    return format<512>("time observer %s (%p)", typeid(observer).name(), static_cast<const void*>(&observer));
}

std::string describeSelectionObserver(const SelectionObserver& observer) {
    return format<512>("selection observer %s (%p)", typeid(observer).name(), static_cast<const void*>(&observer));
}

}  // namespace Veltra
