// Lifetime across the model: random mixes of graph edits, selection and observers keep every owner, source,
// destination set, linker list and selection entry pointing at live, consistent objects.
#include <random>
#include <set>

#include "NodeFixtures.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

// Stops observing an item as soon as it hears of its deletion, and re-observes the owner of added items.
class ChurningObserver : public NodeItemObserver {
public:
    explicit ChurningObserver(ChangeManager& changes) : changes_(changes) {}
    // Drops the registrations before the observer goes away, so the change manager is not left
    // with a pointer to a destroyed object.
    ~ChurningObserver() { changes_.stopObserving(this); }
    void onNodeItemChange(const ChangeEvent& event, void*) override {
        ++events;
        // Registrations change from inside the callback, so the set of observers is edited while a
        // change is being reported. The item is about to go, and keeping the registration would
        // tie this observer to a dead item.
        if (event.type == ITEM_DELETE) changes_.stopObservingItem(event.item, this);
        if (event.type == ITEM_ADDED) changes_.observeItem(event.item, this, 0x1FF, nullptr);
    }
    int events = 0;

private:
    ChangeManager& changes_;
};

// Reads the whole selection from inside the notification, in the middle of whatever edit caused
// it. Names are read through the returned pointers, so an entry that outlived its object is
// dereferenced here and not merely listed.
class ReadingSelectionObserver : public SelectionObserver {
public:
    explicit ReadingSelectionObserver(ChangeManager& changes) : changes_(changes) {}
    void selectionChanged(bool) override {
        // Reads every selected item and pin, as an inspector would.
        std::vector<NodeItem*> items;
        changes_.selectedItems(items);
        for (NodeItem* item : items) names += item->name().size();
        std::vector<NodePin*> pins;
        changes_.selectedPins(pins);
        for (NodePin* pin : pins) names += pin->node().name().size();
    }
    // Sum of name lengths, not a number of names. No check reads it; it only gives the reads above
    // a result.
    size_t names = 0;

private:
    ChangeManager& changes_;
};

class ModelLifetimeTest : public SceneTest {
protected:
    // Snapshot of raw pointers, good only until the next edit deletes something. The sets serve
    // membership checks, the vectors serve iteration and random picks.
    struct Live {
        std::set<NodeItem*> items;
        std::set<NodePin*> pins;
        std::vector<NodeGraph*> graphs;  // the root and every nested graph, pins' graphs included
        std::vector<Node*> nodes;
    };

    // Walks ownership depth first from the item: a graph leads to its items, a node to its pins
    // and to whatever those pins own.
    void collect(NodeItem* item, Live& live) {
        live.items.insert(item);
        if (item->isGraph()) {
            auto* graph = static_cast<NodeGraph*>(item);
            live.graphs.push_back(graph);
            for (const auto& [child, index] : graph->items()) collect(child, live);
            return;
        }
        auto* node = static_cast<Node*>(item);
        live.nodes.push_back(node);
        for (uint32_t i = 0; i < node->pinCount(); ++i) {
            NodePin* pin = node->pinIx(i);
            live.pins.insert(pin);
            // Only owned items are followed, not the pin's source. A source that no live owner
            // holds therefore stays out of the snapshot, which is what lets expectConsistent
            // recognise it as stale.
            if (pin->ownedItem() != nullptr) collect(pin->ownedItem(), live);
        }
    }

    Live live() {
        Live result;
        collect(&root, result);
        return result;
    }

    // Every link between the objects agrees with its counterpart and ends at a live object.
    void expectConsistent(const std::string& step) {
        SCOPED_TRACE(step);
        const Live all = live();
        for (NodeGraph* graph : all.graphs) {
            size_t linkers = 0;
            for (const auto& [item, index] : graph->items()) {
                // An ASSERT returns from this function only, so the test loop has to look for
                // failures itself after the call.
                ASSERT_EQ(item->owner(), graph->asOwner()) << describeItem(item);
                if (item->isNode() && static_cast<Node*>(item)->isLinker()) {
                    ++linkers;
                    const auto& list = static_cast<Node*>(item)->isOutputLinker() ? graph->outputLinkers()
                                                                                   : graph->inputLinkers();
                    // The bound has to be established before the list is indexed on the next line,
                    // hence ASSERT here and EXPECT there.
                    ASSERT_LT(index, list.size()) << describeItem(item);
                    EXPECT_EQ(list[index], item) << describeItem(item);
                } else {
                    EXPECT_EQ(index, NodeGraph::kNoLinkerIndex) << describeItem(item);
                }
            }
            // Each linker was found at its own index above, so equal totals mean the lists hold
            // nothing else. With two input linkers and one output linker the count is 3; an entry
            // left behind by a removed linker would make the list sizes add up to 4.
            EXPECT_EQ(linkers, graph->inputLinkers().size() + graph->outputLinkers().size()) << describeGraph(graph);
        }
        for (Node* node : all.nodes) {
            for (uint32_t i = 0; i < node->pinCount(); ++i) {
                NodePin* pin = node->pinIx(i);
                EXPECT_EQ(&pin->node(), node);
                if (NodeItem* owned = pin->ownedItem()) {
                    EXPECT_EQ(owned->owner(), static_cast<NodeItemOwner*>(pin)) << describePin(pin);
                    // A pin that owns a node takes its value from that very node. A pin that owns
                    // a graph may have no source, but if it has one, that node must sit directly
                    // in the owned graph and not in a graph nested deeper.
                    if (owned->isNode()) {
                        EXPECT_EQ(pin->source(), owned) << describePin(pin);
                    } else if (pin->source() != nullptr) {
                        EXPECT_EQ(pin->source()->owner(), static_cast<NodeGraph*>(owned)->asOwner())
                            << describePin(pin);
                    }
                }
                if (Node* source = pin->source()) {
                    // Membership is tested by address before the source is dereferenced; the
                    // ASSERT keeps the next line from reading a deleted node.
                    ASSERT_EQ(all.items.count(source), 1u) << "stale source of " << describePin(pin);
                    EXPECT_EQ(source->destinations().count(pin), 1u) << describePin(pin);
                }
            }
            // The opposite direction of the check above. Together they show that sources and
            // destination sets mirror each other, with no entry present on one side only.
            for (NodePin* pin : node->destinations()) {
                ASSERT_EQ(all.pins.count(pin), 1u) << "stale destination of " << describeNode(node);
                EXPECT_EQ(pin->source(), node) << describePin(pin);
            }
        }
        std::vector<NodeItem*> selected;
        changes.selectedItems(selected);
        for (NodeItem* item : selected) {
            if (item != &NullNodeGraph::instance()) {  // what a linker copied into a pin selects as its graph
                EXPECT_EQ(all.items.count(item), 1u) << "stale selected item";
            }
        }
        std::vector<NodePin*> pins;
        changes.selectedPins(pins);
        for (NodePin* pin : pins) EXPECT_EQ(all.pins.count(pin), 1u) << "stale selected pin";
    }

    template <typename T>
    T pick(std::mt19937& random, const std::vector<T>& from) {
        // The distribution includes both bounds, hence size() - 1. The vector must not be empty,
        // since 0 - 1 would wrap to the largest size_t; callers return "none" first, and the list
        // of graphs holds at least the root.
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    }

    // One random edit; returns its name for the trace.
    std::string step(std::mt19937& random) {
        // Taken afresh for each step, because the previous edit may have deleted anything in the
        // last snapshot.
        Live all = live();
        std::vector<NodeItem*> items(all.items.begin(), all.items.end());
        // The root is not offered as an item, since the cases below replace, delete and copy items
        // through their owner. It stays in all.graphs as a place to edit, so items can be empty
        // while a graph can still be picked.
        items.erase(std::remove(items.begin(), items.end(), static_cast<NodeItem*>(&root)), items.end());
        std::vector<NodePin*> pins(all.pins.begin(), all.pins.end());
        const auto coin = [&] { return std::uniform_int_distribution<int>(0, 1)(random) == 1; };
        const float x = static_cast<float>(std::uniform_int_distribution<int>(-300, 300)(random));
        NodeGraph* graph = pick(random, all.graphs);
        const NodeType nodeTypes[] = {NT_FLOAT, NT_MAT_MIX, NT_MAT_MIX, NT_IN_FLOAT, NT_OUT_FLOAT};

        // Draws 16 to 19 are folded into case 2, so connecting gets 5 of 20 draws and every other
        // case 1 of 20. Draw 15 has no label of its own and reaches default.
        switch (const int op = std::uniform_int_distribution<int>(0, 19)(random); op < 16 ? op : 2) {
            case 0:
                graph->createNode(nodeTypes[random() % 5], 3, "", false, coin(), {x, 0});
                return "createNode";
            case 1:
                graph->createGraph(GT_STANDARD, 3, "", false, {x, 0});
                return "createGraph";
            case 2: {
                if (pins.empty()) return "none";
                NodePin* pin = pick(random, pins);
                std::vector<NodeItem*> candidates;
                // Filters the nodes of the whole model, nested graphs and pin-owned nodes
                // included, so that most attempts are not wasted on nodes the pin turns down at
                // once.
                for (Node* node : all.nodes)
                    if (pin->canConnectTo(node, true)) candidates.push_back(node);
                if (candidates.empty()) return "none";
                pin->connectTo(pick(random, candidates), coin() ? 3 : 0);
                return "connectTo";
            }
            case 3:
                if (pins.empty()) return "none";
                pick(random, pins)->connectTo(nullptr, 3);
                return "disconnect";
            case 4:
                if (pins.empty()) return "none";
                // Half of the draws create a node in a pin, the rest a graph. The graph result is
                // tested for null before use, and for a float pin an output linker made inside it
                // may become the source, which produces the owned-graph case that expectConsistent
                // checks.
                if (coin())
                    pick(random, pins)->createNode(NT_FLOAT, 3, "", coin(), coin(), {x, 0});
                else if (NodePin* pin = pick(random, pins);
                         NodeGraph* inner = pin->createGraph(GT_STANDARD, 3, "", coin(), {x, 0}))
                    // The pin takes its value from an output of the graph it owns.
                    if (pin->type() == PT_FLOAT && coin())
                        pin->connectTo(inner->createNode(NT_OUT_FLOAT, 0, "", false, coin(), {x, 0}), 0);
                return "pin create";
            case 5: {
                if (items.empty()) return "none";
                NodeItem* item = pick(random, items);
                // The owner may be a graph or a pin; replacement goes through the common owner
                // interface, so items held by pins are covered too.
                NodeItemOwner* owner = item->owner();
                if (coin()) {
                    owner->replaceByNode(item, coin() ? NT_FLOAT : NT_MAT_MIX, coin(), coin(), coin());
                } else {
                    owner->replaceByGraph(item, GT_STANDARD, coin(), coin());
                }
                return "replace";
            }
            case 6: {
                if (items.empty()) return "none";
                NodeItem* item = pick(random, items);
                if (item->owner()->isPin()) return "none";
                item->owner()->deleteItem(item, coin());
                return "deleteItem";
            }
            case 7: {
                if (items.empty()) return "none";
                NodeItem* item = pick(random, items);
                if (coin() && !pins.empty()) {
                    NodePin* pin = pick(random, pins);
                    if (pin->canOwn(item)) pin->copyItem(item, coin() ? 3 : 0, nullptr, false);
                } else {
                    // Graph and item are drawn independently, so the target can be the item itself
                    // or a graph nested inside it.
                    graph->copyItem(item, coin() ? 3 : 0, nullptr, false);
                }
                return "copyItem";
            }
            case 8: {
                std::vector<NodeItem*> set;
                // The items are gathered in a separate vector first, because the target graph
                // drawn below may be this same graph, and copying would then add to the container
                // being iterated.
                for (const auto& [item, index] : graph->items())
                    if (coin()) set.push_back(item);
                if (set.empty()) return "none";
                PinConnectionList crossing;
                pick(random, all.graphs)->copyItems(set, &crossing, 3, nullptr, false);
                return "copyItems";
            }
            case 9: {
                std::vector<NodeItem*> set;
                for (const auto& [item, index] : graph->items())
                    if (coin()) set.push_back(item);
                if (set.empty()) return "none";
                graph->groupItems(set, coin());
                return "groupItems";
            }
            case 10:
                for (const auto& [item, index] : graph->items())
                    if (item->isGraph()) {
                        // Ungrouping changes the items this loop is iterating, so the function
                        // returns at once and does not advance the iterator.
                        graph->ungroup(static_cast<NodeGraph*>(item), coin(), coin(), nullptr);
                        return "ungroup";
                    }
                return "none";
            case 11:
                // Clearing is kept rare so that the model can grow: a quarter of these draws go
                // on, and for the root only half of those. That is 1 step in 80 for a nested graph
                // and 1 in 160 for the root, once drawn.
                if (random() % 4 != 0 || (graph == &root && coin())) return "none";
                graph->clear(coin());
                return "clear";
            case 12: {
                if (items.empty()) return "none";
                NodeItem* item = pick(random, items);
                if (item->owner()->isPin()) return "none";
                // asGraph() is used without a null check because pin owners were turned away on
                // the line above.
                item->owner()->asGraph()->copyItemTree(item, 3, nullptr);
                return "copyItemTree";
            }
            case 13: {
                if (items.empty()) return "none";
                if (coin())
                    changes.selectItem(pick(random, items), coin(), coin());
                else if (!pins.empty())
                    changes.selectPin(pick(random, pins), coin());
                // Picked separately from the selection above, so it often names an item that was
                // not selected at all.
                if (coin()) changes.deselectItem(pick(random, items));
                return "select";
            }
            case 14: {
                if (items.empty()) return "none";
                NodeItem* item = pick(random, items);
                // Graphs and linkers are turned away before the cast; the dynamic pin edits below
                // go to ordinary nodes only.
                if (!item->isNode() || static_cast<Node*>(item)->isLinker()) return "none";
                auto* node = static_cast<Node*>(item);
                if (coin()) {
                    node->addDynamicPin(kMixPins[random() % 5], "Extra", coin(), coin());
                } else if (coin()) {
                    // Keeps a random subset of the present pins and may add one more. The list can
                    // end up empty, and "Extra" may already be the name of a pin that was kept.
                    std::vector<DynamicPinDescription> wanted;
                    for (DynamicNodePin* pin : node->dynamicPins())
                        if (coin()) wanted.push_back({&pin->info(), pin->name(), coin()});
                    if (coin()) wanted.push_back({&kMixPins[random() % 5], "Extra", true});
                    node->setDynamicPins(wanted, coin());
                } else {
                    // Asks for one or two pins to be removed without looking at how many exist, so
                    // requests beyond the number present are exercised as well.
                    node->removeDynamicPins(1 + random() % 2, coin());
                }
                return "dynamic pins";
            }
            default: {
                if (items.empty()) return "none";
                NodeItem* item = pick(random, items);
                if (coin())
                    events.watch(item);
                else
                    changes.observeItem(item, &churner, 0x1FF, nullptr);
                // Moves the item right after the registration, so an observer can be called for an
                // item it has only just begun to watch.
                if (coin()) item->setPosition({x, x});
                return "observe";
            }
        }
    }

    // As a member of the derived fixture it is destroyed before the inherited members, so its
    // destructor can still call the change manager.
    ChurningObserver churner{changes};
};

// Runs 40 seeds of 120 steps, 4800 edits at most, and checks the whole model after each one. Edits
// build on each other within a seed.
TEST_F(ModelLifetimeTest, RandomEditsKeepTheModelConsistent) {
    testsupport::LogCapture quiet;  // refused connections and replacements are logged
    ReadingSelectionObserver reader(changes);
    changes.addSelectionObserver(&reader);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        for (int i = 0; i < 120; ++i) {
            const std::string name = step(random);
            expectConsistent("seed " + std::to_string(seed) + " step " + std::to_string(i) + ": " + name);
            // Stops at the first bad step, since further edits on an inconsistent model could
            // follow stale pointers and bury the original message.
            if (HasFatalFailure() || HasNonfatalFailure()) {
                // The reader is a local, so it has to be unregistered on this early exit as well
                // as at the end of the test.
                changes.removeSelectionObserver(&reader);
                return;
            }
        }
        // The next seed starts from an emptied root and an empty selection, while the observers
        // stay in place across seeds.
        root.clear(false);
        changes.clearSelection();
    }
    changes.removeSelectionObserver(&reader);
}

}  // namespace
}  // namespace Veltra::fixtures
