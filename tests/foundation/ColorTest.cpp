// ColorF conversions and HSV, RGB colour-space presets, custom chromaticities and colour-science helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "foundation/Color.h"

namespace {

// Stands in for the toolkit's colour, which lives in a graphics module the headless libraries leave out.
struct FakeColour {
    FakeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    uint8_t getRed() const { return r; }
    uint8_t getGreen() const { return g; }
    uint8_t getBlue() const { return b; }
    uint8_t getAlpha() const { return a; }
    // Widened to int so that the result compares directly with the Int4 columns of the case
    // tables.
    std::array<int, 4> channels() const { return {r, g, b, a}; }
    uint8_t r, g, b, a;
};

using Int4 = std::array<int, 4>;

TEST(ColorFTest, EightBitConversions) {
    const ColorF c = ColorF::fromRgb8(255, 0, 128);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_NEAR(c.b, 0.50196f, 1e-5);
    EXPECT_EQ(c.a, 1.0f);
    // Each channel is divided by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    EXPECT_EQ(ColorF::fromRgba8(0, 51, 255, 102), (ColorF{0.0f, 0.2f, 1.0f, 0.4f}));
    // rgb() drops the alpha, so the 0.5 is lost and the colour comes back opaque.
    EXPECT_EQ(ColorF::fromRgb(ColorF{0.1f, 0.2f, 0.3f, 0.5f}.rgb()), (ColorF{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(ColorF::fromJuceColour(FakeColour(255, 0, 51, 255)), (ColorF{1.0f, 0.0f, 0.2f, 1.0f}));
}

// Out-of-range channels clamp to 0..255 instead of wrapping; only toInt4() without gamma is unclamped.
TEST(ColorFTest, ToEightBitClampsOutOfRange) {
    // One colour and its expected channels: plain for toInt4() without an argument, juce for
    // toJuceColour() without one, and gammaOne for both calls with a gamma of 1.
    struct Case {
        ColorF colour;
        Int4 plain;
        Int4 juce;
        Int4 gammaOne;
    };
    // Without a gamma the product with 255 is truncated: 0.5 * 255 = 127.5 gives 127, and 1.5
    // gives 382. With one, 0.5 is added first, so 0.5 gives 128 and 0.999 gives 255. Alpha is
    // never rounded up this way, which is why 0.5 in the last row stays 127. NaN becomes 0, and
    // huge values saturate at the int limits.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, {255, 127, 0, 255}, {255, 127, 0, 255}, {255, 128, 0, 255}},
        {{1.5f, -0.5f, 0.999f, 2.0f}, {382, -127, 254, 510}, {255, 0, 254, 255}, {255, 0, 255, 255}},
        {{NAN, 1e30f, -1e30f, 0.5f}, {0, INT_MAX, INT_MIN, 127}, {0, 255, 0, 127}, {0, 255, 0, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.plain));
        EXPECT_EQ(c.colour.toInt4(), c.plain);
        EXPECT_EQ(c.colour.toJuceColour<FakeColour>().channels(), c.juce);
        EXPECT_EQ(c.colour.toInt4(1.0f), c.gammaOne);
        EXPECT_EQ(c.colour.toJuceColour<FakeColour>(1.0f).channels(), c.gammaOne);
    }
    // pow(0.5, 1 / 2.2) * 255 + 0.5 = 186.6
    EXPECT_EQ((ColorF{0.5f, 0.5f, 0.5f, 0.5f}.toInt4(1.0f / 2.2f)), (Int4{186, 186, 186, 127}));
}

// Both tables below use this column order. The first reads h, s, v as input and r, g, b as the
// expected result, the second the other way round.
struct HsvCase {
    float h, s, v;
    float r, g, b;
};

// Expected values from Python's colorsys.
TEST(ColorFTest, HsvAgreesWithColorsys) {
    // Traced for hue 0.95, saturation 0.25, value 0.8: 0.95 * 6 = 5.7 is sector 5 with a fraction
    // of 0.7, so red is the value 0.8, green is 0.8 * (1 - 0.25) = 0.6 and blue is 0.8 * (1 - 0.25
    // * 0.7) = 0.66. Hue 1 must give the same red as hue 0.
    const HsvCase toRgb[] = {
        {0, 1, 1, 1, 0, 0},
        {0.3333333333333333f, 1, 1, 0, 1, 0},
        {1, 1, 1, 1, 0, 0},
        {0.5f, 0, 0.7f, 0.7f, 0.7f, 0.7f},
        {0.95f, 0.25f, 0.8f, 0.8f, 0.6f, 0.66f},
        {0.3238f, 0.1508f, 0.6509f, 0.558358787f, 0.6509f, 0.55274428f},
        {0.0724f, 0.5359f, 0.3657f, 0.3657f, 0.254854487f, 0.16972137f},
        {0.058f, 0.5074f, 0.0375f, 0.0375f, 0.02509407f, 0.0184725f},
        {0.4336f, 0.0699f, 0.0907f, 0.08436007f, 0.0907f, 0.0881741719f},
        {0.4245f, 0.8269f, 0.1238f, 0.02142978f, 0.1238f, 0.0774262903f},
        {0.2232f, 0.6274f, 0.9477f, 0.746016096f, 0.9477f, 0.35311302f},
        {0.5771f, 0.3967f, 0.9763f, 0.58900179f, 0.797135848f, 0.9763f},
    };
    for (const HsvCase& c : toRgb) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
        ColorF colour;
        colour.setHsv(c.h, c.s, c.v, 0.25f);
        EXPECT_NEAR(colour.r, c.r, 1e-6);
        EXPECT_NEAR(colour.g, c.g, 1e-6);
        EXPECT_NEAR(colour.b, c.b, 1e-6);
        EXPECT_EQ(colour.a, 0.25f);
        // Compared exactly, without a tolerance: the free function and the member must not drift
        // apart even in the last bit.
        EXPECT_EQ(hsvToRgb(c.h, c.s, c.v), colour.rgb());
    }
    // Traced for 0.2, 0.4, 0.1: the value is the largest channel, 0.4, the delta is 0.3 and the
    // saturation 0.3 / 0.4 = 0.75. Green is largest, so the hue is (2 + (0.1 - 0.2) / 0.3) / 6 =
    // 0.2778. A grey has no hue and reports 0.
    const HsvCase toHsv[] = {
        {0, 0, 0.5f, 0.5f, 0.5f, 0.5f},
        {0.666666667f, 1, 1, 0, 0, 1},
        {0, 1, 1, 1, 0, 0},
        {0.333333333f, 1, 1, 0, 1, 0},
        {0.277777778f, 0.75f, 0.4f, 0.2f, 0.4f, 0.1f},
        {0.916666667f, 0.888888889f, 0.9f, 0.9f, 0.1f, 0.5f},
        {0.383216324f, 0.945719278f, 0.8585f, 0.0466f, 0.8585f, 0.2896f},
        {0.689826953f, 0.61815235f, 0.3085f, 0.1443f, 0.1178f, 0.3085f},
        {0.894843143f, 0.778581056f, 0.8161f, 0.8161f, 0.1807f, 0.5816f},
        {0.890368981f, 0.41712318f, 0.6389f, 0.6389f, 0.3724f, 0.5477f},
        {0.670309654f, 0.710679612f, 0.206f, 0.0628f, 0.0596f, 0.206f},
        {0.0516425516f, 0.538359788f, 0.6804f, 0.6804f, 0.4276f, 0.3141f},
    };
    for (const HsvCase& c : toHsv) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        // No expected value is -1, so an output that getHsv() leaves unwritten fails the
        // comparison.
        float h = -1, s = -1, v = -1;
        ColorF{c.r, c.g, c.b, 1}.getHsv(h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6);
        EXPECT_NEAR(s, c.s, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
}

TEST(ColorFTest, HsvEdges) {
    // With saturation 0 the hue has no influence and each channel equals the value.
    EXPECT_EQ(hsvToRgb(0.7f, 0.0f, 0.3f), (std::array<float, 3>{0.3f, 0.3f, 0.3f}));
    // A negative hue is not wrapped: above -1/6 it truncates to sector 0, below it takes the last formula.
    EXPECT_NEAR(hsvToRgb(-0.1f, 1.0f, 1.0f)[1], -0.6f, 1e-6);
    // -0.2 * 6 = -1.2 falls through to the formula of sector 5, whose blue is 1 - (-1.2 - 5) =
    // 7.2. Callers that can produce a negative hue must wrap it themselves.
    const std::array<float, 3> below = hsvToRgb(-0.2f, 1.0f, 1.0f);
    EXPECT_EQ(below[0], 1.0f);
    EXPECT_EQ(below[1], 0.0f);
    EXPECT_NEAR(below[2], 7.2f, 1e-5);
    float h = -1, s = -1, v = -1;
    ColorF{-1.0f, -2.0f, -0.5f, 1.0f}.getHsv(h, s, v);  // value below 0: hue and saturation from delta / value
    EXPECT_FLOAT_EQ(v, -0.5f);
    // The channels differ here, so the delta is 1, but the value would be the divisor of the
    // saturation; all three outputs are 0 instead.
    ColorF{-1.0f, -1.0f, 0.0f, 1.0f}.getHsv(h, s, v);  // value 0
    EXPECT_EQ((std::array<float, 3>{h, s, v}), (std::array<float, 3>{0, 0, 0}));
}

// Expected XYZ to RGB matrix of preset 5, one row per output channel. The gamut test below also
// takes its expected channel difference from it.
const float kPreset5[3][3] = {
    {3.24298f, -1.53834f, -0.49892f}, {-0.96900f, 1.87549f, 0.04154f}, {0.05567f, -0.20412f, 1.05770f}};

TEST(RgbColorSpaceTest, PresetsMatchTheirDerivation) {
    const RgbColorSpace srgb(5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(srgb.matrix[i][j], kPreset5[i][j], 1e-5) << i << "," << j;
    for (int preset = 0; preset < RgbColorSpace::presetCount; ++preset) {
        SCOPED_TRACE(preset);
        const RgbColorSpace space(preset);
        EXPECT_EQ(space.gamma, 0.0f);
        RgbColorSpace custom(0);
        // Feeding a preset's own primaries and white point to setCustom() must rebuild its matrix.
        // The custom space starts as preset 0, so for the other presets a match shows that the old
        // matrix was replaced.
        custom.setCustom(space.redX, space.redY, space.greenX, space.greenY, space.blueX, space.blueY, space.whiteX,
                         space.whiteY, 2.2f);
        EXPECT_EQ(custom.gamma, 2.2f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(custom.matrix[i][j], space.matrix[i][j], 1e-5);
        // The white point maps to R = G = B = 1 at Y = 1.
        float r, g, b;
        // Turns the white chromaticity into XYZ at Y = 1 with X = x / y and Z = (1 - x - y) / y; a
        // white of 0.3127, 0.3291 gives X = 0.9502 and Z = 1.0884.
        space.xyzToRgb(space.whiteX / space.whiteY, 1.0f, (1 - space.whiteX - space.whiteY) / space.whiteY, r, g, b);
        EXPECT_NEAR(r, 1.0f, 1e-5);
        EXPECT_NEAR(g, 1.0f, 1e-5);
        EXPECT_NEAR(b, 1.0f, 1e-5);
    }
    const RgbColorSpace e(6);
    EXPECT_EQ(e.whiteX, 1.0f / 3.0f);
    RgbColorSpace unchanged(5);
    // Numbers that name no preset are ignored, and the space keeps its matrix and white point.
    unchanged.setPreset(7);
    unchanged.setPreset(-1);
    EXPECT_EQ(unchanged.matrix[0][0], srgb.matrix[0][0]);
    EXPECT_EQ(unchanged.whiteX, 0.3127f);
}

TEST(RgbColorSpaceTest, ConstrainAndGamut) {
    float r = 0.5f, g = -0.2f, b = 0.1f;
    // The most negative channel is lifted to 0 by adding the same amount to all three: with -0.2,
    // red becomes 0.7 and blue 0.3. The result tells whether anything was changed.
    EXPECT_TRUE(RgbColorSpace::constrainRgb(r, g, b));
    EXPECT_NEAR(r, 0.7f, 1e-6);
    EXPECT_EQ(g, 0.0f);
    EXPECT_NEAR(b, 0.3f, 1e-6);
    r = 0.5f, g = 0.2f, b = 0.1f;
    EXPECT_FALSE(RgbColorSpace::constrainRgb(r, g, b));
    EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{0.5f, 0.2f, 0.1f}));
    // Negative zero is not below zero, so it does not count as out of gamut.
    r = -0.0f;
    EXPECT_FALSE(RgbColorSpace::constrainRgb(r, g, b));
    EXPECT_TRUE(RgbColorSpace::insideGamut(0, 0, 0));
    // The gamut test has no tolerance: zero is inside, the smallest negative value is outside.
    EXPECT_FALSE(RgbColorSpace::insideGamut(1, -1e-9f, 1));

    const RgbColorSpace srgb(5);
    const ColorF pure = srgb.xyzToColor({0.0f, 1.0f, 0.0f});  // negative red and blue: white is added
    EXPECT_EQ(pure.a, 1.0f);
    EXPECT_NEAR(std::min({pure.r, pure.g, pure.b}), 0.0f, 1e-7);
    // Adding white shifts the channels equally, so their differences survive: 1.87549 + 1.53834 =
    // 3.41383.
    EXPECT_NEAR(pure.g - pure.r, kPreset5[1][1] - kPreset5[0][1], 1e-4);
}

TEST(RgbColorSpaceTest, GammaCorrection) {
    RgbColorSpace space(5);
    struct Case {
        float in, out;
    };
    // A preset has gamma 0, which selects the BT.709 curve: linear near black, where 0.01 gives
    // 0.0451, and 1.099 * 0.5^0.45 - 0.099 = 0.7055 for 0.5.
    for (const Case& c : {Case{0.01f, 0.045137744f}, Case{0.5f, 0.705515f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
        float v = c.in;
        space.gammaCorrect(v);
        EXPECT_NEAR(v, c.out, 1e-6) << c.in;
    }
    // The two pieces of the BT.709 curve meet at 0.018.
    float below = 0.018f - 1e-6f, at = 0.018f;
    space.gammaCorrect(below);
    space.gammaCorrect(at);
    EXPECT_NEAR(below, at, 1e-5);

    // A gamma other than 0 switches from the BT.709 curve to a plain power: 0.5^(1 / 2.2) =
    // 0.7297, with 0 and 1 as fixed points.
    space.setCustom(0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f, 0.3127f, 0.3291f, 2.2f);
    float r = 0.5f, g = 1.0f, b = 0.0f;
    space.gammaCorrectRgb(r, g, b);
    EXPECT_NEAR(r, 0.72974f, 1e-5);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(b, 0.0f);
}

TEST(RgbColorSpaceTest, NormalizeAndChromaticities) {
    float r = 2, g = 1, b = 0.5f;
    RgbColorSpace::normalizeRgb(r, g, b);
    EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{1, 0.5f, 0.25f}));
    // The largest channel is the divisor, so a colour without a positive channel is left as it is.
    r = -1, g = -2, b = -3;
    RgbColorSpace::normalizeRgb(r, g, b);
    EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{-1, -2, -3}));

    float u, v, x, y;
    // u = 4x / (-2x + 12y + 3) and v = 9y over the same divisor: here the divisor is 6.3238, which
    // gives 0.19779 and 0.46837.
    RgbColorSpace::xyToUv(0.3127f, 0.3291f, u, v);
    EXPECT_NEAR(u, 0.19779f, 1e-5);
    EXPECT_NEAR(v, 0.46837f, 1e-5);
    RgbColorSpace::uvToXy(u, v, x, y);
    EXPECT_NEAR(x, 0.3127f, 1e-6);
    EXPECT_NEAR(y, 0.3291f, 1e-6);
}

}  // namespace
