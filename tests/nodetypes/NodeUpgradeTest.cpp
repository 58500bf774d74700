// Conversions that kernel, scale, transform and note nodes apply to scenes of older versions, and the float
// node's take-over of a sun direction.
#include <gtest/gtest.h>

#include <functional>

#include "SceneFixture.h"
#include "nodes/NodePin.h"

namespace nodetypes_test {
namespace {

class NodeUpgradeTest : public SceneTest {
protected:
    // A node made in a scene of the given version, prepared by the test, then converted to the current one.
    Node* convert(uint32_t version, NodeType type, const std::function<void(Node*)>& prepare = {}) {
        root.initVersion(version, false);
        Node* node = root.createNode(type, 0, "", false, true, {0, 0});
        if (prepare) prepare(node);
        root.convertAndEvaluate(false);
        return node;
    }
};

TEST_F(NodeUpgradeTest, OldScalesTakeTheirFirstComponentForZeros) {
    struct Case {
        uint32_t version;
        Vec3<float> stored, expected;
    };
    const Case cases[] = {
        {1200000, {2, 0, 0}, {2, 2, 2}},
        {1200000, {0, 0, 0}, {1, 1, 1}},
        {1200000, {0, 3, 0}, {1, 3, 1}},
        {1210000, {0, 3, 0}, {0, 3, 0}},
    };
    for (NodeType type : {NT_TRANSFORM_SCALE, NT_TRANSFORM_3D}) {
        for (const Case& c : cases) {
            Node* node = convert(c.version, type, [&](Node* n) { n->pin(P_SCALE)->setFloat3(c.stored, 0, false); });
            EXPECT_EQ(node->pin(P_SCALE)->getFloat3(), c.expected) << type << " " << c.version;
        }
    }
}

TEST_F(NodeUpgradeTest, KeepEnvironmentGetsItsDefaultInputOnlyInItsVersionRange) {
    struct Case {
        uint32_t version;
        bool restored;
    };
    const Case cases[] = {{2200001, false}, {2200002, true}, {2229999, true}, {2230000, false}};
    for (NodeType type : {NT_KERN_PATHTRACING, NT_KERN_DIRECTLIGHTING, NT_KERN_PMC}) {
        for (const Case& c : cases) {
            Node* kernel = convert(c.version, type, [](Node* n) {
                if (NodePin* keep = n->pin(P_KEEP_ENVIRONMENT)) keep->connectTo(nullptr, 0);
            });
            EXPECT_EQ(kernel->pin(P_KEEP_ENVIRONMENT)->inputNode() != nullptr, c.restored) << type << " " << c.version;
        }
    }
}

TEST_F(NodeUpgradeTest, OldKernelPinsMoveToTheirSuccessors) {
    // The single path depth of old files becomes the diffuse and the specular depth.
    Node* pt = convert(2000000, NT_KERN_PATHTRACING, [](Node* n) { n->pin(P_MAX_DEPTH)->setInt(7, 0, false); });
    EXPECT_EQ(pt->pin(P_MAX_DIFFUSEDEPTH)->getInt(), 7);
    EXPECT_EQ(pt->pin(P_MAX_GLOSSYDEPTH)->getInt(), 7);

    // Coherent mode on sets the coherent ratio; off keeps its default.
    for (bool coherent : {true, false}) {
        Node* dl = convert(2100000, NT_KERN_DIRECTLIGHTING,
                           [&](Node* n) { n->pin(P_COHERENT_MODE)->setBool(coherent, 0, false); });
        Node* fresh = add(NT_KERN_DIRECTLIGHTING);
        EXPECT_FLOAT_EQ(dl->pin(P_COHERENT_RATIO)->getFloat(),
                        coherent ? 0.35f : fresh->pin(P_COHERENT_RATIO)->getFloat());
    }

    // The info channel kernel's old alpha shadows switch is its AO alpha shadows up to 3000000.
    Node* info = convert(3000000, NT_KERN_INFO, [](Node* n) { n->pin(P_ALPHA_SHADOWS)->setBool(true, 0, false); });
    EXPECT_TRUE(info->pin(P_AO_ALPHA_SHADOWS)->getBool());
    Node* later = convert(3000001, NT_KERN_INFO);
    EXPECT_FALSE(later->pin(P_AO_ALPHA_SHADOWS)->getBool());
}

TEST_F(NodeUpgradeTest, OldNotesDecodeTheirBase64Text) {
    struct Case {
        uint32_t version;
        const char* encoded;
        const char* expected;
    };
    const Case cases[] = {
        {1200000, "YWJj", "abc"},
        {1200000, "not base64!", ""},
        {1210000, "YWJj", "kept"},
    };
    for (const Case& c : cases) {
        Node* note = convert(c.version, NT_ANNOTATION, [&](Node* n) {
            n->attributes().attribute(A_VALUE).setString("kept");
            if (n->attributes().infoSet().positionOf(A_TEXT)) n->attributes().attribute(A_TEXT).setString(c.encoded);
        });
        EXPECT_STREQ(note->attributes().attribute(A_VALUE).getString(), c.expected) << c.encoded;
    }
}

TEST_F(SceneTest, AFloatNodeReplacingASunDirectionKeepsTheDirection) {
    Node* sun = add(NT_SUN_DIRECTION);
    sun->attributes().attribute(A_VALUE).setFloat3({0.1f, 0.9f, -0.4f});
    Node* value = add(NT_FLOAT);
    const Vec3<float> defaultValue = value->attributes().attribute(A_VALUE).getFloat3();
    value->copyInputsFrom(add(NT_INT));
    EXPECT_EQ(value->attributes().attribute(A_VALUE).getFloat3(), defaultValue);
    value->copyInputsFrom(sun);
    EXPECT_EQ(value->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{0.1f, 0.9f, -0.4f}));
}

}  // namespace
}  // namespace nodetypes_test
