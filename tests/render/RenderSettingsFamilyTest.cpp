// The settings family follows the inputs of the render target node's pins, and null without a node.
#include <gtest/gtest.h>

#include "RenderSettingsFixture.h"
#include "render/settings/RenderSettingsFamily.h"

using namespace Veltra;

namespace {

using RenderSettingsFamilyTest = render_test::SettingsSceneTest;

// Builds a render target node, connects nodes to its pins and lets followAndRefresh point the
// family's settings objects at the pins' inputs and refresh them in one call. The tests then
// compare the source items and nodes with the scene and read a few values back, which shows that
// the objects were both redirected and refreshed. Passing null in place of the target detaches the
// objects and brings back default values.
TEST_F(RenderSettingsFamilyTest, EachObjectFollowsTheInputOfItsPinAndNullWithoutARenderTargetNode) {
    Node* target = add(NT_RENDERTARGET);
    Node* layerNode = add(NT_RENDER_LAYER);
    pin(layerNode, P_LAYER_ID).setInt(5, 0, false);
    pin(target, P_RENDER_LAYER).connectTo(layerNode, 0);
    NodeItem* passesInput = inputOf(target, P_RENDER_PASSES);
    ASSERT_NE(passesInput, nullptr);

    RenderSettingsFamily family;
    family.followAndRefresh(target, 1);
    EXPECT_EQ(family.renderLayer.node(), layerNode);
    // The four pass objects split one pin's input among them, so all have to name the same source
    // item.
    for (RenderSettingsBase* passes : std::initializer_list<RenderSettingsBase*>{
             &family.renderPassBeauty, &family.renderPassInfo, &family.renderPassTarget, &family.renderPassTonemap})
        EXPECT_EQ(passes->sourceItem(), passesInput);
    int64_t stamp = 0;
    EXPECT_EQ(family.renderLayer.getData(stamp)->layerId, 5);
    EXPECT_EQ(stamp, 1);

    family.followAndRefresh(nullptr, 2);
    EXPECT_EQ(family.renderLayer.node(), nullptr);
    EXPECT_EQ(family.renderPassBeauty.node(), nullptr);
    // The 5 came from the connected node. Without it the record returns to the default layer id 1,
    // a real change, so the stamp moves to 2.
    EXPECT_EQ(family.renderLayer.getData(stamp)->layerId, 1);
    EXPECT_EQ(stamp, 2);
    EXPECT_EQ(family.renderPassTonemap.getData(stamp)->zDepthMax, family.renderPassTonemap.defaults().zDepthMax);
    EXPECT_EQ(stamp, 2);
}

}  // namespace

namespace {

using RenderSettingsFamilyRowsTest = render_test::SettingsSceneTest;

TEST_F(RenderSettingsFamilyRowsTest, FourteenObjectsAndTheCameraTonemapFollowsTheCamerasNode) {
    uint32_t count = 0;
    const RenderSettingsFamilyRow* rows = renderSettingsFamilyRows(count);
    // Checking the count together with the first and last row catches an object added at either
    // end or dropped from the table.
    ASSERT_EQ(count, 14u);
    EXPECT_STREQ(rows[0].settingsClass, "AnimationSetter");
    EXPECT_STREQ(rows[13].settingsClass, "RenderLayerSettings");

    Node* target = add(NT_RENDERTARGET);
    Node* cameraNode = add(NT_CAM_THINLENS);
    pin(cameraNode, P_STEREO_OUTPUT).setInt(STEREO_OUTPUT_SIDE_BY_SIDE, 3, false);
    pin(cameraNode, P_STEREO_SWAP_EYES).setBool(true, 3, false);
    pin(target, P_CAMERA).connectTo(cameraNode, 3);
    Node* kernelNode = add(NT_KERN_PATHTRACING);
    pin(target, P_KERNEL).connectTo(kernelNode, 3);

    RenderSettingsFamily family;
    family.followAndRefresh(target, 1);
    EXPECT_EQ(family.camera.node(), cameraNode);
    // The camera pin feeds two objects. The swapped eyes set on the camera node have to arrive in
    // the tonemap record, which shows that the second object reads the node and does not merely
    // point at it.
    EXPECT_EQ(family.cameraTonemap.node(), cameraNode);
    EXPECT_EQ(family.kernel.node(), kernelNode);
    int64_t stamp = 0;
    EXPECT_TRUE(family.cameraTonemap.getData(stamp)->swapEyes);
    EXPECT_EQ(family.kernel.getData(stamp)->payload.kernelType, NT_KERN_PATHTRACING);
    // Both environment objects answer isVisibleEnvironment, and they differ in the pin they follow
    // and in that answer. Mixing up the two pins would fail here if their inputs differ.
    EXPECT_EQ(family.environment.sourceItem(), inputOf(target, P_ENVIRONMENT));
    EXPECT_EQ(family.visibleEnvironment.sourceItem(), inputOf(target, P_VISIBLE_ENVIRONMENT));
    EXPECT_FALSE(family.environment.isVisibleEnvironment());
    EXPECT_TRUE(family.visibleEnvironment.isVisibleEnvironment());
}

}  // namespace
