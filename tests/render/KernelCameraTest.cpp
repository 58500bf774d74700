// The kernel camera record: defaults, the three camera types, stereo eyes, motion deltas and the
// resolution-dependent thin-lens stepping and panoramic angles.
#include <gtest/gtest.h>

#include <cmath>

#include "nodes/ModelTypes.h"
#include "render/kernel/KernelCamera.h"
#include "render/settings/CameraSettings.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// A thin-lens camera at the origin looking down -z with y up, 90 degrees field of view.
CameraSettingsData lookDownZ() {
    CameraSettingsData s;
    s.cameraType = NT_CAM_THINLENS;
    s.fov = 90.0f;
    s.pixelAspectRatio = 1.0f;
    s.focalDepth = 2.0f;
    s.position = {0, 0, 0};
    s.target = {0, 0, -1};
    s.up = {0, 1, 0};
    s.stereoMode = 1;
    return s;
}

float topEdge(const KernelCamera& c, int eye = 0) {
    // top-left pixel centre minus half a row step, along up (y here)
    const auto& p = c.device.thinLensStart[eye];
    return p.topLeft[1] - 0.5f * p.row[1];
}

TEST(KernelCamera, DefaultsMatchTheKernelContract) {
    KernelCamera c;
    EXPECT_EQ(c.device.type, 1);
    EXPECT_EQ(c.device.farClipDepth, 1e10f);
    EXPECT_EQ(c.device.frames[3].axis[2][2], 1.0f);
    EXPECT_EQ(c.device.leftFilter[2], 0.812f);
    EXPECT_EQ(c.device.rightFilter[2], 0.188f);
    EXPECT_EQ(c.device.constant68, 68.0f);
    EXPECT_EQ(c.device.constant72, 72.0f);
    EXPECT_EQ(c.orthographicScale, 1.0f);
    EXPECT_EQ(c.stereoMode, 1);
}

TEST(KernelCamera, AllZeroThinLensComputesRaysOnlyForANonZeroResolution) {
    CameraSettingsData s;
    s.cameraType = NT_CAM_THINLENS;
    KernelCamera c;
    c.fill(s);
    c.prepare(0, 0);
    EXPECT_EQ(c.device.filmSize[0], 0u);
    c.prepare(8, 4);
    EXPECT_EQ(c.device.filmSize[0], 8u);
    EXPECT_EQ(c.device.filmSize[1], 4u);
    for (float f : c.device.thinLensStart[0].topLeft) EXPECT_FALSE(std::isnan(f));
}

TEST(KernelCamera, SecondPrepareForTheSameSizeComputesNothingAndFillForcesIt) {
    KernelCamera c;
    c.fill(lookDownZ());
    c.prepare(4, 4);
    const float computed = c.device.thinLensStart[0].column[2];
    c.device.thinLensStart[0].column[2] = 123.0f;  // marker
    c.prepare(4, 4);
    EXPECT_EQ(c.device.thinLensStart[0].column[2], 123.0f);
    c.fill(lookDownZ());
    c.prepare(4, 4);
    EXPECT_EQ(c.device.thinLensStart[0].column[2], computed);
}

TEST(KernelCamera, ThinLensStepsSpanTheImageWindow) {
    KernelCamera c;
    c.fill(lookDownZ());
    c.prepare(4, 2);
    // tan(45 deg) = 1: columns step 2/4 along right (+x), rows step -(2 * 0.5)/2 along up
    const auto& p = c.device.thinLensStart[0];
    EXPECT_NEAR(p.column[0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.row[1], -0.5f, 1e-6f);
    EXPECT_NEAR(p.topLeft[0], -0.75f, 1e-6f);
    EXPECT_NEAR(p.topLeft[1], 0.25f, 1e-6f);
    EXPECT_NEAR(p.topLeft[2], -1.0f, 1e-6f);
}

TEST(KernelCamera, StereoOutputChangesTheAspectWidth) {
    struct Case {
        int32_t output;
        float top;  // v = t * H / Wa for W = H = 4
    } cases[] = {{STEREO_OUTPUT_DISABLED, 1.0f}, {STEREO_OUTPUT_SIDE_BY_SIDE, 2.0f}, {STEREO_OUTPUT_OVER_UNDER, 0.5f}};
    for (const Case& k : cases) {
        CameraSettingsData s = lookDownZ();
        s.stereoOutput = k.output;
        s.stereoMode = 2;
        KernelCamera c;
        c.fill(s);
        c.prepare(4, 4);
        EXPECT_NEAR(topEdge(c), k.top, 1e-6f) << k.output;
    }
}

TEST(KernelCamera, LensShiftUpDoublesTheTopEdge) {
    CameraSettingsData s = lookDownZ();
    s.lensShift = {0.0f, 0.5f};
    KernelCamera c;
    c.fill(s);
    c.prepare(4, 4);
    EXPECT_NEAR(topEdge(c), 2.0f, 1e-6f);
}

TEST(KernelCamera, StereoEyesAreOffsetAndOffAxisShiftsTheirWindowsOppositely) {
    for (int32_t mode : {1, 2}) {
        CameraSettingsData s = lookDownZ();
        s.stereoOutput = STEREO_OUTPUT_ANAGLYPHIC;
        s.stereoDistance = 0.2f;
        s.stereoMode = mode;
        KernelCamera c;
        c.fill(s);
        c.prepare(4, 4);
        EXPECT_NEAR(c.device.frames[0].position[0], -0.1f, 1e-6f);
        EXPECT_NEAR(c.device.frames[1].position[0], 0.1f, 1e-6f);
        const float left = c.device.thinLensStart[0].topLeft[0];
        const float right = c.device.thinLensStart[1].topLeft[0];
        const float unshifted = -0.75f;
        const float expected = mode == 1 ? 0.2f * 0.5f / 2.0f : 0.0f;
        EXPECT_NEAR(left - unshifted, expected, 1e-6f) << mode;
        EXPECT_NEAR(right - unshifted, -expected, 1e-6f) << mode;
        EXPECT_NEAR(c.eyeShift, 0.05f, 1e-6f);
    }
}

TEST(KernelCamera, MotionDeltasAreZeroWithoutAnEndPositionAndTheTranslationDifferenceWithOne) {
    CameraSettingsData s = lookDownZ();
    KernelCamera still;
    still.fill(s);
    for (const auto& eye : still.device.motionDelta)
        for (float f : eye) EXPECT_EQ(f, 0.0f);

    s.hasMotion = true;
    s.positionEnd = {1, 0, 0};
    s.targetEnd = {1, 0, -1};
    s.upEnd = {0, 1, 0};
    s.fovEnd = 53.130102f;  // tan(half) = 0.5
    KernelCamera moving;
    moving.fill(s);
    EXPECT_EQ(moving.device.motion, 1);
    // Same orientation, moved by +x (the right axis): only the translation of the "right" row changes, by -1.
    const float* d = moving.device.motionDelta[0];
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(d[i], i == 11 ? -1.0f : 0.0f, 1e-6f) << i;
    moving.prepare(4, 4);
    EXPECT_NEAR(moving.device.endOrMode.thinLensEnd[0].column[0], 0.25f, 1e-6f);
}

TEST(KernelCamera, PanoramicModesStoreTheirAnglesAndCubeMapsSwapTheAxes) {
    CameraSettingsData s = lookDownZ();
    s.cameraType = NT_CAM_PANORAMIC;
    s.fov = 360.0f;
    s.fovY = 180.0f;
    s.pixelAspectRatio = 2.0f;  // ignored by panoramic cameras
    KernelCamera sphere;
    sphere.fill(s);
    sphere.prepare(8, 4);
    EXPECT_TRUE(sphere.isPanoramic());
    EXPECT_NEAR(sphere.device.panoramic[0], 3.0f * 3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(sphere.device.panoramic[1], 0.0f, 1e-5f);
    EXPECT_NEAR(sphere.device.panoramic[2], 2.0f * 3.14159265f / 8.0f, 1e-5f);
    EXPECT_NEAR(sphere.device.frames[0].axis[1][1], 1.0f, 1e-6f);

    s.cameraMode = 1;
    s.fovY = 90.0f;
    KernelCamera cylinder;
    cylinder.fill(s);
    cylinder.prepare(8, 4);
    EXPECT_NEAR(cylinder.device.panoramic[4], 1.0f, 1e-6f);
    EXPECT_NEAR(cylinder.device.panoramic[5], -0.5f, 1e-6f);

    s.cameraMode = 3;
    KernelCamera cube;
    cube.fill(s);
    EXPECT_NEAR(cube.device.frames[0].axis[0][0], 1.0f, 1e-6f);   // right
    EXPECT_NEAR(cube.device.frames[0].axis[2][2], 1.0f, 1e-6f);   // backward = +z
}

TEST(KernelCamera, BakingCameraStoresItsFlagsAndFixedClipDepths) {
    CameraSettingsData s = lookDownZ();
    s.cameraType = NT_CAM_BAKING;
    s.nearClipDepth = 5.0f;
    s.bakeOutwards = true;
    s.bakingUvBoxMin = {0.25f, 0.5f};
    s.bakingUvBoxSize = {2.0f, 3.0f};
    s.noBakingPadding = true;
    KernelCamera c;
    c.fill(s);
    EXPECT_TRUE(c.isBaking());
    EXPECT_EQ(c.device.nearClipDepth, 0.0f);
    EXPECT_EQ(c.device.farClipDepth, 1e10f);
    const uint8_t* bytes = c.deviceBytes();
    EXPECT_EQ(bytes[400], 0);
    EXPECT_EQ(bytes[402], 1);
    EXPECT_EQ(bytes[536], 1);
    EXPECT_EQ(c.device.endOrMode.baking.uvBoxSize[1], 3.0f);
}

TEST(KernelCamera, UnknownTypeLogsAndKeepsTheThinLensDefaults) {
    CameraSettingsData s = lookDownZ();
    s.cameraType = NT_CAM_THINLENS + 1000;
    testsupport::LogCapture log;
    KernelCamera c;
    c.fill(s);
    EXPECT_EQ(log.count("Invalid camera node type"), 1);
    EXPECT_EQ(c.device.type, 1);
}

}  // namespace
