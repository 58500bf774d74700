// A render film: the planar host buffer the samples of one set of render passes (beauty or info) accumulate
// in, the tiles of its film region that it hands out as work slices, the queue of returned results that its
// own thread ("RenderFilm") merges, the samples-per-second measurement, the deep image bins, holds for
// readers that need the buffer unchanged, and saving and loading of its accumulation state.
//
// Locks: filmLock (recursive) serialises merges against reconfiguration and holds; dataLock (read-write,
// recursive for its writer) guards the fields. filmLock is always taken before dataLock. Render threads take
// and return slices under dataLock alone, so they never wait for a blend. The film calls its owner only with
// both locks released.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/Lfsr113.h"
#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "render/RenderMutex.h"
#include "render/film/DeepImageBins.h"
#include "render/film/FilmChannelLayout.h"
#include "render/film/FilmTile.h"
#include "render/film/RenderFilmBuffer.h"
#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"
#include "render/film/RenderRegion.h"
#include "render/settings/FilmSettings.h"
#include "render/settings/RenderPassIdSet.h"

class BinaryTable;
class RenderFilm;
class WorkerThreadPool;

// What a film needs from the render target that owns it.
class RenderFilmOwner {
public:
    virtual ~RenderFilmOwner() = default;
    // After every merge, on the film's thread, with no film lock held. samplesPerPixelChanged is false when
    // the merge left the finished samples per pixel as they were (the target posts consumer event 2,
    // onTileBlended); when true the target schedules a tonemap (or updates its statistics) under its main mutex.
    virtual void onFilmMerged(RenderFilm& film, bool samplesPerPixelChanged) = 0;
    // From configure, with the film's locks held, before a film buffer is replaced (must not call back into the
    // film): the devices of every render thread let go of the film buffers they registered for their copies
    // (RenderDevice::releaseRegisteredMemory).
    virtual void releaseRegisteredFilmMemory() = 0;
};

class RenderFilm : public juce::Thread {
public:
    // Most samples per pixel of a region tile or of a PMC tile with region tiles.
    static constexpr uint32_t kRegionSampleLimit = 256000;
    // Largest feather of a render region.
    static constexpr uint32_t kMaxFeather = 65536;
    // A film thread's join that takes longer than this is logged (and still waited for).
    static constexpr int kStopTimeoutMs = 20000;

    // name is "beauty" or "info"; owner may be null (tests), it is not owned. pool runs the blend tasks; null
    // uses the shared film pool (filmWorkerPool()). The random values are seeded from seed (the render seed).
    // Starts the film thread.
    RenderFilm(const std::string& name, RenderFilmOwner* owner, WorkerThreadPool* pool = nullptr);
    RenderFilm(const std::string& name, RenderFilmOwner* owner, WorkerThreadPool* pool, uint32_t seed);
    // Asks the thread to exit, wakes it and joins it (never a forced kill), then resets the film.
    ~RenderFilm() override;
    RenderFilm(const RenderFilm&) = delete;
    RenderFilm& operator=(const RenderFilm&) = delete;

    const std::string& name() const { return name_; }

    // ---- configuration (render target) ----
    // Sets the film up for passes over the settings' film region. pmc, alphaChannel, staticNoise and
    // maxDepthSamples come from the kernel settings (the info film passes false and 0). devicesReleased is
    // shared by the calls of one reconfiguration. An empty resolution or pass list resets the film and
    // succeeds. False (after "could not allocated the film buffer on the host (of %llu bytes)") when the
    // buffer could not be allocated; the film is then empty.
    bool configure(const FilmSettingsData& filmSettings, int32_t subsampleMode, bool pmc, bool alphaChannel,
                   const RenderPassIdSet& passes, bool staticNoise, uint32_t maxDepthSamples,
                   bool& devicesReleased);
    // Empties the film: no passes, no tiles, an empty buffer; pending results are released.
    void reset();
    // Forgets every sample (inside the render region only, while region tiles exist) and restarts.
    void clear(int32_t subsampleMode);
    // Clears the film with mode 1 when it is subsampled; true when it did.
    bool resetSubsampling();
    // Applies the render target's render region (nothing when it equals the last one).
    void setRenderRegion(const RenderRegion& renderRegion);

    // ---- work slices (render threads; dataLock only) ----
    // A new slice, or null when there is nothing to do. samplesPerSlice is clamped to the 64 indices a slice
    // holds; for PMC films it counts blocks of 524288 samples.
    RefPtr<RenderFilmWork> takeWork(uint32_t maxSamplesPerPixel, uint32_t samplesPerSlice, bool inOrder);
    // Takes a slice back with its result (null: the device failed). A result with samples is queued for the
    // film thread (and marked busy until merged or dropped); otherwise the slice's samples are handed out
    // again. Slices of an older reset generation change nothing.
    void returnWork(const RefPtr<RenderFilmWork>& work, const RefPtr<RenderFilmResult>& result);

    // ---- deep image bins (render threads) ----
    // Hands out the next block whose bins are to be built, holding the film; false when none is waiting.
    bool takeDeepBinRequest(DeepBinRequest& request);
    // Books the answer of a request (the caller releases the hold with releaseHold afterwards); true when it
    // was the last one and the bins now exist. A failed block is handed out again.
    bool returnDeepBinRequest(bool ok, DeepBinRequest& request);

    // ---- holds ----
    // Each waits for a merge in progress, then keeps merges from starting until releaseHold.
    RefPtr<RenderFilmBuffer> holdFilmBuffer();
    RefPtr<RefVector<float>> holdDeepDepths();
    void holdDeepData(RefPtr<RefVector<float>>& values, RefPtr<DeepCountArray>& counts);
    void releaseHold();
    bool isHeld() const;

    // ---- accumulation state ----
    // The film's accumulation state as a table that refers to the film's buffers and holds the film while
    // it lives; null (after a logged message) when it cannot be saved.
    RefPtr<BinaryTable> saveState();
    // Loads a state saved from an identically configured film. The whole table is checked first: on any
    // failure the film is left exactly as it was, the reason is logged and false returned.
    bool loadState(BinaryTable& table);

    // ---- reads (read lock) ----
    Veltra::Vec2<uint32_t> getResolution() const;
    Veltra::Vec2<uint32_t> getRegionOffset() const;
    Veltra::Vec2<uint32_t> getRegionSize() const;
    uint32_t getResetGeneration() const;
    uint32_t getPitch() const;
    int32_t getSubsampleMode() const;
    bool isPmc() const;
    bool hasAlphaChannel() const;
    bool isBeautyFilm() const;
    bool hasRenderPass(Veltra::RenderPassId id) const;
    uint32_t getRenderPassCount() const;
    // Adds the film's pass ids to set, skipping ids already there.
    void collectRenderPasses(RenderPassIdSet& set) const;
    // Copies the pass ids (getRenderPassCount of them) into ids.
    void copyRenderPassIds(Veltra::RenderPassId* ids) const;
    // Copies min(length, 29) channel offsets; nothing when the film has no channels.
    void copyChannelOffsets(uint8_t* offsets, uint32_t length) const;
    uint32_t getKernelChannelFlags() const;
    uint32_t getChannelCount() const;
    // The host buffer a render thread needs for any slice of this film (0 for PMC).
    uint64_t getMaxTileBufferSize() const;
    uint32_t getFinishedSamplesPerPixel() const;
    uint64_t getFinishedSamples() const;
    bool hasRegionTiles() const;
    // Ends the samples-per-second measurement (the render clock stopped); the next merge starts it again.
    void stopSampleRateMeasurement();
    uint32_t getRegionFinishedSamplesPerPixel() const;
    uint64_t getRegionGeneration() const;
    bool isFullImageValid() const;
    uint32_t getMinAssignedSamplesPerPixel() const;
    // Every slice handed out has been merged.
    bool allWorkMerged() const;
    double getSamplesPerSecond() const;
    uint32_t getMaxDepthSamples() const;
    uint32_t getSeedSamplesPerPixel() const;
    DeepBufferSizes getDeepBufferSizes() const;
    bool deepBinsCreated() const;
    int32_t getDeepState() const;
    // Copies of the tiles of the active vector (region tiles when there are any), in spiral order.
    std::vector<FilmTile> copyActiveTiles() const;
    std::vector<FilmTile> copyFullTiles() const;
    // Number of results waiting to be merged.
    size_t pendingResultCount() const;
    // The channels of a render pass (see getRenderPassChannels of FilmChannelLayout.h).
    RenderPassChannels getRenderPassChannels(Veltra::RenderPassId id, bool rawPasses,
                                             bool postProcEnvironment) const;

    // The film thread's loop; public only because juce::Thread declares it so.
    void run() override;
    // Merges the oldest current pending result; true when it merged one. The film thread calls it; tests
    // may too.
    bool mergeNextResult();

private:
    friend class RenderFilmUnlocker;
    struct PendingResult {
        RefPtr<RenderFilmWork> work;
        RefPtr<RenderFilmResult> result;
        uint64_t samples = 0;
    };
    struct LessSampled {
        bool operator()(const FilmTile* a, const FilmTile* b) const {
            if (a->assignedSamplesPerPixel != b->assignedSamplesPerPixel)
                return a->assignedSamplesPerPixel < b->assignedSamplesPerPixel;
            return a->index < b->index;
        }
    };

    void resetLocked();
    bool loadStateLocked(const BinaryTable& table);
    void clearLocked(int32_t subsampleMode);
    void setHeld();
    void releasePendingResults();
    void setupDeepData(uint32_t maxDepthSamples);
    void requestDeepBins();
    void buildRegionTiles();
    void dropRegionTiles();
    void resetTiles();
    void rebuildActiveTiles();
    void setTileAssignedSamples(FilmTile& tile, uint64_t samples);
    std::vector<FilmTile>& activeVector() { return regionTiles_.empty() ? fullTiles_ : regionTiles_; }
    bool isCurrentTile(const RenderFilmWork& work) const;
    void fillRandomValues(uint32_t* values);
    void startRateMeasurement();
    void stopRateMeasurement();
    void addRatePoint();
    void blendResult(const PendingResult& entry, bool binsCreated);

    const std::string name_;
    RenderFilmOwner* const owner_;
    WorkerThreadPool* const pool_;
    mutable juce::ReadWriteLock dataLock_;
    mutable Veltra::RenderMutex filmLock_;

    uint32_t resolution_[2] = {0, 0};
    uint32_t regionOffset_[2] = {0, 0};
    uint32_t regionSize_[2] = {0, 0};
    RenderPassIdSet passes_;
    uint32_t pitch_ = 0;
    int32_t subsampleMode_ = 1;
    bool pmc_ = false;
    bool alphaChannel_ = false;
    FilmChannelLayout layout_;
    uint32_t fullTileSize_[2] = {0, 0};
    bool staticNoise_ = false;
    uint32_t randomValues_[RenderFilmWorkBase::kRandomValueCount] = {};
    uint32_t maxDepthSamples_ = 0;
    uint32_t seedSamplesPerPixel_ = 0;
    uint32_t resetGeneration_ = 0;
    std::vector<FilmTile> fullTiles_;
    Veltra::Lfsr113 randomState_;
    RenderRegion renderRegion_;
    uint64_t regionGeneration_ = 0;
    uint32_t regionMin_[2] = {0, 0};
    uint32_t regionMax_[2] = {0, 0};
    uint32_t expandedRegionSize_[2] = {0, 0};
    uint32_t effectiveFeather_ = 0;
    std::vector<FilmTile> regionTiles_;
    uint32_t regionTileSize_[2] = {0, 0};
    bool fullImageValid_ = true;
    uint32_t regionRandomValues_[RenderFilmWorkBase::kRandomValueCount] = {};
    int32_t deepState_ = kDeepSeeding;
    int32_t outstandingBinRequests_ = 0;
    std::deque<uint64_t> binRequests_;
    std::set<FilmTile*, LessSampled> activeTiles_;
    uint64_t finishedSamples_ = 0;
    uint32_t finishedSamplesPerPixel_ = 0;
    uint64_t regionFinishedSamples_ = 0;
    uint32_t regionFinishedSamplesPerPixel_ = 0;
    std::deque<PendingResult> pendingResults_;
    bool rateStopped_ = true;
    struct RatePoint {
        uint64_t samples;
        double seconds;
    };
    std::deque<RatePoint> ratePoints_;
    double samplesPerSecond_ = 0.0;
    RefPtr<RenderFilmBuffer> filmBuffer_;
    RefPtr<RefVector<float>> deepValues_;
    RefPtr<RefVector<float>> deepDepths_;
    RefPtr<DeepCountArray> deepCounts_;
    bool held_ = false;
};

// Holds a film (as holdFilmBuffer and holdDeepData do) and keeps its buffers alive for as long as it lives;
// its destruction drops the buffers and releases the hold. The owner of the blobs of a saved state.
class RenderFilmUnlocker : public RefCounter {
public:
    explicit RenderFilmUnlocker(RenderFilm& film);
    ~RenderFilmUnlocker() override;
    RenderFilmUnlocker(const RenderFilmUnlocker&) = delete;
    RenderFilmUnlocker& operator=(const RenderFilmUnlocker&) = delete;

    const RefPtr<RenderFilmBuffer>& filmBuffer() const { return filmBuffer_; }
    const RefPtr<RefVector<float>>& deepValues() const { return deepValues_; }
    const RefPtr<RefVector<float>>& deepDepths() const { return deepDepths_; }
    const RefPtr<DeepCountArray>& deepCounts() const { return deepCounts_; }

private:
    RenderFilm& film_;
    RefPtr<RenderFilmBuffer> filmBuffer_;
    RefPtr<RefVector<float>> deepValues_;
    RefPtr<RefVector<float>> deepDepths_;
    RefPtr<DeepCountArray> deepCounts_;
};

// The process's pool for the films' blend tasks: one worker per hardware thread, made on first use.
WorkerThreadPool& filmWorkerPool();
