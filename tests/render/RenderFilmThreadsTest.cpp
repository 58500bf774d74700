// Two films under load: four render threads take and return slices (some failing) while both film threads
// merge and a message thread moves the render region and reads the held buffer. Meant for ThreadSanitizer
// (scripts/test.sh tsan); under every build it checks that each pixel holds exactly the samples returned.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "FilmTestFixture.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/RenderFilm.h"

using namespace filmtest;

namespace {

constexpr int kSlices = 20000;
constexpr int kRenderThreads = 4;

struct ReturnedSlice {
    int film;
    FilmTileGeometry tile;
    uint32_t samplesPerPixel;
};

class PerFilmOwner : public RenderFilmOwner {
public:
    void onFilmMerged(RenderFilm&, bool) override { ++merges; }
    void releaseRegisteredFilmMemory() override {}
    std::atomic<int> merges{0};
};

TEST(RenderFilmThreads, FilmsMergeWhileFourThreadsTakeAndReturnSlices) {
    WorkerThreadPool pool(4);
    PerFilmOwner owners[2];
    RenderFilm beauty("beauty", &owners[0], &pool);
    RenderFilm info("info", &owners[1], &pool);
    RenderFilm* films[2] = {&beauty, &info};
    ASSERT_TRUE(configureFilm(beauty, filmSettings(40, 30), passesOf({0})));
    ASSERT_TRUE(configureFilm(info, filmSettings(40, 30), passesOf({1003})));

    std::atomic<int> taken{0};
    std::atomic<int> queued[2] = {0, 0};
    std::vector<std::vector<ReturnedSlice>> returned(kRenderThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kRenderThreads; ++t) {
        threads.emplace_back([&, t] {
            // Two results per film, used in turn, as a render thread does.
            RefPtr<RenderFilmResult> results[2][2];
            for (auto& pair : results)
                for (auto& result : pair) result = makeRef<RenderFilmResult>();
            for (int i = 0; taken.fetch_add(1) < kSlices; ++i) {
                const int f = i % 2;
                RefPtr<RenderFilmWork> work = films[f]->takeWork(1000000, 1 + i % 3, false);
                if (!work) continue;
                if (i % 7 == 3) {  // a failed device: the samples go back
                    films[f]->returnWork(work, nullptr);
                    continue;
                }
                RenderFilmResult& result = *results[f][(i / 2) % 2];
                result.waitUntilFree();
                result.resize(work->tile.byteSize);
                const uint32_t spp = work->splitSamples().first;
                float* floats = result.hostFloats();
                for (uint64_t k = 0; k < work->tile.byteSize / 4; ++k) floats[k] = k < work->tile.pixelCount ? float(spp) : 0.0f;
                result.setSampleCount(work->sampleCount);
                returned[t].push_back({f, work->tile, spp});
                ++queued[f];
                films[f]->returnWork(work, results[f][(i / 2) % 2]);
            }
        });
    }

    // The message thread: the render region comes and goes on the beauty film (over a valid full image it
    // keeps every sample), and a tonemapper reads the held buffer.
    std::atomic<bool> running{true};
    std::thread message([&] {
        for (uint32_t i = 0; running.load(); ++i) {
            if (i % 2 == 0) {
                RenderRegion region;
                region.enabled = true;
                region.min[0] = i % 20;
                region.min[1] = 5;
                region.max[0] = 25;
                region.max[1] = 20;
                region.feather = i % 4;
                beauty.setRenderRegion(region);
            } else {
                beauty.setRenderRegion(RenderRegion{});
            }
            RefPtr<RenderFilmBuffer> buffer = films[i % 2]->holdFilmBuffer();
            volatile float read = buffer->data()[i % 40];
            (void)read;
            films[i % 2]->releaseHold();
            (void)films[i % 2]->getRenderPassChannels(Veltra::RENDER_PASS_BEAUTY, false, false);
            (void)films[i % 2]->getFinishedSamplesPerPixel();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (std::thread& thread : threads) thread.join();
    running = false;
    message.join();
    for (int f = 0; f < 2; ++f)
        ASSERT_TRUE(waitUntil([&] { return owners[f].merges.load() == queued[f].load(); })) << f;

    for (int f = 0; f < 2; ++f) {
        std::vector<uint32_t> expected(40 * 30, 0);
        for (const auto& slices : returned)
            for (const ReturnedSlice& slice : slices) {
                if (slice.film != f) continue;
                for (uint32_t y = 0; y < slice.tile.size[1]; ++y)
                    for (uint32_t x = 0; x < slice.tile.size[0]; ++x)
                        expected[(slice.tile.offset[1] + y) * 40 + slice.tile.offset[0] + x] += slice.samplesPerPixel;
            }
        RefPtr<RenderFilmBuffer> buffer = films[f]->holdFilmBuffer();
        for (uint32_t y = 0; y < 30; ++y)
            for (uint32_t x = 0; x < 40; ++x)
                ASSERT_EQ(filmValue(*buffer, 40, 30, 0, x, y), float(expected[y * 40 + x])) << f << ": " << x << "," << y;
        films[f]->releaseHold();
    }
}

}  // namespace
