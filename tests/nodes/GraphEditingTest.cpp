// Graph editing: grouping and ungrouping, item trees, recentring, searching and binding fixed items.
#include "NodeFixtures.h"
#include "nodes/NodeSize.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

class EditingTest : public SceneTest {
protected:
    // Creates the node without an undo record and without configured pins, so its pins start with
    // no items of their own and a test sees just the connections it makes. Without a graph the
    // node goes into the root.
    Node* at(NodeType type, const std::string& name, Vec2<float> position, NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, name, false, false, position);
    }
    // Looks only at the graph's own items, not inside nested graphs. That lets a test show that an
    // id has left the root and now belongs to an item of the group.
    static NodeItem* byId(const NodeGraph& graph, uint32_t id) {
        for (const auto& [item, index] : graph.items())
            if (item->id() == id) return item;
        return nullptr;
    }
};

// An outside source feeding two of three grouped nodes, a second source left of it feeding the third,
// and a node outside fed by one of them.
TEST_F(EditingTest, GroupingMakesOneInputLinkerPerOutsideSourceAndOneOutputPerFeedingCopy) {
    Node* source = at(NT_FLOAT, "source", {50, 0});
    Node* leftSource = at(NT_FLOAT, "left", {-50, 0});
    Node* m1 = at(NT_MAT_MIX, "m1", {0, 100});
    Node* m2 = at(NT_MAT_MIX, "m2", {100, 100});
    Node* m3 = at(NT_MAT_MIX, "m3", {200, 200});
    Node* user = at(NT_MAT_MIX, "user", {0, 400});
    m1->pin(P_AMOUNT)->connectTo(source, 0);
    m2->pin(P_AMOUNT)->connectTo(source, 0);
    m3->pin(P_BUMP)->connectTo(leftSource, 0);
    // This connection runs between two grouped nodes, so it has to be rebuilt between their copies
    // and must not lead to a linker.
    m3->pin(P_AMOUNT)->connectTo(m1, 0);
    user->pin(P_AMOUNT)->connectTo(m3, 0);
    user->pin(P_BUMP)->connectTo(m3, 0);
    // The ids are noted before grouping because the originals are deleted by it, and m1 to m3 must
    // not be used afterwards.
    const uint32_t ids[] = {m1->id(), m2->id(), m3->id()};

    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    NodeGraph* group = root.groupItems({m3, m1, m2, m1}, true);  // a repeated item counts once
    changes.removeUpdateObserver(&updates);
    ASSERT_NE(group, nullptr);
    // Copying, rewiring and deleting reach the observer as a single update.
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(group->name(), "Node graph");
    // The group sits at the mean position of the three nodes: x is (0 + 100 + 200) / 3 = 100 and y
    // is (100 + 100 + 200) / 3 = 133.3. Counting m1 twice would have pulled x down to 75.
    EXPECT_EQ(group->position(), (Vec2<float>{100, 400.0f / 3}));

    // The copies took over the ids; the originals are gone.
    for (uint32_t id : ids) {
        EXPECT_EQ(byId(root, id), nullptr);
        ASSERT_NE(byId(*group, id), nullptr);
    }
    Node& c1 = byId(*group, ids[0])->asNode();
    Node& c2 = byId(*group, ids[1])->asNode();
    Node& c3 = byId(*group, ids[2])->asNode();
    // Copies are placed relative to the mean: (0, 100) less (100, 133.3) gives (-100, -33.3).
    EXPECT_EQ(c1.position(), (Vec2<float>{-100, 100 - 400.0f / 3}));
    EXPECT_EQ(c3.pin(P_AMOUNT)->source(), &c1);

    // Inputs sorted by the source's x: the left source's linker comes first, at the smallest corner.
    ASSERT_EQ(group->inputLinkers().size(), 2u);
    // The left source is at x -50 and the shared one at 50. Its linker comes first although it
    // feeds m3, the rightmost of the grouped nodes.
    Node* leftInput = group->inputLinkers()[0];
    Node* sharedInput = group->inputLinkers()[1];
    EXPECT_EQ(leftInput->pin(P_INPUT)->source(), leftSource);
    EXPECT_EQ(sharedInput->pin(P_INPUT)->source(), source);
    EXPECT_EQ(c1.pin(P_AMOUNT)->source(), sharedInput);
    EXPECT_EQ(c2.pin(P_AMOUNT)->source(), sharedInput);
    EXPECT_EQ(c3.pin(P_BUMP)->source(), leftInput);
    // The linker is named after the pin it feeds, not after the node "source" that feeds it.
    EXPECT_EQ(sharedInput->name(), "Amount");
    // The smallest x among the copies is -100 and the smallest y -33.3. The linker row lies 100
    // above that, at -133.3, and each further linker stands 150 to the right, so the second is at
    // x 50.
    EXPECT_EQ(leftInput->position(), (Vec2<float>{-100, c1.position().y - 100}));
    EXPECT_EQ(sharedInput->position().x, -100 + 150.0f);

    // One output for m3's copy, feeding both pins outside.
    ASSERT_EQ(group->outputLinkers().size(), 1u);
    Node* output = group->outputLinkers()[0];
    EXPECT_EQ(output->name(), "m3");
    EXPECT_EQ(output->pin(P_INPUT)->source(), &c3);
    EXPECT_EQ(user->pin(P_AMOUNT)->source(), output);
    EXPECT_EQ(user->pin(P_BUMP)->source(), output);
    // The copy of m3 is at y 200 - 133.3 = 66.7, which puts the output at 166.7.
    EXPECT_EQ(output->position().y, c3.position().y + 100);
}

TEST_F(EditingTest, GroupingNothingButLinkersIsRefused) {
    Node* linker = at(NT_IN_FLOAT, "in", {0, 0});
    testsupport::LogCapture log;
    // A selection of linkers only and an empty one are both refused with null and one log line
    // each, and the linker stays where it was.
    EXPECT_EQ(root.groupItems({linker}, false), nullptr);
    EXPECT_EQ(root.groupItems({}, false), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(root.items().size(), 1u);
}

TEST_F(EditingTest, OutsideSourcesThatAreOutputsOfAGraphSortByWhereTheyLeaveItsBox) {
    // The outputs sit far right inside their graph, but leave its box near its centre at x 0.
    NodeGraph* feeder = root.createGraph(GT_STANDARD, 0, "feeder", false, {0, 0});
    Node* value = at(NT_FLOAT, "v", {0, 0}, feeder);
    Node* outA = at(NT_OUT_FLOAT, "a", {1000, 0}, feeder);
    Node* outB = at(NT_OUT_FLOAT, "b", {1001, 0}, feeder);
    outA->pin(P_INPUT)->connectTo(value, 0);
    outB->pin(P_INPUT)->connectTo(value, 0);
    const float w = nodeItemDefaultSize(*feeder).x;
    // The expected order needs both outputs to leave the box to the left of "plain" at x 100. A
    // box 600 wide would give w / 6 = 100 and stop the test here, before a confusing failure
    // below.
    ASSERT_LT(w / 6, 100);
    Node* plain = at(NT_FLOAT, "plain", {100, 0});
    Node* m = at(NT_MAT_MIX, "m", {0, 100});
    // The pins are connected in the reverse of the expected order, so the result cannot come from
    // the order of connecting.
    m->pin(P_AMOUNT)->connectTo(plain, 0);
    m->pin(P_BUMP)->connectTo(outB, 0);
    m->pin(P_DIFFUSE)->connectTo(outA, 0);

    NodeGraph* group = root.groupItems({m}, false);
    ASSERT_NE(group, nullptr);
    std::vector<Node*> sources;
    for (Node* linker : group->inputLinkers()) sources.push_back(linker->pin(P_INPUT)->source());
    // Sorting by the outputs' own positions, 1000 and 1001, would have put "plain" first.
    EXPECT_EQ(sources, (std::vector<Node*>{outA, outB, plain}));
}

TEST_F(EditingTest, UngroupingRestoresTheConnectionsAndCopiesAnInternalInputValue) {
    Node* source = at(NT_FLOAT, "source", {0, 0});
    Node* m1 = at(NT_MAT_MIX, "m1", {0, 100});
    Node* m2 = at(NT_MAT_MIX, "m2", {100, 100});
    Node* user = at(NT_MAT_MIX, "user", {0, 300});
    m1->pin(P_AMOUNT)->connectTo(source, 0);
    m2->pin(P_AMOUNT)->connectTo(source, 0);
    user->pin(P_AMOUNT)->connectTo(m2, 0);
    const uint32_t id1 = m1->id();
    const uint32_t id2 = m2->id();
    NodeGraph* group = root.groupItems({m1, m2}, false);
    ASSERT_NE(group, nullptr);

    // An unfed input holding a value of its own, feeding a pin of each copy.
    Node* valueInput = at(NT_IN_FLOAT, "bump", {500, 0}, group);
    // The value is created inside the linker's pin, so the linker has no outside source that
    // ungrouping could connect the copies to.
    valueInput->pin(P_INPUT)->createNode(NT_FLOAT, 0, "held", false, false, {0, 0});
    byId(*group, id1)->asNode().pin(P_BUMP)->connectTo(valueInput, 0);
    byId(*group, id2)->asNode().pin(P_BUMP)->connectTo(valueInput, 0);
    // The group is moved away from where grouping put it, so the position check below shows that
    // the items follow the graph and do not return to their old places.
    group->setPosition({1000, 1000});

    std::vector<NodeItem*> copies;
    root.ungroup(group, true, false, &copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(root.findFirstGraph(GT_STANDARD), nullptr);
    Node& n1 = byId(root, id1)->asNode();
    Node& n2 = byId(root, id2)->asNode();
    // The originals' ids survive both the grouping and the ungrouping, and the returned list holds
    // the copies in the order m1, m2.
    EXPECT_EQ(copies, (std::vector<NodeItem*>{&n1, &n2}));
    EXPECT_EQ(n1.pin(P_AMOUNT)->source(), source);
    EXPECT_EQ(n2.pin(P_AMOUNT)->source(), source);
    // With the linkers gone, the outside pin is fed by the node itself again.
    EXPECT_EQ(user->pin(P_AMOUNT)->source(), &n2);
    for (Node* n : {&n1, &n2}) {
        ASSERT_NE(n->pin(P_BUMP)->ownedItem(), nullptr);
        EXPECT_EQ(n->pin(P_BUMP)->ownedItem()->name(), "held");
    }
    // One linker fed both pins, but a pin owns its item, so each pin needs a separate copy of the
    // held value.
    EXPECT_NE(n1.pin(P_BUMP)->ownedItem(), n2.pin(P_BUMP)->ownedItem());
    // Their mean lands on the graph's position; they are the selection.
    EXPECT_EQ(n1.position() + n2.position(), (Vec2<float>{2000, 2000}));
    EXPECT_EQ(changes.selectedItemCount(), 2u);
    EXPECT_TRUE(changes.isItemSelected(&n1));
    // Only the two amount pins remain. An input linker left over from the group would show up here
    // as a third destination.
    EXPECT_TRUE(source->destinations().size() == 2u);

    testsupport::LogCapture log;
    root.ungroup(&n1.asGraph(), false, false, nullptr);  // not a graph
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(EditingTest, ItemTreeHoldsTheNestedGraphAndNeverPinOwnedItems) {
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    Node* inner = at(NT_FLOAT, "inner", {0, 0}, nested);
    Node* out = at(NT_OUT_FLOAT, "out", {0, 0}, nested);
    out->pin(P_INPUT)->connectTo(inner, 0);
    Node* upstream = at(NT_FLOAT, "upstream", {0, 0});
    Node* nestedInput = at(NT_IN_FLOAT, "in", {0, 0}, nested);
    // The item has no connection to upstream itself. The tree gets there only by following what
    // feeds the nested graph.
    nestedInput->pin(P_INPUT)->connectTo(upstream, 0);
    Node* item = root.createNode(NT_MAT_MIX, 0, "item", false, true, {0, 0});  // pins own float values
    // The feeding node is an output linker inside the nested graph. The tree takes that graph as a
    // whole, so neither out nor inner appears in the expected set.
    item->pin(P_AMOUNT)->connectTo(out, 0);
    at(NT_FLOAT, "unrelated", {0, 0});

    ItemSet tree;
    tree.insert(upstream);  // emptied first
    NodeItem::collectItemTree(item, tree);
    EXPECT_EQ(tree, (ItemSet{nested, upstream, item}));
}

TEST_F(EditingTest, CopyItemTreeCopiesTheNodesWithTheirInternalItemsAndEvaluatesNothing) {
    Node* feeder = root.createNode(NT_MAT_MIX, 0, "feeder", false, true, {0, 0});
    Node* item = root.createNode(NT_MAT_MIX, 0, "item", false, false, {0, 0});
    item->pin(P_AMOUNT)->connectTo(feeder, 0);

    // A second root as the target shows that a tree can be copied into another scene.
    RootNodeGraph target(standardGraphInfo(), "Target", kCurrentSceneVersion);
    NodeItem* copy = target.copyItemTree(item, 4, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "item");
    // The item and its feeder. The values owned by the feeder's pins are copied too, as checked
    // below, but belong to the pins and do not count as items of the graph.
    EXPECT_EQ(target.items().size(), 2u);
    Node* feederCopy = copy->asNode().pin(P_AMOUNT)->source();
    ASSERT_NE(feederCopy, nullptr);
    EXPECT_EQ(feederCopy->name(), "feeder");
    EXPECT_NE(feederCopy->pin(P_BUMP)->ownedItem(), nullptr);
    EXPECT_EQ(value(copy).passes + value(feederCopy).passes, 0);

    testsupport::LogCapture log;
    // The root has no owner, and its tree is refused with null and one log line.
    EXPECT_EQ(target.copyItemTree(&root, 0, nullptr), nullptr);  // no owner
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(EditingTest, RecenterMovesTheMeanToThePointAndLeavesAnEmptyGraphAlone) {
    NodeGraph* empty = root.createGraph(GT_STANDARD, 0, "", false, {0, 0});
    events.watch(empty, ITEM_MOVED);
    // There is no mean without items, so nothing is moved and no event is sent.
    empty->recenter({5, 5});
    EXPECT_TRUE(events.entries.empty());

    Node* a = at(NT_FLOAT, "a", {0, 0}, empty);
    Node* b = at(NT_FLOAT, "b", {10, 20}, empty);
    empty->recenter({100, 100});
    // The mean of (0, 0) and (10, 20) is (5, 10), so both nodes shift by (95, 90) and keep their
    // distance.
    EXPECT_EQ(a->position(), (Vec2<float>{95, 90}));
    EXPECT_EQ(b->position(), (Vec2<float>{105, 110}));
}

TEST_F(EditingTest, Searching) {
    Node* f1 = at(NT_FLOAT, "x", {0, 0});
    NodeGraph* g1 = root.createGraph(GT_STANDARD, 0, "x", false, {0, 0});
    Node* f2 = at(NT_FLOAT, "y", {0, 0}, g1);
    NodeGraph* g2 = g1->createGraph(GT_STANDARD, 0, "x", false, {0, 0});
    Node* f3 = at(NT_FLOAT, "x", {0, 0}, g2);
    Node* out = at(NT_OUT_FLOAT, "o", {0, 0});

    std::vector<Node*> nodes;
    // With the last argument false only the graph's own items are searched, so f2 and f3 in the
    // nested graphs stay out.
    root.findNodes(NT_FLOAT, nodes, false);
    EXPECT_EQ(nodes, std::vector<Node*>{f1});
    nodes.clear();
    root.findNodes(NT_FLOAT, nodes, true);
    EXPECT_EQ(nodes, (std::vector<Node*>{f1, f2, f3}));

    std::vector<NodeGraph*> graphs{g2};  // appended to
    root.findGraphs(GT_STANDARD, graphs, true);
    // The g2 already in the list is kept and g2 is found again: results are appended without
    // removing duplicates.
    EXPECT_EQ(graphs, (std::vector<NodeGraph*>{g2, g1, g2}));

    std::vector<NodeItem*> named;
    root.findItemsByName("x", named, true);
    // Nodes and graphs are matched alike, and a graph comes before the items inside it.
    EXPECT_EQ(named, (std::vector<NodeItem*>{f1, g1, g2, f3}));
    named.clear();
    // Names are compared with regard to case.
    root.findItemsByName("X", named, true);
    EXPECT_TRUE(named.empty());

    EXPECT_EQ(root.findFirstNode(NT_FLOAT), f1);
    EXPECT_EQ(root.findFirstNode(NT_INT), nullptr);
    EXPECT_EQ(root.findFirstGraph(GT_STANDARD), g1);
    // A search covers what the graph contains, not the graph itself.
    EXPECT_EQ(g2->findFirstGraph(GT_STANDARD), nullptr);
    EXPECT_EQ(root.findFirstOutputNode(PT_FLOAT), out);
    EXPECT_EQ(root.findFirstOutputNode(PT_INT), nullptr);
}

TEST_F(EditingTest, BindUniqueItemsKeepsTheFirstOfEachSlotAndDeletesTheRest) {
    Node* first = at(NT_FLOAT, "first", {0, 0});
    Node* second = at(NT_FLOAT, "second", {0, 0});
    Node* other = at(NT_INT, "other", {0, 0});
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "", false, {0, 0});
    Node* taken = at(NT_MAT_MIX, "taken", {0, 0});
    for (NodeItem* item : std::vector<NodeItem*>{second, other}) events.watch(item, ITEM_DELETE);

    Node* preset = taken;
    // A slot that is filled before the call counts as taken, so an item of that type found in the
    // graph is surplus.
    std::map<NodeType, Node*> nodeSlots{{NT_FLOAT, nullptr}, {NT_MAT_MIX, preset}};
    std::map<NodeGraphType, NodeGraph*> graphSlots{{GT_STANDARD, nullptr}};
    root.bindUniqueItems(nodeSlots, graphSlots);
    EXPECT_EQ(nodeSlots[NT_FLOAT], first);
    EXPECT_EQ(graphSlots[GT_STANDARD], graph);
    // second repeats a slot that first has filled, and other has a type without a slot. The mix
    // node is deleted as well but is not watched, so it is not counted.
    EXPECT_EQ(events.count(ITEM_DELETE), 2);
    EXPECT_EQ(root.items().size(), 2u);  // first and graph; the taken slot's node went too
    EXPECT_EQ(root.findFirstNode(NT_MAT_MIX), nullptr);
}

}  // namespace
}  // namespace Veltra::fixtures
