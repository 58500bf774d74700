// The deep-image kernels. kDeepCreateBins turns each pixel's seeds into at most maxDepthSamples depth bins:
// the seeds' ranges are sorted, ranges that overlap (within the depth tolerance) merge, and when more ranges
// are left than bins the sorted ranges are cut into groups of about equal weight, so bins never overlap and
// come front to back. A bin starts with the sums of its seeds, so the samples of the seeding slices stay in
// the deep image as they stay in the flat one. kDeepTonemap turns the film's bin sums into the deep image: per pixel maxDepthSamples
// RGBA samples in the form deep images composite with "over" front to back (premultiplied colour, alpha of
// the light that is left), so that the composite is the flat image of the surfaces.
#include <algorithm>
#include <cmath>

#include "program/KernelGroups.h"
#include "render/DeepSamples.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

struct DepthRange {
    float front = 0, back = 0;
    float values[kDeepValueFloats] = {};  // W, then the sums of R, G, B and alpha

    float weight() const { return values[0]; }
    void take(const DepthRange& other) {
        back = std::max(back, other.back);
        for (uint32_t k = 0; k < kDeepValueFloats; ++k) values[k] += other.values[k];
    }
};

// The bins of one pixel's n seeds into ranges; returns their number (at most maxBins).
uint32_t binsOfSeeds(const float* values, const float* depths, uint32_t n, const DeepParams& p,
                     DepthRange (&bins)[kMaxDeepSeeds]) {
    DepthRange seeds[kMaxDeepSeeds];
    uint32_t count = 0;
    for (uint32_t k = 0; k < n; ++k) {
        float front = depths[2 * k], back = depths[2 * k + 1];
        if (!std::isfinite(front) || !std::isfinite(back)) continue;
        if (front > back) std::swap(front, back);
        DepthRange& seed = seeds[count++];
        seed.front = front, seed.back = back;
        const float* v = values + kDeepValueFloats * k;
        // A seed without a usable weight keeps its range but adds nothing.
        if (std::isfinite(v[0]) && v[0] > 0.0f)
            for (uint32_t c = 0; c < kDeepValueFloats; ++c) seed.values[c] = std::isfinite(v[c]) ? v[c] : 0.0f;
    }
    std::sort(seeds, seeds + count, [](const DepthRange& a, const DepthRange& b) {
        return a.front < b.front || (a.front == b.front && a.back < b.back);
    });
    // Overlapping ranges are one surface.
    DepthRange merged[kMaxDeepSeeds];
    uint32_t m = 0;
    for (uint32_t k = 0; k < count; ++k) {
        if (m > 0 && depthsTouch(merged[m - 1].back, seeds[k].front, p.tolerance)) {
            merged[m - 1].take(seeds[k]);
        } else {
            merged[m++] = seeds[k];
        }
    }
    if (m <= p.maxBins) {
        std::copy(merged, merged + m, bins);
        return m;
    }
    // More surfaces than bins: neighbouring ranges share a bin, cut by their weight.
    double total = 0.0;
    for (uint32_t k = 0; k < m; ++k) total += merged[k].weight();
    uint32_t out = 0, lastGroup = UINT32_MAX;
    double before = 0.0;
    for (uint32_t k = 0; k < m; ++k) {
        const double centre = total > 0.0 ? (before + 0.5 * merged[k].weight()) / total : (k + 0.5) / m;
        before += merged[k].weight();
        const uint32_t group = std::min<uint32_t>(p.maxBins - 1, uint32_t(centre * p.maxBins));
        if (group != lastGroup) {
            bins[out++] = merged[k];
            lastGroup = group;
        } else {
            bins[out - 1].take(merged[k]);
        }
    }
    return out;
}

// (int32 count, values, depths, counts): count pixels of the film's deep arrays (stride seedSamplesPerPixel),
// rewritten in place with their bins, the bins' starting sums and bin counts.
void createDeepBins(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    devicedata::DeepDataBlock block;
    DeepParams p;
    if (!readDeepBlock(launch, block, p)) {
        if (!launch.faulted()) launch.reportFault("deep bins asked of a film without deep data");
        return;
    }
    const int32_t count = launch.parameterAs<int32_t>(0);
    if (count < 0) return launch.reportFault("negative pixel count");
    const uint64_t pixels = uint64_t(count), d = p.seedCapacity;
    float* values = launch.deviceSpan<float>(launch.parameterAs<uint64_t>(1), pixels * d * kDeepValueFloats);
    float* depths = launch.deviceSpan<float>(launch.parameterAs<uint64_t>(2), pixels * d * kDeepDepthFloats);
    uint8_t* counts = launch.deviceSpan<uint8_t>(launch.parameterAs<uint64_t>(3), pixels * 2);
    if (!values || !depths || !counts) return;
    const uint32_t threads = launch.threadsPerBlock();
    for (uint64_t b = range.begin; b < range.end; ++b)
        for (uint32_t t = 0; t < threads; ++t) {
            const uint64_t pixel = b * threads + t;
            if (pixel >= pixels) break;
            float* v = values + pixel * d * kDeepValueFloats;
            float* z = depths + pixel * d * kDeepDepthFloats;
            const uint32_t n = std::min<uint32_t>(uint32_t(counts[2 * pixel]) + counts[2 * pixel + 1], p.seedCapacity);
            DepthRange bins[kMaxDeepSeeds];
            const uint32_t made = binsOfSeeds(v, z, n, p, bins);
            std::fill(v, v + d * kDeepValueFloats, 0.0f);
            std::fill(z, z + d * kDeepDepthFloats, 0.0f);
            for (uint32_t k = 0; k < made; ++k) {
                z[2 * k] = bins[k].front, z[2 * k + 1] = bins[k].back;
                std::copy(bins[k].values, bins[k].values + kDeepValueFloats, v + k * kDeepValueFloats);
            }
            counts[2 * pixel] = uint8_t(made);
            counts[2 * pixel + 1] = 0;
        }
}

// (weights, values, counts, output) over the film: weights the main channel (the samples of each pixel),
// values and counts the film's deep arrays, output maxDepthSamples RGBA floats per pixel.
void deepTonemap(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    devicedata::DeepDataBlock block;
    DeepParams p;
    if (!readDeepBlock(launch, block, p)) {
        if (!launch.faulted()) launch.reportFault("deep tonemap of a film without deep data");
        return;
    }
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < 8) return launch.reportFault("cuFilm missing");
    const uint32_t width = loadAs<uint32_t>(film.data()), height = loadAs<uint32_t>(film.data() + 4);
    const uint64_t pixels = uint64_t(width) * height, d = p.seedCapacity, c = p.maxBins;
    if (uint64_t(launch.gridDim(0)) * launch.blockDim(0) < width ||
        uint64_t(launch.gridDim(1)) * launch.blockDim(1) < height)
        return launch.reportFault("the grid does not cover the film");
    const float* weights = launch.deviceSpan<const float>(launch.parameterAs<uint64_t>(0), pixels);
    const float* values = launch.deviceSpan<const float>(launch.parameterAs<uint64_t>(1), pixels * d * kDeepValueFloats);
    const uint8_t* counts = launch.deviceSpan<const uint8_t>(launch.parameterAs<uint64_t>(2), pixels * 2);
    float* output = launch.deviceSpan<float>(launch.parameterAs<uint64_t>(3), pixels * c * 4);
    if (!weights || !values || !counts || !output) return;
    const uint32_t bx = launch.blockDim(0), by = launch.blockDim(1);
    for (uint64_t b = range.begin; b < range.end; ++b) {
        const CpuBlockIndex index = launch.blockIndex(b);
        for (uint32_t ty = 0; ty < by; ++ty)
            for (uint32_t tx = 0; tx < bx; ++tx) {
                const uint64_t x = uint64_t(index.x) * bx + tx, y = uint64_t(index.y) * by + ty;
                if (x >= width || y >= height) continue;
                const uint64_t pixel = y * width + x;
                float* out = output + pixel * c * 4;
                std::fill(out, out + c * 4, 0.0f);
                const float w = weights[pixel];
                if (!(w > 0.0f) || !std::isfinite(w)) continue;
                const uint32_t n = std::min<uint32_t>(uint32_t(counts[2 * pixel]) + counts[2 * pixel + 1], uint32_t(c));
                const float* v = values + pixel * d * kDeepValueFloats;
                // Light left after the samples in front; each sample's share of the image becomes its colour
                // and alpha over what is behind it.
                float left = 1.0f;
                for (uint32_t k = 0; k < n; ++k) {
                    const float* s = v + k * kDeepValueFloats;
                    const float alpha = std::clamp(s[4] / w, 0.0f, 1.0f);
                    const float scale = left > 1e-6f ? 1.0f / left : 1.0f;
                    for (int ch = 0; ch < 3; ++ch) out[4 * k + ch] = s[1 + ch] / w * scale;
                    out[4 * k + 3] = left > 1e-6f ? std::min(alpha * scale, 1.0f) : 1.0f;
                    left = std::max(left - alpha, 0.0f);
                }
            }
    }
}

}  // namespace

void registerDeepKernels(KernelRegistrar& registrar) {
    registrar.add("kDeepCreateBins", {4, 8, 8, 8}, createDeepBins);
    registrar.add("kDeepTonemap", {8, 8, 8, 8}, deepTonemap);
}

}  // namespace Veltra::kernels
