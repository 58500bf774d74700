// Environment radiance and its sampling distribution. The distribution holds the marginal running totals of
// the rows (height values, inclusive and normalised, the last 1) followed by each row's conditional running
// totals (width values per row, likewise).
#include "kernels/lights/EnvironmentLight.h"

#include <algorithm>

namespace Veltra::kernels {
namespace {

bool hasDistribution(const EnvironmentView& e) {
    const uint64_t w = e.block.distributionWidth, h = e.block.distributionHeight;
    return w > 0 && h > 0 && e.distribution && e.distributionCount >= h + w * h;
}

// Index of the first running total above u in [first, first + count), clamped to the range, skipping
// zero-width entries.
uint32_t upperIndex(const float* totals, uint32_t count, float u) {
    const float* end = totals + count;
    const float* it = std::upper_bound(totals, end, u);
    if (it == end) it = end - 1;
    return uint32_t(it - totals);
}

float entryWeight(const float* totals, uint32_t index) {
    return totals[index] - (index > 0 ? totals[index - 1] : 0.0f);
}

}  // namespace

Vec3f directionFromLatLong(Vec2f uv) {
    const float theta = kPi * uv.y, phi = 2.0f * kPi * uv.x;
    const float s = std::sin(theta);
    return {s * std::cos(phi), std::cos(theta), s * std::sin(phi)};
}

Vec2f latLongFromDirection(const Vec3f& d) {
    float phi = std::atan2(d.z, d.x);
    if (phi < 0.0f) phi += 2.0f * kPi;
    const float theta = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    return {std::min(phi * (0.5f * kInvPi), kOneMinusEpsilon), std::min(theta * kInvPi, kOneMinusEpsilon)};
}

bool environmentIsBlack(const EnvironmentView& e) {
    return !e.radiance || e.radianceWidth == 0 || e.radianceHeight == 0;
}

Rgb environmentRadiance(const EnvironmentView& e, const Vec3f& direction) {
    if (environmentIsBlack(e)) return {};
    const Vec2f uv = latLongFromDirection(direction);
    const uint32_t x = std::min(uint32_t(uv.x * float(e.radianceWidth)), e.radianceWidth - 1);
    const uint32_t y = std::min(uint32_t(uv.y * float(e.radianceHeight)), e.radianceHeight - 1);
    const float* texel = e.radiance + (size_t(y) * e.radianceWidth + x) * 3;
    return {texel[0], texel[1], texel[2]};
}

SampledSpectrum environmentSpectrum(const EnvironmentView& e, const SpectralTables& spectral, const Vec3f& direction,
                                    const SampledWavelengths& lambda) {
    const Rgb c = environmentRadiance(e, direction);
    if (c.isBlack()) return SampledSpectrum(0.0f);
    return liftRgb(spectral, RgbColor{c.r, c.g, c.b}, lambda);
}

float environmentPdf(const EnvironmentView& e, const Vec3f& direction) {
    if (environmentIsBlack(e)) return 0.0f;
    if (!hasDistribution(e)) return 0.25f * kInvPi;
    const uint32_t w = e.block.distributionWidth, h = e.block.distributionHeight;
    const Vec2f uv = latLongFromDirection(direction);
    const uint32_t x = std::min(uint32_t(uv.x * float(w)), w - 1), y = std::min(uint32_t(uv.y * float(h)), h - 1);
    const float sinTheta = std::sin(kPi * uv.y);
    if (sinTheta <= 0.0f) return 0.0f;
    const float pRow = entryWeight(e.distribution, y);
    const float pColumn = entryWeight(e.distribution + h + size_t(y) * w, x);
    return pRow * pColumn * float(w) * float(h) / (2.0f * kPi * kPi * sinTheta);
}

bool sampleEnvironment(const EnvironmentView& e, Vec2f u, Vec3f& direction, float& pdf) {
    pdf = 0.0f;
    if (environmentIsBlack(e)) return false;
    if (!hasDistribution(e)) {
        const float z = 1.0f - 2.0f * u.x, r = std::sqrt(std::max(0.0f, 1.0f - z * z)), phi = 2.0f * kPi * u.y;
        direction = {r * std::cos(phi), z, r * std::sin(phi)};
        pdf = 0.25f * kInvPi;
        return true;
    }
    const uint32_t w = e.block.distributionWidth, h = e.block.distributionHeight;
    const float* rows = e.distribution;
    const uint32_t y = upperIndex(rows, h, u.y);
    const float pRow = entryWeight(rows, y);
    if (pRow <= 0.0f) return false;
    const float* columns = e.distribution + h + size_t(y) * w;
    const uint32_t x = upperIndex(columns, w, u.x);
    const float pColumn = entryWeight(columns, x);
    if (pColumn <= 0.0f) return false;
    // Position inside the chosen texel from what is left of each number.
    const float fy = std::clamp((u.y - (y > 0 ? rows[y - 1] : 0.0f)) / pRow, 0.0f, kOneMinusEpsilon);
    const float fx = std::clamp((u.x - (x > 0 ? columns[x - 1] : 0.0f)) / pColumn, 0.0f, kOneMinusEpsilon);
    const Vec2f uv{(float(x) + fx) / float(w), (float(y) + fy) / float(h)};
    const float sinTheta = std::sin(kPi * uv.y);
    if (sinTheta <= 0.0f) return false;
    direction = directionFromLatLong(uv);
    pdf = pRow * pColumn * float(w) * float(h) / (2.0f * kPi * kPi * sinTheta);
    return true;
}

}  // namespace Veltra::kernels
