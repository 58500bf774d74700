// The camera node classes: saved pose, clip-depth order, thin-lens lens consistency, panoramic keep-upright,
// the baking camera's change report and the conversions of old scene files.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "nodetypes/nodes/CameraNodes.h"

namespace nodetypes_test {
namespace {

constexpr double kDegrees = 57.29577951308232;

// ---- saved pose

TEST_F(CameraTest, FirstEvaluationSavesThePoseAndAResetRestoresItAsRecordedEdits) {
    auto* cam = static_cast<ThinLensCameraNode*>(camera(NT_CAM_THINLENS));
    expectVec(cam->initialPosition(), {0, 0.5f, 1});
    expectVec(cam->initialTarget(), {0, 0, 0});
    expectVec(cam->initialUp(), {0, 1, 0});
    EXPECT_FALSE(cam->attributes().attribute(A_SAVE_INITIAL_STATE).getBool());

    set3(cam, P_POSITION, {4, 5, 6});
    set3(cam, P_TARGET, {1, 1, 1});
    expectVec(cam->initialPosition(), {0, 0.5f, 1});  // later edits do not move the saved pose

    undoHistory.calls.clear();
    cam->attributes().attribute(A_LOAD_INITIAL_STATE).setBool(true);
    cam->attributes().markDirty(true);
    cam->evaluate(false, true);
    expectVec(get3(cam, P_POSITION), {0, 0.5f, 1});
    expectVec(get3(cam, P_TARGET), {0, 0, 0});
    EXPECT_FALSE(cam->attributes().attribute(A_LOAD_INITIAL_STATE).getBool());
    // One recorded change per pose pin, in pose order: undone together they give back the moved pose.
    const std::vector<NodeItem*> expected{valueNode(cam, P_POSITION), valueNode(cam, P_TARGET), valueNode(cam, P_UP)};
    EXPECT_EQ(recordedValueItems(), expected);
}

TEST_F(CameraTest, TheFirstEvaluationSavesThePinsAsTheyAreThen) {
    auto* cam = static_cast<ThinLensCameraNode*>(root.createNode(NT_CAM_THINLENS, 0, "", false, true, {0, 0}));
    pin(cam, P_POSITION).setFloat3({3, 4, 5}, 0, false);  // written before any evaluation, as a loader does
    cam->attributes().markDirty(true);
    cam->evaluate(false, true);
    expectVec(cam->initialPosition(), {3, 4, 5});
}

// A pin edit is a change of the camera even when no constraint wrote anything, so that it reaches the
// nodes that render the camera; an evaluation without edits reports none.
TEST_F(CameraTest, AnyPinEditCountsAsACameraChange) {
    Node* cam = camera(NT_CAM_THINLENS);
    pin(cam, P_DISTORTION).markChanged();
    EXPECT_TRUE(cam->onEvaluate());
    cam->clearPinChangedFlags();
    EXPECT_FALSE(cam->onEvaluate());
}

TEST_F(CameraTest, SavingAgainTakesTheCurrentPoseAndCopiesTakeTheSavedPoseOver) {
    auto* cam = static_cast<PanoramicCameraNode*>(camera(NT_CAM_PANORAMIC));
    set3(cam, P_POSITION, {2, 3, 4});
    setB(cam, P_KEEP_UPRIGHT, true);
    cam->attributes().attribute(A_SAVE_INITIAL_STATE).setBool(true);
    cam->attributes().markDirty(true);
    cam->evaluate(false, true);
    expectVec(cam->initialPosition(), {2, 3, 4});
    EXPECT_TRUE(cam->initialKeepUpright());

    auto* other = static_cast<PanoramicCameraNode*>(add(NT_CAM_PANORAMIC));
    other->copyInternalState(*cam);
    expectVec(other->initialPosition(), {2, 3, 4});
    EXPECT_FALSE(other->initialKeepUpright());  // the flag is not part of the copied state
}

TEST_F(CameraTest, TheTwoPoseFlagsAreNeverSaved) {
    for (NodeType type : {NT_CAM_THINLENS, NT_CAM_PANORAMIC, NT_CAM_BAKING}) {
        Node* cam = add(type);
        EXPECT_FALSE(cam->isAttributeSaved(A_LOAD_INITIAL_STATE)) << type;
        EXPECT_FALSE(cam->isAttributeSaved(A_SAVE_INITIAL_STATE)) << type;
        EXPECT_TRUE(cam->isAttributeSaved(A_VALUE)) << type;
    }
}

// ---- clip depths

TEST_F(CameraTest, TheClipDepthNotEditedGivesWay) {
    struct Case {
        PinId first;
        float firstValue;
        PinId edited;
        float editedValue;
        float nearExpected, farExpected;
    };
    const Case cases[] = {
        {P_FAR_CLIP_DEPTH, 3, P_NEAR_CLIP_DEPTH, 5, 5, 5},  // near raised past far: far follows
        {P_NEAR_CLIP_DEPTH, 5, P_FAR_CLIP_DEPTH, 3, 3, 3},  // far lowered below near: near follows
        {P_NEAR_CLIP_DEPTH, 1, P_FAR_CLIP_DEPTH, 3, 1, 3},  // in order: untouched
    };
    for (const Case& c : cases) {
        Node* cam = camera(NT_CAM_THINLENS);
        setF(cam, c.first, c.firstValue);
        setF(cam, c.edited, c.editedValue);
        EXPECT_FLOAT_EQ(getF(cam, P_NEAR_CLIP_DEPTH), c.nearExpected);
        EXPECT_FLOAT_EQ(getF(cam, P_FAR_CLIP_DEPTH), c.farExpected);
    }
}

// ---- thin-lens consistency

class ThinLensTest : public CameraTest {
protected:
    Node* cam = nullptr;
    void SetUp() override {
        cam = camera(NT_CAM_THINLENS);
        set3(cam, P_POSITION, {0, 0, 10});
    }
};

TEST_F(ThinLensTest, FieldOfViewAndScaleOfViewFollowEachOther) {
    setF(cam, P_FOV, 90);
    EXPECT_NEAR(getF(cam, P_SCALE), 20, 1e-4);
    setF(cam, P_FOV, 40);
    setF(cam, P_SCALE, 20);
    EXPECT_NEAR(getF(cam, P_FOV), 90, 1e-4);
    set3(cam, P_POSITION, {0, 0, 5});  // moving keeps the angle and changes the view width
    EXPECT_NEAR(getF(cam, P_FOV), 90, 1e-4);
    EXPECT_NEAR(getF(cam, P_SCALE), 10, 1e-4);
}

TEST_F(ThinLensTest, FocalLengthFStopAndApertureFollowEachOther) {
    setF(cam, P_FOCAL_LENGTH, 50);
    EXPECT_NEAR(getF(cam, P_FOV), 2 * std::atan(0.36) * kDegrees, 1e-4);
    EXPECT_NEAR(getF(cam, P_SCALE), 2 * 0.36 * 10, 1e-4);
    EXPECT_NEAR(getF(cam, P_APERTURE), 50 * 0.05 / 2.8, 1e-5);
    setF(cam, P_FSTOP, 2);
    EXPECT_NEAR(getF(cam, P_APERTURE), 1.25, 1e-5);
    EXPECT_NEAR(getF(cam, P_FOCAL_LENGTH), 50, 1e-4);
}

TEST_F(ThinLensTest, ZeroApertureGivesTheLargestFStop) {
    setF(cam, P_APERTURE, 0);
    setF(cam, P_FOV, 60);
    EXPECT_FLOAT_EQ(getF(cam, P_FSTOP), 1000);
    EXPECT_NEAR(getF(cam, P_FOCAL_LENGTH), 36 / (2 * std::tan(30 / kDegrees)), 1e-3);
}

TEST_F(CameraTest, ACameraOnItsTargetUsesUnitDistance) {
    Node* cam = camera(NT_CAM_THINLENS);
    set3(cam, P_POSITION, {0, 0, 0});
    setF(cam, P_FOV, 90);
    EXPECT_NEAR(getF(cam, P_SCALE), 2, 1e-5);
}

// ---- panoramic constraints

TEST_F(CameraTest, KeepUprightLevelsTheCameraAndTheHistorySeesTheFlagAroundTheVectors) {
    Node* cam = camera(NT_CAM_PANORAMIC);
    set3(cam, P_POSITION, {0, 2, 0});
    set3(cam, P_TARGET, {1, 5, -3});
    set3(cam, P_UP, {0.1f, 1, 0});
    undoHistory.calls.clear();
    setB(cam, P_KEEP_UPRIGHT, true);

    expectVec(get3(cam, P_UP), {0, 1, 0});
    expectVec(get3(cam, P_TARGET), {1, 2, -3});
    EXPECT_TRUE(pin(cam, P_KEEP_UPRIGHT).getBool());
    Node* flag = valueNode(cam, P_KEEP_UPRIGHT);
    const std::vector<NodeItem*> expected{flag, valueNode(cam, P_UP), valueNode(cam, P_TARGET), flag};
    EXPECT_EQ(recordedValueItems(), expected);
}

TEST_F(CameraTest, KeepUprightOffCorrectsNothingAndASuspendedHistoryRecordsNothing) {
    Node* cam = camera(NT_CAM_PANORAMIC);
    set3(cam, P_UP, {0.1f, 1, 0});
    expectVec(get3(cam, P_UP), {0.1f, 1, 0});

    undoHistory.mode = UNDO_MODE_SUSPENDED;
    undoHistory.calls.clear();
    setB(cam, P_KEEP_UPRIGHT, true);
    expectVec(get3(cam, P_UP), {0, 1, 0});
    EXPECT_TRUE(pin(cam, P_KEEP_UPRIGHT).getBool());
    EXPECT_TRUE(recordedValueItems().empty());
}

TEST_F(CameraTest, CylindricalProjectionHalvesAFullVerticalAngleOnly) {
    for (float fovy : {180.0f, 179.0f}) {
        Node* cam = camera(NT_CAM_PANORAMIC);
        setF(cam, P_FOVY, fovy);
        pin(cam, P_CAMERA_MODE).setInt(1, 3, false);
        EXPECT_FLOAT_EQ(getF(cam, P_FOVY), fovy == 180.0f ? 90.0f : 179.0f);
    }
}

// ---- baking camera

TEST_F(CameraTest, BakingCameraReportsAChangeOnlyForItsGroupId) {
    Node* cam = camera(NT_CAM_BAKING);
    pin(cam, P_UV_SET).markChanged();
    EXPECT_FALSE(cam->onEvaluate());
    pin(cam, P_BAKING_GROUP_ID).markChanged();
    EXPECT_TRUE(cam->onEvaluate());
    cam->clearPinChangedFlags();
    EXPECT_FALSE(cam->onEvaluate());
}

// ---- conversions of old files

class CameraUpgradeTest : public CameraTest {
protected:
    // A node made in a scene of the given version, prepared by the test, then converted to the current version.
    template <typename Prepare>
    Node* convert(uint32_t version, NodeType type, Prepare prepare) {
        root.initVersion(version, false);
        Node* node = root.createNode(type, 0, "", false, true, {0, 0});
        prepare(node);
        root.convertAndEvaluate(false);
        return node;
    }
};

TEST_F(CameraUpgradeTest, ThinLensStereoSettingsOfOldFiles) {
    struct Case {
        uint32_t version;
        bool anaglyph;
        int storedMode;  // -1: no value node written
        int expectedOutput, expectedMode;
    };
    const Case cases[] = {
        {2000000, true, -1, 4, 1},   // old anaglyph switch: off-axis anaglyphic stereo
        {2220000, false, 0, 0, 1},   // stereo mode 0 of that version: disabled, off-axis
        {2220000, false, 2, 0, 2},   // a real stereo mode stays
        {2220001, false, 2, 0, 2},   // later files are left alone
    };
    for (const Case& c : cases) {
        Node* cam = convert(c.version, NT_CAM_THINLENS, [&](Node* node) {
            if (NodePin* stereo = node->pin(P_STEREO); stereo != nullptr && c.anaglyph)
                stereo->setBool(true, 0, false);
            if (c.storedMode >= 0)
                pin(node, P_STEREO_MODE).inputNode()->attributes().attribute(A_VALUE).setInt(c.storedMode);
        });
        EXPECT_EQ(pin(cam, P_STEREO_OUTPUT).getInt(), c.expectedOutput) << c.version;
        EXPECT_EQ(pin(cam, P_STEREO_MODE).getInt(), c.expectedMode) << c.version;
    }
}

TEST_F(CameraUpgradeTest, CameraImagerGammaOfVersion2050000DependsOnTheResponse) {
    for (int response : {99, 400}) {  // a film response, then LINEAR
        Node* imager = convert(2050000, NT_IMAGER_CAMERA, [&](Node* node) {
            pin(node, P_RESPONSE).setInt(response, 0, false);
            pin(node, P_GAMMA).setFloat(2.2f, 0, false);
        });
        EXPECT_NEAR(getF(imager, P_GAMMA), response == 400 ? 2.2f : 1.0f, 1e-6) << response;
        EXPECT_TRUE(pin(imager, P_GAMMA_BEFORE_RESPONSE).getBool());
    }
}

TEST_F(CameraUpgradeTest, CameraImagerExposureOfVersion2000000UsesGammaFStopAndIso) {
    Node* imager = convert(2000000, NT_IMAGER_CAMERA, [&](Node* node) {
        pin(node, P_GAMMA).setFloat(2, 0, false);
        pin(node, P_EXPOSURE).setFloat(1, 0, false);
        pin(node, P_FSTOP).setFloat(2, 0, false);
        pin(node, P_ISO).setFloat(100, 0, false);
    });
    const double afterGamma = std::pow(118.0 / 255.0, 1.0) * 1.0;
    EXPECT_NEAR(getF(imager, P_EXPOSURE), 100 * (afterGamma / 4) * 0.1 * 118 / 255, 1e-5);
}

}  // namespace
}  // namespace nodetypes_test
