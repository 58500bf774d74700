// The seed count of a depth-sample setting, the deep state names and the dump of a pixel's seeds.
#include "render/film/DeepImageBins.h"

#include <algorithm>
#include <string>

#include "foundation/Log.h"

// Derives a pixel's seed capacity from the depth-sample setting, names the deep states and logs
// the seeds of one pixel. The dump needs the same capacity the arrays were laid out with, because
// it is the stride from pixel to pixel.
uint32_t seedSamplesPerPixel(uint32_t maxDepthSamples) {
    if (maxDepthSamples <= 1) return maxDepthSamples;
    if (maxDepthSamples <= 8) return 4 * maxDepthSamples;
    // The lower bound keeps the result from dropping past the previous branch: 8 gives 32, 9 to 16
    // also give 32, and 17 gives 34.
    return std::max(32u, 2 * maxDepthSamples);
}

const char* deepStateName(int32_t state) {
    switch (state) {
        case kDeepSeeding: return "deep-seeding";
        case kDeepRequestBins: return "deep-request-bins";
        case kDeepBinsCreated: return "deep-bins-created";
        default: return "deep-invalid";
    }
}

void dumpDeepSamples(uint32_t x, uint32_t y, const float* values, const float* depths,
                     const Veltra::Vec2<uint8_t>* counts, const uint32_t resolution[2], uint32_t seedSamplesPerPixel) {
    if (x >= resolution[0] || y >= resolution[1]) {
        logErrorFmt("pixel (%u,%u) not in film bounds (%u,%u)", x, y, resolution[0], resolution[1]);
        return;
    }
    const uint64_t pixel = uint64_t(y) * resolution[0] + x;
    // The count is the sum of two bytes and can reach 510, so it is capped to the slots the pixel
    // has.
    const uint32_t n = std::min<uint32_t>(uint32_t(counts[pixel].x) + counts[pixel].y, seedSamplesPerPixel);
    if (n == 0) {
        logFmt("no deep samples for pixel (%u, %u)", x, y);
        return;
    }
    logLine(std::string(82, '='));
    logFmt("%3s %10s %10s %10s %10s %10s %10s %10s", " ", "W", "X", "Y", "Z", "A", "ZFront", "ZBack");
    // Each seed has five values and two depths in separate arrays: with 32 seeds, pixel 203 starts
    // at float 32480 here and at 12992 in the depths.
    const float* pixelValues = values + pixel * seedSamplesPerPixel * 5;
    const float* pixelDepths = depths + pixel * seedSamplesPerPixel * 2;
    for (uint32_t i = 0; i < n; ++i) {
        const float* v = pixelValues + 5 * i;
        const float* d = pixelDepths + 2 * i;
        logFmt("%3u %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f ", i, v[0], v[1], v[2], v[3], v[4], d[0], d[1]);
    }
    logLine(std::string());
}
