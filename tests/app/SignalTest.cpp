// Signals reaching a running application: SIGTERM quits through the ordinary shut-down (a queued image is
// written to its end) and ends the process with 143; a fault ends the process by its own signal. The quit a
// finished render asks for waits for its image and then ends the process with 0.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"

using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::RunningProgram;

namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST(TerminationSignal, SigtermShutsDownAfterTheQueuedSaveAndEndsWith143) {
    ApplicationFolder folder(VELTRA_SIGNAL_TEST_PROGRAM, VELTRA_RESOURCE_FILE);
    const std::filesystem::path image = folder.folder() / "out" / "saved.png";
    auto environment = folder.environment();
    environment["VELTRA_SIGNAL_TEST_IMAGE"] = image.string();
    RunningProgram program(folder.program(), {"-v"}, environment);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForOutput("ready\n", 60));
    program.sendSignal(SIGTERM);
    const ProgramResult result = program.finish(60);

    EXPECT_TRUE(result.exitedWith(143)) << "status " << result.status << "\n" << result.err;
    EXPECT_EQ(result.out.find("not queued"), std::string::npos);
    EXPECT_NE(result.err.find("Stopped logging on "), std::string::npos) << result.err;
    // The whole PNG is there: the signature at the start, the end chunk at the end, no temporary beside it.
    const std::string bytes = fileBytes(image);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(image.parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

// The quit is asked from inside a message callback with the save still pending, as a finished render asks it.
TEST(TerminationSignal, QuitAfterTheImageSavesEndsWithZeroOnceTheImageIsWritten) {
    ApplicationFolder folder(VELTRA_SIGNAL_TEST_PROGRAM, VELTRA_RESOURCE_FILE);
    const std::filesystem::path image = folder.folder() / "out" / "quit.png";
    auto environment = folder.environment();
    environment["VELTRA_SIGNAL_TEST_IMAGE"] = image.string();
    environment["VELTRA_SIGNAL_TEST_QUIT"] = "1";
    const ProgramResult result = testsupport::runProgram(folder.program(), {"-v"}, environment, 60);

    EXPECT_TRUE(result.exitedWith(0)) << "status " << result.status << "\n" << result.err;
    EXPECT_EQ(result.out.find("not queued"), std::string::npos);
    const std::string bytes = fileBytes(image);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
}

TEST(TerminationSignal, SigintEndsWith130) {
    ApplicationFolder folder(VELTRA_SIGNAL_TEST_PROGRAM, VELTRA_RESOURCE_FILE);
    RunningProgram program(folder.program(), {}, folder.environment());
    ASSERT_TRUE(program.waitForOutput("ready\n", 60));
    program.sendSignal(SIGINT);
    EXPECT_TRUE(program.finish(60).exitedWith(130));
}

TEST(TerminationSignal, AFaultEndsTheProcessByItsSignal) {
    ApplicationFolder folder(VELTRA_SIGNAL_TEST_PROGRAM, VELTRA_RESOURCE_FILE);
    auto environment = folder.environment();
    environment["VELTRA_SIGNAL_TEST_FAULT"] = "1";
    // The sanitizer's own fault report would otherwise take the signal.
    environment["ASAN_OPTIONS"] = "handle_segv=0";
    const ProgramResult result = testsupport::runProgram(folder.program(), {}, environment, 30);
    EXPECT_TRUE(result.killedBy(SIGSEGV)) << "status " << result.status << "\n" << result.err;
    EXPECT_EQ(result.out.find("ready"), std::string::npos);
}

}  // namespace
