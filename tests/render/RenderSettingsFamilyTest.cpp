// The settings family follows the inputs of the render target node's pins, and null without a node.
#include <gtest/gtest.h>

#include "RenderSettingsFixture.h"
#include "render/settings/RenderSettingsFamily.h"

using namespace Veltra;

namespace {

using RenderSettingsFamilyTest = render_test::SettingsSceneTest;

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
    for (RenderSettingsBase* passes : std::initializer_list<RenderSettingsBase*>{
             &family.renderPassBeauty, &family.renderPassInfo, &family.renderPassTarget, &family.renderPassTonemap})
        EXPECT_EQ(passes->sourceItem(), passesInput);
    int64_t stamp = 0;
    EXPECT_EQ(family.renderLayer.getData(stamp)->layerId, 5);
    EXPECT_EQ(stamp, 1);

    family.followAndRefresh(nullptr, 2);
    EXPECT_EQ(family.renderLayer.node(), nullptr);
    EXPECT_EQ(family.renderPassBeauty.node(), nullptr);
    EXPECT_EQ(family.renderLayer.getData(stamp)->layerId, 1);
    EXPECT_EQ(stamp, 2);
    EXPECT_EQ(family.renderPassTonemap.getData(stamp)->zDepthMax, family.renderPassTonemap.defaults().zDepthMax);
    EXPECT_EQ(stamp, 2);
}

}  // namespace
