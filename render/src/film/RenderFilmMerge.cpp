// The film thread: merging returned results into the film buffer with the blend tasks, booking the merged
// samples, the samples-per-second measurement, holds, the unlocker and the shared blend pool.
#include <algorithm>
#include <ctime>
#include <thread>

#include "foundation/Log.h"
#include "foundation/SystemInfo.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/FilmBlendTasks.h"
#include "render/film/RenderFilm.h"

using Veltra::RenderLock;

namespace {

// Moves rendered slices from the pending queue into the film buffer, one per call, on the film's
// own thread. filmLock_ is held for the whole merge, while dataLock_ covers just the queue and the
// counters, so slices can be handed out and returned during a blend. Where both are needed,
// filmLock_ is taken first. A hold sets held_ under filmLock_, so it waits for a running merge and
// then keeps later ones out until it is released. The clock helper times the rate points.
double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

// The function-local static is built once, on the first call, even when several threads arrive
// together.
WorkerThreadPool& filmWorkerPool() {
    static WorkerThreadPool pool(usableProcessorCount());
    return pool;
}

// A false return means that the film is held or nothing is left to merge. notify() from
// returnWork() or releaseHold() ends the wait early; otherwise the queue is looked at again after
// 200 ms.
void RenderFilm::run() {
    while (!threadShouldExit()) {
        if (!mergeNextResult()) wait(200);
    }
}

bool RenderFilm::mergeNextResult() {
    bool samplesPerPixelChanged = false;
    {
        RenderLock film(filmLock_);
        // Results stay queued during a hold, and so do their busy marks, until merging resumes.
        if (held_) return false;
        PendingResult entry;
        bool binsCreated = false;
        {
            const juce::ScopedWriteLock data(dataLock_);
            binsCreated = deepState_ == kDeepBinsCreated;  // render threads answer bin requests under dataLock
            while (!pendingResults_.empty()) {
                PendingResult front = std::move(pendingResults_.front());
                pendingResults_.pop_front();
                if (front.work->resetGeneration == resetGeneration_) {
                    entry = std::move(front);
                    break;
                }
                front.result->release();  // made before the last reset, clear or load: never merged
            }
            if (!entry.work) return false;
        }
        // The buffers and the layout change only under filmLock, which this thread holds: no data lock needed.
        blendResult(entry, binsCreated);
        // The blend has finished reading, so a render thread in waitUntilFree() may now reuse the
        // buffer. Releasing earlier would let it overwrite samples during the blend.
        entry.result->release();

        const juce::ScopedWriteLock data(dataLock_);
        const RenderFilmWork& work = *entry.work;
        // Generation 0 marks the full-film tiles, other generations the region tiles. A result
        // from an earlier region generation has been blended but enters neither counter, so both
        // values stay 0 and no change is reported.
        uint32_t oldSpp = 0, newSpp = 0;
        if (work.tile.generation == 0) {
            oldSpp = finishedSamplesPerPixel_;
            if (work.tileRecord) work.tileRecord->finishedSamples += entry.samples;
            finishedSamples_ += entry.samples;
            // Rounded down to whole samples per pixel: 25000 samples on a 100 x 100 region give 2,
            // and the change is reported once 30000 make it 3. An empty region gives 0 instead of
            // dividing by zero.
            const uint64_t pixels = uint64_t(regionSize_[0]) * regionSize_[1];
            finishedSamplesPerPixel_ = pixels ? uint32_t(finishedSamples_ / pixels) : 0;
            newSpp = finishedSamplesPerPixel_;
        } else if (!regionTiles_.empty() && work.tile.generation == regionGeneration_) {
            oldSpp = regionFinishedSamplesPerPixel_;
            if (work.tileRecord) work.tileRecord->finishedSamples += entry.samples;
            regionFinishedSamples_ += entry.samples;
            const uint64_t pixels = uint64_t(expandedRegionSize_[0]) * expandedRegionSize_[1];
            regionFinishedSamplesPerPixel_ = pixels ? uint32_t(regionFinishedSamples_ / pixels) : 0;
            newSpp = regionFinishedSamplesPerPixel_;
        }
        // The tile list may have been replaced since the slice was handed out, so tileRecord is
        // followed here after isCurrentTile() has accepted it. A slice of 16384 samples on a tile
        // of 1024 pixels finishes 16 indices.
        if (!pmc_ && isCurrentTile(work) && !work.tileRecord->indices.sequential()) {
            const uint64_t area = work.tileArea();
            const uint32_t count = uint32_t(
                std::min<uint64_t>(area ? work.sampleCount / area : 0, RenderFilmWorkBase::kMaxSampleIndices));
            work.tileRecord->indices.finish(count, work.sampleIndices, true);
        }
        // Seeding ends when the full film reaches the seed count. The state test keeps the bin
        // requests from being queued again by later merges at the same count.
        if (maxDepthSamples_ != 0 && finishedSamplesPerPixel_ == seedSamplesPerPixel_ && deepState_ == kDeepSeeding)
            requestDeepBins();
        addRatePoint();
        samplesPerPixelChanged = oldSpp != newSpp;
    }
    // Called after both locks are dropped, so the owner can call back into the film without this
    // thread still holding them.
    if (owner_) owner_->onFilmMerged(*this, samplesPerPixelChanged);
    return true;
}

// Runs with filmLock_ held but not dataLock_, which is why the caller passes in the bin state it
// read earlier.
void RenderFilm::blendResult(const PendingResult& entry, bool binsCreated) {
    const RenderFilmWork& work = *entry.work;
    RenderFilmResult& result = *entry.result;
    float* film = filmBuffer_ ? filmBuffer_->data() : nullptr;
    if (!film || !result.hostBuffer()) return;
    if (pmc_) {
        // Blocks of result.pitch() floats: positions, then one block per channel.
        const uint64_t blocks = result.pitch() ? result.bufferSize() / (uint64_t(result.pitch()) * sizeof(float)) : 0;
        // The first block holds positions, so a buffer of 5 blocks offers at most 4 channels, and
        // an empty one offers none.
        const uint32_t channels = uint32_t(std::min<uint64_t>(layout_.channelCount, blocks ? blocks - 1 : 0));
        MltBlendTask task(result.hostFloats(), channels, result.pitch(), result.fillOffset(), film, pitch_,
                          resolution_[0], resolution_[1]);
        pool_->runTask(task);
        return;
    }
    const FilmTileGeometry& tile = work.tile;
    const uint64_t tileBytes = uint64_t(tile.pixelCount) * sizeof(float);
    if (tileBytes == 0) return;
    // Never read past the result buffer, nor blend channels the film does not have.
    const uint32_t channels = uint32_t(std::min<uint64_t>(
        {tile.byteSize / tileBytes, result.bufferSize() / tileBytes, uint64_t(layout_.channelCount)}));
    SptBlendTask task(result.hostFloats(), tile, channels, work.subsampleMode, film, pitch_, resolution_[1]);
    pool_->runTask(task);

    // Deep samples are merged for seeded films at sub-sample mode 1; in other cases the colour
    // blend above is the whole job.
    if (seedSamplesPerPixel_ == 0 || work.subsampleMode != 1 || !deepCounts_ || deepCounts_->empty()) return;
    const uint64_t pixels = uint64_t(tile.size[0]) * tile.size[1];
    const uint32_t c = work.maxDepthSamples;
    // The tile must lie inside the film and the arrays must cover its pixels. Depths and counts
    // are required just while seeding; once the bins exist, the values alone are enough.
    if (c == 0 || tile.offset[0] + uint64_t(tile.size[0]) > resolution_[0] ||
        tile.offset[1] + uint64_t(tile.size[1]) > resolution_[1] ||
        result.auxiliaryArray1().size() < pixels * c * kDeepValueFloats ||
        (!binsCreated && (result.auxiliaryArray2().size() < pixels * c * kDeepDepthFloats ||
                                            result.auxiliaryArray3().size() < pixels)))
        return;
    DeepBlendTask::Source source{result.auxiliaryArray1().data(), result.auxiliaryArray2().data(),
                                 result.auxiliaryArray3().data(), c};
    DeepBlendTask::Target target{deepValues_->data(), deepDepths_->data(), deepCounts_->data(), resolution_[0],
                                 seedSamplesPerPixel_};
    DeepBlendTask deep(binsCreated, tile.offset[0], tile.offset[1], tile.size[0], tile.size[1],
                       source, target);
    pool_->runTask(deep);
}

// ---- samples per second ----

void RenderFilm::stopSampleRateMeasurement() {
    RenderLock film(filmLock_);
    stopRateMeasurement();
}

// Also empties the history, so a pause is not averaged into the next measurement.
void RenderFilm::stopRateMeasurement() {
    if (rateStopped_) return;
    samplesPerSecond_ = 0.0;
    ratePoints_.clear();
    rateStopped_ = true;
}

// takeWork() calls this for every slice it hands out. It does something just after a stop, when it
// records the starting point that later merges are measured against.
void RenderFilm::startRateMeasurement() {
    if (!rateStopped_) return;
    samplesPerSecond_ = 0.0;
    ratePoints_.clear();
    rateStopped_ = false;
    addRatePoint();
}

void RenderFilm::addRatePoint() {
    if (rateStopped_) return;
    const uint64_t counter = regionTiles_.empty() ? finishedSamples_ : regionFinishedSamples_;
    const double now = monotonicSeconds();
    ratePoints_.push_back({counter, now});
    if (ratePoints_.size() == 1) {
        samplesPerSecond_ = 0.0;
        return;
    }
    // The rate is an average since the oldest kept point: 40000 samples in 4 seconds give 10000.
    // Points older than 8 seconds are then dropped, but at least four remain, so slow merges still
    // have a baseline.
    const RatePoint& first = ratePoints_.front();
    const double elapsed = now - first.seconds;
    samplesPerSecond_ = elapsed > 0.0 ? double(counter - first.samples) / elapsed : 0.0;
    while (ratePoints_.size() >= 5 && now - ratePoints_.front().seconds > 8.0) ratePoints_.pop_front();
}

// ---- holds ----

RefPtr<RenderFilmBuffer> RenderFilm::holdFilmBuffer() {
    RenderLock film(filmLock_);
    held_ = true;
    return filmBuffer_;
}

RefPtr<RefVector<float>> RenderFilm::holdDeepDepths() {
    RenderLock film(filmLock_);
    held_ = true;
    return deepDepths_;
}

void RenderFilm::holdDeepData(RefPtr<RefVector<float>>& values, RefPtr<DeepCountArray>& counts) {
    RenderLock film(filmLock_);
    held_ = true;
    values = deepValues_;
    counts = deepCounts_;
}

// held_ is a flag and not a count, so one call ends the hold. Results may have queued up
// meanwhile, hence the wake-up.
void RenderFilm::releaseHold() {
    RenderLock film(filmLock_);
    if (!held_) return;
    held_ = false;
    const juce::ScopedReadLock data(dataLock_);
    if (!pendingResults_.empty()) notify();
}

bool RenderFilm::isHeld() const {
    RenderLock film(filmLock_);
    return held_;
}

// Holds the film for this object's lifetime. The extra references also make setupDeepData()
// allocate new arrays instead of reusing the ones held here.
RenderFilmUnlocker::RenderFilmUnlocker(RenderFilm& film) : film_(film) {
    RenderLock lock(film.filmLock_);
    film.held_ = true;
    filmBuffer_ = film.filmBuffer_;
    deepValues_ = film.deepValues_;
    deepDepths_ = film.deepDepths_;
    deepCounts_ = film.deepCounts_;
}

// The references go first, so that this object no longer shares the arrays when merging resumes.
RenderFilmUnlocker::~RenderFilmUnlocker() {
    filmBuffer_ = nullptr;
    deepValues_ = nullptr;
    deepDepths_ = nullptr;
    deepCounts_ = nullptr;
    film_.releaseHold();
}
