// ColorF conversions and the RGB colour-space operations.
#include "foundation/Color.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Truncation toward zero that stays defined for NaN (0) and for values beyond the int range.
int truncToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int clamp8(int value) { return std::clamp(value, 0, 255); }

int gammaTo8(float channel, float gamma) {
    return clamp8(truncToInt(std::floor(std::pow(static_cast<double>(channel), static_cast<double>(gamma)) * 255.0 + 0.5)));
}

struct Preset {
    float chroma[8];
    float matrix[3][3];
};

constexpr float kThird = 1.0f / 3.0f;

// The matrices are those setCustom derives from the chromaticities, in single precision.
const Preset kPresets[RgbColorSpace::presetCount] = {
    {{0.67f, 0.33f, 0.21f, 0.71f, 0.14f, 0.08f, 0.3101f, 0.3162f},
     {{1.90985096f, -0.532413661f, -0.288187236f},
      {-0.9846223f, 1.99908185f, -0.0283069145f},
      {0.0583305806f, -0.118428685f, 0.897936225f}}},
    {{0.64f, 0.33f, 0.29f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3291f},
     {{3.06514621f, -1.39420199f, -0.476101011f},
      {-0.968998075f, 1.8754921f, 0.0415445454f},
      {0.0679085031f, -0.228959218f, 1.06983685f}}},
    {{0.630f, 0.340f, 0.310f, 0.595f, 0.155f, 0.070f, 0.3127f, 0.3291f},
     {{3.50834441f, -1.74095237f, -0.544421554f},
      {-1.06874144f, 1.97721255f, 0.0351613462f},
      {0.056345012f, -0.197110176f, 1.05066979f}}},
    {{0.67f, 0.33f, 0.21f, 0.71f, 0.15f, 0.06f, 0.3127f, 0.3291f},
     {{2.04234505f, -0.565216482f, -0.344859242f},
      {-0.893684208f, 1.81444979f, 0.0318805799f},
      {0.0637960285f, -0.1295252f, 0.982070923f}}},
    {{0.7355f, 0.2645f, 0.2658f, 0.7243f, 0.1669f, 0.0085f, kThird, kThird},
     {{2.28783798f, -0.833367527f, -0.454470664f},
      {-0.511651337f, 1.42275822f, 0.0888929963f},
      {0.00572034856f, -0.0159067921f, 1.01018667f}}},
    {{0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3291f},
     {{3.24297953f, -1.53833652f, -0.498919934f},
      {-0.968998075f, 1.8754921f, 0.0415445454f},
      {0.055668287f, -0.204117119f, 1.05769825f}}},
    {{0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, kThird, kThird},
     {{2.68965459f, -1.27586186f, -0.413793027f},
      {-1.0221082f, 1.9782865f, 0.0438215733f},
      {0.0612244494f, -0.224489719f, 1.16326547f}}},
};

}  // namespace

std::array<int, 4> ColorF::toInt4() const {
    return {truncToInt(r * 255.0f), truncToInt(g * 255.0f), truncToInt(b * 255.0f), truncToInt(a * 255.0f)};
}

std::array<int, 4> ColorF::toInt4Clamped() const {
    const std::array<int, 4> c = toInt4();
    return {clamp8(c[0]), clamp8(c[1]), clamp8(c[2]), clamp8(c[3])};
}

std::array<int, 4> ColorF::toInt4(float gamma) const {
    return {gammaTo8(r, gamma), gammaTo8(g, gamma), gammaTo8(b, gamma), clamp8(truncToInt(a * 255.0f))};
}

std::array<float, 3> hsvToRgb(float hue, float saturation, float value) {
    const float t = hue * 6.0f;
    const float sector = std::trunc(t);
    std::array<float, 3> c;
    if (sector == 0.0f)
        c = {1.0f, t, 0.0f};
    else if (sector == 1.0f)
        c = {2.0f - t, 1.0f, 0.0f};
    else if (sector == 2.0f)
        c = {0.0f, 1.0f, t - 2.0f};
    else if (sector == 3.0f)
        c = {0.0f, 4.0f - t, 1.0f};
    else if (sector == 4.0f)
        c = {t - 4.0f, 0.0f, 1.0f};
    else
        c = {1.0f, 0.0f, 6.0f - t};
    for (float& channel : c)
        channel = (channel * saturation + 1.0f - saturation) * value;
    return c;
}

void ColorF::setHsv(float hue, float saturation, float value, float alpha) {
    const std::array<float, 3> c = hsvToRgb(hue, saturation, value);
    *this = {c[0], c[1], c[2], alpha};
}

void ColorF::getHsv(float& hue, float& saturation, float& value) const {
    value = std::max({r, g, b});
    const float delta = value - std::min({r, g, b});
    if (delta == 0.0f || value == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = delta / value;
    float h;
    if (value == r)
        h = (g - b) / delta;
    else if (value == g)
        h = (b - r) / delta + 2.0f;
    else
        h = (r - g) / delta + 4.0f;
    hue = h / 6.0f;
    if (hue < 0.0f)
        hue += 1.0f;
}

RgbColorSpace::RgbColorSpace(int preset) { setPreset(preset); }

void RgbColorSpace::setPreset(int preset) {
    if (preset < 0 || preset >= presetCount)
        return;
    const Preset& p = kPresets[preset];
    redX = p.chroma[0];
    redY = p.chroma[1];
    greenX = p.chroma[2];
    greenY = p.chroma[3];
    blueX = p.chroma[4];
    blueY = p.chroma[5];
    whiteX = p.chroma[6];
    whiteY = p.chroma[7];
    gamma = 0.0f;
    std::copy(&p.matrix[0][0], &p.matrix[0][0] + 9, &matrix[0][0]);
}

void RgbColorSpace::setCustom(float xr, float yr, float xg, float yg, float xb, float yb, float xw, float yw,
                              float newGamma) {
    redX = xr;
    redY = yr;
    greenX = xg;
    greenY = yg;
    blueX = xb;
    blueY = yb;
    whiteX = xw;
    whiteY = yw;
    gamma = newGamma;
    const float zr = 1.0f - xr - yr;
    const float zg = 1.0f - xg - yg;
    const float zb = 1.0f - xb - yb;
    const float zw = 1.0f - xw - yw;
    const float rows[3][3] = {{yg * zb - yb * zg, xb * zg - xg * zb, xg * yb - xb * yg},
                              {yb * zr - yr * zb, xr * zb - xb * zr, xb * yr - xr * yb},
                              {yr * zg - yg * zr, xg * zr - xr * zg, xr * yg - xg * yr}};
    for (int i = 0; i < 3; ++i) {
        const float white = (rows[i][0] * xw + rows[i][1] * yw + rows[i][2] * zw) / yw;
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = rows[i][j] / white;
    }
}

void RgbColorSpace::xyzToRgb(float x, float y, float z, float& red, float& green, float& blue) const {
    red = matrix[0][0] * x + matrix[0][1] * y + matrix[0][2] * z;
    green = matrix[1][0] * x + matrix[1][1] * y + matrix[1][2] * z;
    blue = matrix[2][0] * x + matrix[2][1] * y + matrix[2][2] * z;
}

ColorF RgbColorSpace::xyzToColor(const std::array<float, 3>& xyz) const {
    ColorF c;
    xyzToRgb(xyz[0], xyz[1], xyz[2], c.r, c.g, c.b);
    constrainRgb(c.r, c.g, c.b);
    c.a = 1.0f;
    return c;
}

bool RgbColorSpace::constrainRgb(float& red, float& green, float& blue) {
    const float w = std::min({0.0f, red, green, blue});
    if (!(w < 0.0f))
        return false;
    red -= w;
    green -= w;
    blue -= w;
    return true;
}

bool RgbColorSpace::insideGamut(float red, float green, float blue) {
    return red >= 0.0f && green >= 0.0f && blue >= 0.0f;
}

void RgbColorSpace::gammaCorrect(float& c) const {
    if (gamma != 0.0f)
        c = std::pow(c, 1.0f / gamma);
    else if (c < 0.018f)
        c *= 4.5137744f;
    else
        c = 1.099f * std::pow(c, 0.45f) - 0.099f;
}

void RgbColorSpace::gammaCorrectRgb(float& red, float& green, float& blue) const {
    gammaCorrect(red);
    gammaCorrect(green);
    gammaCorrect(blue);
}

void RgbColorSpace::normalizeRgb(float& red, float& green, float& blue) {
    const float m = std::max({red, green, blue});
    if (m > 0.0f) {
        red /= m;
        green /= m;
        blue /= m;
    }
}

void RgbColorSpace::xyToUv(float x, float y, float& u, float& v) {
    const float d = -2.0f * x + 12.0f * y + 3.0f;
    u = 4.0f * x / d;
    v = 9.0f * y / d;
}

void RgbColorSpace::uvToXy(float u, float v, float& x, float& y) {
    const float d = 6.0f * u - 16.0f * v + 12.0f;
    x = 9.0f * u / d;
    y = 4.0f * v / d;
}
