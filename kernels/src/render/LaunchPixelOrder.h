// The order in which a camera launch's threads cover the pixels of its slice: squares of 16 x 16 pixels, each
// in Morton order, the squares row by row within bands of 16 rows. The pixels a worker renders one after
// another (a run of consecutive threads) are then neighbours in both directions: their camera rays walk the
// same nodes while those are still in the core's caches, and the sampler's per-pixel cache keeps more of its
// pixel digits (Morton order changes the higher digits of the pixel code least often). Where the slice's
// width or height is not a multiple of 16, the last band and the last square of each band are narrower and
// are covered row by row. Which thread renders a pixel does not change what the pixel gets.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline constexpr uint32_t kLaunchSquareSide = 16;

// The even bits of v packed together (the x of a Morton code; the y from v >> 1).
constexpr uint32_t mortonAxis(uint32_t v) {
    v &= 0x55555555u;
    v = (v | (v >> 1)) & 0x33333333u;
    v = (v | (v >> 2)) & 0x0F0F0F0Fu;
    v = (v | (v >> 4)) & 0x00FF00FFu;
    v = (v | (v >> 8)) & 0x0000FFFFu;
    return v;
}

struct LaunchPixel {
    uint32_t x = 0, y = 0;
};

// The pixel of launch thread `index` (below width x height) in a slice of width x height pixels; every pixel
// belongs to exactly one index.
constexpr LaunchPixel launchPixelAt(uint64_t index, uint32_t width, uint32_t height) {
    constexpr uint32_t side = kLaunchSquareSide;
    const uint64_t bandPixels = uint64_t(side) * width;
    const uint32_t band = uint32_t(index / bandPixels);
    const uint64_t inBand = index - band * bandPixels;
    const uint32_t bandHeight = std::min(side, height - band * side);
    const uint64_t squarePixels = uint64_t(side) * bandHeight;
    const uint32_t square = uint32_t(inBand / squarePixels);
    const uint32_t inSquare = uint32_t(inBand - square * squarePixels);
    const uint32_t squareWidth = std::min(side, width - square * side);
    LaunchPixel p;
    if (squareWidth == side && bandHeight == side) {
        p.x = mortonAxis(inSquare);
        p.y = mortonAxis(inSquare >> 1);
    } else {
        p.y = inSquare / squareWidth;
        p.x = inSquare - p.y * squareWidth;
    }
    p.x += square * side;
    p.y += band * side;
    return p;
}

}  // namespace Veltra::kernels
