// The daylight sky model: the sun frame, the sunset fade, dirty tracking of the setters, the colour
// logarithms and the attenuated sun spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/kernel/DaylightModel.h"

using namespace Veltra;

namespace {

// Checks the coefficients that a DaylightModel derives from its sun, sky and power settings.
// Setters mark the model dirty when a value changes, and evaluate() clears that mark and hands
// back the coefficients the tests read. Untouched settings matter throughout: several tests rely
// on the defaults of turbidity 2, sun at the zenith and sun size 1.
constexpr float kDeg = 3.14159265f / 180.0f;

TEST(DaylightModel, ZeroDirectionMeansTheZenith) {
    DaylightModel model;
    model.setSunDirection(0, 0, 0);
    const auto& c = model.evaluate();
    // A zero vector has no direction to normalise, so it has to end as straight up (y = 1, angle
    // 0) and not as NaN.
    EXPECT_EQ(c.sunDirection[1], 1.0f);
    EXPECT_EQ(c.sunAboveHorizon, 1.0f);
    EXPECT_EQ(c.sunTheta, 0.0f);
    // the sun frame is orthonormal
    const float* t1 = c.sunTangent1;
    const float* t2 = c.sunTangent2;
    EXPECT_NEAR(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2], 1.0f, 1e-6f);
    EXPECT_NEAR(t1[1], 0.0f, 1e-6f);
    EXPECT_NEAR(t2[0] * t2[0] + t2[1] * t2[1] + t2[2] * t2[2], 1.0f, 1e-6f);
}

TEST(DaylightModel, SunsetFactorFadesBetween100And135Degrees) {
    struct Case {
        float degrees, factor, tolerance;
    } cases[] = {{95, 1000, 0}, {100, 1000, 2}, {120, 183.3f, 0.5f}, {135, 0, 0.01f}, {150, 0, 0}};
    for (const Case& k : cases) EXPECT_NEAR(DaylightModel::sunsetFactor(k.degrees * kDeg), k.factor, k.tolerance) << k.degrees;
}

TEST(DaylightModel, SunBelowTheHorizonIsClampedAndDark) {
    DaylightModel model;
    model.setSunDirection(0, -1, 0.01f);
    const auto& c = model.evaluate();
    EXPECT_EQ(c.sunAboveHorizon, 0.0f);
    // The given sun is about 179 degrees from the zenith, but the stored angle stops at 1.745 rad,
    // just under 100 degrees. The sunset factor there would still be near 1000, so the zero
    // zenithY below shows that the fade uses the unclamped angle.
    EXPECT_FLOAT_EQ(c.sunTheta, 1.745f);
    EXPECT_EQ(c.zenithY, 0.0f);  // the sunset factor is 0 from 135 degrees
}

TEST(DaylightModel, OnlyAChangedValueOrNaNDirtiesTheModel) {
    DaylightModel model;
    model.evaluate();
    EXPECT_FALSE(model.dirty());
    // These three calls repeat the defaults, so the model must stay clean.
    model.setTurbidity(2.0f);
    model.setSunDirection(0, 1, 0);
    model.setSunSize(1.0f);
    EXPECT_FALSE(model.dirty());
    model.setSkyColor(0, 0, 0.5f);
    EXPECT_TRUE(model.dirty());
    model.evaluate();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    model.setPower(nan);
    EXPECT_TRUE(model.dirty());
    model.evaluate();
    // NaN compares unequal even to itself, so storing the same NaN again still counts as a change.
    model.setPower(nan);
    EXPECT_TRUE(model.dirty());
}

TEST(DaylightModel, ColourLogarithmsAndSunRadius) {
    DaylightModel model;
    model.setSkyColor(0.0f, 1.0f, -2.0f);
    model.setSunsetColor(std::exp(1.0f), 0.5f, 0.0f);
    const auto& c = model.evaluate();
    // Zero and negative components have no finite logarithm, so they get the floor of -100, while
    // 1 gives exactly 0.
    EXPECT_EQ(c.logSkyColor[0], -100.0f);
    EXPECT_EQ(c.logSkyColor[1], 0.0f);
    EXPECT_EQ(c.logSkyColor[2], -100.0f);
    EXPECT_NEAR(c.logSunsetColor[0], 1.0f, 1e-6f);
    EXPECT_EQ(c.logSunsetColor[2], -100.0f);
    EXPECT_NEAR(c.cosSunRadius, 0.9999892f, 1e-7f);
}

TEST(DaylightModel, SunSpectrumIsAttenuatedMoreTowardsTheHorizonAndScalesWithPower) {
    DaylightModel high, low, bright;
    // About 5.7 degrees above the horizon, which gives sunlight a long path through the air.
    low.setSunDirection(1, 0.1f, 0);
    bright.setPower(2.0f);
    const auto& h = high.evaluate();
    const auto& l = low.evaluate();
    const auto& b = bright.evaluate();
    for (int i = 0; i < devicedata::DaylightCoefficients::kSunSpectrumCount; ++i) {
        EXPECT_GT(h.sunSpectrum[i], 0.0f) << i;
        EXPECT_LT(h.sunSpectrum[i], 320.0f) << i;
        EXPECT_LT(l.sunSpectrum[i], h.sunSpectrum[i]) << i;
        // The tolerance is relative, 0.1 % of the unscaled value, because the spectrum entries
        // differ in size.
        EXPECT_NEAR(b.sunSpectrum[i], 2.0f * h.sunSpectrum[i], 1e-3f * h.sunSpectrum[i]) << i;
    }
    // Rayleigh scattering takes more blue than red at a low sun.
    EXPECT_LT(l.sunSpectrum[2] / h.sunSpectrum[2], l.sunSpectrum[30] / h.sunSpectrum[30]);
    EXPECT_EQ(b.power, 2.0f);
    EXPECT_FLOAT_EQ(b.zenithY, 2.0f * h.zenithY);
}

TEST(DaylightModel, ZenithValuesMatchTheAnalyticModel) {
    // Turbidity 2, sun at the zenith: chi = (4/9 - 2/120) * pi, Yz before the Perez division.
    DaylightModel model;
    const auto& c = model.evaluate();
    const double T = 2.0;
    const double chi = (4.0 / 9.0 - T / 120.0) * 3.14159265358979;
    const double yz = ((4.0453 * T - 4.971) * std::tan(chi) - 0.2155 * T + 2.4192) * 1000.0;
    const double A = 0.1787 * T - 1.463, B = -0.3554 * T + 0.4275, C = -0.0227 * T + 5.3251,
                 D = 0.1206 * T - 2.5771, E = -0.067 * T + 0.3703;
    // With view and sun both at the zenith, the Perez exponential that holds D is exp(0) = 1, so D
    // drops out. For T = 2, f is about 1.089 and yz about 15501, giving a zenithY near 14231.
    const double f = (1 + A * std::exp(B)) * (1 + C + E);
    (void)D;
    EXPECT_NEAR(c.zenithY, yz / f, 1e-3 * std::fabs(yz / f));
    EXPECT_NEAR(c.zenithX, (0.25886 + 0.00394 * T) / ((1 + (-0.0193 * T - 0.2592) * std::exp(-0.0665 * T + 0.0008)) *
                                                       (1 + (-0.0004 * T + 0.2125) + (-0.0033 * T + 0.0452))),
                1e-5);
}

}  // namespace
