// The built program's answers to its command line: return values and what reaches standard output and
// standard error, each run in a temporary application folder with a home of its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"

using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::runProgram;

namespace {

struct ProgramCase {
    const char* name;
    std::vector<std::string> arguments;
    int returnValue;
    std::vector<std::string> outHolds;
    std::vector<std::string> errHolds;
};

const ProgramCase kCases[] = {
    {"NoArgument", {}, 0, {}, {}},
    {"Help", {"--help"}, 0, {"USAGE:", "--script <string>"}, {}},
    {"Bogus", {"--bogus"}, 100, {}, {"Couldn't find match for argument", "Argument: --bogus", "USAGE:"}},
    {"ScriptWithoutHost", {"--script", "s.lua", "--no-gui", "-v"}, 100, {},
     {"scripting is not available in this build (line: -1)"}},
    {"BenchmarkWithoutHost", {"--benchmark"}, 100, {}, {"Veltra Benchmark Error"}},
    {"Verbose", {"-v"}, 0, {}, {"VeltraRender 3.04 (3040000)", "Stopped logging on "}},
    {"MissingProject", {"missing.vls", "-v"}, 100, {}, {"missing.vls"}},
};

class ProcessTable : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProcessTable, ReturnValueAndStreams) {
    const ProgramCase& c = GetParam();
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const ProgramResult result = runProgram(folder.program(), c.arguments, folder.environment());
    EXPECT_TRUE(result.exitedWith(c.returnValue)) << "status " << result.status << "\n" << result.err;
    for (const std::string& text : c.outHolds) EXPECT_NE(result.out.find(text), std::string::npos) << text;
    for (const std::string& text : c.errHolds) EXPECT_NE(result.err.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Runs, ProcessTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST(ProcessTableText, VersionIsTheWholeStandardOutput) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const ProgramResult result = runProgram(folder.program(), {"--version"}, folder.environment());
    EXPECT_TRUE(result.exitedWith(0));
    EXPECT_EQ(result.out, "\n\n  version: 3.04\n\n");
}

TEST(ProcessTableText, LogLinesReachStandardErrorOnlyWhenVerbose) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const ProgramResult quiet = runProgram(folder.program(), {}, folder.environment());
    EXPECT_EQ(quiet.err.find("VeltraRender 3.04 (3040000)"), std::string::npos);
    EXPECT_EQ(quiet.out, "");
    // "-v" among other arguments still reaches the option parser, which knows it.
    const ProgramResult verbose = runProgram(folder.program(), {"-q", "--verbose"}, folder.environment());
    EXPECT_TRUE(verbose.exitedWith(0));
    EXPECT_NE(verbose.err.find("VeltraRender 3.04 (3040000)"), std::string::npos);
}

TEST(ProcessTableText, MissingResourceDataEndsWith100) {
    ApplicationFolder folder(VELTRA_PROGRAM, "");
    const ProgramResult result = runProgram(folder.program(), {}, folder.environment());
    EXPECT_TRUE(result.exitedWith(100)) << result.status;
    EXPECT_NE(result.err.find("Binary Data Failure"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Failed to load binary data:"), std::string::npos) << result.err;
}

}  // namespace
