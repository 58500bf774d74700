// The undo history's record operations, which capture the model state before a change, and the application
// of each kind of action during undo and redo, which puts that state back and records the opposite change.
#include "app/ApplicationUndoHistory.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

// ---- pins

NodePin* ApplicationUndoHistory::findPin(Node* node, const PinIdentity& identity) {
    Node& target = orNull(node);
    // A non-zero id settles the search alone; the name is compared only for identities made from
    // dynamic pins.
    if (identity.pinId != 0) return target.pin(static_cast<PinId>(identity.pinId));
    for (uint32_t i = 0; i < target.staticPinCount(); ++i) {
        NodePin* pin = &target.staticPins()[i];
        if (pin->name() != nullptr && identity.pinName == pin->name()) return pin;
    }
    // Dynamic pins come second, so a static pin wins when both kinds carry the same name.
    for (DynamicNodePin* pin : target.dynamicPins())
        if (pin->name() != nullptr && identity.pinName == pin->name()) return pin;
    return nullptr;
}

// ---- held copies

void ApplicationUndoHistory::unloadHeldCopy(NodeItem& copy) {
    // Unloading recurses through everything the copy contains: the items of a graph, or the items
    // owned by a node's pins. Pins that merely link to another node are not followed.
    copy.unloadData();
    if (copy.isGraph()) {
        for (const auto& [item, index] : copy.asGraph().items()) unloadHeldCopy(*item);
    } else {
        Node& node = copy.asNode();
        for (uint32_t i = 0; i < node.pinCount(); ++i)
            if (NodePin* pin = node.pinIx(i); pin != nullptr && pin->ownedItem() != nullptr)
                unloadHeldCopy(*pin->ownedItem());
    }
}

NodeItem* ApplicationUndoHistory::makeHeldCopy(NodeItem& item) {
    // Without a holding graph, as after release(), there is no place for a copy. The action is
    // then recorded with a null copy, and replaying such a deletion restores nothing.
    if (!holdingGraph_) return nullptr;
    NodeItem* copy = holdingGraph_->copyItem(&item, 0, nullptr, true);
    if (copy != nullptr) unloadHeldCopy(*copy);
    return copy;
}

void ApplicationUndoHistory::collectConnections(DeletedNodeUndoAction& action, NodeItem& item) {
    auto add = [&](Node& source, NodePin& pin) {
        action.connections.push_back({source.id(), pin.node().id(), getPinIdentity(pin)});
        mapItem(&source);
        mapItem(&pin.node());
    };
    // A node is linked through its own pins and destinations. A graph is linked through its
    // linkers: the P_INPUT pins of the input linkers take what comes in, and the output linkers
    // feed what lies outside.
    std::vector<NodePin*> inputs;
    std::vector<Node*> feeders;
    if (item.isNode()) {
        Node& node = item.asNode();
        for (uint32_t i = 0; i < node.pinCount(); ++i) inputs.push_back(node.pinIx(i));
        feeders.push_back(&node);
    } else {
        NodeGraph& graph = item.asGraph();
        for (Node* linker : graph.inputLinkers())
            for (uint32_t i = 0; i < linker->pinCount(); ++i)
                if (NodePin* pin = linker->pinIx(i); pin != nullptr && pin->id() == P_INPUT) inputs.push_back(pin);
        feeders = graph.outputLinkers();
    }
    // Pins that own their item are left out, since they have no link to a separate node that would
    // have to be made again.
    for (NodePin* pin : inputs)
        if (pin != nullptr && pin->ownedItem() == nullptr && pin->source() != nullptr) add(*pin->source(), *pin);
    for (Node* feeder : feeders) {
        const std::vector<NodePin*> fed(feeder->destinations().begin(), feeder->destinations().end());
        for (NodePin* pin : fed) add(*feeder, *pin);
    }
}

void ApplicationUndoHistory::storeDeletedItem(DeletedNodeUndoAction& action, NodeItem& item) {
    NodeItemOwner* owner = item.owner();
    // An item owned by a pin gets no connection list, because copying it back into that pin
    // restores its one link. For other items the links are collected here, so this must run while
    // the item is still connected, before the caller deletes it.
    if (owner != nullptr && !owner->isPin()) collectConnections(action, item);
    action.heldCopy = makeHeldCopy(item);
    if (owner == nullptr) return;
    if (NodePin* pin = owner->asPin()) {
        action.ownerId = pin->node().id();
        action.owningPin = getPinIdentity(*pin);
    } else {
        action.ownerId = owner->ownerItem().id();
    }
    // Replay finds the owner only through the item map, so the owner is entered here along with
    // its stored id.
    mapItem(&owner->ownerItem());
}

void ApplicationUndoHistory::fillConnection(ConnectionUndoAction& action, NodePin& pin) {
    // An owned item is kept as a copy, because changing the connection may delete it. A linked
    // node goes on existing by itself, so its id and a map entry are enough.
    if (pin.ownedItem() != nullptr) {
        action.heldCopy = makeHeldCopy(*pin.ownedItem());
    } else if (pin.source() != nullptr) {
        action.sourceId = pin.source()->id();
        mapItem(pin.source());
    }
    mapItem(&pin.node());
}

// ---- record operations

void ApplicationUndoHistory::recordAttributeChange(NodeItem* item, AttributeId attribute, int direction) {
    if (!canRecord() || item == nullptr) return;
    // During a merged edit the group already holds this attribute's older value, which is the one
    // undo must bring back, so a newer value is not stored.
    if (mergeSkips(UNDO_ATTRIBUTE, item->id(), attribute)) return;
    mapItem(item);
    const std::vector<RefPtr<UndoAction>>& list = listOf(direction);
    const bool continuesRun =
        !list.empty() && list.back()->kind == UNDO_ATTRIBUTE && list.back()->itemId == item->id();
    // Lists are replayed from back to front, so the evaluation is put in before the attribute
    // entries to run after them. Changing two attributes of item 7 gives evaluate, first, second;
    // undo restores the second, then the first, and evaluates once. An entry of another kind or
    // item, or a new transaction's marker, starts a new run.
    if (!continuesRun) addAction(direction, makeRef<UndoAction>(UNDO_EVALUATE, item->id()));
    addAction(direction, makeRef<AttributeUndoAction>(*item, attribute));
}

void ApplicationUndoHistory::recordPositionChange(NodeItem* item, int direction) {
    if (!canRecord() || item == nullptr) return;
    if (mergeSkips(UNDO_POSITION, item->id(), A_UNKNOWN)) return;
    mapItem(item);
    RefPtr<FloatUndoAction> action = makeRef<FloatUndoAction>(UNDO_POSITION, *item);
    action->position = item->position();
    addAction(direction, action);
}

void ApplicationUndoHistory::recordTimeChange(RootNodeGraph* root, UndoRecordingMode mode, int direction) {
    // The caller names the mode its time change belongs to, and a change meant for another mode is
    // dropped. applyAction() passes the current mode, so its own call passes this test.
    if (!canRecord() || root == nullptr || mode != mode_) return;
    if (mergeSkips(UNDO_TIME, root->id(), A_UNKNOWN)) return;
    mapItem(root);
    RefPtr<FloatUndoAction> action = makeRef<FloatUndoAction>(UNDO_TIME, *root);
    action->time = root->attributes().time();
    addAction(direction, action);
}

void ApplicationUndoHistory::recordItemCreation(NodeItem* item, int direction) {
    if (!canRecord() || item == nullptr) return;
    mapItem(item);
    addAction(direction, makeRef<UndoAction>(UNDO_CREATED_ITEM, item->id()));
}

void ApplicationUndoHistory::recordItemDeletion(NodeItem* item, int direction) {
    if (!canRecord() || item == nullptr) return;
    RefPtr<DeletedNodeUndoAction> action = makeRef<DeletedNodeUndoAction>();
    // The item must still be in place and connected here, because its copy, links and owner are
    // read from it. Callers therefore record before they delete.
    storeDeletedItem(*action, *item);
    addAction(direction, action);
}

void ApplicationUndoHistory::recordConnectionChange(NodePin* pin, int direction) {
    if (!canRecord() || pin == nullptr) return;
    RefPtr<ConnectionUndoAction> action = makeRef<ConnectionUndoAction>(*pin);
    fillConnection(*action, *pin);
    addAction(direction, action);
}

void ApplicationUndoHistory::recordGrouping(NodeGraph* graph, int direction) {
    if (!canRecord() || graph == nullptr) return;
    mapItem(graph);
    addAction(direction, makeRef<UndoAction>(UNDO_GROUPED, graph->id()));
}

void ApplicationUndoHistory::recordUngrouping(const std::vector<NodeItem*>& items, NodeGraph* receivingGraph,
                                              int direction) {
    if (!canRecord() || receivingGraph == nullptr) return;
    RefPtr<UngroupedUndoAction> action = makeRef<UngroupedUndoAction>();
    // The action refers to the graph that received the items, not to the dissolved one; replay
    // calls groupItems() on it with the ids stored below.
    action->itemId = receivingGraph->id();
    mapItem(receivingGraph);
    for (NodeItem* item : items) {
        if (item == nullptr) continue;
        action->itemIds.push_back(item->id());
        mapItem(item);
    }
    addAction(direction, action);
}

void ApplicationUndoHistory::recordReplayConnectionChange(NodePin* pin) {
    // This applies only while an undo or redo has its transaction open; ordinary edits go through
    // recordConnectionChange().
    if ((mode_ != UNDO_MODE_UNDOING && mode_ != UNDO_MODE_REDOING) || transactions_.empty()) return;
    if (pin == nullptr || pin->source() == nullptr) return;
    std::vector<RefPtr<UndoAction>>& list = listOf(mode_);
    // addAction() overwrites a marker at the end of the list instead of growing it. An unchanged
    // size after recording therefore shows that the new entry took a nested marker's place, and
    // only then is it moved.
    const bool followsMarker = !list.empty() && list.back()->kind == UNDO_GROUP_MARKER;
    const size_t before = list.size();
    recordConnectionChange(pin, mode_);
    if (!followsMarker || list.empty() || list.size() > before) return;  // it did not replace the marker
    // Move the new entry to the front of its group, so that it is replayed last.
    const size_t added = list.size() - 1;
    size_t start = added;
    while (start > 0 && !list[start]->groupStart) --start;
    // The entry took over the marker that starts the group, so it is already the group's first.
    if (start == added) return;
    RefPtr<UndoAction> entry = list[added];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(added));
    // Replay stops after the entry that carries the group start, so the flag has to move to the
    // entry now in front. Left on the old one, it would split the group and leave the moved entry
    // for the next step.
    list[start]->groupStart = false;
    entry->groupStart = true;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(start), entry);
    // Open transactions store list indexes, which must follow the move. With start 4 and added 6,
    // position 6 becomes 4, while 4 and 5 become 5 and 6, so each still refers to the same entry.
    for (OpenTransaction& open : transactions_) {
        if (&listOf(open.direction) != &list) continue;
        if (open.position == added) open.position = start;
        else if (open.position >= start && open.position < added) ++open.position;
    }
}

// ---- replay of single actions

bool ApplicationUndoHistory::restoreDeletedItem(int direction, DeletedNodeUndoAction& action) {
    NodeItem* owner = findItem(action.ownerId);
    NodeItem* copy = action.heldCopy;
    NodeItem* restored = nullptr;
    if (owner != nullptr && copy != nullptr) {
        // An owner that is a node holds the item in one of its pins, found by the stored identity;
        // otherwise the item goes straight into the owning graph.
        if (owner->isNode()) {
            if (NodePin* pin = findPin(&owner->asNode(), action.owningPin))
                restored = pin->copyItem(copy, 3, nullptr, true);
        } else {
            restored = owner->asGraph().copyItem(copy, 3, nullptr, true);
        }
    }
    // The copy is used up whether or not restoring worked, so a failed restore leaves nothing
    // behind in the holding graph.
    deleteHeldCopy(action);
    if (restored == nullptr) return false;
    // This comes before the loop below, which looks up both ends of a link by id and finds only
    // items that are in the map.
    mapItem(restored);
    for (auto it = action.connections.rbegin(); it != action.connections.rend(); ++it) {
        NodeItem* source = findItem(it->sourceId);
        NodeItem* destination = findItem(it->destinationId);
        // A link whose other end is gone is skipped, and the remaining links are still made.
        if (source == nullptr || destination == nullptr || !destination->isNode()) continue;
        if (NodePin* pin = findPin(&destination->asNode(), it->pin)) pin->connectTo(source, 3);
    }
    action.connections.clear();
    recordItemCreation(restored, direction);
    return true;
}

void ApplicationUndoHistory::restoreConnection(int direction, ConnectionUndoAction& action, NodeItem& item) {
    NodePin* pin = findPin(item.isNode() ? &item.asNode() : nullptr, action.pin);
    if (pin == nullptr) return;
    // The present connection is recorded first, since both branches below replace it and the
    // opposite step needs it.
    recordConnectionChange(pin, direction);
    if (action.heldCopy != nullptr) {
        NodeItem* restored = pin->copyItem(action.heldCopy, 3, nullptr, true);
        mapItem(restored);
        deleteHeldCopy(action);
        return;
    }
    NodeItem* source = findItem(action.sourceId);
    // A source that is missing or is not a node turns into null, so the pin is not left on its
    // present source.
    pin->connectTo(source != nullptr && source->isNode() ? source : nullptr, 3);
}

bool ApplicationUndoHistory::applyAction(int direction, UndoAction& action) {
    NodeItem* item = nullptr;
    if (action.itemId != 0) {
        item = findItem(action.itemId);
        // A missing item fails this entry only; replay() goes on with the rest of the group. The
        // cases below use the item without a null test, so their actions must carry a non-zero
        // item id.
        if (item == nullptr) {
            logErrorFmt("Item for undo action missing");
            return false;
        }
    }
    switch (action.kind) {
    case UNDO_ATTRIBUTE: {
        auto& attributeAction = static_cast<AttributeUndoAction&>(action);
        const AttributeId id = attributeAction.attributeId();
        // Recording must precede the copy, or the opposite list would receive the value being
        // restored instead of the one being replaced.
        recordAttributeChange(item, id, direction);
        item->copyAttributeFrom(attributeAction.attribute, id, 0);
        return true;
    }
    case UNDO_EVALUATE:
        item->evaluate(false, true);
        // Evaluating alone does not count as a change in the result of replay().
        return false;
    case UNDO_DELETED_ITEM:
        return restoreDeletedItem(direction, static_cast<DeletedNodeUndoAction&>(action));
    case UNDO_CREATED_ITEM: {
        NodeItemOwner* owner = item->owner();
        if (owner == nullptr) return false;
        // Undoing a creation deletes the item, so its full state is stored first as a deletion.
        // Without recording, the costly copy is not made.
        if (canRecord()) {
            RefPtr<DeletedNodeUndoAction> deleted = makeRef<DeletedNodeUndoAction>();
            storeDeletedItem(*deleted, *item);
            addAction(direction, deleted);
        }
        owner->deleteItem(item, false);
        return true;
    }
    case UNDO_POSITION:
        recordPositionChange(item, direction);
        item->setPosition(static_cast<FloatUndoAction&>(action).position);
        return true;
    case UNDO_CONNECTION:
        restoreConnection(direction, static_cast<ConnectionUndoAction&>(action), *item);
        return true;
    case UNDO_TIME: {
        auto* root = dynamic_cast<RootNodeGraph*>(item);
        if (root == nullptr) return false;
        recordTimeChange(root, static_cast<UndoRecordingMode>(mode_), direction);
        root->updateTime(static_cast<FloatUndoAction&>(action).time, false);
        return true;
    }
    case UNDO_GROUPED: {
        if (!item->isGraph() || item->owner() == nullptr || item->owner()->isPin()) return false;
        NodeGraph* parent = item->owner()->asGraph();
        std::vector<NodeItem*> copies;
        parent->ungroup(&item->asGraph(), false, false, &copies);
        // The items are known only once ungroup() has filled the list, so this record follows the
        // change instead of preceding it.
        recordUngrouping(copies, parent, direction);
        return true;
    }
    case UNDO_UNGROUPED: {
        if (!item->isGraph()) return false;
        std::vector<NodeItem*> items;
        // Items that no longer exist are passed over, and the group is formed from those still
        // found.
        for (uint32_t id : static_cast<UngroupedUndoAction&>(action).itemIds)
            if (NodeItem* grouped = findItem(id)) items.push_back(grouped);
        ChangeManager* changes = AppServices::changeManager();
        if (changes != nullptr) changes->clearSelection();
        NodeGraph* graph = item->asGraph().groupItems(items, false);
        if (graph == nullptr) return false;
        recordGrouping(graph, direction);
        if (changes != nullptr) changes->selectItem(graph, false, false);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace Veltra
