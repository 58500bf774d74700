// Colour values (ColorF) and RGB colour spaces given by the chromaticities of their primaries and white.
#pragma once

#include <array>
#include <cstdint>

namespace juce {
class Colour;
}

// Red, green, blue and alpha, nominally 0..1; nothing clamps except the 8-bit conversions.
struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static ColorF fromRgb(float red, float green, float blue) { return {red, green, blue, 1.0f}; }
    static ColorF fromRgb(const std::array<float, 3>& rgb) { return fromRgb(rgb[0], rgb[1], rgb[2]); }
    static ColorF fromRgb8(int red, int green, int blue) { return fromRgba8(red, green, blue, 255); }
    static ColorF fromRgba8(int red, int green, int blue, int alpha) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }

    // The toolkit's colour; templates so that only code that has the toolkit's graphics module compiles them.
    template <typename Colour>
    static ColorF fromJuceColour(const Colour& c) {
        return fromRgba8(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
    }
    // Each channel times 255, truncated and clamped to 0..255.
    template <typename Colour = juce::Colour>
    Colour toJuceColour() const {
        const std::array<int, 4> c = toInt4Clamped();
        return Colour(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
    }
    // Red, green and blue through pow(channel, gamma), rounded; alpha truncated; all clamped to 0..255.
    template <typename Colour = juce::Colour>
    Colour toJuceColour(float gamma) const {
        const std::array<int, 4> c = toInt4(gamma);
        return Colour(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
    }

    // Each channel times 255, truncated toward zero, not clamped.
    std::array<int, 4> toInt4() const;
    // As toJuceColour(gamma).
    std::array<int, 4> toInt4(float gamma) const;

    void setHsv(float hue, float saturation, float value, float alpha);
    void getHsv(float& hue, float& saturation, float& value) const;
    std::array<float, 3> rgb() const { return {r, g, b}; }

    bool operator==(const ColorF& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

private:
    std::array<int, 4> toInt4Clamped() const;
};

// The red, green and blue of ColorF::setHsv.
std::array<float, 3> hsvToRgb(float hue, float saturation, float value);

// An RGB space: the CIE 1931 chromaticities of its primaries and white point, the exponent of its transfer
// function (0 selects the ITU-R BT.709 curve) and the matrix from CIE XYZ to its RGB, row by row.
class RgbColorSpace {
public:
    // Presets: 0 NTSC (1953) with illuminant C, 1 EBU with D65, 2 SMPTE-C with D65, 3 NTSC red and green
    // with the EBU blue and D65, 4 CIE 1931 RGB with white E, 5 BT.709 with D65, 6 BT.709 with white E.
    static constexpr int presetCount = 7;

    explicit RgbColorSpace(int preset);
    ~RgbColorSpace() = default;

    // Any other preset number leaves the object unchanged.
    void setPreset(int preset);
    void setCustom(float redX, float redY, float greenX, float greenY, float blueX, float blueY, float whiteX,
                   float whiteY, float gamma);

    void xyzToRgb(float x, float y, float z, float& red, float& green, float& blue) const;
    // xyzToRgb brought into the gamut by constrainRgb, alpha 1.
    ColorF xyzToColor(const std::array<float, 3>& xyz) const;
    // Adds white until the most negative channel reaches 0; true when it changed the triple.
    static bool constrainRgb(float& red, float& green, float& blue);
    static bool insideGamut(float red, float green, float blue);
    void gammaCorrect(float& channel) const;
    void gammaCorrectRgb(float& red, float& green, float& blue) const;
    // Divides by the largest channel when that is above 0.
    static void normalizeRgb(float& red, float& green, float& blue);
    // CIE 1931 x, y to CIE 1976 u', v' and back.
    static void xyToUv(float x, float y, float& u, float& v);
    static void uvToXy(float u, float v, float& x, float& y);

    float redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0, whiteX = 0, whiteY = 0;
    float gamma = 0;
    float matrix[3][3] = {};
};
