// The voxel channel layout word: the encoder's worked words, the accessors, and offsets that do not fit.
#include <gtest/gtest.h>

#include "geometry/voxel/VoxelChannelLayout.h"
#include "testsupport/LogCapture.h"

using geometry::VoxelChannelLayout;

namespace {

// Declared in this namespace, so that it wins over the node types' function of the same name that another
// file of the batch makes visible with a using-directive.
using geometry::encodeVolumeChannelLayout;

struct LayoutCase {
    int offsets[6];  // scattering, absorption, emission, velocity x, y, z
    uint32_t word;
    unsigned floatCount;
    int readOffsets[6];
};

const LayoutCase layoutCases[] = {
    {{-1, -1, -1, -1, -1, -1}, 0x0, 0, {0, 0, 0, 0, 0, 0}},
    {{0, -1, -1, -1, -1, -1}, 0x10000001, 1, {0, 0, 0, 0, 0, 0}},
    {{0, 0, -1, -1, -1, -1}, 0x10000003, 1, {0, 0, 0, 0, 0, 0}},
    {{0, 0, 1, 2, 3, 4}, 0x508D103F, 5, {0, 0, 1, 2, 3, 4}},
    {{0, 1, 2, 3, 4, 5}, 0x60B1A23F, 6, {0, 1, 2, 3, 4, 5}},
    {{2, -1, -1, 1, -1, 3}, 0x306080A9, 3, {2, 0, 0, 1, 0, 3}},
};

TEST(VoxelChannelLayout, WorkedWordsAndAccessors) {
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        const uint32_t word = encodeVolumeChannelLayout(c.offsets[0], c.offsets[1], c.offsets[2], c.offsets[3],
                                                        c.offsets[4], c.offsets[5]);
        EXPECT_EQ(word, c.word);
        const VoxelChannelLayout layout(word);
        EXPECT_EQ(uint32_t(layout.value()), c.word);
        EXPECT_EQ(layout.floatCount(), c.floatCount);
        const int read[6] = {layout.scatterOffset(),   layout.absorptionOffset(), layout.emissionOffset(),
                             layout.velocityOffsetX(), layout.velocityOffsetY(),  layout.velocityOffsetZ()};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(read[i], c.readOffsets[i]) << "channel " << i;
    }
}

TEST(VoxelChannelLayout, OffsetsOutsideTheVoxelAreRefusedWithNothingSpilled) {
    for (int channel = 0; channel < 6; ++channel) {
        int offsets[6] = {0, -1, -1, -1, -1, -1};
        offsets[channel] = channel == 0 ? 8 : 6;
        testsupport::LogCapture log;
        EXPECT_EQ(encodeVolumeChannelLayout(offsets[0], offsets[1], offsets[2], offsets[3], offsets[4], offsets[5]),
                  0u)
            << "channel " << channel;
        ASSERT_EQ(log.lines().size(), 1u);
    }
    testsupport::LogCapture log;
    EXPECT_EQ(encodeVolumeChannelLayout(5, -1, -1, -1, -1, -1), 0x10000141u);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
