// Material preview jobs on a fake device: taking requests, several small previews in one step, a zero-sized
// preview, cancelled requests, failures delivered as no result, the one-second budget of a step, and a render
// thread serving the queue between its film slices.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "DeviceRenderThreadFixture.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "render/thread/MaterialPreviewJob.h"

using namespace Veltra;

namespace {

// Fills a preview queue, lets a job work on it and checks what reaches the callback. Requests go
// into the manager, MaterialPreviewJob::create makes a job if one is pending, and run() performs
// one step on the fake device. Results come back as pairs of request id and sample count. The
// shader system answers with constants, so the outcome depends on the queue, the scripted device
// and the clock. The closing fixture sends a request through a real render thread instead of
// calling run() directly.
class FakeShaderSystem : public PreviewShaderSystem {
public:
    RefPtr<RefCounter> tables{new RefCounter};
    uint16_t compilePreviewGraph(NodeItem&, uint64_t) override { return 3; }
    void applyChanges(uint64_t) override {}
    uint64_t lastCompiledLevel() const override { return 1; }
    RefPtr<RefCounter> shaderData() const override { return tables; }
    uint8_t firstMaterialFlags() const override { return 0; }
};

class RecordingCallback : public PreviewRenderCallback {
public:
    // id and samples (0 for a failure)
    std::vector<std::pair<uint32_t, uint32_t>> calls() const {
        // Returns a copy made under the lock, because a render thread may append while the test is
        // reading.
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    void onPreviewRendered(uint32_t id, const RefPtr<PreviewResult>& result) override {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.emplace_back(id, result ? result->beautySamplesPerPixel() : 0);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<uint32_t, uint32_t>> calls_;
};

std::atomic<uint32_t> previewClockNow{0};
std::atomic<uint32_t> fakeStep{0};
// Adding to the atomic yields the new value, so the reading already includes the step. The state
// is global because a plain function has no object to keep it in.
uint32_t steppingClock() { return previewClockNow += fakeStep.load(); }

class MaterialPreviewJobTest : public ::testing::Test {
protected:
    MaterialPreviewManager manager;
    FakeShaderSystem shaders;
    RecordingCallback callback;
    testsupport::FakeRenderDevice device;

    // The clock hook is static and would otherwise stay in place for the tests that follow.
    void TearDown() override { MaterialPreviewJob::setClockForTesting(nullptr); }

    uint32_t queue(uint32_t maxSamples, uint32_t width = 4, uint32_t height = 4) {
        return manager.queueRequest(shaders, 3, maxSamples, previewSize(width, height), PreviewType::SPHERE, 1.0f,
                                    &callback);
    }
};

// The fake device renders pass n with n + 1 samples: 2, then 3, ...

TEST_F(MaterialPreviewJobTest, NoPendingRequestMakesNoJob) {
    EXPECT_EQ(MaterialPreviewJob::create(manager), nullptr);
}

TEST_F(MaterialPreviewJobTest, OneStepDeliversSeveralSmallPreviewsInOrder) {
    const uint32_t first = queue(4);
    const uint32_t second = queue(1);
    std::unique_ptr<MaterialPreviewJob> job = MaterialPreviewJob::create(manager);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->run(device), RENDER_ERROR_NONE);
    EXPECT_TRUE(job->isFinished());
    // The first request wants 4 samples: one pass gives 2, the second adds 3, and the total of 5
    // is delivered without being cut to 4. The second request wants 1 and is done after its first
    // pass of 2.
    EXPECT_EQ(callback.calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{first, 5}, {second, 2}}));
    // Both previews share one begin/end pair, while the buffer is allocated once per preview.
    EXPECT_EQ(device.callCount("beginPreview"), 1u);
    EXPECT_EQ(device.callCount("endPreview"), 1u);
    EXPECT_EQ(device.callCount("allocatePreviewBuffer"), 2u);
    EXPECT_EQ(device.operations().back(), "endPreview");
}

TEST_F(MaterialPreviewJobTest, AZeroSizedPreviewFreesTheBufferAndIsStillDelivered) {
    const uint32_t id = queue(2, 0, 4);
    std::unique_ptr<MaterialPreviewJob> job = MaterialPreviewJob::create(manager);
    ASSERT_NE(job, nullptr);
    job->run(device);
    EXPECT_EQ(device.callCount("allocatePreviewBuffer"), 0u);
    EXPECT_EQ(device.callCount("freePreviewBuffer"), 1u);
    EXPECT_EQ(callback.calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{id, 2}}));
}

TEST_F(MaterialPreviewJobTest, ACancelledRequestEndsWithoutDeliveryAndTheNextIsTakenInTheSameStep) {
    const uint32_t cancelled = queue(4);
    const uint32_t next = queue(2);
    std::unique_ptr<MaterialPreviewJob> job = MaterialPreviewJob::create(manager);
    ASSERT_NE(job, nullptr);
    // Cancelling after the job was created covers a request that is dropped when work on it is
    // already set up, not one removed from a waiting queue.
    manager.cancelRequest(cancelled);
    job->run(device);
    EXPECT_EQ(callback.calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{next, 2}}));
}

TEST_F(MaterialPreviewJobTest, FailuresDeliverNoResultAndFinishTheJob) {
    for (const char* failing : {"beginPreview", "allocatePreviewBuffer", "uploadPreviewData", "renderPreview",
                                "tonemapPreview"}) {
        SCOPED_TRACE(failing);
        // A new device and a new callback per round keep the scripted failure and the recorded
        // calls from carrying over.
        testsupport::FakeRenderDevice failingDevice;
        failingDevice.scriptNext(failing, false);
        RecordingCallback failed;
        const uint32_t id =
            manager.queueRequest(shaders, 3, 2, previewSize(4, 4), PreviewType::SPHERE, 1.0f, &failed);
        std::unique_ptr<MaterialPreviewJob> job = MaterialPreviewJob::create(manager);
        ASSERT_NE(job, nullptr);
        job->run(failingDevice);
        EXPECT_TRUE(job->isFinished());
        EXPECT_EQ(failed.calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{id, 0}}));
    }
}

TEST_F(MaterialPreviewJobTest, AStepEndsAfterItsBudgetAndTheNextStepGoesOn) {
    // Every reading of the clock moves it on by 300 ms.
    fakeStep = 300;
    MaterialPreviewJob::setClockForTesting(&steppingClock);
    // After n passes the sum is n(n + 3) / 2, so 1000 samples need 44 passes (1034; 43 give 989).
    // That is far more than one step can hold.
    const uint32_t id = queue(1000);
    std::unique_ptr<MaterialPreviewJob> job = MaterialPreviewJob::create(manager);
    ASSERT_NE(job, nullptr);
    job->run(device);
    EXPECT_FALSE(job->isFinished());
    const uint32_t passes = job->passCount();
    EXPECT_GT(passes, 0u);
    // With 300 ms per reading, the fourth reading after the start is already 1200 ms on, past the
    // one-second budget, so a step fits fewer than five passes.
    EXPECT_LT(passes, 5u);
    EXPECT_TRUE(callback.calls().empty());
    job->run(device);
    EXPECT_GT(job->passCount(), passes);
    // With the clock standing still the budget no longer runs out, so the remaining passes finish
    // quickly.
    fakeStep = 0;
    while (!job->isFinished()) job->run(device);
    ASSERT_EQ(callback.calls().size(), 1u);
    EXPECT_EQ(callback.calls()[0].first, id);
    EXPECT_GE(callback.calls()[0].second, 1000u);
}

class PreviewRenderThreadTest : public render_test::DeviceRenderThreadTest {};

TEST_F(PreviewRenderThreadTest, ARenderThreadServesThePreviewQueue) {
    MaterialPreviewManager manager;
    FakeShaderSystem shaders;
    RecordingCallback callback;
    target->setMaterialPreviewManager(&manager);
    testsupport::FakeRenderDevice& device = addDevice();
    startDevices();
    const uint32_t id = manager.queueRequest(shaders, 3, 4, previewSize(4, 4), PreviewType::PLANE, 1.0f, &callback);
    // The request was queued after the threads started, so the device's thread is woken to look at
    // the queue.
    threadOf(device)->notify();
    ASSERT_TRUE(waitFor([&] { return !callback.calls().empty(); }));
    EXPECT_EQ(callback.calls()[0], (std::pair<uint32_t, uint32_t>{id, 5}));
    // The delivery can be seen before the device has finished its calls, so this count is waited
    // for rather than read once.
    ASSERT_TRUE(waitFor([&] { return device.callCount("uploadPreviewData") == 2; }));
    ASSERT_TRUE(waitForFinished()) << "film work goes on";
    // The threads must stop before the manager is detached, since it is a local object that they
    // use until then.
    stopDevices();
    target->setMaterialPreviewManager(nullptr);
}

}  // namespace
