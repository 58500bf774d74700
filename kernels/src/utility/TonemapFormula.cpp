// The tonemap formula: settings from "cuImager", film channel views and the per-pixel steps.
#include "utility/TonemapFormula.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

namespace L = ImagerParamsLayout;

// The three weights sum to 1, so a grey pixel equals its own luma and the saturation step leaves
// it unchanged.
constexpr float lumaR = 0.3086f, lumaG = 0.6094f, lumaB = 0.082f;
constexpr uint32_t stereoSideBySide = 3;


// A response curve of n samples spans inputs 0 to 1, sample k at k / (n - 1), read with the texture's filter.
float applyCurve(const CpuTextureView* curve, float v) {
    // Without a bound, non-empty curve the value passes through as it is, not even clamped.
    if (!curve || !curve->bound() || curve->width == 0) return v;
    const float n = float(curve->width);
    // The half addresses texel centres: with 256 samples, input 0 reads at 0.5 and input 1 at
    // 255.5, so both ends hit a sample exactly. A texture with normalised coordinates gets the
    // same position divided by 256.
    const float texel = clamp01(v) * (n - 1.0f) + 0.5f;
    return cpuSample1D(*curve, curve->normalizedCoordinates() ? texel / n : texel).x;
}

}  // namespace

// Fills the settings and plane pointers that the per-pixel functions below use without further
// checks. On false some fields may already be written, so the caller must not go on to tonemap
// with them.
bool prepareTonemap(const CpuKernelLaunch& launch, TonemapSettings& s, FilmChannels& c) {
    const ImagerBlock imager = readImagerBlock(launch);
    if (!imager.valid()) return false;
    s.exposure = imager.f32(L::exposure);
    s.inverseGamma = imager.f32(L::inverseGamma);
    s.gammaBeforeResponse = imager.flag(L::gammaBeforeResponse);
    const float compression = imager.f32(L::highlightCompression);
    // With this slope the later curve v / (1 + slope x v) takes an input equal to the compression
    // value to exactly 1: compression 4 gives slope 0.75, and 4 / (1 + 3) = 1. A compression of 1
    // or less gives slope 0, which skips the step.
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
    // An empty film succeeds without touching the channel pointers, as there is no pixel to read.
    if (pixels == 0) return true;
    // The weight plane is the one mandatory channel, because every pixel is divided by it and the
    // readers do not test it for null.
    c.weight = requiredSpan<const float>(launch, imager.u64(L::mainChannel), pixels);
    if (!c.weight) return false;
    bool ok = true;
    // An address of 0 means the channel is absent, which is allowed and leaves a null pointer; a
    // nonzero address that yields no span makes the preparation fail.
    auto channel = [&](uint32_t offset) {
        const uint64_t address = imager.u64(offset);
        const float* p = optionalSpan<const float>(launch, address, pixels);
        ok = ok && (address == 0 || p);
        return p;
    };
    if (s.greyOutput) {
        // Grey output reads the second of the three colour planes and leaves the colour pointers
        // unset, so readers must choose by greyOutput before they touch either.
        c.grey = channel(L::rgbA + 8);
    } else {
        for (int k = 0; k < 3; ++k) c.colour[k] = channel(L::rgbA + 8 * k);
    }
    c.alpha = channel(L::singleB);
    if (const uint64_t bloom = imager.u64(L::postProcBuffer)) {
        // Three consecutive planes of halves, one per colour, each sized by the film and not by
        // the subsampled channel.
        c.bloom = launch.deviceSpan<const uint16_t>(bloom, 3 * uint64_t(s.width) * s.height);
        ok = ok && c.bloom;
    }
    // The filter's padded buffer takes precedence over the plain one when both are set.
    const uint64_t padded = imager.u64(L::filterPadBuffer) ? imager.u64(L::filterPadBuffer) : imager.u64(L::padBuffer);
    if (padded) {
        // Here the four halves of a pixel lie side by side, unlike the separate planes of the film
        // and bloom data.
        c.padded = launch.deviceSpan<const uint16_t>(padded, 4 * pixels);
        ok = ok && c.padded;
    }
    return ok && !launch.faulted();
}

uint64_t sourcePixel(const TonemapSettings& s, uint32_t x, uint32_t y) {
    if (s.swapSideBySide) {
        // Exchanges the two halves of a row; an odd width still maps every column once. At width
        // 5, left is 2 and right is 3, so columns 0 to 4 read 2, 3, 4, 0, 1.
        const uint32_t left = s.width / 2, right = s.width - left;
        x = x < right ? x + left : x - right;
    }
    // Integer division makes a block of output pixels share one channel pixel: with subsampling 2
    // and channel width 960, pixel (5, 3) reads index 1 x 960 + 2 = 962.
    return uint64_t(y / s.subsampling) * s.channelWidth + x / s.subsampling;
}

// Gives the normalised film value alone, without bloom or padding. A pixel of zero weight comes
// out black, with alpha 0 if there is an alpha channel and 1 if there is none.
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

namespace {

// 2^y for y <= 0 (above -126), within 2e-7 relative: 2^n by the exponent bits, 2^f = sqrt 2 x 2^(f - 1/2) by
// its Taylor series.
inline float exp2NonPositive(float y) {
    // The clamp keeps the biased exponent below at 1 or more; a smaller whole part would spoil the
    // bit pattern of the scale.
    y = std::max(-126.0f, y);
    const int32_t truncated = int32_t(y);  // toward zero; one less for a negative fraction: the floor
    // For y = -2.25, truncation gives -2, which is above y, so whole becomes -3 and the fraction
    // 0.75. The series then yields 2^0.25, and sqrt 2 and 2^-3 complete 2^-2.25.
    const int32_t whole = truncated - int32_t(float(truncated) > y);
    const float t = (y - float(whole) - 0.5f) * 0.69314718f;
    const float p = 1.0f + t * (1.0f + t * (0.5f + t * (1.0f / 6 + t * (1.0f / 24 + t * (1.0f / 120 + t * (1.0f / 720))))));
    const float scale = std::bit_cast<float>(uint32_t(whole + 127) << 23);
    return p * 1.41421356f * scale;
}

// log2 x for a normal x > 0, within 1e-8: the mantissa moved into [0.707, 1.414) and the series of
// 2 atanh((m - 1) / (m + 1)).
inline float log2Positive(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float m0 = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    // A mantissa above sqrt 2 is halved and the exponent raised by one, which keeps t within about
    // 0.172 so that few terms suffice. For x = 0.75 the mantissa 1.5 becomes 0.75 and the exponent
    // goes from -1 to 0.
    const int32_t high = int32_t(m0 > 1.41421356f);
    const float m = m0 * (1.0f - 0.5f * float(high));
    const float exponent = float(int32_t(bits >> 23) - 127 + high);
    const float t = (m - 1.0f) / (m + 1.0f), t2 = t * t;
    const float series = t * (2.0f + t2 * (2.0f / 3 + t2 * (2.0f / 5 + t2 * (2.0f / 7 + t2 * (2.0f / 9)))));
    return exponent + series * 1.44269504f;
}

// v^e for v in [0, 1] and e > 0.
inline float powUnit(float v, float e) {
    // The floor keeps zero out of the logarithm, which needs a normal positive input; the factor
    // on the next line then turns such inputs into an exact 0. A positive e keeps the exponent at
    // or below 0, as exp2NonPositive requires.
    const float p = exp2NonPositive(e * log2Positive(std::max(1e-30f, v)));
    return p * float(v > 1e-30f);
}

}  // namespace

// Processes count neighbouring pixels of row y, step by step over the whole run. The count must
// not exceed tonemapRunLength, the size of the local arrays, and the settings and channels must
// come from a successful prepareTonemap. The order of the steps is part of the result, since
// several of them are not linear.
void cameraTonemapRun(const TonemapSettings& s, const FilmChannels& c, uint32_t x0, uint32_t y, uint32_t count,
                      TonemapRun& out) {
    constexpr uint32_t N = tonemapRunLength;
    const bool contiguous = !s.swapSideBySide && s.subsampling == 1;
    const uint64_t base = uint64_t(y) * s.channelWidth + x0;  // the run's first pixel when contiguous
    uint64_t index[N];  // filled only for the runs that read through it
    if (!contiguous)
        for (uint32_t i = 0; i < count; ++i) index[i] = sourcePixel(s, x0 + i, y);
    float* rgb[3] = {out.r, out.g, out.b};
    float* alpha = out.a;

    // 1. Weight-normalised colour and alpha. A run without stereo swap or subsampling reads its planes
    // directly, so these loops vectorise.
    float inverse[N];
    auto read = [&](const float* plane, float* values) {
        if (contiguous) {
            const float* p = plane + base;
            for (uint32_t i = 0; i < count; ++i) values[i] = p[i];
        } else {
            for (uint32_t i = 0; i < count; ++i) values[i] = plane[index[i]];
        }
    };
    // The array holds the raw weights first and is then overwritten with their reciprocals.
    read(c.weight, inverse);
    for (uint32_t i = 0; i < count; ++i) {
        const float w = inverse[i];
        // The lower bound stops the reciprocal of a tiny positive weight from overflowing to
        // infinity.
        inverse[i] = w > 0.0f ? 1.0f / std::max(w, 1e-38f) : 0.0f;
    }
    for (int k = 0; k < 3; ++k) {
        const float* plane = s.greyOutput ? c.grey : c.colour[k];
        float* v = rgb[k];
        if (plane) {
            read(plane, v);
            for (uint32_t i = 0; i < count; ++i) v[i] *= inverse[i];
        } else {
            for (uint32_t i = 0; i < count; ++i) v[i] = 0.0f;
        }
    }
    if (c.alpha) {
        read(c.alpha, alpha);
        for (uint32_t i = 0; i < count; ++i) alpha[i] = clampUnit(alpha[i] * inverse[i]);
    } else {
        for (uint32_t i = 0; i < count; ++i) alpha[i] = 1.0f;
    }
    // 2. Bloom and glare, 3. padding.
    if (c.bloom) {
        // Bloom is added after the division by weight because toHalf already normalised the values
        // it was built from.
        const uint64_t planePixels = uint64_t(s.width) * s.height;  // the planes are sized by the film
        for (int k = 0; k < 3; ++k)
            for (uint32_t i = 0; i < count; ++i) rgb[k][i] += cpuHalfToFloat(c.bloom[k * planePixels + (contiguous ? base + i : index[i])]);
    }
    if (c.padded) {
        for (uint32_t i = 0; i < count; ++i) {
            // Padding replaces colour and alpha outright, including the bloom just added, and is
            // not divided by the weight. Grey output takes component 1, matching the plane chosen
            // in prepareTonemap.
            const uint16_t* texel = c.padded + 4 * (contiguous ? base + i : index[i]);
            for (int k = 0; k < 3; ++k) rgb[k][i] = cpuHalfToFloat(texel[s.greyOutput ? 1 : k]);
            alpha[i] = clamp01(cpuHalfToFloat(texel[3]));
        }
    }
    // 4. Alpha.
    if (s.disablePartialAlpha)
        for (uint32_t i = 0; i < count; ++i) alpha[i] = alpha[i] > 0.0f ? 1.0f : 0.0f;
    // Divides the colour by alpha, so 0.3 at alpha 0.5 becomes 0.6; at alpha 0 the colour stays as
    // it is. Without an alpha source alpha is 1 and there is nothing to divide.
    if (!s.premultipliedAlpha && !s.keepEnvironment && (c.alpha || c.padded)) {
        for (uint32_t i = 0; i < count; ++i) {
            const float scale = alpha[i] > 0.0f ? 1.0f / std::max(alpha[i], 1e-38f) : 1.0f;
            out.r[i] *= scale, out.g[i] *= scale, out.b[i] *= scale;
        }
    } else if (s.premultipliedAlpha && s.keepEnvironment) {
        // Both flags together scale the colour by alpha instead; when just one is set the colour
        // is left alone.
        for (int k = 0; k < 3; ++k)
            for (uint32_t i = 0; i < count; ++i) rgb[k][i] *= alpha[i];
    }
    // 5. Linear output ends here.
    if (s.linearOutput) return;

    // 6. Exposure and white balance, 7. vignetting.
    for (int k = 0; k < 3; ++k) {
        const float factor = s.exposure * s.whiteBalance[k];
        for (uint32_t i = 0; i < count; ++i) rgb[k][i] *= factor;
    }
    if (s.vignetting != 0.0f) {
        const float dy = (float(y) + 0.5f) / float(s.height) - 0.5f, inverseWidth = 1.0f / float(s.width);
        // At a film corner dx and dy are both near 0.5, so the squares sum to 0.5 and the falloff
        // is about 1 - vignetting: a setting of 1 darkens the corners to black.
        const float strength = 2.0f * s.vignetting;
        for (uint32_t i = 0; i < count; ++i) {
            // dx steps from the start of the pixel's group of 32 columns, so a run of any length and start
            // gives every pixel the same value (and byte) as the 32-column runs always have.
            const uint32_t x = x0 + i, group = x & ~31u;
            const float dx = ((float(group) + 0.5f) * inverseWidth - 0.5f) + float(x - group) * inverseWidth;
            const float falloff = std::max(0.0f, 1.0f - strength * (dx * dx + dy * dy));
            out.r[i] *= falloff, out.g[i] *= falloff, out.b[i] *= falloff;
        }
    }
    // 8. Highlight compression, 9. saturation, 10. saturate to white.
    if (s.highlightSlope != 0.0f) {
        const float slope = s.highlightSlope;
        for (int k = 0; k < 3; ++k) {
            float* v = rgb[k];
            // Negative values pass unchanged, and the denominator never falls below 1.
            for (uint32_t i = 0; i < count; ++i) v[i] = v[i] / (1.0f + slope * std::max(0.0f, v[i]));
        }
    }
    if (s.saturation != 1.0f) {
        const float saturation = s.saturation;
        for (uint32_t i = 0; i < count; ++i) {
            const float grey = lumaR * out.r[i] + lumaG * out.g[i] + lumaB * out.b[i];
            out.r[i] = grey + saturation * (out.r[i] - grey);
            out.g[i] = grey + saturation * (out.g[i] - grey);
            out.b[i] = grey + saturation * (out.b[i] - grey);
        }
    }
    if (s.saturateToWhite != 0.0f) {
        const float amount = s.saturateToWhite;
        for (uint32_t i = 0; i < count; ++i) {
            // The excess of the brightest component over 1 is added equally to all three, pulling
            // the colour toward white: with amount 0.5 and a maximum of 3, each gains 1.
            const float add = amount * std::max(0.0f, std::max(std::max(out.r[i], out.g[i]), out.b[i]) - 1.0f);
            out.r[i] += add, out.g[i] += add, out.b[i] += add;
        }
    }
    // 11. Gamma and the response curves.
    for (int k = 0; k < 3; ++k) {
        float* v = rgb[k];
        if (s.floatOutput) {  // tonemapped floats: no upper clamp and no response curve
            for (uint32_t i = 0; i < count; ++i) {
                // Negative values, which a saturation above 1 can produce, become 0 before the
                // power, which would otherwise return NaN.
                const float positive = v[i] > 0.0f ? v[i] : 0.0f;
                v[i] = s.inverseGamma == 1.0f ? positive : std::pow(positive, s.inverseGamma);
            }
        } else if (s.response) {
            for (uint32_t i = 0; i < count; ++i) {
                const float u = clamp01(v[i]);
                // A curve may return values outside 0 to 1, so its result is clamped before gamma
                // is applied to it; in the other order the curve's output is stored as read.
                v[i] = s.gammaBeforeResponse ? applyCurve(s.curves[k], std::pow(u, s.inverseGamma))
                                             : std::pow(clamp01(applyCurve(s.curves[k], u)), s.inverseGamma);
            }
        } else if (s.inverseGamma != 1.0f) {
            const float exponent = s.inverseGamma;
            // The clamp meets powUnit's input range; this path uses the fast approximation where
            // the two above call std::pow.
            for (uint32_t i = 0; i < count; ++i) v[i] = powUnit(clampUnit(v[i]), exponent);
        } else {
            for (uint32_t i = 0; i < count; ++i) v[i] = clampUnit(v[i]);
        }
    }
}

// Shows data channels instead of colour, so exposure, white balance, vignetting and bloom do not
// apply. The output alpha is 1 whatever the film holds.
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
            // The scalar is taken from the first component and repeated as grey.
            out[0] = out[1] = out[2] = v[0] * scale;
            return;
        case 5:  // directions (normals, tangents, motion)
            // Maps components from [-1, 1] to [0, 1], so a scaled value of -1 gives 0 and 0 gives
            // 0.5; nothing is clamped.
            for (int k = 0; k < 3; ++k) out[k] = 0.5f * (v[k] * scale + 1.0f);
            return;
        default:
            for (int k = 0; k < 3; ++k) out[k] = 0.0f;
    }
}

}  // namespace Veltra::kernels
