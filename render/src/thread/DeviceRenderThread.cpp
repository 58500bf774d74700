// The render thread's life: construction and destruction, the start-up and the loop, error reporting with its
// one recovery, and the preview jobs between film slices.
#include "render/thread/DeviceRenderThread.h"

#include <algorithm>

#include "foundation/Log.h"
#include "render/RenderLogFlags.h"
#include "render/integration/RenderFilmData.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/target/RenderTarget.h"
#include "render/thread/MaterialPreviewJob.h"

namespace Veltra {

// Drives one device from its own thread: prepares it, then loops over data updates, picks, deep
// bins, previews, film slices and tonemapping until exit is requested. The stages run one after
// another, so a long one delays the others, and the last three tell through busy whether the loop
// may sleep. A set refreshRequested sends the loop back to updateDeviceData before more work is
// taken. Failures end up in errorCode_ through reportError, while recovering_ remembers that a
// recovery has not yet been proven by a rendered slice.
#define RD_START_LOG(...)                                     \
    do {                                                      \
        if (rdStart) logPrefixFmt("cuda", __VA_ARGS__);       \
    } while (0)

// Two result buffers exist so that the film can still be merging one while the device fills the
// other.
DeviceRenderThread::DeviceRenderThread(const juce::String& name, RenderDevice& device, RenderTarget& renderTarget)
    : juce::Thread(name),
      device_(&device),
      renderTarget_(&renderTarget),
      filmResult_(new RenderFilmResult()),
      spareFilmResult_(new RenderFilmResult()) {
    RD_START_LOG("device %u: constructed render thread %p", device_->deviceIndex(), static_cast<void*>(this));
}

DeviceRenderThread::~DeviceRenderThread() {
    RD_START_LOG("device %u: stopping render thread %p ...", device_->deviceIndex(), static_cast<void*>(this));
    // Exit flag, wake-up, join: the loop's waits all end on the exit request, so the thread is never killed;
    // the stop flag first cuts a running launch short.
    stopping_ = true;
    signalThreadShouldExit();
    notify();
    while (!waitForThreadToExit(kStopTimeoutMs))
        logErrorFmt("device %u: render thread %p did not stop within %d ms, still waiting", device_->deviceIndex(),
                    static_cast<void*>(this), kStopTimeoutMs);
    RD_START_LOG("device %u: ... stopped render thread %p", device_->deviceIndex(), static_cast<void*>(this));
    // The buffers go after the join, because the thread uses them for as long as it runs.
    filmResult_ = nullptr;
    spareFilmResult_ = nullptr;
}

void DeviceRenderThread::releaseRegisteredMemory() { device_->releaseRegisteredMemory(); }

bool DeviceRenderThread::continuePass() {
    // A pending refresh is tested before the picks, so they wait until the loop has updated the
    // device data.
    if (refreshRequested.load()) return false;
    servePickRequests();
    return !threadShouldExit();
}

void DeviceRenderThread::run() {
    const uint32_t index = device_->deviceIndex();
    RD_START_LOG("device %u: preparing render loop of thread %p ...", index, static_cast<void*>(this));
    // A failed preparation has already had its second try inside reportError. Leaving here skips
    // addRenderThread, so there is no registration to undo.
    if (reportError(prepareDevice()) != RENDER_ERROR_NONE) return;
    RD_START_LOG("device %u: ... prepared render loop of thread %p", index, static_cast<void*>(this));
    renderTarget_->addRenderThread(this);

    while (!threadShouldExit()) {
        updateDeviceData();
        servePickRequests();
        serveDeepBinRequest();
        bool busy = runPreviewJob();
        // Starting over skips the wait and brings the new data to the device before a slice is
        // taken.
        if (refreshRequested.load()) continue;
        // The call stands left of the operator so that it runs even when busy is already true.
        busy = renderWorkSlice() || busy;
        if (refreshRequested.load()) continue;
        busy = tonemapPasses() || busy;
        // With an error set the thread sleeps even after a busy round, otherwise a failed device
        // would keep the loop spinning. A notify ends the wait early.
        if (!refreshRequested.load() && (errorCode_.load() != RENDER_ERROR_NONE || !busy)) wait(kIdleWaitMs);
    }

    // Deregistration comes before the unbinding, so the target does not list a thread whose device
    // is already unbound.
    renderTarget_->removeRenderThread(this);
    RD_START_LOG("device %u: unbinding render thread %p ...", index, static_cast<void*>(this));
    device_->unbindFromRenderThread();
    RD_START_LOG("device %u: ... finished render loop of thread %p", index, static_cast<void*>(this));
}

RenderError DeviceRenderThread::reportError(RenderError code) {
    const uint32_t index = device_->deviceIndex();
    const RenderError current = static_cast<RenderError>(errorCode_.load());
    if (current != RENDER_ERROR_NONE && code == RENDER_ERROR_NONE) {
        device_->clearErrorMessage();
        errorCode_ = RENDER_ERROR_NONE;
    } else if (current == RENDER_ERROR_NONE && code != RENDER_ERROR_NONE) {
        if (recovering_) {
            logErrorFmt("device %u: the device failed immediately after the recovery -> giving up and switching the "
                        "device into error state",
                        index);
            errorCode_ = code;
            renderTarget_->reportRenderFailure();
        } else {
            logErrorFmt("device %u: detected an error on render device! trying to recover...", index);
            // Set before the preparation and kept after a success, so an error raised during
            // updateDeviceData or by the next slice gives up instead of recovering again. Slice
            // fails, recovery, slice fails: error state. Slice fails, recovery, slice succeeds,
            // later slice fails: a new recovery.
            recovering_ = true;
            device_->unbindFromRenderThread();
            const RenderError prepared = prepareDevice();
            if (prepared != RENDER_ERROR_NONE) {
                logErrorFmt("device %u: failed to recover - giving up and switching device to failed", index);
                recovering_ = false;
                errorCode_ = prepared;
                renderTarget_->reportRenderFailure();
            } else {
                // The preparation emptied uploaded_: the device gets the whole snapshot again.
                refreshRequested = true;
                updateDeviceData();
                if (errorCode_.load() != RENDER_ERROR_NONE) {
                    recovering_ = false;
                    return static_cast<RenderError>(errorCode_.load());
                }
            }
        }
    } else if (current != RENDER_ERROR_NONE && code != RENDER_ERROR_NONE) {
        // The device is already in error state, so the newer code replaces the old one without
        // another recovery or failure report.
        errorCode_ = code;
    }
    return static_cast<RenderError>(errorCode_.load());
}

// Returns true while the job is unfinished, which keeps the loop from sleeping. The job stays in
// previewJob_ between rounds, so film slices get their turn between its steps.
bool DeviceRenderThread::runPreviewJob() {
    if (previewJob_ == nullptr) {
        MaterialPreviewManager* manager = renderTarget_->materialPreviewManager();
        if (manager == nullptr) return false;
        previewJob_ = MaterialPreviewJob::create(*manager);
        if (previewJob_ == nullptr) return false;
    }
    // Preview failures are the requester's; the thread's error state stays as it is.
    previewJob_->run(*device_);
    if (!previewJob_->isFinished()) return true;
    previewJob_.reset();
    device_->uploadPreviewData(nullptr);
    return false;
}

// The reference points into the record held by uploaded_, or to shared defaults when there is
// none. Fetch it again after reportError, whose recovery empties uploaded_.
const KernelSettingsData& DeviceRenderThread::kernelSettings() const {
    static const KernelSettingsData empty;
    const KernelSettingsData* kernel = uploaded_.kernel.record.get();
    return kernel != nullptr ? *kernel : empty;
}

}  // namespace Veltra
