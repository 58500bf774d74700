// The kernel settings: the direct-lighting depth rule, the values of absent pins, the byte form, the values
// that steer work distribution and the preview kernel data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderSettingsFixture.h"
#include "render/settings/KernelSettings.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

TEST(DirectLightingMaxDepth, DependsOnTheGiMode) {
    struct Case {
        int32_t specular, glossy, diffuse, giMode, depth;
    };
    for (const Case& c : {Case{5, 2, 8, GI_MODE_NONE, 5}, Case{5, 2, 8, GI_MODE_AMBIENT_OCCLUSION, 5},
                          Case{5, 2, 8, GI_MODE_DIFFUSE, 8}, Case{1, 1, 8, GI_MODE_AMBIENT_OCCLUSION, 2}})
        EXPECT_EQ(directLightingMaxDepth(c.specular, c.glossy, c.diffuse, c.giMode), c.depth) << c.giMode;
}

TEST(KernelSettingsData, SerialisesTheBlockThenTheEntry) {
    KernelSettingsData data;
    data.payload.kernelType = NT_KERN_PATHTRACING;
    EXPECT_EQ(data.serializedSize(), 146u);
    std::vector<uint8_t> bytes(146, 0xEE);
    uint8_t* cursor = bytes.data();
    data.serialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 146);
    EXPECT_EQ(bytes[0], NT_KERN_PATHTRACING);
    EXPECT_EQ(bytes[144], 0xFE);
    EXPECT_EQ(bytes[145], 0xFF);
    KernelSettingsData read;
    read.aoTextureEntry = 0;
    const uint8_t* in = bytes.data();
    read.deserialize(in);
    EXPECT_TRUE(read == data);
    EXPECT_EQ(read.aoTextureEntry, -2);
}

using KernelSettingsTest = SettingsSceneTest;

TEST_F(KernelSettingsTest, TheInfoKernelUsesTheValuesOfAbsentPins) {
    KernelSettings kernel;
    kernel.setSourceItem(add(NT_KERN_INFO));
    kernel.refresh(1);
    int64_t stamp = 0;
    RefPtr<const KernelSettingsData> data = kernel.getData(stamp);
    EXPECT_EQ(data->payload.kernelType, NT_KERN_INFO);
    EXPECT_EQ(data->payload.giClamp, 1e30f);
    EXPECT_EQ(data->payload.causticBlur, 1.0f);
    EXPECT_EQ(data->payload.maxDiffuseDepth, 0);
    EXPECT_EQ(data->payload.maxGlossyDepth, 0);
}

TEST_F(KernelSettingsTest, DirectLightingDepthsAndAoTextureConnection) {
    Node* node = add(NT_KERN_DIRECTLIGHTING);
    pin(node, P_SPECULAR_DEPTH).setInt(5, 3, false);
    pin(node, P_GLOSSY_DEPTH).setInt(2, 3, false);
    pin(node, P_DIFFUSE_DEPTH).setInt(8, 3, false);
    pin(node, P_GI_MODE).setInt(GI_MODE_DIFFUSE, 3, false);
    KernelSettings kernel;
    kernel.setSourceItem(node);
    kernel.refresh(1);
    int64_t stamp = 0;
    EXPECT_EQ(kernel.getData(stamp)->payload.maxDiffuseDepth, 8);
    EXPECT_EQ(kernel.getData(stamp)->payload.maxGlossyDepth, 8);

    kernel.setAoTextureEntry(4, 2);
    EXPECT_EQ(kernel.getData(stamp)->aoTextureEntry, 4);
    EXPECT_EQ(stamp, 2);

    Node* texture = add(NT_TEX_FLOAT);
    pin(node, P_AO_TEXTURE).connectTo(texture, 3);
    ASSERT_EQ(pin(node, P_AO_TEXTURE).source(), texture);
    ASSERT_TRUE(kernel.isDirty());
    kernel.refresh(3);
    RefPtr<const KernelSettingsData> data = kernel.getData(stamp);
    EXPECT_EQ(stamp, 3);
    EXPECT_EQ(data->aoTextureNode, texture);
    EXPECT_EQ(kernel.aoTextureNode(), texture);
    EXPECT_EQ(data->aoTextureEntry, -2);
}

TEST_F(KernelSettingsTest, PathTracingWithoutAlphaKeepsTheEnvironmentAndAnUnchangedNodeKeepsItsStamp) {
    Node* node = add(NT_KERN_PATHTRACING);
    pin(node, P_ALPHA_CHANNEL).setBool(false, 3, false);
    pin(node, P_KEEP_ENVIRONMENT).setBool(false, 3, false);
    KernelSettings kernel;
    kernel.setSourceItem(node);
    kernel.refresh(1);
    kernel.setSourceItem(nullptr);
    kernel.setSourceItem(node);
    kernel.refresh(2);
    int64_t stamp = 0;
    EXPECT_TRUE(kernel.getData(stamp)->payload.keepEnvironment);
    EXPECT_EQ(stamp, 1);
}

TEST_F(KernelSettingsTest, SteeringValuesWithAndWithoutAKernelNode) {
    KernelSettings kernel;
    kernel.setSourceItem(nullptr);
    kernel.refresh(1);
    EXPECT_EQ(kernel.maxSamples(), 100);
    EXPECT_EQ(kernel.parallelSamples(), 8);
    EXPECT_EQ(kernel.maxTileSamples(), 8);

    Node* node = add(NT_KERN_PATHTRACING);
    pin(node, P_MAX_SAMPLES).setInt(250, 3, false);
    kernel.setSourceItem(node);
    kernel.refresh(2);
    EXPECT_EQ(kernel.maxSamples(), 250);
}

TEST_F(KernelSettingsTest, AnOtherNodeTypeLogsAndGivesTheDefaults) {
    testsupport::LogCapture log;
    KernelSettings kernel;
    kernel.setSourceItem(add(NT_RENDER_LAYER));
    kernel.refresh(5);
    EXPECT_EQ(log.count("Invalid kernel node type: " + std::to_string(NT_RENDER_LAYER)), 1);
    int64_t stamp = 0;
    EXPECT_TRUE(*kernel.getData(stamp) == kernel.defaults());
    EXPECT_EQ(stamp, 5);
}

TEST_F(KernelSettingsTest, FreshPreviewDataHoldsThePreviewKernelDefaults) {
    PreviewKernelData preview;
    preview.loadDefaults();
    EXPECT_EQ(preview.previewMaxSamples, 32);
    EXPECT_EQ(preview.previewResolution.x, 50);
    EXPECT_EQ(preview.previewResolution.y, 50);
    EXPECT_EQ(preview.kernel.payload.previewSize, 1.0f);
    EXPECT_FALSE(preview.kernel.payload.alphaChannel);
    EXPECT_EQ(preview.kernel.payload.kernelType, NT_KERN_MATPREVIEW);
}

}  // namespace
