// The render threads' hand-off: film slices, tonemap jobs for the pending image, when a display image is
// made and published, the target's state and the render clock.
#include <algorithm>

#include "render/target/RenderTarget.h"

namespace Veltra {


// ---- state ----

bool RenderTarget::filmDone(const RenderFilm& film, uint32_t maximum) const {
    // Assigned samples include slices that are still out, so the merge check is needed too: with a
    // maximum of 1000 and 1000 assigned, the film is not done while one slice is missing.
    return film.getMinAssignedSamplesPerPixel() >= maximum && film.allWorkMerged();
}

bool RenderTarget::beautyFilmDone() const {
    // A beauty film with region tiles does not count as done, however many samples it has.
    return !beautyFilm_->hasRegionTiles() && filmDone(*beautyFilm_, maxSamples_);
}

bool RenderTarget::infoFilmDone() const {
    // An info film without passes counts as done, so it cannot hold up the end of the render.
    return infoFilm_->getRenderPassCount() == 0 || filmDone(*infoFilm_, infoMaxSamples_);
}

// The result is at least 1: a setting of 0 or -3 gives 1, and so does a missing imager. The clamp
// comes before the cast, which would turn a negative number into a huge goal.
uint32_t RenderTarget::minDisplaySamples() const {
    const int32_t samples = imagerInUse_ != nullptr ? imagerInUse_->minDisplaySamples : 1;
    return static_cast<uint32_t>(std::max(samples, 1));
}

// ---- slices ----

RefPtr<RenderFilmWork> RenderTarget::takeWork(RenderThread& thread) {
    RenderLock lock(mutex_);
    // A thread whose device data is of another change level gets no slice, so its samples cannot
    // mix with those of the distributed scene. Level 0 gives no work either.
    if (integrationData_.changeLevel == 0 || integrationData_.changeLevel != thread.snapshotChangeLevel()) return {};
    // Untaken passes of the pending image go before new slices. This return and the other early
    // ones leave the render clock as it is.
    if (hasUntakenTonemapPass()) return {};
    const RenderTargetState state = currentState();
    if (state == STATE_FINISHED || state == STATE_PAUSED) return {};

    RenderFilm* film = nullptr;
    uint32_t maximum = 0;
    uint32_t samplesPerPixel = 0;
    const uint32_t tileCap = static_cast<uint32_t>(std::max(maxTileSamples_, 1));
    if (state == STATE_RENDERING) {
        const bool beautyDone = beautyFilmDone();
        const bool infoDone = infoFilmDone();
        if (beautyDone && infoDone) return {};
        if (beautyDone) {
            film = infoFilm_.get();
        } else if (infoDone) {
            film = beautyFilm_.get();
        } else {
            // The flag flips only when both films still need samples, so they take turns. Once one
            // is done the other gets the slices without a change of the flag.
            film = filmAlternation_ ? beautyFilm_.get() : infoFilm_.get();
            filmAlternation_ = !filmAlternation_;
        }
        maximum = film == beautyFilm_.get() ? maxSamples_ : infoMaxSamples_;
        // Slices grow with the samples already assigned. With a cap of 16, a film at 0 gets 1
        // sample per pixel, one at 4 gets 4 and one at 40 gets 16.
        samplesPerPixel = std::max(std::min(tileCap, film->getMinAssignedSamplesPerPixel()), 1u);
    } else {
        // Before the first image the films are filled just to the display minimum, the beauty film
        // first. Once that much is assigned no more slices go out, and the threads are left for
        // the image.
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
    // The doubling comes after the cap, so a cap of 16 can ask for 32 samples per pixel here. The
    // maximum passed to the film is not doubled.
    if (film == infoFilm_.get() || (kernel != nullptr && kernel->payload.kernelType == NT_KERN_INFO))
        samplesPerPixel *= 2;

    RefPtr<RenderFilmWork> work = film->takeWork(maximum, samplesPerPixel, false);
    // The clock starts with a slice and stops when the chosen film has none to give.
    if (work != nullptr) {
        startRenderTimer();
    } else {
        stopRenderTimer();
    }
    return work;
}

// The slice itself records which film it belongs to, so the result goes back there even if the
// target's state has changed since. A null slice is ignored.
void RenderTarget::returnWork(const RefPtr<RenderFilmWork>& work, const RefPtr<RenderFilmResult>& result) {
    if (work == nullptr) return;
    RenderLock lock(mutex_);
    (work->infoWork ? infoFilm_ : beautyFilm_)->returnWork(work, result);
}

void RenderTarget::onFilmMerged(RenderFilm&, bool samplesPerPixelChanged) {
    RenderLock lock(mutex_);
    if (filmsStopping_) return;
    // The render ends with the merge of its last samples. A render thread may ask for work only after the
    // display image, or never once the target is finished, so the clock cannot wait for that.
    if (beautyFilmDone() && infoFilmDone()) stopRenderTimer();
    // A merge that did not raise the samples per pixel is announced as a blended tile and starts
    // no image.
    if (!samplesPerPixelChanged) {
        postConsumerEvent(RENDER_EVENT_TILE_BLENDED);
        return;
    }
    if (distributedChangeLevel_ == 0) return;
    // A request refreshes the statistics itself. They are refreshed here when no request was made,
    // or when one finished at once and left nothing pending.
    if (!scheduleTonemap()) updateStatistics();
}

// ---- display images ----

bool RenderTarget::enoughSamplesForImage() const {
    // Films count only when passes of theirs are tonemapped, so a film that the image does not
    // show cannot delay it.
    if (distributedChangeLevel_ == 0) return false;
    const uint32_t goal = minDisplaySamples();
    if (beautyPassesTonemapped_ && beautyImageSamples() < goal) return false;
    if (infoPassesTonemapped_ && infoFilm_->getFinishedSamplesPerPixel() < goal) return false;
    return true;
}

// Call with mutex_ held. One image is made at a time, so a pending one ends the call, and
// tonemapResult_ must hold an image because its statistics are read below.
void RenderTarget::requestAsyncTonemap() {
    if (pendingTonemapResult_ != nullptr || tonemapPassesInUse_.empty()) return;
    const RenderResultStatistics& published = tonemapResult_->statistics();
    // The published image is still current when its change level and the counts of both films
    // match, and then no new one is made. A forced request skips this comparison.
    if (!tonemapForced_ && tonemapResultLevel_ == distributedChangeLevel_ &&
        published.subsampleMode == static_cast<uint32_t>(beautyFilm_->getSubsampleMode()) &&
        published.beautySamplesPerPixel == beautyFilm_->getFinishedSamplesPerPixel() &&
        published.regionSamplesPerPixel == beautyFilm_->getRegionFinishedSamplesPerPixel() &&
        published.infoSamplesPerPixel == infoFilm_->getFinishedSamplesPerPixel())
        return;
    if (!enoughSamplesForImage()) return;
    // Cleared after the sample check, so a forced request that came too early stays set for a
    // later call.
    tonemapForced_ = false;
    // The new image is built from statistics_, so these have to be fresh first.
    updateStatistics();
    pendingTonemapResult_ = new TonemapResult(statistics_, previousTonemapResult_);
    // The distributed level can move on while the passes are tonemapped; the image is published
    // under the level it was requested for.
    pendingTonemapLevel_ = distributedChangeLevel_;
    // Emptied so that the first job of each film records the samples of this image and not those
    // of the last.
    pendingBeautySamples_ = {};
    pendingInfoSamples_ = {};
    // An image without buffers (an empty film) has nothing to wait for.
    if (pendingTonemapResult_->isComplete()) {
        deliverTonemapResult();
        return;
    }
    wakeRenderThreads();
}

// True means that an image is pending when the call ends. It is false for an image already under
// way, for a refused request, and for one delivered at once.
bool RenderTarget::scheduleTonemap() {
    RenderLock lock(mutex_);
    if (pendingTonemapResult_ != nullptr || distributedChangeLevel_ == 0) return false;
    const RenderTargetState state = currentState();
    const RenderResultStatistics& published = tonemapResult_->statistics();
    const bool regionTiles = beautyFilm_->hasRegionTiles();
    const bool beautyNews =
        beautyFilm_->getFinishedSamplesPerPixel() > published.beautySamplesPerPixel ||
        static_cast<uint32_t>(beautyFilm_->getSubsampleMode()) != published.subsampleMode ||
        beautyFilm_->getRegionFinishedSamplesPerPixel() > published.regionSamplesPerPixel;
    const bool infoNews = infoFilm_->getFinishedSamplesPerPixel() > published.infoSamplesPerPixel;
    const auto request = [this]() {
        requestAsyncTonemap();
        return pendingTonemapResult_ != nullptr;
    };
    // A forced image goes ahead of the checks of state and interval.
    if (tonemapForced_) return request();

    // At the end, new samples in either film are enough, even if its passes are not tonemapped.
    if (state == STATE_FINISHED) return (beautyNews || infoNews) && request();
    // The last samples of a tonemapped film are shown without waiting for the interval, even if
    // the other film still renders.
    const bool beautyFinal = beautyPassesTonemapped_ && !regionTiles && beautyNews &&
                             beautyFilm_->getFinishedSamplesPerPixel() >= maxSamples_ && beautyFilm_->allWorkMerged();
    const bool infoFinal = infoPassesTonemapped_ && infoNews &&
                           infoFilm_->getFinishedSamplesPerPixel() >= infoMaxSamples_ && infoFilm_->allWorkMerged();
    if (beautyFinal || infoFinal) return request();
    if (state == STATE_RENDERING_FIRST_RESULT) {
        if (!enoughSamplesForImage()) return false;
        // An interval of 0 switches off the timed images further down, so the first image sets a
        // start value.
        if (tonemapInterval_ == 0) tonemapInterval_ = 100;
        tonemapRequestTime_ = nowMs();
        return request();
    }
    const bool news = (beautyPassesTonemapped_ && beautyNews) || (infoPassesTonemapped_ && infoNews);
    if (state == STATE_PAUSED) return news && request();
    if (!news || tonemapInterval_ == 0) return false;
    const uint32_t elapsed = nowMs() - tonemapRequestTime_;
    const int32_t maxSeconds = imagerInUse_ != nullptr ? imagerInUse_->maxTonemapInterval : 0;
    // The setting is in seconds and the clock in milliseconds: 10 becomes 10000. A negative
    // setting or a missing imager gives 0.
    const uint32_t maxInterval = static_cast<uint32_t>(std::max(maxSeconds, 0)) * 1000u;
    if (elapsed <= std::min(tonemapInterval_, maxInterval) || !enoughSamplesForImage()) return false;
    const bool requested = request();
    // The next wait is a quarter longer than the last one, up to the limit: an image after 200 ms
    // is followed by a wait of 250 ms. With a limit of 0 the interval becomes 0, and timed images
    // stop until it is set again.
    tonemapInterval_ = std::min(elapsed * 5 / 4, maxInterval);
    if (tonemapInterval_ != 0) tonemapRequestTime_ = nowMs();
    return requested;
}

void RenderTarget::showLoadedFilmState() {
    {
        RenderLock lock(mutex_);
        // Set even when nothing is distributed yet, so the wish for an image outlasts this call.
        tonemapForced_ = true;
        // With an image under way the request follows its delivery (scheduleTonemap).
        if (distributedChangeLevel_ != 0) requestAsyncTonemap();
    }
    // Woken outside the lock scope, so that the threads do not run straight into mutex_.
    wakeRenderThreads();
}

// ---- tonemap jobs ----

bool RenderTarget::hasUntakenTonemapPass() const {
    return pendingTonemapResult_ != nullptr && pendingTonemapResult_->nextPassIndex() < pendingTonemapResult_->bufferCount();
}

bool RenderTarget::takeTonemapWork(TonemapJob& job) {
    RenderLock lock(mutex_);
    if (distributedChangeLevel_ == 0) return false;
    bool synchronous = false;
    {
        // requestMutex_ is taken inside mutex_, here and when a job is returned. Taking them the
        // other way round could deadlock. It is released before takeSyncTonemapWork, which locks
        // it again.
        RenderLock request(requestMutex_);
        synchronous = syncTonemapInProgress_;
    }
    // A synchronous request goes first. While it is in progress no job of the pending image is
    // handed out, even when the request has no pass left to take.
    if (synchronous) return takeSyncTonemapWork(job);
    if (pendingTonemapResult_ == nullptr) return false;
    RefPtr<TonemapResultBuffer> buffer = pendingTonemapResult_->takeNextPass();
    if (buffer == nullptr) return false;
    fillTonemapJob(job, buffer, pendingTonemapResult_->serial(), false);
    return true;
}

void RenderTarget::fillTonemapJob(TonemapJob& job, const RefPtr<TonemapResultBuffer>& buffer, uint64_t serial,
                                  bool synchronous) {
    const RenderPassId id = buffer->renderPassId();
    // Pass ids below 1000 belong to the beauty film, the others to the info film.
    RenderFilm& film = id < 1000 ? *beautyFilm_ : *infoFilm_;
    job = TonemapJob();
    job.synchronous = synchronous;
    job.imagerData = imagerInUse_;
    job.renderPassTonemapData = renderPassTonemapInUse_;
    job.postProcData = postProcInUse_;
    job.cameraData = cameraInUse_;
    job.cameraTonemapData = cameraTonemapInUse_;
    job.tonemapType = synchronous ? syncTonemapType_ : tonemapTypeInUse_;
    // The hold has to come before the sample counts are read, or a merge could change them in
    // between.
    job.filmBuffer = film.holdFilmBuffer();
    job.subsampling = synchronous ? 1 : film.getSubsampleMode();
    // The hold stops the film's merges, so what it reports now is what this image's passes of it show.
    TonemappedFilmSamples& tonemapped = id < 1000 ? pendingBeautySamples_ : pendingInfoSamples_;
    // Only the first job for each film records the counts. Synchronous jobs leave them alone,
    // since they belong to the pending image.
    if (!synchronous && !tonemapped.taken) {
        tonemapped.taken = true;
        tonemapped.finishedSamplesPerPixel = film.getFinishedSamplesPerPixel();
        tonemapped.regionFinishedSamplesPerPixel = film.getRegionFinishedSamplesPerPixel();
        tonemapped.subsampleMode = static_cast<uint32_t>(film.getSubsampleMode());
    }
    const bool raw = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->raw;
    const bool environment = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->postProcEnvironment;
    job.channels = film.getRenderPassChannels(id, raw, environment);
    job.samples = static_cast<int32_t>(film.getFinishedSamplesPerPixel());
    job.passId = id;
    job.buffer = buffer;
    // returnTonemapWork compares this serial to tell jobs of the current image from those of a
    // dropped one.
    job.resultSerial = serial;
}

void RenderTarget::returnTonemapWork(TonemapJob& job, bool ok) {
    RenderLock lock(mutex_);
    if (job.synchronous) {
        returnSyncTonemapWork(job, ok);
        return;
    }
    RefPtr<TonemapResultBuffer> buffer = job.buffer;
    // The job lets go of the film buffer before the holds are released, so it no longer refers to
    // a buffer that merges may write to.
    job.filmBuffer = nullptr;
    job.buffer = nullptr;
    TonemapResult* pending = pendingTonemapResult_.get();
    if (pending == nullptr || buffer == nullptr || buffer->resultSerial() != pending->serial()) {
        // A job of an image that was dropped: its hold must not keep the films from merging when no job of
        // a newer image is out.
        if (pending == nullptr || pending->passesTaken() == pending->passesCompleted()) {
            beautyFilm_->releaseHold();
            infoFilm_->releaseHold();
        }
        return;
    }
    if (ok) {
        buffer->setFilled(true);
        pending->setPassesCompleted(pending->passesCompleted() + 1);
    } else {
        // A failed pass becomes free again and the index moves back to the first untaken one. If
        // passes 0 to 2 of 4 are out and pass 1 fails, the next job is pass 1, and after it the
        // index can pass over the taken ones.
        buffer->setTaken(false);
        pending->setPassesTaken(pending->passesTaken() - 1);
        uint64_t next = 0;
        while (next < pending->bufferCount() && pending->buffers()[next]->isTaken()) ++next;
        pending->setNextPassIndex(next);
    }
    if (!pending->isComplete()) return;
    deliverTonemapResult();
    distributeWork();
    // This comes after the delivery because scheduleTonemap does nothing while an image is
    // pending. It picks up samples that merged in the meantime.
    scheduleTonemap();
}

void RenderTarget::deliverTonemapResult() {
    RenderLock lock(mutex_);
    if (pendingTonemapResult_ == nullptr) return;
    // The holds are released whether the image is complete or dropped; otherwise the films could
    // not merge again.
    beautyFilm_->releaseHold();
    infoFilm_->releaseHold();
    if (pendingTonemapResult_->isComplete()) {
        previousTonemapResult_ = tonemapResult_;
        tonemapResult_ = pendingTonemapResult_;
        tonemapResultLevel_ = pendingTonemapLevel_;
        pendingTonemapResult_ = nullptr;
        updateDeviceInfo();
        updateStatistics();
        // The statistics of the image are those of the samples it shows: a merge that landed after its
        // jobs took the films (the holds are released above) belongs to the next image, which
        // scheduleTonemap asks for when it sees more samples than the published ones.
        RenderResultStatistics& published = tonemapResult_->statistics();
        published = statistics_;
        // The copied statistics carry the current level, but the image belongs to the level it was
        // requested for.
        published.changeLevel = tonemapResultLevel_;
        if (pendingBeautySamples_.taken) {
            published.beautySamplesPerPixel = pendingBeautySamples_.finishedSamplesPerPixel;
            published.regionSamplesPerPixel = pendingBeautySamples_.regionFinishedSamplesPerPixel;
            published.subsampleMode = pendingBeautySamples_.subsampleMode;
            // The film may have finished after the image took its samples. An image showing 990
            // samples when the statistics already report 1000 and finished is marked as still
            // rendering, so it does not pass for the final one.
            if (published.renderState == RENDER_STATE_FINISHED &&
                published.beautySamplesPerPixel != statistics_.beautySamplesPerPixel)
                published.renderState = RENDER_STATE_RENDERING;
        }
        if (pendingInfoSamples_.taken) {
            published.infoSamplesPerPixel = pendingInfoSamples_.finishedSamplesPerPixel;
            if (published.renderState == RENDER_STATE_FINISHED &&
                published.infoSamplesPerPixel != statistics_.infoSamplesPerPixel)
                published.renderState = RENDER_STATE_RENDERING;
        }
        // Posted after the statistics are corrected, so a consumer that reacts to it finds the
        // finished image.
        postConsumerEvent(RENDER_EVENT_NEW_IMAGE);
        // A subsampled image has done its job once delivered. The film starts again in mode 1 and
        // the clock at 0, so the time of the subsampled samples is not counted.
        if (beautyFilm_->getSubsampleMode() != 1) {
            beautyFilm_->clear(1);
            renderClockRunning_ = false;
            renderTimeTotal_ = 0;
        }
        if (infoFilm_->getSubsampleMode() != 1) infoFilm_->clear(1);
    } else {
        // An incomplete image is not published, but it is kept as the previous one that the next
        // request passes to its TonemapResult.
        previousTonemapResult_ = pendingTonemapResult_;
        pendingTonemapResult_ = nullptr;
        updateStatistics();
    }
    wakeRenderThreads();
}

}  // namespace Veltra
