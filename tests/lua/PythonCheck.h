// Runs a check script of tests/lua/scripts with Debian's Python, for the tests that compare results with
// Python's own libraries (zlib, uuid, NumPy). A script that lacks a library exits with 77: the test skips.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "LuaHostFixture.h"

namespace Veltra::luatest {

inline constexpr int kPythonSkip = 77;

struct PythonResult {
    int exitCode = -1;
    std::string output;
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs scripts/<script> with the arguments; standard output and standard error together.
inline PythonResult runPythonCheck(const std::string& script, const std::vector<std::string>& arguments) {
    PythonResult result;
    const std::string python = VELTRA_PYTHON;
    if (python.empty() || python.find("NOTFOUND") != std::string::npos) {
        result.exitCode = kPythonSkip;
        result.output = "no python3 found";
        return result;
    }
    std::string command = shellQuoted(python) + " " + shellQuoted(scriptPath(script));
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.output.append(buffer, read);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace Veltra::luatest

// Skips the test when Python or the library is missing, fails it when the check failed.
#define VELTRA_EXPECT_PYTHON_CHECK(result)                                                      \
    do {                                                                                        \
        const ::Veltra::luatest::PythonResult& checked = (result);                              \
        if (checked.exitCode == ::Veltra::luatest::kPythonSkip) GTEST_SKIP() << checked.output; \
        EXPECT_EQ(checked.exitCode, 0) << checked.output;                                       \
    } while (false)
