// The render thread with fake devices: its start-up and shut-down, the one recovery and the error state, failed
// slices handed out again, camera response uploads, synchronous tonemaps and deterministic films.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "DeviceRenderThreadFixture.h"
#include "foundation/Log.h"
#include "render/settings/CameraResponseTable.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::DeviceRenderThreadTest;

TEST_F(DeviceRenderThreadTest, StartsRegisteredAndStopsUnregisteredAndUnbound) {
    testsupport::LogCapture log;
    const int saved = rdStart;
    // The start-up and shut-down lines checked below are written only while this flag is on, so it
    // is set before the thread is created and restored after deleteRenderThread, which produces
    // the last of them.
    rdStart = 1;
    testsupport::FakeRenderDevice& device = addDevice();
    startDevices();
    DeviceRenderThread* thread = threadOf(device);
    ASSERT_NE(thread, nullptr);
    // The number is the device's index: addDevice passes the size of the device list before it
    // appends, so the first device gets 0.
    EXPECT_EQ(thread->getThreadName(), "CUDA thread 0");
    EXPECT_EQ(device.createRenderThread(*target), nullptr) << "a second thread is refused";
    ASSERT_TRUE(waitForFinished());
    EXPECT_FALSE(target->allRenderThreadsFailed());

    device.deleteRenderThread();
    rdStart = saved;
    // allRenderThreadsFailed is also true when no thread is registered at all. The check for false
    // after the finished render is what shows that the thread had been registered in between.
    EXPECT_TRUE(target->allRenderThreadsFailed()) << "the thread is no longer registered";
    const std::vector<std::string> operations = device.operations();
    EXPECT_EQ(operations.front(), "createRenderThread");
    EXPECT_EQ(operations.back(), "unbindFromRenderThread");
    EXPECT_EQ(device.lockViolations(), 0);
    EXPECT_TRUE(log.contains("device 0: preparing render loop of thread"));
    EXPECT_TRUE(log.contains("device 0: ... finished render loop of thread"));
    EXPECT_TRUE(log.contains("device 0: ... stopped render thread"));
    EXPECT_TRUE(isLogFlagRegistered("rdStart"));
}

TEST_F(DeviceRenderThreadTest, StartUpLinesNeedTheFlag) {
    testsupport::LogCapture log;
    testsupport::FakeRenderDevice& device = addDevice();
    startDevices();
    // The thread is deleted before the log is read, so both the line from entering the render loop
    // and the one from leaving it would be there by now; the searched words are common to the two.
    device.deleteRenderThread();
    EXPECT_FALSE(log.contains("render loop of thread"));
}

TEST_F(DeviceRenderThreadTest, AFailedBindingGoesThroughOneRecoveryAndNeverRegisters) {
    testsupport::LogCapture log;
    testsupport::FakeRenderDevice& device = addDevice();
    // A default answer holds for each call, unlike scriptNext, so the attempt made by the recovery
    // fails like the first one. That gives the two bind calls awaited below.
    device.setDefaultAnswer("bindToRenderThread", false);
    startDevices();
    // Waiting for the thread to stop as well as for the second call matters: the second bind call
    // is counted before the thread has dealt with its failure, so the log and the error code could
    // still change.
    ASSERT_TRUE(waitFor([&] { return device.callCount("bindToRenderThread") == 2 && threadOf(device) != nullptr &&
                                     !threadOf(device)->isThreadRunning(); }));
    EXPECT_EQ(log.count("device 0: detected an error on render device! trying to recover..."), 1);
    EXPECT_EQ(log.count("device 0: failed to recover - giving up and switching device to failed"), 1);
    EXPECT_EQ(threadOf(device)->errorCode(), RENDER_ERROR_UNSPECIFIED);
    EXPECT_TRUE(target->allRenderThreadsFailed());
    // The counter is read after the queued events have been drained; without this an event that
    // was posted but not yet delivered would be missed.
    drainEvents();
    EXPECT_EQ(consumer.counts[5], 1);
}

TEST_F(DeviceRenderThreadTest, AFailureRightAfterTheRecoveryIsTheErrorStateUntilTheNextDataUpdate) {
    testsupport::LogCapture log;
    testsupport::FakeRenderDevice& device = addDevice();
    // The first failure uses up the one recovery and the second one, coming straight after it,
    // puts the thread into the error state. Both answers are then spent, so renders after the
    // scene edit reach the pattern function again.
    device.scriptNext("render", false);
    device.scriptNext("render", false);
    startDevices();
    DeviceRenderThread* thread = threadOf(device);
    ASSERT_TRUE(waitFor([&] { return thread->errorCode() != 0; }));
    EXPECT_EQ(thread->errorCode(), RENDER_ERROR_KERNEL_FAILED);
    EXPECT_EQ(log.count("device 0: detected an error on render device! trying to recover..."), 1);
    EXPECT_EQ(log.count("device 0: the device failed immediately after the recovery -> giving up and switching the "
                        "device into error state"),
              1);
    // The thread in the error state is still running, so silence has to be observed: the count is
    // taken once the error code is set and must be unchanged after a quarter of a second.
    const size_t rendersInError = device.callCount("render");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(device.callCount("render"), rendersInError) << "a failed thread renders nothing";
    drainEvents();
    EXPECT_EQ(consumer.counts[5], 1);

    // A scene edit brings new data; its upload brings the thread back.
    const size_t clears = device.callCount("clearErrorMessage");
    // The error state ends through this edit alone; the test neither recreates the thread nor
    // resets its error code. Since the scripted failures are used up, the render can then run to
    // its end.
    pin(imager, P_EXPOSURE).setFloat(2.0f, 3, false);
    changes.notifyUpdate();
    ASSERT_TRUE(waitFor([&] { return thread->errorCode() == 0; }));
    EXPECT_GT(device.callCount("clearErrorMessage"), clears);
    ASSERT_TRUE(waitForFinished());
    drainEvents();
    EXPECT_EQ(consumer.counts[5], 1) << "the failure event is posted once";
    EXPECT_EQ(device.lockViolations(), 0);
}

// One device is used on purpose: with a second one, another thread's slice could be recorded
// between the failed slice and its repetition, and slices[1] would not have to be the retry.
TEST_F(DeviceRenderThreadTest, AFailedSliceIsHandedOutAgainWithTheSameIndices) {
    struct Slice {
        uint32_t offset[2];
        uint32_t firstSampleIndex;
        uint32_t firstRandomValue;
    };
    std::mutex mutex;
    std::vector<Slice> slices;
    testsupport::FakeRenderDevice& device = addDevice();
    // This replaces the pattern function that addDevice installed. It runs on the render thread
    // while the test thread owns the vector, hence the mutex on both sides.
    device.setRenderFunction([&](const RenderFilmWork& work, RenderFilmResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        slices.push_back({{work.tile.offset[0], work.tile.offset[1]}, work.sampleIndices[0], work.randomValues[0]});
        // The slice is recorded first, so the size is 1 during the first call: that call returns
        // false without filling anything. From the second call on the size is at least 2 and the
        // result of fillSlice decides.
        return slices.size() != 1 && fillSlice(work, result);
    });
    startDevices();
    ASSERT_TRUE(waitForFinished());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(slices.size(), 2u);
    EXPECT_EQ(slices[1].offset[0], slices[0].offset[0]);
    EXPECT_EQ(slices[1].offset[1], slices[0].offset[1]);
    EXPECT_EQ(slices[1].firstSampleIndex, slices[0].firstSampleIndex);
    EXPECT_EQ(slices[1].firstRandomValue, slices[0].firstRandomValue);
    // 16 is the maximum the fixture sets on the kernel. The film reaches it although one slice was
    // lost, because that slice was rendered again rather than counted.
    EXPECT_EQ(target->beautyFilm().getFinishedSamplesPerPixel(), 16u) << "the failed slice is not merged";
}

TEST_F(DeviceRenderThreadTest, CameraResponseCurvesAreUploadedOncePerChangeAndRetriedAfterAFailure) {
    testsupport::FakeRenderDevice& device = addDevice();
    pin(imager, P_RESPONSE).setInt(99, 0, false);
    // The second argument is the texture index. Index 31 succeeds and 32 fails, so 33 is not tried
    // in the first round; the second round starts over at 31, which gives 2 + 3 = 5 uploads.
    device.scriptNextWith("uploadDataTexture", {0, 31}, true);
    device.scriptNextWith("uploadDataTexture", {0, 32}, false);
    startDevices();
    ASSERT_TRUE(waitForFinished());
    std::vector<testsupport::DeviceCall> uploads;
    // Uploads of data textures with lower indices belong to the rest of the scene and are left out
    // of the count.
    for (const testsupport::DeviceCall& call : device.calls())
        if (call.operation == "uploadDataTexture" && call.arguments[1] >= 31) uploads.push_back(call);
    // Red, then a failed green; after it all three again, once.
    ASSERT_EQ(uploads.size(), 5u);
    const int64_t expectedIndices[] = {31, 32, 31, 32, 33};
    for (size_t i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(uploads[i].arguments, (std::vector<int64_t>{0, expectedIndices[i]}));
        EXPECT_EQ(uploads[i].byteCount, uint64_t(findCameraResponse(99)->count) * 4);
    }
    EXPECT_EQ(threadOf(device)->cameraResponseId(), 99);
}

TEST_F(DeviceRenderThreadTest, AResponseWithoutCurvesUploadsThreeEmptyTextures) {
    testsupport::FakeRenderDevice& device = addDevice();
    // The run starts with a response that has curves, so that the switch to linear further down is
    // a real change and causes an upload.
    pin(imager, P_RESPONSE).setInt(99, 0, false);
    startDevices();
    ASSERT_TRUE(waitForFinished());
    // Forgetting the calls of the first run lets the counts below start from zero, so the three
    // uploads can come only from the switch.
    device.clearCalls();
    // "Linear/Off" has no curves: the textures are released.
    pin(imager, P_RESPONSE).setInt(kCameraResponseLinear, 3, false);
    changes.notifyUpdate();
    ASSERT_TRUE(waitFor([&] { return device.callCount("uploadDataTexture") == 3; }, 20));
    ASSERT_TRUE(waitForFinished());
    // The uploads are counted again after the render has finished: the wait above ends as soon as
    // there are three, while this count would also catch a repeated upload later in the run.
    int uploads = 0;
    for (const testsupport::DeviceCall& call : device.calls()) {
        if (call.operation != "uploadDataTexture") continue;
        ++uploads;
        EXPECT_EQ(call.byteCount, 0u);
    }
    EXPECT_EQ(uploads, 3);
    EXPECT_EQ(threadOf(device)->cameraResponseId(), kCameraResponseLinear);
}

TEST_F(DeviceRenderThreadTest, ASynchronousTonemapIsServedByARealThread) {
    testsupport::FakeRenderDevice& device = addDevice();
    startDevices();
    ASSERT_TRUE(waitForFinished());
    // The finished render has already made tonemap calls of its own, so the test compares with
    // this count instead of expecting a fixed number.
    const size_t tonemaps = device.callCount("postProcessAndTonemap");
    RefPtr<TonemapResult> result;
    RenderPassIdSet passes{RENDER_PASS_BEAUTY};
    ASSERT_TRUE(target->synchronousTonemap(passes, HDR_TONEMAP, result));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->bufferCount(), 1u);
    EXPECT_TRUE(result->buffers()[0]->isFilled());
    EXPECT_EQ(result->buffers()[0]->renderPassId(), RENDER_PASS_BEAUTY);
    EXPECT_GT(device.callCount("postProcessAndTonemap"), tonemaps);
    EXPECT_EQ(device.lockViolations(), 0);
}

// The comparison covers every byte of the film buffer, including the plane made from sample
// indices and random values. A single device keeps the order in which slices are handed out
// independent of how several threads would interleave.
TEST_F(DeviceRenderThreadTest, OneDeviceMakesTheSameFilmsTwice) {
    testsupport::FakeRenderDevice& device = addDevice();
    startDevices();
    ASSERT_TRUE(waitForFinished());
    const std::vector<uint8_t> first = filmBytes(target->beautyFilm());

    // The same scene again, on a new target.
    device.deleteRenderThread();
    target->removeRenderConsumer(&consumer);
    // The assignment destroys the old target, so its render thread is deleted and the consumer
    // detached beforehand. The device keeps its render function, which looks up the film through
    // the fixture's target member and therefore fills the new target's film.
    target = std::make_unique<RenderTarget>(std::make_unique<testsupport::ScriptedSceneGraph>(),
                                            std::make_unique<testsupport::ScriptedRenderDataCompiler>());
    target->addRenderConsumer(&consumer);
    startDevices();
    ASSERT_TRUE(waitForFinished());
    const std::vector<uint8_t> second = filmBytes(target->beautyFilm());
    // Two empty buffers would compare equal, so the comparison means something only if the first
    // one has content.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
}

// ---- picks and white points ----

// Posts a request as a requester does and waits until a render thread answered it.
bool requestAndWait(RenderTarget& target, int32_t kind, Vec2<unsigned int> pixel) {
    // Kind, position and pending count are set within one callback, so the request is posted as a
    // whole. Kind 1 asks for a pick and kind 2 for a white point; the delivery of the answer
    // brings the pending count back to 0.
    target.withRequests([&](RenderTarget::RenderRequests& requests) {
        requests.pickRequest = kind;
        requests.pickPosition = pixel;
        requests.pendingRequests = 1;
    });
    return DeviceRenderThreadTest::waitFor([&] {
        int32_t pending = 1;
        target.withRequests([&](RenderTarget::RenderRequests& requests) { pending = requests.pendingRequests; });
        return pending == 0;
    });
}

TEST_F(DeviceRenderThreadTest, APickIsAnsweredByTheDeviceAtTheSnapshotLevel) {
    testsupport::FakeRenderDevice& device = addDevice();
    startDevices();
    ASSERT_TRUE(waitForFinished());
    ASSERT_TRUE(requestAndWait(*target, 1, {3, 2}));
    bool picked = false;
    for (const testsupport::DeviceCall& call : device.calls())
        picked = picked || (call.operation == "pick" && call.arguments == std::vector<int64_t>{3, 2});
    EXPECT_TRUE(picked);
    EXPECT_EQ(device.lockViolations(), 0);
}

TEST_F(DeviceRenderThreadTest, RequestsWaitForAThreadAtTheSnapshotLevel) {
    // Rendering is started without any device, so no real thread can take the request before the
    // two calls made by hand.
    startRendering();
    testsupport::TestRenderThread stale;
    stale.setSnapshotChangeLevel(target->currentChangeLevel() - 1);
    target->withRequests([](RenderTarget::RenderRequests& requests) { requests.pickRequest = 1; });
    Vec2<unsigned int> pixel{0, 0};
    uint64_t serial = 0;
    // A refused request stays posted: the same thread gets it two lines later, once its snapshot
    // has the target's current change level.
    EXPECT_FALSE(target->takePickRequest(stale, pixel, serial));
    stale.setSnapshotChangeLevel(target->currentChangeLevel());
    EXPECT_TRUE(target->takePickRequest(stale, pixel, serial));
    EXPECT_FALSE(target->takePickRequest(stale, pixel, serial)) << "taken once";
}

// Answers are matched by serial. If the first post makes the serial 1 and the second makes it 2,
// late is 1 and fresh is 2; an answer carrying 1 no longer fits the posted request and leaves its
// pending count at 1.
TEST_F(DeviceRenderThreadTest, AnAnswerToARequestGivenUpIsDropped) {
    startRendering();
    testsupport::TestRenderThread current;
    current.setSnapshotChangeLevel(target->currentChangeLevel());
    const auto post = [&](int32_t kind) {
        target->withRequests([&](RenderTarget::RenderRequests& requests) {
            requests.pickRequest = kind;
            requests.pendingRequests = 1;
            ++requests.serial;
        });
    };
    const auto pending = [&] {
        int32_t count = 0;
        target->withRequests([&](RenderTarget::RenderRequests& requests) { count = requests.pendingRequests; });
        return count;
    };
    Vec2<unsigned int> pixel{0, 0};
    uint64_t late = 0, fresh = 0;
    post(1);
    ASSERT_TRUE(target->takePickRequest(current, pixel, late));
    post(1);  // the first requester gave up; a second one posts
    ASSERT_TRUE(target->takePickRequest(current, pixel, fresh));
    // The late answer carries two hits and the fresh one a single hit, so the number of stored
    // intersections at the end tells which of them was accepted.
    std::vector<PickIntersection> hits(2);
    target->deliverPickResult(late, hits);
    EXPECT_EQ(pending(), 1) << "the late answer is not the second request's";
    hits.resize(1);
    target->deliverPickResult(fresh, hits);
    EXPECT_EQ(pending(), 0);
    size_t answered = 0;
    target->withRequests([&](RenderTarget::RenderRequests& requests) { answered = requests.pickIntersections.size(); });
    EXPECT_EQ(answered, 1u);

    TonemapJob job;
    post(2);
    ASSERT_TRUE(target->takeWhitePointRequest(current, pixel, job, late));
    // This second white point request is not taken by anyone, so the only hold on the film is the
    // one that came with the first request's job. The late delivery must end it even though its
    // value is dropped, or the film would stay held.
    post(2);
    target->deliverWhitePoint(late, {9.0f, 9.0f, 9.0f});
    EXPECT_EQ(pending(), 1);
    EXPECT_FALSE(target->beautyFilm().isHeld()) << "a late white point still ends the film's hold";
}

TEST_F(DeviceRenderThreadTest, AWhitePointPickCallsTheDeviceExceptForTheInfoAndPreviewKernels) {
    // The path-tracing kernel needs one device call for a white point, while the info kernel is
    // answered by the render thread with no device call. Both requests must complete and give 1,
    // 1, 1.
    struct Case {
        NodeType kernelType;
        size_t deviceCalls;
    };
    for (const Case& c : {Case{NT_KERN_PATHTRACING, 1}, Case{NT_KERN_INFO, 0}}) {
        SCOPED_TRACE(c.kernelType);
        if (c.kernelType != NT_KERN_PATHTRACING) pin(renderTargetNode, P_KERNEL).connectTo(add(c.kernelType), 0);
        testsupport::FakeRenderDevice& device = addDevice();
        startDevices();
        // Requests are served only by a thread whose snapshot is at the current level, so reaching
        // that level is enough here and the render need not be finished.
        ASSERT_TRUE(waitFor([&] { return threadOf(device)->snapshotChangeLevel() == target->currentChangeLevel(); }));
        ASSERT_TRUE(requestAndWait(*target, 2, {1, 1}));
        EXPECT_EQ(device.callCount("pickWhitePoint"), c.deviceCalls);
        Vec3<float> white{0, 0, 0};
        target->withRequests([&](RenderTarget::RenderRequests& requests) { white = requests.whitePoint; });
        EXPECT_EQ(white.x, 1.0f);
        EXPECT_EQ(white.y, 1.0f);
        EXPECT_EQ(white.z, 1.0f);
        // The render's own tonemap jobs hold the film for a while too, so only a hold that never ends fails.
        EXPECT_TRUE(waitFor([&] { return !target->beautyFilm().isHeld(); }))
            << "the film's hold ends with the delivery";
        stopDevices();
        // The threads are stopped before their devices are destroyed. With the list empty, the
        // next case gets a fresh device with index 0 and a call count of zero, and startDevices
        // does not start the previous one again.
        devices.clear();
    }
}

}  // namespace
