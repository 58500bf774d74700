// Graphs: linker order, creation levels, deletion and clearing, copying graphs and item sets with their
// connections, and the graph side of the selection.
#include "NodeFixtures.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

// Drives a root graph through creating, moving, copying, deleting and clearing items, then
// compares the linker lists, the item map, the pin connections, the selection and the undo calls
// with what is expected. names() makes the order of a linker list readable, and indicesMatch()
// holds that order against the index stored in the item map. buildNested() supplies the scene
// shared by the tests on deletion, clearing, depth and selection: data runs from a root node
// through the linkers of a nested graph to pins outside it.
class GraphTest : public SceneTest {
protected:
    // Keeps the order of the list, so one comparison checks both which nodes are there and where
    // they stand.
    std::vector<std::string> names(const std::vector<Node*>& nodes) {
        std::vector<std::string> result;
        for (const Node* node : nodes) result.push_back(node->name());
        return result;
    }
    // The index the graph stores for each linker is its place in its list.
    static bool indicesMatch(const NodeGraph& graph) {
        // Inputs and outputs are each numbered from 0. at() throws when a linker is not in the
        // item map at all, which fails the test as well.
        for (const auto* list : {&graph.inputLinkers(), &graph.outputLinkers()})
            for (size_t k = 0; k < list->size(); ++k)
                if (graph.items().at((*list)[k]) != k) return false;
        return true;
    }
};

// Has to be removed from the change manager before it goes out of scope, as it lives on the test's
// stack and doesn't deregister itself.
class SelectionCounter : public SelectionObserver {
public:
    // The records are brought up to date before onChange runs, so the callback may read them or
    // ask the change manager about the selection.
    void selectionChanged(bool activate) override {
        ++count;
        activations.push_back(activate);
        if (onChange) onChange();
    }
    int count = 0;
    std::vector<bool> activations;
    std::function<void()> onChange;
};

TEST_F(GraphTest, LinkersAreOrderedByXWithTheLaterOneFirstAtEqualX) {
    add(NT_IN_FLOAT, "a", false, nullptr, 10);
    Node* b = add(NT_IN_FLOAT, "b", false, nullptr, 10);
    Node* c = add(NT_IN_FLOAT, "c", false, nullptr, -5);
    add(NT_OUT_FLOAT, "out", false, nullptr, -100);
    // b goes in front of a because both are at 10 and the later one comes first; c at -5 then goes
    // in front of both. The output at -100 is kept in a list of its own and doesn't affect the
    // inputs.
    EXPECT_EQ(names(root.inputLinkers()), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(names(root.outputLinkers()), std::vector<std::string>{"out"});
    EXPECT_TRUE(indicesMatch(root));

    // Watching starts after the creation, so only the moves below are recorded.
    events.watch(&root, LINKER_ORDER_CHANGED);
    events.watch(c, ITEM_MOVED);
    // An x of 5 is still below the 10 of its neighbours: the item moved, but its place didn't.
    c->setPosition({5, 3});  // still first
    EXPECT_EQ(events.count(ITEM_MOVED, c), 1);
    EXPECT_EQ(events.count(LINKER_ORDER_CHANGED), 0);

    c->setPosition({20, 0});  // past both neighbours
    // Passing two neighbours in one move is still reported as a single change of order.
    EXPECT_EQ(events.count(LINKER_ORDER_CHANGED, c), 1);
    EXPECT_EQ(names(root.inputLinkers()), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(indicesMatch(root));

    root.deleteItem(b, false);
    // The linkers behind the deleted one move up and their stored indices must follow: a goes from
    // 1 to 0 and c from 2 to 1.
    EXPECT_EQ(names(root.inputLinkers()), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(indicesMatch(root));
}

TEST_F(GraphTest, CopiedLinkersAreAppendedWhateverTheirPosition) {
    NodeGraph* source = root.createGraph(GT_STANDARD, 0, "Source", false, {0, 0});
    add(NT_OUT_FLOAT, "right", false, source, 50);
    Node* left = add(NT_OUT_FLOAT, "left", false, &root, -50);
    add(NT_OUT_FLOAT, "middle", false, &root, 0);
    EXPECT_EQ(names(root.outputLinkers()), (std::vector<std::string>{"left", "middle"}));
    root.copyItem(source->outputLinkers()[0], 0, nullptr, false);
    // At x -50 this copy would come first if copies were sorted in by position. It ends up last,
    // behind the copy made just before it.
    root.copyItem(left, 0, nullptr, false);
    EXPECT_EQ(names(root.outputLinkers()), (std::vector<std::string>{"left", "middle", "right", "left"}));
    EXPECT_TRUE(indicesMatch(root));
}

TEST_F(GraphTest, InspectorSideStartsUnsetAndIsNotCopied) {
    NodeGraph* source = root.createGraph(GT_STANDARD, 0, "Source", false, {0, 0});
    EXPECT_EQ(source->inspectorSide(), 0);
    source->setInspectorSide(2);
    NodeItem* copy = root.copyItem(source, 0, nullptr, false);
    ASSERT_NE(copy, nullptr);
    // The copy starts from the unset 0 rather than taking the 2 of its source.
    EXPECT_EQ(copy->asGraph().inspectorSide(), 0);
    EXPECT_EQ(source->inspectorSide(), 2);
}

TEST_F(GraphTest, CreationLevelsNeverEvaluateAndOnlyLevelFourNotifies) {
    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    Node* three = root.createNode(NT_FLOAT, 3, "", false, false, {0, 0});
    EXPECT_EQ(value(three).passes, 0);
    EXPECT_EQ(updates.count, 0);
    Node* four = root.createNode(NT_FLOAT, 4, "", false, false, {0, 0});
    EXPECT_EQ(value(four).passes, 0);
    // Level 4 calls the update observers once, although the new node has had no pass.
    EXPECT_EQ(updates.count, 1);
    changes.removeUpdateObserver(&updates);

    testsupport::LogCapture log;
    // An unregistered type gives null and one log line; nothing is thrown, so callers have to
    // check the result.
    EXPECT_EQ(root.createNode(static_cast<NodeType>(4242), 0, "", false, false, {0, 0}), nullptr);
    EXPECT_EQ(root.createGraph(static_cast<NodeGraphType>(4242), 0, "", false, {0, 0}), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Node type 4242 is unknown", "Graph type 4242 is unknown"}));
}

// A nested graph fed by a, feeding three pins outside; inside, its input linker feeds its output linker's
// source.
struct NestedScene {
    // All of these are owned by the graphs. Once the nested graph is deleted, graph, input, inner
    // and output must not be used any more.
    Node* a;
    NodeGraph* graph;
    Node* input;
    Node* inner;
    Node* output;
    Node* mix;
    Node* plain;
};

// The path is a, in, inner, out, and from there the two pins of mix and the one of plain. Nothing
// is evaluated while building, so the pass counters start at 0.
NestedScene buildNested(SceneTest& test, RootNodeGraph& root) {
    NestedScene s{};
    s.a = root.createNode(NT_FLOAT, 0, "a", false, false, {0, 0});
    s.graph = root.createGraph(GT_STANDARD, 0, "G", false, {0, 100});
    s.input = s.graph->createNode(NT_IN_FLOAT, 0, "in", false, false, {0, 0});
    s.inner = s.graph->createNode(NT_MAT_MIX, 0, "inner", false, false, {0, 50});
    s.output = s.graph->createNode(NT_OUT_FLOAT, 0, "out", false, false, {0, 100});
    // For an input linker the pin faces the outside and its readers are inside; for the output
    // linker below it is the other way round.
    s.input->pin(P_INPUT)->connectTo(s.a, 0);
    s.inner->pin(P_AMOUNT)->connectTo(s.input, 0);
    s.output->pin(P_INPUT)->connectTo(s.inner, 0);
    s.mix = root.createNode(NT_MAT_MIX, 0, "mix", false, false, {0, 200});
    s.plain = root.createNode(NT_STRING, 0, "plain", false, false, {0, 200});
    // Pins outside connect to the output linker, not to the graph. Two of them are on one node to
    // tell counting per pin from counting per node.
    s.mix->pin(P_AMOUNT)->connectTo(s.output, 0);
    s.mix->pin(P_BUMP)->connectTo(s.output, 0);
    s.plain->pin(P_AMOUNT)->connectTo(s.output, 0);
    (void)test;
    return s;
}

TEST_F(GraphTest, DeletingAGraphCutsWhatItsOutputsFeedAndLeavesNoDestinationBehind) {
    NestedScene s = buildNested(*this, root);
    // Connected to nothing, so any pass it gets would mean that deletion evaluates more than the
    // items that lost an input.
    Node* bystander = add(NT_MAT_MIX, "bystander");
    root.deleteItem(s.graph, false);
    EXPECT_EQ(s.mix->pin(P_AMOUNT)->source(), nullptr);
    EXPECT_EQ(s.mix->pin(P_BUMP)->source(), nullptr);
    EXPECT_EQ(s.plain->pin(P_AMOUNT)->source(), nullptr);
    EXPECT_EQ(value(s.mix).passes, 2);    // its type evaluates pins: once per pin that lost its input
    EXPECT_EQ(value(s.plain).passes, 0);  // its type does not
    EXPECT_EQ(value(bystander).passes, 0);
    EXPECT_TRUE(s.a->destinations().empty());  // the input linker's pin left it
    s.a->evaluate(false, true);                // walks a's destinations: nothing stale under ASan
}

TEST_F(GraphTest, ClearSendsOneDeleteEventPerItemAndEvaluatesNothing) {
    NestedScene s = buildNested(*this, root);
    // Nested items are listed as well, since clearing the root must announce the items inside the
    // graph too.
    std::vector<NodeItem*> all{s.a, s.graph, s.input, s.inner, s.output, s.mix, s.plain};
    for (NodeItem* item : all) events.watch(item, ITEM_DELETE);
    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    int passes = 0;
    events.onEvent = [&](const ChangeEvent& e) {
        // The counters are read while the delete event is being sent, as the nodes are gone once
        // clear() returns. The cast gives null for linkers and the graph, which have no counter.
        if (auto* node = dynamic_cast<ValueNode*>(e.item)) passes += node->passes;
    };
    root.clear(true);
    EXPECT_EQ(passes, 0);
    // The pointers are only compared here, not followed, since the items no longer exist.
    for (NodeItem* item : all) EXPECT_EQ(events.count(ITEM_DELETE, item), 1);
    // Seven items and seven entries: together with the loop above, this rules out a second event
    // for any of them.
    EXPECT_EQ(events.entries.size(), all.size());
    EXPECT_TRUE(root.items().empty());
    EXPECT_TRUE(root.outputLinkers().empty());
    // One update stands for the whole clearing, not one per item.
    EXPECT_EQ(updates.count, 1);
    changes.removeUpdateObserver(&updates);
}

TEST_F(GraphTest, CopyFromCopiesInputsThenOutputsThenTheRestAndKeepsTheListOrder) {
    NodeGraph* source = root.createGraph(GT_STANDARD, 0, "Source", false, {0, 0});
    // This local hides the value() helper for the rest of the test.
    Node* value = add(NT_FLOAT, "value", false, source);
    Node* in1 = add(NT_IN_FLOAT, "in1", false, source, 0);
    add(NT_IN_FLOAT, "in2", false, source, 0);  // same x: before in1
    Node* out1 = add(NT_OUT_FLOAT, "out1", false, source, 0);
    Node* out2 = add(NT_OUT_FLOAT, "out2", false, source, 0);
    // The outputs are wired to different kinds of source: out1 to an ordinary node that is copied
    // after it, out2 to an input linker.
    out1->pin(P_INPUT)->connectTo(value, 0);
    out2->pin(P_INPUT)->connectTo(in1, 0);
    ASSERT_EQ(names(source->inputLinkers()), (std::vector<std::string>{"in2", "in1"}));

    NodeGraph* target = root.createGraph(GT_STANDARD, 0, "Target", false, {0, 0});
    std::vector<std::string> added;
    events.watch(target, ITEM_ADDED);
    // The watched item is the target graph, while the event names the item that was added to it.
    events.onEvent = [&](const ChangeEvent& e) { added.push_back(e.item->name()); };
    target->copyFrom(*source, nullptr, false, false, 0, nullptr, true);
    // The node "value" was created first but is copied last, behind all the linkers.
    EXPECT_EQ(added, (std::vector<std::string>{"in2", "in1", "out2", "out1", "value"}));
    // Sorting the copies in by x would reverse them: with both at 0 the later in1 would go before
    // in2. Keeping the source's order is what makes the indices used below valid.
    EXPECT_EQ(names(target->inputLinkers()), names(source->inputLinkers()));
    EXPECT_EQ(names(target->outputLinkers()), names(source->outputLinkers()));

    // Same ids, the undo entries pointed at the copies, the connections inside made again.
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(target->inputLinkers()[k]->id(), source->inputLinkers()[k]->id());
        EXPECT_EQ(target->outputLinkers()[k]->id(), source->outputLinkers()[k]->id());
    }
    EXPECT_EQ(target->findFirstNode(NT_FLOAT)->id(), value->id());
    const std::vector<std::string> operations = undoHistory.operations();
    // One call for each of the five copies: two inputs, two outputs and one node.
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "updateItemEntry"), 5);
    // The output list is out2, out1 and the input list in2, in1. Index 1 here is therefore out1,
    // fed by the value node, and index 0 below is out2, fed by in1.
    EXPECT_EQ(target->outputLinkers()[1]->pin(P_INPUT)->source(), target->findFirstNode(NT_FLOAT));
    EXPECT_EQ(target->outputLinkers()[0]->pin(P_INPUT)->source(), target->inputLinkers()[1]);

    // Without keepIds the copies are new items.
    auto* fresh = static_cast<NodeGraph*>(root.copyItem(source, 0, nullptr, false));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->id(), source->id());
    EXPECT_NE(fresh->inputLinkers()[0]->id(), source->inputLinkers()[0]->id());
}

TEST_F(GraphTest, CopyItemSetConnectsTheCopiesAndReportsConnectionsFromOutside) {
    Node* outside = add(NT_FLOAT, "outside");
    Node* a = add(NT_MAT_MIX, "a");
    Node* b = add(NT_MAT_MIX, "b");
    // One connection comes from outside the set and the next one stays within it; the two are
    // treated differently when the set is copied.
    a->pin(P_AMOUNT)->connectTo(outside, 0);
    b->pin(P_BUMP)->connectTo(a, 0);

    // Copies the same set twice into fresh graphs: without a list the connection from outside is
    // simply left out, with one it is reported as well.
    for (const bool withList : {false, true}) {
        NodeGraph* target = root.createGraph(GT_STANDARD, 0, "", false, {0, 0});
        PinConnectionList crossing;
        SourceCopyMap sourcesToCopies;
        CopySourceMap copies;
        target->copyItemSet({a, b}, withList ? &crossing : nullptr, &sourcesToCopies, copies, 3, nullptr, false);
        ASSERT_EQ(copies.size(), 2u);
        // The two maps run in opposite directions, one from source to copy and the other from copy
        // to source.
        Node* a2 = sourcesToCopies.at(a);
        Node* b2 = sourcesToCopies.at(b);
        EXPECT_EQ(copies.at(a2), a);
        EXPECT_EQ(b2->pin(P_BUMP)->source(), a2);
        // This holds with the list too: the connection is only reported, and making it is left to
        // the caller.
        EXPECT_EQ(a2->pin(P_AMOUNT)->source(), nullptr);
        EXPECT_EQ(value(a2).passes + value(b2).passes, 0);  // nothing is evaluated here
        if (withList) {
            ASSERT_EQ(crossing.size(), 1u);
            // An entry pairs the source outside the set with the pin of the copy, not with the pin
            // of the original.
            EXPECT_EQ(crossing.begin()->first, outside);
            EXPECT_EQ(crossing.begin()->second, a2->pin(P_AMOUNT));
            EXPECT_TRUE(a2->pin(P_AMOUNT)->changed());
        }
    }
}

TEST_F(GraphTest, PastingBackWithTheReconnectListFeedsTheCopiesFromTheSameItems) {
    Node* outside = add(NT_FLOAT, "outside");
    Node* a = add(NT_MAT_MIX, "a");
    a->pin(P_AMOUNT)->connectTo(outside, 0);

    // A root graph of its own, so outside can't be reached from within it and its connection has
    // to travel in the list.
    RootNodeGraph clipboard(standardGraphInfo(), "Clipboard", kCurrentSceneVersion);
    PinConnectionList crossing;
    // Leaves one entry in crossing: outside, paired with the pin of the copy in the clipboard.
    clipboard.copyItems({a}, &crossing, 0, nullptr, false);
    ASSERT_EQ(crossing.size(), 1u);

    SelectionCounter selection;
    // Stays at -1 if the observer isn't called at all, which an empty selection's 0 could not tell
    // apart.
    int seen = -1;
    selection.onChange = [&] { seen = static_cast<int>(changes.selectedItemCount()); };  // calls back in
    changes.addSelectionObserver(&selection);
    // Drops the calls recorded during the set-up, so that only those of the paste are counted.
    undoHistory.calls.clear();
    // The listed pins belong to the clipboard's items, so each has to be matched to its second
    // copy in the root before it is connected.
    root.copyFrom(clipboard, &crossing, true, true, 0, nullptr, false);
    changes.removeSelectionObserver(&selection);

    std::vector<Node*> mixes;
    root.findNodes(NT_MAT_MIX, mixes, false);
    ASSERT_EQ(mixes.size(), 2u);
    // The original a is found first and the pasted node after it, so index 1 is the copy.
    Node* pasted = mixes[1];
    EXPECT_EQ(pasted->pin(P_AMOUNT)->source(), outside);
    EXPECT_EQ(selection.count, 1);
    // The selection is already complete when the observer is told: it sees the one pasted item.
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(changes.isItemSelected(pasted));
    EXPECT_EQ(undoHistory.calls.size(), 1u);
    EXPECT_EQ(undoHistory.calls[0].operation, "recordItemCreation");
    EXPECT_EQ(undoHistory.calls[0].item, pasted);

    // An entry whose pin is not in the copied graph is refused with a clear error.
    PinConnectionList stray{{outside, a->pin(P_BUMP)}};
    testsupport::LogCapture log;
    root.copyFrom(clipboard, &stray, false, false, 0, nullptr, false);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(a->pin(P_BUMP)->source(), nullptr);
}

TEST_F(GraphTest, ItemsByDepthCountsAnOutputLinkerAsItsGraph) {
    NestedScene s = buildNested(*this, root);
    std::vector<std::vector<NodeItem*>> levels;
    root.itemsByDepth(levels);
    ASSERT_EQ(levels.size(), 3u);
    // a has no input and is at depth 0. G takes from a and is at 1. mix and plain read the output
    // linker, which counts as G, so they are at 2. The items inside G are not listed.
    EXPECT_EQ(levels[0], (std::vector<NodeItem*>{s.a}));
    EXPECT_EQ(levels[1], (std::vector<NodeItem*>{s.graph}));
    EXPECT_EQ(levels[2], (std::vector<NodeItem*>{s.mix, s.plain}));
}

TEST_F(GraphTest, DeletingASelectedNodeNotifiesOnceAndSelectionAcrossGraphsFollowsDeletion) {
    NestedScene s = buildNested(*this, root);
    SelectionCounter selection;
    changes.addSelectionObserver(&selection);

    // The second argument also selects the pins that the item feeds, here across the border of the
    // nested graph.
    changes.selectItem(s.a, true, false);  // selects the input linker's pin inside the graph too
    EXPECT_TRUE(changes.isPinSelected(s.input->pin(P_INPUT)));
    changes.selectItem(s.inner, false, false);
    changes.selectItem(s.graph, true, false);  // the pins outside that its output feeds
    EXPECT_TRUE(changes.isPinSelected(s.mix->pin(P_AMOUNT)));
    // Forgets the notifications from selecting, so that only those of the deletion are counted.
    selection.count = 0;

    root.deleteItem(s.a, false);
    // The node and the pin it fed leave the selection together, with a single notification.
    EXPECT_EQ(selection.count, 1);
    // Three items were selected: a, inner and the graph. Two remain.
    EXPECT_EQ(changes.selectedItemCount(), 2u);
    EXPECT_FALSE(changes.isPinSelected(s.input->pin(P_INPUT)));

    selection.count = 0;
    root.deleteItem(s.graph, false);  // the graph and its selected inner node go
    EXPECT_EQ(changes.selectedItemCount(), 0u);
    EXPECT_EQ(changes.selectedPinCount(), 0u);
    // Several notifications are allowed here, since the graph and its inner node may leave the
    // selection separately.
    EXPECT_GE(selection.count, 1);
    // Builds a list of equal length filled with false to compare with. The list is not cleared
    // with the counter, so this also covers the selecting above, where the last argument was
    // false.
    EXPECT_EQ(selection.activations, std::vector<bool>(selection.activations.size(), false));
    changes.removeSelectionObserver(&selection);
}

TEST_F(GraphTest, ReplacingASelectedNodeTellsTheRenderTargetManager) {
    testdoubles::RecordingRenderTargetManager renderTargets;
    // Fills the slots again with a render target manager added; the fixture passes null for it. It
    // is declared after the manager so that it goes away before it.
    testdoubles::ScopedServices withRenderTargets{&changes, &projects, &renderTargets, &undoHistory};
    Node* old = add(NT_FLOAT, "old");
    Node* unselected = add(NT_FLOAT, "unselected");
    changes.selectItem(old, false, false);
    Node* replacement = root.replaceByNode(old, NT_INT, false, false, false);
    ASSERT_NE(replacement, nullptr);
    // The selection moves from the old node to its replacement, and that is what the render target
    // manager is told about.
    EXPECT_TRUE(changes.isItemSelected(replacement));
    ASSERT_EQ(renderTargets.replacements.size(), 1u);
    EXPECT_EQ(renderTargets.replacements[0].second, replacement);
    root.replaceByNode(unselected, NT_INT, false, false, false);
    // Still one entry: replacing a node that isn't selected is not reported.
    EXPECT_EQ(renderTargets.replacements.size(), 1u);
}

TEST_F(GraphTest, IconComesFromTheIconSetWithTheFallbackForAnUnknownId) {
    EXPECT_EQ(root.icon(), nullptr);  // no icon set
    // Four icons give the ids 0 to 3, so the infos below use the last existing one and one below
    // the range.
    testdoubles::RecordingIconSet icons(4);
    testdoubles::ScopedServices withIcons{&changes, &projects, nullptr, &undoHistory, &icons};
    const NodeGraphInfo known(GT_STANDARD, PT_UNKNOWN, "|Fixtures", "Known", 3, 0, nullptr, nullptr, 0);
    const NodeGraphInfo negative(GT_STANDARD, PT_UNKNOWN, "|Fixtures", "Negative", -1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(NodeGraph(known, "", 0).icon(), &icons.image(3));
    // Capturing begins after the lookup that succeeds, leaving just the two fallbacks in the log.
    testsupport::LogCapture log;
    EXPECT_EQ(root.icon(), &icons.fallbackImage());  // the plain graph's icon 103 is past the 4 icons
    EXPECT_EQ(NodeGraph(negative, "", 0).icon(), &icons.fallbackImage());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Unknown icon ID 103", "Unknown icon ID -1"}));
}

}  // namespace
}  // namespace Veltra::fixtures
