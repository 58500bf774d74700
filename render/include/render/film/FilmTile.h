// One tile of a film's region: its place and size, the bytes of a downloaded result, the generation it was
// cut for, its place in the grid and the spiral order, and the samples handed out and merged for it.
#pragma once

#include <cstdint>
#include <vector>

#include "render/devicedata/FilmSliceLayout.h"
#include "render/film/SampleIndexTracker.h"


struct FilmTile : FilmTileGeometry {
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t index = 0;  // position in the spiral order and in the tile vector
    uint64_t finishedSamples = 0;
    SampleIndexTracker indices;
    uint64_t assignedSamples = 0;
    uint32_t assignedSamplesPerPixel = 0;

    uint64_t area() const { return uint64_t(size[0]) * size[1]; }
    // The tile as a table: geometry blob (0, 40 bytes), column and row (1), index (2), finished samples (3)
    // and the tracker (4).
    RefPtr<BinaryTable> save() const;
    // Reads a saved tile; the handed-out samples become the finished ones. False (after "tile data size is
    // invalid" or the tracker's message) when the table is incomplete.
    bool load(const BinaryTable& table);

    // Sets the handed-out samples and the per-pixel figure (the caller keeps any ordered set in step).
    void setLoadedSamples(uint64_t samples) {
        assignedSamples = samples;
        assignedSamplesPerPixel = area() ? static_cast<uint32_t>(samples / area()) : 0;
    }
};

// Most pixels of one tile (photon-kernel tiles excepted).
inline constexpr uint64_t kMaxTilePixels = 524288;

// Cuts a region of regionSize pixels at regionOffset into tiles in spiral order from the centre, every tile
// but the last of each row and column a multiple of 4 pixels wide and high. A photon-kernel region (pmc) is
// one tile with a sequential tracker. Returns the nominal tile size in nominalSize.
void buildFilmTiles(const uint32_t regionSize[2], const uint32_t regionOffset[2], uint32_t channelCount, bool pmc,
                    uint64_t generation, std::vector<FilmTile>& tiles, uint32_t nominalSize[2]);

// The spiral index of every cell of a cols x rows grid, row by row.
std::vector<uint32_t> spiralOrder(uint32_t cols, uint32_t rows);
