// Renders samples of a scene's pixels into an RGBA film: each pixel's samples are drawn and summed by one task
// in sample order, so the film is the same bit for bit whatever the number of threads. Samples whose value is
// not finite are dropped and counted. The worker threads flush denormals to zero.
#pragma once

#include <cstdint>

#include "kernels/KernelBuild.h"
#include "kernels/integrator/PathSampler.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct FilmRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    // The sample indices to draw for every pixel: firstSample, firstSample + 1, ...
    uint32_t firstSample = 0;
    uint32_t samplesPerPixel = 1;
    uint32_t seed = 0;
    // Worker threads; 0 uses every core.
    unsigned threads = 0;
    LightStrategy strategy = LightStrategy::multipleImportance;
    // The build of the kernels that renders (the baseline when the processor does not run the one asked for).
    KernelBuild build = chosenKernelBuild();
};

struct FilmTotals {
    uint64_t samples = 0;
    uint64_t droppedSamples = 0;
};

// Sets FTZ and DAZ for the calling thread while it lives and restores the previous state.
class FlushDenormals {
public:
    FlushDenormals();
    ~FlushDenormals();
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned mPrevious;
};

// Receives the kept samples of a pixel one by one, in sample order.
class PixelSampleSink {
public:
    virtual void add(const PathResult& sample) = 0;

protected:
    ~PixelSampleSink() = default;
};

// What became of one pixel's samples: kept ones are in the sums; dropped ones were not finite; the rest did not
// count at the pixel (baking film positions outside every UV triangle).
struct PixelSamples {
    uint32_t kept = 0;
    uint32_t dropped = 0;
};

// Draws one pixel's samples in order into sum (r, g, b, alpha), handing each kept sample to sink as well. The
// sampler's cache is the calling thread's, carried from pixel to pixel (the values do not depend on it).
PixelSamples accumulatePixel(const KernelScene& scene, uint32_t x, uint32_t y, const uint32_t* sampleIndices,
                             uint32_t count, uint32_t seed, LightStrategy strategy, float sum[4],
                             ZSobolPixelCache& samplerCache, PixelSampleSink* sink = nullptr);

// The mean of each pixel's samples into rgba (4 floats per pixel, rows top to bottom), by the request's build.
FilmTotals renderFilm(const KernelScene& scene, const FilmRequest& request, float* rgba);
// The same by this build, whatever the request's.
void renderFilmInto(const KernelScene& scene, const FilmRequest& request, float* rgba, FilmTotals& totals);

}  // namespace Veltra::kernels
