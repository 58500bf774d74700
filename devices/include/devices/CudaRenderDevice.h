// The render device for one CUDA GPU: the render core's RenderDevice over the driver wrapper of that GPU.
// Its life: found by enumerateCudaRenderDevices, constructed with the GPU program for its compute capability,
// given one render thread by the device manager, bound to that thread (context, program, module globals,
// texture references, kernels, work queue, deep data, render operations and render loops) and unbound again,
// then destroyed. Everything on the GPU exists only while the device is bound. The lifecycle is in
// CudaRenderDeviceLifecycle.cpp; the render-thread operations are carried out by the device's
// CudaRenderOperations and CudaRenderSequences, to which CudaRenderDeviceOperations.cpp forwards them.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/CudaDevice.h"
#include "devices/CudaKernelTable.h"
#include "devices/CudaModuleGlobals.h"
#include "devices/CudaProgramImages.h"
#include "devices/CudaRecords.h"
#include "devices/CudaRenderOperations.h"
#include "devices/CudaRenderSequences.h"
#include "devices/CudaTextureContexts.h"
#include "devices/CudaWorkQueue.h"
#include "devices/DeviceDeepImageData.h"
#include "devices/DevicePriority.h"
#include "devices/PriorityInheritanceMutex.h"
#include "render/device/RenderDevice.h"

namespace Veltra {

// The log flag "cuda": the life of the CUDA render devices (construction, threads, binding).
extern int cudaDeviceLog;

class CudaRenderDevice;

// A new device for every ordinal of the driver (the caller owns them), in driver order; empty while the driver
// cannot be initialised (the next call tries again). The ordinal list is read once, under a process mutex.
std::vector<std::unique_ptr<CudaRenderDevice>> enumerateCudaRenderDevices();
// Forgets the ordinal list, so that the next enumeration initialises the driver again (tests).
void resetCudaRenderDeviceEnumerationForTesting();

// The image texture references of the four image kinds for a compute model (major x 10 + minor).
std::array<uint32_t, 4> imageReferenceCounts(int32_t computeModel);

class CudaRenderDevice : public RenderDevice, public CudaDevice {
public:
    // The six memory counters, in the order of the memory statistics.
    struct MemoryCounters {
        uint64_t runtimeData = 0;
        uint64_t filmBuffer = 0;
        uint64_t geometry = 0;
        uint64_t nodeSystemData = 0;
        uint64_t imageTextures = 0;
        uint64_t outOfCoreImages = 0;
    };

    CudaRenderDevice(int32_t ordinal, uint32_t index);
    ~CudaRenderDevice() override;

    // ---- identity and statistics (no lock) ----
    // The memory figures are recounted on the render thread whenever it asks after memory changed (the render
    // target asks on every thread registration); other threads get what the last count published.
    bool isRemote() const override { return false; }
    bool isSupported() const override { return program != nullptr; }
    uint32_t deviceIndex() const override { return index; }
    std::string name() const override { return CudaDevice::name; }
    int32_t deviceComputeModel() const override { return CudaDevice::computeModel; }
    DeviceMemoryUsage memoryUsage() override;
    uint64_t runtimeDataMemory() const override { return refreshedCounters().runtimeData; }
    uint64_t filmBufferMemory() const override { return refreshedCounters().filmBuffer; }
    uint64_t geometryMemory() const override { return refreshedCounters().geometry; }
    uint64_t nodeSystemDataMemory() const override { return refreshedCounters().nodeSystemData; }
    uint64_t imageTextureMemory() const override { return refreshedCounters().imageTextures; }
    uint64_t otherMemory() const override { return refreshedCounters().outOfCoreImages; }
    std::string errorMessage() const override { return CudaDevice::errorMessage(); }
    void clearErrorMessage() override { CudaDevice::clearErrorMessage(); }
    uint32_t pciBusId() const override { return static_cast<uint32_t>(CudaDevice::pciBusId); }
    uint32_t pciDeviceId() const override { return static_cast<uint32_t>(CudaDevice::pciDeviceId); }

    // ---- the render thread and binding ----
    RenderThread* createRenderThread(RenderTarget& target) override;
    void deleteRenderThread() override;
    bool bindToRenderThread() override;
    void unbindFromRenderThread() override;
    RenderThread* currentRenderThread() const { return renderThread_.load(); }
    bool isBound() const { return context != nullptr; }
    // The render priority the device's render loops follow (the device manager's copy for this device); null:
    // the loops never pause. Read when the device binds.
    void setPriority(const DevicePriority* priority) { priority_.store(priority); }
    const DevicePriority* priority() const { return priority_.load(); }

    // ---- uploads (render thread) ----
    bool uploadColorMatchingTables(const float (*rows)[4]) override;
    bool uploadRgbBasisSpectra(const float (*first)[4], const float (*second)[4]) override;
    bool uploadXyzToRgbMatrix(const float (*rows)[3]) override;
    bool uploadCamera(const KernelCamera& camera, Vec2<uint32_t> resolution, bool autofocus) override;
    bool uploadDataTexture(uint32_t textureSet, uint32_t index, const void* data, uint64_t byteSize) override;
    bool uploadSharedDataTexture(uint32_t textureSet, uint32_t index, const RefPtr<const RefCounter>& table,
                                 const void* data, uint64_t byteSize) override;
    bool uploadImages(uint32_t textureSet, const std::vector<ShaderImage>& images, uint64_t bytesToKeepFree) override;
    void buildImageTable(uint32_t textureSet, const std::vector<ShaderImage>& images,
                         const std::vector<ImageLink>& links, std::vector<ShaderNode>& nodes) override;
    uint32_t selectTextureMode(bool noInstanceMatrices, uint64_t elementCount) override;
    bool uploadGeometryParams(const GeometryParams& params, uint32_t firstCount, uint32_t secondCount) override;
    bool uploadEnvironment(const EnvironmentSamplingParams& sampling, const DaylightModelData& daylight,
                           bool visible, bool rebuild) override;
    bool setupFilm(const RenderFilmData& film, uint32_t secondValue, uint32_t workCount) override;
    void releaseRegisteredMemory() override;

    // ---- previews (render thread) ----
    RenderError beginPreview() override;
    RenderError endPreview() override;
    bool allocatePreviewBuffer(Vec2<uint32_t> size) override;
    void freePreviewBuffer() override;
    void clearPreviewBuffer() override;
    RenderError uploadPreviewData(const PreviewShaderData* data) override;
    bool renderPreview(const PreviewShaderData& data, uint32_t passNumber, uint32_t& samplesDone) override;
    bool tonemapPreview(uint32_t samples, TonemapResult& result) override;

    // ---- picks, deep data, work queue, rendering and tonemapping (render thread) ----
    void prepareScene() override;
    bool pick(Vec2<uint32_t> pixel, std::vector<PickIntersection>& results, float rayEpsilon) override;
    bool pickWhitePoint(Vec2<uint32_t> pixel, TonemapJob& job, const KernelSettingsData& kernel, bool thinLensOnly,
                        int32_t stereoOutput, Vec3<float>& colour) override;
    bool createDeepBinDistribution(DeepBinRequest& request) override;
    bool prepareWorkQueue(uint32_t count) override;
    bool render(const RenderFilmWork& work, const KernelSettingsData& kernel, const RenderLayerSettingsData& renderLayer,
                const RenderPassBeautyData& beautyPasses, const RenderPassInfoData& infoPasses, float shutterTime,
                float subframeStart, float subframeEnd, uint32_t clayMode, int32_t shutterAlignment,
                bool noInstanceMatrices, bool usesDirt, bool noVolumes, RenderFilmResult& result) override;
    bool postProcessAndTonemap(TonemapJob& job, const KernelSettingsData& kernel, Vec2<uint32_t> resolution,
                               const KernelCamera& camera, bool applyPostProcessing) override;

    // ---- state ----
    // The chosen GPU program image; null makes the device unsupported.
    const void* program = nullptr;
    CudaProgram programKind = CUDA_PROGRAM_NONE;
    CudaModuleGlobals globals;
    // The 34 data texture slots, the four image reference lists and the image map, per texture context.
    CudaTextureContexts textures;
    std::unique_ptr<CudaWorkQueue> workQueue;
    std::unique_ptr<DeviceDeepImageData> deepData;
    std::unique_ptr<CudaKernelTable> kernelTable;
    // While bound: the uploads, rendering, previews, picks and tonemapping with the buffers they keep (film,
    // post-processing, pick, white point, scratch, preview, tonemap staging, film pins, registered host
    // memory), and the render loops they hand slices to.
    std::unique_ptr<CudaRenderOperations> operations;
    std::unique_ptr<CudaRenderSequences> sequences;
    // The render thread's record: total at construction, texture counts kept by the uploads. memoryUsage()
    // adds used and available.
    DeviceMemoryUsage memoryUsageRecord;

    // The counters as the last refresh left them.
    MemoryCounters memoryCounters() const;
    // The bytes of one data texture slot over both texture contexts.
    uint64_t dataTextureSlotBytes(uint32_t slot) const;

private:
    // Recomputes the counters on the thread that owns the device's memory (the bound render thread, or any
    // thread while the device is unbound) when memory changed since the last run; other threads get the
    // figures of the last run.
    MemoryCounters refreshedCounters() const;
    MemoryCounters computeCounters() const;
    bool ownsDeviceMemory() const;
    // Binding steps 4 and 5; false at the first failing step of 4.
    bool bindResources();
    void releaseResources();
    // The operations of the bound device; null (with an error line naming the operation) while unbound.
    CudaRenderOperations* boundOperations(const char* operation);

    PriorityInheritanceMutex mutex_;
    std::atomic<RenderThread*> renderThread_{nullptr};
    std::atomic<const DevicePriority*> priority_{nullptr};
    // The thread the context is current on while bound.
    std::atomic<std::thread::id> boundThread_{};
    mutable std::mutex countersMutex_;
    mutable MemoryCounters counters_;
    // What the last refresh published for other threads.
    mutable DeviceMemoryUsage publishedUsage_;
};

}  // namespace Veltra
