// The deep-image data the render kernels write ("cuDeep"). A deep sample is five floats (W the samples it
// holds, then the sums of R, G, B and alpha) with a (front, back) camera-depth range. While a film seeds, a
// slice keeps up to maxDepthSamples seeds per tile pixel with their count; once the film's bins are uploaded,
// every sample is added into the bin of its pixel that holds its depth.
#pragma once

#include <cstdint>

#include "cuda_driver/CpuKernels.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/scene/KernelParams.h"
#include "render/devicedata/QueueLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline constexpr uint32_t kDeepValueFloats = 5;
inline constexpr uint32_t kDeepDepthFloats = 2;
// Most bins (maxDepthSamples) and seeds (seedSamplesPerPixel) per pixel the film hands out.
inline constexpr uint32_t kMaxDeepBins = 32;
inline constexpr uint32_t kMaxDeepSeeds = 64;

// The fields of the "cuDeep" block the kernels use.
struct DeepParams {
    uint32_t maxBins = 0;       // maxDepthSamples (deepCount)
    uint32_t seedCapacity = 0;  // seedSamplesPerPixel (deepParam2): the stride of the film's deep arrays
    float tolerance = 0;        // relative depth difference below which ranges merge (deepParam3)
};

// The block, or nullopt-like false when the film carries no deep data. A block whose counts are out of range
// faults the launch.
bool readDeepBlock(const CpuKernelLaunch& launch, devicedata::DeepDataBlock& block, DeepParams& params);

// Whether a range ending at back and one starting at front (front >= back or overlapping) are one surface.
inline bool depthsTouch(float back, float front, float tolerance) {
    const float scale = back > front ? back : front;
    return front - back <= tolerance * (scale < 0 ? -scale : scale);
}

// The deep buffers of one slice as kCamera sees them.
struct DeepSlice {
    DeepParams params;
    bool accumulating = false;  // the film's bins are uploaded
    uint32_t tileWidth = 0, tileHeight = 0;
    uint32_t tileX = 0, tileY = 0;
    uint32_t filmWidth = 0;
    float* values = nullptr;          // tile pixel q at q x maxBins x 5
    float* seedDepths = nullptr;      // seeding: tile pixel q at q x maxBins x 2
    uint32_t* seedCounts = nullptr;   // seeding: one per tile pixel
    const float* binDepths = nullptr;     // accumulating: film pixel p at p x seedCapacity x 2
    const uint8_t* binCounts = nullptr;   // accumulating: two bytes per film pixel, their sum the bins
};

// The slice's deep buffers; false without deep data, and false with a fault when a buffer is missing or too
// small for the tile.
bool bindDeepSlice(const CpuKernelLaunch& launch, const KernelParams& params, DeepSlice& slice);

// Hands the samples of film pixel (x, y), a pixel of the slice's tile, to the slice's deep buffers.
class DeepPixelWriter final : public PixelSampleSink {
public:
    DeepPixelWriter(const DeepSlice& slice, uint32_t x, uint32_t y);
    void add(const PathResult& sample) override;

private:
    const DeepSlice& mSlice;
    uint64_t mTilePixel = 0;
    uint64_t mFilmPixel = 0;
};

}  // namespace Veltra::kernels
