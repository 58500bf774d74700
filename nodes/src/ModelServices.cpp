/*
 * Connects the node model to the change manager and the undo history. NodeItemModel answers the
 * change manager's questions about items, pins and owners, and a static initialiser registers its
 * one instance as the standard model. The functions in events and undo each fetch their service
 * from its slot at the moment of the call and forward to it, or do nothing when the slot is null.
 * The model code can therefore call them without checking whether an application has installed
 * anything.
 */
#include "ModelServices.h"

#include "nodes/ChangeManager.h"
#include "nodes/ModelServiceSlots.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"
#include "nodes/UndoHistory.h"

namespace Veltra {

namespace {

// How the change manager sees the node model's items.
class NodeItemModel : public ChangeItemModel {
public:
    uint32_t itemId(NodeItem* item) const override { return item->id(); }
    // Root graphs have no owner: their own ITEM_DELETE carries none.
    NodeItemOwner* owner(NodeItem* item) const override {
        // Only a graph without an owner yields nullptr. An ownerless node goes through orNull
        // instead, so the caller receives a fallback owner for it.
        if (item->owner() == nullptr && item->isGraph()) return nullptr;
        return &orNull(item->owner());
    }
    NodePin* ownerPin(NodeItemOwner* owner) const override { return owner != nullptr ? owner->asPin() : nullptr; }
    // orNull comes before the dereference, so a null owner is answered by the fallback owner's
    // item.
    NodeItem* ownerItem(NodeItemOwner* owner) const override { return &orNull(owner).ownerItem(); }
    NodeItem* linkerGraph(NodeItem* linker) const override {
        // A linker belongs to a graph, so an owner that is missing or is a pin gives the fallback
        // graph rather than nullptr.
        NodeItemOwner* owner = linker->owner();
        if (owner != nullptr && !owner->isPin()) return static_cast<NodeItem*>(owner->asGraph());
        return static_cast<NodeItem*>(&nullGraphFallback());
    }
    NodeItem* asNode(NodeItem* item) const override {
        if (item != nullptr && item->isNode()) return item;
        return static_cast<NodeItem*>(&nullNodeFallback());
    }
    NodeItem* nullItem() const override { return &nullItemFallback(); }

    bool isNode(NodeItem* item) const override { return item->isNode(); }
    // node() gives nullptr for a null item and for a graph, so both answer false here.
    bool isLinker(NodeItem* item) const override { return node(item) != nullptr && node(item)->isLinker(); }
    bool isOutputLinker(NodeItem* item) const override {
        return node(item) != nullptr && node(item)->isOutputLinker();
    }

    void destinations(NodeItem* item, std::vector<NodePin*>& pins) const override {
        // Pins are appended to what the vector already holds; a graph or a null item adds none.
        if (Node* n = node(item))
            for (NodePin* pin : n->destinations()) pins.push_back(pin);
    }
    void outputLinkers(NodeItem* item, std::vector<NodeItem*>& linkers) const override {
        NodeItem* graph = item;
        if (!graph->isGraph()) return;
        for (Node* linker : static_cast<NodeGraph*>(graph)->outputLinkers())
            linkers.push_back((static_cast<NodeItem*>(linker)));
    }
    void pins(NodeItem* item, std::vector<NodePin*>& pins) const override {
        if (Node* n = node(item))
            for (uint32_t i = 0; i < n->pinCount(); ++i) pins.push_back((n->pinIx(i)));
    }
    NodePin* firstPin(NodeItem* item) const override {
        Node* n = node(item);
        // Graphs and nodes without pins give the fallback pin, so callers get an object to work
        // with instead of nullptr.
        if (n == nullptr || n->pinCount() == 0) return &nullPinFallback();
        return (n->pinIx(0));
    }

    NodeItem* pinNode(NodePin* pin) const override {
        return static_cast<NodeItem*>(&pin->node());
    }
    NodeItem* pinSource(NodePin* pin) const override {
        return static_cast<NodeItem*>(pin->source());
    }
    uint32_t pinIndex(NodePin* pin) const override { return pin->index(); }

private:
    // The isNode() test must come before the static_cast, because a graph is a NodeItem too and
    // the cast itself checks nothing.
    static Node* node(NodeItem* item) {
        NodeItem* it = item;
        return it != nullptr && it->isNode() ? static_cast<Node*>(it) : nullptr;
    }
};

const NodeItemModel itemModel;
// The comma expression exists for its side effect: initialising this constant registers the model.
// itemModel is defined above it, and objects in one file are initialised in order, so it is ready
// by then.
const bool installed = (ChangeItemModel::setStandard(&itemModel), true);

// The slot is read anew for each event, so installing or removing a manager takes effect from the
// next event on.
ChangeManager* changes() { return ModelServiceSlots::changeManager(); }

NodeItem* h(NodeItem& item) { return &item; }

}  // namespace

namespace events {

void itemAdded(NodeItem& item) {
    if (ChangeManager* c = changes()) c->sendItemAdded(h(item));
}
// The item is passed by address, so this has to be called before the item is deleted, as
// NodeGraph::deleteItem does.
void itemDeleted(NodeItem& item) {
    if (ChangeManager* c = changes()) c->sendItemDeleted(h(item));
}
void connectionChanged(NodePin& pin, NodeItem* newSource) {
    if (ChangeManager* c = changes()) c->sendConnectionChanged(&pin, newSource);
}
void pinsChanged(Node& node) {
    if (ChangeManager* c = changes()) c->sendPinsChanged(h(node));
}
void valueChanged(NodeItem& item) {
    if (ChangeManager* c = changes()) c->sendValueChanged(h(item));
}
void nameChanged(NodeItem& item) {
    if (ChangeManager* c = changes()) c->sendNameChanged(h(item));
}
void moved(NodeItem& item) {
    if (ChangeManager* c = changes()) c->sendMoved(h(item));
}
void linkerOrderChanged(Node& linker) {
    if (ChangeManager* c = changes()) c->sendLinkerOrderChanged(h(linker));
}
void notifyUpdate() {
    if (ChangeManager* c = changes()) c->notifyUpdate();
}
void swapSelection(NodeItem& oldItem, NodeItem& newItem) {
    if (ChangeManager* c = changes()) c->swapSelection(h(oldItem), h(newItem));
}
void selectItems(const std::vector<NodeItem*>& items) {
    if (ChangeManager* c = changes()) c->setSelection(items, {}, false, false);
}
void animationIntervalChanged(RootNodeGraph& root) {
    if (ChangeManager* c = changes()) c->notifyTimeChanged({TimeChangeEvent::INTERVAL_CHANGED, &root});
}
void timeChanged(RootNodeGraph& root) {
    if (ChangeManager* c = changes()) c->notifyTimeChanged({TimeChangeEvent::TIME_CHANGED, &root});
}

}  // namespace events

namespace undo {

// Without an installed history this reports false, the same answer as a history that is not
// recording.
bool isRecording() {
    UndoHistory* history = ModelServiceSlots::undoHistory();
    return history != nullptr && history->isRecording();
}
void beginTransaction() {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->beginTransaction(0);
}
void endTransaction() {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->endTransaction(0);
}
void cancelTransaction() {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->cancelTransaction();
}
void recordItemCreation(NodeItem& item) {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->recordItemCreation(h(item), 0);
}
// Recorded while the item still exists; the replace methods in NodeGraph call this before they cut
// its connections and delete it.
void recordItemDeletion(NodeItem& item) {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->recordItemDeletion(h(item), 0);
}
void updateItemEntry(NodeItem& item) {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->updateItemEntry(h(item));
}
void removeItemEntry(NodeItem& item) {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->removeItemEntry(h(item));
}
void recordReplayConnectionChange(NodePin& pin) {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->recordReplayConnectionChange(&pin);
}
void recordTimeChange(RootNodeGraph& root) {
    if (UndoHistory* history = ModelServiceSlots::undoHistory()) history->recordTimeChange(&root, UNDO_MODE_RECORDING);
}

}  // namespace undo

}  // namespace Veltra
