// veltra.image through the program: "veltra --script image_module.lua -a DIR --no-gui" runs the image module's
// script checks, and the files it leaves are checked with the image tools: the PNG with pngcheck, the EXR's
// header with exrheader for the metadata the script passed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

namespace {

using testsupport::ApplicationFolder;
using testsupport::TempDir;

TEST(LuaImageScriptProcess, TheImageModuleScriptPassesAndWritesValidFiles) {
    TempDir dir;
    const std::filesystem::path script =
        std::filesystem::path(VELTRA_LUA_PROGRAM_SCRIPTS).parent_path() / "image" / "image_module.lua";
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const testsupport::ProgramResult result = testsupport::runProgram(
        folder.program(), {"--script", script.string(), "-a", dir.path().string(), "--no-gui", "--verbose"}, folder.environment());
    EXPECT_TRUE(result.exitedWith(0)) << "status " << result.status << "\n" << result.out << result.err;
    // print writes log lines, which --verbose sends to standard error.
    ASSERT_NE(result.err.find("image module ok"), std::string::npos) << result.out << result.err;

    const std::string png = (dir / "x.png").string();
    EXPECT_NE(testsupport::runTool("pngcheck '" + png + "'").find("OK"), std::string::npos);
    const std::string header = testsupport::runTool("exrheader '" + (dir / "y.exr").string() + "'");
    EXPECT_NE(header.find("veltraTestKey"), std::string::npos) << header;
    EXPECT_NE(header.find("veltra test value"), std::string::npos) << header;
    EXPECT_FALSE(std::filesystem::exists(dir / "z.png")) << "a refused save writes nothing";
}

}  // namespace
