// The render threads' hand-off: film slices, tonemap jobs for the pending image, when a display image is
// made and published, the target's state and the render clock.
#include <algorithm>
#include <atomic>

#include "render/target/RenderTarget.h"

namespace Veltra {

namespace {

// Serials of the images made here, unique in the process.
std::atomic<uint64_t> nextImageSerial{1};

}  // namespace

// ---- state ----

bool RenderTarget::filmDone(const RenderFilm& film, uint32_t maximum) const {
    return film.getMinAssignedSamplesPerPixel() >= maximum && film.allWorkMerged();
}

uint32_t RenderTarget::minDisplaySamples() const {
    const int32_t samples = imagerInUse_ != nullptr ? imagerInUse_->minDisplaySamples : 1;
    return static_cast<uint32_t>(std::max(samples, 1));
}

RenderTargetState RenderTarget::currentState() const {
    RenderLock lock(mutex_);
    if ((beautyPassesTonemapped_ || infoPassesTonemapped_) &&
        (distributedChangeLevel_ == 0 || distributedChangeLevel_ != tonemapResultLevel_))
        return STATE_RENDERING_FIRST_RESULT;
    const RenderTargetState running = paused_ ? STATE_PAUSED : STATE_RENDERING;
    if (beautyFilm_->getRenderPassCount() != 0 &&
        (beautyFilm_->hasRegionTiles() || beautyFilm_->getFinishedSamplesPerPixel() < maxSamples_ ||
         !beautyFilm_->allWorkMerged()))
        return running;
    if (infoFilm_->getRenderPassCount() == 0) return STATE_FINISHED;
    if (infoFilm_->getFinishedSamplesPerPixel() >= infoMaxSamples_ && infoFilm_->allWorkMerged())
        return STATE_FINISHED;
    return running;
}

// ---- slices ----

RefPtr<RenderFilmWork> RenderTarget::takeWork(RenderThread& thread) {
    RenderLock lock(mutex_);
    if (integrationData_.changeLevel == 0 || integrationData_.changeLevel != thread.snapshotChangeLevel()) return {};
    if (hasUntakenTonemapPass()) return {};
    const RenderTargetState state = currentState();
    if (state == STATE_FINISHED || state == STATE_PAUSED) return {};

    RenderFilm* film = nullptr;
    uint32_t maximum = 0;
    uint32_t samplesPerPixel = 0;
    const uint32_t tileCap = static_cast<uint32_t>(std::max(maxTileSamples_, 1));
    if (state == STATE_RENDERING) {
        const bool infoInUse = infoFilm_->getRenderPassCount() != 0;
        const bool beautyDone = !beautyFilm_->hasRegionTiles() && filmDone(*beautyFilm_, maxSamples_);
        const bool infoDone = !infoInUse || filmDone(*infoFilm_, infoMaxSamples_);
        if (beautyDone && infoDone) return {};
        if (beautyDone) {
            film = infoFilm_.get();
        } else if (infoDone) {
            film = beautyFilm_.get();
        } else {
            film = filmAlternation_ ? beautyFilm_.get() : infoFilm_.get();
            filmAlternation_ = !filmAlternation_;
        }
        maximum = film == beautyFilm_.get() ? maxSamples_ : infoMaxSamples_;
        samplesPerPixel = std::max(std::min(tileCap, film->getMinAssignedSamplesPerPixel()), 1u);
    } else {
        const uint32_t goal = minDisplaySamples();
        if (beautyPassesTonemapped_ && beautyFilm_->getMinAssignedSamplesPerPixel() < goal)
            film = beautyFilm_.get();
        else if (infoPassesTonemapped_ && infoFilm_->getMinAssignedSamplesPerPixel() < goal)
            film = infoFilm_.get();
        else
            return {};
        maximum = goal;
        samplesPerPixel = std::min(tileCap, goal);
    }
    const KernelSettingsData* kernel = integrationData_.kernel.record.get();
    if (film == infoFilm_.get() || (kernel != nullptr && kernel->payload.kernelType == NT_KERN_INFO))
        samplesPerPixel *= 2;

    RefPtr<RenderFilmWork> work = film->takeWork(maximum, samplesPerPixel, false);
    if (work != nullptr) {
        if (!renderClockRunning_) {
            renderTimeStart_ = nowMs();
            renderClockRunning_ = true;
        }
    } else {
        stopRenderTimer();
    }
    return work;
}

void RenderTarget::returnWork(const RefPtr<RenderFilmWork>& work, const RefPtr<RenderFilmResult>& result) {
    if (work == nullptr) return;
    RenderLock lock(mutex_);
    (work->infoWork ? infoFilm_ : beautyFilm_)->returnWork(work, result);
}

void RenderTarget::stopRenderTimer() {
    if (!renderClockRunning_) return;
    renderTimeTotal_ += nowMs() - renderTimeStart_;
    renderClockRunning_ = false;
}

void RenderTarget::onFilmMerged(RenderFilm&, bool samplesPerPixelChanged) {
    RenderLock lock(mutex_);
    if (filmsStopping_) return;
    if (!samplesPerPixelChanged) {
        postConsumerEvent(RENDER_EVENT_TILE_BLENDED);
        return;
    }
    if (distributedChangeLevel_ == 0) return;
    if (!scheduleTonemap()) updateStatistics();
}

// ---- display images ----

bool RenderTarget::enoughSamplesForImage() const {
    if (distributedChangeLevel_ == 0) return false;
    const uint32_t goal = minDisplaySamples();
    if (beautyPassesTonemapped_) {
        const uint32_t samples = beautyFilm_->hasRegionTiles() ? beautyFilm_->getRegionFinishedSamplesPerPixel()
                                                               : beautyFilm_->getFinishedSamplesPerPixel();
        if (samples < goal) return false;
    }
    if (infoPassesTonemapped_ && infoFilm_->getFinishedSamplesPerPixel() < goal) return false;
    return true;
}

void RenderTarget::requestAsyncTonemap() {
    if (pendingTonemapResult_ != nullptr || tonemapPassesInUse_.empty()) return;
    const uint32_t beautySamples = beautyFilm_->hasRegionTiles() ? beautyFilm_->getRegionFinishedSamplesPerPixel()
                                                                 : beautyFilm_->getFinishedSamplesPerPixel();
    const RenderResultStatistics& published = tonemapResult_->statistics();
    if (tonemapResultLevel_ == distributedChangeLevel_ && published.subsampleMode == beautyFilm_->getSubsampleMode() &&
        published.beautySamplesPerPixel == beautySamples &&
        published.infoSamplesPerPixel == infoFilm_->getFinishedSamplesPerPixel())
        return;
    if (!enoughSamplesForImage()) return;
    updateStatistics();
    RefPtr<TonemapResult> pending(new TonemapResult(statistics_));
    pending->setSerialNumber(nextImageSerial.fetch_add(1));
    const uint32_t bytesPerPixel = tonemapTypeInUse_ == LDR_TONEMAP ? 4 : 16;
    for (RenderPassId id : tonemapPassesInUse_)
        pending->addBuffer(RefPtr<TonemapResultBuffer>(
            new TonemapResultBuffer(id, false, statistics_.size.x * bytesPerPixel, statistics_.size.y)));
    pendingTonemapResult_ = pending;
    pendingTonemapLevel_ = distributedChangeLevel_;
    pendingPassStates_.assign(tonemapPassesInUse_.size(), 0);
    pendingPassesTaken_ = 0;
    pendingPassesCompleted_ = 0;
    previousTonemapResult_ = nullptr;
    wakeRenderThreads();
}

bool RenderTarget::scheduleTonemap() {
    RenderLock lock(mutex_);
    if (pendingTonemapResult_ != nullptr || distributedChangeLevel_ == 0) return false;
    const RenderTargetState state = currentState();
    const RenderResultStatistics& published = tonemapResult_->statistics();
    const bool regionTiles = beautyFilm_->hasRegionTiles();
    const uint32_t beautySamples =
        regionTiles ? beautyFilm_->getRegionFinishedSamplesPerPixel() : beautyFilm_->getFinishedSamplesPerPixel();
    const bool beautyNews =
        beautySamples > published.beautySamplesPerPixel || beautyFilm_->getSubsampleMode() != published.subsampleMode;
    const bool infoNews = infoFilm_->getFinishedSamplesPerPixel() > published.infoSamplesPerPixel;
    const auto request = [this]() {
        requestAsyncTonemap();
        return pendingTonemapResult_ != nullptr;
    };

    if (state == STATE_FINISHED) return (beautyNews || infoNews) && request();
    const bool beautyFinal = beautyPassesTonemapped_ && !regionTiles && beautyNews &&
                             beautyFilm_->getFinishedSamplesPerPixel() >= maxSamples_ && beautyFilm_->allWorkMerged();
    const bool infoFinal = infoPassesTonemapped_ && infoNews &&
                           infoFilm_->getFinishedSamplesPerPixel() >= infoMaxSamples_ && infoFilm_->allWorkMerged();
    if (beautyFinal || infoFinal) return request();
    if (state == STATE_RENDERING_FIRST_RESULT) {
        if (!enoughSamplesForImage()) return false;
        if (tonemapInterval_ == 0) tonemapInterval_ = 100;
        tonemapRequestTime_ = nowMs();
        return request();
    }
    const bool news = (beautyPassesTonemapped_ && beautyNews) || (infoPassesTonemapped_ && infoNews);
    if (state == STATE_PAUSED) return news && request();
    if (!news || tonemapInterval_ == 0) return false;
    const uint32_t elapsed = nowMs() - tonemapRequestTime_;
    const int32_t maxSeconds = imagerInUse_ != nullptr ? imagerInUse_->maxTonemapInterval : 0;
    const uint32_t maxInterval = static_cast<uint32_t>(std::max(maxSeconds, 0)) * 1000u;
    if (elapsed <= std::min(tonemapInterval_, maxInterval) || !enoughSamplesForImage()) return false;
    const bool requested = request();
    tonemapInterval_ = std::min(elapsed * 5 / 4, maxInterval);
    if (tonemapInterval_ != 0) tonemapRequestTime_ = nowMs();
    return requested;
}

// ---- tonemap jobs ----

bool RenderTarget::hasUntakenTonemapPass() const {
    return pendingTonemapResult_ != nullptr &&
           std::find(pendingPassStates_.begin(), pendingPassStates_.end(), 0) != pendingPassStates_.end();
}

bool RenderTarget::takeTonemapWork(TonemapJob& job) {
    RenderLock lock(mutex_);
    {
        // Synchronous requests (answered under the request mutex) are not served here yet.
        RenderLock request(requestMutex_);
        if (syncTonemapInProgress_) return false;
    }
    if (distributedChangeLevel_ == 0 || !hasUntakenTonemapPass()) return false;
    const auto next = std::find(pendingPassStates_.begin(), pendingPassStates_.end(), 0);
    const size_t index = static_cast<size_t>(next - pendingPassStates_.begin());
    *next = 1;
    ++pendingPassesTaken_;
    RefPtr<TonemapResultBuffer> buffer = pendingTonemapResult_->buffers()[index];
    const RenderPassId id = buffer->renderPassId();
    RenderFilm& film = id < 1000 ? *beautyFilm_ : *infoFilm_;
    job = TonemapJob();
    job.synchronous = false;
    job.imagerData = imagerInUse_;
    job.renderPassTonemapData = renderPassTonemapInUse_;
    job.postProcData = postProcInUse_;
    job.cameraData = cameraInUse_;
    job.cameraTonemapData = cameraTonemapInUse_;
    job.tonemapType = tonemapTypeInUse_;
    job.filmBuffer = film.holdFilmBuffer();
    job.subsampling = film.getSubsampleMode();
    const bool raw = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->raw;
    const bool environment = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->postProcEnvironment;
    job.channels = film.getRenderPassChannels(id, raw, environment);
    job.samples = static_cast<int32_t>(film.getFinishedSamplesPerPixel());
    job.passId = id;
    job.buffer = buffer;
    job.resultSerial = pendingTonemapResult_->serialNumber();
    return true;
}

void RenderTarget::returnTonemapWork(TonemapJob& job, bool ok) {
    RenderLock lock(mutex_);
    const bool current = pendingTonemapResult_ != nullptr && job.resultSerial == pendingTonemapResult_->serialNumber();
    const RenderPassId id = job.passId;
    job.filmBuffer = nullptr;
    job.buffer = nullptr;
    if (!current) {
        // A job of an image that was dropped: its hold must not keep the films from merging when no job of
        // a newer image is out.
        if (pendingTonemapResult_ == nullptr || pendingPassesTaken_ == pendingPassesCompleted_) {
            beautyFilm_->releaseHold();
            infoFilm_->releaseHold();
        }
        return;
    }
    const std::vector<RefPtr<TonemapResultBuffer>>& buffers = pendingTonemapResult_->buffers();
    for (size_t index = 0; index < buffers.size(); ++index) {
        if (buffers[index]->renderPassId() != id || pendingPassStates_[index] != 1) continue;
        if (ok) {
            pendingPassStates_[index] = 2;
            ++pendingPassesCompleted_;
        } else {
            pendingPassStates_[index] = 0;
            --pendingPassesTaken_;
        }
        break;
    }
    if (pendingPassesCompleted_ != pendingPassStates_.size()) return;
    deliverTonemapResult();
    distributeWork();
    scheduleTonemap();
}

void RenderTarget::deliverTonemapResult() {
    RenderLock lock(mutex_);
    if (pendingTonemapResult_ == nullptr) return;
    beautyFilm_->releaseHold();
    infoFilm_->releaseHold();
    if (pendingPassesCompleted_ == pendingPassStates_.size()) {
        previousTonemapResult_ = tonemapResult_;
        tonemapResult_ = pendingTonemapResult_;
        tonemapResultLevel_ = pendingTonemapLevel_;
        pendingTonemapResult_ = nullptr;
        updateStatistics();
        tonemapResult_->statistics() = statistics_;
        postConsumerEvent(RENDER_EVENT_NEW_IMAGE);
        if (beautyFilm_->getSubsampleMode() != 1) {
            beautyFilm_->clear(1);
            renderClockRunning_ = false;
            renderTimeTotal_ = 0;
        }
        if (infoFilm_->getSubsampleMode() != 1) infoFilm_->clear(1);
    } else {
        previousTonemapResult_ = pendingTonemapResult_;
        pendingTonemapResult_ = nullptr;
        updateStatistics();
    }
    pendingPassStates_.clear();
    pendingPassesTaken_ = 0;
    pendingPassesCompleted_ = 0;
    wakeRenderThreads();
}

}  // namespace Veltra
