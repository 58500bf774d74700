// Running a helper program as a child process: started with posix_spawn (never fork, which in a threaded
// process may copy a lock another thread holds), its arguments passed as they are (no shell), its standard
// input fed from bytes in memory and its standard output and error collected through pipes, each up to a bound,
// within a time limit after which the child is killed. All descriptors are close-on-exec, so children that
// other threads start at the same time hold none of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Veltra::abc::detail {

struct ChildRun {
    enum class End {
        NotStarted,    // spawnError says why
        Exited,        // code is the exit status
        Signalled,     // code is the signal
        TimedOut,      // killed at the time limit
        OutputTooLong  // killed when its output passed the bound
    };
    End end = End::NotStarted;
    int code = 0;
    int spawnError = 0;
    std::vector<uint8_t> output;
    std::string errors;  // standard error, at most the first 64 KiB
};

// Runs program with arguments (the first is the program's own name); input goes to its standard input, which
// is closed after it (with no input it is closed at once).
ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<uint8_t>& input, uint64_t maxOutput, std::chrono::milliseconds timeLimit);

}  // namespace Veltra::abc::detail
