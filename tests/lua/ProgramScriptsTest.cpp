// The script files under scripts/program/ need nothing but the program's modules: they run here as stand-alone
// scripts, and the application's process tests run the same files through the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "LuaHostFixture.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {
namespace {

class ProgramScriptsTest : public LuaHostTest {};

TEST_F(ProgramScriptsTest, EveryProgramScriptRunsToItsEnd) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scriptPath("program"))) {
        if (entry.path().extension() != ".lua") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        testsupport::LogCapture log;
        auto script = standalone(readScript("program/" + entry.path().filename().string()));
        std::string error;
        EXPECT_TRUE(run(*script, error)) << error << "\n" << ::testing::PrintToString(log.lines());
    }
    EXPECT_GE(count, 3);
}

}  // namespace
}  // namespace Veltra::luatest
