// The built-in render job scripts on the real render core (the CPU driver and program), driven as the render
// job dialog drives them: the batch job renders and saves each connected render target once, the turntable
// job turns the camera around its target and the daylight job moves the sun over the hours, frame by frame,
// both putting the scene back at the end. Frames are tiny (16 x 16
// pixels, 2 samples, the beauty pass only).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuiltinRecords.h"
#include "RenderEngineFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/RenderJobGraph.h"
#include "nodetypes/graphs/RenderJobTemplates.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using Creator = NodeItem* (*)(NodeItem*, NodeItemOwner*, bool, const char*, bool, Vec2<float>);

// Plays the part of the render job dialog: it writes an action, a frame index and a cleared status
// to the job graph's attributes, evaluates the graph and reads the status back. A test makes one
// job with make(), connects its linkers in ascending order, then sends START_ITERATION, one RENDER
// per frame and FINISH_ITERATION. The results are read from the attributes, from the PNG files in
// the temporary folder and from the camera or sun pins, which the scripts change between frames.
// The scene itself comes from the base fixture, and the job is added to the same root.
class RenderJobScriptsCpuTest : public renderenginetest::RenderEngineTest {
protected:
    BuiltinRecords records;
    testsupport::TempDir output;
    testsupport::LogCapture log;
    RenderJobGraph* job = nullptr;

    void SetUp() override {
        ASSERT_TRUE(records.loaded()) << records.error();
        // The settings sit on the pins of the connected nodes, not on the render target, so the
        // fixture must already have film settings and a kernel connected: inputNode() is used
        // without a check.
        renderTargetNode->pin(P_FILM_SETTINGS)->inputNode()->pin(P_RESOLUTION)->setInt2({16, 16}, 0, false);
        renderTargetNode->pin(P_KERNEL)->inputNode()->pin(P_MAX_SAMPLES)->setInt(2, 0, false);
        renderTargetNode->pin(P_RENDER_PASSES)->connectTo(nullptr, 0);
    }
    void TearDown() override {
        // TearDown also runs when SetUp or make() failed, and then there may be no job to delete.
        // Deleting it here, and not in a destructor, lets the script end while the log capture and
        // the output folder still exist.
        if (job != nullptr) root.deleteItem(job, false);
    }
    // Returns void because the ASSERT macros need it. The cast gives null both for a failed
    // creation and for a graph of another type, and a job without a script is reported with the
    // log lines.
    void make(Creator creator) {
        job = dynamic_cast<RenderJobGraph*>(creator(nullptr, &root, false, "job", false, {0, 0}));
        ASSERT_NE(job, nullptr);
        ASSERT_NE(job->script(), nullptr) << ::testing::PrintToString(log.lines());
        job->setAttributeValue(A_OUTPUT_DIRECTORY, output.str());
    }
    // The list of linkers can grow with each connection, so the size is checked anew on every
    // call.
    void connectLinker(size_t index, NodeItem* source) {
        ASSERT_LT(index, job->inputLinkers().size());
        // As the graph editor connects: the linker evaluates, and through the graph's input node the graph.
        job->inputLinkers()[index]->pin(P_INPUT)->connectTo(source, 4);
    }
    // The status goes back to STATUS_NONE before the action runs, so any other value seen
    // afterwards belongs to this action. Without that, the COMPLETED left by frame 0 would end the
    // wait for frame 1 at once.
    void act(int32_t action, int32_t index = 0) {
        job->setAttributeValue(A_INDEX, index);
        job->setAttributeValue(A_STATUS, int32_t(RenderJobGraph::STATUS_NONE));
        job->setAttributeValue(A_ACTION, action);
        job->evaluate(false, true);
    }
    int32_t status() const { return job->getAttributeValue<int32_t>(A_STATUS); }
    int32_t totalFrames() const { return job->getAttributeValue<int32_t>(A_TOTAL_FRAMES); }
    // Renders the frame to its end (the script saves it); the frame's final status.
    int32_t renderFrame(int32_t frame) {
        act(RenderJobGraph::RENDER, frame);
        // The frame may finish after act() has returned, so the wait watches the status act() has
        // just cleared. If the wait gives up, STATUS_NONE is returned and the caller's comparison
        // with COMPLETED fails too, with the log beside it.
        EXPECT_TRUE(runUntil([&] { return status() != RenderJobGraph::STATUS_NONE; }));
        return status();
    }
    // Directory iteration has no defined order, so the paths are sorted before tests pick them by
    // index. Every entry counts, whatever its extension, so a stray file also breaks the size
    // checks.
    std::vector<std::filesystem::path> writtenFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(output.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Relies on the external pngcheck tool and takes exit status 0 as acceptance. Where the tool
    // isn't installed the shell returns a non-zero status, and each file counts as refused.
    static bool pngcheckAccepts(const std::filesystem::path& file) {
        return std::system(("pngcheck -q '" + file.string() + "' > /dev/null 2>&1").c_str()) == 0;
    }
};

TEST_F(RenderJobScriptsCpuTest, BatchJobRendersAndSavesEachConnectedRenderTargetOnce) {
    Node* second = root.createNode(NT_RENDERTARGET, 0, "second", false, true, {0, 0});
    // Both targets end up with the same input nodes, so the 16 x 16 size and the 2 samples from
    // SetUp hold for the second one as well.
    for (PinId pin : {P_MESH, P_CAMERA, P_FILM_SETTINGS, P_KERNEL})
        second->pin(pin)->connectTo(renderTargetNode->pin(pin)->inputNode(), 0);
    make(&createBatchRenderJobGraph);
    ASSERT_EQ(job->inputLinkers().size(), 1u) << "one free input";
    EXPECT_EQ(totalFrames(), 0);
    // Linker 1 exists only once linker 0 is connected, so swapping these two calls would fail the
    // range check in connectLinker.
    connectLinker(0, renderTargetNode);
    connectLinker(1, second);
    EXPECT_EQ(job->inputLinkers().size(), 3u) << "a free input after the connected ones";
    // The free linker adds no frame: 3 linkers, 2 of them connected, give 2 frames.
    EXPECT_EQ(totalFrames(), 2);

    act(RenderJobGraph::START_ITERATION);
    EXPECT_TRUE(job->followsRenderEvents());
    EXPECT_EQ(renderFrame(0), RenderJobGraph::COMPLETED) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(renderFrame(1), RenderJobGraph::COMPLETED) << ::testing::PrintToString(log.lines());
    act(RenderJobGraph::FINISH_ITERATION);
    EXPECT_FALSE(job->followsRenderEvents()) << "the graph no longer follows the render target";

    const std::vector<std::filesystem::path> files = writtenFiles();
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(log.lines());
    for (const auto& file : files) {
        EXPECT_EQ(file.extension(), ".png");
        EXPECT_TRUE(pngcheckAccepts(file)) << file;
    }
    // After sorting, the second file belongs to frame index 1, and its name holds the render
    // target's name and the index padded to four digits.
    EXPECT_NE(files[1].filename().string().find("second_0001"), std::string::npos) << files[1];
}

TEST_F(RenderJobScriptsCpuTest, TurntableJobTurnsTheCameraAroundItsTargetAndPutsItBack) {
    // The camera looks beside the sphere, so that each turn shows it elsewhere in the image.
    camera->pin(P_TARGET)->setFloat3({0.6f, 0, 0}, 0, false);
    // Read before the job starts, since it is the reference for the circle, for frame 0 and for
    // the position restored at the end.
    const Vec3<float> start = camera->pin(P_POSITION)->getFloat3();
    make(&createTurntableAnimRenderJobGraph);
    ASSERT_EQ(job->inputLinkers().size(), 2u) << "render target and frames";
    connectLinker(0, renderTargetNode);
    Node* frames = root.createNode(NT_INT, 0, "frames", false, true, {0, 0});
    frames->setAttributeValue(A_VALUE, int32_t(3));
    frames->evaluate(false, true);
    connectLinker(1, frames);
    EXPECT_EQ(totalFrames(), 3);

    act(RenderJobGraph::START_ITERATION);
    std::vector<Vec3<float>> positions;
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(renderFrame(frame), RenderJobGraph::COMPLETED) << ::testing::PrintToString(log.lines());
        // The position has to be taken between the frames, because FINISH_ITERATION moves the
        // camera back.
        positions.push_back(camera->pin(P_POSITION)->getFloat3());
    }
    act(RenderJobGraph::FINISH_ITERATION);
    EXPECT_FALSE(job->followsRenderEvents());

    const auto distance = [](Vec3<float> a, Vec3<float> b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    // Repeats the target set on the camera above, so the two values must change together.
    const Vec3<float> centre{0.6f, 0, 0};
    for (size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(i);
        // An equal distance from the centre and an equal height together mean a horizontal circle
        // around the vertical axis through the target.
        EXPECT_NEAR(distance(positions[i], centre), distance(start, centre), 1e-4f) << "on the circle";
        EXPECT_NEAR(positions[i].y, start.y, 1e-4f) << "turned about the up vector";
        // Compares the pairs (1,0), (2,0) and (2,1). A last frame that had come round to the start
        // again would fail on (2,0).
        for (size_t j = 0; j < i; ++j) EXPECT_GT(distance(positions[i], positions[j]), 0.1f);
    }
    EXPECT_NEAR(distance(positions[0], start), 0.0f, 1e-4f) << "frame 0 starts where the camera was";
    EXPECT_NEAR(distance(camera->pin(P_POSITION)->getFloat3(), start), 0.0f, 1e-4f) << "put back at the end";

    const std::vector<std::filesystem::path> files = writtenFiles();
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> images;
    for (const auto& file : files) {
        EXPECT_TRUE(pngcheckAccepts(file)) << file;
        images.push_back(testsupport::readFileBytes(file));
    }
    // Being different doesn't carry over from pair to pair, so the first and last image need their
    // own comparison.
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
    EXPECT_NE(images[0], images[2]);
}

TEST_F(RenderJobScriptsCpuTest, DaylightJobMovesTheSunOverTheHoursAndPutsItBack) {
    Node* daylight = root.createNode(NT_ENV_DAYLIGHT, 0, "daylight", false, true, {0, 0});
    renderTargetNode->pin(P_ENVIRONMENT)->connectTo(daylight, 0);
    // Creating the daylight node also brings its sun direction node, which the two checks below
    // confirm before the hour is set on it.
    Node* sun = daylight->pin(P_SUN_DIR)->inputNode();
    ASSERT_NE(sun, nullptr);
    ASSERT_EQ(sun->type(), NT_SUN_DIRECTION);
    // Lies inside the default range but equals neither end, so an hour left over from a frame
    // can't pass for the restored one.
    sun->pin(P_HOUR)->setFloat(9.5f, 0, false);
    make(&createDaylightAnimRenderJobGraph);
    ASSERT_EQ(job->inputLinkers().size(), 5u) << "render target, environment, start and end hour, frames";
    connectLinker(0, renderTargetNode);
    connectLinker(1, daylight);
    Node* frames = root.createNode(NT_INT, 0, "frames", false, true, {0, 0});
    frames->setAttributeValue(A_VALUE, int32_t(2));
    frames->evaluate(false, true);
    // Linkers 2 and 3, the start and end hour, stay free so that the script falls back on its
    // default range.
    connectLinker(4, frames);
    EXPECT_EQ(totalFrames(), 2);

    act(RenderJobGraph::START_ITERATION);
    std::vector<float> hours;
    for (int32_t frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(renderFrame(frame), RenderJobGraph::COMPLETED) << ::testing::PrintToString(log.lines());
        hours.push_back(sun->pin(P_HOUR)->getFloat());
    }
    act(RenderJobGraph::FINISH_ITERATION);
    // With 2 frames the first falls on the start hour and the last on the end hour, so the end of
    // the range is included. The comparison is exact, which works because 6 and 18 have exact
    // float values.
    EXPECT_EQ(hours, (std::vector<float>{6.0f, 18.0f})) << "the default range, 6 to 18 h";
    EXPECT_FLOAT_EQ(sun->pin(P_HOUR)->getFloat(), 9.5f) << "put back at the end";
    EXPECT_EQ(writtenFiles().size(), 2u);
}

}  // namespace
}  // namespace Veltra::luatest
