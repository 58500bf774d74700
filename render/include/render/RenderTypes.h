// Value types shared by the render core and its consumers.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/VectorTypes.h"
#include "render/passes/RenderPassId.h"

namespace Veltra {

using uint32_2 = Vec2<uint32_t>;

enum TonemapType : int32_t {
    LDR_TONEMAP = 0,
    HDR_TONEMAP = 1,
    HDR_TONEMAP_LINEAR = 2,
};

// The statistics of one render result (the fields the result consumers read).
struct RenderResultStatistics {
    uint32_2 size{0, 0};
    int32_t subsampleMode = 1;  // 1 none, 2 for 2x2, 4 for 4x4
    bool isHdr = false;
    bool isLinear = false;
    bool hasAlpha = false;
    bool premultipliedAlpha = false;
    std::vector<RenderPassId> tonemapPasses;
    // Deep images: colour samples per pixel (0 when the result is not deep) and depth samples per pixel.
    uint8_t deepColorSamplesPerPixel = 0;
    uint32_t deepDepthSamplesPerPixel = 0;
    double renderTime = 0.0;
    uint32_t beautySamplesPerPixel = 0;
    uint32_t infoSamplesPerPixel = 0;
};

}  // namespace Veltra
