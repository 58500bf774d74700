// The object layer compiler: registering pins, packing entries, following the object layer nodes and
// rebuilding or repacking the tables at each update.
#include "render/layers/ObjectLayerCompiler.h"

#include <algorithm>

#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "render/integration/IntegrationData.h"
#include "ChangeTests.h"

namespace Veltra {

namespace {

using changetests::kLinkerMask;
using changetests::kNodeMask;

// The item connected to the pin, else the item it owns.
NodeItem* inputItemOf(const NodePin& pin) {
    if (pin.source() != nullptr) return pin.source();
    return pin.ownedItem();
}

// Reads the baking group out of an entry's third word, where packObjectLayerEntry() puts it in the
// upper half. The 64-bit offset keeps offset + 2 from wrapping. A missing table or an entry beyond
// its end gives 0, the same answer as a layer in group 0.
int32_t groupAt(const RefPtr<RefVector<unsigned int>>& entries, uint64_t offset) {
    if (!entries || offset + 2 >= entries->size()) return 0;
    return bakingGroupOfWord((*entries)[offset + 2]);
}

}  // namespace

// Builds a throwaway graph with one default object layer node and keeps its values in defaults_,
// for pins that lead to no node. readValues() also registers observations on that node, so reset()
// has to run while the graph is still alive: it removes them before the node goes away.
ObjectLayerCompiler::ObjectLayerCompiler(ObjectLayerObserver* observer) : observer_(observer) {
    RootNodeGraph graph(standardGraphInfo(), "", kCurrentSceneVersion);
    if (Node* node = graph.createNode(NT_OBJECTLAYER, 0, "", false, true, {0, 0}))
        defaults_ = readValues(node, true);
    reset(0);
}

ObjectLayerCompiler::~ObjectLayerCompiler() { stopObservingAll(); }

void ObjectLayerCompiler::stopObservingAll() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

// Returns to having no pins and no tables, with every stamp at the given level. It leaves
// rebuildNeeded_ and pendingNodes_ alone, because update() has already taken them and events that
// arrived since must survive. The tables are only released here, so whoever holds a snapshot keeps
// the old ones.
void ObjectLayerCompiler::clearState(int64_t level) {
    stopObservingAll();
    layers_.clear();
    pins_.clear();
    changeLevel_ = level;
    indexTable_.reset();
    entryTable_.reset();
    indexStamp_ = entryStamp_ = static_cast<uint64_t>(level);
}

// Also forgets the events collected so far, as all that they refer to is dropped. The mutex is
// left before clearState() calls the change manager.
void ObjectLayerCompiler::reset(int64_t level) {
    {
        const std::lock_guard<std::mutex> lock(eventMutex_);
        pendingNodes_.clear();
        rebuildNeeded_ = false;
    }
    clearState(level);
}

bool ObjectLayerCompiler::rebuildPending() const {
    const std::lock_guard<std::mutex> lock(eventMutex_);
    return rebuildNeeded_;
}

// Reads one node into plain values. With observe set, the node and the item at the end of each
// pin's chain are registered with the node as user value, while the linkers in between get a null
// one. onNodeItemChange() relies on this difference to choose between repacking one entry and a
// full rebuild.
ObjectLayerValues ObjectLayerCompiler::readValues(Node* node, bool observe) {
    ChangeManager* changes = observe ? AppServices::changeManager() : nullptr;
    if (changes != nullptr) changes->observeItem(node, this, kNodeMask, node);
    // Each pin's input chain, then its value; a pin the node lacks is reported and read as the null pin.
    auto pinOfNode = [&](PinId id) -> NodePin& {
        NodePin& pin = orNull(node->pin(id));
        // The null pin is one shared instance that stands for any missing pin, so it has no input
        // chain to follow.
        if (changes != nullptr && &pin != &NullNodePin::instance()) {
            NodeItem* last = nullptr;
            if (NodeItem* start = inputItemOf(pin))
                changes->observeThroughLinkers(start, last, this, kNodeMask, node, this, kLinkerMask, nullptr);
        }
        return pin;
    };
    ObjectLayerValues values;
    values.cameraVisibility = pinOfNode(P_CAMERA_VISIBILITY).getBool();
    values.shadowVisibility = pinOfNode(P_SHADOW_VISIBILITY).getBool();
    values.generalVisibility = pinOfNode(P_GENERAL_VISIBILITY).getFloat();
    values.layerId = pinOfNode(P_LAYER_ID).getInt();
    values.randomSeed = pinOfNode(P_RANDOM_SEED).getInt();
    values.bakingGroupId = pinOfNode(P_BAKING_GROUP_ID).getInt();
    values.objectColor = pinOfNode(P_OBJECT_COLOR).getInt3();
    return values;
}

// Copy on write: a table that a snapshot also holds is replaced by a copy before it changes, while
// a table held only here is edited in place. Each call sets the stamp to changeLevel_, so the
// level must be current first. The reference is good only until the table is replaced.
ObjectLayerCompiler::Table& ObjectLayerCompiler::writable(RefPtr<Table>& table, uint64_t& stamp) {
    if (!table) {
        table = makeRef<Table>();
    } else if (!table->isUniquelyHeld()) {
        table = makeRef<Table>(static_cast<const std::vector<unsigned int>&>(*table));
    }
    stamp = static_cast<uint64_t>(changeLevel_);
    return *table;
}

void ObjectLayerCompiler::pack(uint32_t entryOffset, const ObjectLayerValues& values) {
    Table& entries = writable(entryTable_, entryStamp_);
    // A new entry starts at the current end and the table grows to take it: with two entries of
    // three words the next offset is 6 and the size becomes 9. A repacked entry already fits and
    // is overwritten.
    if (entries.size() < entryOffset + kObjectLayerEntryWords) entries.resize(entryOffset + kObjectLayerEntryWords, 0);
    const ObjectLayerEntry packed = packObjectLayerEntry(values);
    std::copy(packed.begin(), packed.end(), entries.begin() + entryOffset);
}

// Registers one pin and returns its index, which is its position in both pins_ and indexTable_.
// Pins that reach the same node share one entry: pins leading to A, B and A get indices 0, 1, 2
// with offsets 0, 3, 0. Pins that reach no node, and null pins, share an entry made from
// defaults_.
uint32_t ObjectLayerCompiler::addUser(NodePin* pin) {
    NodeItem* last = nullptr;
    if (pin != nullptr) {
        if (NodeItem* start = inputItemOf(*pin)) {
            if (ChangeManager* changes = AppServices::changeManager()) {
                // Only the linkers are observed from here. The node at the end is observed by
                // readValues(), once, when its entry is made.
                changes->observeThroughLinkers(start, last, nullptr, 0, nullptr, this, kLinkerMask, nullptr);
            } else {
                // Without a change manager the chain is followed by hand: a linker passes on what
                // its first pin takes in, and a linker with no pins or no input ends the chain at
                // null.
                last = start;
                while (last != nullptr && last->isNode() && last->asNode().isLinker()) {
                    Node& linker = last->asNode();
                    NodePin* first = linker.pinCount() > 0 ? linker.pinIx(0) : nullptr;
                    last = first != nullptr ? inputItemOf(*first) : nullptr;
                }
            }
        }
    }
    Node* node = last != nullptr && last->isNode() ? &last->asNode() : nullptr;

    if (!entryTable_) entryTable_ = makeRef<Table>();
    // The offset is the table size before packing and is used only if the node is new. pack() must
    // follow at once, or the next new node would be given the same offset.
    const auto [found, inserted] =
        layers_.try_emplace(node, LayerUse{static_cast<uint32_t>(entryTable_->size()), {}});
    if (inserted) pack(found->second.entryOffset, node != nullptr ? readValues(node, true) : defaults_);

    if (!indexTable_) indexTable_ = makeRef<Table>();
    const uint32_t index = static_cast<uint32_t>(indexTable_->size());
    found->second.users.push_back(index);
    writable(indexTable_, indexStamp_).push_back(found->second.entryOffset);
    pins_.push_back(pin);
    return index;
}

// Takes the collected events under the mutex and works on them after leaving it, so an event that
// arrives meanwhile is kept for the next update. A rebuild reads every node afresh and therefore
// makes the pending ones needless.
void ObjectLayerCompiler::update(int64_t level) {
    bool rebuild = false;
    std::set<Node*> pending;
    {
        const std::lock_guard<std::mutex> lock(eventMutex_);
        rebuild = rebuildNeeded_;
        rebuildNeeded_ = false;
        pending.swap(pendingNodes_);
    }
    if (rebuild) {
        std::vector<NodePin*> oldPins;
        oldPins.swap(pins_);
        // clearState() drops both tables, so these references keep the old groups readable for the
        // comparison below.
        const RefPtr<Table> oldIndex = indexTable_ ? indexTable_ : makeRef<Table>();
        const RefPtr<Table> oldEntries = entryTable_ ? entryTable_ : makeRef<Table>();
        clearState(level);
        // Adding the pins in their old order gives each the index it had before, which the users
        // of the index table depend on. The observer is called while later pins are still
        // unregistered, so it can rely only on indices up to the one reported.
        for (size_t i = 0; i < oldPins.size(); ++i) {
            const uint32_t index = addUser(oldPins[i]);
            const int32_t oldGroup = i < oldIndex->size() ? groupAt(oldEntries, (*oldIndex)[i]) : 0;
            const int32_t newGroup = bakingGroupOf(index);
            if (oldGroup != newGroup && observer_ != nullptr) observer_->bakingGroupChanged(index, newGroup);
        }
        return;
    }
    // Leaving before changeLevel_ is touched keeps the level unchanged when nothing happened.
    if (pending.empty()) return;
    changeLevel_ = level;
    // In entry order, so that the observer hears of the nodes in registration order.
    std::vector<std::pair<uint32_t, Node*>> nodes;
    for (Node* node : pending) {
        // The pointer serves only as a key until it is found among the registered nodes. The null
        // key holds the defaults, which no event changes.
        const auto found = layers_.find(node);
        if (found != layers_.end() && node != nullptr) nodes.emplace_back(found->second.entryOffset, node);
    }
    std::sort(nodes.begin(), nodes.end());
    for (const auto& [offset, node] : nodes) {
        // The observations made at registration still stand, so the values are read without
        // observing again.
        const ObjectLayerValues values = readValues(node, false);
        // Must be read before pack() overwrites the entry. If a node with users 0 and 2 goes from
        // group 1 to 2, the observer hears (0, 2) and (2, 2); a change to other values shows only
        // in the stamp.
        const int32_t oldGroup = bakingGroupAt(offset);
        pack(offset, values);
        const int32_t newGroup = bakingGroupAt(offset);
        if (oldGroup == newGroup || observer_ == nullptr) continue;
        for (uint32_t index : layers_[node].users) observer_->bakingGroupChanged(index, newGroup);
    }
}

int32_t ObjectLayerCompiler::bakingGroupOf(uint32_t index) const {
    if (!indexTable_ || index >= indexTable_->size()) return 0;
    return bakingGroupAt((*indexTable_)[index]);
}

int32_t ObjectLayerCompiler::bakingGroupAt(uint32_t entryOffset) const { return groupAt(entryTable_, entryOffset); }

// Hands out the tables by reference, not as copies. writable() then sees that they are shared and
// copies before the next change. A table can be null if no pin has been added since the last
// reset.
void ObjectLayerCompiler::snapshot(IntegrationData& out) const {
    out.objectLayerUsers.table = indexTable_;
    out.objectLayerUsers.stamp = indexStamp_;
    out.objectLayerEntries.table = entryTable_;
    out.objectLayerEntries.stamp = entryStamp_;
}

void ObjectLayerCompiler::clearSnapshot(IntegrationData& out) {
    out.objectLayerUsers = {};
    out.objectLayerEntries = {};
}

// Asks for a full rebuild at the next update. Nothing needs observing until then, since the
// rebuild registers everything again, and a second call before that returns early.
void ObjectLayerCompiler::invalidate() {
    {
        const std::lock_guard<std::mutex> lock(eventMutex_);
        if (rebuildNeeded_) return;
        rebuildNeeded_ = true;
        pendingNodes_.clear();
    }
    stopObservingAll();
}

// Counts registered pins, not distinct nodes: three pins on one node give 3.
uint32_t ObjectLayerCompiler::layerCount() {
    if (!indexTable_) indexTable_ = makeRef<Table>();
    return static_cast<uint32_t>(indexTable_->size());
}

// A value change that carries a node as user value only queues that node for repacking. Added or
// deleted items, changed connections and every event from a linker can change which node a pin
// reaches, so they lead to a rebuild.
void ObjectLayerCompiler::onNodeItemChange(const ChangeEvent& event, void* userValue) {
    const bool structural = event.type == ITEM_ADDED || event.type == ITEM_DELETE || event.type == CONNECTION_CHANGED;
    if (userValue != nullptr && !structural) {
        if (event.type != ITEM_VALUE_CHANGED) return;
        const std::lock_guard<std::mutex> lock(eventMutex_);
        if (!rebuildNeeded_) pendingNodes_.insert(static_cast<Node*>(userValue));
        return;
    }
    // The manager's own lock is not ours: stop observing after leaving the event mutex.
    invalidate();
}

}  // namespace Veltra
