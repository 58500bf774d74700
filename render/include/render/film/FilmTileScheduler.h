// Hands out work slices over a film's tiles and takes them back: the least sampled tile first (ties by
// spiral order), every tile kept within one slice of the most sampled one, the sample indices of a failed
// slice handed out again, and slices from before a reset ignored. The caller holds the film's data lock.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "foundation/RefCounter.h"
#include "render/film/FilmTile.h"
#include "render/film/RenderFilmWork.h"

class FilmTileScheduler {
public:
    // Samples per pixel of a photon-kernel block.
    static constexpr uint64_t kPmcBlockSamples = 524288;

    FilmTileScheduler() = default;
    // The active set points into the tile vector: copies would point into the source.
    FilmTileScheduler(const FilmTileScheduler&) = delete;
    FilmTileScheduler& operator=(const FilmTileScheduler&) = delete;
    FilmTileScheduler(FilmTileScheduler&&) = default;
    FilmTileScheduler& operator=(FilmTileScheduler&&) = default;

    // Cuts the region into new tiles (generation 0) and raises the reset generation.
    void configure(const uint32_t regionSize[2], const uint32_t regionOffset[2], uint32_t channelCount, bool pmc);
    // Forgets every handed-out and merged sample and raises the reset generation.
    void reset();

    // A new slice of at most samplesPerSlice samples per pixel (never more than the 64 indices a slice holds)
    // toward maxSamplesPerPixel, or null when every tile has reached it. inOrder takes the first tile in
    // spiral order below the goal instead of the least sampled one.
    RefPtr<RenderFilmWork> takeWork(uint32_t maxSamplesPerPixel, uint32_t samplesPerSlice, bool inOrder);
    // Takes a slice back with the samples its result holds (0: failed). True when the result is to be
    // merged; a failed slice gives its samples and indices back, a stale one changes nothing.
    bool returnWork(const RenderFilmWork& work, uint32_t resultSamples);
    // Books a merged slice on its tile: its indices are finished and its samples counted as merged.
    void finishMerged(const RenderFilmWork& work, uint32_t mergedSamples);

    uint32_t resetGeneration() const { return resetGeneration_; }
    const std::vector<FilmTile>& tiles() const { return tiles_; }
    const uint32_t* nominalTileSize() const { return nominalTileSize_; }

private:
    struct LessSampled {
        bool operator()(const FilmTile* a, const FilmTile* b) const {
            if (a->assignedSamplesPerPixel != b->assignedSamplesPerPixel)
                return a->assignedSamplesPerPixel < b->assignedSamplesPerPixel;
            return a->index < b->index;
        }
    };
    bool isCurrent(const RenderFilmWork& work) const;
    void setAssignedSamples(FilmTile& tile, uint64_t samples);
    void rebuildActiveTiles();

    std::vector<FilmTile> tiles_;
    std::set<FilmTile*, LessSampled> activeTiles_;
    uint32_t nominalTileSize_[2] = {0, 0};
    uint32_t channelCount_ = 0;
    bool pmc_ = false;
    uint32_t resetGeneration_ = 0;
};
