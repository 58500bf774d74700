// The Perez sky and the sun disc of the daylight environment.
#include "kernels/lights/DaylightSky.h"

#include <algorithm>
#include <cmath>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// The sun's radius over its distance; the solar table is the sun's radiance at this size.
constexpr double kRealSunRadius = 695500.0 / 1.496e8;
// The solar table holds the sun's spectral radiance in units of 100 W/(m^2 sr nm). Film radiance 1 is
// kDaylightLuminanceUnit cd/m^2 and a constant spectrum of 1 has Y = 1 over the transfer tables, so a
// radiance of 1 W/(m^2 sr nm) gives 683 x (integral of y-bar, 106.857 nm) / kDaylightLuminanceUnit.
constexpr double kSunTableToFilm = 100.0 * 683.0 * 106.857 / double(kDaylightLuminanceUnit);
// The sun's zenith angle from which the new model's sky and sun take the sunset colour, and where they reach
// it (the horizon).
constexpr float kSunsetStart = 1.2f;
constexpr float kSunsetEnd = 1.5707964f;

float perez(const float* c, float cosTheta, float gamma, float cosGamma) {
    return (1.0f + c[1] * std::exp(c[2] / cosTheta)) * (1.0f + c[3] * std::exp(c[4] * gamma) + c[5] * cosGamma * cosGamma);
}

float luminanceOf(const RgbColor& c) { return 0.3086f * c.r + 0.6094f * c.g + 0.082f * c.b; }

// exp of the interpolated logarithms, normalised to luminance 1 (white when it has none).
RgbColor tint(const float* logA, const float* logB, float w) {
    RgbColor c;
    float* out[3] = {&c.r, &c.g, &c.b};
    for (int i = 0; i < 3; ++i) {
        const float a = logA ? logA[i] : 0.0f;
        *out[i] = std::exp((1.0f - w) * a + w * logB[i]);
    }
    const float y = luminanceOf(c);
    if (!(y > 0.0f) || !std::isfinite(y)) return {1, 1, 1};
    return {c.r / y, c.g / y, c.b / y};
}

}  // namespace

DaylightView prepareDaylight(const DaylightModelData& block) {
    DaylightView d;
    d.block = block;
    d.present = true;
    d.sunDirection = loadVec3(block.sunFrame);
    d.sunTangent1 = loadVec3(block.sunFrame + 3);
    d.sunTangent2 = loadVec3(block.sunFrame + 6);
    const double cosSun = std::clamp(double(block.cosSunRadius), -1.0, 1.0);
    d.oneMinusCosSun = 1.0 - cosSun;
    d.cosSun = block.cosSunRadius;
    d.sunSolidAngle = float(2.0 * 3.141592653589793 * d.oneMinusCosSun);
    d.sun = d.sunDirection.y >= 0.0f && d.oneMinusCosSun > 0.0 && std::isfinite(d.sunSolidAngle) &&
            lengthSquared(d.sunDirection) > 0.5f;
    if (block.model != 0) {
        const float w = std::clamp((block.sunTheta - kSunsetStart) / (kSunsetEnd - kSunsetStart), 0.0f, 1.0f);
        d.skyTint = tint(block.logSkyColor, block.logSunsetColor, w);
        d.sunTint = tint(nullptr, block.logSunsetColor, w);
        d.tinted = true;
    }
    if (d.sun) {
        float table[kSunSpectrumSamples];
        attenuatedSunSpectrum(block.sunTheta, block.turbidity, block.power, table);
        // The same irradiance whatever the sun's size: its radiance falls with its solid angle.
        const double realOneMinusCos = 1.0 - std::sqrt(1.0 - kRealSunRadius * kRealSunRadius);
        const double scale = kSunTableToFilm * realOneMinusCos / d.oneMinusCosSun;
        for (int i = 0; i < kSunSpectrumSamples; ++i) d.sunRadiance[i] = float(std::max(0.0f, table[i]) * scale);
    }
    return d;
}

XyzColor daylightSkyxyY(const DaylightView& d, const Vec3f& direction) {
    const DaylightModelData& b = d.block;
    // Below the horizon the sky is seen at the horizon.
    const float cosTheta = std::max(direction.y, 1e-3f);
    const float cosGamma = std::clamp(dot(direction, d.sunDirection), -1.0f, 1.0f);
    const float gamma = std::acos(cosGamma);
    XyzColor c;
    c.x = b.zenith[1] * perez(b.perez[1], cosTheta, gamma, cosGamma);
    c.y = b.zenith[2] * perez(b.perez[2], cosTheta, gamma, cosGamma);
    // The block's zenith luminance is in cd/m^2 (the model's kcd/m^2 x 1000).
    c.z = b.zenith[0] * perez(b.perez[0], cosTheta, gamma, cosGamma);
    return c;
}

RgbColor daylightSky(const DaylightView& d, const SpectralTables& spectral, const Vec3f& direction) {
    if (!d.present) return {};
    const XyzColor xyY = daylightSkyxyY(d, direction);
    const float Y = xyY.z / kDaylightLuminanceUnit;
    if (!(Y > 0.0f) || !std::isfinite(Y)) return {};
    if (d.tinted) return {d.skyTint.r * Y, d.skyTint.g * Y, d.skyTint.b * Y};
    if (!(xyY.y > 0.0f)) return {};
    const XyzColor xyz{xyY.x / xyY.y * Y, Y, (1.0f - xyY.x - xyY.y) / xyY.y * Y};
    const RgbColor rgb = xyzToRgb(spectral, xyz);
    return {std::max(0.0f, rgb.r), std::max(0.0f, rgb.g), std::max(0.0f, rgb.b)};
}

bool insideSun(const DaylightView& d, const Vec3f& direction) {
    if (!d.sun) return false;
    // 1 - cos of the angle to the sun's centre, without the cancellation of 1 - dot for tiny angles.
    const Vec3f off = direction - d.sunDirection;
    const double oneMinusCos = 0.5 * double(lengthSquared(off));
    return oneMinusCos <= d.oneMinusCosSun;
}

SampledSpectrum sunSpectrum(const DaylightView& d, const SampledWavelengths& lambda) {
    SampledSpectrum s;
    for (int i = 0; i < kSpectrumSamples; ++i) {
        const float f = std::clamp((lambda.lambda[i] - 380.0f) / 10.0f, 0.0f, float(kSunSpectrumSamples - 1));
        const int k = std::min(int(f), kSunSpectrumSamples - 2);
        const float t = f - float(k);
        s[i] = d.sunRadiance[k] + (d.sunRadiance[k + 1] - d.sunRadiance[k]) * t;
    }
    return s;
}

Vec3f sampleSun(const DaylightView& d, Vec2f u) {
    // Uniform in the cone: 1 - cos theta uniform in [0, 1 - cos max].
    const double oneMinusCos = double(u.x) * d.oneMinusCosSun;
    const double sinTheta = std::sqrt(std::max(0.0, oneMinusCos * (2.0 - oneMinusCos)));
    const float cosTheta = float(1.0 - oneMinusCos);
    const float phi = 2.0f * kPi * u.y;
    const float s = float(sinTheta);
    return normalize(d.sunTangent1 * (s * std::cos(phi)) + d.sunTangent2 * (s * std::sin(phi)) +
                     d.sunDirection * cosTheta);
}

}  // namespace Veltra::kernels
