// Editing operations on graphs built on the owner operations and on copying item sets: copying lists and
// trees of items, grouping and ungrouping, recentring, searching and binding the fixed items of a settings
// graph.
#include <algorithm>
#include <limits>

#include "ModelServices.h"
#include "foundation/Log.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NodeSize.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// The graph that owns the node, or null when a pin (or nothing) owns it.
NodeGraph* owningGraph(const Node& node) {
    NodeItemOwner* owner = node.owner();
    return owner != nullptr && !owner->isPin() ? owner->asGraph() : nullptr;
}

// A linker's own pin, without a report when the type has none.
NodePin* linkerPin(const Node& linker) {
    // The position comes from the type's info set, so it is checked against the number of pins
    // this node has before it is used as an index.
    const auto position = linker.staticPins().infoSet().positionOf(P_INPUT);
    if (!position || *position >= linker.staticPinCount()) return nullptr;
    return &linker.staticPins()[*position];
}

// The x at which a source's value leaves it: an output linker's value leaves its graph's box at the
// linker's place among the graph's outputs.
float sourceX(const Node& source) {
    if (source.isOutputLinker())
        if (NodeGraph* graph = owningGraph(source)) {
            const std::vector<Node*>& outputs = graph->outputLinkers();
            // The n outputs split the box into n + 1 equal gaps. With the graph at x = 100, a
            // width of 120 and two outputs, the first lies at 100 - 60 + 120 / 3 = 80 and the
            // second at 120.
            const auto k = static_cast<float>(std::find(outputs.begin(), outputs.end(), &source) - outputs.begin());
            const auto n = static_cast<float>(outputs.size());
            const float w = nodeItemDefaultSize(*graph).x;
            return graph->position().x - w / 2 + (k + 1) * w / (n + 1);
        }
    return source.position().x;
}

// A connection from a source node to a pin.
struct Connection {
    Node* source;
    NodePin* pin;
};

// The sort is stable, so connections whose sources share an x, among them all those of one source,
// keep the order in which they were gathered.
void sortBySourceX(std::vector<Connection>& connections) {
    std::stable_sort(connections.begin(), connections.end(),
                     [](const Connection& a, const Connection& b) { return sourceX(*a.source) < sourceX(*b.source); });
}

// The list must not be empty, as the division would then be 0 / 0; each caller checks this first.
Vec2<float> meanPosition(const std::vector<NodeItem*>& items) {
    Vec2<float> sum{0, 0};
    for (const NodeItem* item : items) sum = sum + item->position();
    const auto n = static_cast<float>(items.size());
    return {sum.x / n, sum.y / n};
}

}  // namespace

// ---- trees of items

void NodeItem::collectItemTree(NodeItem* item, ItemSet& items) {
    // Walks upstream from the item with an explicit stack instead of recursion. What the caller's
    // set held before is dropped.
    items.clear();
    std::vector<NodeItem*> stack{&orNull(item)};
    const auto push = [&stack](const NodePin* pin) {
        if (pin == nullptr) return;
        Node* input = pin->source();
        if (input == nullptr) return;  // an owned item belongs to the pin's node
        if (input->owner() != nullptr && input->owner()->isPin()) return;
        // The value comes out of a nested graph, so the whole graph joins the tree in place of its
        // linker, and the walk goes on from that graph's own inputs.
        if (input->isOutputLinker())
            if (NodeGraph* graph = owningGraph(*input)) {
                stack.push_back(graph);
                return;
            }
        stack.push_back(input);
    };
    while (!stack.empty()) {
        NodeItem* next = stack.back();
        stack.pop_back();
        // A source that feeds several pins can be pushed more than once. Stopping at an item
        // already in the set also ends the walk if the connections form a loop.
        if (!items.insert(next).second) continue;  // its inputs are on the stack already
        if (next->isNode()) {
            const Node& node = static_cast<const Node&>(*next);
            for (uint32_t i = 0; i < node.pinCount(); ++i) push(node.pinIx(i));
        } else {
            // Only the input linkers lead out of a graph. The nodes inside are not collected one
            // by one, since the graph stands for them.
            for (const Node* linker : static_cast<const NodeGraph*>(next)->inputLinkers()) push(linkerPin(*linker));
        }
    }
}

// Copies first and evaluates once at the end, when the whole set has been copied, with the same
// level for both steps.
void NodeGraph::copyItems(const std::vector<NodeItem*>& items, PinConnectionList* crossing, int level,
                          CopyMap* copyMap, bool keepIds) {
    CopySourceMap copies;
    copyItemSet(items, crossing, nullptr, copies, level, copyMap, keepIds);
    evaluateCopies(level, &copies);
}

NodeItem* NodeGraph::copyItemTree(NodeItem* item, int level, CopyMap* copyMap) {
    NodeItem& from = orNull(item);
    if (from.owner() == nullptr) {
        logError("Tried to copy the item tree of %s, which has no owner", describeItem(from).c_str());
        return nullptr;
    }
    ItemSet tree;
    NodeItem::collectItemTree(&from, tree);
    CopyMap local;
    CopyMap& map = copyMap != nullptr ? *copyMap : local;
    // Makes sure the map has an entry for the root of the tree, from which the result is read
    // after the copy. An entry that the caller put there beforehand is left as it is.
    map.emplace(&from, nullptr);
    CopySourceMap copies;
    copyItemSet(std::vector<NodeItem*>(tree.begin(), tree.end()), nullptr, nullptr, copies, level, &map, false);
    return map[&from];
}

// ---- grouping

NodeGraph* NodeGraph::groupItems(const std::vector<NodeItem*>& items, bool notify) {
    // Works in a fixed order: copy the items into a new graph, lead each connection that crosses
    // its border through a linker, then delete the originals. The set also collapses items listed
    // twice.
    ItemSet grouped;
    for (NodeItem* item : items) {
        if (!owns(item)) {
            logError("Tried to group %s, which %s does not own", describeItem(item).c_str(),
                     describeGraph(this).c_str());
            continue;
        }
        // Linkers are passed over without a report; the new graph gets linkers of its own further
        // down.
        if (!(item->isNode() && static_cast<Node*>(item)->isLinker())) grouped.insert(item);
    }
    if (grouped.empty()) {
        logError("Nothing to group in %s", describeGraph(this).c_str());
        return nullptr;
    }
    const std::vector<NodeItem*> order(grouped.begin(), grouped.end());
    const Vec2<float> centre = meanPosition(order);

    NodeGraph* graph = createGraph(GT_STANDARD, 3, "", false, centre);
    if (graph == nullptr) return nullptr;

    PinConnectionList crossing;
    SourceCopyMap sourcesToCopies;
    CopySourceMap copies;
    // Fills three records used below: the connections that enter the group from outside, the copy
    // made of each source, and the source of each copy. The copies keep their ids.
    graph->copyItemSet(order, &crossing, &sourcesToCopies, copies, 3, nullptr, true);

    // Centre the copies on (0, 0) and find their extent.
    Vec2<float> low{1e30f, 1e30f};
    Vec2<float> high{-1e30f, -1e30f};
    // Positions become relative to the group's centre, where the new graph itself was placed.
    // Items at x = 100 and 300 have their centre at 200, so their copies end at -100 and 100.
    for (const auto& [copy, from] : copies) {
        const Vec2<float> p = copy->position() - centre;
        copy->setPosition(p);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }

    // Pins outside the group fed by a grouped item, with the copy that is to feed them.
    std::vector<Connection> outgoing;
    // This pass only records the pins. They are reconnected further down, once the output linkers
    // exist, and the originals have to stay alive until then.
    for (NodeItem* item : order) {
        std::vector<Node*> feeders;
        if (item->isNode())
            feeders.push_back(static_cast<Node*>(item));
        else
            feeders = static_cast<NodeGraph*>(item)->outputLinkers();
        for (Node* feeder : feeders) {
            const auto copy = sourcesToCopies.find(feeder);
            if (copy == sourcesToCopies.end()) continue;
            for (NodePin* pin : feeder->destinations()) {
                NodeItem* fed = &pin->node();
                // A pin on an input linker stands for an input of the graph that owns the linker.
                // The grouped set holds that graph and not its linker, so without this step a
                // connection between two grouped items would be taken for one that leaves the
                // group.
                if (pin->node().isInputLinker())
                    if (NodeGraph* owner = owningGraph(pin->node())) fed = owner;
                if (grouped.count(fed) == 0) outgoing.push_back({copy->second, pin});
            }
        }
    }

    // One input linker per outside source, shared by all the pins it fed.
    std::vector<Connection> incoming;
    for (const auto& [source, pin] : crossing)
        if (source->isNode()) incoming.push_back({static_cast<Node*>(source), pin});
    // Linkers are created in the order of their sources' x, so their row runs in the same
    // direction as the sources outside.
    sortBySourceX(incoming);
    std::map<const Node*, Node*, ItemIdLess> inputFor;
    // The input linkers form a row 100 before the smallest y of the copies, 150 apart. With the
    // low corner at (-50, -20) the first is at (-50, -120) and the second at (100, -120).
    Vec2<float> point{low.x, low.y - 100};
    for (const Connection& c : incoming) {
        auto it = inputFor.find(c.source);
        if (it == inputFor.end()) {
            // The linker type is an offset plus the source's output type, which needs the linker
            // types to be numbered in the same order as the pin types.
            const auto type = static_cast<NodeType>(static_cast<int>(NT_IN_OFFSET) + static_cast<int>(c.source->outputType()));
            Node* linker = graph->createNode(type, 0, c.pin->label(), false, true, point);
            if (linker == nullptr) continue;
            orNull(linkerPin(*linker)).connectTo(c.source, 0);
            point.x += 150;
            it = inputFor.emplace(c.source, linker).first;
        }
        // Runs for each connection, also when the linker was made for an earlier one: a source
        // that fed three grouped pins gets one linker with three destinations.
        c.pin->connectTo(it->second, 0);
    }
    // Comes after the inputs are connected, so the copies are evaluated with their sources in
    // place, and before the output linkers draw on them.
    graph->evaluateCopies(3, &copies);

    // One output linker per copy that fed pins outside.
    sortBySourceX(outgoing);
    // The sources here are the copies, so the sort above used positions inside the new graph, and
    // the map is keyed by copy.
    std::map<const Node*, Node*, ItemIdLess> outputFor;
    point = {low.x, high.y + 100};
    for (const Connection& c : outgoing) {
        auto it = outputFor.find(c.source);
        if (it == outputFor.end()) {
            const auto type = static_cast<NodeType>(static_cast<int>(NT_OUT_OFFSET) + static_cast<int>(c.source->outputType()));
            Node* linker = graph->createNode(type, 3, c.source->name(), false, true, point);
            if (linker == nullptr) continue;
            orNull(linkerPin(*linker)).connectTo(c.source, 3);
            point.x += 150;
            it = outputFor.emplace(c.source, linker).first;
        }
        // Takes the outside pin off the grouped original and puts it on the new linker. This has
        // to precede the deletion below, or the pin would lose its source along with the original.
        c.pin->connectTo(it->second, 3);
    }

    // Each deletion is made without a notification; the caller gets a single one for the whole
    // operation, if it asked for it.
    for (NodeItem* item : order) orNull(item->owner()).deleteItem(item, false);
    if (notify) events::notifyUpdate();
    return graph;
}

// Reverses groupItems: records what crosses the graph's border, copies the contents into this
// graph, joins the copies to the recorded ends and deletes the graph. The copies are appended to
// the caller's list, which stays untouched if the graph is refused.
void NodeGraph::ungroup(NodeGraph* graph, bool select, bool notify, std::vector<NodeItem*>* copies) {
    if (!owns(graph) || !graph->isGraph()) {
        logError("Tried to ungroup %s, which is not a graph %s owns", describeItem(graph).c_str(),
                 describeGraph(this).c_str());
        return;
    }
    NodeGraph& nested = *graph;

    // What fed the graph's inputs (an outside source, or the value an unfed input holds), per fed pin.
    std::vector<std::pair<NodeItem*, NodePin*>> incoming;
    // The source wins over the owned item, and an input with neither adds nothing. A linker that
    // feeds two pins gives two entries with the same input.
    for (Node* linker : nested.inputLinkers()) {
        const NodePin* own = linkerPin(*linker);
        NodeItem* input = own == nullptr ? nullptr : own->source() != nullptr ? own->source() : own->ownedItem();
        if (input == nullptr) continue;
        for (NodePin* pin : linker->destinations()) incoming.emplace_back(input, pin);
    }
    // What feeds each output (possibly nothing), per pin outside that the output feeds.
    std::vector<std::pair<Node*, NodePin*>> outgoing;
    // Entries with a null input are kept on purpose, so that the pins outside are still visited
    // when the outputs are reconnected.
    for (Node* linker : nested.outputLinkers()) {
        const NodePin* own = linkerPin(*linker);
        Node* input = own != nullptr ? own->source() : nullptr;
        for (NodePin* pin : linker->destinations()) outgoing.emplace_back(input, pin);
    }

    std::vector<NodeItem*> moved;
    // The graph's own linkers are not moved; they go when the graph is deleted.
    for (const auto& [item, index] : nested.items())
        if (!(item->isNode() && static_cast<Node*>(item)->isLinker())) moved.push_back(item);
    if (!moved.empty()) {
        // Shifts the items before they are copied, so the copies land around the place of the
        // graph's box. With the graph at x = 500 and items at -100 and 100, the shift is 500 and
        // they end at 400 and 600.
        const Vec2<float> shift = nested.position() - meanPosition(moved);
        for (NodeItem* item : moved) item->setPosition(item->position() + shift);
    }

    SourceCopyMap sourcesToCopies;
    CopySourceMap made;
    // No list of crossing connections is requested, because the two lists above already describe
    // them.
    copyItemSet(moved, nullptr, &sourcesToCopies, made, 3, nullptr, true);
    std::vector<NodeItem*> madeItems;
    for (const auto& [copy, from] : made) madeItems.push_back(copy);
    if (select) events::selectItems(madeItems);

    for (const auto& [input, pin] : incoming) {
        const auto copy = sourcesToCopies.find(&pin->node());
        if (copy == sourcesToCopies.end()) continue;  // a pin of a linker that stays behind
        // The recorded pin belongs to the node inside the old graph; the pin with the same index
        // on its copy takes its place.
        NodePin* target = copy->second->pinIx(pin->index());
        if (target == nullptr) continue;
        // A value owned by a pin of the old graph would vanish with that graph, so each target
        // gets a copy of its own. An outside source lives on and is simply connected.
        if (input->owner() != nullptr && input->owner()->isPin())
            target->copyItem(input, 0, nullptr, false);
        else
            target->connectTo(input, 0);
    }
    // As in groupItems, evaluation waits for the inputs and precedes the reconnection of the
    // outputs.
    evaluateCopies(3, &made);

    for (const auto& [input, pin] : outgoing) {
        NodeItem* copy = nullptr;
        if (input != nullptr)
            if (const auto it = sourcesToCopies.find(input); it != sourcesToCopies.end()) copy = it->second;
        // With no copy to connect, null is passed, so the pin does not stay on a linker that is
        // about to be deleted.
        pin->connectTo(copy, 3);
    }

    // Has to come after all the rewiring, since the recorded pins and inputs may belong to this
    // graph. The caller's pointer to it is invalid from here on.
    orNull(nested.owner()).deleteItem(&nested, false);
    if (notify) events::notifyUpdate();
    if (copies != nullptr) copies->insert(copies->end(), madeItems.begin(), madeItems.end());
}

// Moves all items by one shift, linkers included, so that their mean position lands on the point
// and their layout is kept. Items at x = 0 and 100 recentred on 0 go to -50 and 50.
void NodeGraph::recenter(Vec2<float> point) {
    if (items_.empty()) return;
    std::vector<NodeItem*> all;
    all.reserve(items_.size());
    for (const auto& [item, index] : items_) all.push_back(item);
    const Vec2<float> shift = point - meanPosition(all);
    for (NodeItem* item : all) item->setPosition(item->position() + shift);
}

// ---- searching

void NodeGraph::findNodes(NodeType type, std::vector<Node*>& nodes, bool recurse) const {
    // Matches are appended and the list is not cleared, which lets the recursive calls share it. A
    // caller who wants only new results passes an empty list.
    for (const auto& [item, index] : items_) {
        if (item->isNode()) {
            if (static_cast<Node*>(item)->type() == type) nodes.push_back(static_cast<Node*>(item));
        } else if (recurse) {
            static_cast<NodeGraph*>(item)->findNodes(type, nodes, true);
        }
    }
}

void NodeGraph::findGraphs(NodeGraphType type, std::vector<NodeGraph*>& graphs, bool recurse) const {
    for (const auto& [item, index] : items_) {
        if (!item->isGraph()) continue;
        auto* graph = static_cast<NodeGraph*>(item);
        if (graph->type() == type) graphs.push_back(graph);
        // Descends whether or not the graph itself matched, so matches nested in a match are found
        // too, after the graph that contains them.
        if (recurse) graph->findGraphs(type, graphs, true);
    }
}

Node* NodeGraph::findFirstNode(NodeType type) const {
    // Looks at this graph's direct items only and does not enter nested graphs.
    for (const auto& [item, index] : items_)
        if (item->isNode() && static_cast<Node*>(item)->type() == type) return static_cast<Node*>(item);
    return nullptr;
}

NodeGraph* NodeGraph::findFirstGraph(NodeGraphType type) const {
    for (const auto& [item, index] : items_)
        if (item->isGraph() && static_cast<NodeGraph*>(item)->type() == type) return static_cast<NodeGraph*>(item);
    return nullptr;
}

Node* NodeGraph::findFirstOutputNode(NodePinType type) const {
    // Returns the output linker itself, the first in output order with this type, and not the node
    // that feeds it.
    for (Node* linker : outputLinkers_)
        if (linker->outputType() == type) return linker;
    return nullptr;
}

void NodeGraph::findItemsByName(const std::string& name, std::vector<NodeItem*>& items, bool recurse) const {
    for (const auto& [item, index] : items_) {
        // Nodes and graphs both count, and several items may share a name. A graph that matches is
        // listed before the matches inside it.
        if (item->name() == name) items.push_back(item);
        if (recurse && item->isGraph()) static_cast<NodeGraph*>(item)->findItemsByName(name, items, true);
    }
}

// ---- settings graphs

void RootNodeGraph::bindUniqueItems(std::map<NodeType, Node*>& nodeSlots,
                                    std::map<NodeGraphType, NodeGraph*>& graphSlots) {
    // The keys of the two maps are the types the settings graph is to hold, and a null value marks
    // a slot still free. Of two nodes of one such type, the first met is bound and the second is
    // surplus, as is an item whose type has no slot.
    std::vector<NodeItem*> surplus;
    for (const auto& [item, index] : items()) {
        bool bound = false;
        if (item->isNode()) {
            auto slot = nodeSlots.find(static_cast<Node*>(item)->type());
            if (slot != nodeSlots.end() && slot->second == nullptr) {
                slot->second = static_cast<Node*>(item);
                bound = true;
            }
        } else {
            auto slot = graphSlots.find(static_cast<NodeGraph*>(item)->type());
            if (slot != graphSlots.end() && slot->second == nullptr) {
                slot->second = static_cast<NodeGraph*>(item);
                bound = true;
            }
        }
        if (!bound) surplus.push_back(item);
    }
    // Deletion waits until the loop is over, because deleting an item changes the collection the
    // loop walks through.
    for (NodeItem* item : surplus) deleteItem(item, false);
}

}  // namespace Veltra
