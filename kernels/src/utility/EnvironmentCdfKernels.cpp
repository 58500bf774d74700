// The environment sampling distribution, built in place in the data block bound to "sky_cdf_tex":
// h marginal floats, then the w x h conditional floats (padded to whole blocks of 2048 for the prefix sum).
//
// kSampleForEnvironmentCdf writes each pixel's weight, the luminance of the environment in its direction times
// sin(theta) of its latitude, never negative; the host then scans the conditional values (exclusive, in place).
// kFillMarginalEnvironmentCdf stores each row's end (the scanned value at the next row's start, or the total)
// in its marginal slot, and kNormalizeEnvironmentCdf turns every row into its inclusive CDF (last value 1; a
// row of zero weight gets the uniform ramp (x + 1) / w) and the marginal slots into the inclusive row CDF
// (last value 1). Both read "cuEnvironment" for w and h.
#include "program/KernelRegistrar.h"
#include "kernels/EnvironmentRadiance.h"
#include "render/SceneBinding.h"
#include "utility/UtilityAccess.h"
#include "utility/UtilityGroups.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr uint32_t tileSize = 16;

struct DistributionShape {
    EnvironmentSamplingParams environment;
    uint64_t width = 0, height = 0;
    uint64_t pixels() const { return width * height; }
    uint64_t paddedPixels() const { return (pixels() + scanBlockValues - 1) / scanBlockValues * scanBlockValues; }
};

bool readShape(const CpuKernelLaunch& launch, DistributionShape& shape) {
    const std::span<const std::byte> bytes = requireGlobal(launch, "cuEnvironment", sizeof(EnvironmentSamplingParams));
    if (bytes.empty()) return false;
    std::memcpy(&shape.environment, bytes.data(), sizeof shape.environment);
    shape.width = shape.environment.distributionWidth;
    shape.height = shape.environment.distributionHeight;
    return true;
}

float* distributionBlock(const CpuKernelLaunch& launch, const DistributionShape& shape) {
    return requiredSpan<float>(launch, launch.parameterAs<uint64_t>(0), shape.height + shape.paddedPixels());
}

constexpr float luminance(float r, float g, float b) { return 0.3086f * r + 0.6094f * g + 0.082f * b; }

void sampleForEnvironmentCdf(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    DistributionShape shape;
    if (!readShape(launch, shape) || shape.pixels() == 0) return;
    if (uint64_t(launch.gridDim(0)) * tileSize < shape.width || uint64_t(launch.gridDim(1)) * tileSize < shape.height)
        return launch.reportFault("the grid does not cover the distribution");
    float* data = distributionBlock(launch, shape);
    if (!data) return;
    float* weights = data + shape.height;
    EnvironmentRadianceSource source = environmentRadianceSource();
    if (!source) source = evaluateEnvironmentRows;
    std::vector<float> rgb(3 * tileSize * tileSize);
    for (uint64_t linear = range.begin; linear < range.end; ++linear) {
        const CpuBlockIndex block = launch.blockIndex(linear);
        // The first tile also zeroes the padding after the last pixel, so the scan adds nothing from it.
        if (linear == 0) std::fill(weights + shape.pixels(), weights + shape.paddedPixels(), 0.0f);
        const uint64_t x0 = uint64_t(block.x) * tileSize, y0 = uint64_t(block.y) * tileSize;
        if (x0 >= shape.width || y0 >= shape.height) continue;
        const uint32_t count = uint32_t(std::min<uint64_t>(tileSize, shape.width - x0));
        const uint32_t rows = uint32_t(std::min<uint64_t>(tileSize, shape.height - y0));
        const EnvironmentRow tile{uint32_t(shape.width), uint32_t(shape.height), uint32_t(y0), uint32_t(x0), count,
                                  rows};
        if (!source(launch, shape.environment, tile, rgb.data())) return;
        for (uint32_t r = 0; r < rows; ++r) {
            const uint64_t y = y0 + r;
            const float sinTheta = std::sin(std::numbers::pi_v<float> * (float(y) + 0.5f) / float(shape.height));
            float* out = weights + y * shape.width + x0;
            const float* c = rgb.data() + 3 * size_t(r) * count;
            for (uint32_t i = 0; i < count; ++i) {
                const float w = luminance(c[3 * i], c[3 * i + 1], c[3 * i + 2]) * sinTheta;
                out[i] = w > 0.0f ? w : 0.0f;  // negative and NaN weights are never sampled
            }
        }
    }
}

void fillMarginalEnvironmentCdf(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    DistributionShape shape;
    if (!readShape(launch, shape) || shape.pixels() == 0) return;
    float* data = distributionBlock(launch, shape);
    if (!data) return;
    const float total = launch.parameterAs<float>(1);
    const uint64_t threads = launch.threadsPerBlock();
    for (uint64_t b = range.begin; b < range.end; ++b)
        for (uint64_t y = b * threads; y < std::min((b + 1) * threads, shape.height); ++y)
            data[y] = y + 1 < shape.height ? data[shape.height + (y + 1) * shape.width] : total;
}

void normalizeEnvironmentCdf(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    DistributionShape shape;
    if (!readShape(launch, shape) || shape.pixels() == 0) return;
    float* data = distributionBlock(launch, shape);
    if (!data) return;
    const float total = launch.parameterAs<float>(1);
    if (!(total > 0.0f)) return launch.reportFault("the distribution's total is not positive");
    // Rows are normalised whole by the first tile of their band, so no row is read while another tile writes it.
    for (uint64_t linear = range.begin; linear < range.end; ++linear) {
        const CpuBlockIndex block = launch.blockIndex(linear);
        if (block.x != 0) continue;
        const uint64_t y0 = uint64_t(block.y) * tileSize;
        for (uint64_t y = y0; y < std::min<uint64_t>(y0 + tileSize, shape.height); ++y) {
            float* row = data + shape.height + y * shape.width;
            const double start = row[0], end = data[y];
            const double sum = end - start;
            if (sum > 0.0) {
                const double scale = 1.0 / sum;
                for (uint64_t x = 0; x + 1 < shape.width; ++x) row[x] = float((double(row[x + 1]) - start) * scale);
            } else {
                for (uint64_t x = 0; x + 1 < shape.width; ++x) row[x] = float(double(x + 1) / double(shape.width));
            }
            row[shape.width - 1] = 1.0f;
            data[y] = y + 1 < shape.height ? float(end / double(total)) : 1.0f;
        }
    }
}

}  // namespace

void registerEnvironmentCdfKernels(KernelRegistrar& registrar) {
    registrar.add("kSampleForEnvironmentCdf", {8}, sampleForEnvironmentCdf);
    registrar.add("kFillMarginalEnvironmentCdf", {8, 4}, fillMarginalEnvironmentCdf);
    registrar.add("kNormalizeEnvironmentCdf", {8, 4}, normalizeEnvironmentCdf);
}

}  // namespace Veltra::kernels
