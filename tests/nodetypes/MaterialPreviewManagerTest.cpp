// The material preview queue: ids and first-in-first-out order, updates, raised sample targets, cancels,
// failed renders, the synchronous preview with a fake render thread, the API argument checks, and a stress
// run of requesters and render threads (meant for the ThreadSanitizer build).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "SceneFixture.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "nodetypes/services/SettingsServices.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Gives fixed answers that can be recognised in a request: the first queue test finds the flags
// value 5 and the very same tables pointer in what it takes.
class FakeShaderSystem : public PreviewShaderSystem {
public:
    RefPtr<RefCounter> tables{new RefCounter};
    uint16_t compilePreviewGraph(NodeItem&, uint64_t) override { return 3; }
    void applyChanges(uint64_t) override {}
    uint64_t lastCompiledLevel() const override { return 1; }
    RefPtr<RefCounter> shaderData() const override { return tables; }
    uint8_t firstMaterialFlags() const override { return 5; }
};

class FakeShaderFactory : public PreviewShaderSystemFactory {
public:
    // previewSync is handed a node instead of a shader system, so it depends on the installed
    // factory, whereas queueRequest gets the fixture's own system as an argument.
    std::unique_ptr<PreviewShaderSystem> createShaderSystem() override { return std::make_unique<FakeShaderSystem>(); }
};

// A result whose rows are pitch bytes apart; pixel bytes count up from 0, the row padding is 0xEE.
class FakeResult : public PreviewResult {
public:
    // The pitch must be at least width * 4, or the rows would run into each other and past the
    // end. The pixel value carries on from row to row and wraps to 0 after 255.
    FakeResult(uint32_t width, uint32_t height, uint32_t samples, uint64_t pitch)
        : width_(width), height_(height), samples_(samples), pitch_(pitch), bytes_(pitch * height, 0xEE) {
        uint8_t value = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint64_t x = 0; x < uint64_t{width} * 4; ++x) bytes_[y * pitch + x] = value++;
    }
    // Left open so that a test can turn a fitting result into an unfit one after building it.
    bool hdr = false;
    uint32_t buffers = 1;
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    uint32_t beautySamplesPerPixel() const override { return samples_; }
    bool isHdr() const override { return hdr; }
    uint32_t bufferCount() const override { return buffers; }
    // The index is ignored, so a result that claims two buffers shows the same bytes for both.
    const uint8_t* bufferAt(uint32_t) const override { return bytes_.data(); }
    uint64_t bufferPitch(uint32_t) const override { return pitch_; }

private:
    uint32_t width_, height_, samples_;
    uint64_t pitch_;
    std::vector<uint8_t> bytes_;
};

RefPtr<PreviewResult> result(uint32_t samples, uint32_t width = 4, uint32_t height = 2) {
    // The rows are packed without padding here, since the tests using this helper look only at the
    // sample count.
    return RefPtr<PreviewResult>(new FakeResult(width, height, samples, uint64_t{width} * 4));
}

class RecordingCallback : public PreviewRenderCallback {
public:
    std::vector<std::pair<uint32_t, uint32_t>> calls;  // id, samples (0 for a failure)
    void onPreviewRendered(uint32_t id, const RefPtr<PreviewResult>& r) override {
        calls.emplace_back(id, r ? r->beautySamplesPerPixel() : 0);
    }
};

// Device access with a lock of its own, taken by startRenderThreads as the device manager does.
class FakeDevices : public RenderDeviceAccess {
public:
    int active = 1;
    std::mutex deviceMutex;
    std::atomic<int> starts{0};
    // Not atomic: FakeRenderThread writes it before raising its ready flag, and the test goes on
    // only after seeing that flag. The default id matches no running thread, so at first no caller
    // counts as a render thread.
    std::thread::id renderThread;
    std::vector<int> activeDeviceIndices() const override { return {}; }
    std::vector<int> priorityDeviceIndices() const override { return {}; }
    std::vector<int> tonemapDeviceIndices() const override { return {}; }
    int activeDeviceCount() const override { return active; }
    void startRenderThreads() override {
        // The stress test takes this mutex on its render threads as well, so that a run exercises
        // it alongside the manager's own locking.
        std::lock_guard lock(deviceMutex);
        ++starts;
    }
    bool isRenderThread() const override { return std::this_thread::get_id() == renderThread; }
};

class MaterialPreviewManagerTest : public SceneTest {
protected:
    FakeDevices devices;
    FakeShaderFactory factory;
    // Members are initialised in the order they are declared, so both doubles are installed before
    // the manager is built. The setters return the previous object, which the destructor puts
    // back.
    RenderDeviceAccess* oldDevices = SettingsServices::setDeviceAccess(&devices);
    PreviewShaderSystemFactory* oldFactory = PreviewServices::setShaderSystemFactory(&factory);
    MaterialPreviewManager manager;
    FakeShaderSystem shaders;
    RecordingCallback callback;

    ~MaterialPreviewManagerTest() override {
        SettingsServices::setDeviceAccess(oldDevices);
        PreviewServices::setShaderSystemFactory(oldFactory);
    }
    uint32_t queue(uint32_t samples = 16, uint32_t width = 4, uint32_t height = 2) {
        return manager.queueRequest(shaders, 7, samples, previewSize(width, height), PreviewType::SPHERE, 1.5f,
                                    &callback);
    }
    uint32_t take(PreviewRequest* out = nullptr) {
        PreviewRequest request;
        // The start value is one that no test expects, so a 0 from here proves that takeRequest
        // itself reports the empty queue.
        uint32_t id = 99;
        manager.takeRequest(request, id);
        if (out != nullptr) *out = request;
        return id;
    }
};

TEST_F(MaterialPreviewManagerTest, RequestsAreNumberedFromOneAndTakenInOrder) {
    EXPECT_EQ(take(), 0u);
    EXPECT_EQ(queue(), 1u);
    EXPECT_EQ(queue(), 2u);
    EXPECT_EQ(queue(), 3u);
    // Each queued request asks for the render threads, even when earlier ones are still waiting.
    EXPECT_EQ(devices.starts, 3);
    PreviewRequest first;
    EXPECT_EQ(take(&first), 1u);
    EXPECT_EQ(take(), 2u);
    EXPECT_EQ(take(), 3u);
    EXPECT_EQ(take(), 0u);
    // Taking a request only moves it from pending to active. It stays active until a result is
    // delivered or it is cancelled.
    EXPECT_EQ(manager.activeCount(), 3u);
    EXPECT_EQ(first.shaderData.get(), shaders.tables.get());  // shared, not duplicated
    EXPECT_EQ(first.rootNode, 7);
    EXPECT_EQ(first.width, 4u);
    EXPECT_EQ(first.height, 2u);
    EXPECT_EQ(first.materialFlags, 5);
    EXPECT_EQ(first.callback, &callback);
}

TEST_F(MaterialPreviewManagerTest, OnlyPendingRequestsCanBeUpdated) {
    const uint32_t taken = queue();
    const uint32_t pending = queue();
    take();
    // A render thread already works from its own copy of this request, so the update is refused.
    EXPECT_FALSE(manager.updateRequest(taken, shaders, 1, 8, previewSize(9, 9), 1, PreviewType::PLANE));
    EXPECT_TRUE(manager.updateRequest(pending, shaders, 1, 8, previewSize(9, 5), 1, PreviewType::PLANE));
    PreviewRequest request;
    EXPECT_EQ(take(&request), pending);
    EXPECT_EQ(request.width, 9u);
    EXPECT_EQ(request.height, 5u);
    // updateRequest has no callback parameter, so the one given when queueing must survive the
    // update.
    EXPECT_EQ(request.callback, &callback);
    EXPECT_FALSE(manager.updateRequest(42, shaders, 1, 8, previewSize(9, 9), 1, PreviewType::PLANE));
}

TEST_F(MaterialPreviewManagerTest, ARaisedSampleTargetHoldsBackTheLowerResult) {
    const uint32_t id = queue(16);
    take();
    // The target is only an address that marks who renders the request; any object of the test
    // will do.
    ASSERT_TRUE(manager.setRequestTarget(id, this));
    EXPECT_TRUE(manager.setRequestMaxSamples(id, 64));
    // The target rose from 16 to 64 during the render, so the 16-sample result is refused: false
    // tells the renderer to carry on, and the callback list below shows that only the 64-sample
    // result was reported.
    EXPECT_FALSE(manager.deliverResult(id, result(16)));
    uint32_t samples = 0;
    EXPECT_TRUE(manager.requestState(id, samples));
    EXPECT_EQ(samples, 64u);
    EXPECT_TRUE(manager.deliverResult(id, result(64)));
    EXPECT_EQ(callback.calls, (std::vector<std::pair<uint32_t, uint32_t>>{{id, 64}}));
    // Delivering the final result ended the request, so its id is no longer known.
    EXPECT_FALSE(manager.requestState(id, samples));
}

TEST_F(MaterialPreviewManagerTest, ACancelledRequestNeverCallsBack) {
    const uint32_t active = queue();
    const uint32_t pending = queue();
    take();
    // Covers the three situations in turn: a request being rendered, one still in the queue, and
    // an id that was never given out, which must be ignored.
    manager.cancelRequest(active);
    manager.cancelRequest(pending);
    manager.cancelRequest(77);
    uint32_t samples = 0;
    EXPECT_FALSE(manager.requestState(active, samples));
    EXPECT_FALSE(manager.setRequestTarget(active, this));
    // True means that no more rendering is wanted. It is also the answer for a cancelled request,
    // so the renderer stops although nobody was called.
    EXPECT_TRUE(manager.deliverResult(active, result(16)));
    EXPECT_TRUE(callback.calls.empty());
    EXPECT_EQ(take(), 0u);
}

TEST_F(MaterialPreviewManagerTest, AFailedRenderReportsNullAndEndsTheRequest) {
    const uint32_t id = queue();
    take();
    // A null result is final whatever the sample target, as there is nothing to refine. The
    // recording callback notes it as 0 samples.
    EXPECT_TRUE(manager.deliverResult(id, nullptr));
    EXPECT_EQ(callback.calls, (std::vector<std::pair<uint32_t, uint32_t>>{{id, 0}}));
    EXPECT_EQ(manager.activeCount(), 0u);
}

// Serves one request on its own thread with the given result.
class FakeRenderThread {
public:
    FakeRenderThread(MaterialPreviewManager& manager, FakeDevices& devices, RefPtr<PreviewResult> result)
        : thread_([&manager, &devices, result, this] {
              devices.renderThread = std::this_thread::get_id();
              // Raised after the thread id is stored. The constructor waits for it, so a preview
              // started afterwards sees the id of this thread and not a stale one.
              ready_ = true;
              // Polls until a request turns up, serves that one and ends. The stop flag matters
              // when none ever comes, since the join in the destructor would otherwise wait
              // forever.
              while (!stop_) {
                  PreviewRequest request;
                  uint32_t id = 0;
                  manager.takeRequest(request, id);
                  if (id == 0) {
                      std::this_thread::yield();
                      continue;
                  }
                  manager.setRequestTarget(id, this);
                  manager.deliverResult(id, result);
                  return;
              }
          }) {
        while (!ready_) std::this_thread::yield();
    }
    ~FakeRenderThread() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    // Declared last so that both flags are initialised before the thread starts to use them.
    std::thread thread_;
};

class PreviewSyncTest : public MaterialPreviewManagerTest {
protected:
    Node* item = add(NT_FLOAT);
    // The image takes 32 * 16 * 4 = 2048 bytes; the 64 bytes behind it are a guard that shows
    // writes past the end.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(32 * 16 * 4 + 64, 0xAB);
    bool sync(uint32_t width = 32, uint32_t height = 16) {
        return manager.previewSync(*item, 16, previewSize(width, height), PreviewType::SPHERE, pixels.data(), 1);
    }
    // Meaningful only when nothing should have been written, because a copied image contains pixel
    // bytes of value 0xAB as well.
    size_t untouched() const {
        size_t count = 0;
        for (uint8_t value : pixels) count += value == 0xAB;
        return count;
    }
};

TEST_F(PreviewSyncTest, CopiesExactlyTheRequestedPixelsRowByRow) {
    bool ok = false;
    {
        // The source rows are 140 bytes apart but hold only 128 bytes of pixels. Row 1 must be
        // read from offset 140 and written to offset 128; copying the block as a whole would put
        // 0xEE padding there.
        FakeRenderThread render(manager, devices, RefPtr<PreviewResult>(new FakeResult(32, 16, 16, 32 * 4 + 12)));
        ok = sync();
    }
    EXPECT_TRUE(ok);
    for (size_t i = 2048; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0xAB) << "guard byte " << i;
    // The pixel bytes count on across the rows, so byte i of the packed copy is i modulo 256, for
    // example 128 at the start of row 1.
    for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(pixels[i], static_cast<uint8_t>(i)) << i;
}

TEST_F(PreviewSyncTest, UnfitResultsLeaveTheBufferUntouched) {
    auto hdr = new FakeResult(32, 16, 16, 128);
    hdr->hdr = true;
    auto twoBuffers = new FakeResult(32, 16, 16, 128);
    twoBuffers->buffers = 2;
    // In turn an HDR result, one with two buffers, one of half the requested width and a failed
    // render. Each must be turned down before the first byte is copied.
    for (RefPtr<PreviewResult> bad : {RefPtr<PreviewResult>(hdr), RefPtr<PreviewResult>(twoBuffers),
                                      RefPtr<PreviewResult>(new FakeResult(16, 16, 16, 64)), RefPtr<PreviewResult>()}) {
        // Starts as true so that the false checked below must come from the preview call.
        bool ok = true;
        {
            FakeRenderThread render(manager, devices, bad);
            ok = sync();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(untouched(), pixels.size());
    }
}

TEST_F(PreviewSyncTest, RefusesWithoutDeviceOnARenderThreadAndGivesUpAfterTheTimeout) {
    // Without a device nobody would ever serve the request, so the call must fail and leave
    // nothing in the queue.
    devices.active = 0;
    EXPECT_FALSE(sync());
    EXPECT_EQ(manager.pendingCount(), 0u);
    devices.active = 1;
    // The calling thread now passes for a render thread. Waiting there could block the very thread
    // that has to render the preview.
    devices.renderThread = std::this_thread::get_id();
    EXPECT_FALSE(sync());
    EXPECT_EQ(manager.pendingCount(), 0u);
    devices.renderThread = {};
    // No fake render thread runs here, so the request is never taken and the short timeout is what
    // ends the wait.
    manager.setSyncTimeout(std::chrono::milliseconds(20));
    EXPECT_FALSE(sync());
    EXPECT_EQ(manager.pendingCount(), 0u);  // the timed-out request was cancelled
    EXPECT_EQ(untouched(), pixels.size());
}

TEST(PreviewArgumentsTest, EachFaultIsRefused) {
    RootNodeGraph root(standardGraphInfo(), "Scene", kCurrentSceneVersion);
    struct Case {
        const NodeItem* item;
        uint32_t width, height, samples;
        float objectSize;
        int32_t type;
        bool valid;
    };
    // The first row is valid and each of the others changes one argument of it. For the type, 2 is
    // accepted while 0 and 4 are refused.
    const Case cases[] = {{&root, 8, 8, 16, 1, 2, true},  {nullptr, 8, 8, 16, 1, 2, false},
                          {&root, 0, 8, 16, 1, 2, false}, {&root, 8, 0, 16, 1, 2, false},
                          {&root, 8, 8, 0, 1, 2, false},  {&root, 8, 8, 16, 0, 2, false},
                          {&root, 8, 8, 16, 1, 0, false}, {&root, 8, 8, 16, 1, 4, false}};
    for (const Case& c : cases)
        EXPECT_EQ(checkPreviewArguments(c.item, c.width, c.height, c.samples, c.objectSize, c.type), c.valid);
}

// Counts the callbacks per request and flags any that comes after its request's cancel returned.
class CountingCallback : public PreviewRenderCallback {
public:
    std::mutex mutex;
    std::map<uint32_t, int> calls;
    std::set<uint32_t> cancelled;
    bool lateCall = false;
    void onPreviewRendered(uint32_t id, const RefPtr<PreviewResult>&) override {
        // Both render threads may call back at the same time, and the requesters add cancelled ids
        // under the same lock.
        std::lock_guard lock(mutex);
        ++calls[id];
        if (cancelled.count(id) != 0) lateCall = true;
    }
};

TEST_F(MaterialPreviewManagerTest, ConcurrentRequestersAndRenderThreadsDeliverEachRequestOnce) {
    CountingCallback counting;
    std::atomic<bool> requestersDone{false};
    // Each requester writes only its own list and the lists are read after the join, so they need
    // no lock.
    std::vector<uint32_t> kept[4];
    std::vector<std::thread> renderThreads;
    for (int t = 0; t < 2; ++t)
        renderThreads.emplace_back([&] {
            const RefPtr<PreviewResult> image = result(16);
            for (;;) {
                PreviewRequest request;
                uint32_t id = 0;
                manager.takeRequest(request, id);
                if (id == 0) {
                    // The flag must be read before the count. Once it is set no request can be
                    // added, so an empty queue is final; the other way round, a request could
                    // arrive between the two reads and never be served.
                    if (requestersDone && manager.pendingCount() == 0) return;
                    std::this_thread::yield();
                    continue;
                }
                { std::lock_guard lock(devices.deviceMutex); }  // the device's own work, outside the manager
                // A request can be cancelled between being taken and this call. It is then gone,
                // and the thread simply moves on to the next one.
                if (!manager.setRequestTarget(id, &request)) continue;
                uint32_t samples = 0;
                if (!manager.requestState(id, samples)) continue;
                manager.deliverResult(id, image);
            }
        });
    std::vector<std::thread> requesters;
    for (int t = 0; t < 4; ++t)
        requesters.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                const uint32_t id = manager.queueRequest(shaders, 1, 16, previewSize(4, 2), PreviewType::PLANE, 1,
                                                         &counting);
                // Cancels the requests with i = 0, 3, ... 147, which makes 50 of the 150, so each
                // requester keeps 100 that must be delivered.
                if (i % 3 == 0) {
                    manager.cancelRequest(id);
                    std::lock_guard lock(counting.mutex);
                    // The id is noted only after the cancel has returned. Noting it earlier would
                    // flag a callback that was rightly under way while the cancel was still
                    // running.
                    counting.cancelled.insert(id);
                } else {
                    kept[t].push_back(id);
                }
            }
        });
    for (std::thread& thread : requesters) thread.join();
    // Set after all requesters have been joined, as the render threads take it to mean that
    // nothing more will be queued.
    requestersDone = true;
    for (std::thread& thread : renderThreads) thread.join();

    EXPECT_FALSE(counting.lateCall);
    for (const auto& ids : kept)
        for (uint32_t id : ids) EXPECT_EQ(counting.calls[id], 1) << id;
    // A delivery may win the race against the cancel, so one call is allowed here, but never a
    // second.
    for (uint32_t id : counting.cancelled) EXPECT_LE(counting.calls[id], 1) << id;
    EXPECT_EQ(manager.activeCount(), 0u);
}

}  // namespace
}  // namespace nodetypes_test
