// Value conversions of texture, material, medium and displacement nodes: constant colours kept in range and
// turned into each other, the inputs materials carry over when one replaces another, and the conversions of
// nodes stored by older scene versions.
#include <gtest/gtest.h>

#include <functional>

#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "nodetypes/nodes/TextureNodes.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

class TextureConversionsTest : public SceneTest {
protected:
    // The order matters: the scene version is set first, then the node is created and given its
    // old values, and only then does the conversion run. Values set after convertAndEvaluate would
    // not be converted.
    Node* convert(uint32_t version, NodeType type, const std::function<void(Node*)>& prepare = {}) {
        root.initVersion(version, false);
        Node* node = root.createNode(type, 0, "", false, true, {0, 0});
        if (prepare) prepare(node);
        root.convertAndEvaluate(false);
        return node;
    }
    // Marks the attributes dirty by hand, because the tests write them directly and so do not flag
    // the node itself.
    static void evaluate(Node* node) {
        node->attributes().markDirty(true);
        node->evaluate(false, true);
    }
    // A_VALUE holds one float in a grey texture and three in a colour texture, so the reader has
    // to fit the node type.
    static float grey(const Node* node) { return node->attributes().attribute(A_VALUE).getFloat(); }
    static Vec3<float> rgb(const Node* node) { return node->attributes().attribute(A_VALUE).getFloat3(); }
};

TEST_F(TextureConversionsTest, GreyValuesFromPinDefaultsAreKeptInRangeWithoutMarkingTheNodeChanged) {
    struct Case {
        float pinDefault, expected;
    };
    // Static, so that both descriptions outlive the pins made from them. Their defaults lie on
    // either side of the allowed range of 0 to 100000.
    static const NodePinInfo high(P_UNKNOWN, "High", "", "", TexturePinInfo(false, 250000.0f), true);
    static const NodePinInfo low(P_UNKNOWN, "Low", "", "", TexturePinInfo(false, -1.0f), true);
    Node* user = add(NT_TEX_MIX);
    for (const NodePinInfo* info : {&high, &low}) {
        NodePin* pin = user->addDynamicPin(*info, info->label, true, false);
        ASSERT_NE(pin, nullptr);
        // The pin comes with a grey texture node that holds its default value, already clamped:
        // 250000 becomes 100000 and -1 becomes 0.
        Node* value = pin->inputNode();
        ASSERT_NE(value, nullptr);
        ASSERT_EQ(value->type(), NT_TEX_FLOAT);
        EXPECT_FLOAT_EQ(grey(value), info == &high ? 100000.0f : 0.0f);
        // The clamping corrects a default and is not an edit, so the value must not be flagged as
        // changed.
        EXPECT_FALSE(value->attributes().attribute(A_VALUE).changed());
    }
}

TEST_F(TextureConversionsTest, EvaluationClampsConstantColours) {
    Node* colour = add(NT_TEX_RGB);
    // Each component is clamped to 0 to 1 by itself: 1.5 becomes 1, -0.2 becomes 0 and 0.5 stays.
    colour->attributes().attribute(A_VALUE).setFloat3({1.5f, -0.2f, 0.5f});
    evaluate(colour);
    EXPECT_EQ(rgb(colour), (Vec3<float>{1, 0, 0.5f}));

    Node* value = add(NT_TEX_FLOAT);
    // Grey values have a far higher limit than colours, 100000 instead of 1.
    value->attributes().attribute(A_VALUE).setFloat(250000);
    evaluate(value);
    EXPECT_FLOAT_EQ(grey(value), 100000);
}

TEST_F(TextureConversionsTest, ConstantColoursTurnIntoEachOther) {
    Node* colour = add(NT_TEX_RGB);
    colour->attributes().attribute(A_VALUE).setFloat3({0.2f, 0.4f, 0.6f});
    Node* asGrey = colour->replaceByNode(NT_TEX_FLOAT, false, false, true);
    ASSERT_NE(asGrey, nullptr);
    // The components are weighted; their plain mean would be 0.4.
    EXPECT_NEAR(grey(asGrey), 0.35468f, 1e-5);

    struct Case {
        float value;
        Vec3<float> replaced, evaluated;
    };
    // The value 3 is valid as a grey but too high for a colour, so it shows the two stages apart:
    // 3, 3, 3 when taken over and 1, 1, 1 after evaluation.
    const Case cases[] = {{0.25f, {0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}}, {3.0f, {3, 3, 3}, {1, 1, 1}}};
    for (const Case& c : cases) {
        Node* value = add(NT_TEX_FLOAT);
        value->attributes().attribute(A_VALUE).setFloat(c.value);
        // Taken over unclamped; the next evaluation clamps.
        Node* asColour = add(NT_TEX_RGB);
        asColour->copyInputsFrom(value);
        EXPECT_EQ(rgb(asColour), c.replaced) << c.value;
        evaluate(asColour);
        EXPECT_EQ(rgb(asColour), c.evaluated) << c.value;
    }
}

TEST_F(TextureConversionsTest, MaterialsCarryChosenInputsOver) {
    // Specular to diffuse: the transmission colour becomes the diffuse colour, not the diffuse transmission.
    Node* specular = add(NT_MAT_SPECULAR);
    Node* transmission = specular->pin(P_TRANSMISSION)->createNode(NT_TEX_RGB, 0, "", false, true, {0, 0});
    transmission->attributes().attribute(A_VALUE).setFloat3({0.1f, 0.2f, 0.3f});
    Node* diffuse = specular->replaceByNode(NT_MAT_DIFFUSE, false, false, true);
    ASSERT_NE(diffuse, nullptr);
    ASSERT_NE(diffuse->pin(P_DIFFUSE)->inputNode(), nullptr);
    EXPECT_EQ(rgb(diffuse->pin(P_DIFFUSE)->inputNode()), (Vec3<float>{0.1f, 0.2f, 0.3f}));
    const Node* ownTransmission = diffuse->pin(P_TRANSMISSION)->inputNode();
    // The diffuse material may have no transmission input or one of its own, but not the colour
    // that was carried over; both outcomes are accepted.
    EXPECT_TRUE(ownTransmission == nullptr || rgb(ownTransmission) != (Vec3<float>{0.1f, 0.2f, 0.3f}));

    // Specular to glossy: the index stays at the glossy's default, the reflection becomes the specular colour.
    Node* fresh = add(NT_MAT_GLOSSY);
    // The default is read from a new glossy material, so the test does not depend on a fixed
    // number.
    fresh->pin(P_INDEX)->createDefaultInput(0);
    const float defaultIndex = fresh->pin(P_INDEX)->getFloat();
    Node* other = add(NT_MAT_SPECULAR);
    other->pin(P_INDEX)->createDefaultInput(0);
    // An index that must not turn up in the glossy material, although both materials have a pin
    // with the same id.
    other->pin(P_INDEX)->setFloat(2.4f, 0, false);
    Node* reflection = other->pin(P_REFLECTION)->createNode(NT_TEX_RGB, 0, "", false, true, {0, 0});
    reflection->attributes().attribute(A_VALUE).setFloat3({0.7f, 0.1f, 0.1f});
    Node* glossy = other->replaceByNode(NT_MAT_GLOSSY, false, false, true);
    ASSERT_NE(glossy, nullptr);
    EXPECT_FLOAT_EQ(glossy->pin(P_INDEX)->getFloat(), defaultIndex);
    ASSERT_NE(glossy->pin(P_SPECULAR)->inputNode(), nullptr);
    EXPECT_EQ(rgb(glossy->pin(P_SPECULAR)->inputNode()), (Vec3<float>{0.7f, 0.1f, 0.1f}));

    // Diffuse to specular: the diffuse colour becomes the transmission.
    Node* plain = add(NT_MAT_DIFFUSE);
    Node* colour = plain->pin(P_DIFFUSE)->createNode(NT_TEX_RGB, 0, "", false, true, {0, 0});
    colour->attributes().attribute(A_VALUE).setFloat3({0.3f, 0.3f, 0.9f});
    Node* clear = plain->replaceByNode(NT_MAT_SPECULAR, false, false, true);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(clear->pin(P_TRANSMISSION)->inputNode(), nullptr);
    EXPECT_EQ(rgb(clear->pin(P_TRANSMISSION)->inputNode()), (Vec3<float>{0.3f, 0.3f, 0.9f}));
}

TEST_F(TextureConversionsTest, OldBrightnessScalesAreFoldedIntoTheBrightness) {
    struct Case {
        NodeType valueType;
        float scale;
        bool shared;
        float expectedFirst;
    };
    // The scale is multiplied in when possible: 0.8 * 0.5 gives 0.4 for grey and colour alike.
    // With a scale of 2 the product 1.6 is above the limit of 1 for colours, and the value stays
    // at 0.8. It also stays when the texture is shared, since changing it would alter the other
    // user.
    const Case cases[] = {
        {NT_TEX_FLOAT, 0.5f, false, 0.4f},
        {NT_TEX_RGB, 2.0f, false, 0.8f},
        {NT_TEX_RGB, 0.5f, false, 0.4f},
        {NT_TEX_FLOAT, 0.5f, true, 0.8f},
    };
    for (const Case& c : cases) {
        Node* value = nullptr;
        Node* correction = convert(2000000, NT_TEX_COLORCORRECTION, [&](Node* n) {
            n->pin(P_BRIGHTNESS_SCALE)->setFloat(c.scale, 0, false);
            if (c.shared) {
                value = root.createNode(c.valueType, 0, "", false, true, {0, 0});
                n->pin(P_BRIGHTNESS)->connectTo(value, 0);
                // A second user of the same texture is what makes it shared.
                add(NT_TEX_COLORCORRECTION)->pin(P_BRIGHTNESS)->connectTo(value, 0);
            } else {
                value = n->pin(P_BRIGHTNESS)->createNode(c.valueType, 0, "", false, true, {0, 0});
            }
            if (c.valueType == NT_TEX_FLOAT)
                value->attributes().attribute(A_VALUE).setFloat(0.8f);
            else
                value->attributes().attribute(A_VALUE).setFloat3({0.8f, 0.8f, 0.8f});
        });
        // The brightness has to be folded into the existing texture node, not into a new one put
        // in its place.
        ASSERT_EQ(correction->pin(P_BRIGHTNESS)->inputNode(), value);
        const float first = c.valueType == NT_TEX_FLOAT ? grey(value) : rgb(value).x;
        EXPECT_NEAR(first, c.expectedFirst, 1e-6) << c.valueType << " " << c.scale << " " << c.shared;
    }
}

TEST_F(TextureConversionsTest, OldDisplacementOffsetsBecomeAMidLevel) {
    // Read before the first convert call changes the scene version, so this is the default of a
    // current node.
    const float defaultMid = add(NT_DISPLACEMENT)->pin(P_BLACK_LEVEL)->getFloat();
    struct Case {
        float offset, height, mid;
    };
    // The mid level is the negated offset divided by the height: 0.5 / 1 gives 0.5, and -0.5 /
    // 0.25 gives -2. A height of 0 allows no division, so the default stays, whatever the offset.
    const Case cases[] = {{-0.5f, 1.0f, 0.5f}, {0.5f, 0.25f, -2.0f}, {0.5f, 0.0f, defaultMid}, {0.0f, 0.0f, defaultMid}};
    for (const Case& c : cases) {
        Node* node = convert(2000000, NT_DISPLACEMENT, [&](Node* n) {
            n->pin(P_SHIFT)->setFloat(c.offset, 0, false);
            n->pin(P_AMOUNT)->setFloat(c.height, 0, false);
        });
        EXPECT_FLOAT_EQ(node->pin(P_BLACK_LEVEL)->getFloat(), c.mid) << c.offset << " " << c.height;
    }
}

TEST_F(TextureConversionsTest, MediaOfOldScenesKeepTheirAbsorptionNotInverted) {
    struct Case {
        uint32_t version;
        bool expected;
    };
    for (NodeType type : {NT_MED_ABSORPTION, NT_MED_SCATTERING}) {
        // The two versions lie directly on either side of the change: a medium stored by 3000004
        // gets false, one from 3000005 keeps the default of true.
        for (const Case& c : {Case{3000004, false}, Case{3000005, true}}) {
            Node* medium = convert(c.version, type);
            EXPECT_EQ(medium->pin(P_INVERT_ABSORPTION)->getBool(), c.expected) << type << " " << c.version;
        }
        // A medium added directly, without the conversion step, starts with the inverted setting.
        EXPECT_TRUE(add(type)->pin(P_INVERT_ABSORPTION)->getBool());
    }
}

}  // namespace
}  // namespace nodetypes_test
