/*
 * Keeps one input pin tied to the node that feeds it. Two fields carry the state: ownedItem_ is an
 * item that lives in the pin and dies with it, source_ is the node the pin reads. For an owned
 * node both point at the same item; for an owned graph source_ is one of its output linkers, or
 * null if none fits. Each source also lists the pin among its destinations, so the two sides have
 * to change together. Edits check the type, swap the input, announce the change, call
 * markChanged() and end in evaluateForLevel().
 */
#include "nodes/NodePin.h"

#include <algorithm>
#include <set>
#include <vector>

#include "ModelServices.h"
#include "foundation/Log.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// An int pin can start out logarithmic but never as a percentage; pins of other types start with
// no flags.
uint8_t initialFlags(const NodePinInfo& info) {
    uint8_t flags = 0;
    if (info.type == PT_FLOAT && info.floatInfo != nullptr) {
        if (info.floatInfo->defaultLog) flags |= NodePin::kLogarithmic;
        if (info.floatInfo->percentDisplay) flags |= NodePin::kPercentage;
    } else if (info.type == PT_INT && info.intInfo != nullptr && info.intInfo->defaultLog) {
        flags |= NodePin::kLogarithmic;
    }
    return flags;
}

// Compares addresses, so info has to be the very object held in the node's info set. An equal copy
// is not found and gives 0, the same as the first pin.
uint32_t staticPosition(const Node& node, const NodePinInfo& info) {
    const auto& infos = node.staticPins().infoSet().infos();
    const auto it = std::find(infos.begin(), infos.end(), &info);
    return it == infos.end() ? 0 : static_cast<uint32_t>(it - infos.begin());
}

// The owner of the graph that contains item.
const NodeItemOwner* ownerOfContainingGraph(const NodeItem& item) {
    // An item owned by a pin sits in no graph, so the null graph stands in and the caller needs no
    // check.
    NodeItemOwner& owner = orNull(item.owner());
    const NodeGraph& graph = owner.isPin() ? nullGraphFallback() : *owner.asGraph();
    return graph.owner();
}

// Where an item offered as a source lives: an output linker stands for its graph.
const NodeItemOwner* effectiveOwnerOfSource(const NodeItem& item) {
    if (item.isNode() && static_cast<const Node&>(item).isOutputLinker()) return ownerOfContainingGraph(item);
    return item.owner();
}

}  // namespace

// ---- construction

NodePin::NodePin(const NodePinInfo& info, Node& node, bool createDefault)
    : NodeItemOwner(true),
      info_(&info),
      node_(&node),
      isDynamic_(false),
      flags_(initialFlags(info)),
      position_(staticPosition(node, info)),
      name_(info.name),
      label_(info.label) {
    // info_, name_ and label_ refer to data held by info, which therefore has to outlive the pin.
    if (createDefault) createInitialInput();
}

// The position is the node's dynamic pin count at this moment, so the pin has to be constructed
// before the node counts it. The name text is not copied here; DynamicNodePin points the pin at
// its own string afterwards.
NodePin::NodePin(const NodePinInfo& info, Node& node, const char* nameText, bool createDefault)
    : NodeItemOwner(true),
      info_(&info),
      node_(&node),
      isDynamic_(true),
      flags_(initialFlags(info)),
      position_(node.dynPinCount()),
      name_(nameText),
      label_(nameText) {
    if (createDefault) createInitialInput();
}

// Takes over the input of oldPin for a new description of the same node. The low five flag bits
// carry over, while name, label and position come from the new info.
NodePin::NodePin(const NodePinInfo& info, NodePin& oldPin)
    : NodeItemOwner(true),
      info_(&info),
      node_(oldPin.node_),
      isDynamic_(false),
      labelFollowsNode_(oldPin.labelFollowsNode_),
      flags_(oldPin.flags_ & 0x1F),
      position_(staticPosition(*oldPin.node_, info)),
      name_(info.name),
      label_(info.label) {
    // Emptying the old pin leaves its destructor nothing to delete or disconnect.
    ownedItem_ = std::exchange(oldPin.ownedItem_, nullptr);
    if (ownedItem_ != nullptr) ownedItem_->owner_ = this;
    if (Node* source = std::exchange(oldPin.source_, nullptr)) {
        // The source lists its destinations by pin address, so the old address has to go before
        // the new one is entered.
        source->removeDestination(&oldPin);
        source_ = source;
        source->addDestination(this);
    }
}

// A pin without a real node refers to the null node, so node_ can be followed without a null
// check.
NodePin::NodePin(const NodePinInfo& info)
    : NodeItemOwner(true),
      info_(&info),
      node_(&NullNode::instance()),
      isDynamic_(false),
      name_(info.name),
      label_(info.label) {}

NodePin::~NodePin() { releaseInput(); }

// An owned item is destroyed along with its link; a source owned elsewhere is only disconnected.
void NodePin::releaseInput() {
    if (ownedItem_ != nullptr)
        dropOwnedItem();
    else
        leaveSource();
}

// Runs inside the constructors, so it sets the fields directly and raises no event, change mark or
// evaluation of its own. createDefaultInput() is the counterpart for a finished pin.
void NodePin::createInitialInput() {
    const NodeType type = info_->defaultNodeType;
    if (type == NT_UNKNOWN) return;
    const NodeInfo* nodeInfo = ItemRegistry::instance().nodeInfo(type);
    if (nodeInfo == nullptr || nodeInfo->outputType != info_->type || nodeInfo->creator == nullptr) {
        logError("Node type %d is either unknown or incompatible to %s", static_cast<int>(type),
                 describePin(this).c_str());
        return;
    }
    NodeItem* made = nodeInfo->creator(*nodeInfo, this, "", false, true, {0, 0});
    if (made == nullptr) return;
    ownedItem_ = made;
    source_ = &made->asNode();
    source_->addDestination(this);
}

// Both fields are cleared before the deletion is announced, so observers and the item's destructor
// find the pin already empty. The destination entry needs no removal, as the source goes away with
// the item.
void NodePin::dropOwnedItem() {
    NodeItem* item = std::exchange(ownedItem_, nullptr);
    source_ = nullptr;
    item->setBeingDeleted();
    events::itemDeleted(*item);
    delete item;
}

void NodePin::leaveSource() {
    if (source_ == nullptr) return;
    source_->removeDestination(this);
    source_ = nullptr;
}

// Does not leave an earlier source: callers do that first, or the old source would still list this
// pin. Null is allowed, as for a graph with no output of the pin's type.
void NodePin::joinSource(Node* source) {
    source_ = source;
    if (source_ != nullptr) source_->addDestination(this);
}

// Levels below 3 do nothing here, 3 evaluates the node, and 4 also sends the update notification.
void NodePin::evaluateForLevel(int level) {
    if (level >= 3) node_->evaluate(false, true);
    if (level == 4) events::notifyUpdate();
}

// ---- queries

const char* NodePin::label() const { return labelFollowsNode_ ? node_->name().c_str() : label_; }

// Dynamic pins are numbered after the static ones: with 5 static pins, entry 2 of the dynamic
// index gives 7. A pin that is not found gives 0.
uint32_t NodePin::index() const {
    if (!isDynamic_) {
        const auto position = node_->staticPins().infoSet().positionOf(info_->id);
        return position ? *position : 0;
    }
    const auto it = node_->dynamicPinIndex().find(name_);
    return it == node_->dynamicPinIndex().end() ? 0 : node_->staticPinCount() + it->second;
}

// Looks through graph borders: a linker only passes on what its own pin 0 receives, so the walk
// continues there until it meets a real node or an open end.
Node* NodePin::inputNode() const {
    Node* node = source_;
    while (node != nullptr && node->isLinker()) node = orNull(node->pinIx(0)).source_;
    return node;
}

// The result tells the caller whether the node needs evaluating. Linkers return true even with the
// flag cleared, so a change travels on through them.
bool NodePin::markChanged() {
    if (node_->info().evaluatesPins) {
        flags_ |= kChanged;
        node_->markPinsChanged();
    } else {
        flags_ &= static_cast<uint8_t>(~kChanged);
    }
    return changed() || node_->isLinker();
}

// Ignored in both directions when the info does not allow a logarithmic display.
void NodePin::setLogarithmic(bool on) {
    const bool allowed = (info_->type == PT_FLOAT && info_->floatInfo != nullptr && info_->floatInfo->allowLog) ||
                         (info_->type == PT_INT && info_->intInfo != nullptr && info_->intInfo->allowLog);
    if (!allowed) return;
    flags_ = static_cast<uint8_t>(on ? flags_ | kLogarithmic : flags_ & ~kLogarithmic);
}

void NodePin::setPercentage(bool on) {
    if (info_->type != PT_FLOAT || info_->floatInfo == nullptr || !info_->floatInfo->percentDisplay) return;
    flags_ = static_cast<uint8_t>(on ? flags_ | kPercentage : flags_ & ~kPercentage);
}

// 2 means the state was never set on this pin; 1 is locked and 0 is unlocked.
int NodePin::aspectLockState() const {
    if ((flags_ & kAspectLockSet) == 0) return 2;
    return (flags_ & kAspectLockOn) != 0 ? 1 : 0;
}

// Only bit 0 of state counts and the set bit goes on with each call, so aspectLockState()
// afterwards gives 0 or 1, never 2.
void NodePin::setAspectLockState(int state) {
    flags_ = static_cast<uint8_t>((flags_ & ~kAspectLockOn) | ((state & 1) != 0 ? kAspectLockOn : 0) | kAspectLockSet);
}

// Goes through createNode(), so events and evaluation follow. A pin that already has a source, or
// has no default type, is left alone and not evaluated.
NodeItem* NodePin::createDefaultInput(int level) {
    if (source_ != nullptr || info_->defaultNodeType == NT_UNKNOWN) return nullptr;
    return createNode(info_->defaultNodeType, level, "", false, true, {0, 0});
}

// An owned item is duplicated, since it can have one owner only; a source owned elsewhere is
// shared. An empty other pin leaves this one as it is.
void NodePin::copyInputFrom(const NodePin* other, int level) {
    const NodePin& from = orNull(other);
    if (from.ownedItem_ != nullptr)
        copyItem(from.ownedItem_, level, nullptr, false);
    else if (from.source_ != nullptr)
        connectTo(from.source_, level);
}

// Does not remove the pin from the source's destination list; that side is left to the caller.
void NodePin::clearSource(bool update) {
    source_ = nullptr;
    if (update && markChanged()) node_->evaluate(false, true);
}

// No event, change mark or evaluation follows, and ownedItem_ is not touched.
void NodePin::disconnectQuietly() { leaveSource(); }

// ---- connections

const NodeItemOwner* NodePin::effectiveOwnerOfNode() const {
    // An input linker is fed from outside its graph, so its pin counts as being where the graph
    // itself lives.
    if (node_->isInputLinker()) return ownerOfContainingGraph(*node_);
    return node_->owner();
}

// Null is accepted because connecting to null means disconnecting.
bool NodePin::canConnectTo(const NodeItem* item, bool checkCycles) const {
    if (item == nullptr) return true;
    // A graph feeds pins through its output linkers only.
    if (!item->isNode()) return false;
    const Node& source = static_cast<const Node&>(*item);
    const NodeItemOwner* itemOwner = effectiveOwnerOfSource(source);
    // The pin owns the node itself or the graph whose output linker this is. Such a source needs
    // no cycle check, but the current source is refused.
    if (itemOwner == this) return type() != PT_UNKNOWN && type() == source.outputType() && item != source_;
    const NodeItemOwner* pinOwner = effectiveOwnerOfNode();
    // Otherwise both ends have to live in the same container once linkers are replaced by their
    // graphs.
    if (type() == PT_UNKNOWN || type() != source.outputType() || itemOwner == nullptr || itemOwner != pinOwner)
        return false;
    // Both linkers of one graph resolve to the graph's own surroundings and so pass the owner
    // test, yet this link would feed the graph's output into its own input.
    if (source.isOutputLinker() && node_->isInputLinker() && source.owner() == node_->owner()) return false;
    return checkCycles ? !wouldCreateCycle(item) : true;
}

// Searches downstream from this pin's node: if item is reached, it already depends on the node.
// With A feeding B and B feeding C, offering C to a pin of A walks A, B, C and returns true.
bool NodePin::wouldCreateCycle(const NodeItem* item) const {
    if (item == node_) return true;
    std::vector<const Node*> stack{node_};
    std::set<const Node*, ItemIdLess> visited{node_};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node == item) return true;
        if (node->isInputLinker() && node->owner() != nullptr && !node->owner()->isPin()) {
            // A graph is a block: every output depends on every input.
            for (const Node* output : node->owner()->asGraph()->outputLinkers()) stack.push_back(output);
            continue;
        }
        for (const NodePin* pin : node->destinations())
            if (visited.insert(&pin->node()).second) stack.push_back(&pin->node());
    }
    return false;
}

void NodePin::connectTo(NodeItem* item, int level) {
    if (item != source_) {
        if (item != nullptr) {
            // Cycles are not tested here; callers that need the test call canConnectTo() with
            // checkCycles first.
            if (!canConnectTo(item, false)) {
                logError("Can't connect %s to %s", describeItem(item).c_str(), describePin(this).c_str());
                return;
            }
            Node* source = static_cast<Node*>(item);
            // Switching to another output of the graph this pin owns must not delete that graph.
            const bool keepOwned = ownedItem_ != nullptr && ownedItem_->isGraph() &&
                                   item->owner() == static_cast<NodeGraph*>(ownedItem_)->asOwner();
            if (ownedItem_ != nullptr && !keepOwned) {
                // The new source is joined before the owned item's deletion is announced, as a replacement by
                // createNode does: observers of the deletion see the pin as it ends up. The pin leaves the old
                // source first (an owned graph's output), whose deletion would otherwise clear the new one.
                NodeItem* old = std::exchange(ownedItem_, nullptr);
                leaveSource();
                joinSource(source);
                old->setBeingDeleted();
                events::itemDeleted(*old);
                delete old;
            } else {
                leaveSource();
                joinSource(source);
            }
            events::connectionChanged(*this, source);
        } else if (ownedItem_ != nullptr) {
            // This path announces the item's deletion instead of a connection change.
            dropOwnedItem();
        } else {
            leaveSource();
            events::connectionChanged(*this, nullptr);
        }
        markChanged();
    }
    evaluateForLevel(level);
}

// ---- owner operations

Node* NodePin::createNode(NodeType type, int level, const std::string& name, bool recordUndo, bool configurePins,
                          Vec2<float> position) {
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(type);
    if (info == nullptr || info->creator == nullptr || info->outputType != info_->type || info->isLinker) {
        logError("Node type %d is either unknown, a linker or incompatible to %s", static_cast<int>(type),
                 describePin(this).c_str());
        return nullptr;
    }
    // From here on each path has to close the transaction, by ending it on success or cancelling
    // it on failure.
    const bool transaction = recordUndo && undo::isRecording();
    if (transaction) {
        undo::beginTransaction();
        // Recorded while the old item is still whole and in place.
        if (ownedItem_ != nullptr) undo::recordItemDeletion(*ownedItem_);
    }
    NodeItem* old = ownedItem_;
    // The new node is made while the old item is still held, so a failure leaves the pin's input
    // as it was. With an old item present the creator is told not to fill the pins: they first
    // take over the old inputs, and only those still empty get defaults.
    NodeItem* made =
        info->creator(*info, this, name.c_str(), recordUndo, configurePins && old == nullptr, position);
    Node* node = made != nullptr && made->isNode() ? static_cast<Node*>(made) : nullptr;
    if (node != nullptr) {
        if (old != nullptr && configurePins) {
            node->copyInputsFrom(old);
            node->configureEmptyPins(3);
        }
        // Leave an owned graph's output linker too: deleting the graph cuts the pins its linkers feed.
        leaveSource();
        ownedItem_ = node;
        joinSource(node);
        if (old != nullptr) {
            // The selection moves over while both items exist.
            events::swapSelection(*old, *node);
            old->setBeingDeleted();
            events::itemDeleted(*old);
            delete old;
        }
        if (transaction) undo::recordItemCreation(*node);
        events::itemAdded(*node);
        markChanged();
        if (transaction) undo::endTransaction();
    } else {
        delete made;  // a creator that made something other than a node
        if (transaction) undo::cancelTransaction();
    }
    evaluateForLevel(level);
    return node;
}

NodeGraph* NodePin::createGraph(NodeGraphType type, int level, const std::string& name, bool recordUndo,
                                Vec2<float> position) {
    const NodeGraphInfo* info = ItemRegistry::instance().graphInfo(type);
    if (info == nullptr || info->creator == nullptr) {
        logError("Node graph type %d is unknown", static_cast<int>(type));
        return nullptr;
    }
    const bool transaction = recordUndo && undo::isRecording();
    if (transaction) {
        undo::beginTransaction();
        if (ownedItem_ != nullptr) undo::recordItemDeletion(*ownedItem_);
    }
    NodeItem* old = ownedItem_;
    NodeItem* made = info->creator(*info, this, name.c_str(), recordUndo, position);
    NodeGraph* graph = made != nullptr && made->isGraph() ? static_cast<NodeGraph*>(made) : nullptr;
    if (graph != nullptr) {
        leaveSource();  // as in createNode
        ownedItem_ = graph;
        // A graph without an output of this type is still owned; the pin then has no source.
        joinSource(graph->findFirstOutputNode(info_->type));
        if (transaction) undo::recordItemCreation(*graph);
        if (old != nullptr) {
            events::swapSelection(*old, *graph);
            old->setBeingDeleted();
            events::itemDeleted(*old);
            delete old;
        }
        events::itemAdded(*graph);
        markChanged();
        if (transaction) undo::endTransaction();
    } else {
        delete made;
        if (transaction) undo::cancelTransaction();
    }
    evaluateForLevel(level);
    return graph;
}

NodeItem* NodePin::copyItem(NodeItem* item, int level, CopyMap* copyMap, bool keepIds) {
    if (item == ownedItem_) {
        logError("Tried to copy %s twice into %s", describeItem(item).c_str(), describePin(this).c_str());
        return nullptr;
    }
    NodeItem& from = orNull(item);
    // Only nodes are rejected by type; a graph is copied even if none of its outputs fits.
    if (from.isNode() && static_cast<Node&>(from).outputType() != info_->type) return nullptr;

    // Copy first: the item may live inside the item this pin owns now.
    NodeItem* copy = nullptr;
    Node* source = nullptr;
    if (from.isNode()) {
        Node* node = static_cast<Node&>(from).copy(this, level, keepIds);
        copy = node;
        source = node;
    } else {
        const NodeGraph& graph = static_cast<NodeGraph&>(from);
        NodeGraph* graphCopy = NodeGraph::copyTo(graph, this, level, copyMap, keepIds);
        copy = graphCopy;
        if (graphCopy != nullptr) {
            // The copy should feed the pin through the same output as the original did. If the old
            // owner read the third linker, k is 2 and the copy's linker 2 is used; otherwise the
            // first output of the right type is.
            const NodePin* oldOwner = graph.owner() != nullptr ? graph.owner()->asPin() : nullptr;
            if (oldOwner != nullptr && oldOwner->type() == info_->type && oldOwner->source() != nullptr) {
                const auto& outputs = graph.outputLinkers();
                const auto it = std::find(outputs.begin(), outputs.end(), oldOwner->source());
                const auto k = static_cast<size_t>(it - outputs.begin());
                if (it != outputs.end() && k < graphCopy->outputLinkers().size())
                    source = graphCopy->outputLinkers()[k];
            }
            if (source == nullptr) source = graphCopy->findFirstOutputNode(info_->type);
        }
    }
    if (copy == nullptr) return nullptr;

    if (ownedItem_ != nullptr)
        dropOwnedItem();
    else
        leaveSource();
    ownedItem_ = copy;
    // The copy is evaluated before the pin joins it.
    if (level > 1) copy->evaluate(false, true);
    joinSource(source);
    // Only items already entered as keys by the caller get their copy recorded.
    if (copyMap != nullptr && item != nullptr)
        if (auto it = copyMap->find(item); it != copyMap->end()) it->second = copy;
    events::itemAdded(*copy);
    markChanged();
    evaluateForLevel(level);
    return copy;
}

// For a graph, its first output of the pin's type decides.
bool NodePin::canOwn(const NodeItem* item) const {
    if (item == nullptr) {
        logError("Can't copy null item.");
        return false;
    }
    const Node* node = item->isNode() ? static_cast<const Node*>(item)
                                      : static_cast<const NodeGraph*>(item)->findFirstOutputNode(info_->type);
    return node != nullptr && node->outputType() == info_->type;
}

// Only the owned item can be deleted this way; a source connected from elsewhere is refused with
// an error.
void NodePin::deleteItem(NodeItem* item, bool notifyUpdate) {
    if (item == nullptr || item != ownedItem_) {
        logError("Tried to delete %s, which %s does not own", describeItem(item).c_str(), describePin(this).c_str());
        return;
    }
    dropOwnedItem();
    if (markChanged()) node_->evaluate(false, true);
    if (notifyUpdate) events::notifyUpdate();
}

Node* NodePin::replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) {
    const NodeItem& old = orNull(item);
    // The name is copied because createNode() deletes the item the pin owns, which may be this
    // one, before it returns.
    const std::string name = old.name();
    return createNode(type, 3 + (notify ? 1 : 0), name, recordUndo, configurePins, old.position());
}

NodeGraph* NodePin::replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) {
    const NodeItem& old = orNull(item);
    const std::string name = old.name();
    return createGraph(type, 3 + (notify ? 1 : 0), name, recordUndo, old.position());
}

// ---- DynamicNodePin

DynamicNodePin::DynamicNodePin(const NodePinInfo& info, const std::string& pinName, Node& node, bool createDefault)
    : NodePin(info, node, pinName.c_str(), createDefault), ownName_(pinName) {
    // The base was built with the caller's text; from here on the pin refers to its own string.
    setNameText(ownName_.c_str());
}

// The input is released while ownName_ still exists, so observers of the deletion can read the
// pin's name. The base destructor then finds nothing left to release.
DynamicNodePin::~DynamicNodePin() { releaseInput(); }

void DynamicNodePin::rename(const std::string& name) {
    ownName_ = name;
    // The assignment may move the text, so the pointer is set again. The node's dynamic pin index,
    // where index() looks the name up, is not changed here.
    setNameText(ownName_.c_str());
}

}  // namespace Veltra
