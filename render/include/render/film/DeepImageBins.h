// The deep image data of a beauty film: the seed count per depth-sample setting, the deep states, the block
// requests render threads build the bins of, the device buffer sizes and the seed dump.
#pragma once

#include <cstdint>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"

// Per pixel, the number of seeds or bins is the sum of the two bytes; seeding adds to the first.
using DeepCountArray = RefVector<Veltra::Vec2<uint8_t>>;

enum DeepState : int32_t {
    kDeepSeeding = 0,
    kDeepRequestBins = 1,
    kDeepBinsCreated = 2,
};

// Floats of one deep sample in the value and depth arrays.
inline constexpr uint32_t kDeepValueFloats = 5;
inline constexpr uint32_t kDeepDepthFloats = 2;
// Most pixels of one bin request.
inline constexpr uint64_t kDeepBinBlockPixels = 131072;

// Seeds per pixel a film keeps before its bins are built: 0 for 0, 1 for 1, 4 x m for 2 to 8, else
// max(32, 2 x m).
uint32_t seedSamplesPerPixel(uint32_t maxDepthSamples);
// "deep-seeding", "deep-request-bins", "deep-bins-created", or "deep-invalid" for any other value.
const char* deepStateName(int32_t state);

// One block of pixels whose seeds a device turns into bins, in place.
struct DeepBinRequest {
    uint32_t resolution[2] = {0, 0};
    uint64_t firstPixel = 0;
    uint64_t pixelCount = 0;
    float* values = nullptr;
    uint32_t valueBytes = 0;
    float* depths = nullptr;
    uint32_t depthBytes = 0;
    Veltra::Vec2<uint8_t>* counts = nullptr;
    uint32_t countBytes = 0;
    uint64_t requestTime = 0;  // CLOCK_MONOTONIC nanoseconds when handed out
    RefPtr<RefVector<float>> valueArray;
    RefPtr<RefVector<float>> depthArray;
    RefPtr<DeepCountArray> countArray;
};

// The byte sizes of the devices' deep buffers; all 0 when deep rendering is off.
struct DeepBufferSizes {
    uint64_t sliceValueBytes = 0;
    uint64_t valueScratchBytes = 0;
    uint64_t sliceDepthBytes = 0;
    uint64_t filmDepthBytes = 0;
    uint64_t sliceCountBytes = 0;
    uint64_t countScratchBytes = 0;
};

// Logs the seeds of pixel (x, y) of the deep arrays of a film of the given resolution.
void dumpDeepSamples(uint32_t x, uint32_t y, const float* values, const float* depths, const Veltra::Vec2<uint8_t>* counts,
                     const uint32_t resolution[2], uint32_t seedSamplesPerPixel);
