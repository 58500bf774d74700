// The plain blend of a tile result into the film buffer.
#include "render/film/FilmBlend.h"

#include <algorithm>

// Adds the planar channels of a tile onto the film buffer, cut off at the film's right and lower
// edges. With subsampling only every step-th row is added, though over its full width. A missing
// source or target buffer leaves everything untouched.
void blendTileResult(const float* source, const FilmTileGeometry& tile, uint32_t channelCount,
                     uint32_t subsampleMode, const FilmBlendTarget& target) {
    if (!source || !target.buffer) return;
    const uint32_t step = std::max(1u, subsampleMode);
    const uint64_t targetPlane = uint64_t(target.pitch) * target.height;
    // With pitch 100, offset 90 and a 32 wide tile, 10 columns remain. An offset at or past the
    // pitch gives 0 instead of wrapping around in the unsigned subtraction.
    const uint32_t width = std::min(tile.size[0], target.pitch > tile.offset[0] ? target.pitch - tile.offset[0] : 0);
    const uint32_t rows = std::min(tile.size[1], target.height > tile.offset[1] ? target.height - tile.offset[1] : 0);
    for (uint32_t c = 0; c < channelCount; ++c) {
        const float* sourcePlane = source + uint64_t(c) * tile.pixelCount;
        float* targetOrigin = target.buffer + uint64_t(c) * targetPlane + uint64_t(tile.offset[1]) * target.pitch +
                              tile.offset[0];
        for (uint32_t row = 0; row < rows; row += step) {
            const float* s = sourcePlane + uint64_t(row) * tile.pitch;
            float* t = targetOrigin + uint64_t(row) * target.pitch;
            for (uint32_t x = 0; x < width; ++x) t[x] += s[x];
        }
    }
}
