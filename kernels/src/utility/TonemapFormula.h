// The tonemap formula of the camera and info passes, evaluated per pixel from the film channels that
// "cuImager" names. The settings are read once per launch; the film channels are checked views of the
// weight-normalised planes. The order of the steps is the one docs/device-data-contract.md gives.
#pragma once

#include "utility/UtilityAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// The film channels of one request: planes of channelWidth x channelHeight floats, null when absent.
struct FilmChannels {
    const float* weight = nullptr;    // main channel: the pixel's sample weight
    const float* colour[3] = {};      // rgbA
    const float* grey = nullptr;      // singleA, in place of rgbA
    const float* alpha = nullptr;     // singleB
    const uint16_t* bloom = nullptr;  // post-processing planes: 3 half-float planes of the bloom and glare
    const uint16_t* padded = nullptr; // padding output: 4 halves per pixel (filtered one when present)
};

struct TonemapSettings {
    float exposure = 1, inverseGamma = 1;
    bool gammaBeforeResponse = false;
    float highlightSlope = 0;  // 1 - 1 / (offset 12): 0 leaves highlights alone
    float vignetting = 0, saturation = 1, saturateToWhite = 0;
    bool response = false;
    const CpuTextureView* curves[3] = {};
    bool premultipliedAlpha = false, disablePartialAlpha = false, keepEnvironment = false, dithering = false;
    float whiteBalance[3] = {1, 1, 1};
    uint32_t randomValue = 0;
    uint32_t channelType = 0;
    bool floatOutput = false, linearOutput = false, greyOutput = false;
    float valueScale = 1;
    bool swapSideBySide = false;
    uint32_t width = 0, height = 0, subsampling = 1, channelWidth = 0;

    uint32_t outputChannels() const { return greyOutput ? 2 : 4; }
    uint32_t bytesPerPixel() const { return outputChannels() * (floatOutput ? 4 : 1); }
    uint64_t rowBytes() const { return uint64_t(width) * bytesPerPixel(); }
};

// Reads the settings and binds the channels; false (with a fault on the launch) when a channel the settings
// name is not a device buffer of the film's size or the blocks are missing.
bool prepareTonemap(const CpuKernelLaunch& launch, TonemapSettings& settings, FilmChannels& channels);

// The source pixel of output pixel (x, y) in channel coordinates (stereo swap and subsampling applied).
uint64_t sourcePixel(const TonemapSettings& s, uint32_t x, uint32_t y);

// The weight-normalised colour and alpha of a source pixel, before any imager step.
void filmColour(const TonemapSettings& s, const FilmChannels& c, uint64_t pixel, float rgb[3], float& alpha);

// The camera formula over a run of up to tonemapRunLength output pixels of row y from x0: colour and alpha of
// each pixel, ready to be quantised (in [0, 1] for 8-bit output). Each step is one loop over the run, so the
// compiler vectorises it.
inline constexpr uint32_t tonemapRunLength = 256;
struct TonemapRun {
    float r[tonemapRunLength], g[tonemapRunLength], b[tonemapRunLength], a[tonemapRunLength];
};
void cameraTonemapRun(const TonemapSettings& s, const FilmChannels& c, uint32_t x0, uint32_t y, uint32_t count,
                      TonemapRun& out);
// The info pass encoding of the channel type (1 to 6).
void infoTonemap(const TonemapSettings& s, const FilmChannels& c, uint32_t x, uint32_t y, float out[4]);

inline float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0

// clamp01 with min and max only (NaN gives 0 as well), so that loops of it vectorise.
inline float clampUnit(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// round(255 v) of a value clamped to [0, 1], with the dither offset (in [-0.5, 0.5)) added before rounding.
// Branch-free, so that loops of it vectorise.
inline uint8_t quantise(float v, float dither) {
    // The sum lies in [-0.5, 256): truncation toward zero is the floor wherever the result is not clamped to 0.
    const float scaled = clampUnit(v) * 255.0f + 0.5f + dither;
    return uint8_t(std::clamp(int32_t(scaled), 0, 255));
}

// The dither offset of pixel (x, y), channel k, for a random value: uniform in [-0.5, 0.5), from a 32-bit
// integer hash (lowbias32) of the four.
inline float ditherOffset(uint32_t x, uint32_t y, uint32_t k, uint32_t randomValue) {
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ (k + 1u) * 0xC2B2AE3Du ^ randomValue;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return float(int32_t(h >> 8)) * (1.0f / 16777216.0f) - 0.5f;
}

}  // namespace Veltra::kernels
