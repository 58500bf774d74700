// The render target's hand-off to a render thread, driven step by step by a stand-in thread: which film a
// slice comes from and how many samples it carries in each state, the tonemap jobs of a display image and
// when the next display image is made, on an injected clock.
#include <gtest/gtest.h>

#include <atomic>

#include "DeviceRenderThreadFixture.h"

using namespace Veltra;

namespace {

std::atomic<uint32_t> fakeNow{1000};
uint32_t fakeClock() { return fakeNow.load(); }

class RenderTargetWorkTest : public render_test::DeviceRenderThreadTest {
protected:
    testsupport::TestRenderThread thread;

    void SetUp() override {
        DeviceRenderThreadTest::SetUp();
        pin(kernel, P_MAX_TILE_SAMPLES).setInt(16, 0, false);
        pin(kernel, P_MAX_SAMPLES).setInt(100000, 0, false);
        pin(imager, P_MIN_DISPLAY_SAMPLES).setInt(5, 0, false);
        target->setClockForTesting(&fakeClock);
    }
    void TearDown() override {
        target->removeRenderThread(&thread);
        DeviceRenderThreadTest::TearDown();
    }

    void start() {
        startRendering();
        thread.setSnapshotChangeLevel(target->currentChangeLevel());
        target->addRenderThread(&thread);
    }
    // Renders the slice and waits until its film merged it.
    void render(const RefPtr<RenderFilmWork>& work) {
        ASSERT_NE(work, nullptr);
        RefPtr<RenderFilmResult> result(new RenderFilmResult());
        ASSERT_TRUE(fillSlice(*work, *result));
        target->returnWork(work, result);
        RenderFilm& film = work->infoWork ? target->infoFilm() : target->beautyFilm();
        ASSERT_TRUE(waitFor([&film] { return film.pendingResultCount() == 0 && film.allWorkMerged(); }));
    }
    // Does every pending tonemap job; the number done.
    int tonemapAll() {
        int done = 0;
        TonemapJob job;
        while (target->takeTonemapWork(job)) {
            target->returnTonemapWork(job, true);
            ++done;
        }
        return done;
    }
    // Renders the first slice and publishes the first image.
    void reachRendering() {
        render(target->takeWork(thread));
        ASSERT_GT(tonemapAll(), 0);
        ASSERT_EQ(target->currentState(), STATE_RENDERING);
    }
    static uint32_t samplesPerPixel(const RefPtr<RenderFilmWork>& work) { return work->splitSamples().first; }
};

TEST_F(RenderTargetWorkTest, TheFirstResultAimsAtTheMinimumDisplaySamplesOfTheBeautyFilm) {
    start();
    ASSERT_EQ(target->currentState(), STATE_RENDERING_FIRST_RESULT);
    RefPtr<RenderFilmWork> first = target->takeWork(thread);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->infoWork);
    EXPECT_EQ(samplesPerPixel(first), 5u);
    EXPECT_EQ(target->takeWork(thread), nullptr) << "the goal is handed out";
    render(first);
    // The image comes first: no slice while its pass is untaken.
    EXPECT_EQ(target->takeWork(thread), nullptr);
    EXPECT_EQ(tonemapAll(), 1);
    EXPECT_EQ(target->currentState(), STATE_RENDERING);
    RefPtr<RenderFilmWork> next = target->takeWork(thread);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(samplesPerPixel(next), 5u) << "slices grow with the film, here from 5";
    render(next);
    RefPtr<RenderFilmWork> third = target->takeWork(thread);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(samplesPerPixel(third), 10u);
    render(third);
    RefPtr<RenderFilmWork> capped = target->takeWork(thread);
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(samplesPerPixel(capped), 16u) << "capped by the maximum tile samples";
}

TEST_F(RenderTargetWorkTest, NoSlicesForAStaleThreadOrWhilePaused) {
    start();
    thread.setSnapshotChangeLevel(target->currentChangeLevel() - 1);
    EXPECT_EQ(target->takeWork(thread), nullptr);
    thread.setSnapshotChangeLevel(target->currentChangeLevel());
    reachRendering();
    target->pauseRendering();
    thread.setSnapshotChangeLevel(target->currentChangeLevel());
    EXPECT_EQ(target->currentState(), STATE_PAUSED);
    EXPECT_EQ(target->takeWork(thread), nullptr);
}

TEST_F(RenderTargetWorkTest, BothFilmsAlternateAndInfoSlicesCarryTwiceTheSamples) {
    Node* passes = static_cast<Node*>(inputOf(renderTargetNode, P_RENDER_PASSES));
    pin(passes, P_RENDER_PASS_Z_DEPTH).setBool(true, 0, false);
    start();
    reachRendering();
    bool expectInfo = false;
    for (int i = 0; i < 4; ++i) {
        RefPtr<RenderFilmWork> work = target->takeWork(thread);
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->infoWork, expectInfo) << "slice " << i;
        if (i == 1) {
            EXPECT_EQ(samplesPerPixel(work), 2u) << "a fresh info film: 1, doubled";
        }
        render(work);
        expectInfo = !expectInfo;
    }
}

TEST_F(RenderTargetWorkTest, DisplayImagesFollowAGrowingIntervalCappedByTheMaximum) {
    pin(imager, P_MAX_TONEMAP_INTERVAL).setInt(1, 0, false);
    start();
    reachRendering();
    // After the first image the interval is 100 ms.
    fakeNow += 90;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 0);
    fakeNow += 20;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 1);
    // 110 ms had passed: the next interval is 137 ms.
    fakeNow += 130;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 0);
    fakeNow += 10;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 1);
    // A long pause: 1.25 x 5000 ms is capped at the maximum of 1 s.
    fakeNow += 5000;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 1);
    fakeNow += 900;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 0);
    fakeNow += 200;
    render(target->takeWork(thread));
    EXPECT_EQ(tonemapAll(), 1);
}

TEST_F(RenderTargetWorkTest, AJobReturnedNotOkIsHandedOutNext) {
    start();
    render(target->takeWork(thread));
    TonemapJob job;
    ASSERT_TRUE(target->takeTonemapWork(job));
    const TonemapResultBuffer* buffer = job.buffer.get();
    target->returnTonemapWork(job, false);
    TonemapJob again;
    ASSERT_TRUE(target->takeTonemapWork(again));
    EXPECT_EQ(again.buffer.get(), buffer);
    target->returnTonemapWork(again, true);
    EXPECT_EQ(target->currentState(), STATE_RENDERING);
}

// The film thread may merge a slice between the delivery's release of the holds and its statistics: the
// image must still say the samples its jobs tonemapped, and the merged slice makes the next image.
TEST_F(RenderTargetWorkTest, AnImageSaysTheSamplesItsJobsTonemappedNotOnesMergedBeforeItsDelivery) {
    pin(imager, P_MAX_TONEMAP_INTERVAL).setInt(1, 0, false);
    start();
    reachRendering();
    fakeNow += 2000;
    render(target->takeWork(thread));
    std::vector<TonemapJob> jobs;
    for (TonemapJob job; target->takeTonemapWork(job);) jobs.push_back(job);
    ASSERT_FALSE(jobs.empty()) << "a display image is under way";
    const uint32_t tonemapped = uint32_t(jobs.front().samples);
    ASSERT_EQ(tonemapped, target->beautyFilm().getFinishedSamplesPerPixel());

    // A slice that lands while the jobs hold the film, merged before the image is delivered.
    RefPtr<RenderFilmWork> late = target->takeWork(thread);
    ASSERT_NE(late, nullptr);
    target->beautyFilm().releaseHold();
    render(late);
    ASSERT_GT(target->beautyFilm().getFinishedSamplesPerPixel(), tonemapped);

    for (TonemapJob& job : jobs) target->returnTonemapWork(job, true);
    const RenderResultStatistics& delivered = target->getTonemapResult()->statistics();
    EXPECT_EQ(delivered.beautySamplesPerPixel, tonemapped) << "the image shows the samples its jobs took";
    fakeNow += 2000;
    render(target->takeWork(thread));
    ASSERT_EQ(tonemapAll(), 1) << "the merged samples make the next image";
    EXPECT_EQ(target->getTonemapResult()->statistics().beautySamplesPerPixel,
              target->beautyFilm().getFinishedSamplesPerPixel());
}

TEST_F(RenderTargetWorkTest, TheRenderClockRunsWhileSlicesAreHandedOut) {
    start();
    target->clearRenderTime();
    RefPtr<RenderFilmWork> work = target->takeWork(thread);
    fakeNow += 250;
    EXPECT_EQ(target->renderTimeMs(), 250u);
    target->stopRenderTimer();
    fakeNow += 1000;
    EXPECT_EQ(target->renderTimeMs(), 250u);
    EXPECT_DOUBLE_EQ(target->renderTime(), 0.25);
    target->clearRenderTime();
    EXPECT_EQ(target->renderTimeMs(), 0u);
    render(work);
}

}  // namespace

namespace {

// A render of one slice: its merge finishes the target before the render thread asks for more work, and the
// thread asks only after the display image, or not at all.
TEST_F(RenderTargetWorkTest, TheRenderClockStopsWhenTheLastSamplesAreMerged) {
    pin(kernel, P_MAX_SAMPLES).setInt(5, 0, false);
    start();
    target->clearRenderTime();
    RefPtr<RenderFilmWork> work = target->takeWork(thread);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(samplesPerPixel(work), 5u) << "the one slice holds every sample";
    fakeNow += 250;
    render(work);
    fakeNow += 40;
    ASSERT_GT(tonemapAll(), 0);
    EXPECT_EQ(target->currentState(), STATE_FINISHED);
    EXPECT_DOUBLE_EQ(target->getTonemapResult()->statistics().renderTime, 0.25)
        << "the display image made after the last merge is not rendering";
    EXPECT_EQ(target->takeWork(thread), nullptr);
    fakeNow += 5000;
    EXPECT_EQ(target->renderTimeMs(), 250u) << "a finished target's clock stands still";
}

TEST_F(RenderTargetWorkTest, OnlyTexturesMaterialsGeometriesAndRenderTargetsAreRenderable) {
    struct Case {
        NodeType type;
        bool renderable;
    };
    for (const Case& c : {Case{NT_TEX_RGB, true}, Case{NT_MAT_DIFFUSE, true}, Case{NT_GEO_MESH, true},
                          Case{NT_RENDERTARGET, true}, Case{NT_CAM_THINLENS, false}, Case{NT_IMAGER_CAMERA, false}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(isRenderableItem(add(c.type)), c.renderable);
    }
    EXPECT_FALSE(isRenderableItem(nullptr));
}

}  // namespace
