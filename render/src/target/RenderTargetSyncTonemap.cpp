// Synchronous tonemaps: a caller asks for one image of any rendered passes and waits until a render thread
// made it. The pick mutex serialises the requests (a second one is refused while the first waits); the request
// fields are guarded by the request mutex, which is never held while a film is touched. The wait is bounded: it
// ends at once when the target stops or no working tonemapping thread is left, and after the wait limit.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include "foundation/Log.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

namespace {

// A thread that can still answer a tonemap request: it has not failed and its device tonemaps (a stand-in
// thread without a device always does).
bool servesTonemaps(const RenderThread* thread) {
    if (thread->errorCode() != 0) return false;
    const RenderDevice* device = thread->device();
    return device == nullptr || isUsedForTonemapping(*device);
}

bool anyTonemappingThread(const std::vector<RenderThread*>& threads) {
    return std::any_of(threads.begin(), threads.end(), servesTonemaps);
}

}  // namespace

bool RenderTarget::synchronousTonemap(const RenderPassIdSet& passes, TonemapType type, RefPtr<TonemapResult>& result) {
    result = nullptr;
    // The image carries the statistics of the films as they are now: a merge that has just finished may not
    // have refreshed them yet (its notification can still be on its way).
    updateStatistics();
    RenderPassIdSet wanted;
    {
        RenderLock lock(mutex_);
        if (!anyTonemappingThread(renderThreads_)) {
            logError("could not request a tonemap because we don't have any renderthreads available.");
            return false;
        }
        RenderPassIdSet rendered;
        for (RenderPassId id : statistics_.renderPassList()) rendered.add(id);
        wanted = RenderPassIdSet::intersection(passes, rendered);
        if (!wanted.sameIds(passes)) logLine(std::string("not all the passes requested for tonemapping are enabled"));
        if (wanted.empty()) {
            result = new TonemapResult();
            return true;
        }
    }

    {
        RenderLock pick(pickMutex_);
        RenderLock request(requestMutex_);
        if (syncTonemapInProgress_ || syncTonemapResult_ != nullptr) {
            logError("some sync tonemap is currently in progress!");
            return false;
        }
        syncTonemapInProgress_ = true;
        syncTonemapAnswered_ = false;
        syncTonemapStopped_ = false;
        syncTonemapPasses_ = wanted;
        syncTonemapType_ = type;
    }
    // The render threads look for requests whenever they look for work. Neither the pick mutex nor (while
    // asleep) the request mutex is held during the wait, so picks and the threads' hand-offs go on.
    wakeRenderThreads();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(syncTonemapWaitLimitMs_.load());
    bool answered = false;
    {
        std::unique_lock<RenderMutex> request(requestMutex_);
        for (;;) {
            if (syncTonemapAnswered_) {
                answered = syncTonemapResult_ != nullptr;
                break;
            }
            if (syncTonemapStopped_) {
                logError("could not tonemap, because rendering was stopped");
                break;
            }
            if (!anyTonemappingThread(renderThreads_)) {
                logError("could not tonemap, because no render thread is left that could do it");
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                logError("could not tonemap, because no render thread answered in time");
                break;
            }
            // Stops, lost threads and failures notify; the slice also catches a device that stopped tonemapping.
            requestDone_.wait_until(request, std::min(deadline, now + std::chrono::milliseconds(100)));
        }
        if (answered) result = syncTonemapResult_;
        syncTonemapResult_ = nullptr;
        syncTonemapInProgress_ = false;
        syncTonemapAnswered_ = false;
        syncTonemapStopped_ = false;
    }
    return answered;
}

bool RenderTarget::takeSyncTonemapWork(TonemapJob& job) {
    RefPtr<TonemapResultBuffer> buffer;
    uint64_t serial = 0;
    {
        RenderLock request(requestMutex_);
        if (!syncTonemapInProgress_ || syncTonemapAnswered_ || syncTonemapStopped_) return false;
        if (syncTonemapResult_ == nullptr) {
            RenderResultStatistics statistics = statistics_;
            statistics.subsampleMode = 1;
            statistics.isHdr = syncTonemapType_ == HDR_TONEMAP || syncTonemapType_ == HDR_TONEMAP_LINEAR;
            statistics.isLinear = syncTonemapType_ == HDR_TONEMAP_LINEAR;
            statistics.setTonemapPasses(syncTonemapPasses_.ids());
            syncTonemapResult_ = new TonemapResult(statistics);
            if (syncTonemapResult_->isComplete()) {
                syncTonemapAnswered_ = true;
                requestDone_.notify_all();
                return false;
            }
        }
        buffer = syncTonemapResult_->takeNextPass();
        if (buffer == nullptr) return false;
        serial = syncTonemapResult_->serial();
    }
    fillTonemapJob(job, buffer, serial, true);
    return true;
}

void RenderTarget::returnSyncTonemapWork(TonemapJob& job, bool ok) {
    RefPtr<TonemapResultBuffer> buffer = job.buffer;
    job.filmBuffer = nullptr;
    job.buffer = nullptr;
    {
        RenderLock request(requestMutex_);
        TonemapResult* sync = syncTonemapResult_.get();
        if (sync != nullptr && buffer != nullptr && buffer->resultSerial() == sync->serial()) {
            if (ok) {
                buffer->setFilled(true);
                sync->setPassesCompleted(sync->passesCompleted() + 1);
            } else {
                buffer->setTaken(false);
                sync->setPassesTaken(sync->passesTaken() - 1);
                uint64_t next = 0;
                while (next < sync->bufferCount() && sync->buffers()[next]->isTaken()) ++next;
                sync->setNextPassIndex(next);
            }
            if (sync->isComplete()) syncTonemapAnswered_ = true;
            // Also when it failed: the requester gives up when no thread is left to finish it.
            requestDone_.notify_all();
        }
    }
    beautyFilm_->releaseHold();
    infoFilm_->releaseHold();
    distributeWork();
}

}  // namespace Veltra
