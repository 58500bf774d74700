// Pins: owning and connecting, the connection rules with the cycle test, the owner operations and the
// destination bookkeeping under a random edit script.
#include <random>

#include "NodeFixtures.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

// Every pin with a source is in the source's destinations, and every destination has that source.
void collectNodes(NodeItem* item, std::vector<Node*>& nodes);

void collectPinItems(Node* node, std::vector<Node*>& nodes) {
    for (uint32_t i = 0; i < node->pinCount(); ++i)
        if (NodeItem* owned = node->pinIx(i)->ownedItem()) collectNodes(owned, nodes);
}

void collectNodes(NodeItem* item, std::vector<Node*>& nodes) {
    if (item->isNode()) {
        nodes.push_back(static_cast<Node*>(item));
        collectPinItems(static_cast<Node*>(item), nodes);
        return;
    }
    for (const auto& [child, index] : static_cast<NodeGraph*>(item)->items()) collectNodes(child, nodes);
}

::testing::AssertionResult destinationsConsistent(NodeGraph& root) {
    std::vector<Node*> nodes;
    collectNodes(&root, nodes);
    const std::set<Node*> known(nodes.begin(), nodes.end());
    for (Node* node : nodes) {
        for (uint32_t i = 0; i < node->pinCount(); ++i) {
            NodePin* pin = node->pinIx(i);
            if (Node* source = pin->source()) {
                if (known.count(source) == 0) return ::testing::AssertionFailure() << describePin(pin) << " has a lost source";
                if (source->destinations().count(pin) != 1)
                    return ::testing::AssertionFailure() << describePin(pin) << " is missing from its source";
            }
            if (NodeItem* owned = pin->ownedItem(); owned != nullptr && owned->owner() != pin)
                return ::testing::AssertionFailure() << describePin(pin) << " owns an item it is not the owner of";
        }
        for (NodePin* pin : node->destinations())
            if (pin->source() != node)
                return ::testing::AssertionFailure() << describeNode(node) << " lists " << describePin(pin);
    }
    return ::testing::AssertionSuccess();
}

class PinTest : public SceneTest {};

TEST_F(PinTest, ConnectionRules) {
    Node* first = add(NT_MAT_MIX, "First");
    Node* last = add(NT_MAT_MIX, "Last");
    Node* integer = add(NT_INT);
    Node* loose = add(NT_FLOAT);
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "Group", false, {0, 0});
    Node* input = add(NT_IN_FLOAT, "", false, graph);
    Node* inner = add(NT_MAT_MIX, "Inner", false, graph);
    Node* output = add(NT_OUT_FLOAT, "", false, graph);
    // first -> graph input -> inner -> graph output -> last
    input->pin(P_INPUT)->connectTo(first, 0);
    inner->pin(P_AMOUNT)->connectTo(input, 0);
    output->pin(P_INPUT)->connectTo(inner, 0);
    last->pin(P_AMOUNT)->connectTo(output, 0);
    ASSERT_EQ(last->pin(P_AMOUNT)->source(), output);
    NodePin* owning = add(NT_MAT_MIX, "", true)->pin(P_BUMP);
    ASSERT_NE(owning->ownedItem(), nullptr);

    const struct {
        const char* what;
        NodePin* pin;
        NodeItem* item;
        bool withCycles, withoutCycles;
    } cases[] = {
        {"a matching node beside the pin", last->pin(P_BUMP), loose, true, true},
        {"nothing, which disconnects", first->pin(P_BUMP), nullptr, true, true},
        {"another output type", first->pin(P_BUMP), integer, false, false},
        {"a node in another graph", first->pin(P_BUMP), inner, false, false},
        {"the node the pin owns", owning, owning->ownedItem(), false, false},
        {"a graph's output to its own input", input->pin(P_INPUT), output, false, false},
        {"a cycle through the nested graph", first->pin(P_BUMP), last, false, true},
        {"the pin's own node", first->pin(P_BUMP), first, false, true},
        {"a graph instead of its output linker", last->pin(P_BUMP), graph, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pin->canConnectTo(c.item, true), c.withCycles) << c.what;
        EXPECT_EQ(c.pin->canConnectTo(c.item, false), c.withoutCycles) << c.what;
    }

    testsupport::LogCapture log;
    first->pin(P_BUMP)->connectTo(integer, 3);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Can't connect " + describeItem(integer) + " to " +
                                                    describePin(first->pin(P_BUMP))});
    EXPECT_EQ(first->pin(P_BUMP)->source(), nullptr);
}

TEST_F(PinTest, DisconnectingAnOwningPinDeletesTheItemWithoutConnectionEvent) {
    Node* mix = add(NT_MAT_MIX, "", true);
    NodePin* pin = mix->pin(P_AMOUNT);
    NodeItem* owned = pin->ownedItem();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(pin->source(), owned);
    EXPECT_EQ(owned->attributes().attribute(A_VALUE).getFloat(), 0.5f);  // the pin's default value
    events.watch(mix);
    events.watch(owned);
    pin->connectTo(nullptr, 3);
    EXPECT_EQ(pin->ownedItem(), nullptr);
    EXPECT_EQ(pin->source(), nullptr);
    EXPECT_EQ(events.count(ITEM_DELETE), 1);
    EXPECT_EQ(events.count(CONNECTION_CHANGED), 0);
    EXPECT_EQ(value(mix).passes, 1);  // re-evaluated at level 3
}

TEST_F(PinTest, OwnedGraphStaysWhileThePinMovesBetweenItsOutputs) {
    Node* mix = add(NT_MAT_MIX);
    NodePin* pin = mix->pin(P_AMOUNT);
    NodeGraph* graph = pin->createGraph(GT_STANDARD, 0, "", false, {0, 0});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(pin->source(), nullptr);  // no output linker of the pin's type yet
    Node* second = graph->createNode(NT_OUT_FLOAT, 0, "B", false, false, {10, 0});
    Node* first = graph->createNode(NT_OUT_FLOAT, 0, "A", false, false, {0, 0});
    EXPECT_EQ(graph->findFirstOutputNode(PT_FLOAT), first);
    pin->connectTo(first, 0);
    pin->connectTo(second, 0);
    EXPECT_EQ(pin->ownedItem(), graph);
    EXPECT_EQ(pin->source(), second);
    EXPECT_EQ(first->destinations().size(), 0u);
    Node* elsewhere = add(NT_FLOAT);
    events.watch(graph);
    pin->connectTo(elsewhere, 0);
    EXPECT_EQ(events.count(ITEM_DELETE, graph), 1);
    EXPECT_EQ(pin->ownedItem(), nullptr);
    EXPECT_EQ(pin->source(), elsewhere);
    EXPECT_TRUE(destinationsConsistent(root));
}

// Replacing an owned graph whose output feeds the pin: the graph's deletion must not cut the new input.
TEST_F(PinTest, NodeReplacingAnOwnedGraphStaysThePinsInput) {
    const std::function<Node*(NodePin&, NodeItem&)> replacements[] = {
        [](NodePin& pin, NodeItem&) { return pin.createNode(NT_FLOAT, 0, "", false, false, {0, 0}); },
        [](NodePin& pin, NodeItem& old) { return pin.replaceByNode(&old, NT_FLOAT, false, false, true); },
    };
    for (const auto& replace : replacements) {
        NodePin* pin = add(NT_MAT_MIX)->pin(P_AMOUNT);
        NodeGraph* graph = pin->createGraph(GT_STANDARD, 0, "", false, {0, 0});
        Node* output = graph->createNode(NT_OUT_FLOAT, 0, "", false, false, {0, 0});
        pin->connectTo(output, 0);
        ASSERT_EQ(pin->source(), output);
        Node* made = replace(*pin, *graph);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(pin->ownedItem(), made);
        EXPECT_EQ(pin->source(), made);
        EXPECT_TRUE(destinationsConsistent(root));
    }
}

TEST_F(PinTest, CopyItemCopiesBeforeItDeletesTheOldItem) {
    NodePin* pin = add(NT_MAT_MIX)->pin(P_AMOUNT);
    NodeGraph* graph = pin->createGraph(GT_STANDARD, 0, "", false, {0, 0});
    Node* inner = graph->createNode(NT_FLOAT, 0, "Inside", false, false, {0, 0});
    touch(inner, 4.0f);
    // The item to copy lives inside the item the pin owns.
    NodeItem* copy = pin->copyItem(inner, 0, nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pin->ownedItem(), copy);
    EXPECT_EQ(pin->source(), copy);
    EXPECT_EQ(copy->name(), "Inside");
    EXPECT_EQ(copy->attributes().attribute(A_VALUE).getFloat(), 4.0f);

    testsupport::LogCapture log;
    EXPECT_EQ(pin->copyItem(copy, 0, nullptr, false), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tried to copy " + describeItem(copy) + " twice into " +
                                                    describePin(pin)});
    EXPECT_EQ(pin->ownedItem(), copy);
    EXPECT_TRUE(destinationsConsistent(root));
}

TEST_F(PinTest, CreateNodeRefusesLinkersAndRecordsDeletionBeforeCreation) {
    Node* mix = add(NT_MAT_MIX, "", true);
    NodePin* pin = mix->pin(P_AMOUNT);
    testsupport::LogCapture log;
    EXPECT_EQ(pin->createNode(NT_IN_FLOAT, 0, "", false, true, {0, 0}), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Node type 20002 is either unknown, a linker or incompatible to " +
                                                    describePin(pin)});

    // Over an owned value node: the new node takes the old one's inputs, the undo records the deletion first.
    NodeItem* old = pin->ownedItem();
    changes.selectItem(old, false, false);
    undoHistory.openTransactions = 1;
    Node* made = pin->createNode(NT_MAT_MIX, 0, "", true, true, {0, 0});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pin->ownedItem(), made);
    EXPECT_TRUE(changes.isItemSelected(made));
    EXPECT_NE(made->pin(P_AMOUNT)->ownedItem(), nullptr);  // empty pins got their defaults
    std::vector<std::string> recorded;
    for (const auto& call : undoHistory.calls)
        if (call.operation != "removeItemEntry") recorded.push_back(call.operation);
    EXPECT_EQ(recorded, (std::vector<std::string>{"beginTransaction", "recordItemDeletion", "recordItemCreation",
                                                  "endTransaction"}));
    EXPECT_TRUE(destinationsConsistent(root));
}

TEST_F(PinTest, InitialInputOfAnIncompatibleDefaultTypeIsRefused) {
    testsupport::LogCapture log;
    Node* node = add(NT_STRING, "", true);
    EXPECT_EQ(node->pin(P_AMOUNT)->ownedItem(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Node type 9 is either unknown or incompatible to static pin 'amount'", 0), 0u);
}

TEST_F(PinTest, FlagsAndQueries) {
    NodePin* pin = add(NT_MAT_MIX)->pin(P_BUMP);
    EXPECT_EQ(pin->aspectLockState(), 2);
    pin->setAspectLockState(1);
    EXPECT_EQ(pin->aspectLockState(), 1);
    pin->setAspectLockState(0);
    EXPECT_EQ(pin->aspectLockState(), 0);
    pin->setLogarithmic(true);  // the description does not allow logarithmic sliders
    EXPECT_FALSE(pin->logarithmic());
    EXPECT_EQ(pin->index(), 1u);
    Node* linker = add(NT_IN_FLOAT, "Speed");
    EXPECT_STREQ(linker->pin(P_INPUT)->label(), "Speed");
    linker->setName("Size");
    EXPECT_STREQ(linker->pin(P_INPUT)->label(), "Size");
}

TEST_F(PinTest, DeletingAFeedingNodeLeavesItsPinsWithoutInput) {
    Node* source = add(NT_FLOAT);
    Node* a = add(NT_MAT_MIX);
    Node* b = add(NT_STRING);
    a->pin(P_AMOUNT)->connectTo(source, 0);
    a->pin(P_BUMP)->connectTo(source, 0);
    b->pin(P_AMOUNT)->connectTo(source, 0);
    root.deleteItem(source, false);
    EXPECT_EQ(a->pin(P_AMOUNT)->source(), nullptr);
    EXPECT_EQ(a->pin(P_BUMP)->source(), nullptr);
    EXPECT_EQ(b->pin(P_AMOUNT)->source(), nullptr);
    EXPECT_EQ(value(a).passes, 2);  // evaluates pins: once for each pin that lost its input
    EXPECT_EQ(value(b).passes, 0);  // does not evaluate pins
    EXPECT_TRUE(destinationsConsistent(root));
}

// A random script of edits; the destination sets must stay in step with the sources after every step.
TEST_F(PinTest, RandomEditScriptKeepsDestinationsConsistent) {
    std::mt19937 random(20240611);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "", false, {0, 0});
    add(NT_IN_FLOAT, "", false, graph);
    add(NT_OUT_FLOAT, "", false, graph);
    const NodeType types[] = {NT_FLOAT, NT_MAT_MIX, NT_MAT_DIFFUSE, NT_INT};
    testsupport::LogCapture quiet;
    for (int step = 0; step < 1000; ++step) {
        std::vector<Node*> nodes;
        collectNodes(&root, nodes);
        std::vector<NodePin*> pins;
        for (Node* node : nodes)
            for (uint32_t i = 0; i < node->pinCount(); ++i) pins.push_back(node->pinIx(i));
        NodeGraph* target = pick(4) == 0 ? graph : &root;
        switch (pick(9)) {
            case 0:
            case 1:
                target->createNode(types[pick(4)], 0, "", false, pick(2) == 0, {float(pick(50)), 0});
                break;
            case 2:
                if (target->items().size() > 2) {
                    auto it = target->items().begin();
                    std::advance(it, static_cast<std::ptrdiff_t>(pick(target->items().size())));
                    if (it->first->isNode() && !static_cast<Node*>(it->first)->isLinker()) target->deleteItem(it->first, false);
                }
                break;
            case 3:
            case 4:
                if (!pins.empty() && !nodes.empty()) {
                    NodePin* pin = pins[pick(pins.size())];
                    Node* node = nodes[pick(nodes.size())];
                    if (pin->canConnectTo(node, true)) pin->connectTo(node, pick(2) == 0 ? 0 : 3);
                }
                break;
            case 5:
                if (!pins.empty()) pins[pick(pins.size())]->connectTo(nullptr, 0);
                break;
            case 6:
                if (!pins.empty()) pins[pick(pins.size())]->createDefaultInput(0);
                break;
            case 7:
                if (!pins.empty() && !nodes.empty()) {
                    NodePin* pin = pins[pick(pins.size())];
                    Node* node = nodes[pick(nodes.size())];
                    if (node != &pin->node() && pin->canOwn(node)) pin->copyItem(node, 2, nullptr, false);
                }
                break;
            case 8:
                if (!nodes.empty()) {
                    Node* node = nodes[pick(nodes.size())];
                    if (node->type() == NT_MAT_MIX) {
                        std::vector<DynamicPinDescription> list;
                        for (size_t k = pick(4); k > 0; --k) list.push_back({&kMixPins[pick(5)], "Input", pick(2) == 0});
                        if (pick(2) == 0)
                            node->setDynamicPins(list, false);
                        else if (node->dynPinCount() > 1)
                            node->rearrangeDynamicPins({node->dynPinCount() - 1, 0}, false);
                    }
                }
                break;
        }
        ASSERT_TRUE(destinationsConsistent(root)) << "after step " << step;
    }
}

}  // namespace
}  // namespace Veltra::fixtures
