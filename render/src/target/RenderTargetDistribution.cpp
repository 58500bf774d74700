// The render target's work distribution: turning its current state into a consistent snapshot for the render
// threads, deciding from the stamps whether the films are reset fully, partly or not at all, taking the records
// the tonemapping follows and choosing the passes tonemapped while rendering.
#include "render/target/RenderTarget.h"

namespace Veltra {

namespace {

// Takes the record and its stamp from a single getData call, so the stamp that refreshSnapshot
// later compares belongs to the record the snapshot holds.
template <typename T, typename R>
void copyReference(const RenderSettings<T>& settings, SharedRecordRef<R>& reference) {
    int64_t stamp = 0;
    reference.record = settings.getData(stamp);
    reference.stamp = stamp;
}

// Replaces the record in use when the settings changed after the last distribution; true when it did.
template <typename T>
bool replaceInUse(const RenderSettings<T>& settings, RefPtr<const T>& inUse, uint64_t distributedLevel) {
    int64_t stamp = 0;
    RefPtr<const T> current = settings.getData(stamp);
    // A stamp equal to the distributed level counts as already seen: at level 7, stamp 7 keeps the
    // record and stamp 8 replaces it. An empty inUse is always filled from the settings, and as
    // long as they hold no record each call returns true.
    if (stamp <= static_cast<int64_t>(distributedLevel) && inUse != nullptr) return false;
    inUse = current;
    return true;
}

// Strict comparison: with level 5, stamp 5 is old and stamp 6 is a change. The test for a positive
// stamp comes first because a negative one would turn into a huge unsigned number in the cast and
// look like a change.
bool below(uint64_t level, int64_t stamp) { return stamp > 0 && level < static_cast<uint64_t>(stamp); }

}  // namespace

// Holds back a new distribution while the first result of the last one is still being rendered, so
// that quick successive edits can't keep restarting before an image appears. It stays open when no
// pass is tonemapped or nothing was distributed yet.
bool RenderTarget::distributionGateClosed() const {
    if (!beautyPassesTonemapped_ && !infoPassesTonemapped_) return false;
    if (distributedChangeLevel_ == 0) return false;
    // Without a working render thread no image can ever arrive, so waiting for one would stall every later
    // edit and restart.
    if (allRenderThreadsFailed()) return false;
    return currentState() == STATE_RENDERING_FIRST_RESULT;
}

// The flag starts out false in distributeWork and is handed by reference through the snapshot,
// film and tonemap steps, so the threads are asked here at most once per distribution.
void RenderTarget::releaseDeviceMemory(bool& devicesReleased) {
    if (devicesReleased) return;
    for (RenderThread* thread : renderThreads_) thread->releaseRegisteredMemory();
    devicesReleased = true;
}

// Each early return leaves distributedChangeLevel_ behind, so a later call picks the same edits up
// again. mutex_ is held throughout, and resetFilms locks it a second time on the same thread, so
// it has to be a recursive lock.
void RenderTarget::distributeWork() {
    RenderLock lock(mutex_);
    if (compilePending_ || renderTargetPair_.used == nullptr || deepBinDistributionPending_) return;
    const uint64_t level = changeLevel_;
    // Nothing is left to do when both the distribution and the snapshot have reached the level.
    // While paused a lagging snapshot is accepted: with level 9, distributed 9 and snapshot 6 the
    // call returns, but once the pause ends it goes on and refreshes the snapshot.
    if (distributedChangeLevel_ >= level && (paused_ || integrationData_.changeLevel >= level)) return;
    {
        // requestMutex_ is taken while mutex_ is held, the same order as in takePickRequest.
        // Taking them the other way round elsewhere could deadlock.
        RenderLock request(requestMutex_);
        if (syncTonemapInProgress_) return;
    }
    if (distributionGateClosed()) return;
    if (pendingTonemapResult_ != nullptr) {
        const bool threadsAlive = !allRenderThreadsFailed();
        const bool passesOut = pendingTonemapResult_->passesTaken() > pendingTonemapResult_->passesCompleted();
        // With live threads, a result waits while passes are still out (3 taken, 2 completed) or
        // while its level differs from the distributed one. Without live threads nobody can
        // complete it, so it is delivered as it is.
        if (threadsAlive && (passesOut || tonemapResultLevel_ != distributedChangeLevel_)) return;
        deliverTonemapResult();
    }

    bool beautyChanged = false;
    bool infoChanged = false;
    bool devicesReleased = false;
    if (!paused_ && integrationData_.changeLevel < level) refreshSnapshot(beautyChanged, infoChanged, devicesReleased);

    // Clamped before the cast: a limit of -1 would otherwise become 4294967295 samples.
    maxSamples_ = static_cast<uint32_t>(std::max(settings_.kernel.maxSamples(), 0));
    {
        int64_t stamp = 0;
        RefPtr<const RenderPassTargetData> target = settings_.renderPassTarget.getData(stamp);
        infoMaxSamples_ = target != nullptr ? static_cast<uint32_t>(std::max(target->infoMaxSamples, 0)) : 0;
    }
    // Must follow refreshSnapshot, which detects a changed PMC value by comparing the snapshot's
    // old number with the settings.
    integrationData_.parallelSamples = settings_.kernel.parallelSamples();
    maxTileSamples_ = settings_.kernel.maxTileSamples();
    minimizeNetTraffic_ = settings_.kernel.minimizeNetTraffic();
    // Only refreshSnapshot acts on a restart request and it is skipped while paused, so the
    // request has to survive until the pause is over.
    if (!paused_) restartRequested_ = false;

    // These calls compare with the level of the previous distribution, so they have to run before
    // distributedChangeLevel_ moves on below.
    replaceInUse(settings_.imager, imagerInUse_, distributedChangeLevel_);
    const bool tonemapRecordReplaced =
        replaceInUse(settings_.renderPassTonemap, renderPassTonemapInUse_, distributedChangeLevel_);
    replaceInUse(settings_.postProcessing, postProcInUse_, distributedChangeLevel_);
    replaceInUse(settings_.camera, cameraInUse_, distributedChangeLevel_);
    replaceInUse(settings_.cameraTonemap, cameraTonemapInUse_, distributedChangeLevel_);

    // Runs last because it asks the reconfigured films which passes they have and reads the
    // tonemap record just replaced.
    rebuildTonemapPasses(beautyChanged || infoChanged, tonemapRecordReplaced, devicesReleased);

    distributedChangeLevel_ = level;
    updateDeviceInfo();
    if (enoughSamplesForImage()) {
        requestAsyncTonemap();
        tonemapRequestTime_ = nowMs();
        if (tonemapInterval_ == 0) tonemapInterval_ = 100;
    } else {
        updateStatistics();
    }
}

// Copies the current records first and then compares their stamps with the level the snapshot had
// before. With a previous level of 12, a camera stamp of 13 resets the films fully, while a beauty
// pass stamp of 13 alone resets only the beauty film.
void RenderTarget::refreshSnapshot(bool& beautyChanged, bool& infoChanged, bool& devicesReleased) {
    IntegrationData& snapshot = integrationData_;
    const uint64_t previous = snapshot.changeLevel;
    const uint64_t level = changeLevel_;

    snapshot.clayMode = clayMode_;
    copyReference(settings_.animation, snapshot.animation);
    copyReference(settings_.camera, snapshot.camera);
    copyReference(settings_.environment, snapshot.environment);
    copyReference(settings_.visibleEnvironment, snapshot.visibleEnvironment);
    copyReference(settings_.kernel, snapshot.kernel);
    copyReference(settings_.renderPassBeauty, snapshot.renderPassBeauty);
    copyReference(settings_.renderPassInfo, snapshot.renderPassInfo);
    copyReference(settings_.renderLayer, snapshot.renderLayer);
    sceneGraph_->fillSnapshot(snapshot);
    compiler_->publishInto(snapshot);

    beautyChanged = below(previous, snapshot.renderPassBeauty.stamp);
    infoChanged = below(previous, snapshot.renderPassInfo.stamp);
    if (beautyChanged || infoChanged) releaseDeviceMemory(devicesReleased);

    const KernelSettingsData* kernel = snapshot.kernel.record.get();
    const bool pmcChanged = kernel != nullptr && kernel->payload.kernelType == NT_KERN_PMC &&
                            snapshot.parallelSamples != settings_.kernel.parallelSamples();

    // Only the stamp matters here; resetFilms fetches the film record itself.
    int64_t filmStamp = 0;
    settings_.film.getData(filmStamp);
    const bool fullReset =
        restartRequested_ || below(previous, snapshot.animation.stamp) || below(previous, snapshot.camera.stamp) ||
        below(previous, snapshot.environment.stamp) || below(previous, snapshot.visibleEnvironment.stamp) ||
        below(previous, snapshot.kernel.stamp) || below(previous, static_cast<int64_t>(framesPerSecondChangeLevel_)) ||
        below(previous, static_cast<int64_t>(clayModeChangeLevel_)) || below(previous, filmStamp) ||
        below(previous, snapshot.renderLayer.stamp) ||
        below(previous, static_cast<int64_t>(sceneGraph_->latestChangeLevel()));
    if (fullReset) {
        resetFilms(true, true, true, devicesReleased);
        restartedChangeLevel_ = level;
        settings_.imager.newNoiseSeed(static_cast<int64_t>(level));
        tonemapInterval_ = 0;
    } else if (beautyChanged || infoChanged || pmcChanged ||
               below(previous, static_cast<int64_t>(regionChangeLevel_))) {
        // A changed region alone arrives here with both film flags false; resetFilms still applies
        // the region and publishes a new film data record.
        resetFilms(beautyChanged || pmcChanged, infoChanged, false, devicesReleased);
        tonemapInterval_ = 0;
    }

    // Set after the contents are complete and before the threads are woken, since requests are
    // matched to threads by this level.
    snapshot.changeLevel = level;
    for (RenderThread* thread : renderThreads_) wakeRenderThread(thread);
}

// distributedChangeLevel_ still holds the previous distribution's level here, and zero means this
// is the first one, which always builds the pass set.
void RenderTarget::rebuildTonemapPasses(bool passesChanged, bool tonemapRecordReplaced, bool& devicesReleased) {
    if (!(distributedChangeLevel_ < asyncTonemapChangeLevel_ || passesChanged || tonemapRecordReplaced ||
          distributedChangeLevel_ == 0))
        return;
    tonemapTypeInUse_ = asyncTonemapType_;
    beautyPassesTonemapped_ = false;
    infoPassesTonemapped_ = false;
    RenderPassIdSet taken;
    const bool postProcessingPass = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->postProcessingPass;
    for (RenderPassId id : asyncTonemapPasses_) {
        if (id < 1000) {
            // Ids below 1000 are looked up in the beauty film, the others in the info film. The
            // post-processing pass is also accepted without a film pass when the tonemap record
            // switches it on.
            if (beautyFilm_->hasRenderPass(id) || (id == RENDER_PASS_POST_PROC && postProcessingPass)) {
                taken.add(id);
                beautyPassesTonemapped_ = true;
            }
        } else if (infoFilm_->hasRenderPass(id)) {
            taken.add(id);
            infoPassesTonemapped_ = true;
        }
    }
    // The set never stays empty: if no requested pass exists in the films, the beauty pass is
    // tonemapped.
    if (taken.empty()) {
        taken.add(RENDER_PASS_BEAUTY);
        beautyPassesTonemapped_ = true;
    }
    // Compared before the set in use is overwritten; the same ids keep the device memory
    // registered.
    if (!taken.sameIds(tonemapPassesInUse_)) releaseDeviceMemory(devicesReleased);
    tonemapPassesInUse_ = taken;
}

}  // namespace Veltra
