// The built program reporting what went wrong with a command-line render: each run of the table is checked for
// its return value, what reached standard error (without -v) and the files it left. A scene without geometry
// renders its black world; a failing device, an unknown mesh node and a failing script end with their reason
// on standard error; a mesh file, material library or texture that does not load is named on one line, and
// the render still written ends with 1; a terminating signal stops a long render at once and leaves no image
// behind.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProcessScenes.h"
#include "ProgramRun.h"
#include "imaging/ImageBuffer.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::ApplicationFolder;
using testsupport::ProcessScene;
using testsupport::ProgramResult;
using testsupport::TempDir;

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Whether the file decodes as an 8-bit image of the size with every colour value 0.
bool isBlackPng(const std::filesystem::path& file, uint32_t width, uint32_t height) {
    RefPtr<ImageBuffer> image = ImageBuffer::loadFromFile(FileName(file.string()), ImageChannelMode::COLOUR);
    if (!image || image->type != LDR_RGBA || image->size.x != width || image->size.y != height) return false;
    const uint8_t* bytes = image->bytes();
    for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel)
        for (int c = 0; c < 3; ++c)
            if (bytes[pixel * 4 + c] != 0) return false;
    return true;
}

struct CommandLineRun {
    const char* name;
    ProcessScene scene;
    std::vector<std::string> arguments;  // after the scene file; "@" stands for the temporary folder
    bool failingDevice;
    int returnValue;
    std::vector<std::string> errHolds;  // each exactly once
    bool imageWritten;
    // Files written into the temporary folder before the run: name and text.
    std::vector<std::pair<std::string, std::string>> files = {};
};

void PrintTo(const CommandLineRun& run, std::ostream* out) { *out << run.name; }

class RenderFailureTable : public testing::TestWithParam<CommandLineRun> {};

TEST_P(RenderFailureTable, ReturnValueStandardErrorAndFiles) {
    const CommandLineRun& run = GetParam();
    TempDir dir;
    ApplicationFolder folder(run.failingDevice ? VELTRA_FAULT_TEST_PROGRAM : VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    for (const auto& [name, text] : run.files) {
        if (name.back() == '/')
            std::filesystem::create_directories(dir / name);
        else
            testsupport::writeFileBytes(dir / name, text);
    }
    ProcessScene scene = run.scene;
    if (!scene.meshFile.empty()) scene.meshFile = (dir / scene.meshFile).string();
    testsupport::writeProcessScene(dir / "s.vls", scene);
    std::vector<std::string> arguments{(dir / "s.vls").string()};
    for (const std::string& argument : run.arguments)
        arguments.push_back(argument.rfind("@/", 0) == 0 ? (dir / argument.substr(2)).string() : argument);
    auto environment = folder.environment();
    if (run.failingDevice) environment["VELTRA_FAULT_TEST_KERNEL"] = "kCamera";

    const ProgramResult result = testsupport::runProgram(folder.program(), arguments, environment);
    EXPECT_TRUE(result.exitedWith(run.returnValue)) << "status " << result.status << "\n" << result.err;
    for (const std::string& text : run.errHolds) EXPECT_EQ(count(result.err, text), 1u) << text << "\n" << result.err;
    if (run.imageWritten) {
        EXPECT_TRUE(isBlackPng(dir / "a.png", 16, 8));
    } else {
        EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
    }
}

const std::vector<std::string> kRender{"-t", "rt", "-s", "2", "--film-width", "16", "--film-height", "8",
                                       "-o", "@/a.png", "-e"};

std::vector<std::string> render(std::vector<std::string> more) {
    more.insert(more.begin(), kRender.begin(), kRender.end());
    return more;
}

const ProcessScene kSphere{true, "", false};
const ProcessScene kEmptyScene{false, "", true};

const CommandLineRun kRuns[] = {
    {"EmptySceneRendersItsBlackWorld", kEmptyScene, kRender, false, 0, {}, true},
    {"FailingDeviceNamesTheErrorAndTheStep", kSphere, kRender, true, 1,
     {"ERROR: Render Error", "The render failed on every device.", "CUDA error 719", "failed to launch kernel"},
     false},
    {"UnknownMeshNode", kSphere, render({"-m", "nothing"}), false, 100, {"Node 'nothing' is no mesh node."}, false},
    {"MissingObjNamesNodeAndFile", {true, "missing.obj", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '", "missing.obj' (not found)"}, true},
    {"ObjThatDoesNotLoad", {true, "bad.obj", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '", "bad.obj' (could not be loaded)"}, true, {{"bad.obj", "f 1 2 3\n"}}},
    {"MissingMaterialLibrary", {true, "lib.obj", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '", "gone.mtl' (not found)"}, true,
     {{"lib.obj", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"}}},
    {"MissingTexture", {true, "tex.obj", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load 'gone.png' (not found)"}, true,
     {{"tex.obj", "mtllib tex.mtl\nusemtl m\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"tex.mtl", "newmtl m\nmap_Kd gone.png\n"}}},
    {"FailingScript", kSphere, {"--script", "@/nothing.lua", "--no-gui"}, false, 100,
     {"nothing.lua\" doesn't exist."}, false},
    // Refused, not missing: each says why, once.
    {"RefusedMaterialLibrary", {true, "dev.obj", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '/dev/zero' (it is a character device, not a regular file)"}, true,
     {{"dev.obj", "mtllib /dev/zero\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"}}},
    {"DeviceAsMesh", {true, "/dev/zero", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '/dev/zero' (it is a character device, not a regular file)"}, true},
    {"DirectoryAsMesh", {true, "folder.obj", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '", "folder.obj' (it is a directory, not a regular file)"}, true,
     {{"folder.obj/", ""}}},
    {"DamagedAlembicMesh", {true, "bad.abc", true}, kRender, false, 1,
     {"ERROR: Node 'mesh': cannot load '", "bad.abc' (could not be loaded)"}, true,
     {{"bad.abc", "Ogawa, but not really"}}},
    {"ArgumentThatIsNotUtf8", kSphere, render({"-m", "/.\xaf/z"}), false, 100,
     {"The argument \"/.\\xAF/z\" is not valid UTF-8."}, false},
};

INSTANTIATE_TEST_SUITE_P(Runs, RenderFailureTable, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<CommandLineRun>& info) { return std::string(info.param.name); });

// -s for a render target whose kernel pin holds no node rendered the default 16,000 samples in silence: now
// the ignored option is named with the pin, and the run goes on (a signal ends it here).
TEST(IgnoredOverrideProcess, SamplesForATargetWithoutKernelNodeAreNamedAsIgnored) {
    TempDir dir;
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    ProcessScene scene = kSphere;
    scene.kernel = false;
    testsupport::writeProcessScene(dir / "s.vls", scene);
    testsupport::RunningProgram program(folder.program(), {(dir / "s.vls").string(), "-t", "rt", "-s", "2", "-o",
                                                           (dir / "a.png").string(), "-e"},
                                        folder.environment());
    ASSERT_TRUE(program.waitForOutput("holds no node that takes it.\n", 60, true));
    program.sendSignal(SIGTERM);
    const ProgramResult result = program.finish(30);
    EXPECT_EQ(count(result.err, "WARNING: -s is ignored: the pin 'kernel' of node 'rt' holds no node that takes it."), 1u)
        << result.err;
}

// A terminating signal during a long render: the render stops unfinished (said on standard error), the process
// ends by the signal's exit code and no image file is left. How fast it stops is measured outside the tests.
TEST(RenderStopProcess, ATerminatingSignalStopsTheRenderAndLeavesNoImage) {
    const std::pair<int, int> signals[] = {{SIGTERM, 143}, {SIGINT, 130}};
    for (const auto& [signalNumber, returnValue] : signals) {
        TempDir dir;
        ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
        testsupport::writeSphereScene(dir / "s.vls");
        testsupport::RunningProgram program(
            folder.program(),
            {(dir / "s.vls").string(), "-t", "rt", "-s", "64000", "--film-width", "512", "--film-height", "512", "-o",
             (dir / "a.png").string(), "-e", "-v"},
            folder.environment());
        ASSERT_TRUE(program.waitForOutput("Rendering 'rt'", 60, true)) << signalNumber;
        program.sendSignal(signalNumber);
        const ProgramResult result = program.finish(60);
        EXPECT_TRUE(result.exitedWith(returnValue)) << "status " << result.status << "\n" << result.err;
        EXPECT_NE(result.err.find("The render was stopped by signal " + std::to_string(signalNumber) +
                                  " before it finished."),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("Render finished"), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "a.png")) << signalNumber;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << signalNumber;
    }
}

}  // namespace
