// Wavelength sampling, the uploaded colour tables, RGB lifting, XYZ estimates and black bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ShadingFixture.h"
#include "foundation/Color.h"
#include "render/kernel/KernelConstantTables.h"
#include "spectral/Blackbody.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels {
namespace {

using testing::SpectralFixture;

TEST(VisibleWavelengthSampling, DensityIntegratesToOneAndInvertsItsDistribution) {
    double integral = 0.0;
    const int n = 34000;
    const double step = (kVisibleMaxWavelength - kVisibleMinWavelength) / n;
    for (int i = 0; i < n; ++i) integral += visibleWavelengthPdf(float(kVisibleMinWavelength + (i + 0.5) * step)) * step;
    EXPECT_NEAR(integral, 1.0, 1e-4);
    EXPECT_EQ(visibleWavelengthPdf(kVisibleMinWavelength - 1.0f), 0.0f);
    EXPECT_EQ(visibleWavelengthPdf(kVisibleMaxWavelength + 1.0f), 0.0f);

    // The share of the density below sample(u) is u.
    for (float u : {0.0f, 0.1f, 0.37f, 0.5f, 0.8f, 0.999f}) {
        const float lambda = sampleVisibleWavelength(u);
        double below = 0.0;
        const int m = 20000;
        const double s = (lambda - kVisibleMinWavelength) / m;
        for (int i = 0; i < m; ++i) below += visibleWavelengthPdf(float(kVisibleMinWavelength + (i + 0.5) * s)) * s;
        EXPECT_NEAR(below, u, 2e-4) << "u " << u;
    }
}

TEST(VisibleWavelengthSampling, EightStratifiedWavelengthsAndTermination) {
    SampledWavelengths w = SampledWavelengths::sampleVisible(0.9f);
    for (int i = 0; i < kSpectrumSamples; ++i) {
        EXPECT_GE(w.lambda[i], kVisibleMinWavelength);
        EXPECT_LE(w.lambda[i], kVisibleMaxWavelength);
        EXPECT_FLOAT_EQ(w.pdf[i], visibleWavelengthPdf(w.lambda[i]));
    }
    // u = 0.9 wraps: the second wavelength is the one of u = 0.025.
    EXPECT_FLOAT_EQ(w.lambda[1], sampleVisibleWavelength(0.025f));
    const float first = w.pdf[0];
    w.terminateSecondary();
    EXPECT_TRUE(w.secondaryTerminated());
    EXPECT_FLOAT_EQ(w.pdf[0], first / 8.0f);
    for (int i = 1; i < kSpectrumSamples; ++i) EXPECT_EQ(w.pdf[i], 0.0f);
    w.terminateSecondary();  // a second termination changes nothing
    EXPECT_FLOAT_EQ(w.pdf[0], first / 8.0f);
}

// The mean XYZ estimate of a spectrum over many wavelength samples.
template <typename Spectrum>
XyzColor meanXyz(const SpectralTables& t, Spectrum&& spectrum, bool terminate = false) {
    XyzColor sum;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        SampledWavelengths w = SampledWavelengths::sampleVisible((i + 0.5f) / n);
        if (terminate) w.terminateSecondary();
        SampledSpectrum s;
        for (int k = 0; k < kSpectrumSamples; ++k) s[k] = spectrum(w.lambda[k]);
        const XyzColor c = spectrumToXyz(t, s, w);
        sum.x += c.x / n;
        sum.y += c.y / n;
        sum.z += c.z / n;
    }
    return sum;
}

TEST(ColourTables, ConstantSpectrumHasUnitLuminanceAndEstimatesMatchIntegration) {
    SpectralFixture f;
    const XyzColor flat = meanXyz(f.tables, [](float) { return 1.0f; });
    EXPECT_NEAR(flat.y, 1.0f, 2e-3f);
    const XyzColor direct = integrateToXyz(f.tables, [](float) { return 1.0f; });
    EXPECT_NEAR(direct.y, 1.0f, 1e-5f);
    EXPECT_NEAR(flat.x, direct.x, 3e-3f);
    EXPECT_NEAR(flat.z, direct.z, 3e-3f);
    // Equal energy white is near x = y = z within the tables' range.
    EXPECT_NEAR(direct.x, 1.0f, 0.05f);
    EXPECT_NEAR(direct.z, 1.0f, 0.05f);

    // A spectrum peaked in the green: sampled estimate and direct integration agree, also on one wavelength.
    auto peak = [](float l) { return std::exp(-0.5f * (l - 550.0f) * (l - 550.0f) / 400.0f); };
    const XyzColor sampled = meanXyz(f.tables, peak);
    const XyzColor single = meanXyz(f.tables, peak, true);
    const XyzColor exact = integrateToXyz(f.tables, peak);
    EXPECT_NEAR(sampled.y, exact.y, 0.01f * exact.y);
    EXPECT_NEAR(single.y, exact.y, 0.01f * exact.y);
    EXPECT_NEAR(sampled.x, exact.x, 0.01f * exact.x);
}

TEST(ColourTables, XyzToRgbAppliesTheMatrixRowByRow) {
    SpectralTables t;
    const float m[3][3] = {{3.2406f, -1.5372f, -0.4986f}, {-0.9689f, 1.8758f, 0.0415f}, {0.0557f, -0.2040f, 1.0570f}};
    std::memcpy(t.xyzToRgb, m, sizeof(m));
    const RgbColor c = xyzToRgb(t, {0.5f, 0.25f, 0.125f});
    EXPECT_NEAR(c.r, 3.2406f * 0.5f - 1.5372f * 0.25f - 0.4986f * 0.125f, 1e-6f);
    EXPECT_NEAR(c.g, -0.9689f * 0.5f + 1.8758f * 0.25f + 0.0415f * 0.125f, 1e-6f);
    EXPECT_NEAR(c.b, 0.0557f * 0.5f - 0.2040f * 0.25f + 1.0570f * 0.125f, 1e-6f);
}

// The RGB a reflectance comes back as: the exact expectation of the XYZ estimate over the visible range (a fine
// midpoint sum of the lifted spectrum times the transfer tables) through the renderer's white-balanced colour
// space.
RgbColor renderedRgb(const SpectralTables& t, RgbColor colour) {
    constexpr int kSteps = 34000;
    const double step = double(kVisibleMaxWavelength - kVisibleMinWavelength) / kSteps;
    double xyz[3] = {0, 0, 0};
    for (int i = 0; i < kSteps; ++i) {
        const float lambda = float(kVisibleMinWavelength + (i + 0.5) * step);
        SampledWavelengths w;
        std::fill(w.lambda, w.lambda + kSpectrumSamples, lambda);
        std::fill(w.pdf, w.pdf + kSpectrumSamples, 1.0f);
        const XyzColor c = spectrumToXyz(t, liftReflectance(t, colour, w), w);
        xyz[0] += c.x * step, xyz[1] += c.y * step, xyz[2] += c.z * step;
    }
    return xyzToRgb(t, {float(xyz[0]), float(xyz[1]), float(xyz[2])});
}

TEST(RgbLifting, ReflectancesComeBackAsTheirRgb) {
    SpectralFixture f;
    const RgbColorSpace space(6);
    Veltra::whiteBalancedXyzToRgb(space.matrix, f.tables.xyzToRgb);
    // The seven basis colours, a grey and mixtures inside each ordering of the components.
    const RgbColor colours[] = {{1, 1, 1}, {0, 1, 1},       {1, 0, 1},         {1, 1, 0},      {1, 0, 0},
                                {0, 1, 0}, {0, 0, 1},       {0.5f, 0.5f, 0.5f}, {0.8f, 0.3f, 0.1f}, {0.1f, 0.6f, 0.9f},
                                {0.4f, 0.9f, 0.2f}};
    for (const RgbColor& c : colours) {
        const RgbColor back = renderedRgb(f.tables, c);
        EXPECT_NEAR(back.r, c.r, 1e-3f) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(back.g, c.g, 1e-3f) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(back.b, c.b, 1e-3f) << c.r << " " << c.g << " " << c.b;
    }
    // Every basis spectrum lies within [0, 1].
    for (int s = 0; s < 7; ++s)
        for (uint32_t k = 0; k < kBasisSpectrumEntries; ++k) {
            ASSERT_GE(f.tables.basis[s][k] / kBasisSpectrumScale, -1e-6f) << s << " " << k;
            ASSERT_LE(f.tables.basis[s][k] / kBasisSpectrumScale, 1.0f + 1e-6f) << s << " " << k;
        }
}

TEST(RgbLifting, GreysAreConstantAndColoursFollowTheirHue) {
    SpectralFixture f;
    const SampledWavelengths blueGreenRed{{430.0f, 530.0f, 620.0f, 680.0f}, {1, 1, 1, 1}};
    const SampledSpectrum g = liftRgb(f.tables, {0.8f, 0.8f, 0.8f}, blueGreenRed);
    for (int i = 0; i < kSpectrumSamples; ++i) EXPECT_EQ(g[i], 0.8f);

    const SampledSpectrum red = liftReflectance(f.tables, {1.0f, 0.0f, 0.0f}, blueGreenRed);
    EXPECT_LT(red[0], 0.1f);
    EXPECT_LT(red[1], 0.1f);
    EXPECT_GT(red[2], 0.9f);
    const SampledSpectrum blue = liftReflectance(f.tables, {0.0f, 0.0f, 1.0f}, blueGreenRed);
    EXPECT_GT(blue[0], 0.85f);
    EXPECT_LT(blue[2], 0.1f);

    // Reflectances stay in [0, 1]; unbounded lifting scales linearly (emission).
    const SampledSpectrum over = liftReflectance(f.tables, {4.0f, 0.2f, -1.0f}, blueGreenRed);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(over[i], 0.0f);
        EXPECT_LE(over[i], 1.0f);
    }
    const SampledSpectrum a = liftRgb(f.tables, {0.2f, 0.5f, 0.9f}, blueGreenRed);
    const SampledSpectrum b = liftRgb(f.tables, {2.0f, 5.0f, 9.0f}, blueGreenRed);
    for (int i = 0; i < kSpectrumSamples; ++i) EXPECT_NEAR(b[i], 10.0f * a[i], 1e-4f);
}

TEST(RgbLifting, LiftedColoursKeepTheirLuminanceOrder) {
    SpectralFixture f;
    auto luminance = [&](RgbColor c) {
        return meanXyz(f.tables, [&](float l) {
                   return liftRgb(f.tables, c, SampledWavelengths{{l, l, l, l}, {1, 1, 1, 1}})[0];
               }).y;
    };
    const float green = luminance({0.0f, 1.0f, 0.0f}), red = luminance({1.0f, 0.0f, 0.0f}),
                blue = luminance({0.0f, 0.0f, 1.0f});
    EXPECT_GT(green, red);
    EXPECT_GT(red, blue);
    EXPECT_NEAR(green + red + blue, 1.0f, 0.08f);
}

// A reflectance lifted to a spectrum, estimated in XYZ at the film's sampled wavelengths and converted with the
// render threads' colour space (BT.709 primaries, equal-energy white) comes back as itself: the albedos of the
// sample scene's paints, a grey and the saturated corners. A biased basis, a wrong white point or a wrong
// matrix shows as a tint here before it shows in an image.
TEST(RgbLifting, ReflectancesComeBackThroughTheFilmColourSpace) {
    SpectralFixture f;
    const RgbColorSpace film(6);
    struct Row {
        const char* name;
        RgbColor albedo;
        float tolerance;  // of each channel, relative to the largest
    } rows[] = {
        {"white paint", {0.725f, 0.71f, 0.68f}, 0.01f}, {"red paint", {0.63f, 0.065f, 0.05f}, 0.02f},
        {"green paint", {0.14f, 0.45f, 0.091f}, 0.02f}, {"grey", {0.8f, 0.8f, 0.8f}, 0.002f},
        {"cyan", {0.1f, 0.7f, 0.9f}, 0.02f},           {"magenta", {0.8f, 0.2f, 0.6f}, 0.02f},
    };
    for (const Row& row : rows) {
        XyzColor xyz;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const SampledWavelengths w = SampledWavelengths::sampleVisible((i + 0.5f) / n);
            const XyzColor c = spectrumToXyz(f.tables, liftReflectance(f.tables, row.albedo, w), w);
            xyz.x += c.x / n, xyz.y += c.y / n, xyz.z += c.z / n;
        }
        float rgb[3];
        film.xyzToRgb(xyz.x, xyz.y, xyz.z, rgb[0], rgb[1], rgb[2]);
        const float expected[3] = {row.albedo.r, row.albedo.g, row.albedo.b};
        const float largest = std::max({expected[0], expected[1], expected[2]});
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgb[c], expected[c], row.tolerance * largest)
                << row.name << " channel " << c << ": " << rgb[0] << ' ' << rgb[1] << ' ' << rgb[2];
    }
}

TEST(Blackbody, PlanckPeakAndLuminanceNormalisation) {
    SpectralFixture f;
    // Wien's displacement law: the peak of 5000 K is at 579.6 nm.
    const float peak = 2.8977721e6f / 5000.0f;
    EXPECT_GT(planck(peak, 5000.0f), planck(peak - 20.0f, 5000.0f));
    EXPECT_GT(planck(peak, 5000.0f), planck(peak + 20.0f, 5000.0f));
    // The radiance at 500 nm and 6500 K from the constants of Planck's law.
    EXPECT_NEAR(planck(500.0f, 6500.0f), 4.6097e13f, 0.0005e13f);
    EXPECT_EQ(planck(500.0f, 0.0f), 0.0f);
    EXPECT_EQ(planck(500.0f, -10.0f), 0.0f);

    for (float kelvin : {2000.0f, 6500.0f, 12000.0f}) {
        const XyzColor normalised = meanXyz(f.tables, [&](float l) {
            return blackbodySpectrum(f.tables, kelvin, true, SampledWavelengths{{l, l, l, l}, {1, 1, 1, 1}})[0];
        });
        EXPECT_NEAR(normalised.y, 1.0f, 0.01f) << kelvin;
    }
    auto unnormalisedY = [&](float kelvin) {
        return meanXyz(f.tables, [&](float l) {
                   return blackbodySpectrum(f.tables, kelvin, false, SampledWavelengths{{l, l, l, l}, {1, 1, 1, 1}})[0];
               }).y;
    };
    EXPECT_NEAR(unnormalisedY(6500.0f), 1.0f, 0.01f);
    EXPECT_GT(unnormalisedY(9000.0f), 1.5f);
    EXPECT_LT(unnormalisedY(3000.0f), 0.2f);
    // Cooler bodies are redder: more X than Z.
    const XyzColor warm = integrateToXyz(f.tables, [](float l) { return planck(l, 2500.0f); });
    EXPECT_GT(warm.x, 3.0f * warm.z);
}

}  // namespace
}  // namespace Veltra::kernels
