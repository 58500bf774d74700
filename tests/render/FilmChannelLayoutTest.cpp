// The channel layout of the film buffers and the allocation of the buffer.
#include <gtest/gtest.h>

#include <cstdint>

#include "FilmTestFixture.h"
#include "render/film/FilmChannelLayout.h"
#include "render/film/RenderFilmBuffer.h"
#include "testsupport/LogCapture.h"

using Veltra::RenderPassId;

namespace {

using filmtest::passesOf;

TEST(FilmChannels, AlphaAndRenderLayerPassGiveWeightAlphaAndLayerWeightFirst) {
    // Beauty (bit 0, 3 channels) and the render layer reflections (bit 18, 3 channels).
    const FilmChannelLayout layout = computeFilmChannelLayout(passesOf({0, 20}), true);
    EXPECT_TRUE(layout.beautyFilm);
    EXPECT_EQ(layout.kernelChannelFlags, (1u << 0) | (1u << 18));
    EXPECT_EQ(layout.channelOffsets[0], 3u);  // weight 0, alpha 1, layer weight 2
    EXPECT_EQ(layout.channelOffsets[18], 6u);
    EXPECT_EQ(layout.channelCount, 9u);
}

TEST(FilmChannels, ShadowPassSetsBothShadowBitsAndFourChannelPassesKeepTheirWeight) {
    // Shadows (bits 16 + 17: 1 + 3), Environment (bit 2: 4), no alpha.
    const FilmChannelLayout layout = computeFilmChannelLayout(passesOf({17, 2}), false);
    EXPECT_EQ(layout.kernelChannelFlags, (1u << 2) | (1u << 16) | (1u << 17));
    EXPECT_EQ(layout.channelOffsets[2], 2u);  // weight 0, layer weight 1
    EXPECT_EQ(layout.channelOffsets[16], 6u);
    EXPECT_EQ(layout.channelOffsets[17], 7u);
    EXPECT_EQ(layout.channelCount, 10u);
    EXPECT_EQ(layout.channelOffsets[0], 0u);  // not set
}

TEST(FilmChannels, InfoFilmUsesTheInfoBitsAndAlphaWidensWeightedInfoPasses) {
    // Render layer id (bit 13: 4, 5 with alpha) and z-depth (bit 4: 1).
    const FilmChannelLayout plain = computeFilmChannelLayout(passesOf({1012, 1003}), false);
    EXPECT_FALSE(plain.beautyFilm);
    EXPECT_EQ(plain.kernelChannelFlags, (1u << 13) | (1u << 4));
    EXPECT_EQ(plain.channelOffsets[4], 1u);
    EXPECT_EQ(plain.channelOffsets[13], 2u);
    EXPECT_EQ(plain.channelCount, 6u);
    const FilmChannelLayout withAlpha = computeFilmChannelLayout(passesOf({1012, 1003}), true);
    EXPECT_EQ(withAlpha.channelOffsets[4], 2u);
    EXPECT_EQ(withAlpha.channelCount, 8u);
}

TEST(FilmChannels, UnknownPassesAreLoggedAndAddNoBit) {
    testsupport::LogCapture log;
    const FilmChannelLayout beauty = computeFilmChannelLayout(passesOf({0, 31}), false);
    EXPECT_EQ(beauty.kernelChannelFlags, 1u);
    EXPECT_TRUE(log.contains("unknown beauty pass (31)"));
    const FilmChannelLayout info = computeFilmChannelLayout(passesOf({1000, 1025}), false);
    EXPECT_EQ(info.kernelChannelFlags, 1u);
    EXPECT_TRUE(log.contains("unknown info pass (1025)"));
    EXPECT_EQ(computeFilmChannelLayout(RenderPassIdSet(), true).channelCount, 0u);
}

TEST(FilmChannels, InfoPassChannelFlagFollowsTheBitTable) {
    testsupport::LogCapture log;
    EXPECT_EQ(getInfoPassChannelFlag(0), 1u << 0);    // geometric normal
    EXPECT_EQ(getInfoPassChannelFlag(8), 1u << 1);    // vertex normal
    EXPECT_EQ(getInfoPassChannelFlag(24), 1u << 24);  // object layer color
    EXPECT_EQ(getInfoPassChannelFlag(25), 0u);
    EXPECT_TRUE(log.contains("unknown info pass (1025)"));
}

TEST(FilmBufferAllocation, PlanarSizesAndAlignedZeroedBuffer) {
    auto buffer = RenderFilmBuffer::create(8, 3, 5);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->planeSize(), 8u * 3 * 4);
    EXPECT_EQ(buffer->size(), 8u * 3 * 4 * 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer->data()) % 16, 0u);
    buffer->data()[8 * 3 * 5 - 1] = 1.0f;
    buffer->zero();
    EXPECT_EQ(buffer->data()[8 * 3 * 5 - 1], 0.0f);
}

TEST(FilmBufferAllocation, OverflowAndInjectedFailureAreRefusedWithTheMessage) {
    testsupport::LogCapture log;
    uint64_t plane = 0, size = 0;
    EXPECT_FALSE(RenderFilmBuffer::computeSizes(UINT32_MAX, UINT32_MAX, 1, plane, size));
    EXPECT_FALSE(RenderFilmBuffer::create(UINT32_MAX, UINT32_MAX, 29));
    RenderFilmBuffer::failNextAllocationForTesting();
    EXPECT_FALSE(RenderFilmBuffer::create(4, 1, 2));
    EXPECT_TRUE(log.contains("could not allocated the film buffer on the host (of 32 bytes)"));
    EXPECT_TRUE(RenderFilmBuffer::create(4, 1, 2));  // the injected failure hits once
}

}  // namespace

namespace {

TEST(FilmPassChannels, TableOfPassesAndTheirChannels) {
    // Beauty film with alpha: weight 0, alpha 1, layer weight 2, then beauty (0), environment (2), diffuse
    // (3), diffuse filter (6), shadows (16, 17), render layer reflections (18).
    const FilmChannelLayout layout = computeFilmChannelLayout(passesOf({0, 2, 3, 6, 17, 20}), true);
    ASSERT_EQ(layout.channelOffsets[0], 3u);
    ASSERT_EQ(layout.channelOffsets[2], 6u);
    ASSERT_EQ(layout.channelOffsets[3], 10u);
    ASSERT_EQ(layout.channelOffsets[6], 13u);
    ASSERT_EQ(layout.channelOffsets[16], 17u);
    ASSERT_EQ(layout.channelOffsets[17], 18u);
    ASSERT_EQ(layout.channelOffsets[18], 21u);
    struct Case {
        int32_t id;
        bool raw, postEnv;
        RenderPassChannels want;  // weight, color, mono, alpha, filter, environment
    };
    const Case cases[] = {
        {0, false, true, {0, 3, 0, 1, 0, 6}},    // beauty with the environment for post processing
        {16, false, true, {0, 3, 0, 1, 0, 6}},   // post processing reads the beauty channels
        {2, false, false, {9, 6, 0, 0, 0, 0}},   // a 4-channel pass keeps its own weight
        {3, true, false, {0, 10, 0, 1, 13, 0}},  // raw diffuse is divided by the diffuse filter
        {3, false, false, {0, 10, 0, 1, 0, 0}},
        {17, false, false, {2, 18, 0, 17, 0, 0}},
        {18, false, false, {2, 0, 0, 17, 0, 0}},
        {20, false, false, {2, 21, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RenderPassChannels got = getRenderPassChannels(layout, true, c.id, c.raw, c.postEnv);
        EXPECT_EQ(got.weightChannel, c.want.weightChannel) << c.id;
        EXPECT_EQ(got.colorChannel, c.want.colorChannel) << c.id;
        EXPECT_EQ(got.monoChannel, c.want.monoChannel) << c.id;
        EXPECT_EQ(got.alphaChannel, c.want.alphaChannel) << c.id;
        EXPECT_EQ(got.filterChannel, c.want.filterChannel) << c.id;
        EXPECT_EQ(got.environmentChannel, c.want.environmentChannel) << c.id;
    }
}

TEST(FilmPassChannels, WeightedInfoPassesCarryTheirWeightAndAlphaAfterTheColour) {
    // Info film with alpha: weight 0, alpha 1, z-depth (bit 4) at 2, render layer id (bit 13) at 3..7.
    const FilmChannelLayout layout = computeFilmChannelLayout(passesOf({1003, 1012}), true);
    const RenderPassChannels layerId = getRenderPassChannels(layout, true, 1012, false, false);
    EXPECT_EQ(layerId.colorChannel, 3u);
    EXPECT_EQ(layerId.weightChannel, 6u);
    EXPECT_EQ(layerId.alphaChannel, 7u);
    const RenderPassChannels depth = getRenderPassChannels(layout, true, 1003, false, false);
    EXPECT_EQ(depth.monoChannel, 2u);
    EXPECT_EQ(depth.colorChannel, 0u);
    testsupport::LogCapture log;
    const RenderPassChannels unknown = getRenderPassChannels(layout, true, 1030, false, false);
    EXPECT_EQ(unknown.colorChannel, 0u);
    EXPECT_TRUE(log.contains("unknown info pass (1030)"));
}

}  // namespace
