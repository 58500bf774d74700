// The camera navigators against a fake render target: orbit with its pole clamp, pan, zoom, turn, move, the view
// and look presets, the up-vector fallback and the degenerate cases that must leave the camera alone.
#include "nodetypes/cameras/CameraNavigator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CameraFixture.h"
#include "testsupport/FakeRenderTargetView.h"
#include "testsupport/LogCapture.h"

namespace nodetypes_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The camera starts at (0, 0, 10), aimed at the origin with y up. The distance of 10 is the basis
// of most expected numbers below.
class NavigatorTest : public CameraTest {
protected:
    testsupport::FakeRenderTargetView target;
    Node* thinLens = nullptr;

    void SetUp() override {
        thinLens = camera(NT_CAM_THINLENS);
        place(thinLens, {0, 0, 10}, {0, 0, 0}, {0, 1, 0});
        // The render target needs a node, because a view preset does nothing when there is none.
        target.node = add(NT_RENDERTARGET);
    }
    static void place(Node* cam, Vec3<float> position, Vec3<float> aim, Vec3<float> up) {
        set3(cam, P_POSITION, position);
        set3(cam, P_TARGET, aim);
        set3(cam, P_UP, up);
    }
    // Makes a new navigator from the camera's current pins, so a test that changes pins first must
    // call this afterwards.
    static RefPtr<CameraNavigator> navigator(Node* cam) { return CameraNavigator::create(cam); }
};

TEST_F(NavigatorTest, CreateServesThinLensAndPanoramicCamerasOnly) {
    const RefPtr<CameraNavigator> thin = navigator(thinLens);
    ASSERT_TRUE(thin);
    EXPECT_NE(dynamic_cast<ThinLensCameraNavigator*>(thin.get()), nullptr);
    // The caller's pointer is the only reference, so the navigator goes away with it.
    EXPECT_EQ(thin->refCount(), 1);
    EXPECT_NE(dynamic_cast<PanoramicCameraNavigator*>(navigator(camera(NT_CAM_PANORAMIC)).get()), nullptr);
    EXPECT_FALSE(navigator(camera(NT_CAM_BAKING)));
    EXPECT_FALSE(navigator(nullptr));
}

TEST_F(NavigatorTest, UpVectorIsMadePerpendicularAndFallsBackToAnAxis) {
    // The view runs along z, so the z part of (0, 1, 1) is removed and the rest is scaled to
    // length one.
    place(thinLens, {0, 0, 10}, {0, 0, 0}, {0, 1, 1});
    expectVec(navigator(thinLens)->upVector(), {0, 1, 0});
    // Nothing perpendicular is left of the up vector here, so the z axis has to stand in for it.
    place(thinLens, {0, 10, 0}, {0, 0, 0}, {0, 1, 0});  // looking straight down the up vector
    expectVec(navigator(thinLens)->upVector(), {0, 0, 1});
}

// A quarter turn about y carries (0, 0, 10) to (10, 0, 0), still 10 away from the target.
TEST_F(NavigatorTest, OrbitYawTurnsAboutTheUpPinAndLeavesTargetAndUp) {
    navigator(thinLens)->orbit(kPi / 2, 0);
    expectVec(get3(thinLens, P_POSITION), {10, 0, 0}, 2e-6f);
    expectVec(get3(thinLens, P_TARGET), {0, 0, 0});
    expectVec(get3(thinLens, P_UP), {0, 1, 0});
}

TEST_F(NavigatorTest, OrbitPitchStopsShortOfThePole) {
    const RefPtr<CameraNavigator> nav = navigator(thinLens);
    nav->orbit(0, -kPi / 2);
    // The pitch ends where the cosine of the elevation is 0.001, so the camera stops at about y =
    // 9.999995 and z = 0.01 instead of reaching the pole.
    const Vec3<float> nearPole{0, 10 * std::sin(std::acos(0.001f)), 10 * 0.001f};
    expectVec(get3(thinLens, P_POSITION), nearPole, 2e-6f);
    EXPECT_NEAR(nav->upVector().y, 0.001f, 1e-6);

    // Pushing further must not move the camera, neither with the angles this navigator already has
    // nor with those a new one works out from the pins. A z above 0 shows that the pole was not
    // crossed.
    nav->orbit(0, -0.3f);  // the same navigator
    expectVec(get3(thinLens, P_POSITION), nearPole, 2e-5f);
    navigator(thinLens)->orbit(0, -0.3f);  // a new one
    EXPECT_GT(get3(thinLens, P_POSITION).z, 0.0f);
    EXPECT_LE(get3(thinLens, P_POSITION).y, 10.0f);

    // The limit must not trap the camera: half a radian back gives a z of about 4.8.
    navigator(thinLens)->orbit(0, 0.5f);  // back down
    EXPECT_GT(get3(thinLens, P_POSITION).z, 1.0f);
}

// With a 90 degree field of view at distance 10, an input of 0.1 shifts by 2.8. Position and
// target move by the same amount, which keeps the view direction and the distance.
TEST_F(NavigatorTest, PanScalesWithTheFieldOfViewAndTheDistance) {
    setF(thinLens, P_FOV, 90);
    navigator(thinLens)->pan(0.1f, 0);
    expectVec(get3(thinLens, P_POSITION), {2.8f, 0, 10}, 2e-6f);
    expectVec(get3(thinLens, P_TARGET), {2.8f, 0, 0}, 2e-6f);
}

TEST_F(NavigatorTest, ZoomMultipliesTheDistanceAndTheOrthographicScale) {
    navigator(thinLens)->zoom(0);
    expectVec(get3(thinLens, P_POSITION), {0, 0, 10});

    setF(thinLens, P_FOV, 90);
    setB(thinLens, P_ORTHOGRAPHIC, true);
    // Switching to orthographic derives the scale from angle and distance: 2 * 10 * tan(45
    // degrees) = 20.
    ASSERT_NEAR(getF(thinLens, P_SCALE), 20, 1e-4);
    // The factor is the exponential of the input: 0 leaves the distance alone, and log(2) doubles
    // both distance and scale. At distance 20 a scale of 40 again means 90 degrees.
    navigator(thinLens)->zoom(std::log(2.0f));
    expectVec(get3(thinLens, P_POSITION), {0, 0, 20}, 2e-6f);
    EXPECT_NEAR(getF(thinLens, P_SCALE), 40, 1e-4);
    EXPECT_NEAR(getF(thinLens, P_FOV), 90, 1e-4);  // scale and angle stay consistent
}

// The undo history shows which value nodes were written. A turn without roll may record the target
// only, so that it adds no needless change of the up pin.
TEST_F(NavigatorTest, TurnWritesTheUpPinOnlyWhenRolling) {
    undoHistory.calls.clear();
    navigator(thinLens)->turn(true, 0, kPi / 2, 0);
    expectVec(get3(thinLens, P_POSITION), {0, 0, 10});
    expectVec(get3(thinLens, P_TARGET), {-10, 0, 10}, 2e-6f);
    EXPECT_EQ(recordedValueItems(), std::vector<NodeItem*>{valueNode(thinLens, P_TARGET)});

    // The calls pile up, so the list is emptied before the second turn is measured.
    undoHistory.calls.clear();
    navigator(thinLens)->turn(false, 0, 0, kPi / 2);
    const std::vector<NodeItem*> both{valueNode(thinLens, P_TARGET), valueNode(thinLens, P_UP)};
    EXPECT_EQ(recordedValueItems(), both);
    EXPECT_NEAR(std::fabs(get3(thinLens, P_UP).y), 0, 1e-6);
}

// The inputs are fractions of the distance to the target: 0.5 of 10 moves 5 forward, then 0.1 and
// 0.2 move 1 sideways and 2 up. The distance stays 10 because both points move.
TEST_F(NavigatorTest, MoveShiftsPositionAndTargetTogether) {
    navigator(thinLens)->move(0, 0, 0.5f);
    expectVec(get3(thinLens, P_POSITION), {0, 0, 5});
    expectVec(get3(thinLens, P_TARGET), {0, 0, -5});
    navigator(thinLens)->move(0.1f, 0.2f, 0);
    expectVec(get3(thinLens, P_POSITION), {1, 2, 5}, 2e-6f);
    expectVec(get3(thinLens, P_TARGET), {1, 2, -5}, 2e-6f);
}

TEST_F(NavigatorTest, LookPresetsAimAlongAnAxisAtTheSameDistance) {
    struct Case {
        unsigned preset;
        Vec3<float> target, up;
    };
    // The distance is 5, so preset 0 aims at y = 2 - 5 = -3 and preset 4 at x = 1 + 5 = 6. The two
    // vertical views take their up vector along z, since y would be parallel to the view.
    const Case cases[] = {{0, {1, -3, 3}, {0, 0, -1}}, {1, {1, 7, 3}, {0, 0, 1}}, {4, {6, 2, 3}, {0, 1, 0}},
                          {5, {-4, 2, 3}, {0, 1, 0}}};
    for (const Case& c : cases) {
        // Each preset changes target and up, so the camera is put back before the next case.
        place(thinLens, {1, 2, 3}, {1, 2, -2}, {0, 1, 0});
        navigator(thinLens)->setLookPreset(c.preset);
        expectVec(get3(thinLens, P_TARGET), c.target);
        expectVec(get3(thinLens, P_UP), c.up);
        expectVec(get3(thinLens, P_POSITION), {1, 2, 3});
    }
}

// The expected pose follows from the default bounds of the fake render target, which are centred
// on the origin.
TEST_F(NavigatorTest, ThinLensViewPresetFramesTheBounds) {
    setF(thinLens, P_FOV, 90);
    setB(thinLens, P_ORTHOGRAPHIC, true);
    navigator(thinLens)->setViewPreset(3, target);
    expectVec(get3(thinLens, P_TARGET), {0, 0, 0});
    expectVec(get3(thinLens, P_POSITION), {0, 0, 2}, 2e-6f);
    expectVec(get3(thinLens, P_UP), {0, 1, 0});
    EXPECT_NEAR(getF(thinLens, P_SCALE), 2, 1e-5);

    navigator(thinLens)->setViewPreset(1, target);  // from below: up points along +z
    expectVec(get3(thinLens, P_UP), {0, 0, 1});
    EXPECT_LT(get3(thinLens, P_POSITION).y, -1.0f);
}

// Unlike the thin lens, this camera is placed at the centre and looks outwards, here straight up.
// That needs an up vector along z, which keep-upright would not allow, so the preset turns it off.
TEST_F(NavigatorTest, PanoramicViewPresetLooksFromTheCentreAndDropsKeepUpright) {
    Node* pano = camera(NT_CAM_PANORAMIC);
    setB(pano, P_KEEP_UPRIGHT, true);
    navigator(pano)->setViewPreset(1, target);
    expectVec(get3(pano, P_POSITION), {0, 0, 0});
    expectVec(get3(pano, P_TARGET), {0, 1, 0});
    expectVec(get3(pano, P_UP), {0, 0, 1});
    EXPECT_FALSE(pin(pano, P_KEEP_UPRIGHT).getBool());
}

TEST_F(NavigatorTest, PanoramicOrbitKeepsOnlyTheYawWhileUpright) {
    Node* pano = camera(NT_CAM_PANORAMIC);
    place(pano, {0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    setB(pano, P_KEEP_UPRIGHT, true);
    // The pitch of 0.7 must have no effect while upright, so the result is that of the yaw alone.
    navigator(pano)->orbit(kPi / 2, 0.7f);
    expectVec(get3(pano, P_POSITION), {10, 0, 0}, 2e-6f);
}

TEST_F(NavigatorTest, InvalidPresetsLogAndChangeNothing) {
    Node* pano = camera(NT_CAM_PANORAMIC);
    testsupport::LogCapture log;
    // One past the valid thin lens presets; each refusal must name the number it was given.
    navigator(thinLens)->setViewPreset(6, target);
    navigator(pano)->setViewPreset(7, target);
    navigator(thinLens)->setLookPreset(8);
    EXPECT_TRUE(log.contains("Invalid camera preset: 6"));
    EXPECT_TRUE(log.contains("Invalid camera view preset: 7"));
    EXPECT_TRUE(log.contains("Invalid camera look preset: 8"));
    expectVec(get3(thinLens, P_POSITION), {0, 0, 10});
    expectVec(get3(thinLens, P_TARGET), {0, 0, 0});
}

TEST_F(NavigatorTest, DegenerateCamerasAndBoundsAreLeftAlone) {
    const float nan = std::nanf("");
    // The first three values are one corner and the last three the opposite one. The rows are an
    // inverted box, a box with a value that is not a number, and a single point; none has a size
    // that could be framed.
    const float emptyBounds[][6] = {{1, 1, 1, -1, -1, -1}, {nan, 0, 0, 1, 1, 1}, {2, 2, 2, 2, 2, 2}};
    for (const auto& bounds : emptyBounds) {
        std::copy(bounds, bounds + 6, target.bounds);
        navigator(thinLens)->setViewPreset(0, target);
        expectVec(get3(thinLens, P_POSITION), {0, 0, 10});
    }
    target.node = nullptr;  // nothing rendered: nothing to frame
    // Replaces only the first corner. The second still holds 2, 2, 2 from the last round, so the
    // box is valid and only the missing node can stop the preset.
    std::copy(emptyBounds[0], emptyBounds[0] + 3, target.bounds);
    navigator(thinLens)->setViewPreset(0, target);
    expectVec(get3(thinLens, P_POSITION), {0, 0, 10});

    // Position and target coincide, so the direction has length zero and normalising it would
    // spread values that are not numbers into the pins. Each operation has to stop before writing.
    place(thinLens, {1, 1, 1}, {1, 1, 1}, {0, 1, 0});  // on its target: no view direction
    const RefPtr<CameraNavigator> nav = navigator(thinLens);
    nav->orbit(0.5f, 0.5f);
    nav->pan(0.3f, 0.3f);
    nav->turn(true, 0.1f, 0.2f, 0.3f);
    nav->move(0.1f, 0.1f, 0.1f);
    nav->setLookPreset(2);
    for (PinId id : {P_POSITION, P_TARGET, P_UP}) {
        const Vec3<float> v = get3(thinLens, id);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    expectVec(get3(thinLens, P_POSITION), {1, 1, 1});
    expectVec(get3(thinLens, P_TARGET), {1, 1, 1});
}

}  // namespace
}  // namespace nodetypes_test
