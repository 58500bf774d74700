// ApiNode: creation, description, pin counts and the pin queries of every key.
#include "veltra/ApiNode.h"

#include "ApiDescriptionViews.h"
#include "ApiPinLookup.h"
#include "nodes/ItemRegistry.h"

namespace Veltra {

// Named apart from the other API sources, with which this one may share a unity translation unit.
namespace nodequeries {
namespace {

using pinlookup::IdKey;
using pinlookup::IndexKey;
using pinlookup::NameKey;

ApiNode* handleOf(Node* node) { return node != nullptr ? apiHandle(node) : nullptr; }
ApiItem* handleOf(NodeItem* item) { return item != nullptr ? apiHandle(item) : nullptr; }

template <typename Key>
bool hasPin(const ApiNode* handle, const Key& key) {
    return key.find(pinlookup::nodeOrNull(handle)) != nullptr;
}

template <typename Key>
bool findPin(const ApiNode* handle, const Key& key, uint32_t& index) {
    return key.findIndex(pinlookup::nodeOrNull(handle), index);
}

template <typename Key>
bool canConnectTo(const ApiNode* handle, const Key& key, const ApiNode* source, bool checkCycles) {
    return pinlookup::queriedPin(handle, key).canConnectTo(modelNode(source), checkCycles);
}

}  // namespace
}  // namespace nodequeries

using namespace nodequeries;

ApiNode* ApiNode::create(NodeType type, ApiNodeGraph& graph, bool configurePins) {
    if (!ItemRegistry::instance().canCreateNode(type)) {
        logErrorFmt("Cannot create node of type %s (%d), because it's internal to Veltra",
                    TypeRegistry::instance().nodeTypeName(type), static_cast<int>(type));
        return nullptr;
    }
    NodeGraph* owner = modelGraph(boundAddress(graph));
    if (owner == nullptr) {
        nullGraphFallback();
        return nullptr;
    }
    Node* node = owner->createNode(type, 3, "", false, configurePins, {0, 0});
    VELTRA_API_ACTION("created %s in %s", describeItem(node).c_str(), describeItem(owner).c_str());
    return handleOf(node);
}

const ApiNodeInfo* ApiNode::info() const { return asApiNodeInfo(&pinlookup::nodeOrNull(this).info()); }

NodeType ApiNode::type() const { return pinlookup::nodeOrNull(this).type(); }

void ApiNode::configureEmptyPins() {
    VELTRA_API_ACTION("configuring empty pins of %s", describeHandle(this).c_str());
    pinlookup::nodeOrNull(this).configureEmptyPins(3);
}

bool ApiNode::addDynamicPinForLoading(NodePinType type, const char* name) {
    VELTRA_API_ACTION("adding dynamic pin '%s' to %s", pinlookup::pinNameText(name), describeHandle(this).c_str());
    return pinlookup::nodeOrNull(this).addDynamicPinForLoading(type, logText(name)) != nullptr;
}

uint32_t ApiNode::pinCount() const { return pinlookup::nodeOrNull(this).pinCount(); }
uint32_t ApiNode::staticPinCount() const { return pinlookup::nodeOrNull(this).staticPinCount(); }
uint32_t ApiNode::dynPinCount() const { return pinlookup::nodeOrNull(this).dynPinCount(); }

bool ApiNode::hasPin(PinId id) const { return nodequeries::hasPin(this, IdKey{id}); }
bool ApiNode::hasPin(const char* name) const { return nodequeries::hasPin(this, NameKey{name}); }
bool ApiNode::hasPinIx(uint32_t index) const { return nodequeries::hasPin(this, IndexKey{index}); }
bool ApiNode::findPin(PinId id, uint32_t& index) const { return nodequeries::findPin(this, IdKey{id}, index); }
bool ApiNode::findPin(const char* name, uint32_t& index) const {
    return nodequeries::findPin(this, NameKey{name}, index);
}

// The queries: each the pin of its key (the null pin for a miss) and one of its facts.
#define VELTRA_API_PIN_QUERY(Result, Member, Key, Param, Fact)                              \
    Result ApiNode::Member(Param key) const {                                               \
        const NodePin& pin = pinlookup::queriedPin(this, Key{key});                         \
        return Fact;                                                                        \
    }

VELTRA_API_PIN_QUERY(PinId, pinId, NameKey, const char*, pin.id())
VELTRA_API_PIN_QUERY(PinId, pinIdIx, IndexKey, uint32_t, pin.id())
VELTRA_API_PIN_QUERY(const char*, pinName, IdKey, PinId, pin.name())
VELTRA_API_PIN_QUERY(const char*, pinNameIx, IndexKey, uint32_t, pin.name())

#define VELTRA_API_PIN_QUERIES(Result, Member, Fact)                        \
    VELTRA_API_PIN_QUERY(Result, Member, IdKey, PinId, Fact)                \
    VELTRA_API_PIN_QUERY(Result, Member, NameKey, const char*, Fact)        \
    VELTRA_API_PIN_QUERY(Result, Member##Ix, IndexKey, uint32_t, Fact)

VELTRA_API_PIN_QUERIES(const char*, pinLabel, pin.label())
VELTRA_API_PIN_QUERIES(NodePinType, pinType, pin.type())
VELTRA_API_PIN_QUERIES(const ApiNodePinInfo*, pinInfo, asApiNodePinInfo(pin.info()))
VELTRA_API_PIN_QUERIES(ApiNode*, connectedNode, handleOf(pin.source()))
VELTRA_API_PIN_QUERIES(ApiNode*, inputNode, handleOf(pin.inputNode()))
VELTRA_API_PIN_QUERIES(ApiItem*, ownedItem, handleOf(pin.ownedItem()))
#undef VELTRA_API_PIN_QUERIES
#undef VELTRA_API_PIN_QUERY

bool ApiNode::canConnectTo(PinId id, const ApiNode* source, bool checkCycles) const {
    return nodequeries::canConnectTo(this, IdKey{id}, source, checkCycles);
}
bool ApiNode::canConnectTo(const char* name, const ApiNode* source, bool checkCycles) const {
    return nodequeries::canConnectTo(this, NameKey{name}, source, checkCycles);
}
bool ApiNode::canConnectToIx(uint32_t index, const ApiNode* source, bool checkCycles) const {
    return nodequeries::canConnectTo(this, IndexKey{index}, source, checkCycles);
}

void ApiNode::storeToDb() {}

}  // namespace Veltra
