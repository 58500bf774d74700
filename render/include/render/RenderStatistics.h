// The render target's bookkeeping of a render in progress: the usage record, the render progress state, and
// the steps that refresh the live statistics record and the device information. The render target reads its
// films and its device list into the input records below (under its main mutex, each film under its read lock)
// and calls these functions; they touch nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/RenderTypes.h"
#include "render/device/DeviceMemoryUsage.h"
#include "render/device/RenderError.h"

namespace Veltra {

class RenderDevice;
class RenderDeviceManager;
class Statistics;

// The usage record of a render target: 88 bytes in this order.
struct RenderUsageRecord {
    uint32_t deviceCount = 0;
    uint32_t maxRenderThreads = 0;
    uint32_t failedRenderThreads = 0;
    uint8_t reserved0[8] = {};
    uint32_t filmWidth = 0;
    uint32_t filmHeight = 0;
    uint8_t reserved1[4] = {};
    uint64_t usedDeviceMemory = 0;
    uint32_t triangleCount = 0;
    uint32_t displacedTriangleCount = 0;
    uint32_t hairSegmentCount = 0;
    uint32_t voxelCount = 0;
    uint32_t sphereCount = 0;
    uint32_t meshCount = 0;
    uint32_t materialEntryCount = 0;
    uint32_t objectIndexEntryCount = 0;
    uint32_t kernelType = 0;
    uint32_t beautyMaxSamplesPerPixel = 0;
    float beautySamplesPerPixel = 0.0f;
    float renderTime = 0.0f;  // seconds

    // All 88 bytes zero.
    void clear() noexcept;
};

static_assert(sizeof(RenderUsageRecord) == 88);
static_assert(offsetof(RenderUsageRecord, filmWidth) == 20);
static_assert(offsetof(RenderUsageRecord, usedDeviceMemory) == 32);
static_assert(offsetof(RenderUsageRecord, triangleCount) == 40);
static_assert(offsetof(RenderUsageRecord, materialEntryCount) == 64);
static_assert(offsetof(RenderUsageRecord, beautySamplesPerPixel) == 80);
static_assert(offsetof(RenderUsageRecord, renderTime) == 84);

// Where a render target stands; the render threads' work hand-off reads it too.
enum RenderTargetState : int32_t {
    STATE_RENDERING_FIRST_RESULT = 0,  // no image of the distributed change level yet
    STATE_RENDERING = 1,
    STATE_FINISHED = 2,
    STATE_PAUSED = 3,
};

// The values of one film (beauty or info) that the statistics and the state are made of, read through the
// film's read accessors.
struct FilmProgress {
    std::vector<RenderPassId> renderPasses;  // the passes the film renders
    uint32_t subsampleMode = 1;
    uint32_t maxDepthSamples = 0;  // 0 when the film keeps no deep samples
    uint32_t seedSamplesPerPixel = 0;
    uint32_t finishedSamplesPerPixel = 0;
    double samplesPerSecond = 0.0;
    double regionFinishedSamplesPerPixel = 0.0;
    uint32_2 regionSize{0, 0};
    bool hasRegionTiles = false;
    bool allWorkMerged = true;
};

// The inputs of RenderTarget::currentState.
struct RenderStateInputs {
    bool tonemapsBeautyOrInfoPass = false;  // a beauty or info pass is among the passes tonemapped
    uint64_t distributedChangeLevel = 0;
    uint64_t currentImageChangeLevel = 0;  // change level of the current tonemap result
    const FilmProgress* beauty = nullptr;
    const FilmProgress* info = nullptr;
    uint32_t maxSamples = 0;
    uint32_t infoMaxSamples = 0;
    bool paused = false;
};

RenderTargetState renderTargetState(const RenderStateInputs& in);

// The inputs of RenderTarget::updateStatistics.
struct RenderStatisticsInputs {
    uint64_t integrationChangeLevel = 0;  // level of the integration data; 0 clears the record
    uint32_2 filmResolution{0, 0};        // of the integration data's film data
    TonemapType tonemapType = LDR_TONEMAP;
    bool hasAlpha = false;            // kernel record
    bool keepEnvironment = false;     // kernel record
    bool premultipliedAlpha = false;  // imager record in use
    bool postProcessingPass = false;  // render pass tonemap record in use
    uint64_t distributedChangeLevel = 0;
    std::span<const RenderPassId> tonemapPassesInUse;
    FilmProgress beauty;
    FilmProgress info;
    uint32_t maxSamples = 0;
    uint32_t infoMaxSamples = 0;
    RenderTargetState state = STATE_RENDERING_FIRST_RESULT;
    double renderTime = 0.0;  // seconds, from renderTimeSeconds
};

// Seconds rendered: (total + the milliseconds since the start while the clock runs) x 0.001.
double renderTimeSeconds(uint64_t renderTimeTotalMs, bool clockRunning, uint64_t renderTimeStartMs,
                         uint64_t nowMs);

// Refreshes the live record from the inputs and copies the beauty maximum, the beauty samples per pixel and
// the render time into the usage record. The caller then posts the new-statistics event.
void updateRenderStatistics(const RenderStatisticsInputs& in, RenderResultStatistics& statistics,
                            RenderUsageRecord& usage);

// One registered render thread as the device information sees it.
struct RenderThreadDevice {
    RenderDevice* device = nullptr;
    RenderError errorCode = RENDER_ERROR_NONE;
};

// The device part of RenderTarget::updateDeviceInfo: device count from the manager (0 without one), the largest
// number of render threads seen, the failed ones, and the aggregate memory of the threads' devices.
void updateDeviceInfo(const RenderDeviceManager* manager, std::span<const RenderThreadDevice> threads,
                      RenderUsageRecord& usage, DeviceMemoryUsage& aggregate);

// Hands the usage record to the statistics collector and zeroes it when the render counts as used: beauty
// samples per pixel above 0 and a render time of at least 30 s or at least 1000 samples per pixel. True when it
// was handed on.
bool reportRenderUsage(RenderUsageRecord& usage, Statistics& statistics);

}  // namespace Veltra
