// The gradient texture and volume gradient: control point pins following the count, the editor's add and
// remove operations, the shader system's accessors and the conversions of old scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/TextureNodes.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Tests a node whose control points are pairs of dynamic pins: point i has its position at pin 2i
// and its value at pin 2i + 1. The count attribute states how many points there should be, and an
// evaluation brings the pins in line with it, while adding and removing points updates both.
// Helpers create nodes in the root graph and read points back through the node's accessors or
// directly from the pins. Conversion tests set an old version before they create the node.
class GradientTextureNodeTest : public SceneTest {
protected:
    // The cast is not checked, so the type must be one that GradientTextureNode implements; the
    // tests use the texture and the volume ramp.
    GradientTextureNode* gradient(NodeType type = NT_TEX_GRADIENT) {
        return static_cast<GradientTextureNode*>(root.createNode(type, 0, "", false, true, {0, 0}));
    }
    static void setCount(Node* node, int count) {
        node->attributes().attribute(A_NUM_CONTROLPOINTS).setInt(count);
        node->attributes().markDirty(true);
        node->evaluate(false, true);
    }
    // Reads the attribute, which can differ from the number of pins until the next evaluation.
    static int count(const Node* node) { return node->attributes().attribute(A_NUM_CONTROLPOINTS).getInt(); }
    static std::vector<std::string> pinNames(const Node* node) {
        std::vector<std::string> names;
        for (const DynamicNodePin* pin : node->dynamicPins()) names.push_back(pin->name());
        return names;
    }
    static std::vector<float> positions(const GradientTextureNode* node) {
        std::vector<float> result;
        // Two pins make one point. pointPosition takes the number of the point, whereas
        // removeControlPoint takes the index of its position pin.
        for (uint32_t i = 0; i < node->dynPinCount() / 2; ++i) result.push_back(node->pointPosition(i));
        return result;
    }
    // A gradient with points at the positions, each value an RGB colour of (position, 0, 0).
    GradientTextureNode* gradientWithPoints(const std::vector<float>& at) {
        GradientTextureNode* node = gradient();
        for (size_t i = 0; i < at.size(); ++i) node->addControlPoint(false);
        for (size_t i = 0; i < at.size(); ++i) {
            // Replaces the position that addControlPoint chose for the point.
            node->dynamicPins()[2 * i]->setFloat(at[i], 0, false);
            // The red channel repeats the position, so a test can tell whether a value moved
            // together with its point.
            node->dynamicPins()[2 * i + 1]->setFloat3({at[i], 0, 0}, 0, false);
        }
        return node;
    }
};

TEST_F(GradientTextureNodeTest, PinsFollowTheCount) {
    for (NodeType type : {NT_TEX_GRADIENT, NT_VOLUME_RAMP}) {
        GradientTextureNode* node = gradient(type);
        setCount(node, 2);
        EXPECT_EQ(pinNames(node), (std::vector<std::string>{"Position 1", "Value 1", "Position 2", "Value 2"}));
        // Points made through the count have empty pins; addControlPoint, in contrast, gives the
        // value pin an input node.
        for (const DynamicNodePin* pin : node->dynamicPins()) EXPECT_EQ(pin->inputNode(), nullptr);
        setCount(node, 3);
        setCount(node, 1);
        EXPECT_EQ(pinNames(node), (std::vector<std::string>{"Position 1", "Value 1"}));
    }
}

TEST_F(GradientTextureNodeTest, ABadCountIsRefusedWithAnError) {
    GradientTextureNode* node = gradient();
    setCount(node, 1);
    testsupport::LogCapture log;
    node->attributes().attribute(A_NUM_CONTROLPOINTS).setInt(-1);
    // The first evaluation only resets the count to 0 and returns false, so the two pins of the
    // earlier point are still there.
    EXPECT_FALSE(node->onEvaluate());
    EXPECT_EQ(count(node), 0);
    EXPECT_TRUE(log.contains("Pin count can't be less than 0."));
    EXPECT_EQ(node->dynPinCount(), 2u);  // the next evaluation removes them
    EXPECT_TRUE(node->onEvaluate());
    EXPECT_EQ(node->dynPinCount(), 0u);

    // A damaged scene cannot ask for millions of pins.
    node->attributes().attribute(A_NUM_CONTROLPOINTS).setInt(50000000);
    EXPECT_TRUE(node->onEvaluate());
    // An oversized count is limited and applied in the same evaluation: 4096 points with two pins
    // each make 8192.
    EXPECT_EQ(count(node), 4096);
    EXPECT_EQ(node->dynPinCount(), 8192u);
}

TEST_F(GradientTextureNodeTest, LoadingAcceptsOnlyThePinTypeTheParityAsksFor) {
    GradientTextureNode* node = gradient();
    // With an even number of pins the next one must be a position, a float; with an odd number it
    // must be a value, a texture. A refused pin is not added.
    EXPECT_EQ(node->addDynamicPinForLoading(PT_TEXTURE, "Value 1"), nullptr);
    EXPECT_NE(node->addDynamicPinForLoading(PT_FLOAT, "Position 1"), nullptr);
    EXPECT_EQ(node->addDynamicPinForLoading(PT_FLOAT, "Position 2"), nullptr);
    EXPECT_NE(node->addDynamicPinForLoading(PT_TEXTURE, "Value 1"), nullptr);
    EXPECT_EQ(node->dynPinCount(), 2u);
}

TEST_F(GradientTextureNodeTest, AddedPointsLandThirtyPercentTowardsTheEnd) {
    GradientTextureNode* node = gradient();
    node->addControlPoint(false);
    node->addControlPoint(false);
    node->addControlPoint(false);
    EXPECT_EQ(count(node), 3);
    const std::vector<float> at = positions(node);
    ASSERT_EQ(at.size(), 3u);
    // Each new point covers 30 percent of the gap between the last point and 1: 0.3, then 0.3 +
    // 0.3 * 0.7 = 0.51, then 0.51 + 0.3 * 0.49 = 0.657.
    EXPECT_NEAR(at[0], 0.3f, 1e-6);
    EXPECT_NEAR(at[1], 0.51f, 1e-6);
    EXPECT_NEAR(at[2], 0.657f, 1e-6);

    // Pin 5 is the value of the third point, 2 * 2 + 1.
    Node* value = node->dynamicPins()[5]->inputNode();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type(), NT_TEX_RGB);
    EXPECT_EQ(value->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{0.5f, 0.5f, 0.5f}));

    GradientTextureNode* single = gradientWithPoints({0.8f});
    single->addControlPoint(false);
    // The same step from a point at 0.8: 0.8 + 0.3 * 0.2 = 0.86.
    EXPECT_NEAR(single->pointPosition(1), 0.86f, 1e-6);
}

TEST_F(GradientTextureNodeTest, RemovingAPointMovesTheLaterOnesDown) {
    GradientTextureNode* node = gradientWithPoints({0.2f, 0.5f, 0.9f});
    node->removeControlPoint(0, false);
    EXPECT_EQ(count(node), 2);
    const std::vector<float> at = positions(node);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FLOAT_EQ(at[0], 0.5f);
    EXPECT_FLOAT_EQ(at[1], 0.9f);
    // The values moved down with their positions, so the pairs still match.
    EXPECT_FLOAT_EQ(node->dynamicPins()[1]->getFloat3().x, 0.5f);
    EXPECT_FLOAT_EQ(node->dynamicPins()[3]->getFloat3().x, 0.9f);

    // A value pin's index or one past the end changes nothing.
    for (uint32_t bad : {1u, 4u, 9u}) {
        // A new capture for each index, so that every refusal has to write its own message.
        testsupport::LogCapture log;
        node->removeControlPoint(bad, false);
        EXPECT_FALSE(log.lines().empty()) << bad;
        EXPECT_EQ(count(node), 2) << bad;
        EXPECT_EQ(positions(node), at) << bad;
    }
}

TEST_F(GradientTextureNodeTest, VolumeGradientAccessorsReadThePins) {
    GradientTextureNode* node = gradient(NT_VOLUME_RAMP);
    // With nothing connected the pin still yields a value, which the accessor must return with an
    // alpha of 1.
    node->pin(P_MIN)->connectTo(nullptr, 0);
    const Vec3<float> start = node->pin(P_MIN)->getFloat3();
    const ColorF value = node->startValue();
    EXPECT_EQ(value.r, start.x);
    EXPECT_EQ(value.g, start.y);
    EXPECT_EQ(value.a, 1.0f);

    node->addControlPoint(false);
    node->dynamicPins()[1]->setFloat3({0.1f, 0.2f, 0.3f}, 0, false);
    EXPECT_FLOAT_EQ(node->pointValue(0).b, 0.3f);
    EXPECT_NEAR(node->pointPosition(0), 0.3f, 1e-6);
    testsupport::LogCapture log;
    // The only point has number 0, so this call is out of range and must be logged; its result is
    // not used.
    node->pointPosition(1);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(GradientTextureNodeTest, OldScenesAreConverted) {
    struct CountCase {
        int stored, expected;
    };
    // A stored 5 becomes 3 points with 6 pins, and a stored 1 becomes no points at all.
    for (const CountCase& c : {CountCase{5, 3}, CountCase{1, 0}}) {
        root.initVersion(1200000, false);
        GradientTextureNode* node = gradient();
        node->attributes().attribute(A_NUM_CONTROLPOINTS).setInt(c.stored);
        root.convertAndEvaluate(false);
        EXPECT_EQ(count(node), c.expected);
        EXPECT_EQ(node->dynPinCount(), 2u * c.expected);
    }

    struct SmoothCase {
        uint32_t version;
        bool smooth;
        int interpolation;
    };
    root.initVersion(kCurrentSceneVersion, false);
    // Read from a new node instead of written as a number, so the last case holds whatever the
    // default is.
    const int defaultInterpolation = gradient()->pin(P_GRADIENT_INTERP_TYPE)->getInt();
    // At 2000000 the smooth flag selects 3 or 2. At 1200000 it has no effect, and the
    // interpolation keeps its default.
    const SmoothCase cases[] = {{2000000, true, 3}, {2000000, false, 2}, {1200000, true, defaultInterpolation}};
    for (const SmoothCase& c : cases) {
        root.initVersion(c.version, false);
        GradientTextureNode* node = gradient();
        node->pin(P_SMOOTH)->setBool(c.smooth, 0, false);
        root.convertAndEvaluate(false);
        EXPECT_EQ(node->pin(P_GRADIENT_INTERP_TYPE)->getInt(), c.interpolation) << c.version << " " << c.smooth;
    }
}

}  // namespace
}  // namespace nodetypes_test
