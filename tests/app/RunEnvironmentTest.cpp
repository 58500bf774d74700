// The worker count and render seed that the environment gives the built program: applied and logged once at
// start-up; a value that is no number is logged as an error and the run goes on with the default. Without a
// count the workers fill the processors the process may run on, as taskset limits them.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "testsupport/TempDir.h"

using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::runProgram;

TEST(RunEnvironment, ValidValuesAreAppliedAndLogged) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    auto environment = folder.environment();
    environment["VELTRA_CPU_THREADS"] = "3";
    environment["VELTRA_RENDER_SEED"] = "7";
    const ProgramResult result = runProgram(folder.program(), {"-v"}, environment);
    EXPECT_TRUE(result.exitedWith(0)) << result.status << "\n" << result.err;
    EXPECT_NE(result.err.find("VELTRA_CPU_THREADS=3: the CPU driver uses 3 worker threads"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("VELTRA_RENDER_SEED=7: render seed 7"), std::string::npos) << result.err;
}

TEST(RunEnvironment, RefusedValuesAreLoggedAsErrorsAndTheDefaultsKept) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    auto environment = folder.environment();
    environment["VELTRA_CPU_THREADS"] = "0";
    environment["VELTRA_RENDER_SEED"] = "-1";
    const ProgramResult result = runProgram(folder.program(), {"-v"}, environment);
    EXPECT_TRUE(result.exitedWith(0)) << result.status << "\n" << result.err;
    EXPECT_NE(result.err.find("VELTRA_CPU_THREADS='0' is not a positive integer up to 4096; the CPU driver keeps its "
                              "default of "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("VELTRA_RENDER_SEED='-1' is not an integer from 0 to 4294967295; the render seed "
                              "stays 1592594996"),
              std::string::npos)
        << result.err;
}

// Two processors allowed: two workers, and a small render without the thread library's warning about
// workers it cannot start.
TEST(RunEnvironment, WorkersFollowTheProcessorsTheProcessMayUse) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    testsupport::TempDir out;
    const ProgramResult result = runProgram(
        "/usr/bin/taskset",
        {"-c", "0-1", folder.program(), std::string(VELTRA_SAMPLES_FOLDER) + "/cornell_box/cornell_box.vls",
         "--target-node", "cornell", "--samples", "1", "--film-width", "8", "--film-height", "8", "-o",
         (out / "a.png").string(), "--exit", "-v"},
        folder.environment(), 300);
    EXPECT_TRUE(result.exitedWith(0)) << result.status << "\n" << result.err;
    EXPECT_NE(result.err.find("the CPU driver uses 2 worker threads"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("TBB Warning"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("TBB Warning"), std::string::npos) << result.out;
}
