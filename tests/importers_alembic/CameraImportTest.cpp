// The camera import: camera.abc's two cameras as thin-lens cameras with their output linkers, the lens and
// view values and their animations, the extra camera inputs and their reuse, and the refusals (another
// time sampling, no camera, no samples), the ancestor walk and the length scale.
#include "ImportTestSupport.h"
#include "SceneImportSupport.h"
#include "importers/alembic/AlembicCameraImport.h"
#include "nodes/AttributeAnimator.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;
using testsupport::LogCapture;

// Absolute, and matched to the expected values below, which are mostly rounded to three decimals.
constexpr float kTolerance = 1e-3f;
// The tests look for this exact text in the log, so it has to change together with the importer's
// message.
constexpr const char* kOtherSampling =
    "Camera data has different time sampling for transforms and camera data. Veltra doesn't support this.";

// The animator of the value node behind the camera's pin; null when the pin holds a plain value.
const RegularAnimator* animatorOf(const Node* camera, PinId id) {
    const Node* value = camera->pin(id)->inputNode();
    if (value == nullptr) return nullptr;
    // The cast gives null both for a value without an animator and for one with another kind of
    // animator.
    return dynamic_cast<const RegularAnimator*>(value->attributes().attribute(A_VALUE).animator().get());
}

template <typename T>
std::vector<T> animatedValues(const RegularAnimator* animator) {
    // A null animator or one with values of another type gives an empty vector, so the size checks
    // in the tests fail instead of the test crashing.
    std::vector<T> values;
    const auto* array = animator != nullptr ? dynamic_cast<const ConstRefArray<T>*>(animator->values().get()) : nullptr;
    if (array != nullptr) values.assign(array->begin(), array->end());
    return values;
}

void expectNear(Vec3<float> a, Vec3<float> b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, kTolerance) << what;
    EXPECT_NEAR(a.y, b.y, kTolerance) << what;
    EXPECT_NEAR(a.z, b.z, kTolerance) << what;
}

// Sets the two values that the tests follow and leaves the others at their defaults. The focus
// distance shows up again as the distance from position to target: lens(50, 4) puts the target 4
// in front of the camera.
abc::CameraSample lens(double focalLength, double focusDistance) {
    abc::CameraSample sample;
    sample.set(abc::CameraSample::kFocalLength, focalLength);
    sample.set(abc::CameraSample::kFocusDistance, focusDistance);
    return sample;
}

using AlembicCameraImport = SceneImportTest;

TEST_F(AlembicCameraImport, CamerasBecomeThinLensCamerasWithOutputLinkers) {
    ASSERT_TRUE(importFixture("camera.abc"));
    Node* render = node(NT_CAM_THINLENS, "render_cam");
    Node* still = node(NT_CAM_THINLENS, "still_cam");
    ASSERT_TRUE(render != nullptr && still != nullptr);
    // The outputs in walk order; a camera adds nothing to its parent, so there is no "Geometry".
    ASSERT_EQ(names(graph->outputLinkers()), (std::vector<std::string>{"render_cam", "still_cam"}));
    EXPECT_EQ(graph->outputLinkers()[0]->type(), NT_OUT_CAMERA);
    EXPECT_EQ(source(graph->outputLinkers()[0], P_INPUT), render);
    EXPECT_EQ(source(graph->outputLinkers()[1], P_INPUT), still);
    // Outputs stand in a row 100 apart, so the second one is at x = 100.
    EXPECT_EQ(graph->outputLinkers()[1]->position(), (Vec2<float>{100, 150}));
    EXPECT_TRUE(nodes(NT_GEO_SCATTER).empty());

    // render_cam animates on its 24 fps sampling.
    const RegularAnimator* fov = animatorOf(render, P_FOV);
    ASSERT_NE(fov, nullptr);
    const std::vector<float> fovs = animatedValues<float>(fov);
    ASSERT_EQ(fovs.size(), 24u);
    EXPECT_NEAR(fovs.front(), 54.432f, kTolerance);
    EXPECT_NEAR(fovs.back(), 16.071f, kTolerance);
    // The pattern holds the time of the first sample and the period the step to the next. This
    // sampling begins at 1/24 s and not at zero, and the end time is that of the last of the 24
    // samples, index 23.
    EXPECT_EQ(fov->pattern(), std::vector<float>{float(1.0 / 24.0)});
    EXPECT_FLOAT_EQ(fov->period(), float(1.0 / 24.0));
    EXPECT_FLOAT_EQ(fov->endTime(), fov->sampleTime(23));
    const std::vector<Vec3<float>> positions = animatedValues<Vec3<float>>(animatorOf(render, P_POSITION));
    ASSERT_EQ(positions.size(), 24u);
    // With the position at z = 10 and a focus distance of 6 the target comes to z = 4, while x and
    // y stay as they are because the camera looks straight along -z.
    expectNear(positions.front(), {0, 1.5f, 10}, "first position");
    // The target lies the last sample's focus distance (6) along -z.
    expectNear(animatedValues<Vec3<float>>(animatorOf(render, P_TARGET)).front(), {0, 1.5f, 4}, "first target");
    const std::vector<Vec2<float>> shifts = animatedValues<Vec2<float>>(animatorOf(render, P_LENS_SHIFT));
    ASSERT_EQ(shifts.size(), 24u);
    // Each axis has its own divisor: 0.5 / 2.4 is about 0.208 across and -0.25 / 1.6 about -0.156
    // upwards. Using one divisor for both would fail one of the two checks.
    EXPECT_NEAR(shifts.back().x, 0.5f / 2.4f, kTolerance);
    EXPECT_NEAR(shifts.back().y, -0.25f / 1.6f, kTolerance);

    // still_cam has one sample and sits below the top object.
    EXPECT_EQ(animatorOf(still, P_FOV), nullptr);
    EXPECT_NEAR(still->pin(P_FOV)->getFloat(), 39.598f, kTolerance);
    EXPECT_NEAR(still->pin(P_APERTURE)->getFloat(), 0.893f, kTolerance);
    EXPECT_NEAR(still->pin(P_FOCAL_DEPTH)->getFloat(), 3.0f, kTolerance);
    expectNear(still->pin(P_POSITION)->getFloat3(), {0, 0, 0}, "position");
    // The target agrees with the focal depth of 3 checked above: it lies that far along -z from
    // the origin.
    expectNear(still->pin(P_TARGET)->getFloat3(), {0, 0, -3}, "target");
    expectNear(still->pin(P_UP)->getFloat3(), {0, 1, 0}, "up");
    for (const Node* camera : {render, still}) {
        // The focus distance comes from the file, so both cameras must have autofocus switched
        // off.
        EXPECT_FALSE(camera->pin(P_AUTOFOCUS)->getBool()) << camera->name();
        EXPECT_TRUE(camera->attributes().attribute(A_SAVE_INITIAL_STATE).getBool()) << camera->name();
    }
}

TEST_F(AlembicCameraImport, ExtraCameraInputsAreLinkersNamedAfterTheCameraAndReusedOnReImport) {
    // Has to be set before the import, which reads it while building the cameras.
    setBool(A_ABCIMP_EXTRA_CAMERA_INPUTS, true);
    ASSERT_TRUE(importFixture("camera.abc"));
    const std::vector<std::pair<std::string, NodeType>> expected = {{"render_cam-Orthographic", NT_IN_BOOL},
                                                                    {"render_cam-Aperture edge", NT_IN_FLOAT},
                                                                    {"render_cam-Autofocus", NT_IN_BOOL},
                                                                    {"render_cam-Distortion", NT_IN_FLOAT}};
    const std::vector<Node*> inputs = graph->inputLinkers();
    // Four inputs for each of the two cameras, grouped by camera in walk order, so index 4 is the
    // first one of still_cam.
    ASSERT_EQ(inputs.size(), 8u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(inputs[i]->name(), expected[i].first);
        EXPECT_EQ(inputs[i]->type(), expected[i].second) << expected[i].first;
        EXPECT_EQ(inputs[i]->position(), (Vec2<float>{100.0f * float(i), -150}));
    }
    EXPECT_EQ(inputs[4]->name(), "still_cam-Orthographic");
    Node* render = node(NT_CAM_THINLENS, "render_cam");
    EXPECT_EQ(source(render, P_ORTHOGRAPHIC), inputs[0]);
    EXPECT_EQ(source(render, P_DISTORTION), inputs[3]);
    // The id is kept rather than the pointer, because the re-import below replaces the camera node
    // and the old pointer must not be used afterwards.
    const uint32_t firstCamera = render->id();

    // Changing an import setting makes the next evaluation import again.
    setInt(A_SUBD_LEVEL, 1);
    ASSERT_TRUE(graph->onEvaluate());
    // Compares node pointers, so the linkers must be the very same nodes in the same order, and
    // not new ones with equal names.
    EXPECT_EQ(graph->inputLinkers(), inputs);
    // The camera is looked up again by name. Its new id shows that it was rebuilt, and the
    // autofocus pin shows that the new node was connected to the old linker.
    render = node(NT_CAM_THINLENS, "render_cam");
    ASSERT_NE(render, nullptr);
    EXPECT_NE(render->id(), firstCamera);
    EXPECT_EQ(source(render, P_AUTOFOCUS), inputs[2]);
}

TEST_F(AlembicCameraImport, ACameraUnderATransformOfAnotherSamplingIsRefused) {
    LogCapture log;
    const std::string path = writeBuilt("other.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        // Both samplings are uniform and both objects have two samples; only the rates differ, 24
        // against 30 per second. That alone is enough for the refusal.
        const uint32_t frames = b.uniformSampling(24.0);
        const uint32_t other = b.uniformSampling(30.0);
        const auto xf = b.transform(top, "xf", {translation(0, 0, 0), translation(1, 0, 0)}, frames);
        b.camera(xf.object, "cam", {lens(35, 5), lens(50, 5)}, other);
    });
    // The import as a whole succeeds; only the camera is left out, together with its output
    // linker.
    ASSERT_TRUE(importPath(path));
    EXPECT_TRUE(nodes(NT_CAM_THINLENS).empty());
    EXPECT_TRUE(graph->outputLinkers().empty());
    // Counted before the direct load below, so the count belongs to the import alone.
    EXPECT_EQ(log.count(kOtherSampling), 1);

    const auto archive = makeRef<AlembicArchive>(importtest::plainName(path));
    Node* camera = add(NT_CAM_THINLENS, "direct");
    // Loading the camera directly shows the status code behind the refusal, which the import only
    // logs.
    EXPECT_EQ(loadAlembicCamera(archive->findObject("/xf/cam"), *camera, 1.0f), kAlembicUnsupportedSampling);
}

TEST_F(AlembicCameraImport, AConstantCameraTakesTheSamplingOfItsAnimatedAncestor) {
    ASSERT_TRUE(importBuilt("constant.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        const uint32_t sampling = b.uniformSampling(2.0);
        const auto xf = b.transform(top, "xf", {translation(0, 0, 0), translation(1, 0, 0), translation(2, 0, 0)},
                                    sampling);
        // The camera names no sampling and has one sample, so only the transform gives the times:
        // two samples a second, hence a period of 0.5 starting at 0.
        b.camera(xf.object, "cam", {lens(50, 4)});
    }));
    Node* camera = node(NT_CAM_THINLENS, "cam");
    ASSERT_NE(camera, nullptr);
    // The lens values are constant and stay plain, while position and target are animated by the
    // ancestor.
    EXPECT_EQ(animatorOf(camera, P_FOV), nullptr);
    const RegularAnimator* position = animatorOf(camera, P_POSITION);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->pattern(), std::vector<float>{0.0f});
    EXPECT_FLOAT_EQ(position->period(), 0.5f);
    const std::vector<Vec3<float>> positions = animatedValues<Vec3<float>>(position);
    ASSERT_EQ(positions.size(), 3u);
    expectNear(positions[2], {2, 0, 0}, "last position");
    // At sample 1 the camera is at (1, 0, 0), and the focus distance of 4 puts the target at (1,
    // 0, -4).
    expectNear(animatedValues<Vec3<float>>(animatorOf(camera, P_TARGET))[1], {1, 0, -4}, "target");
}

TEST_F(AlembicCameraImport, AnAncestorThatDoesNotInheritEndsTheWorldMatrix) {
    ASSERT_TRUE(importBuilt("inherit.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        const auto outer = b.transform(top, "outer", {translation(10, 0, 0)});
        // The last argument switches inheritance off for this transform, so the walk upwards takes
        // in its own matrix and then stops.
        const auto inner = b.transform(outer.object, "inner", {translation(0, 2, 0, false)});
        // An inheriting transform between the camera and "inner" shows that the walk passes
        // through it and doesn't end at the first parent.
        const auto identity = b.transform(inner.object, "identity", {abc::XformSample()});
        b.camera(identity.object, "cam", {lens(50, 1)});
    }));
    Node* camera = node(NT_CAM_THINLENS, "cam");
    ASSERT_NE(camera, nullptr);
    // "inner" contributes y = 2. The x = 10 of "outer" must not appear, since the chain was cut
    // below it.
    expectNear(camera->pin(P_POSITION)->getFloat3(), {0, 2, 0}, "position");
    expectNear(camera->pin(P_TARGET)->getFloat3(), {0, 2, -1}, "target");
}

TEST_F(AlembicCameraImport, LoadingRefusesWhatIsNoCameraAndScalesLengths) {
    const auto archive = makeRef<AlembicArchive>(importtest::fixtureName("camera.abc"));
    ASSERT_TRUE(archive->isOpen());
    // One node serves all three loads, and the values are checked only after the one that
    // succeeds.
    Node* camera = add(NT_CAM_THINLENS, "direct");
    {
        LogCapture log;
        EXPECT_EQ(loadAlembicCamera(archive->findObject("/camera_xf"), *camera, 1.0f), kAlembicWrongSchema);
        // The whole log is compared, so the refusal must write this one line and no other.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Bad Alembic camera object path"});
    }
    // The factor applies to lengths only. The focal depth goes from 3 to 1.5 and the target moves
    // with it to z = -1.5, while the field of view is an angle and keeps its 39.598.
    ASSERT_EQ(loadAlembicCamera(archive->findObject("/still_cam"), *camera, 0.5f), kAlembicOk);
    EXPECT_NEAR(camera->pin(P_FOCAL_DEPTH)->getFloat(), 1.5f, kTolerance);
    EXPECT_NEAR(camera->pin(P_NEAR_CLIP_DEPTH)->getFloat(), 0.05f, kTolerance);
    EXPECT_NEAR(camera->pin(P_FOV)->getFloat(), 39.598f, kTolerance);
    expectNear(camera->pin(P_TARGET)->getFloat3(), {0, 0, -1.5f}, "target");

    const std::string path = writeBuilt("nosamples.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        b.camera(top, "empty", {});
    });
    const auto empty = makeRef<AlembicArchive>(importtest::plainName(path));
    // The object does have the camera schema, so it passes the check that "/camera_xf" failed, and
    // gets a status of its own.
    EXPECT_EQ(loadAlembicCamera(empty->findObject("/empty"), *camera, 1.0f), kAlembicNoSamples);
}

}  // namespace
