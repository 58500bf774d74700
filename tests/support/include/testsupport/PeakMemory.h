// The process's peak resident memory, for tests that bound what an input may make the program allocate.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// The peak resident memory in KiB since the last reset (-1 where the kernel does not say).
inline long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Makes the next reading of peakResidentKiB start from what is resident now.
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace testsupport
