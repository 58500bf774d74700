// The render target's work distribution: which edits reset which film, the records the tonemapping follows,
// the passes tonemapped while rendering, pausing, the compile hand-off and the gate that waits for the first
// image of a level.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RenderTargetFixture.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

class RenderTargetDistributionTest : public render_test::RenderTargetTest {
protected:
    Node* imager = nullptr;
    Node* passes = nullptr;

    void SetUp() override {
        // Must run first, as the rest of the set-up uses the render target node and scene of the
        // base fixture.
        RenderTargetTest::SetUp();
        Node* film = add(NT_FILM_SETTINGS);
        // A small film keeps the work for one image low, which matters for the tests that wait for
        // one within the limit of waitFor().
        pin(film, P_RESOLUTION).setInt2({32, 16}, 0, false);
        pin(renderTargetNode, P_FILM_SETTINGS).connectTo(film, 0);
        imager = add(NT_IMAGER_CAMERA);
        pin(renderTargetNode, P_IMAGER).connectTo(imager, 0);
        passes = static_cast<Node*>(inputOf(renderTargetNode, P_RENDER_PASSES));
        // A fatal failure in SetUp() keeps the test body from running, so enablePass() never works
        // on a null node.
        ASSERT_NE(passes, nullptr);
    }

    // Makes the edit and delivers it in one call, so each use counts as one change: the level
    // rises by exactly one.
    void editImager(float exposure) {
        pin(imager, P_EXPOSURE).setFloat(exposure, 3, false);
        changes.notifyUpdate();
    }
    void enablePass(PinId id) {
        pin(passes, id).setBool(true, 3, false);
        changes.notifyUpdate();
    }

    // Polls up to 5000 times with pauses of 2 ms, so it gives up after 10 seconds or a little
    // more. The condition is asked once more at the end, so a success during the last pause still
    // counts.
    static bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }
    // An edit raises the current level before it is distributed, so this stays false until both
    // the distribution and an image of it have caught up.
    bool imageOfCurrentLevel() const {
        return target->renderImageChangeLevel() == target->currentChangeLevel() &&
               target->distributedChangeLevel() == target->currentChangeLevel();
    }
};

TEST_F(RenderTargetDistributionTest, AnImagerOnlyEditResetsNoFilmAndTheNextImageUsesTheNewRecord) {
    testsupport::TestRenderThread thread;
    startRendering();
    target->addRenderThread(&thread);
    thread.start(*target, nullptr);
    // The first image has to exist before the edit, because further edits are held back until
    // then. It also means the values read next belong to a settled level.
    ASSERT_TRUE(waitFor([&] { return imageOfCurrentLevel(); }));
    const uint64_t restarted = target->renderRestartedChangeLevel();
    const uint32_t generation = target->beautyFilm().getResetGeneration();

    editImager(2.5f);
    ASSERT_TRUE(waitFor([&] { return imageOfCurrentLevel(); }));
    EXPECT_EQ(target->renderRestartedChangeLevel(), restarted);
    EXPECT_EQ(target->beautyFilm().getResetGeneration(), generation);
    EXPECT_EQ(target->imagerDataInUse()->exposure, 2.5f);
    // At least two jobs: one for the first image and one for the edited exposure.
    EXPECT_GT(thread.tonemapJobsDone(), 1u);

    // Stopped before it is removed, so the target does not lose a thread that is still working for
    // it.
    thread.stop();
    target->removeRenderThread(&thread);
}

TEST_F(RenderTargetDistributionTest, ARegionOnlyChangeResetsNoFilmButAppliesTheRegion) {
    startRendering();
    const uint64_t restarted = target->renderRestartedChangeLevel();
    // Each holdFilmBuffer() needs its releaseHold(). The reference outlives the hold and keeps the
    // buffer alive, so an equal pointer below means the same buffer and not a new one at the old
    // address.
    const RefPtr<RenderFilmBuffer> buffer = target->beautyFilm().holdFilmBuffer();
    target->beautyFilm().releaseHold();

    target->setRenderRegion(true, {2, 2}, {9, 9}, 0);
    // No render thread is registered, so there is no first image to wait for and the change goes
    // out at once.
    EXPECT_EQ(target->distributedChangeLevel(), target->currentChangeLevel());
    EXPECT_EQ(target->renderRestartedChangeLevel(), restarted);
    EXPECT_TRUE(target->beautyFilm().hasRegionTiles());
    EXPECT_EQ(target->beautyFilm().holdFilmBuffer(), buffer);
    target->beautyFilm().releaseHold();
}

TEST_F(RenderTargetDistributionTest, FrameRateClayModeAndRestartResetBothFilms) {
    // Gives the info film a pass, so that both films are in use when the resets are counted.
    enablePass(P_RENDER_PASS_Z_DEPTH);
    startRendering();
    ASSERT_TRUE(target->infoFilm().hasRenderPass(RENDER_PASS_Z_DEPTH));
    const float rate = projectSettings->attributes().attribute(A_FRAMES_PER_SECOND).getFloat();
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"frame rate", [&] { setProjectFloat(A_FRAMES_PER_SECOND, rate * 2); }},
        {"clay mode", [&] { setProjectInt(A_CLAY_MODE, RenderTarget::CLAY_MODE_GREY); }},
        {"restart", [&] { target->restartRendering(); }},
    };
    for (const auto& [what, edit] : edits) {
        // Read again before each edit, since the edits run one after the other on the same target
        // and each must reset both films by itself.
        const uint32_t beauty = target->beautyFilm().getResetGeneration();
        const uint32_t info = target->infoFilm().getResetGeneration();
        edit();
        EXPECT_EQ(target->renderRestartedChangeLevel(), target->currentChangeLevel()) << what;
        EXPECT_GT(target->beautyFilm().getResetGeneration(), beauty) << what;
        EXPECT_GT(target->infoFilm().getResetGeneration(), info) << what;
    }
    IntegrationData snapshot;
    // Asking from level 0 gives the latest snapshot. It also shows that the clay mode of the
    // second edit survives the restart after it.
    ASSERT_TRUE(target->getIntegrationData(0, snapshot));
    EXPECT_EQ(snapshot.clayMode, RenderTarget::CLAY_MODE_GREY);
}

TEST_F(RenderTargetDistributionTest, APassChangeResetsOnlyItsFilmAndReleasesDeviceMemoryOnce) {
    // A failed thread is never waited for, so edits are distributed without an image, but it is
    // still told to release its memory.
    testsupport::TestRenderThread failed;
    failed.setErrorCode(1);
    target->addRenderThread(&failed);
    startRendering();
    const uint64_t restarted = target->renderRestartedChangeLevel();
    const uint32_t beauty = target->beautyFilm().getResetGeneration();
    // Taken after the start, so that only the releases caused by the pass change are counted.
    const int releases = failed.memoryReleases();

    enablePass(P_RENDER_PASS_Z_DEPTH);
    EXPECT_EQ(target->distributedChangeLevel(), target->currentChangeLevel());
    // Resetting the info film alone does not count as a restart of the render.
    EXPECT_EQ(target->renderRestartedChangeLevel(), restarted);
    EXPECT_EQ(target->beautyFilm().getResetGeneration(), beauty);
    EXPECT_TRUE(target->infoFilm().hasRenderPass(RENDER_PASS_Z_DEPTH));
    EXPECT_EQ(failed.memoryReleases(), releases + 1);
    target->removeRenderThread(&failed);
}

TEST_F(RenderTargetDistributionTest, TheTonemappedPassesAreTheRequestedOnesTheFilmsRenderElseBeauty) {
    startRendering();
    EXPECT_EQ(target->tonemapPassesInUse().ids(), std::vector<RenderPassId>{RENDER_PASS_BEAUTY});

    testsupport::LogCapture log;
    EXPECT_FALSE(target->setAsyncTonemapRenderPasses(RenderPassIdSet()));
    EXPECT_EQ(log.count("async tonemap passes set cannot be empty"), 1);

    const RenderPassId zAndPostProc[] = {RENDER_PASS_Z_DEPTH, RENDER_PASS_POST_PROC};
    // The request is accepted although neither pass is rendered yet. Beauty fills in, and the
    // request is remembered for the edits that follow.
    ASSERT_TRUE(target->setAsyncTonemapRenderPasses(RenderPassIdSet(zAndPostProc, 2)));
    EXPECT_EQ(target->tonemapPassesInUse().ids(), std::vector<RenderPassId>{RENDER_PASS_BEAUTY});
    EXPECT_TRUE(target->beautyPassesTonemapped());

    enablePass(P_RENDER_PASS_Z_DEPTH);
    // One requested pass is now rendered, so the fallback to beauty ends without a new request.
    EXPECT_EQ(target->tonemapPassesInUse().ids(), std::vector<RenderPassId>{RENDER_PASS_Z_DEPTH});
    EXPECT_TRUE(target->infoPassesTonemapped());
    EXPECT_FALSE(target->beautyPassesTonemapped());

    enablePass(P_RENDER_PASS_POST_PROCESSING);
    EXPECT_EQ(target->tonemapPassesInUse().ids(), (std::vector<RenderPassId>{RENDER_PASS_Z_DEPTH, RENDER_PASS_POST_PROC}));
    EXPECT_EQ(target->currentTonemapRenderPass(), RENDER_PASS_Z_DEPTH);

    const uint64_t level = target->currentChangeLevel();
    // The same passes in another order are no change: the call succeeds but raises no level.
    const RenderPassId reordered[] = {RENDER_PASS_POST_PROC, RENDER_PASS_Z_DEPTH};
    EXPECT_TRUE(target->setAsyncTonemapRenderPasses(RenderPassIdSet(reordered, 2)));
    EXPECT_EQ(target->currentChangeLevel(), level);
}

TEST_F(RenderTargetDistributionTest, EditsWhilePausedRaiseTheLevelAndAreDistributedOnContinue) {
    startRendering();
    const uint64_t distributed = target->currentChangeLevel();
    target->pauseRendering();
    EXPECT_TRUE(target->isRenderingPaused());

    editImager(3.0f);
    // A pause stops the distribution, not the counting of edits, so the target can tell on
    // continuing that there is something to hand out.
    EXPECT_EQ(target->currentChangeLevel(), distributed + 1);
    IntegrationData snapshot;
    EXPECT_FALSE(target->getIntegrationData(distributed, snapshot));

    target->continueRendering();
    EXPECT_FALSE(target->isRenderingPaused());
    ASSERT_TRUE(target->getIntegrationData(distributed, snapshot));
    EXPECT_EQ(snapshot.changeLevel, target->currentChangeLevel());
    EXPECT_EQ(target->imagerDataInUse()->exposure, 3.0f);
}

TEST_F(RenderTargetDistributionTest, FurtherEditsWaitForTheFirstImageUnlessEveryThreadFailed) {
    // Registered but never started, so it delivers no image and the edit below stays held back.
    testsupport::TestRenderThread thread;
    target->addRenderThread(&thread);
    startRendering();
    const uint64_t first = target->distributedChangeLevel();
    ASSERT_GT(first, 0u);

    editImager(2.0f);
    EXPECT_GT(target->currentChangeLevel(), first);
    EXPECT_EQ(target->distributedChangeLevel(), first);

    // The only thread failed: no image will ever come, so the next edit is distributed at once.
    thread.setErrorCode(7);
    editImager(4.0f);
    EXPECT_EQ(target->distributedChangeLevel(), target->currentChangeLevel());
    // The edit to 2.0 was never distributed by itself; the distribution takes the exposure as it
    // stands now.
    EXPECT_EQ(target->imagerDataInUse()->exposure, 4.0f);
    target->restartRendering();
    EXPECT_EQ(target->distributedChangeLevel(), target->currentChangeLevel());
    target->removeRenderThread(&thread);
}

TEST_F(RenderTargetDistributionTest, APendingCompileHoldsTheDistributionAndStopForgetsIt) {
    // The answer true makes the compile pending, so starting must not distribute anything yet and
    // the level stays 0.
    compiler->answers = {true};
    startRendering();
    EXPECT_EQ(target->distributedChangeLevel(), 0u);
    // The hand-off: only now is the compile published and the waiting level distributed.
    target->onCompilePublished();
    EXPECT_EQ(target->distributedChangeLevel(), target->currentChangeLevel());
    EXPECT_EQ(compiler->publications, 1);

    compiler->answers = {true};
    editImager(2.0f);
    // The second pending compile leaves the earlier level in place while the current one moves
    // ahead.
    EXPECT_LT(target->distributedChangeLevel(), target->currentChangeLevel());
    target->setRenderNodes(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(compiler->cancels, 1);

    // The cancelled compile is never published; the next start distributes without it.
    startRendering();
    EXPECT_GT(target->distributedChangeLevel(), 0u);
    EXPECT_EQ(target->distributedChangeLevel(), target->currentChangeLevel());
}

TEST_F(RenderTargetDistributionTest, AThreadRegisteredLaterIsToldToTakeTheSnapshot) {
    startRendering();
    testsupport::TestRenderThread thread;
    // The distribution took place before this thread was known, so registering it has to pass on
    // the request to refresh.
    target->addRenderThread(&thread);
    EXPECT_TRUE(thread.refreshRequested.load());
    EXPECT_EQ(thread.notifications(), 1);
    // The target was given the address of a local object, so it must let go of it before the test
    // ends.
    target->removeRenderThread(&thread);
    // With no thread registered this is true as well, which is why tests without threads see their
    // edits distributed at once.
    EXPECT_TRUE(target->allRenderThreadsFailed());
}

}  // namespace
