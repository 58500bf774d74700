// The environment settings: the 96-byte block, black environments, the north offset and the size and stamp
// of the importance-sampling distribution as the texture and its inputs change.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RenderSettingsFixture.h"
#include "render/settings/EnvironmentSettings.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

// Image sizes by texture node, standing in for loaded image data.
std::map<Node*, Vec2<int>>& fakeSizes() {
    // The size reader is a plain function pointer and cannot carry a fixture with it, so the sizes
    // live in a static map that both the reader and the tests can reach.
    static std::map<Node*, Vec2<int>> sizes;
    return sizes;
}

Vec2<int> fakeImageSize(Node& texture) {
    auto found = fakeSizes().find(&texture);
    return found != fakeSizes().end() ? found->second : Vec2<int>{0, 0};
}

// The reader is a static hook that outlasts a single test, so the destructor takes it out again.
// It also empties the map, whose keys are node addresses: a later test's node could be created at
// the same address and would inherit a stale size.
class EnvironmentSettingsTest : public SettingsSceneTest {
protected:
    EnvironmentSettingsTest() { EnvironmentCdf::setImageSizeReader(&fakeImageSize); }
    ~EnvironmentSettingsTest() override {
        EnvironmentCdf::setImageSizeReader(nullptr);
        fakeSizes().clear();
    }

    // A texture environment with importance sampling on, fed by an image texture of the size.
    Node* textureEnvironment(Vec2<int> size, Node*& texture) {
        Node* environment = add(NT_ENV_TEXTURE);
        texture = add(NT_TEX_IMAGE);
        // The size is entered before the texture is connected, so a refresh of the environment
        // finds it; a texture without an entry reads as 0 x 0.
        fakeSizes()[texture] = size;
        pin(environment, P_TEXTURE).connectTo(texture, 3);
        pin(environment, P_IMPORTANCE_SAMPLING).setBool(true, 3, false);
        return environment;
    }
    // The stamp that getData reports is dropped here. Tests that check it call refresh or getData
    // themselves.
    RefPtr<const EnvironmentSettingsData> refreshAndGet(int64_t stamp) {
        lighting.refresh(stamp);
        int64_t ignored = 0;
        return lighting.getData(ignored);
    }

    // False makes this the lighting environment; the visible one is built with true where a test
    // needs both.
    EnvironmentSettings lighting{false};
};

TEST(EnvironmentSettingsData, DefaultsAreBlackWithZeroPadding) {
    EnvironmentSettingsData data;
    // The buffer is filled with 0xEE so that padding has to be written as zero: a byte that
    // serialize skipped would keep the 0xEE and fail the check.
    std::vector<uint8_t> bytes(96, 0xEE);
    uint8_t* cursor = bytes.data();
    data.serialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 96);
    for (int offset : {57, 68, 69, 70, 71, 82, 83, 91, 92, 93, 94, 95}) EXPECT_EQ(bytes[offset], 0) << offset;
    EXPECT_EQ(bytes[56], 1);                        // isBlack
    // The tag takes two bytes, low byte first: -2 is 0xFFFE in 16 bits, so byte 80 holds 0xFE and
    // byte 81 holds 0xFF.
    EXPECT_EQ(bytes[80], 0xFE);                     // shaderTag -2
    EXPECT_EQ(bytes[81], 0xFF);
    EXPECT_EQ(data.sunSize, 1.0f);
}

TEST(NorthOffset, HalfTurnsTheSunAboutTheUpAxis) {
    // An offset of 0.5 takes the x axis to the z axis, which is a quarter turn about y. The
    // results are compared with a tolerance because the rotation in floats need not give an exact
    // zero.
    Vec3<float> turned = applyNorthOffset({1, 0, 0}, 0.5f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6);
    Vec3<float> same = applyNorthOffset({1, 2, 3}, 0.0f);
    EXPECT_EQ(same.x, 1.0f);
    EXPECT_EQ(same.z, 3.0f);
}

TEST(CdfResolution, SaturatesEachDimension) {
    struct Case {
        Vec2<int> image, cdf;
    };
    // Width is limited to 0..4000 and height to 0..2000, each on its own, so the aspect ratio may
    // change: 2000 x 3000 becomes 2000 x 2000. A negative width of -5 becomes 0 while its height
    // of 10 stays.
    for (const Case& c : {Case{{8192, 4096}, {4000, 2000}}, Case{{1024, 512}, {1024, 512}},
                          Case{{2000, 3000}, {2000, 2000}}, Case{{-5, 10}, {0, 10}}}) {
        Vec2<int> cdf = clampedCdfResolution(c.image);
        EXPECT_EQ(cdf.x, c.cdf.x) << c.image.x;
        EXPECT_EQ(cdf.y, c.cdf.y) << c.image.y;
    }
}

TEST_F(EnvironmentSettingsTest, NoNodeGivesABlackRecord) {
    lighting.setSourceItem(nullptr);
    RefPtr<const EnvironmentSettingsData> data = refreshAndGet(1);
    EXPECT_TRUE(data->isBlack);
    EXPECT_EQ(data->sunSize, 1.0f);
    EXPECT_EQ(data->shaderTag, -2);
}

TEST_F(EnvironmentSettingsTest, ImageTexturesAreSampledAtTheClampedSizeAndOnlyWhileSamplingIsOn) {
    Node* texture = nullptr;
    Node* environment = textureEnvironment({8192, 4096}, texture);
    lighting.setSourceItem(environment);
    RefPtr<const EnvironmentSettingsData> data = refreshAndGet(1);
    EXPECT_EQ(data->cdfResolution.x, 4000);
    EXPECT_EQ(data->cdfResolution.y, 2000);
    EXPECT_EQ(data->cdfStamp, 1u);
    EXPECT_EQ(lighting.cdf().textureNode(), texture);

    pin(environment, P_IMPORTANCE_SAMPLING).setBool(false, 3, false);
    // The pin edit alone marks the settings dirty; the new value reaches the data with the refresh
    // that follows.
    ASSERT_TRUE(lighting.isDirty());
    data = refreshAndGet(2);
    EXPECT_EQ(data->cdfResolution.x, 0);
    EXPECT_EQ(data->cdfResolution.y, 0);
    EXPECT_EQ(lighting.cdf().textureNode(), nullptr);
}

TEST_F(EnvironmentSettingsTest, AColourTextureIsNotSampled) {
    Node* environment = add(NT_ENV_TEXTURE);
    pin(environment, P_TEXTURE).connectTo(add(NT_TEX_RGB), 3);
    pin(environment, P_IMPORTANCE_SAMPLING).setBool(true, 3, false);
    lighting.setSourceItem(environment);
    RefPtr<const EnvironmentSettingsData> data = refreshAndGet(1);
    EXPECT_EQ(data->cdfResolution.x, 0);
    EXPECT_EQ(data->cdfResolution.y, 0);
}

TEST_F(EnvironmentSettingsTest, TextureEditsMoveTheCdfStampAndAnUnchangedRefreshOnlyTheDataStamp) {
    Node* texture = nullptr;
    Node* environment = textureEnvironment({1024, 512}, texture);
    // Power zero makes the distribution empty but keeps the texture node, unlike switching the
    // sampling off, which drops it. The settings therefore still notice when the power is raised
    // again.
    pin(texture, P_POWER).setFloat(0.0f, 3, false);
    lighting.setSourceItem(environment);
    RefPtr<const EnvironmentSettingsData> data = refreshAndGet(1);
    EXPECT_EQ(data->cdfResolution.x, 0);
    EXPECT_EQ(lighting.cdf().textureNode(), texture);

    pin(texture, P_POWER).setFloat(1.0f, 3, false);
    ASSERT_TRUE(lighting.isDirty());
    data = refreshAndGet(2);
    EXPECT_EQ(data->cdfResolution.x, 1024);
    EXPECT_EQ(data->cdfResolution.y, 512);
    EXPECT_EQ(data->cdfStamp, 2u);

    // Gamma leaves the size at 1024 x 512 but changes what would be sampled, so the stamp must
    // move from 2 to 3 without a change of resolution.
    pin(texture, P_GAMMA).setFloat(1.0f, 3, false);
    ASSERT_TRUE(lighting.isDirty());
    data = refreshAndGet(3);
    EXPECT_EQ(data->cdfStamp, 3u);

    // Taking the source away and putting it back forces a refresh with the same texture and
    // inputs. The data gets the new stamp 4, while the distribution keeps 3 and so does not look
    // changed.
    lighting.setSourceItem(nullptr);
    lighting.setSourceItem(environment);
    lighting.refresh(4);
    int64_t stamp = 0;
    data = lighting.getData(stamp);
    EXPECT_EQ(data->cdfStamp, 3u);
    EXPECT_EQ(stamp, 4);
}

TEST_F(EnvironmentSettingsTest, PowerZeroIsBlackOnlyForTheLightingEnvironment) {
    Node* daylight = add(NT_ENV_DAYLIGHT);
    pin(daylight, P_POWER).setFloat(0.0f, 3, false);
    EnvironmentSettings visible{true};
    for (EnvironmentSettings* settings : {&lighting, &visible}) {
        settings->setSourceItem(daylight);
        settings->refresh(1);
        int64_t stamp = 0;
        // The lighting environment expects black and the visible one does not, from the same node
        // with the same power. The type is kept in both cases, so a black record still tells which
        // environment it came from.
        EXPECT_EQ(settings->getData(stamp)->isBlack, !settings->isVisibleEnvironment());
        EXPECT_EQ(settings->getData(stamp)->envType, NT_ENV_DAYLIGHT);
    }
}

TEST_F(EnvironmentSettingsTest, ShaderEntryAndTagAreStoredOnlyWhenTheyChange) {
    lighting.setSourceItem(add(NT_ENV_DAYLIGHT));
    refreshAndGet(1);
    lighting.setShaderEntry(3, 2);
    lighting.setShaderTag(7, 3);
    // The tag is already 7, so this call must leave the data alone: the stamp stays at the 3 of
    // the call before and does not become 4.
    lighting.setShaderTag(7, 4);
    int64_t stamp = 0;
    RefPtr<const EnvironmentSettingsData> data = lighting.getData(stamp);
    EXPECT_EQ(data->shaderEntry, 3);
    EXPECT_EQ(data->shaderTag, 7);
    EXPECT_EQ(stamp, 3);
}

TEST_F(EnvironmentSettingsTest, AnOtherNodeTypeLogsAndGivesTheDefaults) {
    testsupport::LogCapture log;
    // A render layer is not an environment, so the refresh logs its type once and the result
    // equals a default record in every compared field, the black flag included.
    lighting.setSourceItem(add(NT_RENDER_LAYER));
    RefPtr<const EnvironmentSettingsData> data = refreshAndGet(1);
    EXPECT_EQ(log.count("Invalid environment node type: " + std::to_string(NT_RENDER_LAYER)), 1);
    EXPECT_TRUE(*data == EnvironmentSettingsData());
}

}  // namespace
