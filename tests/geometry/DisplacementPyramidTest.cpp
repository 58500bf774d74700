// Displacement height pyramids: size, quantisation, inversion, wrapping, the channel read for each image type,
// and a property test of the min/max neighbourhoods over random textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DisplacementFixtures.h"
#include "geometry/DisplacementTextureTable.h"

namespace {

using namespace displacementfixtures;
using geometry::DisplacementPyramidEntry;
using geometry::displacementLevelOffset;

std::vector<uint16_t> build(const DisplacementMaterialData& r) {
    DisplacementPyramidEntry entry;
    geometry::buildDisplacementPyramid(entry, r);
    return entry.pyramid;
}

TEST(DisplacementPyramid, OneLevelHoldsOnePairAndFourValues) {
    // A pyramid of L levels holds a min/max pair for each cell of levels 0 to L - 1, then one
    // value per cell of the finest level. For L = 1 that is 2 + 4 = 6.
    const std::vector<uint16_t> p = build(monoFloat({0.5f}, 1, 1, 1));
    ASSERT_EQ(p.size(), 6u);
    // Heights 0 to 1 map to 3 to 65533, so 0.5 becomes 3 + 32765 = 32768.
    const uint16_t half = uint16_t(3 + uint32_t(0.5f * 65530.0f));
    EXPECT_EQ(p, (std::vector<uint16_t>{half, half, half, half, half, half}));
}

struct QuantiseCase {
    float texel;
    bool invert;
    uint16_t stored;
};

class DisplacementQuantise : public ::testing::TestWithParam<QuantiseCase> {};

TEST_P(DisplacementQuantise, StoresTheClampedHeight) {
    DisplacementMaterialData r = monoFloat({GetParam().texel}, 1, 1, 1);
    r.invert = GetParam().invert;
    // Entries 0 and 1 are the min/max pair of level 0, so entry 2 is the first value of the finest
    // level.
    EXPECT_EQ(build(r)[2], GetParam().stored);
}

// Heights outside 0 to 1 are clamped, with or without inversion: 1.5 inverted ends at height 0,
// stored as 3, and not at a negative height.
INSTANTIATE_TEST_SUITE_P(Cases, DisplacementQuantise,
                         ::testing::Values(QuantiseCase{0.0f, false, 3}, QuantiseCase{1.0f, false, 65533},
                                           QuantiseCase{1.5f, false, 65533}, QuantiseCase{-0.5f, false, 3},
                                           QuantiseCase{0.0f, true, 65533}, QuantiseCase{1.5f, true, 3}));

TEST(DisplacementPyramid, InvertedWhiteByteIsHeightZero) {
    // 255 * 0.003921569 is slightly above 1 before rounding, so the inverted height can come out
    // just below 0 and has to be clamped before it is made unsigned.
    DisplacementMaterialData r = record(bytes({255}), 1, 1, Veltra::LDR_MONO, 1);
    r.invert = true;
    EXPECT_EQ(build(r)[2], 3u);
}

TEST(DisplacementPyramid, WidthOneTextureWrapsEveryColumnToTheSameTexel) {
    const std::vector<uint16_t> p = build(monoFloat({0.25f, 0.75f}, 1, 2, 2));
    // Two levels of pairs come first, 2 + 8 values, so the finest 4 x 4 grid starts at entry 10.
    const uint16_t* finest = p.data() + displacementLevelOffset(2);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(finest[y * 4 + x], finest[y * 4]) << y;
    // The two rows of the texture hold different heights, so equal columns cannot be the result of
    // a constant pyramid.
    EXPECT_NE(finest[0], finest[4]);
}

struct ChannelCase {
    const char* name;
    Veltra::ImageType type;
    std::vector<unsigned char> pixel;
    bool fourthChannel;
    unsigned char expected;
};

class DisplacementChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(DisplacementChannel, ReadsTheChannelOfItsType) {
    DisplacementMaterialData r = record(bytes(GetParam().pixel), 1, 1, GetParam().type, 1);
    // The flag asks for the alpha channel. An image type without one, as in the last case, still
    // reads its single value.
    r.alphaImage = GetParam().fourthChannel;
    // The same scaling as for a float texel follows: byte 40 gives 0.15686, times 65530 is 10279
    // after truncation, and 3 more makes 10282.
    const float h = float(GetParam().expected) * 0.003921569f;
    EXPECT_EQ(build(r)[2], uint16_t(3 + uint32_t(h * 65530.0f)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplacementChannel,
    ::testing::Values(ChannelCase{"RgbaRed", Veltra::LDR_RGBA, {10, 20, 30, 40}, false, 10},
                      ChannelCase{"RgbaAlpha", Veltra::LDR_RGBA, {10, 20, 30, 40}, true, 40},
                      ChannelCase{"MonoAlphaValue", Veltra::LDR_MONO_ALPHA, {60, 200}, false, 60},
                      ChannelCase{"MonoAlphaAlpha", Veltra::LDR_MONO_ALPHA, {60, 200}, true, 200},
                      ChannelCase{"MonoWithoutAlpha", Veltra::LDR_MONO, {90}, true, 90}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

TEST(DisplacementPyramid, MonoAlphaImageOfSeveralPixelsIsReadWithItsStride) {
    // Two pixels (value, alpha): a stride of 1 would read the first alpha as the second value.
    DisplacementMaterialData r = record(bytes({0, 255, 0, 255}), 2, 1, Veltra::LDR_MONO_ALPHA, 1);
    // The loop covers the level 0 pair as well as the four finest values, so an alpha read as a
    // height in any cell would show.
    for (uint16_t v : build(r)) EXPECT_EQ(v, 3u);
}

TEST(DisplacementPyramid, EachPairBoundsItsWrappedNeighbourhoodOnRandomTextures) {
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 random(7);
    // The range goes past 0 and 1 on both sides so that clamped texels take part as well.
    std::uniform_real_distribution<float> value(-0.2f, 1.2f);
    for (int trial = 0; trial < 24; ++trial) {
        // Sizes of 1 to 7 against a finest grid of 2 to 16 cells a side give textures both smaller
        // and larger than the grid, and many whose size is not a power of two.
        const int width = 1 + int(random() % 7), height = 1 + int(random() % 7);
        const uint32_t L = 1 + random() % 4;
        std::vector<float> texels(size_t(width * height));
        for (float& t : texels) t = value(random);
        const std::vector<uint16_t> p = build(monoFloat(texels, width, height, int(L)));
        ASSERT_EQ(p.size(), geometry::displacementPyramidSize(L));

        // Reads the minimum or maximum of a cell at level k. The finest level stores one value per
        // cell, which serves as both; the levels above it store pairs, so the cell number is
        // doubled.
        auto finer = [&](uint32_t k, uint32_t row, uint32_t column, bool max) {
            const uint32_t m = 1u << k;
            const uint64_t cell = uint64_t(row) * m + column;
            const uint16_t* level = p.data() + displacementLevelOffset(k);
            return k == L ? level[cell] : level[2 * cell + (max ? 1 : 0)];
        };
        for (uint32_t k = 0; k < L; ++k) {
            const uint32_t n = 1u << k, m = 2 * n;
            for (uint32_t r = 0; r < n; ++r)
                for (uint32_t c = 0; c < n; ++c) {
                    const uint16_t lo = p[displacementLevelOffset(k) + 2 * (r * n + c)];
                    const uint16_t hi = p[displacementLevelOffset(k) + 2 * (r * n + c) + 1];
                    // Stored heights lie between 3 and 65533, so these starting values give way to
                    // the first cell read.
                    uint16_t seenLo = 65535, seenHi = 0;
                    for (int dr = -1; dr <= 2; ++dr)
                        for (int dc = -1; dc <= 2; ++dc) {
                            // A cell covers rows and columns 0 to 1 of the next level, and its
                            // pair also takes in the neighbours from -1 to 2. The diagonal corner
                            // at (-1, -1) is not part of it, which leaves 15 of 16 cells.
                            if (dr == -1 && dc == -1) continue;
                            // Adding m first keeps the unsigned sum from going below zero. With r
                            // = 0, m = 4 and dr = -1 the row is (0 + 4 - 1) % 4 = 3, the last row.
                            const uint32_t row = (2 * r + m + uint32_t(dr)) % m;
                            const uint32_t column = (2 * c + m + uint32_t(dc)) % m;
                            seenLo = std::min(seenLo, finer(k + 1, row, column, false));
                            seenHi = std::max(seenHi, finer(k + 1, row, column, true));
                        }
                    ASSERT_EQ(lo, seenLo) << "trial " << trial << " level " << k;
                    ASSERT_EQ(hi, seenHi) << "trial " << trial << " level " << k;
                }
        }
        const uint16_t* finest = p.data() + displacementLevelOffset(L);
        // Since the pairs nest down to the finest level, the pair of level 0 has to be the
        // extremes of all 4^L finest values.
        const auto [mn, mx] = std::minmax_element(finest, finest + (size_t(1) << (2 * L)));
        EXPECT_EQ(p[0], *mn);
        EXPECT_EQ(p[1], *mx);
    }
}

}  // namespace
