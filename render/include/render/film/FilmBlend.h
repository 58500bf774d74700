// Adding one downloaded tile result to a film buffer, plane by plane, row by row; with subsampling only every
// second or fourth row of the result is added, to every second or fourth film row.
#pragma once

#include <cstdint>

#include "render/film/FilmTile.h"

struct FilmBlendTarget {
    float* buffer = nullptr;  // plane 0, pixel (0, 0)
    uint32_t pitch = 0;       // floats per film row
    uint32_t height = 0;      // rows per plane
};

// Adds the channelCount planes of source (tile.pixelCount floats each, rows of tile.pitch floats) to the
// tile's pixels in target. Only the tile's own width is added per row: the padding floats of a result row
// never reach the neighbouring pixels or run past the film buffer.
void blendTileResult(const float* source, const FilmTileGeometry& tile, uint32_t channelCount,
                     uint32_t subsampleMode, const FilmBlendTarget& target);
