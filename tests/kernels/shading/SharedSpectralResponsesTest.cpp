// The shared film response and wavelength distribution: the very values the build functions give for the
// tables, one build reused for tables of the same values wherever they lie, a new one whenever an input changes
// (also in place), and consistent answers under calls from many threads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "ShadingFixture.h"
#include "foundation/Color.h"
#include "spectral/SharedSpectralResponses.h"

namespace Veltra::kernels {
namespace {

using testing::SpectralFixture;

struct ColourTables : SpectralFixture {
    ColourTables() {
        const RgbColorSpace space(6);
        whiteBalancedXyzToRgb(space.matrix, tables.xyzToRgb);
    }
};

// What the scene binding built for each call before the responses were shared.
SpectralResponses builtDirectly(const SpectralTables& tables) {
    SpectralResponses r;
    SpectralTables inputs = tables;
    buildFilmResponse(inputs, r.filmResponse);
    inputs.response = &r.filmResponse;
    buildWavelengthDistribution(inputs, r.wavelengths);
    return r;
}

void expectSameBits(const SpectralResponses& a, const SpectralResponses& b) {
    EXPECT_EQ(a.filmResponse.valid, b.filmResponse.valid);
    EXPECT_EQ(std::memcmp(a.filmResponse.channel, b.filmResponse.channel, sizeof a.filmResponse.channel), 0);
    const WavelengthDistribution &x = a.wavelengths, &y = b.wavelengths;
    EXPECT_EQ(x.valid, y.valid);
    EXPECT_EQ(std::memcmp(x.cdf, y.cdf, sizeof x.cdf), 0);
    EXPECT_EQ(std::memcmp(x.order, y.order, sizeof x.order), 0);
    EXPECT_EQ(std::memcmp(x.density, y.density, sizeof x.density), 0);
    EXPECT_EQ(std::memcmp(x.guide, y.guide, sizeof x.guide), 0);
}

TEST(SharedSpectralResponses, AreTheBuiltValuesAndOneBuildForTablesOfTheSameValues) {
    ColourTables first, second;  // the same values at other addresses, as each launch's globals are
    const auto a = sharedSpectralResponses(first.tables);
    ASSERT_TRUE(a->filmResponse.valid);
    ASSERT_TRUE(a->wavelengths.valid);
    expectSameBits(*a, builtDirectly(first.tables));
    EXPECT_EQ(sharedSpectralResponses(first.tables).get(), a.get());
    EXPECT_EQ(sharedSpectralResponses(second.tables).get(), a.get());
}

struct InputChange {
    const char* what;
    std::function<void(ColourTables&)> change;
};

TEST(SharedSpectralResponses, AreBuiltAgainWhenAnInputChanges) {
    const InputChange changes[] = {
        {"a transfer bin", [](ColourTables& t) { t.transfer[1][60] *= 1.5f; }},
        {"the last transfer bin", [](ColourTables& t) { t.transfer[2][kTransferEntries - 1] += 0.25f; }},
        {"a primary's basis bin", [](ColourTables& t) { t.basis[BASIS_GREEN][14] *= 0.5f; }},
        {"the last basis bin", [](ColourTables& t) { t.basis[BASIS_BLUE][kBasisSpectrumEntries - 1] += 0.5f; }},
        {"a matrix entry", [](ColourTables& t) { t.tables.xyzToRgb[0][1] += 0.01f; }},
        {"a transfer table unbound", [](ColourTables& t) { t.tables.transfer[0] = nullptr; }},
        {"a primary unbound", [](ColourTables& t) { t.tables.basis[BASIS_RED] = nullptr; }},
    };
    for (const InputChange& c : changes) {
        SCOPED_TRACE(c.what);
        ColourTables t;
        const auto before = sharedSpectralResponses(t.tables);
        const SpectralResponses beforeValues = *before;
        c.change(t);  // in place: the same addresses
        const auto after = sharedSpectralResponses(t.tables);
        EXPECT_NE(after.get(), before.get());
        expectSameBits(*after, builtDirectly(t.tables));
        // What a caller still holds keeps the values it was built with.
        expectSameBits(*before, beforeValues);
        // And back: the original values are built again.
        const ColourTables original;
        expectSameBits(*sharedSpectralResponses(original.tables), beforeValues);
    }
}

TEST(SharedSpectralResponses, MissingTablesGiveTheFallbacksAsTheBuildDoes) {
    ColourTables t;
    t.tables.transfer[2] = nullptr;
    const auto r = sharedSpectralResponses(t.tables);
    EXPECT_FALSE(r->filmResponse.valid);
    EXPECT_FALSE(r->wavelengths.valid);
    ColourTables noGreen;
    noGreen.tables.basis[BASIS_GREEN] = nullptr;
    const auto g = sharedSpectralResponses(noGreen.tables);
    EXPECT_FALSE(g->filmResponse.valid);
    expectSameBits(*g, builtDirectly(noGreen.tables));  // the matching functions' distribution
}

TEST(SharedSpectralResponses, CallsFromManyThreadsOnTwoTableSetsGetEachSetsValues) {
    ColourTables plain, shifted;
    shifted.tables.xyzToRgb[1][1] *= 0.9f;
    const SpectralResponses plainValues = builtDirectly(plain.tables), shiftedValues = builtDirectly(shifted.tables);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 200; ++k) {
                const bool useShifted = (k + i) % 2 == 1;
                const auto r = sharedSpectralResponses(useShifted ? shifted.tables : plain.tables);
                const SpectralResponses& expected = useShifted ? shiftedValues : plainValues;
                if (std::memcmp(r->wavelengths.cdf, expected.wavelengths.cdf, sizeof expected.wavelengths.cdf) != 0 ||
                    std::memcmp(r->filmResponse.channel, expected.filmResponse.channel,
                                sizeof expected.filmResponse.channel) != 0)
                    ++mismatches[i];
            }
        });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mismatches[i], 0) << "thread " << i;
}

}  // namespace
}  // namespace Veltra::kernels
