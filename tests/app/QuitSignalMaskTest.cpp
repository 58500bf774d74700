// The quit signals are blocked in every thread of the running program but the one that waits for them, so
// that they are answered whatever the other threads run; child processes start with them open.
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "ApplicationFolder.h"
#include "ProcessScenes.h"
#include "ProgramRun.h"
#include "app/TerminationSignals.h"
#include "testsupport/TempDir.h"

using testsupport::ApplicationFolder;
using testsupport::TempDir;

extern char** environ;

namespace {

constexpr uint64_t kQuitBits = (uint64_t(1) << (SIGINT - 1)) | (uint64_t(1) << (SIGTERM - 1));

// The mask of blocked signals in a /proc status text ("SigBlk:" line); ~0 when there is none.
uint64_t blockedMask(const std::string& status) {
    const size_t at = status.find("SigBlk:");
    if (at == std::string::npos) return ~uint64_t(0);
    return std::stoull(status.substr(at + 7, status.find('\n', at) - at - 7), nullptr, 16);
}

struct ThreadMask {
    std::string name;
    uint64_t blocked;
};

std::vector<ThreadMask> threadMasks(pid_t pid) {
    std::vector<ThreadMask> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string name = testsupport::readFileBytes(task.path() / "comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        threads.push_back({name, blockedMask(testsupport::readFileBytes(task.path() / "status"))});
    }
    return threads;
}

// A long render runs its render thread and workers: the one thread without the quit signals blocked is the
// one that waits for them (a waiting thread shows the signals it waits for as open).
TEST(QuitSignalMask, EveryThreadButTheSignalThreadBlocksTheQuitSignals) {
    TempDir dir;
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    testsupport::writeSphereScene(dir / "s.vls");
    testsupport::RunningProgram program(folder.program(),
                                        {(dir / "s.vls").string(), "-t", "rt", "-s", "64000", "--film-width", "512",
                                         "--film-height", "512", "-o", (dir / "a.png").string(), "-e", "-v"},
                                        folder.environment());
    ASSERT_TRUE(program.waitForOutput("Rendering 'rt'", 60, true));
    // Libraries start threads before main (the logging library of the volume reader four, with every signal
    // blocked); the render's film thread and workers start with its first launch.
    std::vector<ThreadMask> threads;
    const auto rendering = [&threads] {
        return threads.size() >= 8 && std::any_of(threads.begin(), threads.end(), [](const ThreadMask& thread) {
                   return thread.name == "RenderFilm";
               });
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        threads = threadMasks(program.pid());
    } while (!rendering() && std::chrono::steady_clock::now() < end);
    ASSERT_TRUE(rendering()) << threads.size() << " threads";
    size_t waiting = 0;
    for (const ThreadMask& thread : threads) {
        if (thread.name == "veltra-signals") {
            ++waiting;
            continue;
        }
        EXPECT_EQ(thread.blocked & kQuitBits, kQuitBits) << thread.name << " " << std::hex << thread.blocked;
    }
    EXPECT_EQ(waiting, 1u);
    program.sendSignal(SIGTERM);
    EXPECT_TRUE(program.finish(60).exitedWith(143));
}

// The blocked signals of a program started as system and popen start one, with a copy of the calling thread's
// mask (without the shell they run, which on Debian opens its mask itself).
std::string maskOfAStartedProgram() {
    int output[2];
    if (::pipe(output) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char grep[] = "grep", pattern[] = "^SigBlk:", file[] = "/proc/self/status";
    char* arguments[] = {grep, pattern, file, nullptr};
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "grep", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t count; error == 0 && (count = ::read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(count));
    ::close(output[0]);
    if (error == 0) ::waitpid(pid, nullptr, 0);
    return text;
}

// A script's os.execute and io.popen run with the quit signals opened in the calling thread.
TEST(QuitSignalMask, AProgramStartedWhileTheSignalsAreOpenedHasThemOpen) {
    sigset_t previous;
    pthread_sigmask(SIG_SETMASK, nullptr, &previous);
    Veltra::blockQuitSignals();
    const std::string blocked = maskOfAStartedProgram();
    std::string opened;
    {
        const Veltra::QuitSignalsUnblocked open;
        opened = maskOfAStartedProgram();
    }
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, &previous, &after);
    EXPECT_EQ(blockedMask(blocked) & kQuitBits, kQuitBits) << blocked;
    EXPECT_EQ(blockedMask(opened) & kQuitBits, 0u) << opened;
    // Afterwards the thread has them blocked again.
    EXPECT_TRUE(sigismember(&after, SIGINT) && sigismember(&after, SIGTERM));
}

// The toolkit starts programs (the browser, child processes) by fork and exec.
TEST(QuitSignalMask, AChildOfForkHasTheQuitSignalsOpen) {
    sigset_t previous;
    pthread_sigmask(SIG_SETMASK, nullptr, &previous);
    Veltra::blockQuitSignals();
    juce::ChildProcess child;
    const bool started = child.start(juce::StringArray{"grep", "^SigBlk:", "/proc/self/status"});
    const std::string status = started ? child.readAllProcessOutput().toStdString() : "";
    sigset_t blocked;
    pthread_sigmask(SIG_SETMASK, &previous, &blocked);
    ASSERT_TRUE(started);
    EXPECT_TRUE(sigismember(&blocked, SIGINT) && sigismember(&blocked, SIGTERM));
    EXPECT_EQ(blockedMask(status) & kQuitBits, 0u) << status;
}

}  // namespace
