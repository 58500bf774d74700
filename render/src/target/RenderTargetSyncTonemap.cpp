// Synchronous tonemaps: a caller asks for one image of any rendered passes and waits until a render thread
// made it. Requests are serialised by the pick mutex; the request fields are guarded by the request mutex,
// which is never held while a film is touched.
#include <algorithm>
#include <string>

#include "foundation/Log.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

bool RenderTarget::synchronousTonemap(const RenderPassIdSet& passes, TonemapType type, RefPtr<TonemapResult>& result) {
    // The image carries the statistics of the films as they are now: a merge that has just finished may not
    // have refreshed them yet (its notification can still be on its way).
    updateStatistics();
    RenderPassIdSet wanted;
    {
        RenderLock lock(mutex_);
        const bool threadAvailable = std::any_of(renderThreads_.begin(), renderThreads_.end(),
                                                 [](const RenderThread* thread) { return thread->errorCode() == 0; });
        if (!threadAvailable) {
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

    RenderLock pick(pickMutex_);
    std::unique_lock<RenderMutex> request(requestMutex_);
    if (syncTonemapInProgress_ || syncTonemapResult_ != nullptr) {
        logError("some sync tonemap is currently in progress!");
        return false;
    }
    syncTonemapInProgress_ = true;
    syncTonemapAnswered_ = false;
    syncTonemapPasses_ = wanted;
    syncTonemapType_ = type;
    // The render threads look for requests whenever they look for work.
    requestDone_.wait(request, [this] { return syncTonemapAnswered_; });
    result = syncTonemapResult_;
    syncTonemapResult_ = nullptr;
    syncTonemapInProgress_ = false;
    syncTonemapAnswered_ = false;
    return true;
}

bool RenderTarget::takeSyncTonemapWork(TonemapJob& job) {
    RefPtr<TonemapResultBuffer> buffer;
    uint64_t serial = 0;
    {
        RenderLock request(requestMutex_);
        if (!syncTonemapInProgress_ || syncTonemapAnswered_) return false;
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
            if (sync->isComplete()) {
                syncTonemapAnswered_ = true;
                requestDone_.notify_all();
            } else if (allRenderThreadsFailed()) {
                // Nobody is left to finish it: the requester gets no image.
                syncTonemapResult_ = nullptr;
                syncTonemapAnswered_ = true;
                requestDone_.notify_all();
            }
        }
    }
    beautyFilm_->releaseHold();
    infoFilm_->releaseHold();
    distributeWork();
}

}  // namespace Veltra
