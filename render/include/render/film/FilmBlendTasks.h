// The bulk work of a film's thread as tasks of the worker pool: wiping the render region rectangle, adding a
// tile result, adding the splats of a photon-kernel result and merging a slice's deep samples. Each is made on
// the film thread's stack for one run; the items are independent so that workers never touch the same float.
#pragma once

#include <cstdint>

#include "foundation/VectorTypes.h"
#include "foundation/WorkerThreadPool.h"
#include "render/devicedata/FilmSliceLayout.h"

// Zeroes the inclusive rectangle (x0, y0) - (x1, y1) in every channel plane of a film buffer; one item per
// plane.
class RegionWipeTask : public WorkerThreadTask<unsigned int> {
public:
    RegionWipeTask(const uint32_t x0y0[2], const uint32_t x1y1[2], uint32_t channelCount, float* buffer,
                   uint32_t pitch, uint64_t planeSize);
    bool nextItem(unsigned int& item) override;
    void processItem(const unsigned int& item) override;

private:
    uint32_t width_;
    uint32_t rowCount_;
    uint32_t channelCount_;
    float* start_;
    uint32_t pitch_;
    uint64_t planeSize_;
    uint32_t counter_ = 0;
};

// Adds a tile result (channelCount planes of tile.pixelCount floats, rows of tile.pitch floats) to the tile's
// pixels of a film buffer, four floats at a time. With subsampling only every second or fourth row is added.
// Each row adds only the tile's own width (clipped to the film), so a tile at an x offset that is not a
// multiple of 4 writes nothing into its neighbours, the next row or past the buffer. Items are bands of rows
// of one plane, so that small channel counts still use every worker.
class SptBlendTask : public WorkerThreadTask<unsigned int> {
public:
    static constexpr uint32_t kBandRows = 32;  // a multiple of every subsample mode

    SptBlendTask(const float* source, const FilmTileGeometry& tile, uint32_t channelCount, uint32_t subsampleMode,
                 float* film, uint32_t filmPitch, uint32_t filmHeight);
    bool nextItem(unsigned int& item) override;
    void processItem(const unsigned int& item) override;

private:
    const float* source_;
    uint32_t sourcePitch_;
    uint64_t sourcePlaneSize_;
    float* target_;
    uint32_t targetPitch_;
    uint64_t targetPlaneSize_;
    uint32_t width_;
    uint32_t rows_;
    uint32_t step_;
    uint32_t channelCount_;
    uint32_t bandsPerPlane_;
    uint32_t counter_ = 0;
};

// Adds the splats of a photon-kernel result: block 0 holds splatCount positions (x low, y high uint16), block
// c + 1 the values of channel c; one item per channel. Splats outside the film are skipped.
class MltBlendTask : public WorkerThreadTask<unsigned int> {
public:
    MltBlendTask(const float* source, uint32_t channelCount, uint32_t blockSize, uint32_t splatCount, float* film,
                 uint32_t filmPitch, uint32_t filmWidth, uint32_t filmHeight);
    bool nextItem(unsigned int& item) override;
    void processItem(const unsigned int& item) override;

private:
    const float* source_;
    uint32_t channelCount_;
    uint32_t blockSize_;
    uint32_t splatCount_;
    float* target_;
    uint32_t targetPitch_;
    uint64_t targetPlaneSize_;
    uint32_t width_;
    uint32_t height_;
    uint32_t counter_ = 0;
};

// Merges a slice's deep samples into a film's deep arrays, 8 tile rows per item. While seeding, the slice's m
// seeds of a pixel are appended behind the pixel's n seeds, at most seedsPerPixel in all (the rest dropped);
// once the bins exist, the first 5 x n values of the slice's pixel are added to the pixel's bins.
class DeepBlendTask : public WorkerThreadTask<unsigned int> {
public:
    struct Source {
        const float* values = nullptr;     // per pixel maxDepthSamples x 5
        const float* depths = nullptr;     // per pixel maxDepthSamples x 2
        const uint32_t* counts = nullptr;  // per pixel one count
        uint32_t maxDepthSamples = 0;
    };
    struct Target {
        float* values = nullptr;  // per pixel seedsPerPixel x 5
        float* depths = nullptr;  // per pixel seedsPerPixel x 2
        Veltra::Vec2<uint8_t>* counts = nullptr;
        uint32_t filmWidth = 0;
        uint32_t seedsPerPixel = 0;
    };

    // The tile is (tileX, tileY, tileWidth, tileHeight) in film pixels; the caller checked that the arrays
    // hold the tile's pixels.
    DeepBlendTask(bool binsCreated, uint32_t tileX, uint32_t tileY, uint32_t tileWidth, uint32_t tileHeight,
                  const Source& source, const Target& target);
    bool nextItem(unsigned int& item) override;
    void processItem(const unsigned int& item) override;

private:
    bool binsCreated_;
    uint32_t tileWidth_;
    uint32_t tileHeight_;
    Source source_;
    Target target_;
    uint64_t firstPixel_;
    uint32_t counter_ = 0;
};
