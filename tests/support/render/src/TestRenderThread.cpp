// The render thread stand-in's loop.
#include "rendertestsupport/TestRenderThread.h"

#include <algorithm>
#include <chrono>

#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"

namespace testsupport {

void TestRenderThread::notify() {
    ++notifications_;
    {
        // The flag is set under the mutex that run() waits with, so it cannot change between the
        // wait's check of its predicate and its sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(wakeMutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

void TestRenderThread::start(Veltra::RenderTarget& target, SliceObserver observer) {
    observer_ = std::move(observer);
    exit_ = false;
    // The thread works on target by reference, so target has to live until stop() has joined.
    thread_ = std::thread([this, &target] { run(target); });
}

void TestRenderThread::stop() {
    exit_ = true;
    notify();
    if (thread_.joinable()) thread_.join();
}

void TestRenderThread::run(Veltra::RenderTarget& target) {
    IntegrationData snapshot;
    while (!exit_) {
        // A step that did something is followed at once by another. Only an idle step leads to the
        // wait, which ends after 1 ms even without a notify().
        if (step(target, snapshot)) continue;
        std::unique_lock<std::mutex> lock(wakeMutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(1), [this] { return woken_ || exit_.load(); });
        woken_ = false;
    }
}

bool TestRenderThread::step(Veltra::RenderTarget& target, IntegrationData& snapshot) {
    if (refreshRequested.exchange(false) || snapshotLevel_ == 0) {
        if (target.getIntegrationData(snapshotLevel_, snapshot)) snapshotLevel_ = snapshot.changeLevel;
    }
    Veltra::Vec2<unsigned int> pixel{0, 0};
    uint64_t serial = 0;
    // Each step serves at most one request, in the order pick, white point, tonemap, film slice,
    // so a waiting pick is answered ahead of further slices.
    if (target.takePickRequest(*this, pixel, serial)) {
        std::vector<Veltra::PickIntersection> answer;
        {
            std::lock_guard<std::mutex> lock(pickMutex_);
            answer = pickAnswer_;
        }
        target.deliverPickResult(serial, answer);
        ++picksServed_;
        return true;
    }
    Veltra::TonemapJob whitePointJob;
    if (target.takeWhitePointRequest(*this, pixel, whitePointJob, serial)) {
        Veltra::Vec3<float> white;
        {
            std::lock_guard<std::mutex> lock(pickMutex_);
            white = whitePointAnswer_;
        }
        whitePointJob = Veltra::TonemapJob();
        target.deliverWhitePoint(serial, white);
        ++picksServed_;
        return true;
    }
    Veltra::TonemapJob job;
    if (target.takeTonemapWork(job)) {
        // Counted before the hand-back: a test that sees the delivered image also sees its job counted.
        ++tonemapJobs_;
        target.returnTonemapWork(job, true);
        return true;
    }
    RefPtr<RenderFilmWork> work = target.takeWork(*this);
    if (work == nullptr) return false;
    RefPtr<RenderFilmResult> result(new RenderFilmResult());
    const RenderFilm& film = work->infoWork ? target.infoFilm() : target.beautyFilm();
    const uint32_t channels = film.getChannelCount();
    // A tile with no byteSize is sized from its pixels, in 64-bit arithmetic: 64 pixels of 4
    // channels take 64 * 4 * 4 = 1024 bytes.
    if (!result->resize(work->tile.byteSize != 0 ? work->tile.byteSize
                                                 : uint64_t(work->tile.pixelCount) * channels * sizeof(float))) {
        // When the buffer cannot be had, the work still goes back, with no result and without
        // counting as a slice.
        target.returnWork(work, nullptr);
        return true;
    }
    std::fill(result->hostFloats(), result->hostFloats() + result->bufferSize() / sizeof(float), 0.0f);
    const float samplesPerPixel = float(work->splitSamples().first);
    float* weights = result->hostFloats();
    // Rows lie pitch floats apart: with a pitch of 8, pixel (3, 2) is float 2 * 8 + 3 = 19.
    // Padding and the floats after this plane keep the zeros filled in above.
    for (uint32_t y = 0; y < work->tile.size[1]; ++y)
        for (uint32_t x = 0; x < work->tile.size[0]; ++x) weights[y * work->tile.pitch + x] = samplesPerPixel;
    result->setSampleCount(work->sampleCount);
    result->setPitch(work->tile.pitch);
    if (observer_) observer_(*work);
    target.returnWork(work, result);
    ++slicesReturned_;
    return true;
}

}  // namespace testsupport
