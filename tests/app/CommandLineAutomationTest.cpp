// The command-line automation without rendering: camera, up vector, lens, samples and film overrides, the
// search for the nodes to render, and the refusals that end with 100.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ServiceDoubles.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/CommandLineAutomation.h"
#include "app/CommandLineOptions.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/FakeRenderDeviceManager.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

// Runs the automation inside the test process on a real project manager. automate() parses a
// command line and applies it, and the small accessors then read the result from the preview
// render target. Their pointers must be fetched again after each automate(), since each run starts
// a new project.
class CommandLineAutomationTest : public ::testing::Test {
protected:
    ChangeManager changes;
    ApplicationUndoHistory history;
    ApplicationProjectManager manager;
    // Declared after the objects it publishes, so it is destroyed first and the services are
    // withdrawn while those objects still exist.
    testdoubles::ScopedServices services{&changes, &manager, nullptr, &history};
    int previousMode = messageMode();
    // A member and not a local of automate(), because the project manager keeps a pointer to the
    // options after the run. emplace() gives each run freshly constructed options in the same
    // storage.
    std::optional<CommandLineOptions> options;

    // Mode 1 sends the refusal messages to the log, where LogCapture finds them, and opens no
    // window.
    void SetUp() override { setMessageMode(1); }
    void TearDown() override { setMessageMode(previousMode); }

    int automate(std::vector<std::string> arguments) {
        // The parser expects the program name in front, as in argv.
        arguments.insert(arguments.begin(), "veltra");
        options.emplace();
        std::string message;
        // The options must parse, so a status of 100 from this function comes from the automation
        // itself and not from a malformed command line.
        EXPECT_TRUE(options->parse(arguments, message)) << message;
        return runCommandLineAutomation(manager, *options, true);
    }
    Node& renderTarget() { return *manager.currentProject()->previewRenderTarget(); }
    Node* camera() { return renderTarget().pin(P_CAMERA)->inputNode(); }
    Node* kernel() { return renderTarget().pin(P_KERNEL)->inputNode(); }
};

}  // namespace

TEST_F(CommandLineAutomationTest, DisabledDoesNothing) {
    options.emplace();
    Project* before = manager.currentProject();
    // The last argument switches the automation off: the current project stays the same object and
    // the status is 0. The options are still handed to the manager, as the last check shows.
    EXPECT_EQ(runCommandLineAutomation(manager, *options, false), 0);
    EXPECT_EQ(manager.currentProject(), before);
    EXPECT_EQ(manager.commandLineOptions(), &*options);
}

TEST_F(CommandLineAutomationTest, OnePositionComponentMovesOnlyThatComponent) {
    // A run without options gives the default camera to compare with.
    ASSERT_EQ(automate({}), 0);
    ASSERT_NE(camera(), nullptr);
    // Copied by value, since the next run replaces the project that this camera belongs to.
    const Vec3<float> before = camera()->pin(P_POSITION)->getFloat3();
    ASSERT_EQ(automate({"--cam-pos-y", "7.5"}), 0);
    const Vec3<float> after = camera()->pin(P_POSITION)->getFloat3();
    // An exact comparison is right here: a component that was not given must not be touched or
    // recomputed, and 7.5 has an exact float value.
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, 7.5f);
    EXPECT_EQ(after.z, before.z);
}

TEST_F(CommandLineAutomationTest, UpVectorIsNormalisedAndZeroIsRefused) {
    // The vector (0, 2, 0) has length 2 and becomes (0, 1, 0).
    ASSERT_EQ(automate({"--cam-up-x", "0", "--cam-up-y", "2", "--cam-up-z", "0"}), 0);
    ASSERT_NE(camera(), nullptr);
    Vec3<float> up = camera()->pin(P_UP)->getFloat3();
    EXPECT_FLOAT_EQ(up.x, 0.0f);
    EXPECT_FLOAT_EQ(up.y, 1.0f);
    EXPECT_FLOAT_EQ(up.z, 0.0f);

    LogCapture log;
    // A zero vector has no direction, and dividing it by its length of 0 would give NaN in each
    // component. The run is refused instead, and the camera must still hold real numbers
    // afterwards.
    EXPECT_EQ(automate({"--cam-up-x", "0", "--cam-up-y", "0", "--cam-up-z", "0"}), 100);
    EXPECT_TRUE(log.contains("The camera up vector must not be zero."));
    up = camera()->pin(P_UP)->getFloat3();
    EXPECT_FALSE(std::isnan(up.x) || std::isnan(up.y) || std::isnan(up.z));
}

TEST_F(CommandLineAutomationTest, FieldOfViewWinsOverScale) {
    // A field of view belongs to a perspective camera and a scale to an orthographic one. Given
    // both, the camera ends up perspective with the 30 degrees applied.
    ASSERT_EQ(automate({"--cam-fov", "30", "--cam-scale", "4"}), 0);
    ASSERT_NE(camera(), nullptr);
    // The two pins read below are checked for a thin-lens camera alone. GTEST_SKIP leaves the test
    // at this point.
    if (camera()->type() != NT_CAM_THINLENS) GTEST_SKIP() << "the default camera is no thin-lens camera";
    EXPECT_FALSE(camera()->pin(P_ORTHOGRAPHIC)->getBool());
    EXPECT_FLOAT_EQ(camera()->pin(P_FOV)->getFloat(), 30.0f);
}

TEST_F(CommandLineAutomationTest, SamplesOutsideTheRangeChangeNothing) {
    ASSERT_EQ(automate({}), 0);
    ASSERT_NE(kernel(), nullptr);
    const int before = kernel()->pin(P_MAX_SAMPLES)->getInt();
    // One value at each wrong side of the range: zero, a negative number and one above the
    // maximum. They are ignored with status 0 and are not refused.
    for (const char* ignored : {"0", "-5", "64001"}) {
        ASSERT_EQ(automate({"--samples", ignored}), 0) << ignored;
        EXPECT_EQ(kernel()->pin(P_MAX_SAMPLES)->getInt(), before) << ignored;
    }
    // The upper bound itself is accepted, so the range runs up to and including 64000.
    ASSERT_EQ(automate({"--samples", "64000"}), 0);
    EXPECT_EQ(kernel()->pin(P_MAX_SAMPLES)->getInt(), 64000);
}

TEST_F(CommandLineAutomationTest, Refusals) {
    // No row loads a scene, so no node named rt exists. The rows with a bad output file still
    // expect the message about the file, which must therefore be issued whether or not the target
    // is found.
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    } rows[] = {
        {{"--relink-meshnode", "/tmp/m.obj"},
         "--relink-meshnode option requires a mesh node name given with --mesh-node. Use --link-meshnode to "
         "create a new node."},
        {{"--target-node", "nope"}, "Node 'nope' is no render target node."},
        {{"--output-png", "/tmp/a.jpg", "--target-node", "rt"}, "an --output-png file must end in .png"},
        {{"--output-exr", "/nonexistent-folder/c.exr", "--target-node", "rt"}, "is not writable"},
        {{"--output-png", "/tmp/a.png"}, "Automated tasks have been launched, but no node is given for rendering!"},
        {{"--film-width", "2"}, "Film size 2 x "},
    };
    for (const Row& row : rows) {
        // A new capture per row, so a message from an earlier row cannot satisfy a later one.
        LogCapture log;
        EXPECT_EQ(automate(row.arguments), 100) << row.message;
        EXPECT_TRUE(log.contains(row.message)) << row.message;
    }
}

TEST_F(CommandLineAutomationTest, SunDirectionMakesADaylightEnvironmentAndChangesOnlyTheGivenComponents) {
    ASSERT_EQ(automate({"--daylight-sundir-x", "0.5"}), 0);
    Node* daylight = renderTarget().pin(P_ENVIRONMENT)->inputNode();
    ASSERT_NE(daylight, nullptr);
    EXPECT_EQ(daylight->type(), NT_ENV_DAYLIGHT);
    // Taken from the first run, where just x was given, so its y is the default that the second
    // run is compared with.
    const Vec3<float> before = daylight->pin(P_SUN_DIR)->getFloat3();
    EXPECT_FLOAT_EQ(before.x, 0.5f);
    // Each run starts from a new project, so the second sees the same fresh daylight defaults.
    ASSERT_EQ(automate({"--daylight-sundir-x", "0.5", "--daylight-sundir-z", "0.25"}), 0);
    Node* same = renderTarget().pin(P_ENVIRONMENT)->inputNode();
    const Vec3<float> after = same->pin(P_SUN_DIR)->getFloat3();
    EXPECT_FLOAT_EQ(after.x, 0.5f);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, 0.25f);
}

TEST_F(CommandLineAutomationTest, CameraMotionGivesTwoSamplesPlayedOnceAt24FramesPerSecond) {
    ASSERT_EQ(automate({"--cam-motion-pos-x", "3"}), 0);
    ASSERT_NE(camera(), nullptr);
    // The frame rate is a project setting, not part of the camera. The two position samples need
    // it to have a length in time.
    Node* settings = manager.currentProject()->projectSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->attributes().attribute(A_FRAMES_PER_SECOND).getFloat(), 24.0f);
    Node* position = camera()->pin(P_POSITION)->inputNode();
    ASSERT_NE(position, nullptr);
    // The cast gives null for a missing animator as well as for one of another class, so the
    // assertion below covers both.
    auto* animator = dynamic_cast<RegularAnimator*>(position->attributes().attribute(A_VALUE).animator().get());
    ASSERT_NE(animator, nullptr);
    auto* values = dynamic_cast<ConstRefArray<Vec3<float>>*>(animator->values().get());
    ASSERT_NE(values, nullptr);
    // Two samples are the start and the end of the movement. ANIMATION_ONCE makes it run through
    // one time instead of repeating.
    EXPECT_EQ(values->size(), 2u);
    EXPECT_EQ(animator->animationType(), ANIMATION_ONCE);
    // The target had no motion option: it keeps its value without an animator.
    Node* target = camera()->pin(P_TARGET)->inputNode();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->attributes().attribute(A_VALUE).animator(), nullptr);
}

TEST_F(CommandLineAutomationTest, MissingMeshFileIsReportedAndCreatesNoNode) {
    LogCapture log;
    // A missing mesh file is logged and the run goes on with status 0, unlike the refusals that
    // end with 100.
    EXPECT_EQ(automate({"--link-meshnode", "/nonexistent-folder/m.obj"}), 0);
    EXPECT_TRUE(log.contains("Mesh file for import '/nonexistent-folder/m.obj' not found."));
    // The cast relies on this manager creating ApplicationProject objects. It is needed to reach
    // the root graph, which must stay empty so that no mesh node without a file is left behind.
    auto* project = static_cast<ApplicationProject*>(manager.currentProject());
    EXPECT_TRUE(project->rootGraph()->items().empty());
}

TEST_F(CommandLineAutomationTest, FilmWidthAloneSetsOnlyTheWidth) {
    ASSERT_EQ(automate({}), 0);
    Node* film = renderTarget().pin(P_FILM_SETTINGS)->inputNode();
    ASSERT_NE(film, nullptr);
    const Vec2<int> before = film->pin(P_RESOLUTION)->getInt2();
    ASSERT_EQ(automate({"--film-width", "320"}), 0);
    // Looked up again, because the node found above belongs to the project of the first run.
    film = renderTarget().pin(P_FILM_SETTINGS)->inputNode();
    const Vec2<int> after = film->pin(P_RESOLUTION)->getInt2();
    EXPECT_EQ(after.x, 320);
    EXPECT_EQ(after.y, before.y);
}

TEST_F(CommandLineAutomationTest, ARenderTargetIsFoundInANestedGraphAMeshNodeIsNot) {
    // The root graph holds a mesh and a group, and the group holds a render target and a second
    // mesh. The search for a target goes into the group, while the search for a mesh stays at the
    // top level, so inner mesh is not found.
    testsupport::TempDir dir;
    const std::string scene = (dir / "nested.vls").string();
    testsupport::writeFileBytes(dir / "nested.vls",
                                "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
                                "  <node id='2' type='1' name='outer mesh'/>\n"
                                "  <graph id='3' type='1' name='group'>\n"
                                "   <node id='4' type='56' name='inner target'/>\n"
                                "   <node id='5' type='1' name='inner mesh'/>\n"
                                "  </graph>\n </graph>\n</VLS2>\n");
    struct Row {
        std::vector<std::string> arguments;
        const char* logged;  // null: neither node message is logged
        int code;
    } rows[] = {
        {{scene, "--target-node", "inner target"}, nullptr, 0},
        {{scene, "--target-node", "inner target", "--mesh-node", "outer mesh"}, nullptr, 0},
        // A mesh node that is not found renders nothing the run asked for: refused like an unknown target.
        {{scene, "--target-node", "inner target", "--mesh-node", "inner mesh"}, "Node 'inner mesh' is no mesh node.",
         100},
    };
    for (const Row& row : rows) {
        LogCapture log;
        // No render target or device manager is installed in veltraApp here, in contrast to the
        // device test below, and the rows that find their nodes still end with 0.
        EXPECT_EQ(automate(row.arguments), row.code) << row.arguments.back();
        // Holds for the refused row too: its target was found, and the mesh name alone caused the
        // 100.
        EXPECT_FALSE(log.contains("is no render target node")) << row.arguments.back();
        if (row.logged != nullptr) {
            EXPECT_TRUE(log.contains(row.logged)) << row.arguments.back();
        } else {
            EXPECT_FALSE(log.contains("is no mesh node")) << row.arguments.back();
        }
    }
}

TEST_F(CommandLineAutomationTest, ARenderWithoutAnActiveDeviceEndsWithOneAndNamesTheCause) {
    testsupport::TempDir dir;
    const std::string scene = (dir / "rt.vls").string();
    testsupport::writeFileBytes(dir / "rt.vls",
                                "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
                                "  <node id='2' type='56' name='rt'/>\n </graph>\n</VLS2>\n");
    RenderTarget target;
    // One device with index 0, switched off below. Index 0 is therefore a valid choice that is not
    // active, while 7 and 9 name no device at all.
    testsupport::FakeRenderDeviceManager devices(1);
    devices.setActive(0, false);
    // The application object takes plain pointers to these locals, which are cleared at the end of
    // the test.
    veltraApp.renderTarget = &target;
    veltraApp.renderDeviceManager = &devices;
    // The cause decides the message. Without -g, or with a valid index, the device is simply
    // unavailable. When all the given indices are out of range, the message points to the option
    // instead.
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    } rows[] = {
        {{scene, "-t", "rt"}, "No render device is available."},
        {{scene, "-t", "rt", "-g", "0"}, "No render device is available."},
        {{scene, "-t", "rt", "-g", "7", "-g", "9"},
         "No render device is active: every device index given with --gpu is out of range."},
    };
    for (const Row& row : rows) {
        LogCapture log;
        // The status is 1 and not 100, because the command line was accepted and it is the render
        // that cannot take place.
        EXPECT_EQ(automate(row.arguments), 1) << row.message;
        EXPECT_TRUE(log.contains(row.message)) << row.message;
    }
    // The loop uses EXPECT checks, which do not leave the function, so these lines are reached
    // even when a row fails. An ASSERT there could return early and leave veltraApp pointing at
    // destroyed objects.
    veltraApp.renderDeviceManager = nullptr;
    veltraApp.renderTarget = nullptr;
}
