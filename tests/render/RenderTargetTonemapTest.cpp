// The render target's tonemap requests: the async tonemap type, and synchronous tonemaps: the refusal without
// a working tonemapping render thread, the passes they cover, waiting for the image, a failed job handed out
// again, and how the wait ends (answered, stopped, last thread lost, all failed, never answered).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "RenderTargetFixture.h"
#include "rendertestsupport/FakeRenderDevice.h"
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

    // Takes the next tonemap job as a render thread would, once a requester on another thread posted it.
    bool takeJobWhenPosted(TonemapJob& job) {
        for (int i = 0; i < 5000; ++i) {
            if (target->takeTonemapWork(job)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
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

TEST_F(RenderTargetTonemapTest, ASynchronousTonemapNeedsAWorkingRenderThreadWhoseDeviceTonemaps) {
    startRendering();
    testsupport::TestRenderThread failed;
    failed.setErrorCode(3);
    testsupport::FakeRenderDevice renderOnly(0);
    renderOnly.useForTonemapping = false;
    testsupport::TestRenderThread renderOnlyThread;
    renderOnlyThread.setDevice(&renderOnly);
    ASSERT_EQ(renderDeviceManager(), nullptr);  // the device's own flag decides
    RefPtr<TonemapResult> result;
    for (testsupport::TestRenderThread* added : {static_cast<testsupport::TestRenderThread*>(nullptr), &failed,
                                                 &renderOnlyThread}) {
        if (added != nullptr) target->addRenderThread(added);
        testsupport::LogCapture log;
        EXPECT_FALSE(target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), LDR_TONEMAP, result));
        EXPECT_EQ(log.count("could not request a tonemap because we don't have any renderthreads available."), 1);
        EXPECT_EQ(result, nullptr);
    }
    target->removeRenderThread(&renderOnlyThread);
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
    ASSERT_TRUE(takeJobWhenPosted(job));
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

// ---- how the wait ends ----

enum class WaitEnd { ANSWERED, STOPPED, LAST_THREAD_LOST, ALL_FAILED, NEVER_ANSWERED };

struct WaitCase {
    WaitEnd end;
    const char* name;
    uint32_t limitMs;      // the wait limit the case sets
    bool succeeds;
    const char* logLine;   // the error the requester logs, or null
};

const WaitCase kWaitCases[] = {
    {WaitEnd::ANSWERED, "Answered", 60000, true, nullptr},
    {WaitEnd::STOPPED, "StoppedDuringTheWait", 60000, false, "could not tonemap, because rendering was stopped"},
    {WaitEnd::LAST_THREAD_LOST, "LastThreadLost", 60000, false,
     "could not tonemap, because no render thread is left that could do it"},
    {WaitEnd::ALL_FAILED, "AllThreadsFailed", 60000, false,
     "could not tonemap, because no render thread is left that could do it"},
    // Long enough for this thread to take the posted job and give it back first, also on a loaded machine.
    {WaitEnd::NEVER_ANSWERED, "NeverAnswered", 1000, false,
     "could not tonemap, because no render thread answered in time"},
};

class SyncTonemapWaitTest : public RenderTargetTonemapTest, public ::testing::WithParamInterface<WaitCase> {};

// Two idle stand-ins are registered; the requester waits on its own thread while this thread ends the wait the
// case's way. Every case but NEVER_ANSWERED must end well before its limit (a minute).
TEST_P(SyncTonemapWaitTest, TheWaitEndsAsTheCaseSays) {
    const WaitCase& c = GetParam();
    testsupport::TestRenderThread first;
    testsupport::TestRenderThread second;
    target->addRenderThread(&first);
    target->addRenderThread(&second);
    startRendering();
    target->setSyncTonemapWaitLimitMs(c.limitMs);

    testsupport::LogCapture log;
    RefPtr<TonemapResult> result;
    std::future<bool> requester = std::async(std::launch::async, [&] {
        return target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), LDR_TONEMAP, result);
    });
    // The request is posted once its job can be taken; the job goes straight back to be served below.
    TonemapJob job;
    ASSERT_TRUE(takeJobWhenPosted(job));
    target->returnTonemapWork(job, false);

    if (c.end != WaitEnd::NEVER_ANSWERED) {
        // The waiting requester holds no lock that a second request (or a pick) needs: it is refused at once.
        RefPtr<TonemapResult> other;
        EXPECT_FALSE(target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), LDR_TONEMAP, other));
        EXPECT_EQ(log.count("some sync tonemap is currently in progress!"), 1);
    }
    switch (c.end) {
        case WaitEnd::ANSWERED:
            ASSERT_TRUE(target->takeTonemapWork(job));
            target->returnTonemapWork(job, true);
            break;
        case WaitEnd::STOPPED:
            target->stop();
            break;
        case WaitEnd::LAST_THREAD_LOST:
            target->removeRenderThread(&first);
            target->removeRenderThread(&second);
            break;
        case WaitEnd::ALL_FAILED:
            first.setErrorCode(RENDER_ERROR_KERNEL_FAILED);
            target->reportRenderFailure();
            second.setErrorCode(RENDER_ERROR_KERNEL_FAILED);
            target->reportRenderFailure();
            break;
        case WaitEnd::NEVER_ANSWERED:
            break;
    }
    ASSERT_EQ(requester.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(requester.get(), c.succeeds);
    if (c.succeeds) {
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->isComplete());
    } else {
        EXPECT_EQ(result, nullptr);
    }
    if (c.logLine != nullptr) {
        EXPECT_EQ(log.count(c.logLine), 1);
    }

    // The request is gone: nothing is left to take, the films are free, and a new request can be made.
    EXPECT_FALSE(target->takeTonemapWork(job));
    EXPECT_FALSE(target->beautyFilm().isHeld());
    if (c.end == WaitEnd::NEVER_ANSWERED) {
        testsupport::TestRenderThread worker;
        target->addRenderThread(&worker);
        worker.start(*target, nullptr);
        EXPECT_TRUE(target->synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), LDR_TONEMAP, result));
        worker.stop();
        target->removeRenderThread(&worker);
    }
    target->removeRenderThread(&first);
    target->removeRenderThread(&second);
}

INSTANTIATE_TEST_SUITE_P(Ends, SyncTonemapWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
