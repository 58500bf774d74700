// The thread that drives one render device: it binds the device, keeps the device's copy of the scene in step
// with the render target's snapshot and loops over picks, white points, deep bins, previews, film slices and
// tonemap jobs until it is asked to exit. It is the only caller of its device's data, render, pick and tonemap
// operations and never calls the device while it holds a render-target lock. Created by the device
// (RenderDevice::createRenderThread), which starts it at once; deleting it stops it by its exit flag, a
// wake-up and a join.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_core/juce_core.h>

#include "foundation/Color.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderError.h"
#include "render/device/RenderPassInterrupt.h"
#include "render/film/RenderFilmResult.h"
#include "render/integration/IntegrationData.h"
#include "render/target/RenderThread.h"
#include "render/RenderLogFlags.h"
#include "render/kernel/KernelCamera.h"
#include "render/kernel/RenderEnvironment.h"

namespace Veltra {

class RenderTarget;
class MaterialPreviewJob;
struct TonemapJob;

class DeviceRenderThread : public juce::Thread, public RenderPassInterrupt, public RenderThread {
public:
    // The texture indices of the camera response curves in texture set 0.
    static constexpr uint32_t kResponseTextureRed = 31;
    static constexpr uint32_t kResponseTextureGreen = 32;
    static constexpr uint32_t kResponseTextureBlue = 33;
    // The camera response id meaning "no curves uploaded".
    static constexpr int32_t kNoCameraResponse = 400;
    static constexpr int kStopTimeoutMs = 20000;
    static constexpr int kIdleWaitMs = 200;

    DeviceRenderThread(const juce::String& name, RenderDevice& device, RenderTarget& renderTarget);
    // Stops the thread (exit flag, wake-up, join) and lets the result buffers go.
    ~DeviceRenderThread() override;

    // ---- the render target's view ----
    RenderDevice* device() const override { return device_; }
    int32_t errorCode() const override { return errorCode_.load(); }
    uint64_t snapshotChangeLevel() const override { return uploadedLevel_.load(); }
    void notify() override { juce::Thread::notify(); }
    void releaseRegisteredMemory() override;

    // ---- the device's view ----
    bool continuePass() override;
    // Set by the destructor before it asks the thread to exit.
    const std::atomic<bool>* stopFlag() const override { return &stopping_; }

    int32_t cameraResponseId() const { return cameraResponseId_; }
    bool isRecovering() const { return recovering_; }

protected:
    void run() override;

private:
    // The loop's steps (DeviceRenderThread.cpp).
    RenderError reportError(RenderError code);
    bool runPreviewJob();
    bool exitRequested() { return threadShouldExit(); }

    // Requests and work (DeviceRenderThreadWork.cpp).
    void servePickRequests();
    void serveDeepBinRequest();
    bool renderWorkSlice();
    bool tonemapPasses();
    // Uploads the job's camera response when it differs from the one uploaded; false when an upload failed.
    bool uploadCameraResponse(const TonemapJob& job);
    void swapFilmResults();
    bool applyPostProcessing(const TonemapJob& job) const;

    // The device's copy of the scene (DeviceDataUpdate.cpp). Binds the device and uploads what never changes.
    RenderError prepareDevice();
    // Brings the device up to a newer snapshot, part by part; reports through reportError.
    void updateDeviceData();
    // Each part upload answers true when nothing was newer or every upload of the part succeeded; a part's
    // stamps in uploaded_ move only with its successful uploads.
    void updateRenderPasses(const IntegrationData& snapshot);
    bool uploadGeometry(const IntegrationData& snapshot, bool& geometryChanged);
    bool uploadDisplacement(const IntegrationData& snapshot);
    bool uploadObjectLayers(const IntegrationData& snapshot);
    bool setupFilm(const IntegrationData& snapshot, bool& filmChanged);
    bool uploadShaders(const IntegrationData& snapshot);
    bool uploadEnvironment(const SharedRecordRef<EnvironmentSettingsData>& part,
                           SharedRecordRef<EnvironmentSettingsData>& held, RenderEnvironment& state, bool visible);
    bool uploadCamera(const IntegrationData& snapshot, bool filmChanged, bool geometryChanged);

    const KernelSettingsData& kernelSettings() const;

    RenderDevice* const device_;
    RenderTarget* const renderTarget_;
    std::unique_ptr<MaterialPreviewJob> previewJob_;
    IntegrationData uploaded_;
    std::atomic<uint64_t> uploadedLevel_{0};
    KernelCamera camera_;
    RenderEnvironment environment_;
    RenderEnvironment visibleEnvironment_;
    // Set when the last failed update failed for want of host memory for the film result.
    bool filmResultAllocationFailed_ = false;
    RgbColorSpace colorSpace_{6};
    int32_t clayMode_ = 0;
    float shutterTime_ = 0.0f;
    int32_t shutterAlignment_ = 0;
    float subframeStart_ = 0.0f;
    float subframeEnd_ = 1.0f;
    bool noInstanceMatrices_ = false;
    bool noVolumes_ = false;
    bool usesDirt_ = false;
    int32_t parallelSamples_ = 0;
    Vec2<uint32_t> filmResolution_{0, 0};
    int32_t cameraResponseId_ = kNoCameraResponse;
    bool neutralResponse_ = false;
    int32_t lastSliceKind_ = -1;
    int32_t lastSliceOrigin_[2] = {0, 0};
    int32_t lastSliceSize_[2] = {0, 0};
    std::atomic<int32_t> errorCode_{RENDER_ERROR_NONE};
    std::atomic<bool> stopping_{false};
    bool recovering_ = false;
    RefPtr<RenderFilmResult> filmResult_;
    RefPtr<RenderFilmResult> spareFilmResult_;
};

}  // namespace Veltra
