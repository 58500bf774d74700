// The render target's live statistics, its state as the work hand-off sees it and its device information,
// computed by the statistics steps from what the films and the settings in use report.
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

const char* renderTargetStateName(int32_t state) {
    switch (state) {
        case STATE_RENDERING_FIRST_RESULT: return "STATE_RENDERING_FIRST_RESULT";
        case STATE_RENDERING: return "STATE_RENDERING";
        case STATE_FINISHED: return "STATE_FINISHED";
        case STATE_PAUSED: return "STATE_PAUSED";
        default: return "STATE_???";
    }
}

// Reads the film through its getters one after another and takes no lock here. currentState and
// updateStatistics call it with mutex_ held.
FilmProgress RenderTarget::filmProgress(const RenderFilm& film) {
    FilmProgress progress;
    RenderPassIdSet passes;
    film.collectRenderPasses(passes);
    progress.renderPasses = passes.ids();
    progress.subsampleMode = static_cast<uint32_t>(film.getSubsampleMode());
    progress.maxDepthSamples = film.getMaxDepthSamples();
    progress.seedSamplesPerPixel = film.getSeedSamplesPerPixel();
    progress.finishedSamplesPerPixel = film.getFinishedSamplesPerPixel();
    progress.samplesPerSecond = film.getSamplesPerSecond();
    progress.regionFinishedSamplesPerPixel = film.getRegionFinishedSamplesPerPixel();
    const Vec2<uint32_t> region = film.getRegionSize();
    progress.regionSize = {region.x, region.y};
    progress.hasRegionTiles = film.hasRegionTiles();
    progress.allWorkMerged = film.allWorkMerged();
    return progress;
}

// With region tiles the samples of the region decide, otherwise those of the whole film. A region
// at 8 samples in a film at 2 therefore counts as 8 when enoughSamplesForImage compares it with
// the display minimum.
uint32_t RenderTarget::beautyImageSamples() const {
    return beautyFilm_->hasRegionTiles() ? beautyFilm_->getRegionFinishedSamplesPerPixel()
                                         : beautyFilm_->getFinishedSamplesPerPixel();
}

// Takes mutex_ although callers such as takeWork and updateStatistics already hold it, so the lock
// has to be one that the same thread can take again.
RenderTargetState RenderTarget::currentState() const {
    RenderLock lock(mutex_);
    const FilmProgress beauty = filmProgress(*beautyFilm_);
    const FilmProgress info = filmProgress(*infoFilm_);
    RenderStateInputs in;
    in.tonemapsBeautyOrInfoPass = beautyPassesTonemapped_ || infoPassesTonemapped_;
    in.distributedChangeLevel = distributedChangeLevel_;
    in.currentImageChangeLevel = tonemapResultLevel_;
    // The inputs point at the two local snapshots, so they must not be kept beyond this function.
    in.beauty = &beauty;
    in.info = &info;
    in.maxSamples = maxSamples_;
    in.infoMaxSamples = infoMaxSamples_;
    in.paused = paused_;
    return renderTargetState(in);
}

// Gathers the inputs under the lock and lets updateRenderStatistics write the result to
// statistics_ and usage_. The event follows after this block, but a caller that holds mutex_
// itself, such as deliverTonemapResult, still holds it then.
void RenderTarget::updateStatistics() {
    {
        RenderLock lock(mutex_);
        RenderStatisticsInputs in;
        in.integrationChangeLevel = integrationData_.changeLevel;
        // Without a film record the resolution keeps the default of the inputs; the kernel flags
        // below work the same way.
        if (const RenderFilmData* film = integrationData_.filmData.record.get())
            in.filmResolution = {film->beautyResolution[0], film->beautyResolution[1]};
        in.tonemapType = tonemapTypeInUse_;
        if (const KernelSettingsData* kernel = integrationData_.kernel.record.get()) {
            in.hasAlpha = kernel->payload.alphaChannel;
            in.keepEnvironment = kernel->payload.keepEnvironment;
        }
        in.premultipliedAlpha = imagerInUse_ != nullptr && imagerInUse_->premultipliedAlpha;
        in.postProcessingPass = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->postProcessingPass;
        in.distributedChangeLevel = distributedChangeLevel_;
        in.tonemapPassesInUse = tonemapPassesInUse_.ids();
        in.beauty = filmProgress(*beautyFilm_);
        in.info = filmProgress(*infoFilm_);
        in.maxSamples = maxSamples_;
        in.infoMaxSamples = infoMaxSamples_;
        in.state = currentState();
        // The clock may still be running here, so its start and the present time go in beside the
        // total.
        in.renderTime = renderTimeSeconds(renderTimeTotal_, renderClockRunning_, renderTimeStart_, nowMs());
        updateRenderStatistics(in, statistics_, usage_);
    }
    postConsumerEvent(RENDER_EVENT_NEW_STATISTICS);
}

// Pairs each render thread's device with that thread's error code under the lock, so the lists of
// threads and results stay consistent.
void RenderTarget::updateDeviceInfo() {
    RenderLock lock(mutex_);
    std::vector<RenderThreadDevice> threads;
    threads.reserve(renderThreads_.size());
    for (const RenderThread* thread : renderThreads_)
        threads.push_back({thread->device(), static_cast<RenderError>(thread->errorCode())});
    // The namespace is needed: inside the class the bare name would find this method instead of
    // the free function.
    Veltra::updateDeviceInfo(renderDeviceManager(), threads, usage_, memoryUsage_);
}

DeviceMemoryUsage RenderTarget::getMemoryUsage() const {
    RenderLock lock(mutex_);
    return memoryUsage_;
}

// One lock covers the reads, so the counts belong to the same geometry. The mesh figure is the
// instance count.
void RenderTarget::getGeometryStatistics(uint32_t& triangles, uint32_t& displacedTriangles, uint32_t& hairSegments,
                                         uint32_t& meshes, uint32_t& voxels, uint32_t& spheres) const {
    RenderLock lock(mutex_);
    const GeometryData& geometry = integrationData_.geometry;
    triangles = geometry.triangleCount;
    displacedTriangles = geometry.displacedTriangleCount;
    hairSegments = geometry.hairSegmentCount;
    meshes = geometry.instanceCount;
    voxels = geometry.voxelCount;
    spheres = geometry.sphereCount;
}

}  // namespace Veltra
