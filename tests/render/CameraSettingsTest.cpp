// The camera settings: the fixed 236-byte block, the three camera types, the motion evaluation of animated
// cameras and the time events that re-extract them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RenderSettingsFixture.h"
#include "nodes/AttributeAnimator.h"
#include "render/settings/CameraSettings.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

// Checks the camera block's byte layout, then how camera nodes are turned into that block. The
// fixture attaches a node, refreshes with a stamp and reads the resulting data. Animated cameras
// are evaluated at both ends of the shutter interval, and time events decide when they have to be
// extracted again.
TEST(CameraSettingsData, FieldsSitAtTheirFixedOffsets) {
    CameraSettingsData data;
    data.stereoDistance = 1.0f;
    data.bakeOutwards = true;
    data.upEnd = {0, 0, 2.0f};
    // The 0xEE fill exposes any byte that serialize skips: it would stay non-zero and be counted
    // below.
    std::vector<uint8_t> bytes(236, 0xEE);
    uint8_t* cursor = bytes.data();
    data.serialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 236);
    float value;
    std::memcpy(&value, bytes.data() + 168, 4);
    EXPECT_EQ(value, 1.0f);
    std::memcpy(&value, bytes.data() + 140, 4);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(bytes[218], 1);
    int nonZero = 0;
    for (uint8_t b : bytes) nonZero += b != 0;
    // 1.0 is 00 00 80 3F, 2.0 is 00 00 00 40, the bool one byte: every other byte, padding included, is 0.
    EXPECT_EQ(nonZero, 2 + 1 + 1);
}

// Keeps one camera extractor per test on top of the base fixture's scene, whose root graph and
// change notifier the tests use directly.
class CameraSettingsTest : public SettingsSceneTest {
protected:
    CameraSettingsTest() { camera.setSourceItem(nullptr); }

    // The refresh has to come between attaching the node and reading, as it does the extraction.
    // The stamp from getData is dropped here; tests that need it call getData themselves.
    RefPtr<const CameraSettingsData> refreshAndGet(Node* node, int64_t stamp) {
        camera.setSourceItem(node);
        camera.refresh(stamp);
        int64_t ignored = 0;
        return camera.getData(ignored);
    }
    // A value node feeding the camera's position that moves along x by one unit per second.
    Node* animatePosition(Node* cameraNode) {
        Node* value = add(_NT_FLOAT3);
        // With keys one second apart holding x = 0, 1 and 2, x equals the time in seconds, which
        // makes expected positions easy to derive.
        auto animator = makeRef<RegularAnimator>(std::vector<float>{0.0f}, 1.0f, kEndTimeAuto);
        animator->setData(makeRef<ConstRefArray<Vec3<float>>>(
                              std::initializer_list<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                          ANIMATION_ONCE);
        value->attributes().attribute(A_VALUE).setAnimator(animator, 0.0f);
        pin(cameraNode, P_POSITION).connectTo(value, 0);
        return value;
    }

    // As a member of the derived class, it is destroyed before the scene objects in the base
    // fixture.
    CameraSettings camera;
};

TEST_F(CameraSettingsTest, DefaultsAreAPinholeThinLensCamera) {
    EXPECT_EQ(camera.defaults().cameraType, NT_CAM_THINLENS);
    EXPECT_EQ(camera.defaults().aperture, 0.0f);
    // Without a node the refresh still yields data, equal to the defaults.
    RefPtr<const CameraSettingsData> data = refreshAndGet(nullptr, 2);
    EXPECT_TRUE(*data == camera.defaults());
}

TEST_F(CameraSettingsTest, AnOtherNodeTypeLogsAndGivesTheDefaults) {
    testsupport::LogCapture log;
    // The custom camera type has no node description to make one from; any node that is no camera stands in.
    Node* node = add(NT_RENDER_LAYER);
    RefPtr<const CameraSettingsData> data = refreshAndGet(node, 3);
    EXPECT_EQ(log.count("Invalid camera node type: " + std::to_string(NT_RENDER_LAYER)), 1) << testing::PrintToString(log.lines());
    EXPECT_EQ(data->cameraType, NT_CAM_THINLENS);
    EXPECT_EQ(data->aperture, 0.0f);
}

TEST_F(CameraSettingsTest, OnlyAnaglyphicOutputStoresSwappedEyesAsANegativeDistance) {
    struct Case {
        int32_t output;
        bool negative;
    };
    // Both nodes ask for swapped eyes with distance 0.5. Anaglyphic output stores -0.5, while side
    // by side keeps 0.5.
    for (const Case& c : {Case{STEREO_OUTPUT_ANAGLYPHIC, true}, Case{STEREO_OUTPUT_SIDE_BY_SIDE, false}}) {
        Node* node = add(NT_CAM_THINLENS);
        pin(node, P_STEREO_OUTPUT).setInt(c.output, 3, false);
        pin(node, P_STEREO_DIST).setFloat(0.5f, 3, false);
        pin(node, P_STEREO_SWAP_EYES).setBool(true, 3, false);
        RefPtr<const CameraSettingsData> data = refreshAndGet(node, 4);
        EXPECT_EQ(data->stereoDistance, c.negative ? -0.5f : 0.5f) << c.output;
        camera.setSourceItem(nullptr);
    }
}

TEST_F(CameraSettingsTest, BakingCameraReadsPaddingAsAFlagAndAnUnchangedThinLensGetsANewStamp) {
    Node* baking = add(NT_CAM_BAKING);
    // A padding of 0 sets noBakingPadding; 3 clears it.
    pin(baking, P_PADDING).setInt(0, 3, false);
    EXPECT_TRUE(refreshAndGet(baking, 5)->noBakingPadding);
    pin(baking, P_PADDING).setInt(3, 3, false);
    EXPECT_FALSE(refreshAndGet(baking, 6)->noBakingPadding);

    Node* lens = add(NT_CAM_THINLENS);
    refreshAndGet(lens, 7);
    // Attaching the same node again forces extraction. Unlike the animation settings, the camera
    // takes the new stamp 8 although nothing in the node changed.
    camera.setSourceItem(nullptr);
    camera.setSourceItem(lens);
    camera.refresh(8);
    int64_t stamp = 0;
    camera.getData(stamp);
    EXPECT_EQ(stamp, 8);
}

TEST_F(CameraSettingsTest, AnimatedPositionHasMotionOnlyWithAnOpenShutter) {
    Node* node = add(NT_CAM_THINLENS);
    animatePosition(node);
    // The shutter is open from 0 to 0.5 s, so x starts at 0 and ends at 0.5.
    camera.setShutterInterval(0.0f, 0.5f);
    RefPtr<const CameraSettingsData> data = refreshAndGet(node, 9);
    EXPECT_TRUE(camera.animated());
    EXPECT_TRUE(data->hasMotion);
    EXPECT_EQ(data->position.x, 0.0f);
    EXPECT_FLOAT_EQ(data->positionEnd.x, 0.5f);
    // Finding the end position must leave the root graph's own time at 0.
    EXPECT_EQ(root.attributes().time(), 0.0f);

    camera.setShutterInterval(0.0f, 0.0f);
    // Changing the interval alone marks the camera for a new extraction, and a closed shutter then
    // leaves no motion.
    EXPECT_TRUE(camera.isDirty());
    data = refreshAndGet(node, 10);
    EXPECT_FALSE(data->hasMotion);
}

TEST_F(CameraSettingsTest, AnAnimatedPanoramicCameraThatStaysPutHasNoMotion) {
    Node* node = add(NT_CAM_PANORAMIC);
    Node* value = add(_NT_FLOAT3);
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0.0f}, 1.0f, kEndTimeAuto);
    // Both keys hold the same position, so an animator is present but start and end agree. The end
    // position is filled in all the same.
    animator->setData(
        makeRef<ConstRefArray<Vec3<float>>>(std::initializer_list<Vec3<float>>{{4, 5, 6}, {4, 5, 6}}),
        ANIMATION_ONCE);
    value->attributes().attribute(A_VALUE).setAnimator(animator, 0.0f);
    pin(node, P_POSITION).connectTo(value, 0);
    camera.setShutterInterval(0.0f, 0.5f);
    RefPtr<const CameraSettingsData> data = refreshAndGet(node, 14);
    EXPECT_TRUE(camera.animated());
    EXPECT_FALSE(data->hasMotion);
    EXPECT_EQ(data->positionEnd.z, 6.0f);
    EXPECT_EQ(data->fovEnd, 0.0f);
}

TEST_F(CameraSettingsTest, AnAnimatedCameraFollowsOnlyItsOwnRootGraphsTimeAndTheFrameRate) {
    Node* node = add(NT_CAM_THINLENS);
    animatePosition(node);
    refreshAndGet(node, 11);
    ASSERT_FALSE(camera.isDirty());
    // A second root graph shows that time changes elsewhere are ignored.
    RootNodeGraph other{standardGraphInfo(), "Other", kCurrentSceneVersion};

    changes.notifyTimeChanged({TimeChangeEvent::TIME_CHANGED, &other});
    EXPECT_FALSE(camera.isDirty());
    // A changed interval does not alter the current time, so even the camera's own root must not
    // trigger extraction.
    changes.notifyTimeChanged({TimeChangeEvent::INTERVAL_CHANGED, &root});
    EXPECT_FALSE(camera.isDirty());
    changes.notifyTimeChanged({TimeChangeEvent::TIME_CHANGED, &root});
    EXPECT_TRUE(camera.isDirty());
    // Refreshing clears the dirty state, so the next check sees only the frame rate event. That
    // event names no graph and still counts.
    camera.refresh(12);
    changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
    EXPECT_TRUE(camera.isDirty());
}

TEST_F(CameraSettingsTest, ACameraWithoutAnimatorsIgnoresTimeEvents) {
    refreshAndGet(add(NT_CAM_THINLENS), 13);
    EXPECT_FALSE(camera.animated());
    // These two events would mark an animated camera dirty; without animators the extracted values
    // cannot depend on time.
    changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
    changes.notifyTimeChanged({TimeChangeEvent::TIME_CHANGED, &root});
    EXPECT_FALSE(camera.isDirty());
}

}  // namespace
