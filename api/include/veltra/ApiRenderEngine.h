// The render engine as plug-ins drive it: what is rendered and with which project settings, render control and
// change levels, picking, material previews, the results with their callbacks and synchronous tonemaps, and
// the render devices with their memory figures. Every member is static; the class has no instances.
#ifndef VELTRA_API_RENDER_ENGINE_H
#define VELTRA_API_RENDER_ENGINE_H

#include <cstdint>

#include "veltra/ApiTypes.h"
#include "veltra/ImageType.h"
#include "veltra/PreviewType.h"
#include "veltra/RenderDeviceState.h"
#include "veltra/RenderPassId.h"
#include "veltra/RenderTypes.h"
#include "veltra/VectorTypes.h"

namespace Veltra {

class ApiNode;

// Sub-sampling of the render: 1 none, 2 by 2x2 pixels, 4 by 4x4 pixels.
enum SubSampleMode : uint32_t {
    SUBSAMPLE_NONE = 1,
    SUBSAMPLE_2X2 = 2,
    SUBSAMPLE_4X4 = 4,
};

enum ClayMode : uint32_t {
    CLAY_MODE_NONE = 0,
    CLAY_MODE_GREY = 1,
    CLAY_MODE_COLOR = 2,
};

enum ImageSaveType : int32_t {
    IMAGE_SAVE_TYPE_PNG8 = 0,
    IMAGE_SAVE_TYPE_PNG16 = 1,
    IMAGE_SAVE_TYPE_EXR = 2,
    IMAGE_SAVE_TYPE_EXRTONEMAPPED = 3,
    IMAGE_SAVE_TYPE_EXR16 = 4,
    IMAGE_SAVE_TYPE_EXR16TONEMAPPED = 5,
};

// One tonemapped render pass. The pixels belong to the tonemap result; a plug-in reads the fields only and
// frees images through ApiRenderEngine::freeRenderImage(s) alone.
struct ApiRenderImage {
    ImageType type;
    bool isLinear;
    Vec2<unsigned int> size;
    const void* buffer;
    RenderPassId renderPassId;  // 1000 and up: an info pass
    float imageSamplesPerPixel;
    float currentSamplesPerPixel;
    float regionSamplesPerPixel;
    float maxSamplesPerPixel;
    float samplesPerSecond;
    float renderTime;  // seconds
    uint64_t changeLevel;
    uint32_t subsampleMode;
    bool hasAlpha;
    bool premultipliedAlpha;
    bool keepEnvironment;
    void* resultReference;  // internal
};

class VELTRA_API ApiRenderEngine {
public:
    ApiRenderEngine() = delete;

    // One hit of pick (104 bytes).
    struct PickIntersection {
        ApiNode* node;      // the owner of the material pin hit; null without one
        uint32_t pinIndex;  // that pin's index among the node's pins (static first); 0 without one
        float depth;
        Vec3<float> position;
        // The render device's further pick data, handed on unchanged.
        Vec3<float> vectors[2];
        int32_t value;
        Vec3<float> moreVectors[3];
        float floats[2];
        int32_t lastValue;
    };

    enum RenderPriority : uint32_t {
        PRIORITY_LOW = 0,
        PRIORITY_MEDIUM = 1,
        PRIORITY_HIGH = 2,
        PRIORITY_COUNT = 3,  // the number of priorities, not a priority
    };

    typedef void (*Callback)(void* userData);
    typedef void (*NewImageCallback)(const ApiArray<ApiRenderImage>& images, void* userData);
    typedef void (*AsyncUpdateCallback)(uint64_t value, void* userData);

    // ---- what is rendered and the settings of the render ----
    // Only a render target node (or null, which stops rendering) is taken.
    static bool setRenderTargetNode(ApiNode* node);
    static ApiNode* getRenderTargetNode();
    static void setRenderRegion(bool active, Vec2<unsigned int> min, Vec2<unsigned int> max, unsigned featherWidth);
    static void getRenderRegion(bool& active, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                                unsigned& featherWidth);
    static void setAsyncTonemapType(TonemapType type);
    static TonemapType asyncTonemapType();
    static bool setAsyncTonemapRenderPasses(const ApiArray<RenderPassId>& passes);
    // Allocates the array; freeTonemapPasses releases it.
    static void asyncTonemapRenderPasses(ApiArray<RenderPassId>& passes);
    static void freeTonemapPasses(ApiArray<RenderPassId>& passes);
    // Kept in the current project's settings node.
    static void setSubSampleMode(SubSampleMode mode);
    static SubSampleMode getSubSampleMode();
    static void setClayMode(ClayMode mode);
    static ClayMode clayMode();
    static void setFps(float fps);
    static float fps();

    // ---- render control and change levels ----
    static void pauseRendering();
    static void continueRendering();
    static bool isRenderingPaused();
    static void restartRendering();
    static void stopRendering();
    static uint64_t getCurrentChangeLevel();
    static uint64_t getRenderImageChangeLevel();
    static uint64_t getRenderRestartedChangeLevel();

    // ---- picking and previews ----
    // Fills at most capacity entries; the result is their number.
    static unsigned pick(unsigned x, unsigned y, bool filterDuplicates, PickIntersection* intersections,
                         unsigned capacity);
    static bool pickWhitePoint(unsigned x, unsigned y, Vec3<float>& whitePoint);
    // Renders width x height pixels of 4 bytes into buffer and waits for them.
    static bool previewMaterial(const ApiNode* node, unsigned width, unsigned height, unsigned maxSamples,
                                float objectSize, PreviewType type, uint8_t* buffer);

    // ---- results, callbacks and statistics ----
    static void setOnTileBlendedCallback(Callback callback, void* userData);
    static void setOnNewStatisticsCallback(Callback callback, void* userData);
    // The images live only while the callback runs.
    static void setOnNewImageCallback(NewImageCallback callback, void* userData);
    static void setOnRenderFailureCallback(Callback callback, void* userData);
    // Stored and reported through updatesAreAsync; it is never called.
    static void setAsyncUpdateCallback(AsyncUpdateCallback callback, void* userData);
    static bool updatesAreAsync();
    static bool isImageReady();
    static void resetImageReady();
    static bool isRenderFailure();
    static void resetRenderFailure();
    // Holds the latest result until releaseRenderResult; the images point into it.
    static bool grabRenderResult(ApiArray<ApiRenderImage>& images);
    static void releaseRenderResult();
    // Images that keep their own result alive until they are freed.
    static bool synchronousTonemap(const RenderPassId* passes, uint64_t count, TonemapType type,
                                   ApiArray<ApiRenderImage>& images);
    static bool synchronousTonemapAllRenderPasses(TonemapType type, ApiArray<ApiRenderImage>& images);
    static void freeRenderImage(ApiRenderImage& image);
    static void freeRenderImages(ApiArray<ApiRenderImage>& images);
    // The statistics of the running render, and those the latest tonemap result carries.
    static void getRenderStatistics(RenderResultStatistics& statistics);
    static void getRenderResultStatistics(RenderResultStatistics& statistics);
    static const char* toString(ImageSaveType type);

    // ---- render devices ----
    static unsigned getDeviceCount();
    static int32_t getDeviceComputeModel(unsigned index);
    static const char* getDeviceName(unsigned index);
    static bool isSupportedDevice(unsigned index);
    static bool getRenderDeviceActivity(unsigned index);
    static void setRenderDeviceActivity(unsigned index, bool active);
    static bool deviceUsesPriority(unsigned index);
    static void setDeviceUsingPriority(unsigned index, bool usePriority);
    static RenderPriority renderPriority();
    static void setRenderPriority(RenderPriority priority);
    static void setUseDeviceForTonemapping(unsigned index, bool use);
    static bool isDeviceUsedForTonemapping(unsigned index);
    static RenderDeviceState renderDeviceState(unsigned index);
    static int32_t renderDeviceErrorCode(unsigned index);
    // Valid until the next call.
    static const char* renderDeviceErrorMessage(unsigned index);
    static void saveRenderDeviceConfig();
    static void getDevicePciIds(unsigned index, uint64_t& busId, uint64_t& deviceId);
    static void getDeviceMemUsageStatistics(unsigned index, uint64_t& total, uint64_t& runtimeData,
                                            uint64_t& nodeSystemData, uint64_t& filmBuffers,
                                            uint64_t& imageTextures, uint64_t& geometry, uint64_t& unavailable);
    static const char* toString(RenderPriority priority);

    // ---- memory and out-of-core textures ----
    static void getMemoryUsage(uint64_t& usedDeviceMemory, uint64_t& availableDeviceMemory,
                               uint64_t& totalDeviceMemory, uint32_t& triangles, uint32_t& displacedTriangles,
                               uint32_t& hairSegments, uint32_t& meshes, uint32_t& voxels, uint32_t& spheres);
    static void getTexturesStatistic(uint64_t& ldrRgb, uint64_t& hdrRgb, uint64_t& ldrGrey, uint64_t& hdrGrey);
    static bool outOfCoreEnabled();
    static void enableOutOfCore(uint64_t ramLimit, uint64_t gpuHeadroom);
    static void disableOutOfCore();
    static void getOutOfCoreMemoryUsage(uint64_t& used, uint64_t& ramLimit, uint64_t& residentMemory,
                                        uint64_t& freeSystemMemory, uint64_t& physicalMemory);
    static uint64_t getOutOfCoreGpuHeadroom();
};

static_assert(sizeof(ApiRenderEngine::PickIntersection) == 104);
static_assert(offsetof(ApiRenderEngine::PickIntersection, depth) == 12);

}  // namespace Veltra

#endif  // VELTRA_API_RENDER_ENGINE_H
