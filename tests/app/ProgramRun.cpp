// Child processes for the tests that run built programs.
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

// Starts a child with posix_spawn, collects its two output streams through pipes and reaps it. The
// constructor prepares environment, arguments and pipes; pump moves available bytes into result_,
// and waitForOutput and finish call it in a loop until their condition or deadline is met. A pid_
// or descriptor of -1 means that there is nothing left to signal, wait for or read.
extern char** environ;

namespace testsupport {

// The exit code is meaningful only after a normal exit, hence the order. On Linux the initial
// status of -1 counts neither as exited nor as killed.
bool ProgramResult::exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

bool ProgramResult::killedBy(int signalNumber) const { return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber; }

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Split at the first '=', so a value may itself contain the sign. Collecting into a map
        // lets the given variables replace inherited ones instead of appearing twice.
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr) variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
    }
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> envTexts;
    for (const auto& [name, value] : variables) envTexts.push_back(name + "=" + value);
    // The pointers lead into envTexts, which must be complete by now: growing it would move the
    // strings. The same holds for argTexts and argv below.
    std::vector<char*> envp;
    for (std::string& text : envTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> argTexts{program};
    argTexts.insert(argTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipe ends out of the child; the copies made by dup2 lack the flag
    // and stay open as its output streams.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent's write ends are closed by now; otherwise reading would never reach the end of
    // file.
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) finish(1);
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
}

bool RunningProgram::pump(int milliseconds) {
    // poll skips negative descriptors, so a stream that is already closed can keep its place in
    // the array.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    // A timeout or an interrupted call is not the end: the streams are still open and the caller's
    // loop tries again.
    if (::poll(fds, 2, milliseconds) <= 0) return true;
    int* owners[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&result_.out, &result_.err};
    for (int i = 0; i < 2; ++i) {
        // A hang-up can arrive with data still in the pipe, so the stream is closed only once read
        // returns no more bytes.
        if (*owners[i] < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(*owners[i], buffer, sizeof buffer);
        if (count > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(count));
        } else {
            ::close(*owners[i]);
            *owners[i] = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

bool RunningProgram::waitForOutput(const std::string& text, int seconds, bool standardError) {
    const std::string& stream = standardError ? result_.err : result_.out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (stream.find(text) == std::string::npos) {
        // Searched once more, because the last pump may have added the text just before both
        // streams closed.
        if (std::chrono::steady_clock::now() > deadline || !pump(100)) return stream.find(text) != std::string::npos;
    }
    return true;
}

void RunningProgram::sendSignal(int signalNumber) {
    if (pid_ > 0) ::kill(pid_, signalNumber);
}

ProgramResult RunningProgram::finish(int seconds) {
    if (pid_ <= 0) return result_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool killed = false;
    while (pump(100)) {
        // The signal is sent once; the loop then goes on to drain what the pipes still hold.
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            killed = true;
        }
    }
    ::waitpid(pid_, &result_.status, 0);
    pid_ = -1;
    return result_;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, int seconds) {
    RunningProgram running(program, arguments, environment);
    return running.finish(seconds);
}

}  // namespace testsupport
