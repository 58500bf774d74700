// Runs a program of the build as a child process with its own environment, collecting its standard output
// and standard error, and lets a test signal it while it runs.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int status = -1;  // as waitpid reports it
    std::string out;
    std::string err;
    bool exitedWith(int code) const;
    bool killedBy(int signalNumber) const;
};

class RunningProgram {
public:
    // Starts the program with the arguments; the environment is the test's with the variables replaced.
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Reads until standard output (or standard error) holds the text; false when the program ended or the
    // seconds passed first.
    bool waitForOutput(const std::string& text, int seconds, bool standardError = false);
    void sendSignal(int signalNumber);
    // Waits for the end (killing the program after the seconds) and returns what it wrote.
    ProgramResult finish(int seconds);

private:
    // Reads what is available within the milliseconds; false once both streams are closed.
    bool pump(int milliseconds);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    ProgramResult result_;
};

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, int seconds = 60);

}  // namespace testsupport
