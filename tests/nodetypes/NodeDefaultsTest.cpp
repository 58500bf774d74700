// New nodes built from the descriptions: the default input nodes their pins own, values clamped to a pin's
// bounds, the pin templates' types, and the attribute defaults of the settings types.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/PinTemplates.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Pin tests build their nodes with configured(), while the attribute checks use add() from the
// base fixture.
class NodeDefaultsTest : public SceneTest {
protected:
    Node* configured(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    // Gives NT_UNKNOWN both for a pin id the node lacks and for a pin that owns nothing, so a
    // table row can expect an empty pin without a separate flag.
    static NodeType ownedType(const Node& node, PinId id) {
        const NodePin* pin = node.pin(id);
        if (pin == nullptr || pin->ownedItem() == nullptr) return NT_UNKNOWN;
        return pin->ownedItem()->asNode().type();
    }
};

TEST_F(NodeDefaultsTest, PinsOwnTheirDefaultNodes) {
    struct Case {
        NodeType type;
        PinId pin;
        NodeType owned;  // NT_UNKNOWN: the pin stays empty
    };
    const Case cases[] = {
        {NT_MAT_MIX, P_MATERIAL1, NT_MAT_DIFFUSE},      {NT_MAT_MIX, P_MATERIAL2, NT_MAT_DIFFUSE},
        {NT_MAT_MIX, P_AMOUNT, NT_TEX_FLOAT},           {NT_TEX_IMAGE, P_PROJECTION, NT_PROJ_UVW},
        {NT_TEX_FLOATIMAGE, P_PROJECTION, NT_PROJ_UVW}, {NT_TEX_ALPHAIMAGE, P_PROJECTION, NT_PROJ_UVW},
        {NT_PROJ_LINEAR, P_TRANSFORM, NT_UNKNOWN},      {NT_MAT_DIFFUSE, P_BUMP, NT_UNKNOWN},
        {NT_ENV_DAYLIGHT, P_SUN_DIR, NT_SUN_DIRECTION}, {NT_MED_SCATTERING, P_PHASE, NT_PHASE_SCHLICK},
    };
    for (const Case& c : cases) {
        // Each row gets a new node, so no row sees a pin changed by another.
        const Node* node = configured(c.type);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(ownedType(*node, c.pin), c.owned)
            << TypeRegistry::instance().nodeTypeName(c.type) << " " << TypeRegistry::instance().pinIdName(c.pin);
    }
}

// The same pin id can have another default on another type: P_INDEX starts at 1.3 on the glossy
// material and at 1.45 on the specular one.
TEST_F(NodeDefaultsTest, NewNodesTakeTheDescribedValues) {
    EXPECT_FLOAT_EQ(configured(NT_MAT_MIX)->pin(P_AMOUNT)->getFloat(), 0.5f);
    EXPECT_EQ(configured(NT_ENV_DAYLIGHT)->pin(P_MODEL)->getInt(), 1);
    Node* glossy = configured(NT_MAT_GLOSSY);
    EXPECT_FLOAT_EQ(glossy->pin(P_ROUGHNESS)->getFloat(), 0.0632f);
    EXPECT_FLOAT_EQ(glossy->pin(P_INDEX)->getFloat(), 1.3f);
    EXPECT_FLOAT_EQ(configured(NT_MAT_SPECULAR)->pin(P_INDEX)->getFloat(), 1.45f);
    EXPECT_EQ(add(NT_TRANSFORM_VALUE)->attributes().attribute(A_ROTATION_ORDER).getInt(), 2);
}

TEST_F(NodeDefaultsTest, WritesAreClampedToThePinBounds) {
    struct Case {
        NodeType type;
        PinId pin;
        float written;
        float stored;
    };
    // The first two rows cross the glossy bounds on either side: 9 comes back as 8 and 0.5 as 1.
    // The specular index has a lower minimum, so 0.01 becomes 0.1. The last row lies within the
    // bounds and must come back unchanged.
    const Case cases[] = {
        {NT_MAT_GLOSSY, P_INDEX, 9.0f, 8.0f},
        {NT_MAT_GLOSSY, P_INDEX, 0.5f, 1.0f},
        {NT_MAT_SPECULAR, P_INDEX, 0.01f, 0.1f},
        {NT_MAT_SPECULAR, P_INDEX, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        Node* node = configured(c.type);
        node->pin(c.pin)->setFloat(c.written, 0, false);
        EXPECT_FLOAT_EQ(node->pin(c.pin)->getFloat(), c.stored) << c.written;
    }
}

TEST_F(NodeDefaultsTest, PinTemplateTypes) {
    EXPECT_EQ(volumeRampOffsetPinTemplate().type, PT_FLOAT);
    EXPECT_EQ(volumeRampValuePinTemplate().type, PT_FLOAT);
    // A volume ramp value is a float pin with three components, whereas the gradient value below
    // is a texture pin.
    EXPECT_EQ(volumeRampValuePinTemplate().floatInfo->dimCount, 3);
    EXPECT_EQ(gradientOffsetPinTemplate().type, PT_FLOAT);
    EXPECT_EQ(gradientValuePinTemplate().type, PT_TEXTURE);
    // The space at the end belongs to the expected text.
    EXPECT_STREQ(meshMaterialPinTemplate().description, "Material ");
    EXPECT_EQ(meshObjectLayerPinTemplate().defaultNodeType, NT_OBJECTLAYER);
}

TEST_F(NodeDefaultsTest, SettingsTypesHoldTheirAttributeRows) {
    const NodeInfo* local = ItemRegistry::instance().nodeInfo(NT_LOCAL_APP_PREFS);
    ASSERT_NE(local, nullptr);
    // The description's 70 rows and the modules folder of the modules preferences.
    EXPECT_EQ(local->attributeInfos.count(), 71u);
    // Adding or removing an attribute row of either settings type means changing its count here.
    EXPECT_EQ(ItemRegistry::instance().nodeInfo(NT_PROJECT_SETTINGS)->attributeInfos.count(), 16u);
    const Node* preferences = add(NT_LOCAL_APP_PREFS);
    EXPECT_FLOAT_EQ(preferences->attributes().attribute(A_MAT_PREVIEW_DPI).getFloat(), 3779.528f);
    EXPECT_EQ(preferences->attributes().attribute(A_UNDO_STEPS_COUNT).getInt(), 1000);
    // positionOf returns an optional, so this asks only whether the attribute is in the set, not
    // where. It identifies the extra row that brings the count above from 70 to 71.
    EXPECT_TRUE(preferences->attributes().infoSet().positionOf(A_MODULES_DIRECTORY).has_value());
}

}  // namespace
}  // namespace nodetypes_test
