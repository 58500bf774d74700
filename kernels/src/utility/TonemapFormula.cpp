// The tonemap formula: settings from "cuImager", film channel views and the per-pixel steps.
#include "utility/TonemapFormula.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Veltra::kernels {
namespace {

namespace L = ImagerParamsLayout;

constexpr float lumaR = 0.3086f, lumaG = 0.6094f, lumaB = 0.082f;
constexpr uint32_t stereoSideBySide = 3;

float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0

// A response curve of n samples spans inputs 0 to 1, sample k at k / (n - 1), read with the texture's filter.
float applyCurve(const CpuTextureView* curve, float v) {
    if (!curve || !curve->bound() || curve->width == 0) return v;
    const float n = float(curve->width);
    const float texel = clamp01(v) * (n - 1.0f) + 0.5f;
    return cpuSample1D(*curve, curve->normalizedCoordinates() ? texel / n : texel).x;
}

}  // namespace

bool prepareTonemap(const CpuKernelLaunch& launch, TonemapSettings& s, FilmChannels& c) {
    const ImagerBlock imager = readImagerBlock(launch);
    if (!imager.valid()) return false;
    s.exposure = imager.f32(L::exposure);
    s.inverseGamma = imager.f32(L::inverseGamma);
    s.gammaBeforeResponse = imager.flag(L::gammaBeforeResponse);
    const float compression = imager.f32(L::highlightCompression);
    s.highlightSlope = compression > 1.0f ? 1.0f - 1.0f / compression : 0.0f;
    s.vignetting = imager.f32(L::vignetting);
    s.saturation = imager.f32(L::saturation);
    s.saturateToWhite = imager.f32(L::saturateToWhite);
    s.response = imager.flag(L::hasResponse);
    if (s.response) {
        s.curves[0] = &launch.texture("cam_response_R_tex");
        s.curves[1] = &launch.texture("cam_response_G_tex");
        s.curves[2] = &launch.texture("cam_response_B_tex");
    }
    s.premultipliedAlpha = imager.flag(L::premultipliedAlpha);
    s.disablePartialAlpha = imager.flag(L::disablePartialAlpha);
    s.keepEnvironment = imager.flag(L::keepEnvironment);
    s.dithering = imager.flag(L::dithering);
    for (int k = 0; k < 3; ++k) s.whiteBalance[k] = imager.f32(L::whiteBalance + 4 * k);
    s.randomValue = imager.u32(L::randomValue);
    s.channelType = imager.u32(L::channelType);
    s.floatOutput = imager.flag(L::outputKindNonZero);
    s.linearOutput = imager.flag(L::outputKindIsTwo);
    s.greyOutput = imager.flag(L::hasSingleA);
    s.valueScale = imager.f32(L::valueScale);
    s.swapSideBySide = imager.u32(L::stereoOutput) == stereoSideBySide && imager.flag(L::swapEyes);
    s.width = imager.filmWidth;
    s.height = imager.filmHeight;
    s.subsampling = imager.subsampling();
    s.channelWidth = imager.channelWidth();

    const uint64_t pixels = imager.channelPixels();
    if (pixels == 0) return true;
    c.weight = requiredSpan<const float>(launch, imager.u64(L::mainChannel), pixels);
    if (!c.weight) return false;
    bool ok = true;
    auto channel = [&](uint32_t offset) {
        const uint64_t address = imager.u64(offset);
        const float* p = optionalSpan<const float>(launch, address, pixels);
        ok = ok && (address == 0 || p);
        return p;
    };
    if (s.greyOutput) {
        c.grey = channel(L::rgbA + 8);
    } else {
        for (int k = 0; k < 3; ++k) c.colour[k] = channel(L::rgbA + 8 * k);
    }
    c.alpha = channel(L::singleB);
    if (const uint64_t bloom = imager.u64(L::postProcBuffer)) {
        c.bloom = launch.deviceSpan<const uint16_t>(bloom, 3 * uint64_t(s.width) * s.height);
        ok = ok && c.bloom;
    }
    const uint64_t padded = imager.u64(L::filterPadBuffer) ? imager.u64(L::filterPadBuffer) : imager.u64(L::padBuffer);
    if (padded) {
        c.padded = launch.deviceSpan<const uint16_t>(padded, 4 * pixels);
        ok = ok && c.padded;
    }
    return ok && !launch.faulted();
}

uint64_t sourcePixel(const TonemapSettings& s, uint32_t x, uint32_t y) {
    if (s.swapSideBySide) {
        const uint32_t left = s.width / 2, right = s.width - left;
        x = x < right ? x + left : x - right;
    }
    return uint64_t(y / s.subsampling) * s.channelWidth + x / s.subsampling;
}

void filmColour(const TonemapSettings& s, const FilmChannels& c, uint64_t i, float rgb[3], float& alpha) {
    const float weight = c.weight[i];
    const float inverse = weight > 0.0f ? 1.0f / weight : 0.0f;
    if (s.greyOutput) {
        rgb[0] = rgb[1] = rgb[2] = c.grey ? c.grey[i] * inverse : 0.0f;
    } else {
        for (int k = 0; k < 3; ++k) rgb[k] = c.colour[k] ? c.colour[k][i] * inverse : 0.0f;
    }
    alpha = c.alpha ? clamp01(c.alpha[i] * inverse) : 1.0f;
}

void cameraTonemap(const TonemapSettings& s, const FilmChannels& c, uint32_t x, uint32_t y, float out[4]) {
    const uint64_t i = sourcePixel(s, x, y);
    float rgb[3], alpha;
    filmColour(s, c, i, rgb, alpha);
    if (c.bloom) {
        const uint64_t planePixels = uint64_t(s.width) * s.height;  // the planes are sized by the film
        for (int k = 0; k < 3; ++k) rgb[k] += cpuHalfToFloat(c.bloom[k * planePixels + i]);
    }
    if (c.padded) {
        const uint16_t* texel = c.padded + 4 * i;
        if (s.greyOutput) {
            rgb[0] = rgb[1] = rgb[2] = cpuHalfToFloat(texel[1]);
        } else {
            for (int k = 0; k < 3; ++k) rgb[k] = cpuHalfToFloat(texel[k]);
        }
        alpha = clamp01(cpuHalfToFloat(texel[3]));
    }
    if (s.disablePartialAlpha) alpha = alpha > 0.0f ? 1.0f : 0.0f;
    if (!s.premultipliedAlpha && !s.keepEnvironment) {
        if (alpha > 0.0f)
            for (float& v : rgb) v /= alpha;
    } else if (s.premultipliedAlpha && s.keepEnvironment) {
        for (float& v : rgb) v *= alpha;
    }
    out[3] = alpha;
    if (s.linearOutput) {
        for (int k = 0; k < 3; ++k) out[k] = rgb[k];
        return;
    }

    for (int k = 0; k < 3; ++k) rgb[k] *= s.exposure * s.whiteBalance[k];
    if (s.vignetting != 0.0f) {
        const float dx = (float(x) + 0.5f) / float(s.width) - 0.5f, dy = (float(y) + 0.5f) / float(s.height) - 0.5f;
        const float falloff = std::max(0.0f, 1.0f - s.vignetting * 2.0f * (dx * dx + dy * dy));
        for (float& v : rgb) v *= falloff;
    }
    if (s.highlightSlope != 0.0f)
        for (float& v : rgb) v = v > 0.0f ? v / (1.0f + s.highlightSlope * v) : v;
    if (s.saturation != 1.0f) {
        const float grey = lumaR * rgb[0] + lumaG * rgb[1] + lumaB * rgb[2];
        for (float& v : rgb) v = grey + s.saturation * (v - grey);
    }
    if (s.saturateToWhite != 0.0f) {
        const float excess = std::max({rgb[0], rgb[1], rgb[2]}) - 1.0f;
        if (excess > 0.0f)
            for (float& v : rgb) v += s.saturateToWhite * excess;
    }
    for (int k = 0; k < 3; ++k) {
        float v = rgb[k] > 0.0f ? rgb[k] : 0.0f;
        if (s.floatOutput) {  // tonemapped floats: no upper clamp and no response curve
            out[k] = s.inverseGamma == 1.0f ? v : std::pow(v, s.inverseGamma);
            continue;
        }
        v = clamp01(v);
        if (s.response) {
            v = s.gammaBeforeResponse ? applyCurve(s.curves[k], std::pow(v, s.inverseGamma))
                                      : std::pow(clamp01(applyCurve(s.curves[k], v)), s.inverseGamma);
        } else if (s.inverseGamma != 1.0f) {
            v = std::pow(v, s.inverseGamma);
        }
        out[k] = v;
    }
}

void infoTonemap(const TonemapSettings& s, const FilmChannels& c, uint32_t x, uint32_t y, float out[4]) {
    float v[3], alpha;
    filmColour(s, c, sourcePixel(s, x, y), v, alpha);
    out[3] = 1.0f;
    const float scale = s.valueScale;
    switch (s.channelType) {
        case 1:  // ids and filter colours
        case 3:  // coverage values (wireframe, ambient occlusion, masks)
            for (int k = 0; k < 3; ++k) out[k] = s.floatOutput ? v[k] : std::pow(clamp01(v[k]), s.inverseGamma);
            return;
        case 2:  // UV coordinates
        case 6:  // positions
            for (int k = 0; k < 3; ++k) out[k] = v[k] * scale;
            return;
        case 4:  // scalar values (depth, opacity, roughness, IOR)
            out[0] = out[1] = out[2] = v[0] * scale;
            return;
        case 5:  // directions (normals, tangents, motion)
            for (int k = 0; k < 3; ++k) out[k] = 0.5f * (v[k] * scale + 1.0f);
            return;
        default:
            for (int k = 0; k < 3; ++k) out[k] = 0.0f;
    }
}

uint8_t quantise(float v, float dither) {
    const float scaled = std::floor(clamp01(v) * 255.0f + 0.5f + dither);
    return uint8_t(scaled > 0.0f ? (scaled < 255.0f ? scaled : 255.0f) : 0.0f);
}

float ditherOffset(uint32_t x, uint32_t y, uint32_t k, uint32_t randomValue) {
    // A 32-bit integer hash of the pixel, channel and random value (lowbias32).
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ (k + 1u) * 0xC2B2AE3Du ^ randomValue;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return float(h >> 8) * (1.0f / 16777216.0f) - 0.5f;
}

}  // namespace Veltra::kernels
