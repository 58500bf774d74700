/*
 * Runs a shell command and returns its output and errors as one string, empty if the pipe cannot
 * be opened.
 */
#include "testsupport/RunTool.h"

#include <cstdio>

namespace testsupport {

std::string runTool(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

}  // namespace testsupport
