// The built program against input that once crashed or held it: a quit signal while a script's loop holds the
// message thread, and project files that are no regular files. Each run ends with its own exit code and a
// reason, and no run needs to be killed.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProcessScenes.h"
#include "ProgramRun.h"
#include "testsupport/TempDir.h"

using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::TempDir;

namespace {

// The loop without calls runs as compiled code, which no hook sees: the signal's watchdog ends it. The loop of
// calls is stopped by the call hook and shuts down in the ordinary way.
TEST(ScriptSignalProcess, AQuitSignalEndsAScriptLoopWithTheSignalsExitCode) {
    const std::pair<const char*, const char*> loops[] = {
        {"Empty", "while true do end"},
        {"Calls", "local n = 0 while true do n = n + #tostring(n) end"},
    };
    const std::pair<int, int> signals[] = {{SIGTERM, 143}, {SIGINT, 130}};
    for (const auto& [name, loop] : loops) {
        for (const auto& [signalNumber, exitCode] : signals) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(signalNumber));
            TempDir dir;
            ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
            testsupport::writeFileBytes(dir / "loop.lua",
                                        std::string("io.stderr:write('looping\\n') io.stderr:flush() ") + loop);
            testsupport::RunningProgram program(folder.program(), {"--script", (dir / "loop.lua").string(), "--no-gui"},
                                                folder.environment());
            ASSERT_TRUE(program.waitForOutput("looping\n", 60, true));
            program.sendSignal(signalNumber);
            // Killed after 10 s, the program would end by SIGKILL instead.
            const ProgramResult result = program.finish(10);
            EXPECT_TRUE(result.exitedWith(exitCode)) << "status " << result.status << "\n" << result.err;
        }
    }
}

// A scene's graph script looping while a command-line render loads the scene.
TEST(ScriptSignalProcess, AQuitSignalEndsAGraphScriptLoopDuringACommandLineRender) {
    TempDir dir;
    testsupport::ProcessScene scene;
    scene.graphScript = "print('looping') local n = 0 while true do n = n + 1 end";
    testsupport::writeProcessScene(dir / "s.vls", scene);
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    testsupport::RunningProgram program(
        folder.program(), {(dir / "s.vls").string(), "-t", "rt", "-s", "2", "-o", (dir / "a.png").string(), "-e", "-v"},
        folder.environment());
    ASSERT_TRUE(program.waitForOutput("looping", 60, true));
    program.sendSignal(SIGTERM);
    const ProgramResult result = program.finish(10);
    EXPECT_TRUE(result.exitedWith(143)) << "status " << result.status << "\n" << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

// A project file that links to /dev/zero grew the memory without end; a FIFO blocked the open for good.
TEST(ProjectFileProcess, AProjectFileThatIsNoRegularFileIsRefusedWithItsKind) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/zero", dir / "zero.vls");
    ASSERT_EQ(::mkfifo((dir / "scene.vls").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.vls");
    const std::pair<const char*, const char*> cases[] = {
        {"zero.vls", "it is a character device, not a regular file"},
        {"scene.vls", "it is a FIFO, not a regular file"},
        {"folder.vls", "it is a directory, not a regular file"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
        const ProgramResult result =
            testsupport::runProgram(folder.program(), {(dir / file).string(), "-t", "rt", "-e"}, folder.environment(), 30);
        EXPECT_TRUE(result.exitedWith(100)) << "status " << result.status << "\n" << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }
}

}  // namespace
