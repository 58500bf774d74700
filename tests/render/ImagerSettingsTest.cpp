// The imager, film, post-processing and camera tonemap settings and the camera response table.
#include <gtest/gtest.h>

#include <string>

#include "RenderSettingsFixture.h"
#include "render/settings/CameraResponseTable.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/CameraTonemapSettings.h"
#include "render/settings/FilmSettings.h"
#include "render/settings/ImagerSettings.h"
#include "render/settings/PostProcSettings.h"
#include "render/settings/RenderSeed.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

TEST(WhiteBalanceGains, InvertsAndNormalisesEachChannel) {
    struct Case {
        float r, g, b;
        float gains[3];
    };
    const Case cases[] = {
        {0.5f, 1.0f, 2.0f, {1.57778f, 0.78889f, 0.39445f}},
        {1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f}},
        // A channel at or below 0.01 counts as 100, never as infinity.
        {0.0f, 1.0f, 1.0f, {100.0f / (30.86f + 0.6094f + 0.082f), 1.0f / (30.86f + 0.6094f + 0.082f),
                            1.0f / (30.86f + 0.6094f + 0.082f)}},
    };
    for (const Case& c : cases) {
        float gains[3];
        whiteBalanceGains(c.r, c.g, c.b, gains);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(gains[i], c.gains[i], 1e-5) << c.r << " channel " << i;
    }
}

using ImagerSettingsTest = SettingsSceneTest;

TEST_F(ImagerSettingsTest, HighlightCompressionIsStoredAsItsFactor) {
    Node* node = add(NT_IMAGER_CAMERA);
    ImagerSettings imager;
    imager.setSourceItem(node);
    for (auto [value, stored] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 10.0f}}) {
        pin(node, P_HIGHLIGHT_COMPRESSION).setFloat(value, 3, false);
        imager.refresh(1);
        int64_t stamp = 0;
        EXPECT_NEAR(imager.getData(stamp)->highlightCompression, stored, 1e-5) << value;
    }
}

TEST_F(ImagerSettingsTest, NoiseSeedsFollowTheRenderSeedAndEveryRestartDrawsANewOne) {
    setRenderSeed(77);
    ImagerSettings first;
    ImagerSettings second;
    EXPECT_EQ(first.noiseSeed(), second.noiseSeed());
    setRenderSeed(kDefaultRenderSeed);

    const uint32_t before = first.noiseSeed();
    first.newNoiseSeed(9);
    int64_t stamp = 0;
    RefPtr<const ImagerSettingsData> data = first.getData(stamp);
    EXPECT_NE(data->noiseSeed, before);
    EXPECT_EQ(data->noiseSeed, first.noiseSeed());
    EXPECT_EQ(stamp, 9);
}

TEST_F(ImagerSettingsTest, UnchangedNodesGiveANewImagerStampButKeepTheCameraTonemapStamp) {
    Node* imagerNode = add(NT_IMAGER_CAMERA);
    Node* cameraNode = add(NT_CAM_THINLENS);
    ImagerSettings imager;
    CameraTonemapSetter tonemap;
    int64_t stamp = 0;
    for (int64_t refresh : {1, 2}) {
        imager.setSourceItem(nullptr);
        imager.setSourceItem(imagerNode);
        imager.refresh(refresh);
        tonemap.setSourceItem(nullptr);
        tonemap.setSourceItem(cameraNode);
        tonemap.refresh(refresh);
    }
    imager.getData(stamp);
    EXPECT_EQ(stamp, 2);
    tonemap.getData(stamp);
    EXPECT_EQ(stamp, 1);
}

TEST_F(ImagerSettingsTest, OtherNodeTypesLogAndGiveTheDefaults) {
    testsupport::LogCapture log;
    Node* wrong = add(NT_RENDER_LAYER);
    const std::string number = std::to_string(NT_RENDER_LAYER);
    ImagerSettings imager;
    imager.setSourceItem(wrong);
    imager.refresh(1);
    PostProcSettings post;
    post.setSourceItem(wrong);
    post.refresh(1);
    EXPECT_EQ(log.count("Invalid imager node type: " + number), 1);
    EXPECT_EQ(log.count("Invalid post-processing node type: " + number), 1);
    int64_t stamp = 0;
    RefPtr<const ImagerSettingsData> data = imager.getData(stamp);
    EXPECT_EQ(data->response, imager.defaults().response);
    EXPECT_EQ(data->imagerType, NT_IMAGER_CAMERA);
    // The render's dither seed survives.
    EXPECT_EQ(data->noiseSeed, imager.noiseSeed());
    EXPECT_TRUE(*post.getData(stamp) == PostProcSettingsData());
}

TEST_F(ImagerSettingsTest, PostProcessingAndFilmReadTheirNodes) {
    Node* postNode = add(NT_POSTPROCESSING);
    pin(postNode, P_ON_OFF).setBool(true, 3, false);
    pin(postNode, P_GLARE_RAY_AMOUNT).setInt(6, 3, false);
    PostProcSettings post;
    post.setSourceItem(postNode);
    post.refresh(1);
    int64_t stamp = 0;
    RefPtr<const PostProcSettingsData> data = post.getData(stamp);
    EXPECT_EQ(data->postProcType, NT_POSTPROCESSING);
    EXPECT_TRUE(data->enabled);
    EXPECT_EQ(data->glareRayAmount, 6);

    Node* filmNode = add(NT_FILM_SETTINGS);
    pin(filmNode, P_RESOLUTION).setInt2({640, 480}, 3, false);
    FilmSettings film;
    film.setSourceItem(filmNode);
    film.refresh(2);
    EXPECT_EQ(film.getData(stamp)->resolution.x, 640);
    EXPECT_EQ(film.getData(stamp)->resolution.y, 480);
}

TEST_F(ImagerSettingsTest, OnlySideBySideAndOverUnderOutputsSwapEyes) {
    struct Case {
        int32_t output;
        bool swapEyes;
    };
    for (const Case& c : {Case{STEREO_OUTPUT_SIDE_BY_SIDE, true}, Case{STEREO_OUTPUT_OVER_UNDER, true},
                          Case{STEREO_OUTPUT_ANAGLYPHIC, false}}) {
        Node* cameraNode = add(NT_CAM_THINLENS);
        pin(cameraNode, P_STEREO_OUTPUT).setInt(c.output, 3, false);
        pin(cameraNode, P_STEREO_SWAP_EYES).setBool(true, 3, false);
        CameraTonemapSetter tonemap;
        tonemap.setSourceItem(cameraNode);
        tonemap.refresh(1);
        int64_t stamp = 0;
        EXPECT_EQ(tonemap.getData(stamp)->swapEyes, c.swapEyes) << c.output;
    }
    Node* baking = add(NT_CAM_BAKING);
    pin(baking, P_PADDING).setInt(4, 3, false);
    CameraTonemapSetter tonemap;
    tonemap.setSourceItem(baking);
    tonemap.refresh(1);
    int64_t stamp = 0;
    EXPECT_EQ(tonemap.getData(stamp)->bakingPadding, 4);
}

TEST(CameraResponseTable, HoldsFiftyFiveRowsWithRisingCurvesAndALinearRow) {
    uint32_t count = 0;
    const CameraResponseRow* rows = cameraResponseRows(count);
    ASSERT_EQ(count, 55u);
    EXPECT_EQ(rows[0].id, 99);
    EXPECT_STREQ(rows[0].name, "Agfa|Agfacolor Futura 100CD");
    EXPECT_EQ(rows[54].id, 400);

    const CameraResponseRow* linear = findCameraResponse(400);
    ASSERT_NE(linear, nullptr);
    EXPECT_STREQ(linear->name, "Linear/Off");
    EXPECT_EQ(linear->count, 0);
    EXPECT_EQ(linear->red, nullptr);
    EXPECT_EQ(findCameraResponse(123), nullptr);

    for (uint32_t row = 0; row + 1 < count; ++row) {
        ASSERT_EQ(findCameraResponse(rows[row].id), &rows[row]);
        ASSERT_EQ(rows[row].count, 1024) << rows[row].id;
        for (const float* curve : {rows[row].red, rows[row].green, rows[row].blue}) {
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve[0], 0.0f);
            EXPECT_FLOAT_EQ(curve[1023], 1.0f);
            for (int i = 1; i < 1024; ++i) ASSERT_GT(curve[i], curve[i - 1]) << rows[row].id << " at " << i;
        }
    }
}

}  // namespace
