// Saving a film's accumulation state into a binary table (its buffers shared, the film held while the table
// lives) and loading one back after checking all of it.
#include <algorithm>
#include <cstring>

#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryTable.h"
#include "foundation/Log.h"
#include "render/film/RenderFilm.h"

using Veltra::RenderLock;

namespace {

// Stores the film's progress in a table under numeric ids and restores it. Saving copies the small
// fields, while the image and deep blobs point straight into the live buffers, so the film cannot
// merge until they are released. Loading reads into locals, compares with the current
// configuration and replaces the film's state as the last step. The ids are the table's keys, so
// renumbering them would make earlier tables unreadable. Those from kMaxDepthSamples on belong to
// the nested deep table.
enum FilmStateId : int32_t {
    kResolution = 0,
    kRegionOffset = 1,
    kRegionSize = 2,
    kSubsampleMode = 3,
    kChannelCount = 4,
    kKernelChannelFlags = 5,
    kRandomValues = 6,
    kTiles = 7,
    kFinishedSamples = 8,
    kBuffer = 9,
    kDeepData = 10,
    kMaxDepthSamples = 11,
    kSeedSamplesPerPixel = 12,
    kDeepState = 13,
    kDeepValues = 14,
    kDeepDepths = 15,
    kDeepCounts = 16,
};

const char* const kMismatch =
    "loaded configuration for film '%s' doesn't match the configuration of the project render settings";

// Whether blob holds exactly bytes bytes (and has them, when any).
bool holdsBytes(const RefPtr<BinaryBlob>& blob, uint64_t bytes) {
    return blob && blob->size() == bytes && (bytes == 0 || blob->data() != nullptr);
}

}  // namespace

RefPtr<BinaryTable> RenderFilm::saveState() {
    RenderLock film(filmLock_);
    const juce::ScopedReadLock data(dataLock_);
    // A half-finished bin pass cannot be resumed from a table: loading accepts the seeding and
    // bins-created states and nothing between them.
    if (maxDepthSamples_ != 0 && deepState_ == kDeepRequestBins) {
        logErrorFmt("cannot save the render state while deep bins are created");
        return nullptr;
    }
    RefPtr<BinaryTable> table = makeRef<BinaryTable>();
    table->set(kResolution, Veltra::Vec2<uint32_t>{resolution_[0], resolution_[1]});
    table->set(kRegionOffset, Veltra::Vec2<uint32_t>{regionOffset_[0], regionOffset_[1]});
    table->set(kRegionSize, Veltra::Vec2<uint32_t>{regionSize_[0], regionSize_[1]});
    table->set(kSubsampleMode, subsampleMode_);
    table->set(kChannelCount, layout_.channelCount);
    table->set(kKernelChannelFlags, layout_.kernelChannelFlags);
    // Copied, unlike the image, so this blob does not depend on the film's memory.
    table->setBlob(kRandomValues, makeRef<CopyBinaryBlob>(randomValues_, sizeof(randomValues_)));
    RefPtr<BinaryGroup> tiles = makeRef<BinaryGroup>();
    // Tiles are written in list order, and loading relies on it by comparing each stored index
    // with its position.
    for (const FilmTile& tile : fullTiles_) tiles->addTable(0, tile.save());
    table->setGroup(kTiles, tiles);
    table->set(kFinishedSamples, finishedSamples_);

    // The blobs refer to the film's own buffers; the unlocker holds the film until the last blob is gone.
    RefPtr<RenderFilmUnlocker> unlocker = makeRef<RenderFilmUnlocker>(*this);
    // One counter is shared by every blob that points into the film. The unlocker's constructor
    // locks filmLock_ again while this method holds it, so that lock has to be re-entrant.
    const RefPtr<RefCounter> keeper(unlocker.get());
    table->setBlob(kBuffer, makeRef<RefCounterBinaryBlob>(filmBuffer_->data(), filmBuffer_->size(), keeper));
    // The nested table is left out for a film without deep samples, and loading takes its absence
    // to mean that there is nothing deep to restore.
    if (maxDepthSamples_ != 0) {
        RefPtr<BinaryTable> deep = makeRef<BinaryTable>();
        deep->set(kMaxDepthSamples, maxDepthSamples_);
        deep->set(kSeedSamplesPerPixel, seedSamplesPerPixel_);
        deep->set(kDeepState, deepState_);
        deep->setBlob(kDeepValues, makeRef<RefCounterBinaryBlob>(deepValues_->data(),
                                                                  deepValues_->size() * sizeof(float), keeper));
        deep->setBlob(kDeepDepths, makeRef<RefCounterBinaryBlob>(deepDepths_->data(),
                                                                  deepDepths_->size() * sizeof(float), keeper));
        deep->setBlob(kDeepCounts,
                      makeRef<RefCounterBinaryBlob>(deepCounts_->data(),
                                                    deepCounts_->size() * sizeof(Veltra::Vec2<uint8_t>), keeper));
        table->setTable(kDeepData, deep);
    }
    return table;
}

// On failure both the film and the table are left as they were, so the caller can still use
// either.
bool RenderFilm::loadState(BinaryTable& table) {
    bool loaded = false;
    {
        RenderLock film(filmLock_);
        const juce::ScopedWriteLock data(dataLock_);
        loaded = loadStateLocked(table);
    }
    // Dropping the tiles and the buffer blob may release the hold of the film that saved them: never under
    // this film's locks.
    if (loaded) {
        table.erase(kTiles);
        table.erase(kBuffer);
    }
    return loaded;
}

// Expects the caller to hold filmLock_ and to have dataLock_ for writing, because the last part
// replaces tiles, counters and buffers together.
bool RenderFilm::loadStateLocked(const BinaryTable& table) {
    const char* name = name_.c_str();

    // Everything is read and checked first; the film changes only when the whole table passes.
    Veltra::Vec2<uint32_t> resolution{0, 0}, offset{0, 0}, size{0, 0};
    uint32_t channelCount = 0, kernelChannelFlags = 0;
    if (!table.get(kResolution, resolution) || !table.get(kRegionOffset, offset) ||
        !table.get(kRegionSize, size) || !table.get(kChannelCount, channelCount) ||
        !table.get(kKernelChannelFlags, kernelChannelFlags)) {
        logErrorFmt("failed to load configuration for film '%s' (1)", name);
        return false;
    }
    // The stored pixels have no layout of their own. Resolution, region and channels must be
    // equal, or the bytes would land on the wrong pixels or planes.
    if (resolution != Veltra::Vec2<uint32_t>{resolution_[0], resolution_[1]} ||
        offset != Veltra::Vec2<uint32_t>{regionOffset_[0], regionOffset_[1]} ||
        size != Veltra::Vec2<uint32_t>{regionSize_[0], regionSize_[1]} || channelCount != layout_.channelCount ||
        kernelChannelFlags != layout_.kernelChannelFlags) {
        logErrorFmt(kMismatch, name);
        return false;
    }
    int32_t subsampleMode = 0;
    // Kept in a local until everything else has passed; 1, 2 and 4 are the accepted modes.
    if (!table.get(kSubsampleMode, subsampleMode) ||
        (subsampleMode != 1 && subsampleMode != 2 && subsampleMode != 4)) {
        logErrorFmt("failed to load sub-sample mode for film '%s'", name);
        return false;
    }
    // The exact length is required because the later copy always reads sizeof(randomValues_)
    // bytes.
    RefPtr<BinaryBlob> randomBlob;
    if (!table.has(kRandomValues) || !table.getBlob(kRandomValues, randomBlob) ||
        !holdsBytes(randomBlob, sizeof(randomValues_))) {
        logErrorFmt("failed to load configuration for film '%s' (2)", name);
        return false;
    }

    RefPtr<BinaryGroup> tileGroup;
    if (!table.has(kTiles) || !table.getGroup(kTiles, tileGroup) || tileGroup->isEmpty()) {
        logErrorFmt("failed to load tiles of film '%s'", name);
        return false;
    }
    // Built beside fullTiles_, so a bad entry halfway through the list costs nothing but this
    // vector.
    std::vector<FilmTile> tiles(tileGroup->size());
    // The edges are summed in 64 bits, so a large offset plus a size cannot wrap and pass the
    // bounds test.
    const uint64_t regionRight = uint64_t(regionOffset_[0]) + regionSize_[0];
    const uint64_t regionBottom = uint64_t(regionOffset_[1]) + regionSize_[1];
    for (uint64_t i = 0; i < tiles.size(); ++i) {
        RefPtr<BinaryTable> tileTable;
        FilmTile& tile = tiles[i];
        // The pitch is the width rounded up to a multiple of 4. A 30 x 20 tile must have pitch 32
        // and 640 pixels, and with 4 channels 10240 bytes. Later blends take these fields from the
        // tile, so a wrong one would misplace data.
        bool ok = tileGroup->getTable(i, tileTable) && tile.load(*tileTable);
        // The tile lies inside the film region, its derived fields are what its size gives, and it sits at its
        // place in the spiral order.
        ok = ok && tile.size[0] > 0 && tile.size[1] > 0 && tile.offset[0] >= regionOffset_[0] &&
             tile.offset[1] >= regionOffset_[1] && uint64_t(tile.offset[0]) + tile.size[0] <= regionRight &&
             uint64_t(tile.offset[1]) + tile.size[1] <= regionBottom && tile.pitch == ((tile.size[0] + 3) & ~3u) &&
             tile.pixelCount == uint64_t(tile.pitch) * tile.size[1] &&
             tile.byteSize == uint64_t(tile.pixelCount) * channelCount * sizeof(float) && tile.generation == 0 &&
             tile.index == i && tile.indices.sequential() == pmc_;
        if (!ok) {
            logErrorFmt("failed to load tile of film '%s'", name);
            return false;
        }
    }

    uint64_t finishedSamples = 0;
    if (!table.get(kFinishedSamples, finishedSamples)) {
        logErrorFmt("failed to load number of finished samples of film '%s'", name);
        return false;
    }
    RefPtr<BinaryBlob> bufferBlob;
    if (!table.has(kBuffer) || !table.getBlob(kBuffer, bufferBlob)) {
        logErrorFmt("failed to load buffer of film '%s'", name);
        return false;
    }
    // Equal sizes are what keep the final copy inside both buffers.
    if (!holdsBytes(bufferBlob, filmBuffer_->size()) || (filmBuffer_->size() != 0 && !filmBuffer_->data())) {
        logError("invalid loaded buffer size of film '%s'", name);
        return false;
    }

    RefPtr<BinaryBlob> deepBlobs[3];
    // Starts from the current state and is overwritten, and later applied, just when the table has
    // deep data.
    int32_t deepState = deepState_;
    const bool hasDeep = table.has(kDeepData);
    if (hasDeep) {
        RefPtr<BinaryTable> deep;
        if (!table.getTable(kDeepData, deep)) {
            logErrorFmt("failed to load deep data of film '%s'", name);
            return false;
        }
        uint32_t maxDepthSamples = 0, seeds = 0;
        if (!deep->get(kMaxDepthSamples, maxDepthSamples) || !deep->get(kSeedSamplesPerPixel, seeds) ||
            !deep->get(kDeepState, deepState) || !deep->getBlob(kDeepValues, deepBlobs[0]) ||
            !deep->getBlob(kDeepDepths, deepBlobs[1]) || !deep->getBlob(kDeepCounts, deepBlobs[2]) ||
            (deepState != kDeepSeeding && deepState != kDeepBinsCreated)) {
            logErrorFmt("failed to load deep config for film '%s'", name);
            return false;
        }
        // The seed count and array sizes fix where each pixel's samples lie, so they must match as
        // exactly as the image layout does.
        if (maxDepthSamples != maxDepthSamples_ || seeds != seedSamplesPerPixel_ ||
            !holdsBytes(deepBlobs[0], deepValues_->size() * sizeof(float)) ||
            !holdsBytes(deepBlobs[1], deepDepths_->size() * sizeof(float)) ||
            !holdsBytes(deepBlobs[2], deepCounts_->size() * sizeof(Veltra::Vec2<uint8_t>))) {
            logErrorFmt(kMismatch, name);
            return false;
        }
    }

    // Apply.
    ++resetGeneration_;
    // Queued results belong to the state being replaced. Slices still being rendered carry the old
    // generation number, and returnWork() ignores them when they arrive.
    releasePendingResults();
    subsampleMode_ = subsampleMode;
    std::memcpy(randomValues_, randomBlob->data(), sizeof(randomValues_));
    // The entries point to tiles in the lists, so they are dropped before the tiles they refer to
    // are replaced, and rebuilt from the new list afterwards.
    activeTiles_.clear();
    if (!regionTiles_.empty()) dropRegionTiles();
    fullTiles_ = std::move(tiles);
    rebuildActiveTiles();
    finishedSamples_ = finishedSamples;
    // Derived again from the total instead of being stored: 50000 samples on a 200 x 100 region
    // give 2.
    const uint64_t pixels = uint64_t(regionSize_[0]) * regionSize_[1];
    finishedSamplesPerPixel_ = pixels ? uint32_t(finishedSamples_ / pixels) : 0;
    // A table saved from this very film refers to this buffer: memmove copes with that.
    if (bufferBlob->size() != 0) std::memmove(filmBuffer_->data(), bufferBlob->data(), bufferBlob->size());
    if (hasDeep) {
        deepState_ = deepState;
        // Block requests queued for the old arrays would be wrong for the loaded ones. A request
        // already taken is turned away on return, since the state is no longer kDeepRequestBins.
        binRequests_.clear();
        outstandingBinRequests_ = 0;
        // Fills a fresh array and never the current one, which a holder or a saved table may still
        // refer to. Source and target therefore cannot overlap, and memcpy is enough here.
        auto copyOf = [](const RefPtr<BinaryBlob>& blob, auto array) {
            if (blob->size() != 0) std::memcpy(array->data(), blob->data(), blob->size());
            return array;
        };
        deepValues_ = copyOf(deepBlobs[0], makeRef<RefVector<float>>(deepValues_->size()));
        deepDepths_ = copyOf(deepBlobs[1], makeRef<RefVector<float>>(deepDepths_->size()));
        deepCounts_ = copyOf(deepBlobs[2], makeRef<DeepCountArray>(deepCounts_->size()));
    }
    // The loaded total is a jump and not rendering speed. The next slice handed out starts a new
    // measurement from it.
    stopRateMeasurement();
    return true;
}
