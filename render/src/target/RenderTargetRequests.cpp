// The render threads' requests: picks and white-point picks at the thread's change level, deep-bin requests of
// the beauty film, the render failure event, the usage record reset and the render clock.
#include <utility>

#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/Statistics.h"
#include "render/RenderStatistics.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

// Anything that isn't a node is treated as a node graph, and its own output type decides.
bool isRenderableItem(const NodeItem* item) {
    if (item == nullptr) return false;
    const NodePinType type = item->isNode() ? static_cast<const Node*>(item)->outputType()
                                            : static_cast<const NodeGraph*>(item)->outputType();
    return type == PT_TEXTURE || type == PT_MATERIAL || type == PT_GEOMETRY || type == PT_RENDERTARGET;
}

// ---- picks ----

bool RenderTarget::takePickRequest(const RenderThread& thread, Vec2<unsigned int>& pixel, uint64_t& serial) {
    // mutex_ comes before requestMutex_, as in distributeWork, and keeps the snapshot level stable
    // during the comparison.
    RenderLock lock(mutex_);
    const uint64_t level = integrationData_.changeLevel;
    RenderLock request(requestMutex_);
    // A thread still working on an older snapshot must not answer, since its indices would be
    // looked up in the newer scene.
    if (requests_.pickRequest != 1 || level == 0 || level != thread.snapshotChangeLevel()) return false;
    pixel = requests_.pickPosition;
    serial = requests_.serial;
    // Clearing the kind keeps a second thread from taking the same request. pendingRequests stays
    // at 1, so the requester goes on waiting until the delivery.
    requests_.pickRequest = 0;
    return true;
}

void RenderTarget::deliverPickResult(uint64_t serial, std::vector<PickIntersection>& results) {
    {
        RenderLock request(requestMutex_);
        // Drops answers nobody waits for: the serial differs once a newer request was posted, and
        // the counter is 0 after the requester gave up.
        if (serial != requests_.serial || requests_.pendingRequests <= 0) return;
        requests_.pickIntersections = std::move(results);
        --requests_.pendingRequests;
    }
    requestDone_.notify_all();
}

// Builds a synchronous tonemap job for the beauty pass from the records in use. Each request taken
// must be followed by deliverWhitePoint, which gives up the hold on the film.
bool RenderTarget::takeWhitePointRequest(const RenderThread& thread, Vec2<unsigned int>& pixel, TonemapJob& job,
                                         uint64_t& serial) {
    RenderLock lock(mutex_);
    {
        RenderLock request(requestMutex_);
        const uint64_t level = integrationData_.changeLevel;
        if (requests_.pickRequest != 2 || level == 0 || level != thread.snapshotChangeLevel()) return false;
        pixel = requests_.pickPosition;
        serial = requests_.serial;
        requests_.pickRequest = 0;
    }
    // The film is held (and its buffer referenced) until the white point is delivered.
    job = TonemapJob();
    // The job takes the records of the last distribution, not the current settings, so the picked
    // colour is computed with the same records as the image.
    job.synchronous = true;
    job.imagerData = imagerInUse_;
    job.renderPassTonemapData = renderPassTonemapInUse_;
    job.postProcData = postProcInUse_;
    job.cameraData = cameraInUse_;
    job.cameraTonemapData = cameraTonemapInUse_;
    job.tonemapType = tonemapTypeInUse_;
    job.filmBuffer = beautyFilm_->holdFilmBuffer();
    job.subsampling = beautyFilm_->getSubsampleMode();
    const bool raw = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->raw;
    const bool environment = renderPassTonemapInUse_ != nullptr && renderPassTonemapInUse_->postProcEnvironment;
    job.channels = beautyFilm_->getRenderPassChannels(RENDER_PASS_BEAUTY, raw, environment);
    job.samples = static_cast<int32_t>(beautyFilm_->getFinishedSamplesPerPixel());
    job.passId = RENDER_PASS_BEAUTY;
    return true;
}

void RenderTarget::deliverWhitePoint(uint64_t serial, const Vec3<float>& rgb) {
    {
        RenderLock lock(mutex_);
        // Comes before the serial check so that an outdated answer also gives up the hold taken
        // with the request.
        beautyFilm_->releaseHold();
    }
    {
        RenderLock request(requestMutex_);
        if (serial != requests_.serial || requests_.pendingRequests <= 0) return;
        requests_.whitePoint = rgb;
        --requests_.pendingRequests;
    }
    requestDone_.notify_all();
}

// ---- deep bins ----

bool RenderTarget::takeDeepBinRequest(const RenderThread& thread, DeepBinRequest& request) {
    RenderLock lock(mutex_);
    // Level 0 means no snapshot exists yet; otherwise the thread has to be at exactly the
    // snapshot's level.
    if (integrationData_.changeLevel == 0 || integrationData_.changeLevel != thread.snapshotChangeLevel())
        return false;
    if (!beautyFilm_->takeDeepBinRequest(request)) return false;
    // Makes distributeWork return early until returnDeepBinRequest clears the flag.
    deepBinDistributionPending_ = true;
    return true;
}

void RenderTarget::returnDeepBinRequest(bool ok, DeepBinRequest& request) {
    RenderLock lock(mutex_);
    const bool binsExist = beautyFilm_->returnDeepBinRequest(ok, request);
    // The hold is given up whether or not the bins were made.
    beautyFilm_->releaseHold();
    if (!binsExist) return;
    deepBinDistributionPending_ = false;
    // Catches up on edits held back meanwhile. The flag must be cleared first or the call would
    // return at once, and it locks mutex_ again on this thread.
    distributeWork();
}

// Passing briefly through the request lock closes a gap: a requester that has just seen a live
// thread is either already waiting, and gets the notification, or checks again afterwards.
void RenderTarget::reportRenderFailure() {
    {
        // The thread's error code is set: a requester that waits looks again whether anyone can still answer.
        RenderLock request(requestMutex_);
    }
    requestDone_.notify_all();
    postConsumerEvent(RENDER_EVENT_RENDER_FAILURE);
}

// ---- the usage record ----

void RenderTarget::setUsageStatistics(Statistics* statistics) {
    // Only the pointer is kept, so the object must live until it is replaced here. Null switches
    // the report in resetStatistics off.
    RenderLock lock(mutex_);
    usageStatistics_ = statistics;
}

void RenderTarget::resetStatistics() {
    RenderLock lock(mutex_);
    // The finished record is reported before it is cleared; the lines below then fill the new one
    // from the current snapshot.
    if (usageStatistics_ != nullptr) reportRenderUsage(usage_, *usageStatistics_);
    usage_.clear();
    if (const RenderFilmData* film = integrationData_.filmData.record.get()) {
        usage_.filmWidth = film->beautyResolution[0];
        usage_.filmHeight = film->beautyResolution[1];
    }
    const GeometryData& geometry = integrationData_.geometry;
    // Level 0 means the snapshot has no geometry yet, and the counts stay cleared.
    if (geometry.changeLevel != 0) {
        usage_.triangleCount = geometry.triangleCount;
        usage_.displacedTriangleCount = geometry.displacedTriangleCount;
        usage_.hairSegmentCount = geometry.hairSegmentCount;
        usage_.voxelCount = geometry.voxelCount;
        usage_.sphereCount = geometry.sphereCount;
        usage_.meshCount = geometry.instanceCount;
    }
    if (const auto& materials = integrationData_.shaderData.materialInfos.table; materials != nullptr)
        usage_.materialEntryCount = static_cast<uint32_t>(materials->size());
    if (const auto& entries = integrationData_.objectLayerEntries.table; entries != nullptr)
        usage_.objectIndexEntryCount = static_cast<uint32_t>(entries->size());
    if (const KernelSettingsData* kernel = integrationData_.kernel.record.get())
        usage_.kernelType = static_cast<uint32_t>(kernel->payload.kernelType);
    usage_.beautyMaxSamplesPerPixel = maxSamples_;
}

// ---- the render clock ----

void RenderTarget::startRenderTimer() {
    RenderLock lock(mutex_);
    // A second start is ignored; moving the start time would lose the time already running.
    if (renderClockRunning_) return;
    renderTimeStart_ = nowMs();
    renderClockRunning_ = true;
}

void RenderTarget::stopRenderTimer() {
    RenderLock lock(mutex_);
    // The sample rate measurement ends even when the clock is already stopped.
    beautyFilm_->stopSampleRateMeasurement();
    infoFilm_->stopSampleRateMeasurement();
    if (!renderClockRunning_) return;
    // Adds the running stretch to the earlier ones: 400 ms so far plus a run from 1000 to 1250
    // gives 650 ms.
    renderTimeTotal_ += nowMs() - renderTimeStart_;
    renderClockRunning_ = false;
}

uint32_t RenderTarget::renderTimeMs() const {
    RenderLock lock(mutex_);
    // Includes the stretch still running without changing the clock, so it can be called at any
    // time: 650 ms stored and 50 ms running give 700.
    return renderTimeTotal_ + (renderClockRunning_ ? nowMs() - renderTimeStart_ : 0);
}

void RenderTarget::clearRenderTime() {
    RenderLock lock(mutex_);
    renderTimeTotal_ = 0;
    renderTimeStart_ = 0;
    renderClockRunning_ = false;
}

}  // namespace Veltra

namespace Veltra {

float RenderTarget::framesPerSecond() const {
    RenderLock lock(mutex_);
    return framesPerSecond_;
}

}  // namespace Veltra
