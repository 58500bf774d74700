/*
 * Builds a small scene from node descriptions defined here and runs the scene upgrade functions on
 * it. The descriptions cover the few pins these functions touch: a projection with a coordinate
 * space, textures with a transform, and an image texture that has a scale and a transform pin.
 * Each test starts with a saw wave texture whose default input nodes exist, changes pins, calls an
 * upgrade function with a scene version or a shared context, then reads the pins again. The
 * version tests sit on both sides of the thresholds, and the context tests check what one call
 * leaves for the next.
 */
#include "nodes/Upgrade.h"

#include <gtest/gtest.h>

#include "PinValueFixtures.h"

namespace Veltra::fixtures {
namespace {

// The values are not array positions: object space is 3 but stands at index 1. Tests write and
// read the values, so 1 means world space.
inline const EnumPinValue kSpaces[] = {{1, "World space"}, {3, "Object space"}, {4, "Normal space"}};
inline const NodePinInfo kProjectionPins[] = {
    {P_POSITION_TYPE, "Coordinate space", "", "", EnumPinInfo(kSpaces, 3, 3), NT_SPLIT_PANE},
    {P_TRANSFORM, "Transform", "", "", TransformPinInfo(3), NT_TRANSFORM_VALUE},
};
inline const NodeInfo kProjectionInfo(NT_PROJ_LINEAR, PT_PROJECTION, "|Fixtures|Projection", "Projection", 1, 0,
                                      make<ValueNode>, kProjectionPins, 2, nullptr, 0);
// The order matters, because two textures share this array and one of them takes only its first
// entries.
inline const NodePinInfo kWavePins[] = {
    {P_TRANSFORM, "Transform", "", "", TransformPinInfo(3), NT_TRANSFORM_3D},
    {P_PROJECTION, PT_PROJECTION, "Projection", "", "", NT_PROJ_LINEAR},
    {P_CIRCULAR, "Circular", "", "", BoolPinInfo(false), NT_BOOL},
};
inline const NodeInfo kWaveInfo(NT_TEX_SAWWAVE, PT_TEXTURE, "|Fixtures|Saw", "Saw", 1, 0, make<ValueNode>,
                                kWavePins, 3, nullptr, 0);
// Takes the first two wave pins, so this texture has a transform and a projection but no
// P_CIRCULAR. A pin inserted before the third entry would change this texture too.
inline const NodeInfo kChecksInfo(NT_TEX_CHECKS, PT_TEXTURE, "|Fixtures|Checks", "Checks", 1, 0,
                                  make<ValueNode>, kWavePins, 2, nullptr, 0);
// The old scale pin beside the new transform pin.
inline const NodePinInfo kImagePins[] = {
    {P_SCALE, "Scale", "", "", TransformPinInfo(3), NT_UNKNOWN},
    {P_TRANSFORM, "Transform", "", "", TransformPinInfo(3), NT_UNKNOWN},
};
inline const NodeInfo kImageInfo(NT_TEX_IMAGE, PT_TEXTURE, "|Fixtures|Image", "Image", 1, 0, make<ValueNode>,
                                 kImagePins, 2, nullptr, 0);

// transform() and projection() look through the wave's pins at each call, so they follow a
// reconnection. Both need a connected input before their result is dereferenced.
class UpgradeTest : public SceneTest {
protected:
    UpgradeContext context;
    // The last argument asks for the default input nodes; without them setTransform() would have
    // no node to write to.
    Node* wave = add(NT_TEX_SAWWAVE, "wave", true);
    Node* transform() { return wave->pin(P_TRANSFORM)->inputNode(); }
    Node* projection() { return wave->pin(P_PROJECTION)->inputNode(); }
    void setTransform(Vec3<float> rotation, Vec3<float> scale, Vec3<float> translation) {
        transform()->pin(P_ROTATION)->setFloat3(rotation, 0, false);
        transform()->pin(P_SCALE)->setFloat3(scale, 0, false);
        transform()->pin(P_TRANSLATION)->setFloat3(translation, 0, false);
    }
};

// Scale 2, 4, 8 becomes 1/2, 1/4, 1/8 on the diagonal. The translation 1, 2, 3 is only negated and
// not divided by the scale, so the last column is -1, -2, -3.
TEST_F(UpgradeTest, OldTransformMatrixInvertsScaleAndNegatesTranslation) {
    setTransform({0, 0, 0}, {2, 4, 8}, {1, 2, 3});
    expectNear(oldTransformMatrix(*wave->pin(P_TRANSFORM)),
               {{{0.5f, 0, 0, -1}, {0, 0.25f, 0, -2}, {0, 0, 0.125f, -3}}});
    // With no transform connected there is nothing to convert, and the result is the identity.
    wave->pin(P_TRANSFORM)->connectTo(nullptr, 0);
    EXPECT_EQ(oldTransformMatrix(*wave->pin(P_TRANSFORM)), Matrix<float>::identity());
}

// 1240000 is the first version that needs no upgrade; the next test uses 1239999 to pin the other
// side of that limit.
TEST_F(UpgradeTest, RecentScenesAreUntouched) {
    setTransform({10, 20, 30}, {2, 4, 8}, {1, 2, 3});
    const Matrix<float> before = wave->pin(P_TRANSFORM)->getMatrix();
    Node* checks = add(NT_TEX_CHECKS, "checks", true);
    // Start from 3, since the wave upgrade writes 1 for older scenes. An unwanted write would then
    // show in the final checks.
    projection()->pin(P_POSITION_TYPE)->setInt(3, 0, false);
    checks->pin(P_PROJECTION)->inputNode()->pin(P_POSITION_TYPE)->setInt(3, 0, false);
    for (uint32_t version : {1240000u, 2000000u, kCurrentSceneVersion}) {
        upgradeWaveTextureTransform(*wave, version, &wave->staticPins());
        upgradeProceduralTextureTransform(*checks, version);
        upgradeEmissionOrientation(*wave, version, &wave->staticPins());
    }
    EXPECT_EQ(transform()->type(), NT_TRANSFORM_3D);
    EXPECT_EQ(wave->pin(P_TRANSFORM)->getMatrix(), before);
    EXPECT_EQ(projection()->pin(P_POSITION_TYPE)->getInt(), 3);
    EXPECT_EQ(checks->pin(P_PROJECTION)->inputNode()->pin(P_POSITION_TYPE)->getInt(), 3);
}

// One below the limit, the coordinate space turns to 1 while the matrix must stay as it was. The
// matrix is rewritten only for older scenes, such as 1209999 in the next test.
TEST_F(UpgradeTest, MiddleVersionsOnlySetTheCoordinateSpace) {
    setTransform({0, 0, 0}, {2, 4, 8}, {1, 2, 3});
    const Matrix<float> before = wave->pin(P_TRANSFORM)->getMatrix();
    upgradeWaveTextureTransform(*wave, 1239999, &wave->staticPins());
    EXPECT_EQ(projection()->pin(P_POSITION_TYPE)->getInt(), 1);
    EXPECT_EQ(wave->pin(P_TRANSFORM)->getMatrix(), before);
}

TEST_F(UpgradeTest, OldWaveTextureGetsAMatrixThroughATransformValue) {
    // No rotation, unit scale and no translation make the old matrix the identity, so the entries
    // read below are those of the second factor alone.
    setTransform({0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    upgradeWaveTextureTransform(*wave, 1209999, &wave->staticPins());
    // The 3D transform node stays (it takes matrices); identity times B.
    EXPECT_EQ(projection()->pin(P_POSITION_TYPE)->getInt(), 1);
    const float k = 0.20943952f, s = 0.14809610f, r = 0.25650996f;
    const Matrix<float> m = wave->pin(P_TRANSFORM)->getMatrix();
    EXPECT_NEAR(m.m[0][0], k, 1e-5);
    EXPECT_NEAR(m.m[0][1], -s, 1e-5);
    EXPECT_NEAR(m.m[1][1], 2 * s, 1e-5);
    EXPECT_NEAR(m.m[2][2], r, 1e-5);

    // Without a projection input only the transform value node appears.
    Node* other = add(NT_TEX_SAWWAVE, "other", true);
    // Cut both default inputs. The upgrade must then cope without a projection and create the
    // transform node itself, whose matrix is the identity rather than the product seen above.
    other->pin(P_PROJECTION)->connectTo(nullptr, 0);
    other->pin(P_TRANSFORM)->connectTo(nullptr, 0);
    upgradeWaveTextureTransform(*other, 1000000, &other->staticPins());
    ASSERT_NE(other->pin(P_TRANSFORM)->inputNode(), nullptr);
    EXPECT_EQ(other->pin(P_TRANSFORM)->inputNode()->type(), NT_TRANSFORM_VALUE);
    EXPECT_EQ(other->pin(P_TRANSFORM)->getMatrix(), Matrix<float>::identity());
}

// Both image textures read one scale node. The first move replaces it with a transform value node,
// and the second must reuse that node instead of making another, which works only if both calls
// share the same context.
TEST_F(UpgradeTest, SharedScaleNodeMovesOnceToBothTextures) {
    Node* first = add(NT_TEX_IMAGE, "first");
    Node* second = add(NT_TEX_IMAGE, "second");
    Node* scale = add(NT_TRANSFORM_SCALE, "Scale node", true);
    // Counted with the scale node present, so an equal count later means one node was added and
    // one removed.
    const size_t items = root.items().size();
    first->pin(P_SCALE)->connectTo(scale, 0);
    second->pin(P_SCALE)->connectTo(scale, 0);
    // Decides which consumers of the old node may be moved. Both scale pins pass, so no reader
    // holds the old node back.
    const Veltra::PinTest accepts = [](const NodePin& pin) {
        return pin.id() == P_SCALE && pin.node().type() == NT_TEX_IMAGE;
    };
    moveOldPinInput(*first->pin(P_SCALE), *first->pin(P_TRANSFORM), PT_TRANSFORM, NT_TRANSFORM_VALUE, accepts,
                    context);
    Node* made = first->pin(P_TRANSFORM)->source();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type(), NT_TRANSFORM_VALUE);
    EXPECT_EQ(made->name(), "Scale node");
    EXPECT_EQ(made->owner(), root.asOwner());
    // The scale node gave way to the new node.
    EXPECT_EQ(root.items().size(), items);
    // One entry waits for the second texture. Its own move uses it up, which leaves the list
    // empty.
    EXPECT_EQ(context.pendingInputs.size(), 1u);
    moveOldPinInput(*second->pin(P_SCALE), *second->pin(P_TRANSFORM), PT_TRANSFORM, NT_TRANSFORM_VALUE, accepts,
                    context);
    EXPECT_EQ(second->pin(P_TRANSFORM)->source(), made);
    EXPECT_TRUE(context.pendingInputs.empty());
}

// The wave reads the same scale node but fails the test on the node type, so the node must survive
// with its old link. The image gets a separate transform value node, owned by its pin and not by
// the root graph.
TEST_F(UpgradeTest, ScaleNodeWithARejectedConsumerStays) {
    Node* image = add(NT_TEX_IMAGE, "image");
    Node* scale = add(NT_TRANSFORM_SCALE, "", true);
    image->pin(P_SCALE)->connectTo(scale, 0);
    wave->pin(P_TRANSFORM)->connectTo(scale, 0);
    const Veltra::PinTest accepts = [](const NodePin& pin) { return pin.node().type() == NT_TEX_IMAGE; };
    moveOldPinInput(*image->pin(P_SCALE), *image->pin(P_TRANSFORM), PT_TRANSFORM, NT_TRANSFORM_VALUE, accepts,
                    context);
    EXPECT_TRUE(root.owns(scale));
    EXPECT_EQ(image->pin(P_SCALE)->source(), scale);
    ASSERT_NE(image->pin(P_TRANSFORM)->ownedItem(), nullptr);
    EXPECT_EQ(image->pin(P_TRANSFORM)->inputNode()->type(), NT_TRANSFORM_VALUE);
}

// A node can be claimed once per context, while null is granted every time it is asked for here.
TEST_F(UpgradeTest, ClaimsAndSingleUseSources) {
    EXPECT_TRUE(claimForUpgrade(context, wave));
    EXPECT_FALSE(claimForUpgrade(context, wave));
    EXPECT_TRUE(claimForUpgrade(context, nullptr));
    EXPECT_TRUE(claimForUpgrade(context, nullptr));

    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "g", false, {0, 0});
    Node* out = add(NT_OUT_FLOAT, "", false, graph);
    Node* value = add(NT_FLOAT, "", false, graph);
    // The value sits inside a nested graph behind its output node, and singleUseSource() must look
    // through that output to find it.
    out->pin(P_INPUT)->connectTo(value, 0);
    Node* mix = add(NT_MAT_MIX);
    mix->pin(P_AMOUNT)->connectTo(out, 0);
    EXPECT_EQ(singleUseSource(*mix->pin(P_AMOUNT)), value);
    // A second reader of the output ends the single use, so the same pin now yields null.
    // P_DIFFUSE, which the test leaves unconnected, yields null as well.
    mix->pin(P_BUMP)->connectTo(out, 0);
    EXPECT_EQ(singleUseSource(*mix->pin(P_AMOUNT)), nullptr);
    EXPECT_EQ(singleUseSource(*mix->pin(P_DIFFUSE)), nullptr);
}

}  // namespace
}  // namespace Veltra::fixtures
