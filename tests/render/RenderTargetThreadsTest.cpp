// The render target with its two film threads and four render thread stand-ins taking and returning slices
// while the message thread edits the imager and the render region: the films end up holding exactly the
// samples returned for them, and destroying the target in the middle of a run joins every thread. Meant to
// run under ThreadSanitizer as well (scripts/test.sh tsan).
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "RenderTargetFixture.h"

using namespace Veltra;

namespace {

// Checks that no sample is lost or counted twice while slices and edits overlap. Each render
// thread reports every slice it returns to a callback, which logs its rectangle, sample count and
// reset generation. The test thread edits the scene until enough slices have come back, stops the
// threads, and rebuilds the expected weight of each pixel from the log. Threads must be stopped
// before the log is read without its lock and before the target is destroyed.
struct ReturnedTargetSlice {
    uint32_t resetGeneration;
    uint32_t offset[2];
    uint32_t size[2];
    uint32_t samplesPerPixel;
};

class RenderTargetThreadsTest : public render_test::RenderTargetTest {
protected:
    static constexpr uint32_t kWidth = 40;
    static constexpr uint32_t kHeight = 24;

    Node* imager = nullptr;
    // Built by count, so the elements are constructed in place. The target keeps their addresses
    // while they are registered, so this vector must not grow.
    std::vector<testsupport::TestRenderThread> threads = std::vector<testsupport::TestRenderThread>(4);
    // Guards slices while the threads run; after stopThreads the test reads the log without it.
    std::mutex slicesMutex;
    std::vector<ReturnedTargetSlice> slices;

    void SetUp() override {
        RenderTargetTest::SetUp();
        Node* film = add(NT_FILM_SETTINGS);
        pin(film, P_RESOLUTION).setInt2({int(kWidth), int(kHeight)}, 0, false);
        pin(renderTargetNode, P_FILM_SETTINGS).connectTo(film, 0);
        imager = add(NT_IMAGER_CAMERA);
        pin(renderTargetNode, P_IMAGER).connectTo(imager, 0);
        Node* kernel = add(NT_KERN_PATHTRACING);
        pin(kernel, P_MAX_TILE_SAMPLES).setInt(4, 0, false);
        pin(kernel, P_MAX_SAMPLES).setInt(256000, 0, false);
        pin(renderTargetNode, P_KERNEL).connectTo(kernel, 0);
        // Room for well over the 22000 slices the longest test waits for, so the callback seldom
        // reallocates while holding the lock.
        slices.reserve(40000);
    }

    void TearDown() override {
        stopThreads();
        RenderTargetTest::TearDown();
    }

    void startThreads() {
        startRendering();
        for (testsupport::TestRenderThread& thread : threads) {
            target->addRenderThread(&thread);
            thread.start(*target, [this](const RenderFilmWork& work) {
                std::lock_guard<std::mutex> lock(slicesMutex);
                // The generation is kept because a reset discards earlier samples, and the count
                // must leave those slices out.
                slices.push_back({work.resetGeneration,
                                  {work.tile.offset[0], work.tile.offset[1]},
                                  {work.tile.size[0], work.tile.size[1]},
                                  work.splitSamples().first});
            });
        }
    }
    void stopThreads() {
        for (testsupport::TestRenderThread& thread : threads) {
            thread.stop();
            // The target is null when TearDown runs after the test that destroys it.
            if (target != nullptr) target->removeRenderThread(&thread);
        }
    }
    uint64_t slicesReturned() const {
        uint64_t total = 0;
        for (const testsupport::TestRenderThread& thread : threads) total += thread.slicesReturned();
        return total;
    }
    // Edits from the message thread until the threads returned the given number of slices in all.
    bool editUntil(uint64_t count, bool editRegion) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (uint32_t step = 0; slicesReturned() < count; ++step) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (step % 2 == 0) {
                // Even steps change the exposure, which must not disturb the sample counts: step 4
                // sets 2.0, step 8 sets 1.25.
                pin(imager, P_EXPOSURE).setFloat(1.0f + float(step % 7) * 0.25f, 3, false);
                changes.notifyUpdate();
            } else if (editRegion) {
                // The far corner stays inside the 40 x 24 film: step 5 gives {9, 12}, and the
                // largest possible is {12, 15}. Steps divisible by 3 switch the region off.
                const uint32_t corner = 4 + step % 9;
                target->setRenderRegion(step % 3 != 0, {2, 1}, {corner, corner + 3}, step % 4);
            }
        }
        return true;
    }
};

TEST_F(RenderTargetThreadsTest, EveryPixelHoldsExactlyTheSamplesReturnedForIt) {
    startThreads();
    ASSERT_TRUE(editUntil(20000, true)) << "the render thread stand-ins starved";

    // From a full reset on, every slice of the film's generation is merged.
    target->setRenderRegion(false, {0, 0}, {0, 0}, 0);
    target->restartRendering();
    // The target count is fixed when the call is made, so 2000 more slices must return. Region
    // edits stay off, while exposure edits go on.
    ASSERT_TRUE(editUntil(slicesReturned() + 2000, false));
    stopThreads();

    RenderFilm& film = target->beautyFilm();
    // Returned slices are merged by a film thread, so stopping the render threads doesn't mean the
    // film is up to date. This waits about ten seconds at least before giving up.
    for (int i = 0; i < 10000 && film.pendingResultCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(film.pendingResultCount(), 0u);
    EXPECT_FALSE(film.isHeld());

    const uint32_t generation = film.getResetGeneration();
    std::vector<double> expected(kWidth * kHeight, 0.0);
    uint64_t counted = 0;
    for (const ReturnedTargetSlice& slice : slices) {
        if (slice.resetGeneration != generation) continue;
        ++counted;
        // Every pixel of the slice gains its full sample count. A slice at offset (8, 2) starts at
        // index 2 * 40 + 8 = 88.
        for (uint32_t y = 0; y < slice.size[1]; ++y)
            for (uint32_t x = 0; x < slice.size[0]; ++x)
                expected[(slice.offset[1] + y) * kWidth + slice.offset[0] + x] += slice.samplesPerPixel;
    }
    // Without this, an empty log and an empty film would agree and the test would pass.
    ASSERT_GT(counted, 0u);

    const RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
    // Rows in the film buffer are pitch entries apart, which need not equal the 40 used for
    // expected.
    const uint32_t pitch = film.getPitch();
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            if (double(buffer->data()[y * pitch + x]) != expected[y * kWidth + x]) ++wrong;
    film.releaseHold();
    EXPECT_EQ(wrong, 0u) << "pixels whose weight differs from the samples returned for them";
    // The film's total counts samples over all pixels, so it must equal the sum of the expected
    // weights.
    EXPECT_EQ(film.getFinishedSamples(), [&] {
        double total = 0;
        for (double value : expected) total += value;
        return uint64_t(total);
    }());
}

TEST_F(RenderTargetThreadsTest, DestroyingTheTargetMidRunJoinsEveryThread) {
    startThreads();
    ASSERT_TRUE(editUntil(500, true));
    stopThreads();
    // Must happen here, because the base TearDown skips it once the target is null.
    target->removeRenderConsumer(&consumer);
    target.reset();
    // Getting here is the result: the destructor has returned.
    SUCCEED();
}

}  // namespace
