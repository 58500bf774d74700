// Four fake devices with random delays and injected failures render while the test thread, as the message
// thread, edits the imager, pauses, continues and asks for synchronous tonemaps: the run still ends finished
// with exactly the maximum samples in every pixel, no device call runs under a render-core lock, and deleting
// the threads mid-run joins them all. Meant to run under ThreadSanitizer as well (scripts/test.sh tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>

#include "DeviceRenderThreadFixture.h"

using namespace Veltra;

namespace {

class DeviceRenderThreadStressTest : public render_test::DeviceRenderThreadTest {
protected:
    static constexpr int kMaxSamples = 64;
    std::atomic<bool> injectFailures{true};
    std::atomic<int> failuresInjected{0};

    void SetUp() override {
        DeviceRenderThreadTest::SetUp();
        pin(kernel, P_MAX_SAMPLES).setInt(kMaxSamples, 0, false);
        for (uint32_t i = 0; i < 4; ++i) {
            testsupport::FakeRenderDevice& device = addDevice();
            auto random = std::make_shared<std::minstd_rand>(i + 1);
            auto randomMutex = std::make_shared<std::mutex>();
            auto calls = std::make_shared<std::atomic<uint32_t>>(0);
            device.setRenderFunction([this, random, randomMutex, calls](const RenderFilmWork& work,
                                                                       RenderFilmResult& result) {
                uint32_t draw = 0;
                {
                    std::lock_guard<std::mutex> lock(*randomMutex);
                    draw = uint32_t((*random)());
                }
                std::this_thread::sleep_for(std::chrono::microseconds(draw % 1500));
                // Every seventh slice of a device fails while failures are on, so some always do.
                if (injectFailures.load() && calls->fetch_add(1) % 7 == 2) {
                    ++failuresInjected;
                    return false;
                }
                return fillSlice(work, result);
            });
        }
    }

    void editImager(int step) {
        pin(imager, P_EXPOSURE).setFloat(1.0f + float(step % 5) * 0.25f, 3, false);
        changes.notifyUpdate();
    }
};

TEST_F(DeviceRenderThreadStressTest, EditsPausesAndSynchronousTonemapsEndFinishedWithTheMaximumSamples) {
    startDevices();
    for (int step = 0; step < 40; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        switch (step % 4) {
            case 0: editImager(step); break;
            case 1: target->pauseRendering(); break;
            case 2: target->continueRendering(); break;
            default: {
                RefPtr<TonemapResult> result;
                target->synchronousTonemap(RenderPassIdSet{RENDER_PASS_BEAUTY}, LDR_TONEMAP, result);
                break;
            }
        }
    }
    target->continueRendering();
    injectFailures = false;
    // A last edit brings back every thread that went into the error state.
    editImager(1);
    ASSERT_TRUE(waitFor([this] { return target->currentState() == STATE_FINISHED; }, 120));

    RenderFilm& film = target->beautyFilm();
    EXPECT_EQ(film.getFinishedSamplesPerPixel(), uint32_t(kMaxSamples));
    const std::vector<uint8_t> bytes = filmBytes(film);
    const auto* weights = reinterpret_cast<const float*>(bytes.data());
    const uint32_t pitch = film.getPitch();
    int wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) wrong += weights[y * pitch + x] != float(kMaxSamples) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "pixels without exactly the maximum samples";
    for (const auto& device : devices) EXPECT_EQ(device->lockViolations(), 0);
    EXPECT_GT(failuresInjected.load(), 0);
}

TEST_F(DeviceRenderThreadStressTest, DeletingTheThreadsMidRunJoinsThemAll) {
    pin(kernel, P_MAX_SAMPLES).setInt(1 << 20, 0, false);
    startDevices();
    ASSERT_TRUE(waitFor([this] { return target->beautyFilm().getFinishedSamplesPerPixel() > 8; }));
    stopDevices();
    EXPECT_TRUE(target->allRenderThreadsFailed()) << "no thread is registered any more";
    for (const auto& device : devices) {
        EXPECT_EQ(device->renderThread(), nullptr);
        EXPECT_EQ(device->operations().back(), "unbindFromRenderThread");
    }
}

}  // namespace
