// ApiNode: the pin changes of every key (connecting, creating an internal node or graph, copying an item into
// a pin) and the list of the pins a node feeds.
#include <string>
#include <vector>

#include "ApiPinLookup.h"
#include "nodes/ItemRegistry.h"
#include "veltra/ApiNode.h"

namespace Veltra {

// Named apart from the other API sources, with which this one may share a unity translation unit.
namespace nodechanges {
namespace {

using pinlookup::IdKey;
using pinlookup::IndexKey;
using pinlookup::NameKey;

int levelFor(bool evaluate) { return evaluate ? 3 : 0; }

template <typename Key>
void connectTo(ApiNode* handle, const Key& key, ApiNode* source, bool evaluate, bool doChecks) {
    NodePin* pin = pinlookup::changedPin(handle, key);
    Node* from = modelNode(source);
    if (apiNodeSystem != 0) {
        if (pin != nullptr)
            logPrefixFmt("apiNodeSys", "connecting %s with %s", describeItem(from).c_str(), describePin(pin).c_str());
        else
            key.logMissing(handle);
    }
    // A missing pin is checked, and connected, as the null pin, which takes nothing.
    NodePin& target = pin != nullptr ? *pin : NullNodePin::instance();
    if ((apiForceConnectChecks != 0 || doChecks) && !target.canConnectTo(from, true)) {
        const char* reason = target.canConnectTo(from, false)
                                 ? "the connection would create a node cycle"
                                 : "they don't share the owner, have mismatching pin types or are already connected";
        logErrorFmt("could not connect %s with %s, because %s", describeItem(from).c_str(), describePin(pin).c_str(),
                    reason);
        return;
    }
    if (pin == nullptr) {
        if (from != nullptr) target.connectTo(from, 0);  // the model's refusal, nothing else
        return;
    }
    pin->connectTo(from, levelFor(evaluate));
}

bool refusedNodeType(NodeType type) {
    if (ItemRegistry::instance().canCreateNode(type)) return false;
    logErrorFmt("Cannot create node of type %s (%d), because it's internal to Veltra",
                TypeRegistry::instance().nodeTypeName(type), static_cast<int>(type));
    return true;
}

bool refusedGraphType(NodeGraphType type) {
    if (ItemRegistry::instance().canCreateGraph(type)) return false;
    logErrorFmt("Cannot create graph of type %s (%d), because it's internal to Veltra",
                TypeRegistry::instance().graphTypeName(type), static_cast<int>(type));
    return true;
}

// The trace after a creation in a pin: the new item, or why there is none.
template <typename Key>
void traceCreation(const ApiNode* handle, const Key& key, const NodePin* pin, const NodeItem* created,
                   const char* kind, const char* typeName) {
    if (apiNodeSystem == 0) return;
    if (pin == nullptr)
        key.logMissing(handle);
    else if (created == nullptr)
        logErrorFmt("could not create %s %s in %s", kind, typeName, describePin(pin).c_str());
    else
        logPrefixFmt("apiNodeSys", "created %s in %s", describeItem(created).c_str(), describePin(pin).c_str());
}

template <typename Key>
ApiNode* createNode(ApiNode* handle, const Key& key, NodeType type, bool configurePins, bool evaluate) {
    if (refusedNodeType(type)) return nullptr;
    NodePin* pin = pinlookup::changedPin(handle, key);
    Node* node = pin != nullptr ? pin->createNode(type, levelFor(evaluate), "", false, configurePins, {0, 0}) : nullptr;
    traceCreation(handle, key, pin, node, "node", TypeRegistry::instance().nodeTypeName(type));
    return node != nullptr ? apiHandle(node) : nullptr;
}

template <typename Key>
ApiNodeGraph* createGraph(ApiNode* handle, const Key& key, NodeGraphType type, bool evaluate) {
    if (refusedGraphType(type)) return nullptr;
    NodePin* pin = pinlookup::changedPin(handle, key);
    NodeGraph* graph = pin != nullptr ? pin->createGraph(type, levelFor(evaluate), "", false, {0, 0}) : nullptr;
    traceCreation(handle, key, pin, graph, "graph", TypeRegistry::instance().graphTypeName(type));
    return graph != nullptr ? apiHandle(graph) : nullptr;
}

template <typename Key>
ApiItem* copyFrom(ApiNode* handle, const Key& key, const ApiItem* item, bool evaluate) {
    NodePin* pin = pinlookup::changedPin(handle, key);
    NodeItem* source = const_cast<NodeItem*>(modelItem(item));
    if (source == nullptr) nullItemFallback();  // nothing to copy
    NodeItem* copy = pin != nullptr && source != nullptr ? pin->copyItem(source, 0, nullptr, false) : nullptr;
    if (apiNodeSystem != 0) {
        if (pin == nullptr) {
            key.logMissing(handle);
        } else if (copy == nullptr) {
            logErrorFmt("could not copy %s into %s", describeItem(source).c_str(), describePin(pin).c_str());
        } else {
            logPrefixFmt("apiNodeSys", "copied %s into %s", describeItem(source).c_str(), describePin(pin).c_str());
            logPrefixFmt("apiNodeSys", "copy is %s", describeItem(copy).c_str());
        }
    }
    if (evaluate) pinlookup::nodeOrNull(handle).evaluate(false, true);
    return copy != nullptr ? apiHandle(copy) : nullptr;
}

// The pin names destinationNodes hands out, one list per thread: they point into the pins.
thread_local std::vector<const char*> destinationPinNames;

}  // namespace
}  // namespace nodechanges

using namespace nodechanges;

void ApiNode::connectTo(PinId id, ApiNode* source, bool evaluate, bool doChecks) {
    nodechanges::connectTo(this, IdKey{id}, source, evaluate, doChecks);
}
void ApiNode::connectTo(const char* name, ApiNode* source, bool evaluate, bool doChecks) {
    nodechanges::connectTo(this, NameKey{name}, source, evaluate, doChecks);
}
void ApiNode::connectToIx(uint32_t index, ApiNode* source, bool evaluate, bool doChecks) {
    nodechanges::connectTo(this, IndexKey{index}, source, evaluate, doChecks);
}

ApiNode* ApiNode::createInternal(PinId id, NodeType type, bool configurePins, bool evaluate) {
    return createNode(this, IdKey{id}, type, configurePins, evaluate);
}
ApiNode* ApiNode::createInternal(const char* name, NodeType type, bool configurePins, bool evaluate) {
    return createNode(this, NameKey{name}, type, configurePins, evaluate);
}
ApiNode* ApiNode::createInternalIx(uint32_t index, NodeType type, bool configurePins, bool evaluate) {
    return createNode(this, IndexKey{index}, type, configurePins, evaluate);
}

ApiNodeGraph* ApiNode::createInternal(PinId id, NodeGraphType type, bool evaluate) {
    return createGraph(this, IdKey{id}, type, evaluate);
}
ApiNodeGraph* ApiNode::createInternal(const char* name, NodeGraphType type, bool evaluate) {
    return createGraph(this, NameKey{name}, type, evaluate);
}
ApiNodeGraph* ApiNode::createInternalIx(uint32_t index, NodeGraphType type, bool evaluate) {
    return createGraph(this, IndexKey{index}, type, evaluate);
}

ApiItem* ApiNode::copyFrom(PinId id, const ApiItem* item, bool evaluate) {
    return nodechanges::copyFrom(this, IdKey{id}, item, evaluate);
}
ApiItem* ApiNode::copyFrom(const char* name, const ApiItem* item, bool evaluate) {
    return nodechanges::copyFrom(this, NameKey{name}, item, evaluate);
}
ApiItem* ApiNode::copyFromIx(uint32_t index, const ApiItem* item, bool evaluate) {
    return nodechanges::copyFrom(this, IndexKey{index}, item, evaluate);
}

void ApiNode::destinationNodes(ApiNodeArray& nodes, const char**& pinNames) const {
    std::vector<const char*>& names = destinationPinNames;
    names.clear();
    const PinSet& destinations = pinlookup::nodeOrNull(this).destinations();
    ApiNode** block = nodes.init(destinations.size());
    for (NodePin* pin : destinations) {
        *block++ = apiHandle(&pin->node());
        names.push_back(pin->name());
    }
    pinNames = names.empty() ? nullptr : names.data();
}

}  // namespace Veltra
