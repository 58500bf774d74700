// Handing out and taking back a film's work slices and deep bin requests; render threads call these under
// the film's write lock alone, so they never wait for a blend.
#include "render/film/RenderFilm.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// Reserves samples for render threads and settles the reservation when a slice comes back.
// takeWork() raises a tile's assigned count at hand-out; returnWork() either queues the result for
// the film thread or lowers the count again. Each slice carries resetGeneration_, and a mismatch
// on return makes it stale. A deep film first seeds, then requestDeepBins() cuts it into pixel
// blocks that are taken and returned one by one, and the last success lifts the seed cap. The
// clock helper stamps those bin requests.
uint64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

}  // namespace

// Null means that there is nothing to hand out now: no tiles, an empty tile, or every candidate at
// its limit.
RefPtr<RenderFilmWork> RenderFilm::takeWork(uint32_t maxSamplesPerPixel, uint32_t samplesPerSlice, bool inOrder) {
    const juce::ScopedWriteLock data(dataLock_);
    if (fullTiles_.empty()) return nullptr;
    // A slice holds 64 sample indices and no more, whatever the caller asks for.
    samplesPerSlice = std::clamp<uint32_t>(samplesPerSlice, 1, RenderFilmWorkBase::kMaxSampleIndices);
    const bool region = !regionTiles_.empty();
    // Stays true while the bins are being created, so tiles wait at the seed count until the last
    // block is back.
    const bool seeding = maxDepthSamples_ != 0 && deepState_ != kDeepBinsCreated;
    RefPtr<RenderFilmWork> work = makeRef<RenderFilmWork>();
    FilmTile* tile = nullptr;
    if (pmc_) {
        tile = region ? &regionTiles_.front() : &fullTiles_.front();
        const uint64_t area = tile->area();
        const uint64_t goal = uint64_t(region ? kRegionSampleLimit : maxSamplesPerPixel) * area;
        if (area == 0 || tile->assignedSamples >= goal) return nullptr;
        // The remainder to the goal caps the final slice: with a goal of 100000 and 97000 already
        // assigned, at most 3000 samples go out.
        work->sampleCount = uint32_t(std::min<uint64_t>(
            uint64_t(samplesPerSlice) * std::min<uint64_t>(area, kMaxTilePixels), goal - tile->assignedSamples));
        work->sampleIndices[0] = tile->indices.allocateOne();
    } else {
        uint32_t limit = kRegionSampleLimit;
        if (!region) {
            // Lets lagging tiles catch up with the furthest one even when the caller asks for
            // less. With a maximum of 16 and one tile at 20, the limit becomes 20.
            const uint32_t highest = activeTiles_.empty() ? 0 : (*activeTiles_.rbegin())->assignedSamplesPerPixel;
            limit = std::max(maxSamplesPerPixel, highest);
        }
        if (seeding) limit = std::min(limit, seedSamplesPerPixel_);
        // In-order work fills the first tile below the limit before moving on to the next;
        // otherwise the first entry of activeTiles_ is taken. Region tiles use the second way even
        // when order was requested.
        if (inOrder && !region) {
            for (FilmTile& candidate : fullTiles_) {
                if (candidate.assignedSamplesPerPixel < limit) {
                    tile = &candidate;
                    break;
                }
            }
        } else if (!activeTiles_.empty() && (*activeTiles_.begin())->assignedSamplesPerPixel < limit) {
            tile = *activeTiles_.begin();
        }
        if (tile == nullptr || tile->area() == 0) return nullptr;
        // Cannot wrap, because the chosen tile is below the limit. With a limit of 20, 16 assigned
        // and 8 requested, the slice gets 4 per pixel, or 4096 samples on 1024 pixels.
        const uint32_t spp = std::min(limit - tile->assignedSamplesPerPixel, samplesPerSlice);
        work->sampleCount = uint32_t(uint64_t(spp) * tile->area());
        tile->indices.allocate(spp, work->sampleIndices);
        // Region tiles have their own random values, and since they are tested first, static noise
        // does not affect them.
        if (tile->generation != 0) std::memcpy(work->randomValues, regionRandomValues_, sizeof(work->randomValues));
        else if (staticNoise_) work->noRandomValues = true;
        else std::memcpy(work->randomValues, randomValues_, sizeof(work->randomValues));
    }
    work->infoWork = !layout_.beautyFilm;
    work->kernelChannelFlags = layout_.kernelChannelFlags;
    work->resetGeneration = resetGeneration_;
    // The copy keeps the geometry usable after the tile list changes, while the pointer leads back
    // to the live record and needs isCurrentTile() before use in returnWork().
    work->tile = *tile;
    work->tileRecord = tile;
    work->subsampleMode = uint32_t(subsampleMode_);
    work->maxDepthSamples = maxDepthSamples_;
    work->accumulateDeepBins = maxDepthSamples_ != 0 && deepState_ == kDeepBinsCreated;
    if (tile->generation == 0) {
        work->regionMin[0] = regionOffset_[0];
        work->regionMin[1] = regionOffset_[1];
        // The maximum is inclusive: offset 10 with size 100 ends at 109.
        work->regionMax[0] = regionOffset_[0] + regionSize_[0] - 1;
        work->regionMax[1] = regionOffset_[1] + regionSize_[1] - 1;
        work->feather = 0;
    } else {
        std::copy(std::begin(regionMin_), std::end(regionMin_), work->regionMin);
        std::copy(std::begin(regionMax_), std::end(regionMax_), work->regionMax);
        work->feather = effectiveFeather_;
    }
    if (work->accumulateDeepBins) work->setDeepArrays(deepDepths_, deepCounts_);
    // Counted at hand-out, so the next caller sees these samples as taken before they are
    // rendered.
    setTileAssignedSamples(*tile, tile->assignedSamples + work->sampleCount);
    startRateMeasurement();
    return work;
}

// A missing result or one with zero samples means that the slice failed and its reservation is
// undone. Slices from before a reset are ignored, as their counts belong to replaced tiles.
void RenderFilm::returnWork(const RefPtr<RenderFilmWork>& work, const RefPtr<RenderFilmResult>& result) {
    if (!work) return;
    const juce::ScopedWriteLock data(dataLock_);
    if (work->resetGeneration != resetGeneration_) return;
    const bool current = isCurrentTile(*work);
    const uint32_t samples = result ? result->sampleCount() : 0;
    if (samples > 0) {
        // Replaces the reserved amount with the delivered one: 10000 assigned, 4096 reserved and
        // 4000 delivered leave 9904. The minimum stops the unsigned count from wrapping below
        // zero.
        if (current && samples != work->sampleCount) {
            FilmTile& tile = *work->tileRecord;
            const uint64_t corrected = tile.assignedSamples + samples;
            setTileAssignedSamples(tile, corrected - std::min<uint64_t>(corrected, work->sampleCount));
        }
        // Marked before it is queued, so the render thread cannot refill the buffer until the film
        // thread releases it.
        result->markBusy();
        pendingResults_.push_back({work, result, samples});
        notify();
        return;
    }
    if (!current) return;
    FilmTile& tile = *work->tileRecord;
    if (!pmc_ && !tile.indices.sequential()) {
        const uint64_t area = tile.area();
        const uint32_t count =
            uint32_t(std::min<uint64_t>(area ? work->sampleCount / area : 0, RenderFilmWorkBase::kMaxSampleIndices));
        // False tells the tile that these indices were not rendered; a merge passes true.
        tile.indices.finish(count, work->sampleIndices, false);
    }
    setTileAssignedSamples(tile, tile.assignedSamples - std::min<uint64_t>(tile.assignedSamples, work->sampleCount));
}

// ---- deep image bins ----

void RenderFilm::setupDeepData(uint32_t maxDepthSamples) {
    maxDepthSamples_ = maxDepthSamples;
    seedSamplesPerPixel_ = seedSamplesPerPixel(maxDepthSamples);
    deepState_ = kDeepSeeding;
    outstandingBinRequests_ = 0;
    binRequests_.clear();
    // Without deep samples the arrays become empty but never null, so later size checks can follow
    // the pointers.
    if (maxDepthSamples == 0) {
        if (!deepValues_ || !deepValues_->empty()) deepValues_ = makeRef<RefVector<float>>();
        if (!deepDepths_ || !deepDepths_->empty()) deepDepths_ = makeRef<RefVector<float>>();
        if (!deepCounts_ || !deepCounts_->empty()) deepCounts_ = makeRef<DeepCountArray>();
        return;
    }
    const uint64_t pixels = uint64_t(resolution_[0]) * resolution_[1];
    const uint64_t seeds = pixels * seedSamplesPerPixel_;
    if (!deepValues_ || deepValues_->size() != seeds * kDeepValueFloats || !deepValues_->isUniquelyHeld())
        deepValues_ = makeRef<RefVector<float>>(seeds * kDeepValueFloats, 0.0f);
    if (!deepDepths_ || deepDepths_->size() != seeds * kDeepDepthFloats || !deepDepths_->isUniquelyHeld())
        deepDepths_ = makeRef<RefVector<float>>(seeds * kDeepDepthFloats, 0.0f);
    if (!deepCounts_ || deepCounts_->size() != pixels || !deepCounts_->isUniquelyHeld())
        deepCounts_ = makeRef<DeepCountArray>(pixels);
    std::fill(deepCounts_->begin(), deepCounts_->end(), Veltra::Vec2<uint8_t>{0, 0});
}

void RenderFilm::requestDeepBins() {
    deepState_ = kDeepRequestBins;
    outstandingBinRequests_ = 0;
    binRequests_.clear();
    const uint64_t pixels = uint64_t(resolution_[0]) * resolution_[1];
    // Each entry is the first pixel of a block. A film of two and a half blocks yields three
    // requests.
    for (uint64_t first = 0; first < pixels; first += kDeepBinBlockPixels) binRequests_.push_back(first);
}

bool RenderFilm::takeDeepBinRequest(DeepBinRequest& request) {
    {
        const juce::ScopedWriteLock data(dataLock_);
        if (deepState_ != kDeepRequestBins || binRequests_.empty()) return false;
        const uint64_t first = binRequests_.front();
        binRequests_.pop_front();
        const uint64_t pixels = uint64_t(resolution_[0]) * resolution_[1];
        // The last block may be shorter than the others.
        const uint64_t count = std::min(pixels - first, kDeepBinBlockPixels);
        const uint64_t seeds = seedSamplesPerPixel_;
        request.resolution[0] = resolution_[0];
        request.resolution[1] = resolution_[1];
        request.firstPixel = first;
        request.pixelCount = count;
        // These references keep the arrays alive while the raw pointers below point into them.
        request.valueArray = deepValues_;
        request.depthArray = deepDepths_;
        request.countArray = deepCounts_;
        request.values = deepValues_->data() + first * seeds * kDeepValueFloats;
        request.valueBytes = uint32_t(seeds * kDeepValueFloats * sizeof(float) * count);
        request.depths = deepDepths_->data() + first * seeds * kDeepDepthFloats;
        request.depthBytes = uint32_t(seeds * kDeepDepthFloats * sizeof(float) * count);
        request.counts = deepCounts_->data() + first;
        request.countBytes = uint32_t(2 * count);
        request.requestTime = monotonicNanoseconds();
        ++outstandingBinRequests_;
    }
    // holdDeepData() takes filmLock_, which comes before dataLock_ in the merge, so the hold waits
    // until the scope above has closed. Taking it inside could deadlock with the film thread.
    RefPtr<RefVector<float>> values;
    RefPtr<DeepCountArray> counts;
    holdDeepData(values, counts);
    return true;
}

// Returns true for the one call that completes the bins.
bool RenderFilm::returnDeepBinRequest(bool ok, DeepBinRequest& request) {
    const juce::ScopedWriteLock data(dataLock_);
    if (outstandingBinRequests_ > 0) --outstandingBinRequests_;
    if (deepState_ != kDeepRequestBins) return false;  // the film was reconfigured meanwhile
    if (!ok) {
        // The first pixel is enough to queue the block again, since its length is derived when it
        // is taken.
        binRequests_.push_back(request.firstPixel);
        return false;
    }
    // An empty queue alone is not enough: other threads may still be working on blocks they took.
    if (binRequests_.empty() && outstandingBinRequests_ == 0) {
        deepState_ = kDeepBinsCreated;
        return true;
    }
    return false;
}

DeepBufferSizes RenderFilm::getDeepBufferSizes() const {
    const juce::ScopedReadLock data(dataLock_);
    DeepBufferSizes sizes;
    const uint64_t c = maxDepthSamples_;
    if (c == 0) return sizes;
    const uint64_t e = uint64_t(fullTileSize_[0]) * fullTileSize_[1];
    const uint64_t d = seedSamplesPerPixel_;
    // Sizes are in bytes. With 4 depth samples and a 64 x 64 tile, values take 327680, depths
    // 131072 and counts 16384. The scratch sizes are the larger of the slice's need and that of
    // the bin or film data.
    sizes.sliceValueBytes = c * e * 20;
    sizes.valueScratchBytes = std::max(c * e * 20, std::min(e, kDeepBinBlockPixels) * 5 * d * 4);
    sizes.sliceDepthBytes = c * e * 8;
    sizes.filmDepthBytes = deepDepths_ ? deepDepths_->size() * sizeof(float) : 0;
    sizes.sliceCountBytes = e * 4;
    sizes.countScratchBytes =
        std::max<uint64_t>(deepCounts_ ? deepCounts_->size() * sizeof(Veltra::Vec2<uint8_t>) : 0, e * 4);
    return sizes;
}
