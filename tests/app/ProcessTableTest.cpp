// The built program's answers to its command line: return values and what reaches standard output and
// standard error, each run in a temporary application folder with a home of its own.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"

using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::runProgram;

namespace {

// Checks the program from outside: a test sets up an ApplicationFolder, runs the program to its
// end with runProgram and compares the exit code and the captured streams. ProgramCase rows feed a
// parameterised test, so each is reported under its own name, while ScriptCase rows share one test
// that writes a Lua file for each row. The remaining tests compare exact text, quiet against
// verbose runs, and a start without resource data. No state passes between runs, since each folder
// is made anew.
struct ProgramCase {
    // Becomes the last part of the test's name, as in
    // Runs/ProcessTable.ReturnValueAndStreams/Help, so it has to be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<std::string> arguments;
    int returnValue;
    // Each text must occur somewhere in the stream, in any order. An empty list checks nothing; it
    // does not demand a silent stream.
    std::vector<std::string> outHolds;
    std::vector<std::string> errHolds;
};

const ProgramCase kCases[] = {
    {"NoArgument", {}, 0, {}, {}},
    {"Help", {"--help"}, 0, {"USAGE:", "--script <string>"}, {}},
    {"Bogus", {"--bogus"}, 100, {}, {"Couldn't find match for argument", "Argument: --bogus", "USAGE:"}},
    {"MissingScript", {"--script", "s.lua", "--no-gui", "-v"}, 100, {}, {"\"s.lua\" doesn't exist. (line: -1)"}},
    {"BenchmarkWithoutScript", {"--benchmark"}, 100, {}, {"Veltra Benchmark Error"}},
    {"Verbose", {"-v"}, 0, {}, {"VeltraRender 3.04 (3040000)", "Stopped logging on "}},
    {"MissingProject", {"missing.vls", "-v"}, 100, {}, {"missing.vls"}},
};

class ProcessTable : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProcessTable, ReturnValueAndStreams) {
    const ProgramCase& c = GetParam();
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const ProgramResult result = runProgram(folder.program(), c.arguments, folder.environment());
    // A program ended by a signal fails this check too, so the raw status is printed to tell a
    // crash from a wrong return value.
    EXPECT_TRUE(result.exitedWith(c.returnValue)) << "status " << result.status << "\n" << result.err;
    for (const std::string& text : c.outHolds) EXPECT_NE(result.out.find(text), std::string::npos) << text;
    for (const std::string& text : c.errHolds) EXPECT_NE(result.err.find(text), std::string::npos) << text;
}

// Without the lambda the cases would be named by their index, such as /0 and /1.
INSTANTIATE_TEST_SUITE_P(Runs, ProcessTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// Scripts run from the command line: the script's number is the return value, a failure gives 100 and the
// error with its line on standard error.
struct ScriptCase {
    const char* source;
    std::vector<std::string> extraArguments;
    int returnValue;
    // A single text for each row, which is why the script with the syntax error is listed twice:
    // once for the file name and once for the line.
    const char* errHolds;
};

TEST(ProcessScripts, ReturnValuesAndErrors) {
    const ScriptCase cases[] = {
        {"return 7", {}, 7, ""},
        {"return 'x'", {}, 0, ""},
        {"return tonumber(arg[1]) + #arg", {"--script-arg", "40"}, 41, ""},
        {"local a = 1\nlocal b = 2\nlocal = 3\n", {}, 100, "x.lua:"},
        {"local a = 1\nlocal b = 2\nlocal = 3\n", {}, 100, "(line: 3)"},
        {"error({})", {}, 100, " (line: 0)"},
    };
    for (const ScriptCase& c : cases) {
        ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
        // The temporary stream below closes at the end of its statement, so the whole script is
        // flushed before the program opens it.
        const std::filesystem::path script = folder.folder() / "x.lua";
        { std::ofstream(script) << c.source; }
        std::vector<std::string> arguments{"--script", script.string(), "--no-gui"};
        arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
        const ProgramResult result = runProgram(folder.program(), arguments, folder.environment());
        EXPECT_TRUE(result.exitedWith(c.returnValue)) << c.source << "\nstatus " << result.status << "\n" << result.err;
        EXPECT_NE(result.err.find(c.errHolds), std::string::npos) << c.source << "\n" << result.err;
    }
}

// The Lua test files that need nothing but the program's modules (tests/lua/scripts/program) pass when the
// program runs them.
TEST(ProcessScripts, TheModuleScriptsPassThroughTheProgram) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELTRA_LUA_PROGRAM_SCRIPTS)) {
        if (entry.path().extension() != ".lua") continue;
        ++count;
        ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
        const ProgramResult result =
            runProgram(folder.program(), {"--script", entry.path().string(), "--no-gui"}, folder.environment());
        EXPECT_TRUE(result.exitedWith(0)) << entry.path().filename() << "\nstatus " << result.status << "\n" << result.err;
    }
    // Without a lower bound an emptied or wrong folder would pass, as the loop would then check
    // nothing.
    EXPECT_GE(count, 3);
}

TEST(ProcessTableText, VersionIsTheWholeStandardOutput) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const ProgramResult result = runProgram(folder.program(), {"--version"}, folder.environment());
    EXPECT_TRUE(result.exitedWith(0));
    // Compared as a whole, so a single extra line on standard output fails the test.
    EXPECT_EQ(result.out, "\n\n  version: 3.04\n\n");
}

TEST(ProcessTableText, LogLinesReachStandardErrorOnlyWhenVerbose) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const ProgramResult quiet = runProgram(folder.program(), {}, folder.environment());
    EXPECT_EQ(quiet.err.find("VeltraRender 3.04 (3040000)"), std::string::npos);
    EXPECT_EQ(quiet.out, "");
    // "-v" among other arguments still reaches the option parser, which knows it.
    const ProgramResult verbose = runProgram(folder.program(), {"-q", "--verbose"}, folder.environment());
    // An unknown option would end with 100, as the Bogus row shows, so 0 means that both options
    // were accepted.
    EXPECT_TRUE(verbose.exitedWith(0));
    EXPECT_NE(verbose.err.find("VeltraRender 3.04 (3040000)"), std::string::npos);
}

TEST(ProcessTableText, MissingResourceDataEndsWith100) {
    ApplicationFolder folder(VELTRA_PROGRAM, "");
    const ProgramResult result = runProgram(folder.program(), {}, folder.environment());
    // Command line errors end with 100 as well; the two texts below show that this run failed for
    // its resource data.
    EXPECT_TRUE(result.exitedWith(100)) << result.status;
    EXPECT_NE(result.err.find("Binary Data Failure"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Failed to load binary data:"), std::string::npos) << result.err;
}

}  // namespace
