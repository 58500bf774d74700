// The film's channel responses and the wavelengths drawn for them: never negative, white for the flat
// spectrum, the primaries' basis spectra read as the primaries, and the eight wavelengths of a path split
// between the channels' bands in fixed numbers, so that colours lifted from RGB read their value whatever the
// wavelengths drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "ShadingFixture.h"
#include "foundation/Color.h"
#include "spectral/FilmResponse.h"
#include "spectral/WavelengthDistribution.h"

namespace Veltra::kernels {
namespace {

using testing::SpectralFixture;

// The tables with the renderer's own white-balanced colour space, the film response and its wavelengths.
struct FilmTables : SpectralFixture {
    FilmResponse response;
    WavelengthDistribution distribution;
    FilmTables() {
        const RgbColorSpace space(6);
        whiteBalancedXyzToRgb(space.matrix, tables.xyzToRgb);
        buildFilmResponse(tables, response);
        tables.response = &response;
        buildWavelengthDistribution(tables, distribution);
        tables.wavelengths = &distribution;
    }
};

TEST(FilmResponse, IsNeverNegativeWhiteForTheFlatSpectrumAndExactForThePrimaries) {
    FilmTables f;
    ASSERT_TRUE(f.response.valid);
    const BasisSpectrum primaries[3] = {BASIS_RED, BASIS_GREEN, BASIS_BLUE};
    for (int c = 0; c < 3; ++c) {
        double flat = 0.0, of[3] = {0, 0, 0};
        for (uint32_t i = 0; i < kTransferEntries; ++i) {
            const float r = f.response.channel[c][i];
            EXPECT_GE(r, 0.0f) << "channel " << c << " bin " << i;
            flat += r * kTransferBinWidth;
            for (int p = 0; p < 3; ++p)
                of[p] += r * kTransferBinWidth * f.basis[primaries[p]][kBasisBinOfTransferBin.bin[i]] / kBasisSpectrumScale;
            // The bands share no bin.
            for (int other = c + 1; other < 3; ++other)
                EXPECT_FALSE(r > 0.0f && f.response.channel[other][i] > 0.0f) << "bin " << i;
        }
        EXPECT_NEAR(flat, 1.0, 1e-5) << "channel " << c;
        // A primary's own channel reads 1, the others 0.
        for (int p = 0; p < 3; ++p) EXPECT_NEAR(of[p], p == c ? 1.0 : 0.0, 1e-5) << "channel " << c << " primary " << p;
    }
}

TEST(FilmResponse, MissingTablesLeaveItInvalid) {
    SpectralFixture f;
    f.tables.basis[BASIS_GREEN] = nullptr;
    FilmResponse response;
    buildFilmResponse(f.tables, response);
    EXPECT_FALSE(response.valid);
    // The film then reads through XYZ and the matrix.
    f.tables.response = &response;
    SampledWavelengths lambda = SampledWavelengths::sampleVisible(0.3f);
    const RgbColor viaResponse = spectrumToRgb(f.tables, SampledSpectrum(1.0f), lambda);
    const RgbColor viaXyz = xyzToRgb(f.tables, spectrumToXyz(f.tables, SampledSpectrum(1.0f), lambda));
    EXPECT_EQ(viaResponse.r, viaXyz.r);
    EXPECT_EQ(viaResponse.g, viaXyz.g);
    EXPECT_EQ(viaResponse.b, viaXyz.b);
}

// For every first number the eight wavelengths land three in the red band, three in the green and two in the
// blue, each with its density; the flat spectrum then reads white and a lifted colour its value, exactly, and
// no estimate is negative.
TEST(FilmResponse, EveryPathsWavelengthsReadLiftedColoursExactly) {
    FilmTables f;
    ASSERT_TRUE(f.distribution.valid);
    const RgbColor colours[] = {{1, 1, 1}, {0.63f, 0.065f, 0.05f}, {0.14f, 0.45f, 0.091f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 997; ++k) {
        const float u = (float(k) + 0.5f) / 997.0f;
        const SampledWavelengths lambda = sampleWavelengths(&f.distribution, u);
        int inBand[3] = {0, 0, 0};
        for (int i = 0; i < kSpectrumSamples; ++i) {
            ASSERT_GT(lambda.pdf[i], 0.0f);
            const uint32_t bin = transferBin(lambda.lambda[i]);
            for (int c = 0; c < 3; ++c) inBand[c] += f.response.channel[c][bin] > 0.0f;
        }
        ASSERT_EQ(inBand[0], 3) << "u " << u;
        ASSERT_EQ(inBand[1], 3) << "u " << u;
        ASSERT_EQ(inBand[2], 2) << "u " << u;
        for (const RgbColor& colour : colours) {
            const RgbColor rgb = spectrumToRgb(f.tables, liftRgb(f.tables, colour, lambda), lambda);
            ASSERT_NEAR(rgb.r, colour.r, 2e-5f) << "u " << u;
            ASSERT_NEAR(rgb.g, colour.g, 2e-5f) << "u " << u;
            ASSERT_NEAR(rgb.b, colour.b, 2e-5f) << "u " << u;
            ASSERT_GE(std::min({rgb.r, rgb.g, rgb.b}), 0.0f);
        }
    }
}

}  // namespace
}  // namespace Veltra::kernels
