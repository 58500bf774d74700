// A work slice: the counted slice record that keeps its film tile and the deep arrays of its film, and the
// network slice type.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "render/devicedata/FilmSliceLayout.h"
#include "render/film/DeepImageBins.h"
#include "render/film/FilmTile.h"


struct RenderFilmWork : public RefCounter, public RenderFilmWorkBase {
    FilmTile* tileRecord = nullptr;  // the film's tile, not owned; null for slices made from a copy

    RenderFilmWork() = default;
    explicit RenderFilmWork(const RenderFilmWorkBase& base) : RenderFilmWorkBase(base) {}

    uint64_t tileArea() const { return uint64_t(tile.size[0]) * tile.size[1]; }
    // Samples per pixel and the remainder of sampleCount over the tile's pixels.
    std::pair<uint32_t, uint32_t> splitSamples() const {
        const uint64_t area = tileArea();
        if (area == 0) return {0, 0};
        return {uint32_t(sampleCount / area), uint32_t(sampleCount % area)};
    }
    // The tile's pixel count and sampleCount per pixel.
    std::pair<uint64_t, double> samplesPerPixel() const {
        const uint64_t area = tileArea();
        return {area, area ? double(sampleCount) / double(area) : 0.0};
    }

    RefPtr<RefVector<float>> deepDepths() const { return deepDepths_; }
    RefPtr<DeepCountArray> deepCounts() const { return deepCounts_; }
    void setDeepArrays(RefPtr<RefVector<float>> depths, RefPtr<DeepCountArray> counts) {
        deepDepths_ = std::move(depths);
        deepCounts_ = std::move(counts);
    }

private:
    RefPtr<RefVector<float>> deepDepths_;
    RefPtr<DeepCountArray> deepCounts_;
};

// A slice that travels to a network render node; the opaque pointer is the node's own.
struct NetRenderWork : public RenderFilmWork {
    NetRenderWork(void* opaque, const RenderFilmWorkBase& base) : RenderFilmWork(base), opaque(opaque) {}
    void* opaque;
};
