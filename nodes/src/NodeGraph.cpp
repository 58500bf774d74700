/*
 * Implements graphs as owners of nodes and nested graphs. items_ maps each owned item to its index
 * in the input or output linker list, or to kNoLinkerIndex, and the lists are kept by horizontal
 * position as linkers are added or moved. Creating, replacing and deleting keep map, lists, undo
 * history and change events in step. Copying runs in passes: copy all items, connect the copies
 * with each other, then evaluate them in order of dependency. The level argument says how far to
 * go, from no evaluation up to a final update notification at 4.
 */
#include "nodes/NodeGraph.h"

#include <algorithm>

#include "ModelServices.h"
#include "foundation/Log.h"
#include "nodes/IconSet.h"
#include "nodes/ItemRegistry.h"
#include "nodes/ModelServiceSlots.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

NodeItem* createStandardGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool,
                              Vec2<float> position) {
    // A null name becomes an empty one, which the constructor then replaces by the info's default
    // name.
    return new NodeGraph(info, owner, name != nullptr ? name : "", position);
}

const NodeGraphInfo standardGraph(GT_STANDARD, PT_UNKNOWN, "|Node graph", "Node graph", 103, 0, createStandardGraph,
                                  nullptr, 0);

// The item a node's input stands for: an output linker stands for the graph that owns it.
const NodeItem* inputItem(const Node& source) {
    // Without this mapping a node fed by a nested graph would depend on a linker that is not among
    // its own graph's items.
    if (source.isOutputLinker() && source.owner() != nullptr && !source.owner()->isPin())
        return source.owner()->asGraph();
    return &source;
}

}  // namespace

const NodeGraphInfo& standardGraphInfo() { return standardGraph; }

NodeGraph::NodeGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : NodeItem(false, owner, name.empty() ? std::string(info.defaultName) : name, info.attributeInfos, 0, position),
      NodeItemOwner(false),
      info_(&info) {}

NodeGraph::NodeGraph(const NodeGraphInfo& info, const std::string& name, uint32_t version)
    : NodeItem(false, info.attributeInfos, name, version, 0), NodeItemOwner(false), info_(&info) {}

// Deletes the owned items and sends their delete events, but no final update notification.
NodeGraph::~NodeGraph() { clear(false); }

const juce::Image* NodeGraph::icon() const { return iconImage(info_->iconId); }

// The cast is needed just for the key type. The map orders by item id, so the item must still be
// alive when it is looked up.
bool NodeGraph::owns(const NodeItem* item) const {
    return item != nullptr && items_.count(const_cast<NodeItem*>(item)) != 0;
}

// Drops the pointers without deleting the items; clear() collects them beforehand.
void NodeGraph::forgetItems() {
    items_.clear();
    inputLinkers_.clear();
    outputLinkers_.clear();
}

// ---- linkers

std::vector<Node*>& NodeGraph::linkerList(const Node& linker) {
    // A linker that is not an output linker is taken as an input linker, so callers must pass
    // linkers only.
    return linker.isOutputLinker() ? outputLinkers_ : inputLinkers_;
}

// Brings the stored indices back in line with the list from the given position on. Linkers not yet
// in items_ are skipped.
void NodeGraph::renumberLinkers(std::vector<Node*>& list, size_t from) {
    for (size_t k = from; k < list.size(); ++k)
        if (auto it = items_.find(list[k]); it != items_.end()) it->second = k;
}

// Inserts by x and returns the index. The comparison is strict, so with linkers at 10, 20 and 30 a
// new one at 20 gets index 1, ahead of the existing 20.
uint64_t NodeGraph::insertLinker(Node* linker) {
    std::vector<Node*>& list = linkerList(*linker);
    size_t i = 0;
    while (i < list.size() && list[i]->position().x < linker->position().x) ++i;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), linker);
    // Starts behind the new linker, whose own index insertItem stores from the return value.
    renumberLinkers(list, i + 1);
    return i;
}

// The linkers behind the removed one move up by one place, so their indices are rewritten from
// there.
void NodeGraph::removeLinker(Node* linker) {
    std::vector<Node*>& list = linkerList(*linker);
    const auto it = std::find(list.begin(), list.end(), linker);
    if (it == list.end()) return;
    const auto k = static_cast<size_t>(it - list.begin());
    list.erase(it);
    renumberLinkers(list, k);
}

// Puts a linker in its place after its x has changed. With A, B, C, moving A past C gives k = 0
// and i = 2, so indices are rewritten from 0 and the event is sent.
void NodeGraph::updateLinkerOrder(Node* linker) {
    const auto entry = items_.find(linker);
    if (entry == items_.end() || entry->second == kNoLinkerIndex) return;
    std::vector<Node*>& list = linkerList(*linker);
    const auto old = std::find(list.begin(), list.end(), linker);
    if (old == list.end()) return;
    const auto k = static_cast<size_t>(old - list.begin());
    // The linker is taken out before its place is searched, so i and k are both counted without it
    // and can be compared directly.
    list.erase(old);
    size_t i = 0;
    while (i < list.size() && list[i]->position().x < linker->position().x) ++i;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), linker);
    if (i == k) return;
    renumberLinkers(list, std::min(i, k));
    events::linkerOrderChanged(*linker);
}

// Enters an item in the map, and a linker in its list first, because the map stores the list
// index.
void NodeGraph::insertItem(NodeItem* item) {
    uint64_t index = kNoLinkerIndex;
    if (item->isNode() && static_cast<Node*>(item)->isLinker()) index = insertLinker(static_cast<Node*>(item));
    items_[item] = index;
}

// ---- owner operations

Node* NodeGraph::createNode(NodeType type, int level, const std::string& name, bool recordUndo, bool configurePins,
                            Vec2<float> position) {
    // An unknown type or one without a creator is logged and gives nullptr, with the graph
    // unchanged.
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(type);
    if (info == nullptr || info->creator == nullptr) {
        logError("Node type %d is unknown", static_cast<int>(type));
        return nullptr;
    }
    NodeItem* made = info->creator(*info, this, name.c_str(), recordUndo, configurePins, position);
    if (made == nullptr) return nullptr;
    // A creator that returns the wrong kind of item has its result deleted, as nothing else owns
    // it yet.
    if (!made->isNode()) {
        delete made;
        return nullptr;
    }
    Node* node = static_cast<Node*>(made);
    // The item is in the map before the undo history and the listeners hear of it, so they find it
    // owned by this graph.
    insertItem(node);
    if (recordUndo) undo::recordItemCreation(*node);
    events::itemAdded(*node);
    if (level == 4) events::notifyUpdate();
    return node;
}

NodeGraph* NodeGraph::createGraph(NodeGraphType type, int level, const std::string& name, bool recordUndo,
                                  Vec2<float> position) {
    const NodeGraphInfo* info = ItemRegistry::instance().graphInfo(type);
    if (info == nullptr || info->creator == nullptr) {
        logError("Graph type %d is unknown", static_cast<int>(type));
        return nullptr;
    }
    NodeItem* made = info->creator(*info, this, name.c_str(), recordUndo, position);
    if (made == nullptr) return nullptr;
    if (!made->isGraph()) {
        delete made;
        return nullptr;
    }
    NodeGraph* graph = static_cast<NodeGraph*>(made);
    insertItem(graph);
    if (recordUndo) undo::recordItemCreation(*graph);
    events::itemAdded(*graph);
    if (level == 4) events::notifyUpdate();
    return graph;
}

// Copies one item into this graph and returns nullptr on failure. Level 3 and above evaluate the
// copy after it is entered and announced, and level 4 also notifies an update.
NodeItem* NodeGraph::copyItem(NodeItem* item, int level, CopyMap* copyMap, bool keepIds) {
    NodeItem& from = orNull(item);
    NodeItem* copy = nullptr;
    uint64_t index = kNoLinkerIndex;
    if (from.isNode()) {
        Node* node = static_cast<Node&>(from).copy(this, level, keepIds);
        if (node == nullptr) return nullptr;
        if (node->isLinker()) {
            // Copies keep the order of the items they were copied from.
            std::vector<Node*>& list = linkerList(*node);
            list.push_back(node);
            // Appending leaves the indices of the other linkers valid, so no renumbering is
            // needed.
            index = list.size() - 1;
        }
        copy = node;
    } else {
        copy = copyTo(static_cast<NodeGraph&>(from), this, level, copyMap, keepIds);
        if (copy == nullptr) return nullptr;
    }
    // Only keys already in the map are filled in; the caller picks the items to track by entering
    // them beforehand.
    if (copyMap != nullptr && item != nullptr)
        if (auto it = copyMap->find(item); it != copyMap->end()) it->second = copy;
    items_[copy] = index;
    events::itemAdded(*copy);
    if (level >= 3) copy->evaluate(false, true);
    if (level == 4) events::notifyUpdate();
    return copy;
}

// Removes an item from the graph, cuts the connections it feeds, and deletes it. The pointer is
// dangling after a successful call.
void NodeGraph::deleteItem(NodeItem* item, bool notifyUpdate) {
    // While clearing, the map is already empty, so ownership can't be checked and is taken for
    // granted.
    if (!clearing_ && !owns(item)) {
        logError("Tried to delete %s, which %s does not own", describeItem(item).c_str(),
                 describeGraph(this).c_str());
        return;
    }
    item->setBeingDeleted();
    if (!clearing_) {
        const auto entry = items_.find(item);
        // The linker lists are updated while the entry still exists, since its index tells whether
        // the item is a linker.
        if (entry->second != kNoLinkerIndex) removeLinker(static_cast<Node*>(item));
        items_.erase(entry);
    }
    // Cut what the item feeds.
    std::vector<Node*> feeding;
    // Nodes feed pins directly, a graph feeds them through its output linkers.
    if (item->isNode())
        feeding.push_back(static_cast<Node*>(item));
    else
        feeding = static_cast<NodeGraph*>(item)->outputLinkers();
    for (Node* source : feeding) {
        // Works on a copy because removeDestination erases from the set that would otherwise be
        // iterated.
        const std::vector<NodePin*> pins(source->destinations().begin(), source->destinations().end());
        for (NodePin* pin : pins) {
            source->removeDestination(pin);
            pin->clearSource(!clearing_);
        }
    }
    // Sent before the delete, so listeners can still read the item, which is already out of the
    // map and disconnected.
    events::itemDeleted(*item);
    delete item;
    if (notifyUpdate) events::notifyUpdate();
}

// Puts a new node in the place of an owned item, keeping its position and, where types agree, its
// inputs and outgoing connections. The order matters: everything needed from the old item is read
// before deleteItem destroys it.
Node* NodeGraph::replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) {
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(type);
    if (info == nullptr || info->creator == nullptr) {
        logError("Node type %d is unknown", static_cast<int>(type));
        return nullptr;
    }
    // Checked before anything is created, so a refused call changes nothing.
    if (!owns(item)) {
        logError("Tried to replace %s, which %s does not own", describeItem(item).c_str(),
                 describeGraph(this).c_str());
        return nullptr;
    }
    NodeItem& old = *item;
    // An item still named after its type takes the new type's default name; a name the user
    // changed is kept.
    const std::string name = old.name() == old.typeDefaultName() ? std::string(info->defaultName) : old.name();
    // The creator is told not to configure pins, because inputs from the old item take precedence
    // and configureEmptyPins fills the rest afterwards.
    NodeItem* made = info->creator(*info, this, name.c_str(), recordUndo, false, old.position());
    if (made == nullptr) return nullptr;
    if (!made->isNode()) {
        delete made;
        return nullptr;
    }
    Node* node = static_cast<Node*>(made);
    if (recordUndo) {
        // Recorded while the old item still has its connections.
        undo::recordItemDeletion(old);
        undo::recordItemCreation(*node);
    }
    if (configurePins) {
        node->copyInputsFrom(&old);
        node->configureEmptyPins(3);
    }
    insertItem(node);
    // The pins the old item feeds are noted now, as deleteItem cuts them. A node qualifies if its
    // output type equals the new one, a graph if it has an output linker of that type.
    std::vector<NodePin*> carried;
    if (info->outputType != PT_UNKNOWN) {
        if (old.isNode() && static_cast<Node&>(old).outputType() == info->outputType) {
            const PinSet& pins = static_cast<Node&>(old).destinations();
            carried.assign(pins.begin(), pins.end());
        } else if (old.isGraph()) {
            if (Node* linker = static_cast<NodeGraph&>(old).findFirstOutputNode(info->outputType))
                carried.assign(linker->destinations().begin(), linker->destinations().end());
        }
    }
    // Both items must exist for the swap, so it comes after the creation and before the deletion.
    events::swapSelection(old, *node);
    deleteItem(&old, false);
    events::itemAdded(*node);
    // Connected only after the old item is gone, when the carried pins have no source left.
    for (NodePin* pin : carried) pin->connectTo(node, 3);
    if (notify) events::notifyUpdate();
    return node;
}

// Works like replaceByNode, except that the old item's inputs are not copied to the new graph.
NodeGraph* NodeGraph::replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) {
    const NodeGraphInfo* info = ItemRegistry::instance().graphInfo(type);
    if (info == nullptr || info->creator == nullptr) {
        logError("Node graph type %d is unknown", static_cast<int>(type));
        return nullptr;
    }
    if (!owns(item)) {
        logError("Tried to replace %s, which %s does not own", describeItem(item).c_str(),
                 describeGraph(this).c_str());
        return nullptr;
    }
    NodeItem& old = *item;
    const std::string name = old.name() == old.typeDefaultName() ? std::string(info->defaultName) : old.name();
    NodeItem* made = info->creator(*info, this, name.c_str(), recordUndo, old.position());
    if (made == nullptr) return nullptr;
    if (!made->isGraph()) {
        delete made;
        return nullptr;
    }
    NodeGraph* graph = static_cast<NodeGraph*>(made);
    if (recordUndo) {
        undo::recordItemDeletion(old);
        undo::recordItemCreation(*graph);
    }
    insertItem(graph);
    std::vector<NodePin*> carried;
    if (info->outputType != PT_UNKNOWN) {
        if (old.isNode() && static_cast<Node&>(old).outputType() == info->outputType) {
            const PinSet& pins = static_cast<Node&>(old).destinations();
            carried.assign(pins.begin(), pins.end());
        } else if (old.isGraph()) {
            const auto& outputs = static_cast<NodeGraph&>(old).outputLinkers();
            // A graph's outgoing connections are carried over only if it has exactly one output
            // linker of the matching type; with two it would be unclear which one to follow.
            if (outputs.size() == 1 && outputs[0]->outputType() == info->outputType)
                carried.assign(outputs[0]->destinations().begin(), outputs[0]->destinations().end());
        }
    }
    events::swapSelection(old, *graph);
    deleteItem(&old, false);
    events::itemAdded(*graph);
    if (!carried.empty())
        if (Node* target = graph->findFirstOutputNode(carried.front()->type()))
            for (NodePin* pin : carried) pin->connectTo(target, 3);
    if (notify) events::notifyUpdate();
    return graph;
}

// ---- whole graphs

void NodeGraph::clear(bool notify) {
    // Cuts the inputs that come from other nodes before anything is deleted, so deletion order
    // doesn't matter and no pin refers to a node already gone. Owned inputs are left for their
    // pins to handle.
    for (const auto& [item, index] : items_) {
        if (!item->isNode()) continue;
        Node& node = *static_cast<Node*>(item);
        for (uint32_t i = 0; i < node.pinCount(); ++i) {
            NodePin* pin = node.pinIx(i);
            if (pin->ownedItem() == nullptr) pin->disconnectQuietly();
        }
    }
    // The map orders by the items' ids, so no deleted item may stay in it: take them all out first.
    std::vector<NodeItem*> all;
    all.reserve(items_.size());
    for (const auto& [item, index] : items_) all.push_back(item);
    forgetItems();
    // Tells deleteItem to skip the ownership check and the map and list updates, since both are
    // already empty.
    clearing_ = true;
    // The qualified name calls this class's own deleteItem without virtual dispatch.
    for (NodeItem* item : all) NodeGraph::deleteItem(item, false);
    clearing_ = false;
    if (notify) events::notifyUpdate();
}

// Makes a copy of a whole graph under a new owner, but doesn't enter it in that owner's items;
// copyItem does that. Returns nullptr if the creator gives no graph.
NodeGraph* NodeGraph::copyTo(const NodeGraph& source, NodeItemOwner* owner, int level, CopyMap* copyMap,
                             bool keepIds) {
    const GraphCreator creator = source.info_->creator;
    NodeItem* made = creator != nullptr ? creator(*source.info_, owner, source.name().c_str(), false, source.position())
                                        : nullptr;
    if (made == nullptr) return nullptr;
    if (!made->isGraph()) {
        delete made;
        return nullptr;
    }
    NodeGraph* graph = static_cast<NodeGraph*>(made);
    if (keepIds) {
        graph->takeOverId(source.id());
        undo::updateItemEntry(*graph);
    }
    graph->copyAttributeStateFrom(&source);
    // The level is capped at 2, so the contents are evaluated but not the new graph itself, and no
    // update is sent. For level 4, copyItem evaluates and notifies once after entering the copy.
    graph->copyFrom(source, nullptr, false, false, std::min(level, 2), copyMap, keepIds);
    if (FileDataRef<> resource = source.fileData()) {
        graph->setFileData(resource);
        if (auto* observer = dynamic_cast<FileDataObserver*>(graph)) resource->addOwner(observer);
    }
    graph->copyInternalState(source);
    return graph;
}

// Copies items of one common owner and connects the copies as their sources were. An input from
// outside the set goes into crossing, if given, with the original source and the copied pin;
// otherwise that pin stays unconnected.
void NodeGraph::copyItemSet(const std::vector<NodeItem*>& items, PinConnectionList* crossing,
                            SourceCopyMap* sourcesToCopies, CopySourceMap& copies, int level, CopyMap* copyMap,
                            bool keepIds) {
    if (items.empty()) return;
    const NodeItemOwner* sourceOwner = orNull(items.front()).owner();

    // Copy without evaluating; remember which node each source node became, nested linkers included.
    SourceCopyMap local;
    for (NodeItem* item : items) {
        if (item == nullptr) {
            nullItemFallback();
            continue;
        }
        // Level 1 at most keeps copyItem from evaluating, as the copies have no connections to
        // each other yet.
        NodeItem* copy = copyItem(item, level != 0 ? 1 : 0, copyMap, keepIds);
        if (copy == nullptr) continue;
        copies[copy] = item;
        if (item->isNode()) {
            local[static_cast<Node*>(item)] = static_cast<Node*>(copy);
            continue;
        }
        const auto& from = *static_cast<NodeGraph*>(item);
        const auto& to = *static_cast<NodeGraph*>(copy);
        // Linkers of a nested graph are paired by index, which works because copying keeps their
        // order.
        for (size_t k = 0; k < from.outputLinkers_.size() && k < to.outputLinkers_.size(); ++k)
            local[from.outputLinkers_[k]] = to.outputLinkers_[k];
        for (size_t k = 0; k < from.inputLinkers_.size() && k < to.inputLinkers_.size(); ++k)
            local[from.inputLinkers_[k]] = to.inputLinkers_[k];
    }

    for (const auto& [from, to] : local) {
        if (from->isOutputLinker() && from->owner() != sourceOwner) continue;  // connected with its graph
        if (from->isInputLinker() && from->owner() == sourceOwner) continue;   // fed from outside the set
        const uint32_t count = std::min(from->pinCount(), to->pinCount());
        for (uint32_t i = 0; i < count; ++i) {
            const NodePin* pin = from->pinIx(i);
            // Owned inputs were already copied along with their node.
            if (pin->ownedItem() != nullptr || pin->source() == nullptr) continue;
            NodePin* target = to->pinIx(i);
            // The source may have been copied after its consumer, which is why connecting waits
            // for this second pass.
            if (auto it = local.find(pin->source()); it != local.end()) {
                target->connectTo(it->second, 0);
            } else if (crossing != nullptr) {
                crossing->emplace(pin->source(), target);
                target->markChanged();
            }
        }
    }
    if (sourcesToCopies != nullptr) *sourcesToCopies = std::move(local);
}

void NodeGraph::copyFrom(const NodeGraph& source, const PinConnectionList* reconnect, bool select, bool recordUndo,
                         int level, CopyMap* copyMap, bool keepIds) {
    // Linkers go first and in list order, since copyItem appends them; taking them from the map
    // would order them by id.
    std::vector<NodeItem*> order(source.inputLinkers_.begin(), source.inputLinkers_.end());
    order.insert(order.end(), source.outputLinkers_.begin(), source.outputLinkers_.end());
    for (const auto& [item, index] : source.items_)
        if (index == kNoLinkerIndex) order.push_back(item);

    CopySourceMap copies;
    SourceCopyMap sourcesToCopies;
    copyItemSet(order, nullptr, &sourcesToCopies, copies, level, copyMap, keepIds);

    if (reconnect != nullptr) {
        for (const auto& [feeder, pin] : *reconnect) {
            const NodePin& from = orNull(pin);
            // Finds the copy of the pin's node and uses the pin at the same index, so the pairs
            // may name pins of the source graph.
            const auto it = sourcesToCopies.find(&from.node());
            if (it == sourcesToCopies.end()) {
                logError("Tried to reconnect %s, which is not a pin of %s", describePin(pin).c_str(),
                         describeGraph(&source).c_str());
                continue;
            }
            if (NodePin* target = it->second->pinIx(from.index())) target->connectTo(feeder, 0);
        }
    }
    if (select) {
        std::vector<NodeItem*> selected;
        selected.reserve(copies.size());
        for (const auto& [copy, from] : copies) selected.push_back(copy);
        events::selectItems(selected);
    }
    if (recordUndo)
        for (const auto& [copy, from] : copies) undo::recordItemCreation(*copy);
    // Runs after all connections are made. The copies are passed along so that items this graph
    // already held are not evaluated.
    evaluateCopies(level, &copies);
}

// Groups the items by their longest chain of inputs, so evaluating level by level reaches sources
// first. If A feeds B, and both feed C, the depths are 0, 1 and 2.
void NodeGraph::itemsByDepth(std::vector<std::vector<NodeItem*>>& levels) const {
    levels.clear();
    std::map<const NodeItem*, size_t, ItemIdLess> memo;
    const auto depth = [&](const auto& self, const NodeItem* item) -> size_t {
        if (auto it = memo.find(item); it != memo.end()) return it->second;
        memo[item] = 0;  // a cycle ends here
        size_t result = 0;
        const auto consider = [&](const NodePin* pin) {
            // Owned inputs don't count, as they are not items of the graph.
            if (pin->ownedItem() == nullptr && pin->source() != nullptr)
                result = std::max(result, 1 + self(self, inputItem(*pin->source())));
        };
        if (item->isNode()) {
            const Node& node = *static_cast<const Node*>(item);
            if (!node.isInputLinker())
                for (uint32_t i = 0; i < node.pinCount(); ++i) consider(node.pinIx(i));
        } else {
            // A nested graph depends on whatever feeds its input linkers.
            for (const Node* linker : static_cast<const NodeGraph*>(item)->inputLinkers_)
                if (auto position = linker->staticPins().infoSet().positionOf(P_INPUT);
                    position && *position < linker->staticPinCount())
                    consider(&linker->staticPins()[*position]);
        }
        memo[item] = result;
        return result;
    };
    for (const auto& [item, index] : items_) {
        const size_t d = depth(depth, item);
        if (levels.size() <= d) levels.resize(d + 1);
        levels[d].push_back(item);
    }
}

// Does nothing below level 2. Level 2 evaluates the items, 3 adds this graph itself, and 4 also
// sends an update. With copies given, items outside that map are skipped.
void NodeGraph::evaluateCopies(int level, const CopySourceMap* copies) {
    if (level < 2) return;
    std::vector<std::vector<NodeItem*>> levels;
    itemsByDepth(levels);
    for (const auto& items : levels) {
        for (NodeItem* item : items) {
            if (copies != nullptr && copies->count(item) == 0) continue;
            // A nested graph is evaluated from the inside out: level 3 without a filter covers its
            // items and then the graph.
            if (item->isNode())
                item->evaluate(false, true);
            else
                static_cast<NodeGraph*>(item)->evaluateCopies(3, nullptr);
        }
    }
    if (level > 2) evaluate(false, true);
    if (level == 4) events::notifyUpdate();
}

}  // namespace Veltra
