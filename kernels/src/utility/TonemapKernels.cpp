// The tonemap kernels: camera and info passes write their band of rows packed into the staging buffer in the
// result buffer's pixel format, the preview tonemap turns the preview's sums into 8-bit RGBA, and the white
// point pick reads the colour under a pixel.
#include "program/KernelRegistrar.h"
#include "utility/TonemapFormula.h"
#include "utility/UtilityGroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr uint32_t bandBlockWidth = 32, bandBlockHeight = 4;

// Rows [start, start + rows) of the film; grid ((width + 31) / 32, (rows + 3) / 4) of 32 x 4 threads.
template <bool info>
void tonemapBand(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    TonemapSettings s;
    FilmChannels c;
    if (!prepareTonemap(launch, s, c)) return;
    if (info && (s.channelType < 1 || s.channelType > 6))
        return launch.reportFault("an info tonemap of an unknown channel type");
    const int32_t start = launch.parameterAs<int32_t>(0), rows = launch.parameterAs<int32_t>(1);
    if (start < 0 || rows < 0 || uint64_t(start) + uint64_t(rows) > s.height)
        return launch.reportFault("tonemap rows outside the film");
    if (rows == 0 || s.width == 0) return;
    if (uint64_t(launch.gridDim(0)) * bandBlockWidth < s.width ||
        uint64_t(launch.gridDim(1)) * bandBlockHeight < uint64_t(rows))
        return launch.reportFault("the grid does not cover the band");
    const uint64_t rowBytes = s.rowBytes();
    std::byte* staging = requiredSpan<std::byte>(launch, launch.parameterAs<uint64_t>(2), rowBytes * uint64_t(rows));
    if (!staging) return;

    const uint32_t channels = s.outputChannels();
    // Info passes are data: they are never dithered.
    const bool dither = !info && s.dithering && !s.floatOutput;
    TonemapRun run;
    for (uint64_t linear = range.begin; linear < range.end;) {
        // The chunk's consecutive blocks of one block row are one span of columns, tonemapped in long runs.
        const CpuBlockIndex block = launch.blockIndex(linear);
        const uint64_t spanBlocks = std::min<uint64_t>(range.end - linear, launch.gridDim(0) - block.x);
        linear += spanBlocks;
        const uint64_t spanBegin = uint64_t(block.x) * bandBlockWidth;
        const uint64_t spanEnd = std::min<uint64_t>(s.width, (block.x + spanBlocks) * bandBlockWidth);
        const uint32_t r0 = block.y * bandBlockHeight, r1 = std::min(uint32_t(rows), r0 + bandBlockHeight);
        for (uint32_t r = r0; r < r1; ++r) {
            const uint32_t y = uint32_t(start) + r;
            for (uint64_t xs = spanBegin; xs < spanEnd; xs += tonemapRunLength) {
                const uint32_t x0 = uint32_t(xs), count = uint32_t(std::min<uint64_t>(tonemapRunLength, spanEnd - xs));
                if constexpr (info) {
                    for (uint32_t i = 0; i < count; ++i) {
                        float value[4];
                        infoTonemap(s, c, x0 + i, y, value);
                        run.r[i] = value[0], run.g[i] = value[1], run.b[i] = value[2], run.a[i] = value[3];
                    }
                } else {
                    cameraTonemapRun(s, c, x0, y, count, run);
                }
                std::byte* row = staging + uint64_t(r) * rowBytes + uint64_t(x0) * s.bytesPerPixel();
                // Grey output keeps the value and the alpha.
                const float* planes[4] = {run.r, channels == 2 ? run.a : run.g, run.b, run.a};
                if (s.floatOutput) {
                    float* out = reinterpret_cast<float*>(row);
                    for (uint32_t k = 0; k < channels; ++k)
                        for (uint32_t i = 0; i < count; ++i) out[i * channels + k] = planes[k][i];
                    continue;
                }
                // Each channel is quantised in its own loop, then the bytes are interleaved: both loops vectorise.
                uint8_t bytes[4][tonemapRunLength];
                for (uint32_t k = 0; k < channels; ++k) {
                    const float* v = planes[k];
                    uint8_t* q = bytes[k];
                    if (dither) {
                        for (uint32_t i = 0; i < count; ++i) q[i] = quantise(v[i], ditherOffset(x0 + i, y, k, s.randomValue));
                    } else {
                        for (uint32_t i = 0; i < count; ++i) q[i] = quantise(v[i], 0.0f);
                    }
                }
                uint8_t* out = reinterpret_cast<uint8_t*>(row);
                if (channels == 4) {
                    for (uint32_t i = 0; i < count; ++i) {
                        const uint32_t packed = uint32_t(bytes[0][i]) | uint32_t(bytes[1][i]) << 8 |
                                                uint32_t(bytes[2][i]) << 16 | uint32_t(bytes[3][i]) << 24;
                        std::memcpy(out + 4 * i, &packed, 4);  // little-endian: R, G, B, A in memory order
                    }
                } else {
                    for (uint32_t i = 0; i < count; ++i) out[2 * i] = bytes[0][i], out[2 * i + 1] = bytes[1][i];
                }
            }
        }
    }
}

// (preview, preview pitch, width, height, sample count, pixels, pixel pitch); the preview holds four float
// sums (r, g, b, a) per pixel in rows of the preview pitch; the output is 8-bit RGBA with gamma 2.2.
void previewTonemap(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const uint64_t preview = launch.parameterAs<uint64_t>(0), pixels = launch.parameterAs<uint64_t>(5);
    const uint32_t previewPitch = launch.parameterAs<uint32_t>(1), width = launch.parameterAs<uint32_t>(2),
                   height = launch.parameterAs<uint32_t>(3), pixelPitch = launch.parameterAs<uint32_t>(6);
    const int32_t samples = launch.parameterAs<int32_t>(4);
    if (width == 0 || height == 0) return;
    if (uint64_t(previewPitch) < uint64_t(width) * 16 || uint64_t(pixelPitch) < uint64_t(width) * 4)
        return launch.reportFault("a pitch shorter than the rows");
    const float* sums = requiredSpan<const float>(
        launch, preview, (uint64_t(previewPitch) * (height - 1) + uint64_t(width) * 16) / 4);
    uint8_t* out = requiredSpan<uint8_t>(launch, pixels, uint64_t(pixelPitch) * (height - 1) + uint64_t(width) * 4);
    if (!sums || !out) return;
    const float inverse = 1.0f / float(std::max(samples, 1));
    constexpr float inverseGamma = 1.0f / 2.2f;
    constexpr uint32_t bw = 8, bh = 16;
    for (uint64_t linear = range.begin; linear < range.end; ++linear) {
        const CpuBlockIndex block = launch.blockIndex(linear);
        for (uint32_t y = block.y * bh; y < std::min(height, block.y * bh + bh); ++y) {
            const float* in = sums + uint64_t(y) * previewPitch / 4;
            uint8_t* row = out + uint64_t(y) * pixelPitch;
            for (uint32_t x = block.x * bw; x < std::min(width, block.x * bw + bw); ++x) {
                for (int k = 0; k < 3; ++k)
                    row[4 * x + k] = quantise(std::pow(std::clamp(in[4 * x + k] * inverse, 0.0f, 1.0f), inverseGamma), 0);
                row[4 * x + 3] = quantise(in[4 * x + 3] * inverse, 0);
            }
        }
    }
}

// (position, buffer): the weight-normalised film colour at the pixel as three floats.
void pickWhitePoint(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    if (range.begin != 0) return;
    TonemapSettings s;
    FilmChannels c;
    if (!prepareTonemap(launch, s, c)) return;
    const PixelPair position = launch.parameterAs<PixelPair>(0);
    if (position.x >= s.width || position.y >= s.height) return launch.reportFault("white point outside the film");
    float* out = requiredSpan<float>(launch, launch.parameterAs<uint64_t>(1), 3);
    if (!out) return;
    float alpha;
    filmColour(s, c, sourcePixel(s, position.x, position.y), out, alpha);
}

}  // namespace

void registerTonemapKernels(KernelRegistrar& registrar) {
    registrar.add("kCameraTonemap", {4, 4, 8}, tonemapBand<false>);
    registrar.add("kInfoTonemap", {4, 4, 8}, tonemapBand<true>);
    registrar.add("kPreviewTonemap", {8, 4, 4, 4, 4, 8, 4}, previewTonemap);
    registrar.add("kPickWhitePoint", {8, 8}, pickWhitePoint);
}

}  // namespace Veltra::kernels
