// The render thread's work: picks and white points, deep-bin requests, film slices with the alternating result
// buffers, and tonemap jobs with the camera response curves. Every request is taken from the render target
// under its locks, the device is called with no lock held, and the answer goes back under the locks again.
#include <algorithm>
#include <vector>

#include "render/device/RenderDeviceManager.h"
#include "render/film/DeepImageBins.h"
#include "render/film/RenderFilmWork.h"
#include "render/settings/CameraResponseTable.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"
#include "render/target/RenderTarget.h"
#include "render/thread/DeviceRenderThread.h"

namespace Veltra {

namespace {

// Answers the render target's requests on this thread's device, each in the pattern of take,
// device call and return. The return also happens after a device failure, so a taken request does
// not stay open. Failures of the device's main calls go to reportError, which may prepare the
// device again before the answer is returned. Deep bins, slices and tonemapping hold back while
// uploaded_.changeLevel is 0 or an error is set; picks do not. Slices fill filmResult_, which then
// changes places with spareFilmResult_, and records not yet uploaded are replaced by default ones.
template <typename T>
const T& recordOrDefault(const RefPtr<const T>& record) {
    static const T empty;
    return record != nullptr ? *record : empty;
}

}  // namespace

// ---- picks ----

void DeviceRenderThread::servePickRequests() {
    Vec2<unsigned int> pixel{0, 0};
    uint64_t serial = 0;
    if (renderTarget_->takePickRequest(*this, pixel, serial)) {
        std::vector<PickIntersection> results;
        if (!device_->pick({pixel.x, pixel.y}, results, kernelSettings().payload.rayEpsilon)) {
            // Partial hits are dropped, so a failed pick is answered with an empty list under the
            // same serial.
            results.clear();
            reportError(RENDER_ERROR_UNSPECIFIED);
        }
        renderTarget_->deliverPickResult(serial, results);
    }
    TonemapJob job;
    if (!renderTarget_->takeWhitePointRequest(*this, pixel, job, serial)) return;
    // White is the answer for the info and preview kernels, which skip the device call, and again
    // after a failed call.
    Vec3<float> rgb{1.0f, 1.0f, 1.0f};
    const int32_t kernelType = kernelSettings().payload.kernelType;
    if (kernelType != NT_KERN_INFO && kernelType != NT_KERN_MATPREVIEW) {
        const CameraSettingsData* cameraData = job.cameraData.get();
        const bool thinLensOnly = !camera_.isPanoramic() && !camera_.isBaking();
        // The camera settings that came with the job take precedence; the thread's own camera_
        // stands in when the job has none.
        const int32_t stereoOutput = cameraData != nullptr ? cameraData->stereoOutput : camera_.stereoOutput();
        if (!device_->pickWhitePoint({pixel.x, pixel.y}, job, kernelSettings(), thinLensOnly, stereoOutput, rgb)) {
            rgb = {1.0f, 1.0f, 1.0f};
            reportError(RENDER_ERROR_UNSPECIFIED);
        }
    }
    // Emptying the job drops its references before the answer goes out, so this thread no longer
    // holds the requester's data by then.
    job = TonemapJob();
    renderTarget_->deliverWhitePoint(serial, rgb);
}

// ---- deep bins ----

void DeviceRenderThread::serveDeepBinRequest() {
    if (uploaded_.changeLevel == 0 || errorCode_.load() != RENDER_ERROR_NONE) return;
    DeepBinRequest request;
    if (!renderTarget_->takeDeepBinRequest(*this, request)) return;
    const bool ok = device_->createDeepBinDistribution(request);
    // The value of ok stays false even if reportError recovers the device, so the target still
    // learns that this distribution was not made.
    if (!ok) reportError(RENDER_ERROR_KERNEL_FAILED);
    renderTarget_->returnDeepBinRequest(ok, request);
}

// ---- slices ----

bool DeviceRenderThread::renderWorkSlice() {
    if (uploaded_.changeLevel == 0 || errorCode_.load() != RENDER_ERROR_NONE) return false;
    RefPtr<RenderFilmWork> work = renderTarget_->takeWork(*this);
    if (work == nullptr) return false;

    const KernelSettingsData& kernel = kernelSettings();
    bool ok = true;
    if (!work->infoWork && kernel.payload.kernelType == NT_KERN_PMC) {
        const int32_t kind = work->infoWork ? 1 : 0;
        const int32_t origin[2] = {int32_t(work->tile.offset[0]), int32_t(work->tile.offset[1])};
        const int32_t size[2] = {int32_t(work->tile.size[0]), int32_t(work->tile.size[1])};
        // The work queue is prepared again when the tile's origin or size differs from the last
        // one; repeated slices of one tile reuse it.
        if (kind != lastSliceKind_ || !std::equal(origin, origin + 2, lastSliceOrigin_) ||
            !std::equal(size, size + 2, lastSliceSize_)) {
            lastSliceKind_ = kind;
            std::copy(origin, origin + 2, lastSliceOrigin_);
            std::copy(size, size + 2, lastSliceSize_);
            // The count is a quarter of the tile's pixels, capped by parallelSamples_ times 32768.
            // A 1024 x 1024 tile gives 262144; with parallelSamples_ at 4 the cap of 131072 wins,
            // with 16 the cap is 524288 and the quarter stays. The products are formed in 64 bits
            // so they cannot wrap before the minimum is taken, and a negative parallelSamples_
            // counts as 0.
            const uint64_t quarter = uint64_t(work->tile.size[0]) * work->tile.size[1] / 4;
            const uint64_t count = std::min<uint64_t>(quarter, uint64_t(std::max(parallelSamples_, 0)) * 32768u);
            ok = device_->prepareWorkQueue(static_cast<uint32_t>(count));
        }
    }
    if (ok)
        ok = device_->render(*work, kernel, recordOrDefault(uploaded_.renderLayer.record),
                             recordOrDefault(uploaded_.renderPassBeauty.record),
                             recordOrDefault(uploaded_.renderPassInfo.record), shutterTime_, subframeStart_,
                             subframeEnd_, static_cast<uint32_t>(clayMode_), shutterAlignment_, noInstanceMatrices_,
                             usesDirt_, noVolumes_, *filmResult_);
    if (ok) {
        renderTarget_->returnWork(work, filmResult_);
        // A rendered slice proves the device works, so the next failure may try a recovery again.
        recovering_ = false;
    } else {
        reportError(RENDER_ERROR_KERNEL_FAILED);
        // The film hands the same slice out again.
        renderTarget_->returnWork(work, nullptr);
    }
    swapFilmResults();
    // True means that a slice was taken, not that it succeeded; after a failure the loop looks at
    // errorCode_ to decide on the wait.
    return true;
}

void DeviceRenderThread::swapFilmResults() {
    RenderFilmResult& spare = *spareFilmResult_;
    const RenderFilmResult& current = *filmResult_;
    // The spare takes on all four sizes of the buffer just used, so both have the same layout when
    // they change places.
    if (spare.bufferSize() != current.bufferSize() || spare.auxiliaryArray1Bytes() != current.auxiliaryArray1Bytes() ||
        spare.auxiliaryArray2Bytes() != current.auxiliaryArray2Bytes() ||
        spare.auxiliaryArray3Bytes() != current.auxiliaryArray3Bytes()) {
        // Resizing replaces memory the film may still be reading, hence the wait. If the wait
        // fails, the buffers keep their places.
        if (!spare.waitUntilFree()) return;
        if (!spare.resize(current.bufferSize(), current.auxiliaryArray1Bytes(), current.auxiliaryArray2Bytes(),
                          current.auxiliaryArray3Bytes())) {
            // Keep downloading into the one buffer that has room; the film merges before it is refilled.
            filmResult_->waitUntilFree();
            return;
        }
    }
    std::swap(filmResult_, spareFilmResult_);
}

// ---- tonemapping ----

bool DeviceRenderThread::uploadCameraResponse(const TonemapJob& job) {
    const ImagerSettingsData* imager = job.imagerData.get();
    const int32_t id = imager != nullptr ? imager->response : kCameraResponseLinear;
    const bool neutral = imager != nullptr && imager->neutralResponse;
    // The textures are kept between jobs and uploaded again when the response or the neutral flag
    // changes. A job without imager data counts as linear and not neutral.
    if (id == cameraResponseId_ && neutral == neutralResponse_) return true;
    cameraResponseId_ = id;
    neutralResponse_ = neutral;
    const CameraResponseRow* row = findCameraResponse(id);
    const float* curves[3] = {nullptr, nullptr, nullptr};
    uint64_t bytes = 0;
    if (row != nullptr && row->count > 0 && row->green != nullptr) {
        // A neutral response puts the green curve into all three channels, so the curve adds no
        // colour shift. A missing or empty row leaves the pointers null, and each texture is then
        // uploaded with 0 bytes.
        curves[0] = neutral ? row->green : row->red;
        curves[1] = row->green;
        curves[2] = neutral ? row->green : row->blue;
        bytes = uint64_t(row->count) * sizeof(float);
    }
    const uint32_t textures[3] = {kResponseTextureRed, kResponseTextureGreen, kResponseTextureBlue};
    for (int channel = 0; channel < 3; ++channel) {
        const float* curve = curves[channel];
        if (!device_->uploadDataTexture(0, textures[channel], curve, curve != nullptr ? bytes : 0)) {
            // The id was stored before the upload, so it has to be reset here. Otherwise the next
            // job with the same response would return early with incomplete textures.
            cameraResponseId_ = kNoCameraResponse;
            return false;
        }
    }
    return true;
}

bool DeviceRenderThread::applyPostProcessing(const TonemapJob& job) const {
    // Post-processing needs a full-resolution job with a film buffer. The beauty pass gets it only
    // while the separate post-processing pass is off: with that pass on, RENDER_PASS_POST_PROC
    // yields true and RENDER_PASS_BEAUTY false.
    if (job.subsampling != 1 || job.filmBuffer == nullptr) return false;
    if (job.passId == RENDER_PASS_POST_PROC) return true;
    const bool postProcessingPassEnabled =
        job.renderPassTonemapData != nullptr && job.renderPassTonemapData->postProcessingPass;
    return job.passId == RENDER_PASS_BEAUTY && !postProcessingPassEnabled;
}

bool DeviceRenderThread::tonemapPasses() {
    if (uploaded_.changeLevel == 0) return false;
    if (!isUsedForTonemapping(*device_)) return false;
    bool tonemapped = false;
    // One call works through the waiting jobs until none is left, an error stands or exit is
    // requested. After a successful recovery errorCode_ is clear again and the loop goes on with
    // the next job.
    while (errorCode_.load() == RENDER_ERROR_NONE && !threadShouldExit()) {
        TonemapJob job;
        if (!renderTarget_->takeTonemapWork(job)) break;
        if (!uploadCameraResponse(job)) {
            // The job goes back as failed, but the thread's error state is not touched. Leaving
            // the loop puts off the next upload attempt to a later call.
            renderTarget_->returnTonemapWork(job, false);
            break;
        }
        const bool ok = device_->postProcessAndTonemap(job, kernelSettings(), filmResolution_, camera_,
                                                       applyPostProcessing(job));
        if (!ok) reportError(RENDER_ERROR_KERNEL_FAILED);
        renderTarget_->returnTonemapWork(job, ok);
        tonemapped = tonemapped || ok;
    }
    return tonemapped;
}

}  // namespace Veltra
