// Choosing the tile of the next work slice and booking slices that come back.
#include "render/film/FilmTileScheduler.h"

#include <algorithm>

void FilmTileScheduler::configure(const uint32_t regionSize[2], const uint32_t regionOffset[2],
                                  uint32_t channelCount, bool pmc) {
    activeTiles_.clear();
    channelCount_ = channelCount;
    pmc_ = pmc;
    buildFilmTiles(regionSize, regionOffset, channelCount, pmc, 0, tiles_, nominalTileSize_);
    ++resetGeneration_;
    rebuildActiveTiles();
}

void FilmTileScheduler::reset() {
    activeTiles_.clear();
    for (FilmTile& tile : tiles_) {
        tile.finishedSamples = 0;
        tile.assignedSamples = 0;
        tile.assignedSamplesPerPixel = 0;
        tile.indices.clear();
    }
    ++resetGeneration_;
    rebuildActiveTiles();
}

void FilmTileScheduler::rebuildActiveTiles() {
    activeTiles_.clear();
    for (FilmTile& tile : tiles_) activeTiles_.insert(&tile);
}

void FilmTileScheduler::setAssignedSamples(FilmTile& tile, uint64_t samples) {
    activeTiles_.erase(&tile);
    tile.setLoadedSamples(samples);
    activeTiles_.insert(&tile);
}

RefPtr<RenderFilmWork> FilmTileScheduler::takeWork(uint32_t maxSamplesPerPixel, uint32_t samplesPerSlice,
                                                   bool inOrder) {
    if (tiles_.empty()) return nullptr;
    samplesPerSlice = std::clamp<uint32_t>(samplesPerSlice, 1, RenderFilmWorkBase::kMaxSampleIndices);
    RefPtr<RenderFilmWork> work = makeRef<RenderFilmWork>();
    FilmTile* tile = nullptr;
    if (pmc_) {
        tile = &tiles_.front();
        const uint64_t area = tile->area();
        const uint64_t goal = uint64_t(maxSamplesPerPixel) * area;
        if (area == 0 || tile->assignedSamples >= goal) return nullptr;
        work->sampleCount = uint32_t(std::min<uint64_t>(samplesPerSlice * std::min(area, kPmcBlockSamples),
                                                        goal - tile->assignedSamples));
        work->sampleIndices[0] = tile->indices.allocateOne();
    } else {
        uint32_t highest = 0;
        for (const FilmTile& t : tiles_) highest = std::max(highest, t.assignedSamplesPerPixel);
        const uint32_t limit = std::max(maxSamplesPerPixel, highest);
        if (inOrder) {
            for (FilmTile& t : tiles_) {
                if (t.assignedSamplesPerPixel < limit) {
                    tile = &t;
                    break;
                }
            }
        } else if (!activeTiles_.empty() && (*activeTiles_.begin())->assignedSamplesPerPixel < limit) {
            tile = *activeTiles_.begin();
        }
        if (tile == nullptr || tile->area() == 0) return nullptr;
        const uint32_t spp = std::min(limit - tile->assignedSamplesPerPixel, samplesPerSlice);
        work->sampleCount = uint32_t(spp * tile->area());
        tile->indices.allocate(spp, work->sampleIndices);
    }
    work->infoWork = false;
    work->resetGeneration = resetGeneration_;
    work->tile = *tile;
    work->tileRecord = tile;
    setAssignedSamples(*tile, tile->assignedSamples + work->sampleCount);
    return work;
}

bool FilmTileScheduler::isCurrent(const RenderFilmWork& work) const {
    return work.resetGeneration == resetGeneration_ && work.tileRecord != nullptr && work.tile.generation == 0;
}

bool FilmTileScheduler::returnWork(const RenderFilmWork& work, uint32_t resultSamples) {
    if (work.resetGeneration != resetGeneration_) return false;
    const bool current = isCurrent(work);
    if (resultSamples > 0) {
        if (current && resultSamples != work.sampleCount) {
            FilmTile& tile = *work.tileRecord;
            setAssignedSamples(tile, tile.assignedSamples + resultSamples - work.sampleCount);
        }
        return true;
    }
    if (current) {
        FilmTile& tile = *work.tileRecord;
        if (!tile.indices.sequential()) {
            const uint64_t area = tile.area();
            const uint32_t count = uint32_t(std::min<uint64_t>(area ? work.sampleCount / area : 0,
                                                               RenderFilmWorkBase::kMaxSampleIndices));
            tile.indices.finish(count, work.sampleIndices, false);
        }
        setAssignedSamples(tile, tile.assignedSamples - std::min<uint64_t>(tile.assignedSamples, work.sampleCount));
    }
    return false;
}

void FilmTileScheduler::finishMerged(const RenderFilmWork& work, uint32_t mergedSamples) {
    if (!isCurrent(work)) return;
    FilmTile& tile = *work.tileRecord;
    tile.finishedSamples += mergedSamples;
    if (!tile.indices.sequential()) {
        const uint64_t area = tile.area();
        const uint32_t count = uint32_t(
            std::min<uint64_t>(area ? work.sampleCount / area : 0, RenderFilmWorkBase::kMaxSampleIndices));
        tile.indices.finish(count, work.sampleIndices, true);
    }
}
