// The render device as the render core calls it: one GPU (or its stand-in) driven by its own render thread.
// The device layer implements it. Operations that say "render thread" are called only on the device's render
// thread after bindToRenderThread() succeeded; no render-core lock is held while any of them runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "render/device/DeviceMemoryUsage.h"
#include "render/device/RenderDeviceState.h"
#include "render/device/RenderError.h"

// Records of the render core and the shader system that device operations take; each comes with its issue.
class KernelSettingsData;
class RenderLayerSettingsData;
class RenderPassBeautyData;
class RenderPassInfoData;
class TonemapResult;
struct RenderFilmWork;
class RenderFilmResult;
struct RenderFilmData;
struct DeepBinRequest;

namespace Veltra {

class RenderTarget;
class RenderThread;
struct KernelCamera;
struct TonemapJob;
struct PickIntersection;
struct ShaderImage;
struct ImageLink;
struct ShaderNode;
struct GeometryParams;
struct EnvironmentSamplingParams;
struct DaylightModelData;
struct PreviewShaderData;

class RenderDevice {
public:
    static constexpr uint32_t kColorMatchingRows = 942;
    static constexpr uint32_t kBasisSpectrumRows = 64;

    virtual ~RenderDevice() = default;

    // True for a device that is not a local GPU of the driver; it reports compute model 0.
    virtual bool isRemote() const = 0;
    // The compute capability as 10 x major + minor (52 for 5.2); 0 for a remote device.
    virtual int32_t deviceComputeModel() const { return 0; }
    // True when a GPU program for the device's compute capability exists; fixed at construction.
    virtual bool isSupported() const = 0;
    // The device's index in the manager's list; the number in every "device %u: ..." log line.
    virtual uint32_t deviceIndex() const = 0;
    virtual std::string name() const = 0;
    // Refreshed figures.
    virtual DeviceMemoryUsage memoryUsage() = 0;
    // Bytes of the parts of memoryUsage().used.
    virtual uint64_t runtimeDataMemory() const = 0;
    virtual uint64_t filmBufferMemory() const = 0;
    virtual uint64_t geometryMemory() const = 0;
    virtual uint64_t nodeSystemDataMemory() const = 0;
    virtual uint64_t imageTextureMemory() const = 0;
    // Host memory of the device's out-of-core image textures (not part of used).
    virtual uint64_t otherMemory() const = 0;
    // The first driver error since clearErrorMessage(); empty when none.
    virtual std::string errorMessage() const = 0;
    virtual uint32_t pciBusId() const = 0;
    virtual uint32_t pciDeviceId() const = 0;

    // Creates and starts the device's only render thread; null when it cannot (a second one is refused).
    virtual RenderThread* createRenderThread(RenderTarget& target) = 0;
    // Deletes the render thread, which stops it.
    virtual void deleteRenderThread() = 0;

    // (render thread) Binds the device's context and resources to the calling thread.
    virtual bool bindToRenderThread() = 0;
    virtual void unbindFromRenderThread() = 0;
    virtual void clearErrorMessage() = 0;

    // (render thread) Spectral tables: 942 rows of 4 floats; two tables of 64 rows of 4 floats; 3 x 3 floats.
    virtual bool uploadColorMatchingTables(const float (*rows)[4]) = 0;
    virtual bool uploadRgbBasisSpectra(const float (*first)[4], const float (*second)[4]) = 0;
    virtual bool uploadXyzToRgbMatrix(const float (*rows)[3]) = 0;

    // (render thread) The camera record; with autofocus the device first picks the focus distance.
    virtual bool uploadCamera(const KernelCamera& camera, Vec2<uint32_t> resolution, bool autofocus) = 0;
    // (render thread) One kernel data texture of a texture set (0 rendering, 1 previews); size 0 releases it.
    virtual bool uploadDataTexture(uint32_t textureSet, uint32_t index, const void* data, uint64_t byteSize) = 0;
    // (render thread) The same for data that table holds and that nobody changes while the device holds table
    // too: a device that reads host memory in place keeps the table instead of a copy of it; any other copies.
    virtual bool uploadSharedDataTexture(uint32_t textureSet, uint32_t index,
                                         const RefPtr<const RefCounter>& /*table*/, const void* data,
                                         uint64_t byteSize) {
        return uploadDataTexture(textureSet, index, data, byteSize);
    }
    virtual bool uploadImages(uint32_t textureSet, const std::vector<ShaderImage>& images,
                              uint64_t bytesToKeepFree) = 0;
    // Writes the device's slot of each linked image into the first operand of its node in nodes, the render
    // thread's copy of the node table, which is uploaded next as "nodes_tex".
    virtual void buildImageTable(uint32_t textureSet, const std::vector<ShaderImage>& images,
                                 const std::vector<ImageLink>& links, std::vector<ShaderNode>& nodes) = 0;
    virtual uint32_t selectTextureMode(bool noInstanceMatrices, uint64_t elementCount) = 0;
    virtual bool uploadGeometryParams(const GeometryParams& params, uint32_t firstCount, uint32_t secondCount) = 0;
    virtual bool uploadEnvironment(const EnvironmentSamplingParams& sampling, const DaylightModelData& daylight,
                                   bool visible, bool rebuild) = 0;
    virtual bool setupFilm(const RenderFilmData& film, uint32_t secondValue, uint32_t workCount) = 0;
    // Unregisters the host memory ranges the device registered for its copies (the film buffers).
    virtual void releaseRegisteredMemory() = 0;

    // (render thread) Material and texture previews.
    virtual RenderError beginPreview() = 0;
    virtual RenderError endPreview() = 0;
    virtual bool allocatePreviewBuffer(Vec2<uint32_t> size) = 0;
    virtual void freePreviewBuffer() = 0;
    virtual void clearPreviewBuffer() = 0;
    // Null releases the preview data.
    virtual RenderError uploadPreviewData(const PreviewShaderData* data) = 0;
    virtual bool renderPreview(const PreviewShaderData& data, uint32_t passNumber, uint32_t& samplesDone) = 0;
    virtual bool tonemapPreview(uint32_t samples, TonemapResult& result) = 0;

    // (render thread) After new geometry: a device whose kernels derive tables of their own from the scene's (the
    // CPU kernels' eight-way hierarchy) derives them now, with the upload, rather than in the first render launch.
    // Nothing by default.
    virtual void prepareScene() {}

    // (render thread) Picking, deep data, the work queue, rendering and tonemapping.
    virtual bool pick(Vec2<uint32_t> pixel, std::vector<PickIntersection>& results, float rayEpsilon) = 0;
    virtual bool pickWhitePoint(Vec2<uint32_t> pixel, TonemapJob& job, const KernelSettingsData& kernel,
                                bool thinLensOnly, int32_t stereoOutput, Vec3<float>& colour) = 0;
    virtual bool createDeepBinDistribution(DeepBinRequest& request) = 0;
    virtual bool prepareWorkQueue(uint32_t count) = 0;
    // Renders one work slice into the film result.
    virtual bool render(const RenderFilmWork& work, const KernelSettingsData& kernel,
                        const RenderLayerSettingsData& renderLayer, const RenderPassBeautyData& beautyPasses,
                        const RenderPassInfoData& infoPasses, float shutterTime, float subframeStart,
                        float subframeEnd, uint32_t clayMode, int32_t shutterAlignment, bool noInstanceMatrices,
                        bool usesDirt, bool noVolumes, RenderFilmResult& result) = 0;
    virtual bool postProcessAndTonemap(TonemapJob& job, const KernelSettingsData& kernel, Vec2<uint32_t> resolution,
                                       const KernelCamera& camera, bool applyPostProcessing) = 0;

    // Written and read by the device manager under its mutex; the device never changes them.
    bool usesPriority = true;
    bool useForTonemapping = true;

    // The state of the device's combined Tausworthe generator (z1..z4); the kernel launches draw their seeds
    // from it.
    using RandomState = std::array<uint32_t, 4>;
    RandomState& randomState() { return *randomState_; }
    const RandomState& randomState() const { return *randomState_; }

    // The seeded state: s = time XOR address (low 32 bits each), z1..z4 from s by the 69069 multiplier with the
    // generator's minimums (2, 8, 16, 128) added when a word falls below them, then 10 steps.
    static RandomState seededRandomState(uint32_t time, uint64_t address);
    // One step of the generator (L'Ecuyer's LFSR113 recurrence).
    static void stepRandomState(RandomState& state);

protected:
    // Seeds from the monotonic clock and the object's address.
    RenderDevice();
    // Seeds from a given time and address (tests).
    RenderDevice(uint32_t time, uint64_t address);
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

private:
    std::unique_ptr<RandomState> randomState_;
};

}  // namespace Veltra
