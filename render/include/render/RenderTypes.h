// Value types shared by the render core and its consumers: the tonemap types and the exported statistics
// record of a render result, whose byte layout plug-ins, the exported API and scripting read directly.
// Classic guard, not #pragma once: the exported API's public tree holds a copy of this file, and a source
// that sees both the copy and this file must define its types once.
#ifndef VELTRA_RENDER_RENDER_TYPES_H
#define VELTRA_RENDER_RENDER_TYPES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "foundation/VectorTypes.h"
#include "render/passes/RenderPassId.h"

namespace Veltra {

using uint32_2 = Vec2<uint32_t>;

enum TonemapType : int32_t {
    LDR_TONEMAP = 0,
    HDR_TONEMAP = 1,
    HDR_TONEMAP_LINEAR = 2,
};

// The state of a render as the statistics report it.
enum RenderState : uint32_t {
    RENDER_STATE_STOPPED = 0,
    RENDER_STATE_RENDERING = 1,
    RENDER_STATE_PAUSING = 2,
    RENDER_STATE_PAUSED = 3,
    RENDER_STATE_FINISHED = 4,
};

// The statistics of one render result: 624 bytes, little-endian, fixed layout. A default-constructed record is
// a cleared one. Ids below RENDER_PASS_INFO_OFFSET select the beauty figures, the others the info figures.
struct RenderResultStatistics {
    static constexpr uint32_t kMaxPasses = 64;

    uint32_2 size{0, 0};
    uint32_t subsampleMode = 1;  // 1 none, 2 for 2x2, 4 for 4x4
    bool isHdr = false;
    bool isLinear = false;
    bool hasAlpha = false;
    bool premultipliedAlpha = false;
    bool keepEnvironment = false;
    uint8_t reserved0[7] = {};
    uint64_t changeLevel = 0;
    // Maximum depth samples per pixel of the beauty film (1 to 32), 0 when it keeps no deep samples.
    uint8_t deepImage = 0;
    uint8_t reserved1[3] = {};
    // Samples per pixel after which the beauty film lays out its deep bins.
    uint32_t deepSeedSamples = 0;
    uint32_t tonemapPassCount = 0;
    RenderPassId tonemapPasses[kMaxPasses] = {};
    uint32_t renderPassCount = 0;
    RenderPassId renderPasses[kMaxPasses] = {};
    uint32_t beautySamplesPerPixel = 0;
    uint32_t beautyMaxSamplesPerPixel = 0;
    double beautySamplesPerSecond = 0.0;
    double regionSamplesPerPixel = 0.0;
    uint32_t infoSamplesPerPixel = 0;
    uint32_t infoMaxSamplesPerPixel = 0;
    double infoSamplesPerSecond = 0.0;
    uint32_t renderState = RENDER_STATE_STOPPED;
    uint8_t reserved2[4] = {};
    double renderTime = 0.0;           // seconds
    double estimatedRenderTime = 0.0;  // seconds, total

    // The members are defined here: a plug-in that includes this record calls no code of the program.

    // All bytes zero, then subsampleMode 1 and renderState STOPPED.
    void clear() noexcept {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        subsampleMode = 1;
        renderState = RENDER_STATE_STOPPED;
    }

    uint32_t samplesPerPixel(RenderPassId id) const noexcept {
        return static_cast<int32_t>(id) < RENDER_PASS_INFO_OFFSET ? beautySamplesPerPixel : infoSamplesPerPixel;
    }
    uint32_t maxSamplesPerPixel(RenderPassId id) const noexcept {
        return static_cast<int32_t>(id) < RENDER_PASS_INFO_OFFSET ? beautyMaxSamplesPerPixel : infoMaxSamplesPerPixel;
    }
    double samplesPerSecond(RenderPassId id) const noexcept {
        return static_cast<int32_t>(id) < RENDER_PASS_INFO_OFFSET ? beautySamplesPerSecond : infoSamplesPerSecond;
    }
    // Samples per pixel / maximum, at most 1; 0 when the maximum is 0.
    double progress(RenderPassId id) const noexcept {
        const uint32_t maximum = maxSamplesPerPixel(id);
        if (maximum == 0) return 0.0;
        return std::min(1.0, double(samplesPerPixel(id)) / double(maximum));
    }
    double beautyProgress() const noexcept { return progress(RENDER_PASS_BEAUTY); }
    double infoProgress() const noexcept { return progress(RENDER_PASS_INFO_OFFSET); }
    bool started(RenderPassId id) const noexcept { return samplesPerPixel(id) != 0; }
    // Also true when the maximum is 0.
    bool finished(RenderPassId id) const noexcept { return samplesPerPixel(id) >= maxSamplesPerPixel(id); }

    std::span<const RenderPassId> tonemapPassList() const noexcept { return {tonemapPasses, tonemapPassCount}; }
    std::span<const RenderPassId> renderPassList() const noexcept { return {renderPasses, renderPassCount}; }
    // Append one id; false (nothing changed) when the list already holds kMaxPasses entries.
    bool addTonemapPass(RenderPassId id) noexcept {
        if (tonemapPassCount >= kMaxPasses) return false;
        tonemapPasses[tonemapPassCount++] = id;
        return true;
    }
    bool addRenderPass(RenderPassId id) noexcept {
        if (renderPassCount >= kMaxPasses) return false;
        renderPasses[renderPassCount++] = id;
        return true;
    }
    // Replace the tonemap list; ids beyond kMaxPasses are dropped.
    void setTonemapPasses(std::span<const RenderPassId> ids) noexcept {
        tonemapPassCount = static_cast<uint32_t>(std::min<size_t>(ids.size(), kMaxPasses));
        std::copy_n(ids.begin(), tonemapPassCount, tonemapPasses);
        std::fill(tonemapPasses + tonemapPassCount, tonemapPasses + kMaxPasses, RENDER_PASS_BEAUTY);
    }
};

static_assert(sizeof(RenderResultStatistics) == 624);
static_assert(offsetof(RenderResultStatistics, subsampleMode) == 8);
static_assert(offsetof(RenderResultStatistics, isHdr) == 12);
static_assert(offsetof(RenderResultStatistics, keepEnvironment) == 16);
static_assert(offsetof(RenderResultStatistics, changeLevel) == 24);
static_assert(offsetof(RenderResultStatistics, deepImage) == 32);
static_assert(offsetof(RenderResultStatistics, deepSeedSamples) == 36);
static_assert(offsetof(RenderResultStatistics, tonemapPassCount) == 40);
static_assert(offsetof(RenderResultStatistics, tonemapPasses) == 44);
static_assert(offsetof(RenderResultStatistics, renderPassCount) == 300);
static_assert(offsetof(RenderResultStatistics, renderPasses) == 304);
static_assert(offsetof(RenderResultStatistics, beautySamplesPerPixel) == 560);
static_assert(offsetof(RenderResultStatistics, beautyMaxSamplesPerPixel) == 564);
static_assert(offsetof(RenderResultStatistics, beautySamplesPerSecond) == 568);
static_assert(offsetof(RenderResultStatistics, regionSamplesPerPixel) == 576);
static_assert(offsetof(RenderResultStatistics, infoSamplesPerPixel) == 584);
static_assert(offsetof(RenderResultStatistics, infoMaxSamplesPerPixel) == 588);
static_assert(offsetof(RenderResultStatistics, infoSamplesPerSecond) == 592);
static_assert(offsetof(RenderResultStatistics, renderState) == 600);
static_assert(offsetof(RenderResultStatistics, renderTime) == 608);
static_assert(offsetof(RenderResultStatistics, estimatedRenderTime) == 616);

}  // namespace Veltra

#endif  // VELTRA_RENDER_RENDER_TYPES_H
