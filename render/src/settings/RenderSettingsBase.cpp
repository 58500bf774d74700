// The record-independent half of the render settings framework: following an item through its linkers,
// observing the pins read, and the private graph that gives node-defaulted settings their defaults.
#include "render/settings/RenderSettings.h"

#include "services/AppServices.h"
#include "nodes/AttributeInfo.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "ChangeTests.h"

namespace Veltra {

namespace {

using changetests::kLinkerMask;
using changetests::kNodeMask;

// Without a change manager nothing can be observed, but the chain is still followed to its node.
NodeItem* followLinkers(NodeItem* item) {
    const ChangeItemModel& model = ChangeItemModel::standard();
    while (item != nullptr && model.isLinker(item)) item = model.pinSource(model.firstPin(item));
    return item;
}

// Returns the item at the end of the linker chain, and registers the observer on the way with one
// mask for nodes and another for linkers. A null result means that the chain led to nothing.
NodeItem* observeChain(NodeItem* start, NodeItemObserver* observer) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) return followLinkers(start);
    NodeItem* last = nullptr;
    changes->observeThroughLinkers(start, last, observer, kNodeMask, nullptr, observer, kLinkerMask, nullptr);
    return last;
}

NodeItem* pinInputItem(const NodePin& pin) {
    // An item owned by the pin wins over a connected source.
    return pin.ownedItem() != nullptr ? pin.ownedItem() : static_cast<NodeItem*>(pin.source());
}

}  // namespace

// The change manager is told to drop this observer before the object goes, or later events could
// reach a destroyed object.
RenderSettingsBase::~RenderSettingsBase() { stopObservingAll(); }

void RenderSettingsBase::setSourceItem(NodeItem* item) {
    // Setting the same item again costs nothing once a stamp is set. While the stamp is still 0
    // even an unchanged item, null included, marks the object dirty.
    if (item == sourceItem_ && stamp_ != 0) return;
    sourceItem_ = item;
    dirty_ = true;
}

// Drops pointers to deleted items at once, since they would dangle before the next resolve. When
// the source item goes, node_ is cleared too, because it was reached through that item. Every
// event, deletion or not, leaves the object dirty.
void RenderSettingsBase::onNodeItemChange(const ChangeEvent& event, void*) {
    if (event.type == ITEM_DELETE) {
        if (event.item == static_cast<NodeItem*>(node_)) node_ = nullptr;
        if (event.item == sourceItem_) {
            sourceItem_ = nullptr;
            node_ = nullptr;
        }
    }
    dirty_ = true;
}

void RenderSettingsBase::stopObservingAll() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void RenderSettingsBase::resolveFollowedItem() {
    // Old observations go first, so that items no longer on the chain stop marking this object
    // dirty. This also drops those made by inputPin, which come back as the pins are read again.
    stopObservingAll();
    NodeItem* reached = sourceItem_ != nullptr ? observeChain(sourceItem_, this) : nullptr;
    // A chain can also end at a graph, which has no pins to read.
    node_ = reached != nullptr && reached->isNode() ? static_cast<Node*>(reached) : nullptr;
}

// Finds the pin and observes whatever feeds it, so that reading a value also subscribes to its
// later changes. The result is null when the node has no such pin; each typed reader then returns
// false or zero.
NodePin* RenderSettingsBase::inputPin(PinId id) {
    NodePin* pin = orNull(node_).pin(id);
    NodeItem* input = pinInputItem(pin != nullptr ? *pin : nullPinFallback());
    if (input != nullptr) observeChain(input, this);
    return pin;
}

bool RenderSettingsBase::readBool(PinId id) {
    NodePin* pin = inputPin(id);
    if (pin == nullptr) {
        nullPinFallback();
        return false;
    }
    return pin->getBool();
}

int32_t RenderSettingsBase::readInt(PinId id) {
    NodePin* pin = inputPin(id);
    if (pin == nullptr) {
        nullPinFallback();
        return 0;
    }
    return pin->getInt();
}

float RenderSettingsBase::readFloat(PinId id) {
    NodePin* pin = inputPin(id);
    if (pin == nullptr) {
        nullPinFallback();
        return 0.0f;
    }
    return pin->getFloat();
}

Vec2<float> RenderSettingsBase::readFloat2(PinId id) {
    NodePin* pin = inputPin(id);
    if (pin == nullptr) {
        nullPinFallback();
        return {0, 0};
    }
    return pin->getFloat2();
}

Vec3<float> RenderSettingsBase::readFloat3(PinId id) {
    NodePin* pin = inputPin(id);
    if (pin == nullptr) {
        nullPinFallback();
        return {0, 0, 0};
    }
    return pin->getFloat3();
}

Vec2<int> RenderSettingsBase::readInt2(PinId id) {
    NodePin* pin = inputPin(id);
    if (pin == nullptr) {
        nullPinFallback();
        return {0, 0};
    }
    return pin->getInt2();
}

// The caller receives the new graph through the reference and must keep it as long as the node is
// used, then pass it to destroyScratch.
Node* RenderSettingsBase::createScratchNode(NodeType type, RootNodeGraph*& graph) {
    graph = new RootNodeGraph(standardGraphInfo(), "", kCurrentSceneVersion);
    return graph->createNode(type, 0, "", false, true, {0, 0});
}

void RenderSettingsBase::destroyScratch(RootNodeGraph* graph) {
    // Observation ends before the graph is deleted, so this object isn't notified about items that
    // are being torn down.
    stopObservingAll();
    delete graph;
}

}  // namespace Veltra
