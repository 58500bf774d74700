// The render target's statistics steps: the progress state, the refresh of the live statistics record, the
// device information and the usage report.
#include "render/RenderStatistics.h"

#include <algorithm>
#include <cstring>

#include "nodes/Statistics.h"
#include "render/device/RenderDeviceManager.h"

namespace Veltra {

// Derives the target's progress state from its beauty and info films, copies film progress into
// the live statistics record and keeps a usage record beside it. updateRenderStatistics takes the
// state and render time as inputs, so they have to be worked out before it. The usage record
// gathers values from the statistics and device updates until reportRenderUsage hands it on and
// clears it.
void RenderUsageRecord::clear() noexcept { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

RenderTargetState renderTargetState(const RenderStateInputs& in) {
    // A first result is pending while nothing has been distributed (level 0) or the distributed
    // image belongs to another change level, such as 4 against a current 5. This comes before the
    // pause test, so a paused target reports it too.
    if (in.tonemapsBeautyOrInfoPass &&
        (in.distributedChangeLevel == 0 || in.distributedChangeLevel != in.currentImageChangeLevel)) {
        return STATE_RENDERING_FIRST_RESULT;
    }
    const RenderTargetState running = in.paused ? STATE_PAUSED : STATE_RENDERING;
    const FilmProgress* beauty = in.beauty;
    // Reaching the sample limit is not enough: open region tiles or unmerged work keep the beauty
    // film running. A missing film or one without passes is skipped.
    if (beauty && !beauty->renderPasses.empty() &&
        (beauty->hasRegionTiles || beauty->finishedSamplesPerPixel < in.maxSamples || !beauty->allWorkMerged)) {
        return running;
    }
    const FilmProgress* info = in.info;
    if (!info || info->renderPasses.empty()) return STATE_FINISHED;
    if (info->finishedSamplesPerPixel >= in.infoMaxSamples && info->allWorkMerged) return STATE_FINISHED;
    return running;
}

double renderTimeSeconds(uint64_t renderTimeTotalMs, bool clockRunning, uint64_t renderTimeStartMs,
                         uint64_t nowMs) {
    uint64_t ms = renderTimeTotalMs;
    // The comparison keeps the unsigned subtraction from wrapping when now lies before the start.
    // A total of 1500 ms with a start at 10000 and now at 12500 gives 4.0 seconds.
    if (clockRunning && nowMs > renderTimeStartMs) ms += nowMs - renderTimeStartMs;
    return double(ms) * 0.001;
}

namespace {

// Seconds still needed by one film: remaining samples of its region over its rate.
double remainingSeconds(const FilmProgress& film, uint32_t maximum) {
    // Guards the division by the rate and the unsigned subtraction below. For a 100 x 50 region
    // with 200 of 1000 samples done at 2,000,000 samples per second, 5000 * 800 / 2,000,000 gives
    // 2 seconds.
    if (film.samplesPerSecond <= 0.0 || film.finishedSamplesPerPixel >= maximum) return 0.0;
    const double pixels = double(film.regionSize.x) * double(film.regionSize.y);
    return pixels * double(maximum - film.finishedSamplesPerPixel) / film.samplesPerSecond;
}

}  // namespace

void updateRenderStatistics(const RenderStatisticsInputs& in, RenderResultStatistics& s, RenderUsageRecord& usage) {
    // Before any integration the statistics go back to their cleared state, and the usage record
    // is left untouched.
    if (in.integrationChangeLevel == 0) {
        s.clear();
        return;
    }
    s.size = in.filmResolution;
    s.subsampleMode = in.beauty.subsampleMode;
    s.isHdr = in.tonemapType != LDR_TONEMAP;
    s.isLinear = in.tonemapType == HDR_TONEMAP_LINEAR;
    s.hasAlpha = in.hasAlpha;
    s.keepEnvironment = in.keepEnvironment;
    s.premultipliedAlpha = in.premultipliedAlpha;
    s.changeLevel = in.distributedChangeLevel;
    s.deepImage = static_cast<uint8_t>(in.beauty.maxDepthSamples);
    s.deepSeedSamples = in.beauty.seedSamplesPerPixel;

    s.setTonemapPasses(in.tonemapPassesInUse);
    // The list is rebuilt on each refresh: beauty passes, then info passes, then post-processing.
    // Passes that find it full are dropped, as the result of addRenderPass is ignored.
    s.renderPassCount = 0;
    for (RenderPassId id : in.beauty.renderPasses) s.addRenderPass(id);
    for (RenderPassId id : in.info.renderPasses) s.addRenderPass(id);
    if (in.postProcessingPass) s.addRenderPass(RENDER_PASS_POST_PROC);
    std::fill(s.renderPasses + s.renderPassCount, s.renderPasses + RenderResultStatistics::kMaxPasses,
              RENDER_PASS_BEAUTY);

    switch (in.state) {
        case STATE_FINISHED: s.renderState = RENDER_STATE_FINISHED; break;
        case STATE_PAUSED: s.renderState = RENDER_STATE_PAUSED; break;
        // STATE_RENDERING_FIRST_RESULT also ends up here.
        default: s.renderState = RENDER_STATE_RENDERING; break;
    }

    s.beautySamplesPerPixel = in.beauty.finishedSamplesPerPixel;
    s.beautyMaxSamplesPerPixel = in.maxSamples;
    s.beautySamplesPerSecond = in.beauty.samplesPerSecond;
    s.regionSamplesPerPixel = in.beauty.regionFinishedSamplesPerPixel;
    s.infoSamplesPerPixel = in.info.finishedSamplesPerPixel;
    s.infoMaxSamplesPerPixel = in.infoMaxSamples;
    s.infoSamplesPerSecond = in.info.samplesPerSecond;

    s.renderTime = in.renderTime;
    // The slower film decides the remaining time; the time already spent is added, making this an
    // estimate of the total.
    s.estimatedRenderTime =
        std::max(remainingSeconds(in.beauty, in.maxSamples), remainingSeconds(in.info, in.infoMaxSamples)) +
        s.renderTime;

    usage.beautyMaxSamplesPerPixel = in.maxSamples;
    usage.beautySamplesPerPixel = float(s.beautySamplesPerPixel);
    usage.renderTime = float(s.renderTime);
}

void updateDeviceInfo(const RenderDeviceManager* manager, std::span<const RenderThreadDevice> threads,
                      RenderUsageRecord& usage, DeviceMemoryUsage& aggregate) {
    usage.deviceCount = manager ? manager->deviceCount() : 0;
    // Keeps the peak thread count since the usage record was last cleared, whereas the failed
    // count is replaced each time.
    usage.maxRenderThreads = std::max(usage.maxRenderThreads, static_cast<uint32_t>(threads.size()));
    uint32_t failed = 0;
    std::vector<RenderDevice*> devices;
    devices.reserve(threads.size());
    for (const RenderThreadDevice& thread : threads) {
        if (thread.errorCode != RENDER_ERROR_NONE) ++failed;
        devices.push_back(thread.device);
    }
    usage.failedRenderThreads = failed;
    aggregateDeviceMemoryUsage(aggregate, devices);
    usage.usedDeviceMemory = aggregate.used;
}

bool reportRenderUsage(RenderUsageRecord& usage, Statistics& statistics) {
    // Needs some beauty samples and either 30 seconds or 1000 samples per pixel. A record that
    // falls short is kept, so it can still qualify later.
    const bool used =
        usage.beautySamplesPerPixel > 0.0f && (usage.renderTime >= 30.0f || usage.beautySamplesPerPixel >= 1000.0f);
    if (!used) return false;
    statistics.record(usage);
    usage.clear();
    return true;
}

}  // namespace Veltra
