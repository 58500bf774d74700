// veltra.project through the program: "veltra --script project_program.lua -a DIR -a SCENE --no-gui -v" loads a
// wrong file kind, a truncated scene and the bundled scene, then edits it and starts a new project without a
// question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "testsupport/TempDir.h"

namespace {

TEST(LuaProjectScriptProcess, LoadAndResetReplaceTheProjectOnlyForAGoodScene) {
    testsupport::TempDir dir;
    const std::filesystem::path script =
        std::filesystem::path(VELTRA_LUA_PROGRAM_SCRIPTS).parent_path() / "project" / "project_program.lua";
    const std::string scene = std::string(VELTRA_SAMPLES_FOLDER) + "/cornell_box/cornell_box.vls";
    testsupport::ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const testsupport::ProgramResult result = testsupport::runProgram(
        folder.program(), {"--script", script.string(), "-a", dir.path().string(), "-a", scene, "--no-gui", "-v"},
        folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(0)) << "status " << result.status << "\n" << result.out << result.err;
    // The verbose log carries the script's print lines and the project manager's messages.
    const std::string output = result.out + result.err;
    EXPECT_NE(output.find("project module ok"), std::string::npos) << output;
    EXPECT_NE(output.find("Wrong file type (x.txt)"), std::string::npos) << output;
    EXPECT_NE(output.find("Load of project \"" + (dir / "broken.vls").string() + "\" failed"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Save changes"), std::string::npos) << output;
}

}  // namespace
