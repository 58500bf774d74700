/*
 * Builds small graphs with deliberately jumbled positions, lays them out with unfold() and checks
 * the exact places the nodes end up in. Connected nodes form rows in the direction of the data,
 * with spacing derived from box and pin widths, and the whole is centred on (0, 0). The tests
 * share one nested graph from the fixture and read its old x positions as the order within a row.
 * The last two cover which graphs are reached: nested ones only by the recursive call, and empty
 * or uninspectable ones not at all.
 */
#include <gtest/gtest.h>

#include "NodeFixtures.h"

namespace Veltra::fixtures {
namespace {

class GraphUnfoldTest : public SceneTest {
protected:
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "g", false, {0, 0});
    Node* at(NodeType type, const char* name, float x) {
        Node* node = add(type, name, false, graph);
        node->setPosition({x, 50});
        return node;
    }
};

TEST_F(GraphUnfoldTest, OneLayerIsSpacedAndCentred) {
    // The creation order c, a, b differs from the x order, so the result shows that the old
    // positions decide.
    Node* c = at(NT_FLOAT, "c", 30);
    Node* a = at(NT_FLOAT, "a", 10);
    Node* b = at(NT_FLOAT, "b", 20);
    graph->unfold();
    // Boxes 75 wide, left edges 0, 155 and 310, in their former x order.
    EXPECT_EQ(a->position(), (Vec2<float>{-155, 0}));
    // Neighbours stand 155 apart, a box of 75 and a gap of 80. The middle one of three lands on 0.
    EXPECT_EQ(b->position(), (Vec2<float>{0, 0}));
    EXPECT_EQ(c->position(), (Vec2<float>{155, 0}));
}

TEST_F(GraphUnfoldTest, LinkersFrameTheLayersAndOutputsSitAbovePins) {
    Node* out = at(NT_OUT_FLOAT, "o", 500);
    Node* mix = at(NT_MAT_MIX, "m", -300);
    Node* in = at(NT_IN_FLOAT, "i", 900);
    // This output has no connection and still has to join the output row.
    Node* out2 = at(NT_OUT_FLOAT, "p", 600);
    mix->pin(P_BUMP)->connectTo(in, 0);
    out->pin(P_INPUT)->connectTo(mix, 0);
    const std::vector<Node*> outputs = graph->outputLinkers();
    graph->unfold();
    // Rows 100 apart: input linker on top, mix in the middle, output linkers at the bottom.
    EXPECT_EQ(mix->position().y - in->position().y, 100);
    EXPECT_EQ(out->position().y - mix->position().y, 100);
    EXPECT_EQ(out2->position().y, out->position().y);
    // The mix's output straight above the output's pin; the input above the mix's second of five pins.
    EXPECT_FLOAT_EQ(mix->position().x, out->position().x);
    // Five pins 20 apart lie at -40, -20, 0, 20 and 40 from the node's centre, so the second is at
    // -20.
    EXPECT_FLOAT_EQ(in->position().x - mix->position().x, -20);
    // Centred on (0, 0).
    float sumX = 0, sumY = 0;
    for (const auto& [item, index] : graph->items()) {
        sumX += item->position().x;
        sumY += item->position().y;
    }
    // The sums are built from rounded floats, hence the tolerance.
    EXPECT_NEAR(sumX, 0, 1e-3);
    EXPECT_NEAR(sumY, 0, 1e-3);
    // Nothing but positions changed.
    EXPECT_EQ(graph->outputLinkers(), outputs);
    EXPECT_EQ(mix->pin(P_BUMP)->source(), in);
    EXPECT_EQ(out->pin(P_INPUT)->source(), mix);
}

TEST_F(GraphUnfoldTest, CompetingItemsEndTenApart) {
    Node* out = at(NT_OUT_FLOAT, "o", 0);
    Node* mix = at(NT_MAT_MIX, "m", 0);
    Node* first = at(NT_FLOAT, "f", 0);
    Node* second = at(NT_FLOAT, "s", 1);
    out->pin(P_INPUT)->connectTo(mix, 0);
    // They want the second and third of five pins, 20 apart: their 75 wide boxes end 10 apart around the mean.
    mix->pin(P_BUMP)->connectTo(first, 0);
    mix->pin(P_DIFFUSE)->connectTo(second, 0);
    graph->unfold();
    EXPECT_EQ(first->position().y, second->position().y);
    // A box width of 75 and the gap of 10.
    EXPECT_FLOAT_EQ(second->position().x - first->position().x, 85);
    // The wanted places are -20 and 0 from the mix, with a mean of -10. Spread 85 apart around it,
    // the two end at -52.5 and 32.5.
    EXPECT_FLOAT_EQ((first->position().x + second->position().x) / 2, mix->position().x - 10);
}

TEST_F(GraphUnfoldTest, RecursiveUnfoldLaysOutNestedGraphs) {
    NodeGraph* nested = graph->createGraph(GT_STANDARD, 0, "n", false, {0, 0});
    Node* x = add(NT_FLOAT, "x", false, nested);
    Node* y = add(NT_FLOAT, "y", false, nested);
    x->setPosition({0, 0});
    y->setPosition({1, 0});
    // The plain call moves the nested graph as one item and leaves its contents untouched.
    graph->unfold();
    EXPECT_EQ(x->position(), (Vec2<float>{0, 0}));
    graph->unfoldRecursive();
    // Two boxes 155 apart and centred lie half of that, 77.5, to either side of 0.
    EXPECT_EQ(x->position(), (Vec2<float>{-77.5f, 0}));
    EXPECT_EQ(y->position(), (Vec2<float>{77.5f, 0}));
}

TEST_F(GraphUnfoldTest, EmptyOrUninspectableGraphsAreLeftAlone) {
    graph->unfold();
    EXPECT_TRUE(graph->items().empty());
    static const NodeGraphInfo hidden(GT_GEOMETRYARCHIVE, PT_GEOMETRY, "|Fixtures|Hidden", "Hidden", 1,
                                      GRAPH_NOT_INSPECTABLE, nullptr,
                                      nullptr, 0);
    NodeGraph closed(hidden, "closed", kCurrentSceneVersion);
    Node* inner = closed.createNode(NT_FLOAT, 0, "z", false, false, {5, 5});
    closed.unfoldRecursive();
    // Centring a single node would have moved it to (0, 0), so the old position shows that the
    // graph was skipped.
    EXPECT_EQ(inner->position(), (Vec2<float>{5, 5}));
}

}  // namespace
}  // namespace Veltra::fixtures
