// Environment radiance and its sampling. The distribution holds the marginal running totals of the rows
// (height values, inclusive and normalised, the last 1) followed by each row's conditional running totals
// (width values per row, likewise); the sun of a daylight environment is sampled within its cone.
#include "kernels/lights/EnvironmentLight.h"

#include <algorithm>

#include "shading/TextureEvaluation.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// The share of environment samples that go to the sun when there is a sky as well.
constexpr float kSunShare = 0.5f;

// The table needs h floats for the row totals and w * h for the column totals, so 4 columns by 2
// rows take 10. The sizes are widened to 64 bits so that the product cannot wrap before the
// comparison.
bool hasDistribution(const EnvironmentView& e) {
    const uint64_t w = e.block.distributionWidth, h = e.block.distributionHeight;
    return w > 0 && h > 0 && e.distribution && e.distributionCount >= h + w * h;
}

// Index of the first running total above u in [first, first + count), clamped to the range.
uint32_t upperIndex(const float* totals, uint32_t count, float u) {
    // An entry of zero weight repeats the total before it, and the strict comparison steps over
    // it: for totals 0.2, 0.2, 1 and u = 0.2 the result is index 2.
    const float* end = totals + count;
    const float* it = std::upper_bound(totals, end, u);
    if (it == end) it = end - 1;
    return uint32_t(it - totals);
}

float entryWeight(const float* totals, uint32_t index) {
    return totals[index] - (index > 0 ? totals[index - 1] : 0.0f);
}

bool hasSky(const EnvironmentView& e) { return e.uniform || e.entry != kNoShaderIndex || e.daylight.present; }

// sampleEnvironment and environmentPdf both take the split from here. They must agree, or the
// reported density would not match the samples.
float sunShare(const EnvironmentView& e) {
    if (!e.daylight.sun) return 0.0f;
    return hasSky(e) ? kSunShare : 1.0f;
}

// Density per solid angle: the texel's probability is spread over its part of the unit square, and
// dividing by 2 * pi * pi * sinTheta carries it over to the sphere.
float skyPdf(const EnvironmentView& e, const Vec3f& direction) {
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

bool sampleSky(const EnvironmentView& e, Vec2f u, Vec3f& direction, float& pdf) {
    if (!hasDistribution(e)) {
        // z is uniform over [-1, 1], which makes the points uniform on the sphere. It becomes the
        // y component because y is the polar axis.
        const float z = 1.0f - 2.0f * u.x, r = std::sqrt(std::max(0.0f, 1.0f - z * z)), phi = 2.0f * kPi * u.y;
        direction = {r * std::cos(phi), z, r * std::sin(phi)};
        pdf = 0.25f * kInvPi;
        return true;
    }
    const uint32_t w = e.block.distributionWidth, h = e.block.distributionHeight;
    const float* rows = e.distribution;
    const uint32_t y = upperIndex(rows, h, u.y);
    const float pRow = entryWeight(rows, y);
    // The clamp in upperIndex can still land on an entry of zero weight, and the divisions below
    // need a positive one.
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

}  // namespace

// Has to run before the view is evaluated or sampled, since those functions read entry, daylight
// and black. black is set last because it depends on the other two.
void prepareEnvironment(EnvironmentView& e, const ShadingTables& tables, const DaylightModelData* sunSky) {
    e.entry = kNoShaderIndex;
    const uint16_t reference = e.block.textureReference;
    if (const ShaderNode* node = tables.node(reference); node != nullptr && node->words[0] == OP_ENVIRONMENT)
        e.entry = reference;
    e.daylight = DaylightView{};
    if (e.block.daylight && sunSky) e.daylight = prepareDaylight(*sunSky);
    e.black = !hasSky(e) && !e.daylight.sun;
}

Vec3f directionFromLatLong(Vec2f uv) {
    const float theta = kPi * uv.y, phi = 2.0f * kPi * uv.x;
    const float s = std::sin(theta);
    return {-s * std::sin(phi), std::cos(theta), s * std::cos(phi)};
}

Vec2f latLongFromDirection(const Vec3f& d) {
    // The inverse of directionFromLatLong: (0, 0, -1) gives atan2(0, 1) = 0 and so u = 0.5, the
    // centre column. An angle of pi gives u = 1, the same meridian as 0, and wraps there.
    float u = 0.5f + std::atan2(d.x, -d.z) * (0.5f * kInvPi);
    if (u >= 1.0f) u -= 1.0f;
    const float theta = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    return {std::clamp(u, 0.0f, kOneMinusEpsilon), std::min(theta * kInvPi, kOneMinusEpsilon)};
}

RgbColor environmentSkyRadiance(const EnvironmentView& e, const ShadingTables& tables, const Vec3f& direction) {
    if (e.uniform) return e.uniformRadiance;
    if (e.entry != kNoShaderIndex) {
        const uint16_t* w = tables.node(e.entry)->words;
        const float power = tables.floatValue(w[3], 1.0f);
        // The negated comparison also turns a NaN power into black.
        if (!(power > 0.0f)) return {};
        // The direction as a texture point: position and normal along it, the UV sets at its coordinates.
        SurfaceInteraction s;
        s.p = s.objectP = s.ns = s.ng = s.objectN = direction;
        s.wo = -direction;
        const Vec2f uv = latLongFromDirection(direction);
        // The second coordinate is flipped: uv.y is 0 at the zenith, where the texture is read at
        // 1.
        for (Vec2f& set : s.uv) set = {uv.x, 1.0f - uv.y};
        const RgbColor c = evaluateTexture(tables, w[2], TextureContext::at(s), {1.0f, 1.0f, 1.0f});
        return {c.r * power, c.g * power, c.b * power};
    }
    return daylightSky(e.daylight, tables.spectral, direction);
}

SampledSpectrum environmentSpectrum(const EnvironmentView& e, const ShadingTables& tables, const Vec3f& direction,
                                    const SampledWavelengths& lambda) {
    SampledSpectrum L(0.0f);
    if (e.black) return L;
    const RgbColor sky = environmentSkyRadiance(e, tables, direction);
    if (sky.r > 0.0f || sky.g > 0.0f || sky.b > 0.0f) L = liftRgb(tables.spectral, sky, lambda);
    if (insideSun(e.daylight, direction)) {
        SampledSpectrum sun = sunSpectrum(e.daylight, lambda);
        if (e.daylight.tinted) sun *= liftRgb(tables.spectral, e.daylight.sunTint, lambda);
        L += sun;
    }
    return L;
}

// The density of the mixture of both strategies. With a sky, a sun and no distribution, a
// direction outside the sun's cone gets 0.5 / (4 pi), about 0.04; inside the cone 0.5 /
// sunSolidAngle is added.
float environmentPdf(const EnvironmentView& e, const Vec3f& direction) {
    if (e.black) return 0.0f;
    const float share = sunShare(e);
    float pdf = share < 1.0f ? (1.0f - share) * skyPdf(e, direction) : 0.0f;
    if (share > 0.0f && insideSun(e.daylight, direction)) pdf += share / e.daylight.sunSolidAngle;
    return pdf;
}

bool sampleEnvironment(const EnvironmentView& e, Vec2f u, Vec3f& direction, float& pdf) {
    pdf = 0.0f;
    if (e.black) return false;
    const float share = sunShare(e);
    // One number picks the branch and is then stretched back to [0, 1): with a share of 0.5, u.x =
    // 0.2 and u.x = 0.7 both become 0.4. A share of 0 never enters the sun branch, and with a
    // share of 1 any u.x below 1 stays clear of the division by 1 - share.
    if (u.x < share) {
        direction = sampleSun(e.daylight, {std::min(u.x / share, kOneMinusEpsilon), u.y});
    } else {
        float skyDensity = 0.0f;
        const Vec2f v{std::min((u.x - share) / (1.0f - share), kOneMinusEpsilon), u.y};
        if (!sampleSky(e, v, direction, skyDensity)) return false;
    }
    // skyDensity is not enough here, since a sky sample may fall inside the sun's cone, where both
    // strategies contribute.
    pdf = environmentPdf(e, direction);
    return pdf > 0.0f;
}

}  // namespace Veltra::kernels
