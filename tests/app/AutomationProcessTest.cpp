// The built program rendering from the command line: refusals end with 100 before anything renders and
// leave existing files alone; a full render writes the requested images; a render without an active device
// ends with 1; the progress line reaches a terminal and never a pipe.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProcessScenes.h"
#include "ProgramRun.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::runProgram;
using testsupport::TempDir;
using testsupport::writeSphereScene;

namespace {

// The scene holds one node, named tex, and none named rt or nope. It loads without error, so the
// refusals that use it come from the output name or the node search and not from parsing.
const char* kSceneText =
    "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
    "  <node id='2' type='39' name='tex'/>\n </graph>\n</VLS2>\n";

class AutomationProcess : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so no image or scene is carried over from one
    // test to the next.
    TempDir dir;
    // Supplies the program path and the environment for the child process.
    // RenderWritesTheRequestedImages counts the entries of dir, so this folder has to keep its own
    // files elsewhere.
    ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Starts the program from the prepared folder and waits for its status and both output
    // streams, kept apart as out and err.
    ProgramResult run(const std::vector<std::string>& arguments) {
        return runProgram(folder.program(), arguments, folder.environment());
    }
};

}  // namespace

TEST_F(AutomationProcess, RefusalsEndWith100AndLeaveAnExistingImageUnchanged) {
    testsupport::writeFileBytes(dir / "s.vls", kSceneText);
    // The closing tag grap does not match graph, so the XML itself is malformed and loading fails
    // before any node is looked up.
    testsupport::writeFileBytes(dir / "damaged.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap>");
    // A sentinel that is no valid PNG: if a refused run opened the output for writing, even
    // without rendering, these bytes would be gone.
    testsupport::writeFileBytes(dir / "a.png", "keep me");
    // errHolds is a part of the expected message, not the whole of standard error, so other log
    // lines do not disturb the comparison.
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
    // The rows share one folder and one a.png. A row that damages the file therefore also fails
    // the rows after it, and the first failing name is the one to look at.
    for (const Row& row : rows) {
        const ProgramResult result = run(row.arguments);
        EXPECT_TRUE(result.exitedWith(100)) << row.name << ": status " << result.status << "\n" << result.err;
        if (*row.errHolds != 0) {
            EXPECT_NE(result.err.find(row.errHolds), std::string::npos) << row.name << "\n" << result.err;
        }
        EXPECT_EQ(testsupport::readFileBytes(dir / "a.png"), "keep me") << row.name;
        // The wrong-suffix row asks for a.jpg, so this shows that the refusal came before the file
        // was created.
        EXPECT_FALSE(std::filesystem::exists(dir / "a.jpg")) << row.name;
    }
}

TEST_F(AutomationProcess, RenderWritesTheRequestedImages) {
    writeSphereScene(dir / "s.vls");
    // Four samples at 32 x 24 keep the render short, and the unequal sides make a swap of width
    // and height visible in all three files.
    const ProgramResult result =
        run({path("s.vls"), "-t", "rt", "-s", "4", "--film-width", "32", "--film-height", "24", "-o", path("a.png"),
             "--output-png16", path("b.png"), "--output-exr", path("c.exr"), "-e"});
    // A fatal check, because the tools below would otherwise report on files that were never
    // written.
    ASSERT_TRUE(result.exitedWith(0)) << "status " << result.status << "\n" << result.err;
    // pngcheck names the bits of a whole pixel: 8 bits a channel is 24-bit RGB or 32-bit RGB+alpha.
    const std::string eight = testsupport::runTool("pngcheck -v '" + path("a.png") + "'");
    EXPECT_NE(eight.find("No errors detected"), std::string::npos) << eight;
    EXPECT_NE(eight.find("32 x 24 image, "), std::string::npos) << eight;
    EXPECT_TRUE(eight.find("24-bit RGB,") != std::string::npos || eight.find("32-bit RGB+alpha") != std::string::npos)
        << eight;
    // The 16-bit file follows the same rule: 3 x 16 is 48-bit RGB and 4 x 16 is 64-bit RGB+alpha.
    // Either passes, so the test does not fix whether alpha is written.
    const std::string sixteen = testsupport::runTool("pngcheck -v '" + path("b.png") + "'");
    EXPECT_NE(sixteen.find("No errors detected"), std::string::npos) << sixteen;
    EXPECT_NE(sixteen.find("32 x 24 image, "), std::string::npos) << sixteen;
    EXPECT_TRUE(sixteen.find("48-bit RGB,") != std::string::npos ||
                sixteen.find("64-bit RGB+alpha") != std::string::npos)
        << sixteen;
    const std::string exr = testsupport::runTool("exrheader '" + path("c.exr") + "'");
    // An OpenEXR window names its first and last pixel inclusively, so 32 x 24 pixels read as (0
    // 0) - (31 23).
    EXPECT_NE(exr.find("(0 0) - (31 23)"), std::string::npos) << exr;
    EXPECT_NE(exr.find("32-bit floating-point"), std::string::npos) << exr;
    // exrheader lists the type of each channel. Finding no 16-bit entry means that no channel was
    // stored as half float.
    EXPECT_EQ(exr.find("16-bit floating-point"), std::string::npos) << exr;
    // Written through a temporary file each: nothing else is left beside them.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // The four entries are s.vls, a.png, b.png and c.exr.
    EXPECT_EQ(entries, 4u);
}

TEST_F(AutomationProcess, OutOfRangeDeviceEndsWithOne) {
    writeSphereScene(dir / "s.vls");
    // Index 7 has to be out of range, so this needs a machine with fewer than eight render
    // devices. The command line is otherwise valid, which is why the status is 1 and not the 100
    // of a refusal.
    const ProgramResult result =
        run({path("s.vls"), "-t", "rt", "-s", "4", "--film-width", "32", "--film-height", "24", "-g", "7", "-o",
             path("a.png"), "-e"});
    EXPECT_TRUE(result.exitedWith(1)) << "status " << result.status << "\n" << result.err;
    EXPECT_NE(result.err.find("No render device is active: every device index given with --gpu is out of range."),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

TEST_F(AutomationProcess, ProgressReachesATerminalAndNeverAPipe) {
    writeSphereScene(dir / "s.vls");
    const std::vector<std::string> arguments{path("s.vls"), "-t", "rt", "-s", "8", "--film-width", "16",
                                             "--film-height", "16", "-o", path("a.png"), "-e"};
    // Python gets the runner script first, then the program, then the same arguments that the
    // piped run uses, so the two runs differ in what their output is connected to.
    std::vector<std::string> underTerminal{VELTRA_PTY_RUNNER, folder.program()};
    underTerminal.insert(underTerminal.end(), arguments.begin(), arguments.end());
    const ProgramResult terminal = runProgram("/usr/bin/python3", underTerminal, folder.environment());
    ASSERT_TRUE(terminal.exitedWith(0)) << "status " << terminal.status << "\n" << terminal.out << terminal.err;
    // The progress text is written repeatedly during the render, so the search runs from the end
    // to reach the final update.
    const size_t last = terminal.out.rfind("Rendering: ");
    ASSERT_NE(last, std::string::npos) << terminal.out;
    // Cuts from the last update to its newline. If no newline followed, npos - last would still
    // exceed the remaining length and substr would stop at the end of the text.
    const std::string lastLine = terminal.out.substr(last, terminal.out.find('\n', last) - last);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(lastLine.rfind("Rendering: 8/8 spp, ", 0), 0u) << lastLine;
    EXPECT_NE(lastLine.find(" left"), std::string::npos) << lastLine;

    // Puts the folder back to its state before the first run, so the piped run also starts without
    // an image.
    std::filesystem::remove(dir / "a.png");
    const ProgramResult piped = run(arguments);
    ASSERT_TRUE(piped.exitedWith(0)) << "status " << piped.status << "\n" << piped.err;
    EXPECT_EQ(piped.err.find("Rendering:"), std::string::npos) << piped.err;
    EXPECT_EQ(piped.out.find("Rendering:"), std::string::npos) << piped.out;
}
