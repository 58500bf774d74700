// The render target's tonemap requests: the async tonemap type, and synchronous tonemaps: the refusal without
// a working render thread, the passes they cover, waiting for the image and a failed job handed out again.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "RenderTargetFixture.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

class RenderTargetTonemapTest : public render_test::RenderTargetTest {
protected:
    void SetUp() override {
        RenderTargetTest::SetUp();
        Node* film = add(NT_FILM_SETTINGS);
        pin(film, P_RESOLUTION).setInt2({16, 8}, 0, false);
        pin(renderTargetNode, P_FILM_SETTINGS).connectTo(film, 0);
    }
};

TEST_F(RenderTargetTonemapTest, AChangedAsyncTypeRaisesTheLevelOnceAndTheNextImagesFollowIt) {
    startRendering();
    const uint64_t level = target->currentChangeLevel();
    target->setAsyncTonemapType(HDR_TONEMAP_LINEAR);
    target->setAsyncTonemapType(HDR_TONEMAP_LINEAR);
    EXPECT_EQ(target->currentChangeLevel(), level + 1);
    EXPECT_EQ(target->asyncTonemapType(), HDR_TONEMAP_LINEAR);
    const RenderResultStatistics statistics = target->getRenderResultStatistics();
    EXPECT_TRUE(statistics.isHdr);
    EXPECT_TRUE(statistics.isLinear);
}

TEST_F(RenderTargetTonemapTest, ASynchronousTonemapNeedsAWorkingRenderThread) {
    startRendering();
    testsupport::TestRenderThread failed;
    failed.setErrorCode(3);
    RefPtr<TonemapResult> result;
    for (bool withFailedThread : {false, true}) {
        if (withFailedThread) target->addRenderThread(&failed);
        testsupport::LogCapture log;
        EXPECT_FALSE(target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), LDR_TONEMAP, result));
        EXPECT_EQ(log.count("could not request a tonemap because we don't have any renderthreads available."), 1);
        EXPECT_EQ(result, nullptr);
    }
    target->removeRenderThread(&failed);
}

TEST_F(RenderTargetTonemapTest, PassesThatAreNotRenderedAreLeftOutAndNoneLeftAnswersAnEmptyImage) {
    testsupport::TestRenderThread idle;
    target->addRenderThread(&idle);
    startRendering();
    RefPtr<TonemapResult> result;
    testsupport::LogCapture log;
    ASSERT_TRUE(target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_Z_DEPTH), LDR_TONEMAP, result));
    EXPECT_EQ(log.count("not all the passes requested for tonemapping are enabled"), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->bufferCount(), 0u);

    testsupport::TestRenderThread worker;
    target->addRenderThread(&worker);
    worker.start(*target, nullptr);
    const RenderPassId wanted[] = {RENDER_PASS_Z_DEPTH, RENDER_PASS_BEAUTY};
    ASSERT_TRUE(target->synchronousTonemap(RenderPassIdSet(wanted, 2), HDR_TONEMAP, result));
    EXPECT_EQ(log.count("not all the passes requested for tonemapping are enabled"), 2);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->bufferCount(), 1u);
    EXPECT_TRUE(result->findBuffer(RENDER_PASS_BEAUTY)->isFilled());
    EXPECT_TRUE(result->statistics().isHdr);
    EXPECT_EQ(result->statistics().subsampleMode, 1u);
    worker.stop();
    target->removeRenderThread(&worker);
    target->removeRenderThread(&idle);
}

TEST_F(RenderTargetTonemapTest, TheRequesterWaitsForItsImageAndAFailedJobIsHandedOutAgain) {
    testsupport::TestRenderThread idle;
    target->addRenderThread(&idle);
    startRendering();
    RefPtr<TonemapResult> first;
    std::future<bool> requester = std::async(std::launch::async, [&] {
        return target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), LDR_TONEMAP, first);
    });

    // This thread stands in for the render thread.
    TonemapJob job;
    bool taken = false;
    for (int i = 0; i < 5000 && !(taken = target->takeTonemapWork(job)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(taken);
    EXPECT_TRUE(job.synchronous);
    EXPECT_EQ(job.passId, RENDER_PASS_BEAUTY);
    EXPECT_EQ(job.subsampling, 1);

    // The requester still waits: its image is not done.
    EXPECT_EQ(requester.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    target->returnTonemapWork(job, false);
    ASSERT_TRUE(target->takeTonemapWork(job));
    EXPECT_EQ(job.passId, RENDER_PASS_BEAUTY);
    target->returnTonemapWork(job, true);
    ASSERT_EQ(requester.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(requester.get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isComplete());
    EXPECT_FALSE(target->beautyFilm().isHeld());
    target->removeRenderThread(&idle);
}

}  // namespace
