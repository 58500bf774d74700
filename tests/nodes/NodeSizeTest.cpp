#include "nodes/NodeSize.h"

#include <gtest/gtest.h>

#include "NodeFixtures.h"

namespace Veltra::fixtures {
namespace {

class NodeSizeTest : public SceneTest {
protected:
    ~NodeSizeTest() override { setNodeTextWidthFunction(nullptr); }
};

TEST_F(NodeSizeTest, NodeWidthIsTheLargestOfPinsOutputAndName) {
    // Five pins: 20 * 5 + 20 = 120; name "ab": 14 + 47 = 61.
    Node* mix = add(NT_MAT_MIX, "ab");
    EXPECT_EQ(nodeItemDefaultSize(*mix), (Vec2<float>{120, 25}));
    // No pins: max(20, 75) = 75.
    Node* value = add(NT_FLOAT, "v");
    EXPECT_EQ(nodeItemDefaultSize(*value), (Vec2<float>{75, 25}));
    // A 10-character name: 70 + 47 = 117.
    value->setName("abcdefghij");
    EXPECT_EQ(nodeItemDefaultSize(*value).x, 117);
}

TEST_F(NodeSizeTest, LongNamesAreCutTo316) {
    Node* value = add(NT_FLOAT, "v");
    // 38 characters: 266 + 31 = 297 stays; 39: 273 + 31 = 304 is cut.
    value->setName(std::string(38, 'a'));
    EXPECT_EQ(nodeItemDefaultSize(*value).x, 266 + 47);
    value->setName(std::string(39, 'a'));
    EXPECT_EQ(nodeItemDefaultSize(*value).x, 316);
}

TEST_F(NodeSizeTest, GraphWidthCountsItsLinkers) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "g", false, {0, 0});
    for (int i = 0; i < 4; ++i) add(NT_OUT_FLOAT, "", false, graph, float(i));
    add(NT_IN_FLOAT, "", false, graph);
    // Outputs: 20 * 4 + 20 = 100 beats inputs 40 -> 75 and the name.
    EXPECT_EQ(nodeItemDefaultSize(*graph), (Vec2<float>{100, 25}));
}

TEST_F(NodeSizeTest, AnnotationsHaveAFixedSize) {
    static const NodeInfo annotation(NT_ANNOTATION, PT_UNKNOWN, "|Fixtures|Note", "Note", 1, 0, nullptr, nullptr, 0,
                                     nullptr, 0);
    ValueNode node(annotation);
    EXPECT_EQ(nodeItemDefaultSize(node), (Vec2<float>{200, 25}));
}

TEST_F(NodeSizeTest, RegisteredTextWidthIsUsed) {
    setNodeTextWidthFunction([](const std::string&) { return 100.0f; });
    EXPECT_EQ(nodeItemDefaultSize(*add(NT_FLOAT, "v")).x, 147);
}

}  // namespace
}  // namespace Veltra::fixtures
