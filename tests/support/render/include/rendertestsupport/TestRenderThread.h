// A render thread stand-in for the render target's tests. Without start() it only records what the target does
// to it (wake-ups, refresh requests, memory releases) and answers the error code and snapshot level the test
// sets. With start() it runs a loop as a render thread does: it takes the target's snapshot when asked to, does
// the tonemap jobs of a pending image, takes slices, fills each result with a known weight (the slice's samples
// per pixel in every pixel of its tile) and returns it, counting per film pixel the samples it returned for
// the film's current reset generation, and serves picks with the answer the test set.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "render/integration/IntegrationData.h"
#include "render/target/RenderTarget.h"
#include "render/target/RenderThread.h"

namespace testsupport {

class TestRenderThread : public Veltra::RenderThread {
public:
    TestRenderThread() = default;
    ~TestRenderThread() override { stop(); }

    Veltra::RenderDevice* device() const override { return device_; }
    // The device the thread claims to drive (none by default); set before the thread is registered.
    void setDevice(Veltra::RenderDevice* device) { device_ = device; }
    int32_t errorCode() const override { return errorCode_.load(); }
    uint64_t snapshotChangeLevel() const override { return snapshotLevel_.load(); }
    void notify() override;
    void releaseRegisteredMemory() override { ++memoryReleases_; }

    void setErrorCode(int32_t code) { errorCode_ = code; }
    void setSnapshotChangeLevel(uint64_t level) { snapshotLevel_ = level; }
    int notifications() const { return notifications_.load(); }
    int memoryReleases() const { return memoryReleases_.load(); }

    // Called for every slice this thread returned with a result, with the slice, before it is returned.
    using SliceObserver = std::function<void(const RenderFilmWork& work)>;
    // Runs the loop for the target until stop(); every returned slice is first shown to observer.
    void start(Veltra::RenderTarget& target, SliceObserver observer);
    void stop();
    uint64_t slicesReturned() const { return slicesReturned_.load(); }
    uint64_t tonemapJobsDone() const { return tonemapJobs_.load(); }
    // What the loop answers to picks and white-point picks it serves.
    void setPickAnswer(std::vector<Veltra::PickIntersection> intersections, Veltra::Vec3<float> whitePoint) {
        std::lock_guard<std::mutex> lock(pickMutex_);
        pickAnswer_ = std::move(intersections);
        whitePointAnswer_ = whitePoint;
    }
    int picksServed() const { return picksServed_.load(); }

private:
    void run(Veltra::RenderTarget& target);
    bool step(Veltra::RenderTarget& target, IntegrationData& snapshot);

    Veltra::RenderDevice* device_ = nullptr;
    std::atomic<int32_t> errorCode_{0};
    std::atomic<uint64_t> snapshotLevel_{0};
    std::atomic<int> notifications_{0};
    std::atomic<int> memoryReleases_{0};
    std::atomic<uint64_t> slicesReturned_{0};
    std::atomic<uint64_t> tonemapJobs_{0};
    std::atomic<int> picksServed_{0};
    std::mutex pickMutex_;
    std::vector<Veltra::PickIntersection> pickAnswer_;
    Veltra::Vec3<float> whitePointAnswer_{1, 1, 1};
    SliceObserver observer_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::atomic<bool> exit_{false};
    std::thread thread_;
};

}  // namespace testsupport
