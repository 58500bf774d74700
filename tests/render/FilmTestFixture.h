// Helpers of the render film tests: film settings, an owner that counts merges, results filled with known
// values and waiting for the film thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>

#include "foundation/WorkerThreadPool.h"
#include "render/film/RenderFilm.h"

namespace filmtest {

// The worker pool of films that need no more than two threads.
inline WorkerThreadPool& twoWorkerPool() {
    static WorkerThreadPool pool(2);
    return pool;
}

inline FilmSettingsData filmSettings(int width, int height, int offsetX = 0, int offsetY = 0, int regionWidth = -1,
                                     int regionHeight = -1) {
    FilmSettingsData settings;
    settings.resolution = {width, height};
    settings.regionOffset = {offsetX, offsetY};
    settings.regionSize = {regionWidth < 0 ? width : regionWidth, regionHeight < 0 ? height : regionHeight};
    return settings;
}

inline RenderPassIdSet passesOf(std::initializer_list<int32_t> ids) {
    RenderPassIdSet set;
    for (int32_t id : ids) set.add(Veltra::RenderPassId(id));
    return set;
}

struct Configuration {
    int32_t subsampleMode = 1;
    bool pmc = false;
    bool alphaChannel = false;
    bool staticNoise = false;
    uint32_t maxDepthSamples = 0;
};

inline bool configureFilm(RenderFilm& film, const FilmSettingsData& settings, const RenderPassIdSet& passes,
                          const Configuration& config = {}) {
    bool devicesReleased = false;
    return film.configure(settings, config.subsampleMode, config.pmc, config.alphaChannel, passes,
                          config.staticNoise, config.maxDepthSamples, devicesReleased);
}

class CountingOwner : public RenderFilmOwner {
public:
    void onFilmMerged(RenderFilm&, bool samplesPerPixelChanged) override {
        ++merges;
        if (samplesPerPixelChanged) ++changes;
    }
    void releaseRegisteredFilmMemory() override { ++releases; }

    std::atomic<int> merges{0};
    std::atomic<int> changes{0};
    std::atomic<int> releases{0};
};

// A result for the slice with every float of plane c at tile pixel (x, y) set to value(c, x, y); the
// padding floats of each row get padding.
inline RefPtr<RenderFilmResult> makeResult(const RenderFilmWork& work, uint32_t channels,
                                           const std::function<float(uint32_t, uint32_t, uint32_t)>& value,
                                           float padding = 0.0f) {
    RefPtr<RenderFilmResult> result = makeRef<RenderFilmResult>();
    result->resize(work.tile.byteSize);
    float* floats = result->hostFloats();
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t y = 0; y < work.tile.size[1]; ++y)
            for (uint32_t x = 0; x < work.tile.pitch; ++x)
                floats[uint64_t(c) * work.tile.pixelCount + uint64_t(y) * work.tile.pitch + x] =
                    x < work.tile.size[0] ? value(c, x, y) : padding;
    result->setSampleCount(work.sampleCount);
    return result;
}

// Waits (at most 10 s) until condition holds; returns whether it did.
inline bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Channel c of film pixel (x, y), read from a held buffer.
inline float filmValue(const RenderFilmBuffer& buffer, uint32_t pitch, uint32_t height, uint32_t c, uint32_t x,
                       uint32_t y) {
    return buffer.data()[uint64_t(c) * pitch * height + uint64_t(y) * pitch + x];
}

}  // namespace filmtest
