// Deep seeds and bin sums of the path kernels.
#include "render/DeepSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/scene/KernelMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// Distance of depth z from the range [front, back] (0 inside).
float distanceToRange(float z, float front, float back) {
    // The test in front of the range comes first, so a depth equal to front or back falls through
    // to 0 and counts as inside.
    if (z < front) return front - z;
    return z > back ? z - back : 0.0f;
}

// The order matches what kDeepCreateBins and kDeepTonemap read: weight, then R, G, B and alpha. It
// adds to what the buffer already holds, so several samples, and slices sharing the buffer, build
// up one sum.
void addInto(float* value, const PathResult& sample) {
    value[0] += 1.0f;
    value[1] += sample.radiance.r;
    value[2] += sample.radiance.g;
    value[3] += sample.radiance.b;
    value[4] += sample.alpha;
}

}  // namespace

// False has two meanings here: no usable deep data, or a reported fault. Callers that must tell
// them apart ask launch.faulted() afterwards.
bool readDeepBlock(const CpuKernelLaunch& launch, devicedata::DeepDataBlock& block, DeepParams& params) {
    const std::span<std::byte> bytes = launch.global("cuDeep");
    if (bytes.size() != sizeof block) return false;
    std::memcpy(&block, bytes.data(), sizeof block);
    if (!block.enabled) return false;
    params.maxBins = block.deepCount;
    params.seedCapacity = block.deepParam2;
    // binsOfSeeds keeps its ranges in arrays of kMaxDeepSeeds, and createDeepBins writes the bins
    // back over the seeds at a stride of seedCapacity, so both bounds and seedCapacity >= maxBins
    // must hold before a kernel uses the counts.
    if (params.maxBins == 0 || params.maxBins > kMaxDeepBins || params.seedCapacity < params.maxBins ||
        params.seedCapacity > kMaxDeepSeeds) {
        launch.reportFault("the deep block's sample counts are out of range");
        return false;
    }
    std::memcpy(&params.tolerance, &block.deepParam3, sizeof(float));
    // The negated comparison also catches NaN. At tolerance 0 only ranges that overlap or meet
    // exactly still touch.
    if (!(params.tolerance >= 0.0f) || !std::isfinite(params.tolerance)) params.tolerance = 0.0f;
    return true;
}

bool bindDeepSlice(const CpuKernelLaunch& launch, const KernelParams& params, DeepSlice& slice) {
    devicedata::DeepDataBlock block;
    if (!readDeepBlock(launch, block, slice.params)) return false;
    // A deep film never subsamples; a subsampled slice has no deep samples.
    if (params.subsampling != 1) return false;
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < 8) {
        launch.reportFault("cuFilm missing for deep output");
        return false;
    }
    const uint32_t filmWidth = loadAs<uint32_t>(film.data()), filmHeight = loadAs<uint32_t>(film.data() + 4);
    slice.tileWidth = params.imageWidth, slice.tileHeight = params.imageHeight;
    slice.tileX = params.tileOffset[0], slice.tileY = params.tileOffset[1];
    slice.filmWidth = filmWidth;
    slice.accumulating = block.binsUploaded != 0;
    const uint32_t c = slice.params.maxBins, d = slice.params.seedCapacity;
    const uint64_t tilePixels = uint64_t(slice.tileWidth) * slice.tileHeight;
    const uint64_t filmPixels = uint64_t(filmWidth) * filmHeight;
    // Summed in 64 bits so that a large offset cannot wrap past the test. DeepPixelWriter relies
    // on this when it indexes the film-sized bin arrays by film pixel.
    if (uint64_t(slice.tileX) + slice.tileWidth > filmWidth || uint64_t(slice.tileY) + slice.tileHeight > filmHeight) {
        launch.reportFault("the deep slice lies outside the film");
        return false;
    }
    if (block.pixels == 0) {
        launch.reportFault("the deep pixel buffer is missing");
        return false;
    }
    slice.values = launch.deviceSpan<float>(block.pixels, tilePixels * c * kDeepValueFloats);
    if (slice.accumulating) {
        if (block.countsUploaded == 0) {
            launch.reportFault("the deep bin counts are missing");
            return false;
        }
        // The bins span the whole film at a stride of seedCapacity, while the values above span
        // only the tile at a stride of maxBins. Mixing the two strides would read another pixel's
        // data.
        slice.binDepths = launch.deviceSpan<const float>(block.binsUploaded, filmPixels * d * kDeepDepthFloats);
        slice.binCounts = launch.deviceSpan<const uint8_t>(block.countsUploaded, filmPixels * 2);
        return slice.values && slice.binDepths && slice.binCounts;
    }
    if (block.binsPending == 0 || block.countsPending == 0) {
        launch.reportFault("the deep seed buffers are missing");
        return false;
    }
    slice.seedDepths = launch.deviceSpan<float>(block.binsPending, tilePixels * c * kDeepDepthFloats);
    slice.seedCounts = launch.deviceSpan<uint32_t>(block.countsPending, tilePixels);
    return slice.values && slice.seedDepths && slice.seedCounts;
}

// x and y are film pixels and must not lie before the tile offset, since the subtraction is
// unsigned. With a 16 wide tile at (64, 32) in a 1920 wide film, pixel (70, 33) gives tile pixel 1
// * 16 + 6 = 22 and film pixel 33 * 1920 + 70 = 63430. No buffer is read here, so renderBeauty can
// build a writer on an unbound slice; the slice must outlive it.
DeepPixelWriter::DeepPixelWriter(const DeepSlice& slice, uint32_t x, uint32_t y)
    : mSlice(slice),
      mTilePixel(uint64_t(y - slice.tileY) * slice.tileWidth + (x - slice.tileX)),
      mFilmPixel(uint64_t(y) * slice.filmWidth + x) {}

void DeepPixelWriter::add(const PathResult& sample) {
    const float z = sample.depth;
    if (!std::isfinite(z)) return;  // the path left the scene: no surface to hold it
    const DeepSlice& s = mSlice;
    const uint32_t c = s.params.maxBins;
    float* values = s.values + mTilePixel * c * kDeepValueFloats;
    if (s.accumulating) {
        const float* bins = s.binDepths + mFilmPixel * s.params.seedCapacity * kDeepDepthFloats;
        const uint32_t n = std::min<uint32_t>(uint32_t(s.binCounts[2 * mFilmPixel]) + s.binCounts[2 * mFilmPixel + 1], c);
        if (n == 0) return;
        // The bin that holds the depth, else the nearest one.
        uint32_t best = 0;
        float bestDistance = distanceToRange(z, bins[0], bins[1]);
        // Stops at the first bin that holds the depth. Between equally near bins the earlier one
        // stays. With bins [1, 2] and [4, 5], depth 3.2 is 1.2 from the first and 0.8 from the
        // second, so the second takes it.
        for (uint32_t k = 1; k < n && bestDistance > 0.0f; ++k) {
            const float d = distanceToRange(z, bins[2 * k], bins[2 * k + 1]);
            if (d < bestDistance) best = k, bestDistance = d;
        }
        addInto(values + best * kDeepValueFloats, sample);
        return;
    }
    float* depths = s.seedDepths + mTilePixel * c * kDeepDepthFloats;
    // Updated without a lock, so only one thread at a time may add to a tile pixel.
    uint32_t& count = s.seedCounts[mTilePixel];
    const uint32_t n = std::min(count, c);
    // A seed of the same surface takes the sample; a new surface gets a seed while there is room, else the
    // nearest seed widens to hold it.
    uint32_t target = c, nearest = 0;
    float nearestDistance = kNoDepth;
    for (uint32_t k = 0; k < n; ++k) {
        const float front = depths[2 * k], back = depths[2 * k + 1];
        // Both sides must be within the tolerance. At tolerance 0.01 a seed at 10 takes depth
        // 10.05 (gap 0.05, limit 0.1005) but not 10.2 (gap 0.2, limit 0.102). The first seed that
        // fits wins, in the order the seeds were made.
        if (depthsTouch(back, z, s.params.tolerance) && depthsTouch(z, front, s.params.tolerance)) {
            target = k;
            break;
        }
        const float d = distanceToRange(z, front, back);
        if (d < nearestDistance) nearest = k, nearestDistance = d;
    }
    // c is one past the last valid seed, so it marks that no seed matched.
    if (target == c) {
        if (n < c) {
            target = n;
            depths[2 * target] = depths[2 * target + 1] = z;
            count = n + 1;
        } else {
            target = nearest;
        }
    }
    const uint32_t best = target;
    // A new seed is left unchanged by this, while a matched or nearest one grows to include z.
    // Grown seeds may overlap and are in no depth order; binsOfSeeds sorts and merges them later.
    depths[2 * best] = std::min(depths[2 * best], z);
    depths[2 * best + 1] = std::max(depths[2 * best + 1], z);
    addInto(values + best * kDeepValueFloats, sample);
}

}  // namespace Veltra::kernels
