// Saving and loading a film tile and its sample index tracker as binary tables.
#include <cstring>

#include "binary/BinaryBlob.h"
#include "binary/BinaryTable.h"
#include "foundation/Log.h"
#include "foundation/VectorTypes.h"
#include "render/film/FilmTile.h"
#include "render/film/SampleIndexTracker.h"

RefPtr<BinaryTable> SampleIndexTracker::save() const {
    RefPtr<BinaryTable> table = makeRef<BinaryTable>();
    table->set(0, sequential_);
    table->set(1, nextIndex_);
    if (!sequential_) {
        table->set(2, base_);
        table->setBlob(3, makeRef<CopyBinaryBlob>(states_.data(), uint64_t(states_.size()) * sizeof(uint32_t)));
    }
    return table;
}

bool SampleIndexTracker::load(const BinaryTable& table) {
    reset(false);
    bool sequential = false;
    uint32_t nextIndex = 0;
    if (!table.get(0, sequential) || !table.get(1, nextIndex)) return false;
    if (sequential) {
        sequential_ = true;
        nextIndex_ = nextIndex;
        return true;
    }
    uint32_t base = 0;
    RefPtr<BinaryBlob> blob;
    if (!table.get(2, base) || !table.getBlob(3, blob) || blob->size() % sizeof(uint32_t) != 0 ||
        (blob->size() != 0 && blob->data() == nullptr))
        return false;
    const uint64_t count = blob->size() / sizeof(uint32_t);
    if (uint64_t(base) + count != nextIndex) {
        logError("assigned index count doesn't match finished and unfinished index counts");
        return false;
    }
    states_.resize(count);
    if (count) std::memcpy(states_.data(), blob->data(), blob->size());
    for (uint32_t& state : states_) {
        if (state == kFinished) continue;
        state = kReturned;  // out when the state was saved: hand it out again
        ++returnedCount_;
    }
    base_ = base;
    nextIndex_ = nextIndex;
    return true;
}

RefPtr<BinaryTable> FilmTile::save() const {
    RefPtr<BinaryTable> table = makeRef<BinaryTable>();
    const FilmTileGeometry& geometry = *this;
    table->setBlob(0, makeRef<CopyBinaryBlob>(&geometry, sizeof(FilmTileGeometry)));
    table->set(1, Veltra::Vec2<uint32_t>{column, row});
    table->set(2, index);
    table->set(3, finishedSamples);
    table->setTable(4, indices.save());
    return table;
}

bool FilmTile::load(const BinaryTable& table) {
    RefPtr<BinaryBlob> geometryBlob;
    Veltra::Vec2<uint32_t> position{0, 0};
    uint32_t loadedIndex = 0;
    uint64_t finished = 0;
    RefPtr<BinaryTable> trackerTable;
    if (!table.getBlob(0, geometryBlob) || !table.get(1, position) || !table.get(2, loadedIndex) ||
        !table.get(3, finished) || !table.getTable(4, trackerTable))
        return false;
    if (geometryBlob->size() != sizeof(FilmTileGeometry) || geometryBlob->data() == nullptr) {
        logError("tile data size is invalid");
        return false;
    }
    FilmTileGeometry& geometry = *this;
    std::memcpy(&geometry, geometryBlob->data(), sizeof(FilmTileGeometry));
    column = position.x;
    row = position.y;
    index = loadedIndex;
    finishedSamples = finished;
    if (!indices.load(*trackerTable)) return false;
    setLoadedSamples(finished);
    return true;
}
