// Runs an outside tool for a test and returns what it printed.
#pragma once

#include <string>

namespace testsupport {

// Standard output and standard error of the shell command, together.
std::string runTool(const std::string& command);

}  // namespace testsupport
