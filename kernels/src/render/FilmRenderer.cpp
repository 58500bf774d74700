// Per-pixel accumulation over TBB with a fixed per-pixel order.
#include "kernels/render/FilmRenderer.h"

#include <tbb/blocked_range2d.h>
#include <tbb/combinable.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <vector>
#include <xmmintrin.h>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Sets flush-to-zero (0x8000) and denormals-are-zero (0x0040) in the SSE control register. That
// register belongs to the thread, so the object must live on the thread that does the arithmetic;
// the destructor puts the old value back.
FlushDenormals::FlushDenormals() : mPrevious(_mm_getcsr()) { _mm_setcsr(mPrevious | 0x8040u); }
FlushDenormals::~FlushDenormals() { _mm_setcsr(mPrevious); }

// Adds to sum without clearing it, so the caller zeroes it first and divides by the kept count for
// a mean.
PixelSamples accumulatePixel(const KernelScene& scene, uint32_t x, uint32_t y, const uint32_t* sampleIndices,
                             uint32_t count, uint32_t seed, LightStrategy strategy, float sum[4],
                             ZSobolPixelCache& samplerCache, PixelSampleSink* sink) {
    PixelSamples n;
    for (uint32_t i = 0; i < count; ++i) {
        // The direct light and depth of a sample are read only by a sink.
        const PathResult r = samplePixel(scene, x, y, sampleIndices[i], seed, strategy, &samplerCache, sink != nullptr);
        // Such a sample is neither kept nor dropped, so kept plus dropped can be less than count.
        if (!r.counted) continue;
        // A single NaN or infinity would spoil the whole pixel's sum, so the sample is left out of
        // both the sum and the weight.
        if (!r.radiance.isFinite() || !std::isfinite(r.alpha)) {
            ++n.dropped;
            continue;
        }
        ++n.kept;
        sum[0] += r.radiance.r, sum[1] += r.radiance.g, sum[2] += r.radiance.b, sum[3] += r.alpha;
        // The sink gets exactly the samples that entered the sum.
        if (sink) sink->add(r);
    }
    return n;
}

void renderFilmInto(const KernelScene& scene, const FilmRequest& request, float* rgba, FilmTotals& totals) {
    std::vector<uint32_t> indices(request.samplesPerPixel);
    for (uint32_t i = 0; i < request.samplesPerPixel; ++i) indices[i] = request.firstSample + i;
    tbb::combinable<uint64_t> dropped([] { return uint64_t(0); });
    tbb::combinable<uint64_t> kept([] { return uint64_t(0); });
    const int threads = request.threads ? int(request.threads) : tbb::this_task_arena::max_concurrency();
    tbb::task_arena arena(threads);
    arena.execute([&] {
        // Each pixel is rendered whole within one range, its samples added in index order, so the
        // number of threads does not change the order of the additions.
        tbb::parallel_for(tbb::blocked_range2d<uint32_t>(0, request.height, 4, 0, request.width, 16),
                          [&](const tbb::blocked_range2d<uint32_t>& range) {
                              // Built inside the task because the worker threads each have their
                              // own control register.
                              FlushDenormals flush;
                              ZSobolPixelCache samplerCache;
                              uint64_t lost = 0, counted = 0;
                              for (uint32_t y = range.rows().begin(); y < range.rows().end(); ++y)
                                  for (uint32_t x = range.cols().begin(); x < range.cols().end(); ++x) {
                                      float sum[4] = {0, 0, 0, 0};
                                      const PixelSamples n = accumulatePixel(scene, x, y, indices.data(),
                                                                             uint32_t(indices.size()), request.seed,
                                                                             request.strategy, sum, samplerCache);
                                      lost += n.dropped;
                                      counted += n.kept;
                                      // The mean is over kept samples: with 16 taken and 2 dropped
                                      // the scale is 1/14. A pixel that kept none is written as
                                      // zeros instead of dividing by zero.
                                      const float scale = n.kept ? 1.0f / float(n.kept) : 0.0f;
                                      float* out = rgba + (size_t(y) * request.width + x) * 4;
                                      for (int c = 0; c < 4; ++c) out[c] = sum[c] * scale;
                                  }
                              // One thread may run many ranges, so its own total is added to, not
                              // set.
                              dropped.local() += lost;
                              kept.local() += counted;
                          },
                          // Ranges of the grain's size, taken as threads come free: the render ends when its
                          // last small range does, not after a large one that a thread took late.
                          tbb::simple_partitioner());
    });
    const auto add = [](uint64_t a, uint64_t b) { return a + b; };
    // Combining is valid only here, after execute has returned and no range is still adding.
    totals.samples = kept.combine(add);
    totals.droppedSamples = dropped.combine(add);
}

}  // namespace Veltra::kernels
