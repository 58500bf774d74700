// The wavelength density of camera paths: a proper density over the transfer bins, four stratified
// wavelengths drawn from it, unbiased colour estimates, less colour noise on a saturated reflectance than the
// visible-range density, and the visible density where no colour tables are bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "ShadingFixture.h"
#include "WavelengthSamplingAvx2.h"
#include "foundation/Color.h"
#include "kernels/KernelBuild.h"
#include "spectral/WavelengthDistribution.h"

namespace Veltra::kernels {
namespace {

using testing::SpectralFixture;

// The tables with the renderer's own white-balanced colour space.
struct BalancedTables : SpectralFixture {
    WavelengthDistribution distribution;
    BalancedTables() {
        const RgbColorSpace space(6);
        whiteBalancedXyzToRgb(space.matrix, tables.xyzToRgb);
        buildWavelengthDistribution(tables, distribution);
    }
};

TEST(WavelengthDistribution, IsADensityAndSamplesItsBinsStratified) {
    BalancedTables f;
    ASSERT_TRUE(f.distribution.valid);
    const WavelengthDistribution& d = f.distribution;
    EXPECT_EQ(d.cdf[0], 0.0f);
    EXPECT_EQ(d.cdf[kWavelengthBins], 1.0f);
    double integral = 0.0;
    for (uint32_t i = 0; i < kWavelengthBins; ++i) {
        EXPECT_GT(d.density[i], 0.0f) << "bin " << i;  // the visible half reaches every wavelength
        EXPECT_LE(d.cdf[i], d.cdf[i + 1]);
        EXPECT_NEAR(d.cdf[i + 1] - d.cdf[i], d.density[i] * kWavelengthBinWidth, 1e-6);
        integral += d.density[i] * kWavelengthBinWidth;
    }
    EXPECT_NEAR(integral, 1.0, 1e-5);

    for (float u : {0.0f, 0.13f, 0.5f, 0.9f, 0.999999f}) {
        const SampledWavelengths w = sampleWavelengths(&d, u);
        for (int i = 0; i < kSpectrumSamples; ++i) {
            float ui = u + float(i) / kSpectrumSamples;
            if (ui >= 1.0f) ui -= 1.0f;
            const uint32_t bin = transferBin(w.lambda[i]);
            EXPECT_GE(w.lambda[i], kVisibleMinWavelength);
            EXPECT_LT(w.lambda[i], kVisibleMaxWavelength);
            // The wavelength lies in the bin whose share of the distribution holds its number, with its density.
            EXPECT_LE(d.cdf[bin], ui + 1e-6f) << "u " << u << " lane " << i;
            EXPECT_GE(d.cdf[bin + 1], ui - 1e-6f) << "u " << u << " lane " << i;
            EXPECT_EQ(w.pdf[i], d.density[bin]);
        }
    }
}

// The bin a wavelength is drawn from is the one whose cumulative range holds its number, found through the
// guide table as a search of the whole table finds it: at the guide entries' boundaries, at the bins' own edges
// and between them, also where bins of probability 0 lie (never chosen) and one bin spans many guide entries.
// The AVX2 build, which draws the eight at once, gives the very same wavelengths and densities.
TEST(WavelengthDistribution, TheGuideTableFindsTheBinAWholeSearchFinds) {
    BalancedTables f;
    WavelengthDistribution steep;
    double weight[kWavelengthBins], total = 0.0, running = 0.0;
    for (uint32_t i = 0; i < kWavelengthBins; ++i) total += weight[i] = i % 7 == 3 ? 0.0 : i == 40 ? 300.0 : 1.0;
    for (uint32_t i = 0; i < kWavelengthBins; ++i) {
        steep.order[i] = uint8_t(i);
        steep.cdf[i] = float(running / total);
        steep.density[i] = float(weight[i] / (total * kWavelengthBinWidth));
        running += weight[i];
    }
    steep.cdf[kWavelengthBins] = 1.0f;
    buildWavelengthGuide(steep);
    steep.valid = true;

    for (const WavelengthDistribution* d : {&f.distribution, &steep}) {
        std::vector<float> numbers;
        for (uint32_t j = 0; j < kWavelengthGuideEntries; ++j) {
            const float u = float(j) / float(kWavelengthGuideEntries);
            numbers.insert(numbers.end(), {u, std::nextafter(u, 0.0f), std::nextafter(u, 1.0f)});
        }
        for (uint32_t i = 0; i <= kWavelengthBins; ++i)
            numbers.insert(numbers.end(), {d->cdf[i], std::nextafter(d->cdf[i], 0.0f), std::nextafter(d->cdf[i], 1.0f)});
        for (int k = 0; k < 4000; ++k) numbers.push_back((float(k) + 0.37f) / 4000.0f);
        for (const float u : numbers) {
            if (!(u >= 0.0f && u < 1.0f)) continue;
            const SampledWavelengths w = sampleWavelengths(d, u);
            for (int i = 0; i < kSpectrumSamples; ++i) {
                float ui = u + static_cast<float>(i) / kSpectrumSamples;
                if (ui >= 1.0f) ui -= 1.0f;
                const uint32_t position =
                    std::min(uint32_t(std::upper_bound(d->cdf + 1, d->cdf + kWavelengthBins, ui) - (d->cdf + 1)),
                             kWavelengthBins - 1);
                const uint32_t expected = d->order[position];
                ASSERT_EQ(transferBin(w.lambda[i]), expected) << "u " << u << " lane " << i;
                ASSERT_GT(d->density[expected], 0.0f);
            }
            if (!kernelBuildRuns(KernelBuild::avx2)) continue;
            float lambda[8], pdf[8];
            testing::sampleWavelengthsAvx2(d, u, lambda, pdf);
            for (int i = 0; i < kSpectrumSamples; ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(lambda[i]), std::bit_cast<uint32_t>(w.lambda[i]))
                    << "u " << u << " lane " << i << ": " << lambda[i] << " against " << w.lambda[i];
                ASSERT_EQ(std::bit_cast<uint32_t>(pdf[i]), std::bit_cast<uint32_t>(w.pdf[i])) << "u " << u << " lane " << i;
            }
        }
    }
}

// The mean RGB estimate of a spectrum over n stratified wavelength samples, and the mean squared estimate of
// one channel.
template <typename Spectrum>
RgbColor meanRgb(const SpectralTables& t, const WavelengthDistribution* d, Spectrum&& spectrum, int channel,
                 double& meanSquare, bool terminate = false) {
    const int n = 8000;
    double sum[3] = {0, 0, 0};
    meanSquare = 0.0;
    for (int i = 0; i < n; ++i) {
        SampledWavelengths w = sampleWavelengths(d, (i + 0.5f) / n);
        if (terminate) w.terminateSecondary();
        SampledSpectrum s;
        for (int k = 0; k < kSpectrumSamples; ++k) s[k] = spectrum(w.lambda[k]);
        const RgbColor c = xyzToRgb(t, spectrumToXyz(t, s, w));
        const float v[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) sum[k] += v[k] / n;
        meanSquare += double(v[channel]) * v[channel] / n;
    }
    return {float(sum[0]), float(sum[1]), float(sum[2])};
}

TEST(WavelengthDistribution, EstimatesStayUnbiasedAndASaturatedRedKeepsLessGreenNoise) {
    BalancedTables f;
    const SpectralTables& t = f.tables;
    auto red = [&](float lambda) {
        SampledWavelengths w;
        for (float& l : w.lambda) l = lambda;
        return liftReflectance(t, {1, 0, 0}, w)[0];
    };
    auto peak = [](float l) { return std::exp(-0.5f * (l - 610.0f) * (l - 610.0f) / 100.0f); };
    for (const bool terminate : {false, true}) {
        double ignored = 0.0;
        const RgbColor flat = meanRgb(t, &f.distribution, [](float) { return 1.0f; }, 0, ignored, terminate);
        EXPECT_NEAR(flat.r, 1.0f, 2e-3f);
        EXPECT_NEAR(flat.g, 1.0f, 2e-3f);
        EXPECT_NEAR(flat.b, 1.0f, 2e-3f);
        const XyzColor exactXyz = integrateToXyz(t, peak);
        const RgbColor exact = xyzToRgb(t, exactXyz);
        const RgbColor sampled = meanRgb(t, &f.distribution, peak, 0, ignored, terminate);
        EXPECT_NEAR(sampled.r, exact.r, 0.01f * exact.r) << "terminated " << terminate;
        EXPECT_NEAR(sampled.g, exact.g, 0.01f * std::fabs(exact.r)) << "terminated " << terminate;
    }
    // The green of a pure red reflectance is zero on average either way; its spread is what the density lowers.
    double withDistribution = 0.0, visible = 0.0;
    const RgbColor a = meanRgb(t, &f.distribution, red, 1, withDistribution);
    const RgbColor b = meanRgb(t, nullptr, red, 1, visible);
    EXPECT_NEAR(a.g, 0.0f, 2e-3f);
    EXPECT_NEAR(b.g, 0.0f, 2e-3f);
    EXPECT_NEAR(a.r, 1.0f, 3e-3f);
    EXPECT_LT(withDistribution, 0.9 * visible) << "mean squared green " << withDistribution << " against " << visible;
}

TEST(WavelengthDistribution, WithoutTablesPathsKeepTheVisibleDensity) {
    SpectralTables none;
    WavelengthDistribution d;
    buildWavelengthDistribution(none, d);
    EXPECT_FALSE(d.valid);
    for (float u : {0.0f, 0.37f, 0.9f}) {
        const SampledWavelengths expected = SampledWavelengths::sampleVisible(u);
        const WavelengthDistribution* invalid = &d;
        for (const WavelengthDistribution* given : {invalid, static_cast<const WavelengthDistribution*>(nullptr)}) {
            const SampledWavelengths w = sampleWavelengths(given, u);
            for (int i = 0; i < kSpectrumSamples; ++i) {
                EXPECT_EQ(w.lambda[i], expected.lambda[i]);
                EXPECT_EQ(w.pdf[i], expected.pdf[i]);
            }
        }
    }
}

}  // namespace
}  // namespace Veltra::kernels
