// Bloom and glare on half-float planes, driven by the host's loops: a film channel is converted to halves and
// cleaned of hot pixels, blurred separably (bloom) or along two directions (glare) with doubling steps, and each
// step's result is added with its weight into the channel's plane of the post-processing buffer ("cuImager"
// offset 192), which the camera tonemap adds to the film colour. Every kernel reads one plane and writes
// another, so each output pixel has one writer and the result does not depend on the scheduling.
#include "foundation/HalfFloat.h"
#include "program/KernelRegistrar.h"
#include "utility/ImageRegion.h"
#include "utility/UtilityGroups.h"

#include <cmath>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

namespace L = ImagerParamsLayout;

float readHalf(const uint16_t* plane, const ImageRegion& r, int64_t x, int64_t y) {
    if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return 0.0f;  // nothing outside the region
    return cpuHalfToFloat(plane[r.index(uint32_t(x), uint32_t(y))]);
}

// (source, destination, start, end, output): the weight-normalised film channel as halves. The destination,
// the accumulation plane of the channel (0 for padding), is only checked: the host clears it beforehand.
void toHalf(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const ImagerBlock imager = readImagerBlock(launch);
    ImageRegion region;
    if (!imager.valid() || !readRegion(launch, imager, 2, 3, region)) return;
    const uint64_t pixels = imager.channelPixels();
    const float* source = requiredSpan<const float>(launch, launch.parameterAs<uint64_t>(0), pixels);
    const float* weight = requiredSpan<const float>(launch, imager.u64(L::mainChannel), pixels);
    uint16_t* out = halfPlane(launch, launch.parameterAs<uint64_t>(4), region);
    if (const uint64_t destination = launch.parameterAs<uint64_t>(1)) (void)halfPlane(launch, destination, region);
    if (!source || !weight || !out || launch.faulted()) return;
    forEachBlockRow(launch, range, region, [&](uint32_t y, uint32_t xBegin, uint32_t xEnd) {
        for (uint32_t x = xBegin; x < xEnd; ++x) {
            const uint64_t i = region.index(x, y);
            const float w = weight[i];
            out[i] = floatToHalf(w > 0.0f ? source[i] / w : 0.0f);
        }
    });
}

// (in, start, end, out): a pixel above (1 + ratio) times the largest of its eight neighbours takes that largest
// value; the ratio is "cuImager" offset 24 (+infinity: nothing is hot).
void hotPixel(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const ImagerBlock imager = readImagerBlock(launch);
    ImageRegion region;
    if (!imager.valid() || !readRegion(launch, imager, 1, 2, region)) return;
    const uint16_t* in = halfPlane(launch, launch.parameterAs<uint64_t>(0), region);
    uint16_t* out = halfPlane(launch, launch.parameterAs<uint64_t>(3), region);
    if (!in || !out) return;
    const float ratio = imager.f32(L::hotPixelRemoval);
    forEachBlockRow(launch, range, region, [&](uint32_t y, uint32_t xBegin, uint32_t xEnd) {
        for (uint32_t x = xBegin; x < xEnd; ++x) {
            const float v = readHalf(in, region, x, y);
            float largest = 0.0f;
            bool hasNeighbour = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
                    if ((dx == 0 && dy == 0) || nx < region.x0 || nx > region.x1 || ny < region.y0 || ny > region.y1)
                        continue;
                    largest = std::max(largest, readHalf(in, region, nx, ny));
                    hasNeighbour = true;
                }
            const bool hot = hasNeighbour && v > largest * (1.0f + ratio);
            out[region.index(x, y)] = floatToHalf(hot ? largest : v);
        }
    });
}

// (in, start, end, step, out): out = in / 2 + (in at -step + in at +step) / 4 along x or y.
template <bool alongX>
void bloom(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const ImagerBlock imager = readImagerBlock(launch);
    ImageRegion region;
    if (!imager.valid() || !readRegion(launch, imager, 1, 2, region)) return;
    const int32_t step = launch.parameterAs<int32_t>(3);
    const uint16_t* in = halfPlane(launch, launch.parameterAs<uint64_t>(0), region);
    uint16_t* out = halfPlane(launch, launch.parameterAs<uint64_t>(4), region);
    if (!in || !out) return;
    if (step < 1) return launch.reportFault("a blur step below 1");
    const int64_t sx = alongX ? step : 0, sy = alongX ? 0 : step;
    forEachBlockRow(launch, range, region, [&](uint32_t y, uint32_t xBegin, uint32_t xEnd) {
        for (uint32_t x = xBegin; x < xEnd; ++x) {
            const float v = 0.5f * readHalf(in, region, x, y) +
                            0.25f * (readHalf(in, region, int64_t(x) - sx, int64_t(y) - sy) +
                                     readHalf(in, region, int64_t(x) + sx, int64_t(y) + sy));
            out[region.index(x, y)] = floatToHalf(v);
        }
    });
}

// Linear interpolation between two pixels along one axis at a fractional offset.
float readAlong(const uint16_t* in, const ImageRegion& r, bool alongX, float x, float y) {
    if (alongX) {
        const float fx = std::floor(x);
        const int64_t ix = int64_t(fx), iy = int64_t(y);
        return readHalf(in, r, ix, iy) * (1.0f - (x - fx)) + readHalf(in, r, ix + 1, iy) * (x - fx);
    }
    const float fy = std::floor(y);
    const int64_t ix = int64_t(x), iy = int64_t(fy);
    return readHalf(in, r, ix, iy) * (1.0f - (y - fy)) + readHalf(in, r, ix, iy + 1) * (y - fy);
}

// (in, start, end, slope, step, out): a streak along a direction. GlareX steps y by the step and x by slope x
// step (directions nearer the vertical); GlareY steps x by the step and y by slope x step.
template <bool stepsX>
void glare(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const ImagerBlock imager = readImagerBlock(launch);
    ImageRegion region;
    if (!imager.valid() || !readRegion(launch, imager, 1, 2, region)) return;
    const float slope = launch.parameterAs<float>(3);
    const int32_t step = launch.parameterAs<int32_t>(4);
    const uint16_t* in = halfPlane(launch, launch.parameterAs<uint64_t>(0), region);
    uint16_t* out = halfPlane(launch, launch.parameterAs<uint64_t>(5), region);
    if (!in || !out) return;
    if (step < 1 || !std::isfinite(slope) || std::fabs(slope) > 1.0f)
        return launch.reportFault("a glare step below 1 or a slope outside [-1, 1]");
    const float along = float(step), across = slope * float(step);
    const float dx = stepsX ? across : along, dy = stepsX ? along : across;
    forEachBlockRow(launch, range, region, [&](uint32_t y, uint32_t xBegin, uint32_t xEnd) {
        for (uint32_t x = xBegin; x < xEnd; ++x) {
            const float fx = float(x), fy = float(y);
            const float v = 0.5f * readHalf(in, region, x, y) +
                            0.25f * (readAlong(in, region, stepsX, fx + dx, fy + dy) +
                                     readAlong(in, region, stepsX, fx - dx, fy - dy));
            out[region.index(x, y)] = floatToHalf(v);
        }
    });
}

// (in, start, end, weight, channel): adds weight x in to the channel's plane of the post-processing buffer.
void accumulate(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const ImagerBlock imager = readImagerBlock(launch);
    ImageRegion region;
    if (!imager.valid() || !readRegion(launch, imager, 1, 2, region)) return;
    const float weight = launch.parameterAs<float>(3);
    const int32_t channel = launch.parameterAs<int32_t>(4);
    if (channel < 0 || channel > 2) return launch.reportFault("a colour channel outside 0 to 2");
    const uint64_t buffer = imager.u64(L::postProcBuffer);
    if (buffer == 0) return launch.reportFault("no post-processing buffer");
    const uint16_t* in = halfPlane(launch, launch.parameterAs<uint64_t>(0), region);
    uint16_t* plane = halfPlane(launch, buffer + uint64_t(channel) * 2 * region.planePixels, region);
    if (!in || !plane) return;
    forEachBlockRow(launch, range, region, [&](uint32_t y, uint32_t xBegin, uint32_t xEnd) {
        for (uint32_t x = xBegin; x < xEnd; ++x) {
            const uint64_t i = region.index(x, y);
            plane[i] = floatToHalf(halfToFloat(plane[i]) + weight * halfToFloat(in[i]));
        }
    });
}

}  // namespace

void registerPostProcessKernels(KernelRegistrar& registrar) {
    registrar.add("kPostProcToHalf", {8, 8, 8, 8, 8}, toHalf);
    registrar.add("kPostProcHotPixel", {8, 8, 8, 8}, hotPixel);
    registrar.add("kPostProcBloomX", {8, 8, 8, 4, 8}, bloom<true>);
    registrar.add("kPostProcBloomY", {8, 8, 8, 4, 8}, bloom<false>);
    registrar.add("kPostProcGlareX", {8, 8, 8, 4, 4, 8}, glare<true>);
    registrar.add("kPostProcGlareY", {8, 8, 8, 4, 4, 8}, glare<false>);
    registrar.add("kPostProcAccumulate", {8, 8, 8, 4, 4}, accumulate);
}

}  // namespace Veltra::kernels
