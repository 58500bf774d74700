// The render-thread operations of a CUDA render device: the scene data uploads (colour tables, camera, data
// textures, images, geometry, environment and film blocks), rendering, previews and picking, and the
// post-processing and tonemapping of film passes. The render device owns one, beside the driver wrapper, kernel
// table, texture contexts, work queue and deep data it works on, and forwards its RenderDevice operations here.
// Every operation runs on the render thread that has the device bound; failures are logged with the device index
// and answered with false (or RenderError 5).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "devices/CudaDevice.h"
#include "devices/CudaKernelTable.h"
#include "devices/CudaModuleGlobals.h"
#include "devices/CudaRecords.h"
#include "devices/CudaTextureContexts.h"
#include "devices/CudaWorkQueue.h"
#include "devices/DeviceDeepImageData.h"
#include "devices/RenderSequenceLaunches.h"
#include "render/device/RenderError.h"
#include "render/devicedata/EnvironmentLayout.h"
#include "render/devicedata/PickLayout.h"
#include "render/devicedata/ShaderLayout.h"
#include "render/integration/ShaderImage.h"

class KernelSettingsData;
class RenderLayerSettingsData;
class RenderPassBeautyData;
class RenderPassInfoData;
class RenderFilmResult;
class TonemapResult;
class TonemapResultBuffer;
struct RenderFilmWork;
struct RenderFilmDataPod;
struct DeepBinRequest;
struct ImageSettingsPod;
struct PostProcSettingsPod;
struct RenderPassTonemapSettingsPod;
class ShaderSystemData;

namespace Veltra {

struct KernelCamera;
struct TonemapJob;
struct PreviewShaderData;

// Kernel node types that choose the render kernel.
inline constexpr int32_t kernelTypePmc = 23;
inline constexpr int32_t kernelTypeDirectLighting = 24;
inline constexpr int32_t kernelTypePathTracing = 25;
inline constexpr int32_t kernelTypeInfo = 26;
inline constexpr int32_t kernelTypeMaterialPreview = 69;
// Byte sizes of the blocks uploaded here.
inline constexpr uint32_t cameraBlockBytes = 552;
inline constexpr uint32_t geometryBlockBytes = 120;
inline constexpr uint32_t filmBlockBytes = 88;
inline constexpr uint32_t imagerBlockBytes = 216;
// Bit of an info channel flag that asks for the wireframe.
inline constexpr uint32_t wireframeFlag = 0x8000;

// The values a render slice hands to the "cuParams" fill, besides the kernel settings.
struct KernelParamsInput {
    uint32_t infoFlag = 0;  // non-zero: the info-channel kernel with this channel flag
    bool infoAsRenderPasses = false;  // an info slice: the info values come from the info pass settings
    Vec2<uint32_t> imageSize{0, 0};
    uint32_t subsampling = 1;
    uint32_t sampleCount = 0;
    // The slice's values for the kernels (their meaning is the kernels').
    uint64_t sliceValue136 = 0;
    uint32_t sliceValue152 = 0;
    uint32_t sliceValue156 = 0;
    uint64_t sliceValue160 = 0;
    uint64_t sliceValue168 = 0;
    float sliceCountSquared = 0;
    // One u32 per sample per pixel; null or empty for none (at most 64 are written).
    std::span<const uint32_t> sampleTable;
    // The 400-byte table; null writes zeros.
    const uint8_t* renderTable = nullptr;
    // The five scalar arguments of the render call.
    float shutterTime = 0, subframeStart = 0, subframeEnd = 0;
    int32_t clayMode = 0, shutterAlignment = 0;
    const RenderLayerSettingsData* renderLayer = nullptr;
    const RenderPassBeautyData* beautyPasses = nullptr;
    const RenderPassInfoData* infoPasses = nullptr;
};

// Fills the 880 bytes of a host "cuParams" block (the scratch address at 880 is left as it is).
void fillKernelParams(const KernelSettingsData& kernel, const KernelParamsInput& input, std::array<uint8_t, 888>& block);

// One film pass to tonemap: the settings it follows, the film channels in host memory (channel k at
// film + k x channelBytes), the channel numbers (main always used; the others 0 when absent) and the result buffer.
struct FilmTonemapRequest {
    // False: film ranges pinned for this request stay registered for the next ones.
    bool temporary = false;
    const ImageSettingsPod* imager = nullptr;
    const RenderPassTonemapSettingsPod* infoPasses = nullptr;
    const PostProcSettingsPod* postProcessing = nullptr;
    int32_t paddingSize = 0;
    float edgeStrength = 1.0f;
    bool swapEyes = false;
    int32_t outputKind = 0;
    uint8_t* film = nullptr;
    uint64_t channelBytes = 0;
    void* deepSamples = nullptr;
    uint64_t deepSampleBytes = 0;
    void* deepCounts = nullptr;
    uint64_t deepCountBytes = 0;
    int32_t subsampling = 1;
    uint8_t mainChannel = 0, rgbA = 0, singleA = 0, singleB = 0, rgbC = 0, rgbD = 0;
    // The render pass of the output; ids from 1000 are info passes.
    int32_t passId = 0;
    TonemapResultBuffer* output = nullptr;
};

// The request of a render target's tonemap job (its film buffer lives across requests: not temporary).
FilmTonemapRequest tonemapRequestOf(const TonemapJob& job);

class CudaRenderOperations {
public:
    // Over the device's module global table (the render device's, looked up when it binds).
    CudaRenderOperations(CudaDevice& device, CudaKernelTable& kernels, CudaTextureContexts& textures,
                         CudaWorkQueue& workQueue, DeviceDeepImageData& deep, CudaModuleGlobals& globals);
    // With a module global table of their own, which findGlobals looks up and release clears.
    CudaRenderOperations(CudaDevice& device, CudaKernelTable& kernels, CudaTextureContexts& textures,
                         CudaWorkQueue& workQueue, DeviceDeepImageData& deep);
    // Frees what release() frees.
    ~CudaRenderOperations();
    CudaRenderOperations(const CudaRenderOperations&) = delete;
    CudaRenderOperations& operator=(const CudaRenderOperations&) = delete;

    // Looks up the module globals written here; false when any is missing.
    bool findGlobals();
    // Frees every buffer of these operations (film, tonemap, preview, pick, scratch, post-processing, white
    // point) and the registered host memory, and clears the global slots when the table is their own.
    void release();

    // ---- scene data uploads ----
    bool uploadColorMatchingTables(const float (*rows)[4]);
    bool uploadRgbBasisSpectra(const float (*first)[4], const float (*second)[4]);
    bool uploadXyzToRgbMatrix(const float (*rows)[3]);
    bool uploadCamera(const uint8_t* block, Vec2<uint32_t> filmSize, bool autofocus);
    // With a table (the counted holder of data, unchanged while anyone else holds it), an integrated device maps
    // a linear slot's bytes in place of copying them.
    bool uploadDataTexture(uint32_t context, uint32_t slot, const void* data, uint64_t size,
                           const RefPtr<const RefCounter>& table = {});
    bool uploadImages(uint32_t context, const std::vector<ShaderImage>* images, uint64_t headroom);
    void buildImageTable(uint32_t context, const std::vector<ShaderImage>& images, const std::vector<ImageLink>& links,
                         std::span<ShaderNode> nodes);
    uint32_t selectTextureMode(bool noInstances, uint64_t count);
    bool uploadGeometryParams(const std::array<float, 6>& bounds, uint32_t first, uint32_t second);
    bool uploadEnvironment(const EnvironmentSamplingParams& block, const DaylightModelData& sunSky, bool visible,
                           bool uploadDistribution);
    bool setupFilm(const RenderFilmDataPod& film, uint32_t capacityA, uint32_t capacityB);
    void releaseRegisteredMemory();
    RenderError beginPreview();
    RenderError endPreview();

    // ---- rendering, previews and picking ----
    bool allocatePreviewBuffer(Vec2<uint32_t> size);
    void freePreviewBuffer();
    void clearPreviewBuffer();
    RenderError uploadPreviewData(const ShaderSystemData* data);
    // The shader snapshot of a preview job (null, or one without a snapshot, releases the preview data).
    RenderError uploadPreviewData(const PreviewShaderData* data);
    bool renderPreview(const KernelSettingsData& kernel, int32_t pass, uint32_t& samples);
    bool tonemapPreview(int32_t mode, TonemapResult& image);
    bool pick(Vec2<uint32_t> position, std::vector<PickIntersection>& hits, float value);
    // On an integrated device (the CPU's), one pick: it binds the scene, so the kernels derive their eight-way
    // hierarchy of the bound tables now. Their tables read by address (texture mode 2) get none: no launch.
    void prepareScene();
    float pickFocusDistance(Vec2<uint32_t> filmSize);
    // Readies the work queue for a PMC slice of count samples.
    bool prepareWorkQueue(uint32_t count);
    bool createDeepBinDistribution(DeepBinRequest& slice);
    bool render(const RenderFilmWork& slice, const KernelSettingsData& kernel, const RenderLayerSettingsData& layer,
                const RenderPassBeautyData& beautyPasses, const RenderPassInfoData& infoPasses, float shutterTime,
                float subframeStart, float subframeEnd, int32_t clayMode, int32_t shutterAlignment, bool evaluateDirt,
                bool noRayMarching, RenderFilmResult& result);

    // ---- post-processing and tonemapping ----
    bool postProcessAndTonemap(const FilmTonemapRequest& request, const KernelSettingsData& kernel,
                               Vec2<uint32_t> size, const KernelCamera& camera, bool runPostProcessing);
    bool pickWhitePoint(Vec2<uint32_t> position, const FilmTonemapRequest& request, const KernelSettingsData& kernel,
                        bool thinLens, int32_t stereo, Vec3<float>& colour);
    // The same for a render target's tonemap job.
    bool postProcessAndTonemap(const TonemapJob& job, const KernelSettingsData& kernel, Vec2<uint32_t> size,
                               const KernelCamera& camera, bool runPostProcessing) {
        return postProcessAndTonemap(tonemapRequestOf(job), kernel, size, camera, runPostProcessing);
    }
    bool pickWhitePoint(Vec2<uint32_t> position, const TonemapJob& job, const KernelSettingsData& kernel,
                        bool thinLens, int32_t stereo, Vec3<float>& colour) {
        return pickWhitePoint(position, tonemapRequestOf(job), kernel, thinLens, stereo, colour);
    }
    bool fillImagerParams(const FilmTonemapRequest& request, const KernelSettingsData& kernel, int32_t stereo,
                          bool thinLens, bool postProcessing, bool padding);
    bool pinFilmChannels(const FilmTonemapRequest& request, uint32_t first, uint32_t count, bool keep,
                         PinnedMemory& pinned);
    void releaseFilmPins();

    CudaDevice& device;
    CudaKernelTable& kernels;
    CudaTextureContexts& textures;
    CudaWorkQueue& workQueue;
    DeviceDeepImageData& deep;
    // The render loops the render dispatch hands slices to; set by the device once they exist.
    RenderSequenceLaunches* sequences = nullptr;
    // The render thread's interrupt, handed to the loops.
    RenderPassInterrupt* interrupt = nullptr;

    // The module globals written here.
    CudaModuleGlobals& globals;

    // Image pointer table entries of the last placement, per context.
    struct ImagePointerEntry {
        uint64_t address = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        uint8_t wrapX = 0;
        uint8_t wrapY = 0;
        uint8_t reserved[2] = {0, 0};
    };
    static_assert(sizeof(ImagePointerEntry) == 16);

    DeviceMemory filmBuffer;
    std::array<PinnedMemory, 2> tonemapBuffers;
    uint32_t tonemapRowsPerSlice = 0;
    // Host memory registered with the device for later requests, by start address.
    std::map<const void*, PinnedMemory> registeredMemory;

    Vec2<uint32_t> previewSize{0, 0};
    PitchedMemory previewBuffer;
    DeviceMemory pickBuffer;
    DeviceMemory renderScratch;

    std::array<PinnedMemory, 7> filmPins;
    DeviceMemory postProcBuffer, postProcA, postProcB, padMask, padBuffer, filterPadBuffer;
    DeviceMemory whitePointBuffer;
    std::array<uint8_t, 216> imagerBlock{};

private:
    std::unique_ptr<CudaModuleGlobals> ownGlobals_;

    enum class Placement { placed, outOfMemory, failed };
    Placement placeOnDevice(uint32_t context, ImageEntry& entry, const RefPtr<PixelBytes>& pixels,
                            std::array<uint32_t, 4>& used, std::vector<ImagePointerEntry>& table);
    Placement placeOutOfCore(uint32_t context, ImageEntry& entry, const RefPtr<PixelBytes>& pixels,
                             std::vector<ImagePointerEntry>& table);
    bool resizeMemory(DeviceMemory& memory, uint64_t size);
    bool deepTonemap(const FilmTonemapRequest& request, Vec2<uint32_t> size);
    bool freePin(PinnedMemory& pinned);
};

}  // namespace Veltra
