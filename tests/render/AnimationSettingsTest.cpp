// The animation settings: the shutter interval by alignment, the ordered sub-frame range and the byte form.
#include <gtest/gtest.h>

#include <vector>

#include "RenderSettingsFixture.h"
#include "render/settings/AnimationSettings.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

// Tests the animation settings as plain data and as the result of extraction from a scene node.
// The plain tests compute shutter intervals and check the byte form. The setter tests attach a
// node, refresh with a stamp and then fetch the data together with the stamp of its last real
// change.
TEST(AnimationSettings, ShutterIntervalFollowsTheAlignment) {
    struct Case {
        int32_t alignment;
        float begin, end;
    };
    // At 25 frames per second a frame lasts 0.04 s, and half of it is 0.02 s. Alignment 1 ends the
    // interval at time 0, 2 centres it there and 3 starts it there.
    for (const Case& c : {Case{1, -0.02f, 0.0f}, Case{2, -0.01f, 0.01f}, Case{3, 0.0f, 0.02f}}) {
        AnimationSettings settings;
        settings.shutterTime = 0.5f;
        settings.shutterAlignment = c.alignment;
        auto [begin, end] = settings.shutterInterval(25.0f);
        EXPECT_FLOAT_EQ(begin, c.begin) << c.alignment;
        EXPECT_FLOAT_EQ(end, c.end) << c.alignment;
        EXPECT_FLOAT_EQ(settings.shutterLength(25.0f), 0.02f);
    }
}

TEST(AnimationSettings, SerialisesSixteenBytesAndRoundTrips) {
    AnimationSettings settings;
    settings.shutterTime = 1.0f;
    settings.shutterAlignment = 2;
    settings.subFrameEnd = 1.0f;
    EXPECT_EQ(settings.serializedSize(), 16u);
    std::vector<uint8_t> bytes(16);
    uint8_t* cursor = bytes.data();
    settings.serialize(cursor);
    // Four little-endian fields of 4 bytes: shutter time 1.0, alignment 2, sub-frame start 0.0 and
    // sub-frame end 1.0.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0x80, 0x3F, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}));
    AnimationSettings read;
    const uint8_t* in = bytes.data();
    read.deserialize(in);
    EXPECT_TRUE(read == settings);
}

using AnimationSetterTest = SettingsSceneTest;

TEST_F(AnimationSetterTest, DefaultsComeFromAFreshNode) {
    AnimationSetter setter;
    EXPECT_FLOAT_EQ(setter.defaults().shutterTime, 0.2f);
    EXPECT_EQ(setter.defaults().shutterAlignment, 3);
    EXPECT_FLOAT_EQ(setter.defaults().subFrameStart, 0.0f);
    EXPECT_FLOAT_EQ(setter.defaults().subFrameEnd, 1.0f);
}

TEST_F(AnimationSetterTest, SwapsAReversedSubFrameRangeAndKeepsTheStampOfAnUnchangedNode) {
    Node* node = add(NT_ANIMATION_SETTINGS);
    pin(node, P_SUBFRAME_START).setFloat(0.8f, 3, false);
    pin(node, P_SUBFRAME_END).setFloat(0.2f, 3, false);
    AnimationSetter setter;
    setter.setSourceItem(node);
    setter.refresh(5);
    int64_t stamp = 0;
    RefPtr<const AnimationSettings> data = setter.getData(stamp);
    EXPECT_EQ(stamp, 5);
    EXPECT_FLOAT_EQ(data->subFrameStart, 0.2f);
    EXPECT_FLOAT_EQ(data->subFrameEnd, 0.8f);

    // Detaching and attaching the node again forces a new extraction. The values come out equal,
    // so the stamp stays 5 although the refresh passed 6.
    setter.setSourceItem(nullptr);
    setter.setSourceItem(node);
    setter.refresh(6);
    setter.getData(stamp);
    EXPECT_EQ(stamp, 5);
}

}  // namespace
