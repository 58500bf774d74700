// Results of a real render through the render engine facade: the render target node and the new-image
// callback, grabbing and releasing the held result, synchronous tonemaps and freeing their images, render
// control and the project's render settings.
#include "RenderEngineFixture.h"
#include "ApiLogFlags.h"
#include "ApiRenderConsumer.h"
#include "testsupport/MessageLoop.h"

namespace Veltra::renderenginetest {
namespace {

using Lines = std::vector<std::string>;

struct NewImages {
    int calls = 0;
    int reentered = 0;
    std::vector<ApiRenderImage> first;
    uint64_t levelInCall = 0;
    ApiNode* renderTargetAgain = nullptr;
};

void recordNewImage(const ApiArray<ApiRenderImage>& images, void* data) {
    auto& seen = *static_cast<NewImages*>(data);
    if (seen.calls++ == 0) {
        seen.first.assign(images.data, images.data + images.size);
        seen.levelInCall = ApiRenderEngine::getRenderImageChangeLevel();
    }
    // Every operation may be called from the callback, the render target node's setter included.
    if (seen.renderTargetAgain != nullptr && ApiRenderEngine::setRenderTargetNode(seen.renderTargetAgain))
        ++seen.reentered;
}

TEST_F(RenderEngineTest, OnlyARenderTargetNodeIsRenderedAndTheNewImageCallbackSeesItsImage) {
    NewImages seen;
    ApiRenderEngine::setOnNewImageCallback(&recordNewImage, &seen);
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(ApiRenderEngine::setRenderTargetNode(api(camera)));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("is not a valid render target node that can be used for rendering."),
                  std::string::npos);
    }
    EXPECT_EQ(ApiRenderEngine::getRenderTargetNode(), nullptr);
    testsupport::runMessageLoopFor(50);
    EXPECT_EQ(seen.calls, 0) << "refused, yet the consumer was registered";

    seen.renderTargetAgain = api(renderTargetNode);
    ASSERT_TRUE(renderToTheEnd());
    EXPECT_EQ(ApiRenderEngine::getRenderTargetNode(), api(renderTargetNode));
    ASSERT_GE(seen.calls, 1);
    EXPECT_GE(seen.reentered, 1);
    ASSERT_EQ(seen.first.size(), 1u);
    const ApiRenderImage& image = seen.first[0];
    EXPECT_EQ(image.type, LDR_RGBA);
    EXPECT_EQ(image.size.x, kWidth);
    EXPECT_EQ(image.size.y, kHeight);
    EXPECT_EQ(image.renderPassId, RENDER_PASS_BEAUTY);
    EXPECT_EQ(image.resultReference, nullptr);
    EXPECT_EQ(image.changeLevel, seen.levelInCall);
    // The callback's images point into the result; the latest one is the render target's at the end.
    RefPtr<TonemapResult> latest = target->getTonemapResult();
    ASSERT_TRUE(latest);
    ApiArray<ApiRenderImage> grabbed;
    ASSERT_TRUE(ApiRenderEngine::grabRenderResult(grabbed));
    ASSERT_EQ(grabbed.size, 1u);
    EXPECT_EQ(grabbed.data[0].buffer, latest->bufferAt(0)->buffer());
    EXPECT_TRUE(anyColour(grabbed.data[0]));
    EXPECT_EQ(grabbed.data[0].changeLevel, ApiRenderEngine::getRenderImageChangeLevel());
    ApiRenderEngine::freeRenderImages(grabbed);
    ApiRenderEngine::releaseRenderResult();
}

TEST_F(RenderEngineTest, ASecondGrabFailsUntilTheResultIsReleased) {
    ApiArray<ApiRenderImage> none;
    EXPECT_FALSE(ApiRenderEngine::grabRenderResult(none));  // nothing rendered yet
    EXPECT_EQ(none.data, nullptr);
    ASSERT_TRUE(renderToTheEnd());
    ApiArray<ApiRenderImage> first, second;
    ASSERT_TRUE(ApiRenderEngine::grabRenderResult(first));
    EXPECT_FALSE(ApiRenderEngine::isImageReady());
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(ApiRenderEngine::grabRenderResult(second));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("plugin already locked the result before!"));
    }
    EXPECT_FALSE(ApiRenderEngine::isImageReady());
    EXPECT_EQ(second.data, nullptr);
    EXPECT_EQ(second.size, 0u);
    ASSERT_EQ(first.size, 1u);
    EXPECT_TRUE(anyColour(first.data[0]));  // still readable (checked under the address sanitizer)
    ApiRenderEngine::freeRenderImages(first);
    EXPECT_EQ(first.data, nullptr);
    ApiRenderEngine::releaseRenderResult();
    ASSERT_TRUE(ApiRenderEngine::grabRenderResult(second));
    ApiRenderEngine::freeRenderImages(second);
    ApiRenderEngine::releaseRenderResult();
}

TEST_F(RenderEngineTest, SynchronousTonemapImagesOutliveTheHeldResult) {
    ASSERT_TRUE(renderToTheEnd());
    ApiArray<ApiRenderImage> held;
    ASSERT_TRUE(ApiRenderEngine::grabRenderResult(held));
    const RenderPassId ids[] = {RENDER_PASS_BEAUTY, RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
    ApiArray<ApiRenderImage> images;
    ASSERT_TRUE(ApiRenderEngine::synchronousTonemap(ids, 3, LDR_TONEMAP, images));
    ApiRenderEngine::freeRenderImages(held);
    ApiRenderEngine::releaseRenderResult();
    target->setRenderNodes(nullptr, nullptr, nullptr, nullptr);  // and the render target lets go of its results
    ASSERT_EQ(images.size, 2u);
    EXPECT_EQ(images.data[0].type, LDR_RGBA);
    EXPECT_EQ(images.data[0].renderPassId, RENDER_PASS_BEAUTY);
    EXPECT_EQ(images.data[1].type, LDR_MONO_ALPHA);
    EXPECT_EQ(images.data[1].renderPassId, RENDER_PASS_Z_DEPTH);
    EXPECT_FALSE(images.data[1].keepEnvironment);
    EXPECT_NE(images.data[0].resultReference, nullptr);
    EXPECT_TRUE(anyColour(images.data[0]));  // the pixels are still there
    uint64_t sum = 0;
    const auto* depth = static_cast<const uint8_t*>(images.data[1].buffer);
    for (size_t i = 0; i < size_t(kWidth) * kHeight * 2; ++i) sum += depth[i];
    EXPECT_GT(sum, 0u);
    ApiRenderImage single = images.data[0];
    images.data[0].resultReference = nullptr;  // freed on its own below
    ApiRenderEngine::freeRenderImage(single);
    EXPECT_EQ(single.buffer, nullptr);
    ApiRenderEngine::freeRenderImage(single);  // a second free finds zeros
    ApiRenderEngine::freeRenderImages(images);
    EXPECT_EQ(images.data, nullptr);
    EXPECT_EQ(images.size, 0u);
    ApiRenderEngine::freeRenderImages(images);  // an empty array stays empty
}

TEST_F(RenderEngineTest, AllRenderedPassesAreTonemappedTogether) {
    ASSERT_TRUE(renderToTheEnd());
    ApiArray<ApiRenderImage> images;
    ASSERT_TRUE(ApiRenderEngine::synchronousTonemapAllRenderPasses(HDR_TONEMAP, images));
    ASSERT_EQ(images.size, 2u);
    EXPECT_EQ(images.data[0].type, HDR_RGBA);
    EXPECT_EQ(images.data[1].type, HDR_MONO_ALPHA);
    EXPECT_EQ(images.data[1].renderPassId, RENDER_PASS_Z_DEPTH);
    ApiRenderEngine::freeRenderImages(images);
}

TEST_F(RenderEngineTest, AFailedSynchronousTonemapLeavesTheArrayAsItWas) {
    ApiRenderImage mine[1] = {};
    ApiArray<ApiRenderImage> images{mine, 1};
    const RenderPassId ids[] = {RENDER_PASS_BEAUTY};
    testsupport::LogCapture log;
    EXPECT_FALSE(ApiRenderEngine::synchronousTonemap(ids, 1, LDR_TONEMAP, images));  // nothing renders
    EXPECT_EQ(images.data, mine);
    EXPECT_EQ(images.size, 1u);
}

TEST_F(RenderEngineTest, ControlAndTheProjectsRenderSettings) {
    ASSERT_TRUE(renderToTheEnd());
    const uint64_t level = ApiRenderEngine::getCurrentChangeLevel();
    ApiRenderEngine::pauseRendering();
    EXPECT_TRUE(ApiRenderEngine::isRenderingPaused());
    ApiRenderEngine::restartRendering();
    EXPECT_FALSE(ApiRenderEngine::isRenderingPaused());
    EXPECT_GT(ApiRenderEngine::getCurrentChangeLevel(), level);
    EXPECT_GE(ApiRenderEngine::getRenderRestartedChangeLevel(), level);

    {
        ScopedFlag flag(apiRender, true);
        testsupport::LogCapture log;
        EXPECT_FALSE(ApiRenderEngine::setAsyncTonemapRenderPasses(ApiArray<RenderPassId>{}));
        EXPECT_EQ(log.lines(), Lines{"async tonemap passes set cannot be empty"})
            << ::testing::PrintToString(log.lines());
    }
    RenderPassId passes[] = {RENDER_PASS_Z_DEPTH, RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
    EXPECT_TRUE(ApiRenderEngine::setAsyncTonemapRenderPasses(ApiArray<RenderPassId>{passes, 3}));
    ApiArray<RenderPassId> stored;
    ApiRenderEngine::asyncTonemapRenderPasses(stored);
    ASSERT_EQ(stored.size, 2u);
    EXPECT_EQ(stored.data[0], RENDER_PASS_Z_DEPTH);
    EXPECT_EQ(stored.data[1], RENDER_PASS_BEAUTY);
    ApiRenderEngine::freeTonemapPasses(stored);
    EXPECT_EQ(stored.data, nullptr);

    ApiRenderEngine::setFps(25);
    EXPECT_FLOAT_EQ(projectSettings->attributes().attribute(A_FRAMES_PER_SECOND).getFloat(), 25.0f);
    EXPECT_FLOAT_EQ(ApiRenderEngine::fps(), 25.0f);
    ApiRenderEngine::setClayMode(CLAY_MODE_GREY);
    EXPECT_EQ(ApiRenderEngine::clayMode(), CLAY_MODE_GREY);
    ApiRenderEngine::setClayMode(CLAY_MODE_NONE);

    ApiRenderEngine::setRenderRegion(true, {2, 3}, {10, 12}, 1);
    bool active = false;
    Vec2<unsigned int> min{0, 0}, max{0, 0};
    unsigned feather = 0;
    ApiRenderEngine::getRenderRegion(active, min, max, feather);
    EXPECT_TRUE(active);
    EXPECT_EQ(min.y, 3u);
    EXPECT_EQ(max.x, 10u);
    EXPECT_EQ(feather, 1u);
    ApiRenderEngine::setRenderRegion(false, {0, 0}, {0, 0}, 0);

    // A restart with 2x2 subsampling starts on the reduced film; once its first image is shown the film goes
    // back to full resolution, which on this small film takes well under a millisecond, so a poll of the live
    // statistics cannot see it. The changes above are first rendered to the end, until the image shown is the
    // finished one of the latest change: then no image is under way, and a restart is distributed at once
    // (one made while an image of a change is still under way is distributed later, by a render thread).
    // The restart is made while this thread holds the target's main mutex: no render thread can take work
    // or deliver an image until the start of the render has been looked at.
    const auto finishedImageShownAt = [](uint64_t changeLevel) {
        RenderResultStatistics shown;
        ApiRenderEngine::getRenderResultStatistics(shown);
        return shown.changeLevel == changeLevel && shown.renderState == RENDER_STATE_FINISHED;
    };
    ASSERT_TRUE(runUntil([&] { return finishedImageShownAt(ApiRenderEngine::getCurrentChangeLevel()); }));
    ApiRenderEngine::setSubSampleMode(SUBSAMPLE_2X2);
    EXPECT_EQ(ApiRenderEngine::getSubSampleMode(), SUBSAMPLE_2X2);
    uint64_t restartLevel = 0;
    {
        RenderLock renderThreadsWait(target->mainMutex());
        ApiRenderEngine::restartRendering();
        restartLevel = ApiRenderEngine::getCurrentChangeLevel();
        RenderResultStatistics live;
        ApiRenderEngine::getRenderStatistics(live);
        EXPECT_EQ(live.changeLevel, restartLevel);
        EXPECT_EQ(live.subsampleMode, 2u);
        EXPECT_EQ(target->beautyFilm().getSubsampleMode(), 2);
    }
    // The render then finishes on the full film.
    ASSERT_TRUE(runUntil([&] { return finishedImageShownAt(restartLevel); }));
    RenderResultStatistics shown;
    ApiRenderEngine::getRenderResultStatistics(shown);
    EXPECT_EQ(shown.subsampleMode, 1u);
    EXPECT_EQ(shown.beautySamplesPerPixel, uint32_t(kSamples));

    // A null node stops rendering and is taken.
    EXPECT_TRUE(ApiRenderEngine::setRenderTargetNode(nullptr));
    EXPECT_EQ(ApiRenderEngine::getRenderTargetNode(), nullptr);
    EXPECT_FALSE(target->isRendering());
}

TEST_F(RenderEngineTest, TheSettingsOfAProjectWithoutSettingsNodeReportTheNullNode) {
    projects.project.projectSettingsNode = nullptr;
    testsupport::LogCapture log;
    ApiRenderEngine::setFps(30);
    EXPECT_TRUE(log.contains("Could not find project settings node!!!"));
    EXPECT_TRUE(log.contains("Tried to access attribute via invalid ID A_FRAMES_PER_SECOND (36)") ||
                log.contains("Tried to access null node"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(ApiRenderEngine::fps(), 0.0f);
}

void countCall(void* data) { ++*static_cast<int*>(data); }
void reenterCallbacks(void* data) {
    // A callback may set callbacks: the consumer's lock is not held while it runs.
    ApiRenderEngine::setOnRenderFailureCallback(nullptr, nullptr);
    ++*static_cast<int*>(data);
}

TEST_F(RenderEngineTest, TheConsumersFlagsAndCallbacks) {
    ApiRenderConsumer& consumer = ApiRenderConsumer::instance();
    int tiles = 0, statistics = 0, failures = 0;
    ApiRenderEngine::setOnTileBlendedCallback(&countCall, &tiles);
    ApiRenderEngine::setOnNewStatisticsCallback(&countCall, &statistics);
    ApiRenderEngine::setOnRenderFailureCallback(&reenterCallbacks, &failures);
    consumer.onTileBlended();
    consumer.onNewStatistics();
    consumer.onRenderFailure();
    consumer.onRenderFailure();  // the first call removed the callback
    EXPECT_EQ(tiles, 1);
    EXPECT_EQ(statistics, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(ApiRenderEngine::isRenderFailure());
    {
        // A new image without a callback: ready, no failure, nothing taken and no trace.
        ScopedFlag flag(apiRender, true);
        testsupport::LogCapture log;
        consumer.onNewImage();
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_TRUE(ApiRenderEngine::isImageReady());
    EXPECT_FALSE(ApiRenderEngine::isRenderFailure());
    consumer.onRenderStart();
    EXPECT_FALSE(ApiRenderEngine::isImageReady());

    EXPECT_FALSE(ApiRenderEngine::updatesAreAsync());
    ApiRenderEngine::setAsyncUpdateCallback([](uint64_t, void*) {}, nullptr);
    EXPECT_TRUE(ApiRenderEngine::updatesAreAsync());
}

TEST_F(RenderEngineTest, TracesUnderTheRenderFlag) {
    ScopedFlag flag(apiRender, true);
    testsupport::LogCapture log;
    RenderPassId passes[] = {RENDER_PASS_BEAUTY};
    ApiRenderEngine::setAsyncTonemapRenderPasses(ApiArray<RenderPassId>{passes, 1});
    ApiRenderEngine::setFps(12.5f);
    ApiRenderEngine::setRenderDeviceActivity(0, true);
    const Lines lines = log.lines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Setting asynchronouse tonemap passes: ");
    EXPECT_EQ(lines[1].front(), '\'');
    EXPECT_EQ(lines[2], "Settings FPS to 12.50");
    EXPECT_EQ(lines[3], "Activating device 0");
}

TEST_F(RenderEngineTest, ImageSaveTypeNames) {
    EXPECT_STREQ(ApiRenderEngine::toString(IMAGE_SAVE_TYPE_PNG8), "IMAGE_SAVE_TYPE_PNG8");
    EXPECT_STREQ(ApiRenderEngine::toString(IMAGE_SAVE_TYPE_EXR16TONEMAPPED), "IMAGE_SAVE_TYPE_EXR16TONEMAPPED");
    testsupport::LogCapture log;
    EXPECT_STREQ(ApiRenderEngine::toString(static_cast<ImageSaveType>(6)), "???");
    EXPECT_TRUE(log.contains("Invalid image type: 6"));
}

}  // namespace
}  // namespace Veltra::renderenginetest
