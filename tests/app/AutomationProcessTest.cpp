// The built program rendering from the command line: refusals end with 100 before anything renders and
// leave existing files alone; a full render writes the requested images.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "testsupport/TempDir.h"

using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::runProgram;
using testsupport::TempDir;

namespace {

const char* kScene =
    "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
    "  <node id='2' type='39' name='tex'/>\n </graph>\n</VLS2>\n";

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class AutomationProcess : public ::testing::Test {
protected:
    TempDir dir;
    ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};

    std::string path(const std::string& name) const { return (dir / name).string(); }
    ProgramResult run(const std::vector<std::string>& arguments) {
        return runProgram(folder.program(), arguments, folder.environment());
    }
};

}  // namespace

TEST_F(AutomationProcess, RefusalsEndWith100AndLeaveAnExistingImageUnchanged) {
    testsupport::writeFileBytes(dir / "s.vls", kScene);
    testsupport::writeFileBytes(dir / "damaged.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap>");
    testsupport::writeFileBytes(dir / "a.png", "keep me");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* errHolds;
    } rows[] = {
        {"missing scene", {path("x.vls"), "-t", "rt", "-o", path("a.png"), "-e"}, "File not found (x.vls)"},
        {"damaged scene", {path("damaged.vls"), "-t", "rt", "-o", path("a.png"), "-e"},
         "Error parsing VeltraRender scene:"},
        {"no render target", {path("s.vls"), "-t", "nope", "-o", path("a.png"), "-e"},
         "Node 'nope' is no render target node."},
        {"wrong suffix", {path("s.vls"), "-t", "rt", "-o", path("a.jpg"), "-e"},
         "an --output-png file must end in .png"},
        {"no node", {path("s.vls"), "-o", path("a.png"), "-e"},
         "Automated tasks have been launched, but no node is given for rendering!"},
    };
    for (const Row& row : rows) {
        const ProgramResult result = run(row.arguments);
        EXPECT_TRUE(result.exitedWith(100)) << row.name << ": status " << result.status << "\n" << result.err;
        if (*row.errHolds != 0) {
            EXPECT_NE(result.err.find(row.errHolds), std::string::npos) << row.name << "\n" << result.err;
        }
        EXPECT_EQ(readBytes(dir / "a.png"), "keep me") << row.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "a.jpg")) << row.name;
    }
}

TEST_F(AutomationProcess, RenderWritesTheRequestedImages) {
    GTEST_SKIP() << "needs the device lifecycle, the scene data uploads and the CPU kernels, which are not on "
                    "this branch yet";
}

TEST_F(AutomationProcess, OutOfRangeDeviceEndsWithOne) {
    GTEST_SKIP() << "needs the device lifecycle with the CPU driver's devices, which is not on this branch yet";
}
