// The render film's life, configuration, reset, clear, render region, tile vectors and read accessors.
#include "render/film/RenderFilm.h"

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/FilmBlendTasks.h"
#include "render/settings/RenderSeed.h"

using Veltra::RenderLock;

RenderFilm::RenderFilm(const std::string& name, RenderFilmOwner* owner, WorkerThreadPool* pool)
    : RenderFilm(name, owner, pool, Veltra::renderSeed()) {}

RenderFilm::RenderFilm(const std::string& name, RenderFilmOwner* owner, WorkerThreadPool* pool, uint32_t seed)
    : juce::Thread("RenderFilm"),
      name_(name),
      owner_(owner),
      pool_(pool ? pool : &filmWorkerPool()),
      filmLock_(Veltra::RenderLockLevel::FILM_SECTION, "film section") {
    randomState_.seed(seed);
    reset();
    startThread();
}

RenderFilm::~RenderFilm() {
    signalThreadShouldExit();
    notify();
    if (!waitForThreadToExit(kStopTimeoutMs)) {
        logErrorFmt("the thread of film '%s' did not stop within %d ms, still waiting for it", name_.c_str(),
                    kStopTimeoutMs);
        waitForThreadToExit(-1);
    }
    reset();
}

// ---- configuration ----

bool RenderFilm::configure(const FilmSettingsData& filmSettings, int32_t subsampleMode, bool pmc, bool alphaChannel,
                           const RenderPassIdSet& passes, bool staticNoise, uint32_t maxDepthSamples,
                           bool& devicesReleased) {
    RenderLock film(filmLock_);
    const juce::ScopedWriteLock data(dataLock_);
    if (filmSettings.resolution.x <= 0 || filmSettings.resolution.y <= 0 || passes.empty()) {
        resetLocked();
        return true;
    }
    const uint32_t oldOffset[2] = {regionOffset_[0], regionOffset_[1]};
    const uint32_t oldSize[2] = {regionSize_[0], regionSize_[1]};
    const uint32_t oldChannelCount = layout_.channelCount;
    const bool oldPmc = pmc_;

    layout_ = computeFilmChannelLayout(passes, alphaChannel);
    const uint32_t width = uint32_t(filmSettings.resolution.x), height = uint32_t(filmSettings.resolution.y);
    resolution_[0] = width;
    resolution_[1] = height;
    pitch_ = (width + 3) & ~3u;
    pmc_ = pmc;
    alphaChannel_ = alphaChannel;
    passes_ = passes;

    // The film region, compared as unsigned values: at least one pixel, inside the film.
    const uint32_t x0 = uint32_t(filmSettings.regionOffset.x), y0 = uint32_t(filmSettings.regionOffset.y);
    const uint32_t w0 = uint32_t(filmSettings.regionSize.x), h0 = uint32_t(filmSettings.regionSize.y);
    regionOffset_[0] = std::min(x0, width - 1);
    regionOffset_[1] = std::min(y0, height - 1);
    regionSize_[0] = std::max(1u, std::min(w0, width - regionOffset_[0]));
    regionSize_[1] = std::max(1u, std::min(h0, height - regionOffset_[1]));

    uint64_t planeSize = 0, size = 0;
    const bool sizeFits = RenderFilmBuffer::computeSizes(pitch_, height, layout_.channelCount, planeSize, size);
    if (!sizeFits || !filmBuffer_ || filmBuffer_->size() != size || !filmBuffer_->isUniquelyHeld() ||
        (size != 0 && filmBuffer_->data() == nullptr)) {
        if (!devicesReleased) {
            if (owner_) owner_->releaseRegisteredFilmMemory();
            devicesReleased = true;
        }
        filmBuffer_ = nullptr;
        filmBuffer_ = RenderFilmBuffer::create(pitch_, height, layout_.channelCount);  // logs a failure
        if (!filmBuffer_) {
            resetLocked();
            return false;
        }
    }

    setupDeepData(maxDepthSamples);

    if (oldOffset[0] != regionOffset_[0] || oldOffset[1] != regionOffset_[1] || oldSize[0] != regionSize_[0] ||
        oldSize[1] != regionSize_[1] || oldChannelCount != layout_.channelCount || oldPmc != pmc_ ||
        fullTiles_.empty()) {
        activeTiles_.clear();
        buildFilmTiles(regionSize_, regionOffset_, layout_.channelCount, pmc_, 0, fullTiles_, fullTileSize_);
        if (!regionTiles_.empty()) dropRegionTiles();
    }

    clearLocked(subsampleMode);

    if (!regionTiles_.empty() && maxDepthSamples_ != 0) {
        fullImageValid_ = true;
        dropRegionTiles();
    } else if (renderRegion_.enabled && regionTiles_.empty() && maxDepthSamples_ == 0) {
        fullImageValid_ = false;
        buildRegionTiles();
    } else if (fullImageValid_ && !regionTiles_.empty()) {
        fullImageValid_ = false;
        buildRegionTiles();
    }

    staticNoise_ = staticNoise;
    if (staticNoise_) std::fill(std::begin(randomValues_), std::end(randomValues_), 0u);
    else fillRandomValues(randomValues_);
    if (!regionTiles_.empty()) fillRandomValues(regionRandomValues_);
    return true;
}

void RenderFilm::reset() {
    RenderLock film(filmLock_);
    const juce::ScopedWriteLock data(dataLock_);
    resetLocked();
}

void RenderFilm::resetLocked() {
    ++resetGeneration_;
    std::fill(std::begin(resolution_), std::end(resolution_), 0u);
    std::fill(std::begin(regionOffset_), std::end(regionOffset_), 0u);
    std::fill(std::begin(regionSize_), std::end(regionSize_), 0u);
    pitch_ = 0;
    pmc_ = false;
    alphaChannel_ = false;
    layout_ = FilmChannelLayout{};
    std::fill(std::begin(fullTileSize_), std::end(fullTileSize_), 0u);
    staticNoise_ = false;
    maxDepthSamples_ = 0;
    seedSamplesPerPixel_ = 0;
    deepState_ = kDeepSeeding;
    outstandingBinRequests_ = 0;
    finishedSamples_ = 0;
    finishedSamplesPerPixel_ = 0;
    regionFinishedSamples_ = 0;
    regionFinishedSamplesPerPixel_ = 0;
    std::fill(std::begin(regionMin_), std::end(regionMin_), 0u);
    std::fill(std::begin(regionMax_), std::end(regionMax_), 0u);
    std::fill(std::begin(expandedRegionSize_), std::end(expandedRegionSize_), 0u);
    effectiveFeather_ = 0;
    std::fill(std::begin(regionTileSize_), std::end(regionTileSize_), 0u);
    subsampleMode_ = 1;
    passes_.clear();
    binRequests_.clear();
    activeTiles_.clear();
    fullTiles_.clear();
    regionTiles_.clear();
    fullImageValid_ = true;
    stopRateMeasurement();
    releasePendingResults();
    filmBuffer_ = makeRef<RenderFilmBuffer>();
    deepValues_ = makeRef<RefVector<float>>();
    deepDepths_ = makeRef<RefVector<float>>();
    deepCounts_ = makeRef<DeepCountArray>();
}

void RenderFilm::clear(int32_t subsampleMode) {
    RenderLock film(filmLock_);
    const juce::ScopedWriteLock data(dataLock_);
    clearLocked(subsampleMode);
}

void RenderFilm::clearLocked(int32_t subsampleMode) {
    ++resetGeneration_;
    if (regionTiles_.empty()) {
        if (filmBuffer_) filmBuffer_->zero();
        subsampleMode_ = subsampleMode == 2 || subsampleMode == 4 ? subsampleMode : 1;
        finishedSamples_ = 0;
        finishedSamplesPerPixel_ = 0;
    } else {
        if (filmBuffer_ && filmBuffer_->data()) {
            RegionWipeTask wipe(regionMin_, regionMax_, layout_.channelCount, filmBuffer_->data(), pitch_,
                                filmBuffer_->planeSize() / sizeof(float));
            pool_->runTask(wipe);
        }
        subsampleMode_ = 1;  // render regions are never subsampled
        regionFinishedSamples_ = 0;
        regionFinishedSamplesPerPixel_ = 0;
    }
    stopRateMeasurement();
    releasePendingResults();
    resetTiles();
}

bool RenderFilm::resetSubsampling() {
    RenderLock film(filmLock_);
    const juce::ScopedWriteLock data(dataLock_);
    if (subsampleMode_ == 1) return false;
    clearLocked(1);
    return true;
}

void RenderFilm::setRenderRegion(const RenderRegion& renderRegion) {
    RenderLock film(filmLock_);
    const juce::ScopedWriteLock data(dataLock_);
    if (renderRegion == renderRegion_) return;
    renderRegion_ = renderRegion;
    if (!renderRegion_.enabled || maxDepthSamples_ != 0) {
        if (!regionTiles_.empty()) {
            dropRegionTiles();
            if (!fullImageValid_) {
                clearLocked(1);
                fullImageValid_ = true;
            }
        }
    } else if (!fullTiles_.empty()) {
        if (subsampleMode_ != 1) {
            clearLocked(1);
            fullImageValid_ = false;
        }
        buildRegionTiles();
        if (!fullImageValid_) clearLocked(1);
        fillRandomValues(regionRandomValues_);
    }
    stopRateMeasurement();
}

void RenderFilm::releasePendingResults() {
    for (PendingResult& entry : pendingResults_) entry.result->release();
    pendingResults_.clear();
    held_ = false;
}

void RenderFilm::fillRandomValues(uint32_t* values) {
    for (uint32_t i = 0; i < RenderFilmWorkBase::kRandomValueCount; ++i) values[i] = randomState_.next();
}

// ---- tiles ----

void RenderFilm::buildRegionTiles() {
    ++regionGeneration_;
    const uint32_t x = regionOffset_[0], y = regionOffset_[1];
    const uint32_t right = x + regionSize_[0] - 1, bottom = y + regionSize_[1] - 1;
    auto clampX = [&](uint32_t v) { return std::clamp(v, x, right); };
    auto clampY = [&](uint32_t v) { return std::clamp(v, y, bottom); };
    regionMin_[0] = clampX(std::min(renderRegion_.min[0], renderRegion_.max[0]));
    regionMin_[1] = clampY(std::min(renderRegion_.min[1], renderRegion_.max[1]));
    regionMax_[0] = clampX(std::max(renderRegion_.min[0], renderRegion_.max[0]));
    regionMax_[1] = clampY(std::max(renderRegion_.min[1], renderRegion_.max[1]));
    effectiveFeather_ = fullImageValid_ ? std::min(renderRegion_.feather, kMaxFeather) : 0;
    const uint32_t left = regionMin_[0] > x + effectiveFeather_ ? regionMin_[0] - effectiveFeather_ : x;
    const uint32_t top = regionMin_[1] > y + effectiveFeather_ ? regionMin_[1] - effectiveFeather_ : y;
    const uint32_t expandedRight = uint32_t(std::min<uint64_t>(uint64_t(regionMax_[0]) + effectiveFeather_, right));
    const uint32_t expandedBottom =
        uint32_t(std::min<uint64_t>(uint64_t(regionMax_[1]) + effectiveFeather_, bottom));
    expandedRegionSize_[0] = expandedRight - left + 1;
    expandedRegionSize_[1] = expandedBottom - top + 1;
    const uint32_t expandedOffset[2] = {left, top};
    activeTiles_.clear();
    buildFilmTiles(expandedRegionSize_, expandedOffset, layout_.channelCount, pmc_, regionGeneration_, regionTiles_,
                   regionTileSize_);
    resetTiles();
    regionFinishedSamples_ = 0;
    regionFinishedSamplesPerPixel_ = 0;
}

void RenderFilm::dropRegionTiles() {
    ++regionGeneration_;
    std::fill(std::begin(regionMin_), std::end(regionMin_), 0u);
    std::fill(std::begin(regionMax_), std::end(regionMax_), 0u);
    std::fill(std::begin(expandedRegionSize_), std::end(expandedRegionSize_), 0u);
    effectiveFeather_ = 0;
    std::fill(std::begin(regionTileSize_), std::end(regionTileSize_), 0u);
    regionFinishedSamples_ = 0;
    regionFinishedSamplesPerPixel_ = 0;
    activeTiles_.clear();
    regionTiles_.clear();
    rebuildActiveTiles();
}

void RenderFilm::resetTiles() {
    activeTiles_.clear();
    for (FilmTile& tile : activeVector()) {
        tile.finishedSamples = 0;
        tile.assignedSamples = 0;
        tile.assignedSamplesPerPixel = 0;
        tile.indices.clear();
        activeTiles_.insert(&tile);
    }
}

void RenderFilm::rebuildActiveTiles() {
    activeTiles_.clear();
    for (FilmTile& tile : fullTiles_) activeTiles_.insert(&tile);
}

void RenderFilm::setTileAssignedSamples(FilmTile& tile, uint64_t samples) {
    const bool active = activeTiles_.erase(&tile) != 0;
    tile.setLoadedSamples(samples);
    if (active) activeTiles_.insert(&tile);
}

bool RenderFilm::isCurrentTile(const RenderFilmWork& work) const {
    if (work.tileRecord == nullptr) return false;
    if (work.tile.generation == 0) return true;
    return !regionTiles_.empty() && work.tile.generation == regionGeneration_;
}

// ---- reads ----

Veltra::Vec2<uint32_t> RenderFilm::getResolution() const {
    const juce::ScopedReadLock data(dataLock_);
    return {resolution_[0], resolution_[1]};
}
Veltra::Vec2<uint32_t> RenderFilm::getRegionOffset() const {
    const juce::ScopedReadLock data(dataLock_);
    return {regionOffset_[0], regionOffset_[1]};
}
Veltra::Vec2<uint32_t> RenderFilm::getRegionSize() const {
    const juce::ScopedReadLock data(dataLock_);
    return {regionSize_[0], regionSize_[1]};
}
uint32_t RenderFilm::getResetGeneration() const {
    const juce::ScopedReadLock data(dataLock_);
    return resetGeneration_;
}
uint32_t RenderFilm::getPitch() const {
    const juce::ScopedReadLock data(dataLock_);
    return pitch_;
}
int32_t RenderFilm::getSubsampleMode() const {
    const juce::ScopedReadLock data(dataLock_);
    return subsampleMode_;
}
bool RenderFilm::isPmc() const {
    const juce::ScopedReadLock data(dataLock_);
    return pmc_;
}
bool RenderFilm::hasAlphaChannel() const {
    const juce::ScopedReadLock data(dataLock_);
    return alphaChannel_;
}
bool RenderFilm::isBeautyFilm() const {
    const juce::ScopedReadLock data(dataLock_);
    return layout_.beautyFilm;
}
bool RenderFilm::hasRenderPass(Veltra::RenderPassId id) const {
    const juce::ScopedReadLock data(dataLock_);
    return passes_.contains(id);
}
uint32_t RenderFilm::getRenderPassCount() const {
    const juce::ScopedReadLock data(dataLock_);
    return passes_.size();
}
void RenderFilm::collectRenderPasses(RenderPassIdSet& set) const {
    const juce::ScopedReadLock data(dataLock_);
    for (Veltra::RenderPassId id : passes_) set.add(id);
}
void RenderFilm::copyRenderPassIds(Veltra::RenderPassId* ids) const {
    const juce::ScopedReadLock data(dataLock_);
    std::copy(passes_.begin(), passes_.end(), ids);
}
void RenderFilm::copyChannelOffsets(uint8_t* offsets, uint32_t length) const {
    const juce::ScopedReadLock data(dataLock_);
    if (layout_.channelCount == 0) return;
    std::memcpy(offsets, layout_.channelOffsets, std::min<uint32_t>(length, FilmChannelLayout::kBeautyBits));
}
uint32_t RenderFilm::getKernelChannelFlags() const {
    const juce::ScopedReadLock data(dataLock_);
    return layout_.kernelChannelFlags;
}
uint32_t RenderFilm::getChannelCount() const {
    const juce::ScopedReadLock data(dataLock_);
    return layout_.channelCount;
}
uint64_t RenderFilm::getMaxTileBufferSize() const {
    const juce::ScopedReadLock data(dataLock_);
    if (pmc_) return 0;
    const uint64_t width = std::max(fullTileSize_[0], regionTileSize_[0]);
    const uint64_t height = std::max(fullTileSize_[1], regionTileSize_[1]);
    return width * layout_.channelCount * height * sizeof(float);
}
uint32_t RenderFilm::getFinishedSamplesPerPixel() const {
    const juce::ScopedReadLock data(dataLock_);
    return finishedSamplesPerPixel_;
}
uint64_t RenderFilm::getFinishedSamples() const {
    const juce::ScopedReadLock data(dataLock_);
    return finishedSamples_;
}
bool RenderFilm::hasRegionTiles() const {
    const juce::ScopedReadLock data(dataLock_);
    return !regionTiles_.empty();
}
uint32_t RenderFilm::getRegionFinishedSamplesPerPixel() const {
    const juce::ScopedReadLock data(dataLock_);
    return regionFinishedSamplesPerPixel_;
}
uint64_t RenderFilm::getRegionGeneration() const {
    const juce::ScopedReadLock data(dataLock_);
    return regionGeneration_;
}
bool RenderFilm::isFullImageValid() const {
    const juce::ScopedReadLock data(dataLock_);
    return fullImageValid_;
}
uint32_t RenderFilm::getMinAssignedSamplesPerPixel() const {
    const juce::ScopedReadLock data(dataLock_);
    return activeTiles_.empty() ? 0 : (*activeTiles_.begin())->assignedSamplesPerPixel;
}
bool RenderFilm::allWorkMerged() const {
    const juce::ScopedReadLock data(dataLock_);
    return !activeTiles_.empty() && (*activeTiles_.rbegin())->assignedSamplesPerPixel == finishedSamplesPerPixel_;
}
double RenderFilm::getSamplesPerSecond() const {
    const juce::ScopedReadLock data(dataLock_);
    return samplesPerSecond_;
}
uint32_t RenderFilm::getMaxDepthSamples() const {
    const juce::ScopedReadLock data(dataLock_);
    return maxDepthSamples_;
}
uint32_t RenderFilm::getSeedSamplesPerPixel() const {
    const juce::ScopedReadLock data(dataLock_);
    return seedSamplesPerPixel_;
}
bool RenderFilm::deepBinsCreated() const {
    const juce::ScopedReadLock data(dataLock_);
    return maxDepthSamples_ != 0 && deepState_ == kDeepBinsCreated;
}
int32_t RenderFilm::getDeepState() const {
    const juce::ScopedReadLock data(dataLock_);
    return deepState_;
}
std::vector<FilmTile> RenderFilm::copyActiveTiles() const {
    const juce::ScopedReadLock data(dataLock_);
    return regionTiles_.empty() ? fullTiles_ : regionTiles_;
}
std::vector<FilmTile> RenderFilm::copyFullTiles() const {
    const juce::ScopedReadLock data(dataLock_);
    return fullTiles_;
}
size_t RenderFilm::pendingResultCount() const {
    const juce::ScopedReadLock data(dataLock_);
    return pendingResults_.size();
}
RenderPassChannels RenderFilm::getRenderPassChannels(Veltra::RenderPassId id, bool rawPasses,
                                                     bool postProcEnvironment) const {
    const juce::ScopedReadLock data(dataLock_);
    return ::getRenderPassChannels(layout_, alphaChannel_, int32_t(id), rawPasses, postProcEnvironment);
}
