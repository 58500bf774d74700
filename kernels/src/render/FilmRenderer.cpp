// Per-pixel accumulation over TBB with a fixed per-pixel order, the workers dealt runs of pixels in the camera
// launch's order.
#include "kernels/render/FilmRenderer.h"

#include "render/LaunchPixelOrder.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <xmmintrin.h>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

FlushDenormals::FlushDenormals() : mPrevious(_mm_getcsr()) { _mm_setcsr(mPrevious | 0x8040u); }
FlushDenormals::~FlushDenormals() { _mm_setcsr(mPrevious); }

PixelSamples accumulatePixel(const KernelScene& scene, uint32_t x, uint32_t y, const uint32_t* sampleIndices,
                             uint32_t count, uint32_t seed, LightStrategy strategy, float sum[4],
                             ZSobolPixelCache& samplerCache, PixelSampleSink* sink) {
    PixelSamples n;
    for (uint32_t i = 0; i < count; ++i) {
        // The direct light and depth of a sample are read only by a sink.
        const PathResult r = samplePixel(scene, x, y, sampleIndices[i], seed, strategy, &samplerCache, sink != nullptr);
        if (!r.counted) continue;
        if (!r.radiance.isFinite() || !std::isfinite(r.alpha)) {
            ++n.dropped;
            continue;
        }
        ++n.kept;
        sum[0] += r.radiance.r, sum[1] += r.radiance.g, sum[2] += r.radiance.b, sum[3] += r.alpha;
        if (sink) sink->add(r);
    }
    return n;
}

void renderFilmInto(const KernelScene& scene, const FilmRequest& request, float* rgba, FilmTotals& totals) {
    std::vector<uint32_t> indices(request.samplesPerPixel);
    for (uint32_t i = 0; i < request.samplesPerPixel; ++i) indices[i] = request.firstSample + i;
    const int threads = request.threads ? int(request.threads) : tbb::this_task_arena::max_concurrency();
    const uint64_t pixels = uint64_t(request.width) * request.height;
    // The workers take runs of pixels in the camera launch's order from one counter, as the program's launches
    // hand out their blocks: at any time they render neighbouring squares of the film, whose rays walk the same
    // nodes while those sit in the cache the cores share. Spread over the film, as a recursive split of it
    // leaves them, each worker kept a part of the scene of its own there (some 5 % fewer samples per second on
    // eight threads).
    constexpr uint64_t kRun = 64;
    std::atomic<uint64_t> next{0}, dropped{0}, kept{0};
    tbb::task_arena arena(threads);
    arena.execute([&] {
        // One task per worker (each its own, so that every worker joins), each taking runs until none is left.
        tbb::parallel_for(tbb::blocked_range<int>(0, threads, 1), [&](const tbb::blocked_range<int>&) {
            FlushDenormals flush;
            ZSobolPixelCache samplerCache;
            uint64_t lost = 0, counted = 0;
            for (uint64_t begin; (begin = next.fetch_add(kRun, std::memory_order_relaxed)) < pixels;) {
                const uint64_t end = std::min(begin + kRun, pixels);
                for (uint64_t i = begin; i < end; ++i) {
                    const auto [x, y] = launchPixelAt(i, request.width, request.height);
                    float sum[4] = {0, 0, 0, 0};
                    const PixelSamples n = accumulatePixel(scene, x, y, indices.data(), uint32_t(indices.size()),
                                                           request.seed, request.strategy, sum, samplerCache);
                    lost += n.dropped;
                    counted += n.kept;
                    const float scale = n.kept ? 1.0f / float(n.kept) : 0.0f;
                    float* out = rgba + (size_t(y) * request.width + x) * 4;
                    for (int c = 0; c < 4; ++c) out[c] = sum[c] * scale;
                }
            }
            dropped.fetch_add(lost, std::memory_order_relaxed);
            kept.fetch_add(counted, std::memory_order_relaxed);
        }, tbb::simple_partitioner());
    });
    totals.samples = kept.load();
    totals.droppedSamples = dropped.load();
}

}  // namespace Veltra::kernels
