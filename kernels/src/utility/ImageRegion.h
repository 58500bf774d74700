// The image kernels' view of a region: half-float planes of the film's size, a region given by its first and
// last pixel (inclusive) and the 8 x 16 thread blocks of the image grid laid over it.
#pragma once

#include "utility/UtilityAccess.h"

#include <algorithm>
#include <cstdint>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct ImageRegion {
    uint32_t width = 0, height = 0;  // the plane's pixels per row and rows (the film channels' size)
    uint64_t planePixels = 0;        // halves per plane: the film's width x height
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive

    uint64_t index(uint32_t x, uint32_t y) const { return uint64_t(y) * width + x; }
};

inline constexpr uint32_t imageBlockWidth = 8, imageBlockHeight = 16;

// The region of parameters start and end (at parameter indices given) inside the film channels; false with a
// fault when it leaves them or the grid does not cover it.
inline bool readRegion(const CpuKernelLaunch& launch, const ImagerBlock& imager, size_t startIndex, size_t endIndex,
                       ImageRegion& region) {
    const PixelPair start = launch.parameterAs<PixelPair>(startIndex), end = launch.parameterAs<PixelPair>(endIndex);
    region.width = imager.channelWidth();
    region.height = imager.channelHeight();
    region.planePixels = uint64_t(imager.filmWidth) * imager.filmHeight;
    if (start.x > end.x || start.y > end.y || end.x >= region.width || end.y >= region.height) {
        launch.reportFault("a region outside the film");
        return false;
    }
    region.x0 = start.x, region.y0 = start.y, region.x1 = end.x, region.y1 = end.y;
    if (uint64_t(launch.gridDim(0)) * imageBlockWidth < uint64_t(end.x - start.x) + 1 ||
        uint64_t(launch.gridDim(1)) * imageBlockHeight < uint64_t(end.y - start.y) + 1) {
        launch.reportFault("the grid does not cover the region");
        return false;
    }
    return true;
}

// Calls row(y, xBegin, xEnd) (xEnd exclusive) for the part of each block of the range inside the region.
template <typename RowFunction>
void forEachBlockRow(const CpuKernelLaunch& launch, const CpuBlockRange& range, const ImageRegion& region,
                     RowFunction&& row) {
    for (uint64_t linear = range.begin; linear < range.end; ++linear) {
        const CpuBlockIndex block = launch.blockIndex(linear);
        const uint64_t bx = region.x0 + uint64_t(block.x) * imageBlockWidth;
        const uint64_t by = region.y0 + uint64_t(block.y) * imageBlockHeight;
        if (bx > region.x1 || by > region.y1) continue;
        const uint32_t xEnd = uint32_t(std::min<uint64_t>(bx + imageBlockWidth, uint64_t(region.x1) + 1));
        const uint32_t yEnd = uint32_t(std::min<uint64_t>(by + imageBlockHeight, uint64_t(region.y1) + 1));
        for (uint32_t y = uint32_t(by); y < yEnd; ++y) row(y, uint32_t(bx), xEnd);
    }
}

// A half-float plane of the film's size at an address (a fault and null when it is not one buffer).
inline uint16_t* halfPlane(const CpuKernelLaunch& launch, uint64_t address, const ImageRegion& region) {
    return requiredSpan<uint16_t>(launch, address, region.planePixels);
}

}  // namespace Veltra::kernels
