// A work slice as the kernels read it (752 bytes): the film and tile it belongs to, the rectangle to render,
// the samples and their sample indices, and the random values of the film.
#pragma once

#include <cstddef>
#include <cstdint>

// The part of a tile that every slice carries (40 bytes).
struct FilmTileGeometry {
    uint32_t offset[2] = {0, 0};  // top-left pixel in the film
    uint32_t size[2] = {0, 0};    // width, height
    uint32_t pitch = 0;           // (width + 3) & ~3
    uint32_t pixelCount = 0;      // pitch * height
    uint64_t byteSize = 0;        // pixelCount * channelCount * 4
    uint64_t generation = 0;      // 0 for a full-film tile, else the region generation
};
static_assert(sizeof(FilmTileGeometry) == 40);

// The kernel's slice record.
struct RenderFilmWorkBase {
    static constexpr uint32_t kMaxSampleIndices = 64;
    static constexpr uint32_t kRandomValueCount = 100;

    bool infoWork = false;
    uint32_t kernelChannelFlags = 0;
    uint32_t resetGeneration = 0;
    FilmTileGeometry tile;
    uint32_t regionMin[2] = {0, 0};  // inclusive
    uint32_t regionMax[2] = {0, 0};  // inclusive
    uint32_t feather = 0;
    uint32_t subsampleMode = 0;
    uint32_t sampleCount = 0;  // all pixels together
    uint32_t sampleIndices[kMaxSampleIndices] = {};
    bool noRandomValues = false;
    uint32_t randomValues[kRandomValueCount] = {};
    uint32_t maxDepthSamples = 0;
    bool accumulateDeepBins = false;
};
static_assert(sizeof(RenderFilmWorkBase) == 752);
static_assert(offsetof(RenderFilmWorkBase, tile) == 16);
static_assert(offsetof(RenderFilmWorkBase, sampleIndices) == 84);
static_assert(offsetof(RenderFilmWorkBase, randomValues) == 344);
static_assert(offsetof(RenderFilmWorkBase, accumulateDeepBins) == 748);
