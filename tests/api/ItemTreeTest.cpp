// ApiItem's item tree, the deletion of what is not connected to an item, and destroy.
#include <set>

#include "ApiFixtures.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

// Builds small node graphs and checks three API calls on them: collecting an item's upstream tree,
// deleting what lies outside that tree, and destroying single items or whole root graphs. Handles
// go into the API, while the results are read from the model itself, from captured log lines and
// from counted delete events. DeleteUnconnectedTest inherits the helpers and adds nodes as
// members, which exist before SetUp joins them into a chain.
class ItemTreeTest : public ApiSceneTest {
protected:
    // The call gets 64 slots and reports its count in size; the cut to that count keeps a null
    // entry that the call itself wrote, which the check of the null item relies on.
    std::vector<ApiItem*> tree(NodeItem* item) {
        std::vector<ApiItem*> items(64);
        size_t size = 0;
        api.collectItemTree(handle(item), items.data(), items.size(), size);
        items.resize(size);
        return items;
    }
    std::set<std::string> namesIn(const NodeGraph& graph) {
        std::set<std::string> names;
        for (const auto& entry : graph.items()) names.insert(entry.first->name());
        return names;
    }
};

// A diamond, and a nested graph between a feeder and a consumer whose pins own their values.
TEST_F(ItemTreeTest, CollectsTheItemAndWhatIsUpstreamOfItOnceInIdOrder) {
    // top feeds bottom by two paths, through left and through right, so a walk that did not
    // remember visited items would list it twice.
    Node* top = node(NT_FLOAT, "top");
    Node* left = node(NT_MAT_MIX, "left");
    Node* right = node(NT_MAT_MIX, "right");
    Node* bottom = node(NT_MAT_MIX, "bottom");
    connect(left, P_AMOUNT, top);
    connect(right, P_AMOUNT, top);
    connect(bottom, P_AMOUNT, left);
    connect(bottom, P_BUMP, right);

    Node* farFeeder = node(NT_FLOAT, "far feeder");
    Node* feeder = node(NT_MAT_MIX, "feeder");
    connect(feeder, P_AMOUNT, farFeeder);
    NodeGraph* nested = graph("nested");
    Node* nestedIn = node(NT_IN_FLOAT, "in", nested);
    Node* inner = node(NT_MAT_MIX, "inner", nested, 0, true);
    Node* nestedOut = node(NT_OUT_FLOAT, "out", nested);
    connect(nestedIn, P_INPUT, feeder);
    connect(inner, P_AMOUNT, nestedIn);
    connect(nestedOut, P_INPUT, inner);
    Node* consumer = node(NT_MAT_MIX, "consumer", nullptr, 0, true);  // its pins own float nodes
    connect(consumer, P_AMOUNT, nestedOut);
    node(NT_FLOAT, "unrelated");
    NodeItem* pinOwned = consumer->pin(P_BUMP)->ownedItem();
    ASSERT_NE(pinOwned, nullptr);

    struct Case {
        const char* what;
        NodeItem* start;
        std::vector<NodeItem*> expected;
    };
    // For the consumer the source is the output linker inside nested, yet the list names nested
    // itself; out, inner and in stay off it, and the walk goes on at feeder and farFeeder.
    // Starting at inner instead lists the linker and leaves nested out.
    const Case cases[] = {
        {"a diamond lists each of its four nodes once", bottom, {bottom, left, right, top}},
        {"a nested graph stands for its output linker, followed by its outside feeders", consumer,
         {consumer, nested, feeder, farFeeder}},
        {"an item fed by its graph's input linker reaches into the enclosing graph", inner,
         {inner, nestedIn, feeder, farFeeder}},
        {"the root graph stands alone", &root, {&root}},
        {"a pin-owned item stands alone", pinOwned, {pinOwned}},
    };
    for (const Case& c : cases) {
        // A second run from the same start shows that a walk leaves nothing behind, such as a
        // visited mark, that would change the next one.
        for (int run = 0; run < 2; ++run) EXPECT_EQ(tree(c.start), inIdOrder(c.expected)) << c.what;
    }

    testsupport::LogCapture log;
    EXPECT_EQ(tree(nullptr), std::vector<ApiItem*>{nullptr});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tried to access null item"});
}

// Leaves are A -> B -> C in the root graph with an unrelated node and output linker fed by C.
class DeleteUnconnectedTest : public ItemTreeTest {
protected:
    Node* a = node(NT_FLOAT, "A");
    Node* b = node(NT_MAT_MIX, "B");
    Node* c = node(NT_MAT_MIX, "C");
    Node* output = node(NT_OUT_FLOAT, "output");
    Node* unrelated = node(NT_FLOAT, "unrelated");

    void SetUp() override {
        connect(b, P_AMOUNT, a);
        connect(c, P_AMOUNT, b);
        connect(output, P_INPUT, c);
    }
};

TEST_F(DeleteUnconnectedTest, FromTheEndOfAChainKeepsTheChainAndDeletesTheRestWithTheOutputLinkers) {
    events.watch(output);
    events.watch(unrelated);
    api.deleteUnconnectedItems(handle(c));
    // The tree of C is {C, B, A}, so two of the five root items go: the unrelated node and the
    // linker, although the linker is fed by C.
    EXPECT_EQ(namesIn(root), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(root.outputLinkers().empty());
    EXPECT_EQ(events.count(ITEM_DELETE), 2);
    EXPECT_TRUE(c->destinations().empty());
}

TEST_F(DeleteUnconnectedTest, FromTheStartOfAChainKeepsOnlyIt) {
    ScopedApiNodeSystem flag(true);
    const std::string described = describeItem(a);
    testsupport::LogCapture log;
    api.deleteUnconnectedItems(handle(a));
    // The tree reaches upstream, so B, C and the linker, which draw on A, count as unconnected:
    // five items less one gives the four in the log.
    EXPECT_EQ(namesIn(root), std::set<std::string>{"A"});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"deleting all items that are not connected to " + described,
                                                     "deleted 4 items"}));
}

TEST_F(DeleteUnconnectedTest, InsideANestedGraphDeletesOnlyThatGraphsItemsUnlessTheTreeOutnumbersThem) {
    NodeGraph* nested = graph("nested");
    Node* nestedIn = node(NT_IN_FLOAT, "in", nested);
    Node* inner = node(NT_MAT_MIX, "inner", nested);
    node(NT_OUT_FLOAT, "out", nested);
    connect(inner, P_AMOUNT, nestedIn);
    connect(nestedIn, P_INPUT, a);

    // The tree {inner, in, A} is no larger than the graph {in, inner, out}: out goes, the root graph stays.
    api.deleteUnconnectedItems(handle(inner));
    EXPECT_EQ(namesIn(*nested), (std::set<std::string>{"in", "inner"}));
    // The unrelated node is not in the tree of inner either, but it stays, since the deletion is
    // limited to the graph that owns the start item.
    EXPECT_EQ(namesIn(root), (std::set<std::string>{"A", "B", "C", "output", "unrelated", "nested"}));

    // Fed from C instead, the tree {inner, in, C, B, A} outnumbers the graph's three.
    connect(nestedIn, P_INPUT, c);
    // out was deleted above, so the stray node brings the graph back to three items. It is outside
    // the tree and would go if the call did not stop, 5 being more than 3.
    node(NT_FLOAT, "stray", nested);
    testsupport::LogCapture log;
    api.deleteUnconnectedItems(handle(inner));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"We found more items to delete than there are in the node graph."});
    EXPECT_EQ(namesIn(*nested), (std::set<std::string>{"in", "inner", "stray"}));
}

TEST_F(DeleteUnconnectedTest, AnItemWithoutGraphOwnerDeletesNothing) {
    Node* withValues = node(NT_MAT_MIX, "values", nullptr, 0, true);
    const size_t before = root.items().size();
    api.deleteUnconnectedItems(handle(withValues->pin(P_AMOUNT)->ownedItem()));
    api.deleteUnconnectedItems(handle(&root));
    EXPECT_EQ(root.items().size(), before);
}

TEST_F(ItemTreeTest, DestroyDeletesOwnedItemsAndRootGraphsButNoOtherOwnerlessItem) {
    Node* owned = node(NT_FLOAT, "owned");
    Node* withValues = node(NT_MAT_MIX, "values", nullptr, 0, true);
    NodePin* valuePin = withValues->pin(P_AMOUNT);
    events.watch(owned);
    api.destroy(handle(owned));
    EXPECT_EQ(events.count(ITEM_DELETE), 1);
    EXPECT_EQ(namesIn(root), std::set<std::string>{"values"});
    api.destroy(handle(valuePin->ownedItem()));
    EXPECT_EQ(valuePin->ownedItem(), nullptr);
    EXPECT_EQ(valuePin->source(), nullptr);

    // A root graph goes with everything in it (the leak checker sees to the rest).
    auto* scene = new RootNodeGraph(standardGraphInfo(), "Free", kCurrentSceneVersion);
    scene->createNode(NT_MAT_MIX, 0, "inside", false, true, {0, 0});
    ScopedApiNodeSystem flag(true);
    // The text has to be made while the scene exists; after destroy just the pointer's value is
    // used, in the count over the live root graphs.
    const std::string described = describeRootGraph(scene);
    testsupport::LogCapture log;
    api.destroy(handle(scene));
    std::vector<RootNodeGraph*> roots;
    RootNodeGraph::allRootGraphs(roots);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), scene), 0);

    // This node lives on the stack, so it must survive destroy. It is no root graph, and the call
    // logs a null root graph for it and leaves it alone.
    Node loose(fixtures::kFloatInfo);
    loose.setName("loose");
    api.destroy(handle(&loose));
    EXPECT_EQ(loose.name(), "loose");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"destroying root " + described, "destroying root NULL root graph"}));
}

}  // namespace
}  // namespace Veltra::apitest
