// The members of the exported render result statistics record.
#include <algorithm>
#include <cstring>

#include "render/RenderTypes.h"

namespace Veltra {

namespace {
// Pass ids below RENDER_PASS_INFO_OFFSET select the beauty counters and the others the info
// counters, which is how one set of getters serves both kinds. The record also holds two
// fixed-size pass lists, each with its own count, which the add and set methods keep within
// kMaxPasses.
bool isBeautyId(RenderPassId id) { return static_cast<int32_t>(id) < RENDER_PASS_INFO_OFFSET; }
}  // namespace

void RenderResultStatistics::clear() noexcept {
    // Zeroing the raw bytes requires that the record has no members with constructors or owned
    // memory; the two fields with a non-zero start value follow.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    subsampleMode = 1;
    renderState = RENDER_STATE_STOPPED;
}

uint32_t RenderResultStatistics::samplesPerPixel(RenderPassId id) const noexcept {
    return isBeautyId(id) ? beautySamplesPerPixel : infoSamplesPerPixel;
}

uint32_t RenderResultStatistics::maxSamplesPerPixel(RenderPassId id) const noexcept {
    return isBeautyId(id) ? beautyMaxSamplesPerPixel : infoMaxSamplesPerPixel;
}

double RenderResultStatistics::samplesPerSecond(RenderPassId id) const noexcept {
    return isBeautyId(id) ? beautySamplesPerSecond : infoSamplesPerSecond;
}

// 50 of 200 samples give 0.25, and 300 of 200 are capped at 1.0.
double RenderResultStatistics::progress(RenderPassId id) const noexcept {
    const uint32_t maximum = maxSamplesPerPixel(id);
    if (maximum == 0) return 0.0;
    return std::min(1.0, double(samplesPerPixel(id)) / double(maximum));
}

bool RenderResultStatistics::addTonemapPass(RenderPassId id) noexcept {
    if (tonemapPassCount >= kMaxPasses) return false;
    tonemapPasses[tonemapPassCount++] = id;
    return true;
}

bool RenderResultStatistics::addRenderPass(RenderPassId id) noexcept {
    if (renderPassCount >= kMaxPasses) return false;
    renderPasses[renderPassCount++] = id;
    return true;
}

void RenderResultStatistics::setTonemapPasses(std::span<const RenderPassId> ids) noexcept {
    // Ids beyond kMaxPasses are cut off; the slots after the count are refilled so that no old ids
    // stay behind.
    tonemapPassCount = static_cast<uint32_t>(std::min<size_t>(ids.size(), kMaxPasses));
    std::copy_n(ids.begin(), tonemapPassCount, tonemapPasses);
    std::fill(tonemapPasses + tonemapPassCount, tonemapPasses + kMaxPasses, RENDER_PASS_BEAUTY);
}

}  // namespace Veltra
